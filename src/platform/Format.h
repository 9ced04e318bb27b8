#pragma once
// Number display and the plain text-to-number conversions used by every window.
#include <QString>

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

// The plain decimal text of a number, as the framework's Str gives it.
QString Str(double value);
QString Str(qint64 value);

} // namespace corvella
