// The Aces window: customers folded by name, the tip modes, the thresholds by total or
// average, the app filter, the order and ranks, the Drill Down and the window state row.
#include <QtTest>

#include "TestSupport.h"
#include "TipsTest.h"
#include "analyzer/DrillDown.h"
#include "store/Shared.h"
#include "tips/Aces.h"


using namespace corvella;
using namespace corvella::tipstest;

// Qt Test runs each private slot below as one test, in the order declared: initTestCase once
// before all of them, cleanup after each one, and each `_data` slot first, to give its test one
// run per row.
class TestAces : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void opensWithItsDefaults();
    void noSavedRowKeepsAll();
    void tallies_data();
    void tallies();
    void modeAppAndRefreshReload();
    void headingsSortLargestFirst();
    void doubleClickOpensDrillDown();
    void drillDownListsTheRowsDeliveries_data();
    void drillDownListsTheRowsDeliveries();
    void layoutIsRestored_data();
    void layoutIsRestored();
    void layoutIsSaved();
    void opensWithoutItsDatabase();
    void suppliedSampleScreenshot();

private:
    // Opens the one Aces window through openSingle and stores the new recording sink in `sink`.
    // The tests use the result without a null check, so they expect the window to stay open after
    // its settle.
    Aces* open();
    test::RecordingSink* sink = nullptr;
    // A fresh database for each test. cleanup closes the windows before dropping it, so no window
    // still has the file when its temporary folder goes.
    std::unique_ptr<test::Fixture> fx;
};

void TestAces::initTestCase()
{
    // One frame for the whole program; every window a test opens lives inside it.
    test::showFrame(1400, 900);
}

void TestAces::cleanup()
{
    test::closeAllWindows();
    fx.reset();
    // Runs after every test, which may have assigned code::TipAppThreshold, TipAppTotalOrAve, the
    // cash settings or DBFile directly.
    code::ResetState();
}

Aces* TestAces::open()
{
    return test::openSingle<Aces>(sink);
}

void TestAces::opensWithItsDefaults()
{
    fx = test::Fixture::empty(kApps + delivery("Ann", "2026-06-01", "1200", 4, 1));
    // With no saved row, the window must show its own defaults: 100, 100, 600 by 200.
    fx->exec("DELETE FROM WindowPositions");
    auto* w = open();
    QCOMPARE(w->Title(), QString("Aces"));
    QCOMPARE(w->Top(), 100);
    QCOMPARE(w->Left(), 100);
    QCOMPARE(w->Width(), 600);
    QCOMPARE(w->Height(), 200);
    QCOMPARE(w->theList->ColumnWidths(), QString("45,150,70,50,50,75,*"));
    QCOMPARE(w->theList->ColumnCount(), 7);
    QStringList headings;
    for (int c = 0; c < 7; ++c)
        headings << w->theList->Heading(c);
    // Seven columns; the last width in the defaults is "*".
    QCOMPARE(headings, (QStringList{"Rank", "Name", "Deliveries", "Tips", "Tip %", "Total Tips", "Ave Tips"}));
    QCOMPARE(w->pmApp->ListCount(), 3);
    // "All" comes first, then apps by ListOrder: UE (1) before DD (2), whatever their IDs.
    QCOMPARE((QStringList{w->pmApp->List(0), w->pmApp->List(1), w->pmApp->List(2)}), (QStringList{"All", "UE", "DD"}));
    QCOMPARE(w->pmApp->RowTag(0).toString(), QString("0"));
    // Each app row's tag is its App ID, so DD in row 2 carries 1. "All" carries 0.
    QCOMPARE(w->pmApp->RowTag(2).toString(), QString("1"));
    QCOMPARE(w->pmApp->Text(), QString("All"));
    QVERIFY(w->rbAll->isChecked());
    QCOMPARE(w->findChild<QRadioButton*>("rbCash")->text(), QString("Cash Tips"));
    QCOMPARE(w->findChild<Label*>("lbApp")->text(), QString("App:"));
    QVERIFY(w->DoneLoading);
    // Ann's 4 + 1 makes 5.00, and 5.00 over one delivery is 5.00. Tip % stays blank for a customer
    // of a single delivery, as in every expectation below.
    QCOMPARE(rowTexts(w->theList), QStringList{"1|Ann|1|1||5.00|5.00"});
    QCOMPARE(w->theList->ListIndex(), -1);
    QVERIFY(sink->events.isEmpty());
}

