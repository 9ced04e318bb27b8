/*
 * Runs the shared list editor. Event_Open connects the database, sets up and sizes the list, and
 * loads every row of the table. Each row keeps its ID either as a row tag or in a key column. Open
 * then enters browse mode and selects the first row. Once DoneLoading is set, a selection change
 * runs LoadRecord. Edit and New switch to edit mode, while Save and Cancel switch back. Each
 * database write first checks SaveRefusedByStop and reports a refused write through refuseWrite,
 * leaving the list and its selection as they were.
 */
#include "reference/RecordEditor.h"

#include "platform/Controls.h"
#include "platform/Failure.h"
#include "platform/Help.h"
#include "platform/ListBox.h"
#include "platform/Typed.h"
#include "platform/Ui.h"
#include "store/Connection.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <stdexcept>

namespace corvella {

namespace {
// The list column where IdPlace::KeyColumn windows keep each row's ID; rowId and setRowId both use
// it.
const int kKeyColumn = 99;
// Shown when an in-use count cannot be read, so Delete stops and leaves the row in place.
const QString kInUseUnknown =
    QStringLiteral("Can't check whether this is still in use, so it was not deleted.");
} // namespace

RecordEditor::RecordEditor(QWidget* parent) : Window(parent)
{
    theList = new ListBox(this);
    theList->setObjectName(QStringLiteral("theList"));
    // Every button starts at 55 by 22 with autoDefault off, so a focused button does not take the
    // default role from Save.
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->resize(55, 22);
        return b;
    };
    pbNew = button("pbNew", QStringLiteral("New"));
    pbEdit = button("pbEdit", QStringLiteral("Edit"));
    pbDelete = button("pbDelete", QStringLiteral("Delete"));
    pbHelp = button("pbHelp", QStringLiteral("Help"));
    pbCancel = button("pbCancel", QStringLiteral("Cancel"));
    pbSave = button("pbSave", QStringLiteral("Save"));
    QFont bold = pbHelp->font();
    bold.setBold(true);
    pbHelp->setFont(bold);
    // Save and Cancel start locked, as in browse mode, until EnableFields unlocks them.
    pbCancel->setEnabled(false);
    pbSave->setEnabled(false);
    setDefaultButton(pbSave);
    setCancelButton(pbCancel);

    on(theList, &ListBox::Change, this, [this] { theList_Change(); });
    on(pbNew, &QPushButton::clicked, this, [this](bool) { pbNew_Action(); });
    on(pbEdit, &QPushButton::clicked, this, [this](bool) { pbEdit_Action(); });
    on(pbDelete, &QPushButton::clicked, this, [this](bool) { pbDelete_Action(); });
    on(pbSave, &QPushButton::clicked, this, [this](bool) { pbSave_Action(); });
    on(pbCancel, &QPushButton::clicked, this, [this](bool) { pbCancel_Action(); });
    on(pbHelp, &QPushButton::clicked, this, [this](bool) { pbHelp_Action(); });
}

RecordEditor::Texts RecordEditor::standardTexts(const QString& cls, bool period)
{
    // For example, cls "Cuisines" gives the loader text "Something went wrong in
    // Cuisines.LoadCuisines()." With period false, every msg text ends in "()" instead.
    const QString end = period ? QStringLiteral("().") : QStringLiteral("()");
    auto msg = [&](const QString& method) { return "Something went wrong in " + cls + "." + method + end; };
    Texts t;
    t.open = msg(QStringLiteral("Open"));
    t.loader = msg("Load" + cls);
    t.loadRecord = msg(QStringLiteral("LoadRecord"));
    t.saveRecord = msg(QStringLiteral("SaveRecord"));
    t.newAction = msg(QStringLiteral("pbNew.Action"));
    t.deleteAction = msg(QStringLiteral("pbDelete.Action"));
    t.disableFields = msg(QStringLiteral("DisableFields"));
    t.enableFields = msg(QStringLiteral("EnableFields"));
    // RestoreSize and SaveSize texts never take the period, whatever period says.
    t.restoreSize = "Something went wrong in " + cls + ".RestoreSize()";
    t.saveSize = "Something went wrong in " + cls + ".SaveSize()";
    return t;
}

