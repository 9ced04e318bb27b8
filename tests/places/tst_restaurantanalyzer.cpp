// The Restaurant Analyzer: rows per restaurant name with revenue, the app, cuisine and
// minimum filters, the average tip label, the drill-down, help and the saved state.
#include <QtTest>

#include "PlacesTest.h"
#include "analyzer/DrillDown.h"
#include "places/RestaurantAnalyzer.h"
#include "platform/Help.h"
#include "store/Shared.h"

#include <QPushButton>

using namespace corvella;
using namespace corvella::test;

namespace {
// Cuisine 3 (Bakery) has no restaurant and stays out of the cuisine popup.
const QString kRestaurants = QStringLiteral(
    "INSERT INTO Cuisine (ID, Name) VALUES (1, 'Thai');\n"
    "INSERT INTO Cuisine (ID, Name) VALUES (2, 'Mexican');\n"
    "INSERT INTO Cuisine (ID, Name) VALUES (3, 'Bakery');\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID) VALUES (1, 'Wok', 1);\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID) VALUES (2, 'Taco', 2);\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID) VALUES (3, 'Free', 2);\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID) VALUES (4, 'wok', 2);\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID) VALUES (5, 'Refund', 1);\n");
} // namespace

class TestRestaurantAnalyzer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::showFrame(1400, 900);
    }
    void cleanup()
    {
        closeAllWindows();
        fx.reset();
    }
    void noRestaurantsClosesTheWindow();
    void rowsRevenueAndAverageTip();
    void totalsAddTheStoredAmounts_data();
    void totalsAddTheStoredAmounts();
    void filtersNarrowTheRows();
    void drillDownHelpAndState();
    void drillDownListsTheRowsDeliveries_data();
    void drillDownListsTheRowsDeliveries();
    void suppliedSampleScreenshot();

private:
    RestaurantAnalyzer* open()
    {
        return test::openSingle<RestaurantAnalyzer>(sink);
    }
    RecordingSink* sink = nullptr;
    std::unique_ptr<Fixture> fx;
};

void TestRestaurantAnalyzer::noRestaurantsClosesTheWindow()
{
    fx = Fixture::empty(kApps);
    open();
    QCOMPARE(sink->events, QStringList({"msg:Please enter some restaurants first."}));
    QVERIFY(!Window::existing<RestaurantAnalyzer>());
    QCOMPARE(fx->value("Select count(*) from WindowPositions"), QString("0"));

    // A connection that fails is said, never as restaurants missing.
    fx = Fixture::empty(kApps + kRestaurants);
    code::DBFile = fx->folder() + "/missing.sqlite";
    open();
    QCOMPARE(sink->events, QStringList({"msg:Can't open Corvella.sqlite database file."}));
    QVERIFY(!Window::existing<RestaurantAnalyzer>());
}

void TestRestaurantAnalyzer::rowsRevenueAndAverageTip()
{
    fx = Fixture::empty(kApps + kRestaurants
                        // Wok: 0.50 before its first tipped delivery is not added.
                        + placeDelivery(1, "2026-06-01", "1", "1", 1, 0.50, 10.10) + placeDelivery(2, "2026-06-02", "1", "1", 1, 2.00, 10.20)
                        + placeDelivery(3, "2026-06-03", "1", "1", 1, 0.50, 10.30)
                        // "wok" of another cuisine, delivered later, joins the row of "Wok".
                        + placeDelivery(4, "2026-06-04", "1", "4", 1, 0, 1.00)
                        // Taco: one tipped delivery; Free: revenue that adds up to 0.
                        + placeDelivery(5, "2026-06-01", "1", "2", 1, 4.00, 9.99)
                        + placeDelivery(6, "2026-06-01", "1", "3", 1, 0, 0) + placeDelivery(7, "2026-06-02", "1", "3", 1, 0, 0)
                        // Refund: a negative adjustment comes first; the sum keeps its sign.
                        + placeDelivery(8, "2026-06-01", "1", "5", 1, 0, -3) + placeDelivery(9, "2026-06-02", "1", "5", 1, 0, 1.5)
                        // A restaurant that no longer exists gives empty cells.
                        + placeDelivery(10, "2026-06-05", "1", "77", 1, 0, 2));
    auto* w = open();
    QCOMPARE(listRows(w->theList, 8), QStringList({
        "1|Taco|1|1||4.00|4.00|9.99|9.99#2",
        "2|Wok|4|1|25|2.50|0.63|31.60|7.90#1",
        "3|Free|2||0|||.00|0.00#3",
        "4|Refund|2||0|||-1.50|-.75#5",
        "5||1|||||2.00|2.00#",
    }));
    // (4.00 + 2.50) / (1 + 4 + 2 + 2 + 1) deliveries.
    QCOMPARE(w->lbAverageTip->Text(), QString("Ave. Tip = $0.65"));
    QVERIFY(sink->events.isEmpty());
}

