#pragma once
// The collation and the SQL functions that every connection registers (Database::Connect).
struct sqlite3_context;
struct sqlite3_value;

namespace corvella {

// The collation TEXTNOCASE: letter case ignored for every alphabet.
int compareIgnoringCase(void*, int lengthA, const void* a, int lengthB, const void* b);
// realday(x): whether x names a real calendar day as "YYYY-MM-DD".
void isRealDay(sqlite3_context* context, int, sqlite3_value** argv);
// decimalsum(x), an aggregate: the step for each value, and the end that gives the sum.
void addDecimal(sqlite3_context* context, int, sqlite3_value** argv);
void endDecimal(sqlite3_context* context);

} // namespace corvella
