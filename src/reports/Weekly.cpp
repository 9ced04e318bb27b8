#include "reports/Weekly.h"

#include "platform/Format.h"
#include "platform/Ui.h"
#include "platform/XDate.h"
#include "store/Shared.h"

#include <algorithm>
#include <stdexcept>

namespace corvella {

namespace {
PeriodRevenue::Design design()
{
    PeriodRevenue::Design d;
    d.className = QStringLiteral("Weekly");
    d.title = QStringLiteral("Weekly Revenue");
    d.width = 362;
    d.height = 400;
    d.list = QRect(0, 0, 362, 359);
    d.label = QRect(253, 371, 34, 20);
    d.popup = QRect(295, 369, 55, 22);
    d.box = QRect(13, 371, 117, 20);
    d.headings = {QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Deliveries"), QStringLiteral("Revenue")};
    d.align = {ListBox::AlignCenter, ListBox::AlignCenter, ListBox::AlignCenter, ListBox::AlignRight};
    d.defaultWidths = QStringLiteral("80,80,65,85");
    // Revenue beside the scroll bar.
    d.noRowWidth = 327;
    d.revenueColumn = 3;
    d.openMessage = QStringLiteral("Something went wrong in Weekly.Open()");
    d.loadMessage = QStringLiteral("An error occurred in Weekly.LoadWeeks()");
    d.addMessage = QStringLiteral("Something went wrong in Weekly.AddToList()");
    return d;
}

// A stored date text read as year (characters 1-4), month (6-7) and day (9-10).
// The first row's value of a one-row query, as text.
QString single(Database& db, const QString& sql, const QString& field, bool* hasRow)
{
    RecordSet rs = db.SQLSelect(sql);
    if (!rs)
        throw std::runtime_error("date query failed");
    *hasRow = !rs.AtEnd();
    return *hasRow ? rs.Field(field).StringValue() : QString();
}
} // namespace

Weekly::Weekly()
    : PeriodRevenue(design())
{
}

void Weekly::LoadRows()
{
    theList->DeleteAllRows();
    bool hasRow = false;
    // Rows whose date is not a real day are left out, so one empty date cannot start the weeks at ''.
    const QString realDay = QStringLiteral("where ") + code::RealDay() + QLatin1Char(' ');
    const QString firstDay = single(db, QStringLiteral("Select min(Date) as FirstDay from Delivery ") + realDay,
                                    QStringLiteral("FirstDay"), &hasRow);
    if (!hasRow || firstDay.isEmpty()) {
        // No deliveries at all (all deleted since the window opened): no weeks.
        Ui::Beep();
        return;
    }
    XDate monday = XDate::fromText(firstDay);
    while (monday.DayOfWeek() != 2)
        monday.setDay(monday.Day() - 1);
    const XDate last = XDate::fromText(
        single(db, QStringLiteral("Select max(Date) as LastDay from Delivery ") + realDay, QStringLiteral("LastDay"), &hasRow));

    // The deliveries per date, read once; each week takes the dates whose text lies
    // between its From and To, both included (the text comparison of Between).
    const bool all = AllApps();
    const QString perDate = QStringLiteral("Select Date, count(*) as Deliveries, decimalsum(Revenue) as Rev From Delivery ");
    RecordSet rs = all ? db.SQLSelect(perDate + realDay + QStringLiteral("Group By Date Order By Date"))
                       : db.SQLSelect(perDate + realDay + QStringLiteral("and App_ID=? Group By Date Order By Date"), {AppTag()});
    if (!rs)
        throw std::runtime_error("delivery query failed");

    while (XDate::daysBetween(monday, last) >= 0) {
        const QString from = monday.SQLDate();
        monday.setDay(monday.Day() + 6);
        const QString to = monday.SQLDate();
        qint64 count = 0;
        DecimalSum revenue;
        while (!rs.AtEnd() && rs.Field("Date").StringValue() < from)
            rs.MoveNext();
        while (!rs.AtEnd() && rs.Field("Date").StringValue() <= to) {
            count += rs.Field("Deliveries").IntegerValue();
            revenue.add(rs.Field("Rev").DoubleValue());
            rs.MoveNext();
        }
        AddPeriodRow({from, to, QString::number(count)}, revenue.value());
        monday.setDay(monday.Day() + 1);
    }

    if (boxBonus->isChecked())
        IncludeDateBonuses([](const QString& date, const QString& amount) {
            return QStringList{date, date, QStringLiteral("0"), amount};
        });
    SelectLast();
}

void Weekly::IndexRows()
{
    m_weeks.clear();
    m_weeks.reserve(theList->ListCount());
    m_dayRows.clear();
    m_otherRows.clear();
    m_ordered = true;
    for (int row = 0; row < theList->ListCount(); ++row) {
        Range r{theList->Cell(row, 0), theList->Cell(row, 1)};
        if (r.first > r.second || (!m_weeks.empty() && m_weeks.back().second >= r.first))
            m_ordered = false;
        m_weeks.push_back(std::move(r));
    }
}

void Weekly::RowAdded(int row)
{
    Range r{theList->Cell(row, 0), theList->Cell(row, 1)};
    if (r.first != r.second)
        m_otherRows.emplace_back(std::move(r), row);
    else if (!m_dayRows.contains(r.first))
        m_dayRows.insert(r.first, row);
}

int Weekly::FindRow(const QString& date) const
{
    auto holds = [&](const Range& r) { return date >= r.first && date <= r.second; };
    int found = -1;
    if (m_ordered) {
        // The last week starting at or before the date is the only one that can hold it.
        auto after = std::upper_bound(m_weeks.begin(), m_weeks.end(), date,
                                      [](const QString& d, const Range& r) { return d < r.first; });
        if (after != m_weeks.begin() && holds(*std::prev(after)))
            found = int(std::prev(after) - m_weeks.begin());
    } else {
        auto it = std::find_if(m_weeks.begin(), m_weeks.end(), holds);
        if (it != m_weeks.end())
            found = int(it - m_weeks.begin());
    }
    if (found >= 0)
        return found;
    // Rows added later come after every week; of those the first one holding the date.
    found = m_dayRows.value(date, -1);
    for (const auto& [range, row] : m_otherRows)
        if (holds(range) && (found < 0 || row < found))
            found = row;
    return found;
}

bool Weekly::NumericColumn(int column, int*) const
{
    return column == 2 || column == 3;
}

PeriodRevenue::DrillDownRequest Weekly::DrillDownOf(int row) const
{
    const QString from = theList->Cell(row, 0);
    const QString to = theList->Cell(row, 1);
    return {from + QStringLiteral(" to ") + to, QStringLiteral("Weekly"), from, to};
}

} // namespace corvella
