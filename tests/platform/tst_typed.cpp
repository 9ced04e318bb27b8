// Reading typed numbers, dates and times: the exact value meant, or a refusal.
#include <QtTest>

#include "platform/Typed.h"
#include "platform/XDate.h"

#include <cmath>
#include <optional>

using namespace corvella;

// Registers NumberField with Qt's meta-type system so that tooLargeIsToldFromNoNumber_data can
// declare a NumberField column and the test can read it back with QFETCH.
Q_DECLARE_METATYPE(corvella::NumberField)

class TestTyped : public QObject {
    Q_OBJECT
private slots:
    // Each slot ending in _data fills a table of rows, and QtTest then runs the slot of the same
    // name once for each row, fetching the columns by name.
    void numbers_data();
    void numbers();
    void negativeOnlyWhereAllowed();
    void tooLargeIsToldFromNoNumber_data();
    void tooLargeIsToldFromNoNumber();
    void dates_data();
    void dates();
    void dateRangeEndsWhereAsked();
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
    // Commas must fall every three digits counting left from the point, and the lead group holds
    // one to three digits. The refused rows "groups of one", "group of two", "group of four",
    // "lead of four" and "comma first" each break that rule in a different way.
    QTest::newRow("grouped with cents") << "1,250.00" << true << 1250.0;
    QTest::newRow("grouped millions") << "12,345,678.9" << true << 12345678.9;
    QTest::newRow("dollar") << "$7" << true << 7.0;
    // The minus may stand on either side of the dollar sign, but only once and only before the
    // digits. "two signs", "plus sign" and "trailing minus" are refused.
    QTest::newRow("minus before dollar") << "-$5.00" << true << -5.0;
    QTest::newRow("minus after dollar") << "$-5.00" << true << -5.0;
    QTest::newRow("blanks around") << "  3.25\t" << true << 3.25;
    QTest::newRow("many decimals") << "3.333" << true << 3.333;
    QTest::newRow("no whole part") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    // Empty or blank-only text reads as zero rather than being refused, so a cleared field counts
    // as 0.
    QTest::newRow("empty is zero") << "" << true << 0.0;
    QTest::newRow("blanks only are zero") << " \t " << true << 0.0;
    // "-0.00" must come back as +0.0. numbers() tests the sign bit because -0.0 == 0.0 under
    // double comparison, so the value check alone would pass a negative zero.
    QTest::newRow("minus zero is zero") << "-0.00" << true << 0.0;
    // This is the largest value read. One cent more, ten trillion, is refused, and
    // tooLargeIsToldFromNoNumber checks which message that refusal gets.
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
    // Exponent forms are refused even when the value would be small, so "1e3" never reads as 1000.
    QTest::newRow("exponent") << "1e3" << false << 0.0;
    QTest::newRow("huge exponent") << "1e400" << false << 0.0;
    // A run of 400 nines lies beyond the range of a double. It is refused here;
    // tooLargeIsToldFromNoNumber shows that it is refused as too large, not as no number.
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
    // Only the digits 0 to 9 are read. Digits from other Unicode scripts are refused.
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0662") << false << 0.0;
}

void TestTyped::numbers()
{
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QFETCH(double, value);
    // Called with the text alone, ReadNumber accepts a leading minus, as the "minus before dollar"
    // and "minus after dollar" rows show.
    const std::optional<double> got = ReadNumber(text);
    QCOMPARE(got.has_value(), reads);
    if (reads) {
        QCOMPARE(*got, value);
        // The result may carry a sign bit only when the expected value is negative. This catches
        // -0.0, which the equality check above lets through.
        QVERIFY(!std::signbit(*got) || value < 0);
    }
}