void TestAces::noSavedRowKeepsAll()
{
    // A new app not yet given an abbreviation is not the choice of a window never saved.
    fx = test::Fixture::empty(kApps + "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (3, 'New', '', 0, 'True');\n"
                              + delivery("Ann", "2026-06-01", "1200", 4, 0, 1));
    fx->exec("DELETE FROM WindowPositions");
    auto* w = open();
    // All plus the three apps, the one with the blank abbreviation included.
    QCOMPARE(w->pmApp->ListCount(), 4);
    QCOMPARE(w->pmApp->ListIndex(), 0);
    QCOMPARE(w->pmApp->Text(), QString("All"));
    QCOMPARE(column(w->theList, 1), QStringList{"Ann"});
}

void TestAces::tallies_data()
{
    // Each row gives the SQL added after kApps, the tip mode, the pmApp index, the
    // total-or-average setting, the threshold, and the expected rows from rowTexts.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("cash");
    QTest::addColumn<int>("app");
    QTest::addColumn<QString>("totalOrAve");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<QStringList>("expected");

    const QString d1 = "2026-06-01", d2 = "2026-06-02", d3 = "2026-06-03";
    QTest::newRow("no deliveries") << QString() << false << 0 << "total" << 0.0 << QStringList{};
    QTest::newRow("one tipped delivery")
        << delivery("Ann", d1, "1200", 5, 0) << false << 0 << "total" << 0.0 << QStringList{"1|Ann|1|1||5.00|5.00"};
    // Two deliveries, one tipped: 50%, total 5.00, average 5.00 / 2 = 2.50.
    QTest::newRow("an untipped delivery joins")
        << delivery("Ann", d1, "1200", 5, 0) + delivery("Ann", d2, "1200", 0, 0) << false << 0 << "total" << 0.0
        << QStringList{"1|Ann|2|1|50|5.00|2.50"};
    // A customer with no tip still shows at threshold 0, with every tip cell blank. At 0.01 his
    // total of 0 falls below and he leaves.
    QTest::newRow("never tipped stays at threshold 0")
        << delivery("Ann", d1, "1200", 0, 0) << false << 0 << "total" << 0.0 << QStringList{"1|Ann|1||||"};
    QTest::newRow("never tipped leaves above 0")
        << delivery("Ann", d1, "1200", 0, 0) << false << 0 << "total" << 0.01 << QStringList{};
    // 0.99 is neither counted as tipped nor shown as a total. Bob's 1.00 makes him rank 1.
    QTest::newRow("0.99 is not tipped, 1.00 is")
        << delivery("Ann", d1, "1200", 0.99, 0) + delivery("Bob", d1, "1300", 1, 0) << false << 0 << "total" << 0.0
        << QStringList{"1|Bob|1|1||1.00|1.00", "2|Ann|1||||"};
    // Ann's 0.5 comes before her first tip of at least 1.00, so it is dropped. The 0.75 after it
    // adds to the total but is not counted as tipped: 3 + 0.75 = 3.75, and 3.75 / 3 = 1.25, with 1
    // tipped of 3 shown as 33.
    QTest::newRow("tips count from the first tipped delivery on")
        << delivery("Ann", d1, "1200", 0.5, 0) + delivery("Ann", d2, "1200", 3, 0) + delivery("Ann", d3, "1200", 0.75, 0)
        << false << 0 << "total" << 0.0 << QStringList{"1|Ann|3|1|33|3.75|1.25"};
    // Sorted by date and time: 0.5 on the 1st is dropped, then 3 and 0.25 on the 2nd make 3.25,
    // and 3.25 / 3 = 1.083, shown 1.08. In entry order the total would be 3.75.
    QTest::newRow("date and time order, not entry order")
        << delivery("Ann", d2, "0900", 3, 0) + delivery("Ann", d1, "1200", 0.5, 0) + delivery("Ann", d2, "1000", 0.25, 0)
        << false << 0 << "total" << 0.0 << QStringList{"1|Ann|3|1|33|3.25|1.08"};
    // The total is the sum of the stored tips, rounded once, and the average divides it.
    // Rounded at each addition these would read 3.00; 9.99, below a threshold of 10.00;
    // and 10.00 with 3.33.
    QTest::newRow("three decimals")
        << delivery("Ann", d1, "1200", 1.004, 0) + delivery("Ann", d2, "1200", 1.004, 0) + delivery("Ann", d3, "1200", 1.004, 0)
        << false << 0 << "total" << 0.0 << QStringList{"1|Ann|3|3|100|3.01|1.00"};
    // Each 3.333 is at least 1.00, so all three count as tipped.
    QTest::newRow("3.333 three times")
        << delivery("Ann", d1, "1200", 3.333, 0) + delivery("Ann", d2, "1200", 3.333, 0) + delivery("Ann", d3, "1200", 3.333, 0)
        << false << 0 << "total" << 10.0 << QStringList{"1|Ann|3|3|100|10.00|3.33"};
    // 3.333 + 3.3416 + 3.3333 = 10.0079, shown 10.01. 10.0079 / 3 = 3.3360, shown 3.34.
    QTest::newRow("three and four decimals")
        << delivery("Ann", d1, "1200", 3.333, 0) + delivery("Ann", d2, "1200", 3.3416, 0) + delivery("Ann", d3, "1200", 3.3333, 0)
        << false << 0 << "total" << 0.0 << QStringList{"1|Ann|3|3|100|10.01|3.34"};
    // All Tips reads Tip_Total: the second delivery's given -3 adds to 2, making -1.00, and -1.00
    // / 2 = -0.50. That still clears -5. The delivery is not counted as tipped.
    QTest::newRow("a negative adjustment keeps its sign")
        << delivery("Ann", d1, "1200", 2, 0) + delivery("Ann", d2, "1200", 0, 0, 1, "-3") << false << 0 << "total" << -5.0
        << QStringList{"1|Ann|2|1|50|-1.00|-0.50"};
    // Ann's 5.00 equals the threshold and stays. Bob's 4.99 is below it and leaves.
    QTest::newRow("total: equal stays, a cent below leaves")
        << delivery("Ann", d1, "1200", 5, 0) + delivery("Ann", d2, "1200", 0, 0) + delivery("Bob", d1, "1300", 4.99, 0)
        << false << 0 << "total" << 5.0 << QStringList{"1|Ann|2|1|50|5.00|2.50"};
    // Ann's average is 5 / 2 = 2.50 and stays. Bob's is 9.96 / 4 = 2.49 and leaves.
    QTest::newRow("ave: equal stays, a cent below leaves")
        << delivery("Ann", d1, "1200", 5, 0) + delivery("Ann", d2, "1200", 0, 0) + delivery("Bob", d1, "1300", 9.96, 0)
               + delivery("Bob", d2, "1300", 0, 0) + delivery("Bob", d3, "1300", 0, 0) + delivery("Bob", d3, "1400", 0, 0)
        << false << 0 << "ave" << 2.5 << QStringList{"1|Ann|2|1|50|5.00|2.50"};
    // 7.35 over 6 deliveries is 1.225, shown 1.23 and so at the threshold; 23 tipped of 40
    // is 57.5%, shown 58 (the doubles showed 1.22, below it, and 57).
    auto quiet = [&](const QString& name, int count) {
        // Builds `count` untipped deliveries on the 2nd, at times 1000, 1001, and so on, so each
        // has its own time.
        QString sql;
        for (int i = 0; i < count; ++i)
            sql += delivery(name, d2, QString::number(1000 + i), 0, 0);
        return sql;
    };
    QTest::newRow("ave: a half cent rounds up to the threshold")
        << delivery("Ann", d1, "1200", 7.35, 0) + quiet("Ann", 5) << false << 0 << "ave" << 1.23
        << QStringList{"1|Ann|6|1|17|7.35|1.23"};
    QString often;
    for (int i = 0; i < 23; ++i)
        often += delivery("Ann", d1, QString::number(1000 + i), 1, 0);
    // 23 tips of 1 on the 1st, then 17 untipped on the 2nd: 40 deliveries, 23.00 in all, and 23 /
    // 40 = 0.575, shown 0.58.
    QTest::newRow("a half percent rounds up")
        << often + quiet("Ann", 17) << false << 0 << "total" << 0.0 << QStringList{"1|Ann|40|23|58|23.00|0.58"};
    // Read as the average: 5.00 / 2 = 2.50 is below 3 and Ann leaves. By the total, 5.00, she
    // would stay.
    QTest::newRow("AVE is ave")
        << delivery("Ann", d1, "1200", 5, 0) + delivery("Ann", d2, "1200", 0, 0) << false << 0 << "AVE" << 3.0
        << QStringList{};
    // With no setting, the total of 5.00 is tested against 3 and Ann stays, though her average of
    // 2.50 is below it.
    QTest::newRow("an empty setting tests the total")
        << delivery("Ann", d1, "1200", 5, 0) + delivery("Ann", d2, "1200", 0, 0) << false << 0 << "" << 3.0
        << QStringList{"1|Ann|2|1|50|5.00|2.50"};
    // Bob's tip is all app tip and he is absent. Cy's 0.80 and Ann's 0.40, each over 2 deliveries,
    // give averages of 0.40 and 0.20, which set their ranks.
    QTest::newRow("cash: only cash tips count and add")
        << delivery("Ann", d1, "1200", 0, 0.4) + delivery("Ann", d2, "1200", 0.8, 0.4) + delivery("Bob", d1, "1300", 5, 0)
               + delivery("Cy", d1, "1400", 0.8, 0.4) + delivery("Cy", d2, "1400", 0, 0.4)
        << true << 0 << "total" << 0.0 << QStringList{"1|Cy|2|1|50|0.80|0.40", "2|Ann|2|1|50|0.40|0.20"};
    QTest::newRow("names: case joins, blanks and question marks do not")
        << delivery("Ann", d1, "1200", 2, 0) + delivery("ann", d2, "1200", 4, 0) + delivery("ANN", d1, "1100", 0, 0)
               + delivery("Ann ", d1, "1300", 1, 0) + delivery("???", d1, "1400", 9, 0) + delivery("??", d1, "1500", 7, 0)
               + delivery("????", d1, "1600", 8, 0)
        << false << 0 << "total" << 0.0
        << QStringList{"1|????|1|1||8.00|8.00", "2|??|1|1||7.00|7.00", "3|ANN|3|2|67|6.00|2.00", "4|Ann |1|1||1.00|1.00"};
    // Index 2 is DD, App ID 1, so only Ann's 2.00 on app 1 counts.
    QTest::newRow("one app")
        << delivery("Ann", d1, "1200", 2, 0, 1) + delivery("Ann", d2, "1200", 4, 0, 2) + delivery("Bob", d1, "1300", 3, 0, 2)
        << false << 2 << "total" << 0.0 << QStringList{"1|Ann|1|1||2.00|2.00"};
    // Ranked by average, not by total: Abe's 6.00 over 2 ties Bob's 3.00, and Abe goes first by
    // name. Cy's 4.00 leads.
    QTest::newRow("ranks follow the average, equal averages by name")
        << delivery("Cy", d1, "1200", 4, 0) + delivery("Ann", d1, "1300", 2, 0) + delivery("Bob", d1, "1400", 3, 0)
               + delivery("Abe", d1, "1500", 3, 0) + delivery("Abe", d2, "1500", 3, 0)
        << false << 0 << "total" << 0.0
        << QStringList{"1|Cy|1|1||4.00|4.00", "2|Abe|2|2|100|6.00|3.00", "3|Bob|1|1||3.00|3.00", "4|Ann|1|1||2.00|2.00"};
}

