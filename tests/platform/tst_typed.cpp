// Reading typed numbers, dates and times: the exact value meant, or a refusal.
#include <QtTest>

#include "platform/Typed.h"
#include "platform/XDate.h"

#include <cmath>
#include <optional>

using namespace corvella;

class TestTyped : public QObject {
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void negativeOnlyWhereAllowed();
    void dates_data();
    void dates();
    void times_data();
    void times();
};

void TestTyped::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<double>("value");
    // What the masks print and what a driver types.
    QTest::newRow("plain") << "1250" << true << 1250.0;
    QTest::newRow("grouped with cents") << "1,250.00" << true << 1250.0;
    QTest::newRow("grouped millions") << "12,345,678.9" << true << 12345678.9;
    QTest::newRow("dollar") << "$7" << true << 7.0;
    QTest::newRow("minus before dollar") << "-$5.00" << true << -5.0;
    QTest::newRow("minus after dollar") << "$-5.00" << true << -5.0;
    QTest::newRow("blanks around") << "  3.25\t" << true << 3.25;
    QTest::newRow("many decimals") << "3.333" << true << 3.333;
    QTest::newRow("no whole part") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("empty is zero") << "" << true << 0.0;
    QTest::newRow("minus zero is zero") << "-0.00" << true << 0.0;
    QTest::newRow("just under the limit") << "9,999,999,999,999.99" << true << 9999999999999.99;
    // Anything else.
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("trailing letters") << "12abc" << false << 0.0;
    QTest::newRow("groups of one") << "1,2,3" << false << 0.0;
    QTest::newRow("group of two") << "12,50" << false << 0.0;
    QTest::newRow("group of four") << "1,2500" << false << 0.0;
    QTest::newRow("lead of four") << "1250,000" << false << 0.0;
    QTest::newRow("comma first") << ",250" << false << 0.0;
    QTest::newRow("grouping in decimals") << "1.250,00" << false << 0.0;
    QTest::newRow("two points") << "12.3.4" << false << 0.0;
    QTest::newRow("exponent") << "1e3" << false << 0.0;
    QTest::newRow("huge exponent") << "1e400" << false << 0.0;
    QTest::newRow("four hundred nines") << QString(400, u'9') << false << 0.0;
    QTest::newRow("ten trillion") << "10000000000000" << false << 0.0;
    QTest::newRow("hours and minutes") << "8:30" << false << 0.0;
    QTest::newRow("blank inside") << "1 250" << false << 0.0;
    QTest::newRow("sign only") << "-" << false << 0.0;
    QTest::newRow("dollar only") << "$" << false << 0.0;
    QTest::newRow("point only") << "." << false << 0.0;
    QTest::newRow("two signs") << "--5" << false << 0.0;
    QTest::newRow("plus sign") << "+5" << false << 0.0;
    QTest::newRow("trailing minus") << "5-" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0662") << false << 0.0;
}

void TestTyped::numbers()
{
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QFETCH(double, value);
    const std::optional<double> got = ReadNumber(text);
    QCOMPARE(got.has_value(), reads);
    if (reads) {
        QCOMPARE(*got, value);
        QVERIFY(!std::signbit(*got) || value < 0);
    }
}

void TestTyped::negativeOnlyWhereAllowed()
{
    QCOMPARE(ReadNumber("-5", true), std::optional<double>(-5.0));
    QCOMPARE(ReadNumber("-5", false), std::nullopt);
    QCOMPARE(ReadNumber("-$5", false), std::nullopt);
    QCOMPARE(ReadNumber("5", false), std::optional<double>(5.0));
    QCOMPARE(NumberRefusal({"fee", false, "1.50"}), QString("Please enter the fee as a number of 0 or more, such as 1.50."));
    QCOMPARE(NumberRefusal({"amount"}), QString("Please enter the amount as a number, such as 1,250.00."));
    // A count reads whole numbers only.
    const NumberField count{"deliveries", false, "1,250", true};
    QCOMPARE(ReadNumber("1,250", count), std::optional<double>(1250.0));
    QCOMPARE(ReadNumber("1,250.00", count), std::optional<double>(1250.0));
    QCOMPARE(ReadNumber("12.5", count), std::nullopt);
    QCOMPARE(ReadNumber("-3", count), std::nullopt);
    QCOMPARE(NumberRefusal(count), QString("Please enter the deliveries as a whole number of 0 or more, such as 1,250."));
}

void TestTyped::dates_data()
{
    const QString form = "Please enter the date as YYYY-MM-DD, such as " + XDate::today().SQLDate() + ".";
    const QString range = "Please enter a date from 2000-01-01 to " + LatestRecordDate() + ".";
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");   // empty: accepted
    QTest::newRow("leap day") << "2024-02-29" << "";
    QTest::newRow("first day") << "2000-01-01" << "";
    QTest::newRow("today") << XDate::today().SQLDate() << "";
    QTest::newRow("a year ahead") << LatestRecordDate() << "";
    QTest::newRow("no leap day") << "2023-02-29" << form;
    QTest::newRow("30 February") << "2023-02-30" << form;
    QTest::newRow("month 13") << "2024-13-01" << form;
    QTest::newRow("day 0") << "2024-03-00" << form;
    QTest::newRow("short parts") << "2024-3-5" << form;
    QTest::newRow("slashes") << "2024/03/05" << form;
    QTest::newRow("trailing blank") << "2024-03-05 " << form;
    QTest::newRow("letters") << "abc" << form;
    QTest::newRow("empty") << "" << form;
    QTest::newRow("before 2000") << "1999-12-31" << range;
    QTest::newRow("year 0") << "0000-01-01" << form;
    XDate after = XDate::fromText(LatestRecordDate());
    after.setDay(after.Day() + 1);
    QTest::newRow("a day more than a year ahead") << after.SQLDate() << range;
    QTest::newRow("far future") << "9999-12-31" << range;
}

void TestTyped::dates()
{
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    const std::optional<QString> got = RecordDateRefusal(text);
    QCOMPARE(got.value_or(QString()), refusal);
}

void TestTyped::times_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    QTest::newRow("afternoon") << "1731" << true;
    QTest::newRow("morning") << "0930" << true;
    QTest::newRow("midnight") << "0000" << true;
    QTest::newRow("last minute") << "2359" << true;
    QTest::newRow("not noted") << "" << true;
    QTest::newRow("three digits") << "930" << false;
    QTest::newRow("colon") << "17:31" << false;
    QTest::newRow("hour 24") << "2400" << false;
    QTest::newRow("minute 60") << "1760" << false;
    QTest::newRow("letters") << "5pm" << false;
    QTest::newRow("five digits") << "17310" << false;
}

void TestTyped::times()
{
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QCOMPARE(IsTimeText(text), reads);
}

QTEST_APPLESS_MAIN(TestTyped)
#include "tst_typed.moc"
