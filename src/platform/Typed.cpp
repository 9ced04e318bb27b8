#include "platform/Typed.h"

#include "platform/Ui.h"
#include "platform/XDate.h"

#include <QDate>
#include <QWidget>

#include <charconv>
#include <cmath>
#include <string>

namespace corvella {

namespace {

// From here on a double no longer holds every cent of an amount.
constexpr double kLargestTyped = 1e13;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool allDigits(QStringView text)
{
    for (const QChar c : text)
        if (!isDigit(c))
            return false;
    return !text.isEmpty();
}

// YYYY-MM-DD, digits and dashes only, whether or not it is a day of the calendar.
bool hasDateForm(const QString& text)
{
    return text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-' && allDigits(QStringView(text).left(4))
        && allDigits(QStringView(text).mid(5, 2)) && allDigits(QStringView(text).right(2));
}

// The number a typed text names, however large (infinite beyond the doubles), or nothing
// when the text is not of the form ReadNumber takes.
std::optional<double> readAnyNumber(const QString& typed, bool negativeAllowed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return 0.0;

    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    auto takeSign = [&] {
        if (!negative && i < n && text.at(i) == u'-') {
            negative = true;
            ++i;
        }
    };
    takeSign();
    if (i < n && text.at(i) == u'$')
        ++i;
    takeSign();
    if (negative && !negativeAllowed)
        return std::nullopt;

    // The whole part: plain digits, or 1 to 3 digits followed by groups of ",ddd".
    std::string number;
    qsizetype run = 0;                      // digits since the start or the last ","
    bool grouped = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (isDigit(c)) {
            number += char(c.unicode());
            ++run;
            if (grouped && run > 3)
                return std::nullopt;
        } else if (c == u',') {
            if (run == 0 || (grouped ? run != 3 : run > 3))
                return std::nullopt;
            grouped = true;
            run = 0;
        } else {
            break;
        }
    }
    if (grouped && run != 3)
        return std::nullopt;
    const bool wholeDigits = !number.empty();

    bool fractionDigits = false;
    if (i < n && text.at(i) == u'.') {
        number += '.';
        for (++i; i < n && isDigit(text.at(i)); ++i) {
            number += char(text.at(i).unicode());
            fractionDigits = true;
        }
    }
    if (i != n || (!wholeDigits && !fractionDigits))
        return std::nullopt;

