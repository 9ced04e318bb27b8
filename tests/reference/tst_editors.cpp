// The four list editors driven as a driver uses them: New, typing, Save, Cancel, Edit,
// Delete with its question, against small fixtures. Each rule is one table of cases
// naming the editor.
#include <QtTest>
#include <QCheckBox>
#include <QPushButton>

#include "../support/TestSupport.h"
#include "platform/Controls.h"
#include "platform/ListBox.h"
#include "reference/Apps.h"
#include "reference/Buildings.h"
#include "reference/Cuisines.h"
#include "reference/Restaurants.h"
#include "store/Shared.h"
#include "store/Database.h"
#include "store/Integrity.h"

#include <sqlite3.h>

using namespace corvella;
using namespace corvella::test;

namespace {

// Holds what each editor is expected to show: its table name, the name New gives a row, the
// message Delete shows on an empty list, and the question asked before a delete.
struct Member {
    QString table;
    QString newName;
    QString emptyList;
    QString confirm;
};

// Any name other than Apps, Buildings or Cuisines falls through to the Restaurants entry;
// openEditor and threeRows follow the same rule.
Member member(const QString& editor)
{
    if (editor == "Apps")
        return {"App", "New app", "There are no apps to delete.", "Are you sure that you want to delete this app?"};
    if (editor == "Buildings")
        return {"Building", "New building", "There are no buildings to delete.",
                "Are you sure that you want to delete this building?"};
    if (editor == "Cuisines")
        return {"Cuisine", "New cuisine", "There are no cuisines to delete.",
                "Are you sure that you want to delete this cuisine?"};
    return {"Restaurant", "New restaurant", "There are no restaurants to delete.",
            "Are you sure that you want to delete this restaurant?"};
}

// Three rows that nothing refers to, named Alpha, Beta and Gamma.
QString threeRows(const QString& editor)
{
    if (editor == "Apps")
        return "INSERT INTO App (ID,Name,Abbreviation,ListOrder,Active) VALUES "
               "(1,'Alpha','A',1,'true'),(2,'Beta','B',2,'true'),(3,'Gamma','G',3,'true');\n";
    if (editor == "Buildings")
        return "INSERT INTO Building (ID,Name,Address,Notes) VALUES "
               "(1,'Alpha','1 First St','a'),(2,'Beta','2 Second St','b'),(3,'Gamma','3 Third St','c');\n";
    if (editor == "Cuisines")
        return "INSERT INTO Cuisine (ID,Name) VALUES (1,'Alpha'),(2,'Beta'),(3,'Gamma');\n";
    // Restaurants need cuisines to point at: Alpha and Gamma use Thai (11) and Beta uses Pizza
    // (10). Later tests rely on these IDs and on the popup listing Pizza at index 0 and Thai at
    // index 1.
    return "INSERT INTO Cuisine (ID,Name) VALUES (10,'Pizza'),(11,'Thai');\n"
           "INSERT INTO Restaurant (ID,Name,Cuisine_ID,Active,Description) VALUES "
           "(1,'Alpha',11,'true','a'),(2,'Beta',10,'true','b'),(3,'Gamma',11,'true','c');\n";
}

// Returns the editor window as a RecordEditor. Tests call this again after Close to check what a
// fresh opening loads.
RecordEditor* openEditor(const QString& editor)
{
    if (editor == "Apps")
        return Window::instance<Apps>();
    if (editor == "Buildings")
        return Window::instance<Buildings>();
    if (editor == "Cuisines")
        return Window::instance<Cuisines>();
    return Window::instance<Restaurants>();
}

// Every editor names its first field tfName, so this one lookup serves all four.
TextField* nameOf(QWidget* w) { return child<TextField>(w, "tfName"); }

// Edit mode needs both the name field enabled and the button set editorButtonsIn checks for
// editing; inBrowseMode requires the opposite of both.
bool inEditMode(QWidget* w)
{
    return nameOf(w)->isEnabled() && editorButtonsIn(w, true);
}

bool inBrowseMode(QWidget* w)
{
    return !nameOf(w)->isEnabled() && editorButtonsIn(w, false);
}

// Select-all followed by Backspace empties the field, so the result is exactly text; with empty
// text the field is left empty.
void typeName(QWidget* w, const QString& text)
{
    TextField* f = nameOf(w);
    f->selectAll();
    QTest::keyClick(f, Qt::Key_Backspace);
    typeText(f, text);
}

// This is the first column of every data table here. Its values must be the names that member and
// openEditor compare against.
void addEditors()
{
    QTest::addColumn<QString>("editor");
}

} // namespace

class TestEditors : public QObject {
    Q_OBJECT
    RecordingSink* sink = nullptr;
    // Owns the fixture database for one test; each test assigns a new one before opening an
    // editor.
    std::unique_ptr<Fixture> fx;

private slots:
    // A new sink per test, so events and queued confirm answers never carry over between tests.
    // Its events read "msg:", "beep", "confirm:" or "url:" in the order they happened, and take()
    // hands them over so later checks see only new ones.
    void init() { sink = installSink(); }
    void cleanup()
    {
        // Windows are closed before the fixture is dropped, because closing an editor writes its
        // window state into the database (see windowStateRow).
        closeAllWindows();
        fx.reset();
    }

    void opensInBrowseModeOnFirstRow_data();
    void opensInBrowseModeOnFirstRow();
    void emptyTable_data();
    void emptyTable();
    void failedConnectionStillOpens_data();
    void failedConnectionStillOpens();
    void newInsertsDefaultsAndCancelKeepsIt_data();
    void newInsertsDefaultsAndCancelKeepsIt();
    void saveRefusesEmptyRequiredFields_data();
    void saveRefusesEmptyRequiredFields();
    void saveStoresTextVerbatim_data();
    void saveStoresTextVerbatim();
    void cancelDropsTyping_data();
    void cancelDropsTyping();
    void deleteSelectsNextRow_data();
    void deleteSelectsNextRow();
    void deleteCancelChangesNothing_data();
    void deleteCancelChangesNothing();
    void inUseRowIsNotDeleted_data();
    void inUseRowIsNotDeleted();
    void failedInUseCheckKeepsRow_data();
    void failedInUseCheckKeepsRow();
    void refusedUpdateKeepsStoredCells_data();
    void refusedUpdateKeepsStoredCells();
    void refusedInsertAddsNoRow_data();
    void refusedInsertAddsNoRow();
    void refusedNewLeavesTheEditorAsItWas_data();
    void refusedNewLeavesTheEditorAsItWas();
    void refusedDeleteKeepsRow_data();
    void refusedDeleteKeepsRow();
    void refusedNewCommit_data();
    void refusedNewCommit();
    void saveFindsNoRecord_data();
    void saveFindsNoRecord();
    void tabRunsListFieldsButtons_data();
    void tabRunsListFieldsButtons();
    void activeWrittenAsText_data();
    void activeWrittenAsText();
    void appsOrderSortsAsNumbersOnReopen();
    void restaurantsCuisineCellAndPopup();
    void restaurantsWithoutCuisines();
    void restaurantsKeepAMissingCuisine();
    void buildingsNotesKeepLineBreaks();
    void buildingsEditAfterSaveStartsFromStoredRow();
    void noSelectionWritesNothing_data();
    void noSelectionWritesNothing();
    void rowDeletedElsewhereShowsEmpty_data();
    void rowDeletedElsewhereShowsEmpty();
    void helpOpensPage_data();
    void helpOpensPage();
    void windowStateRow_data();
    void windowStateRow();
};

