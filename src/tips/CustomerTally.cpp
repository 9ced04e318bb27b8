#include "tips/CustomerTally.h"

#include "platform/Format.h"
#include "store/Database.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <stdexcept>

namespace corvella {

namespace {

// One delivery joining its customer's tally: the tips count from the first tipped
// delivery on, and the total is kept at the cents its cell shows after every addition.
void addDelivery(CustomerTally& t, bool tipped, double tip)
{
    ++t.deliveries;
    if (tipped)
        ++t.tipped;
    if (t.tipped > 0)
        t.total = Val(Format(t.total + tip, kTipAmountMask));
}

// The deliveries of the report in date and time order, with the two readings of each one:
// tipped when Tip_Total read as a whole number is above 0, and the amount (the tip column
// read as a double).
QString deliveriesInOrder(const TallyQuery& q)
{
    return QStringLiteral("Select Name, Cast(Tip_Total As Integer) > 0 As Tipped, "
                          "Coalesce(Cast(%1 As Real), 0) As Tip From Delivery Where %2 Order By Date, Time, ID")
        .arg(q.tipColumn, q.conditions);
}

void throwIfFailed(const RecordSet& rs, Database& db)
{
    if (!rs)
        throw std::runtime_error(db.ErrorMessage().toStdString());
}

} // namespace

std::vector<CustomerTally> TallyCustomers(Database& db, const TallyQuery& q)
{
    // One row per stored name: its deliveries, its tipped deliveries and the sum of its
    // tips from its first tipped delivery on (date, time, then entry order). A customer
    // whose counted tips are all whole cents gets the same total from that sum as from
    // adding them one by one and rounding each time; any other customer is folded from
    // its deliveries below.
    const QString grouped = QStringLiteral(
        "Select Name, Count(*) As Deliveries, Total(Tipped) As Tips, "
        "Total(Case When Counted Then Tip End) As TipSum, "
        "Max(Case When Counted And Abs(Tip * 100 - Round(Tip * 100)) > 1e-6 Then 1 Else 0 End) As Uneven "
        "From (Select Name, Cast(Tip_Total As Integer) > 0 As Tipped, Coalesce(Cast(%1 As Real), 0) As Tip, "
        "Max(Cast(Tip_Total As Integer) > 0) Over (Partition By Name Order By Date, Time, ID "
        "Rows Unbounded Preceding) As Counted From Delivery Where %2) Group By Name")
        .arg(q.tipColumn, q.conditions);
    RecordSet rs = db.SQLSelect(grouped, q.params);
    throwIfFailed(rs, db);

    struct Group {
        CustomerTally tally;
        bool uneven = false;
    };
    std::vector<Group> groups;
    QHash<QString, int> byKey;           // case-folded name -> first group of that customer
    QSet<QString> foldKeys;              // customers to fold delivery by delivery
    for (; !rs.AtEnd(); rs.MoveNext()) {
        Group g;
        g.tally.name = rs.Field("Name").StringValue();
        g.tally.deliveries = rs.Field("Deliveries").IntegerValue();
        g.tally.tipped = rs.Field("Tips").IntegerValue();
        if (g.tally.tipped > 0)
            g.tally.total = Val(Format(rs.Field("TipSum").DoubleValue(), kTipAmountMask));
        g.uneven = rs.Field("Uneven").IntegerValue() != 0;
        const QString key = g.tally.name.toCaseFolded();
        if (g.uneven)
            foldKeys.insert(key);
        if (byKey.contains(key)) {
            // Several spellings of one customer: their deliveries interleave in date order.
            foldKeys.insert(key);
            continue;
        }
        byKey.insert(key, int(groups.size()));
        groups.push_back(std::move(g));
    }

    if (!foldKeys.isEmpty()) {
        QHash<QString, CustomerTally> folded;
        RecordSet d = db.SQLSelect(deliveriesInOrder(q), q.params);
        throwIfFailed(d, db);
        for (; !d.AtEnd(); d.MoveNext()) {
            const QString name = d.Field("Name").StringValue();
            const QString key = name.toCaseFolded();
            if (!foldKeys.contains(key))
                continue;
            CustomerTally& t = folded[key];
            if (t.deliveries == 0)
                t.name = name;
            addDelivery(t, d.Field("Tipped").IntegerValue() != 0, d.Field("Tip").DoubleValue());
        }
        for (auto it = folded.cbegin(); it != folded.cend(); ++it)
            groups[std::size_t(byKey.value(it.key()))].tally = it.value();
    }

    std::vector<CustomerTally> out;
    out.reserve(groups.size());
    for (Group& g : groups)
        out.push_back(std::move(g.tally));
    std::stable_sort(out.begin(), out.end(), [](const CustomerTally& a, const CustomerTally& b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    return out;
}

QStringList TipSummaryCells(const CustomerTally& t)
{
    const bool tipped = t.tipped > 0;
    const QString total = tipped ? Format(t.total, kTipAmountMask) : QString();
    return {QString(),
            t.name,
            Str(t.deliveries),
            tipped ? Str(t.tipped) : QString(),
            t.deliveries > 1 ? Format(double(t.tipped) / double(t.deliveries) * 100.0, kTipPercentMask) : QString(),
            total,
            tipped ? Format(Val(total) / double(t.deliveries), kTipAmountMask) : QString()};
}

} // namespace corvella
