// The Building Analyzer: rows per building name from the deliveries in date and time order,
// the app and minimum filters, the ranking, the drill-down and the saved state.
#include <QtTest>

#include "PlacesTest.h"
#include "analyzer/DrillDown.h"
#include "places/BuildingAnalyzer.h"
#include "platform/Frame.h"

#include <QLineEdit>

using namespace corvella;
using namespace corvella::test;

namespace {
const QString kBuildings = QStringLiteral(
    "INSERT INTO Building (ID, Name) VALUES (1, 'Tower');\n"
    "INSERT INTO Building (ID, Name) VALUES (2, 'Solo');\n"
    "INSERT INTO Building (ID, Name) VALUES (3, 'Dry');\n"
    "INSERT INTO Building (ID, Name) VALUES (4, 'Annex');\n"
    "INSERT INTO Building (ID, Name) VALUES (5, 'ANNEX');\n"
    "INSERT INTO Building (ID, Name) VALUES (6, 'Pat [*] Place');\n");
} // namespace

class TestBuildingAnalyzer : public QObject {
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
    void rowsFollowTheDeliveriesInOrder();
    void totalsAddTheStoredAmounts_data();
    void totalsAddTheStoredAmounts();
    void appAndMinimumFilters();
    void typedMinimumReloads_data();
    void typedMinimumReloads();
    void drillDownOpensTheBuildingsDeliveries();
    void drillDownListsTheRowsDeliveries_data();
    void drillDownListsTheRowsDeliveries();
    void stateIsSavedAndRestored();
    void storedThresholdOutOfRange_data();
    void storedThresholdOutOfRange();
    void noDeliveriesGivesAnEmptyList();
    void suppliedSampleScreenshot();

private:
    BuildingAnalyzer* open()
    {
        return test::openSingle<BuildingAnalyzer>(sink);
    }
    RecordingSink* sink = nullptr;
    std::unique_ptr<Fixture> fx;
};

void TestBuildingAnalyzer::rowsFollowTheDeliveriesInOrder()
{
    fx = Fixture::empty(kApps + kBuildings
                        // Tower: 0.50 before the first tipped delivery is left out, 0.75 after it counts.
                        + placeDelivery(1, "2026-06-01", "1", "1", 1, 0.50, 5) + placeDelivery(2, "2026-06-02", "1", "1", 1, 3.00, 5)
                        + placeDelivery(3, "2026-06-03", "1", "1", 1, 0.00, 5) + placeDelivery(4, "2026-06-04", "1", "1", 1, 0.75, 5)
                        // Solo: one tipped delivery.
                        + placeDelivery(5, "2026-06-05", "2", "1", 1, 4.00, 9)
                        // Dry: two deliveries, neither tipped (0.99 is no tip).
                        + placeDelivery(6, "2026-06-01", "3", "1", 1, 0.99, 5) + placeDelivery(7, "2026-06-02", "3", "1", 1, 0, 5)
                        // Two buildings whose names differ in case make one row, named and keyed
                        // by the building of its first delivery (time orders the same day).
                        + placeDelivery(8, "2026-06-07", "4", "1", 1, 1.00, 5, "13:00")
                        + placeDelivery(9, "2026-06-07", "5", "1", 1, 2.00, 5, "09:00")
                        // A building that no longer exists gives empty cells, not a failed load.
                        + placeDelivery(10, "2026-06-09", "99", "1", 1, 0, 5));
    auto* w = open();
    QCOMPARE(listRows(w->theList, 6), QStringList({
        "1|Solo|1|1||4.00|4.00#2",
        "2|ANNEX|2|2|100|3.00|1.50#5",
        "3|Tower|4|1|25|3.75|0.94#1",
        "4|Dry|2||0||#3",
        "5||1||||#",
    }));
    QVERIFY(sink->events.isEmpty());
    QCOMPARE(w->theList->ListIndex(), -1);
    QCOMPARE(w->Title(), QString("Building Analyzer"));

    // A heading click sorts by that column, largest first, and keeps the ranks.
    auto* header = w->theList->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + 5, 5));
    QCOMPARE(w->theList->Cell(0, 1), QString("Tower"));
    QCOMPARE(w->theList->Cell(0, 0), QString("3"));
}

