#pragma once
// The delivery list shown by the Delivery Analyzer and the Drill Down windows: fourteen
// columns (row number, date, time, customer, address, building, restaurant, app, the five
// amounts and the notes) with the delivery's ID in the key column 99. Both windows set it
// up, fill it and act on its rows through these functions.
#include "platform/Format.h"

#include <QString>
#include <QVariantList>
#include <vector>

namespace corvella {

class ListBox;
class Database;

namespace deliverylist {

enum Column {
    colNumber = 0,
    colDate = 1,
    colTime = 2,
    colName = 3,
    colAddress = 4,
    colBuilding = 5,
    colRestaurant = 6,
    colApp = 7,
    colPay = 8,
    colTipApp = 9,
    colTipCash = 10,
    colTotalTip = 11,
    colRevenue = 12,
    colNotes = 13,
    colID = 99,
};
constexpr int kColumns = 14;

// The headings, in column order.
extern const QStringList kHeadings;
// The column widths used until the user has widths of his own.
extern const QString kDefaultWidths;

// The deliveries with the names of their building, restaurant and app, read in one pass;
// a reference that names no row gives an empty name. The caller appends its condition
// ("Where d.Date = ? ") and kOrder; the Delivery columns are prefixed "d.".
extern const QString kSelect;
extern const QString kOrder;

// Gives the list its 14 columns, headings, alignments and the numeric columns ("#" and
// the five amounts, the largest first on the first click of their heading).
void SetUp(ListBox* list);

// What a fill counted: rows, the exact sum of their stored revenues and how many carried a
// tip above 0.
struct Figures {
    qint64 count = 0;
    DecimalSum revenue;
    qint64 tipped = 0;
};

// Appends one row per delivery that `condition` selects (kSelect's "Where" clause, with a
// "?" for each of `params`), in kOrder, numbered from 1, and returns the figures. The rows
// are read one by one into the list. A failed query raises with SQLite's reason; a failure
// part way leaves the rows added so far. `revenues`, when given, receives each row's stored
// Revenue at its number less one, as the rows are added.
Figures Fill(ListBox* list, Database& db, const QString& condition, const QVariantList& params,
             std::vector<double>* revenues = nullptr);

// Opens the delivery of the list's selected row in Delivery Entry for editing; does nothing
// without a selected row.
void EditSelected(ListBox* list);

// A click on a Notes cell opens a new Notes viewer with that cell's text.
void ShowNote(ListBox* list, int row, int column);

} // namespace deliverylist
} // namespace corvella