void TestAces::tallies()
{
    QFETCH(QString, sql);
    QFETCH(bool, cash);
    QFETCH(int, app);
    QFETCH(QString, totalOrAve);
    QFETCH(double, threshold);
    QFETCH(QStringList, expected);

    // The other mode's settings would empty the list: each mode reads only its own.
    code::TipAppThreshold = cash ? 1e9 : threshold;
    code::TipAppTotalOrAve = cash ? QString("total") : totalOrAve;
    code::TipCashThreshold = cash ? threshold : 1e9;
    code::TipCashTotalOrAve = cash ? totalOrAve : QString("total");
    // The settings are assigned before the window opens and loads.
    fx = test::Fixture::empty(kApps + sql);
    auto* w = open();
    // A click reloads at once, as modeAppAndRefreshReload shows.
    if (cash)
        w->rbCash->click();
    w->pmApp->setListIndex(app);
    // Lets the deferred list update from the choice run before the rows are read.
    test::settle();
    QCOMPARE(rowTexts(w->theList), expected);
    QCOMPARE(w->theList->ListIndex(), -1);
    QVERIFY(sink->events.isEmpty());
}

void TestAces::modeAppAndRefreshReload()
{
    // Ann has an app tip on DD (App 1); Bob has a cash tip on UE (App 2).
    fx = test::Fixture::empty(kApps + delivery("Ann", "2026-06-01", "1200", 3, 0, 1)
                              + delivery("Bob", "2026-06-01", "1300", 0, 2, 2));
    auto* w = open();
    QCOMPARE(column(w->theList, 1), (QStringList{"Ann", "Bob"}));
    w->rbCash->click();
    QCOMPARE(column(w->theList, 1), QStringList{"Bob"});
    w->pmApp->setListIndex(2); // DD
    // DD chosen while in cash mode: Bob's only delivery is on UE, so the list is empty.
    QCOMPARE(w->theList->ListCount(), 0);
    w->rbAll->click();
    // Back in All Tips, with DD still chosen: only Ann.
    QCOMPARE(column(w->theList, 1), QStringList{"Ann"});

    // New deliveries and thresholds show at the next load.
    fx->exec(delivery("Cy", "2026-06-02", "1200", 9, 0, 1));
    code::TipAppThreshold = 5;
    // Neither the new row nor the new threshold shows until LoadAces runs. After it, Cy's 9 alone
    // clears 5 and Ann's 3 leaves.
    QCOMPARE(w->theList->ListCount(), 1);
    w->LoadAces();
    QCOMPARE(column(w->theList, 1), QStringList{"Cy"});

    // The same app choice by text: an app abbreviated "All" reads every app's deliveries.
    fx->exec("UPDATE App SET Abbreviation='All' WHERE ID=2");
    code::TipAppThreshold = 0;
    // The window is reopened so its popup is built again with the new abbreviation. Row 1 is that
    // app, since it has ListOrder 1.
    test::closeAllWindows();
    w = open();
    w->pmApp->setListIndex(1);
    QCOMPARE(w->pmApp->Text(), QString("All"));
    // Ann, Bob and Cy across both apps, as with the real "All".
    QCOMPARE(w->theList->ListCount(), 3);
    QVERIFY(sink->events.isEmpty());
}