// Tips of three and four decimals: Total Tips is the sum of the stored tips, rounded once,
// and Ave Tips divides that sum. Rounded at each addition, Tower would read 9.99 and then
// 10.00 and 3.33, Solo 1.00.
void TestBuildingAnalyzer::totalsAddTheStoredAmounts_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("3.333 three times")
        << placeDelivery(1, "2026-06-01", "1", "1", 1, 3.333, 5) + placeDelivery(2, "2026-06-02", "1", "1", 1, 3.333, 5)
               + placeDelivery(3, "2026-06-03", "1", "1", 1, 3.333, 5)
        << QStringList{"1|Tower|3|3|100|10.00|3.33#1"};
    QTest::newRow("three and four decimals")
        << placeDelivery(1, "2026-06-01", "1", "1", 1, 3.333, 5) + placeDelivery(2, "2026-06-02", "1", "1", 1, 3.3416, 5)
               + placeDelivery(3, "2026-06-03", "1", "1", 1, 3.3333, 5)
               // Solo: a tip after its first tipped delivery, under a cent.
               + placeDelivery(4, "2026-06-01", "2", "1", 1, 1.0049, 5) + placeDelivery(5, "2026-06-02", "2", "1", 1, 0.0046, 5)
        << QStringList{"1|Tower|3|3|100|10.01|3.34#1", "2|Solo|2|1|50|1.01|0.50#2"};
    // Averages are exact quotients rounded half away from zero: 7.35 over 6 is 1.225, shown
    // 1.23, and 23 tipped of 40 is 57.5%, shown 58 (the doubles showed 1.22 and 57).
    QString sixTips, fortyDeliveries;
    for (int i = 0; i < 6; ++i)
        sixTips += placeDelivery(i + 1, "2026-06-01", "1", "1", 1, i < 3 ? 1.22 : 1.23, 5, QString::number(1000 + i));
    for (int i = 0; i < 40; ++i)
        fortyDeliveries += placeDelivery(i + 11, "2026-06-02", "2", "1", 1, i < 23 ? 1 : 0, 5, QString::number(1000 + i));
    QTest::newRow("half a cent") << sixTips << QStringList{"1|Tower|6|6|100|7.35|1.23#1"};
    QTest::newRow("half a percent") << fortyDeliveries << QStringList{"1|Solo|40|23|58|23.00|0.58#2"};
}

void TestBuildingAnalyzer::totalsAddTheStoredAmounts()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, rows);
    fx = Fixture::empty(kApps + kBuildings + sql);
    auto* w = open();
    QCOMPARE(listRows(w->theList, 6), rows);
    QVERIFY(sink->events.isEmpty());
}

