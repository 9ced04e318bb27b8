/*
 * Builds the Restaurant Analyzer window and fills its list. On opening it checks that restaurants
 * exist, fills the app and cuisine popups, restores the saved layout, and then loads once; each
 * later filter change reloads through Reload. LoadRestaurants adds the chosen app and cuisine
 * conditions to one delivery query and folds the results with FoldPlaces. It then drops rows under
 * the minimum, shows, sorts and ranks the rest, and writes the average label. DoneLoading stays
 * false until the first load ends, so the signals fired while the popups are filled do not reload.
 */
#include "places/RestaurantAnalyzer.h"

#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/Help.h"
#include "platform/Ui.h"
#include "store/Connection.h"

namespace corvella {

namespace {
const QString kRowName = QStringLiteral("Restaurant Analyzer");
// Nine widths, one per list column, the last taking what is left.
const QString kDefaultWidths = QStringLiteral("45,150,70,50,50,75,75,75,*");
// Without a saved row the window opens wide enough for Revenue and Ave Rev beside the
// scroll bar.
const QSize kNoRowSize(660, 0);

// The deliveries in date and time order with the restaurant each came from; a restaurant
// that no longer exists leaves its name and key empty.
const QString kSelectDeliveries = QStringLiteral(
    "Select r.ID As PlaceID, d.Tip_Total, d.Revenue "
    "From Delivery d Left Join Restaurant r On r.ID = d.Restaurant_ID Where 1");
// Date, time and then ID fix the order in which deliveries reach the fold, and so which place's ID
// becomes the key of a row that several places share by name, and which delivery first joins a
// row.
const QString kOrder = QStringLiteral(" Order By d.Date, d.Time, d.ID");
} // namespace

RestaurantAnalyzer::RestaurantAnalyzer()
{
    setTitle(kRowName);
    setMinimumSize(566, 239);
    setMaximumSize(32000, 32000);
    resize(684, 400);
    setDesignSize(684, 400);

    const Qt::Edges all = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    const Qt::Edges leftBottom = Qt::LeftEdge | Qt::BottomEdge;
    const Qt::Edges rightBottom = Qt::RightEdge | Qt::BottomEdge;
    // The list fills the top of the design size and stretches on all sides; the controls below
    // keep to the bottom edge and to the left or the right.
    place(theList, 0, 0, 684, 326, all);

    lbAverageTip = new Label(QStringLiteral("Ave. Tip = $0.00"), this);
    lbAverageTip->setObjectName(QStringLiteral("lbAverageTip"));
    lbAverageTip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(lbAverageTip, 13, 338, 97, 20, leftBottom);

    pbHelp = new QPushButton(QStringLiteral("Help"), this);
    pbHelp->setObjectName(QStringLiteral("pbHelp"));
    pbHelp->setAutoDefault(false);
    place(pbHelp, 12, 370, 80, 22, leftBottom);

    lbTotalRevenue1 = new Label(QStringLiteral("Show restaurants with this many deliveries or more:"), this);
    lbTotalRevenue1->setObjectName(QStringLiteral("lbTotalRevenue1"));
    lbTotalRevenue1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lbTotalRevenue1, 249, 338, 362, 20, rightBottom);

    QStringList items;
    // Minimums 1 to 20 one by one, then coarser steps up to 100; a number typed into the box is
    // read as well.
    for (int i = 1; i <= 20; ++i)
        items << QString::number(i);
    items << "25" << "30" << "40" << "50" << "60" << "70" << "80" << "90" << "100";
    MakeDeliveriesCombo(items, 617, 337, 58, 22, rightBottom);

    lbCuisine = new Label(QStringLiteral("Cuisine:"), this);
    lbCuisine->setObjectName(QStringLiteral("lbCuisine"));
    lbCuisine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lbCuisine, 416, 371, 55, 20, rightBottom);
    pmCuisine = new PopupMenu(this);
    pmCuisine->setObjectName(QStringLiteral("pmCuisine"));
    place(pmCuisine, 475, 370, 99, 22, rightBottom);
    on(pmCuisine, &PopupMenu::Change, this, [this] { FilterChanged(); });

    MakeAppFilter(576, 371, 36, 617, 370, 58, rightBottom);

    // The tab chain runs through this array in order, each control after the one before it.
    QWidget* order[] = {theList, pbHelp, cbDeliveries, pmCuisine, pmApp};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    on(theList, &ListBox::DoubleClick, this, [this] { theList_DoubleClick(); });
    on(pbHelp, &QPushButton::clicked, this, [this](bool) { pbHelp_Action(); });
}

