#include "platform/ListBox.h"

#include "platform/Controls.h"
#include "platform/Failure.h"
#include "platform/Format.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVarLengthArray>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace corvella {

namespace {
// The text as drawn in `width` pixels: whole when its advance fits (the elision's finer
// measure would cut a text that the column's width was made for), else elided.
QString fitted(const QFontMetrics& fm, const QString& text, int width)
{
    return fm.horizontalAdvance(text) <= width ? text : fm.elidedText(text, Qt::ElideRight, width);
}
} // namespace

// ---- the editor of an editable cell -------------------------------------------

class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(ListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        const int row = index.row(), column = index.column();
        m_list->m_editRow = row;
        m_list->m_editColumn = column;
        editor->installEventFilter(const_cast<CellDelegate*>(this));
        QObject::connect(editor, &QLineEdit::textEdited, m_list, [list = m_list, row, column](const QString&) {
            Guard([&] { emit list->CellTextChange(row, column); });
        });
        Guard([&] { emit m_list->CellGotFocus(row, column); });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

    // The style draws the cell's background, selection and focus; the text goes in with the
    // list's own narrow margins, so that a column as wide as its text shows it whole.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        if (text.isEmpty())
            return;
        const QRect r = opt.rect.adjusted(ListBox::kCellMargin, 0, -ListBox::kCellMargin, 0);
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (opt.state & QStyle::State_Active)                                ? QPalette::Active
                                                                                : QPalette::Inactive;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(r, int(opt.displayAlignment) | Qt::TextSingleLine, fitted(opt.fontMetrics, text, r.width()));
        painter->restore();
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* e = static_cast<QKeyEvent*>(event);
            bool handled = false;
            m_list->m_keyShift = (e->modifiers() & Qt::ShiftModifier) || e->key() == Qt::Key_Backtab;
            Guard([&] { emit m_list->CellKeyDown(m_list->m_editRow, m_list->m_editColumn, keyText(e), &handled); });
            if (handled)
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            const int row = m_list->m_editRow, column = m_list->m_editColumn;
            const bool r = QStyledItemDelegate::eventFilter(object, event);
            Guard([&] { emit m_list->CellLostFocus(row, column); });
            return r;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    ListBox* m_list;
};

// ---- the heading row -------------------------------------------------------------

// Draws each heading with the list's narrow margins. The sort indicator goes only into
// room the heading's text leaves free, at the end the text does not start from; a column
// too narrow for both shows the text.
class ListHeader : public QHeaderView {
public:
    explicit ListHeader(ListBox* list) : QHeaderView(Qt::Horizontal, list), m_list(list) {}

protected:
    // The headings' font can change apart from the cells' (a style or the desktop's fonts
    // give the heading row a font of its own when it is first shown, or later).
    void changeEvent(QEvent* e) override
    {
        QHeaderView::changeEvent(e);
        if (e->type() == QEvent::FontChange)
            m_list->fontsChanged();
    }

    void paintSection(QPainter* painter, const QRect& rect, int section) const override
    {
        if (!rect.isValid())
            return;
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        initStyleOptionForIndex(&opt, section);
        opt.rect = rect;
        opt.text.clear();
        opt.sortIndicator = QStyleOptionHeader::None;
        painter->save();
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);

        const QString text = model() ? model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        if (model()) {
            const QVariant a = model()->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole);
            if (a.isValid())
                align = Qt::Alignment(a.toInt());
        }
        const QRect textRect = rect.adjusted(ListBox::kHeadingMargin, 0, -ListBox::kHeadingMargin, 0);
        const QFontMetrics fm(font());
        const int textWidth = std::min(fm.horizontalAdvance(text), textRect.width());
        painter->setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter->drawText(textRect, int(align) | Qt::TextSingleLine, fitted(fm, text, textRect.width()));

        if (isSortIndicatorShown() && sortIndicatorSection() == section) {
            const int arrow = std::min(8, rect.height() / 2);
            const int free = textRect.width() - textWidth;
            if (free >= arrow + 2) {
                QStyleOptionHeader ind = opt;
                ind.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                               : QStyleOptionHeader::SortUp;
                const int x = (align & Qt::AlignRight) ? textRect.left() : textRect.right() - arrow + 1;
                ind.rect = QRect(x, rect.top() + (rect.height() - arrow) / 2, arrow, arrow);
                style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &ind, painter, this);
            }
        }
        painter->restore();
    }