void TestAces::headingsSortLargestFirst()
{
    fx = test::Fixture::empty(kApps + delivery("Bea", "2026-06-01", "1200", 10, 0) + delivery("Cy", "2026-06-01", "1300", 1, 0)
                              + delivery("Cy", "2026-06-02", "1300", 1, 0) + delivery("Cy", "2026-06-03", "1300", 1, 0)
                              + delivery("Al", "2026-06-01", "1400", 2, 0) + delivery("Al", "2026-06-02", "1400", 0, 0));
    auto* w = open();
    // Load order by average: Bea 10.00, then Al 2 / 2 and Cy 3 / 3, both 1.00, with Al first by
    // name.
    QCOMPARE(column(w->theList, 1), (QStringList{"Bea", "Al", "Cy"}));
    test::clickHeading(w->theList, 2);
    // Deliveries sorts from the most, 3, to the fewest, 1. Name sorts from A to Z.
    QCOMPARE(column(w->theList, 1), (QStringList{"Cy", "Al", "Bea"}));
    test::clickHeading(w->theList, 1);
    QCOMPARE(column(w->theList, 1), (QStringList{"Al", "Bea", "Cy"}));
    // Ranks stay as the load numbered them: the first click on Rank shows the largest.
    test::clickHeading(w->theList, 0);
    QCOMPARE(column(w->theList, 0), (QStringList{"3", "2", "1"}));
    test::clickHeading(w->theList, 0);
    QCOMPARE(column(w->theList, 0), (QStringList{"1", "2", "3"}));
}

