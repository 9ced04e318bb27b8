/*
 * Lists the restaurants of one cuisine, for one app or for all, with four total labels underneath.
 * Event_Open connects to the database, restores the shared layout and sets up nine columns. The
 * caller then calls LoadRestaurants with a cuisine ID and an app ID, either of which may be 0 to
 * skip that filter. LoadRestaurants builds the query, folds the deliveries into one row per
 * restaurant, shows, sorts and ranks the rows, and writes the totals. A double-click opens a
 * restaurant drill-down using the app ID that the last load stored.
 */
#include "places/CuisineDrillDown.h"

#include "platform/Failure.h"
#include "platform/Format.h"
#include "store/Connection.h"

namespace corvella {

namespace {
// Every Cuisine Drill Down keeps its state in this one row, whatever its title.
const QString kRowName = QStringLiteral("Cuisine Drill Down");
const QString kDefaultWidths = QStringLiteral("45,150,70,50,50,75,75,75,*");

const QString kSelectDeliveries = QStringLiteral(
    "Select r.ID As PlaceID, d.Tip_Total, d.Revenue "
    "From Delivery d Left Join Restaurant r On r.ID = d.Restaurant_ID Where 1");
const QString kOrder = QStringLiteral(" Order By d.Date, d.Time, d.ID");
} // namespace

CuisineDrillDown::CuisineDrillDown()
{
    setTitle(kRowName);
    setMinimumSize(684, 205);
    setMaximumSize(32000, 32000);
    resize(684, 400);
    setDesignSize(684, 400);

    const Qt::Edges all = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    place(theList, 0, 0, 684, 313, all);
    // All four total labels share one size, 129 by 20, and are left-aligned and pinned to the
    // bottom left, in two rows at tops 335 and 359.
    auto label = [this](const char* name, const QString& text, int left, int top) {
        auto* l = new Label(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        place(l, left, top, 129, 20, Qt::LeftEdge | Qt::BottomEdge);
        return l;
    };
    lbTotalRevenue = label("lbTotalRevenue", QStringLiteral("Revenue = 0"), 26, 359);
    lbAverageTip = label("lbAverageTip", QStringLiteral("Ave. Tip = $0.00"), 185, 335);
    lbTotalTips = label("lbTotalTips", QStringLiteral("Total Tips = $0.00"), 177, 359);
    lbTotalDeliveries = label("lbTotalDeliveries", QStringLiteral("Deliveries = 0"), 20, 335);

    on(theList, &ListBox::DoubleClick, this, [this] { theList_DoubleClick(); });
}

void CuisineDrillDown::Event_Open()
{
    Try(QStringLiteral("Something went wrong in CuisineDrillDown.Open()."), [&] {
        OpenDatabase(db);
        theList->setColumnCount(9);
        RestoreSize();
        SetUpList(9, QStringLiteral("Rank\tRestaurant\tDeliveries\tTips\tTip %\tTotal Tips\tAve Tips\tRevenue\tAve Rev"));
    });
}

void CuisineDrillDown::Event_Close()
{
    SaveSize();
}

void CuisineDrillDown::LoadRestaurants(qint64 cuisineID, qint64 appID)
{
    Try(QStringLiteral("Something went wrong in CuisineDrillDown.LoadRestaurants()."), [&] {
        // The app ID is kept so a later double-click can pass the same filter on.
        AppID = appID;
        theList->DeleteAllRows();
        QString sql = kSelectDeliveries;
        QVariantList params;
        // For example, appID 3 and cuisineID 7 give "... Where 1 And d.App_ID = ? And
        // Cast(r.Cuisine_ID As Integer) = ? Order By ..." with parameters [3, 7]; zero for both
        // leaves only "Where 1".
        if (appID != 0) {
            sql += QStringLiteral(" And d.App_ID = ?");
            params << appID;
        }
        // The restaurant's cuisine is read as a whole number.
        if (cuisineID != 0) {
            sql += QStringLiteral(" And Cast(r.Cuisine_ID As Integer) = ?");
            params << cuisineID;
        }
        // No minimum is applied here, unlike in the analyzers.
        TipFold fold;
        FoldPlaces(fold, db, QStringLiteral("Restaurant"), sql + kOrder, params);
        ShowRows(fold.rows(), true);
        SortByAveTips();
        const Totals t = RankRows(fold.rows());
        lbTotalDeliveries->setText(QStringLiteral("Deliveries = ") + Str(t.deliveries));
        // Revenue is formatted without the tip mask and keeps a leading minus for negative totals.
        lbTotalRevenue->setText(QStringLiteral("Revenue = ") + Format(t.revenue.value(), QStringLiteral("-###0.00")));
        // With no deliveries the label gets fixed text rather than a computed average.
        lbAverageTip->setText(t.deliveries == 0
                                  ? QStringLiteral("Ave. Tip = $0.00")
                                  : QStringLiteral("Ave. Tip = ") + Format(t.averageTip(), kTipLabelMask));
        lbTotalTips->setText(QStringLiteral("Total Tips = ") + Format(t.tips.value(), kTipLabelMask));
    });
}

void CuisineDrillDown::theList_DoubleClick()
{
    // The drill-down gets no title suffix, and the app ID is passed on as text.
    OpenDrillDown(QString(), QStringLiteral("Restaurant"), QString::number(AppID));
}

// Restore and save build the layout the same way, so every drill-down, whatever its title, reads
// and writes one shared state row.
WindowLayout CuisineDrillDown::StateLayout() const
{
    WindowLayout l;
    l.rowName = kRowName;
    l.list1 = theList;
    l.list1Default = kDefaultWidths;
    return l;
}

void CuisineDrillDown::RestoreSize()
{
    Try(QStringLiteral("Something went wrong in CuisineDrillDown.RestoreSize()"),
        [&] { RestoreLayout(*this, db, StateLayout()); });
}

void CuisineDrillDown::SaveSize()
{
    Try(QStringLiteral("Something went wrong in CuisineDrillDown.SaveSize()"),
        [&] { SaveLayout(*this, db, StateLayout()); });
}

} // namespace corvella
