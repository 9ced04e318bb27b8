// Number masks and the text-to-number conversions.
#include <QtTest>
#include <QLocale>

#include <cmath>
#include <limits>

#include "platform/Format.h"

using namespace corvella;

// Qt Test runs each private slot as one test, in declaration order; a slot whose name ends in
// _data is not a test itself but fills the table that the slot of the same stem runs once per row.
class TestFormat : public QObject {
    Q_OBJECT
private slots:
    void masks_data();
    void masks();
    void rounding_data();
    void rounding();
    void roundTripThroughUnformat();
    void centSums();
    void decimalSums_data();
    void decimalSums();
    void quotients_data();
    void quotients();
    void wholeMultiples();
    void intVal_data();
    void intVal();
    void ignoresLocale();
    void val_data();
    void val();
    void unformat_data();
    void unformat();
    void str();
    void plainNumber_data();
    void plainNumber();
    void maskReusingAnAddress();
};

void TestFormat::masks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // Takes the columns in the order they were added (mask, value, expected), so each row fits on
    // one line; the literals become QString before they are appended, matching the QString
    // columns.
    auto row = [](const char* name, const QString& mask, double value, const QString& expected) {
        QTest::newRow(name) << mask << value << expected;
    };

    // Money fields and list sums: one forced integer digit, two decimals, no grouping.
    row("###0.00 zero", "###0.00", 0, "0.00");
    // Zero placeholders after the point pad the fraction, so 2.5 shows 2.50.
    row("###0.00 half", "###0.00", 2.5, "2.50");
    row("###0.00 thousands not grouped", "###0.00", 1234.5, "1234.50");
    // With no "-" in the mask the sign is simply lost: -2.5 shows 2.50.
    row("###0.00 negative has no sign", "###0.00", -2.5, "2.50");

    // A leading "-" shows only for negative values.
    row("-###0.00 zero", "-###0.00", 0, "0.00");
    row("-###0.00 positive", "-###0.00", 1234.5, "1234.50");
    row("-###0.00 negative", "-###0.00", -3, "-3.00");
    // The sign follows the rounded value: -0.001 rounds to 0.00, so no "-" appears.
    row("-###0.00 tiny negative rounds to unsigned zero", "-###0.00", -0.001, "0.00");

    // Three sections with an empty zero section.
    row("tip positive", "###0.00;-###0.00;", 2.5, "2.50");
    row("tip negative", "###0.00;-###0.00;", -2, "-2.00");
    // A value of exactly zero takes the third section, which is empty here, so the cell shows
    // nothing.
    row("tip zero is empty", "###0.00;-###0.00;", 0, "");
    row("tip negative zero is empty", "###0.00;-###0.00;", -0.0, "");
    // The section is picked by the raw value, not the rounded one: 0.001 is not zero, so it takes
    // the first section and shows 0.00 rather than the empty zero section.
    row("tip near zero uses first section", "###0.00;-###0.00;", 0.001, "0.00");

    // The hours mask: the negative section is empty, the zero section a lone double quote.
    row("hours positive", "#0.00;;\"", 7.5, "7.50");
    row("hours fraction", "#0.00;;\"", 0.25, "0.25");
    row("hours negative is empty", "#0.00;;\"", -1, "");
    row("hours zero", "#0.00;;\"", 0, "\"");

    // Grouping applies to the whole integer part.
    row("###,##0.00 grouped", "###,##0.00", 1234.5, "1,234.50");
    row("###,##0.00 zero", "###,##0.00", 0, "0.00");
    row("###,##0.00 millions", "###,##0.00", 1234567.891, "1,234,567.89");
    // 999.995 rounds up to 1000.00, and the carried digit still gets its group separator.
    row("###,##0.00 carry opens a group", "###,##0.00", 999.995, "1,000.00");
    row("###,##0.00 below a thousand", "###,##0.00", 999.5, "999.50");
    row("###,##0.00 loss has no sign", "###,##0.00", -150.25, "150.25");
    row("-###,##0.00 grouped", "-###,##0.00", 1234.5, "1,234.50");
    row("-###,##0.00 zero", "-###,##0.00", 0, "0.00");
    row("-###,##0.00 negative", "-###,##0.00", -12, "-12.00");
    row("-###,##0.00 negative millions", "-###,##0.00", -1234567.5, "-1,234,567.50");
    row("###,##0 grouped", "###,##0", 1234, "1,234");
    row("###,##0 small", "###,##0", 40, "40");
    row("###,##0 zero", "###,##0", 0, "0");
    row("###,##0 million", "###,##0", 1000000, "1,000,000");
    // The Settings window's historical totals.
    row("#,###,##0.00 deposits", "#,###,##0.00", 6184.52, "6,184.52");
    row("#,###,##0.00 zero", "#,###,##0.00", 0, "0.00");
    row("#,###,##0.00 millions", "#,###,##0.00", 1234567.5, "1,234,567.50");
    row("#,###,##0 deliveries", "#,###,##0", 612, "612");
    row("#,###,##0 grouped", "#,###,##0", 12345, "12,345");
    // With no decimals, 12.5 rounds half away from zero to 13.
    row("#,###,##0 rounds", "#,###,##0", 12.5, "13");
    row("#,###,##0 zero", "#,###,##0", 0, "0");

    // Escaped and plain dollar signs.
    row("revenue per delivery", "\\$###,##0.00;0.00;0.00", 60.5 / 3, "$20.17");
    row("revenue per delivery grouped", "\\$###,##0.00;0.00;0.00", 1234.5, "$1,234.50");
    row("revenue per delivery zero", "\\$###,##0.00;0.00;0.00", 0, "0.00");
    row("revenue per delivery negative", "\\$###,##0.00;0.00;0.00", -5, "5.00");
    // An unescaped dollar is literal too; the second section carries no sign, so -1.25 shows
    // $1.25.
    row("ave tip sections positive", "$#0.00;$0.00;$0.00", 2.5, "$2.50");
    row("ave tip sections zero", "$#0.00;$0.00;$0.00", 0, "$0.00");
    row("ave tip sections negative", "$#0.00;$0.00;$0.00", -1.25, "$1.25");
    row("$#0.00", "$#0.00", 16.25, "$16.25");
    row("$#0.00 zero", "$#0.00", 0, "$0.00");
    row("$0.00", "$0.00", 3, "$3.00");
    // An escaped "#" prints itself instead of acting as a digit placeholder: 5 shows #5.
    row("escaped digit placeholder", "\\#0", 5, "#5");
    // An escaped ";" does not split sections: the mask is one section of two digit placeholders
    // around a literal ";", so 12 shows 1;2.
    row("escaped section separator", "0\\;0", 12, "1;2");

    // Percentages.
    row("##0% two of three", "##0%", 2.0 / 3, "67%");
    row("##0% none", "##0%", 0, "0%");
    row("##0% all", "##0%", 1, "100%");
    row("##0.00% ratio", "##0.00%", 0.8, "80.00%");
    row("##0.00% quarter", "##0.00%", 0.25, "25.00%");
    row("##0.00% zero", "##0.00%", 0, "0.00%");

    // No forced integer digit.
    row("###.00 under one", "###.00", 0.5, ".50");
    row("###.00 zero", "###.00", 0, ".00");
    row("###.00 thousands", "###.00", 1234.5, "1234.50");
    row("###.00 rate", "###.00", 650.0 / 20, "32.50");
    row("######.00 under one", "######.00", 0.5, ".50");
    // Placeholders set no upper limit: all seven integer digits of 1234567.5 show.
    row("######.00 more digits than places", "######.00", 1234567.5, "1234567.50");
    row("######.00;; positive", "######.00;;", 1234.5, "1234.50");
    row("######.00;; fraction", "######.00;;", 0.75, ".75");
    row("######.00;; zero is empty", "######.00;;", 0, "");
    row("######.00;; negative is empty", "######.00;;", -3, "");
    // A zero section of "0.00" only changes zero itself; 0.5 still uses the first section and
    // shows .50.
    row("######.00;;0.00 zero", "######.00;;0.00", 0, "0.00");
    row("######.00;;0.00 half", "######.00;;0.00", 0.5, ".50");
    row("ave rev positive", "######.00;######.00;0.00", 12.5, "12.50");
    // The second section has no "-", so -12.5 shows 12.50.
    row("ave rev negative", "######.00;######.00;0.00", -12.5, "12.50");
    row("ave rev zero", "######.00;######.00;0.00", 0, "0.00");
    row("payouts under one", "###,###.00;;0.00", 0.5, ".50");
    row("payouts zero", "###,###.00;;0.00", 0, "0.00");
    row("payouts grouped", "###,###.00;;0.00", 1234567.5, "1,234,567.50");

    // Forced integer digits and whole numbers.
    row("##0.00 under one", "##0.00", 0.5, "0.50");
    row("##0.00 one and a half", "##0.00", 1.5, "1.50");
    row("##0.00 zero", "##0.00", 0, "0.00");
    row("##0.00 cents", "##0.00", 0.15, "0.15");
    row("##0.00 not grouped", "##0.00", 1234.5, "1234.50");
    // 200 / 3 is 66.67, which rounds to 67.
    row("##0 rounds", "##0", 200.0 / 3, "67");
    row("##0 all digits shown", "##0", 12345, "12345");
    row("##0 zero", "##0", 0, "0");
    row("##0 under a half", "##0", 0.4, "0");
    row("#####0.00 large", "#####0.00", 123456.789, "123456.79");
    row("#####0.00 zero", "#####0.00", 0, "0.00");
    // Each "0" forces a digit, so 5 is padded to 05.
    row("00 pads", "00", 5, "05");
    row("00 two digits", "00", 12, "12");
    // A lone "#" forces nothing, so zero shows as an empty string.
    row("# zero is empty", "#", 0, "");
    row("# digit", "#", 7, "7");
    row("0 zero", "0", 0, "0");
    // Half away from zero: 2.5 shows 3, not the 2 that round-half-to-even would give.
    row("0 rounds half away", "0", 2.5, "3");
}

