#pragma once
// A calendar date and time with the arithmetic and carry the windows rely on:
// day 0 is the last day of the previous month, month 13 is the next January, and so on.
#include <QString>
#include <QDateTime>

namespace corvella {

class XDate {
public:
    XDate();                                  // now, local time
    XDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static XDate fromTotalSeconds(double seconds);
    static XDate today();                     // today at 00:00:00
    // The date a stored date text names: characters 1-4 the year, 6-7 the month, 9-10 the
    // day, each read as its leading number (0 when none); the separators are not looked at
    // and out-of-range parts carry as they do for the constructor.
    static XDate fromText(const QString& text);

    int Year() const { return m_year; }
    int Month() const { return m_month; }
    int Day() const { return m_day; }
    int Hour() const { return m_hour; }
    int Minute() const { return m_minute; }
    int Second() const { return m_second; }

    // Setting a part normalises the whole date (carry into month and year).
    void setYear(int y);
    void setMonth(int m);
    void setDay(int d);
    void setHour(int h);
    void setMinute(int m);
    void setSecond(int s);

    int DayOfWeek() const;                    // 1 = Sunday ... 7 = Saturday
    int DayOfYear() const;
    // Seconds since 1904-01-01 00:00:00 local time; monotonic across daylight saving.
    double TotalSeconds() const;
    QString SQLDate() const;                  // "YYYY-MM-DD"
    QString SQLDateTime() const;              // "YYYY-MM-DD HH:MM:SS"
    QDate toQDate() const;

    // Calendar days from a to b (b - a), never derived from seconds.
    static qint64 daysBetween(const XDate& a, const XDate& b);
    static int daysInMonth(int year, int month);

private:
    void normalise();
    int m_year = 1904, m_month = 1, m_day = 1, m_hour = 0, m_minute = 0, m_second = 0;
};

} // namespace corvella