// ---- opening ----------------------------------------------------------------------

void TestEditors::opensInBrowseModeOnFirstRow_data()
{
    addEditors();
    // The columns are the fixture rows as SQL and the names the list must show, in order.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    // Orders typed as numbers sort as numbers; a word or an empty order comes after them.
    QTest::newRow("Apps by order") << "Apps"
        << "INSERT INTO App (ID,Name,Abbreviation,ListOrder,Active) VALUES "
           "(1,'Ten','T','10','True'),(2,'Word','W','zz','True'),(3,'Two','2','2','true'),"
           "(4,'Nine','N','9','False'),(5,'Blank','B','','True');\n"
        << QStringList{"Two", "Nine", "Ten", "Blank", "Word"};
    // Buildings and Cuisines sort by name whatever order the rows were inserted in.
    QTest::newRow("Buildings by name") << "Buildings"
        << "INSERT INTO Building (ID,Name,Address) VALUES (1,'Zed','z'),(2,'Able','a'),(3,'Mid','m');"
        << QStringList{"Able", "Mid", "Zed"};
    QTest::newRow("Cuisines by name") << "Cuisines"
        << "INSERT INTO Cuisine (ID,Name) VALUES (1,'Thai'),(2,'Burgers'),(3,'Pizza');"
        << QStringList{"Burgers", "Pizza", "Thai"};
    QTest::newRow("Restaurants by name") << "Restaurants" << threeRows("Restaurants")
        << QStringList{"Alpha", "Beta", "Gamma"};
}

void TestEditors::opensInBrowseModeOnFirstRow()
{
    QFETCH(QString, editor);
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    // The test starts from an empty database with only the given rows added.
    fx = Fixture::empty(sql);
    RecordEditor* w = openEditor(editor);
    // Opening must raise no message of any kind.
    QCOMPARE(sink->events, QStringList());
    QCOMPARE(w->Title(), editor);
    QCOMPARE(column(listOf(w), 0), names);
    // The first row is selected, and its name fills the name field, which stays disabled in browse
    // mode.
    QCOMPARE(listOf(w)->ListIndex(), 0);
    QCOMPARE(nameOf(w)->text(), names.first());
    QVERIFY(inBrowseMode(w));
    QVERIFY(sink->events.isEmpty());
}

void TestEditors::emptyTable_data()
{
    addEditors();
    // One row per editor. Tests that need only the editor name reuse this table.
    for (const char* e : {"Apps", "Buildings", "Cuisines", "Restaurants"})
        QTest::newRow(e) << QString::fromLatin1(e);
}

void TestEditors::emptyTable()
{
    QFETCH(QString, editor);
    fx = Fixture::empty();
    RecordEditor* w = openEditor(editor);
    QCOMPARE(listOf(w)->ListCount(), 0);
    QCOMPARE(listOf(w)->ListIndex(), -1);
    QCOMPARE(nameOf(w)->text(), QString());
    QVERIFY(inBrowseMode(w));
    // Delete on an empty list says there is nothing to delete, with no beep and no question.
    button(w, "pbDelete")->click();
    QCOMPARE(sink->take(), QStringList{"msg:" + member(editor).emptyList});
}

void TestEditors::failedConnectionStillOpens_data()
{
    addEditors();
    QTest::addColumn<QStringList>("events");
    const QString cant = "msg:Can't open database file.";
    QTest::newRow("Apps") << "Apps" << QStringList{cant};
    QTest::newRow("Buildings") << "Buildings" << QStringList{cant};
    QTest::newRow("Cuisines") << "Cuisines" << QStringList{cant};
    // The cuisine popup cannot be filled without a connection.
    QTest::newRow("Restaurants") << "Restaurants"
                                 << QStringList{cant, "msg:Something went wrong in Restaurants.Open()"};
}

void TestEditors::failedConnectionStillOpens()
{
    QFETCH(QString, editor);
    QFETCH(QStringList, events);
    fx = Fixture::empty();
    // The path points into a folder that does not exist, so connecting fails even though the
    // window still opens.
    code::DBFile = fx->folder() + "/missing/Corvella.sqlite";
    RecordEditor* w = openEditor(editor);
    QVERIFY(w->isOpen());
    QCOMPARE(sink->take(), events);
    QCOMPARE(listOf(w)->ListCount(), 0);
    // The list is empty for want of the file, not of rows: Delete says why nothing happens.
    button(w, "pbDelete")->click();
    // The message names the table in lower case: app, building, cuisine or restaurant.
    const QString what = member(editor).table.toLower();
    QCOMPARE(sink->take(),
             (QStringList{"beep", "msg:The " + what + " could not be deleted: the file cannot be opened."}));
}

// ---- New, Save, Cancel ---------------------------------------------------------------

void TestEditors::newInsertsDefaultsAndCancelKeepsIt_data()
{
    addEditors();
    // stored holds the new row's columns joined by "|". quote() shows empty text as '' and a
    // missing value as NULL, which is how the two are told apart.
    QTest::addColumn<QString>("stored");
    QTest::newRow("Apps") << "Apps" << "New app|''|0|true";
    QTest::newRow("Buildings") << "Buildings" << "New building|''|''";
    QTest::newRow("Cuisines") << "Cuisines" << "New cuisine";
    QTest::newRow("Restaurants") << "Restaurants" << "New restaurant|NULL|true|''";
}

void TestEditors::newInsertsDefaultsAndCancelKeepsIt()
{
    QFETCH(QString, editor);
    QFETCH(QString, stored);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    const Member m = member(editor);
    // New writes the row to the database at once, before any Save.
    button(w, "pbNew")->click();
    // The new row is appended at the end, out of order, selected, and being edited.
    QCOMPARE(listOf(w)->ListCount(), 4);
    QCOMPARE(listOf(w)->Cell(3, 0), m.newName);
    // Every column after the name is blank in the new list row.
    for (int c = 1; c < listOf(w)->ColumnCount(); ++c)
        QCOMPARE(listOf(w)->Cell(3, c), QString());
    QCOMPARE(listOf(w)->ListIndex(), 3);
    QVERIFY(inEditMode(w));
    QCOMPARE(nameOf(w)->text(), m.newName);
    // The whole default name is selected, so typing replaces it.
    QCOMPARE(nameOf(w)->selectedText(), m.newName);
    // Empty defaults are empty text, not NULL; Restaurants gives no cuisine.
    const QString cols = editor == "Apps" ? "Name,quote(Abbreviation),ListOrder,Active"
        : editor == "Buildings"           ? "Name,quote(Address),quote(Notes)"
        : editor == "Cuisines"            ? "Name"
                                          : "Name,quote(Cuisine_ID),Active,quote(Description)";
    QCOMPARE(fx->rows("Select " + cols + " from " + m.table + " where ID=4"), QStringList{stored});
    // RowTag keeps the row's ID. The fixture used IDs 1 to 3, so the new row got 4.
    QCOMPARE(listOf(w)->RowTag(3).toString(), QString("4"));

    // Cancel after New only leaves edit mode; the inserted row stays listed and stored.
    button(w, "pbCancel")->click();
    QVERIFY(inBrowseMode(w));
    QCOMPARE(listOf(w)->Cell(3, 0), m.newName);
    QCOMPARE(fx->value("Select count(*) from " + m.table), QString("4"));
    QVERIFY(sink->events.isEmpty());
}

