// The Stiffs window: deliveries at or below the stiff threshold folded by customer, single
// and multi stiffs, the app filter, the order and ranks, Help, Drill Down and the window state.
#include <QtTest>

#include "TestSupport.h"
#include "TipsTest.h"
#include "analyzer/DrillDown.h"
#include "platform/Help.h"
#include "store/Shared.h"
#include "tips/Stiffs.h"


using namespace corvella;
using namespace corvella::tipstest;

// Each test builds its own database in fx and opens the window through open(). QtTest runs cleanup
// after every test function: it closes the windows first, then drops the fixture and calls
// code::ResetState. Closing writes the layout to WindowPositions (see layoutIsSaved), so the
// fixture has to outlive the windows.
class TestStiffs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void opensWithItsDefaults();
    void tallies_data();
    void tallies();
    void choicesAndRefreshReload();
    void doubleClickOpensDrillDown();
    void drillDownListsTheRowsDeliveries_data();
    void drillDownListsTheRowsDeliveries();
    void layoutIsRestored_data();
    void layoutIsRestored();
    void layoutIsSaved();
    void opensWithoutItsDatabase();
    void failedOpeningLeavesTheChoicesWorking();
    void suppliedSampleScreenshot();

private:
    Stiffs* open();
    // Collects what the window sends out, as strings such as "msg:..." and "url:...". take()
    // returns them and leaves events empty, so a later isEmpty check sees only what came after.
    test::RecordingSink* sink = nullptr;
    std::unique_ptr<test::Fixture> fx;
};

// Runs once, before the first test function.
void TestStiffs::initTestCase()
{
    test::showFrame(1400, 900);
}

void TestStiffs::cleanup()
{
    test::closeAllWindows();
    fx.reset();
    code::ResetState();
}

Stiffs* TestStiffs::open()
{
    return test::openSingle<Stiffs>(sink);
}

// With a threshold of 1, Ann's 0 and 0.50 are both stiffs and Bob's 5 is not. The default Multi
// Stiffs choice lists only customers with two or more stiffs, so Ann is the only row.
void TestStiffs::opensWithItsDefaults()
{
    code::StiffThreshold = 1;
    fx = test::Fixture::empty(kApps + delivery("Ann", "2026-06-01", "1200", 0, 0) + delivery("Ann", "2026-06-02", "1200", 0.5, 0)
                              + delivery("Bob", "2026-06-01", "1300", 5, 0));
    // With no saved row, the window opens at its own default position and size.
    fx->exec("DELETE FROM WindowPositions");
    auto* w = open();
    QCOMPARE(w->Title(), QString("Stiffs"));
    // Wider than the minimum of 470: Ave Tips shows beside the scroll bar.
    QCOMPARE(QRect(w->Left(), w->Top(), w->Width(), w->Height()), QRect(100, 100, 512, 197));
    // Seven columns in this order: rank, name, stiff count, tipped count, tip %, tip total and
    // average. The last width, *, takes what is left.
    QCOMPARE(w->theList->ColumnWidths(), QString("45,150,70,50,50,75,*"));
    QCOMPARE(w->theList->Heading(4), QString("Tip %"));
    // The app filter starts with All, then lists the apps of kApps. In these fixtures index 2, DD,
    // selects the deliveries stored with App_ID 1, as the one-app rows below bear out.
    QCOMPARE((QStringList{w->pmApp->List(0), w->pmApp->List(1), w->pmApp->List(2)}), (QStringList{"All", "UE", "DD"}));
    QCOMPARE(w->pmApp->Text(), QString("All"));
    QVERIFY(w->rbMultiStiffs->isChecked());
    QVERIFY(!w->rbSingleStiffs->isChecked());
    QCOMPARE(w->rbSingleStiffs->text(), QString("Single Stiffs"));
    QCOMPARE(w->rbMultiStiffs->text(), QString("Multi Stiffs"));
    QCOMPARE(w->findChild<Label*>("lbApp")->text(), QString("App:"));
    QVERIFY(w->DoneLoading);
    // Ann's tipped, total and average cells are empty because neither of her tips counts as
    // tipped. Tip % reads 0 because it is computed once a second delivery joins the row.
    QCOMPARE(rowTexts(w->theList), QStringList{"1|Ann|2||0||"});
    // Opening and loading must show no message.
    QVERIFY(sink->events.isEmpty());

    auto* help = w->findChild<QPushButton*>("pbHelp");
    QCOMPARE(help->text(), QString("Help"));
    help->click();
    QCOMPARE(sink->take(), QStringList{"url:" + HelpPageUrl("stiffs")});
}