// Compares Format's text exactly, once for each row of masks_data.
void TestFormat::masks()
{
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(Format(value, mask), expected);
}

void TestFormat::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // Values that are halves in decimal but slightly below in binary.
    QTest::newRow("2.675") << 2.675 << "2.68";
    QTest::newRow("1.005") << 1.005 << "1.01";
    QTest::newRow("0.125") << 0.125 << "0.13";
    QTest::newRow("0.285") << 0.285 << "0.29";
    QTest::newRow("1.115") << 1.115 << "1.12";
    QTest::newRow("-2.675") << -2.675 << "-2.68";
    // Plain money values and sums with binary noise keep their cents.
    QTest::newRow("42.21") << 42.21 << "42.21";
    QTest::newRow("15.75") << 15.75 << "15.75";
    QTest::newRow("0.1+0.2") << (0.1 + 0.2) << "0.30";
    QTest::newRow("0.1+0.2+0.3") << (0.1 + 0.2 + 0.3) << "0.60";
    // A value truly below the half must still round down, so 0.12499 stays 0.12.
    QTest::newRow("just below a half") << 0.12499 << "0.12";
    QTest::newRow("thirds") << 10.0 / 3 << "3.33";
    // The carry reaches the integer part: 9.999 shows 10.00.
    QTest::newRow("carry to the integer") << 9.999 << "10.00";
}

