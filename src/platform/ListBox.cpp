/*
 * Shows rows of text cells in a table view with a heading row and one-line editors for editable
 * columns, and sizes the columns from a comma-separated width text. Rows added with AddRow reach
 * the view later in one queued batch. Every call that needs a model index for a row first calls
 * publish() so the view knows every row. A change of selection drops the kept reference, so
 * ChosenKey then reads the key from the selected row; ShowKey keeps a stored ID that names no row.
 * The widths are applied again on resize, font change and scroll-bar change until the user drags a
 * heading, and from then on the user's widths stand and ColumnWidths reports them. Every signal is
 * emitted inside Guard.
 */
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
#include <algorithm>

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
    // Holds the list so it can record which cell is being edited and emit the list's cell signals.
    explicit CellDelegate(ListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        const int row = index.row(), column = index.column();
        // The key filter and EndEdit see only the editor, so the cell it edits is recorded on the
        // list here.
        m_list->m_editRow = row;
        m_list->m_editColumn = column;
        // The delegate filters the editor's events, which lets it report key presses and loss of
        // focus as list signals.
        editor->installEventFilter(const_cast<CellDelegate*>(this));
        // Row and column are captured by value, so this editor keeps reporting its own cell even
        // after m_editRow moves to another edit.
        QObject::connect(editor, &QLineEdit::textEdited, m_list, [list = m_list, row, column](const QString&) {
            Guard([&] { emit list->CellTextChange(row, column); });
        });
        // CellGotFocus is emitted while the editor is being created, before the view shows it.
        Guard([&] { emit m_list->CellGotFocus(row, column); });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The editor starts from the cell's edit-role text and writes back through the same role.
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
        // The text is cleared so the style draws only background, selection and focus, without its
        // own wider text margins.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        // A cell painted without a widget falls back to the application's style.
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        if (text.isEmpty())
            return;
        const QRect r = opt.rect.adjusted(ListBox::kCellMargin, 0, -ListBox::kCellMargin, 0);
        // The colour group follows the cell's state: disabled first, then active or inactive
        // window.
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (opt.state & QStyle::State_Active)                                ? QPalette::Active
                                                                                : QPalette::Inactive;
        painter->save();
        painter->setFont(opt.font);
        // Selected rows use the highlighted text colour so the text stays readable on the
        // selection.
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
            // Recorded before the signal, so a handler can tell Shift+Tab, which arrives as
            // Backtab, from Tab.
            m_list->m_keyShift = (e->modifiers() & Qt::ShiftModifier) || e->key() == Qt::Key_Backtab;
            // A handler that sets handled swallows the key; otherwise the base filter gets it and
            // does its own Tab, Enter and Escape handling.
            Guard([&] { emit m_list->CellKeyDown(m_list->m_editRow, m_list->m_editColumn, keyText(e), &handled); });
            if (handled)
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            // Read before the base filter runs, which can commit and close the editor, so
            // CellLostFocus names the cell that was being edited.
            const int row = m_list->m_editRow, column = m_list->m_editColumn;
            const bool r = QStyledItemDelegate::eventFilter(object, event);
            // Emitted after the base filter has committed the text, so a handler reads the edited
            // value from the cell.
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
        // The base handling runs first; a font change then sends the list to recompute its row
        // height and widths.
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
        // The style draws only the section's frame; the text and the sort arrow are drawn by hand
        // below, with the narrow heading margins.
        opt.text.clear();
        opt.sortIndicator = QStyleOptionHeader::None;
        painter->save();
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);

        const QString text = model() ? model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        if (model()) {
            // A heading takes the alignment its model reports, left and vertically centred when it
            // reports none.
            const QVariant a = model()->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole);
            if (a.isValid())
                align = Qt::Alignment(a.toInt());
        }
        const QRect textRect = rect.adjusted(ListBox::kHeadingMargin, 0, -ListBox::kHeadingMargin, 0);
        const QFontMetrics fm(font());
        // Capped at the text room, so the free room below is never negative even when the text is
        // elided.
        const int textWidth = std::min(fm.horizontalAdvance(text), textRect.width());
        painter->setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter->drawText(textRect, int(align) | Qt::TextSingleLine, fitted(fm, text, textRect.width()));

        if (isSortIndicatorShown() && sortIndicatorSection() == section) {
            // The arrow is 8 pixels, or half the heading's height when that is smaller.
            const int arrow = std::min(8, rect.height() / 2);
            const int free = textRect.width() - textWidth;
            // The arrow needs its own width plus 2 pixels of free room: in a 60-pixel text room
            // with a 55-pixel heading, 5 < 10, so only the text shows.
            if (free >= arrow + 2) {
                QStyleOptionHeader ind = opt;
                ind.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                               : QStyleOptionHeader::SortUp;
                // Right-aligned text puts the arrow at the left edge; otherwise its last pixel
                // lands on the right edge: a room from 4 to 103 gives x = 96.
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

// ---- the list box ----------------------------------------------------------------

ListBox::ListBox(QWidget* parent) : QTableView(parent), m_model(new ListModel(this))
{
    // The heading row is installed before setModel, which then hands the model to it.
    setHorizontalHeader(new ListHeader(this));
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell opens an editor until setColumnEditable makes a column editable.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control; only a list with editable cells steps through them.
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setAlternatingRowColors(true);
    setShowGrid(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font's height plus 6; fontsChanged sets it again when the font changes.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // The last column is not stretched because applyWidths sets every column's width itself.
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { Guard([&] { onHeaderClicked(c); }); });
    // Any resize that applyWidths did not make counts as the user's, and freezes the automatic
    // widths.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int, int, int) {
        if (!m_applyingWidths)
            m_userResized = true;
    });
    // A new selection supersedes any kept reference, so ChosenKey then reports the selected row.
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
    // At least one column. Columns added here start with empty headings, left aligned and not
    // editable, while existing columns keep their settings.
    n = std::max(1, n);
    m_model->beginResetModel();
    m_model->m_columns = n;
    m_model->m_headings.resize(n);
    m_model->m_align.resize(n, Qt::AlignLeft | Qt::AlignVCenter);
    m_model->m_editable.resize(n, false);
    m_model->endResetModel();
    // Widths are applied here even after a user resize, unlike the heading setters.
    applyWidths();
}

