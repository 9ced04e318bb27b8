// The Bonuses, Deposits, Expenses and Expense Categories editors driven as a driver uses
// them: New, typing, Save, Cancel, Edit, Delete with its question, against small fixtures.
// The rules the four share are tables of cases naming the editor; each window's own rules
// follow them.
#include <QtTest>
#include <QCheckBox>
#include <QPushButton>

#include "../support/TestSupport.h"
#include "accounting/Bonuses.h"
#include "accounting/Deposits.h"
#include "expenses/ExpenseCategories.h"
#include "expenses/Expenses.h"
#include "platform/Controls.h"
#include "platform/Frame.h"
#include "platform/ListBox.h"
#include "store/Shared.h"
#include "store/Database.h"
#include "store/Integrity.h"

#include <sqlite3.h>

using namespace corvella;
using namespace corvella::test;

namespace {

// Per-editor facts the shared tests need: the table behind the list, the controls locked while
// browsing, the messages each refusal shows, and where a list row keeps its record's ID.
struct Member {
    QString table;
    QStringList fields;        // locked while browsing
    QString firstField;        // focused by Edit
    // True only for Bonuses, whose list keeps the ID as the row tag; the other three read it from
    // list cell 99.
    bool idInTag;
    QString emptyList;
    QString confirm;
    QString recordNotFound;
    QString record;            // as refusals name it
};

// The order here is the order of the rows eachEditor adds.
const QStringList kEditors{"Bonuses", "Deposits", "Expenses", "ExpenseCategories"};

// Any name other than the first three gets the Expense Categories facts.
Member member(const QString& editor)
{
    if (editor == "Bonuses")
        return {"Bonus", {"tfDate", "tfName", "pmApp", "tfAmount", "boxRecon", "taNotes"}, "tfName", true,
                "There are no bonuses to delete.", "Are you sure that you want to delete this bonus?",
                "Can't save bonus record. Something went wrong in Bonuses.SaveRecord().",
                "bonus"};
    if (editor == "Deposits")
        return {"Deposit", {"tfDate", "tfAmount", "cbRecon", "tfFee", "taNotes"}, "tfDate", false,
                "There are no deposits to delete.", "Are you sure that you want to delete this deposit?",
                "Can't save deposit record. Something went wrong in Deposits.SaveRecord().",
                "deposit"};
    if (editor == "Expenses")
        return {"Expense", {"tfDate", "tfName", "tfAmount", "pmCategory", "taNotes"}, "tfName", false,
                "There are no expenses to delete.", "Are you sure that you want to delete this expense?",
                "Can't save expense record. Something went wrong in EnterExpense.pbSave.Action().",
                "expense"};
    return {"Expense_Category", {"tfName", "taNotes"}, "tfName", false,
            "There are no expense categories to delete.",
            "Are you sure that you want to delete this expense category?",
            "Can't save expense-category record. Something went wrong in EnterExpenseCategory.pbSave.Action().",
            "expense category"};
}

// App IDs 1 to 3, with app 2 first by ListOrder; an App_ID of 3 in later checks is the third app
// here.
const QString kApps = "INSERT INTO App (ID,Name,Abbreviation,ListOrder,Active) VALUES "
                      "(1,'DoorDash','DD',2,'true'),(2,'Postmates','PM',1,'true'),(3,'Grubhub','GH',3,'true');\n";
// Category IDs 1 to 3; sorted by name the order is ID 2, 1, 3, which is the order the categories
// list shows.
const QString kCategories = "INSERT INTO Expense_Category (ID,Name,Description) VALUES "
                            "(1,'Fuel','gas'),(2,'Car','repairs'),(3,'Travel','');\n";

// Three rows of the editor's table; the third points to a row that does not exist.
QString threeRows(const QString& editor)
{
    if (editor == "Bonuses")
        return kApps
            + "INSERT INTO Bonus (ID,Date,Name,App_ID,Amount,Recon,Notes) VALUES "
              "(1,'2026-06-01','Alpha',1,1234.5,1,'a'),(2,'2026-06-02','Beta',2,-12,0,'b'),"
              "(3,'2026-06-03','Gamma',99,0,NULL,'c');\n";
    if (editor == "Deposits")
        return kApps
            + "INSERT INTO Deposit (ID,Date,App_ID,Amount,Recon,PostmatesFee,Notes) VALUES "
              "(1,'2026-06-01',1,100,1,0,'a'),(2,'2026-06-02',2,250.5,0,0.25,'b'),"
              "(3,'2026-06-03',99,1234.5,NULL,NULL,'c');\n";
    if (editor == "Expenses")
        return kCategories
            + "INSERT INTO Expense (ID,Date,Name,Amount,Expense_Category_ID,Notes) VALUES "
              "(1,'2026-06-01','Gas',40,1,'a'),(2,'2026-06-02','Oil',-12,2,'b'),"
              "(3,'2026-06-03','Tolls',1234.5,99,'c');\n";
    // For Expense Categories the three categories are its own rows, and they point to nothing.
    return kCategories;
}

// Each call asks Window::instance for the editor's window; after a Close the tests call it again
// to reopen.
RecordEditor* openEditor(const QString& editor)
{
    if (editor == "Bonuses")
        return Window::instance<Bonuses>();
    if (editor == "Deposits")
        return Window::instance<Deposits>();
    if (editor == "Expenses")
        return Window::instance<Expenses>();
    return Window::instance<ExpenseCategories>();
}

TextField* field(QWidget* w, const char* name) { return child<TextField>(w, name); }
PopupMenu* popup(QWidget* w, const char* name) { return child<PopupMenu>(w, name); }
TextArea* notesOf(QWidget* w) { return child<TextArea>(w, "taNotes"); }

// A list row's record ID as text, taken from wherever member says that editor keeps it.
QString rowId(const QString& editor, ListBox* list, int row)
{
    return member(editor).idInTag ? list->RowTag(row).toString() : list->Cell(row, 99);
}

// IDs in list order, used to check which rows remain after Delete.
QStringList ids(const QString& editor, ListBox* list)
{
    QStringList out;
    for (int r = 0; r < list->ListCount(); ++r)
        out << rowId(editor, list, r);
    return out;
}

// Every row's visible cells joined by "|".
QStringList cells(ListBox* list)
{
    return rowTexts(list, list->ColumnCount());
}

// True only when each of the member's fields has the given enabled state; the Deposits app popup
// is not among them, since it stays enabled while browsing.
bool fieldsEnabled(QWidget* w, const Member& m, bool on)
{
    for (const QString& f : m.fields)
        if (child<QWidget>(w, f)->isEnabled() != on)
            return false;
    return true;
}

// Both mode checks combine the field check with editorButtonsIn.
bool inEditMode(QWidget* w, const Member& m)
{
    return fieldsEnabled(w, m, true) && editorButtonsIn(w, true);
}

bool inBrowseMode(QWidget* w, const Member& m)
{
    return fieldsEnabled(w, m, false) && editorButtonsIn(w, false);
}

// Replaces a field's text by typing, letters outside ASCII and line breaks included.
void retype(QWidget* w, const QString& name, const QString& text)
{
    // Select-all then Backspace empties the field first, so typing an empty text leaves it empty;
    // any field that is not a QLineEdit is taken as a QPlainTextEdit.
    QWidget* f = child<QWidget>(w, name);
    f->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(f)) {
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
    } else {
        auto* area = qobject_cast<QPlainTextEdit*>(f);
        area->selectAll();
        QTest::keyClick(area, Qt::Key_Backspace);
    }
    typeText(f, text);
}

// Picks a popup entry by its text, as a click in the open popup does.
void pick(QWidget* w, const char* name, const QString& text)
{
    PopupMenu* p = popup(w, name);
    const int i = p->findText(text);
    // A text that is not among the entries fails the test.
    QVERIFY2(i >= 0, qPrintable(text));
    p->setCurrentIndex(i);
}

void addEditors()
{
    // The first column of every data table; each row's first value names the editor.
    QTest::addColumn<QString>("editor");
}

void eachEditor()
{
    addEditors();
    for (const QString& e : kEditors)
        QTest::newRow(qPrintable(e)) << e;
}

// The date text the editors put in tfDate for New and for no selection, as the tests compare it.
const QString today() { return code::SetDate(); }

} // namespace

// The sink records what the code under test shows or opens as text events (msg:, beep, confirm:,
// url:). Its answers queue feeds the confirm questions: true for OK, false for Cancel.
class TestMoneyEditors : public QObject {
    Q_OBJECT
    RecordingSink* sink = nullptr;
    std::unique_ptr<Fixture> fx;

private slots:
    // A fresh sink for each test, so events of one test never reach the next.
    void init() { sink = installSink(); }
    void cleanup()
    {
        // Windows are closed before the fixture goes, since closing writes the window geometry to
        // the database.
        closeAllWindows();
        fx.reset();
    }

