#pragma once
// Binding one value to a placeholder of a prepared statement, shared by the record sets and
// the row reader so that a value reaches SQLite the same way through either.
#include <QVariant>

struct sqlite3_stmt;

namespace corvella {

// NULL for an invalid or null value; an integer for whole-number and boolean values; a real
// for floating values; UTF-8 text for anything else.
void BindValue(sqlite3_stmt* stmt, int index, const QVariant& value);

} // namespace corvella