void TestAces::doubleClickOpensDrillDown()
{
    // The apostrophe is doubled by delivery() for the SQL, and the title must show it as one.
    fx = test::Fixture::empty(kApps + delivery("O'Neil", "2026-06-01", "1200", 3, 0, 1));
    auto* w = open();
    auto drillDowns = [] { return test::openWindowsOf<DrillDown>(); };
    // No customer selected: nothing opens.
    emit w->theList->DoubleClick();
    QCOMPARE(drillDowns().size(), 0);

    // Index 2 is DD, the app of O'Neil's delivery, and the title ends with that text.
    w->pmApp->setListIndex(2);
    test::settle();
    test::doubleClickCell(w->theList, 0, 1);
    QCOMPARE(drillDowns().size(), 1);
    QCOMPARE(drillDowns().front()->Title(), QString("Drill Down - O'Neil - DD"));
    const QRect r = w->theList->visualRect(w->theList->model()->index(0, 1));
    // A real double-click on the cell's centre, through the viewport, opens a second Drill Down
    // beside the first rather than reusing it.
    QTest::mouseDClick(w->theList->viewport(), Qt::LeftButton, {}, r.center());
    test::settle();
    QCOMPARE(drillDowns().size(), 2);
    QVERIFY(sink->events.isEmpty());
}