    // ---- what the four share ----
    void opensOnFirstRowInBrowseMode_data();
    void opensOnFirstRowInBrowseMode();
    void emptyTable_data() { eachEditor(); }
    void emptyTable();
    void failedConnectionStillOpens_data();
    void failedConnectionStillOpens();
    void newInsertsDefaultsAndCancelKeepsIt_data();
    void newInsertsDefaultsAndCancelKeepsIt();
    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void cancelDropsTyping_data() { eachEditor(); }
    void cancelDropsTyping();
    void deleteSelectsNextRow_data();
    void deleteSelectsNextRow();
    void deleteCancelChangesNothing_data() { eachEditor(); }
    void deleteCancelChangesNothing();
    void refusedUpdateKeepsStoredCells_data() { eachEditor(); }
    void refusedUpdateKeepsStoredCells();
    void refusedInsertAddsNoRow_data() { eachEditor(); }
    void refusedInsertAddsNoRow();
    void refusedNewLeavesTheEditorAsItWas_data();
    void refusedNewLeavesTheEditorAsItWas();
    void refusedDeleteKeepsRow_data() { eachEditor(); }
    void refusedDeleteKeepsRow();
    void saveFindsNoRecord_data() { eachEditor(); }
    void saveFindsNoRecord();
    void noSelectionWritesNothing_data() { eachEditor(); }
    void noSelectionWritesNothing();
    void rowDeletedElsewhereShowsEmpty_data() { eachEditor(); }
    void rowDeletedElsewhereShowsEmpty();
    void unknownReferenceAsksAgain_data();
    void unknownReferenceAsksAgain();
    void amountsAreReadWhole_data();
    void amountsAreReadWhole();
    void tabRunsListFieldsButtons_data();
    void tabRunsListFieldsButtons();
    void helpOpensPage_data();
    void helpOpensPage();
    void windowStateRow_data();
    void windowStateRow();
    void controlsFollowTheirEdges_data();
    void controlsFollowTheirEdges();
    void suppliedDatabase_data();
    void suppliedDatabase();

    // ---- each window's own ----
    void bonusesSaveRewritesRowAndReopenSorts();
    void bonusesLastDeleteClearsAppAndKeepsNew();
    void depositsSaveShowsTypedTextUntilReopen();
    void depositsPostmatesProposesFee();
    void depositsAppChosenWhileBrowsingIsSavedAfterEdit();
    void depositsLastDeleteKeepsFeeAndFlag();
    void expensesSaveShowsTypedAmountUntilReopen();
    void expensesWithoutCategories();
    void expensesRowWithMissingCategory();
    void expenseCategoriesInUseGuard();
    void expenseCategoriesNewAndRenameKeepPlace();
};

// ---- opening ------------------------------------------------------------------------

void TestMoneyEditors::opensOnFirstRowInBrowseMode_data()
{
    addEditors();
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("shown");   // field=text of the first row
    // Amounts through the mask; a missing app or category gives an empty cell.
    QTest::newRow("Bonuses") << "Bonuses"
        << QStringList{"2026-06-01|Alpha|DoorDash|1,234.50|True", "2026-06-02|Beta|Postmates|-12.00|False",
                       "2026-06-03|Gamma||0.00|False"}
        << QStringList{"tfDate=2026-06-01", "tfName=Alpha", "pmApp=DoorDash", "tfAmount=1234.5", "taNotes=a"};
    // Recon. shows the stored flag's own text; the fee has its own mask.
    QTest::newRow("Deposits") << "Deposits"
        << QStringList{"2026-06-01|DoorDash|100.00|1|0.00", "2026-06-02|Postmates|250.50|0|0.25",
                       "2026-06-03||1,234.50||0.00"}
        << QStringList{"tfDate=2026-06-01", "pmApp=DoorDash", "tfAmount=100", "tfFee=0", "taNotes=a"};
    QTest::newRow("Expenses") << "Expenses"
        << QStringList{"2026-06-01|Gas|Fuel|40.00", "2026-06-02|Oil|Car|-12.00", "2026-06-03|Tolls||1,234.50"}
        << QStringList{"tfDate=2026-06-01", "tfName=Gas", "pmCategory=Fuel", "tfAmount=40", "taNotes=a"};
    // Categories list by name, so Car (ID 2) comes first and fills the notes with its description.
    QTest::newRow("ExpenseCategories") << "ExpenseCategories" << QStringList{"Car", "Fuel", "Travel"}
                                       << QStringList{"tfName=Car", "taNotes=repairs"};
}

void TestMoneyEditors::opensOnFirstRowInBrowseMode()
{
    QFETCH(QString, editor);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, shown);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    QCOMPARE(sink->events, QStringList());
    // Expense Categories is the only title with a space.
    QCOMPARE(w->Title(), editor == "ExpenseCategories" ? QString("Expense Categories") : editor);
    QCOMPARE(cells(listOf(w)), rows);
    // The first row is selected and loaded on opening.
    QCOMPARE(listOf(w)->ListIndex(), 0);
    for (const QString& s : shown) {
        const QString name = s.section('=', 0, 0);
        const QString text = s.section('=', 1);
        QWidget* f = child<QWidget>(w, name);
        // Each control is read by its own kind: popup text, area text or field text.
        if (auto* p = qobject_cast<PopupMenu*>(f))
            QCOMPARE(p->Text(), text);
        else if (auto* a = qobject_cast<TextArea*>(f))
            QCOMPARE(a->Text(), text);
        else
            QCOMPARE(qobject_cast<TextField*>(f)->text(), text);
    }
    QVERIFY(inBrowseMode(w, member(editor)));
    // The first bonus stores Recon 1, so its box is checked.
    if (editor == "Bonuses")
        QVERIFY(child<QCheckBox>(w, "boxRecon")->isChecked());
    // The Deposits app popup stays usable while browsing.
    if (editor == "Deposits")
        QVERIFY(popup(w, "pmApp")->isEnabled());
}

void TestMoneyEditors::emptyTable()
{
    QFETCH(QString, editor);
    const Member m = member(editor);
    // Only the tables the editor refers to are filled, so its own table is empty.
    fx = Fixture::empty(editor == "Expenses" ? kCategories : editor == "ExpenseCategories" ? QString() : kApps);
    RecordEditor* w = openEditor(editor);
    QVERIFY(sink->events.isEmpty());
    QCOMPARE(listOf(w)->ListCount(), 0);
    QCOMPARE(listOf(w)->ListIndex(), -1);
    // No row is loaded: the fields keep their empty contents.
    QCOMPARE(child<QLineEdit>(w, m.firstField)->text(), QString());
    if (editor != "ExpenseCategories")
        QCOMPARE(field(w, "tfDate")->text(), QString());
    // The category popup shows its first entry by name even though no row is loaded.
    if (editor == "Expenses")
        QCOMPARE(popup(w, "pmCategory")->Text(), QString("Car"));
    if (editor == "Bonuses" || editor == "Deposits")
        QCOMPARE(popup(w, "pmApp")->ListIndex(), -1);
    // Filling the popup (Postmates first) proposes no fee.
    if (editor == "Deposits")
        QCOMPARE(field(w, "tfFee")->text(), QString());
    QVERIFY(inBrowseMode(w, m));
    // Delete on an empty list shows the emptyList message, with no beep and no question.
    button(w, "pbDelete")->click();
    QCOMPARE(sink->take(), QStringList{"msg:" + m.emptyList});
    // Edit still unlocks the fields with no row to edit.
    button(w, "pbEdit")->click();
    QVERIFY(inEditMode(w, m));
}

void TestMoneyEditors::failedConnectionStillOpens_data()
{
    addEditors();
    QTest::addColumn<QStringList>("events");
    const QString cant = "msg:Can't open database file.";
    // The app popup of Bonuses cannot be filled without a connection.
    QTest::newRow("Bonuses") << "Bonuses" << QStringList{cant, "msg:Something went wrong in Bonuses.Open()."};
    QTest::newRow("Deposits") << "Deposits" << QStringList{cant};
    // Categories that cannot be read are not categories missing.
    QTest::newRow("Expenses") << "Expenses" << QStringList{cant};
    QTest::newRow("ExpenseCategories") << "ExpenseCategories" << QStringList{cant};
}

void TestMoneyEditors::failedConnectionStillOpens()
{
    QFETCH(QString, editor);
    QFETCH(QStringList, events);
    fx = Fixture::empty();
    // A file inside a folder that does not exist, so the connection cannot be opened.
    code::DBFile = fx->folder() + "/missing/Corvella.sqlite";
    RecordEditor* w = openEditor(editor);
    // The window opens anyway and reports the failure through the sink.
    QVERIFY(w->isOpen());
    QCOMPARE(sink->take(), events);
    QCOMPARE(listOf(w)->ListCount(), 0);
    // Closing writes nothing and says nothing.
    w->Close();
    settle();
    QVERIFY(sink->events.isEmpty());
}