void TestTyped::negativeOnlyWhereAllowed()
{
    // The second argument says whether a negative is allowed. When it is false, "-5" is refused
    // while "5" still reads.
    QCOMPARE(ReadNumber("-5", true), std::optional<double>(-5.0));
    QCOMPARE(ReadNumber("-5", false), std::nullopt);
    // The dollar form is checked too, so the sign test does not depend on where the minus stands.
    QCOMPARE(ReadNumber("-$5", false), std::nullopt);
    QCOMPARE(ReadNumber("5", false), std::optional<double>(5.0));
    // The braces fill the field's name, whether a negative is allowed, and an example. A field
    // that refuses negatives adds "of 0 or more" to its message and quotes the example.
    QCOMPARE(NumberRefusal({"fee", false, "1.50"}, "abc"), QString("Please enter the fee as a number of 0 or more, such as 1.50."));
    // A field given only its name gets the example 1,250.00 and no range clause in its message.
    QCOMPARE(NumberRefusal({"amount"}, "abc"), QString("Please enter the amount as a number, such as 1,250.00."));
    // A count reads whole numbers only.
    const NumberField count{"deliveries", false, "1,250", true};
    // The fourth member makes the field a whole-number count. "1,250.00" still reads because its
    // cents are zero, while "12.5" is refused.
    QCOMPARE(ReadNumber("1,250", count), std::optional<double>(1250.0));
    QCOMPARE(ReadNumber("1,250.00", count), std::optional<double>(1250.0));
    QCOMPARE(ReadNumber("12.5", count), std::nullopt);
    // The count refuses negatives because its second member is false, and its message then says
    // "whole number of 0 or more".
    QCOMPARE(ReadNumber("-3", count), std::nullopt);
    QCOMPARE(NumberRefusal(count, "12.5"), QString("Please enter the deliveries as a whole number of 0 or more, such as 1,250."));
}

void TestTyped::tooLargeIsToldFromNoNumber_data()
{
    // The pay field allows negatives, so its too-large message gives a range starting at the
    // negative limit.
    const NumberField pay{"pay", true, "7.50"};
    const NumberField fee{"fee", false, "1.50"};
    const NumberField count{"deliveries", false, "1,250", true};
    const QString payTooLarge = "Please enter the pay as a number from -9,999,999,999,999.99 to 9,999,999,999,999.99; "
                                "a larger number is too large to keep to the cent.";
    const QString feeTooLarge = "Please enter the fee as a number from 0 to 9,999,999,999,999.99; "
                                "a larger number is too large to keep to the cent.";
    const QString countTooLarge = "Please enter the deliveries as a whole number from 0 to 9,999,999,999,999; "
                                  "a larger number is too large to keep exactly.";
    QTest::addColumn<NumberField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");   // empty: the number reads
    QTest::newRow("largest pay") << pay << "9,999,999,999,999.99" << "";
    QTest::newRow("ten trillion") << pay << "10000000000000" << payTooLarge;
    QTest::newRow("ten trillion grouped, dollar") << pay << "$10,000,000,000,000.00" << payTooLarge;
    // The value is below ten trillion, but it is rounded to the cent before the limit is checked.
    // Rounding .9999 up carries into 10,000,000,000,000.00, which is past the limit, so the text
    // is refused as too large.
    QTest::newRow("cents round up to ten trillion") << pay << "9999999999999.9999" << payTooLarge;
    QTest::newRow("negative ten trillion") << pay << "-10000000000000" << payTooLarge;
    QTest::newRow("four hundred nines") << pay << QString(400, u'9') << payTooLarge;
    // Cents after an overlong run of digits do not turn it into no number; the text is still told
    // as too large.
    QTest::newRow("four hundred nines and cents") << pay << QString(400, u'9') + ".50" << payTooLarge;
    QTest::newRow("fee too large") << fee << "10000000000000" << feeTooLarge;
    // A sign the field refuses is the fault, whatever the size.
    QTest::newRow("fee negative and too large") << fee << "-10000000000000"
                                                << "Please enter the fee as a number of 0 or more, such as 1.50.";
    // A count's limit has no cents, 9,999,999,999,999, and its message says "keep exactly" rather
    // than "to the cent".
    QTest::newRow("count too large") << count << "10,000,000,000,000" << countTooLarge;
    QTest::newRow("count largest") << count << "9,999,999,999,999" << "";
    // No number at all, however long.
    QTest::newRow("exponent") << pay << "1e400" << "Please enter the pay as a number, such as 7.50.";
    QTest::newRow("long letters") << pay << QString(400, u'x') << "Please enter the pay as a number, such as 7.50.";
    // A value smaller than a double can hold is refused as no number rather than read as zero.
    QTest::newRow("tiny beyond the doubles") << pay << "0." + QString(400, u'0') + "1"
                                             << "Please enter the pay as a number, such as 7.50.";
}

