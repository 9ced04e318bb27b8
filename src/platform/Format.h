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

// A running money total kept in whole cents.
class CentSum {
public:
    void add(double amount) { m_cents += Cents(amount); }
    void addCents(qint64 cents) { m_cents += cents; }
    qint64 cents() const { return m_cents; }
    double value() const { return FromCents(m_cents); }

private:
    qint64 m_cents = 0;
};

// A number as a field shows it for editing: plain decimals, never in exponent form, with the
// fewest digits that read back as the very same double ("0.0000001", "1000000000000000",
// "0.30000000000000004", "-2.5"); a whole number has no decimal point.
QString PlainNumber(double value);

// The plain decimal text of a number, as the framework's Str gives it.
QString Str(double value);
QString Str(qint64 value);

} // namespace corvella
