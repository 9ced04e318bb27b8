#include "store/Database.h"

#include "platform/Failure.h"
#include "platform/Format.h"
#include "store/Bind.h"
#include "store/Integrity.h"

#include <sqlite3.h>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace corvella {

namespace {

// A private in-memory connection that lets SQLite itself do the conversions of
// stored values that the typed reads need (text to number, REAL to text).
class Converter {
public:
    Converter()
    {
        sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_prepare_v2(m_db, "SELECT CAST(?1 AS INTEGER), CAST(?1 AS REAL), CAST(?1 AS TEXT)", -1, &m_stmt, nullptr);
    }
    ~Converter()
    {
        sqlite3_finalize(m_stmt);
        sqlite3_close(m_db);
    }
    qint64 textToInteger(const QString& t) { return run([&] { bindText(t); }, [&] { return sqlite3_column_int64(m_stmt, 0); }); }
    double textToReal(const QString& t) { return run([&] { bindText(t); }, [&] { return sqlite3_column_double(m_stmt, 1); }); }
    QString realToText(double v)
    {
        return run([&] { sqlite3_bind_double(m_stmt, 1, v); },
                   [&] { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, 2))); });
    }

private:
    void bindText(const QString& t)
    {
        const QByteArray u = t.toUtf8();
        sqlite3_bind_text(m_stmt, 1, u.constData(), u.size(), SQLITE_TRANSIENT);
    }
    template <class B, class R>
    auto run(B bind, R read) -> decltype(read())
    {
        sqlite3_reset(m_stmt);
        bind();
        sqlite3_step(m_stmt);
        auto result = read();
        sqlite3_reset(m_stmt);
        return result;
    }
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

Converter& converter()
{
    static Converter c;
    return c;
}

// Two texts compare as their case-folded forms do, code unit by code unit. While both are
// ASCII, each byte is one code unit and only A-Z fold, so the bytes decide without building
// either text; the first byte outside ASCII hands the whole comparison to the folded texts.
int compareIgnoringCase(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    const int common = std::min(lengthA, lengthB);
    int i = 0;
    for (; i < common; ++i) {
        unsigned ca = pa[i], cb = pb[i];
        if ((ca | cb) >= 0x80)
            break;
        if (ca - 'A' < 26u)
            ca += 'a' - 'A';
        if (cb - 'A' < 26u)
            cb += 'a' - 'A';
        if (ca != cb)
            return int(ca) - int(cb);
    }
    // One text is the other's beginning: whatever bytes the longer has left give it at
    // least one more code unit.
    if (i == common)
        return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
    const QString ta = QString::fromUtf8(static_cast<const char*>(a), lengthA);
    const QString tb = QString::fromUtf8(static_cast<const char*>(b), lengthB);
    return QString::compare(ta.toCaseFolded(), tb.toCaseFolded());
}

QString quoteIdent(const QString& name)
{
    QString q = name;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}