void TestAces::drillDownListsTheRowsDeliveries_data()
{
    QTest::addColumn<bool>("cash");
    QTest::addColumn<int>("app");
    QTest::addColumn<QString>("more");
    QTest::addColumn<QStringList>("expected");
    // A Drill Down lists every delivery of the customer in the chosen app, in any letter
    // case and whatever its tip; counting every delivery, the row counts the same.
    QTest::newRow("all tips, all apps") << false << 0 << QString()
                                        << QStringList{"Bob (1): 6", "Ann  (1): 4", "Ann (4): 1 2 7 3"};
    // Index 2 is DD (App 1): of the Ann spellings, only IDs 1 and 3 are on it.
    QTest::newRow("all tips, one app") << false << 2 << QString()
                                       << QStringList{"Bob (1): 6", "Ann  (1): 4", "Ann (2): 1 3"};
    // The row's Deliveries cell reads 2, while the Drill Down lists all four of the customer's
    // deliveries.
    QTest::newRow("cash tips: every delivery behind the row") << true << 0 << QString()
                                                               << QStringList{"ann (2): 1 2 7 3"};
    // José and JOSÉ join across both apps. Their tip totals of 3 and 5 average 4.00, which places
    // them between Bob and "Ann ".
    QTest::newRow("letters beyond ASCII")
        << false << 0 << delivery("José", "2026-06-01", "1600", 2, 1, 1) + delivery("JOSÉ", "2026-06-02", "1600", 4, 1, 2)
        << QStringList{"Bob (1): 6", "José (2): 8 9", "Ann  (1): 4", "Ann (4): 1 2 7 3"};
}