void ListBox::setHeadings(const QString& tabJoined)
{
    // Missing parts give empty headings, and parts beyond the column count are ignored.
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
    // Only the rows the view already knows are redrawn; rows published later draw with the new
    // alignment anyway.
    if (m_model->m_published > 0)
        emit m_model->dataChanged(m_model->index(0, column), m_model->index(m_model->m_published - 1, column));
}

void ListBox::setColumnEditable(int column, bool editable)
{
    if (column < 0 || column >= m_model->m_columns)
        throw OutOfBoundsException("editable column");
    m_model->m_editable[column] = editable;
    // This only widens the edit triggers; the per-column flag decides which cells open an editor.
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
    // The cached text keys no longer match once the rows change.
    m_model->m_textKeys.reset();
    // The view learns of new rows in one batch when control returns to it.
    if (m_model->m_published == ListCount() - 1)
        QMetaObject::invokeMethod(m_model, [m = m_model] { m->publish(); }, Qt::QueuedConnection);
}

void ListBox::InsertRow(int row, const QStringList& cells)
{
    // Pending rows are published first, so the insert notification counts only the one new row.
    m_model->publish();
    // A negative row inserts at the top, and a row past the end appends.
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
    // As in InsertRow, the pending rows reach the view before the removal is reported.
    m_model->publish();
    m_model->m_textKeys.reset();
    m_model->beginRemoveRows({}, row, row);
    m_model->m_rows.erase(m_model->m_rows.begin() + row);
    m_model->m_published = ListCount();
    m_model->endRemoveRows();
}

void ListBox::DeleteAllRows()
{
    // Clearing the rows also drops any kept reference, since no record is shown any more.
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
    // A column past the visible ones is allowed and reads the row's hidden texts.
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
    // A changed text drops the row's key column and the cached text keys.
    r.keyColumn = -1;
    m_model->m_textKeys.reset();
    // A column past both the visible columns and the row's texts is stored as hidden and needs no
    // redraw.
    const bool hidden = column >= m_model->m_columns && column >= r.texts.listCount();
    r.texts = r.texts.with(column, text, hidden);
    if (hidden)
        return;
    // Only a published row in a visible column is redrawn; unpublished rows draw their new text
    // when they are published.
    if (row < m_model->m_published && column < m_model->m_columns) {
        const QModelIndex i = m_model->index(row, column);
        emit m_model->dataChanged(i, i);
    }
}

