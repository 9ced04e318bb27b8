/*
 * Builds the rows of the place windows and the frame that shows them. A TipFold counts each
 * delivery of a query into the row of its place. That row is found by place ID and, for an ID not
 * yet seen, by case-folded name, so places with the same name share one row. FoldPlaces drives the
 * fold from a name table and a delivery query, and TipCells turns a row into list cells.
 * TipSummaryWindow shows, sorts by Ave Tips and ranks the rows, and PlaceAnalyzer adds the app
 * popup and minimum combo box, whose changes call the subclass's Reload once DoneLoading is set.
 */
#include "places/TipSummary.h"

#include "analyzer/DrillDown.h"
#include "platform/Failure.h"
#include "platform/Format.h"
#include "store/AppFilter.h"
#include "store/RowReader.h"

#include <QLineEdit>
#include <cmath>
#include <stdexcept>

namespace corvella {

namespace {
// Money cells keep the sign of a negative sum (an adjustment below zero), which the bare
// "##0.00" and "######.00" would drop, and so lose at the next addition.
const QString kTipsMask = QStringLiteral("-##0.00");
const QString kRevenueMask = QStringLiteral("-######.00");
const QString kAveRevMask = QStringLiteral("######.00;-######.00;0.00");
const QString kPercentMask = QStringLiteral("##0");

} // namespace

TipSummary& TipFold::addRow(const QString& name, const QString& key)
{
    // The returned reference holds only until the next row is added, since push_back may move the
    // vector; callers turn it into an index at once.
    m_rows.push_back(TipSummary{name, key});
    return m_rows.back();
}

TipSummary& TipFold::rowNamed(const QString& name, const QString& key)
{
    // Case folding makes "Joe's" and "JOE'S" one row, keeping the name and key of the first one
    // met.
    const QString folded = name.toCaseFolded();
    auto it = m_byName.constFind(folded);
    if (it != m_byName.constEnd())
        return m_rows[std::size_t(*it)];
    // The index is stored before the push and equals the new row's position.
    m_byName.insert(folded, int(m_rows.size()));
    return addRow(name, key);
}

TipSummary& TipFold::rowOfPlace(const Cell& id, const Cell& name)
{
    // Every delivery without a place goes to one row, found through m_missingPlace after the
    // first; it is the row of the name cell's text, shared with any place of that name.
    if (id.isNull()) {
        if (m_missingPlace < 0) {
            TipSummary& row = rowNamed(name.StringValue(), QString());
            // The pointer difference gives the row's index, taken before any later push can move
            // the vector.
            m_missingPlace = int(&row - m_rows.data());
        }
        return m_rows[std::size_t(m_missingPlace)];
    }
    const qint64 key = id.IntegerValue();
    auto it = m_byPlace.constFind(key);
    if (it != m_byPlace.constEnd())
        return m_rows[std::size_t(*it)];
    // Two IDs whose names fold alike map to the same index; the key is the ID of the one met
    // first.
    TipSummary& row = rowNamed(name.StringValue(), id.StringValue());
    m_byPlace.insert(key, int(&row - m_rows.data()));
    return row;
}

void FoldPlaces(TipFold& fold, Database& db, const QString& placeTable, const QString& sql,
                const QVariantList& params)
{
    // Names are read once into an ID map, so the delivery query needs no name column.
    QHash<qint64, Cell> names;
    RowReader places(db, QStringLiteral("Select ID, Name From ") + placeTable);
    while (places.next())
        names.insert(places.cell(0).IntegerValue(), places.cell(1));
    if (!places.ok())
        throw std::runtime_error("the places cannot be read");

    RowReader rows(db, sql, params);
    while (rows.next()) {
        const Cell id = rows.cell(0);
        // A delivery whose place is gone has a NULL ID and the row of the empty name.
        const bool named = !id.isNull() && !fold.knowsPlace(id);
        // The name is looked up only for an ID the fold has not yet seen; an ID missing from the
        // table gets an empty Cell.
        TipSummary& row = fold.rowOfPlace(id, named ? names.value(id.IntegerValue()) : Cell());
        const Cell tip = rows.cell(1);
        // Column 1 is read twice: as a decimal for the sum and as a whole number for the tipped
        // count.
        fold.add(row, tip.DoubleValue(), tip.IntegerValue(), rows.cell(2).DoubleValue());
    }
    if (!rows.ok())
        throw std::runtime_error("the deliveries cannot be read");
}

void TipFold::add(TipSummary& row, double tipTotal, qint64 tipWhole, double revenue) const
{
    // joins is true when the row already had a delivery, so the tip rate is shown from a row's
    // second delivery on, or from its first with m_everyDelivery.
    const bool joins = row.deliveries > 0;
    ++row.deliveries;
    if (tipWhole > 0)
        ++row.tips;
    if (joins || m_everyDelivery)
        row.tipPercentShown = true;
    // Tip totals are summed only once the row has a tipped delivery, and then for every delivery
    // after it; e.g. Tip_Totals 0, 4.00, -1.00 give tips 1 and a total of 3.00.
    if (row.tips > 0)
        row.totalTips.add(tipTotal);
    row.revenue.add(revenue);
}

QStringList TipCells(const TipSummary& row, int rowNumber, bool withRevenue)
{
    QStringList cells;
    cells.reserve(withRevenue ? 9 : 7);
    // rowNumber fills the rank cell until RankRows overwrites it after sorting.
    cells << Str(qint64(rowNumber)) << row.name;
    cells << (row.deliveries > 0 ? Str(row.deliveries) : QString());
    // The Tip % cell below is a whole percent: 3 tipped of 4 deliveries gives Ratio(300, 4, 0),
    // shown as 75.
    cells << (row.tips > 0 ? Str(row.tips) : QString());
    // The averages are exact quotients of the sums, rounded once; the rate a whole percent.
    cells << (row.tipPercentShown ? Format(Ratio(row.tips * 100, row.deliveries, 0), kPercentMask) : QString());
    if (row.tips > 0) {
        cells << Format(row.totalTips.value(), kTipsMask);
        // Averaged over all deliveries, not only the tipped ones: 3.00 in tips over 4 deliveries
        // gives 0.75.
        cells << Format(Quotient(row.totalTips, row.deliveries, 2), kTipsMask);
    } else {
        cells << QString() << QString();
    }
    if (withRevenue) {
        cells << (row.deliveries > 0 ? Format(row.revenue.value(), kRevenueMask) : QString());
        // A row with no delivery shows 0.00 here but an empty Revenue cell.
        cells << (row.deliveries < 1 ? QStringLiteral("0.00")
                                     : Format(Quotient(row.revenue, row.deliveries, 2), kAveRevMask));
    }
    return cells;
}

bool IsAllEntry(const QString& text)
{
    return text.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0;
}

// ---- the list window ---------------------------------------------------------------------

TipSummaryWindow::TipSummaryWindow()
{
    theList = new ListBox(this);
    theList->setObjectName(QStringLiteral("theList"));
    theList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    theList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    theList->setShowGrid(false);
    // Every column but the name compares as a number: the larger value first when ascending.
    theList->setNumericColumns([](int column, int*) { return column != tcName; });
}

void TipSummaryWindow::place(QWidget* control, int left, int top, int width, int height, Qt::Edges edges)
{
    Window::place(control, QRect(left, top, width, height), edges);
}

void TipSummaryWindow::SetUpList(int columns, const QString& headings)
{
    theList->setColumnCount(columns);
    theList->setHeadings(headings);
    for (int c = 0; c < columns; ++c)
        theList->setColumnAlignment(c, c <= tcName ? ListBox::AlignLeft
                                                   : c <= tcAveTips ? ListBox::AlignCenter : ListBox::AlignRight);
}

void TipSummaryWindow::ShowRows(const std::vector<TipSummary>& rows, bool withRevenue)
{
    theList->DeleteAllRows();
    int n = 0;
    for (const TipSummary& row : rows) {
        theList->AddRow(TipCells(row, n++, withRevenue));
        // Column 99 lies beyond the shown columns and carries the row's key, which OpenDrillDown
        // reads back after the sort has moved the rows.
        theList->setCell(theList->LastIndex(), tcKey, row.key);
    }
}

void TipSummaryWindow::SortByAveTips()
{
    theList->setColumnSortDirection(ListBox::Ascending);
    theList->setSortedColumn(tcAveTips);
    theList->Sort();
}

TipSummaryWindow::Totals TipSummaryWindow::RankRows(const std::vector<TipSummary>& rows)
{
    // Ranks follow the list's order after sorting, not the order of rows.
    for (int i = 0; i < theList->ListCount(); ++i)
        theList->setCell(i, tcRank, Str(qint64(i + 1)));
    // The money totals add the rows' stored amounts, not the rows' cells rounded to the cent.
    Totals t;
    for (const TipSummary& row : rows) {
        t.deliveries += row.deliveries;
        t.tips.add(row.totalTips);
        t.revenue.add(row.revenue);
    }
    return t;
}

void TipSummaryWindow::OpenDrillDown(const QString& titleEnd, const QString& kind, const QString& appID)
{
    const int row = theList->ListIndex();
    if (row < 0)
        return;
    const QString name = theList->Cell(row, tcName);
    const QString key = theList->Cell(row, tcKey);
    // Each double click opens a new Drill Down, which is shown before its title and deliveries are
    // set.
    auto* d = static_cast<DrillDown*>(Window::open(new DrillDown));
    d->Show();
    d->setTitle(QStringLiteral("Drill Down - ") + name + titleEnd);
    d->LoadDeliveries(0, kind, key, appID);
}

// ---- the analyzers -----------------------------------------------------------------------

void PlaceAnalyzer::MakeDeliveriesCombo(const QStringList& items, int left, int top, int width, int height,
                                        Qt::Edges edges)
{
    cbDeliveries = new QComboBox(this);
    cbDeliveries->setObjectName(QStringLiteral("cbDeliveries"));
    // Editable with no completer and NoInsert: a typed number is read from the text and never
    // added as an item.
    cbDeliveries->setEditable(true);
    cbDeliveries->setCompleter(nullptr);
    cbDeliveries->setInsertPolicy(QComboBox::NoInsert);
    cbDeliveries->addItems(items);
    cbDeliveries->setCurrentIndex(0);
    place(cbDeliveries, left, top, width, height, edges);
    // Choosing an item reloads through FilterChanged, which waits for DoneLoading.
    on(cbDeliveries, &QComboBox::currentIndexChanged, this, [this](int) { FilterChanged(); });
    // The combo box chooses a typed item itself on this signal (connected first); a number
    // that is no item, or an item that was already chosen, is taken up here.
    on(cbDeliveries->lineEdit(), &QLineEdit::editingFinished, this, [this] { MinimumTyped(); });
}

void PlaceAnalyzer::MinimumTyped()
{
    // Comparing with the minimum the list was built with skips a second reload when
    // currentIndexChanged has already reloaded for the same value, and skips a reload for Return
    // on an unchanged box.
    if (DoneLoading && MinimumDeliveries() != m_shownMinimum)
        Reload();
}

void PlaceAnalyzer::MakeAppFilter(int labelLeft, int labelTop, int labelWidth, int left, int top, int width,
                                  Qt::Edges edges)
{
    lbApp = new Label(QStringLiteral("App:"), this);
    lbApp->setObjectName(QStringLiteral("lbApp"));
    lbApp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lbApp, labelLeft, labelTop, labelWidth, 20, edges);
    pmApp = new PopupMenu(this);
    pmApp->setObjectName(QStringLiteral("pmApp"));
    place(pmApp, left, top, width, 22, edges);
    on(pmApp, &PopupMenu::Change, this, [this] { FilterChanged(); });
}

