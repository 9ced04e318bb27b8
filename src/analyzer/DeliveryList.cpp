/*
 * Implements the delivery list shared by the analyzer windows. SetUp gives a ListBox its fourteen
 * columns. Fill runs kSelect with the caller's condition and appends numbered rows while totting
 * up the figures. EditSelected and ShowNote act on a row through the delivery ID kept in column
 * 99. Fill only appends, so a caller that reloads empties the list first.
 */
#include "analyzer/DeliveryList.h"

#include "deliveries/DeliveryEntry.h"
#include "platform/Format.h"
#include "platform/ListBox.h"
#include "platform/Window.h"
#include "store/RowReader.h"
#include "widgets/Notes.h"

#include <stdexcept>

namespace corvella::deliverylist {

const QStringList kHeadings = {
    QStringLiteral("#"),          QStringLiteral("Date"),       QStringLiteral("Time"),
    QStringLiteral("Name"),       QStringLiteral("Address"),    QStringLiteral("Building"),
    QStringLiteral("Restaurant"), QStringLiteral("App"),        QStringLiteral("Pay"),
    QStringLiteral("Tip in App"), QStringLiteral("Tip in Cash"), QStringLiteral("Total Tip"),
    QStringLiteral("Total Revenue"), QStringLiteral("Notes")};

const QString kDefaultWidths = QStringLiteral("30,70,40,100,150,150,150,40,50,75,75,75,85,*");

// The query ends in a space so that "Where " can follow directly. Its columns come in the order
// Fill reads them: 0 the ID, 1 to 7 the texts, 8 Pay to 12 Revenue, and 13 Notes.
const QString kSelect = QStringLiteral(
    "Select d.ID, d.Date, d.Time, d.Name, d.Address, b.Name As BuildingName, r.Name As RestaurantName, "
    "a.Abbreviation As AppAbbreviation, d.Pay, d.Tip_App, d.Tip_Cash, d.Tip_Total, d.Revenue, d.Notes "
    "From Delivery d "
    "Left Join Building b On b.ID = d.Building_ID "
    "Left Join Restaurant r On r.ID = d.Restaurant_ID "
    "Left Join App a On a.ID = d.App_ID ");

const QString kOrder = QStringLiteral("Order By d.Date, d.Time");

namespace {
// Pay and revenue always show a number; a tip of exactly 0 shows an empty cell.
const QString kAmountMask = QStringLiteral("-###0.00");
const QString kTipMask = QStringLiteral("###0.00;-###0.00;");
} // namespace

void SetUp(ListBox* list)
{
    list->setColumnCount(kColumns);
    list->setHeadings(kHeadings.join('\t'));
    // One alignment per column, in heading order, so the array must hold kColumns entries.
    static const ListBox::Align align[kColumns] = {
        ListBox::AlignCenter, ListBox::AlignCenter, ListBox::AlignLeft,  ListBox::AlignLeft,
        ListBox::AlignLeft,   ListBox::AlignLeft,   ListBox::AlignLeft,  ListBox::AlignCenter,
        ListBox::AlignRight,  ListBox::AlignRight,  ListBox::AlignRight, ListBox::AlignRight,
        ListBox::AlignRight,  ListBox::AlignLeft};
    for (int c = 0; c < kColumns; ++c)
        list->setColumnAlignment(c, align[c]);
    // Dates and amounts to 999.99 per delivery show whole, whatever the stored widths.
    list->setColumnMinimumText(colDate, QStringLiteral("2026-12-31"));
    for (int c : {colPay, colTipApp, colTipCash, colTotalTip})
        list->setColumnMinimumText(c, QStringLiteral("999.99"));
    list->setColumnMinimumText(colRevenue, QStringLiteral("9999.99"));
    list->setNumericColumns(
        [](int column, int*) { return column == colNumber || (column >= colPay && column <= colRevenue); });
}

Figures Fill(ListBox* list, Database& db, const QString& condition, const QVariantList& params,
             std::vector<double>* revenues)
{
    // With the condition "d.Date = ?" the text becomes "... Where d.Date = ? Order By d.Date,
    // d.Time", and each "?" is bound from params in order.
    RowReader rows(db, kSelect + QStringLiteral("Where ") + condition + QLatin1Char(' ') + kOrder, params);
    Figures f;
    QStringList cells;
    auto text = [&rows](int column) { return rows.cell(column).StringValue(); };
    while (rows.next()) {
        // The count doubles as the row's "#" cell, so the first row shows 1.
        ++f.count;
        const double pay = rows.cell(8).DoubleValue();
        const double tipApp = rows.cell(9).DoubleValue();
        const double tipCash = rows.cell(10).DoubleValue();
        const double tipTotal = rows.cell(11).DoubleValue();
        const double revenue = rows.cell(12).DoubleValue();
        cells.clear();
        cells << Str(f.count) << text(1) << text(2) << text(3) << text(4) << text(5) << text(6) << text(7)
              << Format(pay, kAmountMask) << Format(tipApp, kTipMask) << Format(tipCash, kTipMask)
              << Format(tipTotal, kTipMask) << Format(revenue, kAmountMask) << text(13);
        list->AddRow(cells);
        // The ID is kept in the key column 99, apart from the fourteen shown columns, so
        // EditSelected can read it from the row.
        list->setCell(list->LastIndex(), colID, text(0));
        // The sum adds the stored value, not the text rounded by the mask.
        f.revenue.add(revenue);
        if (revenues)
            revenues->push_back(revenue);
        // Only a tip above zero counts as tipped; a zero or negative total tip does not.
        if (tipTotal > 0)
            ++f.tipped;
    }
    // The check comes after the loop because next() also stops on an error; any rows already added
    // stay in the list.
    if (!rows.ok())
        throw std::runtime_error(rows.errorMessage().toStdString());
    return f;
}

void EditSelected(ListBox* list)
{
    const int row = list->ListIndex();
    if (row < 0)
        return;
    // The ID is set and the mode made "Edit" before Show, and LoadRecord runs after Show.
    const qint64 id = IntVal(list->Cell(row, colID));
    DeliveryEntry* entry = Window::instance<DeliveryEntry>();
    entry->dbID = id;
    entry->Mode = QStringLiteral("Edit");
    entry->Show();
    entry->LoadRecord();
}

void ShowNote(ListBox* list, int row, int column)
{
    // Clicks on any other column, or on a row index outside the list, do nothing.
    if (column != colNotes || row < 0 || row >= list->ListCount())
        return;
    const QString note = list->Cell(row, colNotes);
    // Each click opens a new Notes window, so several notes can be open at once.
    auto* viewer = static_cast<Notes*>(Window::open(new Notes));
    viewer->taNotes->setText(note);
    viewer->Show();
}

} // namespace corvella::deliverylist
