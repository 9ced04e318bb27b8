// Date arithmetic: carry, weekdays, seconds since 1904 and calendar-day differences.
#include <QtTest>

#include <ctime>

#include "platform/XDate.h"

using namespace corvella;

// The slots run in the order they are declared, after initTestCase. None of them needs a
// QApplication, which is why the file ends with the app-less test main.
class TestXDate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void carry_data();
    void carry();
    void settersCarry();
    void dayOfWeek_data();
    void dayOfWeek();
    void agreesWithQDateOverTwoCenturies();
    void daysInMonth();
    void daysBetweenIgnoresDaylightSaving();
    void totalSeconds();
    void nowAndToday();
};

void TestXDate::initTestCase()
{
    // A zone with daylight saving, so that the calendar-day and seconds rules are exercised.
    qputenv("TZ", "America/New_York");
    // tzset makes the C time functions reread TZ now that the environment has changed; the process
    // may already have read the zone it started with.
    tzset();
}

// Each row gives year, month, day, hour, minute and second, any of them possibly out of range, and
// the text SQLDateTime must produce once every field has been carried into range.
void TestXDate::carry_data()
{
    QTest::addColumn<QList<int>>("parts");
    QTest::addColumn<QString>("expected");

    QTest::newRow("day 0 of March, leap year") << QList<int>{2024, 3, 0, 0, 0, 0} << "2024-02-29 00:00:00";
    QTest::newRow("day 0 of March, common year") << QList<int>{2023, 3, 0, 0, 0, 0} << "2023-02-28 00:00:00";
    // Day 0 is the last day of the month before, and that borrow can cross a year: January 0 of
    // 2026 is 2025-12-31.
    QTest::newRow("day 0 of January") << QList<int>{2026, 1, 0, 0, 0, 0} << "2025-12-31 00:00:00";
    QTest::newRow("day -1 of January") << QList<int>{2026, 1, -1, 0, 0, 0} << "2025-12-30 00:00:00";
    QTest::newRow("January 32") << QList<int>{2026, 1, 32, 0, 0, 0} << "2026-02-01 00:00:00";
    QTest::newRow("day 366 of a leap year") << QList<int>{2024, 1, 366, 0, 0, 0} << "2024-12-31 00:00:00";
    QTest::newRow("February 29, leap year") << QList<int>{2024, 2, 29, 0, 0, 0} << "2024-02-29 00:00:00";
    QTest::newRow("February 29, common year") << QList<int>{2023, 2, 29, 0, 0, 0} << "2023-03-01 00:00:00";
    // 1900 is divisible by 100 but not by 400, so it has no February 29 and the day carries into
    // March; 2000, divisible by 400, keeps it.
    QTest::newRow("February 29, 1900") << QList<int>{1900, 2, 29, 0, 0, 0} << "1900-03-01 00:00:00";
    QTest::newRow("February 29, 2000") << QList<int>{2000, 2, 29, 0, 0, 0} << "2000-02-29 00:00:00";
    QTest::newRow("month 13") << QList<int>{2025, 13, 5, 0, 0, 0} << "2026-01-05 00:00:00";
    QTest::newRow("month 0") << QList<int>{2026, 0, 5, 0, 0, 0} << "2025-12-05 00:00:00";
    // Month carry works in whole years: month 25 of 2024 is 24 months past month 1, so January
    // 2026.
    QTest::newRow("month 25") << QList<int>{2024, 25, 1, 0, 0, 0} << "2026-01-01 00:00:00";
    // Month 0 already means December of the year before, so month -12 is twelve months further
    // back: December 2024.
    QTest::newRow("month -12") << QList<int>{2026, -12, 1, 0, 0, 0} << "2024-12-01 00:00:00";
    // The month is carried before the day: month 14 of 2025 is February 2026, whose 28 days leave
    // 31 - 28 = 3, so March 3.
    QTest::newRow("month 14 day 31") << QList<int>{2025, 14, 31, 0, 0, 0} << "2026-03-03 00:00:00";
    QTest::newRow("second 60 at year end") << QList<int>{2025, 12, 31, 23, 59, 60} << "2026-01-01 00:00:00";
    QTest::newRow("hour 24") << QList<int>{2026, 2, 28, 24, 0, 0} << "2026-03-01 00:00:00";
    QTest::newRow("minute -1") << QList<int>{2026, 1, 1, 0, -1, 0} << "2025-12-31 23:59:00";
    // 3601 seconds is one hour and one second before midnight on March 1, which lands in the last
    // hour of February 28, since 2026 has no leap day.
    QTest::newRow("second -3601") << QList<int>{2026, 3, 1, 0, 0, -3601} << "2026-02-28 22:59:59";
    QTest::newRow("hours 49") << QList<int>{2026, 1, 1, 49, 0, 0} << "2026-01-03 01:00:00";
    // The year is zero-padded to four digits.
    QTest::newRow("zero padded") << QList<int>{7, 2, 3, 4, 5, 6} << "0007-02-03 04:05:06";
}