void PlaceAnalyzer::FilterChanged()
{
    if (DoneLoading)
        Reload();
}

void PlaceAnalyzer::FillAppPopup()
{
    FillAppFilter(pmApp, db);
    // The fill returns no result, so a failed query is detected from the database's error state
    // afterwards.
    if (db.Error())
        throw std::runtime_error("the apps cannot be read");
}

qint64 PlaceAnalyzer::MinimumDeliveries() const
{
    // The bound keeps the conversion to qint64 in range; infinite, NaN and out-of-range values
    // give 0.
    const double n = Val(cbDeliveries->currentText());
    // A typed fraction keeps its whole part (2.5 asks for 2).
    return std::isfinite(n) && std::fabs(n) < 9e15 ? qint64(n) : 0;
}

void PlaceAnalyzer::ApplyMinimum(std::vector<TipSummary>& rows, qint64 noFilterUpTo)
{
    const qint64 n = MinimumDeliveries();
    // Recorded even when no row is removed, so MinimumTyped compares against the value the list
    // reflects.
    m_shownMinimum = n;
    if (n <= noFilterUpTo)
        return;
    // erase_if keeps the remaining rows in order; e.g. a minimum of 3 drops the rows with 1 or 2
    // deliveries.
    std::erase_if(rows, [n](const TipSummary& r) { return r.deliveries < n; });
}

QString PlaceAnalyzer::SelectedAppTag() const
{
    const int i = pmApp->ListIndex();
    // No selection gives an empty tag.
    return i < 0 ? QString() : pmApp->RowTag(i).toString();
}

WindowLayout PlaceAnalyzer::StateLayout(const QString& rowName, const QString& defaultWidths, QSize noRowSize) const
{
    WindowLayout l;
    l.rowName = rowName;
    // The layout carries the app popup and the combo box as well as the list, so saving and
    // restoring cover the filters too.
    l.list1 = theList;
    l.list1Default = defaultWidths;
    l.noRowSize = noRowSize;
    l.app = pmApp;
    l.threshold = cbDeliveries;
    return l;
}

} // namespace corvella