private:
    ListBox* m_list;
};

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
const qint32* hiddenColumnsOf(const void* block) { return reinterpret_cast<const qint32*>(headOf(block) + 1); }
const void* endsOf(const void* block) { return hiddenColumnsOf(block) + headOf(block)->hiddenCount; }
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
    return static_cast<const char*>(endsOf(block)) + entries * (h->flags & kShortEnds ? 2 : 4);
}
bool fitsLatin1(const char16_t* p, qsizetype length)
{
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
    for (const QString& c : cells)
        pieces.append(Piece{reinterpret_cast<const char16_t*>(c.constData()), c.size(), true});
    *this = build(pieces.constData(), int(pieces.size()), nullptr, 0);
}

ListModel::Texts& ListModel::Texts::operator=(Texts&& other) noexcept
{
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
    if (entries == 0)
        return t;
    qsizetype total = 0;
    bool wide = false;
    for (int e = 0; e < entries; ++e) {
        total += pieces[e].size;
        if (pieces[e].wide && !wide)
            wide = !fitsLatin1(static_cast<const char16_t*>(pieces[e].data), pieces[e].size);
    }
    const bool shortEnds = total <= 0xffff;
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
    char* chars = const_cast<char*>(charsOf(block));
    qsizetype end = 0;
    for (int e = 0; e < entries; ++e) {
        const Piece& piece = pieces[e];
        if (wide) {
            auto* out = reinterpret_cast<char16_t*>(chars) + end;
            if (piece.wide) {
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
                std::transform(in, in + piece.size, out, [](char16_t c) { return uchar(c); });
            } else if (piece.size) {
                std::memcpy(out, piece.data, std::size_t(piece.size));
            }
        }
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
    if (!wide && !fitsLatin1(text.utf16(), text.size()))
        return Texts();
    const int entries = int(h->listCount + h->hiddenCount);
    const qsizetype before = entries > 0 ? endOf(m_block, entries - 1) : 0;
    const qsizetype total = before + text.size();
    const bool shortEnds = h->flags & kShortEnds;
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
    std::memcpy(ends, endsOf(m_block), endSize * std::size_t(entries));
    if (shortEnds)
        reinterpret_cast<quint16*>(ends)[entries] = quint16(total);
    else
        reinterpret_cast<quint32*>(ends)[entries] = quint32(total);
    char* chars = ends + endSize * std::size_t(entries + 1);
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
    if (hidden && m_block && entryOf(column) < 0)
        if (Texts t = withHiddenAdded(column, text); t.m_block)
            return t;
    const int list = listCount();
    const int hiddenCount = m_block ? int(headOf(m_block)->hiddenCount) : 0;
    const qint32* columns = m_block ? hiddenColumnsOf(m_block) : nullptr;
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
    return entry < 0 ? QString() : texts.text(entry);
}

ListModel::ListModel(ListBox* owner) : QAbstractTableModel(owner), m_owner(owner)
{
    m_headings.resize(1);
    m_align.resize(1, Qt::AlignLeft | Qt::AlignVCenter);
    m_editable.resize(1, false);
}

int ListModel::rowCount(const QModelIndex& parent) const
{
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
    r.keyColumn = -1;
    m_textKeys.reset();
    const QString text = value.toString();
    const bool changed = (column < r.texts.listCount() ? r.texts.text(column) : QString()) != text;
    r.texts = r.texts.with(column, text, false);
    emit dataChanged(index, index);
    if (changed)
        Guard([&] { emit m_owner->CellAction(row, column); });
    return true;
}

QVariant ListModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < int(m_headings.size()))
        return m_headings[section];
    if (o == Qt::Horizontal && role == Qt::TextAlignmentRole && section < int(m_align.size()))
        return QVariant::fromValue(m_align[section]);
    return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.isValid() && index.column() < int(m_editable.size()) && m_editable[index.column()])
        f |= Qt::ItemIsEditable;
    return f;
}

void ListModel::publish()
{
    const int total = int(m_rows.size());
    if (m_published < total) {
        beginInsertRows({}, m_published, total - 1);
        m_published = total;
        endInsertRows();
    }
}

// ---- the list box ----------------------------------------------------------------