// ---- New, Save, Cancel ------------------------------------------------------------------

void TestMoneyEditors::newInsertsDefaultsAndCancelKeepsIt_data()
{
    addEditors();
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QStringList>("shown");
    // quote() tells NULL apart from empty text: a new bonus stores amount 0.0 with no app and no
    // Recon, while a new deposit stores an empty amount.
    const QString d = today();
    // The amount field shows the stored amount in plain decimals.
    QTest::newRow("Bonuses") << "Bonuses"
        << "Date,Name,quote(App_ID),quote(Amount),quote(Recon),quote(Notes)" << d + "|New bonus|NULL|0.0|NULL|''"
        << d + "|New bonus||0.00|" << QStringList{"tfDate=" + d, "tfName=New bonus", "tfAmount=0", "taNotes="};
    QTest::newRow("Deposits") << "Deposits"
        << "Date,quote(App_ID),quote(Amount),quote(Recon),quote(PostmatesFee),quote(Notes)"
        << d + "|NULL|''|NULL|NULL|''" << d + "||||"
        << QStringList{"tfDate=" + d, "tfAmount=", "tfFee=", "taNotes="};
    QTest::newRow("Expenses") << "Expenses"
        << "Date,quote(Name),quote(Amount),quote(Expense_Category_ID),quote(Notes)" << d + "|''|''|NULL|''"
        << d + "|||" << QStringList{"tfDate=" + d, "tfName=", "tfAmount=", "taNotes="};
    // A new category is listed and named New Category, with an empty description.
    QTest::newRow("ExpenseCategories") << "ExpenseCategories" << "Name,quote(Description)" << "New Category|''"
                                       << "New Category" << QStringList{"tfName=New Category", "taNotes="};
}

void TestMoneyEditors::newInsertsDefaultsAndCancelKeepsIt()
{
    QFETCH(QString, editor);
    QFETCH(QString, columns);
    QFETCH(QString, stored);
    QFETCH(QString, listed);
    QFETCH(QStringList, shown);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    button(w, "pbNew")->click();
    QVERIFY(sink->events.isEmpty());
    // New writes the row at once; the fixture's IDs are 1 to 3, so it gets ID 4.
    QCOMPARE(fx->rows("Select " + columns + " from " + m.table + " where ID=4"), QStringList{stored});
    // Appended at the end whatever its order, selected, loaded and being edited.
    QCOMPARE(listOf(w)->ListCount(), 4);
    QCOMPARE(cells(listOf(w)).last(), listed);
    QCOMPARE(rowId(editor, listOf(w), 3), QString("4"));
    QCOMPARE(listOf(w)->ListIndex(), 3);
    for (const QString& s : shown) {
        QWidget* f = child<QWidget>(w, s.section('=', 0, 0));
        const QString text = s.section('=', 1);
        if (auto* a = qobject_cast<TextArea*>(f))
            QCOMPARE(a->Text(), text);
        else
            QCOMPARE(qobject_cast<TextField*>(f)->text(), text);
    }
    QVERIFY(inEditMode(w, m));
    // New focuses the first field with all its text selected, so typing replaces it.
    auto* first = child<QLineEdit>(w, m.firstField);
    QCOMPARE(w->focusWidget(), first);
    QCOMPARE(first->selectedText(), first->text());
    // Only the names the window has are checked: no app or category is chosen, and no Recon box is
    // ticked.
    for (const char* name : {"pmApp", "pmCategory"})
        if (auto* p = w->findChild<PopupMenu*>(name))
            QCOMPARE(p->ListIndex(), -1);
    for (const char* name : {"boxRecon", "cbRecon"})
        if (auto* b = w->findChild<QCheckBox*>(name))
            QVERIFY(!b->isChecked());

    // Cancel returns to browsing but does not remove the row New wrote, so four rows remain.
    button(w, "pbCancel")->click();
    QVERIFY(inBrowseMode(w, m));
    QCOMPARE(cells(listOf(w)).last(), listed);
    QCOMPARE(fx->value("Select count(*) from " + m.table), QString("4"));
    QVERIFY(sink->events.isEmpty());
}

void TestMoneyEditors::saveChecksInOrder_data()
{
    addEditors();
    // Steps after New: "field=text" (a popup entry is picked by its text) or "save>event,event".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("columns");
    // Each expected refusal is a beep then the message. Expenses saves with Travel as category ID
    // 3, and a category name of two blanks is stored as typed with an empty description.
    const QString beep = "beep,msg:";
    // Bonuses asks for the app, then the date, then the amount; an empty name is accepted, and the
    // third app gives App_ID 3 with amount 5.0.
    QTest::newRow("Bonuses") << "Bonuses"
        << QStringList{"tfDate=", "tfAmount=", "save>" + beep + "Please select an App.", "pmApp=Grubhub",
                       "save>" + beep + "Please enter a date.", "tfDate=2026-07-04",
                       "save>" + beep + "Please enter an amount.", "tfName=", "tfAmount=5", "save>"}
        << "2026-07-04||3|5.0" << "Date,Name,App_ID,Amount";
    // Deposits checks the app, the date and the amount in that order; the fee left empty after New
    // is stored as 0.0.
    QTest::newRow("Deposits") << "Deposits"
        << QStringList{"tfDate=", "save>" + beep + "Please select an App.", "pmApp=DoorDash",
                       "save>" + beep + "Please enter a date.", "tfDate=2026-07-04",
                       "save>" + beep + "Please enter an amount.", "tfAmount=80", "save>"}
        << "2026-07-04|1|80.0|0.0" << "Date,App_ID,Amount,PostmatesFee";
    // The category check alone has no beep.
    QTest::newRow("Expenses") << "Expenses"
        << QStringList{"tfDate=", "save>" + beep + "Please enter a name.", "tfName=Wash",
                       "save>" + beep + "Please enter a date.", "tfDate=2026-07-04",
                       "save>" + beep + "Please enter an amount.", "tfAmount=9",
                       "save>msg:Please select a category.", "pmCategory=Travel", "save>"}
        << "2026-07-04|Wash|9.0|3" << "Date,Name,Amount,Expense_Category_ID";
    // A name of blanks passes.
    QTest::newRow("ExpenseCategories") << "ExpenseCategories"
        << QStringList{"tfName=", "save>" + beep + "Please enter a name.", "tfName=  ", "save>"} << "  |"
        << "Name,Description";
}

void TestMoneyEditors::saveChecksInOrder()
{
    QFETCH(QString, editor);
    QFETCH(QStringList, steps);
    QFETCH(QString, stored);
    QFETCH(QString, columns);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    button(w, "pbNew")->click();
    // Read right after New, so every refused save must leave the new row exactly as New stored it.
    const QString select = "Select " + columns + " from " + m.table + " where ID=4";
    const QStringList before = fx->rows(select);
    // A step either picks or types one field, or presses Save and compares the sink's events with
    // the ones listed.
    for (int i = 0; i < steps.size(); ++i) {
        const QString& step = steps[i];
        if (step.startsWith("save>")) {
            button(w, "pbSave")->click();
            const QString expected = step.mid(5);
            QCOMPARE(sink->take(), expected.isEmpty() ? QStringList() : expected.split(','));
            // Every save before the last step must be refused: still editing, nothing written.
            if (i + 1 < steps.size()) {
                QVERIFY(inEditMode(w, m));
                QCOMPARE(fx->rows(select), before);
            }
            continue;
        }
        const QString name = step.section('=', 0, 0);
        const QString text = step.section('=', 1);
        // Names starting with pm are popups and are picked; all others are typed.
        if (name.startsWith("pm"))
            pick(w, qPrintable(name), text);
        else
            retype(w, name, text);
    }
    QVERIFY(inBrowseMode(w, m));
    QCOMPARE(fx->rows(select), QStringList{stored});
    // After the final save the new row stays selected.
    QCOMPARE(listOf(w)->ListIndex(), 3);
}

void TestMoneyEditors::cancelDropsTyping()
{
    QFETCH(QString, editor);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    // Row 1 is used so that Cancel must restore that row's values, not the first row's.
    listOf(w)->setListIndex(1);
    const QStringList before = cells(listOf(w));
    const QStringList stored = fx->rows("Select * from " + m.table + " order by ID");
    button(w, "pbEdit")->click();
    retype(w, m.firstField, "Changed");
    retype(w, "taNotes", "changed too");
    button(w, "pbCancel")->click();
    QVERIFY(inBrowseMode(w, m));
    QVERIFY(child<QLineEdit>(w, m.firstField)->text() != "Changed");
    // Row 1's notes are b for the three money tables and gas for categories, whose list puts Fuel
    // second.
    QCOMPARE(notesOf(w)->Text(), editor == "ExpenseCategories" ? QString("gas") : QString("b"));
    QCOMPARE(cells(listOf(w)), before);
    QCOMPARE(fx->rows("Select * from " + m.table + " order by ID"), stored);
    QVERIFY(sink->events.isEmpty());
}