void TestEditors::saveRefusesEmptyRequiredFields_data()
{
    addEditors();
    // name is what gets typed. "pick" means choosing the cuisine at popup index 1 and typing an
    // empty name, so the cuisine check passes and the name check fails.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("Apps name") << "Apps" << "" << "Please enter a name.";
    // An app with a name but an empty abbreviation fails on the abbreviation.
    QTest::newRow("Apps abbreviation") << "Apps" << "Acme" << "Please enter an abbreviation.";
    QTest::newRow("Buildings name") << "Buildings" << "" << "Please enter a name.";
    QTest::newRow("Cuisines name") << "Cuisines" << "" << "Please enter a name.";
    // A new restaurant has no cuisine: that is asked for first, even with no name.
    QTest::newRow("Restaurants cuisine") << "Restaurants" << "" << "Please select a Cuisine.";
    QTest::newRow("Restaurants name") << "Restaurants" << "pick" << "Please enter a name.";
}

void TestEditors::saveRefusesEmptyRequiredFields()
{
    QFETCH(QString, editor);
    QFETCH(QString, name);
    QFETCH(QString, message);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    button(w, "pbNew")->click();
    // The snapshot is taken after New, so it includes the default row New inserted; the refused
    // Save must leave that row as it is.
    const QStringList before = fx->rows("Select * from " + member(editor).table + " order by ID");
    if (name == "pick") {
        child<PopupMenu>(w, "pmCuisine")->setListIndex(1);
        name.clear();
    }
    typeName(w, name);
    button(w, "pbSave")->click();
    // Each refusal is a beep followed by its message, and the editor stays in edit mode.
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:" + message}));
    QVERIFY(inEditMode(w));
    QCOMPARE(fx->rows("Select * from " + member(editor).table + " order by ID"), before);
}

void TestEditors::saveStoresTextVerbatim_data()
{
    addEditors();
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("fieldAfter");
    // The name has apostrophes, double quotes, a percent sign and a non-ASCII letter, so any
    // quoting or formatting on the way to the database would show in the stored text.
    const QString n = QString::fromUtf8("O'Brien's \"100%\" Café");
    // The Apps list columns run Name, Abbreviation, Active, Order. Active comes back as True
    // although the fixture stored true.
    QTest::newRow("Apps") << "Apps" << n + "|A|1|True" << QStringList{n, "A", "True", "1"} << n;
    // Buildings empties its fields after a successful save.
    QTest::newRow("Buildings") << "Buildings" << n + "|1 First St|a" << QStringList{n, "1 First St"} << "";
    QTest::newRow("Cuisines") << "Cuisines" << n << QStringList{n} << n;
    // The restaurant list shows the cuisine name, Thai, for the stored ID 11.
    QTest::newRow("Restaurants") << "Restaurants" << n + "|11|True|a" << QStringList{n, "Thai", "True"} << n;
}

void TestEditors::saveStoresTextVerbatim()
{
    QFETCH(QString, editor);
    QFETCH(QString, stored);
    QFETCH(QStringList, cells);
    QFETCH(QString, fieldAfter);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    // Edit selects the whole name, so typeText replaces "Alpha" instead of appending to it.
    button(w, "pbEdit")->click();
    QVERIFY(inEditMode(w));
    QCOMPARE(nameOf(w)->selectedText(), QString("Alpha"));
    typeText(nameOf(w), cells.first());
    button(w, "pbSave")->click();
    QVERIFY(sink->events.isEmpty());
    QVERIFY(inBrowseMode(w));
    const QString cols = editor == "Apps" ? "Name,Abbreviation,ListOrder,Active"
        : editor == "Buildings"           ? "Name,Address,Notes"
        : editor == "Cuisines"            ? "Name"
                                          : "Name,Cuisine_ID,Active,Description";
    QCOMPARE(fx->rows("Select " + cols + " from " + member(editor).table + " where ID=1"), QStringList{stored});
    for (int c = 0; c < cells.size(); ++c)
        QCOMPARE(listOf(w)->Cell(0, c), cells[c]);
    // The edited row stays selected at index 0.
    QCOMPARE(listOf(w)->ListIndex(), 0);
    QCOMPARE(nameOf(w)->text(), fieldAfter);
}

void TestEditors::cancelDropsTyping_data()
{
    emptyTable_data();
}

void TestEditors::cancelDropsTyping()
{
    QFETCH(QString, editor);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    // Row 1 is Beta in every fixture.
    listOf(w)->setListIndex(1);
    button(w, "pbEdit")->click();
    // The typing reaches only the field. Cancel brings Beta back from the stored row, and nothing
    // is written.
    QTest::keyClicks(nameOf(w), "Changed");
    button(w, "pbCancel")->click();
    QVERIFY(inBrowseMode(w));
    QCOMPARE(nameOf(w)->text(), QString("Beta"));
    QCOMPARE(fx->value("Select Name from " + member(editor).table + " where ID=2"), QString("Beta"));
    QVERIFY(sink->events.isEmpty());
}

// ---- Delete -------------------------------------------------------------------------

void TestEditors::deleteSelectsNextRow_data()
{
    addEditors();
    // selected is the row to delete. -1 marks the case where every row but Beta is removed first
    // and the single remaining row 0 is deleted.
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QString>("shown");
    for (const char* e : {"Apps", "Buildings", "Cuisines", "Restaurants"}) {
        const QString ed = QString::fromLatin1(e);
        // After the first row is deleted, the new first row is shown.
        QTest::addRow("%s first", e) << ed << 0 << QStringList{"Beta", "Gamma"} << "Beta";
        QTest::addRow("%s middle", e) << ed << 1 << QStringList{"Alpha", "Gamma"} << "Gamma";
        // Deleting the last row falls back to the row before it: with Gamma gone, Beta is shown at
        // index 1.
        QTest::addRow("%s last", e) << ed << 2 << QStringList{"Alpha", "Beta"} << "Beta";
        QTest::addRow("%s only", e) << ed << -1 << QStringList{} << "";
    }
}

void TestEditors::deleteSelectsNextRow()
{
    QFETCH(QString, editor);
    QFETCH(int, selected);
    QFETCH(QStringList, remaining);
    QFETCH(QString, shown);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor));
    if (selected < 0) {
        // Only Beta is kept, so the single-row case can use the same fixture.
        fx->exec("Delete from " + m.table + " where ID<>2");
        selected = 0;
    }
    RecordEditor* w = openEditor(editor);
    listOf(w)->setListIndex(selected);
    // The ID is read before the delete so that the stored row can be looked up by ID afterwards.
    const QString id = listOf(w)->RowTag(selected).toString();
    // A queued true answers yes to the confirmation.
    sink->answers.push_back(true);
    button(w, "pbDelete")->click();
    QCOMPARE(sink->take(), QStringList{"confirm:" + m.confirm});
    QCOMPARE(column(listOf(w), 0), remaining);
    QCOMPARE(fx->value("Select count(*) from " + m.table + " where ID=?", {id}), QString("0"));
    QCOMPARE(nameOf(w)->text(), shown);
    // When rows remain, the index is where the shown name now sits: Beta at 0 after the first row
    // is deleted.
    QCOMPARE(listOf(w)->ListIndex(), remaining.isEmpty() ? -1 : remaining.indexOf(shown));
    QVERIFY(inBrowseMode(w));
    if (remaining.isEmpty()) {
        if (editor == "Restaurants")
            QCOMPARE(child<PopupMenu>(w, "pmCuisine")->ListIndex(), -1);
        // New works at once after the last row is gone.
        button(w, "pbNew")->click();
        QCOMPARE(listOf(w)->ListCount(), 1);
        QCOMPARE(fx->value("Select count(*) from " + m.table), QString("1"));
        QVERIFY(inEditMode(w));
    }
}

