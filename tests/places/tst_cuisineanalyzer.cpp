// The Cuisine Analyzer and the Cuisine Drill Down: a row for every cuisine walked through
// its restaurants, the minimum from 0, the average tip label, the drill-down to the
// restaurants of a cuisine and from there to one restaurant's deliveries.
#include <QtTest>

#include "PlacesTest.h"
#include "analyzer/DrillDown.h"
#include "places/CuisineAnalyzer.h"
#include "places/CuisineDrillDown.h"
#include "store/Shared.h"

using namespace corvella;
using namespace corvella::test;

namespace {
// Two cuisines named Thai; Bakery has no restaurant; Orphan's cuisine does not exist.
const QString kCuisines = QStringLiteral(
    "INSERT INTO Cuisine (ID, Name) VALUES (1, 'Thai');\n"
    "INSERT INTO Cuisine (ID, Name) VALUES (2, 'Mexican');\n"
    "INSERT INTO Cuisine (ID, Name) VALUES (3, 'Bakery');\n"
    "INSERT INTO Cuisine (ID, Name) VALUES (4, 'Thai');\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID) VALUES (1, 'Wok', 1);\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID) VALUES (2, 'Taco', 2);\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID) VALUES (5, 'Orphan', 9);\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID) VALUES (6, 'Noodle', 4);\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID) VALUES (7, 'Pad', 1);\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID) VALUES (8, 'WOK', 1);\n");

// Thai (1) is walked restaurant by restaurant: Wok's later 0.50 comes before Pad's 3.00,
// so it is not added.
const QString kDeliveries = placeDelivery(1, "2026-06-05", "1", "1", 1, 0.50, 5)
    + placeDelivery(2, "2026-06-01", "1", "7", 3, 3.00, 10) + placeDelivery(3, "2026-06-01", "1", "2", 1, 0.99, 4)
    + placeDelivery(4, "2026-06-01", "1", "6", 1, 5.00, 20) + placeDelivery(5, "2026-06-01", "1", "5", 1, 10, 10);
} // namespace

class TestCuisineAnalyzer : public QObject {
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
    void everyCuisineHasARow();
    void averageTipCountsTheRowsLeft();
    void drillDownListsTheCuisinesRestaurants();
    void drillDownRowsAndTotals();
    void totalsAddTheStoredAmounts_data();
    void totalsAddTheStoredAmounts();
    void drillDownKeepsIDsBeyondDoublePrecision();
    void drillDownLayoutAndState();
    void restaurantDrillDownListsTheRowsDeliveries_data();
    void restaurantDrillDownListsTheRowsDeliveries();
    void failedConnection();
    void suppliedSampleScreenshots();

private:
    CuisineAnalyzer* open()
    {
        return test::openSingle<CuisineAnalyzer>(sink);
    }
    CuisineDrillDown* openDrillDown(qint64 cuisine, qint64 app)
    {
        auto* d = static_cast<CuisineDrillDown*>(Window::open(new CuisineDrillDown));
        d->LoadRestaurants(cuisine, app);
        settle();
        return d;
    }
    RecordingSink* sink = nullptr;
    std::unique_ptr<Fixture> fx;
};

void TestCuisineAnalyzer::everyCuisineHasARow()
{
    fx = Fixture::empty(kApps + kCuisines + kDeliveries);
    auto* w = open();
    auto* cb = w->findChild<QComboBox*>("cbDeliveries");
    QCOMPARE(cb->count(), 32);
    QCOMPARE(cb->currentText(), QString("0"));
    QCOMPARE(listRows(w->theList, 8), QStringList({
        "1|Thai|1|1|100|5.00|5.00|20.00|20.00#4",
        "2|Thai|2|1|50|3.00|1.50|15.00|7.50#1",
        "3|Bakery|||||||0.00#3",
        "4|Mexican|1||0|||4.00|4.00#2",
    }));
    QCOMPARE(w->lbAverageTip->Text(), QString("Ave. Tip = $2.00"));

    cb->setCurrentIndex(1);   // "1" removes the cuisine without deliveries
    QCOMPARE(w->theList->ListCount(), 3);
    QCOMPARE(w->theList->Cell(2, 1), QString("Mexican"));

    w->findChild<PopupMenu*>("pmApp")->setListIndex(1);   // DD: Pad's delivery only
    QCOMPARE(listRows(w->theList, 8), QStringList({"1|Thai|1|1|100|3.00|3.00|10.00|10.00#1"}));
    QVERIFY(sink->events.isEmpty());
}