QVariant ListBox::RowTag(int row) const
{
    checkRow(row);
    const auto& tag = m_model->m_rows[row].tag;
    // An untagged row gives an invalid QVariant.
    return tag ? *tag : QVariant();
}

void ListBox::setRowTag(int row, const QVariant& tag)
{
    checkRow(row);
    auto& kept = m_model->m_rows[row].tag;
    // An invalid tag removes the row's tag, so untagged rows hold no QVariant at all.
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
    // The lowest selected row wins: with rows 5 and 2 selected, 2; -1 when none is selected.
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
    // Any negative row clears the selection; a row past the end throws.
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
    // Clearing the selection resets m_kept, so the keep must come after it.
    setListIndex(-1);
    m_kept.keep(stored, record);
}

std::optional<QString> ListBox::ChosenKey(int column, const QString& record) const
{
    const int row = ListIndex();
    // A selected row's cell wins; with no selection the kept ID is given only for the same record.
    if (row >= 0)
        return Cell(row, column);
    return m_kept.of(record);
}

bool ListBox::Selected(int row) const
{
    checkRow(row);
    // A row the view does not know yet is never selected.
    return row < m_model->m_published && selectionModel()->isRowSelected(row, {});
}

void ListBox::setSelected(int row, bool on)
{
    checkRow(row);
    m_model->publish();
    const QModelIndex i = m_model->index(row, 0);
    // In single selection, selecting goes through setListIndex, which clears the other row and
    // scrolls to this one; deselecting just drops the row.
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
    // Nothing happens when no edit is open, or when the edited row is gone.
    if (state() != QAbstractItemView::EditingState || m_editRow < 0 || m_editRow >= ListCount())
        return;
    if (QWidget* editor = indexWidget(m_model->index(m_editRow, m_editColumn))) {
        // The editor's text is committed to the cell before the editor closes, with no move to
        // another cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// ---- column widths -----------------------------------------------------------------

void ListBox::setColumnWidths(const QString& text)
{
    m_widthsText = text;
    // A new width text replaces any user resize, so widths are automatic again.
    m_userResized = false;
    applyWidths();
}

QString ListBox::ColumnWidths() const
{
    // Until the user resizes, the width text comes back as it was given.
    if (!m_userResized)
        return m_widthsText;
    const QStringList entries = m_widthsText.split(',');
    QStringList out;
    for (int c = 0; c < m_model->m_columns; ++c) {
        const QString e = c < entries.size() ? entries[c].trimmed() : QString();
        // Share entries are kept as written and every other column reports its current width:
        // "120,*" after a drag of the first column to 150 gives "150,*".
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
    // An empty width text makes every column a share column.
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
            // "2*" is 2 shares, "*" is 1, and a negative count is 0.
            shares[c] = n.isEmpty() ? 1.0 : std::max(0.0, Val(n));
            totalShares += shares[c];
        } else if (e.endsWith('%')) {
            // A percentage is of the viewport's width when the widths are applied.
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
    // The share columns divide what is left, never less than 0.
    const int left = std::max(0, viewport()->width() - used);
    // Remembered so that updateGeometries can tell when a scroll bar has changed the viewport's
    // width.
    m_widthsViewport = viewport()->width();
    m_applyingWidths = true;
    for (int c = 0; c < columns; ++c) {
        int w = px[c];
        // The room left is split by shares, rounding down: 600 pixels over shares 1 and 2 give 200
        // and 400.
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
    // Only a negative column is refused; the list of sample texts grows to reach the column.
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
    // The heading counts toward a column's minimum only while the heading row is shown.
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
    // Cached widths hold for one font only; a new font empties the cache.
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
    // Automatic widths follow the view's size; a user's widths stay as dragged.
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
    // The horizontal scroll bar is never switched off; it shows whenever the columns are wider
    // than the view.
    QTableView::setHorizontalScrollBarPolicy(policy == Qt::ScrollBarAlwaysOff ? Qt::ScrollBarAsNeeded : policy);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableView::mouseDoubleClickEvent(e);
    const QModelIndex i = indexAt(e->position().toPoint());
    // DoubleClick is emitted only for a non-editable cell, so a double click that opens an editor
    // does not also emit it.
    if (i.isValid() && !(m_model->flags(i) & Qt::ItemIsEditable))
        Guard([&] { emit DoubleClick(); });
}

} // namespace corvella