// True when an ORDER BY or GROUP BY clause names a result column by its position
// ("order by 1", "Order By Date, 2"), which a column put in front would shift.
bool hasPositionalTerm(const QString& sql)
{
    static const QRegularExpression clause(
        QStringLiteral("\\b(?:order|group)\\s+by\\s+(.*?)(?=\\blimit\\b|\\bhaving\\b|\\bwindow\\b|\\)|;|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?\\d+\\s*(?:collate\\s+\\w+\\s*)?(?:asc|desc)?\\s*(?:nulls\\s+(?:first|last))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = clause.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        for (const QString& term : m.captured(1).split(','))
            if (number.match(term).hasMatch())
                return true;
    }
    return false;
}

// A plain single-table SELECT can be made editable by reading each row's rowid with it.
QString withRowid(const QString& sql)
{
    static const QRegularExpression head(QStringLiteral("^\\s*select\\s+(?!distinct\\b|all\\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(sql);
    if (!m.hasMatch() || hasPositionalTerm(sql))
        return QString();
    return sql.left(m.capturedEnd()) + QStringLiteral("rowid AS \"__rowid__\", ") + sql.mid(m.capturedEnd());
}

// ---- the compact form of a row ------------------------------------------------------

enum CellTag : unsigned char { TagNull, TagInteger, TagReal, TagText, TagBlob };

void putVarint(std::vector<unsigned char>& out, quint64 v)
{
    while (v >= 0x80) {
        out.push_back(static_cast<unsigned char>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<unsigned char>(v));
}

quint64 getVarint(const unsigned char*& p)
{
    quint64 v = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char b = *p++;
        v |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80))
            return v;
    }
}

void putInteger(std::vector<unsigned char>& out, qint64 v)
{
    out.push_back(TagInteger);
    // Zigzag: small negative numbers stay short too.
    putVarint(out, (quint64(v) << 1) ^ quint64(v >> 63));
}

void putReal(std::vector<unsigned char>& out, double v)
{
    out.push_back(TagReal);
    unsigned char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    out.insert(out.end(), b, b + sizeof v);
}

void putBytes(std::vector<unsigned char>& out, CellTag tag, const void* bytes, std::size_t length)
{
    out.push_back(tag);
    putVarint(out, length);
    const auto* b = static_cast<const unsigned char*>(bytes);
    out.insert(out.end(), b, b + length);
}

void putCell(std::vector<unsigned char>& out, const Cell& cell)
{
    switch (cell.kind()) {
    case Cell::Null: out.push_back(TagNull); break;
    case Cell::Integer: putInteger(out, cell.IntegerValue()); break;
    case Cell::Real: putReal(out, cell.DoubleValue()); break;
    case Cell::Text: {
        const QByteArray u = cell.StringValue().toUtf8();
        putBytes(out, TagText, u.constData(), std::size_t(u.size()));
        break;
    }
    case Cell::Blob: {
        const QByteArray b = cell.StringValue().toLatin1();
        putBytes(out, TagBlob, b.constData(), std::size_t(b.size()));
        break;
    }
    }
}

// A result column of the statement's current row, as a cell would hold it.
void putColumn(std::vector<unsigned char>& out, sqlite3_stmt* stmt, int c)
{
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER: putInteger(out, sqlite3_column_int64(stmt, c)); break;
    case SQLITE_FLOAT: putReal(out, sqlite3_column_double(stmt, c)); break;
    case SQLITE_TEXT: {
        const unsigned char* text = sqlite3_column_text(stmt, c);
        putBytes(out, TagText, text, std::size_t(sqlite3_column_bytes(stmt, c)));
        break;
    }
    case SQLITE_BLOB: {
        const void* blob = sqlite3_column_blob(stmt, c);
        putBytes(out, TagBlob, blob, std::size_t(sqlite3_column_bytes(stmt, c)));
        break;
    }
    default: out.push_back(TagNull); break;
    }
}

const unsigned char* skipCell(const unsigned char* p)
{
    switch (*p++) {
    case TagNull: return p;
    case TagInteger: getVarint(p); return p;
    case TagReal: return p + sizeof(double);
    default: {
        const quint64 length = getVarint(p);
        return p + length;
    }
    }
}

Cell readCell(const unsigned char* p)
{
    switch (*p++) {
    case TagInteger: {
        const quint64 z = getVarint(p);
        return Cell::fromInteger(qint64(z >> 1) ^ -qint64(z & 1));
    }
    case TagReal: {
        double v;
        std::memcpy(&v, p, sizeof v);
        return Cell::fromReal(v);
    }
    case TagText: {
        const quint64 length = getVarint(p);
        return Cell::fromText(QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(length)));
    }
    case TagBlob: {
        const quint64 length = getVarint(p);
        return Cell::fromBlob(QByteArray(reinterpret_cast<const char*>(p), qsizetype(length)));
    }
    default: return Cell();
    }
}