RecordEditor::Texts RecordEditor::editorTexts(const QString& cls, const QString& recordNotFound,
                                              const QString& emptyList, const QString& confirmDelete)
{
    // Only recordNotFound, emptyList and confirmDelete come from the caller; the catch-alls always
    // take the period here.
    Texts t = standardTexts(cls);
    t.recordNotFound = recordNotFound;
    t.emptyList = emptyList;
    t.confirmDelete = confirmDelete;
    return t;
}

void RecordEditor::refuse(const QString& message, bool beep)
{
    if (beep)
        Ui::Beep();
    Ui::MsgBox(message);
}

QString RecordEditor::recordName() const
{
    const QString& question = texts().confirmDelete;
    // The search is case-sensitive: "Delete this expense category?" gives "expense category",
    // while a question without "this " gives "record".
    const qsizetype at = question.lastIndexOf(QLatin1String("this "));
    if (at < 0)
        return QStringLiteral("record");
    QString name = question.mid(at + 5);
    if (name.endsWith(QLatin1Char('?')))
        name.chop(1);
    return name;
}

void RecordEditor::refuseWrite(const QString& what)
{
    // what carries %1 for the record name, and WithReason adds db's reason to the sentence.
    refuse(WithReason(what.arg(recordName()), db));
}

bool RecordEditor::filled(const QLineEdit* field, const QString& message)
{
    // Any character, a space included, counts as filled; entered uses IsBlank instead.
    if (!field->text().isEmpty())
        return true;
    refuse(message);
    return false;
}

bool RecordEditor::entered(const QLineEdit* field, const QString& message)
{
    if (!IsBlank(field->text()))
        return true;
    refuse(message);
    return false;
}

QString RecordEditor::dateOf(const QLineEdit* field)
{
    return DateOrText(field->text());
}

bool RecordEditor::chosen(const PopupMenu* popup, const QString& message, bool beep) const
{
    // ChosenTag gets the edited row's ID, which is empty when no row is selected.
    if (popup->ChosenTag(editedRecord()))
        return true;
    refuse(message, beep);
    return false;
}

QString RecordEditor::rowId(int row) const
{
    // This must read from the same place that LoadList and pbNew_Action wrote to through setRowId,
    // and both follow idPlace().
    if (idPlace() == IdPlace::RowTag)
        return theList->RowTag(row).toString();
    return theList->Cell(row, kKeyColumn);
}

QString RecordEditor::editedRecord() const
{
    const int row = theList->ListIndex();
    // A ListIndex of -1 (no selection) gives an empty ID instead of reading row -1.
    return row < 0 ? QString() : rowId(row);
}

void RecordEditor::setRowId(int row, const QString& id)
{
    if (idPlace() == IdPlace::RowTag)
        theList->setRowTag(row, id);
    else
        theList->setCell(row, kKeyColumn, id);
}

WindowLayout RecordEditor::layout()
{
    WindowLayout l;
    // The state row is named by the window's title, and it holds the list's column widths and the
    // size to use when no row is saved.
    l.rowName = Title();
    l.list1 = theList;
    l.list1Default = defaultColumnWidths();
    l.noRowSize = noRowSize();
    return l;
}

// ---- opening and closing ------------------------------------------------------------

// Tab goes from the list through the fields to the two button rows.
void RecordEditor::setTabChain()
{
    QWidget* previous = theList;
    const QList<QWidget*> buttons{pbNew, pbEdit, pbDelete, pbHelp, pbCancel, pbSave};
    // The chain starts at the list and runs through the fields in tabFields order, then New, Edit,
    // Delete, Help, Cancel and Save.
    for (QWidget* w : tabFields() + buttons) {
        setTabOrder(previous, w);
        previous = w;
    }
}

void RecordEditor::Event_Open()
{
    setTabChain();
    OpenDatabase(db, kCantOpenDatabase);
    Try(texts().open, [&] {
        LoadingScope loading(DoneLoading, db.isConnected());
        // The column count must exist before RestoreSize applies saved column widths. A window
        // whose restoreAfterPrepare is true restores only after prepare, once its popups are
        // filled.
        theList->setColumnCount(columnCount());
        if (!restoreAfterPrepare())
            RestoreSize();
        setUpList();
        prepare();
        if (restoreAfterPrepare())
            RestoreSize();
        // DoneLoading turns true only after the list is filled, so theList_Change loads records
        // only from here on.
        LoadList();
        DoneLoading = true;
        // Browse mode is entered before the first row is selected.
        DisableFields();
        if (theList->ListCount() > 0)
            theList->setListIndex(0);
    });
}