// Three routines must agree per row: Format's text, Cents as that text's digits (2.675 gives
// "2.68", so 268) and RoundCents as the value that text reads back as (2.68).
void TestFormat::rounding()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(Format(value, "-###0.00"), expected);
    // Cents round as the mask does, and read back as the amount shown.
    QCOMPARE(Cents(value), QString(expected).remove('.').toLongLong());
    QCOMPARE(RoundCents(value), Val(expected));
}

// Steps of 997 cents give 2007 amounts, from 0.00 to 19,999.82, crossing many thousands so the
// grouping comma is read back too.
void TestFormat::roundTripThroughUnformat()
{
    // A cell written with a money mask reads back as the amount it shows, to the cent.
    for (qint64 cents = 0; cents < 2000000; cents += 997) {
        const double amount = double(cents) / 100;
        const QString text = Format(amount, "###,##0.00");
        // QCOMPARE on doubles is a fuzzy compare, so this checks the amount to within rounding
        // noise, not bit for bit.
        QCOMPARE(Unformat(text), amount);
        // The negative round trip goes through Val, since Unformat drops a minus sign.
        QCOMPARE(Val(Format(-amount, "-###0.00")), -amount);
    }
}

// An amount's cents are those its two-decimal text shows; a value that is no number counts
// as nothing.
void TestFormat::centSums()
{
    // -0.004 shows as 0.00, so it holds no cents.
    QCOMPARE(Cents(-0.004), qint64(0));
    // 123456789012.34 still keeps its cents exactly: 12345678901234.
    QCOMPARE(Cents(123456789012.34), qint64(12345678901234));
    QCOMPARE(Cents(std::numeric_limits<double>::quiet_NaN()), qint64(0));
    QCOMPARE(Cents(std::numeric_limits<double>::infinity()), qint64(0));
    // 1e17 dollars would be 1e19 cents, past the largest qint64 (about 9.22e18), so it counts as
    // nothing like NaN and infinity.
    QCOMPARE(Cents(1e17), qint64(0));
}

