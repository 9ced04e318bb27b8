/*
 * Keeps each list row's cell texts in one malloc'd block and serves them to the view as a table
 * model. The Texts constructor and build pack the cells, plus hidden cells with their column
 * numbers, storing one byte a character when every code unit fits Latin-1. with() makes a new
 * block with one cell changed, first trying withHiddenAdded's plain copy and otherwise rebuilding
 * every entry. The model reports only m_published rows, so rows appended to m_rows stay out of the
 * view until publish() announces them in one insert. setData clears the row's numeric sort key and
 * the shared text sort keys before it changes a cell.
 */
#include "platform/ListBox.h"

#include "platform/Failure.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace corvella {

// ---- the model -------------------------------------------------------------------

namespace {
// The block of a row's texts: this head, the column numbers of the hidden cells, the end of
// each entry's characters (16-bit when the row has fewer than 65,536 characters), then the
// characters of every entry one after the other.
struct TextsHead {
    quint32 listCount;
    quint32 hiddenCount;
    quint32 flags;
};
constexpr quint32 kWide = 1;      // UTF-16 characters, else Latin-1 bytes
constexpr quint32 kShortEnds = 2; // 16-bit ends

const TextsHead* headOf(const void* block) { return static_cast<const TextsHead*>(block); }
// The hidden column numbers start right after the 12-byte head, so they stay 4-byte aligned.
const qint32* hiddenColumnsOf(const void* block) { return reinterpret_cast<const qint32*>(headOf(block) + 1); }
const void* endsOf(const void* block) { return hiddenColumnsOf(block) + headOf(block)->hiddenCount; }
// An entry's end is counted in characters, not bytes, and its start is the previous entry's end:
// cells "ab", "" and "xyz" give ends 2, 2 and 5.
qsizetype endOf(const void* block, int entry)
{
    const void* ends = endsOf(block);
    return headOf(block)->flags & kShortEnds ? static_cast<const quint16*>(ends)[entry]
                                             : qsizetype(static_cast<const quint32*>(ends)[entry]);
}
const char* charsOf(const void* block)
{
    const TextsHead* h = headOf(block);
    const qsizetype entries = qsizetype(h->listCount) + h->hiddenCount;
    // Skips the ends array, at 2 or 4 bytes an entry, to reach the first character.
    return static_cast<const char*>(endsOf(block)) + entries * (h->flags & kShortEnds ? 2 : 4);
}
bool fitsLatin1(const char16_t* p, qsizetype length)
{
    // ORing every unit gives a value of at most 0xff only when each unit is; an empty text fits.
    char16_t all = 0;
    for (qsizetype i = 0; i < length; ++i)
        all |= p[i];
    return all <= 0xff;
}
} // namespace

struct ListModel::Texts::Piece {
    const void* data;  // UTF-16 when wide, else Latin-1
    qsizetype size;
    bool wide;
};

ListModel::Texts::Texts(const QStringList& cells)
{
    QVarLengthArray<Piece, 24> pieces;
    // Every cell goes in as UTF-16; build narrows the whole row to Latin-1 when all of them fit.
    for (const QString& c : cells)
        pieces.append(Piece{reinterpret_cast<const char16_t*>(c.constData()), c.size(), true});
    *this = build(pieces.constData(), int(pieces.size()), nullptr, 0);
}

ListModel::Texts& ListModel::Texts::operator=(Texts&& other) noexcept
{
    // The moved-from object takes the old block and frees it when it is destroyed.
    std::swap(m_block, other.m_block);
    return *this;
}

ListModel::Texts::~Texts()
{
    std::free(m_block);
}