void RecordEditor::Event_Close()
{
    SaveSize();
}

void RecordEditor::RestoreSize()
{
    Try(texts().restoreSize, [&] { RestoreLayout(*this, db, layout()); });
}

void RecordEditor::SaveSize()
{
    Try(texts().saveSize, [&] { SaveLayout(*this, db, layout()); });
}

void RecordEditor::LoadList()
{
    Try(texts().loader, [&] {
        RecordSet rs = db.SQLSelect(listQuery());
        // No record set leaves the list empty. Delete later tells this apart from an empty table
        // through HasRows.
        if (!rs)
            return;
        while (!rs.AtEnd()) {
            addListRow(rs);
            // addListRow has just appended a row, so LastIndex is that row and the ID goes onto
            // it.
            setRowId(theList->LastIndex(), rs.Field("ID").StringValue());
            rs.MoveNext();
        }
    });
}

// ---- modes --------------------------------------------------------------------------

void RecordEditor::EnableFields()
{
    // Edit mode locks the list and New, Edit and Delete, so the selection cannot move while a row
    // is being edited.
    Try(texts().enableFields, [&] {
        for (QWidget* w : fieldControls())
            w->setEnabled(true);
        pbCancel->setEnabled(true);
        pbSave->setEnabled(true);
        pbNew->setEnabled(false);
        pbEdit->setEnabled(false);
        pbDelete->setEnabled(false);
        theList->setEnabled(false);
    });
}

void RecordEditor::DisableFields()
{
    // The exact mirror of EnableFields.
    Try(texts().disableFields, [&] {
        for (QWidget* w : fieldControls())
            w->setEnabled(false);
        pbCancel->setEnabled(false);
        pbSave->setEnabled(false);
        pbNew->setEnabled(true);
        pbEdit->setEnabled(true);
        pbDelete->setEnabled(true);
        theList->setEnabled(true);
    });
}

// ---- the selected record ------------------------------------------------------------

void RecordEditor::theList_Change()
{
    // Selection changes load nothing until Open has finished loading the list.
    if (DoneLoading)
        LoadRecord();
}

void RecordEditor::LoadRecord()
{
    Try(texts().loadRecord, [&] {
        // TextLoading marks fields as being filled by code, so popupChangeEnablesSave ignores the
        // popup changes that this causes.
        TextLoading = true;
        const int row = theList->ListIndex();
        if (row < 0) {
            clearFields();
        } else {
            // The record is read by its ID, bound as the one parameter, not by its list position.
            RecordSet rs = db.SQLSelect("Select * from " + tableName() + " where ID=?", {rowId(row)});
            // A row deleted elsewhere shows as empty fields, never as another record.
            if (!rs || rs.AtEnd())
                clearMissingRecord();
            else
                fillFields(rs);
        }
        TextLoading = false;
    });
}

void RecordEditor::pbEdit_Action()
{
    if (editLoadsRecord())
        LoadRecord();
    EnableFields();
    // A line edit has its text selected, so typing replaces it.
    if (QWidget* f = firstField()) {
        f->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(f))
            line->selectAll();
    }
}

void RecordEditor::pbCancel_Action()
{
    // The stored values are reloaded first, discarding what was typed, and then the window returns
    // to browse mode.
    LoadRecord();
    DisableFields();
}

void RecordEditor::pbHelp_Action()
{
    Ui::OpenUrl(HelpPageUrl(helpPage()));
}

