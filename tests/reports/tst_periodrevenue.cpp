// The period revenue windows: Daily, Weekly, Monthly, Quarterly and Yearly Revenue.
#include <QPointer>
#include <QtTest>

#include "TestSupport.h"
#include "analyzer/DeliveryList.h"
#include "analyzer/DrillDown.h"
#include "reports/Daily.h"
#include "reports/Monthly.h"
#include "reports/Quarterly.h"
#include "reports/Weekly.h"
#include "reports/Yearly.h"
#include "store/Shared.h"

#include <QHeaderView>

using namespace corvella;

namespace {

// Three active apps, listed in the filter by ListOrder as UE, DD, GH; delivery() and bonus() refer
// to them by ID, and the tests pick them by abbreviation.
const QString kApps = QStringLiteral(
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (1, 'DoorDash', 'DD', 2, 'True');\n"
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (2, 'Uber Eats', 'UE', 1, 'True');\n"
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (3, 'Grubhub', 'GH', 3, 'True');\n");

// Each chained arg call fills the lowest-numbered marker left: the two-string arg sets %1 and %2
// at once, then the app fills %3 and the revenue %4. The revenue uses 17 significant digits, so
// the stored double keeps its binary value, noise included.
QString delivery(const QString& date, int app, double revenue, const QString& time = QStringLiteral("12:00"))
{
    return QStringLiteral("INSERT INTO Delivery (Date, Time, App_ID, Revenue) VALUES ('%1', '%2', %3, %4);\n")
        .arg(date, time)
        .arg(app)
        .arg(revenue, 0, 'g', 17);
}

// The app is passed as text so "NULL" goes in unquoted, which stores a bonus with no app. Such a
// bonus counts under All but not under one app: on 2017-03-04, UE shows 20 + 1 = 21.00 without the
// 4.00.
QString bonus(const QString& date, const QString& app, double amount)
{
    return QStringLiteral("INSERT INTO Bonus (Date, Name, App_ID, Amount) VALUES ('%1', 'b', %2, %3);\n")
        .arg(date, app)
        .arg(amount, 0, 'g', 17);
}

// Column counts differ per window: 4 for Daily and Weekly, 3 for Monthly and Yearly, 4 for
// Quarterly with its order column.
QStringList rows(ListBox* list, int columns)
{
    return test::rowTexts(list, columns);
}

// Any name other than the first four opens Yearly.
PeriodRevenue* openPeriod(const QString& name)
{
    PeriodRevenue* w = nullptr;
    if (name == "Daily")
        w = Window::instance<Daily>();
    else if (name == "Weekly")
        w = Window::instance<Weekly>();
    else if (name == "Monthly")
        w = Window::instance<Monthly>();
    else if (name == "Quarterly")
        w = Window::instance<Quarterly>();
    else
        w = Window::instance<Yearly>();
    // A window that closed itself while opening is gone after the settle: nullptr then.
    QPointer<PeriodRevenue> alive = w;
    test::settle();
    // Callers check !w || w->isClosed() where the window must not stay open.
    return alive.data();
}

void pickApp(PeriodRevenue* w, const QString& text)
{
    // Picks the entry by its shown text; the settle lets the window reload before the caller reads
    // it.
    w->pmApp->setCurrentIndex(w->pmApp->findText(text));
    test::settle();
}

// Selects the row whose first cell is key and double-clicks it, as a driver does.
void doubleClickRow(ListBox* list, const QString& key)
{
    // The loop stops at the first row whose first cell equals key.
    int row = -1;
    for (int r = 0; r < list->ListCount() && row < 0; ++r)
        if (list->Cell(r, 0) == key)
            row = r;
    // QVERIFY2 returns from this helper only, so a missing key records the failure without
    // clicking at row -1.
    QVERIFY2(row >= 0, qPrintable("no row " + key));
    test::settle();
    const QModelIndex index = list->model()->index(row, 0);
    // Scrolling first brings the row into the viewport, so the centre of its rectangle is a point
    // the clicks can reach.
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    // The single click selects the row that the double-click then opens.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    test::settle();
}

QList<DrillDown*> drillDowns()
{
    // Every open Drill Down, in openWindows order; callers use the count to tell how many opened.
    QList<DrillDown*> out;
    for (Window* w : Window::openWindows())
        if (auto* d = qobject_cast<DrillDown*>(w))
            out << d;
    return out;
}

// A report's rows before and after "Include Bonuses" is checked (the Weekly's empty weeks
// left out).
std::pair<QStringList, QStringList> rowsWithoutAndWithBonuses(const QString& window, int columns)
{
    PeriodRevenue* w = openPeriod(window);
    auto listed = [&] {
        QStringList out = rows(w->theList, columns);
        // Drops rows ending in a count of 0 and a revenue of 0.00, which the Weekly lists for
        // weeks without deliveries; bonus-only rows carry a non-zero amount and stay.
        out.removeIf([](const QString& r) { return r.endsWith("|0|0.00"); });
        return out;
    };
    const QStringList without = listed();
    // Checks the box; the settle lets the list rebuild before it is read again.
    w->boxBonus->click();
    test::settle();
    return {without, listed()};
}

} // namespace

// Each test builds its own database in fx, installs a fresh sink and opens windows through
// openPeriod; cleanup closes them before the fixture goes.
class TestPeriodRevenue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void emptyDeliveryTableCloses_data();
    void emptyDeliveryTableCloses();
    void bonusesMergeAndTrail_data();
    void bonusesMergeAndTrail();
    void appWithoutDeliveries_data();
    void appWithoutDeliveries();
    void dailyDaysAndAppFilter();
    void quartersInTimeOrderAndSortColumn();
    void weeksSpanAllDeliveries_data();
    void weeksSpanAllDeliveries();
    void weeklyBonusesFindTheirWeek();
    void drillDownKeys_data();
    void drillDownKeys();
    void doubleClickOpensTitledDrillDown();
    void drillDownListsTheRowsDeliveries_data();
    void drillDownListsTheRowsDeliveries();
    void amountsExactToTheCentWithTheirSign_data();
    void amountsExactToTheCentWithTheirSign();
    void bonusesAddToTheUnroundedRevenue_data();
    void bonusesAddToTheUnroundedRevenue();
    void halfCentSumsRoundOnce_data();
    void halfCentSumsRoundOnce();
    void numericColumnsSortLargestFirst();
    void layoutRowRestoresAndSaves_data();
    void layoutRowRestoresAndSaves();
    void failedBonusQueryListsNothing();
    void rowsWithoutARealDayAreSkipped_data();
    void rowsWithoutARealDayAreSkipped();
    void drillDownListsWhatItsRowCounts_data();
    void drillDownListsWhatItsRowCounts();
    void unreadableAppsSaidOnce();
    void failedDeliveryQuery_data();
    void failedDeliveryQuery();
    void uncountedDeliveriesAreNotNoDeliveries();
    void suppliedSampleScreenshots();

private:
    // Events appear as "beep" or as "msg:" followed by the message text, as the expectations show.
    test::RecordingSink* sink = nullptr;
    std::unique_ptr<test::Fixture> fx;
};

void TestPeriodRevenue::initTestCase()
{
    test::showFrame(1400, 900);
}