void TestEditors::deleteCancelChangesNothing_data()
{
    emptyTable_data();
}

void TestEditors::deleteCancelChangesNothing()
{
    QFETCH(QString, editor);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    listOf(w)->setListIndex(1);
    // A queued false answers no to the confirmation.
    sink->answers.push_back(false);
    button(w, "pbDelete")->click();
    QCOMPARE(sink->take(), QStringList{"confirm:" + m.confirm});
    QCOMPARE(column(listOf(w), 0), (QStringList{"Alpha", "Beta", "Gamma"}));
    QCOMPARE(listOf(w)->ListIndex(), 1);
    QCOMPARE(fx->value("Select count(*) from " + m.table), QString("3"));
}

void TestEditors::inUseRowIsNotDeleted_data()
{
    addEditors();
    QTest::addColumn<QString>("uses");
    QTest::addColumn<QString>("message");
    const QString app = "This app is still in use by a ";
    // For Apps, deposits are checked before bonuses and both before deliveries; with two
    // references, the earlier one in that order is the one named.
    QTest::newRow("Apps deposit before delivery") << "Apps"
        << "INSERT INTO Deposit (App_ID) VALUES (1);\nINSERT INTO Delivery (App_ID) VALUES (1);"
        << app + "deposit, so you can't delete it.";
    QTest::newRow("Apps bonus before delivery") << "Apps"
        << "INSERT INTO Bonus (App_ID) VALUES (1);\nINSERT INTO Delivery (App_ID) VALUES (1);"
        << app + "bonus, so you can't delete it.";
    QTest::newRow("Apps delivery") << "Apps" << "INSERT INTO Delivery (App_ID) VALUES (1);"
                                   << app + "delivery, so you can't delete it.";
    QTest::newRow("Buildings delivery") << "Buildings" << "INSERT INTO Delivery (Building_ID) VALUES (1);"
        << "This building is still in use by a delivery, so you can't delete it.";
    QTest::newRow("Cuisines restaurant") << "Cuisines" << "INSERT INTO Restaurant (Cuisine_ID) VALUES (1);"
        << "This cuisine is still in use by a restaurant, so you can't delete it.";
    QTest::newRow("Restaurants delivery") << "Restaurants" << "INSERT INTO Delivery (Restaurant_ID) VALUES (1);"
        << "This restaurant is still in use by a delivery, so you can't delete it.";
}

void TestEditors::inUseRowIsNotDeleted()
{
    QFETCH(QString, editor);
    QFETCH(QString, uses);
    QFETCH(QString, message);
    const Member m = member(editor);
    // Bare referencing rows with only the foreign key set are enough to count as use.
    fx = Fixture::empty(threeRows(editor) + uses);
    RecordEditor* w = openEditor(editor);
    // Row 0 is ID 1, the row the references point at.
    QCOMPARE(listOf(w)->RowTag(0).toString(), QString("1"));
    // An answer is queued so the delete would go ahead if the question were asked; the events show
    // it never is.
    sink->answers.push_back(true);
    button(w, "pbDelete")->click();
    // No beep and no question.
    QCOMPARE(sink->take(), QStringList{"msg:" + message});
    QCOMPARE(listOf(w)->ListCount(), 3);
    QCOMPARE(fx->value("Select count(*) from " + m.table + " where ID=1"), QString("1"));
}

void TestEditors::failedInUseCheckKeepsRow_data()
{
    addEditors();
    // breakCheck renames a table that the in-use check reads.
    QTest::addColumn<QString>("breakCheck");
    // The referencing table cannot be read, so its count query fails. For Apps the first
    // guard (deposits) still answers: the failing second one must stop the delete.
    QTest::newRow("Apps bonus") << "Apps" << "ALTER TABLE Bonus RENAME TO Bonus_Gone;";
    QTest::newRow("Apps delivery") << "Apps" << "ALTER TABLE Delivery RENAME TO Delivery_Gone;";
    QTest::newRow("Buildings") << "Buildings" << "ALTER TABLE Delivery RENAME TO Delivery_Gone;";
    QTest::newRow("Cuisines") << "Cuisines" << "ALTER TABLE Restaurant RENAME TO Restaurant_Gone;";
    QTest::newRow("Restaurants") << "Restaurants" << "ALTER TABLE Delivery RENAME TO Delivery_Gone;";
}

void TestEditors::failedInUseCheckKeepsRow()
{
    QFETCH(QString, editor);
    QFETCH(QString, breakCheck);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    // The rename happens after opening, so the editor loads normally and only the check fails.
    fx->exec(breakCheck);
    sink->answers.push_back(true);
    button(w, "pbDelete")->click();
    // Refused before the question: the row stays listed, selected and stored.
    QCOMPARE(sink->take(),
             (QStringList{"beep", "msg:Can't check whether this is still in use, so it was not deleted."}));
    QCOMPARE(column(listOf(w), 0), (QStringList{"Alpha", "Beta", "Gamma"}));
    QCOMPARE(listOf(w)->ListIndex(), 0);
    QCOMPARE(fx->value("Select count(*) from " + m.table), QString("3"));
    QVERIFY(inBrowseMode(w));
}

// ---- what the database refuses ------------------------------------------------------

// A refused write says what failed and why, in plain words.
void TestEditors::refusedUpdateKeepsStoredCells_data()
{
    addEditors();
    QTest::addColumn<QString>("message");
    QTest::newRow("Apps") << "Apps" << "The app could not be saved: the change breaks a rule of the database.";
    QTest::newRow("Buildings") << "Buildings" << "The building could not be saved: the change breaks a rule of the database.";
    QTest::newRow("Cuisines") << "Cuisines" << "The cuisine could not be saved: the change breaks a rule of the database.";
    QTest::newRow("Restaurants") << "Restaurants"
                                 << "The restaurant could not be saved: the change breaks a rule of the database.";
}

