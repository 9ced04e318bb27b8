// The Day of Week window: deliveries and revenue per weekday, Monday to Sunday.
#include <QtTest>

#include "TestSupport.h"
#include "reports/DayOfWeek.h"

#include <QHeaderView>
#include <cmath>

using namespace corvella;

namespace {

// Two active apps whose ListOrder puts Uber Eats (UE, ID 2) before DoorDash (DD, ID 1); delivery()
// refers to them by ID, and the tests pick filter entries by abbreviation.
const QString kApps = QStringLiteral(
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (1, 'DoorDash', 'DD', 2, 'True');\n"
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (2, 'Uber Eats', 'UE', 1, 'True');\n");

// Builds one Delivery INSERT at a fixed noon time. The revenue is written with 17 significant
// digits, enough for the double to come back from the database unchanged, so 0.1 is stored as
// 0.10000000000000001 and the binary noise the averages must survive is really there. The date
// goes in as given, so a test can store empty or malformed dates.
QString delivery(const QString& date, int app, double revenue)
{
    return QStringLiteral("INSERT INTO Delivery (Date, Time, App_ID, Revenue) VALUES ('%1', '12:00', %2, %3);\n")
        .arg(date)
        .arg(app)
        .arg(revenue, 0, 'g', 17);
}

// Reads each row as its seven cells joined by '|': day, deliveries, revenue, revenue per delivery,
// days counted, revenue per day, and a weekday number from 1 for Monday to 7 for Sunday, as the
// expected rows show.
QStringList rows(ListBox* list)
{
    return test::rowTexts(list, 7);
}

} // namespace

// Each test builds its own database in fx, installs a fresh sink and opens the window through
// Window::instance; the windows and the fixture are dropped again in cleanup.
class TestDayOfWeek : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void weekdaysMondayFirstWithDailyAverages();
    void appFilterCountsItsOwnDays();
    void rowsWithoutARealDayAreSkipped();
    void amountsExactToTheCentWithTheirSign();
    void halfCentSumsRoundOnce();
    void averagesRoundHalfCentsUp_data();
    void averagesRoundHalfCentsUp();
    void headingsSortDayByWeekdayAndNumbersLargestFirst();
    void emptyTableOpensEmpty();
    void layoutRow();
    void suppliedSampleScreenshot();

private:
    // Collects each message and beep the window raises; an empty events list means the window
    // raised none.
    test::RecordingSink* sink = nullptr;
    // Released in cleanup only after every window is closed, because closing a window writes its
    // row in WindowPositions (see layoutRow), which needs the database.
    std::unique_ptr<test::Fixture> fx;
};

void TestDayOfWeek::initTestCase()
{
    // Shown once, before the first test, and kept for all of them.
    test::showFrame(1400, 900);
}

void TestDayOfWeek::cleanup()
{
    test::closeAllWindows();
    fx.reset();
}

void TestDayOfWeek::weekdaysMondayFirstWithDailyAverages()
{
    // Sunday 2017-03-05, Mondays 2017-03-06 (three) and 2017-03-13, Friday 2017-03-10.
    fx = test::Fixture::empty(kApps + delivery("2017-03-05", 1, 1500) + delivery("2017-03-06", 1, 10) +
                              delivery("2017-03-06", 2, 10) + delivery("2017-03-06", 1, 5) + delivery("2017-03-13", 1, 6) +
                              delivery("2017-03-10", 2, 3.333));
    sink = test::installSink();
    auto* w = Window::instance<DayOfWeek>();
    test::settle();
    // Monday sums 10 + 10 + 5 on 03-06 and 6 on 03-13: 31.00 from 4 deliveries is 7.75 each, and
    // on 2 Mondays it is 15.50 a day. Friday's 3.333 shows 3.33. Rows run Monday first whatever
    // the amounts, so Sunday's 1500 comes last.
    QCOMPARE(rows(w->theList), (QStringList{"Mon|4|31.00|7.75|2|15.50|1", "Fri|1|3.33|3.33|1|3.33|5",
                                            "Sun|1|1500.00|1500.00|1|1500.00|7"}));
    // No row is selected after the load.
    QCOMPARE(w->theList->ListIndex(), -1);
    // The weekday number column is kept at width 0.
    QCOMPARE(w->theList->horizontalHeader()->sectionSize(6), 0);
    QVERIFY(sink->events.isEmpty());
}