void TestPeriodRevenue::cleanup()
{
    test::closeAllWindows();
    // Windows close first, since closing writes their saved position into the fixture's database.
    fx.reset();
}

void TestPeriodRevenue::emptyDeliveryTableCloses_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    // One row per window; the title is the name it saves its position under.
    for (const char* n : {"Daily", "Weekly", "Monthly", "Quarterly", "Yearly"})
        QTest::newRow(n) << n << QString(n) + " Revenue";
}

void TestPeriodRevenue::emptyDeliveryTableCloses()
{
    QFETCH(QString, window);
    QFETCH(QString, title);
    // A bonus but no delivery: bonuses alone do not keep a window open.
    fx = test::Fixture::empty(kApps + bonus("2018-03-04", "1", 5));
    sink = test::installSink();
    PeriodRevenue* w = openPeriod(window);
    // The window closed while opening: no window is left open, exactly one message was raised, and
    // no position was saved under its title.
    QVERIFY(!w || w->isClosed());
    QVERIFY(Window::openWindows().isEmpty());
    QCOMPARE(sink->events, QStringList{"msg:Please enter some deliveries first."});
    QCOMPARE(fx->value("Select count(*) from WindowPositions where Name=?", {title}), QString("0"));
}

// Deliveries in three periods and bonuses: one merged into a period, one alone in an
// earlier period without deliveries, one without an app.
void TestPeriodRevenue::bonusesMergeAndTrail_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("without");
    QTest::addColumn<QStringList>("with");
    // Daily: 2017-03-04 has 15 + 20 + 5 = 40.00, and 47.50 with its bonuses of 5 and 2.5. The
    // January bonus and the app-less bonus of 03-05 fall on days without deliveries, so they
    // follow the delivery rows in date order with 0 deliveries.
    QTest::newRow("Daily") << "Daily" << 4
                           << QStringList{"2016-11-07|Mon|1|10.00", "2017-03-04|Sat|3|40.00", "2017-05-01|Mon|1|200000.00"}
                           << QStringList{"2016-11-07|Mon|1|10.00", "2017-03-04|Sat|3|47.50", "2017-05-01|Mon|1|200000.00",
                                          "2017-01-10|Tue|0|1.25", "2017-03-05|Sun|0|3.00"};
    // Monthly: March takes 40 + 5 + 2.5 + 3 = 50.50; January has only the 1.25 bonus and trails.
    QTest::newRow("Monthly") << "Monthly" << 3 << QStringList{"2016-11|1|10.00", "2017-03|3|40.00", "2017-05|1|200000.00"}
                             << QStringList{"2016-11|1|10.00", "2017-03|3|50.50", "2017-05|1|200000.00", "2017-01|0|1.25"};
    // Quarterly: all four bonuses fall in 1Q17, which has deliveries, so 40 + 11.75 = 51.75 and no
    // row trails; the fourth column numbers the rows 1 to 3.
    QTest::newRow("Quarterly") << "Quarterly" << 4
                               << QStringList{"4Q16|1|10.00|1", "1Q17|3|40.00|2", "2Q17|1|200000.00|3"}
                               << QStringList{"4Q16|1|10.00|1", "1Q17|3|51.75|2", "2Q17|1|200000.00|3"};
    // Yearly 2017: 40 + 200000 = 200040.00 from 4 deliveries, and 200051.75 with 11.75 in bonuses.
    QTest::newRow("Yearly") << "Yearly" << 3 << QStringList{"2016|1|10.00", "2017|4|200040.00"}
                            << QStringList{"2016|1|10.00", "2017|4|200051.75"};
}

void TestPeriodRevenue::bonusesMergeAndTrail()
{
    QFETCH(QString, window);
    QFETCH(int, columns);
    QFETCH(QStringList, without);
    QFETCH(QStringList, with);
    fx = test::Fixture::empty(kApps + delivery("2016-11-07", 1, 10) + delivery("2017-03-04", 1, 15) +
                              delivery("2017-03-04", 2, 20) + delivery("2017-03-04", 1, 5) + delivery("2017-05-01", 2, 200000) +
                              bonus("2017-03-04", "1", 5) + bonus("2017-03-04", "2", 2.5) + bonus("2017-01-10", "1", 1.25) +
                              bonus("2017-03-05", "NULL", 3));
    sink = test::installSink();
    PeriodRevenue* w = openPeriod(window);
    QCOMPARE(rows(w->theList, columns), without);
    // The last row is selected after each load, a trailing bonus row included.
    QCOMPARE(w->theList->ListIndex(), without.size() - 1);
    w->boxBonus->click();
    test::settle();
    QCOMPARE(rows(w->theList, columns), with);
    QCOMPARE(w->theList->ListIndex(), with.size() - 1);
    QVERIFY(sink->events.isEmpty());
}

void TestPeriodRevenue::appWithoutDeliveries_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("rowsWithBonuses");
    // Only Daily lists a row for GH, its bonus day alone, and stays silent; the other windows beep
    // and list nothing.
    QTest::newRow("Daily") << "Daily" << QStringList{} << 1;
    QTest::newRow("Monthly") << "Monthly" << QStringList{"beep"} << 0;
    QTest::newRow("Quarterly") << "Quarterly" << QStringList{"beep"} << 0;
    QTest::newRow("Yearly") << "Yearly" << QStringList{"beep"} << 0;
}

// GH has a bonus but no deliveries: the grouped windows beep and list nothing, Daily
// lists the bonus date alone.
void TestPeriodRevenue::appWithoutDeliveries()
{
    QFETCH(QString, window);
    QFETCH(QStringList, events);
    QFETCH(int, rowsWithBonuses);
    fx = test::Fixture::empty(kApps + delivery("2017-03-04", 1, 15) + bonus("2017-04-02", "3", 9));
    sink = test::installSink();
    PeriodRevenue* w = openPeriod(window);
    w->boxBonus->click();
    test::settle();
    // take() empties the events so far, so the next take() holds only what picking GH raised.
    sink->take();
    pickApp(w, "GH");
    QCOMPARE(sink->take(), events);
    QCOMPARE(w->theList->ListCount(), rowsWithBonuses);
    if (rowsWithBonuses)
        QCOMPARE(rows(w->theList, 4), QStringList{"2017-04-02|Sun|0|9.00"});
}