// A number too large to keep is refused as too large, with the range the field takes; a
// text that is no number keeps its own message.
void TestTyped::tooLargeIsToldFromNoNumber()
{
    QFETCH(NumberField, field);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    // ReadNumber with the field must succeed exactly when the expected refusal is empty.
    // NumberRefusal is compared only on the rows where a refusal is expected.
    QCOMPARE(ReadNumber(text, field).has_value(), refusal.isEmpty());
    if (!refusal.isEmpty())
        QCOMPARE(NumberRefusal(field, text), refusal);
}

void TestTyped::dates_data()
{
    // The form message quotes today's date, so the expected text is built each time the test runs.
    const QString form = "Please enter the date as YYYY-MM-DD, such as " + XDate::today().SQLDate() + ".";
    // The upper end of the range comes from LatestRecordDate(), which the row below names as a
    // year ahead.
    const QString range = "Please enter a date from 2000-01-01 to " + LatestRecordDate() + ".";
    // The message quotes the text without its surrounding blanks, as the "no day, blanks around"
    // row expects.
    auto noDay = [](const QString& text) { return "Please enter a real day: " + text + " is not a day of the calendar."; };
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");   // empty: accepted
    QTest::newRow("leap day") << "2024-02-29" << "";
    QTest::newRow("first day") << "2000-01-01" << "";
    QTest::newRow("today") << XDate::today().SQLDate() << "";
    QTest::newRow("a year ahead") << LatestRecordDate() << "";
    QTest::newRow("blanks around") << " 2024-03-05\t" << "";
    // The form YYYY-MM-DD, but no day of the calendar.
    QTest::newRow("no leap day") << "2023-02-29" << noDay("2023-02-29");
    QTest::newRow("30 February") << "2023-02-30" << noDay("2023-02-30");
    // 2100 is divisible by 100 but not by 400, so it has no 29 February.
    QTest::newRow("century without leap day") << "2100-02-29" << noDay("2100-02-29");
    QTest::newRow("31 April") << "2024-04-31" << noDay("2024-04-31");
    // Month 13, month 0 and day 0 get the calendar message, not the form message. The form check
    // therefore looks only at the digit counts and dashes.
    QTest::newRow("month 13") << "2024-13-01" << noDay("2024-13-01");
    QTest::newRow("month 0") << "2024-00-10" << noDay("2024-00-10");
    QTest::newRow("day 0") << "2024-03-00" << noDay("2024-03-00");
    QTest::newRow("no day, blanks around") << " 2023-02-29 " << noDay("2023-02-29");
    // Another form.
    QTest::newRow("short parts") << "2024-3-5" << form;
    QTest::newRow("slashes") << "2024/03/05" << form;
    QTest::newRow("blank inside") << "2024-03- 5" << form;
    // A sign inside a part makes the text the wrong form, so the parts are not read by a parser
    // that allows signs.
    QTest::newRow("sign in a part") << "2024-+3-05" << form;
    QTest::newRow("letters") << "abc" << form;
    // Unlike an empty number, an empty date is refused, with the form message.
    QTest::newRow("empty") << "" << form;
    QTest::newRow("blanks only") << "   " << form;
    // Outside the range.
    QTest::newRow("before 2000") << "1999-12-31" << range;
    // Year 0 passes the form and calendar checks and is refused only for lying outside the range.
    QTest::newRow("year 0") << "0000-01-01" << range;
    // Because it is built from LatestRecordDate(), this row stays one day past the end of the
    // range on whatever day the test runs.
    XDate after = XDate::fromText(LatestRecordDate());
    after.setDay(after.Day() + 1);
    QTest::newRow("a day more than a year ahead") << after.SQLDate() << range;
    QTest::newRow("far future") << "9999-12-31" << range;
}

void TestTyped::dates()
{
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    // DateRefusal returns nullopt when the date is accepted. value_or(QString()) turns that into
    // the empty string the column uses for acceptance.
    const std::optional<QString> got = DateRefusal(text, LatestRecordDate());
    QCOMPARE(got.value_or(QString()), refusal);
    // What is accepted is stored without the blanks; what is no day does not read.
    if (refusal.isEmpty())
        QCOMPARE(ReadDate(text), std::optional<QString>(text.trimmed()));
    else if (!refusal.startsWith("Please enter a date from"))
        QCOMPARE(ReadDate(text), std::nullopt);
}