// Amounts of three and four decimals: each row's Total Tips and Revenue is the sum of the
// stored amounts, rounded once, and the average tip label divides the sum of the stored tips.
// Rounded at each addition, Wok would read 9.99 and 9.99; the cells' 1.00 + 1.00 + 1.01
// over three deliveries would give Ave. Tip = $1.00.
void TestRestaurantAnalyzer::totalsAddTheStoredAmounts_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("averageTip");
    QTest::newRow("3.333 three times")
        << placeDelivery(1, "2026-06-01", "1", "1", 1, 3.333, 3.333) + placeDelivery(2, "2026-06-02", "1", "1", 1, 3.333, 3.333)
               + placeDelivery(3, "2026-06-03", "1", "1", 1, 3.333, 3.333)
        << QStringList{"1|Wok|3|3|100|10.00|3.33|10.00|3.33#1"} << "Ave. Tip = $3.33";
    QTest::newRow("three and four decimals")
        << placeDelivery(1, "2026-06-01", "1", "1", 1, 1.004, 3.333) + placeDelivery(2, "2026-06-02", "1", "2", 1, 1.004, 3.333)
               + placeDelivery(3, "2026-06-03", "1", "3", 1, 1.0091, 3.3416)
        << QStringList{"1|Free|1|1||1.01|1.01|3.34|3.34#3", "2|Wok|1|1||1.00|1.00|3.33|3.33#1",
                       "3|Taco|1|1||1.00|1.00|3.33|3.33#2"}
        << "Ave. Tip = $1.01";
    // Exact quotients rounded half away from zero: tips 7.35 and revenue 167.01 over 6 are
    // 1.225 and 27.835, shown 1.23 and 27.84; a refund of -7.35 over 6 is -1.23 (the doubles
    // showed 1.22, 27.83 and -1.22).
    QString halves, refunds;
    for (int i = 0; i < 6; ++i) {
        halves += placeDelivery(i + 1, "2026-06-01", "1", "1", 1, i < 3 ? 1.22 : 1.23, i < 3 ? 27.83 : 27.84,
                                QString::number(1000 + i));
        refunds += placeDelivery(i + 1, "2026-06-01", "1", "5", 1, 0, i < 3 ? -1.22 : -1.23, QString::number(1000 + i));
    }
    QTest::newRow("half a cent") << halves << QStringList{"1|Wok|6|6|100|7.35|1.23|167.01|27.84#1"} << "Ave. Tip = $1.23";
    QTest::newRow("negative half a cent") << refunds << QStringList{"1|Refund|6||0|||-7.35|-1.23#5"} << "Ave. Tip = $0.00";
}

void TestRestaurantAnalyzer::totalsAddTheStoredAmounts()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, rows);
    QFETCH(QString, averageTip);
    fx = Fixture::empty(kApps + kRestaurants + sql);
    auto* w = open();
    QCOMPARE(listRows(w->theList, 8), rows);
    QCOMPARE(w->lbAverageTip->Text(), averageTip);
    QVERIFY(sink->events.isEmpty());
}

void TestRestaurantAnalyzer::filtersNarrowTheRows()
{
    QString sql = kApps + kRestaurants;
    int id = 0;
    for (int i = 0; i < 5; ++i)
        sql += placeDelivery(++id, "2026-06-01", "1", "1", i < 3 ? 3 : 1, 2, 10);   // Wok: 5, three of DD
    for (int i = 0; i < 4; ++i)
        sql += placeDelivery(++id, "2026-06-02", "1", "2", 1, 1, 10);               // Taco: 4 of UE
    fx = Fixture::empty(sql);
    auto* w = open();
    auto* pmCuisine = w->findChild<PopupMenu*>("pmCuisine");
    auto* pmApp = w->findChild<PopupMenu*>("pmApp");
    auto* cb = w->findChild<QComboBox*>("cbDeliveries");
    QCOMPARE(pmCuisine->ListCount(), 3);
    QCOMPARE(pmCuisine->List(1), QString("Mexican"));
    QCOMPARE(pmCuisine->List(2), QString("Thai"));
    QCOMPARE(cb->count(), 29);
    QCOMPARE(cb->itemText(21), QString("30"));
    QCOMPARE(cb->itemText(22), QString("40"));

    pmCuisine->setListIndex(1);
    QCOMPARE(listRows(w->theList, 2), QStringList({"1|Taco|4#2"}));
    pmCuisine->setListIndex(0);
    pmApp->setListIndex(1);   // DD
    QCOMPARE(listRows(w->theList, 2), QStringList({"1|Wok|3#1"}));
    pmApp->setListIndex(0);
    cb->setCurrentIndex(4);   // "5": Taco's 4 deliveries are too few, and leave the average
    QCOMPARE(listRows(w->theList, 2), QStringList({"1|Wok|5#1"}));
    QCOMPARE(w->lbAverageTip->Text(), QString("Ave. Tip = $2.00"));

    // Nothing left: the label keeps its text.
    pmApp->setListIndex(1);
    QCOMPARE(w->theList->ListCount(), 0);
    QCOMPARE(w->lbAverageTip->Text(), QString("Ave. Tip = $2.00"));
    QVERIFY(sink->events.isEmpty());
}