void TestPeriodRevenue::dailyDaysAndAppFilter()
{
    // An app abbreviated "all" behaves as the All entry for the queries.
    fx = test::Fixture::empty(kApps + "INSERT INTO App (ID, Name, Abbreviation, ListOrder) VALUES (4, 'Odd', 'all', 9);\n" +
                              delivery("2017-03-04", 1, 15) + delivery("2017-03-04", 2, 20) + delivery("2017-03-06", 2, 7.005) +
                              bonus("2017-03-04", "2", 1) + bonus("2017-03-04", "NULL", 4));
    sink = test::installSink();
    auto* w = static_cast<Daily*>(openPeriod("Daily"));
    QCOMPARE(w->theList->Heading(0), QString("Date"));
    QStringList entries;
    for (int i = 0; i < w->pmApp->count(); ++i)
        entries << w->pmApp->itemText(i) + "=" + w->pmApp->RowTag(i).toString();
    // All comes first with tag 0, then the apps by ListOrder with their IDs as tags; app 4, with
    // ListOrder 9, comes last.
    QCOMPARE(entries, (QStringList{"All=0", "UE=2", "DD=1", "GH=3", "all=4"}));
    // 03-04 sums 15 + 20 = 35.00; 7.005 shows 7.01.
    QCOMPARE(rows(w->theList, 4), (QStringList{"2017-03-04|Sat|2|35.00", "2017-03-06|Mon|1|7.01"}));
    // No settle of its own: pickApp's settle covers the click too.
    w->boxBonus->click();
    pickApp(w, "UE");
    // UE with bonuses: 20 + 1 = 21.00 on 03-04; the DD delivery and the app-less 4.00 bonus stay
    // out, and UE's 7.005 keeps 03-06.
    QCOMPARE(rows(w->theList, 4), (QStringList{"2017-03-04|Sat|1|21.00", "2017-03-06|Mon|1|7.01"}));
    pickApp(w, "all");
    // "all" counts every app and the app-less bonus: 35 + 1 + 4 = 40.00.
    QCOMPARE(rows(w->theList, 4), (QStringList{"2017-03-04|Sat|2|40.00", "2017-03-06|Mon|1|7.01"}));

    // Refresh Top Window reloads what changed elsewhere.
    fx->exec(delivery("2017-03-07", 3, 1));
    // LoadDays reads the database again, and GH's delivery of 03-07 adds a third day under "all".
    w->LoadDays();
    QCOMPARE(w->theList->ListCount(), 3);
    QVERIFY(sink->events.isEmpty());
}

void TestPeriodRevenue::quartersInTimeOrderAndSortColumn()
{
    // Deliveries go in out of time order; 3Q15 has none, only the bonus.
    fx = test::Fixture::empty(kApps + delivery("2015-03-31", 1, 100) + delivery("2014-12-31", 1, 950) +
                              delivery("2015-04-01", 1, 1200) + delivery("2015-12-31", 2, 5) + bonus("2015-08-01", "1", 25.5));
    sink = test::installSink();
    auto* w = static_cast<Quarterly*>(openPeriod("Quarterly"));
    // Quarters list in time order, their order column numbering them 1 to 4 and kept at width 0.
    QCOMPARE(rows(w->theList, 4), (QStringList{"4Q14|1|950.00|1", "1Q15|1|100.00|2", "2Q15|1|1200.00|3", "4Q15|1|5.00|4"}));
    QCOMPARE(w->theList->horizontalHeader()->sectionSize(3), 0);
    w->boxBonus->click();
    test::settle();
    // The 3Q15 bonus becomes a fifth row with no order number, after every delivery quarter, and
    // is selected as the last row.
    QCOMPARE(w->theList->Cell(4, 0), QString("3Q15"));
    QCOMPARE(w->theList->Cell(4, 3), QString());
    QCOMPARE(w->theList->ListIndex(), 4);

    // The Quarter heading sorts by time: latest first, bonus-only rows after all others.
    QTest::mouseClick(w->theList->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(w->theList->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    test::settle();
    QStringList keys;
    for (int r = 0; r < w->theList->ListCount(); ++r)
        keys << w->theList->Cell(r, 0);
    QCOMPARE(keys, (QStringList{"4Q15", "2Q15", "1Q15", "4Q14", "3Q15"}));

    // Under one app only its quarters; none at all beeps.
    pickApp(w, "UE");
    // Under UE only 4Q15 is left, numbered 1 again.
    QCOMPARE(rows(w->theList, 4), QStringList{"4Q15|1|5.00|1"});
}

void TestPeriodRevenue::weeksSpanAllDeliveries_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QStringList>("weeks");
    // Weeks run Monday to Sunday: a Monday starts its own week, and a Sunday belongs to the week
    // that began the Monday before.
    QTest::newRow("monday start") << "2015-03-02" << "2015-03-02" << QStringList{"2015-03-02|2015-03-08"};
    QTest::newRow("sunday start") << "2015-03-01" << "2015-03-01" << QStringList{"2015-02-23|2015-03-01"};
    QTest::newRow("sunday end") << "2015-02-24" << "2015-03-08"
                                << QStringList{"2015-02-23|2015-03-01", "2015-03-02|2015-03-08"};
    // 2014-12-31 falls in the week of Monday 2014-12-29, which runs into 2015; 2015-01-05 starts
    // the next week.
    QTest::newRow("year end") << "2014-12-31" << "2015-01-05"
                              << QStringList{"2014-12-29|2015-01-04", "2015-01-05|2015-01-11"};
}

void TestPeriodRevenue::weeksSpanAllDeliveries()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QStringList, weeks);
    // Deliveries on the first and the last day only; the weeks must cover both and everything
    // between.
    fx = test::Fixture::empty(kApps + delivery(first, 1, 10) + delivery(last, 2, 20));
    sink = test::installSink();
    PeriodRevenue* w = openPeriod("Weekly");
    QStringList got;
    for (int r = 0; r < w->theList->ListCount(); ++r)
        got << w->theList->Cell(r, 0) + "|" + w->theList->Cell(r, 1);
    QCOMPARE(got, weeks);
    // The last week is selected.
    QCOMPARE(w->theList->ListIndex(), weeks.size() - 1);
}

void TestPeriodRevenue::weeklyBonusesFindTheirWeek()
{
    // Deliveries span the weeks of 2014-12-29 to 2015-01-19, two of them empty; bonuses fall
    // inside the first week, after the last week (2015-01-30) and before the first (2014-12-01).
    fx = test::Fixture::empty(kApps + delivery("2014-12-29", 1, 10) + delivery("2015-01-04", 2, 30) +
                              delivery("2015-01-20", 1, 12.5) + bonus("2014-12-30", "1", 5) + bonus("2015-01-04", "2", 2.5) +
                              bonus("2015-01-30", "1", 7) + bonus("2014-12-01", "1", 1));
    sink = test::installSink();
    PeriodRevenue* w = openPeriod("Weekly");
    const QStringList plain{"2014-12-29|2015-01-04|2|40.00", "2015-01-05|2015-01-11|0|0.00", "2015-01-12|2015-01-18|0|0.00",
                            "2015-01-19|2015-01-25|1|12.50"};
    QCOMPARE(rows(w->theList, 4), plain);
    w->boxBonus->click();
    test::settle();
    // First week: 10 + 30 + 5 + 2.5 = 47.50. The bonuses outside every week get rows of their own,
    // start and end both the bonus date, after the weeks in date order.
    QCOMPARE(rows(w->theList, 4), (QStringList{"2014-12-29|2015-01-04|2|47.50", "2015-01-05|2015-01-11|0|0.00",
                                               "2015-01-12|2015-01-18|0|0.00", "2015-01-19|2015-01-25|1|12.50",
                                               "2014-12-01|2014-12-01|0|1.00", "2015-01-30|2015-01-30|0|7.00"}));
    QCOMPARE(w->theList->ListIndex(), 5);
    // One app: every week stays, the others' deliveries and bonuses go.
    pickApp(w, "DD");
    // Under DD the first week keeps 10 + 5 = 15.00; UE's 30 and 2.5 go, while the empty weeks and
    // DD's bonus-only rows stay.
    QCOMPARE(rows(w->theList, 4), (QStringList{"2014-12-29|2015-01-04|1|15.00", "2015-01-05|2015-01-11|0|0.00",
                                               "2015-01-12|2015-01-18|0|0.00", "2015-01-19|2015-01-25|1|12.50",
                                               "2014-12-01|2014-12-01|0|1.00", "2015-01-30|2015-01-30|0|7.00"}));
    QVERIFY(sink->events.isEmpty());

    // Every delivery deleted since the window opened: no weeks, a beep.
    fx->exec("Delete from Delivery");
    // LoadWeeks reloads directly; with no deliveries left the open window beeps and lists nothing.
    static_cast<Weekly*>(w)->LoadWeeks();
    QCOMPARE(w->theList->ListCount(), 0);
    QCOMPARE(sink->events, QStringList{"beep"});
}