void TestCuisineAnalyzer::averageTipCountsTheRowsLeft()
{
    // Cuisine A: 4 deliveries, 10.00 in tips; B: one untipped delivery.
    QString sql = kApps + kCuisines;
    for (int i = 1; i <= 4; ++i)
        sql += placeDelivery(i, "2026-06-0" + QString::number(i), "1", "1", 1, 2.50, 5);
    sql += placeDelivery(5, "2026-06-01", "1", "2", 1, 0, 5);
    fx = Fixture::empty(sql);
    auto* w = open();
    QCOMPARE(w->lbAverageTip->Text(), QString("Ave. Tip = $2.00"));
    w->findChild<QComboBox*>("cbDeliveries")->setCurrentIndex(2);   // "2"
    QCOMPARE(w->lbAverageTip->Text(), QString("Ave. Tip = $2.50"));
    w->findChild<QComboBox*>("cbDeliveries")->setCurrentIndex(31);  // "100": no row left
    QCOMPARE(w->theList->ListCount(), 0);
    QCOMPARE(w->lbAverageTip->Text(), QString("Ave. Tip = $0.00"));
}

void TestCuisineAnalyzer::drillDownListsTheCuisinesRestaurants()
{
    fx = Fixture::empty(kApps + kCuisines + kDeliveries);
    auto* w = open();
    doubleClickRow(w->theList, 1);   // Thai (1)
    auto* d = dynamic_cast<CuisineDrillDown*>(Window::openWindows().value(0));
    QVERIFY(d);
    QCOMPARE(d->Title(), QString("Cuisine Drill Down - Thai - All Apps"));
    QCOMPARE(d->AppID, qint64(0));
    QCOMPARE(listRows(d->theList, 1), QStringList({"1|Pad#7", "2|Wok#1"}));

    w->findChild<PopupMenu*>("pmApp")->setListIndex(1);
    w->theList->setListIndex(0);
    doubleClickRow(w->theList, 0);
    d = dynamic_cast<CuisineDrillDown*>(Window::openWindows().value(0));
    QCOMPARE(d->Title(), QString("Cuisine Drill Down - Thai - DD"));
    QCOMPARE(d->AppID, qint64(3));
    QCOMPARE(listRows(d->theList, 1), QStringList({"1|Pad#7"}));
    QCOMPARE(Window::openWindows().size(), 3);
    QVERIFY(sink->events.isEmpty());
}

// Cuisine and app IDs above 2^53, where a double can no longer tell neighbours apart: the
// Cuisine Drill Down lists the restaurants of exactly the row's cuisine and app.
void TestCuisineAnalyzer::drillDownKeepsIDsBeyondDoublePrecision()
{
    fx = Fixture::empty(
        "INSERT INTO App (ID, Name, Abbreviation, ListOrder) VALUES (9007199254740992, 'Low', 'LO', 1), "
        "(9007199254740993, 'High', 'HI', 2);\n"
        "INSERT INTO Cuisine (ID, Name) VALUES (9007199254740992, 'Thai'), (9007199254740993, 'Greek');\n"
        "INSERT INTO Restaurant (ID, Name, Cuisine_ID) VALUES (1, 'Pad', 9007199254740992), (2, 'Gyro', 9007199254740993);\n"
        "INSERT INTO Delivery (ID, Date, Time, Name, Restaurant_ID, App_ID, Tip_Total, Revenue) VALUES "
        "(1, '2026-06-01', '12:00', 'C', 1, 9007199254740993, 2, 9), (2, '2026-06-01', '13:00', 'C', 2, 9007199254740993, 3, 8), "
        "(3, '2026-06-01', '14:00', 'C', 2, 9007199254740992, 4, 7);\n");
    auto* w = open();
    w->findChild<PopupMenu*>("pmApp")->setListIndex(2);   // HI
    settle();
    doubleClickRow(w->theList, rowOf(w->theList, "Greek"));
    auto* d = dynamic_cast<CuisineDrillDown*>(Window::openWindows().value(0));
    QVERIFY(d);
    QCOMPARE(d->Title(), QString("Cuisine Drill Down - Greek - HI"));
    QCOMPARE(d->AppID, Q_INT64_C(9007199254740993));
    QCOMPARE(listRows(d->theList, 2), QStringList({"1|Gyro|1#2"}));
    QVERIFY(sink->events.isEmpty());
}