// ---- Delete --------------------------------------------------------------------------

void TestMoneyEditors::deleteSelectsNextRow_data()
{
    addEditors();
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("after");
    for (const QString& e : kEditors) {
        // Deleting the first of three selects the new first row, the middle one the row that took
        // its place, and the last one the new last row (index 1). A selected value of -1 marks the
        // single-row case, which leaves nothing selected.
        QTest::addRow("%s first", qPrintable(e)) << e << 0 << 0;
        QTest::addRow("%s middle", qPrintable(e)) << e << 1 << 1;
        QTest::addRow("%s last", qPrintable(e)) << e << 2 << 1;
        QTest::addRow("%s only", qPrintable(e)) << e << -1 << -1;
    }
}

void TestMoneyEditors::deleteSelectsNextRow()
{
    QFETCH(QString, editor);
    QFETCH(int, selected);
    QFETCH(int, after);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor));
    // For the single-row case every row but ID 2 is removed first, and that row is then selected
    // at index 0.
    if (selected < 0) {
        fx->exec("Delete from " + m.table + " where ID<>2");
        selected = 0;
    }
    RecordEditor* w = openEditor(editor);
    listOf(w)->setListIndex(selected);
    QStringList remaining = ids(editor, listOf(w));
    // The deleted ID is taken out of the expected list, which then holds the list order expected
    // after Delete.
    const QString id = remaining.takeAt(selected);
    // Answers the delete question with OK.
    sink->answers.push_back(true);
    button(w, "pbDelete")->click();
    QCOMPARE(sink->take(), QStringList{"confirm:" + m.confirm});
    QCOMPARE(ids(editor, listOf(w)), remaining);
    QCOMPARE(fx->value("Select count(*) from " + m.table + " where ID=?", {id}), QString("0"));
    QCOMPARE(listOf(w)->ListIndex(), after);
    if (after >= 0) {
        // The selected row is loaded.
        const QString shownId = remaining[after];
        // Categories keep their text in Description, the others in Notes.
        const QString notes = editor == "ExpenseCategories"
            ? fx->value("Select Description from Expense_Category where ID=?", {shownId})
            : fx->value("Select Notes from " + m.table + " where ID=?", {shownId});
        QCOMPARE(notesOf(w)->Text(), notes);
        QVERIFY(inBrowseMode(w, m));
    } else {
        // With the last row gone, the notes and the first field are cleared.
        QCOMPARE(notesOf(w)->Text(), QString());
        QCOMPARE(child<QLineEdit>(w, m.firstField)->text(), QString());
        // Browse mode, so New works at once.
        QVERIFY(inBrowseMode(w, m));
        button(w, "pbNew")->click();
        QCOMPARE(listOf(w)->ListCount(), 1);
        QCOMPARE(listOf(w)->ListIndex(), 0);
        QCOMPARE(fx->value("Select count(*) from " + m.table), QString("1"));
        QVERIFY(inEditMode(w, m));
    }
}

void TestMoneyEditors::deleteCancelChangesNothing()
{
    QFETCH(QString, editor);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    listOf(w)->setListIndex(1);
    const QStringList before = ids(editor, listOf(w));
    // Cancel on the question: the row, the selection and the table stay as they were.
    sink->answers.push_back(false);
    button(w, "pbDelete")->click();
    QCOMPARE(sink->take(), QStringList{"confirm:" + m.confirm});
    QCOMPARE(ids(editor, listOf(w)), before);
    QCOMPARE(listOf(w)->ListIndex(), 1);
    QCOMPARE(fx->value("Select count(*) from " + m.table), QString("3"));
}

// ---- what the database refuses ---------------------------------------------------------

void TestMoneyEditors::refusedUpdateKeepsStoredCells()
{
    QFETCH(QString, editor);
    const Member m = member(editor);
    // The trigger aborts every update of the table, so Save cannot change any row.
    fx = Fixture::empty(threeRows(editor) + "CREATE TRIGGER refuse BEFORE UPDATE ON " + m.table
                        + " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    RecordEditor* w = openEditor(editor);
    const QStringList before = cells(listOf(w));
    const QStringList stored = fx->rows("Select * from " + m.table + " order by ID");
    button(w, "pbEdit")->click();
    // The same text goes into whichever field comes first: a name for most editors, the date for
    // Deposits.
    retype(w, m.firstField, "2026-12-31");
    button(w, "pbSave")->click();
    // The refusal beeps and names the record by member's record word.
    QCOMPARE(sink->take(),
             (QStringList{"beep", "msg:The " + m.record + " could not be saved: the change breaks a rule of the database."}));
    // The window goes back to browsing even though nothing was saved.
    QVERIFY(inBrowseMode(w, m));
    QCOMPARE(cells(listOf(w)), before);
    QCOMPARE(fx->rows("Select * from " + m.table + " order by ID"), stored);
    // The rejected text stays in the field until the row is loaded again.
    QCOMPARE(child<QLineEdit>(w, m.firstField)->text(), QString("2026-12-31"));
    // Selecting another row and back reloads the first row from the table.
    listOf(w)->setListIndex(1);
    listOf(w)->setListIndex(0);
    QVERIFY(child<QLineEdit>(w, m.firstField)->text() != "2026-12-31");
}

void TestMoneyEditors::refusedInsertAddsNoRow()
{
    QFETCH(QString, editor);
    const Member m = member(editor);
    // An earlier insert of the same table leaves its row ID behind on the connection.
    fx = Fixture::empty(threeRows(editor) + "CREATE TRIGGER refuse BEFORE INSERT ON " + m.table
                        + " BEGIN SELECT RAISE(ABORT, 'no new rows'); END;");
    RecordEditor* w = openEditor(editor);
    button(w, "pbNew")->click();
    // New fails before any row is listed: three rows remain and the first stays selected.
    QCOMPARE(sink->take(),
             (QStringList{"beep", "msg:The new " + m.record + " could not be added: the change breaks a rule of the database."}));
    QCOMPARE(listOf(w)->ListCount(), 3);
    QCOMPARE(listOf(w)->ListIndex(), 0);
    QCOMPARE(fx->value("Select count(*) from " + m.table), QString("3"));
}

void TestMoneyEditors::refusedNewLeavesTheEditorAsItWas_data()
{
    addEditors();
    QTest::addColumn<QString>("stored");     // what Save writes back of the second row
    QTest::addColumn<QString>("values");
    QTest::newRow("Bonuses") << "Bonuses" << "Select Name, App_ID from Bonus where ID=2" << "Beta|2";
    QTest::newRow("Deposits") << "Deposits" << "Select App_ID, Notes from Deposit where ID=2" << "2|b";
    QTest::newRow("Expenses") << "Expenses" << "Select Name, Expense_Category_ID from Expense where ID=2" << "Oil|2";
    // Row 1 of the categories list is Fuel, which has ID 1.
    QTest::newRow("ExpenseCategories") << "ExpenseCategories"
                                       << "Select Name, Description from Expense_Category where ID=1" << "Fuel|gas";
}

// A New that the database refuses changes nothing of the window: the same row selected, the
// same fields and popups, the same fields and buttons usable; Edit and Save then store the
// row shown as they would have before.
void TestMoneyEditors::refusedNewLeavesTheEditorAsItWas()
{
    QFETCH(QString, editor);
    QFETCH(QString, stored);
    QFETCH(QString, values);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    listOf(w)->setListIndex(1);
    // The form is recorded before the refused New and compared with itself after it.
    const QStringList before = formState(w);
    // From here on New is expected to fail with the read-only message.
    NoteReadOnly(fx->path(), SQLITE_READONLY);
    button(w, "pbNew")->click();
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:The new " + m.record + " could not be added: the database is read-only."}));
    QCOMPARE(formState(w), before);
    QCOMPARE(fx->value("Select count(*) from " + m.table), QString("3"));

    EndSession();   // the file takes writes again
    button(w, "pbEdit")->click();
    QVERIFY(inEditMode(w, m));
    // Save with nothing typed writes back the shown row, and the query then reads those same
    // values from the table.
    button(w, "pbSave")->click();
    QCOMPARE(sink->take(), QStringList());
    QVERIFY(inBrowseMode(w, m));
    QCOMPARE(fx->rows(stored), QStringList{values});
}

void TestMoneyEditors::refusedDeleteKeepsRow()
{
    QFETCH(QString, editor);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor) + "CREATE TRIGGER refuse BEFORE DELETE ON " + m.table
                        + " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    RecordEditor* w = openEditor(editor);
    listOf(w)->setListIndex(1);
    const QStringList before = ids(editor, listOf(w));
    sink->answers.push_back(true);
    button(w, "pbDelete")->click();
    // The question is asked and answered OK before the database refuses.
    QCOMPARE(sink->take(), (QStringList{"confirm:" + m.confirm, "beep",
                                        "msg:The " + m.record + " could not be deleted: the change breaks a rule of the database."}));
    QCOMPARE(ids(editor, listOf(w)), before);
    QCOMPARE(listOf(w)->ListIndex(), 1);
    QCOMPARE(fx->value("Select count(*) from " + m.table), QString("3"));
}