void TestBuildingAnalyzer::appAndMinimumFilters()
{
    QString sql = kApps + kBuildings;
    int id = 0;
    for (int i = 0; i < 4; ++i)
        sql += placeDelivery(++id, "2026-06-01", "1", "1", 1, 2, 5);   // Tower: 4 deliveries of UE
    for (int i = 0; i < 5; ++i)
        sql += placeDelivery(++id, "2026-06-02", "2", "1", i < 2 ? 3 : 1, 1, 5); // Solo: 5, 2 of them DD
    fx = Fixture::empty(sql);
    auto* w = open();
    auto* pmApp = w->findChild<PopupMenu*>("pmApp");
    auto* cb = w->findChild<QComboBox*>("cbDeliveries");
    QCOMPARE(pmApp->ListCount(), 3);
    QCOMPARE(pmApp->List(1), QString("DD"));
    QCOMPARE(cb->count(), 31);
    QCOMPARE(cb->itemText(30), QString("100"));
    QCOMPARE(w->theList->ListCount(), 2);

    cb->setCurrentIndex(4);   // "5"
    QCOMPARE(listRows(w->theList, 2), QStringList({"1|Solo|5#2"}));

    pmApp->setListIndex(1);   // DD: Solo's 2 deliveries are below 5
    QCOMPARE(w->theList->ListCount(), 0);
    cb->setCurrentIndex(1);   // "2"
    QCOMPARE(listRows(w->theList, 2), QStringList({"1|Solo|2#2"}));

    // A typed text that is no number removes nothing; it counts at the next load.
    pmApp->setListIndex(0);
    cb->setEditText("many");
    w->LoadBuildings();
    QCOMPARE(w->theList->ListCount(), 2);
    cb->setEditText("4.7");
    w->LoadBuildings();
    QCOMPARE(w->theList->ListCount(), 2);
    QVERIFY(sink->events.isEmpty());
}

void TestBuildingAnalyzer::typedMinimumReloads_data()
{
    QTest::addColumn<QStringList>("typed");   // each confirmed in turn
    QTest::addColumn<bool>("byTab");          // leaving the box rather than Return
    QTest::addColumn<QStringList>("shown");
    // Solo has 22 deliveries, Tower 4, Dry 2.
    QTest::newRow("an item") << QStringList{"4"} << false << QStringList{"Solo", "Tower"};
    QTest::newRow("a number that is no item") << QStringList{"21"} << false << QStringList{"Solo"};
    QTest::newRow("left by Tab") << QStringList{"21"} << true << QStringList{"Solo"};
    QTest::newRow("a fraction keeps its whole part") << QStringList{"3.9"} << false << QStringList{"Solo", "Tower"};
    // The item chosen before the typed number is asked for again.
    QTest::newRow("back to the chosen item") << QStringList{"2", "21", "2"} << false
                                             << QStringList{"Solo", "Tower", "Dry"};
    QTest::newRow("back by Tab") << QStringList{"2", "21", "2"} << true << QStringList{"Solo", "Tower", "Dry"};
}

void TestBuildingAnalyzer::typedMinimumReloads()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, byTab);
    QFETCH(QStringList, shown);
    QString sql = kApps + kBuildings;
    int id = 0;
    for (int i = 0; i < 22; ++i)
        sql += placeDelivery(++id, "2026-06-01", "2", "1", 1, 1, 5);
    for (int i = 0; i < 4; ++i)
        sql += placeDelivery(++id, "2026-06-02", "1", "1", 1, 0.5, 5);
    for (int i = 0; i < 2; ++i)
        sql += placeDelivery(++id, "2026-06-03", "3", "1", 1, 0, 5);
    fx = Fixture::empty(sql);
    auto* w = open();
    QApplication::setActiveWindow(Frame::get());
    auto* cb = w->findChild<QComboBox*>("cbDeliveries");
    QLineEdit* edit = cb->lineEdit();
    QCOMPARE(test::column(w->theList, 1), (QStringList{"Solo", "Tower", "Dry"}));

    for (const QString& text : typed) {
        const QStringList before = test::column(w->theList, 1);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Typing alone reloads nothing.
        QCOMPARE(test::column(w->theList, 1), before);
        QTest::keyClick(edit, byTab ? Qt::Key_Tab : Qt::Key_Return);
        if (byTab)
            QVERIFY(!edit->hasFocus());
    }
    QCOMPARE(cb->currentText(), typed.last());
    QCOMPARE(test::column(w->theList, 1), shown);
    QCOMPARE(test::column(w->theList, 0).join(','), QStringList({"1", "2", "3"}).mid(0, shown.size()).join(','));
    QVERIFY(sink->events.isEmpty());
}

