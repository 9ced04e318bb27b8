#pragma once
// The list editor: a list of every row of one table on the left, the selected row's
// fields on the right, and the buttons New, Edit, Delete above Help, Cancel, Save.
// Browse mode (DisableFields) lets the user move through the list; edit mode
// (EnableFields) unlocks the fields until Save or Cancel. New inserts a row with its
// defaults at once, so Save always updates a row that exists.
//
// A window derived from this class supplies its table, its texts, its controls and the
// few steps that are its own (filling the list row, the fields, the defaults, the
// checks and the values written); the order of the steps, the modes, the selection
// rules and the failure paths live here once.
#include "platform/Window.h"
#include "store/Database.h"
#include "store/WindowState.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QVariantList>

class QLineEdit;
class QPushButton;

namespace corvella {

class Label;
class ListBox;
class PopupMenu;

class RecordEditor : public Window {
    Q_OBJECT
public:
    explicit RecordEditor(QWidget* parent = nullptr);

    Database db;
    bool DoneLoading = false;
    bool TextLoading = false;

    // The window's operations, as its buttons and list run them.
    void LoadRecord();
    void SaveRecord();
    void EnableFields();
    void DisableFields();
    void RestoreSize();
    void SaveSize();

    void pbNew_Action();
    void pbEdit_Action();
    void pbDelete_Action();
    void pbSave_Action() { SaveRecord(); }
    void pbCancel_Action();
    void pbHelp_Action();
    void theList_Change();

    ListBox* list() const { return theList; }

protected:
    // Every text the window shows of its own. The catch-all texts name the window's
    // class and method; standardTexts() gives them in the usual form.
    struct Texts {
        QString open, loader, loadRecord, saveRecord, newAction, deleteAction;
        QString disableFields, enableFields, restoreSize, saveSize;
        QString recordNotFound;      // Save finds no row for the selected ID
        QString emptyList;           // Delete with no rows
        QString confirmDelete;       // the OK/Cancel question before deleting
    };
    // "Something went wrong in <cls>.<method>()" with or without the final period;
    // RestoreSize and SaveSize end without it.
    static Texts standardTexts(const QString& cls, bool period = true);
    // The standard catch-alls with the messages of Save and Delete.
    static Texts editorTexts(const QString& cls, const QString& recordNotFound, const QString& emptyList,
                             const QString& confirmDelete);

    // A count query of another table (the ID bound as its one parameter) that must find
    // nothing before the row may be deleted, and the message shown when it finds rows.
    struct InUseGuard {
        QString sql;
        QString message;
    };

    // Where each list row keeps its record's ID.
    enum class IdPlace { RowTag, KeyColumn };

    // ---- what each window supplies -------------------------------------------------
    virtual const Texts& texts() const = 0;
    virtual QString tableName() const = 0;
    virtual QString listQuery() const = 0;                // the whole table in list order
    virtual QString helpPage() const = 0;
    virtual IdPlace idPlace() const { return IdPlace::RowTag; }
    virtual QList<InUseGuard> inUseGuards() const { return {}; }
    // The list: its column count (set in Open before the window state row is read), then
    // its headings and alignments (set after it, before the popups and the load).
    virtual int columnCount() const = 0;
    virtual void setUpList() = 0;
    // The window's state row; the default keeps the bounds and the list's column widths.
    virtual WindowLayout layout();
    virtual QString defaultColumnWidths() const { return QString(); }
    // The size without a saved row; a side of 0: the minimum.
    virtual QSize noRowSize() const { return {}; }
    // Steps of Open around the load: the popups are filled here.
    virtual void prepare() {}
    virtual bool restoreAfterPrepare() const { return false; }
    // Appends one list row for the current record (without the ID; the base sets it).
    virtual void addListRow(const RecordSet& rs) = 0;
    // The controls locked in browse mode, and the one Edit focuses.
    virtual QList<QWidget*> fieldControls() const = 0;
    virtual QWidget* firstField() const = 0;
    // The fields in Tab order (a window may have a field that the modes leave alone).
    virtual QList<QWidget*> tabFields() const { return fieldControls(); }
    // The fields when no row is selected.
    virtual void clearFields() = 0;
    // The fields after Delete removed the last row (the same as no selection unless a
    // window clears other fields then). A popup cleared here runs its change handler.
    virtual void clearAfterLastDelete() { clearFields(); }
    // Copies the selected row's record into the fields.
    virtual void fillFields(const RecordSet& rs) = 0;
    // The fields when the selected row's record is no longer stored: nothing of another
    // record may stay in them (the same as no selection unless a window keeps fields then).
    virtual void clearMissingRecord() { clearFields(); }
    // The record New inserts, and the cells of the list row it appends. Neither touches the
    // form: a New that the database refuses leaves the window as it was, and the fields of
    // the new row are those LoadRecord shows once it is selected.
    virtual DatabaseRecord newRecord() const = 0;
    virtual QStringList newListRow() const = 0;
    // Save's checks, in the window's order: refuse() at the first failure and return false.
    virtual bool checkFields() = 0;
    // Sets the edited columns of the record in edit state.
    virtual void writeFields(RecordSet& rs) = 0;
    // Rewrites the cells of the saved list row from the fields.
    virtual void rewriteListRow(int row) = 0;
    // After a successful save (one window empties its fields here).
    virtual void afterSave() {}
    // Edit reads the selected row's stored values into the fields first (a window whose
    // fields may be empty or stale while its row stays selected).
    virtual bool editLoadsRecord() const { return false; }
    // Save commits before it tests the database's error flag.
    virtual bool commitBeforeErrorTest() const { return false; }
    // New after its row was selected, before Edit is pressed.
    virtual void afterNewSelected() {}