ListBox::ListBox(QWidget* parent) : QTableView(parent), m_model(new ListModel(this))
{
    setHorizontalHeader(new ListHeader(this));
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control; only a list with editable cells steps through them.
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setAlternatingRowColors(true);
    setShowGrid(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { Guard([&] { onHeaderClicked(c); }); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int, int, int) {
        if (!m_applyingWidths)
            m_userResized = true;
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        m_kept.reset();
        Guard([&] { emit Change(); });
    });
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& i) {
        Guard([&] { emit CellClick(i.row(), i.column()); });
    });
}

void ListBox::setColumnCount(int n)
{
    n = std::max(1, n);
    m_model->beginResetModel();
    m_model->m_columns = n;
    m_model->m_headings.resize(n);
    m_model->m_align.resize(n, Qt::AlignLeft | Qt::AlignVCenter);
    m_model->m_editable.resize(n, false);
    m_model->endResetModel();
    applyWidths();
}

void ListBox::setHeadings(const QString& tabJoined)
{
    const QStringList parts = tabJoined.split('\t');
    for (int i = 0; i < m_model->m_columns; ++i)
        m_model->m_headings[i] = i < parts.size() ? parts[i] : QString();
    emit m_model->headerDataChanged(Qt::Horizontal, 0, m_model->m_columns - 1);
    if (!m_userResized)
        applyWidths();
}

void ListBox::setHeading(int column, const QString& text)
{
    if (column < 0 || column >= m_model->m_columns)
        throw OutOfBoundsException("heading column");
    m_model->m_headings[column] = text;
    emit m_model->headerDataChanged(Qt::Horizontal, column, column);
    if (!m_userResized)
        applyWidths();
}

QString ListBox::Heading(int column) const
{
    if (column < 0 || column >= m_model->m_columns)
        throw OutOfBoundsException("heading column");
    return m_model->m_headings[column];
}

void ListBox::setColumnAlignment(int column, Align a)
{
    if (column < 0 || column >= m_model->m_columns)
        throw OutOfBoundsException("alignment column");
    Qt::Alignment al = Qt::AlignLeft;
    if (a == AlignCenter)
        al = Qt::AlignHCenter;
    else if (a == AlignRight)
        al = Qt::AlignRight;
    m_model->m_align[column] = al | Qt::AlignVCenter;
    emit m_model->headerDataChanged(Qt::Horizontal, column, column);
    if (m_model->m_published > 0)
        emit m_model->dataChanged(m_model->index(0, column), m_model->index(m_model->m_published - 1, column));
}

void ListBox::setColumnEditable(int column, bool editable)
{
    if (column < 0 || column >= m_model->m_columns)
        throw OutOfBoundsException("editable column");
    m_model->m_editable[column] = editable;
    if (editable) {
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        setTabKeyNavigation(true);
    }
}

void ListBox::setHasHeading(bool on)
{
    horizontalHeader()->setVisible(on);
    if (!m_userResized)
        applyWidths();
}

void ListBox::AddRow(const QStringList& cells)
{
    ListModel::Row r;
    r.texts = ListModel::Texts(cells);
    m_model->m_rows.push_back(std::move(r));
    m_model->m_textKeys.reset();
    // The view learns of new rows in one batch when control returns to it.
    if (m_model->m_published == ListCount() - 1)
        QMetaObject::invokeMethod(m_model, [m = m_model] { m->publish(); }, Qt::QueuedConnection);
}

void ListBox::InsertRow(int row, const QStringList& cells)
{
    m_model->publish();
    row = std::clamp(row, 0, ListCount());
    ListModel::Row r;
    r.texts = ListModel::Texts(cells);
    m_model->m_textKeys.reset();
    m_model->beginInsertRows({}, row, row);
    m_model->m_rows.insert(m_model->m_rows.begin() + row, std::move(r));
    m_model->m_published = ListCount();
    m_model->endInsertRows();
}

void ListBox::checkRow(int row) const
{
    if (row < 0 || row >= ListCount())
        throw OutOfBoundsException("list row");
}

void ListBox::RemoveRow(int row)
{
    checkRow(row);
    m_model->publish();
    m_model->m_textKeys.reset();
    m_model->beginRemoveRows({}, row, row);
    m_model->m_rows.erase(m_model->m_rows.begin() + row);
    m_model->m_published = ListCount();
    m_model->endRemoveRows();
}

void ListBox::DeleteAllRows()
{
    m_kept.reset();
    m_model->beginResetModel();
    m_model->m_textKeys.reset();
    m_model->m_rows.clear();
    m_model->m_published = 0;
    m_model->endResetModel();
}