void TestAces::drillDownListsTheRowsDeliveries()
{
    QFETCH(bool, cash);
    QFETCH(int, app);
    QFETCH(QString, more);
    QFETCH(QStringList, expected);
    const QString d1 = "2026-06-01", d2 = "2026-06-02", d3 = "2026-06-03";
    fx = test::Fixture::empty(kApps + delivery("Ann", d1, "1200", 3, 0, 1) + delivery("ann", d2, "1200", 0, 0.5, 2)
                              + delivery("ANN", d3, "1200", 0, 0, 1) + delivery("Ann ", d1, "1300", 2, 0, 1)
                              + delivery("???", d1, "1400", 9, 1, 1) + delivery("Bob", d1, "1500", 8, 0, 1)
                              + delivery("aNN", d3, "1100", 1, 0.25, 2) + more);
    auto* w = open();
    if (cash)
        w->rbCash->click();
    w->pmApp->setListIndex(app);
    test::settle();
    // The app text is passed so each Drill Down title can be checked against it.
    const QStringList got = drillIntoEveryRow(w->theList, w->pmApp->Text());
    QCOMPARE(got, expected);
    QVERIFY(sink->events.isEmpty());
}

void TestAces::layoutIsRestored_data()
{
    // The row's values go straight into the INSERT, with the widths and app as quoted SQL text.
    QTest::addColumn<QString>("row");      // Top, Left, Height, Width, List1Columns, App
    QTest::addColumn<QString>("expected"); // Top, Left, Height, Width, widths, app
    QTest::newRow("as saved") << "120,180,420,700,'40,100,60,40,40,60,*','DD'" << "120|180|420|700|40,100,60,40,40,60,*|DD";
    // A top of 0 becomes 100 while a left of 0 is kept. The lower-case "ue" selects UE.
    QTest::newRow("top 0, left 0") << "0,0,420,700,'45,150,70,50,50,75,*','ue'" << "100|0|420|700|45,150,70,50,50,75,*|UE";
    // The top of 50 is kept. The left of -1 becomes 100, and 300 by 100 becomes the default 600 by
    // 200. An app not in the popup leaves "All".
    QTest::newRow("left -1, small") << "50,-1,100,300,'45,150,70,50,50,75,*','Gone'" << "50|100|200|600|45,150,70,50,50,75,*|All";
}

void TestAces::layoutIsRestored()
{
    QFETCH(QString, row);
    QFETCH(QString, expected);
    fx = test::Fixture::empty(kApps);
    // Clears the saved row first, so the window reads only the row inserted next.
    fx->exec("DELETE FROM WindowPositions WHERE Name='Aces'");
    fx->exec("INSERT INTO WindowPositions (Name, Top, Left, Height, Width, List1Columns, App) VALUES ('Aces'," + row + ")");
    auto* w = open();
    const QString got = QStringList{QString::number(w->Top()), QString::number(w->Left()), QString::number(w->Height()),
                                    QString::number(w->Width()), w->theList->ColumnWidths(), w->pmApp->Text()}
                            .join('|');
    QCOMPARE(got, expected);
    QVERIFY(sink->events.isEmpty());
}

