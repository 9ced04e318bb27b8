/*
 * Prepares a query on the Database's connection, binds its values and steps through its rows one
 * at a time, reading each column straight from the current row. A failure in setup or stepping is
 * kept as the error text, which makes ok() false and every later next() return false; prepare and
 * step failures are also set on the Database. The statement is finalized when the reader is
 * destroyed.
 */
#include "store/RowReader.h"

#include "store/Bind.h"

#include <sqlite3.h>

namespace corvella {

RowReader::RowReader(Database& db, const QString& sql, const QVariantList& params) : m_db(db)
{
    sqlite3* handle = db.handle();
    if (!handle) {
        m_error = QStringLiteral("The database is not connected.");
        return;
    }
    // sqlite3_get_autocommit is nonzero when no transaction is open; the read then starts only if
    // the database's mayBegin() allows it, and otherwise the database's message becomes the
    // reader's.
    if (sqlite3_get_autocommit(handle) && !db.mayBegin()) {
        m_error = db.ErrorMessage();
        return;
    }
    const QByteArray u = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, u.constData(), int(u.size()), &m_stmt, nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(handle));
        m_db.setError(m_error);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return;
    }
    // Text holding only blanks or comments prepares without error but yields no statement.
    if (!m_stmt) {
        m_error = QStringLiteral("The query is empty.");
        return;
    }
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    // A query with three "?" needs exactly three values; on a mismatch the statement is kept but
    // ok() stays false, so next() never steps it.
    if (expected != params.size()) {
        m_error = QStringLiteral("%1 values given for %2 placeholders.").arg(params.size()).arg(expected);
        return;
    }
    // Placeholders are numbered from 1, so params[0] goes to the first one.
    for (int i = 0; i < expected; ++i)
        BindValue(m_stmt, i + 1, params.at(i));
}

RowReader::~RowReader()
{
    sqlite3_finalize(m_stmt);
}

bool RowReader::next()
{
    if (!ok())
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // SQLITE_DONE ends the rows without an error, so ok() stays true after the last row.
    if (rc != SQLITE_DONE) {
        m_error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
        m_db.setError(m_error);
    }
    return false;
}

// A column is read through its value, taken once: each sqlite3_column_ call locks the
// connection, and the reader's connection serves this thread alone.
Cell RowReader::cell(int column) const
{
    sqlite3_value* v = sqlite3_column_value(m_stmt, column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Cell::fromInteger(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Cell::fromReal(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return Cell::fromText(QString::fromUtf8(text, sqlite3_value_bytes(v)));
    }
    case SQLITE_BLOB:
        return Cell::fromBlob(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default: return Cell();
    }
}

bool RowReader::isText(int column) const
{
    return sqlite3_value_type(sqlite3_column_value(m_stmt, column)) == SQLITE_TEXT;
}

QByteArrayView RowReader::textBytes(int column) const
{
    sqlite3_value* v = sqlite3_column_value(m_stmt, column);
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QByteArrayView(text, sqlite3_value_bytes(v));
}

} // namespace corvella
