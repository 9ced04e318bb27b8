#pragma once
// The tip summary rows of the place windows (buildings, restaurants, cuisines): one row per
// place with its deliveries, tipped deliveries, tip rate, tips and revenue, built in one pass
// over the deliveries in the order the window walks them, and the window frame they share:
// the list, the reversed numeric sort on Ave Tips, the ranking, the app filter, the
// minimum-deliveries combo box and the saved window state.
#include "platform/Controls.h"
#include "platform/Format.h"
#include "platform/ListBox.h"
#include "platform/Window.h"
#include "store/Database.h"
#include "store/WindowState.h"

#include <QComboBox>
#include <QHash>
#include <vector>

namespace corvella {

// Columns of every tip summary list.
enum TipColumn {
    tcRank = 0,
    tcName = 1,
    tcDeliveries = 2,
    tcTips = 3,
    tcTipPercent = 4,
    tcTotalTips = 5,
    tcAveTips = 6,
    tcRevenue = 7,
    tcAveRev = 8,
    tcKey = 99,
};

// The figures of one row. The money figures add the amounts as they are stored and are
// rounded once, when a cell or label shows them.
struct TipSummary {
    QString name;
    QString key;                 // the ID of the place the row's first delivery went to
    qint64 deliveries = 0;
    qint64 tips = 0;             // tipped deliveries
    bool tipPercentShown = false;
    DecimalSum totalTips;        // summed from the row's first tipped delivery on
    DecimalSum revenue;
};

// Builds the rows from deliveries taken one by one.
class TipFold {
public:
    // tipPercentOnEveryDelivery: the rate is written for a row's first delivery as well
    // (cuisines); otherwise only once a second delivery joins the row.
    explicit TipFold(bool tipPercentOnEveryDelivery = false) : m_everyDelivery(tipPercentOnEveryDelivery) {}

    // A row of its own for a place, before any delivery (cuisines list every one).
    TipSummary& addRow(const QString& name, const QString& key);
    // The row whose name equals this one, ignoring letter case; a new row when none does.
    TipSummary& rowNamed(const QString& name, const QString& key);
    // The row of a place's deliveries: found by the place's name, the first time its ID is
    // met (a place that does not exist, with a NULL ID and name, has the row of the empty name).
    TipSummary& rowOfPlace(const Cell& id, const Cell& name);
    // Whether the place of this ID already has its row (its name is then not needed).
    bool knowsPlace(const Cell& id) const
    {
        return id.isNull() ? m_missingPlace >= 0 : m_byPlace.contains(id.IntegerValue());
    }
    // Counts one delivery into a row. tipWhole is its Tip_Total read as a whole number.
    void add(TipSummary& row, double tipTotal, qint64 tipWhole, double revenue) const;

    std::vector<TipSummary>& rows() { return m_rows; }

private:
    bool m_everyDelivery;
    std::vector<TipSummary> m_rows;
    QHash<QString, int> m_byName;
    QHash<qint64, int> m_byPlace;
    int m_missingPlace = -1;
};

// Folds the rows of a query whose columns are the place's ID (from a left join of
// placeTable), Tip_Total and Revenue, in that order; a place's name is read from its table,
// once, rather than carried through the query's sort on every delivery. Raises when a query
// fails.
void FoldPlaces(TipFold& fold, Database& db, const QString& placeTable, const QString& sql,
                const QVariantList& params = {});

// The cells of a row, as the list shows them before the ranking; withRevenue adds the
// Revenue and Ave Rev cells.
QStringList TipCells(const TipSummary& row, int rowNumber, bool withRevenue);

// Whether a filter popup's text stands for every entry ("All", in any letter case).
bool IsAllEntry(const QString& text);

// The tip figures of the summary labels: "Ave. Tip = $2.50", "Total Tips = -$6.00".
inline const QString kTipLabelMask = QStringLiteral("$#0.00;-$#0.00");

// The base of the place windows: the list of tip summary rows and the window's connection.
class TipSummaryWindow : public Window {
    Q_OBJECT
public:
    Database db;
    ListBox* theList = nullptr;

protected:
    TipSummaryWindow();
    // Columns, headings (tab-joined) and alignments: 0 and 1 left, 2 to 6 centred, 7 and 8 right.
    void SetUpList(int columns, const QString& headings);
    // Replaces the list's rows with these.
    void ShowRows(const std::vector<TipSummary>& rows, bool withRevenue);
    // Sorts on Ave Tips, largest first (the reversed numeric comparison, ascending).
    void SortByAveTips();
    // The figures of the listed rows together: the money sums of their stored amounts.
    struct Totals {
        qint64 deliveries = 0;
        DecimalSum tips;
        DecimalSum revenue;
        // The average tip per delivery, rounded once to the cent; 0 without deliveries.
        double averageTip() const { return Quotient(tips, deliveries, 2); }
    };
    // Writes the ranks 1, 2, ... from the top; sums `rows`, the rows the list shows.
    Totals RankRows(const std::vector<TipSummary>& rows);
    // Opens a new Drill Down on the selected row's deliveries, titled "Drill Down - ", the
    // row's name and titleEnd; nothing when no row is selected.
    void OpenDrillDown(const QString& titleEnd, const QString& kind, const QString& appID);
    void place(QWidget* control, int left, int top, int width, int height, Qt::Edges edges);
};

// The three analyzer windows: the tip summary list with its app filter popup, its
// minimum-deliveries combo box and its DoneLoading guard.
class PlaceAnalyzer : public TipSummaryWindow {
    Q_OBJECT
public:
    bool DoneLoading = false;
    PopupMenu* pmApp = nullptr;
    Label* lbApp = nullptr;
    Label* lbTotalRevenue1 = nullptr;
    QComboBox* cbDeliveries = nullptr;

    // Rebuilds the list from the database with the filters chosen now.
    virtual void Reload() = 0;

protected:
    PlaceAnalyzer() = default;
    // The combo box of minimum deliveries, its text typeable, without completion.
    void MakeDeliveriesCombo(const QStringList& items, int left, int top, int width, int height, Qt::Edges edges);
    // The app popup and its label.
    void MakeAppFilter(int labelLeft, int labelTop, int labelWidth, int left, int top, int width, Qt::Edges edges);
    // Reloads on a change of a filter control, once the window has finished opening.
    void FilterChanged();
    // Fills pmApp: "All" tagged "0", then the apps; a query that cannot run raises.
    void FillAppPopup();
    // The minimum the combo box asks for, as a whole number (0 for text that is no number).
    qint64 MinimumDeliveries() const;
    // Removes, from the last row up, each row with fewer deliveries than the minimum, when the
    // minimum is above `noFilterUpTo`; the minimum is kept as the one the list shows.
    void ApplyMinimum(std::vector<TipSummary>& rows, qint64 noFilterUpTo);
    // The app condition of the delivery query: empty for "All" (appID empty), else the tag.
    QString SelectedAppTag() const;
    WindowLayout StateLayout(const QString& rowName, const QString& defaultWidths, QSize noRowSize = {}) const;

private:
    // A number typed into the combo box, confirmed by Return or by leaving the box, reloads
    // the list when it asks for another minimum than the one the list was built with.
    void MinimumTyped();
    qint64 m_shownMinimum = -1;
};

} // namespace corvella
