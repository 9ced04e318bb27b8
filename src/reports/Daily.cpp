/*
 * Daily Revenue report built on PeriodRevenue. design() supplies the window's geometry, headings,
 * alignments and error messages. LoadRows fills one row per date from Delivery with its weekday
 * name, delivery count and summed revenue. When the bonus box is checked, bonuses are merged into
 * their dates' rows, and dates with only bonuses get rows of their own. A double-click asks for a
 * drill-down on the row's date.
 */
#include "reports/Daily.h"

#include "platform/Format.h"
#include "store/Shared.h"

namespace corvella {

namespace {
PeriodRevenue::Design design()
{
    PeriodRevenue::Design d;
    d.className = QStringLiteral("Daily");
    d.title = QStringLiteral("Daily Revenue");
    d.width = 338;
    d.height = 400;
    d.list = QRect(0, 0, 338, 359);
    d.box = QRect(12, 371, 108, 20);
    d.label = QRect(232, 371, 33, 20);
    d.popup = QRect(273, 369, 55, 22);
    // The bonus box is created before the App label and popup, so the tab order runs list, box,
    // popup.
    d.boxFirst = true;
    d.headings = {QStringLiteral("Date"), QStringLiteral("Day"), QStringLiteral("Deliveries"), QStringLiteral("Revenue")};
    d.align = {ListBox::AlignCenter, ListBox::AlignCenter, ListBox::AlignCenter, ListBox::AlignCenter};
    d.defaultWidths = QStringLiteral("70,35,85,85");
    // Revenue beside the scroll bar, with the dates at their full width.
    d.noRowWidth = 295;
    d.revenueColumn = 3;
    d.openMessage = QStringLiteral("Something went wrong in Daily.Open().");
    d.loadMessage = QStringLiteral("Something went wrong in Daily.LoadDays().");
    d.addMessage = QStringLiteral("Something went wrong in Daily.AddToList().");
    return d;
}

// SQLite's strftime('%w') gives 0 for Sunday to 6 for Saturday, so 1 + 3*w starts the three-letter
// slice: a Wednesday, w = 3, starts at character 10, giving 'Wed'.
const QString kDays = QStringLiteral(
    "Select Date, substr('SunMonTueWedThuFriSat', 1 + 3*strftime('%w', Date), 3) as Day, count(*) as x, "
    "decimalsum(Revenue) as rev from Delivery ");
} // namespace

Daily::Daily()
    : PeriodRevenue(design())
{
    // Column 0 is kept wide enough for a full ten-character date.
    theList->setColumnMinimumText(0, QStringLiteral("2026-12-31"));
}

void Daily::LoadRows()
{
    theList->DeleteAllRows();
    const bool all = AllApps();
    const QString tag = all ? QString() : AppTag();
    const QString realDay = QStringLiteral("Where ") + code::RealDay() + QLatin1Char(' ');
    RecordSet rs = all ? db.SQLSelect(kDays + realDay + QStringLiteral("Group By Date"))
                       : db.SQLSelect(kDays + realDay + QStringLiteral("And App_ID=? Group By Date"), {tag});
    // AddPeriodRow inserts the revenue cell at column 3, after Date, Day and Deliveries.
    for (; !rs.AtEnd(); rs.MoveNext())
        AddPeriodRow({rs.Field("Date").StringValue(), rs.Field("Day").StringValue(), rs.Field("x").StringValue()},
                     rs.Field("rev").DoubleValue());
    if (boxBonus->isChecked())
        IncludeDateBonuses([](const QString& date, const QString& amount) {
            // A date with bonuses but no deliveries shows zero deliveries and the bonus amount.
            return QStringList{date, code::ExtractDay(date), QStringLiteral("0"), amount};
        });
    SelectLast();
}

bool Daily::NumericColumn(int column, int*) const
{
    // Deliveries and Revenue sort as numbers; Date and Day sort as text.
    return column == 2 || column == 3;
}

PeriodRevenue::DrillDownRequest Daily::DrillDownOf(int row) const
{
    const QString date = theList->Cell(row, 0);
    return {date, QStringLiteral("Daily"), date};
}

} // namespace corvella
