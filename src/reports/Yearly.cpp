/*
 * Gives Yearly Revenue its Design and hooks. The load is the shared date-prefix load, the sort
 * compares Deliveries and Revenue as numbers, and a double click drills into one year.
 */
#include "reports/Yearly.h"


namespace corvella {

namespace {
PeriodRevenue::Design design()
{
    PeriodRevenue::Design d;
    d.className = QStringLiteral("Yearly");
    d.title = QStringLiteral("Yearly Revenue");
    d.width = 316;
    d.height = 400;
    d.list = QRect(0, 0, 316, 360);
    d.label = QRect(216, 371, 28, 20);
    d.popup = QRect(250, 370, 55, 22);
    d.box = QRect(10, 371, 173, 20);
    d.headings = {QStringLiteral("Year"), QStringLiteral("Deliveries"), QStringLiteral("Revenue")};
    d.align = {ListBox::AlignCenter, ListBox::AlignCenter, ListBox::AlignRight};
    d.defaultWidths = QStringLiteral("80,65,85");
    d.revenueColumn = 2;
    d.openMessage = QStringLiteral("Something went wrong in Yearly.Open()");
    d.loadMessage = QStringLiteral("An error occurred in Yearly.LoadYears()");
    d.addMessage = QStringLiteral("Something went wrong in Yearly.AddToList()");
    return d;
}

} // namespace

Yearly::Yearly()
    : PeriodRevenue(design())
{
}

void Yearly::LoadRows()
{
    // The period is the first four characters of the date text, so a date beginning "2019-" counts
    // in "2019".
    LoadDatePrefixPeriods(4, QStringLiteral("year"));
}

bool Yearly::NumericColumn(int column, int*) const
{
    // The Year column compares as text, which orders four-digit years the same way numbers would.
    return column == 1 || column == 2;
}

PeriodRevenue::DrillDownRequest Yearly::DrillDownOf(int row) const
{
    const QString year = theList->Cell(row, 0);
    // The year goes in both titleKey and key; toDate is left empty.
    return {year, QStringLiteral("Yearly"), year};
}

} // namespace corvella