void TestDayOfWeek::appFilterCountsItsOwnDays()
{
    // Under All, Monday has DD's 10 on 03-06 and UE's 20 + 1 on 03-13: 31.00 over 3 deliveries is
    // 10.33, over 2 days 15.50.
    fx = test::Fixture::empty(kApps + delivery("2017-03-06", 1, 10) + delivery("2017-03-13", 2, 20) + delivery("2017-03-13", 2, 1));
    sink = test::installSink();
    auto* w = Window::instance<DayOfWeek>();
    test::settle();
    QCOMPARE(rows(w->theList), QStringList{"Mon|3|31.00|10.33|2|15.50|1"});
    w->pmApp->setCurrentIndex(w->pmApp->findText("UE"));
    test::settle();
    // Under UE only 03-13 is a Monday with deliveries, so 21.00 is averaged over 2 deliveries
    // (10.50) and 1 day (21.00).
    QCOMPARE(rows(w->theList), QStringList{"Mon|2|21.00|10.50|1|21.00|1"});
    w->pmApp->setCurrentIndex(w->pmApp->findText("DD"));
    test::settle();
    QCOMPARE(rows(w->theList), QStringList{"Mon|1|10.00|10.00|1|10.00|1"});
}

// Deliveries whose date is empty, malformed or not a day of the calendar count on no weekday.
void TestDayOfWeek::rowsWithoutARealDayAreSkipped()
{
    // Only 2017-03-06 is a zero-padded real date: "2017-3-6" lacks the padding and 2017-02-30 is
    // no day of the calendar. The only UE delivery carries "someday".
    fx = test::Fixture::empty(kApps + delivery("2017-03-06", 1, 10) + delivery("", 1, 5) + delivery("2017-3-6", 1, 7)
                              + delivery("2017-02-30", 1, 3) + delivery("someday", 2, 4));
    sink = test::installSink();
    auto* w = Window::instance<DayOfWeek>();
    test::settle();
    QCOMPARE(rows(w->theList), QStringList{"Mon|1|10.00|10.00|1|10.00|1"});
    w->pmApp->setCurrentIndex(w->pmApp->findText("UE"));
    test::settle();
    // Under UE nothing is left, and the empty list raises no message or beep.
    QCOMPARE(rows(w->theList), QStringList());
    QVERIFY(sink->events.isEmpty());
}

// Sums of doubles come out to the cent, and a negative revenue keeps its sign in every
// figure, also in the average per day read back from the Revenue cell.
void TestDayOfWeek::amountsExactToTheCentWithTheirSign()
{
    fx = test::Fixture::empty(kApps + delivery("2017-01-02", 1, 0.1) + delivery("2017-01-02", 2, 0.2) +
                              delivery("2017-04-10", 1, 1234567.9) + delivery("2017-01-03", 1, -12.35) +
                              delivery("2017-01-04", 1, 0.1) + delivery("2017-01-04", 1, 0.2) + delivery("2017-01-04", 2, -0.3) +
                              delivery("2017-01-10", 2, -0.01));
    sink = test::installSink();
    auto* w = Window::instance<DayOfWeek>();
    test::settle();
    // Monday: 0.1 + 0.2 + 1234567.9 is 1234568.20, over 3 deliveries 411522.73 and over 2 days
    // 617284.10. Tuesday: -12.35 and -0.01 make -12.36, so -6.18 both per delivery and per day.
    // Wednesday's 0.1 + 0.2 - 0.3 shows 0.00 and averages 0.00.
    QCOMPARE(rows(w->theList), (QStringList{"Mon|3|1234568.20|411522.73|2|617284.10|1", "Tue|2|-12.36|-6.18|2|-6.18|2",
                                            "Wed|3|0.00|0.00|1|0.00|3"}));
    QVERIFY(sink->events.isEmpty());
}

// 1.005 + 9.00 is 10.005: the revenue shows 10.01 (added in binary, 10.004999... would show
// 10.00), and the averages divide 10.005 itself (per day over two Mondays 5.0025, where the
// 10.01 shown would give 5.01).
void TestDayOfWeek::halfCentSumsRoundOnce()
{
    fx = test::Fixture::empty(kApps + delivery("2017-01-02", 1, 1.005) + delivery("2017-01-02", 2, 9) +
                              delivery("2017-01-09", 1, 0) + delivery("2017-01-09", 2, 0));
    sink = test::installSink();
    auto* w = Window::instance<DayOfWeek>();
    test::settle();
    // Per delivery the four Monday deliveries give 10.005 / 4 = 2.50125, shown 2.50; the two zero
    // deliveries on 01-09 add only a day and two to the count.
    QCOMPARE(rows(w->theList), QStringList{"Mon|4|10.01|2.50|2|5.00|1"});
    QVERIFY(sink->events.isEmpty());
}

