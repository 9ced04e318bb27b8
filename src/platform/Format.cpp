#include "platform/Format.h"

#include <QVarLengthArray>

#include <string_view>

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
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
    char text[400];
    const auto res = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed);
    const std::string_view s(text, std::size_t(res.ptr - text));
    const std::size_t dot = s.find('.');
    const std::string_view ip = dot == std::string_view::npos ? s : s.substr(0, dot);
    const std::string_view fp = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);

    std::string all;
    all.reserve(ip.size() + std::size_t(decimals) + 1);
    all += '0';                                   // room for a carry out of the integer part
    all += ip;
    for (int k = 0; k < decimals; ++k)
        all += std::size_t(k) < fp.size() ? fp[std::size_t(k)] : '0';
    if (fp.size() > std::size_t(decimals) && fp[std::size_t(decimals)] >= '5') {
        std::size_t i = all.size();
        while (i-- > 0) {
            if (all[i] == '9') {
                all[i] = '0';
            } else {
                ++all[i];
                break;
            }
        }
    }
    const std::size_t intLen = all.size() - std::size_t(decimals);
    std::size_t start = 0;
    while (start < intLen && all[start] == '0')
        ++start;
    out.integer.assign(all, start, intLen - start);
    out.fraction.assign(all, intLen, std::string::npos);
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

// A section of a mask, taken apart once: its tokens and what they ask for.
struct Section {
    std::vector<Token> tokens;
    std::size_t pointIndex = 0;
    int intPlaces = 0, firstForcedInt = -1, decimals = 0, lastForcedFrac = -1;
    bool grouping = false, percent = false;
    bool empty = true;
};

Section parseSection(const QString& text)
{
    Section sec;
    sec.empty = text.isEmpty();
    sec.tokens = tokenize(text);
    const auto& tokens = sec.tokens;
    sec.pointIndex = tokens.size();
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == Kind::Point) {
            sec.pointIndex = i;
            break;
        }
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Kind::Percent)
            sec.percent = true;
        if (i < sec.pointIndex) {
            if (t.kind == Kind::Comma)
                sec.grouping = true;
            if (isDigitToken(t)) {
                if (t.kind == Kind::Forced && sec.firstForcedInt < 0)
                    sec.firstForcedInt = sec.intPlaces;
                ++sec.intPlaces;
            }
        } else if (isDigitToken(t)) {
            if (t.kind == Kind::Forced)
                sec.lastForcedFrac = sec.decimals;
            ++sec.decimals;
        }
    }
    return sec;
}

// Lists format many thousands of amounts through a handful of masks: each mask is taken
// apart once and kept.
const std::vector<Section>& parsedMask(const QString& mask)
{
    struct Entry {
        QString key;                   // the caller's string, shared: holds its buffer's address
        QString text;                  // an owned copy of the mask's characters
        std::vector<Section> sections;
    };
    static std::vector<Entry> cache;
    // Masks are mostly literals shared by every call of a window, so the entry is looked for
    // by the text's address first. An address alone proves nothing (a string over raw data
    // can be freed and its memory reused for another mask), so the text is compared against
    // the owned copy as well; the stored key itself is never read.
    for (const Entry& e : cache)
        if (e.key.constData() == mask.constData() && e.text == mask)
            return e.sections;
    for (const Entry& e : cache)
        if (e.text == mask)
            return e.sections;
    if (cache.size() >= 256)
        cache.clear();
    std::vector<Section> sections;
    for (const QString& text : splitSections(mask))
        sections.push_back(parseSection(text));
    cache.push_back({mask, QString(mask.constData(), mask.size()), std::move(sections)});
    return cache.back().sections;
}