// Amounts add as the decimals they are written as; the total is rounded once, when shown.
void TestFormat::decimalSums_data()
{
    QTest::addColumn<QList<double>>("amounts");
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << QList<double>{} << 0.0 << "0.00";
    // In doubles 0.1 + 0.2 - 0.3 is about 5.55e-17; as decimals it is exactly zero.
    QTest::newRow("cancelling") << QList<double>{0.1, 0.2, -0.3} << 0.0 << "0.00";
    // Ten doubles of 0.1 add to 0.9999999999999999; as decimals they make 1.
    QTest::newRow("ten dimes") << QList<double>{0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1} << 1.0 << "1.00";
    // Doubles would add up to 3.6949999999999998 and show 3.69.
    QTest::newRow("half a cent reached exactly") << QList<double>{1.005, 2.675, 0.015} << 3.695 << "3.70";
    QTest::newRow("four decimals") << QList<double>{10.0076, 0.005} << 10.0126 << "10.01";
    QTest::newRow("nine decimals") << QList<double>{0.123456789, 0.876543211, 0.000000005} << 1.000000005 << "1.00";
    // 1e-15 rounds to nothing at the twelfth decimal and 0.1 + 0.2 counts as 0.3, so the total is
    // exactly the double 0.3.
    QTest::newRow("below the twelfth decimal") << QList<double>{0.1 + 0.2, 1e-15} << 0.3 << "0.30";
    // -2.005 is an exact half cent and rounds away from zero to -2.01.
    QTest::newRow("negative") << QList<double>{-1.004, -1.001} << -2.005 << "-2.01";
    // 9999999999999.99 + 0.01 is exactly 1e13.
    QTest::newRow("large") << QList<double>{9999999999999.99, 0.01} << 1e13 << "10000000000000.00";
    // Binary noise below the twelfth decimal, as another program stores 0.7 + 0.1: each amount
    // counts as the decimal it stands for, rounded half away from zero at the twelfth place.
    QTest::newRow("noise below the amount") << QList<double>{0.7 + 0.1, 0.01} << 0.81 << "0.81";
    QTest::newRow("noise below, negative") << QList<double>{-(0.7 + 0.1), -0.01} << -0.81 << "-0.81";
    // Each value one step below a whole counts as that whole: 1 - 2 - 2 gives -3.
    QTest::newRow("noise below wholes") << QList<double>{std::nextafter(1.0, 0.0), std::nextafter(-2.0, 0.0),
                                                        std::nextafter(-2.0, 0.0)}
                                        << -3.0 << "-3.00";
    // Each 5e-13 is exactly half a unit at the twelfth place and rounds away to +/-1e-12; three
    // such units with two signs leave 1e-12.
    QTest::newRow("half a unit at the thirteenth decimal") << QList<double>{5e-13, 1, -5e-13, -1, 5e-13} << 1e-12
                                                           << "0.00";
    // 4.9e-13 is under half a unit, so both round to zero and the total is 1.
    QTest::newRow("under half a unit") << QList<double>{4.9e-13, 1, -4.9e-13} << 1.0 << "1.00";
}