void TestEditors::refusedUpdateKeepsStoredCells()
{
    QFETCH(QString, editor);
    QFETCH(QString, message);
    const Member m = member(editor);
    // The trigger aborts every update of the table, so Save gets as far as the database and is
    // refused there.
    fx = Fixture::empty(threeRows(editor) + "CREATE TRIGGER refuse BEFORE UPDATE ON " + m.table
                        + " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    RecordEditor* w = openEditor(editor);
    button(w, "pbEdit")->click();
    typeName(w, "Changed");
    button(w, "pbSave")->click();
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:" + message}));
    // After a refused write the editor returns to browse mode, unlike a refused validation, which
    // keeps edit mode.
    QVERIFY(inBrowseMode(w));
    QCOMPARE(listOf(w)->Cell(0, 0), QString("Alpha"));
    QCOMPARE(fx->value("Select Name from " + m.table + " where ID=1"), QString("Alpha"));
    // Selecting the row again shows what is stored.
    listOf(w)->setListIndex(1);
    listOf(w)->setListIndex(0);
    QCOMPARE(nameOf(w)->text(), QString("Alpha"));
}

void TestEditors::refusedInsertAddsNoRow_data()
{
    emptyTable_data();
}

void TestEditors::refusedInsertAddsNoRow()
{
    QFETCH(QString, editor);
    const Member m = member(editor);
    // An earlier insert of the same table leaves its row ID behind on the connection.
    fx = Fixture::empty(threeRows(editor) + "CREATE TRIGGER refuse BEFORE INSERT ON " + m.table
                        + " WHEN NEW.Name='" + m.newName + "' BEGIN SELECT RAISE(ABORT, 'no new rows'); END;");
    RecordEditor* w = openEditor(editor);
    button(w, "pbNew")->click();
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:The new " + m.table.toLower()
                                                    + " could not be added: the change breaks a rule of the database."}));
    QCOMPARE(listOf(w)->ListCount(), 3);
    // The selection stays on the first row instead of moving to a row that was never added.
    QCOMPARE(listOf(w)->ListIndex(), 0);
    QVERIFY(inBrowseMode(w));
    QCOMPARE(fx->value("Select count(*) from " + m.table), QString("3"));
}

void TestEditors::refusedNewLeavesTheEditorAsItWas_data()
{
    addEditors();
    QTest::addColumn<QString>("stored");     // what Save writes back of the selected row
    // values is what the stored query must return after Edit and Save of row 2; in Restaurants,
    // Beta keeps cuisine 10.
    QTest::addColumn<QString>("values");
    QTest::newRow("Apps") << "Apps" << "Select Name, Abbreviation from App where ID=2" << "Beta|B";
    QTest::newRow("Buildings") << "Buildings" << "Select Name, Address from Building where ID=2" << "Beta|2 Second St";
    QTest::newRow("Cuisines") << "Cuisines" << "Select Name from Cuisine where ID=2" << "Beta";
    QTest::newRow("Restaurants") << "Restaurants" << "Select Name, Cuisine_ID from Restaurant where ID=2" << "Beta|10";
}

// A New that the database refuses changes nothing of the window: the same row selected, the
// same fields and popup, the same fields and buttons usable; Edit and Save then store the
// row shown as they would have before.
void TestEditors::refusedNewLeavesTheEditorAsItWas()
{
    QFETCH(QString, editor);
    QFETCH(QString, stored);
    QFETCH(QString, values);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    listOf(w)->setListIndex(1);
    // formState snapshots the whole window before the refused New, so it can be compared as a
    // whole afterwards.
    const QStringList before = formState(w);
    // From here on the file is reported as read-only to the editor, and that is what New then
    // meets.
    NoteReadOnly(fx->path(), SQLITE_READONLY);
    button(w, "pbNew")->click();
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:The new " + m.table.toLower()
                                                    + " could not be added: the database is read-only."}));
    QCOMPARE(formState(w), before);
    QCOMPARE(fx->value("Select count(*) from " + m.table), QString("3"));

    EndSession();   // the file takes writes again
    button(w, "pbEdit")->click();
    QVERIFY(inEditMode(w));
    // Save without any typing writes the shown row back unchanged and raises no message.
    button(w, "pbSave")->click();
    QCOMPARE(sink->take(), QStringList());
    QVERIFY(inBrowseMode(w));
    QCOMPARE(fx->rows(stored), QStringList{values});
}

void TestEditors::refusedDeleteKeepsRow_data()
{
    addEditors();
    QTest::addColumn<QString>("message");
    QTest::newRow("Apps") << "Apps" << "The app could not be deleted: the change breaks a rule of the database.";
    QTest::newRow("Buildings") << "Buildings" << "The building could not be deleted: the change breaks a rule of the database.";
    QTest::newRow("Cuisines") << "Cuisines" << "The cuisine could not be deleted: the change breaks a rule of the database.";
    QTest::newRow("Restaurants") << "Restaurants"
                                 << "The restaurant could not be deleted: the change breaks a rule of the database.";
}

void TestEditors::refusedDeleteKeepsRow()
{
    QFETCH(QString, editor);
    QFETCH(QString, message);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor) + "CREATE TRIGGER refuse BEFORE DELETE ON " + m.table
                        + " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    RecordEditor* w = openEditor(editor);
    listOf(w)->setListIndex(1);
    sink->answers.push_back(true);
    button(w, "pbDelete")->click();
    QCOMPARE(sink->take(), (QStringList{"confirm:" + m.confirm, "beep", "msg:" + message}));
    QCOMPARE(column(listOf(w), 0), (QStringList{"Alpha", "Beta", "Gamma"}));
    QCOMPARE(listOf(w)->ListIndex(), 1);
    QCOMPARE(nameOf(w)->text(), QString("Beta"));
    QCOMPARE(fx->value("Select count(*) from " + m.table), QString("3"));
}

void TestEditors::refusedNewCommit_data()
{
    addEditors();
    QTest::addColumn<QString>("message");
    const QString busy = " could not be added: the database is busy (another program is using it).";
    QTest::newRow("Apps") << "Apps" << "The new app" + busy;
    QTest::newRow("Buildings") << "Buildings" << "The new building" + busy;
    QTest::newRow("Cuisines") << "Cuisines" << "The new cuisine" + busy;
    QTest::newRow("Restaurants") << "Restaurants" << "The new restaurant" + busy;
}

void TestEditors::refusedNewCommit()
{
    QFETCH(QString, editor);
    QFETCH(QString, message);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    listOf(w)->setListIndex(1);
    const QStringList before = formState(w);
    // The insert runs in an open transaction, and another connection reading the file
    // keeps its commit from finishing.
    sqlite3_busy_timeout(w->db.handle(), 0);
    Database reader;
    QVERIFY(reader.Connect(fx->path()));
    // The reader's open transaction, with a read done inside it, holds a shared lock on the file
    // until Commit.
    reader.SQLExecute("BEGIN");
    QVERIFY(reader.SQLSelect("Select * from " + m.table));
    // The editor's own connection opens the transaction that New's insert then runs in.
    w->db.SQLExecute("BEGIN");
    button(w, "pbNew")->click();
    // The reader ends its transaction only after the click, so the lock is held for the whole of
    // New.
    reader.Commit();
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:" + message}));
    QCOMPARE(column(listOf(w), 0), (QStringList{"Alpha", "Beta", "Gamma"}));
    QCOMPARE(listOf(w)->ListIndex(), 1);
    QCOMPARE(fx->value("Select count(*) from " + m.table), QString("3"));
    // The window is as it was: still browsing the row selected before.
    QCOMPARE(formState(w), before);
}

