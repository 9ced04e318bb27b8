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

} // namespace

std::optional<double> ReadNumber(const QString& typed, bool negativeAllowed)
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
    if (res.ec != std::errc() || !std::isfinite(value) || value >= kLargestTyped)
        return std::nullopt;
    if (value == 0)
        return 0.0;                         // never a negative zero
    return negative ? -value : value;
}

std::optional<double> ReadNumber(const QString& text, const NumberField& field)
{
    const std::optional<double> value = ReadNumber(text, field.negativeAllowed);
    if (value && field.whole && std::trunc(*value) != *value)
        return std::nullopt;
    return value;
}

QString NumberRefusal(const NumberField& field)
{
    return QStringLiteral("Please enter the ") + field.what
        + (field.whole ? QStringLiteral(" as a whole number") : QStringLiteral(" as a number"))
        + (field.negativeAllowed ? QStringLiteral(", such as ") : QStringLiteral(" of 0 or more, such as "))
        + field.example + QStringLiteral(".");
}

std::optional<double> AcceptNumber(QWidget* field, const QString& text, const NumberField& rule)
{
    const std::optional<double> value = ReadNumber(text, rule);
    if (!value)
        Refuse(field, NumberRefusal(rule));
    return value;
}

bool IsDateText(const QString& text)
{
    if (text.size() != 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(text.at(i)))
            return false;
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

QString LatestRecordDate()
{
    XDate latest = XDate::today();
    latest.setYear(latest.Year() + 1);
    return latest.SQLDate();
}

std::optional<QString> RecordDateRefusal(const QString& text)
{
    if (!IsDateText(text))
        return QStringLiteral("Please enter the date as YYYY-MM-DD, such as ") + XDate::today().SQLDate()
            + QStringLiteral(".");
    // Both texts are YYYY-MM-DD, so text order is date order.
    const QString latest = LatestRecordDate();
    if (text < QLatin1String("2000-01-01") || text > latest)
        return QStringLiteral("Please enter a date from 2000-01-01 to ") + latest + QStringLiteral(".");
    return std::nullopt;
}

bool AcceptRecordDate(QWidget* field, const QString& text)
{
    if (const std::optional<QString> refusal = RecordDateRefusal(text)) {
        Refuse(field, *refusal);
        return false;
    }
    return true;
}

bool IsTimeText(const QString& text)
{
    if (text.isEmpty())
        return true;
    if (text.size() != 4)
        return false;
    for (const QChar c : text)
        if (!isDigit(c))
            return false;
    const int hour = text.left(2).toInt(), minute = text.right(2).toInt();
    return hour <= 23 && minute <= 59;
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