// Each row is summed twice: once in a single pass, and once as even and odd positions in separate
// sums merged at the end.
void TestFormat::decimalSums()
{
    QFETCH(QList<double>, amounts);
    QFETCH(double, total);
    QFETCH(QString, shown);
    DecimalSum sum;
    DecimalSum half;
    for (int i = 0; i < amounts.size(); ++i) {
        sum.add(amounts[i]);
        if (i % 2 == 0)
            half.add(amounts[i]);
    }
    // Exactly the double nearest the total (a fuzzy compare would let a unit of 1e-12 pass).
    QCOMPARE(PlainNumber(sum.value()), PlainNumber(total));
    QCOMPARE(Format(sum.value(), "-###0.00"), shown);
    // Two partial sums added together are the same total.
    DecimalSum other;
    for (int i = 1; i < amounts.size(); i += 2)
        other.add(amounts[i]);
    // Merging one DecimalSum into another must give the same total as adding every amount in turn,
    // whatever the split.
    half.add(other);
    QCOMPARE(PlainNumber(half.value()), PlainNumber(total));
}

// Averages are the exact quotient of the decimals, rounded once, half away from zero, as sums
// are. Each row names the double division's figure where it differs.
void TestFormat::quotients_data()
{
    // Dividend and divisor are lists summed into DecimalSums before dividing; decimals is the
    // number of places the quotient is rounded to.
    QTest::addColumn<QList<double>>("dividend");
    QTest::addColumn<QList<double>>("divisor");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("plain");   // the quotient's shortest text
    QTest::addColumn<QString>("shown");
    using L = QList<double>;
    const QString money = QStringLiteral("-###0.00");
    // 27.834999999999997 by doubles, shown 27.83.
    QTest::newRow("half cent over a count") << L{167.01} << L{6} << 2 << money << "27.84" << "27.84";
    // 7.35 / 6 is 1.225, rounded to 1.23.
    QTest::newRow("half cent, small") << L{7.35} << L{6} << 2 << money << "1.23" << "1.23";
    QTest::newRow("half cent under a dime") << L{0.21} << L{6} << 2 << money << "0.04" << "0.04";
    QTest::newRow("summed dividend") << L{100, 60, 7.01} << L{6} << 2 << money << "27.84" << "27.84";
    // 7.34 / 6 is 1.2233..., rounded down to 1.22.
    QTest::newRow("below the half") << L{7.34} << L{6} << 2 << money << "1.22" << "1.22";
    // The plain text is the shortest one, "15", while the mask pads it to 15.00.
    QTest::newRow("whole quotient") << L{600} << L{40} << 2 << money << "15" << "15.00";
    QTest::newRow("negative, away from zero") << L{-7.35} << L{6} << 2 << money << "-1.23" << "-1.23";
    QTest::newRow("negative divisor") << L{7.35} << L{-6} << 2 << money << "-1.23" << "-1.23";
    QTest::newRow("both negative") << L{-7.35} << L{-6} << 2 << money << "1.23" << "1.23";
    // Amounts stored with binary noise below them (0.7 + 0.1, or 167.01 one step below) divide
    // as the decimals they stand for.
    QTest::newRow("noisy amounts over a count") << L{0.7 + 0.1, 0.01} << L{2} << 2 << money << "0.41" << "0.41";
    QTest::newRow("noisy negative amounts") << L{-(0.7 + 0.1), -0.01} << L{2} << 2 << money << "-0.41" << "-0.41";
    QTest::newRow("half cent one step below") << L{std::nextafter(167.01, 0.0)} << L{6} << 2 << money << "27.84"
                                              << "27.84";
    QTest::newRow("negative half cent one step below") << L{std::nextafter(-167.01, 0.0)} << L{6} << 2 << money
                                                       << "-27.84" << "-27.84";
    // -0.01 / 3 rounds to zero, and the plain text is "0" with no minus.
    QTest::newRow("negative rounding to zero") << L{-0.01} << L{3} << 2 << money << "0" << "0.00";
    QTest::newRow("zero dividend") << L{0} << L{7} << 2 << money << "0" << "0.00";
    // A zero divisor, or an empty list that sums to zero, gives 0 instead of infinity or NaN.
    QTest::newRow("zero divisor") << L{5} << L{0} << 2 << money << "0" << "0.00";
    QTest::newRow("no divisor at all") << L{5} << L{} << 2 << money << "0" << "0.00";
    // Hours: 18.374999999999996 by doubles.
    QTest::newRow("over decimal hours") << L{7.35} << L{0.25, 0.15} << 2 << money << "18.38" << "18.38";
    QTest::newRow("hours cancelling") << L{10} << L{0.1, 0.2, -0.3} << 2 << money << "0" << "0.00";
    // A percent mask shows two places fewer: 0.145 is 14.499999999999998 times 100 by doubles.
    QTest::newRow("percent") << L{29} << L{200} << 2 << "##0%" << "0.15" << "15%";
    // 1 / 160 is 0.00625; four places give 0.0063, shown 0.63%.
    QTest::newRow("percent with decimals") << L{1} << L{160} << 4 << "-##0.00%" << "0.0063" << "0.63%";
    // 2900 / 200 is 14.5, rounded with no places to 15.
    QTest::newRow("whole places") << L{2900} << L{200} << 0 << "##0" << "15" << "15";
    // 2000000000000.03 / 2 is 1000000000000.015, rounded half away to .02.
    QTest::newRow("large") << L{2000000000000.03} << L{2} << 2 << money << "1000000000000.02" << "1000000000000.02";
    // Past 2^53 hundredths: the nearest double, through its decimal text.
    QTest::newRow("past the doubles' whole numbers") << L{1e15} << L{3} << 2 << money << "333333333333333.3"
                                                      << "333333333333333.30";
    // 30000000000.000003 / 2 is 15000000000.0000015, which rounds at six places to .000002.
    QTest::newRow("six places") << L{30000000000, 0.000003} << L{2} << 6 << "0.000000" << "15000000000.000002"
                                << "15000000000.000002";
    // A sum that is not kept exactly divides as doubles do.
    QTest::newRow("inexact dividend") << L{1e20} << L{4} << 2 << money << "25000000000000000000"
                                      << "25000000000000000000.00";
}