// Each average is the exact quotient rounded half away from zero: 167.01 over 6 is 27.835,
// shown 27.84 (dividing the doubles gives 27.834999... and showed 27.83).
void TestDayOfWeek::averagesRoundHalfCentsUp_data()
{
    // A row either opens the supplied sample database (sql unused) or builds one from sql; app is
    // the filter entry picked, and expected holds rows that must be among those shown.
    QTest::addColumn<bool>("supplied");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QStringList>("expected");
    // Six Thursdays a week apart, so each date is a day of its own with weekday number 4.
    const QStringList thursdays{"2017-03-02", "2017-03-09", "2017-03-16", "2017-03-23", "2017-03-30", "2017-04-06"};
    // Deals the amounts over the dates in turn, amount i on dates[i % dates.size()], all under app
    // 1 (DD); six amounts on three dates put two on each.
    auto spread = [&](const QList<double>& amounts, const QStringList& dates) {
        QString sql = kApps;
        for (int i = 0; i < amounts.size(); ++i)
            sql += delivery(dates[i % dates.size()], 1, amounts[i]);
        return sql;
    };
    // The sample's FF on Thursdays: 13 deliveries, 167.01 on 6 days.
    QTest::newRow("supplied sample, FF") << true << QString() << "FF" << QStringList{"Thu|13|167.01|12.85|6|27.84|4"};
    // 3 × 27.83 + 3 × 27.84 is 167.01, one delivery on each of six Thursdays, so both averages are
    // 27.835 and show 27.84.
    QTest::newRow("167.01 on six days")
        << false << spread({27.83, 27.83, 27.83, 27.84, 27.84, 27.84}, thursdays) << "All"
        << QStringList{"Thu|6|167.01|27.84|6|27.84|4"};
    // 7.35 / 6 is 1.225, shown 1.23; over three days it is 2.45 exactly.
    QTest::newRow("7.35 in six deliveries on three days")
        << false << spread({1.22, 1.22, 1.22, 1.23, 1.23, 1.23}, thursdays.mid(0, 3)) << "All"
        << QStringList{"Thu|6|7.35|1.23|3|2.45|4"};
    // 0.21 / 6 is 0.035, shown 0.04; over two days it is 0.105, shown 0.11.
    QTest::newRow("0.21 in six deliveries on two days")
        << false << spread({0.03, 0.03, 0.03, 0.04, 0.04, 0.04}, thursdays.mid(0, 2)) << "All"
        << QStringList{"Thu|6|0.21|0.04|2|0.11|4"};
    // -7.35 / 6 is -1.225, shown -1.23; every amount is DD's, so the DD filter keeps them all.
    QTest::newRow("a negative half cent, away from zero")
        << false << spread({-1.22, -1.22, -1.22, -1.23, -1.23, -1.23}, thursdays) << "DD"
        << QStringList{"Thu|6|-7.35|-1.23|6|-1.23|4"};
    // Amounts another program stored with binary noise below them: 0.7 + 0.1 is
    // 0.7999999999999999, shown 0.80, and 167.01 one step below shows 167.01; each averages as
    // the decimal it shows (0.81 / 2 is 0.405, 167.01 / 6 is 27.835).
    QTest::newRow("0.7 + 0.1 and 0.01 on two days")
        << false << spread({0.7 + 0.1, 0.01}, thursdays.mid(0, 2)) << "All"
        << QStringList{"Thu|2|0.81|0.41|2|0.41|4"};
    // -0.81 over two deliveries and two days is -0.405 both ways, shown -0.41.
    QTest::newRow("negative 0.7 + 0.1 and 0.01 on two days")
        << false << spread({-(0.7 + 0.1), -0.01}, thursdays.mid(0, 2)) << "DD"
        << QStringList{"Thu|2|-0.81|-0.41|2|-0.41|4"};
    // One delivery at the double just below 167.01 and five of zero, one per Thursday: the total
    // still shows 167.01, and both averages are 27.835, shown 27.84.
    QTest::newRow("167.01 one step below on six days")
        << false << spread({std::nextafter(167.01, 0.0), 0, 0, 0, 0, 0}, thursdays) << "All"
        << QStringList{"Thu|6|167.01|27.84|6|27.84|4"};
}

