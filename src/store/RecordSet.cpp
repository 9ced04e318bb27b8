/*
 * Typed reads of stored values, and a cursor over the rows of a query result held as encoded
 * bytes. Cells convert between kinds, passing text-to-number and real-to-text conversions to a
 * private in-memory SQLite connection so that results match SQLite's own casts. RecordSet packs
 * rows into growing blocks and decodes the current row's cells lazily, each at most once per row.
 * Edit and the Set calls collect pending column values, which Update writes to the table by rowid
 * and then folds back into the stored row. MoveNext and MovePrevious drop pending edits, and most
 * members throw NilObjectException when the record set holds no data.
 */
#include "store/Database.h"

#include "store/RowCodec.h"
#include "store/SqlText.h"

#include <sqlite3.h>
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
    // All conversions reuse one prepared statement whose three columns cast the single bound value
    // to integer, real and text.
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
    // Uses SQLite's CAST rules, so a leading number is kept and the rest ignored: "12abc" gives 12
    // and "abc" gives 0.
    qint64 textToInteger(const QString& t) { return run([&] { bindText(t); }, [&] { return sqlite3_column_int64(m_stmt, 0); }); }
    double textToReal(const QString& t) { return run([&] { bindText(t); }, [&] { return sqlite3_column_double(m_stmt, 1); }); }
    // Gives SQLite's own rendering of a REAL, so 1.0 becomes "1.0" rather than "1".
    QString realToText(double v)
    {
        return run([&] { sqlite3_bind_double(m_stmt, 1, v); },
                   [&] { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, 2))); });
    }

private:
    void bindText(const QString& t)
    {
        const QByteArray u = t.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `u` is destroyed
        // when this returns.
        sqlite3_bind_text(m_stmt, 1, u.constData(), u.size(), SQLITE_TRANSIENT);
    }
    // Resets before binding so a statement left mid-step can be reused, and resets again after
    // reading so no row is held between calls. The result is read before that second reset because
    // column values are valid only until the statement is reset.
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

// One shared instance, created on first use and kept until the program exits.
Converter& converter()
{
    static Converter c;
    return c;
}

} // namespace

// ---- Cell -------------------------------------------------------------------

QString Cell::StringValue() const
{
    switch (m_kind) {
    case Null: return QString();
    case Integer: return QString::number(m_int);
    // Goes through SQLite so the text matches what SQLite shows for the same REAL, not
    // QString::number's format.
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
        // 9223372036854775807.0 rounds to 2^63 as a double, so any value at or above it is out of
        // range and clamps to the maximum.
        if (m_real >= 9223372036854775807.0)
            return std::numeric_limits<qint64>::max();
        if (m_real <= -9223372036854775808.0)
            return std::numeric_limits<qint64>::min();
        // The conversion truncates toward zero: 2.7 gives 2 and -2.7 gives -2.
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
        // "true" in any case and with surrounding spaces is true; otherwise the text's numeric
        // value decides, so "0.5" is true and "abc" (read as 0) is false.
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

// ---- RecordSet --------------------------------------------------------------

unsigned char* RecordSet::Rows::place(const unsigned char* bytes, std::size_t length)
{
    // Example of block sizes: the first block is 256 bytes, and later ones are 512, 1024 and so on
    // up to 262144. A 300-byte row needing a new first block gets max(256, 300) = 300. Blocks are
    // never reallocated, so pointers to earlier rows stay valid, and the unused tail of a full
    // block is left empty.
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

// The new bytes go at the end of the newest block, and the old bytes stay unused in their block.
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
    // The cursor stops one past the last row (AtEnd); MovePrevious stops at -1 (BOF).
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
    // Unlike MoveNext and MovePrevious, MoveFirst and MoveLast leave editing and pending values as
    // they are.
    m_data->pos = 0;
}

void RecordSet::MoveLast()
{
    requireData(m_data.get());
    // On an empty set this gives 0, which is also AtEnd.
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
    // Names are matched without regard to case, and the first match wins when columns share a
    // name.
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
    // The first access to a row walks every cell with skipCell to record where each one starts.
    // Later accesses decode only the cells asked for. The returned reference points into this
    // cache, and its value changes once another row is read.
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
    // Setting the same column again replaces the earlier pending value in its original position.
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
// Booleans are written as the integers 1 and 0.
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
    // A row can be edited only when the table is known and the current row has a rowid. The code
    // is SQLITE_MISUSE when there is no table and SQLITE_NOTFOUND when the cursor is off the rowid
    // list.
    if (m_data->table.isEmpty() || m_data->pos < 0 || m_data->pos >= int(m_data->rowids.size())) {
        db->setErrorWithCode(QStringLiteral("This record set cannot be edited."),
                             m_data->table.isEmpty() ? SQLITE_MISUSE : SQLITE_NOTFOUND);
        return;
    }
    // With nothing pending, Update counts as a success and runs no SQL.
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
    // The rowid is bound last to fill the WHERE placeholder. For pending {a, b} this gives "UPDATE
    // t SET a=?,b=? WHERE rowid=?" with the values a, b, rowid.
    values << m_data->rowids[m_data->pos];
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(quoteIdent(m_data->table), sets.join(','));
    // On failure, the pending values and editing state are kept.
    if (!db->bindAndRun(sql, values, nullptr))
        return;
    // Keep the record set in step with what was written.
    RecordSet reread = db->SQLSelect(QStringLiteral("SELECT * FROM %1 WHERE rowid=?").arg(quoteIdent(m_data->table)),
                                     {m_data->rowids[m_data->pos]});
    // Only the pending columns take the reread values, so the row holds what the table actually
    // stored; other columns keep their earlier values. If the reread finds no row, the stored row
    // is left as it was.
    if (reread && !reread.AtEnd()) {
        std::vector<Cell> row;
        // Every cell is copied out first, because cellOfCurrentRow returns references into a cache
        // that the replace below invalidates.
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
        // Forces the replaced row to be decoded again on its next read.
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
    // The deleted row stays in the record set and the cursor does not move; any error is left as
    // SQLExecute reports it.
    db->SQLExecute(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoteIdent(m_data->table)), {m_data->rowids[m_data->pos]});
}

} // namespace corvella
