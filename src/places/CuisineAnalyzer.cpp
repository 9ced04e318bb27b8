/*
 * Builds the Cuisine Analyzer: one list row per cuisine, each holding the deliveries of that
 * cuisine's restaurants, plus a label with the average tip. LoadData first creates a row for every
 * cuisine, read by name, whether or not it has deliveries. It then records each cuisine's row
 * index by ID and streams the deliveries through the restaurants, adding each delivery to the row
 * of its cuisine. After that it applies the minimum, shows the rows with their revenue columns,
 * sorts by average tip, ranks the rows and writes the average from the totals that ranking
 * returns. A double-click opens a CuisineDrillDown for the selected cuisine and app.
 */
#include "places/CuisineAnalyzer.h"

#include "places/CuisineDrillDown.h"
#include "platform/Failure.h"
#include "platform/Format.h"
#include "store/Connection.h"
#include "store/RowReader.h"

namespace corvella {

namespace {
const QString kRowName = QStringLiteral("Cuisine Analyzer");
// Nine entries, one for each of the nine columns, which include Revenue and Ave Rev.
const QString kDefaultWidths = QStringLiteral("45,150,70,50,50,75,75,75,*");

// The deliveries of each cuisine's restaurants: restaurant by restaurant in the table's
// order, each restaurant's deliveries in date and time order.
const QString kSelectDeliveries = QStringLiteral(
    "Select c.ID As CuisineID, d.Tip_Total, d.Revenue From Cuisine c "
    "Join Restaurant r On r.Cuisine_ID = c.ID Join Delivery d On d.Restaurant_ID = r.ID");
// Ordering by restaurant first means the deliveries reach the fold restaurant by restaurant, not
// in overall date order.
const QString kOrder = QStringLiteral(" Order By r.ID, d.Date, d.Time, d.ID");
} // namespace

CuisineAnalyzer::CuisineAnalyzer()
{
    setTitle(kRowName);
    setMinimumSize(684, 400);
    setMaximumSize(32000, 32000);
    resize(684, 400);
    setDesignSize(684, 400);

    const Qt::Edges rightBottom = Qt::RightEdge | Qt::BottomEdge;
    // The list is anchored to every edge; all the controls below it are pinned to the bottom.
    place(theList, 0, 0, 684, 335, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    lbAverageTip = new Label(QStringLiteral("Ave. Tip = $0.00"), this);
    lbAverageTip->setObjectName(QStringLiteral("lbAverageTip"));
    lbAverageTip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(lbAverageTip, 20, 359, 137, 20, Qt::LeftEdge | Qt::BottomEdge);

    MakeAppFilter(565, 359, 36, 606, 358, 58, rightBottom);

    lbTotalRevenue1 = new Label(QStringLiteral("Show cuisines with this many deliveries, or more:"), this);
    lbTotalRevenue1->setObjectName(QStringLiteral("lbTotalRevenue1"));
    lbTotalRevenue1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lbTotalRevenue1, 162, 359, 336, 20, rightBottom);

    QStringList items;
    // Unlike the building list, the choices start at 0, and rows exist here even for cuisines with
    // no deliveries.
    for (int i = 0; i <= 20; ++i)
        items << QString::number(i);
    items << "25" << "30" << "35" << "40" << "45" << "50" << "60" << "70" << "80" << "90" << "100";
    MakeDeliveriesCombo(items, 504, 358, 58, 22, rightBottom);

    // Tab goes from the list to the app popup, then to the deliveries combo.
    setTabOrder(theList, pmApp);
    setTabOrder(pmApp, cbDeliveries);
    on(theList, &ListBox::DoubleClick, this, [this] { theList_DoubleClick(); });
}

void CuisineAnalyzer::Event_Open()
{
    Try(QStringLiteral("Something went wrong in CuisineAnalyzer.Open()."), [&] {
        DoneLoading = false;
        OpenDatabase(db);
        LoadingScope loading(DoneLoading, db.isConnected());
        SetUpList(9, QStringLiteral("Rank\tCuisine\tDeliveries\tTips\tTip %\tTotal Tips\tAve Tips\tRevenue\tAve Rev"));
        FillAppPopup();
        RestoreSize();
        LoadData();
        DoneLoading = true;
    });
}

void CuisineAnalyzer::Event_Close()
{
    SaveSize();
}

void CuisineAnalyzer::LoadData()
{
    Try(QStringLiteral("Something went wrong in CuisineAnalyzer.LoadData()."), [&] {
        theList->DeleteAllRows();
        // Every cuisine has its row, with or without deliveries.
        RecordSet cuisines = db.SQLSelect(QStringLiteral("Select ID, Name from Cuisine Order By Name, ID"));
        // A failed read throws, so the rest of the block is skipped and the list, already emptied,
        // stays empty.
        if (!cuisines)
            throw std::runtime_error("the cuisines cannot be read");
        TipFold fold(true);
        // Maps a cuisine ID to its position in fold.rows(); each entry is the row count just
        // before addRow, so the first cuisine read maps to 0 and the second to 1.
        QHash<qint64, int> rowOf;
        for (; !cuisines.AtEnd(); cuisines.MoveNext()) {
            const Cell& id = cuisines.Field("ID");
            rowOf.insert(id.IntegerValue(), int(fold.rows().size()));
            // The ID is stored as text in the row's key, which the double-click later reads back.
            fold.addRow(cuisines.Field("Name").StringValue(), id.StringValue());
        }
        const bool allApps = IsAllEntry(pmApp->Text());
        // The app condition follows the same pattern as the analyzers: none for all apps,
        // otherwise one bound parameter.
        RowReader rows(db, kSelectDeliveries + (allApps ? QString() : QStringLiteral(" Where d.App_ID = ?")) + kOrder,
                       allApps ? QVariantList() : QVariantList{SelectedAppTag()});
        while (rows.next()) {
            // A delivery whose cuisine ID has no row is skipped rather than given a new row.
            const auto it = rowOf.constFind(rows.cell(0).IntegerValue());
            if (it == rowOf.constEnd())
                continue;
            const Cell tip = rows.cell(1);
            // The tip cell is passed both as a decimal and as a whole number.
            fold.add(fold.rows()[std::size_t(*it)], tip.DoubleValue(), tip.IntegerValue(), rows.cell(2).DoubleValue());
        }
        // This is checked after the loop, so a read that stopped early throws before any row is
        // shown.
        if (!rows.ok())
            throw std::runtime_error("the deliveries cannot be read");
        ApplyMinimum(fold.rows(), 0);
        ShowRows(fold.rows(), true);
        SortByAveTips();
        const Totals t = RankRows(fold.rows());
        // The average comes from the totals that RankRows returns over the rows it ranked.
        lbAverageTip->setText(QStringLiteral("Ave. Tip = ") + Format(t.averageTip(), kTipLabelMask));
    });
}

void CuisineAnalyzer::theList_DoubleClick()
{
    const int row = theList->ListIndex();
    // With nothing selected the index is negative, and no drill-down opens.
    if (row < 0)
        return;
    const QString cuisine = theList->Cell(row, tcName);
    // The cuisine ID is read back from the key cell where LoadData stored it as text.
    const qint64 cuisineID = IntVal(theList->Cell(row, tcKey));
    auto* d = static_cast<CuisineDrillDown*>(Window::open(new CuisineDrillDown));
    // The all-apps entry is shown as "All Apps" in the drill-down title.
    const QString appText = IsAllEntry(pmApp->Text()) ? QStringLiteral("All Apps") : pmApp->Text();
    d->Show();
    d->setTitle(QStringLiteral("Cuisine Drill Down - ") + cuisine + QStringLiteral(" - ") + appText);
    // The app tag is passed as a number; LoadRestaurants adds no app condition when that number is
    // 0.
    d->LoadRestaurants(cuisineID, IntVal(SelectedAppTag()));
}

void CuisineAnalyzer::RestoreSize()
{
    Try(QStringLiteral("Something went wrong in CuisineAnalyzer.RestoreSize()"),
        [&] { RestoreLayout(*this, db, StateLayout(kRowName, kDefaultWidths)); });
}

void CuisineAnalyzer::SaveSize()
{
    Try(QStringLiteral("Something went wrong in CuisineAnalyzer.SaveSize()."),
        [&] { SaveLayout(*this, db, StateLayout(kRowName, kDefaultWidths)); });
}

} // namespace corvella