void TestEditors::saveFindsNoRecord_data()
{
    addEditors();
    QTest::addColumn<QString>("message");
    QTest::newRow("Apps") << "Apps" << "Can't save app record. Something went wrong in Apps.pbSave.Action().";
    QTest::newRow("Buildings") << "Buildings"
                               << "Can't save building record. Something went wrong in Buildings.pbSave.Action().";
    QTest::newRow("Cuisines") << "Cuisines"
                              << "Can't save cuisine record. Something went wrong in Cuisine.SaveRecord().";
    QTest::newRow("Restaurants") << "Restaurants"
                                 << "Can't save restaurant record. Something went wrong in Restaurants.SaveRecord().";
}

void TestEditors::saveFindsNoRecord()
{
    QFETCH(QString, editor);
    QFETCH(QString, message);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    button(w, "pbEdit")->click();
    // The row is deleted through the fixture after Edit, so the editor still lists it when Save
    // runs.
    fx->exec("Delete from " + m.table + " where ID=1");
    typeName(w, "Gone");
    button(w, "pbSave")->click();
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:" + message}));
    // The editor stays in edit mode, the list keeps Alpha, and nothing named Gone is written.
    QVERIFY(inEditMode(w));
    QCOMPARE(listOf(w)->Cell(0, 0), QString("Alpha"));
    QCOMPARE(fx->value("Select count(*) from " + m.table + " where Name='Gone'"), QString("0"));
}

void TestEditors::tabRunsListFieldsButtons_data()
{
    addEditors();
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("Apps") << "Apps" << QStringList{"tfName", "tfAbbreviation", "tfOrder"};
    QTest::newRow("Buildings") << "Buildings" << QStringList{"tfName", "tfAddress", "taNotes"};
    QTest::newRow("Cuisines") << "Cuisines" << QStringList{"tfName"};
    QTest::newRow("Restaurants") << "Restaurants" << QStringList{"tfName", "pmCuisine", "taNotes"};
}

void TestEditors::tabRunsListFieldsButtons()
{
    QFETCH(QString, editor);
    QFETCH(QStringList, fields);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    button(w, "pbEdit")->click();
    // The expected Tab order starts at the list (theList), runs through the editor's own fields
    // and ends with Cancel, then Save.
    const QStringList expected = QStringList{"theList"} + fields + QStringList{"pbCancel", "pbSave"};
    QCOMPARE(focusChain(listOf(w), expected), expected);
}

// ---- window rules ------------------------------------------------------------------

void TestEditors::activeWrittenAsText_data()
{
    addEditors();
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("saved");
    // Only Apps and Restaurants have an Active column.
    for (const char* e : {"Apps", "Restaurants"}) {
        const QString ed = QString::fromLatin1(e);
        // true in any letter case is saved as True; anything else, empty text included, becomes
        // False.
        QTest::addRow("%s true", e) << ed << "true" << "True";
        QTest::addRow("%s True", e) << ed << "True" << "True";
        QTest::addRow("%s TRUE", e) << ed << "TRUE" << "True";
        QTest::addRow("%s False", e) << ed << "False" << "False";
        QTest::addRow("%s empty", e) << ed << "" << "False";
        QTest::addRow("%s other", e) << ed << "yes" << "False";
    }
}

void TestEditors::activeWrittenAsText()
{
    QFETCH(QString, editor);
    QFETCH(QString, stored);
    QFETCH(QString, saved);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor));
    // Active is set through a bound parameter, so even empty text is stored exactly as given.
    fx->exec("Update " + m.table + " set Active=? where ID=1", {stored});
    RecordEditor* w = openEditor(editor);
    // Column 2 holds Active in both lists.
    const int activeColumn = 2;
    // The list shows the stored text; a save writes True or False.
    QCOMPARE(listOf(w)->Cell(0, activeColumn), stored);
    // The Active checkbox stays hidden.
    QVERIFY(!child<QCheckBox>(w, "cbActive")->isVisible());
    button(w, "pbEdit")->click();
    // Edit followed by Save without changes rewrites Active in its True or False form.
    button(w, "pbSave")->click();
    QVERIFY(sink->events.isEmpty());
    QCOMPARE(fx->value("Select Active from " + m.table + " where ID=1"), saved);
    QCOMPARE(listOf(w)->Cell(0, activeColumn), saved);
}

void TestEditors::appsOrderSortsAsNumbersOnReopen()
{
    fx = Fixture::empty(threeRows("Apps"));
    RecordEditor* w = openEditor("Apps");
    // setOrder selects a row, enters Edit, replaces the text of the Order field and saves.
    auto setOrder = [&](int row, const QString& order) {
        listOf(w)->setListIndex(row);
        button(w, "pbEdit")->click();
        TextField* f = child<TextField>(w, "tfOrder");
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Backspace);
        QTest::keyClicks(f, order);
        button(w, "pbSave")->click();
    };
    // Alpha gets order 10.
    setOrder(0, "10");
    // A word is no order: refused, the field keeps it, nothing is written.
    setOrder(1, "word");
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:Please enter the order as a whole number, such as 3."}));
    QCOMPARE(w->focusWidget(), child<TextField>(w, "tfOrder"));
    QCOMPARE(child<TextField>(w, "tfOrder")->text(), QString("word"));
    QVERIFY(button(w, "pbSave")->isEnabled());
    // Cancel drops the refused word; Beta keeps its stored order until the next step.
    button(w, "pbCancel")->click();
    // None (blanks alone are none) is the empty text, listed after every number.
    setOrder(1, "  ");
    // Gamma gets order 9.
    setOrder(2, "9");
    // New gives the default order 0. The abbreviation has to be typed because an empty one is
    // refused.
    button(w, "pbNew")->click();
    QTest::keyClicks(child<TextField>(w, "tfAbbreviation"), "N");
    button(w, "pbSave")->click();
    QVERIFY(sink->events.isEmpty());
    // The open list keeps its order; the new app is at the end.
    QCOMPARE(column(listOf(w), 0), (QStringList{"Alpha", "Beta", "Gamma", "New app"}));
    // The orders as listed: Alpha 10, Beta empty, Gamma 9, the new app 0.
    QCOMPARE(column(listOf(w), 3), (QStringList{"10", "", "9", "0"}));
    QCOMPARE(fx->rows("Select quote(ListOrder) from App order by ID"), (QStringList{"10", "''", "9", "0"}));
    w->Close();
    settle();
    w = openEditor("Apps");
    // After reopening, numbers sort by value and the empty order comes last: New app (0), Gamma
    // (9), Alpha (10), then Beta.
    QCOMPARE(column(listOf(w), 0), (QStringList{"New app", "Gamma", "Alpha", "Beta"}));
}