void TestMoneyEditors::saveFindsNoRecord()
{
    QFETCH(QString, editor);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    const QString id = rowId(editor, listOf(w), 0);
    button(w, "pbEdit")->click();
    // The row is removed after Edit, behind the window's back.
    fx->exec("Delete from " + m.table + " where ID=?", {id});
    button(w, "pbSave")->click();
    // Save beeps with the recordNotFound message and stays in edit mode; a count of two shows that
    // no row was inserted in its place.
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:" + m.recordNotFound}));
    QVERIFY(inEditMode(w, m));
    QCOMPARE(fx->value("Select count(*) from " + m.table), QString("2"));
}

// With rows listed but none selected there is no record to write to or delete.
void TestMoneyEditors::noSelectionWritesNothing()
{
    QFETCH(QString, editor);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    const QStringList before = fx->rows("Select * from " + m.table + " order by ID");
    // Index -1 leaves the rows listed with none selected.
    listOf(w)->setListIndex(-1);
    // The no-selection values: today's date where the window has one.
    if (editor != "ExpenseCategories")
        QCOMPARE(field(w, "tfDate")->text(), today());
    QCOMPARE(notesOf(w)->Text(), QString());
    // Delete with no selection neither asks nor shows anything.
    button(w, "pbDelete")->click();
    QVERIFY(sink->events.isEmpty());
    button(w, "pbEdit")->click();
    QVERIFY(inEditMode(w, m));
    // Each check Save makes is satisfied first, so Save reaches the write itself.
    if (editor == "Bonuses" || editor == "Deposits")
        pick(w, "pmApp", "DoorDash");
    if (editor == "Expenses")
        pick(w, "pmCategory", "Car");
    if (w->findChild<TextField*>("tfName"))
        retype(w, "tfName", "Orphan");
    if (w->findChild<TextField*>("tfAmount"))
        retype(w, "tfAmount", "1");
    button(w, "pbSave")->click();
    // The write finds no record: one message naming the editor's SaveRecord, no beep, and the
    // window stays in edit mode.
    QCOMPARE(sink->take(), QStringList{"msg:Something went wrong in " + editor + ".SaveRecord()."});
    QVERIFY(inEditMode(w, m));
    QCOMPARE(fx->rows("Select * from " + m.table + " order by ID"), before);
}

// A row deleted by another window loads as empty fields, never as the row shown before it.
void TestMoneyEditors::rowDeletedElsewhereShowsEmpty()
{
    QFETCH(QString, editor);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    // Row 1's record is deleted while the first row is shown, and row 1 is then selected.
    const QString id = rowId(editor, listOf(w), 1);
    fx->exec("Delete from " + m.table + " where ID=?", {id});
    listOf(w)->setListIndex(1);
    QVERIFY(sink->events.isEmpty());
    // Each locked control must show nothing of the first row: no popup entry, an unticked box,
    // empty text, and a date other than the first row's.
    for (const QString& f : m.fields) {
        QWidget* c = child<QWidget>(w, f);
        if (auto* p = qobject_cast<PopupMenu*>(c))
            QCOMPARE(p->ListIndex(), -1);
        else if (auto* b = qobject_cast<QCheckBox*>(c))
            QVERIFY(!b->isChecked());
        else if (auto* a = qobject_cast<TextArea*>(c))
            QCOMPARE(a->Text(), QString());
        else if (f == "tfDate")
            QVERIFY(qobject_cast<TextField*>(c)->text() != "2026-06-01");
        else
            QCOMPARE(qobject_cast<TextField*>(c)->text(), QString());
    }
    // The Deposits app popup is not among its locked fields, so it is checked here.
    if (editor == "Deposits")
        QCOMPARE(popup(w, "pmApp")->ListIndex(), -1);
    QVERIFY(inBrowseMode(w, m));
}

void TestMoneyEditors::unknownReferenceAsksAgain_data()
{
    addEditors();
    QTest::addColumn<QString>("popupName");
    QTest::addColumn<QStringList>("refusal");
    QTest::addColumn<QString>("stored");
    // Expense Categories has no reference popup, so it has no row here; the category refusal of
    // Expenses has no beep.
    QTest::newRow("Bonuses") << "Bonuses" << "pmApp" << QStringList{"beep", "msg:Please select an App."}
                             << "Select App_ID from Bonus where ID=3";
    QTest::newRow("Deposits") << "Deposits" << "pmApp" << QStringList{"beep", "msg:Please select an App."}
                              << "Select App_ID from Deposit where ID=3";
    QTest::newRow("Expenses") << "Expenses" << "pmCategory" << QStringList{"msg:Please select a category."}
                              << "Select Expense_Category_ID from Expense where ID=3";
}

void TestMoneyEditors::unknownReferenceAsksAgain()
{
    // The third row names an app (or category) that does not exist: shown after a row that
    // has one, the popup shows none, and a save asks for one instead of writing the app of
    // the row shown before.
    QFETCH(QString, editor);
    QFETCH(QString, popupName);
    QFETCH(QStringList, refusal);
    QFETCH(QString, stored);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    listOf(w)->setListIndex(1);
    // Row 1 has a valid reference, so the popup has a choice before row 2 is loaded.
    QVERIFY(popup(w, qPrintable(popupName))->ListIndex() >= 0);
    listOf(w)->setListIndex(2);
    QCOMPARE(popup(w, qPrintable(popupName))->ListIndex(), -1);
    // Drops whatever the selection changes produced.
    sink->take();
    button(w, "pbEdit")->click();
    button(w, "pbSave")->click();
    QCOMPARE(sink->take(), refusal);
    // The stored reference stays 99.
    QCOMPARE(fx->value(stored), QString("99"));

    // New while that row is shown: the new row asks for one too.
    button(w, "pbCancel")->click();
    button(w, "pbNew")->click();
    // Expenses checks the name and amount before the category, so they are filled to reach that
    // check.
    if (editor == "Expenses") {
        retype(w, "tfName", "Parking");
        retype(w, "tfAmount", "2");
    }
    button(w, "pbSave")->click();
    QCOMPARE(sink->take(), refusal);
    // The new row, ID 4, is read by rewriting the query; it has no reference stored.
    QCOMPARE(fx->value(QString(stored).replace("ID=3", "ID=4")), QString());
    QCOMPARE(fx->value(stored), QString("99"));
}

void TestMoneyEditors::amountsAreReadWhole_data()
{
    addEditors();
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // A typed amount is read whole, with its sign, "$" and thousands separators.
    for (const char* e : {"Bonuses", "Deposits", "Expenses"}) {
        const QString ed = QString::fromLatin1(e);
        // Expense Categories has no amount. The stored text is the saved real as SQLite shows it:
        // 1,234.50 becomes 1234.5 and $12 becomes 12.0.
        QTest::addRow("%s plain", e) << ed << "12.5" << "12.5";
        QTest::addRow("%s negative", e) << ed << "-3" << "-3.0";
        QTest::addRow("%s grouped", e) << ed << "1,234.50" << "1234.5";
        QTest::addRow("%s dollar", e) << ed << "$12" << "12.0";
    }
}

void TestMoneyEditors::amountsAreReadWhole()
{
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    button(w, "pbEdit")->click();
    retype(w, "tfAmount", typed);
    button(w, "pbSave")->click();
    QVERIFY(sink->events.isEmpty());
    // Edit and Save act on the first row, ID 1.
    QCOMPARE(fx->value("Select Amount from " + m.table + " where ID=1"), stored);
}

// ---- window rules --------------------------------------------------------------------

void TestMoneyEditors::tabRunsListFieldsButtons_data()
{
    addEditors();
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("Bonuses") << "Bonuses"
                             << QStringList{"tfDate", "tfName", "pmApp", "tfAmount", "boxRecon", "taNotes"};
    // Deposits puts its app popup between date and amount, and the fee after Recon.
    QTest::newRow("Deposits") << "Deposits"
                              << QStringList{"tfDate", "pmApp", "tfAmount", "cbRecon", "tfFee", "taNotes"};
    QTest::newRow("Expenses") << "Expenses"
                              << QStringList{"tfDate", "tfName", "tfAmount", "pmCategory", "taNotes"};
    QTest::newRow("ExpenseCategories") << "ExpenseCategories" << QStringList{"tfName", "taNotes"};
}