void TestDayOfWeek::averagesRoundHalfCentsUp()
{
    QFETCH(bool, supplied);
    QFETCH(QString, sql);
    QFETCH(QString, app);
    QFETCH(QStringList, expected);
    // The sample row opens the supplied database; every other row builds its own from sql.
    fx = supplied ? test::Fixture::supplied() : test::Fixture::empty(sql);
    sink = test::installSink();
    auto* w = Window::instance<DayOfWeek>();
    test::settle();
    w->pmApp->setCurrentIndex(w->pmApp->findText(app));
    test::settle();
    const QStringList shown = rows(w->theList);
    // The sample holds other weekdays too, so each expected row only has to be among those shown;
    // a failure prints every shown row.
    for (const QString& row : expected)
        QVERIFY2(shown.contains(row), qPrintable(shown.join(u'\n')));
    QVERIFY(sink->events.isEmpty());
}

void TestDayOfWeek::headingsSortDayByWeekdayAndNumbersLargestFirst()
{
    // One delivery each: Sunday 5, Monday 50, Wednesday 7 and Saturday 900.
    fx = test::Fixture::empty(kApps + delivery("2017-03-05", 1, 5) + delivery("2017-03-06", 1, 50) + delivery("2017-03-08", 1, 7) +
                              delivery("2017-03-11", 1, 900));
    sink = test::installSink();
    auto* w = Window::instance<DayOfWeek>();
    test::settle();
    QCOMPARE(test::column(w->theList, 0), (QStringList{"Mon", "Wed", "Sat", "Sun"}));
    // The Revenue heading sorts largest first: Saturday's 900, then 50, 7 and 5.
    test::clickHeading(w->theList, 2);
    QCOMPARE(test::column(w->theList, 0), (QStringList{"Sat", "Mon", "Wed", "Sun"}));
    // Day orders by weekday, never alphabetically: Monday first, then the reverse.
    test::clickHeading(w->theList, 0);
    QCOMPARE(test::column(w->theList, 0), (QStringList{"Mon", "Wed", "Sat", "Sun"}));
    test::clickHeading(w->theList, 0);
    QCOMPARE(test::column(w->theList, 0), (QStringList{"Sun", "Sat", "Wed", "Mon"}));
}

void TestDayOfWeek::emptyTableOpensEmpty()
{
    // Apps but no deliveries: the window stays open, with no rows and no message.
    fx = test::Fixture::empty(kApps);
    sink = test::installSink();
    auto* w = Window::instance<DayOfWeek>();
    test::settle();
    QVERIFY(w->isOpen());
    QCOMPARE(w->theList->ListCount(), 0);
    QVERIFY(sink->events.isEmpty());
}

void TestDayOfWeek::layoutRow()
{
    fx = test::Fixture::empty(kApps + delivery("2017-03-06", 1, 10));
    // With no saved row the window opens at its defaults.
    fx->exec("Delete from WindowPositions");
    sink = test::installSink();
    auto* w = Window::instance<DayOfWeek>();
    test::settle();
    // Wider than the minimum of 500: the last figures stay clear of the scroll bar.
    QCOMPARE(w->Width(), 504);
    QCOMPARE(w->Height(), 200);
    // The six visible columns total 470; the weekday number column stays at 0.
    QCOMPARE(w->theList->ColumnWidths(), QString("40,65,65,125,75,100,0"));
    w->pmApp->setCurrentIndex(w->pmApp->findText("DD"));
    // DD is picked and the window closed without a settle between them, and the pick is still
    // saved.
    w->Close();
    test::settle();
    // Close writes the picked app, the position and the size under the window's name.
    QCOMPARE(fx->rows("Select App, Top, Left, Width, Height from WindowPositions where Name='Day of Week'"),
             QStringList{"DD|100|100|504|200"});
    // A stored height of 50 and top of -3 are not used: the window reopens 200 high at top 100,
    // while the saved app DD comes back.
    fx->exec("Update WindowPositions set Height=50, Top=-3 where Name='Day of Week'");
    w = Window::instance<DayOfWeek>();
    test::settle();
    QCOMPARE(w->pmApp->currentText(), QString("DD"));
    QCOMPARE(w->Height(), 200);
    QCOMPARE(w->Top(), 100);
}

void TestDayOfWeek::suppliedSampleScreenshot()
{
    fx = test::Fixture::supplied();
    sink = test::installSink();
    auto* w = Window::instance<DayOfWeek>();
    test::settle();
    // The sample has deliveries on all seven weekdays.
    QCOMPARE(w->theList->ListCount(), 7);
    test::saveShot(w, "report_DayOfWeek.png");
}

QTEST_MAIN(TestDayOfWeek)
#include "tst_dayofweek.moc"