ListModel::Texts ListModel::Texts::build(const Piece* pieces, int listCount, const int* hiddenColumns,
                                         int hiddenCount)
{
    Texts t;
    const int entries = listCount + hiddenCount;
    // No entries gives a null block, which listCount and entryOf read as an empty row.
    if (entries == 0)
        return t;
    qsizetype total = 0;
    bool wide = false;
    for (int e = 0; e < entries; ++e) {
        total += pieces[e].size;
        // Only UTF-16 pieces are scanned, and only until one needs wide storage; Latin-1 pieces
        // never force wide.
        if (pieces[e].wide && !wide)
            wide = !fitsLatin1(static_cast<const char16_t*>(pieces[e].data), pieces[e].size);
    }
    const bool shortEnds = total <= 0xffff;
    // For the list cells "ab" and "xyz" with no hidden cells in Latin-1: 12 + 0 + 2*2 + 5 = 21
    // bytes.
    const std::size_t size = sizeof(TextsHead) + sizeof(qint32) * std::size_t(hiddenCount)
        + std::size_t(entries) * (shortEnds ? 2 : 4) + std::size_t(total) * (wide ? 2 : 1);
    void* block = std::malloc(size);
    if (!block)
        throw std::bad_alloc();
    t.m_block = block;
    auto* head = static_cast<TextsHead*>(block);
    head->listCount = quint32(listCount);
    head->hiddenCount = quint32(hiddenCount);
    head->flags = (wide ? kWide : 0) | (shortEnds ? kShortEnds : 0);
    auto* columns = reinterpret_cast<qint32*>(head + 1);
    for (int h = 0; h < hiddenCount; ++h)
        columns[h] = hiddenColumns[h];
    void* ends = columns + hiddenCount;
    // charsOf reads the counts and flags from the head, so the head must be filled in before this
    // call.
    char* chars = const_cast<char*>(charsOf(block));
    qsizetype end = 0;
    for (int e = 0; e < entries; ++e) {
        const Piece& piece = pieces[e];
        if (wide) {
            auto* out = reinterpret_cast<char16_t*>(chars) + end;
            if (piece.wide) {
                // Empty pieces are skipped because the padding pieces from with() carry a null
                // pointer.
                if (piece.size)
                    std::memcpy(out, piece.data, std::size_t(piece.size) * 2);
            } else {
                const auto* in = static_cast<const uchar*>(piece.data);
                std::copy(in, in + piece.size, out);
            }
        } else {
            auto* out = reinterpret_cast<uchar*>(chars) + end;
            if (piece.wide) {
                const auto* in = static_cast<const char16_t*>(piece.data);
                // With wide unset, every unit here is at most 0xff, so keeping the low byte keeps
                // the character.
                std::transform(in, in + piece.size, out, [](char16_t c) { return uchar(c); });
            } else if (piece.size) {
                std::memcpy(out, piece.data, std::size_t(piece.size));
            }
        }
        // Ends accumulate, so each stored end is also the start of the next entry.
        end += piece.size;
        if (shortEnds)
            static_cast<quint16*>(ends)[e] = quint16(end);
        else
            static_cast<quint32*>(ends)[e] = quint32(end);
    }
    return t;
}

void ListModel::Texts::prefetch() const
{
#if defined(__GNUC__) || defined(__clang__)
    if (m_block) {
        // Touches the first three 64-byte lines of the block; on other compilers this does
        // nothing.
        __builtin_prefetch(m_block);
        __builtin_prefetch(static_cast<const char*>(m_block) + 64);
        __builtin_prefetch(static_cast<const char*>(m_block) + 128);
    }
#endif
}

int ListModel::Texts::listCount() const
{
    return m_block ? int(headOf(m_block)->listCount) : 0;
}

int ListModel::Texts::entryOf(int column) const
{
    if (!m_block || column < 0)
        return -1;
    const TextsHead* h = headOf(m_block);
    // List columns map to themselves; a hidden column is found by a linear search and maps past
    // the list. With 3 list cells and hidden [99], column 99 gives entry 3.
    if (column < int(h->listCount))
        return column;
    const qint32* columns = hiddenColumnsOf(m_block);
    for (quint32 i = 0; i < h->hiddenCount; ++i)
        if (columns[i] == column)
            return int(h->listCount + i);
    return -1;
}

