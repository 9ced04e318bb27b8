#pragma once
// The days of the Journal: adding the rows of a run of days (a real date text is told by
// IsDateText).
// Both the Journal window (the days up to today) and Make Journal Days (a start day up
// to yesterday) add days this way; a date text is read with XDate::fromText.
#include "platform/Typed.h"
#include "platform/XDate.h"

#include <QString>

namespace corvella {

class Database;

// Adds a Journal row, with only Date set, for each calendar day from first to last
// (inclusive) that the journal does not hold yet; a day already present never gets a
// second row. The days missing are found and added in one write transaction, committed
// here: all of them or none, and no other connection adds a day in between. Returns
// the number of rows added, or -1 when the database refuses a day: then nothing is added and
// the database's error tells why. A failed read raises std::runtime_error.
int AddJournalDays(Database& db, const XDate& first, const XDate& last);

} // namespace corvella