void TestMoneyEditors::tabRunsListFieldsButtons()
{
    QFETCH(QString, editor);
    QFETCH(QStringList, fields);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    // The tab chain starts at the list, runs through the fields in the order given and ends with
    // the six buttons.
    const QStringList expected = QStringList{"theList"} + fields
        + QStringList{"pbNew", "pbEdit", "pbDelete", "pbHelp", "pbCancel", "pbSave"};
    QCOMPARE(focusChain(listOf(w), expected), expected);
}

void TestMoneyEditors::helpOpensPage_data()
{
    addEditors();
    QTest::addColumn<QString>("url");
    const QString base = "https://help.corvella.app/corvella/docs/";
    QTest::newRow("Bonuses") << "Bonuses" << base + "bonuses";
    QTest::newRow("Deposits") << "Deposits" << base + "deposits";
    QTest::newRow("Expenses") << "Expenses" << base + "expenses";
    QTest::newRow("ExpenseCategories") << "ExpenseCategories" << base + "expense-categories";
}

void TestMoneyEditors::helpOpensPage()
{
    QFETCH(QString, editor);
    QFETCH(QString, url);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    // Help opens the editor's page as one url event, with no message.
    button(w, "pbHelp")->click();
    QCOMPARE(sink->take(), QStringList{"url:" + url});
    // Help stays usable while editing.
    button(w, "pbEdit")->click();
    button(w, "pbHelp")->click();
    QCOMPARE(sink->take(), QStringList{"url:" + url});
}

void TestMoneyEditors::windowStateRow_data()
{
    addEditors();
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("minWidth");
    QTest::addColumn<int>("minHeight");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("widths");
    // Bonuses opens at its minimum height 350, not its design height 391; Deposits opens
    // wider than its minimum, so that its Fee column shows beside the scroll bar.
    QTest::newRow("Bonuses") << "Bonuses" << "Bonuses" << 750 << 350 << 750 << "80,146,80,60,51";
    QTest::newRow("Deposits") << "Deposits" << "Deposits" << 660 << 329 << 674 << "80,95,70,60,50";
    QTest::newRow("Expenses") << "Expenses" << "Expenses" << 650 << 329 << 650 << "80,100,75,70";
    // The Expense Categories row is named with a space, and its column widths are stored as *.
    QTest::newRow("ExpenseCategories") << "ExpenseCategories" << "Expense Categories" << 450 << 300 << 450 << "*";
}

void TestMoneyEditors::windowStateRow()
{
    QFETCH(QString, editor);
    QFETCH(QString, row);
    QFETCH(int, minWidth);
    QFETCH(int, minHeight);
    QFETCH(int, width);
    QFETCH(QString, widths);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    // With no stored row, the window opens at 100, 100 with its default width and its minimum
    // height.
    QCOMPARE(w->Top(), 100);
    QCOMPARE(w->Left(), 100);
    QCOMPARE(w->Width(), width);
    QCOMPARE(w->Height(), minHeight);
    QCOMPARE(w->minimumWidth(), minWidth);
    QCOMPARE(w->minimumHeight(), minHeight);
    QCOMPARE(listOf(w)->ColumnWidths(), widths);
    // Closing while editing saves nothing of the record, only the geometry.
    button(w, "pbEdit")->click();
    retype(w, member(editor).firstField, "2026-01-01");
    const QStringList stored = fx->rows("Select * from " + member(editor).table + " order by ID");
    // Close with unsaved typing: the table stays as it was, and only the geometry row is written.
    w->Close();
    settle();
    QCOMPARE(fx->rows("Select * from " + member(editor).table + " order by ID"), stored);
    QCOMPARE(fx->rows("Select Top,Left,Width,Height,List1Columns from WindowPositions where Name=?", {row}),
             QStringList{QString("100|100|%1|%2|%3").arg(width).arg(minHeight).arg(widths)});
    // The next opening restores the row; a top of 0 or less and a left below 0 move to 100.
    fx->exec("Update WindowPositions set Top=-40, Left=0, Width=900, Height=10, List1Columns='50,50' where Name=?",
             {row});
    w = openEditor(editor);
    QCOMPARE(w->Top(), 100);
    QCOMPARE(w->Left(), 0);
    QCOMPARE(w->Width(), 900);
    // The stored height of 10 is below the minimum, so the window opens at its minimum height; the
    // width of 900 is kept.
    QCOMPARE(w->Height(), minHeight);
    QCOMPARE(listOf(w)->ColumnWidths(), QString("50,50"));
    QVERIFY(sink->events.isEmpty());
}

void TestMoneyEditors::controlsFollowTheirEdges_data()
{
    addEditors();
    QTest::addColumn<QSize>("design");
    // "name x,y,width,height edges": the designed place and the window edges it keeps its
    // distance to (L, T, R, B).
    QTest::addColumn<QStringList>("controls");
    QTest::newRow("Bonuses") << "Bonuses" << QSize(750, 391)
        << QStringList{"theList 0,0,446,391 LTRB", "lbMonthlyApp 477,83,34,20 TR", "tfName 523,49,200,22 TR",
                       "taNotes 523,180,199,130 TRB", "pbNew 523,326,55,22 RB", "pbEdit 595,326,55,22 RB",
                       "pbSave 668,357,55,22 RB"};
    QTest::newRow("Deposits") << "Deposits" << QSize(660, 329)
        << QStringList{"theList 0,0,357,329 LTRB", "tfFee 585,119,47,22 TR", "taNotes 433,152,205,88 TRB",
                       "pbEdit 509,255,55,22 RB", "pbDelete 585,256,55,22 RB", "pbHelp 432,287,55,22 RB"};
    QTest::newRow("Expenses") << "Expenses" << QSize(650, 377)
        << QStringList{"theList 0,0,353,377 LTB", "pmCategory 423,123,198,22 LT", "taNotes 423,160,198,128 LTRB",
                       "pbEdit 495,308,55,22 LB", "pbSave 568,340,55,22 LB"};
    QTest::newRow("ExpenseCategories") << "ExpenseCategories" << QSize(450, 300)
        << QStringList{"theList 0,0,140,300 LTB", "tfName 224,18,199,22 LT", "taNotes 224,53,199,160 LTRB",
                       "pbDelete 361,227,55,22 LB", "pbCancel 291,263,55,22 LB"};
}