void TestCuisineAnalyzer::drillDownRowsAndTotals()
{
    fx = Fixture::empty(kApps + kCuisines
                        // Wok: 0.50, then 5.00, then 0.00: the 0.50 is not counted.
                        + placeDelivery(1, "2026-06-01", "1", "1", 1, 0.50, 10.005) + placeDelivery(2, "2026-06-02", "1", "1", 1, 5.00, 10.005)
                        + placeDelivery(3, "2026-06-03", "1", "1", 1, 0.00, 10)
                        // WOK, another restaurant of the same name, joins Wok's row.
                        + placeDelivery(4, "2026-06-04", "1", "8", 1, 0, 1)
                        // Pad: one delivery tipped 4.00.
                        + placeDelivery(5, "2026-06-01", "1", "7", 3, 4.00, 9)
                        + placeDelivery(6, "2026-06-01", "1", "2", 1, 1.00, 7));
    sink = installSink();
    auto* d = openDrillDown(1, 0);
    QCOMPARE(listRows(d->theList, 8), QStringList({
        "1|Pad|1|1||4.00|4.00|9.00|9.00#7",
        "2|Wok|4|1|25|5.00|1.25|31.01|7.75#1",
    }));
    // The sums of the stored amounts, rounded once: 10.005 + 10.005 + 10 + 1 is 31.01 (the
    // cells rounded at each addition would give 31.02), and 9 + 31.01 is 40.01.
    QCOMPARE(d->lbTotalDeliveries->Text(), QString("Deliveries = 5"));
    QCOMPARE(d->lbTotalRevenue->Text(), QString("Revenue = 40.01"));
    QCOMPARE(d->lbAverageTip->Text(), QString("Ave. Tip = $1.80"));
    QCOMPARE(d->lbTotalTips->Text(), QString("Total Tips = $9.00"));

    // Every cuisine, one app.
    d = openDrillDown(0, 1);
    QCOMPARE(listRows(d->theList, 2), QStringList({"1|Wok|4#1", "2|Taco|1#2"}));

    // A cuisine without deliveries.
    d = openDrillDown(3, 0);
    QCOMPARE(d->theList->ListCount(), 0);
    QCOMPARE(QStringList({d->lbTotalDeliveries->Text(), d->lbTotalRevenue->Text(), d->lbAverageTip->Text(),
                          d->lbTotalTips->Text()}),
             QStringList({"Deliveries = 0", "Revenue = 0.00", "Ave. Tip = $0.00", "Total Tips = $0.00"}));

    // A restaurant row opens its deliveries, for the window's app.
    d = openDrillDown(1, 3);
    doubleClickRow(d->theList, 0);
    QCOMPARE(openTitles().value(0), QString("Drill Down - Pad"));
    QVERIFY(dynamic_cast<DrillDown*>(Window::openWindows().value(0)));
    QVERIFY(sink->events.isEmpty());
}