void TestEditors::restaurantsCuisineCellAndPopup()
{
    // Zeta points at cuisine 99, which no Cuisine row has; Zulu has no cuisine at all.
    fx = Fixture::empty(threeRows("Restaurants")
                        + "INSERT INTO Restaurant (ID,Name,Cuisine_ID,Active) VALUES (4,'Zeta',99,'true');\n"
                          "INSERT INTO Restaurant (ID,Name,Active) VALUES (5,'Zulu','true');\n");
    RecordEditor* w = openEditor("Restaurants");
    auto* pm = child<PopupMenu>(w, "pmCuisine");
    // The list is ordered by name (Alpha, Beta, Gamma, Zeta, Zulu), and both missing cuisines show
    // as empty cells.
    QCOMPARE(column(listOf(w), 1), (QStringList{"Thai", "Pizza", "Thai", "", ""}));
    QCOMPARE(pm->Text(), QString("Thai"));
    listOf(w)->setListIndex(1);
    QCOMPARE(pm->Text(), QString("Pizza"));
    // A restaurant whose cuisine is missing shows none, never the cuisine shown before.
    listOf(w)->setListIndex(3);
    QCOMPARE(nameOf(w)->text(), QString("Zeta"));
    QCOMPARE(pm->ListIndex(), -1);
    QCOMPARE(pm->Text(), QString());

    // New clears the cuisine; choosing one and saving writes its ID and name.
    button(w, "pbNew")->click();
    QCOMPARE(pm->ListIndex(), -1);
    // Popup index 1 is Thai, ID 11.
    pm->setListIndex(1);
    typeName(w, "Roma");
    button(w, "pbSave")->click();
    QVERIFY(sink->events.isEmpty());
    // The new restaurant gets ID 6, after the five fixture rows, and Active is written as True.
    QCOMPARE(fx->rows("Select Name,Cuisine_ID,Active from Restaurant where ID=6"), QStringList{"Roma|11|True"});
    QCOMPARE(listOf(w)->Cell(5, 0), QString("Roma"));
    QCOMPARE(listOf(w)->Cell(5, 1), QString("Thai"));
    QCOMPARE(listOf(w)->Cell(5, 2), QString("True"));
}

void TestEditors::restaurantsWithoutCuisines()
{
    // There are no Cuisine rows, so the popup is empty and no cuisine can be chosen.
    fx = Fixture::empty("INSERT INTO Restaurant (ID,Name,Active) VALUES (1,'Solo','true');\n");
    RecordEditor* w = openEditor("Restaurants");
    QCOMPARE(child<PopupMenu>(w, "pmCuisine")->ListCount(), 0);
    button(w, "pbEdit")->click();
    button(w, "pbSave")->click();
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:Please select a Cuisine."}));
    QVERIFY(inEditMode(w));
}

// A restaurant whose cuisine is gone is saved with that cuisine's ID as long as the driver
// chooses no other; Cancel brings the stored one back. One without a cuisine is asked for one.
void TestEditors::restaurantsKeepAMissingCuisine()
{
    fx = Fixture::empty(threeRows("Restaurants")
                        + "INSERT INTO Restaurant (ID,Name,Cuisine_ID,Active) VALUES (4,'Zeta',99,'true');\n"
                          "INSERT INTO Restaurant (ID,Name,Active) VALUES (5,'Zulu','true');\n");
    RecordEditor* w = openEditor("Restaurants");
    auto* pm = child<PopupMenu>(w, "pmCuisine");
    const QString zeta = "Select Name,Cuisine_ID,Active,Description from Restaurant where ID=4";
    // Selecting Beta first puts Pizza in the popup, so a leftover choice would show if moving to
    // Zeta did not clear it.
    listOf(w)->setListIndex(1);
    listOf(w)->setListIndex(3);
    button(w, "pbEdit")->click();
    typeName(w, "Zeta Grill");
    button(w, "pbSave")->click();
    QCOMPARE(sink->take(), QStringList());
    // The missing ID 99 is written back unchanged, while the list cell stays empty because there
    // is no cuisine name to show.
    QCOMPARE(fx->rows(zeta), QStringList{"Zeta Grill|99|True|"});
    QCOMPARE(listOf(w)->Cell(3, 1), QString());

    // Chosen and cancelled: the stored cuisine is kept again; chosen and saved: written.
    button(w, "pbEdit")->click();
    // Popup index 0 is Pizza, ID 10.
    pm->setListIndex(0);
    button(w, "pbCancel")->click();
    // Cancel restores the stored state, which has no cuisine shown.
    QCOMPARE(pm->ListIndex(), -1);
    button(w, "pbEdit")->click();
    button(w, "pbSave")->click();
    QCOMPARE(fx->rows(zeta), QStringList{"Zeta Grill|99|True|"});
    button(w, "pbEdit")->click();
    pm->setListIndex(0);
    button(w, "pbSave")->click();
    QCOMPARE(sink->take(), QStringList());
    QCOMPARE(fx->rows(zeta), QStringList{"Zeta Grill|10|True|"});
    QCOMPARE(listOf(w)->Cell(3, 1), QString("Pizza"));

    // No cuisine stored: the save asks for one, after a row that had one.
    listOf(w)->setListIndex(4);
    QCOMPARE(pm->ListIndex(), -1);
    button(w, "pbEdit")->click();
    button(w, "pbSave")->click();
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:Please select a Cuisine."}));
    // The refused save leaves the NULL in place.
    QCOMPARE(fx->value("Select quote(Cuisine_ID) from Restaurant where ID=5"), QString("NULL"));
    button(w, "pbCancel")->click();

    // New after a row whose cuisine is gone: the new restaurant never takes it over.
    fx->exec("Update Restaurant Set Cuisine_ID=99 where ID=4");
    listOf(w)->setListIndex(3);
    QCOMPARE(pm->ListIndex(), -1);
    // New inserts its row at once with no cuisine; the refused Save then leaves that row with its
    // default name.
    button(w, "pbNew")->click();
    typeName(w, "Xi");
    button(w, "pbSave")->click();
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:Please select a Cuisine."}));
    QCOMPARE(fx->rows("Select ID,Name,quote(Cuisine_ID) from Restaurant where ID>=4 order by ID"),
             (QStringList{"4|Zeta Grill|99", "5|Zulu|NULL", "6|New restaurant|NULL"}));
}

void TestEditors::buildingsNotesKeepLineBreaks()
{
    // Row 4 is inserted without Notes, so its Notes are NULL.
    fx = Fixture::empty(threeRows("Buildings") + "INSERT INTO Building (ID,Name,Address) VALUES (4,'Null notes','x');\n");
    RecordEditor* w = openEditor("Buildings");
    button(w, "pbEdit")->click();
    auto* notes = child<TextArea>(w, "taNotes");
    notes->setFocus();
    // Select-all lets the typing replace the old note "a".
    notes->selectAll();
    QTest::keyClicks(notes, "gate 1");
    // Return in the text area adds a line break, stored as a single \n.
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, "ring twice");
    button(w, "pbSave")->click();
    QCOMPARE(fx->value("Select Notes from Building where ID=1"), QString("gate 1\nring twice"));
    // The fields are empty after the save until a row is selected again.
    QCOMPARE(notes->Text(), QString());
    listOf(w)->setListIndex(1);
    listOf(w)->setListIndex(0);
    QCOMPARE(notes->Text(), QString("gate 1\nring twice"));
    // Notes never set show as an empty box.
    listOf(w)->setListIndex(3);
    QCOMPARE(nameOf(w)->text(), QString("Null notes"));
    QCOMPARE(notes->Text(), QString());
}

