// The shared date functions of module code: today's date text, the full and the short day names.
#include <QtTest>

#include "TestSupport.h"
#include "store/Shared.h"

using namespace corvella;

// Each test checks what a shared date function returns and that it told nothing through the sink,
// except where text that is not a date makes ExtractDay report.
class TestCode : public QObject {
    Q_OBJECT
private slots:
    // A fresh recording sink before each test function and data row, so events from one row never
    // show in the next.
    void init() { sink = test::installSink(); }
    void setDate();
    void setDayName_data();
    void setDayName();
    void extractDay_data();
    void extractDay();
    void extractDayOfAnyText_data();
    void extractDayOfAnyText();

private:
    test::RecordingSink* sink = nullptr;
};

void TestCode::setDate()
{
    // Reading the date before and after the call lets the test pass when midnight falls between
    // them: the text must match one of the two.
    const QDate before = QDate::currentDate();
    const QString text = code::SetDate();
    const QDate after = QDate::currentDate();
    QVERIFY2(text == before.toString("yyyy-MM-dd") || text == after.toString("yyyy-MM-dd"), qPrintable(text));
    QVERIFY(sink->events.isEmpty());
}

void TestCode::setDayName_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("name");
    QTest::newRow("1") << 1 << "Sunday";
    QTest::newRow("2") << 2 << "Monday";
    QTest::newRow("3") << 3 << "Tuesday";
    QTest::newRow("4") << 4 << "Wednesday";
    QTest::newRow("5") << 5 << "Thursday";
    QTest::newRow("6") << 6 << "Friday";
    QTest::newRow("7") << 7 << "Saturday";
    // Numbers outside 1 to 7 give empty text, and setDayName below checks that no message is told
    // for them either.
    QTest::newRow("0") << 0 << "";
    QTest::newRow("8") << 8 << "";
    QTest::newRow("-1") << -1 << "";
}

void TestCode::setDayName()
{
    QFETCH(int, day);
    QFETCH(QString, name);
    QCOMPARE(code::SetDayName(day), name);
    QVERIFY(sink->events.isEmpty());
}

void TestCode::extractDay_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("day");
    // The result is the three-letter short name; the rows below show that a separator of any
    // character, or a time after the date, leaves it unchanged.
    QTest::newRow("2026-02-10") << "2026-02-10" << "Tue";
    QTest::newRow("leap day") << "2024-02-29" << "Thu";
    QTest::newRow("2000-01-01") << "2000-01-01" << "Sat";
    QTest::newRow("slashes") << "2026/02/10" << "Tue";
    QTest::newRow("any separator") << "2026.02x10" << "Tue";
    QTest::newRow("sunday") << "2026-03-01" << "Sun";
    QTest::newRow("monday") << "2026-12-14" << "Mon";
    QTest::newRow("wednesday") << "2026-12-16" << "Wed";
    QTest::newRow("friday") << "2026-12-11" << "Fri";
    QTest::newRow("end of a 31-day month") << "2026-01-31" << "Sat";
    QTest::newRow("time after the date") << "2026-02-10 23:59:59" << "Tue";
    // Out-of-range parts carry: the 31st of April is the 1st of May, month 13 next January.
    QTest::newRow("31 April") << "2026-04-31" << "Fri";
    // Month 13 of 2025 carries to January 2026, so this row expects the day of 2026-01-01.
    QTest::newRow("month 13") << "2025-13-01" << "Thu";
}

void TestCode::extractDay()
{
    QFETCH(QString, date);
    QFETCH(QString, day);
    QCOMPARE(code::ExtractDay(date), day);
    QVERIFY(sink->events.isEmpty());
}

void TestCode::extractDayOfAnyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("short") << "2026-2";
    QTest::newRow("letters") << "abcd-ef-gh";
    QTest::newRow("unpadded") << "2018-1-5";
    QTest::newRow("signs") << "-999--9--9";
    QTest::newRow("exponent year") << "9e99-01-01";
    QTest::newRow("exponent parts") << "1e9-9e-9e";
    QTest::newRow("zeros") << "0000-00-00";
}

// Text that is not a date gives one of the seven names, or the message and empty text.
void TestCode::extractDayOfAnyText()
{
    QFETCH(QString, text);
    // A non-empty result must be one of these seven short names and come with no message; none of
    // these texts is required to give a particular day.
    const QStringList names{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const QString day = code::ExtractDay(text);
    // An empty result must come with exactly the one catch-all message and nothing else.
    if (day.isEmpty())
        QCOMPARE(sink->take(), QStringList{"msg:Something went wrong in code.ExtractDay()."});
    else
        QVERIFY2(names.contains(day) && sink->events.isEmpty(), qPrintable(day));
}

QTEST_MAIN(TestCode)
#include "tst_shared.moc"
