#include "platform/ListBox.h"

#include "platform/Format.h"

#include <QHeaderView>
#include <algorithm>
#include <cstring>
#include <numeric>

namespace corvella {

// ---- sorting -------------------------------------------------------------------------

namespace {
// The leading number of a text, with a quick path for the usual cell ("1234.56", "-3",
// "12 deliveries"): a mantissa of at most 15 digits divided by a power of ten is exactly the
// correctly rounded value that Val gives. Anything else (exponents, long numbers) gives false
// and is left to Val. C is a Latin-1 byte or a UTF-16 code unit.
template <class C>
bool quickNumber(const C* p, const C* end, double* value)
{
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                                        1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    while (p < end && (*p == C(' ') || *p == C('\t')))
        ++p;
    bool negative = false;
    if (p < end && (*p == C('-') || *p == C('+')))
        negative = *p++ == C('-');
    qint64 mantissa = 0;
    int digits = 0, fraction = 0;
    while (p < end && *p >= C('0') && *p <= C('9')) {
        mantissa = mantissa * 10 + (*p++ - C('0'));
        ++digits;
    }
    if (p < end && *p == C('.')) {
        ++p;
        while (p < end && *p >= C('0') && *p <= C('9')) {
            mantissa = mantissa * 10 + (*p++ - C('0'));
            ++digits;
            ++fraction;
        }
    }
    if (digits > 15 || fraction > 22 || (p < end && (*p == C('e') || *p == C('E'))))
        return false;
    const double v = digits == 0 ? 0.0 : fraction ? double(mantissa) / kPow10[fraction] : double(mantissa);
    *value = negative ? -v : v;
    return true;
}

// Val of a row's cell, read where it is kept.
double sortKey(const ListModel::Texts& texts, int column)
{
    const int entry = texts.entryOf(column);
    if (entry < 0)
        return 0.0;
    qsizetype length;
    bool wide;
    const void* chars = texts.chars(entry, &length, &wide);
    double value;
    const bool quick = wide ? quickNumber(static_cast<const char16_t*>(chars), static_cast<const char16_t*>(chars) + length, &value)
                            : quickNumber(static_cast<const uchar*>(chars), static_cast<const uchar*>(chars) + length, &value);
    return quick ? value : Val(texts.text(entry));
}

// The text sort compares as QString::compare ignoring case does: code unit by code unit,
// each unit replaced by its case-folded code point (a low surrogate after a high one by the
// pair's folded code point), the shorter text first where one is the other's beginning.
// Each row's cell is folded once into a key of bytes that compare the same way: every
// folded value big-endian in as few bytes as the largest one needs, the first eight bytes
// also held as a number.
struct TextKey {
    quint64 head;
    quint32 at;
    quint32 size;
    int row;
};

inline char32_t foldedUnit(char32_t unit, char32_t& last)
{
    char32_t c = unit;
    if (QChar::isLowSurrogate(c) && QChar::isHighSurrogate(last))
        c = QChar::surrogateToUcs4(char16_t(last), char16_t(c));
    last = unit;
    if (c < 0x80)
        return c - 'A' < 26u ? c + ('a' - 'A') : c;
    return QChar::toCaseFolded(c);
}

// Writes the folded key of a text as values of `width` bytes; false when a value needs more
// (the largest one is left in *top).
template <class C>
bool putFolded(const C* p, qsizetype length, int width, uchar* out, char32_t* top)
{
    char32_t last = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const char32_t c = foldedUnit(p[i], last);
        if (c >> (8 * width)) {
            *top = std::max(*top, c);
            return false;
        }
        if (width == 3)
            *out++ = uchar(c >> 16);
        if (width >= 2)
            *out++ = uchar(c >> 8);
        *out++ = uchar(c);
    }
    return true;
}

} // namespace

struct ListModel::TextSortKeys {
    int column = -1;
    std::vector<TextKey> keys;
    std::vector<uchar> bytes;
    quint32 skip = 0;             // the bytes every key begins with, and the head's eight
};