void TestBuildingAnalyzer::drillDownOpensTheBuildingsDeliveries()
{
    fx = Fixture::empty(kApps + kBuildings + placeDelivery(1, "2026-06-01", "2", "1", 3, 2, 5));
    auto* w = open();
    w->findChild<PopupMenu*>("pmApp")->setListIndex(1);
    QCOMPARE(w->theList->ListCount(), 1);
    // Nothing selected: nothing opens.
    emit w->theList->DoubleClick();
    QCOMPARE(openTitles(), QStringList({"Building Analyzer"}));
    doubleClickRow(w->theList, 0);
    QCOMPARE(openTitles().value(0), QString("Drill Down - Solo - DD"));
    QVERIFY(dynamic_cast<DrillDown*>(Window::openWindows().value(0)));
    QVERIFY(sink->events.isEmpty());
}

void TestBuildingAnalyzer::drillDownListsTheRowsDeliveries_data()
{
    QTest::addColumn<int>("app");         // pmApp entry
    QTest::addColumn<QString>("building");
    QTest::addColumn<QStringList>("drillDown");
    // Tower's deliveries in date and time order are 3, 2, 1; the last one listed is selected.
    QTest::newRow("all apps") << 0 << "Tower" << QStringList({"Drill Down - Tower - All", "3", "2", "1", "selected:1"});
    QTest::newRow("DD") << 1 << "Tower" << QStringList({"Drill Down - Tower - DD", "2", "selected:2"});
    QTest::newRow("UE") << 2 << "Tower" << QStringList({"Drill Down - Tower - UE", "3", "1", "selected:1"});
    QTest::newRow("another building") << 0 << "Solo" << QStringList({"Drill Down - Solo - All", "4", "selected:4"});
    // Annex and ANNEX share a row keyed by the building of its first delivery, whose
    // deliveries alone the drill-down lists.
    QTest::newRow("shared name") << 0 << "Annex" << QStringList({"Drill Down - Annex - All", "5", "selected:5"});
    // A name holding Qt's placeholder for unsaved changes shows whole in the title.
    QTest::newRow("name with [*]") << 2 << "Pat [*] Place"
                                   << QStringList({"Drill Down - Pat [*] Place - UE", "7", "selected:7"});
}

void TestBuildingAnalyzer::drillDownListsTheRowsDeliveries()
{
    QFETCH(int, app);
    QFETCH(QString, building);
    QFETCH(QStringList, drillDown);
    fx = Fixture::empty(kApps + kBuildings + placeDelivery(1, "2026-06-03", "1", "1", 1, 2, 5)
                        + placeDelivery(2, "2026-06-01", "1", "1", 3, 0, 5, "12:00")
                        + placeDelivery(3, "2026-06-01", "1", "1", 1, 1, 5, "09:00")
                        + placeDelivery(4, "2026-06-02", "2", "1", 1, 3, 5)
                        + placeDelivery(5, "2026-06-01", "4", "1", 1, 3, 5)
                        + placeDelivery(6, "2026-06-02", "5", "1", 1, 3, 5)
                        + placeDelivery(7, "2026-06-02", "6", "1", 1, 3, 5));
    auto* w = open();
    w->findChild<PopupMenu*>("pmApp")->setListIndex(app);
    const int row = rowOf(w->theList, building);
    QVERIFY(row >= 0);
    doubleClickRow(w->theList, row);
    QCOMPARE(frontDrillDown(), drillDown);
    // Every double click opens one more.
    doubleClickRow(w->theList, row);
    QCOMPARE(Window::openWindows().size(), 3);
    QCOMPARE(frontDrillDown(), drillDown);
    QVERIFY(sink->events.isEmpty());
}

