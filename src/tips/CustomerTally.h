#pragma once
// The customer tally behind the Aces and Stiffs lists: the deliveries a report selects,
// folded into one row per customer name (names equal but for letter case are one
// customer, spelt as on the first delivery met in date and time order).
#include "platform/Format.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace corvella {

class Database;

// The masks of the tip summary cells. The sums keep their sign, so a negative adjustment
// never comes back as a positive amount when the cell is read again.
inline const QString kTipAmountMask = QStringLiteral("-##0.00");
inline const QString kTipPercentMask = QStringLiteral("##0");
// The name of a customer whose name was not taken; never listed.
inline const QString kUnknownCustomer = QStringLiteral("?\?\?");

struct CustomerTally {
    QString name;           // as on the customer's first delivery
    qint64 deliveries = 0;  // deliveries counted
    qint64 tipped = 0;      // of those, tipped deliveries (a whole-number Tip_Total above 0)
    // The tips from the customer's first tipped delivery on, in date and time order, added
    // as they are stored and rounded once, when the Total Tips cell shows them.
    DecimalSum total;
};

// What a report counts: the deliveries that `conditions` selects (fixed SQL text with a
// "?" for each of `params`), and the column whose amount makes a customer's tips.
struct TallyQuery {
    QString conditions;
    QVariantList params;
    QString tipColumn = QStringLiteral("Tip_Total");
};

// One tally per customer, in name order (ignoring case). Raises on a failed query.
std::vector<CustomerTally> TallyCustomers(Database& db, const TallyQuery& query);

// The seven cells of a tip summary row: Rank (empty until numbered), Name, Deliveries,
// Tips, Tip %, Total Tips, Ave Tips.
QStringList TipSummaryCells(const CustomerTally& t);

} // namespace corvella
