#pragma once
// A query read once from its first row to its last without keeping its rows, for a window
// that folds many deliveries into a few figures. It runs on the connection of a Database,
// with its values bound to the "?" placeholders in order, and converts a column exactly as
// a record set's cell does.
#include "store/Database.h"

#include <QByteArrayView>

struct sqlite3_stmt;

namespace corvella {

class RowReader {
public:
    RowReader(Database& db, const QString& sql, const QVariantList& params = {});
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    // False once the query could not be prepared, its values did not fit its placeholders
    // or a step failed; errorMessage() then gives SQLite's reason. A refusal of SQLite's own
    // is the connection's failure too, as a query's is (its error state, a damaged file).
    bool ok() const { return m_error.isEmpty(); }
    QString errorMessage() const { return m_error; }

    // Moves to the next row; false past the last row or on a failure.
    bool next();

    // The current row's column (0-based), as a record set's cell holds it.
    Cell cell(int column) const;
    // Whether the column holds text; its UTF-8 bytes then stay good until the next row.
    bool isText(int column) const;
    QByteArrayView textBytes(int column) const;

private:
    Database& m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_error;
};

} // namespace corvella
