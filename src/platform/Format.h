#pragma once
// Number display and the plain text-to-number conversions used by every window.
#include <QString>
#include <QtGlobal>

namespace corvella {

// Renders a value through a number mask: "#" optional digit, "0" digit always shown,
// "," thousands separator, "." decimal point, "%" value times 100 with a percent sign,
// "-" a minus sign shown only for a negative value, ";" sections for positive, negative
// and zero values (an empty section gives empty text), "\" shows the next character
// literally; any other character ("$", blanks) is shown unchanged. Locale independent.
QString Format(double value, const QString& mask);

// The leading number of a text (after leading blanks), 0 when it starts with none.
double Val(const QString& text);

// Keeps only the digits and "." of a typed amount and converts the rest with Val.
double Unformat(const QString& text);

// Money to the cent. Cents(value) is the whole number of cents the value shows at two
// decimals, with its sign, rounded as the masks round (half away from zero, from the
// value's shortest decimal text: 2.675 is 268 cents, 0.1 + 0.2 is 30); 0 for a value that
// is not a finite number or lies beyond 9e16. Sums of amounts kept in cents are exact, so a
// total equals the sum of the amounts as they are shown and never picks up binary noise.
qint64 Cents(double value);
// A number of cents back as an amount.
inline double FromCents(qint64 cents) { return double(cents) / 100.0; }
// The value at the cents it shows at two decimals, sign kept: the same as reading back its
// text through a two-decimal mask such as "-###0.00", without the text.
inline double RoundCents(double value) { return FromCents(Cents(value)); }

// A running total of amounts taken as the decimals they are written as (each value's
// shortest text, rounded half away from zero at twelve decimals: 0.7999999999999999 counts as
// 0.8), added exactly: 0.1 + 0.2 - 0.3 is 0 and 1.005 + 2.675 + 0.015 is 3.695, where adding
// doubles leaves binary noise that can move a total across a half cent. value() is the double
// nearest the exact total, so a total is rounded once, when it is shown. A value that is no finite number, or beyond 1e20, makes value() the plain
// double sum. All zero bytes are an empty sum (the database's aggregate keeps one so).
class DecimalSum {
public:
    // A sum of one amount: DecimalSum::of(revenue) holds the decimal the double is written as.
    static DecimalSum of(double amount);
    void add(double amount);
    void add(const DecimalSum& other);
    // The sum times a whole number, exactly (an app's share of hours is hours times its
    // deliveries over all deliveries); a product beyond 1e20 is the plain double product.
    DecimalSum times(qint64 factor) const;
    double value() const;

private:
    friend double Quotient(const DecimalSum& dividend, const DecimalSum& divisor, int decimals);
    friend double Quotient(const DecimalSum& dividend, qint64 divisor, int decimals);
    __int128 m_units = 0;   // the exact total in units of 1e-12
    double m_double = 0;    // the plain sum, used once an amount cannot be kept exactly
    bool m_inexact = false;
};

// Averages and rates: the exact quotient of two decimal sums, or of a sum and a count,
// rounded once, half away from zero, at `decimals` places (0 to 6), and given as the double
// nearest that decimal. Its shortest text is that decimal, so a mask with as many decimals
// shows it unchanged: 167.01 / 6 is 27.84 at two places, where dividing the doubles gives
// 27.834999999999997 and shows 27.83. A mask with a "%" shows the value times 100: it asks
// for two places more than it shows. A zero divisor gives 0. Where a sum is not exact (see
// value()), the plain double quotient, not rounded.
double Quotient(const DecimalSum& dividend, const DecimalSum& divisor, int decimals);
double Quotient(const DecimalSum& dividend, qint64 divisor, int decimals);
// The same for two counts: Ratio(23, 40, 2) is 0.58, which "##0%" shows as 58%.
double Ratio(qint64 part, qint64 whole, int decimals);

// The leading whole number of a text (after leading blanks) as a 64-bit integer, 0 when it
// starts with none, held at the ends of the range beyond them. Row IDs read back from a list
// cell go through here: every ID stays exact, where Val's double keeps only 53 bits.
qint64 IntVal(const QString& text);

// A number as a field shows it for editing: plain decimals, never in exponent form, with the
// fewest digits that read back as the very same double ("0.0000001", "1000000000000000",
// "0.30000000000000004", "-2.5"); a whole number has no decimal point.
QString PlainNumber(double value);

// The plain decimal text of a number, as the framework's Str gives it.
QString Str(double value);
QString Str(qint64 value);

} // namespace corvella
