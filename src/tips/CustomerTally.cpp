#include "tips/CustomerTally.h"

#include "platform/Format.h"
#include "store/RowReader.h"

#include <QHash>
#include <algorithm>
#include <stdexcept>

namespace corvella {

std::vector<CustomerTally> TallyCustomers(Database& db, const TallyQuery& q)
{
    // The deliveries of the report in date and time order (entry order within one minute),
    // with Tip_Total and the column whose amount adds to the customer's tips.
    RowReader rows(db, QStringLiteral("Select Name, Tip_Total, %1 From Delivery Where %2 Order By Date, Time, ID")
                           .arg(q.tipColumn, q.conditions),
                   q.params);
    std::vector<CustomerTally> tallies;
    QHash<QString, std::size_t> byName;        // case-folded name -> the customer's tally
    QHash<QByteArray, std::size_t> bySpelling; // a name's UTF-8 bytes as met -> its tally
    while (rows.next()) {
        // A spelling met before finds its tally without decoding or folding the name.
        const bool text = rows.isText(0);
        const QByteArrayView spelling = text ? rows.textBytes(0) : QByteArrayView();
        const QByteArray bytes = QByteArray::fromRawData(spelling.data(), spelling.size());
        auto spelt = text ? bySpelling.constFind(bytes) : bySpelling.cend();
        std::size_t index;
        if (spelt != bySpelling.cend()) {
            index = *spelt;
        } else {
            const QString name = rows.cell(0).StringValue();
            const QString key = name.toCaseFolded();
            auto found = byName.constFind(key);
            if (found == byName.cend()) {
                found = byName.insert(key, tallies.size());
                tallies.push_back(CustomerTally{name});
            }
            index = *found;
            if (text)
                bySpelling.insert(QByteArray(bytes.constData(), bytes.size()), index);
        }
        CustomerTally& t = tallies[index];
        ++t.deliveries;
        // A tipped delivery: Tip_Total read as a whole number is above 0.
        if (rows.cell(1).IntegerValue() > 0)
            ++t.tipped;
        // The tips count from the customer's first tipped delivery on.
        if (t.tipped > 0)
            t.total.add(rows.cell(2).DoubleValue());
    }
    if (!rows.ok())
        throw std::runtime_error(rows.errorMessage().toStdString());

    std::stable_sort(tallies.begin(), tallies.end(), [](const CustomerTally& a, const CustomerTally& b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    return tallies;
}

QStringList TipSummaryCells(const CustomerTally& t)
{
    const bool tipped = t.tipped > 0;
    // The rate and the average are exact quotients, rounded once.
    return {QString(),
            t.name,
            Str(t.deliveries),
            tipped ? Str(t.tipped) : QString(),
            t.deliveries > 1 ? Format(Ratio(t.tipped * 100, t.deliveries, 0), kTipPercentMask) : QString(),
            tipped ? Format(t.total.value(), kTipAmountMask) : QString(),
            tipped ? Format(Quotient(t.total, t.deliveries, 2), kTipAmountMask) : QString()};
}

} // namespace corvella