void TestAces::layoutIsSaved()
{
    fx = test::Fixture::empty(kApps);
    fx->exec("DELETE FROM WindowPositions WHERE Name='Aces'");
    auto* w = open();
    // Index 1 is UE.
    w->pmApp->setListIndex(1);
    w->rbCash->click();
    w->setTop(140);
    w->setLeft(160);
    w->setWidth(800);
    w->setHeight(500);
    test::settle();
    // The list follows the window; the controls below keep to the bottom-left corner.
    QCOMPARE(w->theList->geometry(), QRect(0, 0, 800, 439));
    QCOMPARE(w->pmApp->geometry(), QRect(525, 458, 55, 22));
    QCOMPARE(w->rbCash->geometry(), QRect(91, 459, 92, 20));
    w->Close();
    test::settle();
    // UE is saved. Misc1 stays empty, and the cash mode is not kept.
    QCOMPARE(fx->rows("SELECT Top, Left, Height, Width, List1Columns, App, Misc1 FROM WindowPositions WHERE Name='Aces'"),
             QStringList{"140|160|500|800|45,150,70,50,50,75,*|UE|"});
    // The next window starts in All Tips again, with the saved app.
    w = open();
    QVERIFY(w->rbAll->isChecked());
    QCOMPARE(w->pmApp->Text(), QString("UE"));
    w->Close();
    test::settle();
    // Closing a second time updates the one saved row rather than adding another.
    QCOMPARE(fx->value("SELECT count(*) FROM WindowPositions WHERE Name='Aces'"), QString("1"));
}

void TestAces::opensWithoutItsDatabase()
{
    fx = test::Fixture::empty(kApps);
    // Points the window at a file that does not exist in the fixture's folder.
    code::DBFile = fx->folder() + "/missing.sqlite";
    auto* w = open();
    QCOMPARE(sink->take(), (QStringList{"msg:Can't open Corvella.sqlite database file.",
                                        "msg:Something went wrong in Aces.Open()."}));
    // The window stays open but unloaded: the popup holds only "All", though the headings are set.
    QVERIFY(w->isOpen());
    QVERIFY(!w->DoneLoading);
    QCOMPARE(w->pmApp->ListCount(), 1);
    QCOMPARE(w->theList->Heading(6), QString("Ave Tips"));
    // The filters stay quiet; a refresh still loads and reports its failure.
    w->rbCash->click();
    QVERIFY(sink->events.isEmpty());
    // Called directly, LoadAces reports its failure, unlike the filter click above.
    w->LoadAces();
    QCOMPARE(sink->take(), QStringList{"msg:Something went wrong in Aces.LoadAces()."});
    // Closing writes nothing and says nothing.
    w->Close();
    test::settle();
    QVERIFY(sink->events.isEmpty());
}

void TestAces::suppliedSampleScreenshot()
{
    fx = test::Fixture::supplied();
    // A threshold of 3 on the average in All Tips, for the supplied data.
    code::TipAppThreshold = 3;
    code::TipAppTotalOrAve = "ave";
    auto* w = open();
    QVERIFY(w->theList->ListCount() > 0);
    QVERIFY(sink->events.isEmpty());
    // Every rank is its row number, every average clears 3, and each average is no larger than the
    // one above it.
    for (int r = 0; r < w->theList->ListCount(); ++r) {
        QCOMPARE(w->theList->Cell(r, 0), QString::number(r + 1));
        QVERIFY(w->theList->Cell(r, 6).toDouble() >= 3);
        if (r > 0)
            QVERIFY(w->theList->Cell(r - 1, 6).toDouble() >= w->theList->Cell(r, 6).toDouble());
    }
    // Written only when CORVELLA_SHOTS is set.
    test::saveShot(w, "aces.png");
}

// Builds the application object, runs TestAces, and exits with its result. The .moc include below
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestAces)
#include "tst_aces.moc"
