/*
 * Shared base for the period revenue reports such as Daily and Monthly. The constructor builds the
 * list, bonus box and app popup from a Design, and Event_Open checks for deliveries, sets up the
 * columns, restores the saved layout and loads. Load runs the subclass's LoadRows, which adds rows
 * through AddPeriodRow and keeps each row's unrounded revenue in m_revenue by row index.
 * IncludeBonuses indexes the rows by case-folded key. Through AddToList it adds each bonus to its
 * row's exact sum and rewrites the cell, or it appends a bonus-only row. A double-click opens a
 * DrillDown for the selected row.
 */
#include "reports/PeriodRevenue.h"

#include "analyzer/DrillDown.h"
#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/Ui.h"
#include "store/AppFilter.h"
#include "store/Connection.h"
#include "store/Shared.h"

#include <algorithm>
#include <stdexcept>

namespace corvella {

// "#####0.00" with the sign kept: a negative revenue (an adjustment) shows as -12.35, so
// the bonus merge reads back the signed amount it adds to.
const QString PeriodRevenue::kMoneyMask = QStringLiteral("-#####0.00");

PeriodRevenue::PeriodRevenue(const Design& design)
    : m_design(design)
{
    setTitle(design.title);
    setMinimumSize(281, 145);
    setMaximumSize(32000, 32000);
    resize(design.width, design.height);
    setDesignSize(design.width, design.height);

    theList = new ListBox(this);
    theList->setObjectName(QStringLiteral("theList"));
    theList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    theList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    theList->setShowGrid(false);
    place(theList, design.list, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    // Runs once, either before or after the App label and popup, as design.boxFirst says.
    auto makeBox = [&] {
        boxBonus = new QCheckBox(QStringLiteral("Include Bonuses"), this);
        boxBonus->setObjectName(QStringLiteral("boxBonus"));
        // The caption is never cut where this platform's font needs more room than designed.
        QRect box = design.box;
        // The width never falls below the design: a 108-pixel box whose caption needs 120 pixels
        // becomes 120 wide.
        box.setWidth(std::max(box.width(), boxBonus->sizeHint().width()));
        place(boxBonus, box, Qt::LeftEdge | Qt::BottomEdge);
    };
    if (design.boxFirst)
        makeBox();
    lbMonthlyApp = new Label(QStringLiteral("App:"), this);
    lbMonthlyApp->setObjectName(QStringLiteral("lbMonthlyApp"));
    lbMonthlyApp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label and popup keep to the right edge and the box to the left as the window is resized.
    place(lbMonthlyApp, design.label, Qt::RightEdge | Qt::BottomEdge);
    pmApp = new PopupMenu(this);
    pmApp->setObjectName(QStringLiteral("pmApp"));
    place(pmApp, design.popup, Qt::RightEdge | Qt::BottomEdge);
    if (!design.boxFirst)
        makeBox();
    // The keyboard focus follows the order in which the controls are created.
    if (design.boxFirst) {
        setTabOrder(theList, boxBonus);
        setTabOrder(boxBonus, pmApp);
    } else {
        setTabOrder(theList, pmApp);
        setTabOrder(pmApp, boxBonus);
    }

    // Each subclass decides through NumericColumn which of its columns sort as numbers.
    theList->setNumericColumns([this](int column, int* source) { return NumericColumn(column, source); });
    on(theList, &ListBox::DoubleClick, this, [this] { DoubleClicked(); });
    on(pmApp, &PopupMenu::Change, this, [this] {
        // Reloads only once opening is done, so filling the popup during Event_Open does not load.
        if (DoneLoading)
            Load();
    });
    on(boxBonus, &QCheckBox::toggled, this, [this](bool) {
        if (DoneLoading)
            Load();
    });
}

WindowLayout PeriodRevenue::layout() const
{
    WindowLayout l;
    l.rowName = m_design.title;
    l.list1 = theList;
    l.list1Default = m_design.defaultWidths;
    l.noRowSize = QSize(m_design.noRowWidth, 0);
    l.app = pmApp;
    l.boxBonus = boxBonus;
    return l;
}

void PeriodRevenue::RestoreSize()
{
    Try(QStringLiteral("Something went wrong in %1.RestoreSize()").arg(m_design.className),
        [&] { RestoreLayout(*this, db, layout()); });
    applyAnchors();
}

void PeriodRevenue::SaveSize()
{
    Try(QStringLiteral("Something went wrong in %1.SaveSize()").arg(m_design.className),
        [&] { SaveLayout(*this, db, layout()); });
}

void PeriodRevenue::Event_Open()
{
    DoneLoading = false;
    OpenDatabase(db, kCantOpenCorvella);
    Try(m_design.openMessage, [&] {
        // Count guard: a report of no deliveries does not open.
        if (!CountGuard(*this, db, QStringLiteral("Select count(*) as count from Delivery"),
                        QStringLiteral("Please enter some deliveries first.")))
            return;
        // Reached only when CountGuard passes; otherwise no columns, layout or rows are set up.
        LoadingScope loading(DoneLoading, db.isConnected());
        theList->setColumnCount(int(m_design.headings.size()));
        theList->setHeadings(m_design.headings.join('\t'));
        for (int c = 0; c < int(m_design.align.size()); ++c)
            theList->setColumnAlignment(c, m_design.align[c]);
        FillAppFilter(pmApp, db, m_design.openMessage);
        RestoreSize();
        // Set before Load, so from here on the popup and the bonus box reload the list.
        DoneLoading = true;
        Load();
    });
}

void PeriodRevenue::Event_Close()
{
    SaveSize();
}

void PeriodRevenue::Load()
{
    // A load that fails part way lists nothing: rows without the rest of their figures
    // (the bonuses the box asks for, say) would be wrong figures shown as true.
    Try(m_design.loadMessage, [&] {
        // The unrounded revenues are kept by row only while the load merges its bonuses,
        // before a sort can move the rows.
        m_revenue.clear();
        try {
            LoadRows();
        } catch (...) {
            // Any exception from LoadRows empties both the rows and the sums, then is rethrown so
            // that Try reports it with loadMessage.
            m_revenue.clear();
            theList->DeleteAllRows();
            throw;
        }
        m_revenue.clear();
    });
}

bool PeriodRevenue::AllApps() const
{
    // The popup text 'All', in any case, means no app filter.
    return pmApp->Text().compare(QLatin1String("All"), Qt::CaseInsensitive) == 0;
}

QString PeriodRevenue::AppTag() const
{
    // The tag of the selected popup row, as a string; it is bound as the App_ID parameter.
    return pmApp->RowTag(pmApp->ListIndex()).toString();
}

void PeriodRevenue::IndexRows()
{
    // Rebuilt from each row's column 0 key, so it matches the list as it is now.
    m_firstRowOfKey.clear();
    m_firstRowOfKey.reserve(theList->ListCount());
    for (int row = 0; row < theList->ListCount(); ++row)
        RowAdded(row);
}

void PeriodRevenue::RowAdded(int row)
{
    const QString key = theList->Cell(row, 0).toCaseFolded();
    // Only a key's first row is kept, so every bonus for a duplicated key goes to that first row.
    if (!m_firstRowOfKey.contains(key))
        m_firstRowOfKey.insert(key, row);
}

int PeriodRevenue::FindRow(const QString& key) const
{
    // Returns -1 when no row has the key, whatever the key's case.
    return m_firstRowOfKey.value(key.toCaseFolded(), -1);
}

bool PeriodRevenue::AddToList(const QString& key, double amount)
{
    return Try(m_design.addMessage, [&] {
        // Outside a merge the list may have changed since the index was made.
        if (!m_merging)
            IndexRows();
        const int row = FindRow(key);
        if (row < 0)
            return false;
        const int column = m_design.revenueColumn;
        // A row added without its unrounded revenue starts from what its cell shows.
        auto it = m_revenue.find(row);
        if (it == m_revenue.end()) {
            it = m_revenue.insert(row, DecimalSum());
            it->add(Val(theList->Cell(row, column)));
        }
        // A cell showing -12.35 that gets a bonus of 20.00 becomes 7.65.
        it->add(amount);
        // Rewritten from the exact sum, so repeated bonuses are rounded only once.
        theList->setCell(row, column, Format(it->value(), kMoneyMask));
        return true;
    });
}

void PeriodRevenue::IncludeBonuses(const QString& sql, const QVariantList& params, const QString& keyField,
                                   const std::function<QStringList(const QString&, const QString&)>& bonusOnly)
{
    RecordSet rs = db.SQLSelect(sql, params);
    // A failed query throws, so Load empties the list and reports the failure.
    if (!rs)
        throw std::runtime_error("bonus query failed");
    IndexRows();
    m_merging = true;
    // Clears m_merging on every exit, a throw included, so a later AddToList reindexes.
    struct EndMerge {
        bool& merging;
        ~EndMerge() { merging = false; }
    } endMerge{m_merging};
    for (; !rs.AtEnd(); rs.MoveNext()) {
        const QString key = rs.Field(keyField).StringValue();
        const double amount = rs.Field("amount").DoubleValue();
        if (!AddToList(key, amount)) {
            // A key with no period row gets a row built by bonusOnly. Its exact sum starts at the
            // amount and RowAdded indexes it, so later bonuses of that key add to it.
            theList->AddRow(bonusOnly(key, Format(amount, kMoneyMask)));
            m_revenue[theList->LastIndex()].add(amount);
            RowAdded(theList->LastIndex());
        }
    }
}

void PeriodRevenue::AddPeriodRow(QStringList cells, double revenue)
{
    // Revenue goes in at revenueColumn: Daily's three cells become Date, Day, Deliveries and
    // Revenue.
    cells.insert(m_design.revenueColumn, Format(revenue, kMoneyMask));
    theList->AddRow(cells);
    m_revenue[theList->LastIndex()].add(revenue);
}

void PeriodRevenue::LoadDatePrefixPeriods(int length, const QString& keyName)
{
    theList->DeleteAllRows();
    const bool all = AllApps();
    const QString tag = all ? QString() : AppTag();
    // Monthly passes 7 and "month", giving "Substr(Date,1,7) as month".
    const QString key = QStringLiteral("Substr(Date,1,%1) as %2").arg(length).arg(keyName);
    const QString select = QStringLiteral("Select %1, count(*) as deliveries, decimalsum(Revenue) as total from Delivery ").arg(key);
    const QString group = QStringLiteral("Group By %1").arg(keyName);
    const QString realDay = QStringLiteral("Where ") + code::RealDay() + QLatin1Char(' ');
    RecordSet rs = all ? db.SQLSelect(select + realDay + group)
                       : db.SQLSelect(select + realDay + QStringLiteral("And App_ID=? ") + group, {tag});
    // A query that fails is said by the load's message; one that finds nothing beeps.
    if (!rs)
        throw std::runtime_error("period query failed");
    if (rs.AtEnd()) {
        // With no rows the list stays empty and no bonuses are merged, even when the box is
        // checked.
        Ui::Beep();
        return;
    }
    for (; !rs.AtEnd(); rs.MoveNext())
        AddPeriodRow({rs.Field(keyName).StringValue(), rs.Field("Deliveries").StringValue()}, rs.Field("Total").DoubleValue());
    if (boxBonus->isChecked()) {
        const QString bonus = QStringLiteral("Select %1, decimalsum(Amount) as amount from Bonus ").arg(key);
        // Bonuses are grouped by the same key as the deliveries, so each bonus total matches its
        // period row by key.
        const QString order = group + QStringLiteral(" order by Date");
        // A period with bonuses only shows zero deliveries.
        auto bonusOnly = [](const QString& period, const QString& amount) {
            return QStringList{period, QStringLiteral("0"), amount};
        };
        if (all)
            IncludeBonuses(bonus + realDay + order, {}, keyName, bonusOnly);
        else
            IncludeBonuses(bonus + realDay + QStringLiteral("and App_ID=? ") + order, {tag}, keyName, bonusOnly);
    }
    SelectLast();
}

void PeriodRevenue::IncludeDateBonuses(const std::function<QStringList(const QString&, const QString&)>& bonusOnly)
{
    const QString select = QStringLiteral("Select date, decimalsum(Amount) as amount from Bonus where ") + code::RealDay();
    if (AllApps())
        IncludeBonuses(select + QStringLiteral(" group by Date order by date"), {}, QStringLiteral("date"), bonusOnly);
    else
        IncludeBonuses(select + QStringLiteral(" and App_ID=? group by Date order by date"), {AppTag()},
                       QStringLiteral("date"), bonusOnly);
}

void PeriodRevenue::SelectLast()
{
    if (theList->ListCount() > 0)
        theList->setListIndex(theList->ListCount() - 1);
}

void PeriodRevenue::DoubleClicked()
{
    const int row = theList->ListIndex();
    if (row < 0)
        return; // no row selected: nothing to drill into
    auto open = [&] {
        const DrillDownRequest r = DrillDownOf(row);
        const QString app = pmApp->Text();
        const QString tag = AppTag();
        // Opened through Window::open and shown before its title is set and its deliveries are
        // loaded.
        auto* d = static_cast<DrillDown*>(Window::open(new DrillDown));
        d->Show();
        d->setTitle(QStringLiteral("Drill Down - ") + r.titleKey + QStringLiteral(" - ") + app);
        d->LoadDeliveries(0, r.kind, r.key, tag, r.toDate);
    };
    // Designs without a doubleClickMessage, such as Daily's, go through Guard; the others report
    // failures through Try with their message.
    if (m_design.doubleClickMessage.isEmpty())
        Guard(open);
    else
        Try(m_design.doubleClickMessage, open);
}

} // namespace corvella
