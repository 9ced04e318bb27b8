#pragma once
// SQL text that the connection and its record sets build around names and queries.
#include <QString>

namespace corvella {

// A table's or a column's name as a quoted identifier.
QString quoteIdent(const QString& name);
// The query with each row's rowid read in front of its columns, or an empty text when the
// query cannot be made editable so.
QString withRowid(const QString& sql);

} // namespace corvella