void TestStiffs::tallies_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("app");
    QTest::addColumn<QStringList>("expected");

    const QString d1 = "2026-06-01", d2 = "2026-06-02", d3 = "2026-06-03";
    const QString nothing = delivery("Ann", d1, "1200", 0, 0) + delivery("Ann", d2, "1200", 0, 0)
        + delivery("Bob", d1, "1300", 0, 0) + delivery("Bob", d2, "1300", 0, 0) + delivery("Bob", d3, "1300", 0, 0)
        + delivery("Cy", d1, "1400", 0, 0) + delivery("Dee", d1, "1500", 0.01, 0);
    // With no Delivery rows, the list is simply empty; no message is shown.
    QTest::newRow("no deliveries") << QString() << 2.0 << false << 0 << QStringList{};
    // Multi ranks by stiff count, highest first. Dee's 0.01 is above a threshold of 0, and Cy's
    // single stiff leaves him out.
    QTest::newRow("threshold 0, multi: the most first") << nothing << 0.0 << false << 0
                                                        << QStringList{"1|Bob|3||0||", "2|Ann|2||0||"};
    // Single keeps only customers with exactly one stiff, so Cy alone. A row of one delivery
    // leaves tip % empty.
    QTest::newRow("threshold 0, single") << nothing << 0.0 << true << 0 << QStringList{"1|Cy|1||||"};
    QTest::newRow("single: a tipped delivery under the threshold")
        << delivery("Ann", d1, "1200", 1.5, 0) << 2.0 << true << 0 << QStringList{"1|Ann|1|1||1.50|1.50"};
    // A 0.50 tip does not count as tipped while 1.00 does. Once a row has a tipped delivery, every
    // later tip is added. So 0.50 then 1.00 gives one tipped, a total of 1.00 and an average of
    // 1.00 / 2 = 0.50. The reverse order adds the 0.50 too: 1.50 and 0.75.
    QTest::newRow("tips from the first tipped one: 0.50 then 1.00")
        << delivery("Ann", d1, "1200", 0.5, 0) + delivery("Ann", d2, "1200", 1, 0) << 2.0 << false << 0
        << QStringList{"1|Ann|2|1|50|1.00|0.50"};
    QTest::newRow("tips from the first tipped one: 1.00 then 0.50")
        << delivery("Ann", d1, "1200", 1, 0) + delivery("Ann", d2, "1200", 0.5, 0) << 2.0 << false << 0
        << QStringList{"1|Ann|2|1|50|1.50|0.75"};
    // The total is the sum of the stored tips, rounded once, and the average divides it:
    // rounded at each addition these would read 3.99, and 3.01 with 1.00.
    QTest::newRow("1.333 three times")
        << delivery("Ann", d1, "1200", 1.333, 0) + delivery("Ann", d2, "1200", 1.333, 0) + delivery("Ann", d3, "1200", 1.333, 0)
        << 2.0 << false << 0 << QStringList{"1|Ann|3|3|100|4.00|1.33"};
    // The exact sum is 3.0157, shown as 3.02, and 3.0157 / 3 is about 1.0052, shown as 1.01.
    // Rounding each tip first would give 1.00 + 1.00 + 1.01 = 3.01.
    QTest::newRow("three and four decimals")
        << delivery("Ann", d1, "1200", 1.0049, 0) + delivery("Ann", d2, "1200", 1.004, 0) + delivery("Ann", d3, "1200", 1.0068, 0)
        << 2.0 << false << 0 << QStringList{"1|Ann|3|3|100|3.02|1.01"};
    // Ann has one stiff, the 1.00, and two deliveries above 2. She appears as a single stiff and
    // not at all under Multi.
    const QString oneLow = delivery("Ann", d1, "1200", 1, 0) + delivery("Ann", d2, "1200", 5, 0) + delivery("Ann", d3, "1200", 6, 0);
    QTest::newRow("one low delivery among high ones: single") << oneLow << 2.0 << true << 0
                                                              << QStringList{"1|Ann|1|1||1.00|1.00"};
    QTest::newRow("one low delivery among high ones: multi") << oneLow << 2.0 << false << 0 << QStringList{};
    // A 2.00 tip counts as a stiff under a threshold of 1.999.
    QTest::newRow("threshold 1.999 takes 2.00") << delivery("Ann", d1, "1200", 2, 0) << 1.999 << true << 0
                                                << QStringList{"1|Ann|1|1||2.00|2.00"};
    // Ann's 0 is above -1 and is not listed, while Bob's -2 is. The threshold is used as it
    // stands, not made positive.
    QTest::newRow("a negative threshold keeps its sign")
        << delivery("Ann", d1, "1200", 0, 0) + delivery("Bob", d1, "1300", 0, 0, 1, "-2") << -1.0 << true << 0
        << QStringList{"1|Bob|1||||"};
    QTest::newRow("the unnamed customer and no name are left out")
        << delivery("???", d1, "1200", 0, 0) + delivery("???", d2, "1200", 0, 0) + delivery("??", d1, "1300", 0, 0)
               + delivery("??", d2, "1300", 0, 0)
               + "INSERT INTO Delivery (Date, Time, Name, App_ID, Tip_Total) VALUES ('2026-06-01', '1400', NULL, 1, 0), "
                 "('2026-06-02', '1400', NULL, 1, 0);\n"
        << 2.0 << false << 0 << QStringList{"1|??|2||0||"};
    // A delivery with a NULL tip total is not a stiff, whatever the threshold.
    QTest::newRow("no tip total is never read")
        << QString("INSERT INTO Delivery (Date, Time, Name, App_ID, Tip_Total) VALUES ('2026-06-01', '1400', 'Ann', 1, NULL), "
                   "('2026-06-02', '1400', 'Ann', 1, NULL);\n")
        << 2.0 << false << 0 << QStringList{};
    // Index 2 (DD) takes the App_ID 1 deliveries. Ann has two of them, Bob has none.
    QTest::newRow("one app")
        << delivery("Ann", d1, "1200", 0, 0, 1) + delivery("Ann", d2, "1200", 0, 0, 2) + delivery("Ann", d3, "1200", 0, 0, 1)
               + delivery("Bob", d1, "1300", 0, 0, 2) + delivery("Bob", d2, "1300", 0, 0, 2)
        << 2.0 << false << 2 << QStringList{"1|Ann|2||0||"};
    // "bob" and "Bob" fold into one row of three, shown with the spelling of the earliest
    // delivery. Ann and Cy tie at two and follow in name order. Cy's 1.00 makes him 1 tipped of 2,
    // which is 50%.
    QTest::newRow("equal counts in name order")
        << delivery("Cy", d1, "1200", 0, 0) + delivery("Cy", d2, "1200", 1, 0) + delivery("Ann", d1, "1300", 0, 0)
               + delivery("Ann", d2, "1300", 0, 0) + delivery("bob", d1, "1400", 0, 0) + delivery("Bob", d2, "1400", 0, 0)
               + delivery("Bob", d3, "1400", 0, 0)
        << 2.0 << false << 0 << QStringList{"1|bob|3||0||", "2|Ann|2||0||", "3|Cy|2|1|50|1.00|0.50"};
}