void RestaurantAnalyzer::Event_Open()
{
    Try(QStringLiteral("Something went wrong in RestaurantAnalyzer.theList.Open()"), [&] {
        // Cleared first so that filling the popups, whose index changes emit Change, does not
        // reload a half-built window.
        DoneLoading = false;
        OpenDatabase(db);
        // When CountGuard refuses, the rest of opening is skipped and DoneLoading stays false, so
        // no filter change reloads.
        if (!CountGuard(*this, db, QStringLiteral("Select count(*) as count from Restaurant"),
                        QStringLiteral("Please enter some restaurants first.")))
            return;
        LoadingScope loading(DoneLoading, db.isConnected());
        SetUpList(9, QStringLiteral("Rank\tRestaurant\tDeliveries\tTips\tTip %\tTotal Tips\tAve Tips\tRevenue\tAve Rev"));
        FillAppPopup();
        // The cuisines that at least one restaurant uses.
        pmCuisine->AddRow(QStringLiteral("All"), QStringLiteral("0"));
        RecordSet cuisines = db.SQLSelect(QStringLiteral(
            "Select c.ID, c.Name from Cuisine c "
            "where Exists (Select 1 from Restaurant r where r.Cuisine_ID = c.ID) Order by c.Name, c.ID"));
        if (!cuisines)
            throw std::runtime_error("the cuisines cannot be read");
        for (; !cuisines.AtEnd(); cuisines.MoveNext())
            pmCuisine->AddRow(cuisines.Field("Name").StringValue(), cuisines.Field("ID").StringValue());
        // The All entry, added first with tag 0, is the initial choice.
        pmCuisine->setListIndex(0);
        // Restored before the first load, so the app popup and combo box that the layout carries
        // already hold their restored values when the query is built.
        RestoreSize();
        LoadRestaurants();
        DoneLoading = true;
    });
}

void RestaurantAnalyzer::Event_Close()
{
    SaveSize();
}

void RestaurantAnalyzer::LoadRestaurants()
{
    Try(QStringLiteral("Something went wrong in RestaurantAnalyzer.LoadRestaurants()"), [&] {
        theList->DeleteAllRows();
        QString sql = kSelectDeliveries;
        QVariantList params;
        if (!IsAllEntry(pmApp->Text())) {
            // The base query ends in Where 1 so each condition can be appended with And; the
            // parameters are pushed in the order of their question marks, app first.
            sql += QStringLiteral(" And d.App_ID = ?");
            params << SelectedAppTag();
        }
        // A restaurant's cuisine is compared as text with the cuisine entry's tag.
        if (!IsAllEntry(pmCuisine->Text())) {
            sql += QStringLiteral(" And Cast(r.Cuisine_ID As Text) = ?");
            params << pmCuisine->RowTag(pmCuisine->ListIndex()).toString();
        }
        TipFold fold;
        FoldPlaces(fold, db, QStringLiteral("Restaurant"), sql + kOrder, params);
        // A minimum of 1 or less keeps every row, since each row of the fold exists only because a
        // delivery reached it.
        ApplyMinimum(fold.rows(), 1);
        ShowRows(fold.rows(), true);
        // Sorted before ranking, so rank 1 goes to the highest average tip.
        SortByAveTips();
        // The totals sum the rows left after the minimum, the same ones the list shows.
        const Totals t = RankRows(fold.rows());
        // With no delivery listed the label keeps the text it had.
        if (t.deliveries > 0)
            lbAverageTip->setText(QStringLiteral("Ave. Tip = ") + Format(t.averageTip(), kTipLabelMask));
    });
}

void RestaurantAnalyzer::theList_DoubleClick()
{
    Try(QStringLiteral("Something went wrong in RestaurantAnalyzer.theList.DoubleClick()"), [&] {
        // The title ends in the app popup's text, e.g. " - All"; the deliveries are those of the
        // row's key for the app chosen now.
        OpenDrillDown(QStringLiteral(" - ") + pmApp->Text(), QStringLiteral("Restaurant"), SelectedAppTag());
    });
}

void RestaurantAnalyzer::pbHelp_Action()
{
    Ui::OpenUrl(HelpPageUrl(QStringLiteral("restaurant-analyzer")));
}

void RestaurantAnalyzer::RestoreSize()
{
    // The layout row is found by kRowName; kDefaultWidths and kNoRowSize go with it for the case
    // without a saved row.
    Try(QStringLiteral("Something went wrong in RestaurantAnalyzer.RestoreSize()"),
        [&] { RestoreLayout(*this, db, StateLayout(kRowName, kDefaultWidths, kNoRowSize)); });
}

void RestaurantAnalyzer::SaveSize()
{
    // Run on every close, so the layout at the last close is the one restored at the next opening.
    Try(QStringLiteral("Something went wrong in RestaurantAnalyzer.SaveSize()"),
        [&] { SaveLayout(*this, db, StateLayout(kRowName, kDefaultWidths, kNoRowSize)); });
}

} // namespace corvella