void TestPeriodRevenue::drillDownKeys_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("titleKey");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("toDate");
    // Each row puts one delivery on date and expects what DrillDownOf returns for the only row:
    // its title key, kind, key and end date, the end date empty for Daily, Monthly and Yearly.
    QTest::newRow("Daily") << "Daily" << "2017-03-04" << "2017-03-04" << "Daily" << "2017-03-04" << "";
    // 2015-01-01 lies in the week 2014-12-29 to 2015-01-04: the key is the Monday, toDate the
    // Sunday.
    QTest::newRow("Weekly") << "Weekly" << "2015-01-01" << "2014-12-29 to 2015-01-04" << "Weekly" << "2014-12-29"
                            << "2015-01-04";
    QTest::newRow("Monthly") << "Monthly" << "2018-03-05" << "2018-03" << "Monthly" << "2018-03" << "";
    // A quarter is titled by its number and two-digit year and keyed by its first and last day:
    // 2015-02-01 is 1Q15, 2015-01-01 to 2015-03-31.
    QTest::newRow("Quarterly 1") << "Quarterly" << "2015-02-01" << "1Q15" << "Quarterly" << "2015-01-01" << "2015-03-31";
    QTest::newRow("Quarterly 2") << "Quarterly" << "2016-06-30" << "2Q16" << "Quarterly" << "2016-04-01" << "2016-06-30";
    QTest::newRow("Quarterly 3") << "Quarterly" << "2016-07-01" << "3Q16" << "Quarterly" << "2016-07-01" << "2016-09-30";
    // 2099 is titled with 99.
    QTest::newRow("Quarterly 99") << "Quarterly" << "2099-11-11" << "4Q99" << "Quarterly" << "2099-10-01" << "2099-12-31";
    QTest::newRow("Yearly") << "Yearly" << "2017-03-04" << "2017" << "Yearly" << "2017" << "";
}

void TestPeriodRevenue::drillDownKeys()
{
    QFETCH(QString, window);
    QFETCH(QString, date);
    QFETCH(QString, titleKey);
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(QString, toDate);
    fx = test::Fixture::empty(kApps + delivery(date, 1, 10));
    sink = test::installSink();
    PeriodRevenue* w = openPeriod(window);
    const auto r = w->DrillDownOf(0);
    QCOMPARE(r.titleKey, titleKey);
    QCOMPARE(r.kind, kind);
    QCOMPARE(r.key, key);
    QCOMPARE(r.toDate, toDate);
}

void TestPeriodRevenue::doubleClickOpensTitledDrillDown()
{
    // One GH delivery and one DD delivery, on different days.
    fx = test::Fixture::empty(kApps + delivery("2017-03-04", 3, 10) + delivery("2017-03-05", 1, 10));
    sink = test::installSink();
    PeriodRevenue* w = openPeriod("Daily");
    pickApp(w, "GH");
    // GH leaves a single row, and it is selected.
    QCOMPARE(w->theList->ListIndex(), 0);
    emit w->theList->DoubleClick();
    // Each double-click opens a Drill Down of its own, so two emissions give two windows.
    emit w->theList->DoubleClick();
    test::settle();
    const auto opened = drillDowns();
    QCOMPARE(opened.size(), 2);
    // The title is "Drill Down - ", the row's key, " - " and the picked app's text.
    QCOMPARE(opened.front()->Title(), QString("Drill Down - 2017-03-04 - GH"));

    // No row selected: nothing opens, nothing fails.
    w->theList->setListIndex(-1);
    emit w->theList->DoubleClick();
    test::settle();
    QCOMPARE(drillDowns().size(), 2);
    QVERIFY(sink->events.isEmpty());
}

// The deliveries behind a row, each as "date time app #ID", in the order the Drill Down lists them.
void TestPeriodRevenue::drillDownListsTheRowsDeliveries_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("app");
    QTest::addColumn<bool>("bonuses");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("listed");
    // IDs follow insertion order, #1 to #10.
    const QString d1 = "2014-12-28 09:00 DD #1", d2 = "2014-12-29 10:00 DD #2", d3 = "2014-12-31 11:00 UE #3",
                  d4 = "2015-01-04 13:00 UE #4", d5 = "2015-01-04 12:00 DD #5", d6 = "2015-01-05 08:00 DD #6",
                  d7 = "2015-03-31 18:00 UE #7", d8 = "2015-04-01 19:00 DD #8", d9 = "2016-06-30 20:00 DD #9",
                  d10 = "2016-07-01 21:00 UE #10";
    // Drill Downs list by date, then time: #5 at 12:00 comes before #4 at 13:00.
    QTest::newRow("Daily All") << "Daily" << "All" << false << "2015-01-04" << "Drill Down - 2015-01-04 - All"
                               << QStringList{d5, d4};
    QTest::newRow("Daily UE") << "Daily" << "UE" << false << "2015-01-04" << "Drill Down - 2015-01-04 - UE"
                              << QStringList{d4};
    // A row built only from bonuses opens a Drill Down with no deliveries.
    QTest::newRow("Daily bonus only") << "Daily" << "All" << true << "2015-02-14" << "Drill Down - 2015-02-14 - All"
                                      << QStringList{};
    // #1 on Sunday 2014-12-28 belongs to the week before.
    QTest::newRow("Weekly All") << "Weekly" << "All" << false << "2014-12-29"
                                << "Drill Down - 2014-12-29 to 2015-01-04 - All" << QStringList{d2, d3, d5, d4};
    QTest::newRow("Weekly DD") << "Weekly" << "DD" << false << "2014-12-29"
                               << "Drill Down - 2014-12-29 to 2015-01-04 - DD" << QStringList{d2, d5};
    // The bonus-only week of 2014-12-01 starts and ends on that day.
    QTest::newRow("Weekly bonus only") << "Weekly" << "All" << true << "2014-12-01"
                                       << "Drill Down - 2014-12-01 to 2014-12-01 - All" << QStringList{};
    QTest::newRow("Monthly All") << "Monthly" << "All" << false << "2015-01" << "Drill Down - 2015-01 - All"
                                 << QStringList{d5, d4, d6};
    QTest::newRow("Monthly UE") << "Monthly" << "UE" << false << "2014-12" << "Drill Down - 2014-12 - UE"
                                << QStringList{d3};
    // 1Q15 ends on 2015-03-31, so #7 is in and #8 of 2015-04-01 is not.
    QTest::newRow("Quarterly All") << "Quarterly" << "All" << false << "1Q15" << "Drill Down - 1Q15 - All"
                                   << QStringList{d5, d4, d6, d7};
    // 2Q16 ends on 2016-06-30 with #9; 3Q16 starts on 2016-07-01 with #10.
    QTest::newRow("Quarterly DD end") << "Quarterly" << "DD" << false << "2Q16" << "Drill Down - 2Q16 - DD"
                                      << QStringList{d9};
    QTest::newRow("Quarterly start") << "Quarterly" << "All" << false << "3Q16" << "Drill Down - 3Q16 - All"
                                     << QStringList{d10};
    QTest::newRow("Yearly All") << "Yearly" << "All" << false << "2014" << "Drill Down - 2014 - All"
                                << QStringList{d1, d2, d3};
    QTest::newRow("Yearly UE") << "Yearly" << "UE" << false << "2015" << "Drill Down - 2015 - UE"
                               << QStringList{d4, d7};
    QTest::newRow("Yearly bonus only") << "Yearly" << "All" << true << "2017" << "Drill Down - 2017 - All"
                                       << QStringList{};
    Q_UNUSED(d8);
}