void TestStiffs::tallies()
{
    QFETCH(QString, sql);
    QFETCH(double, threshold);
    QFETCH(bool, single);
    QFETCH(int, app);
    QFETCH(QStringList, expected);

    code::StiffThreshold = threshold;
    fx = test::Fixture::empty(kApps + sql);
    auto* w = open();
    if (single)
        w->rbSingleStiffs->click();
    w->pmApp->setListIndex(app);
    test::settle();
    QCOMPARE(rowTexts(w->theList), expected);
    // After a load, no row is selected.
    QCOMPARE(w->theList->ListIndex(), -1);
    QVERIFY(sink->events.isEmpty());
}

void TestStiffs::choicesAndRefreshReload()
{
    code::StiffThreshold = 1;
    fx = test::Fixture::empty(kApps + delivery("Ann", "2026-06-01", "1200", 0, 0, 1) + delivery("Ann", "2026-06-02", "1200", 0, 0, 2)
                              + delivery("Bob", "2026-06-01", "1300", 0, 0, 2));
    auto* w = open();
    // Multi over all apps: Ann has two stiffs, Bob one.
    QCOMPARE(column(w->theList, 1), QStringList{"Ann"});
    w->rbSingleStiffs->click();
    QCOMPARE(column(w->theList, 1), QStringList{"Bob"});
    // In DD (App_ID 1) only Ann's first delivery remains, so she becomes the single stiff and Bob
    // drops out.
    w->pmApp->setListIndex(2); // DD
    QCOMPARE(column(w->theList, 1), QStringList{"Ann"});
    w->rbMultiStiffs->click();
    // Multi in DD lists nobody, since no customer has two DD stiffs.
    QCOMPARE(w->theList->ListCount(), 0);

    // Settings and deliveries changed elsewhere show at the next load.
    fx->exec(delivery("Cy", "2026-06-03", "1200", 1.5, 0, 1) + delivery("Cy", "2026-06-04", "1200", 1.5, 0, 1));
    code::StiffThreshold = 1.5;
    // Neither the new deliveries nor the new threshold show until the list is loaded again.
    QCOMPARE(w->theList->ListCount(), 0);
    w->LoadStiffs();
    // Cy's two 1.50 tips are at the 1.5 threshold and both are tipped: 3.00 in all, 1.50 each,
    // 100%.
    QCOMPARE(rowTexts(w->theList), QStringList{"1|Cy|2|2|100|3.00|1.50"});
    QVERIFY(sink->events.isEmpty());
}