namespace {
// Folds the column of every row into keys.
void foldKeys(ListModel::TextSortKeys& cache, const std::vector<ListModel::Row>& rows, int column)
{
    const int n = int(rows.size());
    cache.column = column;
    std::vector<TextKey>& keys = cache.keys;
    std::vector<uchar>& bytes = cache.bytes;
    keys.assign(static_cast<std::size_t>(n), TextKey{});
    // The rows' blocks lie apart in memory: they are fetched a few rows ahead.
    constexpr int kAhead = 8;
    // One byte a value, the usual case; a text folding to a larger value starts it over wider.
    int width = 1;
    for (bool done = false; !done;) {
        done = true;
        bytes.clear();
        bytes.reserve(std::size_t(n) * 16 * std::size_t(width));
        char32_t top = 0;
        for (int i = 0; i < n && done; ++i) {
            TextKey& k = keys[std::size_t(i)];
            k.row = i;
            k.at = quint32(bytes.size());
            k.size = 0;
            if (i + kAhead < n)
                rows[std::size_t(i + kAhead)].texts.prefetch();
            const ListModel::Texts& texts = rows[std::size_t(i)].texts;
            const int entry = texts.entryOf(column);
            if (entry < 0)
                continue;
            qsizetype length;
            bool wide;
            const void* chars = texts.chars(entry, &length, &wide);
            bytes.resize(bytes.size() + std::size_t(length) * std::size_t(width));
            uchar* out = bytes.data() + k.at;
            done = wide ? putFolded(static_cast<const char16_t*>(chars), length, width, out, &top)
                        : putFolded(static_cast<const uchar*>(chars), length, width, out, &top);
            k.size = quint32(length * width);
        }
        if (!done)
            width = top < 0x10000 ? 2 : 3;
    }
    bytes.shrink_to_fit();
    const uchar* base = bytes.data();
    quint32 shared = n > 0 ? keys[0].size : 0;
    for (int i = 1; i < n && shared > 0; ++i) {
        const TextKey& k = keys[std::size_t(i)];
        shared = std::min(shared, k.size);
        quint32 j = 0;
        while (j < shared && base[k.at + j] == base[keys[0].at + j])
            ++j;
        shared = j;
    }
    for (auto& k : keys) {
        k.head = 0;
        for (quint32 j = shared; j < shared + 8; ++j)
            k.head = (k.head << 8) | (j < k.size ? base[k.at + j] : 0);
    }
    cache.skip = shared + 8;
}

// The new order of the rows by their text in the column; the keys, kept for the next sort,
// follow the rows to their new places.
std::vector<int> textOrder(std::shared_ptr<ListModel::TextSortKeys>& cache, const std::vector<ListModel::Row>& rows,
                           int column, bool ascending)
{
    const int n = int(rows.size());
    if (!cache || cache->column != column || int(cache->keys.size()) != n) {
        cache = std::make_shared<ListModel::TextSortKeys>();
        foldKeys(*cache, rows, column);
    }
    std::vector<TextKey>& keys = cache->keys;
    const uchar* base = cache->bytes.data();
    const quint32 skip = cache->skip;
    auto compare = [base, skip](const TextKey& a, const TextKey& b) {
        if (a.head != b.head)
            return a.head < b.head ? -1 : 1;
        const quint32 common = std::min(a.size, b.size);
        if (common > skip)
            if (const int c = std::memcmp(base + a.at + skip, base + b.at + skip, common - skip))
                return c;
        return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
    };
    // Equal texts keep their order.
    if (ascending)
        std::sort(keys.begin(), keys.end(), [&](const TextKey& a, const TextKey& b) {
            const int c = compare(a, b);
            return c ? c < 0 : a.row < b.row;
        });
    else
        std::sort(keys.begin(), keys.end(), [&](const TextKey& a, const TextKey& b) {
            const int c = compare(a, b);
            return c ? c > 0 : a.row < b.row;
        });
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        order[std::size_t(i)] = keys[std::size_t(i)].row;
        keys[std::size_t(i)].row = i;
    }
    return order;
}
} // namespace

void ListBox::onHeaderClicked(int column)
{
    emit HeaderPressed(column);
    if (column == m_sortColumn)
        m_sortDirection = m_sortDirection == Ascending ? Descending : Ascending;
    else {
        m_sortColumn = column;
        m_sortDirection = Ascending;
    }
    Sort();
}

void ListBox::Sort()
{
    if (m_sortColumn < 0 || m_sortColumn >= m_model->m_columns)
        return;
    const int n = ListCount();
    const int column = m_sortColumn;
    int source = column;
    const bool numeric = m_numeric && m_numeric(column, &source);

    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    const bool asc = m_sortDirection == Ascending;
    if (numeric) {
        // The larger value first when ascending; equal values keep their order.
        std::vector<std::pair<double, int>> keyed(n);
        auto& mutableRows = m_model->m_rows;
        for (int i = 0; i < n; ++i) {
            auto& row = mutableRows[i];
            if (row.keyColumn != source) {
                row.key = sortKey(row.texts, source);
                row.keyColumn = source;
            }
            keyed[i] = {row.key, i};
        }
        if (asc)
            std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        else
            std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int i = 0; i < n; ++i)
            order[i] = keyed[i].second;
        m_model->m_textKeys.reset();
    } else {
        order = textOrder(m_model->m_textKeys, m_model->m_rows, column, asc);
    }

    // Keep the selected rows selected at their new places. (A model reset is much faster
    // than a layout change on a long list; the header keeps its widths through it.)
    std::vector<int> selected;
    for (const auto& i : selectionModel()->selectedRows())
        selected.push_back(i.row());
    std::vector<int> newPlace(n);
    for (int i = 0; i < n; ++i)
        newPlace[order[i]] = i;
    const QSignalBlocker block(selectionModel());
    m_model->beginResetModel();
    // Put the rows in their new order in place, one cycle of the permutation at a time.
    auto& all = m_model->m_rows;
    std::vector<bool> done(n, false);
    for (int start = 0; start < n; ++start) {
        if (done[start] || order[start] == start)
            continue;
        ListModel::Row held = std::move(all[start]);
        int at = start;
        while (order[at] != start) {
            all[at] = std::move(all[order[at]]);
            done[at] = true;
            at = order[at];
        }
        all[at] = std::move(held);
        done[at] = true;
    }
    m_model->m_published = n;
    m_model->endResetModel();
    for (int r : selected)
        if (r < n)
            selectionModel()->select(m_model->index(newPlace[r], 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, asc ? Qt::AscendingOrder : Qt::DescendingOrder);
}

} // namespace corvella
