#include "store/Database.h"

#include "platform/Failure.h"
#include "store/Bind.h"
#include "store/Integrity.h"
#include "store/RowCodec.h"
#include "store/SqlFunctions.h"
#include "store/SqlText.h"

#include <sqlite3.h>

namespace corvella {

namespace {

QString countMismatch(int given, int placeholders)
{
    return QStringLiteral("%1 values given for %2 placeholders.").arg(given).arg(placeholders);
}

} // namespace

void BindValue(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, index, v.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, v.toDouble());
        break;
    default: {
        const QByteArray u = v.toString().toUtf8();
        sqlite3_bind_text(stmt, index, u.constData(), u.size(), SQLITE_TRANSIENT);
        break;
    }
    }
}

// ---- Database ---------------------------------------------------------------

Database::Database() = default;

Database::~Database()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

bool Database::Connect()
{
    clearError();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    if (!pathNamesSessionFile())
        return false;
    const QByteArray path = DatabaseFile.toUtf8();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.constData(), &db, ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK || DatabaseFile.isEmpty()) {
        setErrorWithCode(db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("unable to open database file"),
                         db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN);
        m_systemErrno = db ? sqlite3_system_errno(db) : 0;
        if (db)
            sqlite3_close_v2(db);
        noteConnectFailure();
        return false;
    }
    // Nothing has been read through the new connection yet, nor its log looked for: it is
    // given up unless it opened the session's file.
    if (!pathNamesSessionFile()) {
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    sqlite3_create_collation_v2(db, "TEXTNOCASE", SQLITE_UTF8, nullptr, compareIgnoringCase, nullptr);
    sqlite3_create_function_v2(db, "realday", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               isRealDay, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "decimalsum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               nullptr, addDecimal, endDecimal, nullptr);
    sqlite3_extended_result_codes(db, 1);
    // Each window has a connection of its own and reads most of what it shows once. A page
    // cache of 512 KiB, rather than SQLite's 2000 KiB, is filled far sooner by a new
    // connection's first scan (a window's opening), while the file's pages stay in the
    // system's cache for the next read.
    sqlite3_exec(db, "PRAGMA cache_size=-512", nullptr, nullptr, nullptr);
    // A session that may not write never moves the log's pages into the file either.
    if (ReadOnlyCode(DatabaseFile))
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    m_db = db;
    // A file that is not a database fails here rather than at the first query.
    // So does the session's file that has lost every table (cut to nothing while it runs).
    sqlite3_stmt* probe = nullptr;
    int read = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (read == SQLITE_OK)
        read = sqlite3_step(probe);
    const bool empty = read == SQLITE_ROW && sqlite3_column_int(probe, 0) == 0 && IsSessionFile(DatabaseFile);
    const int code = read == SQLITE_ROW ? (empty ? SQLITE_CORRUPT : SQLITE_OK) : sqlite3_extended_errcode(m_db);
    const QString message = QString::fromUtf8(empty ? "database disk image is malformed" : sqlite3_errmsg(m_db));
    const int systemErrno = sqlite3_system_errno(m_db);
    sqlite3_finalize(probe);
    // A file that another program keeps busy is opened all the same: its reads wait for it,
    // and say that it is busy when it stays so.
    if (code == SQLITE_OK || (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        return true;
    // A connection that fails says so itself: no catch-all tells this failure.
    setErrorWithCode(message, code);
    m_systemErrno = systemErrno;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    noteConnectFailure();
    return false;
}

// A new connection to the session's file that fails to open or read it: the file is damaged
// (its bytes say so), gone or replaced (its path says so), or else cannot be read, for the
// reason the system gave. A failure that tells nothing about the file stops nothing.
void Database::noteConnectFailure()
{
    if (!IsSessionFile(DatabaseFile) || TellsNothingAboutFile(m_errorCode, m_systemErrno))
        return;
    if (IsDamageCode(m_errorCode)) {
        NoteDamaged(DatabaseFile);
        return;
    }
    const FileLook look = LookAtPath(DatabaseFile);
    if (look.finding == Stop::Removed || look.finding == Stop::Replaced) {
        // The file on its way back: the failure was of the moment.
        if (ConfirmLoss(DatabaseFile, look.finding) == Stop::None)
            return;
    } else if (look.finding != Stop::None) {
        NoteStopped(DatabaseFile, look.finding, look.reason, look.code);
    } else {
        NoteStopped(DatabaseFile, Stop::Unreadable, UnreadableReason(m_errorCode, m_systemErrno), m_errorCode);
    }
    m_errorCode = StopCode(DatabaseFile);
}

void Database::setError(const QString& message)
{
    m_error = true;
    m_errorMessage = message;
    m_errorCode = m_db ? sqlite3_extended_errcode(m_db) : 0;
    m_systemErrno = m_db ? sqlite3_system_errno(m_db) : 0;
    // A statement on the session's file that fails for any cause (a table missing from a
    // file cut to nothing, SQLite's refusal to write to a file that was moved) meets damage
    // when the file's bytes show it, and the file's removal or replacement when its path does.
    if (m_db && !IsDamageCode(m_errorCode) && !TellsNothingAboutFile(m_errorCode, m_systemErrno)
        && IsSessionFile(DatabaseFile)) {
        const FileLook look = LookAtFile(m_db, DatabaseFile);
        if (look.finding == Stop::Damaged) {
            m_errorCode = SQLITE_CORRUPT;
        } else if (look.finding == Stop::Removed || look.finding == Stop::Replaced) {
            NoteStopped(DatabaseFile, look.finding);
            m_errorCode = StopCode(DatabaseFile);
        }
    }
    if (m_db)
        noteFailure();
}

// A statement that the database refused: a damaged file is noted (it is said once and
// written no more), and a catch-all that the failure ends tells its cause: the stop's notice
// in its place while it is due, and nothing once it has been said.
void Database::noteFailure()
{
    if (IsDamageCode(m_errorCode))
        NoteDamaged(DatabaseFile);
    if (IsStopRefusal(DatabaseFile, m_errorCode)) {
        NoteFailure([](const QString&) { return TakeStopNotice(); });
        return;
    }
    NoteFailure([reason = PlainReason(*this)](const QString& message) { return WithCause(message, reason); });
}

// ---- the way to the session's file ----------------------------------------------------
//
// What a connection, a read and a write meet on their way to the session's file, in the order
// they meet it (other files meet none of it):
//   opening (Connect)
//     1. the path names the file that the session opened (its device and inode), looked at
//        just before the open and again just after it, before anything is read: SQLite would
//        take up the session's log beside the path for another file put there;
//     2. the session has not found the file removed or replaced: once it has, no connection
//        opens the path again, whatever stands there;
//   beginning a transaction (every statement outside one, a read as well as a write)
//     3. the path still names the session's file (else the loss is confirmed and noted at once,
//        see ConfirmLoss: a file on its way back is waited for a moment), or the
//        connection would not take up a journal or log standing at the path: SQLite looks
//        there as every read begins (see ReadWouldTakeUpLogAtPath);
//   writing (every statement that writes, and the commit of a transaction that wrote)
//     4. the session has not stopped saving to the file, for any cause;
//     5. the verdict of the whole-file check, waited for;
//     6. the session may write at all (the file is not read-only, the instance lock is held);
//     7. the look at the file (LookAtFile), at the first write of a transaction or at a write
//        outside one: a file cut, overwritten, removed or replaced is never written into.

bool Database::pathLeftSessionFile()
{
    const Stop found = LookAtPath(DatabaseFile).finding;
    return (found == Stop::Removed || found == Stop::Replaced) && ConfirmLoss(DatabaseFile, found) != Stop::None;
}

bool Database::pathNamesSessionFile()
{
    if (!pathLeftSessionFile() && !LostTheFile(DatabaseFile))
        return true;
    setErrorWithCode(QStringLiteral("The database file is no longer the one this session opened."),
                     SQLITE_READONLY_DBMOVED);
    return false;
}

bool Database::mayBegin()
{
    return !pathLeftSessionFile() || !ReadWouldTakeUpLogAtPath(m_db) || refuseStopped();
}

bool Database::mayWrite()
{
    if (SavingStopped(DatabaseFile))
        return refuseStopped();
    AwaitFileCheck(DatabaseFile);
    if (SavingStopped(DatabaseFile))
        return refuseStopped();
    if (const int readOnly = ReadOnlyCode(DatabaseFile)) {
        setErrorWithCode(QStringLiteral("The database cannot be written in this session."), readOnly);
        noteFailure();
        return false;
    }
    if (m_looked || !IsSessionFile(DatabaseFile))
        return true;
    const FileLook look = LookAtFile(m_db, DatabaseFile);
    if (look.finding == Stop::None) {
        // Until the transaction ends, its later writes go where this one went.
        m_looked = !sqlite3_get_autocommit(m_db);
        return true;
    }
    NoteStopped(DatabaseFile, look.finding, look.reason, look.code);
    return refuseStopped();
}

bool Database::mayRun(sqlite3_stmt* stmt)
{
    // SQLite counts the end of a transaction as reading: the commit of one that wrote is a write.
    if (!sqlite3_stmt_readonly(stmt))
        return mayWrite();
    if (sqlite3_txn_state(m_db, "main") != SQLITE_TXN_WRITE)
        return true;
    const QByteArray start = QByteArray(sqlite3_sql(stmt)).trimmed().left(6).toUpper();
    return !(start.startsWith("COMMIT") || start.startsWith("END")) || mayWrite();
}

bool Database::refuseStopped()
{
    setErrorWithCode(QStringLiteral("The database file is no longer saved to in this session."),
                     StopCode(DatabaseFile));
    noteFailure();
    return false;
}

void Database::clearError()
{
    m_error = false;
    m_errorCode = 0;
    m_systemErrno = 0;
    m_errorMessage.clear();
}

QString PlainReason(int sqliteCode)
{
    if (sqliteCode == SQLITE_READONLY_DIRECTORY)
        return QStringLiteral("the folder that holds the database is read-only");
    if (sqliteCode == SQLITE_READONLY_DBMOVED)
        return QStringLiteral("the database file was removed or replaced while Corvella was running");
    switch (sqliteCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("the database is busy (another program is using it)");
    case SQLITE_READONLY: return QStringLiteral("the database is read-only");
    case SQLITE_NOTADB: return QStringLiteral("the file is not a database");
    case SQLITE_CORRUPT: return QStringLiteral("the database file is damaged");
    case SQLITE_CANTOPEN: return QStringLiteral("the file cannot be opened");
    case SQLITE_PERM:
    case SQLITE_AUTH: return QStringLiteral("you do not have permission to read or write the file");
    case SQLITE_FULL: return QStringLiteral("the disk is full");
    case SQLITE_IOERR: return QStringLiteral("the disk could not be read or written");
    case SQLITE_NOMEM: return QStringLiteral("there is not enough memory");
    case SQLITE_CONSTRAINT: return QStringLiteral("the change breaks a rule of the database");
    case SQLITE_ABORT:
    case SQLITE_INTERRUPT: return QStringLiteral("the work was stopped before it ended");
    default: return QString::fromUtf8(sqlite3_errstr(sqliteCode));
    }
}

bool Database::bindAndRun(const QString& sql, const QVariantList& params, RecordSet* into)
{
    clearError();
    if (!m_db) {
        // A connection that failed on a file the session no longer saves to: the statement
        // meets the stop.
        if (SavingStopped(DatabaseFile))
            return refuseStopped();
        setErrorWithCode(QStringLiteral("The database is not connected."), SQLITE_CANTOPEN);
        return false;
    }
    // A statement outside a transaction begins afresh: its first write looks at the file.
    if (sqlite3_get_autocommit(m_db)) {
        if (!mayBegin())
            return false;
        m_looked = false;
        m_changesBefore = sqlite3_total_changes64(m_db);
    }
    const bool ran = runStatements(sql, params, into);
    // A change that went into the file: damage met before the event loop runs again is said
    // as found after it was saved.
    if (ran && sqlite3_get_autocommit(m_db) && sqlite3_total_changes64(m_db) != m_changesBefore)
        NoteChangeSaved(DatabaseFile);
    return ran;
}

bool Database::runStatements(const QString& sql, const QVariantList& params, RecordSet* into)
{
    sqlite3_stmt* stmt = nullptr;
    bool editable = false;
    if (into) {
        const QString injected = withRowid(sql);
        if (!injected.isEmpty()) {
            const QByteArray u = injected.toUtf8();
            if (sqlite3_prepare_v2(m_db, u.constData(), u.size(), &stmt, nullptr) == SQLITE_OK && stmt
                && sqlite3_column_table_name(stmt, 0) != nullptr
                && sqlite3_column_count(stmt) > 1) {
                editable = true;
            } else {
                sqlite3_finalize(stmt);
                stmt = nullptr;
            }
        }
    }
    if (!stmt && !into) {
        // A statement text may hold several statements; each runs in turn and takes its
        // values from the list in order. With values, all are prepared first so that a
        // wrong count is found before anything runs.
        const QByteArray u = sql.toUtf8();
        const char* tail = u.constData();
        const char* end = u.constData() + u.size();
        std::vector<sqlite3_stmt*> prepared;
        auto finalizeAll = [&] {
            for (sqlite3_stmt* s : prepared)
                sqlite3_finalize(s);
            prepared.clear();
        };
        auto prepareNext = [&]() -> int { // 1 prepared, 0 nothing left, -1 failed
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(m_db, tail, int(end - tail), &s, &tail) != SQLITE_OK) {
                setError(QString::fromUtf8(sqlite3_errmsg(m_db)));
                sqlite3_finalize(s);
                return -1;
            }
            if (!s)
                return 0;
            prepared.push_back(s);
            return 1;
        };
        auto runOne = [&](sqlite3_stmt* s, int& used) -> bool {
            if (!mayRun(s))
                return false;
            const int expected = sqlite3_bind_parameter_count(s);
            for (int i = 0; i < expected; ++i)
                BindValue(s, i + 1, params.at(used++));
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE) {
                setError(QString::fromUtf8(sqlite3_errmsg(m_db)));
                return false;
            }
            return true;
        };
        int used = 0;
        if (!params.isEmpty()) {
            int r = 1;
            while (tail < end && r == 1)
                r = prepareNext();
            if (r < 0) {
                finalizeAll();
                return false;
            }
            int placeholders = 0;
            for (sqlite3_stmt* s : prepared)
                placeholders += sqlite3_bind_parameter_count(s);
            if (placeholders != params.size()) {
                setErrorWithCode(countMismatch(int(params.size()), placeholders), SQLITE_RANGE);
                finalizeAll();
                return false;
            }
            for (sqlite3_stmt* s : prepared)
                if (!runOne(s, used)) {
                    finalizeAll();
                    return false;
                }
            finalizeAll();
            return true;
        }
        while (tail < end) {
            const int r = prepareNext();
            if (r < 0)
                return false;
            if (r == 0)
                break;
            sqlite3_stmt* s = prepared.back();
            const int expected = sqlite3_bind_parameter_count(s);
            const bool ok = expected == 0 && runOne(s, used);
            if (expected != 0)
                setErrorWithCode(countMismatch(0, expected), SQLITE_RANGE);
            finalizeAll();
            if (!ok)
                return false;
        }
        return true;
    }
    if (!stmt) {
        const QByteArray u = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, u.constData(), u.size(), &stmt, nullptr) != SQLITE_OK) {
            setError(QString::fromUtf8(sqlite3_errmsg(m_db)));
            sqlite3_finalize(stmt);
            return false;
        }
        if (!stmt) { // empty statement
            into->m_data = std::make_shared<RecordSet::Data>();
            into->m_data->db = this;
            return true;
        }
    }
    // Every placeholder takes one value: a value too many or too few is a mistake in the
    // statement, reported rather than run with a NULL or without a condition's value.
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != params.size()) {
        setErrorWithCode(countMismatch(int(params.size()), expected), SQLITE_RANGE);
        sqlite3_finalize(stmt);
        return false;
    }
    for (int i = 0; i < expected; ++i)
        BindValue(stmt, i + 1, params.at(i));
    if (!mayRun(stmt)) {
        sqlite3_finalize(stmt);
        return false;
    }

    std::shared_ptr<RecordSet::Data> data;
    const int ncols = sqlite3_column_count(stmt);
    const int first = editable ? 1 : 0;
    if (into) {
        data = std::make_shared<RecordSet::Data>();
        data->db = this;
        for (int c = first; c < ncols; ++c)
            data->columns << QString::fromUtf8(sqlite3_column_name(stmt, c));
        if (editable)
            data->table = QString::fromUtf8(sqlite3_column_table_name(stmt, 0));
    }
    int rc;
    std::vector<unsigned char> encoded;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!data)
            continue;
        encoded.clear();
        for (int c = first; c < ncols; ++c)
            putColumn(encoded, stmt, c);
        if (editable)
            data->rowids.push_back(sqlite3_column_int64(stmt, 0));
        data->rows.append(encoded.data(), encoded.size());
    }
    if (rc != SQLITE_DONE) {
        setError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_finalize(stmt);
        return false;
    }
    sqlite3_finalize(stmt);
    if (into)
        into->m_data = data;
    return true;
}