void TestRestaurantAnalyzer::drillDownHelpAndState()
{
    fx = Fixture::empty(kApps + kRestaurants + placeDelivery(1, "2026-06-01", "1", "2", 1, 2, 10));
    auto* w = open();
    w->findChild<PopupMenu*>("pmApp")->setListIndex(2);   // UE
    doubleClickRow(w->theList, 0);
    QCOMPARE(openTitles().value(0), QString("Drill Down - Taco - UE"));
    QVERIFY(dynamic_cast<DrillDown*>(Window::openWindows().value(0)));

    w->findChild<QPushButton*>("pbHelp")->click();
    QCOMPARE(sink->events, QStringList({"url:" + HelpPageUrl("restaurant-analyzer")}));

    w->findChild<QComboBox*>("cbDeliveries")->setCurrentIndex(22);
    w->Close();
    QCOMPARE(fx->rows("Select App, Threshold, Height, Width from WindowPositions where Name='Restaurant Analyzer'"),
             QStringList({"UE|22|239|660"}));
    w = open();
    QCOMPARE(w->findChild<QComboBox*>("cbDeliveries")->currentText(), QString("40"));
    QCOMPARE(w->findChild<PopupMenu*>("pmApp")->Text(), QString("UE"));
    QCOMPARE(w->findChild<PopupMenu*>("pmCuisine")->Text(), QString("All"));
}

void TestRestaurantAnalyzer::drillDownListsTheRowsDeliveries_data()
{
    QTest::addColumn<int>("app");       // pmApp entry
    QTest::addColumn<int>("cuisine");   // pmCuisine entry: All, Mexican, Thai
    QTest::addColumn<QString>("restaurant");
    QTest::addColumn<QStringList>("drillDown");
    // Wok's deliveries in date and time order are 3, 2, 1; "wok" (4) shares its row under
    // "All" but is not behind its key. The last delivery listed is selected.
    QTest::newRow("all") << 0 << 0 << "Wok" << QStringList({"Drill Down - Wok - All", "3", "2", "1", "selected:1"});
    QTest::newRow("DD") << 1 << 0 << "Wok" << QStringList({"Drill Down - Wok - DD", "2", "selected:2"});
    QTest::newRow("UE, Thai") << 2 << 2 << "Wok" << QStringList({"Drill Down - Wok - UE", "3", "1", "selected:1"});
    QTest::newRow("Mexican") << 0 << 1 << "wok" << QStringList({"Drill Down - wok - All", "4", "selected:4"});
    QTest::newRow("another restaurant") << 0 << 0 << "Taco" << QStringList({"Drill Down - Taco - All", "5", "selected:5"});
}

void TestRestaurantAnalyzer::drillDownListsTheRowsDeliveries()
{
    QFETCH(int, app);
    QFETCH(int, cuisine);
    QFETCH(QString, restaurant);
    QFETCH(QStringList, drillDown);
    fx = Fixture::empty(kApps + kRestaurants + placeDelivery(1, "2026-06-03", "1", "1", 1, 2, 5)
                        + placeDelivery(2, "2026-06-01", "1", "1", 3, 0, 5, "12:00")
                        + placeDelivery(3, "2026-06-01", "1", "1", 1, 1, 5, "09:00")
                        + placeDelivery(4, "2026-06-04", "1", "4", 1, 3, 5)
                        + placeDelivery(5, "2026-06-02", "1", "2", 1, 3, 5));
    auto* w = open();
    w->findChild<PopupMenu*>("pmApp")->setListIndex(app);
    w->findChild<PopupMenu*>("pmCuisine")->setListIndex(cuisine);
    const int row = rowOf(w->theList, restaurant);
    QVERIFY(row >= 0);
    doubleClickRow(w->theList, row);
    QCOMPARE(frontDrillDown(), drillDown);
    QVERIFY(sink->events.isEmpty());
}

void TestRestaurantAnalyzer::suppliedSampleScreenshot()
{
    fx = Fixture::supplied();
    auto* w = open();
    QVERIFY(w->theList->ListCount() > 0);
    QVERIFY(w->lbAverageTip->Text().startsWith("Ave. Tip = $"));
    QVERIFY(sink->events.isEmpty());
    test::saveShot(w, "restaurant-analyzer.png");
}

QTEST_MAIN(TestRestaurantAnalyzer)
#include "tst_restaurantanalyzer.moc"