void TestPeriodRevenue::drillDownListsTheRowsDeliveries()
{
    QFETCH(QString, window);
    QFETCH(QString, app);
    QFETCH(bool, bonuses);
    QFETCH(QString, row);
    QFETCH(QString, title);
    QFETCH(QStringList, listed);
    fx = test::Fixture::empty(kApps + delivery("2014-12-28", 1, 5, "09:00") + delivery("2014-12-29", 1, 6, "10:00") +
                              delivery("2014-12-31", 2, 7, "11:00") + delivery("2015-01-04", 2, 8, "13:00") +
                              delivery("2015-01-04", 1, 9, "12:00") + delivery("2015-01-05", 1, 10, "08:00") +
                              delivery("2015-03-31", 2, 11, "18:00") + delivery("2015-04-01", 1, 12, "19:00") +
                              delivery("2016-06-30", 1, 13, "20:00") + delivery("2016-07-01", 2, 14, "21:00") +
                              bonus("2015-02-14", "1", 3) + bonus("2014-12-01", "1", 4) + bonus("2017-05-05", "1", 2));
    sink = test::installSink();
    PeriodRevenue* w = openPeriod(window);
    // No settle here: the one in pickApp covers this click too.
    if (bonuses)
        w->boxBonus->click();
    pickApp(w, app);
    doubleClickRow(w->theList, row);

    const auto opened = drillDowns();
    QCOMPARE(opened.size(), 1);
    DrillDown* d = opened.front();
    QCOMPARE(d->Title(), title);
    QStringList got;
    for (int r = 0; r < d->theList->ListCount(); ++r)
        got << d->theList->Cell(r, deliverylist::colDate) + " " + d->theList->Cell(r, deliverylist::colTime) + " " +
                   d->theList->Cell(r, deliverylist::colApp) + " #" + d->theList->Cell(r, deliverylist::colID);
    QCOMPARE(got, listed);
    // As in the report, the last row is selected, and -1 when the list is empty.
    QCOMPARE(d->theList->ListIndex(), int(listed.size()) - 1);
    QVERIFY(sink->events.isEmpty());
}

// Sums of doubles come out to the cent; a negative revenue or bonus keeps its sign, also
// where the bonus merge reads a Revenue cell back and adds to it.
void TestPeriodRevenue::amountsExactToTheCentWithTheirSign_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("without");
    QTest::addColumn<QStringList>("with");
    // Daily: 0.1 + 0.2 shows 0.30 and 0.1 + 0.2 - 0.3 shows 0.00. With bonuses: -12.35 + 2.1 =
    // -10.25, 0.00 - 1.05 = -1.05, 1234567.90 + 0.01 = 1234567.91, and the app-less -0.50 of
    // 2017-05-05 trails alone.
    QTest::newRow("Daily") << "Daily" << 4
                           << QStringList{"2017-01-02|Mon|2|0.30", "2017-01-03|Tue|1|-12.35", "2017-01-04|Wed|3|0.00",
                                          "2017-04-10|Mon|1|1234567.90"}
                           << QStringList{"2017-01-02|Mon|2|0.30", "2017-01-03|Tue|1|-10.25", "2017-01-04|Wed|3|-1.05",
                                          "2017-04-10|Mon|1|1234567.91", "2017-05-05|Fri|0|-0.50"};
    // Weekly: the six deliveries of 2017-01-02 to 01-04 make 0.30 - 12.35 + 0.00 = -12.05, and
    // adding 2.1 - 1.05 gives -11.00.
    QTest::newRow("Weekly") << "Weekly" << 4
                            << QStringList{"2017-01-02|2017-01-08|6|-12.05", "2017-04-10|2017-04-16|1|1234567.90"}
                            << QStringList{"2017-01-02|2017-01-08|6|-11.00", "2017-04-10|2017-04-16|1|1234567.91",
                                           "2017-05-05|2017-05-05|0|-0.50"};
    QTest::newRow("Monthly") << "Monthly" << 3 << QStringList{"2017-01|6|-12.05", "2017-04|1|1234567.90"}
                             << QStringList{"2017-01|6|-11.00", "2017-04|1|1234567.91", "2017-05|0|-0.50"};
    // Quarterly: 2017-05-05 lies in 2Q17, so its -0.50 merges: 1234567.90 + 0.01 - 0.50 =
    // 1234567.41.
    QTest::newRow("Quarterly") << "Quarterly" << 4 << QStringList{"1Q17|6|-12.05|1", "2Q17|1|1234567.90|2"}
                               << QStringList{"1Q17|6|-11.00|1", "2Q17|1|1234567.41|2"};
    // Yearly: 1234567.90 - 12.05 = 1234555.85; the bonuses add 2.1 - 1.05 + 0.01 - 0.5 = 0.56,
    // giving 1234556.41.
    QTest::newRow("Yearly") << "Yearly" << 3 << QStringList{"2017|7|1234555.85"} << QStringList{"2017|7|1234556.41"};
}

void TestPeriodRevenue::amountsExactToTheCentWithTheirSign()
{
    QFETCH(QString, window);
    QFETCH(int, columns);
    QFETCH(QStringList, without);
    QFETCH(QStringList, with);
    // 0.1 + 0.2 is 0.30000000000000004 in binary; 0.1 + 0.2 - 0.3 a hair above zero.
    fx = test::Fixture::empty(kApps + delivery("2017-01-02", 1, 0.1) + delivery("2017-01-02", 2, 0.2) +
                              delivery("2017-01-03", 1, -12.35) + delivery("2017-01-04", 1, 0.1) +
                              delivery("2017-01-04", 1, 0.2) + delivery("2017-01-04", 2, -0.3) +
                              delivery("2017-04-10", 1, 1234567.9) + bonus("2017-01-03", "1", 2.1) +
                              bonus("2017-01-04", "2", -1.05) + bonus("2017-04-10", "1", 0.01) +
                              bonus("2017-05-05", "NULL", -0.5));
    sink = test::installSink();
    const auto [listedWithout, listedWith] = rowsWithoutAndWithBonuses(window, columns);
    QCOMPARE(listedWithout, without);
    QCOMPARE(listedWith, with);
    QVERIFY(sink->events.isEmpty());
}

