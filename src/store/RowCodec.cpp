/*
 * Turns cells into the bytes of a stored row and back. Each cell is a tag byte followed by its
 * payload: an integer as a zigzagged base-128 varint, a real as its eight raw bytes, and text or a
 * blob as a varint length and then the bytes. putCell and putColumn write the same tags, so a row
 * filled from a Cell reads back the same as one filled from a statement column. readCell decodes
 * the cell at p, and skipCell steps past it to the next one.
 */
#include "store/RowCodec.h"

#include "store/Database.h"

#include <sqlite3.h>
#include <cstring>

namespace corvella {

// ---- the compact form of a row ------------------------------------------------------

namespace {

enum CellTag : unsigned char { TagNull, TagInteger, TagReal, TagText, TagBlob };

// Seven bits go into each byte, lowest first, and the high bit marks that another byte follows.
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
    // Each byte adds its low seven bits at the next shift until a byte without the high bit ends
    // the number; p is left just past it, so 0xAC 0x02 reads back as 300.
    for (int shift = 0;; shift += 7) {
        const unsigned char b = *p++;
        v |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80))
            return v;
    }
}

// Under the zigzag, 0 becomes 0, -1 becomes 1, 1 becomes 2 and -2 becomes 3, so a value near zero
// takes a single byte.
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

} // namespace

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
    // SQLITE_NULL, and any other type, is stored as a null cell.
    default: out.push_back(TagNull); break;
    }
}

const unsigned char* skipCell(const unsigned char* p)
{
    switch (*p++) {
    case TagNull: return p;
    case TagInteger: getVarint(p); return p;
    case TagReal: return p + sizeof(double);
    // Text and blob both skip their varint length and then that many bytes.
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
        // This reverses the zigzag: z = 3 gives 1 ^ -1 = -2.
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
    // A null tag, or any other tag, reads as an empty Cell.
    default: return Cell();
    }
}

} // namespace corvella