void TestStiffs::doubleClickOpensDrillDown()
{
    fx = test::Fixture::empty(kApps + delivery("Ann", "2026-06-01", "1200", 0, 0) + delivery("Ann", "2026-06-02", "1200", 0, 0));
    auto* w = open();
    test::doubleClickCell(w->theList, 0, 1);
    const QList<DrillDown*> opened = test::openWindowsOf<DrillDown>();
    QCOMPARE(opened.size(), 1);
    // The title is built from the clicked row's name and the app filter's text.
    QCOMPARE(opened.front()->Title(), QString("Drill Down - Ann - All"));
    // The Drill Down outlives the report.
    w->Close();
    test::settle();
    QVERIFY(opened.front()->isOpen());
}

void TestStiffs::drillDownListsTheRowsDeliveries_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("app");
    QTest::addColumn<QStringList>("expected");
    // A Drill Down lists every delivery of the customer in the chosen app, in any letter
    // case, those above the threshold too.
    QTest::newRow("multi, all apps") << false << 0 << QStringList{"Ann (2): 1 2 3", "Bob (2): 4 5"};
    // In DD (App_ID 1), Ann has one stiff, since her 5.00 is above 2. Bob has two, both listed.
    QTest::newRow("multi, one app") << false << 2 << QStringList{"Bob (2): 4 5"};
    QTest::newRow("single, all apps") << true << 0 << QStringList{"Cy (1): 7"};
    // Ann is a single stiff in DD, yet her Drill Down lists both her DD deliveries, the 5.00 one
    // included.
    QTest::newRow("single, one app") << true << 2 << QStringList{"Ann (1): 1 3"};
}

void TestStiffs::drillDownListsTheRowsDeliveries()
{
    QFETCH(bool, single);
    QFETCH(int, app);
    QFETCH(QStringList, expected);
    code::StiffThreshold = 2;
    const QString d1 = "2026-06-01", d2 = "2026-06-02", d3 = "2026-06-03";
    fx = test::Fixture::empty(kApps + delivery("Ann", d1, "1200", 0, 0, 1) + delivery("aNN", d2, "1200", 0.5, 0, 2)
                              + delivery("ANN", d3, "1200", 5, 0, 1) + delivery("Bob", d1, "1300", 0, 0, 1)
                              + delivery("bob", d2, "1300", 1, 0, 1) + delivery("???", d1, "1400", 0, 0, 1)
                              + delivery("Cy", d1, "1500", 0, 0, 2));
    auto* w = open();
    if (single)
        w->rbSingleStiffs->click();
    w->pmApp->setListIndex(app);
    test::settle();
    QCOMPARE(drillIntoEveryRow(w->theList, w->pmApp->Text()), expected);
    QVERIFY(sink->events.isEmpty());
}

