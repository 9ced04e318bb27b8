/*
 * Builds the Building Analyzer window: a list of buildings above a minimum-deliveries combo and an
 * app filter. On opening, it connects to the database, sets up seven list columns, fills the app
 * popup, restores the saved layout and loads the list. LoadBuildings empties the list and folds
 * every delivery, in time order, into one row per building through FoldPlaces. It then applies the
 * chosen minimum, shows the rows, sorts them by average tip and ranks them. A double-click opens a
 * drill-down filtered by the chosen app. Closing saves the layout under the same row name it was
 * restored from.
 */
#include "places/BuildingAnalyzer.h"

#include "platform/Failure.h"
#include "store/Connection.h"

namespace corvella {

namespace {
const QString kRowName = QStringLiteral("Building Analyzer");
// Seven entries, one for each of the seven columns that Event_Open sets up.
const QString kDefaultWidths = QStringLiteral("45,150,70,50,50,75,*");

// The deliveries in date and time order with the building each went to; a building that
// no longer exists leaves its name and key empty.
const QString kSelectDeliveries = QStringLiteral(
    "Select b.ID As PlaceID, d.Tip_Total, d.Revenue "
    "From Delivery d Left Join Building b On b.ID = d.Building_ID");
// The ordering is appended after the optional app condition, so the Where clause must come before
// it; the ID breaks ties between deliveries with the same date and time.
const QString kOrder = QStringLiteral(" Order By d.Date, d.Time, d.ID");
} // namespace

BuildingAnalyzer::BuildingAnalyzer()
{
    setTitle(kRowName);
    setMinimumSize(521, 150);
    setMaximumSize(32000, 32000);
    resize(600, 400);
    setDesignSize(600, 400);

    const Qt::Edges all = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    // The list is anchored to every edge, so it takes up any growth of the window, while the
    // controls below it stay pinned to the bottom.
    place(theList, 0, 0, 600, 339, all);

    lbTotalRevenue1 = new Label(QStringLiteral("Show buildings with this number of deliveries, or more:"), this);
    lbTotalRevenue1->setObjectName(QStringLiteral("lbTotalRevenue1"));
    lbTotalRevenue1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lbTotalRevenue1, 0, 360, 349, 20, Qt::LeftEdge | Qt::BottomEdge);

    // The choices are 1 to 20 one by one, then 25 to 100 in wider steps, 31 items in all.
    QStringList items;
    for (int i = 1; i <= 20; ++i)
        items << QString::number(i);
    items << "25" << "30" << "35" << "40" << "45" << "50" << "60" << "70" << "80" << "90" << "100";
    MakeDeliveriesCombo(items, 355, 359, 58, 22, Qt::LeftEdge | Qt::BottomEdge);
    MakeAppFilter(487, 360, 34, 525, 360, 55, Qt::RightEdge | Qt::BottomEdge);

    // Tab moves from the list to the deliveries combo, then to the app popup.
    setTabOrder(theList, cbDeliveries);
    setTabOrder(cbDeliveries, pmApp);
    on(theList, &ListBox::DoubleClick, this, [this] { theList_DoubleClick(); });
}

void BuildingAnalyzer::Event_Open()
{
    Try(QStringLiteral("Something went wrong in BuildingAnalyzer.Open()."), [&] {
        setWidth(550);
        // DoneLoading stays false while the list and popup are filled; the final assignment is
        // reached only if every step before it returns normally.
        DoneLoading = false;
        OpenDatabase(db);
        LoadingScope loading(DoneLoading, db.isConnected());
        SetUpList(7, QStringLiteral("Rank\tBuilding\tDeliveries\tTips\tTip %\tTotal Tips\tAve Tips"));
        FillAppPopup();
        RestoreSize();
        LoadBuildings();
        DoneLoading = true;
    });
}

void BuildingAnalyzer::Event_Close()
{
    SaveSize();
}

void BuildingAnalyzer::LoadBuildings()
{
    Try(QStringLiteral("Something went wrong in BuildingAnalyzer.LoadBuildings()."), [&] {
        theList->DeleteAllRows();
        TipFold fold;
        const bool allApps = IsAllEntry(pmApp->Text());
        // For all apps the query has no Where clause and no parameters; otherwise a single
        // placeholder is bound to the chosen app's tag, as in "... Where d.App_ID = ? Order By
        // d.Date, d.Time, d.ID".
        FoldPlaces(fold, db, QStringLiteral("Building"),
                   kSelectDeliveries + (allApps ? QString() : QStringLiteral(" Where d.App_ID = ?")) + kOrder,
                   allApps ? QVariantList() : QVariantList{SelectedAppTag()});
        // The minimum is applied before the rows are shown; sorting comes before ranking, so ranks
        // follow average-tip order.
        ApplyMinimum(fold.rows(), 1);
        ShowRows(fold.rows(), false);
        SortByAveTips();
        RankRows(fold.rows());
    });
}

void BuildingAnalyzer::theList_DoubleClick()
{
    // The app text goes into the drill-down's title suffix exactly as the popup shows it.
    OpenDrillDown(QStringLiteral(" - ") + pmApp->Text(), QStringLiteral("Building"), SelectedAppTag());
}

void BuildingAnalyzer::RestoreSize()
{
    // Restore and save both use the same row name and default widths, so the saved layout is the
    // one restored.
    Try(QStringLiteral("Something went wrong in BuildingAnalyzer.RestoreSize()"),
        [&] { RestoreLayout(*this, db, StateLayout(kRowName, kDefaultWidths)); });
}

void BuildingAnalyzer::SaveSize()
{
    Try(QStringLiteral("Something went wrong in BuildingAnalyzer.SaveSize()"),
        [&] { SaveLayout(*this, db, StateLayout(kRowName, kDefaultWidths)); });
}

} // namespace corvella