RecordSet Database::SQLSelect(const QString& sql, const QVariantList& params)
{
    RecordSet rs;
    if (!bindAndRun(sql, params, &rs))
        return RecordSet();
    return rs;
}

void Database::SQLExecute(const QString& sql, const QVariantList& params)
{
    bindAndRun(sql, params, nullptr);
}

void Database::InsertRecord(const QString& table, const DatabaseRecord& record)
{
    QStringList names, marks;
    QVariantList values;
    for (const auto& [name, value] : record.columns()) {
        names << quoteIdent(name);
        marks << QStringLiteral("?");
        values << value;
    }
    const QString sql = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdent(table))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteIdent(table), names.join(','), marks.join(','));
    bindAndRun(sql, values, nullptr);
}

qint64 Database::LastRowID() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Database::RowsChanged() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

// Outside a transaction every write is already durable, so a commit has nothing to do
// and leaves the outcome of the write before it in the error state: a caller that tests
// the flag after its commit still learns that its insert or update failed.
void Database::Commit()
{
    if (!m_db) {
        setErrorWithCode(QStringLiteral("The database is not connected."), SQLITE_CANTOPEN);
        return;
    }
    if (sqlite3_get_autocommit(m_db))
        return;
    const bool failedBefore = m_error;
    const QString messageBefore = m_errorMessage;
    const int codeBefore = m_errorCode;
    if (bindAndRun(QStringLiteral("COMMIT"), {}, nullptr) && failedBefore)
        setErrorWithCode(messageBefore, codeBefore);
    if (m_error && !sqlite3_get_autocommit(m_db)) {
        // A commit that cannot finish (a busy file) must not leave the transaction open and
        // hold back the writes of the other windows: end it and keep the error.
        const QString message = m_errorMessage;
        const int code = m_errorCode;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        setErrorWithCode(message, code);
    }
}