void TestFormat::quotients()
{
    QFETCH(QList<double>, dividend);
    QFETCH(QList<double>, divisor);
    QFETCH(int, decimals);
    QFETCH(QString, mask);
    QFETCH(QString, plain);
    QFETCH(QString, shown);
    // Both sides are exact decimal sums before Quotient divides them.
    DecimalSum top, bottom;
    for (double a : dividend)
        top.add(a);
    for (double a : divisor)
        bottom.add(a);
    const double q = Quotient(top, bottom, decimals);
    QCOMPARE(PlainNumber(q), plain);
    QCOMPARE(Format(q, mask), shown);
    // A whole divisor (a count) gives the very same quotient, and so do two counts.
    auto whole = [](const QList<double>& l) {
        // An empty list counts as whole because QList::value(0) yields 0 there; the 1e18 bound
        // keeps the qint64 conversion below in range.
        return l.size() <= 1 && std::fabs(l.value(0)) < 1e18 && l.value(0) == std::trunc(l.value(0));
    };
    if (whole(divisor)) {
        // The overload taking a count must give the same text; for "no divisor at all" the count
        // is 0, which must also yield 0.
        QCOMPARE(PlainNumber(Quotient(top, qint64(divisor.value(0)), decimals)), plain);
        // Ratio divides two counts; 1e15 over 3 qualifies, so it must also give 333333333333333.3.
        if (whole(dividend))
            QCOMPARE(PlainNumber(Ratio(qint64(dividend.value(0)), qint64(divisor.value(0)), decimals)), plain);
    }
}