const void* ListModel::Texts::chars(int entry, qsizetype* length, bool* wide) const
{
    // Needs a non-null block and an entry taken from entryOf; an entry of 0 starts at character 0.
    const qsizetype start = entry > 0 ? endOf(m_block, entry - 1) : 0;
    *length = endOf(m_block, entry) - start;
    *wide = headOf(m_block)->flags & kWide;
    return charsOf(m_block) + start * (*wide ? 2 : 1);
}

QString ListModel::Texts::text(int entry) const
{
    qsizetype length;
    bool wide;
    const void* p = chars(entry, &length, &wide);
    return wide ? QString(static_cast<const QChar*>(p), length) : QString::fromLatin1(static_cast<const char*>(p), length);
}

ListModel::Texts ListModel::Texts::withHiddenAdded(int column, QStringView text) const
{
    // The usual case (a key set on a row just added) copies the block as it is, with one
    // entry more, where the row keeps its kind of characters and of ends.
    const TextsHead* h = headOf(m_block);
    const bool wide = h->flags & kWide;
    // An empty result tells with() to rebuild, which widens the whole row.
    if (!wide && !fitsLatin1(text.utf16(), text.size()))
        return Texts();
    const int entries = int(h->listCount + h->hiddenCount);
    const qsizetype before = entries > 0 ? endOf(m_block, entries - 1) : 0;
    const qsizetype total = before + text.size();
    const bool shortEnds = h->flags & kShortEnds;
    // The width of the ends cannot change in a plain copy: 65,530 characters plus a 10-character
    // text gives 65,540, which needs 32-bit ends.
    if (shortEnds != (total <= 0xffff))
        return Texts();
    const std::size_t endSize = shortEnds ? 2 : 4, charSize = wide ? 2 : 1;
    const std::size_t size = sizeof(TextsHead) + sizeof(qint32) * (h->hiddenCount + 1)
        + endSize * std::size_t(entries + 1) + charSize * std::size_t(total);
    void* block = std::malloc(size);
    if (!block)
        throw std::bad_alloc();
    Texts t;
    t.m_block = block;
    auto* head = static_cast<TextsHead*>(block);
    *head = *h;
    ++head->hiddenCount;
    auto* columns = reinterpret_cast<qint32*>(head + 1);
    std::memcpy(columns, hiddenColumnsOf(m_block), sizeof(qint32) * h->hiddenCount);
    columns[h->hiddenCount] = column;
    auto* ends = reinterpret_cast<char*>(columns + head->hiddenCount);
    // The old entries keep their offsets, so their ends copy unchanged and the new entry ends at
    // total.
    std::memcpy(ends, endsOf(m_block), endSize * std::size_t(entries));
    if (shortEnds)
        reinterpret_cast<quint16*>(ends)[entries] = quint16(total);
    else
        reinterpret_cast<quint32*>(ends)[entries] = quint32(total);
    char* chars = ends + endSize * std::size_t(entries + 1);
    // The old characters keep their places; the new text is appended at offset before.
    std::memcpy(chars, charsOf(m_block), charSize * std::size_t(before));
    if (wide)
        std::memcpy(chars + 2 * before, text.utf16(), 2 * std::size_t(text.size()));
    else
        std::transform(text.utf16(), text.utf16() + text.size(), reinterpret_cast<uchar*>(chars) + before,
                       [](char16_t c) { return uchar(c); });
    return t;
}

