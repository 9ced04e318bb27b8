#include "platform/Format.h"

#include <QLocale>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace corvella {

namespace {

// A non-negative value rounded half away from zero to a number of decimals, as digit texts.
// The integer part has no leading zeros (empty for a value under 1); the fraction has exactly
// `decimals` digits.
struct FixedDigits {
    std::string integer;
    std::string fraction;
};

// Rounds from the shortest decimal text that reads back as the same double, so that a value
// typed or stored as 2.675 rounds as the decimal 2.675 and not as its binary neighbour
// 2.67499999999999982236431605997495353221893310546875.
FixedDigits roundFixed(double magnitude, int decimals)
{
    FixedDigits out;
    if (magnitude == 0) {
        out.fraction.assign(decimals, '0');
        return out;
    }

    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    const std::string sci(buf, res.ptr);              // "d.ddde+XX" or "de-XX"
    const auto ePos = sci.find('e');
    std::string mantissa;
    for (std::size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.')
            mantissa += sci[i];
    const int exponent = std::stoi(sci.substr(ePos + 1));

    // Digits before the decimal point in `mantissa`.
    int pointPos = exponent + 1;
    if (pointPos <= 0) {
        mantissa.insert(0, std::size_t(-pointPos), '0');
        pointPos = 0;
    }
    if (pointPos > int(mantissa.size()))
        mantissa.append(std::size_t(pointPos) - mantissa.size(), '0');

    const std::string intPart = mantissa.substr(0, std::size_t(pointPos));
    std::string fracPart = mantissa.substr(std::size_t(pointPos));
    const bool roundUp = int(fracPart.size()) > decimals && fracPart[std::size_t(decimals)] >= '5';
    fracPart.resize(std::size_t(decimals), '0');

    std::string all = intPart + fracPart;
    if (roundUp) {
        int i = int(all.size()) - 1;
        while (i >= 0 && all[std::size_t(i)] == '9')
            all[std::size_t(i--)] = '0';
        if (i >= 0)
            ++all[std::size_t(i)];
        else
            all.insert(all.begin(), '1');
    }

    out.integer = all.substr(0, all.size() - std::size_t(decimals));
    out.fraction = all.substr(all.size() - std::size_t(decimals));
    const auto firstNonZero = out.integer.find_first_not_of('0');
    out.integer = firstNonZero == std::string::npos ? std::string() : out.integer.substr(firstNonZero);
    return out;
}

// Splits a mask into its ";" sections; an escaped "\;" stays inside its section.
QStringList splitSections(const QString& mask)
{
    QStringList sections;
    QString current;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == u'\\' && i + 1 < mask.size()) {
            current += c;
            current += mask.at(++i);
        } else if (c == u';') {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

enum class Kind { Optional, Forced, Point, Comma, Percent, Minus, Literal };

struct Token {
    Kind kind;
    QChar ch;
};

std::vector<Token> tokenize(const QString& section)
{
    std::vector<Token> tokens;
    bool seenPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'\\') {
            if (i + 1 < section.size())
                tokens.push_back({Kind::Literal, section.at(++i)});
        } else if (c == u'#') {
            tokens.push_back({Kind::Optional, c});
        } else if (c == u'0') {
            tokens.push_back({Kind::Forced, c});
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            tokens.push_back({Kind::Point, c});
        } else if (c == u',') {
            tokens.push_back({Kind::Comma, c});
        } else if (c == u'%') {
            tokens.push_back({Kind::Percent, c});
        } else if (c == u'-') {
            tokens.push_back({Kind::Minus, c});
        } else {
            tokens.push_back({Kind::Literal, c});
        }
    }
    return tokens;
}

bool isDigitToken(const Token& t) { return t.kind == Kind::Optional || t.kind == Kind::Forced; }

// Renders the magnitude of `value` through one section. A "-" of the section shows a minus
// sign only when the value is negative and does not round to zero.
QString renderSection(double value, const QString& section)
{
    const std::vector<Token> tokens = tokenize(section);

    std::size_t pointIndex = tokens.size();
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == Kind::Point) {
            pointIndex = i;
            break;
        }