// Amounts of three and four decimals, in the Cuisine Analyzer's row of Thai and label, and
// in its drill-down's rows and labels: every money figure is the sum of the stored amounts,
// rounded once. Rounded at each addition, or summed from the drill-down's rows as shown,
// the totals would read 9.99 for 3.333 three times; and 2.00 for tips of 1.004 twice, 4.00
// for revenues of 2.0049 twice.
void TestCuisineAnalyzer::totalsAddTheStoredAmounts_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("thaiRow");
    QTest::addColumn<QString>("averageTip");
    QTest::addColumn<QStringList>("drillDownRows");
    QTest::addColumn<QStringList>("drillDownLabels");
    QTest::newRow("3.333 three times")
        << placeDelivery(1, "2026-06-01", "1", "1", 1, 3.333, 3.333) + placeDelivery(2, "2026-06-02", "1", "1", 1, 3.333, 3.333)
               + placeDelivery(3, "2026-06-03", "1", "1", 1, 3.333, 3.333)
        << "1|Thai|3|3|100|10.00|3.33|10.00|3.33#1" << "Ave. Tip = $3.33"
        << QStringList{"1|Wok|3|3|100|10.00|3.33|10.00|3.33#1"}
        << QStringList{"Deliveries = 3", "Revenue = 10.00", "Ave. Tip = $3.33", "Total Tips = $10.00"};
    QTest::newRow("three and four decimals over two restaurants")
        << placeDelivery(1, "2026-06-01", "1", "1", 1, 1.004, 2.0049) + placeDelivery(2, "2026-06-02", "1", "7", 1, 1.004, 2.0049)
        << "1|Thai|2|2|100|2.01|1.00|4.01|2.00#1" << "Ave. Tip = $1.00"
        << QStringList{"1|Wok|1|1||1.00|1.00|2.00|2.00#1", "2|Pad|1|1||1.00|1.00|2.00|2.00#7"}
        << QStringList{"Deliveries = 2", "Revenue = 4.01", "Ave. Tip = $1.00", "Total Tips = $2.01"};
    // Exact quotients rounded half away from zero: Thai's tips 7.35 and revenue 167.01 over 6
    // deliveries are 1.225 and 27.835, shown 1.23 and 27.84 (the doubles showed 1.22 and 27.83).
    QString halves;
    for (int i = 0; i < 6; ++i)
        halves += placeDelivery(i + 1, "2026-06-01", "1", i < 3 ? "1" : "7", 1, i < 3 ? 1.22 : 1.23, i < 3 ? 27.83 : 27.84,
                                QString::number(1000 + i));
    QTest::newRow("half a cent over two restaurants")
        << halves << "1|Thai|6|6|100|7.35|1.23|167.01|27.84#1" << "Ave. Tip = $1.23"
        << QStringList{"1|Pad|3|3|100|3.69|1.23|83.52|27.84#7", "2|Wok|3|3|100|3.66|1.22|83.49|27.83#1"}
        << QStringList{"Deliveries = 6", "Revenue = 167.01", "Ave. Tip = $1.23", "Total Tips = $7.35"};
}

void TestCuisineAnalyzer::totalsAddTheStoredAmounts()
{
    QFETCH(QString, sql);
    QFETCH(QString, thaiRow);
    QFETCH(QString, averageTip);
    QFETCH(QStringList, drillDownRows);
    QFETCH(QStringList, drillDownLabels);
    fx = Fixture::empty(kApps + kCuisines + sql);
    auto* w = open();
    QCOMPARE(listRows(w->theList, 8).value(0), thaiRow);
    QCOMPARE(w->lbAverageTip->Text(), averageTip);
    auto* d = openDrillDown(1, 0);
    QCOMPARE(listRows(d->theList, 8), drillDownRows);
    QCOMPARE(QStringList({d->lbTotalDeliveries->Text(), d->lbTotalRevenue->Text(), d->lbAverageTip->Text(),
                          d->lbTotalTips->Text()}),
             drillDownLabels);
    QVERIFY(sink->events.isEmpty());
}

void TestCuisineAnalyzer::restaurantDrillDownListsTheRowsDeliveries_data()
{
    QTest::addColumn<int>("app");   // the Cuisine Analyzer's pmApp entry
    QTest::addColumn<QString>("restaurant");
    QTest::addColumn<QStringList>("drillDown");
    // Wok's deliveries in date and time order are 3, 2, 1; WOK (8) shares its row but is not
    // behind its key. The last delivery listed is selected.
    QTest::newRow("all apps") << 0 << "Wok" << QStringList({"Drill Down - Wok", "3", "2", "1", "selected:1"});
    QTest::newRow("DD") << 1 << "Wok" << QStringList({"Drill Down - Wok", "2", "selected:2"});
    QTest::newRow("UE") << 2 << "Wok" << QStringList({"Drill Down - Wok", "3", "1", "selected:1"});
    QTest::newRow("another restaurant") << 0 << "Pad" << QStringList({"Drill Down - Pad", "5", "selected:5"});
}