ListModel::Texts ListModel::Texts::with(int column, QStringView text, bool hidden) const
{
    // The plain copy is tried only when the column has no entry yet; replacing a cell always
    // rebuilds.
    if (hidden && m_block && entryOf(column) < 0)
        if (Texts t = withHiddenAdded(column, text); t.m_block)
            return t;
    const int list = listCount();
    const int hiddenCount = m_block ? int(headOf(m_block)->hiddenCount) : 0;
    const qint32* columns = m_block ? hiddenColumnsOf(m_block) : nullptr;
    // A kept piece points into this block, which lives until build has copied it.
    auto kept = [&](int entry) {
        Piece p;
        p.data = chars(entry, &p.size, &p.wide);
        return p;
    };
    const Piece fresh{text.utf16(), text.size(), true};
    QVarLengthArray<Piece, 24> pieces;
    QVarLengthArray<int, 4> hiddenColumns;
    if (hidden) {
        for (int e = 0; e < list; ++e)
            pieces.append(kept(e));
        bool placed = false;
        // An existing hidden entry for the column is replaced in place; otherwise the column is
        // appended after the others.
        for (int h = 0; h < hiddenCount; ++h) {
            hiddenColumns.append(columns[h]);
            const bool here = columns[h] == column;
            pieces.append(here ? fresh : kept(list + h));
            placed = placed || here;
        }
        if (!placed) {
            hiddenColumns.append(column);
            pieces.append(fresh);
        }
        return build(pieces.constData(), list, hiddenColumns.constData(), int(hiddenColumns.size()));
    }
    // A list cell past the end grows the list with empty entries: a 2-cell list set at column 4
    // becomes 5 cells, with entries 2 and 3 empty.
    const int newList = std::max(list, column + 1);
    for (int e = 0; e < newList; ++e)
        pieces.append(e == column ? fresh : e < list ? kept(e) : Piece{nullptr, 0, false});
    for (int h = 0; h < hiddenCount; ++h) {
        hiddenColumns.append(columns[h]);
        pieces.append(kept(list + h));
    }
    return build(pieces.constData(), newList, hiddenColumns.constData(), int(hiddenColumns.size()));
}

QString ListModel::Row::cell(int column) const
{
    const int entry = texts.entryOf(column);
    // A column with no entry reads as an empty string.
    return entry < 0 ? QString() : texts.text(entry);
}

ListModel::ListModel(ListBox* owner) : QAbstractTableModel(owner), m_owner(owner)
{
    // One column to begin with, left-aligned and vertically centred, not editable.
    m_headings.resize(1);
    m_align.resize(1, Qt::AlignLeft | Qt::AlignVCenter);
    m_editable.resize(1, false);
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    // Rows added since the last publish stay unseen by the view even though m_rows holds them.
    return parent.isValid() ? 0 : m_published;
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows[index.row()].cell(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_align[index.column()]);
    return {};
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const int row = index.row(), column = index.column();
    auto& r = m_rows[row];
    // The cached numeric key and the text keys would otherwise sort by the old text.
    r.keyColumn = -1;
    m_textKeys.reset();
    const QString text = value.toString();
    // Compares against the list cell only; a column past the list counts as empty text before the
    // edit.
    const bool changed = (column < r.texts.listCount() ? r.texts.text(column) : QString()) != text;
    // The edit always writes a list cell, growing the list to reach the column if needed.
    r.texts = r.texts.with(column, text, false);
    emit dataChanged(index, index);
    // dataChanged is always emitted, but CellAction only when the text actually differs.
    if (changed)
        Guard([&] { emit m_owner->CellAction(row, column); });
    return true;
}

QVariant ListModel::headerData(int section, Qt::Orientation o, int role) const
{
    // Sections past the stored headings give no heading text.
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < int(m_headings.size()))
        return m_headings[section];
    if (o == Qt::Horizontal && role == Qt::TextAlignmentRole && section < int(m_align.size()))
        return QVariant::fromValue(m_align[section]);
    return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A column counts as editable only while m_editable covers it and is set.
    if (index.isValid() && index.column() < int(m_editable.size()) && m_editable[index.column()])
        f |= Qt::ItemIsEditable;
    return f;
}

void ListModel::publish()
{
    const int total = int(m_rows.size());
    // Rows 10 to 249 go in one insert when 10 were published and 250 are held; the count is raised
    // between begin and end so rowCount already reports the new total when endInsertRows runs.
    if (m_published < total) {
        beginInsertRows({}, m_published, total - 1);
        m_published = total;
        endInsertRows();
    }
}

} // namespace corvella
