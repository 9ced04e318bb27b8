#pragma once
// The connection to the database file and its record sets.
//
// A record set holds its rows in memory: the statement is stepped to its end and
// finalised when the query runs, so an open record set never keeps the file locked
// against another connection's writes. Cells keep SQLite's storage class and are
// converted on reading exactly as SQLite converts them.
#include <QString>
#include <QVariant>
#include <QVector>
#include <QStringList>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace corvella {

// Raised by a read of a missing record set or of a column the result does not have.
struct NilObjectException : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One stored value with SQLite's storage class.
class Cell {
public:
    enum Kind : unsigned char { Null, Integer, Real, Text, Blob };
    Cell() = default;
    static Cell fromInteger(qint64 v) { Cell c; c.m_kind = Integer; c.m_int = v; return c; }
    static Cell fromReal(double v) { Cell c; c.m_kind = Real; c.m_real = v; return c; }
    static Cell fromText(const QString& v) { Cell c; c.m_kind = Text; c.m_text = v; return c; }
    static Cell fromBlob(const QByteArray& v) { Cell c; c.m_kind = Blob; c.m_text = QString::fromLatin1(v); return c; }

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Null; }
    QString StringValue() const;     // NULL "", integer digits, REAL as SQLite writes it
    qint64 IntegerValue() const;     // NULL 0, REAL truncated, text's leading integer
    double DoubleValue() const;      // NULL 0, text's leading number
    bool BooleanValue() const;       // nonzero number or the text True (any case)
    QVariant toVariant() const;

private:
    Kind m_kind = Null;
    union {
        qint64 m_int = 0;
        double m_real;
    };
    QString m_text;
};

class RecordSet;

// Values handed to an insert or an update, each with its type.
class DatabaseRecord {
public:
    void Column(const QString& name, const QString& value) { m_cols.push_back({name, QVariant(value)}); }
    void IntegerColumn(const QString& name, qint64 value) { m_cols.push_back({name, QVariant(value)}); }
    void DoubleColumn(const QString& name, double value) { m_cols.push_back({name, QVariant(value)}); }
    void BooleanColumn(const QString& name, bool value) { m_cols.push_back({name, QVariant(qint64(value ? 1 : 0))}); }
    void NullColumn(const QString& name) { m_cols.push_back({name, QVariant()}); }
    const std::vector<std::pair<QString, QVariant>>& columns() const { return m_cols; }

private:
    std::vector<std::pair<QString, QVariant>> m_cols;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString DatabaseFile;

    // How long, in milliseconds, a connection waits for another connection's lock before
    // its statement fails as busy. Applies to connections made after it is set.
    inline static int BusyTimeoutMs = 5000;
    // Set for a session that must write nothing (no lock keeps a second instance off the
    // file): connections made after it is set are opened read-only, and every write fails
    // as the database being read-only.
    inline static std::atomic<bool> ReadOnly = false;

    // Opens an existing file for reading and writing (only reading while ReadOnly is set);
    // never creates one. Every connection knows the collation TEXTNOCASE, which compares
    // texts as the windows' own code does (letter case ignored for every alphabet, not only
    // A-Z as SQLite's NOCASE).
    bool Connect();
    bool Connect(const QString& file) { DatabaseFile = file; return Connect(); }
    bool isConnected() const { return m_db != nullptr; }

    // A query; values are bound to the "?" placeholders in order, one value for each (a
    // count that differs is an error and nothing runs). A failed query (or one on a
    // connection that failed) gives a null record set and sets the error flag. Rows of a
    // single-table query can be edited; others report an error from Update.
    RecordSet SQLSelect(const QString& sql, const QVariantList& params = {});
    // A statement (Update, Delete, Insert, "BEGIN"), or several separated by ";", run in
    // turn; the error flag tells the outcome.
    void SQLExecute(const QString& sql, const QVariantList& params = {});
    // Inserts a record of typed column values into a table.
    void InsertRecord(const QString& table, const DatabaseRecord& record);
    qint64 LastRowID() const;
    // Ends a transaction that "BEGIN" opened; without one every change is already durable
    // and the error state of the write before it stays as it was.
    void Commit();
    void Rollback();
    // Rolls back a transaction that a refused write ended and keeps that refusal (its
    // message and code), so that its reason can still be told.
    void RollbackFailed();
    // Number of rows the last statement changed.
    int RowsChanged() const;

    bool Error() const { return m_error; }
    QString ErrorMessage() const { return m_errorMessage; }
    // SQLite's primary result code of the last failure (SQLITE_BUSY, SQLITE_READONLY, ...);
    // 0 when the last operation succeeded or failed outside SQLite.
    int ErrorCode() const { return m_errorCode; }
    // The system's error number of a failure to open or read the file (EMFILE, EACCES); 0
    // where the system gave none.
    int SystemErrno() const { return m_systemErrno; }