QString ListBox::Cell(int row, int column) const
{
    checkRow(row);
    if (column < 0)
        throw OutOfBoundsException("list column");
    return m_model->m_rows[row].cell(column);
}

void ListBox::setCell(int row, int column, const QString& text)
{
    checkRow(row);
    if (column < 0)
        throw OutOfBoundsException("list column");
    auto& r = m_model->m_rows[row];
    r.keyColumn = -1;
    m_model->m_textKeys.reset();
    const bool hidden = column >= m_model->m_columns && column >= r.texts.listCount();
    r.texts = r.texts.with(column, text, hidden);
    if (hidden)
        return;
    if (row < m_model->m_published && column < m_model->m_columns) {
        const QModelIndex i = m_model->index(row, column);
        emit m_model->dataChanged(i, i);
    }
}

QVariant ListBox::RowTag(int row) const
{
    checkRow(row);
    const auto& tag = m_model->m_rows[row].tag;
    return tag ? *tag : QVariant();
}

void ListBox::setRowTag(int row, const QVariant& tag)
{
    checkRow(row);
    auto& kept = m_model->m_rows[row].tag;
    if (!tag.isValid())
        kept.reset();
    else if (kept)
        *kept = tag;
    else
        kept = std::make_unique<QVariant>(tag);
}

void ListBox::setMultipleSelection(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int ListBox::ListIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    int best = -1;
    for (const auto& i : rows)
        if (best < 0 || i.row() < best)
            best = i.row();
    return best;
}

