#pragma once
// Reading what a driver types into a field that saves a number, a date or a time. A typed
// value is read as exactly the value meant, or not at all: a text that does not read is
// refused (a beep, a message naming the field and showing the expected form, the focus in
// the field), nothing is written, and the field keeps what was typed.
#include <QString>

#include <optional>

class QWidget;

namespace corvella {

// ---- numbers -------------------------------------------------------------------------

// A typed number. Blanks around it are ignored; it may start with "$" and, where negative
// values are allowed, with "-" (before or after the "$"). Its whole part is written either
// as plain digits or in groups of three digits separated by "," ("1,250"); a "." may follow
// with any number of decimals. The empty text is 0. Anything else ("abc", "1,2,3",
// "12.3.4", "1e3", "8:30") does not read, nor does a value of 10 trillion or more, beyond
// which an amount can no longer keep its cents.
std::optional<double> ReadNumber(const QString& text, bool negativeAllowed = true);

// What a field that saves a number is called in its refusal and how an example reads.
struct NumberField {
    QString what;                                    // "amount", "tip in cash", ...
    bool negativeAllowed = true;
    QString example = QStringLiteral("1,250.00");
    bool whole = false;                              // a count: no fraction
};

// The number as the field reads it: ReadNumber with the field's sign rule, and for a
// count a whole number only.
std::optional<double> ReadNumber(const QString& text, const NumberField& field);

// "Please enter the amount as a number, such as 1,250.00." (and "as a number of 0 or
// more" where negative values are not allowed, "as a whole number ..." for a count).
QString NumberRefusal(const NumberField& field);

// The field's number, or a refusal of the field (see Refuse) and nothing.
std::optional<double> AcceptNumber(QWidget* field, const QString& text, const NumberField& rule);

// ---- dates ---------------------------------------------------------------------------

// A real calendar day written YYYY-MM-DD, digits and dashes only (the stored form, and
// the form the date picker writes).
bool IsDateText(const QString& text);

// The last day a record may carry: a year after today.
QString LatestRecordDate();

// Nothing when the text is a date a driver's record can carry: a real day from 2000-01-01
// up to a year after today. Otherwise the message refusing it.
std::optional<QString> RecordDateRefusal(const QString& text);

// True when the field holds such a date; otherwise the field is refused.
bool AcceptRecordDate(QWidget* field, const QString& text);

// ---- times ---------------------------------------------------------------------------

// A delivery time on the 24-hour clock as four digits ("0930", "1731"), or the empty text
// for a time not noted.
bool IsTimeText(const QString& text);
QString TimeRefusal();

// ---- refusing ------------------------------------------------------------------------

// Beeps, shows the message and puts the keyboard focus into the field (when given).
void Refuse(QWidget* field, const QString& message);

} // namespace corvella