    int intPlaces = 0, firstForcedInt = -1, decimals = 0, lastForcedFrac = -1;
    bool grouping = false, percent = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Kind::Percent)
            percent = true;
        if (i < pointIndex) {
            if (t.kind == Kind::Comma)
                grouping = true;
            if (isDigitToken(t)) {
                if (t.kind == Kind::Forced && firstForcedInt < 0)
                    firstForcedInt = intPlaces;
                ++intPlaces;
            }
        } else if (isDigitToken(t)) {
            if (t.kind == Kind::Forced)
                lastForcedFrac = decimals;
            ++decimals;
        }
    }

    double magnitude = std::fabs(value);
    if (percent)
        magnitude *= 100.0;
    FixedDigits digits = roundFixed(magnitude, decimals);

    const bool showsAsZero = digits.integer.empty() && digits.fraction.find_first_not_of('0') == std::string::npos;
    const bool negative = value < 0 && !showsAsZero;

    const int forcedInt = firstForcedInt < 0 ? 0 : intPlaces - firstForcedInt;
    if (int(digits.integer.size()) < forcedInt)
        digits.integer.insert(0, std::size_t(forcedInt) - digits.integer.size(), '0');
    const std::size_t forcedFrac = std::size_t(lastForcedFrac + 1);
    while (digits.fraction.size() > forcedFrac && digits.fraction.back() == '0')
        digits.fraction.pop_back();

    const std::string& ip = digits.integer;
    QString out;
    // Writes the integer digits ip[from, to) with their thousands separators.
    auto emitDigits = [&](std::size_t from, std::size_t to) {
        for (std::size_t d = from; d < to; ++d) {
            out += QChar::fromLatin1(ip[d]);
            const std::size_t fromRight = ip.size() - 1 - d;
            if (grouping && fromRight > 0 && fromRight % 3 == 0)
                out += u',';
        }
    };

    // Integer digits are placed right-aligned on the integer places; the leftmost place also
    // takes every digit the mask has no place for. A mask without integer places writes them
    // just before the decimal point.
    int place = 0;
    std::size_t nextDigit = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (i == pointIndex && intPlaces == 0)
            emitDigits(0, ip.size());
        if (i < pointIndex && isDigitToken(t)) {
            const std::size_t placesLeft = std::size_t(intPlaces - place);  // including this one
            const std::size_t upTo = ip.size() >= placesLeft ? ip.size() - placesLeft + 1 : 0;
            if (upTo > nextDigit) {
                emitDigits(nextDigit, upTo);
                nextDigit = upTo;
            }
            ++place;
            continue;
        }
        if (i > pointIndex && isDigitToken(t)) {
            const int index = place++ - intPlaces;
            if (std::size_t(index) < digits.fraction.size())
                out += QChar::fromLatin1(digits.fraction[std::size_t(index)]);
            continue;
        }
        switch (t.kind) {
        case Kind::Point:
            if (!digits.fraction.empty() || decimals == 0)
                out += u'.';
            break;
        case Kind::Comma:
            break;
        case Kind::Percent:
            out += u'%';
            break;
        case Kind::Minus:
            if (negative)
                out += u'-';
            break;
        default:
            out += t.ch;
            break;
        }
    }
    if (pointIndex == tokens.size() && intPlaces == 0)
        emitDigits(0, ip.size());
    return out;
}

} // namespace

QString Format(double value, const QString& mask)
{
    if (!std::isfinite(value))
        return QString::number(value);

    const QStringList sections = splitSections(mask);
    QString section = sections.at(0);
    if (value < 0 && sections.size() >= 2)
        section = sections.at(1);
    else if (value == 0 && sections.size() >= 3)
        section = sections.at(2);
    if (section.isEmpty())
        return QString();
    return renderSection(value, section);
}

double Val(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;

    std::string number;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) {
        if (text.at(i) == u'-')
            number += '-';
        ++i;
    }
    auto isDigit = [&](qsizetype k) { return k < n && text.at(k) >= u'0' && text.at(k) <= u'9'; };

    bool anyDigit = false;
    std::string mantissa;
    while (isDigit(i)) {
        mantissa += char(text.at(i++).unicode());
        anyDigit = true;
    }
    if (i < n && text.at(i) == u'.') {
        ++i;
        mantissa += '.';
        while (isDigit(i)) {
            mantissa += char(text.at(i++).unicode());
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0.0;
    if (mantissa.front() == '.')
        mantissa.insert(mantissa.begin(), '0');
    if (mantissa.back() == '.')
        mantissa.pop_back();
    number += mantissa;

    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype k = i + 1;
        std::string exponent = "e";
        if (k < n && (text.at(k) == u'-' || text.at(k) == u'+'))
            exponent += char(text.at(k++).unicode());
        if (isDigit(k)) {
            while (isDigit(k))
                exponent += char(text.at(k++).unicode());
            number += exponent;
        }
    }

    double result = 0.0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), result);
    if (res.ec == std::errc::result_out_of_range) {
        const bool tiny = number.find("e-") != std::string::npos;
        const bool neg = number.front() == '-';
        result = tiny ? (neg ? -0.0 : 0.0) : (neg ? -HUGE_VAL : HUGE_VAL);
    }
    return result;
}

double Unformat(const QString& text)
{
    QString kept;
    for (const QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == u'.')
            kept += c;
    return Val(kept);
}

QString Str(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-5 && magnitude < 1e15)
        return QString::number(value, 'f', QLocale::FloatingPointShortest);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString Str(qint64 value)
{
    return QString::number(value);
}

} // namespace corvella
