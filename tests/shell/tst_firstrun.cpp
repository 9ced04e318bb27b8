// The first-run preparation: the date shift by calendar days and the window layouts.
#include <QtTest>

#include <ctime>

#include "ShellTest.h"
#include "shell/Code.h"

using namespace corvella;

class TestFirstRun : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void shift_data();
    void shift();
    void shiftIsAllOrNothing();
    void doMacMods();

private:
    test::RecordingSink* sink = nullptr;
    std::unique_ptr<App> app;
};

void TestFirstRun::initTestCase()
{
    // A zone with daylight saving: a day count taken from seconds would come out one short.
    qputenv("TZ", "America/New_York");
    // tzset makes the C library read TZ again after qputenv; without it, the process would keep
    // the zone it read at start and the shift would not cross a daylight-saving change.
    tzset();
}

void TestFirstRun::init()
{
    sink = test::installSink();
    // The sink is installed before the App is made, and cleanup releases the App before it resets
    // the shared state, so each test starts from a new App and reset state.
    app = std::make_unique<App>();
}

void TestFirstRun::cleanup()
{
    test::closeAllWindows();
    app.reset();
    // Windows close while the App still exists, and the shared state is reset last, after the App
    // has gone.
    code::ResetState();
}

// "<null>" in a list stands for a NULL date.
static QString sqlValue(const QString& d)
{
    // Every other text, the empty one included, becomes a quoted SQL literal: 2019-03-10 gives
    // '2019-03-10'.
    return d == "<null>" ? QStringLiteral("NULL") : "'" + d + "'";
}

// Each row gives the journal days, the faked today, the dates stored in each of the four tables,
// what those dates must become, and the journal's largest Date text afterwards. The shift is the
// number of calendar days from the newest readable journal day to today.
void TestFirstRun::shift_data()
{
    QTest::addColumn<QStringList>("journal");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("dates");      // stored in Delivery, Bonus, Deposit and Expense
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("journalMax");     // newest journal day afterwards

    // From 2019-03-10 to 2019-04-02 is 23 days, so 2019-02-28 moves to 2019-03-23 and 2019-03-10
    // moves to 2019-04-02. The journal's newest day then equals today.
    QTest::newRow("23 days") << QStringList{"2019-03-01", "2019-03-10"} << QDate(2019, 4, 2)
                             << QStringList{"2019-02-28", "2019-03-10"} << QStringList{"2019-03-23", "2019-04-02"}
                             << "2019-04-02";
    // The newest journal day is today, so the shift of zero days leaves every date as it was.
    QTest::newRow("same day") << QStringList{"2019-03-10"} << QDate(2019, 3, 10) << QStringList{"2019-02-28"}
                              << QStringList{"2019-02-28"} << "2019-03-10";
    // From 2019-03-01 to 2019-04-01 is 31 days, across the March day with only 23 hours.
    // 2019-02-20 plus 31 days is 2019-03-23.
    QTest::newRow("across the spring change") << QStringList{"2019-03-01"} << QDate(2019, 4, 1)
                                              << QStringList{"2019-03-01", "2019-02-20"}
                                              << QStringList{"2019-04-01", "2019-03-23"} << "2019-04-01";
    // From 2019-10-15 to 2019-11-20 is 36 days, across the November day with 25 hours. 2019-10-31
    // plus 36 days is 2019-12-06.
    QTest::newRow("across the autumn change") << QStringList{"2019-10-15"} << QDate(2019, 11, 20)
                                              << QStringList{"2019-10-31"} << QStringList{"2019-12-06"} << "2019-11-20";
    // From 2023-12-31 to 2024-03-01 is 31 + 29 + 1 = 61 days. 2023-12-30 plus 61 days is
    // 2024-02-29.
    QTest::newRow("into a leap day") << QStringList{"2023-12-31"} << QDate(2024, 3, 1) << QStringList{"2023-12-30"}
                                     << QStringList{"2024-02-29"} << "2024-03-01";
    // Without a journal day there is nothing to count from, so the dates stay as they are and the
    // journal maximum is expected as an empty string.
    QTest::newRow("no journal day") << QStringList{} << QDate(2019, 4, 2) << QStringList{"2019-02-28"}
                                    << QStringList{"2019-02-28"} << "";
    // When the newest journal day is after today, no row changes at all, the journal included.
    QTest::newRow("newest journal day after today") << QStringList{"2019-03-01", "2030-01-01"} << QDate(2019, 4, 2)
                                                    << QStringList{"2019-02-28"} << QStringList{"2019-02-28"}
                                                    << "2030-01-01";
    // Texts that are not days in the form YYYY-MM-DD are neither counted from nor changed.
    QTest::newRow("unreadable dates kept")
        << QStringList{"2019-03-10", "zzzz", "2019-3-5"} << QDate(2019, 4, 2)
        << QStringList{"2019-02-28", "2019-3-5", "", "<null>", "not a date", "2019-02-30", "2019-02-28 10:00"}
        << QStringList{"2019-03-23", "2019-3-5", "", "<null>", "not a date", "2019-02-30", "2019-02-28 10:00"}
        << "zzzz";
}