// A session that no longer saves to its file says why before anything typed is checked; the
// window stays in edit mode with what was typed.
void RecordEditor::SaveRecord()
{
    Try(texts().saveRecord, [&] {
        if (SaveRefusedByStop(db))
            return;
        if (!checkFields())
            return;
        // With no row selected there is no ID to save to: the catch-all reports it.
        const int row = theList->ListIndex();
        // Throwing hands the failure to the SaveRecord catch-all text.
        if (row < 0)
            throw OutOfBoundsException("no row selected");
        // The row is read again by ID. A row deleted elsewhere gives recordNotFound, and the
        // window stays in edit mode.
        RecordSet rs = db.SQLSelect("Select * from " + tableName() + " where ID=?", {rowId(row)});
        if (!rs || rs.AtEnd()) {
            refuse(texts().recordNotFound);
            return;
        }
        rs.Edit();
        writeFields(rs);
        rs.Update();
        bool failed = db.Error();
        // Normally Commit runs only after a clean update. A window whose commitBeforeErrorTest is
        // true commits even after an error, and an error from either step marks the save failed.
        // For example, if the update fails and commitBeforeErrorTest is false, there is no commit,
        // refuseWrite runs, and the list row stays as it was.
        if (commitBeforeErrorTest() || !failed) {
            db.Commit();
            failed = failed || db.Error();
        }
        if (failed) {
            // The list row keeps the cells of what is stored.
            refuseWrite(QStringLiteral("The %1 could not be saved"));
        } else {
            rewriteListRow(row);
            afterSave();
        }
        // Browse mode follows both a successful save and a refused write; only the early refusals
        // keep edit mode.
        DisableFields();
    });
}

// Nothing of the window changes until the new row is stored: a refused insert leaves the
// same row selected, the same fields and popups, and the same fields and buttons usable.
void RecordEditor::pbNew_Action()
{
    Try(texts().newAction, [&] {
        if (SaveRefusedByStop(db))
            return;
        // The row is inserted with its defaults before anything is typed, so Save later always
        // updates an existing row.
        db.InsertRecord(tableName(), newRecord());
        if (db.Error()) {
            // No list row: the last inserted row ID belongs to an earlier insert.
            refuseWrite(QStringLiteral("The new %1 could not be added"));
            return;
        }
        // The ID is read before Commit, straight after the insert it belongs to.
        const QString id = QString::number(db.LastRowID());
        db.Commit();
        if (db.Error()) {
            // The row was not stored: no list row for it.
            refuseWrite(QStringLiteral("The new %1 could not be added"));
            return;
        }
        // Only now does the window change. The row is appended, given its ID and selected, so it
        // shows its stored defaults, and then it is put into edit mode.
        theList->AddRow(newListRow());
        const int row = theList->LastIndex();
        setRowId(row, id);
        theList->setListIndex(row);
        afterNewSelected();
        pbEdit_Action();
    });
}

void RecordEditor::pbDelete_Action()
{
    Try(texts().deleteAction, [&] {
        if (SaveRefusedByStop(db))
            return;
        const int count = theList->ListCount();
        if (count == 0) {
            // A list left empty by a read that failed is not an empty table: the delete is
            // refused with why, and rows the list does not show are left alone.
            const std::optional<bool> rows = HasRows(db, tableName());
            if (!rows)
                refuseWrite(QStringLiteral("The %1 could not be deleted"));
            else if (!*rows)
                Ui::MsgBox(texts().emptyList);
            return;
        }
        const int index = theList->ListIndex();
        if (index < 0)
            return;                        // no row selected: nothing to delete
        const QString id = rowId(index);
        // Every guard must read a count of zero. The first nonzero count shows its message, and
        // the row stays.
        for (const InUseGuard& guard : inUseGuards()) {
            RecordSet rs = db.SQLSelect(guard.sql, {id});
            // A count that cannot be read proves nothing: the row stays.
            if (!rs || rs.AtEnd()) {
                refuse(kInUseUnknown);
                return;
            }
            if (rs.Field("count").IntegerValue() > 0) {
                Ui::MsgBox(guard.message);
                return;
            }
        }
        // The question is asked only after every guard has passed, so a row in use is never
        // offered for deletion.
        if (!Ui::Confirm(texts().confirmDelete))
            return;
        // This picks the row to select after removal. Row 0 stays 0, the last row moves to the new
        // last (count-2), and any other index keeps its number, which then holds the following
        // row. For example, with count 5: 0→0, 4→3 and 2→2.
        const int next = index == 0 ? 0 : (index == count - 1 ? count - 2 : index);
        db.SQLExecute("Delete from " + tableName() + " where ID=?", {id});
        bool failed = db.Error();
        // Commit runs only after a clean delete, and an error from either step leaves the row
        // stored.
        if (!failed) {
            db.Commit();
            failed = db.Error();
        }
        if (failed) {
            // The row is still stored, so it stays listed and selected.
            refuseWrite(QStringLiteral("The %1 could not be deleted"));
            return;
        }
        theList->RemoveRow(index);
        if (theList->ListCount() == 0) {
            // Clearing a popup runs its change handler, which readies Save and Cancel and
            // locks New as for an edit; the window stays in browse mode, New usable at once.
            clearAfterLastDelete();
            DisableFields();
        } else {
            theList->setListIndex(next);
        }
    });
}