    // A popup's change while no record is being loaded makes Save and Cancel usable and
    // New not (the change handler of a popup that belongs to the edited record).
    void popupChangeEnablesSave();

    // A flag written as text: "True" or "False".
    static QString boolText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }
    // A stored flag text is on when it reads "true" in any case.
    static bool isTrueText(const QString& text) { return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

    // A refused check: beep (when asked) and the message.
    static void refuse(const QString& message, bool beep = true);
    // A write the database refused: beep and say what failed with the reason, as in
    // "The building could not be saved: the database is read-only."
    void refuseWrite(const QString& what);
    // The record's name as the delete question gives it ("this expense category?").
    QString recordName() const;
    // Save's checks: an empty field, or a popup that stands for no record in the edited one
    // (no entry chosen and no stored reference kept for it, see PopupMenu::ShowTag), is
    // refused with the message (after a beep, when asked) and gives false.
    static bool filled(const QLineEdit* field, const QString& message);
    // The same for a typed value (a date, an amount), where blanks alone are the empty value.
    static bool entered(const QLineEdit* field, const QString& message);
    // The date a field holds once the checks accepted it, in its stored form.
    static QString dateOf(const QLineEdit* field);
    bool chosen(const PopupMenu* popup, const QString& message, bool beep = true) const;

    // The record ID of a list row, as text.
    QString rowId(int row) const;
    // The ID of the record the fields show and Save writes (the selected row's), as text;
    // empty when no row is selected.
    QString editedRecord() const;

    // Fills a popup with one entry per record: its Name as text, its ID as text in the
    // tag. Filling runs no change handler and leaves no entry selected.
    static void fillPopup(PopupMenu* popup, RecordSet rs);
    // Selects the first entry whose tag text equals the given text; false when none does
    // (the selection is then left as it was).
    static bool selectByTag(PopupMenu* popup, const QString& tag);

    // Builds the two button rows and the list; the window places them.
    ListBox* theList = nullptr;
    QPushButton* pbNew = nullptr;
    QPushButton* pbEdit = nullptr;
    QPushButton* pbDelete = nullptr;
    QPushButton* pbHelp = nullptr;
    QPushButton* pbCancel = nullptr;
    QPushButton* pbSave = nullptr;

    // Names a control and gives it its designed place (Window's anchored place stays usable).
    using Window::place;
    template <class T>
    T* place(T* w, const char* name, int x, int y, int width, int height)
    {
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(x, y, width, height);
        return w;
    }
    // A field's label: right-aligned, ending in a colon, to the left of its field.
    Label* fieldLabel(const char* name, const QString& text, int x, int y, int width);
    // A right-aligned label at its designed place and size.
    Label* designLabel(const char* name, const QString& text, int x, int y, int width, int height);
    // The two button rows, right-aligned to the given right edge, from the given top.
    void placeButtons(int right, int top);
    // The six buttons at their designed places (New, Edit, Delete, Help, Cancel, Save in
    // turn), each keeping its distance to the given window edges.
    void placeButtons(const QList<QPoint>& at, Qt::Edges edges);
    // Buttons whose captions are drawn at the given point size of the design (which has a
    // 13-point system font).
    static void setCaptionSize(const QList<QPushButton*>& buttons, int points);
    // Controls that keep their distance to the given window edges.
    void anchorAll(const QList<QWidget*>& controls, Qt::Edges edges);
    // The title, the size as designed and the smallest size; the window may grow freely.
    void designWindow(const QString& title, int width, int height, int minWidth, int minHeight);

    void Event_Open() override;
    void Event_Close() override;

private:
    void setRowId(int row, const QString& id);
    void setTabChain();
    void LoadList();
};

} // namespace corvella