// The test fills an empty fixture with two WindowPositions rows, the journal days and the same
// dates in each of the four tables. It fixes Today and runs FreshenDates, then checks each table,
// the journal maximum and both window ranges.
void TestFirstRun::shift()
{
    QFETCH(QStringList, journal);
    QFETCH(QDate, today);
    QFETCH(QStringList, dates);
    QFETCH(QStringList, expected);
    QFETCH(QString, journalMax);

    // 'a' and 'b' are not dates, so the final range checks pass only if FreshenDates rewrote both
    // rows.
    QStringList sql{"Insert into WindowPositions (Name, StartDate, EndDate) values ('Delivery Analyzer', 'a', 'b')",
                    "Insert into WindowPositions (Name, StartDate, EndDate) values ('Metrics', 'a', 'b')"};
    for (const QString& d : journal)
        sql << "Insert into Journal (Date) values (" + sqlValue(d) + ")";
    for (const char* table : {"Delivery", "Bonus", "Deposit", "Expense"})
        for (const QString& d : dates)
            sql << QStringLiteral("Insert into %1 (Date) values (%2)").arg(QLatin1String(table), sqlValue(d));
    auto fx = test::Fixture::empty(sql.join(";\n"));
    // The lambda captures the row's date by value, so the day count never depends on the real
    // clock.
    app->Today = [today] { return XDate(today.year(), today.month(), today.day()); };

    app->FreshenDates();

    QCOMPARE(sink->events, QStringList());
    // Rows come back in ID order, which is insertion order, so they line up with the dates column;
    // a NULL reads as <null>.
    for (const char* table : {"Delivery", "Bonus", "Deposit", "Expense"})
        QCOMPARE(fx->rows(QStringLiteral("select coalesce(Date, '<null>') from %1 order by ID").arg(QLatin1String(table))),
                 expected);
    // max compares text: in the unreadable-dates row, zzzz sorts after every day that begins with
    // a digit and stays the maximum, while 2019-03-10 still gives the 23-day shift.
    QCOMPARE(fx->value("select max(Date) from Journal"), journalMax);
    // The two windows open on the range of the (shifted) deliveries.
    const QString range = fx->value(
        "select min(Date) || '|' || max(Date) from Delivery where Date = date(Date, '+0 days')");
    // date(Date, '+0 days') returns the same text only for a day already in YYYY-MM-DD form, so
    // 2019-3-5, 2019-02-30 and 2019-02-28 10:00 stay out of the range.
    QCOMPARE(fx->value("select StartDate || '|' || EndDate from WindowPositions where Name='Delivery Analyzer'"), range);
    QCOMPARE(fx->value("select StartDate || '|' || EndDate from WindowPositions where Name='Metrics'"), range);
}

void TestFirstRun::shiftIsAllOrNothing()
{
    // One table that cannot be updated leaves every table as it was, so the records keep
    // their spacing (and the next start counts from the same journal day).
    auto fx = test::Fixture::empty("Insert into Journal (Date) values ('2019-03-10');\n"
                                   "Insert into Delivery (Date) values ('2019-02-28');\n"
                                   "Drop table Expense");
    // Today is 23 days after the journal day, so a shift that went through would move the delivery
    // to 2019-03-23.
    app->Today = [] { return XDate(2019, 4, 2); };

    app->FreshenDates();

    // Both the delivery and the journal day keep their dates, so the failure on the dropped
    // Expense table undid every part of the shift.
    QCOMPARE(fx->value("select Date from Delivery"), QStringLiteral("2019-02-28"));
    QCOMPARE(fx->value("select Date from Journal"), QStringLiteral("2019-03-10"));
}

void TestFirstRun::doMacMods()
{
    // A name without a row stays without one.
    auto fx = test::Fixture::supplied("Delete from WindowPositions where Name='Stiffs'");
    // The count is taken before the call, so a row that DoMacMods added or removed would show up
    // as a change.
    const QString count = fx->value("select count(*) from WindowPositions");

    app->DoMacMods();

    QCOMPARE(sink->events, QStringList());
    QCOMPARE(fx->value("select count(*) from WindowPositions"), count);
    QCOMPARE(fx->value("select count(*) from WindowPositions where Name='Stiffs'"), QStringLiteral("0"));
    // coalesce turns a NULL List2Columns into an empty last field, which is why most expected rows
    // end in |.
    const QString q = "select Name, Width, Height, List1Columns, coalesce(List2Columns, '') from WindowPositions "
                      "where Name in ('Bonuses', 'Daily Revenue', 'Deliveries', 'Deposits', 'Deposit Tracker', "
                      "'Drill Down', 'Journal', 'Weekly Revenue') order by Name";
    // The rows are sorted by name, and a space sorts before s, so Deposit Tracker comes before
    // Deposits.
    QCOMPARE(fx->rows(q), (QStringList{
        "Bonuses|793|391|106,164,80,60,51|",
        "Daily Revenue|281|500|85,35,71,71|",
        "Deliveries|1291|560|27,90,47,121,145,147,110,40,50,75,75,59,91,65,65,*|39,63,51,60,65,64,60",
        "Deposit Tracker|368|300|103,145,89|",
        "Deposits|706|340|94,90,70,60,50|",
        "Drill Down|1260|430|30,90,44,124,144,157,148,60,36,73,76,63,94,1*|",
        "Journal|1000|600|101,33,90,69,65,45,56,52,18,20,25,22,18,1*|",
        "Weekly Revenue|390|270|130,101,68,69|",
    }));
}

QTEST_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