void TestTyped::dateRangeEndsWhereAsked()
{
    // The end date passed in is inclusive: the same day is accepted and the next day is refused.
    QCOMPARE(DateRefusal("2026-03-05", "2026-03-05"), std::nullopt);
    QCOMPARE(DateRefusal("2026-03-06", "2026-03-05"),
             std::optional<QString>("Please enter a date from 2000-01-01 to 2026-03-05."));
    QCOMPARE(DateRefusal("2026-02-30", "2026-03-05"),
             std::optional<QString>("Please enter a real day: 2026-02-30 is not a day of the calendar."));
}

void TestTyped::times_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");    // "-": does not read
    // The stored form.
    QTest::newRow("afternoon") << "1731" << "1731";
    QTest::newRow("morning") << "0930" << "0930";
    QTest::newRow("midnight") << "0000" << "0000";
    QTest::newRow("last minute") << "2359" << "2359";
    QTest::newRow("not noted") << "" << "";
    QTest::newRow("blanks only") << "  " << "";
    QTest::newRow("blanks around") << " 1731 " << "1731";
    // Hours and minutes with a colon, on the 24-hour clock.
    QTest::newRow("colon") << "17:31" << "1731";
    // A one-digit hour is padded to two digits in the stored form, so "9:30" becomes "0930".
    QTest::newRow("colon, one-digit hour") << "9:30" << "0930";
    QTest::newRow("colon, two-digit hour") << "09:30" << "0930";
    QTest::newRow("colon, midnight") << "0:00" << "0000";
    QTest::newRow("colon, blanks around") << "\t23:59 " << "2359";
    // The 12-hour clock.
    QTest::newRow("pm") << "5:31pm" << "1731";
    QTest::newRow("am with a blank") << "9:30 am" << "0930";
    QTest::newRow("capitals") << "5:31 PM" << "1731";
    QTest::newRow("hour alone") << "5pm" << "1700";
    QTest::newRow("hour alone, blank") << "11 am" << "1100";
    // On the 12-hour clock, hour 12 first becomes 0 and pm then adds 12. For example, 12am becomes
    // 0000, 12:45pm becomes 0 + 12 = 1245, and 5:31pm becomes 1731.
    QTest::newRow("12am is midnight") << "12am" << "0000";
    QTest::newRow("12:15am") << "12:15am" << "0015";
    QTest::newRow("12pm is noon") << "12pm" << "1200";
    QTest::newRow("12:45pm") << "12:45pm" << "1245";
    QTest::newRow("two-digit hour pm") << "01:05pm" << "1305";
    // Anything else.
    QTest::newRow("three digits") << "930" << "-";
    QTest::newRow("five digits") << "17310" << "-";
    QTest::newRow("hour 24") << "2400" << "-";
    QTest::newRow("minute 60") << "1760" << "-";
    QTest::newRow("colon, hour 25") << "25:00" << "-";
    QTest::newRow("colon, hour 24") << "24:00" << "-";
    QTest::newRow("colon, minute 60") << "12:60" << "-";
    QTest::newRow("colon, one-digit minute") << "9:3" << "-";
    QTest::newRow("colon, no hour") << ":30" << "-";
    QTest::newRow("colon, three-digit hour") << "017:31" << "-";
    QTest::newRow("two colons") << "17:31:00" << "-";
    // An hour written alone reads only when am or pm follows it.
    QTest::newRow("hour alone, no am or pm") << "17" << "-";
    QTest::newRow("13pm") << "13pm" << "-";
    // With am or pm the hour must run from 1 to 12, so hour 0 and hour 13 are refused.
    QTest::newRow("0:00pm") << "0:00pm" << "-";
    QTest::newRow("0am") << "0am" << "-";
    // A 24-hour time or a four-digit time followed by pm is refused rather than guessed at.
    QTest::newRow("24-hour with pm") << "17:31pm" << "-";
    QTest::newRow("four digits with pm") << "0530pm" << "-";
    QTest::newRow("am alone") << "am" << "-";
    QTest::newRow("dots") << "5:31 p.m." << "-";
    QTest::newRow("letters") << "noon" << "-";
    QTest::newRow("blank inside") << "17 31" << "-";
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0667:\u0663\u0661") << "-";
}

void TestTyped::times()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    const std::optional<QString> got = ReadTime(text);
    // "-" stands for a time that does not read. The empty string means text that read as "not
    // noted".
    QCOMPARE(got.value_or("-"), stored);
    // The stored form is what the time field asks for.
    if (got)
        QVERIFY(IsTimeText(*got));
}

QTEST_APPLESS_MAIN(TestTyped)
#include "tst_typed.moc"