// A sum times a whole number stays exact (an app's share of hours and expenses), and a
// product past the exact range is the plain double one.
void TestFormat::wholeMultiples()
{
    // Multiplying by a whole keeps the decimal exact: 0.1 times 3 is 0.3, where doubles give
    // 0.30000000000000004.
    QCOMPARE(PlainNumber(DecimalSum::of(0.1).times(3).value()), QString("0.3"));
    QCOMPARE(PlainNumber(DecimalSum::of(-7.35).times(-2).value()), QString("14.7"));
    QCOMPARE(PlainNumber(DecimalSum::of(7.35).times(0).value()), QString("0"));
    // 7.35 over the share 1/3 of 1.2 hours is 7.35 x 3 over 1.2: 18.375, shown 18.38.
    QCOMPARE(PlainNumber(Quotient(DecimalSum::of(7.35).times(3), DecimalSum::of(1.2).times(1), 2)), QString("18.38"));
    // 1e19 times 100 is past the exact range, so the value is the double product 1e21.
    const DecimalSum huge = DecimalSum::of(1e19).times(100);
    QCOMPARE(huge.value(), 1e21);
    // 1e21 / 4 is 2.5e20, divided as doubles.
    QCOMPARE(Quotient(huge, 4, 2), 2.5e20);
    QCOMPARE(PlainNumber(DecimalSum::of(1e19).times(std::numeric_limits<qint64>::max()).value()),
             PlainNumber(1e19 * double(std::numeric_limits<qint64>::max())));
}

// IntVal reads into qint64 directly, so 9007199254740993, which no double holds, comes back exact.
void TestFormat::intVal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::newRow("beyond a double's 53 bits") << "9007199254740993" << Q_INT64_C(9007199254740993);
    QTest::newRow("largest") << "9223372036854775807" << std::numeric_limits<qint64>::max();
    // Text past either limit clamps to that limit instead of wrapping or giving 0.
    QTest::newRow("beyond the largest") << "99999999999999999999" << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << "-9223372036854775808" << std::numeric_limits<qint64>::min();
    QTest::newRow("beyond the smallest") << "-9223372036854775809" << std::numeric_limits<qint64>::min();
    // Leading blanks and tabs are skipped, a plus is accepted, and reading stops at the first
    // non-digit.
    QTest::newRow("blanks, sign and trailing text") << " \t+42abc" << qint64(42);
    // The fraction is cut off, not rounded: 12.9 gives 12.
    QTest::newRow("a fraction is dropped") << "12.9" << qint64(12);
    QTest::newRow("no number") << "x1" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
}

void TestFormat::intVal()
{
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QCOMPARE(IntVal(text), value);
}

// Under a German locale the decimal mark is a comma and groups use points; all three routines must
// still use the point and comma.
void TestFormat::ignoresLocale()
{
    // A default-constructed QLocale is a copy of the current default, kept to restore it.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString grouped = Format(1234.5, "-###,##0.00");
    const double read = Val("1.5");
    const QString plain = Str(12.5);
    // The default is restored before any QCOMPARE, since a failing QCOMPARE returns from the slot
    // and would leave the German locale for later tests.
    QLocale::setDefault(saved);
    QCOMPARE(grouped, QString("1,234.50"));
    QCOMPARE(read, 1.5);
    QCOMPARE(plain, QString("12.5"));
}

void TestFormat::val_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("trailing letters") << "12abc" << 12.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("negative fraction") << "-5.5x" << -5.5;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("leading blank") << " 7" << 7.0;
    QTest::newRow("leading tab") << "\t8" << 8.0;
    // Val stops at a comma, so "1,234" reads as 1, while Unformat would give 1234.
    QTest::newRow("stops at comma") << "1,234" << 1.0;
    QTest::newRow("plus sign") << "+3" << 3.0;
    QTest::newRow("no integer digit") << ".5" << 0.5;
    QTest::newRow("negative no integer digit") << "-.5" << -0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    // A sign must be followed at once by a digit or point, so "- 5" reads as 0.
    QTest::newRow("sign then blank") << "- 5" << 0.0;
    // A leading dollar stops Val at once; Unformat reads the same text as 12.
    QTest::newRow("currency first") << "$12" << 0.0;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("negative exponent") << "2.5e-1x" << 0.25;
    // An exponent with no digits is ignored, leaving the number before it.
    QTest::newRow("exponent without digits") << "1e" << 1.0;
    QTest::newRow("exponent sign without digits") << "4E+z" << 4.0;
    QTest::newRow("money text") << "1234.50" << 1234.5;
}

