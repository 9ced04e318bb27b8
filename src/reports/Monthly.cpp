/*
 * Monthly Revenue report built on PeriodRevenue. It shows one row per month with its delivery
 * count and revenue, loaded by the shared date-prefix loader. Bonuses are merged when the box is
 * checked, and a double-clicked row drills down on its month.
 */
#include "reports/Monthly.h"


namespace corvella {

namespace {
PeriodRevenue::Design design()
{
    PeriodRevenue::Design d;
    d.className = QStringLiteral("Monthly");
    d.title = QStringLiteral("Monthly Revenue");
    d.width = 316;
    d.height = 400;
    d.list = QRect(0, 0, 316, 360);
    d.label = QRect(217, 371, 29, 20);
    d.popup = QRect(252, 370, 55, 22);
    d.box = QRect(10, 371, 161, 20);
    d.headings = {QStringLiteral("Month"), QStringLiteral("Deliveries"), QStringLiteral("Revenue")};
    d.align = {ListBox::AlignCenter, ListBox::AlignCenter, ListBox::AlignRight};
    d.defaultWidths = QStringLiteral("80,65,85");
    d.revenueColumn = 2;
    d.openMessage = QStringLiteral("Something went wrong in Monthly.Open()");
    d.loadMessage = QStringLiteral("An error occurred in Monthly.LoadMonths()");
    d.addMessage = QStringLiteral("Something went wrong in Monthly.AddToList()");
    // Because this is set, a failing drill-down is reported through Try with this message.
    d.doubleClickMessage = QStringLiteral("Something went wrong in Monthly.theList.DoubleClick()");
    return d;
}

} // namespace

Monthly::Monthly()
    : PeriodRevenue(design())
{
}

void Monthly::LoadRows()
{
    // Keeps the first seven characters of Date, the YYYY-MM part, as each row's key.
    LoadDatePrefixPeriods(7, QStringLiteral("month"));
}

bool Monthly::NumericColumn(int column, int*) const
{
    return column == 1 || column == 2;
}

PeriodRevenue::DrillDownRequest Monthly::DrillDownOf(int row) const
{
    const QString month = theList->Cell(row, 0);
    return {month, QStringLiteral("Monthly"), month};
}

} // namespace corvella
