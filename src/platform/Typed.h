#pragma once
// Reading what a driver types into a field that saves a number, a date or a time. A typed
// value is read as exactly the value meant, or not at all: a text that does not read is
// refused (a beep, a message naming the field and showing the expected form, the focus in
// the field), nothing is written, and the field keeps what was typed. Blanks around a typed
// value are ignored, so a text of blanks alone is the empty value.
#include <QString>

#include <optional>

class QWidget;

namespace corvella {

// True for the empty text and for blanks alone: a field that refuses an empty value refuses
// these, and one whose empty value means 0 reads them as 0.
bool IsBlank(const QString& text);

// ---- numbers -------------------------------------------------------------------------

// A typed number. Blanks around it are ignored; it may start with "$" and, where negative
// values are allowed, with "-" (before or after the "$"). Its whole part is written either
// as plain digits or in groups of three digits separated by "," ("1,250"); a "." may follow
// with any number of decimals. The empty text (or blanks alone) is 0. Anything else ("abc", "1,2,3",
// "12.3.4", "1e3", "8:30") does not read, nor does a value of 10 trillion or more either way,
// beyond which an amount can no longer keep its cents.
std::optional<double> ReadNumber(const QString& text, bool negativeAllowed = true);

// True for a number an amount keeps to the cent: a finite value of less than 10 trillion
// either way. A typed number reads only when it is one; a total of typed amounts is kept only
// when it is one.
bool KeepsCents(double value);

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

// The message refusing a text the field does not read. A text of the field's form whose
// number is too large to keep (see ReadNumber) is told so, with the range the field takes:
// "Please enter the pay as a number from -9,999,999,999,999.99 to 9,999,999,999,999.99; a
// larger number is too large to keep to the cent." (a count: "... as a whole number from 0
// to 9,999,999,999,999; a larger number is too large to keep exactly."). Any other text is
// no number: "Please enter the amount as a number, such as 1,250.00." (and "as a number of 0
// or more" where negative values are not allowed, "as a whole number ..." for a count).
QString NumberRefusal(const NumberField& field, const QString& text);

// The range of numbers the field keeps, as its refusal gives it: "from -9,999,999,999,999.99
// to 9,999,999,999,999.99" (from 0 where negative values are not allowed; whole numbers for
// a count).
QString NumberRange(const NumberField& field);

// (A text field reads its number, and refuses one that does not read, through
// TextField::Number and AcceptNumber: a stored number it shows untouched stays itself.)

// ---- dates ---------------------------------------------------------------------------

// A real calendar day written YYYY-MM-DD, digits and dashes only (the stored form, and
// the form the date picker writes).
bool IsDateText(const QString& text);

// A typed date: blanks around it ignored, then a real day written YYYY-MM-DD. Gives the
// date in its stored form, or nothing.
std::optional<QString> ReadDate(const QString& text);

// The text of a date field as the date it names: a real day with blanks around it is that
// day in its stored form (ReadDate), so that " 2024-05-01" bounds a range, compares and is
// kept as 2024-05-01; any other text (a date half typed, say) is itself, untouched.
QString DateOrText(const QString& text);

// The last day a record may carry: a year after today.
QString LatestRecordDate();

// Nothing when the typed text is a date from 2000-01-01 up to the given last day (both in
// the stored form). Otherwise the message refusing it: one showing the form for a text not
// written YYYY-MM-DD, one saying that a text of that form is no day of the calendar
// ("2023-02-29"), and one giving the range for a day outside it.
std::optional<QString> DateRefusal(const QString& text, const QString& latest);

// The date the field holds, in its stored form, when it is one a record can carry (or,
// with a last day given, one up to that day); otherwise the field is refused and nothing.
std::optional<QString> AcceptRecordDate(QWidget* field, const QString& text);
std::optional<QString> AcceptDate(QWidget* field, const QString& text, const QString& latest);

// ---- times ---------------------------------------------------------------------------

// A delivery time on the 24-hour clock as four digits ("0930", "1731"), or the empty text
// for a time not noted: the stored form, and the form the time field asks for.
bool IsTimeText(const QString& text);

// A typed time in its stored form. Blanks around it are ignored. Besides the four digits it
// reads the hour and minute with a colon on the 24-hour clock ("17:31", "9:30"), and the
// 12-hour clock with "am" or "pm" (any case, a blank before it or not), the hour from 1 to
// 12 alone or with its minutes ("5pm", "5:31pm", "9:30 am"); 12am is 0000 and 12pm is 1200.
// The empty text is a time not noted. Anything else ("25:00", "12:60", "13pm", "0:00pm",
// "930") gives nothing.
std::optional<QString> ReadTime(const QString& text);
QString TimeRefusal();

// The field's time in its stored form, or a refusal of the field and nothing.
std::optional<QString> AcceptTime(QWidget* field, const QString& text);

// ---- refusing ------------------------------------------------------------------------

// Beeps, shows the message and puts the keyboard focus into the field (when given).
void Refuse(QWidget* field, const QString& message);

} // namespace corvella