// Revenues and bonuses of three and four decimals: a period's revenue with its bonuses is
// their sum, rounded once. Added to the revenue as its cell shows it, the bonuses would
// leave 10.00 (10.00 - 0.0046) and 3.01 (3.01 - 0.0049).
void TestPeriodRevenue::bonusesAddToTheUnroundedRevenue_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("without");
    QTest::addColumn<QStringList>("with");
    // 3 × 3.333 is 9.999, shown 10.00, and with -0.0046 it is 9.9944, shown 9.99; 2.0049 + 1.0049
    // is 3.0098, shown 3.01, and with -0.0049 it is 3.0049, shown 3.00.
    QTest::newRow("Daily") << "Daily" << 4 << QStringList{"2017-01-02|Mon|3|10.00", "2018-06-05|Tue|2|3.01"}
                           << QStringList{"2017-01-02|Mon|3|9.99", "2018-06-05|Tue|2|3.00"};
    // 2018-06-05 is a Tuesday in the week from Monday 2018-06-04.
    QTest::newRow("Weekly") << "Weekly" << 4
                            << QStringList{"2017-01-02|2017-01-08|3|10.00", "2018-06-04|2018-06-10|2|3.01"}
                            << QStringList{"2017-01-02|2017-01-08|3|9.99", "2018-06-04|2018-06-10|2|3.00"};
    QTest::newRow("Monthly") << "Monthly" << 3 << QStringList{"2017-01|3|10.00", "2018-06|2|3.01"}
                             << QStringList{"2017-01|3|9.99", "2018-06|2|3.00"};
    QTest::newRow("Quarterly") << "Quarterly" << 4 << QStringList{"1Q17|3|10.00|1", "2Q18|2|3.01|2"}
                               << QStringList{"1Q17|3|9.99|1", "2Q18|2|3.00|2"};
    QTest::newRow("Yearly") << "Yearly" << 3 << QStringList{"2017|3|10.00", "2018|2|3.01"}
                            << QStringList{"2017|3|9.99", "2018|2|3.00"};
}

void TestPeriodRevenue::bonusesAddToTheUnroundedRevenue()
{
    QFETCH(QString, window);
    QFETCH(int, columns);
    QFETCH(QStringList, without);
    QFETCH(QStringList, with);
    fx = test::Fixture::empty(kApps + delivery("2017-01-02", 1, 3.333, "10:00") + delivery("2017-01-02", 1, 3.333, "11:00")
                              + delivery("2017-01-02", 2, 3.333, "12:00") + bonus("2017-01-02", "1", -0.0046)
                              + delivery("2018-06-05", 1, 2.0049) + delivery("2018-06-05", 2, 1.0049)
                              + bonus("2018-06-05", "2", -0.0049));
    sink = test::installSink();
    const auto [listedWithout, listedWith] = rowsWithoutAndWithBonuses(window, columns);
    QCOMPARE(listedWithout, without);
    QCOMPARE(listedWith, with);
    QVERIFY(sink->events.isEmpty());
}

// 1.005 + 9.00 is 10.005, which shows as 10.01 everywhere; added in binary it is a hair
// under (10.004999...) and would show 10.00. Deliveries of one day, and bonuses of a day
// without deliveries; each row's Drill Down lists the deliveries the row sums.
void TestPeriodRevenue::halfCentSumsRoundOnce_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("without");
    QTest::addColumn<QStringList>("with");
    QTest::newRow("Daily") << "Daily" << QStringList{"2017-01-02|Mon|2|10.01"}
                           << QStringList{"2017-01-02|Mon|2|10.01", "2018-02-05|Mon|0|10.01"};
    QTest::newRow("Weekly") << "Weekly" << QStringList{"2017-01-02|2017-01-08|2|10.01"}
                            << QStringList{"2017-01-02|2017-01-08|2|10.01", "2018-02-05|2018-02-05|0|10.01"};
    QTest::newRow("Monthly") << "Monthly" << QStringList{"2017-01|2|10.01"}
                             << QStringList{"2017-01|2|10.01", "2018-02|0|10.01"};
    // The Quarterly's bonus-only 1Q18 row has an empty order cell.
    QTest::newRow("Quarterly") << "Quarterly" << QStringList{"1Q17|2|10.01|1"}
                               << QStringList{"1Q17|2|10.01|1", "1Q18|0|10.01|"};
    QTest::newRow("Yearly") << "Yearly" << QStringList{"2017|2|10.01"} << QStringList{"2017|2|10.01", "2018|0|10.01"};
}

void TestPeriodRevenue::halfCentSumsRoundOnce()
{
    QFETCH(QString, window);
    QFETCH(QStringList, without);
    QFETCH(QStringList, with);
    fx = test::Fixture::empty(kApps + delivery("2017-01-02", 1, 1.005, "10:00") + delivery("2017-01-02", 2, 9, "11:00")
                              + bonus("2018-02-05", "1", 1.005) + bonus("2018-02-05", "2", 9));
    sink = test::installSink();
    PeriodRevenue* w = openPeriod(window);
    // The column count comes from the expected row: "1Q17|2|10.01|1" has three bars, so four
    // columns.
    const int columns = int(without.first().count('|')) + 1;
    QCOMPARE(rows(w->theList, columns), without);
    // Opens the Drill Down of the only delivery row, found by its first cell.
    doubleClickRow(w->theList, without.first().section('|', 0, 0));
    const auto opened = drillDowns();
    QCOMPARE(opened.size(), 1);
    // The Drill Down shows each delivery rounded on its own: 1.005 as 1.01 and 9 as 9.00.
    QCOMPARE(test::column(opened.front()->theList, deliverylist::colRevenue), (QStringList{"1.01", "9.00"}));
    opened.front()->Close();
    test::settle();
    w->boxBonus->click();
    test::settle();
    QCOMPARE(rows(w->theList, columns), with);
    QVERIFY(sink->events.isEmpty());
}

void TestPeriodRevenue::numericColumnsSortLargestFirst()
{
    // Monthly: January 950, February 1200, March 99 + 1 = 100 from two deliveries.
    fx = test::Fixture::empty(kApps + delivery("2017-01-02", 1, 950) + delivery("2017-02-02", 1, 1200) +
                              delivery("2017-03-02", 1, 99) + delivery("2017-03-03", 1, 1));
    sink = test::installSink();
    PeriodRevenue* w = openPeriod("Monthly");
    auto click = [&](int column) {
        QTest::mouseClick(w->theList->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(w->theList->horizontalHeader()->sectionViewportPosition(column) + 5, 5));
        test::settle();
    };
    // Revenue heading: largest first.
    click(2);
    QCOMPARE(rows(w->theList, 3), (QStringList{"2017-02|1|1200.00", "2017-01|1|950.00", "2017-03|2|100.00"}));
    // Deliveries heading: March, with 2, comes first.
    click(1);
    QCOMPARE(w->theList->Cell(0, 0), QString("2017-03"));
    // The Month heading puts the months back oldest first.
    click(0);
    QCOMPARE(rows(w->theList, 1), (QStringList{"2017-01", "2017-02", "2017-03"}));
}

