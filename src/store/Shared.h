#pragma once
// The application state shared by every window (the database file, the in-memory copy of
// the Settings row) and the shared date functions.
#include <QString>

namespace corvella::code {

// Shared state, set at start-up.
extern QString DBFile;              // the database file, "Corvella.sqlite" in the product folder
extern QString AppDataFolder;       // the product folder "Corvella" in the data location
extern QString CRLF;                // carriage return + line feed
extern QString AppMode;             // "AppModeStart", or "Sample" while the sample data is present

// In-memory copies of the Settings row, named after their columns.
extern bool SendChartsToBrowser;
extern double StiffThreshold;
extern double PostmatesFee;
extern double PostmatesHistoricalDeposits;
extern qint64 PostmatesHistoricalDeliveries;
extern double TipAppThreshold;
extern double TipCashThreshold;
extern QString TipAppTotalOrAve;
extern QString TipCashTotalOrAve;

// Puts every shared value back to its start value, forgets the check of the database file
// and any damage it found, and lets connections write again (used by tests between cases).
void ResetState();

// Today's date as "YYYY-MM-DD".
QString SetDate();
// 1 (Sunday) .. 7 to the day's full name; empty text for any other number.
QString SetDayName(int day);
// A "YYYY-MM-DD" text to its weekday's short name ("Sun" .. "Sat").
QString ExtractDay(const QString& date);
// The SQL condition that keeps only the rows whose date column holds a real day written
// "YYYY-MM-DD": an empty or malformed date, or a day such as 2026-02-30, is left out.
QString RealDay(const QString& column = QStringLiteral("Date"));

} // namespace corvella::code