// Renders the magnitude of `value` through one section. A "-" of the section shows a minus
// sign only when the value is negative and does not round to zero.
QString renderSection(double value, const Section& sec)
{
    const std::vector<Token>& tokens = sec.tokens;
    const std::size_t pointIndex = sec.pointIndex;
    const int intPlaces = sec.intPlaces;

    double magnitude = std::fabs(value);
    if (sec.percent)
        magnitude *= 100.0;
    FixedDigits digits = roundFixed(magnitude, sec.decimals);

    const bool showsAsZero = digits.integer.empty() && digits.fraction.find_first_not_of('0') == std::string::npos;
    const bool negative = value < 0 && !showsAsZero;

    const int forcedInt = sec.firstForcedInt < 0 ? 0 : intPlaces - sec.firstForcedInt;
    if (int(digits.integer.size()) < forcedInt)
        digits.integer.insert(0, std::size_t(forcedInt) - digits.integer.size(), '0');
    const std::size_t forcedFrac = std::size_t(sec.lastForcedFrac + 1);
    while (digits.fraction.size() > forcedFrac && digits.fraction.back() == '0')
        digits.fraction.pop_back();

    const std::string& ip = digits.integer;
    QVarLengthArray<QChar, 64> out;
    // Writes the integer digits ip[from, to) with their thousands separators.
    auto emitDigits = [&](std::size_t from, std::size_t to) {
        for (std::size_t d = from; d < to; ++d) {
            out.append(QChar::fromLatin1(ip[d]));
            const std::size_t fromRight = ip.size() - 1 - d;
            if (sec.grouping && fromRight > 0 && fromRight % 3 == 0)
                out.append(QChar(u','));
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
                out.append(QChar::fromLatin1(digits.fraction[std::size_t(index)]));
            continue;
        }
        switch (t.kind) {
        case Kind::Point:
            if (!digits.fraction.empty() || sec.decimals == 0)
                out.append(QChar(u'.'));
            break;
        case Kind::Comma:
            break;
        case Kind::Percent:
            out.append(QChar(u'%'));
            break;
        case Kind::Minus:
            if (negative)
                out.append(QChar(u'-'));
            break;
        default:
            out.append(t.ch);
            break;
        }
    }
    if (pointIndex == tokens.size() && intPlaces == 0)
        emitDigits(0, ip.size());
    return QString(out.constData(), out.size());
}

} // namespace

QString Format(double value, const QString& mask)
{
    if (!std::isfinite(value))
        return QString::number(value);

    const std::vector<Section>& sections = parsedMask(mask);
    const Section* section = &sections.at(0);
    if (value < 0 && sections.size() >= 2)
        section = &sections.at(1);
    else if (value == 0 && sections.size() >= 3)
        section = &sections.at(2);
    if (section->empty)
        return QString();
    return renderSection(value, *section);
}

qint64 Cents(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 9e16)
        return 0;
    const FixedDigits digits = roundFixed(std::fabs(value), 2);
    qint64 cents = 0;
    for (const char c : digits.integer)
        cents = cents * 10 + (c - '0');
    for (const char c : digits.fraction)
        cents = cents * 10 + (c - '0');
    return value < 0 ? -cents : cents;
}