    if (number.front() == '.')
        number.insert(number.begin(), '0');
    double value = 0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    // A whole part too long for a double ("9" 400 times) is a number, and too large: it
    // reads as infinite, which no field keeps.
    if (res.ec == std::errc::result_out_of_range && number.find_first_of("123456789") < number.find('.'))
        return negative ? -HUGE_VAL : HUGE_VAL;
    if (res.ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    if (value == 0)
        return 0.0;                         // never a negative zero
    return negative ? -value : value;
}

// The field's number however large: of its form, its sign and (a count) whole.
std::optional<double> readFieldNumber(const QString& text, const NumberField& field)
{
    const std::optional<double> value = readAnyNumber(text, field.negativeAllowed);
    if (value && field.whole && std::trunc(*value) != *value)
        return std::nullopt;
    return value;
}

} // namespace

bool IsBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

bool KeepsCents(double value)
{
    return std::isfinite(value) && std::fabs(value) < kLargestTyped;
}

std::optional<double> ReadNumber(const QString& typed, bool negativeAllowed)
{
    const std::optional<double> value = readAnyNumber(typed, negativeAllowed);
    if (value && !KeepsCents(*value))
        return std::nullopt;
    return value;
}

std::optional<double> ReadNumber(const QString& text, const NumberField& field)
{
    const std::optional<double> value = readFieldNumber(text, field);
    if (value && !KeepsCents(*value))
        return std::nullopt;
    return value;
}

QString NumberRange(const NumberField& field)
{
    const QString largest = field.whole ? QStringLiteral("9,999,999,999,999") : QStringLiteral("9,999,999,999,999.99");
    return QStringLiteral("from ") + (field.negativeAllowed ? "-" + largest : QStringLiteral("0"))
        + QStringLiteral(" to ") + largest;
}

QString NumberRefusal(const NumberField& field, const QString& text)
{
    const QString as = field.whole ? QStringLiteral(" as a whole number") : QStringLiteral(" as a number");
    if (readFieldNumber(text, field))
        return QStringLiteral("Please enter the ") + field.what + as + QStringLiteral(" ") + NumberRange(field)
            + (field.whole ? QStringLiteral("; a larger number is too large to keep exactly.")
                           : QStringLiteral("; a larger number is too large to keep to the cent."));
    return QStringLiteral("Please enter the ") + field.what + as
        + (field.negativeAllowed ? QStringLiteral(", such as ") : QStringLiteral(" of 0 or more, such as "))
        + field.example + QStringLiteral(".");
}

bool IsDateText(const QString& text)
{
    return hasDateForm(text) && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

std::optional<QString> ReadDate(const QString& typed)
{
    const QString text = typed.trimmed();
    if (!IsDateText(text))
        return std::nullopt;
    return text;
}

QString DateOrText(const QString& text)
{
    return ReadDate(text).value_or(text);
}

QString LatestRecordDate()
{
    XDate latest = XDate::today();
    latest.setYear(latest.Year() + 1);
    return latest.SQLDate();
}

std::optional<QString> DateRefusal(const QString& typed, const QString& latest)
{
    const QString text = typed.trimmed();
    if (!hasDateForm(text))
        return QStringLiteral("Please enter the date as YYYY-MM-DD, such as ") + XDate::today().SQLDate()
            + QStringLiteral(".");
    // The year 0000 has the days of 2000 (the same place in the 400-year cycle); it is
    // refused by the range below.
    const int year = text.left(4).toInt();
    if (!QDate::isValid(year == 0 ? 2000 : year, text.mid(5, 2).toInt(), text.right(2).toInt()))
        return QStringLiteral("Please enter a real day: ") + text + QStringLiteral(" is not a day of the calendar.");
    // Both texts are YYYY-MM-DD, so text order is date order.
    if (text < QLatin1String("2000-01-01") || text > latest)
        return QStringLiteral("Please enter a date from 2000-01-01 to ") + latest + QStringLiteral(".");
    return std::nullopt;
}

std::optional<QString> AcceptDate(QWidget* field, const QString& text, const QString& latest)
{
    if (const std::optional<QString> refusal = DateRefusal(text, latest)) {
        Refuse(field, *refusal);
        return std::nullopt;
    }
    return text.trimmed();
}

std::optional<QString> AcceptRecordDate(QWidget* field, const QString& text)
{
    return AcceptDate(field, text, LatestRecordDate());
}

bool IsTimeText(const QString& text)
{
    if (text.isEmpty())
        return true;
    if (text.size() != 4 || !allDigits(text))
        return false;
    const int hour = text.left(2).toInt(), minute = text.right(2).toInt();
    return hour <= 23 && minute <= 59;
}

std::optional<QString> ReadTime(const QString& typed)
{
    QString text = typed.trimmed().toLower();
    if (IsTimeText(text))
        return text;

    // "am" or "pm" at the end: the 12-hour clock.
    int afternoon = -1;                     // -1: the 24-hour clock; 0: am; 1: pm
    if (text.endsWith(QLatin1String("am")) || text.endsWith(QLatin1String("pm"))) {
        afternoon = text.endsWith(QLatin1String("pm")) ? 1 : 0;
        text.chop(2);
        text = text.trimmed();
    }

    // The hour alone (with am or pm only), or the hour, a colon and two digits of minutes.
    QStringView hourText(text), minuteText;
    if (const qsizetype colon = text.indexOf(u':'); colon >= 0) {
        hourText = QStringView(text).left(colon);
        minuteText = QStringView(text).mid(colon + 1);
        if (minuteText.size() != 2 || !allDigits(minuteText))
            return std::nullopt;
    } else if (afternoon < 0) {
        return std::nullopt;
    }
    if (hourText.size() > 2 || !allDigits(hourText))
        return std::nullopt;
    int hour = hourText.toInt();
    const int minute = minuteText.isEmpty() ? 0 : minuteText.toInt();
    if (minute > 59)
        return std::nullopt;
    if (afternoon < 0) {
        if (hour > 23)
            return std::nullopt;
    } else {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (afternoon ? 12 : 0);
    }
    return QStringLiteral("%1%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

std::optional<QString> AcceptTime(QWidget* field, const QString& text)
{
    const std::optional<QString> time = ReadTime(text);
    if (!time)
        Refuse(field, TimeRefusal());
    return time;
}

QString TimeRefusal()
{
    return QStringLiteral("Please enter the time as four digits on the 24-hour clock, such as 1731.");
}

void Refuse(QWidget* field, const QString& message)
{
    Ui::Beep();
    Ui::MsgBox(message);
    if (field)
        field->setFocus();
}

} // namespace corvella
