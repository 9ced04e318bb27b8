/*
 * Holds the shared paths and Settings values as plain globals with their start values, and
 * ResetState puts them back. The date helpers each run their work inside Try with a message naming
 * the function, so a failure thrown inside the work reaches Try together with that message.
 */
#include "store/Shared.h"

#include "platform/Failure.h"
#include "platform/XDate.h"
#include "store/Database.h"
#include "store/Integrity.h"

#include <stdexcept>

namespace corvella::code {

QString DBFile;
QString AppDataFolder;
QString CRLF;
QString AppMode = QStringLiteral("AppModeStart");

bool SendChartsToBrowser = false;
double StiffThreshold = 0;
double PostmatesFee = 0;
double PostmatesHistoricalDeposits = 0;
qint64 PostmatesHistoricalDeliveries = 0;
double TipAppThreshold = 0;
double TipCashThreshold = 0;
QString TipAppTotalOrAve;
QString TipCashTotalOrAve;

void ResetState()
{
    DBFile.clear();
    AppDataFolder.clear();
    CRLF.clear();
    AppMode = QStringLiteral("AppModeStart");
    SendChartsToBrowser = false;
    StiffThreshold = PostmatesFee = PostmatesHistoricalDeposits = 0;
    PostmatesHistoricalDeliveries = 0;
    TipAppThreshold = TipCashThreshold = 0;
    TipAppTotalOrAve.clear();
    TipCashTotalOrAve.clear();
    EndSession();
    Database::ReadOnly = false;
}

QString SetDate()
{
    return Try(QStringLiteral("Something went wrong in code.SetDate()."), [] { return XDate().SQLDate(); });
}

QString SetDayName(int day)
{
    return Try(QStringLiteral("Something went wrong in code.SetDayName()."), [day]() -> QString {
        static const char* names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        // Day 1 maps to names[0], "Sunday", and day 7 to "Saturday"; 0 or 8 give empty text
        // instead of reading outside the table.
        if (day < 1 || day > 7)
            return QString();
        return QString::fromLatin1(names[day - 1]);
    });
}

QString ExtractDay(const QString& date)
{
    return Try(QStringLiteral("Something went wrong in code.ExtractDay()."), [&]() -> QString {
        static const char* names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        // Out-of-range parts carry into the neighbouring month or year, as the date object does.
        const int weekday = XDate::fromText(date).DayOfWeek();
        // A weekday outside 1..7 throws, so Try receives the failure with this function's message
        // instead of the table being read out of range; weekday 3 gives "Tue".
        if (weekday < 1 || weekday > 7)
            throw std::runtime_error("no weekday");
        return QString::fromLatin1(names[weekday - 1]);
    });
}

// The column goes into the text unquoted, so it may be any SQL expression: RealDay("d.Date") gives
// "realday(d.Date)".
QString RealDay(const QString& column)
{
    // realday() is the connection's own function (store/SqlFunctions.cpp).
    return QStringLiteral("realday(") + column + QStringLiteral(")");
}

} // namespace corvella::code