void TestBuildingAnalyzer::stateIsSavedAndRestored()
{
    fx = Fixture::empty(kApps + kBuildings);
    auto* w = open();
    w->findChild<PopupMenu*>("pmApp")->setListIndex(2);
    w->findChild<QComboBox*>("cbDeliveries")->setCurrentIndex(21);   // "30"
    w->setTop(140);
    w->setLeft(90);
    w->setWidth(700);
    w->Close();
    QCOMPARE(fx->rows("Select Top, Left, Width, App, Threshold, List1Columns from WindowPositions "
                      "where Name='Building Analyzer'"),
             QStringList({"140|90|700|UE|21|45,150,70,50,50,75,*"}));

    w = open();
    QCOMPARE(w->findChild<PopupMenu*>("pmApp")->Text(), QString("UE"));
    QCOMPARE(w->findChild<QComboBox*>("cbDeliveries")->currentText(), QString("30"));
    QCOMPARE(w->Width(), 700);
    QCOMPARE(w->Top(), 140);
    w->Close();

    // An app whose entry is gone falls back to "All"; a size below the minimum is raised.
    fx->exec("Update WindowPositions Set App='XX', Width=300, Height=50, Top=0, Left=-1 where Name='Building Analyzer'");
    w = open();
    QCOMPARE(w->findChild<PopupMenu*>("pmApp")->Text(), QString("All"));
    QCOMPARE(w->Width(), 521);
    QCOMPARE(w->Height(), 150);
    QCOMPARE(w->Top(), 100);
    QCOMPARE(w->Left(), 100);
    QVERIFY(sink->events.isEmpty());
}

void TestBuildingAnalyzer::storedThresholdOutOfRange_data()
{
    QTest::addColumn<QString>("threshold");
    QTest::newRow("below the first") << "-1";
    QTest::newRow("past the last") << "31";
    QTest::newRow("far past") << "4000000000";
}

void TestBuildingAnalyzer::storedThresholdOutOfRange()
{
    QFETCH(QString, threshold);
    fx = Fixture::empty(kApps + kBuildings + placeDelivery(1, "2026-06-01", "1", "1", 1, 2, 5)
                        + "INSERT INTO WindowPositions (Name, Top, Left, Height, Width, List1Columns, App, Threshold) "
                          "VALUES ('Building Analyzer', 120, 80, 400, 600, '45,150,70,50,50,75,*', 'UE', '"
                        + threshold + "');\n");
    auto* w = open();
    // No message: the first item, the rest of the row as stored, the list loaded.
    QVERIFY(sink->events.isEmpty());
    auto* cb = w->findChild<QComboBox*>("cbDeliveries");
    QCOMPARE(cb->currentIndex(), 0);
    QCOMPARE(cb->currentText(), QString("1"));
    QCOMPARE(w->findChild<PopupMenu*>("pmApp")->Text(), QString("UE"));
    QCOMPARE(w->Top(), 120);
    QCOMPARE(listRows(w->theList, 1), QStringList({"1|Tower#1"}));
    w->Close();
    QCOMPARE(fx->value("Select Threshold from WindowPositions where Name='Building Analyzer'"), QString("0"));
    QVERIFY(sink->events.isEmpty());
}

void TestBuildingAnalyzer::noDeliveriesGivesAnEmptyList()
{
    fx = Fixture::empty(kApps + kBuildings);
    auto* w = open();
    QCOMPARE(w->theList->ListCount(), 0);
    QVERIFY(sink->events.isEmpty());
    // Changes made elsewhere appear at the next load.
    fx->exec(placeDelivery(1, "2026-06-01", "3", "1", 1, 2, 5));
    w->LoadBuildings();
    QCOMPARE(listRows(w->theList, 1), QStringList({"1|Dry#3"}));
}

void TestBuildingAnalyzer::suppliedSampleScreenshot()
{
    fx = Fixture::supplied();
    auto* w = open();
    QVERIFY(w->theList->ListCount() > 0);
    QVERIFY(sink->events.isEmpty());
    test::saveShot(w, "building-analyzer.png");
}

QTEST_MAIN(TestBuildingAnalyzer)
#include "tst_buildinganalyzer.moc"
