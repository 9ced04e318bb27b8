/*
 * Keeps a date as six separate calendar fields and normalises them after construction and after
 * every setter. Normalising carries seconds, minutes and hours by floor division, carries months
 * into years, then turns the date into a day count from 1970-01-01 and back, so an out-of-range
 * day lands in the right month. DayOfWeek, DayOfYear, daysBetween and daysInMonth all use that
 * same day count. TotalSeconds and fromTotalSeconds go instead through QDateTime in local time,
 * measured from local midnight of 1904-01-01.
 */
#include "platform/XDate.h"

#include "platform/Format.h"

#include <algorithm>
#include <cmath>

namespace corvella {

namespace {

// Rounds toward negative infinity, where C++ division rounds toward zero: floorDiv(-1, 60) is -1
// while -1 / 60 is 0, so a second of -1 borrows a whole minute. b must not be zero.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The result takes the sign of b, so floorMod(-1, 60) is 59 and a negative part always ends up in
// 0..b-1.
qint64 floorMod(qint64 a, qint64 b) { return a - floorDiv(a, b) * b; }

// Days from 1970-01-01 in the proleptic Gregorian calendar (year 0 = 1 BC).
qint64 daysFromCivil(qint64 y, int m, int d)
{
    // The year is counted from March, which puts the leap day at its end; January and February
    // count in the year before.
    y -= m <= 2;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    // The day within the March-based year: 1 March gives (0 + 2) / 5 + 0 = 0, while 1 January
    // gives (153 * 10 + 2) / 5 = 306.
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01 the sum before the subtraction is 719468
    // (era 4, yoe 369, doy 306), so that day is 0.
    return era * 146097 + doe - 719468;
}

void civilFromDays(qint64 z, qint64& y, int& m, int& d)
{
    z += 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    // Gives the year within the era, 0..399, after taking out the leap days that fall every 4, 100
    // and 400 years.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    // In the March-based count, months 10 and 11 are January and February, and the next line puts
    // them in the following year.
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

qint64 epoch1904()
{
    // Worked out again on each call from the current local time zone, so TotalSeconds and
    // fromTotalSeconds measure from the same local midnight.
    return QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
}

} // namespace

XDate::XDate()
{
    // The clock is read once, so all six parts come from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    m_year = now.date().year();
    m_month = now.date().month();
    m_day = now.date().day();
    m_hour = now.time().hour();
    m_minute = now.time().minute();
    m_second = now.time().second();
}

XDate::XDate(int year, int month, int day, int hour, int minute, int second)
    : m_year(year), m_month(month), m_day(day), m_hour(hour), m_minute(minute), m_second(second)
{
    normalise();
}

XDate XDate::fromTotalSeconds(double seconds)
{
    // Floored so that a fraction before the epoch goes to the earlier second: -0.5 becomes -1.
    const qint64 whole = qint64(std::floor(seconds));
    const QDateTime dt = QDateTime::fromSecsSinceEpoch(epoch1904() + whole, Qt::LocalTime);
    return XDate(dt.date().year(), dt.date().month(), dt.date().day(),
                 dt.time().hour(), dt.time().minute(), dt.time().second());
}

XDate XDate::today()
{
    const QDate d = QDate::currentDate();
    return XDate(d.year(), d.month(), d.day());
}

// Each setter normalises at once. Setting month 13 reads back as month 1 of the next year; setting
// day 31 in April gives 1 May.
void XDate::setYear(int y) { m_year = y; normalise(); }
void XDate::setMonth(int m) { m_month = m; normalise(); }
void XDate::setDay(int d) { m_day = d; normalise(); }
void XDate::setHour(int h) { m_hour = h; normalise(); }
void XDate::setMinute(int m) { m_minute = m; normalise(); }
void XDate::setSecond(int s) { m_second = s; normalise(); }

void XDate::normalise()
{
    // Time of day carries into days, months into years, and days last, into months and years.
    qint64 minutes = qint64(m_minute) + floorDiv(m_second, 60);
    // Example: 10:59:75 becomes 11:00:15. A carry of 24 hours or more goes to extraDays and is
    // added at the day step below.
    m_second = int(floorMod(m_second, 60));
    qint64 hours = qint64(m_hour) + floorDiv(minutes, 60);
    m_minute = int(floorMod(minutes, 60));
    const qint64 extraDays = floorDiv(hours, 24);
    m_hour = int(floorMod(hours, 24));

    // Month 0 gives monthIndex -1, so the year drops by one and the month becomes 12.
    const qint64 monthIndex = qint64(m_month) - 1;
    const qint64 year = qint64(m_year) + floorDiv(monthIndex, 12);
    const int month = int(floorMod(monthIndex, 12)) + 1;

    // Counts from the 1st of the carried month, so day 0 of 2024-03 is daysFromCivil(2024, 3, 1) -
    // 1, which reads back as 2024-02-29.
    const qint64 dayNumber = daysFromCivil(year, month, 1) + (qint64(m_day) - 1) + extraDays;
    qint64 y = 0;
    int m = 1, d = 1;
    civilFromDays(dayNumber, y, m, d);
    m_year = int(y);
    m_month = m;
    m_day = d;
}

int XDate::DayOfWeek() const
{
    // 1970-01-01 was a Thursday (5 when Sunday is 1).
    return int(floorMod(daysFromCivil(m_year, m_month, m_day) + 4, 7)) + 1;
}

int XDate::DayOfYear() const
{
    // 1 January gives 1; 31 December gives 366 in a leap year.
    return int(daysFromCivil(m_year, m_month, m_day) - daysFromCivil(m_year, 1, 1)) + 1;
}

double XDate::TotalSeconds() const
{
    // The fields are already normalised, so the QDate and QTime built here are in range.
    const QDateTime dt(toQDate(), QTime(m_hour, m_minute, m_second), Qt::LocalTime);
    return double(dt.toSecsSinceEpoch() - epoch1904());
}

QString XDate::SQLDate() const
{
    // The widths are minimums: a year of five digits prints in full.
    return QStringLiteral("%1-%2-%3")
        .arg(m_year, 4, 10, QLatin1Char('0'))
        .arg(m_month, 2, 10, QLatin1Char('0'))
        .arg(m_day, 2, 10, QLatin1Char('0'));
}

QString XDate::SQLDateTime() const
{
    return SQLDate() + QStringLiteral(" %1:%2:%3")
        .arg(m_hour, 2, 10, QLatin1Char('0'))
        .arg(m_minute, 2, 10, QLatin1Char('0'))
        .arg(m_second, 2, 10, QLatin1Char('0'));
}

QDate XDate::toQDate() const
{
    return QDate(m_year, m_month, m_day);
}

qint64 XDate::daysBetween(const XDate& a, const XDate& b)
{
    // Only the date parts count, so two times on the same day are 0 days apart whatever their
    // hours.
    return daysFromCivil(b.m_year, b.m_month, b.m_day) - daysFromCivil(a.m_year, a.m_month, a.m_day);
}

int XDate::daysInMonth(int year, int month)
{
    const qint64 monthIndex = qint64(month) - 1;
    const qint64 y = qint64(year) + floorDiv(monthIndex, 12);
    const int m = int(floorMod(monthIndex, 12)) + 1;
    // December's next month is January of year y + 1. The month carries as in normalise, so
    // daysInMonth(2023, 14) is February 2024, which has 29 days.
    const qint64 next = m == 12 ? daysFromCivil(y + 1, 1, 1) : daysFromCivil(y, m + 1, 1);
    return int(next - daysFromCivil(y, m, 1));
}

XDate XDate::fromText(const QString& text)
{
    // A piece such as "9e99" reads as a number far outside any calendar: it is held at a
    // bound the date arithmetic can carry, never converted out of the int range.
    auto part = [&text](qsizetype from, qsizetype length) {
        // Each part is bounded to plus or minus one million before the int conversion.
        return int(std::clamp(Val(text.mid(from, length)), -1e6, 1e6));
    };
    // The hour, minute and second default to 0, and the constructor carries the parts:
    // "2024-13-01" becomes 2025-01-01.
    return XDate(part(0, 4), part(5, 2), part(8, 2));
}

} // namespace corvella