void TestXDate::carry()
{
    QFETCH(QList<int>, parts);
    QFETCH(QString, expected);
    // Both SQL forms are checked; the date form must be the first ten characters, YYYY-MM-DD, of
    // the date-time form.
    const XDate d(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
    QCOMPARE(d.SQLDateTime(), expected);
    QCOMPARE(d.SQLDate(), expected.left(10));
}

// Each setter carries the same way as the constructor and normalises every field, not only the one
// it sets.
void TestXDate::settersCarry()
{
    XDate d(2024, 3, 15);
    d.setDay(0);
    QCOMPARE(d.SQLDate(), QString("2024-02-29"));

    // Day steps of the Deliveries window.
    XDate back(2017, 3, 1);
    // Stepping back one day from March 1 borrows the length of February: 28 in 2017, 29 in 2016.
    back.setDay(back.Day() - 1);
    QCOMPARE(back.SQLDate(), QString("2017-02-28"));
    XDate leapBack(2016, 3, 1);
    leapBack.setDay(leapBack.Day() - 1);
    QCOMPARE(leapBack.SQLDate(), QString("2016-02-29"));
    XDate forward(2016, 12, 31);
    forward.setDay(forward.Day() + 1);
    QCOMPARE(forward.SQLDate(), QString("2017-01-01"));

    // A month change keeps the day and lets it overflow.
    XDate m(2023, 1, 31);
    // January 31 with month 2 becomes February 31, three days past the 28 of February 2023, so
    // March 3.
    m.setMonth(2);
    QCOMPARE(m.SQLDate(), QString("2023-03-03"));
    XDate y(2024, 2, 29);
    // The leap day moved into a common year becomes the day after February 28.
    y.setYear(2025);
    QCOMPARE(y.SQLDate(), QString("2025-03-01"));

    XDate t(2026, 12, 31, 23, 59, 0);
    // Minute 60 at 23:59 on December 31 carries through hour, day, month and year in one step.
    t.setMinute(60);
    QCOMPARE(t.SQLDateTime(), QString("2027-01-01 00:00:00"));
    // The hour is set on the already carried date 2027-01-01, so hour -1 borrows back across the
    // year to 23:00 on December 31.
    t.setHour(-1);
    QCOMPARE(t.SQLDateTime(), QString("2026-12-31 23:00:00"));
    // Second -1 borrows from the minute and hour of 23:00:00, giving 22:59:59.
    t.setSecond(-1);
    QCOMPARE(t.SQLDateTime(), QString("2026-12-31 22:59:59"));
    // The getters return the normalised fields, not the values passed to the setters.
    QCOMPARE(t.Year(), 2026);
    QCOMPARE(t.Month(), 12);
    QCOMPARE(t.Day(), 31);
    QCOMPARE(t.Hour(), 22);
    QCOMPARE(t.Minute(), 59);
    QCOMPARE(t.Second(), 59);
}

// DayOfWeek numbers Sunday as 1 through Saturday as 7, so Tuesday is 3 and Saturday is 7.
void TestXDate::dayOfWeek_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("weekday");

    QTest::newRow("2026-02-10 Tuesday") << QDate(2026, 2, 10) << 3;
    QTest::newRow("2024-02-29 Thursday") << QDate(2024, 2, 29) << 5;
    QTest::newRow("2000-01-01 Saturday") << QDate(2000, 1, 1) << 7;
    QTest::newRow("2017-01-01 Sunday") << QDate(2017, 1, 1) << 1;
    QTest::newRow("2016-02-29 Monday") << QDate(2016, 2, 29) << 2;
    // The day TotalSeconds counts from is a Friday, 6.
    QTest::newRow("1904-01-01 Friday") << QDate(1904, 1, 1) << 6;
}

void TestXDate::dayOfWeek()
{
    QFETCH(QDate, date);
    QFETCH(int, weekday);
    QCOMPARE(XDate(date.year(), date.month(), date.day()).DayOfWeek(), weekday);
}

void TestXDate::agreesWithQDateOverTwoCenturies()
{
    // Walking day by day through carry must visit every calendar day once, with the right
    // weekday and day of the year.
    XDate d(1900, 1, 1);
    // The walk covers 1900-01-01 to 2100-12-31, 73,414 days, including both century years that
    // have no leap day and 2000, which has one.
    for (QDate q(1900, 1, 1); q <= QDate(2100, 12, 31); q = q.addDays(1)) {
        QCOMPARE(d.toQDate(), q);
        // QDate numbers Monday 1 to Sunday 7. % 7 + 1 turns that into XDate's Sunday-first
        // numbering: Sunday 7 becomes 1, Monday 1 becomes 2.
        QCOMPARE(d.DayOfWeek(), q.dayOfWeek() % 7 + 1);
        QCOMPARE(d.DayOfYear(), q.dayOfYear());
        // Each step goes through setDay's carry, so one wrong month or year end would put every
        // later day off.
        d.setDay(d.Day() + 1);
    }
}