void TestFormat::val()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(Val(text), expected);
}

// As the rows show, Unformat skips signs, blanks, commas, dollars and letters, so "1e3" reads as
// 13, but a second point ends the number.
void TestFormat::unformat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("grouped") << "1,234.50" << 1234.5;
    QTest::newRow("dollar") << "$12" << 12.0;
    QTest::newRow("minus dropped") << "-5.00" << 5.0;
    QTest::newRow("no digits") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks inside") << " 1 2 " << 12.0;
    QTest::newRow("letters after") << "$1,234.56abc" << 1234.56;
    QTest::newRow("two points") << "1.2.3" << 1.2;
    QTest::newRow("exponent letter dropped") << "1e3" << 13.0;
}

void TestFormat::unformat()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(Unformat(text), expected);
}

// Whole doubles show with no ".0", negative zero shows as "0", and the qint64 overload prints the
// integer as it is.
void TestFormat::str()
{
    QCOMPARE(Str(5.0), QString("5"));
    QCOMPARE(Str(-3.0), QString("-3"));
    QCOMPARE(Str(12.5), QString("12.5"));
    QCOMPARE(Str(0.1), QString("0.1"));
    QCOMPARE(Str(0.0), QString("0"));
    QCOMPARE(Str(-0.0), QString("0"));
    QCOMPARE(Str(1234567.89), QString("1234567.89"));
    QCOMPARE(Str(qint64(1234)), QString("1234"));
    QCOMPARE(Str(qint64(-7)), QString("-7"));
}

void TestFormat::plainNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 40.0 << "40";
    QTest::newRow("cents") << 12.5 << "12.5";
    QTest::newRow("negative") << -2.5 << "-2.5";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    // All 17 significant digits stay, so the text reads back as the same double.
    QTest::newRow("binary noise kept") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("tiny") << 1e-07 << "0.0000001";
    QTest::newRow("large") << 1e15 << "1000000000000000";
    QTest::newRow("larger") << 1.5e20 << "150000000000000000000";
    // The smallest denormal's shortest text is 5e-324, written out as "0.", 323 zeros and a 5.
    QTest::newRow("smallest") << std::numeric_limits<double>::denorm_min() << "0." + QString(323, u'0') + "5";
}

// Plain decimals, never an exponent, and the text reads back as the very same double.
void TestFormat::plainNumber()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(PlainNumber(value), text);
    QCOMPARE(text.toDouble(), value);
}

void TestFormat::maskReusingAnAddress()
{
    // A mask over memory the caller owns: the same address later holds another mask of the
    // same length, which must be read afresh.
    char16_t buffer[] = u"0.0000";
    // The length 6 leaves out the literal's terminating null, and fromRawData wraps buffer without
    // copying it.
    QCOMPARE(Format(1.5, QString::fromRawData(reinterpret_cast<const QChar*>(buffer), 6)), QString("1.5000"));
    const char16_t other[] = u"0.00 %";
    // Both literals hold seven char16_t, null included, so the copy overwrites buffer exactly; the
    // second call sees the same address and length but new text.
    std::copy(std::begin(other), std::end(other), std::begin(buffer));
    // "%" scales 1.5 to 150.00 and the blank before it is kept.
    QCOMPARE(Format(1.5, QString::fromRawData(reinterpret_cast<const QChar*>(buffer), 6)), QString("150.00 %"));

    // A mask string changed in place after use is read with its new text.
    QString mask = QStringLiteral("##0.00");
    QCOMPARE(Format(2, mask), QString("2.00"));
    // Index 5 is the last "0", turning the mask into "##0.0%"; writing through operator[] detaches
    // mask from the literal's static data.
    mask[5] = u'%';
    QCOMPARE(Format(2, mask), QString("200.0%"));
}

// Builds main without a QApplication, since these tests create no widgets; the moc file is
// included because the Q_OBJECT class is defined in this .cpp.
QTEST_APPLESS_MAIN(TestFormat)
#include "tst_format.moc"