void TestPeriodRevenue::layoutRowRestoresAndSaves_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("defaults");
    QTest::addColumn<int>("width");
    // Daily and Weekly open wider than the minimum of 281: Revenue shows beside the scroll bar.
    QTest::newRow("Daily") << "Daily" << "70,35,85,85" << 295;
    // The default widths leave room for the scroll bar: Weekly's columns total 310 in 327, Daily's
    // 275 in 295.
    QTest::newRow("Weekly") << "Weekly" << "80,80,65,85" << 327;
    QTest::newRow("Monthly") << "Monthly" << "80,65,85" << 281;
    QTest::newRow("Quarterly") << "Quarterly" << "80,65,85,0" << 281;
    QTest::newRow("Yearly") << "Yearly" << "80,65,85" << 281;
}

void TestPeriodRevenue::layoutRowRestoresAndSaves()
{
    QFETCH(QString, window);
    QFETCH(QString, defaults);
    QFETCH(int, width);
    const QString title = window + " Revenue";
    fx = test::Fixture::empty(kApps + delivery("2017-03-04", 1, 10) + bonus("2017-03-04", "1", 5));
    // With no saved row the window opens at its defaults.
    fx->exec("Delete from WindowPositions");
    sink = test::installSink();
    PeriodRevenue* w = openPeriod(window);
    QCOMPARE(w->pmApp->currentText(), QString("All"));
    // The defaults are the All entry, the box unchecked and a height of 145.
    QVERIFY(!w->boxBonus->isChecked());
    QCOMPARE(w->Width(), width);
    QCOMPARE(w->Height(), 145);
    QCOMPARE(w->theList->ColumnWidths(), defaults);
    pickApp(w, "DD");
    w->boxBonus->click();
    w->Close();
    test::settle();
    // Close saves the app, "Bonus=True" in Misc1 and the position.
    QCOMPARE(fx->rows("Select App, Misc1, Top, Left from WindowPositions where Name=?", {title}),
             QStringList{"DD|Bonus=True|100|100"});

    // Reopened: app and bonus option come back, the list is built with bonuses once.
    fx->exec("Update WindowPositions set Top=0, Left=-1, Height=10, Width=10 where Name=?", {title});
    w = openPeriod(window);
    QCOMPARE(w->pmApp->currentText(), QString("DD"));
    QVERIFY(w->boxBonus->isChecked());
    // Top 0, Left -1 and a 10 by 10 size are not used: the window comes back at 100, 100 and width
    // 281, even Daily and Weekly, whose defaults are wider.
    QCOMPARE(w->Top(), 100);
    QCOMPARE(w->Left(), 100);
    QCOMPARE(w->Width(), 281);
    QVERIFY(w->theList->ListCount() > 0);
    // The revenue column is 2 in the three-column windows and in Quarterly, and 3 in Daily and
    // Weekly; 10 plus the 5 bonus shows 15.00, so the restored box took effect.
    QCOMPARE(w->theList->Cell(0, w->theList->ColumnCount() == 3 ? 2 : (window == "Quarterly" ? 2 : 3)), QString("15.00"));
    w->Close();
    test::settle();
    // Texts compare without regard to letter case; anything else leaves the defaults.
    fx->exec("Update WindowPositions set App='dd', Misc1='bonus=TRUE' where Name=?", {title});
    w = openPeriod(window);
    QCOMPARE(w->pmApp->currentText(), QString("DD"));
    QVERIFY(w->boxBonus->isChecked());
    w->Close();
    test::settle();
    // "Gone" names no app and "Bonus=True " carries a trailing space: neither matches, leaving All
    // and the box unchecked.
    fx->exec("Update WindowPositions set App='Gone', Misc1='Bonus=True ' where Name=?", {title});
    w = openPeriod(window);
    QCOMPARE(w->pmApp->currentText(), QString("All"));
    QVERIFY(!w->boxBonus->isChecked());
    QVERIFY(sink->events.isEmpty());
}

void TestPeriodRevenue::failedBonusQueryListsNothing()
{
    fx = test::Fixture::empty(kApps + delivery("2017-03-04", 1, 10));
    sink = test::installSink();
    PeriodRevenue* w = openPeriod("Yearly");
    // Dropped after opening, so only the reload the box triggers meets the missing table.
    fx->exec("Drop table Bonus");
    w->boxBonus->click();
    test::settle();
    QCOMPARE(sink->take(), QStringList{"msg:An error occurred in Yearly.LoadYears(): "
                                       "the database does not hold the tables and columns this program needs."});
    // Revenue without the bonuses the box asks for would be a wrong figure: nothing is listed.
    QCOMPARE(w->theList->ListCount(), 0);
    // Unchecking brings back the deliveries-only list without a new message.
    w->boxBonus->click();
    test::settle();
    QCOMPARE(rows(w->theList, 3), QStringList{"2017|1|10.00"});
    QCOMPARE(sink->events, QStringList());
}

// Deliveries and bonuses whose date is empty, malformed or not a day of the calendar are
// left out; the rest of the report stands (one empty date once made Weekly list nothing).
void TestPeriodRevenue::rowsWithoutARealDayAreSkipped_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("Daily") << "Daily" << QStringList{"2017-03-04|Sat|1|12.00"};
    QTest::newRow("Weekly") << "Weekly" << QStringList{"2017-02-27|2017-03-05|1|12.00"};
    QTest::newRow("Monthly") << "Monthly" << QStringList{"2017-03|1|12.00"};
    QTest::newRow("Quarterly") << "Quarterly" << QStringList{"1Q17|1|12.00"};
    QTest::newRow("Yearly") << "Yearly" << QStringList{"2017|1|12.00"};
}

void TestPeriodRevenue::rowsWithoutARealDayAreSkipped()
{
    QFETCH(QString, window);
    QFETCH(QStringList, shown);
    // Only DD's 10 on 2017-03-04 has a real zero-padded date; the others have no date, an empty
    // one, "soon", 2017-02-30 or the unpadded "2018-3-05". Of the bonuses only the 2 on 2017-03-04
    // counts, so the one row shows 12.00.
    fx = test::Fixture::empty(kApps + delivery("2017-03-04", 1, 10) + delivery("", 1, 5) + delivery("soon", 1, 7)
                              + delivery("2017-02-30", 1, 3) + delivery("2018-3-05", 1, 4)
                              + "INSERT INTO Delivery (App_ID, Revenue) VALUES (1, 9);\n" + bonus("2017-03-04", "1", 2)
                              + bonus("", "1", 100) + bonus("9999", "1", 50));
    sink = test::installSink();
    PeriodRevenue* w = openPeriod(window);
    w->boxBonus->click();
    test::settle();
    QCOMPARE(rows(w->theList, shown.first().count('|') + 1), shown);
    pickApp(w, "DD");
    // Every delivery and bonus is DD's, so the DD filter shows the same row.
    QCOMPARE(rows(w->theList, shown.first().count('|') + 1), shown);
    QCOMPARE(sink->events, QStringList());
}