void TestXDate::daysInMonth()
{
    QCOMPARE(XDate::daysInMonth(2024, 2), 29);
    QCOMPARE(XDate::daysInMonth(2023, 2), 28);
    QCOMPARE(XDate::daysInMonth(1900, 2), 28);
    QCOMPARE(XDate::daysInMonth(2000, 2), 29);
    QCOMPARE(XDate::daysInMonth(2026, 4), 30);
    QCOMPARE(XDate::daysInMonth(2026, 12), 31);
}

// daysBetween counts calendar days from the first date to the second and is negative when the
// second is earlier.
void TestXDate::daysBetweenIgnoresDaylightSaving()
{
    QCOMPARE(XDate::daysBetween(XDate(2026, 3, 1), XDate(2026, 4, 1)), qint64(31));
    QCOMPARE(XDate::daysBetween(XDate(2026, 4, 1), XDate(2026, 3, 1)), qint64(-31));
    // This span crosses the fall-back night, which is 25 hours long, and still counts 30 days.
    QCOMPARE(XDate::daysBetween(XDate(2026, 10, 31), XDate(2026, 11, 30)), qint64(30));
    // The spring-forward night is 23 hours long but still one day; times of day do not count.
    QCOMPARE(XDate::daysBetween(XDate(2026, 3, 8), XDate(2026, 3, 9)), qint64(1));
    // The two times are an hour apart but fall on different dates, so the result is one day.
    QCOMPARE(XDate::daysBetween(XDate(2026, 3, 7, 23, 0, 0), XDate(2026, 3, 8, 0, 0, 0)), qint64(1));
    QCOMPARE(XDate::daysBetween(XDate(2024, 1, 1), XDate(2025, 1, 1)), qint64(366));
}

void TestXDate::totalSeconds()
{
    // TotalSeconds is zero at 1904-01-01 00:00 local time and is returned as a double.
    QCOMPARE(XDate(1904, 1, 1).TotalSeconds(), 0.0);
    // One day and one second: 86400 + 1 = 86401.
    QCOMPARE(XDate(1904, 1, 2, 0, 0, 1).TotalSeconds(), 86401.0);

    // Real elapsed seconds: the spring-forward day lasts 23 hours, the fall-back day 25.
    QCOMPARE(XDate(2026, 3, 9).TotalSeconds() - XDate(2026, 3, 8).TotalSeconds(), 23 * 3600.0);
    QCOMPARE(XDate(2026, 11, 2).TotalSeconds() - XDate(2026, 11, 1).TotalSeconds(), 25 * 3600.0);

    // fromTotalSeconds is the inverse, including times on both sides of a change.
    const QList<XDate> samples = {XDate(2026, 3, 8, 1, 59, 59), XDate(2026, 3, 8, 3, 0, 0),
                                  XDate(2026, 11, 1, 0, 30, 0), XDate(2026, 11, 1, 3, 0, 0),
                                  XDate(2024, 2, 29, 12, 34, 56), XDate(1999, 12, 31, 23, 59, 59)};
    // The samples sit on either side of the spring gap (1:59:59 and 3:00) and of the repeated
    // fall-back hour; each must come back as the same text.
    for (const XDate& d : samples)
        QCOMPARE(XDate::fromTotalSeconds(d.TotalSeconds()).SQLDateTime(), d.SQLDateTime());

    // Fractions of a second belong to the second they fall in.
    const double t = XDate(2026, 2, 10, 8, 15, 30).TotalSeconds();
    // t + 0.75 is three quarters of a second past :30, and it still reads :30, not :31.
    QCOMPARE(XDate::fromTotalSeconds(t + 0.75).SQLDateTime(), QString("2026-02-10 08:15:30"));
}

void TestXDate::nowAndToday()
{
    // today() is midnight of the current local date.
    const XDate today = XDate::today();
    QCOMPARE(today.toQDate(), QDate::currentDate());
    QCOMPARE(today.Hour(), 0);
    QCOMPARE(today.Minute(), 0);
    QCOMPARE(today.Second(), 0);

    const QDateTime before = QDateTime::currentDateTime();
    // A default-constructed XDate holds the current local time. It is compared to the second, with
    // a tolerance of 2 because the clock may tick between the two reads.
    const XDate now;
    const QDateTime nowAsQt(now.toQDate(), QTime(now.Hour(), now.Minute(), now.Second()));
    QVERIFY(qAbs(before.secsTo(nowAsQt)) <= 2);
}

QTEST_APPLESS_MAIN(TestXDate)
#include "tst_xdate.moc"