void TestCuisineAnalyzer::restaurantDrillDownListsTheRowsDeliveries()
{
    QFETCH(int, app);
    QFETCH(QString, restaurant);
    QFETCH(QStringList, drillDown);
    fx = Fixture::empty(kApps + kCuisines + placeDelivery(1, "2026-06-03", "1", "1", 1, 2, 5)
                        + placeDelivery(2, "2026-06-01", "1", "1", 3, 0, 5, "12:00")
                        + placeDelivery(3, "2026-06-01", "1", "1", 1, 1, 5, "09:00")
                        + placeDelivery(4, "2026-06-04", "1", "8", 1, 3, 5)
                        + placeDelivery(5, "2026-06-02", "1", "7", 3, 3, 5)
                        + placeDelivery(6, "2026-06-02", "1", "2", 1, 3, 5));
    auto* w = open();
    w->findChild<PopupMenu*>("pmApp")->setListIndex(app);
    int thai = -1;
    for (int r = 0; r < w->theList->ListCount(); ++r)
        if (w->theList->Cell(r, 99) == "1")
            thai = r;
    QVERIFY(thai >= 0);
    doubleClickRow(w->theList, thai);
    auto* d = dynamic_cast<CuisineDrillDown*>(Window::openWindows().value(0));
    QVERIFY(d);
    const int row = rowOf(d->theList, restaurant);
    QVERIFY(row >= 0);
    doubleClickRow(d->theList, row);
    QCOMPARE(frontDrillDown(), drillDown);
    QCOMPARE(Window::openWindows().size(), 3);
    QVERIFY(sink->events.isEmpty());
}

void TestCuisineAnalyzer::drillDownLayoutAndState()
{
    fx = Fixture::empty(kApps + kCuisines);
    sink = installSink();
    auto* d = openDrillDown(1, 0);
    QCOMPARE(d->Height(), 205);
    QCOMPARE(d->Width(), 684);
    QCOMPARE(d->theList->ColumnWidths(), QString("45,150,70,50,50,75,75,75,*"));
    QCOMPARE(d->theList->height(), 118);
    QCOMPARE(d->lbTotalDeliveries->y(), 140);
    QCOMPARE(d->lbTotalRevenue->y(), 164);
    QCOMPARE(d->theList->Heading(8), QString("Ave Rev"));
    d->setHeight(300);
    d->setTop(150);
    d->Close();
    QCOMPARE(fx->rows("Select Top, Height, Width from WindowPositions where Name='Cuisine Drill Down'"),
             QStringList({"150|300|684"}));
    d = openDrillDown(1, 0);
    QCOMPARE(d->Height(), 300);
    QCOMPARE(d->Top(), 150);
    QVERIFY(sink->events.isEmpty());
}

void TestCuisineAnalyzer::failedConnection()
{
    fx = Fixture::empty(kApps + kCuisines);
    code::DBFile = fx->folder() + "/missing.sqlite";
    // The opening ends at the app list, which cannot be read: nothing is loaded and the
    // filters stay quiet.
    auto* w = open();
    QCOMPARE(sink->take(), QStringList({"msg:Can't open Corvella.sqlite database file.",
                                        "msg:Something went wrong in CuisineAnalyzer.Open()."}));
    QVERIFY(!w->DoneLoading);
    QCOMPARE(w->findChild<PopupMenu*>("pmApp")->ListCount(), 1);
    w->findChild<QComboBox*>("cbDeliveries")->setCurrentIndex(3);
    QVERIFY(sink->events.isEmpty());
    // A reload from the shell still runs, and fails with its own message.
    w->LoadData();
    QCOMPARE(sink->take(), QStringList({"msg:Something went wrong in CuisineAnalyzer.LoadData()."}));

    auto* d = openDrillDown(1, 0);
    QCOMPARE(sink->take(), QStringList({"msg:Can't open Corvella.sqlite database file.",
                                        "msg:Something went wrong in CuisineDrillDown.LoadRestaurants()."}));
    QCOMPARE(d->lbTotalDeliveries->Text(), QString("Deliveries = 0"));
    // Closing writes nothing and says nothing.
    w->Close();
    d->Close();
    QVERIFY(sink->events.isEmpty());
}

void TestCuisineAnalyzer::suppliedSampleScreenshots()
{
    fx = Fixture::supplied();
    auto* w = open();
    QVERIFY(w->theList->ListCount() > 0);
    w->theList->setListIndex(0);
    doubleClickRow(w->theList, 0);
    auto* d = dynamic_cast<CuisineDrillDown*>(Window::openWindows().value(0));
    QVERIFY(d);
    QVERIFY(d->theList->ListCount() > 0);
    QVERIFY(sink->events.isEmpty());
    test::saveShot(w, "cuisine-analyzer.png");
    test::saveShot(d, "cuisine-drill-down.png");
}

QTEST_MAIN(TestCuisineAnalyzer)
#include "tst_cuisineanalyzer.moc"