void TestStiffs::layoutIsRestored_data()
{
    QTest::addColumn<QString>("row");      // Top, Left, Height, Width, List1Columns, App, Misc1
    // The expected position and size are those the window shows after opening, not the stored
    // values.
    QTest::addColumn<QString>("expected"); // Top, Left, Height, Width, widths, app, single
    QTest::addColumn<int>("listed");       // rows the first load lists with the restored choices
    QTest::newRow("single, as saved") << "130,240,400,550,'38,120,69,33,45,64,1*','DD','single'"
                                      << "130|240|400|550|38,120,69,33,45,64,1*|DD|single" << 1;
    // A stored top of 0 opens at 100, while a left of 0 is kept.
    QTest::newRow("multi, top 0, left 0") << "0,0,400,550,'45,150,70,50,50,75,*','UE','multi'"
                                          << "100|0|400|550|45,150,70,50,50,75,*|UE|multi" << 0;
    // A left of -5 opens at 100. A height of 100 and a width of 300 come up to 197 and 470. An
    // unknown app falls back to All, and an empty choice to Multi.
    QTest::newRow("empty choice, left -5, small") << "50,-5,100,300,'45,150,70,50,50,75,*','Gone',''"
                                                  << "50|100|197|470|45,150,70,50,50,75,*|All|multi" << 0;
    // App names and the word single match in any letter case.
    QTest::newRow("SINGLE in capitals, the app in other letters") << "130,240,400,550,'38,120,69,33,45,64,1*','dd','SINGLE'"
                                                                  << "130|240|400|550|38,120,69,33,45,64,1*|DD|single" << 1;
    // Only the word single itself selects Single Stiffs; longer text leaves Multi.
    QTest::newRow("other choice text") << "50,50,400,550,'45,150,70,50,50,75,*','All','Single Stiffs'"
                                       << "50|50|400|550|45,150,70,50,50,75,*|All|multi" << 0;
}

void TestStiffs::layoutIsRestored()
{
    QFETCH(QString, row);
    QFETCH(QString, expected);
    QFETCH(int, listed);
    fx = test::Fixture::empty(kApps + delivery("Ann", "2026-06-01", "1200", 0, 0, 1));
    fx->exec("DELETE FROM WindowPositions WHERE Name='Stiffs'");
    fx->exec("INSERT INTO WindowPositions (Name, Top, Left, Height, Width, List1Columns, App, Misc1) VALUES ('Stiffs',"
             + row + ")");
    auto* w = open();
    const QString got = QStringList{QString::number(w->Top()), QString::number(w->Left()), QString::number(w->Height()),
                                    QString::number(w->Width()), w->theList->ColumnWidths(), w->pmApp->Text(),
                                    w->rbSingleStiffs->isChecked() ? "single" : "multi"}
                            .join('|');
    // Saved column widths, such as 1*, are taken as stored.
    QCOMPARE(got, expected);
    // The list was loaded with the restored choices.
    QCOMPARE(w->theList->ListCount(), listed);
    QVERIFY(sink->events.isEmpty());
}

void TestStiffs::layoutIsSaved()
{
    fx = test::Fixture::empty(kApps);
    fx->exec("INSERT INTO WindowPositions (Name, Top, Left, Height, Width, Open) VALUES ('Stiffs', 100, 100, 400, 550, 'yes')");
    auto* w = open();
    w->rbSingleStiffs->click();
    w->pmApp->setListIndex(2);
    w->setTop(90);
    w->setLeft(70);
    w->setWidth(650);
    w->setHeight(450);
    test::settle();
    // The list follows the window; the radio buttons keep to the bottom-left corner, the
    // app filter and Help to the bottom-right.
    QCOMPARE(w->theList->geometry(), QRect(0, 0, 650, 389));
    QCOMPARE(w->rbMultiStiffs->geometry(), QRect(127, 409, 91, 20));
    QCOMPARE(w->pmApp->geometry(), QRect(488, 408, 55, 22));
    QCOMPARE(w->pbHelp->geometry(), QRect(557, 409, 80, 22));
    w->Close();
    test::settle();
    // Closing stores position, size, app and choice, and leaves the existing Open value as it was.
    QCOMPARE(fx->rows("SELECT Top, Left, Height, Width, App, Misc1, Open FROM WindowPositions WHERE Name='Stiffs'"),
             QStringList{"90|70|450|650|DD|single|yes"});
    w = open();
    // The next opening restores the saved Single choice.
    QVERIFY(w->rbSingleStiffs->isChecked());
    w->rbMultiStiffs->click();
    w->Close();
    test::settle();
    QCOMPARE(fx->value("SELECT Misc1 FROM WindowPositions WHERE Name='Stiffs'"), QString("multi"));

    // The first closing of a window without a row inserts it.
    fx->exec("DELETE FROM WindowPositions WHERE Name='Stiffs'");
    w = open();
    w->Close();
    test::settle();
    // The inserted row holds the default layout: 100, 100, 197 by 512, with All and Multi.
    QCOMPARE(fx->rows("SELECT Top, Left, Height, Width, List1Columns, App, Misc1 FROM WindowPositions WHERE Name='Stiffs'"),
             QStringList{"100|100|197|512|45,150,70,50,50,75,*|All|multi"});
}