// ---- popups -------------------------------------------------------------------------

void RecordEditor::popupChangeEnablesSave()
{
    // Only changes made by the user count: code filling fields sets TextLoading, and nothing is
    // loaded before DoneLoading.
    if (!TextLoading && DoneLoading) {
        pbSave->setEnabled(true);
        pbCancel->setEnabled(true);
        pbNew->setEnabled(false);
    }
}

void RecordEditor::fillPopup(PopupMenu* popup, RecordSet rs)
{
    // An entry added to an empty popup would select itself and run the change handler.
    const QSignalBlocker quiet(popup);
    while (!rs.AtEnd()) {
        popup->AddRow(rs.Field("Name").StringValue(), rs.Field("ID").StringValue());
        rs.MoveNext();
    }
    // This still runs under the blocker, so clearing the selection runs no change handler.
    popup->setListIndex(-1);
}

bool RecordEditor::selectByTag(PopupMenu* popup, const QString& tag)
{
    // Tag texts are compared, the first match wins, and with no match the selection is untouched.
    for (int i = 0; i < popup->ListCount(); ++i)
        if (popup->RowTag(i).toString() == tag) {
            popup->setListIndex(i);
            return true;
        }
    return false;
}

// ---- geometry -----------------------------------------------------------------------

Label* RecordEditor::designLabel(const char* name, const QString& text, int x, int y, int width, int height)
{
    auto* l = place(new Label(text, this), name, x, y, width, height);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

Label* RecordEditor::fieldLabel(const char* name, const QString& text, int x, int y, int width)
{
    // The label drops 3 pixels and is 16 high, so it lines up with a taller field at the same y.
    auto* l = place(new Label(text, this), name, x, y + 3, width, 16);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

void RecordEditor::placeButtons(int right, int top)
{
    const int step = 65;
    // The columns are 65 apart and each button is 55 wide, so the rightmost button ends at right.
    // For example, right 400 gives columns at 215, 280 and 345, with the rows at top and top+32.
    const int left = right - 55 - 2 * step;
    pbNew->move(left, top);
    pbEdit->move(left + step, top);
    pbDelete->move(left + 2 * step, top);
    pbHelp->move(left, top + 32);
    pbCancel->move(left + step, top + 32);
    pbSave->move(left + 2 * step, top + 32);
}

void RecordEditor::placeButtons(const QList<QPoint>& at, Qt::Edges edges)
{
    const QList<QPushButton*> buttons{pbNew, pbEdit, pbDelete, pbHelp, pbCancel, pbSave};
    // This stops at the shorter of the two lists; a button with no point keeps its place.
    for (int i = 0; i < buttons.size() && i < at.size(); ++i)
        place(buttons[i], QRect(at[i], QSize(55, 22)), edges);
}

// The designed places and sizes are those of a 13-point system font: a caption size keeps
// its proportion to the system font here, so the caption fits its button as designed.
void RecordEditor::setCaptionSize(const QList<QPushButton*>& buttons, int points)
{
    for (QPushButton* b : buttons) {
        QFont f = b->font();
        // A font with no point size (pointSizeF returns -1 when it is set in pixels) is taken as
        // 13 points. For example, points 11 with a 15-point system font gives 11×15/13 ≈ 12.7.
        const qreal system = f.pointSizeF() > 0 ? f.pointSizeF() : 13.0;
        f.setPointSizeF(points * system / 13.0);
        b->setFont(f);
    }
}

void RecordEditor::anchorAll(const QList<QWidget*>& controls, Qt::Edges edges)
{
    for (QWidget* w : controls)
        anchor(w, edges);
}

void RecordEditor::designWindow(const QString& title, int width, int height, int minWidth, int minHeight)
{
    setTitle(title);
    setMinimumSize(minWidth, minHeight);
    // 32000 on each side lifts any practical maximum, so only the minimum limits resizing.
    setMaximumSize(32000, 32000);
    resize(width, height);
    setDesignSize(width, height);
}

} // namespace corvella