QString countMismatch(int given, int placeholders)
{
    return QStringLiteral("%1 values given for %2 placeholders.").arg(given).arg(placeholders);
}

} // namespace

namespace {

// realday(x): 1 when x is a text naming a real calendar day as "YYYY-MM-DD" (years 0000 to
// 9999, leap years by the Gregorian rule), else 0; the same days for which
// x = date(x, '+0 days') holds, checked on the bytes without building a date per row.
void isRealDay(sqlite3_context* context, int, sqlite3_value** argv)
{
    int result = 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_bytes(argv[0]) == 10) {
        const unsigned char* t = sqlite3_value_text(argv[0]);
        auto digits = [&](int from, int count) {
            int n = 0;
            for (int i = from; i < from + count; ++i) {
                if (t[i] < '0' || t[i] > '9')
                    return -1;
                n = n * 10 + (t[i] - '0');
            }
            return n;
        };
        const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
        if (t[4] == '-' && t[7] == '-' && year >= 0 && month >= 1 && month <= 12 && day >= 1) {
            static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
            result = day <= lengths[month - 1] + (month == 2 && leap ? 1 : 0) ? 1 : 0;
        }
    }
    sqlite3_result_int(context, result);
}

// decimalsum(x): the sum of the amounts as the decimals they are written as (DecimalSum):
// NULLs are left out, and a sum of none is NULL, as sum() gives it; the money totals take it
// so that a total is the exact sum of the stored amounts, rounded once when it is shown.
// The aggregate's state lives in memory that SQLite hands over zeroed: an empty sum.
struct DecimalState {
    DecimalSum sum;
    bool any;
};

void addDecimal(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    if (auto* state = static_cast<DecimalState*>(sqlite3_aggregate_context(context, sizeof(DecimalState)))) {
        state->sum.add(sqlite3_value_double(argv[0]));
        state->any = true;
    } else {
        sqlite3_result_error_nomem(context);
    }
}