void TestStiffs::opensWithoutItsDatabase()
{
    fx = test::Fixture::empty(kApps);
    code::DBFile = fx->folder() + "/missing.sqlite";
    auto* w = open();
    // A missing file is reported twice, once for the file and once for Open.
    QCOMPARE(sink->take(), (QStringList{"msg:Can't open Corvella.sqlite database file.",
                                        "msg:Something went wrong in Stiffs.Open()"}));
    QVERIFY(w->isOpen());
    QVERIFY(!w->DoneLoading);
    // Only All is in the app filter, because no app could be read.
    QCOMPARE(w->pmApp->ListCount(), 1);
    QVERIFY(w->rbMultiStiffs->isChecked());
    w->rbSingleStiffs->click();
    // Changing the choice shows no message, while the explicit LoadStiffs below does.
    QVERIFY(sink->events.isEmpty());
    w->LoadStiffs();
    QCOMPARE(sink->take(), QStringList{"msg:Something went wrong in Stiffs.LoadStiffs()"});
    w->Close();
    test::settle();
    // Closing the window shows no further message.
    QVERIFY(sink->events.isEmpty());
}

// An opening that fails part way (the apps cannot be read) is said once; the choices
// still reload the list afterwards instead of staying dead.
void TestStiffs::failedOpeningLeavesTheChoicesWorking()
{
    code::StiffThreshold = 1;
    fx = test::Fixture::empty(kApps + delivery("Ann", "2026-06-01", "1200", 0, 0, 1) + delivery("Ann", "2026-06-02", "1200", 0, 0, 2)
                              + delivery("Bob", "2026-06-01", "1300", 0, 0, 2));
    // Renaming App.ListOrder makes the app query fail while the Delivery table still works.
    fx->exec("ALTER TABLE App RENAME COLUMN ListOrder TO Place");
    auto* w = open();
    QCOMPARE(sink->take(), QStringList{"msg:Something went wrong in Stiffs.Open(): "
                                       "the database does not hold the tables and columns this program needs."});
    // Unlike a missing file, this failed opening still leaves DoneLoading set.
    QVERIFY(w->DoneLoading);
    QCOMPARE(w->pmApp->ListCount(), 1);
    w->rbSingleStiffs->click();
    QCOMPARE(column(w->theList, 1), QStringList{"Bob"});
    w->rbMultiStiffs->click();
    QCOMPARE(column(w->theList, 1), QStringList{"Ann"});
    QVERIFY(sink->events.isEmpty());
}

void TestStiffs::suppliedSampleScreenshot()
{
    fx = test::Fixture::supplied();
    code::StiffThreshold = 2;
    auto* w = open();
    QVERIFY(w->theList->ListCount() > 0);
    QVERIFY(sink->events.isEmpty());
    for (int r = 0; r < w->theList->ListCount(); ++r) {
        QCOMPARE(w->theList->Cell(r, 0), QString::number(r + 1));
        // Ranks run 1, 2, 3 down the list. Under the default Multi choice every count is at least
        // 2.
        QVERIFY(w->theList->Cell(r, 2).toInt() >= 2);
    }
    test::saveShot(w, "stiffs.png");
}

QTEST_MAIN(TestStiffs)
#include "tst_stiffs.moc"