namespace {
constexpr int kSumDecimals = 12;
constexpr double kSumLimit = 1e20;
using Units = unsigned __int128;
// 10^32 units of 1e-12 are 1e20: a sum or product at or beyond it is not kept exactly, and a
// quotient of sums below it scaled by 10^6 still fits 128 bits.
constexpr Units kUnitsLimit = Units(10000000000000000ULL) * Units(10000000000000000ULL);
constexpr int kMaxQuotientDecimals = 6;
// 10^0 to 10^12.
constexpr std::uint64_t kPow10[] = {1ULL,           10ULL,           100ULL,           1000ULL,           10000ULL,
                                    100000ULL,      1000000ULL,      10000000ULL,      100000000ULL,      1000000000ULL,
                                    10000000000ULL, 100000000000ULL, 1000000000000ULL};

Units magnitudeOf(__int128 v)
{
    return v < 0 ? -static_cast<Units>(v) : static_cast<Units>(v);
}

// The double nearest n / 10^decimals (decimals 0 to 12).
double nearestDouble(__int128 n, int decimals)
{
    const Units magnitude = magnitudeOf(n);
    // Below 2^53 the whole number and the power of ten are both exact doubles, so the one
    // division, rounded correctly, gives the nearest double.
    if (magnitude < (Units(1) << 53))
        return double(static_cast<qint64>(n)) / double(kPow10[decimals]);
    char digits[64];
    int count = 0;
    Units rest = magnitude;
    do {
        digits[count++] = char('0' + int(rest % 10));
        rest /= 10;
    } while (rest != 0 || count <= decimals);
    std::string text = n < 0 ? "-" : "";
    for (int i = count - 1; i >= 0; --i) {
        text += digits[i];
        if (i == decimals && decimals > 0)
            text += '.';
    }
    double result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

// dividend / divisor, both in the same units, rounded half away from zero at `decimals`
// places, as the double nearest that decimal; false when a figure lies beyond the exact range.
bool exactQuotient(__int128 dividend, __int128 divisor, int decimals, double& result)
{
    decimals = std::clamp(decimals, 0, kMaxQuotientDecimals);
    const Units n = magnitudeOf(dividend);
    const Units d = magnitudeOf(divisor);
    if (n >= kUnitsLimit || d == 0)
        return false;
    const Units scaled = n * kPow10[decimals];
    Units q, r;
    if ((scaled >> 64) == 0 && (d >> 64) == 0) {
        // Sums to some hundred thousand dollars over counts: 64-bit division is enough.
        const auto s64 = static_cast<std::uint64_t>(scaled), d64 = static_cast<std::uint64_t>(d);
        q = s64 / d64;
        r = s64 % d64;
    } else {
        q = scaled / d;
        r = scaled % d;
    }
    if (r >= d - r)   // the remainder is half the divisor or more
        ++q;
    const __int128 signedQ = (dividend < 0) != (divisor < 0) ? -static_cast<__int128>(q) : static_cast<__int128>(q);
    result = nearestDouble(signedQ, decimals);
    return true;
}
} // namespace

DecimalSum DecimalSum::of(double amount)
{
    DecimalSum sum;
    sum.add(amount);
    return sum;
}

DecimalSum DecimalSum::times(qint64 factor) const
{
    DecimalSum product;
    product.m_double = m_double * double(factor);
    product.m_inexact = m_inexact;
    if (!m_inexact
        && (__builtin_mul_overflow(m_units, static_cast<__int128>(factor), &product.m_units)
            || magnitudeOf(product.m_units) >= kUnitsLimit)) {
        product.m_units = 0;
        product.m_inexact = true;
    }
    return product;
}

double Quotient(const DecimalSum& dividend, const DecimalSum& divisor, int decimals)
{
    double result = 0;
    if (!dividend.m_inexact && !divisor.m_inexact && exactQuotient(dividend.m_units, divisor.m_units, decimals, result))
        return result;
    const double d = divisor.value();
    return d == 0 ? 0.0 : dividend.value() / d;
}

double Quotient(const DecimalSum& dividend, qint64 divisor, int decimals)
{
    double result = 0;
    const __int128 divisorUnits = static_cast<__int128>(divisor) * static_cast<__int128>(kPow10[kSumDecimals]);
    if (!dividend.m_inexact && exactQuotient(dividend.m_units, divisorUnits, decimals, result))
        return result;
    return divisor == 0 ? 0.0 : dividend.value() / double(divisor);
}

double Ratio(qint64 part, qint64 whole, int decimals)
{
    double result = 0;
    return exactQuotient(part, whole, decimals, result) ? result : 0.0;
}

void DecimalSum::add(double amount)
{
    m_double += amount;
    if (m_inexact)
        return;
    if (!std::isfinite(amount) || std::fabs(amount) >= kSumLimit) {
        m_inexact = true;
        return;
    }
    // Most amounts have at most four decimals: when the amount is the double nearest r / 10^4
    // for a whole r of at most 15 digits, that decimal is its shortest text (no other decimal
    // of 15 digits or fewer reads back as the same double), found without writing it out.
    const double scaled = amount * 1e4;
    if (std::fabs(scaled) < 1e15) {
        const qint64 r = std::llround(scaled);
        if (double(r) / 1e4 == amount) {
            static_assert(kSumDecimals == 12, "four decimals are 10^8 units");
            m_units += __int128(r) * 100000000;
            return;
        }
    }
    // Otherwise the shortest text that reads back as the amount, rounded half away from zero
    // at the twelfth decimal: binary noise such as 0.7999999999999999 (0.7 + 0.1 in another
    // program) counts as the 0.8 it stands for, where cutting it would lose a unit and could
    // move an average across a half cent.
    char text[400];
    const auto res = std::to_chars(text, text + sizeof text, std::fabs(amount), std::chars_format::fixed);
    __int128 units = 0;
    int decimals = -1;   // digits read after the point; -1 before it
    const char* p = text;
    for (; p < res.ptr && decimals < kSumDecimals; ++p) {
        if (*p == '.') {
            decimals = 0;
            continue;
        }
        units = units * 10 + (*p - '0');
        if (decimals >= 0)
            ++decimals;
    }
    for (int k = std::max(decimals, 0); k < kSumDecimals; ++k)
        units *= 10;
    if (decimals == kSumDecimals && p < res.ptr && *p >= '5')
        ++units;
    m_units += amount < 0 ? -units : units;
}

void DecimalSum::add(const DecimalSum& other)
{
    m_units += other.m_units;
    m_double += other.m_double;
    m_inexact = m_inexact || other.m_inexact;
}

double DecimalSum::value() const
{
    return m_inexact ? m_double : nearestDouble(m_units, kSumDecimals);
}

qint64 IntVal(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    // Gathered as a negative number, whose range reaches one further than the positive one.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    bool clamped = false;
    for (; i < n && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const int digit = text.at(i).unicode() - u'0';
        if (value < (lowest + digit) / 10) {
            clamped = true;
            value = lowest;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (clamped || value == lowest)
        return std::numeric_limits<qint64>::max();
    return -value;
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

QString PlainNumber(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");     // never "-0"
    // The largest double has 309 digits before the point, the smallest 1074 after it.
    char buf[1100];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return QString::fromLatin1(buf, res.ptr - buf);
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
