#pragma once
// The list box of the windows: rows of text cells with headings, per-column alignment,
// a hidden key column (99, or any column past the visible ones), row tags, single or
// multiple selection, editable cells, header-click sorting with the numeric rule, and
// the column-widths text ("106,164,80,*") that windows store in their layout rows.
#include "platform/KeptReference.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvella {

class ListBox;

class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The texts of one row in a single block: the cells in list order, then the hidden
    // cells past the visible columns (the key column 99) with their column numbers; one
    // byte a character where every character is Latin-1, else UTF-16.
    class Texts {
    public:
        Texts() = default;
        explicit Texts(const QStringList& cells);
        Texts(Texts&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
        Texts& operator=(Texts&& other) noexcept;
        Texts(const Texts&) = delete;
        Texts& operator=(const Texts&) = delete;
        ~Texts();

        int listCount() const;
        // The entry of a column (a list cell, else a hidden cell), -1 when the row has none.
        int entryOf(int column) const;
        QString text(int entry) const;
        // The characters of an entry: Latin-1 bytes, or UTF-16 when wide is set.
        const void* chars(int entry, qsizetype* length, bool* wide) const;
        // Asks the processor to fetch the block ahead of a walk over many rows.
        void prefetch() const;
        // A copy with one cell set: a hidden cell, or a list cell (the list grown to reach it).
        Texts with(int column, QStringView text, bool hidden) const;

    private:
        struct Piece;
        static Texts build(const Piece* pieces, int listCount, const int* hiddenColumns, int hiddenCount);
        Texts withHiddenAdded(int column, QStringView text) const; // none when it cannot copy
        void* m_block = nullptr;
    };
    struct Row {
        Texts texts;
        std::unique_ptr<QVariant> tag;       // none until a tag is set
        double key = 0;                      // the sort value of column keyColumn, kept
        int keyColumn = -1;                  // between sorts until a cell of the row changes
        QString cell(int column) const;
    };
    struct TextSortKeys;                      // what the text sort keeps between sorts
    explicit ListModel(ListBox* owner);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    friend class ListBox;
    void publish();                           // tells the view about rows added since last time
    ListBox* m_owner;
    std::vector<Row> m_rows;
    // The folded keys of the text column sorted last, in the rows' order, kept (as each
    // row keeps its numeric key) until a row is added, removed or changed.
    std::shared_ptr<TextSortKeys> m_textKeys;
    int m_published = 0;
    int m_columns = 1;
    std::vector<QString> m_headings;
    std::vector<Qt::Alignment> m_align;
    std::vector<bool> m_editable;
};

class ListBox : public QTableView {
    Q_OBJECT
public:
    enum Align { AlignDefault, AlignLeft, AlignCenter, AlignRight };
    enum SortDirection { Ascending = 1, Descending = -1 };

    // The room a cell or a heading leaves on each side of its text. The designed column
    // widths count on no more than this; the sort indicator takes only room the heading's
    // text leaves free.
    static constexpr int kCellMargin = 2;
    static constexpr int kHeadingMargin = 3;

    explicit ListBox(QWidget* parent = nullptr);

    // Columns and headings.
    void setColumnCount(int n);
    int ColumnCount() const { return m_model->m_columns; }
    void setHeadings(const QString& tabJoined);          // all at once, "\t" between headings
    void setHeading(int column, const QString& text);
    QString Heading(int column) const;
    void setColumnAlignment(int column, Align a);
    void setColumnEditable(int column, bool editable);
    void setHasHeading(bool on);

    // Rows. The list methods see an added row at once; the view shows it when control
    // returns to the event loop (so a long load tells the view once).
    void AddRow(const QStringList& cells);
    void AddRow(const QString& firstCell) { AddRow(QStringList{firstCell}); }
    void InsertRow(int row, const QStringList& cells);
    void RemoveRow(int row);
    void DeleteAllRows();
    int ListCount() const { return int(m_model->m_rows.size()); }
    int LastIndex() const { return ListCount() - 1; }
    QString Cell(int row, int column) const;             // throws OutOfBounds for a bad row
    void setCell(int row, int column, const QString& text);
    QVariant RowTag(int row) const;
    void setRowTag(int row, const QVariant& tag);

