/*
 * Fills the Quarterly Revenue list from one grouped Delivery query and, with the bonus box
 * checked, merges the Bonus table's sums per quarter through PeriodRevenue::IncludeBonuses. The
 * Design sets the window's look. LoadRows, NumericColumn and DrillDownOf are the hooks
 * PeriodRevenue calls for the load, the sort and the double click.
 */
#include "reports/Quarterly.h"

#include "platform/Format.h"
#include "platform/Ui.h"
#include "store/Shared.h"

#include <stdexcept>

namespace corvella {

namespace {
// There are four headings but only three default widths: LoadRows pads the saved widths and forces
// the fourth one, the Sort column, to 0.
PeriodRevenue::Design design()
{
    PeriodRevenue::Design d;
    d.className = QStringLiteral("Quarterly");
    d.title = QStringLiteral("Quarterly Revenue");
    d.width = 316;
    d.height = 400;
    d.list = QRect(0, 0, 316, 360);
    d.box = QRect(12, 371, 172, 20);
    d.label = QRect(222, 371, 26, 20);
    d.popup = QRect(252, 370, 55, 22);
    d.boxFirst = true;
    d.headings = {QStringLiteral("Quarter"), QStringLiteral("Deliveries"), QStringLiteral("Revenue"), QStringLiteral("Sort")};
    d.align = {ListBox::AlignCenter, ListBox::AlignCenter, ListBox::AlignRight, ListBox::AlignRight};
    d.defaultWidths = QStringLiteral("80,65,85");
    d.revenueColumn = 2;
    d.openMessage = QStringLiteral("Something went wrong in Quarterly.Open()");
    d.loadMessage = QStringLiteral("An error occurred in Quarterly.LoadQuarters()");
    d.addMessage = QStringLiteral("Something went wrong in Quarterly.AddToList()");
    d.doubleClickMessage = QStringLiteral("Something went wrong in Quarterly.theLIst.DoubleClick()");
    return d;
}

// The quarter key of a "YYYY-MM-DD" date: 1Q15 for 2015-03-31.
QString quarterOf(const QString& column)
{
    // The quarter digit is (month + 2) / 3 in integer arithmetic. Month 3 gives 5 / 3 = 1, month 4
    // gives 2, and month 12 gives 14 / 3 = 4. The alias quarter is what Group By and Field read.
    return QStringLiteral("(((cast(strftime('%m', %1) as integer) + 2) / 3) || 'Q' || substr(Date,3,2)) quarter").arg(column);
}
} // namespace

Quarterly::Quarterly()
    : PeriodRevenue(design())
{
}

void Quarterly::LoadRows()
{
    theList->DeleteAllRows();
    const bool all = AllApps();
    // One filter serves both the delivery query and the bonus query, so bonuses are merged only
    // into rows built under the same app choice. params holds the tag only when the clause carries
    // its ?.
    const QString appClause = QStringLiteral("Where ") + code::RealDay() + (all ? QStringLiteral(" ") : QStringLiteral(" And App_ID=? "));
    const QVariantList params = all ? QVariantList() : QVariantList{AppTag()};
    RecordSet rs = db.SQLSelect(QStringLiteral("Select decimalsum(Revenue) as revenue, count(*) as deliveries, ") + quarterOf("date") +
                                    QStringLiteral(" From Delivery ") + appClause + QStringLiteral("Group By quarter Order by Date"),
                                params);
    if (!rs)
        throw std::runtime_error("quarter query failed");
    // With no delivery rows the load ends here, so no bonus is merged either.
    if (rs.AtEnd()) {
        Ui::Beep();
        return;
    }
    int sequence = 0;
    for (; !rs.AtEnd(); rs.MoveNext()) {
        AddPeriodRow({rs.Field("quarter").StringValue(), rs.Field("deliveries").StringValue()},
                     rs.Field("revenue").DoubleValue());
        // The Sort cell numbers the rows in the order the query returned them, so 1 is the first
        // quarter listed. Rows that only bonusOnly adds get an empty Sort cell.
        theList->setCell(theList->LastIndex(), 3, QString::number(++sequence));
    }
    if (boxBonus->isChecked())
        IncludeBonuses(QStringLiteral("Select decimalsum(Amount) as amount, ") + quarterOf("Date") + QStringLiteral(" From Bonus ") +
                           appClause + QStringLiteral("Group By quarter Order by Date"),
                       params, QStringLiteral("quarter"), [](const QString& quarter, const QString& amount) {
                           return QStringList{quarter, QStringLiteral("0"), amount, QString()};
                       });
    // The Sort column stays hidden.
    QStringList widths = theList->ColumnWidths().split(',');
    // Example: saved widths "80,65,85" become "80,65,85,*" and then "80,65,85,0".
    while (widths.size() < 4)
        widths << QStringLiteral("*");
    widths[3] = QStringLiteral("0");
    theList->setColumnWidths(widths.join(','));
    SelectLast();
}

bool Quarterly::NumericColumn(int column, int* source) const
{
    // The Quarter column sorts by the time-order numbers of the hidden column.
    if (column == 0 && source)
        *source = 3;
    // Every column compares as a number; only the Quarter column takes its numbers from another
    // column.
    return true;
}

PeriodRevenue::DrillDownRequest Quarterly::DrillDownOf(int row) const
{
    const QString key = theList->Cell(row, 0);
    // Example: "3Q19" gives the year "2019" and the range from its 07-01 to its 09-30. A key whose
    // first character is not 1 to 4 leaves both dates empty.
    const QString year = QStringLiteral("20") + key.mid(2, 2);
    QString first, last;
    switch (key.isEmpty() ? '\0' : key.at(0).toLatin1()) {
    case '1': first = year + "-01-01"; last = year + "-03-31"; break;
    case '2': first = year + "-04-01"; last = year + "-06-30"; break;
    case '3': first = year + "-07-01"; last = year + "-09-30"; break;
    case '4': first = year + "-10-01"; last = year + "-12-31"; break;
    default: break;
    }
    // In field order: titleKey is the key as shown, kind is "Quarterly", key is the first day and
    // toDate is the last day.
    return {key, QStringLiteral("Quarterly"), first, last};
}

} // namespace corvella