void endDecimal(sqlite3_context* context)
{
    auto* state = static_cast<DecimalState*>(sqlite3_aggregate_context(context, 0));
    if (state && state->any)
        sqlite3_result_double(context, state->sum.value());
    else
        sqlite3_result_null(context);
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

// ---- Cell -------------------------------------------------------------------

QString Cell::StringValue() const
{
    switch (m_kind) {
    case Null: return QString();
    case Integer: return QString::number(m_int);
    case Real: return converter().realToText(m_real);
    case Text:
    case Blob: return m_text;
    }
    return QString();
}

qint64 Cell::IntegerValue() const
{
    switch (m_kind) {
    case Null: return 0;
    case Integer: return m_int;
    case Real:
        // As SQLite reads a REAL as an integer: the fraction dropped, out-of-range values
        // held at the ends of the range.
        if (std::isnan(m_real))
            return 0;
        if (m_real >= 9223372036854775807.0)
            return std::numeric_limits<qint64>::max();
        if (m_real <= -9223372036854775808.0)
            return std::numeric_limits<qint64>::min();
        return qint64(m_real);
    case Text:
    case Blob: return converter().textToInteger(m_text);
    }
    return 0;
}

double Cell::DoubleValue() const
{
    switch (m_kind) {
    case Null: return 0;
    case Integer: return double(m_int);
    case Real: return m_real;
    case Text:
    case Blob: return converter().textToReal(m_text);
    }
    return 0;
}

bool Cell::BooleanValue() const
{
    switch (m_kind) {
    case Null: return false;
    case Integer: return m_int != 0;
    case Real: return m_real != 0;
    case Text:
    case Blob:
        if (m_text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        return converter().textToReal(m_text) != 0;
    }
    return false;
}

QVariant Cell::toVariant() const
{
    switch (m_kind) {
    case Null: return QVariant();
    case Integer: return QVariant(m_int);
    case Real: return QVariant(m_real);
    case Text:
    case Blob: return QVariant(m_text);
    }
    return QVariant();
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

// ---- RecordSet --------------------------------------------------------------

unsigned char* RecordSet::Rows::place(const unsigned char* bytes, std::size_t length)
{
    if (m_blocks.empty() || m_used + length > m_blockSize) {
        // Blocks grow from 256 bytes to 256 KiB, so that a short result stays small and a
        // long one is never copied as it grows; a longer row gets a block of its own.
        m_blockSize = m_blocks.empty() ? 256 : std::min<std::size_t>(m_blockSize * 2, 256 * 1024);
        m_blockSize = std::max(m_blockSize, length);
        m_blocks.emplace_back(new unsigned char[m_blockSize]);
        m_used = 0;
    }
    unsigned char* at = m_blocks.back().get() + m_used;
    if (length)
        std::memcpy(at, bytes, length);
    m_used += length;
    return at;
}

void RecordSet::Rows::append(const unsigned char* bytes, std::size_t length)
{
    m_rows.push_back(place(bytes, length));
}

void RecordSet::Rows::replace(int i, const unsigned char* bytes, std::size_t length)
{
    m_rows[std::size_t(i)] = place(bytes, length);
}

static void requireData(const void* d)
{
    if (!d)
        throw NilObjectException("record set is nil");
}

bool RecordSet::AtEnd() const
{
    requireData(m_data.get());
    return m_data->pos >= m_data->rows.size();
}

bool RecordSet::BOF() const
{
    requireData(m_data.get());
    return m_data->pos < 0;
}

void RecordSet::MoveNext()
{
    requireData(m_data.get());
    if (m_data->pos < m_data->rows.size())
        ++m_data->pos;
    m_data->editing = false;
    m_data->pending.clear();
}

void RecordSet::MovePrevious()
{
    requireData(m_data.get());
    if (m_data->pos >= 0)
        --m_data->pos;
    m_data->editing = false;
    m_data->pending.clear();
}

void RecordSet::MoveFirst()
{
    requireData(m_data.get());
    m_data->pos = 0;
}

void RecordSet::MoveLast()
{
    requireData(m_data.get());
    m_data->pos = std::max(0, m_data->rows.size() - 1);
}

int RecordSet::RecordCount() const
{
    requireData(m_data.get());
    return m_data->rows.size();
}

int RecordSet::FieldCount() const
{
    requireData(m_data.get());
    return m_data->columns.size();
}

QString RecordSet::ColumnName(int index) const
{
    requireData(m_data.get());
    if (index < 0 || index >= m_data->columns.size())
        throw NilObjectException("no such column");
    return m_data->columns.at(index);
}

int RecordSet::columnIndex(const QString& name) const
{
    requireData(m_data.get());
    for (int i = 0; i < m_data->columns.size(); ++i)
        if (m_data->columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const Cell& RecordSet::Field(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw NilObjectException(("no column " + name).toStdString());
    return IdxField(i);
}

const Cell& RecordSet::IdxField(int index) const
{
    requireData(m_data.get());
    if (m_data->pos < 0 || m_data->pos >= m_data->rows.size())
        throw NilObjectException("no current row");
    if (index < 0 || index >= m_data->columns.size())
        throw NilObjectException("no such column");
    return cellOfCurrentRow(index);
}

const Cell& RecordSet::cellOfCurrentRow(int index) const
{
    Data& d = *m_data;
    if (d.decodedRow != d.pos) {
        const int n = int(d.columns.size());
        d.cellAt.resize(std::size_t(n));
        d.cells.resize(std::size_t(n));
        d.decoded.assign(std::size_t(n), false);
        const unsigned char* p = d.rows.row(d.pos);
        for (int c = 0; c < n; ++c) {
            d.cellAt[std::size_t(c)] = p;
            p = skipCell(p);
        }
        d.decodedRow = d.pos;
    }
    if (!d.decoded[std::size_t(index)]) {
        d.cells[std::size_t(index)] = readCell(d.cellAt[std::size_t(index)]);
        d.decoded[std::size_t(index)] = true;
    }
    return d.cells[std::size_t(index)];
}

void RecordSet::Edit()
{
    requireData(m_data.get());
    m_data->editing = true;
    m_data->pending.clear();
}

void RecordSet::setValue(const QString& name, const QVariant& value)
{
    requireData(m_data.get());
    if (columnIndex(name) < 0)
        throw NilObjectException(("no column " + name).toStdString());
    for (auto& p : m_data->pending)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    m_data->pending.push_back({name, value});
}

void RecordSet::SetText(const QString& name, const QString& value) { setValue(name, QVariant(value)); }
void RecordSet::SetInteger(const QString& name, qint64 value) { setValue(name, QVariant(value)); }
void RecordSet::SetDouble(const QString& name, double value) { setValue(name, QVariant(value)); }
void RecordSet::SetBoolean(const QString& name, bool value) { setValue(name, QVariant(qint64(value ? 1 : 0))); }
void RecordSet::SetNull(const QString& name) { setValue(name, QVariant()); }

void RecordSet::SetFields(const DatabaseRecord& record)
{
    for (const auto& [name, value] : record.columns())
        setValue(name, value);
}

void RecordSet::Update()
{
    requireData(m_data.get());
    Database* db = m_data->db;
    if (!db)
        throw NilObjectException("record set has no connection");
    if (m_data->table.isEmpty() || m_data->pos < 0 || m_data->pos >= int(m_data->rowids.size())) {
        db->setErrorWithCode(QStringLiteral("This record set cannot be edited."),
                             m_data->table.isEmpty() ? SQLITE_MISUSE : SQLITE_NOTFOUND);
        return;
    }
    if (m_data->pending.empty()) {
        db->clearError();
        m_data->editing = false;
        return;
    }
    QStringList sets;
    QVariantList values;
    for (const auto& [name, value] : m_data->pending) {
        sets << quoteIdent(name) + QStringLiteral("=?");
        values << value;
    }
    values << m_data->rowids[m_data->pos];
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(quoteIdent(m_data->table), sets.join(','));
    if (!db->bindAndRun(sql, values, nullptr))
        return;
    // Keep the record set in step with what was written.
    RecordSet reread = db->SQLSelect(QStringLiteral("SELECT * FROM %1 WHERE rowid=?").arg(quoteIdent(m_data->table)),
                                     {m_data->rowids[m_data->pos]});
    if (reread && !reread.AtEnd()) {
        std::vector<Cell> row;
        for (int c = 0; c < m_data->columns.size(); ++c)
            row.push_back(cellOfCurrentRow(c));
        for (const auto& [name, value] : m_data->pending) {
            const int mine = columnIndex(name);
            const int theirs = reread.columnIndex(name);
            if (mine >= 0 && theirs >= 0)
                row[std::size_t(mine)] = reread.IdxField(theirs);
        }
        std::vector<unsigned char> encoded;
        for (const Cell& cell : row)
            putCell(encoded, cell);
        m_data->rows.replace(m_data->pos, encoded.data(), encoded.size());
        m_data->decodedRow = -1;
    }
    db->clearError();
    m_data->pending.clear();
    m_data->editing = false;
}

void RecordSet::DeleteRecord()
{
    requireData(m_data.get());
    Database* db = m_data->db;
    if (!db || m_data->table.isEmpty() || m_data->pos < 0 || m_data->pos >= int(m_data->rowids.size())) {
        if (db)
            db->setErrorWithCode(QStringLiteral("This record set cannot be edited."),
                                 m_data->table.isEmpty() ? SQLITE_MISUSE : SQLITE_NOTFOUND);
        return;
    }
    db->SQLExecute(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoteIdent(m_data->table)), {m_data->rowids[m_data->pos]});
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