    // Selection: ListIndex is the first selected row, -1 for none.
    void setMultipleSelection(bool on);
    int ListIndex() const;
    void setListIndex(int row);
    bool Selected(int row) const;
    void setSelected(int row, bool on);
    int SelCount() const;
    // Shows a stored reference, a record ID read from the record `record` (its own ID as
    // text), kept in the given column of each row: selects the row whose cell holds the
    // ID. An ID that names no row (a record that is gone) selects none and is kept for that
    // record (see KeptReference), so that a save of it that leaves the list alone writes the
    // reference back as it was, never another record's ID; an empty ID selects none and
    // keeps nothing. Any other change of the selection lets the kept ID go.
    void ShowKey(int column, const QString& stored, const QString& record);
    // The ID the list stands for in the record `record`: the column's cell of the selected
    // row, or the ID kept for that record while no row is selected; nothing when neither
    // (always so for a new record, which has no ID).
    std::optional<QString> ChosenKey(int column, const QString& record) const;

    // Editing a cell in place (editable columns).
    void EditCell(int row, int column);
    // Ends the edit in progress, if any, committing its text (CellAction when it changed).
    void EndEdit();
    // Whether Shift was down for the key that CellKeyDown is reporting (Shift-Tab included).
    bool KeyShift() const { return m_keyShift; }

    // The column-widths text, stored and given back exactly as set until the user
    // drags a column edge; then the pixel widths, keeping the share entries ("*").
    void setColumnWidths(const QString& text);
    QString ColumnWidths() const;
    // A column is never drawn narrower than its heading, nor than the widest text it must
    // show whole (a sample such as "999.99" or "2026-12-31"); a wider column keeps its width.
    // The sample stands for every text of its form: each digit is measured as the widest
    // digit of the font, in the font the cells are drawn in (and the heading in the heading
    // row's), again whenever either font changes. The sample may be given before the column
    // count; it holds once the column exists.
    void setColumnMinimumText(int column, const QString& sample);
    int ColumnMinimumWidth(int column) const;

    // Sorting. A column is numeric when the predicate says so; its rows then compare by
    // the leading number of the cell (or of the source column the predicate names):
    // ascending puts the larger value first. Other columns compare as text, ignoring case.
    using NumericColumn = std::function<bool(int column, int* sourceColumn)>;
    void setNumericColumns(NumericColumn predicate) { m_numeric = std::move(predicate); }
    void setSortedColumn(int column) { m_sortColumn = column; }
    int SortedColumn() const { return m_sortColumn; }
    void setColumnSortDirection(SortDirection d) { m_sortDirection = d; }
    SortDirection ColumnSortDirection() const { return m_sortDirection; }
    void Sort();

    ListModel* listModel() const { return m_model; }

    // A horizontal scroll bar is never forced off: "off" shows it only while a column lies
    // outside the view, so that every column can be reached.
    void setHorizontalScrollBarPolicy(Qt::ScrollBarPolicy policy);

signals:
    void Change();                                        // the selection changed
    void DoubleClick();
    void CellClick(int row, int column);
    void CellAction(int row, int column);                 // an edited cell was committed
    void CellTextChange(int row, int column);
    void CellKeyDown(int row, int column, const QString& key, bool* handled);
    void CellLostFocus(int row, int column);
    void CellGotFocus(int row, int column);               // an edit of the cell began
    void HeaderPressed(int column);

protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void updateGeometries() override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    friend class ListModel;
    friend class CellDelegate;
    friend class ListHeader;
    void applyWidths();
    // The rows' height and the columns' widths follow a new font of the cells or headings.
    void fontsChanged();
    QFont cellFont() const;
    void checkRow(int row) const;
    void onHeaderClicked(int column);

    ListModel* m_model;
    NumericColumn m_numeric;
    int m_sortColumn = -1;
    SortDirection m_sortDirection = Ascending;
    QString m_widthsText;
    bool m_userResized = false;
    bool m_applyingWidths = false;
    int m_widthsViewport = -1;
    std::vector<QString> m_minimumText;               // the view width the share columns were sized for
    // Widths of headings and minimum texts in a font, measured once: the column widths are
    // applied many times while a window is built, always with the same texts. A minimum
    // text's digits are measured as the font's widest digit.
    struct TextWidths {
        bool widestDigits = false;
        QFont font;
        QHash<QString, int> widths;
        int of(const QFont& f, const QString& text);
    };
    mutable TextWidths m_headingWidths, m_cellWidths{true};
    int m_editRow = -1, m_editColumn = -1;
    bool m_keyShift = false;
    KeptReference m_kept;                             // see ShowKey
};

// Raised for a row or column outside the list.
struct OutOfBoundsException : std::out_of_range {
    using std::out_of_range::out_of_range;
};

} // namespace corvella