    sqlite3* handle() const { return m_db; }

private:
    friend class RecordSet;
    friend class RowReader;
    // Notes a failure; its code is the connection's last result code (0 without one).
    void setError(const QString& message);
    void noteFailure();
    // Notes a failed connection to the session's file: damaged, gone, replaced, or unreadable
    // for the system's error number of the failure.
    void noteConnectFailure();
    // The way to the session's file (see Database.cpp): whether a connection may open the path
    // (and, just after the open, whether it opened the session's file); whether a statement may
    // begin a transaction; whether a write may go in; whether a statement may run (reads
    // always, writes as mayWrite says).
    // Whether the path now names another file than the session's, or none, for good (the loss is
    // confirmed, see ConfirmLoss, and noted).
    bool pathLeftSessionFile();
    bool pathNamesSessionFile();
    bool mayBegin();
    bool mayWrite();
    bool mayRun(sqlite3_stmt* stmt);
    // Refuses a write on a file that the session no longer saves to, with the stop's code.
    bool refuseStopped();
    void clearError();
    bool bindAndRun(const QString& sql, const QVariantList& params, RecordSet* into);
    bool runStatements(const QString& sql, const QVariantList& params, RecordSet* into);
    // Notes a failure that is not SQLite's own (no connection, a statement's mistake), with
    // the result code that says it best.
    void setErrorWithCode(const QString& message, int code);

    sqlite3* m_db = nullptr;
    bool m_error = false;
    int m_errorCode = 0;
    int m_systemErrno = 0;
    QString m_errorMessage;
    // Whether the file has been looked at since this connection's transaction began.
    bool m_looked = false;
    // The connection's count of changed rows when its transaction (or its last statement
    // outside one) began: a statement that ends outside a transaction with more has saved a
    // change.
    qint64 m_changesBefore = 0;
};

// An SQLite result code (primary or extended) in the driver's words, to follow a message's
// colon: "the database is read-only", "the file is not a database".
QString PlainReason(int sqliteCode);

// The result of a query: rows read one after the other, columns by name.
class RecordSet {
public:
    RecordSet() = default;                       // the null record set
    bool isNull() const { return !m_data; }
    explicit operator bool() const { return !isNull(); }

    bool AtEnd() const;                          // past the last row (also when empty)
    bool BOF() const;
    void MoveNext();
    void MovePrevious();
    void MoveFirst();
    void MoveLast();
    int RecordCount() const;
    int FieldCount() const;
    QString ColumnName(int index) const;         // 0-based

    // The current row's column, by name (case-insensitive) or by 0-based index. The cell
    // is read from the row when first asked for; the reference stays good until the record
    // set moves to another row.
    const Cell& Field(const QString& name) const;
    const Cell& IdxField(int index) const;

    // Edit the current row and write it back by its row ID.
    void Edit();
    void SetText(const QString& name, const QString& value);
    void SetInteger(const QString& name, qint64 value);
    void SetDouble(const QString& name, double value);
    void SetBoolean(const QString& name, bool value);
    void SetNull(const QString& name);
    // Sets every column of a record, with its type (the same record an insert takes).
    void SetFields(const DatabaseRecord& record);
    void Update();
    void DeleteRecord();

private:
    friend class Database;
    // The rows of a result, kept compactly: each row's cells one after the other in large
    // blocks, a tag byte for each cell's storage class, integers as variable-length numbers,
    // reals as their eight bytes and texts as the UTF-8 bytes that SQLite gave.
    class Rows {
    public:
        int size() const { return int(m_rows.size()); }
        const unsigned char* row(int i) const { return m_rows[std::size_t(i)]; }
        void append(const unsigned char* bytes, std::size_t length);
        // Puts a new encoding in place of row i (the old bytes stay unused in their block).
        void replace(int i, const unsigned char* bytes, std::size_t length);

    private:
        unsigned char* place(const unsigned char* bytes, std::size_t length);
        std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
        std::size_t m_blockSize = 0, m_used = 0;
        std::vector<const unsigned char*> m_rows;
    };
    struct Data {
        Database* db = nullptr;
        QStringList columns;
        QString table;                           // source table when the rows can be edited
        std::vector<qint64> rowids;              // empty when the rows cannot be edited
        Rows rows;
        int pos = 0;
        std::vector<std::pair<QString, QVariant>> pending;
        bool editing = false;
        // The cells of the current row that have been read, each decoded once; a reference
        // to one stays good until the record set moves to another row.
        int decodedRow = -1;
        std::vector<const unsigned char*> cellAt;
        std::vector<Cell> cells;
        std::vector<bool> decoded;
    };
    int columnIndex(const QString& name) const;
    const Cell& cellOfCurrentRow(int index) const;
    void setValue(const QString& name, const QVariant& value);
    std::shared_ptr<Data> m_data;
};

// Why a connection's last statement failed, in the driver's words and never in SQLite's own
// text: PlainReason of its code, and plain words also for the failures that code leaves to
// SQLite's text (a table or column missing, a row gone, a connection that failed).
QString PlainReason(const Database& db);
// A refusal told with its cause: WithReason("The deposit could not be saved", db) gives
// "The deposit could not be saved: the database is read-only." A refusal because the file is
// damaged gives the damage notice when it is still due, and else "Not saved: the database
// file is damaged.".
QString WithReason(const QString& what, const Database& db);

} // namespace corvella