// Made larger than designed, each control keeps its distance to the edges it is locked to
// and stretches between two opposite ones.
void TestMoneyEditors::controlsFollowTheirEdges()
{
    QFETCH(QString, editor);
    QFETCH(QSize, design);
    QFETCH(QStringList, controls);
    Frame::get()->show();
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    // The window grows 100 wider and 60 taller than designed.
    const int dx = 100, dy = 60;
    w->setWidth(design.width() + dx);
    w->setHeight(design.height() + dy);
    settle();
    // The window must take exactly that size, since the expected places add dx and dy unchanged.
    QCOMPARE(w->size(), design + QSize(dx, dy));
    for (const QString& c : controls) {
        const QStringList parts = c.split(' ');
        const QStringList n = parts[1].split(',');
        QRect r(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
        const QString edges = parts[2];
        // An R control moves right by dx, or widens by dx when it is also locked left; B does the
        // same downward with dy. For example, Bonuses taNotes, TRB at 523,180,199,130, is expected
        // at 623,180,199,190.
        if (edges.contains('R')) {
            if (edges.contains('L'))
                r.setWidth(r.width() + dx);
            else
                r.translate(dx, 0);
        }
        if (edges.contains('B')) {
            if (edges.contains('T'))
                r.setHeight(r.height() + dy);
            else
                r.translate(0, dy);
        }
        QCOMPARE(child<QWidget>(w, parts[0])->geometry(), r);
    }
}

void TestMoneyEditors::suppliedDatabase_data()
{
    addEditors();
    QTest::addColumn<QString>("count");
    QTest::newRow("Bonuses") << "Bonuses" << "Select count(*) from Bonus";
    QTest::newRow("Deposits") << "Deposits" << "Select count(*) from Deposit";
    QTest::newRow("Expenses") << "Expenses" << "Select count(*) from Expense";
    QTest::newRow("ExpenseCategories") << "ExpenseCategories" << "Select count(*) from Expense_Category";
}

// The supplied database opens each window with its stored layout, every row listed.
void TestMoneyEditors::suppliedDatabase()
{
    QFETCH(QString, editor);
    QFETCH(QString, count);
    fx = Fixture::supplied();
    RecordEditor* w = openEditor(editor);
    QVERIFY(sink->events.isEmpty());
    // Every row of the table is listed, the first is selected, and each row gives an ID.
    QCOMPARE(QString::number(listOf(w)->ListCount()), fx->value(count));
    QVERIFY(listOf(w)->ListCount() > 0);
    QCOMPARE(listOf(w)->ListIndex(), 0);
    for (int r = 0; r < listOf(w)->ListCount(); ++r)
        QVERIFY(!rowId(editor, listOf(w), r).isEmpty());
    // With CORVELLA_GRAB_DIR set, a picture of the window is saved there under the editor's name.
    const QString grabs = qEnvironmentVariable("CORVELLA_GRAB_DIR");
    if (!grabs.isEmpty()) {
        settle();
        w->grab().save(grabs + "/" + editor + ".png");
    }
}

// ---- Bonuses ----------------------------------------------------------------------------

void TestMoneyEditors::bonusesSaveRewritesRowAndReopenSorts()
{
    fx = Fixture::empty(threeRows("Bonuses"));
    RecordEditor* w = openEditor("Bonuses");
    const Member m = member("Bonuses");
    // Row 1 is the second bonus, stored with Recon 0.
    listOf(w)->setListIndex(1);
    button(w, "pbEdit")->click();
    QCOMPARE(w->focusWidget(), field(w, "tfName"));
    QCOMPARE(field(w, "tfName")->selectedText(), QString("Beta"));
    // A name with quotes, a percent sign, markup and a letter outside ASCII, which must be stored
    // and listed unchanged.
    const QString name = QString::fromUtf8("O'Brien's \"100%\" <b>Café</b>");
    retype(w, "tfName", name);
    retype(w, "tfDate", "2026-07-09");
    pick(w, "pmApp", "Grubhub");
    retype(w, "tfAmount", "1234.5");
    // Ticks the box, which was clear for this row, so Recon is stored as 1.
    child<QCheckBox>(w, "boxRecon")->click();
    retype(w, "taNotes", "line 1\nline 2");
    button(w, "pbSave")->click();
    QVERIFY(sink->events.isEmpty());
    QVERIFY(inBrowseMode(w, m));
    QCOMPARE(fx->rows("Select Date,Name,App_ID,Amount,Recon,Notes from Bonus where ID=2"),
             QStringList{"2026-07-09|" + name + "|3|1234.5|1|line 1\nline 2"});
    // Rewritten in place (a later date does not move it); the flag lower-cased.
    QCOMPARE(cells(listOf(w))[1], "2026-07-09|" + name + "|Grubhub|1,234.50|true");
    QCOMPARE(listOf(w)->ListIndex(), 1);
    w->Close();
    settle();
    // Reopened, the list is sorted by date, so the edited bonus goes last and its flag shows as
    // True.
    w = openEditor("Bonuses");
    QCOMPARE(cells(listOf(w)),
             (QStringList{"2026-06-01|Alpha|DoorDash|1,234.50|True", "2026-06-03|Gamma||0.00|False",
                          "2026-07-09|" + name + "|Grubhub|1,234.50|True"}));
}

// Deleting the only bonus empties the fields and the app; clearing the app is a change of
// the popup, which makes Cancel usable and New not until Cancel is pressed.
void TestMoneyEditors::bonusesLastDeleteClearsAppAndKeepsNew()
{
    // Only the first bonus is left.
    fx = Fixture::empty(threeRows("Bonuses") + "Delete from Bonus where ID<>1;");
    RecordEditor* w = openEditor("Bonuses");
    QCOMPARE(popup(w, "pmApp")->Text(), QString("DoorDash"));
    sink->answers.push_back(true);
    button(w, "pbDelete")->click();
    QCOMPARE(sink->take(), QStringList{"confirm:" + member("Bonuses").confirm});
    QCOMPARE(listOf(w)->ListCount(), 0);
    for (const char* f : {"tfDate", "tfName", "tfAmount"})
        QCOMPARE(field(w, f)->text(), QString());
    QCOMPARE(popup(w, "pmApp")->ListIndex(), -1);
    // Clearing the app leaves the window browsing: Save and Cancel locked, New usable.
    QVERIFY(inBrowseMode(w, member("Bonuses")));
    button(w, "pbNew")->click();
    QCOMPARE(listOf(w)->ListCount(), 1);
    // The new row takes today's date.
    QCOMPARE(field(w, "tfDate")->text(), today());
    QVERIFY(inEditMode(w, member("Bonuses")));
    QCOMPARE(sink->take(), QStringList{});
}

// ---- Deposits ---------------------------------------------------------------------------

void TestMoneyEditors::depositsSaveShowsTypedTextUntilReopen()
{
    fx = Fixture::empty(threeRows("Deposits"));
    RecordEditor* w = openEditor("Deposits");
    button(w, "pbEdit")->click();
    // Deposits focuses the date on Edit, not a name.
    QCOMPARE(w->focusWidget(), field(w, "tfDate"));
    QCOMPARE(field(w, "tfDate")->selectedText(), QString("2026-06-01"));
    pick(w, "pmApp", "Grubhub");
    retype(w, "tfAmount", "1234.5");
    child<QCheckBox>(w, "cbRecon")->click();   // clears the stored flag
    child<QCheckBox>(w, "cbRecon")->click();
    // An empty fee is stored as 0.0.
    retype(w, "tfFee", "");
    button(w, "pbSave")->click();
    QVERIFY(sink->events.isEmpty());
    QCOMPARE(fx->rows("Select Date,App_ID,Amount,Recon,PostmatesFee from Deposit where ID=1"),
             QStringList{"2026-06-01|3|1234.5|1|0.0"});
    // Until the window reopens, the list shows the typed amount, a lower-case flag and an empty
    // fee; after reopening, the masks give 1,234.50, 1 and 0.00.
    QCOMPARE(cells(listOf(w))[0], QString("2026-06-01|Grubhub|1234.5|true|"));
    w->Close();
    settle();
    w = openEditor("Deposits");
    QCOMPARE(cells(listOf(w))[0], QString("2026-06-01|Grubhub|1,234.50|1|0.00"));
}

void TestMoneyEditors::depositsPostmatesProposesFee()
{
    // App 2 is renamed in upper case, and the steps below pick it by that name.
    fx = Fixture::empty(threeRows("Deposits") + "Update App set Name='POSTMATES' where ID=2;");
    RecordEditor* w = openEditor("Deposits");
    // A stored Postmates deposit shows its own fee, not the proposed one.
    listOf(w)->setListIndex(1);
    QCOMPARE(popup(w, "pmApp")->Text(), QString("POSTMATES"));
    // Row 1 stores a fee of 0.25, and that fee is shown.
    QCOMPARE(field(w, "tfFee")->text(), QString("0.25"));
    // While browsing the app can be chosen: the fee field is proposed, nothing is written.
    listOf(w)->setListIndex(0);
    QVERIFY(!field(w, "tfFee")->isEnabled());
    pick(w, "pmApp", "POSTMATES");
    // Picking it while browsing proposes 0.15; picking another app afterwards leaves the proposal
    // in the field.
    QCOMPARE(field(w, "tfFee")->text(), QString("0.15"));
    pick(w, "pmApp", "Grubhub");
    QCOMPARE(field(w, "tfFee")->text(), QString("0.15"));
    // Nothing is written, and the list still shows the stored app.
    QCOMPARE(fx->rows("Select App_ID,PostmatesFee from Deposit where ID=1"), QStringList{"1|0.0"});
    QCOMPARE(listOf(w)->Cell(0, 1), QString("DoorDash"));
    // The next load puts back the stored fee.
    listOf(w)->setListIndex(2);
    // Row 2's fee is NULL, so the field is emptied.
    QCOMPARE(field(w, "tfFee")->text(), QString());
    // In edit mode a typed fee is replaced by the proposal.
    button(w, "pbEdit")->click();
    retype(w, "tfFee", "0.5");
    pick(w, "pmApp", "POSTMATES");
    QCOMPARE(field(w, "tfFee")->text(), QString("0.15"));
    button(w, "pbSave")->click();
    QVERIFY(sink->events.isEmpty());
    // ID 3 is saved with app 2 and the proposed fee; the list shows the typed amount and a false
    // flag until reopened.
    QCOMPARE(fx->rows("Select App_ID,PostmatesFee from Deposit where ID=3"), QStringList{"2|0.15"});
    QCOMPARE(cells(listOf(w))[2], QString("2026-06-03|POSTMATES|1234.5|false|0.15"));
}

void TestMoneyEditors::depositsAppChosenWhileBrowsingIsSavedAfterEdit()
{
    fx = Fixture::empty(threeRows("Deposits"));
    RecordEditor* w = openEditor("Deposits");
    // Picked while browsing: nothing is written and the window stays browsing; Edit keeps the
    // choice and Save stores app 3.
    pick(w, "pmApp", "Grubhub");
    QVERIFY(inBrowseMode(w, member("Deposits")));
    button(w, "pbEdit")->click();
    QCOMPARE(popup(w, "pmApp")->Text(), QString("Grubhub"));
    button(w, "pbSave")->click();
    QVERIFY(sink->events.isEmpty());
    QCOMPARE(fx->value("Select App_ID from Deposit where ID=1"), QString("3"));
}

void TestMoneyEditors::depositsLastDeleteKeepsFeeAndFlag()
{
    // Only the deposit with a fee of 0.25 is left.
    fx = Fixture::empty(threeRows("Deposits") + "Delete from Deposit where ID<>2;");
    RecordEditor* w = openEditor("Deposits");
    // The box is ticked by code, so the test can show that deleting the last row leaves it alone.
    child<QCheckBox>(w, "cbRecon")->setChecked(true);
    sink->answers.push_back(true);
    button(w, "pbDelete")->click();
    QCOMPARE(listOf(w)->ListCount(), 0);
    for (const char* f : {"tfDate", "tfAmount"})
        QCOMPARE(field(w, f)->text(), QString());
    QCOMPARE(notesOf(w)->Text(), QString());
    QCOMPARE(popup(w, "pmApp")->ListIndex(), -1);
    // Fee and Recon keep their values, while the other fields, the notes and the app are cleared.
    QCOMPARE(field(w, "tfFee")->text(), QString("0.25"));
    QVERIFY(child<QCheckBox>(w, "cbRecon")->isChecked());
    QVERIFY(inBrowseMode(w, member("Deposits")));
    // Without a row, Save after Edit stops at the app check.
    button(w, "pbEdit")->click();
    // Empties the sink before Save.
    sink->take();
    button(w, "pbSave")->click();
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:Please select an App."}));
}

// ---- Expenses ---------------------------------------------------------------------------

void TestMoneyEditors::expensesSaveShowsTypedAmountUntilReopen()
{
    fx = Fixture::empty(threeRows("Expenses"));
    RecordEditor* w = openEditor("Expenses");
    listOf(w)->setListIndex(1);
    QCOMPARE(popup(w, "pmCategory")->Text(), QString("Car"));
    button(w, "pbEdit")->click();
    QCOMPARE(w->focusWidget(), field(w, "tfName"));
    retype(w, "tfName", "Oil change");
    retype(w, "tfAmount", "12.5");
    pick(w, "pmCategory", "Travel");
    button(w, "pbSave")->click();
    QVERIFY(sink->events.isEmpty());
    QVERIFY(inBrowseMode(w, member("Expenses")));
    QCOMPARE(fx->rows("Select Name,Amount,Expense_Category_ID from Expense where ID=2"),
             QStringList{"Oil change|12.5|3"});
    // Until reopened the list shows the typed 12.5; afterwards the mask gives 12.50.
    QCOMPARE(cells(listOf(w))[1], QString("2026-06-02|Oil change|Travel|12.5"));
    w->Close();
    settle();
    w = openEditor("Expenses");
    QCOMPARE(cells(listOf(w))[1], QString("2026-06-02|Oil change|Travel|12.50"));
}

void TestMoneyEditors::expensesWithoutCategories()
{
    // Expenses with no categories at all.
    fx = Fixture::empty("INSERT INTO Expense (ID,Date,Name,Amount,Notes) VALUES (1,'2026-06-01','Gas',40,'');");
    RecordEditor* w = openEditor("Expenses");
    // Opening asks for categories, and the row's category cell stays empty.
    QCOMPARE(sink->take(), QStringList{"msg:Please enter some expense categories."});
    QCOMPARE(popup(w, "pmCategory")->ListCount(), 0);
    QCOMPARE(cells(listOf(w)), QStringList{"2026-06-01|Gas||40.00"});
    button(w, "pbEdit")->click();
    button(w, "pbSave")->click();
    QCOMPARE(sink->take(), QStringList{"msg:Please select a category."});
    QVERIFY(inEditMode(w, member("Expenses")));
}

// An expense whose category is gone loads with none chosen; New disables Save before Edit
// enables it again.
void TestMoneyEditors::expensesRowWithMissingCategory()
{
    fx = Fixture::empty(threeRows("Expenses"));
    RecordEditor* w = openEditor("Expenses");
    // Row 2 points to category 99.
    listOf(w)->setListIndex(2);
    QCOMPARE(field(w, "tfName")->text(), QString("Tolls"));
    QCOMPARE(popup(w, "pmCategory")->ListIndex(), -1);
    button(w, "pbEdit")->click();
    button(w, "pbSave")->click();
    QCOMPARE(sink->take(), QStringList{"msg:Please select a category."});
    // Choosing a category while editing keeps Save usable.
    pick(w, "pmCategory", "Fuel");
    QVERIFY(inEditMode(w, member("Expenses")));
    button(w, "pbSave")->click();
    QVERIFY(sink->events.isEmpty());
    // Fuel is ID 1, and the list's category cell, column 2, follows it.
    QCOMPARE(fx->value("Select Expense_Category_ID from Expense where ID=3"), QString("1"));
    QCOMPARE(listOf(w)->Cell(2, 2), QString("Fuel"));
}

// ---- Expense Categories -----------------------------------------------------------------

void TestMoneyEditors::expenseCategoriesInUseGuard()
{
    // One expense points to Car with its key written as text.
    fx = Fixture::empty(kCategories
                        + "INSERT INTO Expense (ID,Date,Name,Amount,Expense_Category_ID) VALUES "
                          "(1,'2026-06-01','Oil',20,'2');");
    RecordEditor* w = openEditor("ExpenseCategories");
    // Car lists first by name.
    QCOMPARE(listOf(w)->Cell(0, 0), QString("Car"));
    sink->answers.push_back(true);
    button(w, "pbDelete")->click();
    // No question is asked.
    QCOMPARE(sink->take(), QStringList{"msg:This category still has expenses attached, so you can't delete it."});
    // The queued answer is still there, so no question was asked.
    QCOMPARE(sink->answers.size(), size_t(1));
    QCOMPARE(listOf(w)->ListCount(), 3);
    QCOMPARE(fx->value("Select count(*) from Expense_Category"), QString("3"));
    // A count that cannot be read keeps the category too, with a beep and still no question.
    fx->exec("Delete from Expense");
    // With the Expense table renamed away, the in-use count cannot be read.
    fx->exec("ALTER TABLE Expense RENAME TO Expense_Gone");
    button(w, "pbDelete")->click();
    QCOMPARE(sink->take(),
             (QStringList{"beep", "msg:Can't check whether this is still in use, so it was not deleted."}));
    QCOMPARE(sink->answers.size(), size_t(1));
    QCOMPARE(fx->value("Select count(*) from Expense_Category"), QString("3"));
    // Without expenses it goes after OK.
    fx->exec("ALTER TABLE Expense_Gone RENAME TO Expense");
    // The table is back and empty, so Delete asks, the queued OK deletes Car, and Fuel then lists
    // first.
    button(w, "pbDelete")->click();
    QCOMPARE(sink->take(), QStringList{"confirm:" + member("ExpenseCategories").confirm});
    QCOMPARE(fx->rows("Select Name from Expense_Category order by Name"), (QStringList{"Fuel", "Travel"}));
    QCOMPARE(listOf(w)->Cell(0, 0), QString("Fuel"));
}

void TestMoneyEditors::expenseCategoriesNewAndRenameKeepPlace()
{
    fx = Fixture::empty(kCategories);
    RecordEditor* w = openEditor("ExpenseCategories");
    const Member m = member("ExpenseCategories");
    button(w, "pbEdit")->click();
    retype(w, "tfName", "Zebra");
    button(w, "pbSave")->click();
    // The renamed category keeps its row even though its name now sorts last.
    QCOMPARE(cells(listOf(w)), (QStringList{"Zebra", "Fuel", "Travel"}));
    button(w, "pbNew")->click();
    QCOMPARE(cells(listOf(w)), (QStringList{"Zebra", "Fuel", "Travel", "New Category"}));
    QCOMPARE(field(w, "tfName")->selectedText(), QString("New Category"));
    // keyClicks replaces the selected default name.
    QTest::keyClicks(field(w, "tfName"), "Bike");
    button(w, "pbSave")->click();
    QVERIFY(sink->events.isEmpty());
    QVERIFY(inBrowseMode(w, m));
    QCOMPARE(cells(listOf(w)), (QStringList{"Zebra", "Fuel", "Travel", "Bike"}));
    w->Close();
    settle();
    w = openEditor("ExpenseCategories");
    // Reopened, the list is sorted by name.
    QCOMPARE(cells(listOf(w)), (QStringList{"Bike", "Fuel", "Travel", "Zebra"}));
}

// Creates the application object and runs every test slot.
QTEST_MAIN(TestMoneyEditors)
#include "tst_moneyeditors.moc"