// Dates that are no real day inside a period's text range ("2024-02-30" begins with the
// month, lies between the week's and the quarter's days): the report does not count them,
// and neither does the Drill Down of any row. Each row's listed IDs, in row order.
void TestPeriodRevenue::drillDownListsWhatItsRowCounts_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("listed");
    // #1 and #5 fall on different days and months, one row each in Daily and Monthly; Weekly,
    // Quarterly and Yearly put both in one row of 9.00.
    QTest::newRow("Daily") << "Daily" << QStringList{"2024-02-28|Wed|1|5.00", "2024-03-01|Fri|1|4.00"}
                           << QStringList{"1", "5"};
    QTest::newRow("Weekly") << "Weekly" << QStringList{"2024-02-26|2024-03-03|2|9.00"} << QStringList{"1,5"};
    QTest::newRow("Monthly") << "Monthly" << QStringList{"2024-02|1|5.00", "2024-03|1|4.00"} << QStringList{"1", "5"};
    QTest::newRow("Quarterly") << "Quarterly" << QStringList{"1Q24|2|9.00"} << QStringList{"1,5"};
    QTest::newRow("Yearly") << "Yearly" << QStringList{"2024|2|9.00"} << QStringList{"1,5"};
}

void TestPeriodRevenue::drillDownListsWhatItsRowCounts()
{
    QFETCH(QString, window);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, listed);
    // IDs 1 to 6 follow insertion order: only #1 (2024-02-28) and #5 (2024-03-01) are real days;
    // 2024-02-30, 2024-02-31 and 2024-13-01 are no days, and "2024-02-5" lacks its padding.
    fx = test::Fixture::empty(kApps + delivery("2024-02-28", 1, 5, "09:00") + delivery("2024-02-30", 1, 7, "10:00")
                              + delivery("2024-02-5", 2, 3, "11:00") + delivery("2024-02-31", 2, 6, "12:00")
                              + delivery("2024-03-01", 2, 4, "13:00") + delivery("2024-13-01", 1, 8, "14:00"));
    sink = test::installSink();
    PeriodRevenue* w = openPeriod(window);
    const int columns = int(shown.first().count('|')) + 1;
    QCOMPARE(rows(w->theList, columns), shown);
    QStringList got;
    for (const QString& row : shown) {
        doubleClickRow(w->theList, row.section('|', 0, 0));
        // Each Drill Down is closed at the end of the loop, so the one open belongs to this row.
        DrillDown* d = drillDowns().front();
        QStringList ids;
        for (int r = 0; r < d->theList->ListCount(); ++r)
            ids << d->theList->Cell(r, deliverylist::colID);
        got << ids.join(',');
        // As many deliveries as the row counts.
        QCOMPARE(QString::number(d->theList->ListCount()), row.section('|', columns - 2, columns - 2));
        d->Close();
        test::settle();
    }
    QCOMPARE(got, listed);
    QCOMPARE(sink->events, QStringList());
}

// Apps that cannot be read leave only "All": the Open message says so once, the report
// still lists every app's deliveries, and the filters reload.
void TestPeriodRevenue::unreadableAppsSaidOnce()
{
    fx = test::Fixture::empty(kApps + delivery("2017-03-04", 1, 10) + bonus("2017-03-04", "1", 2));
    // With ListOrder renamed, reading the apps fails, while deliveries and bonuses still load.
    fx->exec("ALTER TABLE App RENAME COLUMN ListOrder TO Place");
    sink = test::installSink();
    PeriodRevenue* w = openPeriod("Monthly");
    QCOMPARE(sink->take(), QStringList{"msg:Something went wrong in Monthly.Open()"});
    // The filter holds the All entry alone.
    QCOMPARE(w->pmApp->ListCount(), 1);
    QCOMPARE(rows(w->theList, 3), QStringList{"2017-03|1|10.00"});
    w->boxBonus->click();
    test::settle();
    // 10 plus the 2 bonus; the reload raises no second message.
    QCOMPARE(rows(w->theList, 3), QStringList{"2017-03|1|12.00"});
    QCOMPARE(sink->events, QStringList());
}

void TestPeriodRevenue::failedDeliveryQuery_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("events");
    // Daily's message begins "Something went wrong in", the others' "An error occurred in"; each
    // names the window and its load method.
    QTest::newRow("Daily") << "Daily" << QStringList{"msg:Something went wrong in Daily.LoadDays(): "
                                                     "the database does not hold the tables and columns this program needs."};
    QTest::newRow("Weekly") << "Weekly" << QStringList{"msg:An error occurred in Weekly.LoadWeeks(): "
                                                       "the database does not hold the tables and columns this program needs."};
    QTest::newRow("Monthly") << "Monthly" << QStringList{"msg:An error occurred in Monthly.LoadMonths(): "
                                                         "the database does not hold the tables and columns this program needs."};
    QTest::newRow("Quarterly") << "Quarterly" << QStringList{"msg:An error occurred in Quarterly.LoadQuarters(): "
                                                             "the database does not hold the tables and columns this program needs."};
    QTest::newRow("Yearly") << "Yearly" << QStringList{"msg:An error occurred in Yearly.LoadYears(): "
                                                       "the database does not hold the tables and columns this program needs."};
}

// A delivery query that cannot run: the load's message and an empty list.
void TestPeriodRevenue::failedDeliveryQuery()
{
    QFETCH(QString, window);
    QFETCH(QStringList, events);
    fx = test::Fixture::empty(kApps + delivery("2017-03-04", 1, 10));
    sink = test::installSink();
    PeriodRevenue* w = openPeriod(window);
    // Dropped after opening, so the reload the box triggers is the first query to fail.
    fx->exec("Drop table Delivery");
    w->boxBonus->click();
    test::settle();
    QCOMPARE(sink->events, events);
    QCOMPARE(w->theList->ListCount(), 0);
}

// Deliveries that cannot be counted close the report with what failed, never with a word
// that there are none.
void TestPeriodRevenue::uncountedDeliveriesAreNotNoDeliveries()
{
    fx = test::Fixture::empty(kApps + delivery("2017-03-04", 1, 10));
    // A database path inside a folder that does not exist: opening fails, and the window closes
    // with that message.
    code::DBFile = fx->folder() + "/missing/none.sqlite";
    sink = test::installSink();
    PeriodRevenue* w = openPeriod("Weekly");
    QVERIFY(!w || w->isClosed());
    QCOMPARE(sink->events, QStringList{"msg:Can't open Corvella.sqlite database file."});

    // Connected, but the count is refused: the catch-all says why.
    code::DBFile = fx->path();
    // Back on the fixture's file, the count of deliveries itself fails.
    fx->exec("Drop table Delivery");
    // A fresh sink, so the second message is checked on its own.
    sink = test::installSink();
    w = openPeriod("Weekly");
    QVERIFY(!w || w->isClosed());
    // The message names Weekly.Open() and its cause, not "Please enter some deliveries first."
    QCOMPARE(sink->events, QStringList{"msg:Something went wrong in Weekly.Open(): the database does not hold the "
                                       "tables and columns this program needs."});
}

void TestPeriodRevenue::suppliedSampleScreenshots()
{
    fx = test::Fixture::supplied();
    sink = test::installSink();
    // All five windows stay open together, each with bonuses included and made 400 high before its
    // shot.
    for (const char* n : {"Daily", "Weekly", "Monthly", "Quarterly", "Yearly"}) {
        PeriodRevenue* w = openPeriod(n);
        QVERIFY(w->isOpen());
        w->boxBonus->setChecked(true);
        w->setHeight(400);
        test::settle();
        QVERIFY(w->theList->ListCount() > 0);
        test::saveShot(w, QStringLiteral("report_%1.png").arg(n));
    }
}

QTEST_MAIN(TestPeriodRevenue)
#include "tst_periodrevenue.moc"