void Database::Rollback()
{
    if (!m_db) {
        setErrorWithCode(QStringLiteral("The database is not connected."), SQLITE_CANTOPEN);
        return;
    }
    clearError();
    if (!sqlite3_get_autocommit(m_db)) {
        // Nothing of the transaction is saved.
        m_changesBefore = sqlite3_total_changes64(m_db);
        bindAndRun(QStringLiteral("ROLLBACK"), {}, nullptr);
    }
}

void Database::RollbackFailed()
{
    const bool failed = m_error;
    const QString message = m_errorMessage;
    const int code = m_errorCode;
    Rollback();
    if (failed) {
        m_error = true;
        m_errorMessage = message;
        m_errorCode = code;
    }
}

// ---- reasons ------------------------------------------------------------------

void Database::setErrorWithCode(const QString& message, int code)
{
    m_error = true;
    m_errorMessage = message;
    m_errorCode = code;
    m_systemErrno = 0;
}


QString PlainReason(const Database& db)
{
    // A session that may not write says why it may not.
    if ((db.ErrorCode() & 0xff) == SQLITE_READONLY && ReadOnlyCode(db.DatabaseFile))
        return ReadOnlyReason(db.DatabaseFile);
    switch (db.ErrorCode() & 0xff) {
    case SQLITE_ERROR: return QStringLiteral("the database does not hold the tables and columns this program needs");
    case SQLITE_NOTFOUND: return QStringLiteral("the record to change is missing");
    case SQLITE_TOOBIG: return QStringLiteral("a value is too large to store");
    case SQLITE_MISMATCH: return QStringLiteral("a value is not of the kind the database expects");
    case SQLITE_SCHEMA: return QStringLiteral("the database changed while it was being read");
    case SQLITE_NOLFS: return QStringLiteral("the database file is too large for this computer");
    // A file that could not be opened or read says why the system refused it, where it said.
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR: return UnreadableReason(db.ErrorCode(), db.SystemErrno());
    case SQLITE_OK:
    case SQLITE_RANGE:
    case SQLITE_MISUSE:
    case SQLITE_INTERNAL: return QStringLiteral("the database could not carry out the request");
    default: return PlainReason(db.ErrorCode());
    }
}

QString WithReason(const QString& what, const Database& db)
{
    // This refusal is told here, not again by a catch-all.
    lastFailure.tell = nullptr;
    // What stops the session from saving is said once for the run: the refusal that finds it
    // says the notice in its place, and later refusals say briefly why nothing was saved.
    if (IsStopRefusal(db.DatabaseFile, db.ErrorCode()))
        return StopRefusal(db.DatabaseFile);
    return WithCause(what, PlainReason(db));
}

} // namespace corvella