void TestEditors::buildingsEditAfterSaveStartsFromStoredRow()
{
    fx = Fixture::empty(threeRows("Buildings"));
    RecordEditor* w = openEditor("Buildings");
    auto* address = child<TextField>(w, "tfAddress");
    auto* notes = child<TextArea>(w, "taNotes");
    button(w, "pbEdit")->click();
    typeName(w, "Alpha Tower");
    button(w, "pbSave")->click();
    QCOMPARE(nameOf(w)->text(), QString());
    QCOMPARE(listOf(w)->ListIndex(), 0);

    // Save emptied the pane while the row stayed selected: Edit shows the stored row again.
    button(w, "pbEdit")->click();
    QVERIFY(inEditMode(w));
    // The name comes back from the stored row, selected in full so typing replaces it.
    QCOMPARE(nameOf(w)->text(), QString("Alpha Tower"));
    QCOMPARE(nameOf(w)->selectedText(), QString("Alpha Tower"));
    QCOMPARE(address->text(), QString("1 First St"));
    QCOMPARE(notes->Text(), QString("a"));
    typeName(w, "Alpha Court");
    button(w, "pbSave")->click();
    QCOMPARE(fx->rows("Select Name, Address, Notes from Building where ID=1"),
             QStringList{"Alpha Court|1 First St|a"});

    // Edit and Save again without typing writes the same row back.
    button(w, "pbEdit")->click();
    button(w, "pbSave")->click();
    QCOMPARE(sink->take(), QStringList());
    QCOMPARE(fx->rows("Select Name, Address, Notes from Building"),
             (QStringList{"Alpha Court|1 First St|a", "Beta|2 Second St|b", "Gamma|3 Third St|c"}));
    // rowTexts with 2 joins the first two columns of each list row; the first row shows the name
    // from the second save.
    QCOMPARE(rowTexts(listOf(w), 2).first(), QString("Alpha Court|1 First St"));
}

void TestEditors::noSelectionWritesNothing_data()
{
    addEditors();
    QTest::addColumn<QString>("message");
    // No row to save to: the method's catch-all, without a beep.
    QTest::newRow("Apps") << "Apps" << "Something went wrong in Apps.SaveRecord().";
    QTest::newRow("Buildings") << "Buildings" << "Something went wrong in Buildings.SaveRecord().";
    QTest::newRow("Cuisines") << "Cuisines" << "Something went wrong in Cuisines.SaveRecord().";
    QTest::newRow("Restaurants") << "Restaurants" << "Something went wrong in Restaurants.SaveRecord()";
}

void TestEditors::noSelectionWritesNothing()
{
    QFETCH(QString, editor);
    QFETCH(QString, message);
    const Member m = member(editor);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    const QStringList before = fx->rows("Select * from " + m.table + " order by ID");
    // Index -1 clears the selection and empties the fields.
    listOf(w)->setListIndex(-1);
    QCOMPARE(nameOf(w)->text(), QString());
    // Delete with rows but none selected deletes nothing and asks nothing.
    button(w, "pbDelete")->click();
    QVERIFY(sink->events.isEmpty());
    // Edit still enters edit mode with no row selected.
    button(w, "pbEdit")->click();
    QVERIFY(inEditMode(w));
    typeName(w, "Orphan");
    // The other required fields are filled so that Save passes its checks and reaches the point
    // where it needs a selected row.
    if (editor == "Apps")
        QTest::keyClicks(child<TextField>(w, "tfAbbreviation"), "O");
    if (editor == "Restaurants")
        child<PopupMenu>(w, "pmCuisine")->setListIndex(0);
    button(w, "pbSave")->click();
    // Unlike the refusals above, no beep comes before this message.
    QCOMPARE(sink->take(), QStringList{"msg:" + message});
    QVERIFY(inEditMode(w));
    QCOMPARE(fx->rows("Select * from " + m.table + " order by ID"), before);
    QCOMPARE(column(listOf(w), 0), (QStringList{"Alpha", "Beta", "Gamma"}));
}

void TestEditors::rowDeletedElsewhereShowsEmpty_data()
{
    emptyTable_data();
}

void TestEditors::rowDeletedElsewhereShowsEmpty()
{
    QFETCH(QString, editor);
    fx = Fixture::empty(threeRows(editor));
    RecordEditor* w = openEditor(editor);
    // The delete goes through the fixture's connection, so the editor's list still shows Beta.
    fx->exec("Delete from " + member(editor).table + " where ID=2");
    listOf(w)->setListIndex(1);
    // Selecting the row that is gone shows an empty name and raises no message.
    QCOMPARE(nameOf(w)->text(), QString());
    QVERIFY(sink->events.isEmpty());
}

// ---- Help and the window state row ----------------------------------------------------

void TestEditors::helpOpensPage_data()
{
    addEditors();
    QTest::addColumn<QString>("url");
    QTest::newRow("Apps") << "Apps" << "https://help.corvella.app/corvella/docs/apps";
    QTest::newRow("Buildings") << "Buildings" << "https://help.corvella.app/corvella/docs/buildings";
    QTest::newRow("Cuisines") << "Cuisines" << "https://help.corvella.app/corvella/docs/cuisines";
    QTest::newRow("Restaurants") << "Restaurants" << "https://help.corvella.app/corvella/docs/restaurants";
}

void TestEditors::helpOpensPage()
{
    QFETCH(QString, editor);
    QFETCH(QString, url);
    fx = Fixture::empty();
    RecordEditor* w = openEditor(editor);
    button(w, "pbHelp")->click();
    // Help produces exactly one url event, carrying the editor's own page.
    QCOMPARE(sink->take(), QStringList{"url:" + url});
}

void TestEditors::windowStateRow_data()
{
    addEditors();
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("minHeight");
    QTest::addColumn<QString>("widths");
    // Apps opens wider than its minimum of 500: its Order column shows beside the scroll bar.
    // Restaurants is 65 wider than designed, for its Active column beside the scroll bar.
    QTest::newRow("Apps") << "Apps" << 634 << 225 << "100,125,50,50";
    // widths is the stored List1Columns text, compared as empty when that column is NULL, as it is
    // for Cuisines.
    QTest::newRow("Buildings") << "Buildings" << 500 << 329 << "175,*";
    QTest::newRow("Cuisines") << "Cuisines" << 500 << 150 << "";
    QTest::newRow("Restaurants") << "Restaurants" << 647 << 329 << "150,100,70";
}

void TestEditors::windowStateRow()
{
    QFETCH(QString, editor);
    QFETCH(int, width);
    QFETCH(int, minHeight);
    QFETCH(QString, widths);
    fx = Fixture::empty();
    RecordEditor* w = openEditor(editor);
    // On a first opening, with no saved row, the window is placed at 100,100.
    QCOMPARE(w->Top(), 100);
    QCOMPARE(w->Left(), 100);
    QCOMPARE(w->Width(), width);
    QCOMPARE(w->Height(), minHeight);
    // Closing writes the position, size and column widths into WindowPositions under the editor's
    // name.
    w->Close();
    settle();
    QCOMPARE(fx->rows("Select Top,Left,Width,Height,ifnull(List1Columns,'') from WindowPositions where Name=?",
                      {editor}),
             QStringList{QString("100|100|%1|%2|%3").arg(width).arg(minHeight).arg(widths)});
    // Moving the saved position shows that the next opening reads it back.
    fx->exec("Update WindowPositions set Top=40, Left=60 where Name=?", {editor});
    w = openEditor(editor);
    QCOMPARE(w->Top(), 40);
    QCOMPARE(w->Left(), 60);
    QVERIFY(sink->events.isEmpty());
}

// These tests create widgets, so they need the full application main, unlike the XDate tests.
QTEST_MAIN(TestEditors)
#include "tst_editors.moc"
