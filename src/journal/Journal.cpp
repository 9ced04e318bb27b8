#include "journal/Journal.h"

#include "journal/JournalDays.h"
#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/OneLine.h"
#include "platform/Typed.h"
#include "platform/Ui.h"
#include "platform/XDate.h"
#include "store/Connection.h"
#include "store/Integrity.h"
#include "store/Shared.h"
#include "store/Transaction.h"

#include <stdexcept>

namespace corvella {

namespace {

constexpr int kColumns = 14;
constexpr int colHours = 2;
constexpr int colFirstCustom = 3;
constexpr int colNotes = 13;
constexpr int colID = 99;

// Hours worked: two decimals; a negative value shows nothing, zero the third section.
const QString kHoursMask = QStringLiteral("#0.00;;\"");

// The position of a result column, found by name as RecordSet::Field finds it (the first
// one, letter case ignored); a column the result does not have fails the load.
int fieldIndex(const RecordSet& rs, const QString& name)
{
    for (int i = 0; i < rs.FieldCount(); ++i)
        if (rs.ColumnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw NilObjectException(("no column " + name).toStdString());
}

const NumberField kHoursField{QStringLiteral("hours worked"), false, QStringLiteral("7.5")};

// The hours of a cell: a number of 0 or more, or one of the forms the cell shows for no
// hours (empty, or the lone double quote of zero).
std::optional<double> typedHours(const QString& text)
{
    if (text == QLatin1String("\""))
        return 0.0;
    return ReadNumber(text, kHoursField.negativeAllowed);
}

} // namespace

Journal::Journal()
{
    setTitle(QStringLiteral("Journal"));
    setMinimumSize(800, 250);
    setMaximumSize(32000, 32000);
    resize(1366, 716);
    setDesignSize(1366, 716);

    theList = new ListBox(this);
    theList->setObjectName(QStringLiteral("theList"));
    place(theList, QRect(0, 0, 1366, 716), Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    theList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    theList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Dates, and figures such as miles or amounts in the custom columns, show whole.
    theList->setColumnMinimumText(0, QStringLiteral("2026-12-31"));
    for (int c = colFirstCustom; c < colNotes; ++c)
        theList->setColumnMinimumText(c, QStringLiteral("999.99"));

    connect(theList, &ListBox::CellKeyDown, this, [this](int row, int column, const QString& key, bool* handled) {
        *handled = theList_CellKeyDown(row, column, key);
    });
    on(theList, &ListBox::CellGotFocus, this, [this](int row, int column) { theList_CellGotFocus(row, column); });
    on(theList, &ListBox::CellTextChange, this, [this](int row, int column) { theList_CellTextChange(row, column); });
    on(theList, &ListBox::CellAction, this, [this](int row, int column) { theList_CellAction(row, column); });
}

WindowLayout Journal::layout() const
{
    WindowLayout l;
    l.rowName = QStringLiteral("Journal");
    l.list1 = theList;
    l.list1Default = QStringLiteral("70,40,90,80,80,80,80,80,80,80,80,80,80,*");
    // Without a saved row the window opens wide enough for every custom column at these
    // widths, beside the scroll bar.
    l.noRowSize = QSize(1020, 0);
    return l;
}

void Journal::RestoreSize()
{
    Try(QStringLiteral("Something went wrong in Journal.RestoreSize()"), [&] { RestoreLayout(*this, db, layout()); });
    applyAnchors();
}

void Journal::SaveSize()
{
    Try(QStringLiteral("Something went wrong in Journal.SaveSize()"), [&] { SaveLayout(*this, db, layout()); });
}

// ---- opening and closing ----------------------------------------------------------------

void Journal::Event_Open()
{
    Try(QStringLiteral("Something went wrong in Journal.Open()."), [&] {
        OpenDatabase(db, kCantOpenCorvella);

        // An empty journal is started from Make Journal Days; a journal that cannot be
        // counted (a damaged file, no connection) ends the opening with what says why.
        if (!CountGuard(*this, db, QStringLiteral("Select count(*) as count from Journal"),
                        QStringLiteral("Please use the Make Journal Days window first.")))
            return;

        theList->setColumnCount(kColumns);
        RestoreSize();

        // The ten custom columns carry the titles chosen in Settings.
        QStringList headings{QStringLiteral("Date"), QStringLiteral("Day"), QStringLiteral("Hours Worked")};
        // A table that cannot be read ends the opening; a table without its row gives empty titles.
        RecordSet prefs = db.SQLSelect(QStringLiteral("Select * from Journal_Prefs"));
        if (!prefs)
            throw NilObjectException("no record set");
        const bool hasPrefs = !prefs.AtEnd();
        // A title holding a tab or a line break would split into two headings and push the
        // later ones (and "Notes") along: each title stays one heading on one line.
        for (int i = 1; i <= 10; ++i)
            headings << (hasPrefs ? OneLine(prefs.Field(QStringLiteral("Column%1").arg(i)).StringValue()) : QString());
        headings << QStringLiteral("Notes");
        theList->setHeadings(headings.join(u'\t'));

        for (int c = 0; c < kColumns; ++c) {
            theList->setColumnAlignment(c, c == colNotes ? ListBox::AlignLeft : ListBox::AlignCenter);
            theList->setColumnEditable(c, c >= colHours);
        }

        AddNewDay();

        RecordSet rs = db.SQLSelect(QStringLiteral(
            "Select *, substr('SunMonTueWedThuFriSat', 1 + 3*strftime('%w', Date),3) as Day from Journal order by Date"));
        if (!rs)
            return;
        // The columns are found by name once; every row reads them by position.
        const int date = fieldIndex(rs, QStringLiteral("Date"));
        const int day = fieldIndex(rs, QStringLiteral("Day"));
        const int hours = fieldIndex(rs, QStringLiteral("Hours_Worked"));
        int custom[10];
        for (int i = 0; i < 10; ++i)
            custom[i] = fieldIndex(rs, QStringLiteral("Custom%1").arg(i + 1));
        const int notes = fieldIndex(rs, QStringLiteral("Notes"));
        const int id = fieldIndex(rs, QStringLiteral("ID"));
        for (; !rs.AtEnd(); rs.MoveNext()) {
            QStringList cells;
            cells.reserve(kColumns);
            cells << rs.IdxField(date).StringValue() << rs.IdxField(day).StringValue()
                  << Format(rs.IdxField(hours).DoubleValue(), kHoursMask);
            for (int c : custom)
                cells << rs.IdxField(c).StringValue();
            cells << rs.IdxField(notes).StringValue();
            theList->AddRow(cells);
            theList->setCell(theList->LastIndex(), colID, rs.IdxField(id).StringValue());
        }
        if (theList->ListCount() > 0)
            theList->setListIndex(theList->LastIndex());
    });
}

void Journal::ShowStoredRow(int row, const QVariant& id)
{
    RecordSet rs = db.SQLSelect(QStringLiteral("Select * from Journal where ID=?"), {id});
    if (!rs || rs.AtEnd())
        return;
    theList->setCell(row, colHours, Format(rs.Field(QStringLiteral("Hours_Worked")).DoubleValue(), kHoursMask));
    for (int i = 1; i <= 10; ++i)
        theList->setCell(row, colFirstCustom + i - 1, rs.Field(QStringLiteral("Custom%1").arg(i)).StringValue());
    theList->setCell(row, colNotes, rs.Field(QStringLiteral("Notes")).StringValue());
}

bool Journal::CancelClose()
{
    // Taking the focus ends an edit in progress, which saves its row.
    setFocus();
    theList->EndEdit();
    return false;
}

void Journal::Event_Close()
{
    SaveSize();
}

void Journal::AddNewDay()
{
    Try(QStringLiteral("Something went wrong in Journal.AddNewDay()."), [&] {
        // The newest day that reads as a date: a stray text must not start a run from year 0.
        RecordSet rs = db.SQLSelect(QStringLiteral("Select max(Date) as Date from Journal where ") + code::RealDay());
        if (!rs)
            throw NilObjectException("no record set");
        const QString newest = rs.Field(QStringLiteral("Date")).StringValue();
        if (IsDateText(newest)) {
            XDate next = XDate::fromText(newest);
            next.setDay(next.Day() + 1);
            // Days the driver did not ask for: a damaged file is told by its notice alone.
            if (AddJournalDays(db, next, XDate::today()) < 0)
                Ui::MsgBox(SavingStopped(db.DatabaseFile)
                               ? TakeStopNotice()
                               : WithReason(QStringLiteral("The journal days up to today could not be added"), db));
        }
    });
}

// ---- editing the cells -------------------------------------------------------------------

bool Journal::theList_CellKeyDown(int row, int column, const QString& key)
{
    return Try(QStringLiteral("Something went wrong in Journal.theList.CellKeyDown()."), [&]() -> bool {
        const int code = key.isEmpty() ? 0 : key.at(0).unicode();
        const int last = theList->ColumnCount() - 1;
        const int editRow = row, editColumn = column;
        switch (code) {
        case 30: // up
            --row;
            break;
        case 31: // down
            ++row;
            break;
        case 9: // tab: through the editable columns of the row, Shift-Tab backwards
            if (theList->KeyShift()) {
                if (--column == 1)
                    column = last;
            } else if (++column > last) {
                column = colHours;
            }
            break;
        default:
            return false;
        }
        if (row < 0)
            row = 0;
        if (row >= theList->ListCount())
            row = theList->ListCount() - 1;
        if (row >= 0 && row < theList->ListCount()) {
            // Up in the first row and Down in the last edit the same cell again: its edit
            // ends first (saving the row), then the cell opens anew.
            if (row == editRow && column == editColumn)
                theList->EndEdit();
            theList->EditCell(row, column);
        }
        return true;
    });
}

void Journal::theList_CellGotFocus(int, int)
{
    SaveCell = false;
}

void Journal::theList_CellTextChange(int, int)
{
    SaveCell = true;
}

void Journal::theList_CellAction(int row, int column)
{
    Try(QStringLiteral("Something went wrong in Journal.theList.CellAction()."), [&] {
        if (!SaveCell)
            return;
        const QVariant id = theList->Cell(row, colID).toLongLong();
        // A session that no longer saves says why before the typed text is read, and the row
        // shows what is stored again, as after any refused save.
        if (SaveRefusedByStop(db)) {
            SaveCell = false;
            ShowStoredRow(row, id);
            return;
        }
        // Only the cell whose edit ended is written. The others show what is stored as the
        // list shows it (the hours through their mask: two decimals, nothing for a negative
        // value, the zero section for an empty or unreadable one); written back, 7.125 would
        // become 7.13 and an empty hours value or a text such as 'abc' 0.
        std::optional<double> hours;
        if (column == colHours) {
            hours = typedHours(theList->Cell(row, colHours));
            if (!hours) {
                // Nothing is written, and the cell keeps the refused text for correcting, as
                // a field does: the next edit of it that changes the text saves the row.
                SaveCell = false;
                Refuse(theList, NumberRefusal(kHoursField, theList->Cell(row, colHours)));
                return;
            }
        }
        if (!db.isConnected())
            throw NilObjectException("no connection");
        // The row is read and written under the write lock, taken when the transaction
        // begins: another program writing the file meanwhile is waited for (as the busy
        // timeout allows), never met between the read and the write. A failure rolls the
        // transaction back and ends in the catch-all.
        const bool saved = InWriteTransaction(db, [&] {
            RecordSet rs = db.SQLSelect(QStringLiteral("Select * from Journal where ID=?"), {id});
            if (!rs)
                throw NilObjectException("no record set");
            if (rs.AtEnd())
                throw std::runtime_error("this day is no longer in the journal");
            rs.Edit();
            if (column == colHours)
                rs.SetDouble(QStringLiteral("Hours_Worked"), *hours);
            else if (column >= colFirstCustom && column < colNotes)
                rs.SetText(QStringLiteral("Custom%1").arg(column - colFirstCustom + 1), theList->Cell(row, column));
            else if (column == colNotes)
                rs.SetText(QStringLiteral("Notes"), theList->Cell(row, colNotes));
            rs.Update();
            return !db.Error();
        });
        if (!saved) {
            // Refused: nothing of the row is written, the driver is told why, and the row
            // shows what is stored again.
            SaveCell = false;
            Ui::MsgBox(WithReason(QStringLiteral("This day of the journal could not be saved"), db));
            ShowStoredRow(row, id);
        }
    });
}

} // namespace corvella