void ListBox::setListIndex(int row)
{
    m_kept.reset();
    m_model->publish();
    if (row < 0 || row >= ListCount()) {
        if (row >= ListCount())
            throw OutOfBoundsException("list index");
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex i = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
}

void ListBox::ShowKey(int column, const QString& stored, const QString& record)
{
    for (int row = 0; row < ListCount(); ++row)
        if (Cell(row, column) == stored) {
            setListIndex(row);
            return;
        }
    setListIndex(-1);
    m_kept.keep(stored, record);
}

std::optional<QString> ListBox::ChosenKey(int column, const QString& record) const
{
    const int row = ListIndex();
    if (row >= 0)
        return Cell(row, column);
    return m_kept.of(record);
}

bool ListBox::Selected(int row) const
{
    checkRow(row);
    return row < m_model->m_published && selectionModel()->isRowSelected(row, {});
}

void ListBox::setSelected(int row, bool on)
{
    checkRow(row);
    m_model->publish();
    const QModelIndex i = m_model->index(row, 0);
    if (selectionMode() == QAbstractItemView::SingleSelection && on) {
        setListIndex(row);
        return;
    }
    selectionModel()->select(i, (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

int ListBox::SelCount() const
{
    return selectionModel()->selectedRows().size();
}

void ListBox::EditCell(int row, int column)
{
    checkRow(row);
    m_model->publish();
    const QModelIndex i = m_model->index(row, column);
    // The cell being edited already stays in its edit.
    if (state() == QAbstractItemView::EditingState && row == m_editRow && column == m_editColumn)
        return;
    setCurrentIndex(i);
    edit(i);
}

void ListBox::EndEdit()
{
    if (state() != QAbstractItemView::EditingState || m_editRow < 0 || m_editRow >= ListCount())
        return;
    if (QWidget* editor = indexWidget(m_model->index(m_editRow, m_editColumn))) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// ---- column widths -----------------------------------------------------------------

void ListBox::setColumnWidths(const QString& text)
{
    m_widthsText = text;
    m_userResized = false;
    applyWidths();
}

QString ListBox::ColumnWidths() const
{
    if (!m_userResized)
        return m_widthsText;
    const QStringList entries = m_widthsText.split(',');
    QStringList out;
    for (int c = 0; c < m_model->m_columns; ++c) {
        const QString e = c < entries.size() ? entries[c].trimmed() : QString();
        if (e.contains('*'))
            out << e;
        else
            out << QString::number(horizontalHeader()->sectionSize(c));
    }
    return out.join(',');
}

void ListBox::applyWidths()
{
    const int columns = m_model->m_columns;
    const QStringList entries = m_widthsText.isEmpty() ? QStringList() : m_widthsText.split(',');
    // Pixel entries take their width; "*" and "n*" entries (and missing ones) share the rest.
    std::vector<double> shares(columns, 0);
    std::vector<int> px(columns, -1);
    int used = 0;
    double totalShares = 0;
    for (int c = 0; c < columns; ++c) {
        const QString e = c < entries.size() ? entries[c].trimmed() : QStringLiteral("*");
        if (e.endsWith('*')) {
            const QString n = e.left(e.size() - 1);
            shares[c] = n.isEmpty() ? 1.0 : std::max(0.0, Val(n));
            totalShares += shares[c];
        } else if (e.endsWith('%')) {
            px[c] = int(viewport()->width() * Val(e) / 100.0);
            used += px[c];
        } else {
            px[c] = std::max(0, int(Val(e)));
            used += px[c];
        }
    }
    // Columns held at their minimum take that room from what the share columns divide.
    for (int c = 0; c < columns; ++c)
        if (px[c] > 0)
            used += std::max(0, ColumnMinimumWidth(c) - px[c]);
    const int left = std::max(0, viewport()->width() - used);
    m_widthsViewport = viewport()->width();
    m_applyingWidths = true;
    for (int c = 0; c < columns; ++c) {
        int w = px[c];
        if (w < 0)
            w = totalShares > 0 ? int(left * shares[c] / totalShares) : 0;
        // A column given no width at all stays hidden.
        if (w > 0 || shares[c] > 0)
            w = std::max({w, shares[c] > 0 ? 20 : 0, ColumnMinimumWidth(c)});
        horizontalHeader()->resizeSection(c, w);
    }
    m_applyingWidths = false;
}

void ListBox::setColumnMinimumText(int column, const QString& sample)
{
    if (column < 0)
        throw OutOfBoundsException("minimum width column");
    if (int(m_minimumText.size()) <= column)
        m_minimumText.resize(column + 1);
    m_minimumText[column] = sample;
    applyWidths();
}

int ListBox::ColumnMinimumWidth(int column) const
{
    int need = 0;
    if (!horizontalHeader()->isHidden()) {
        const QString heading = column < int(m_model->m_headings.size()) ? m_model->m_headings[column] : QString();
        if (!heading.isEmpty())
            need = m_headingWidths.of(horizontalHeader()->font(), heading) + 2 * kHeadingMargin;
    }
    if (column < int(m_minimumText.size()) && !m_minimumText[column].isEmpty())
        need = std::max(need, m_cellWidths.of(cellFont(), m_minimumText[column]) + 2 * kCellMargin);
    return need;
}

// The font the item delegate draws the cells in, as the view hands it over.
QFont ListBox::cellFont() const
{
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    return opt.font;
}

int ListBox::TextWidths::of(const QFont& f, const QString& text)
{
    if (f != font) {
        font = f;
        widths.clear();
    }
    auto it = widths.constFind(text);
    if (it == widths.cend()) {
        const QFontMetrics fm(f);
        QString measured = text;
        if (widestDigits) {
            // Digits need not be equally wide: "86499.04" can be wider than "99999.99".
            QChar widest = '0';
            for (char d = '1'; d <= '9'; ++d)
                if (fm.horizontalAdvance(QChar(d)) > fm.horizontalAdvance(widest))
                    widest = QChar(d);
            for (QChar& c : measured)
                if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                    c = widest;
        }
        it = widths.insert(text, fm.horizontalAdvance(measured));
    }
    return *it;
}

void ListBox::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        fontsChanged();
}

void ListBox::fontsChanged()
{
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    if (!m_userResized)
        applyWidths();
}

void ListBox::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    if (!m_userResized)
        applyWidths();
}

// The share columns take the room the view has once its scroll bars are known: a vertical
// scroll bar that appears with the rows narrows the view after the widths were applied.
void ListBox::updateGeometries()
{
    QTableView::updateGeometries();
    if (!m_userResized && !m_applyingWidths && viewport()->width() != m_widthsViewport)
        applyWidths();
}

void ListBox::setHorizontalScrollBarPolicy(Qt::ScrollBarPolicy policy)
{
    QTableView::setHorizontalScrollBarPolicy(policy == Qt::ScrollBarAlwaysOff ? Qt::ScrollBarAsNeeded : policy);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableView::mouseDoubleClickEvent(e);
    const QModelIndex i = indexAt(e->position().toPoint());
    if (i.isValid() && !(m_model->flags(i) & Qt::ItemIsEditable))
        Guard([&] { emit DoubleClick(); });
}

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
