// The Delivery Entry form as a driver uses it: popups and the app list, the address
// auto-select, the running totals, adding and editing a delivery, and saves that fail.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include "TestSupport.h"
#include "deliveries/Deliveries.h"
#include "deliveries/DeliveryEntry.h"
#include "platform/Frame.h"
#include "platform/ListBox.h"
#include "store/Integrity.h"
#include "platform/XDate.h"
#include "store/Shared.h"

using namespace corvella;

namespace {
// Reference rows shared by most tests. App 7 has ListOrder 1, so it lists before app 3 even though
// its ID is higher. Building 2, 'house', has an empty address, so its popup text ends in "house -
// ". Restaurants 11 and 12 are the only two. Expected IDs throughout the tests (2, 3, 7, 11, 12)
// come from these rows.
const char* kReference =
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder) VALUES (3, 'Grubby', 'GR', 2);\n"
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder) VALUES (7, 'DashGo', 'DG', 1);\n"
    "INSERT INTO Building (ID, Name, Address) VALUES (1, 'Tower', '1 High St');\n"
    "INSERT INTO Building (ID, Name, Address) VALUES (2, 'house', '');\n"
    "INSERT INTO Building (ID, Name, Address) VALUES (3, 'Annex', '4 Low Rd');\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID) VALUES (11, 'Taco Hut', 1);\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID) VALUES (12, 'Burger Barn', 1);\n";

// Expected rows are written as these fifteen columns joined by '|' in exactly this order, so
// adding, dropping or reordering a column means rewriting every such string in the tests.
const char* kDeliveryColumns =
    "Select Date, Time, Name, Address, Building_ID, Restaurant_ID, App_ID, Pay, Tip_App, Tip_Cash, "
    "Tip_Total, Revenue, Notes, Recon_Pay, Recon_Tip From Delivery";
} // namespace

// Qt Test runs each private slot as a test, with init before and cleanup after it; each slot
// ending in _data supplies the rows for the slot of the same name, which then runs once per row.
class TestDeliveryEntry : public QObject {
    Q_OBJECT
private slots:
    // Gives every test a fresh recording sink and an active, shown Frame, so the forms a test
    // opens have a main window to sit in.
    void init();
    // Windows are closed before the fixture is dropped because closing the form writes its window
    // position to the database, as windowStateRow shows; reversing the order would leave that
    // write without a database.
    void cleanup();

    void opensWithPopupsAndApps();
    void tabVisitsTheFieldsInOrder();
    void handedBackRowIsSelected_data();
    void handedBackRowIsSelected();
    void houseIsTheDefaultBuilding_data();
    void houseIsTheDefaultBuilding();
    void addressSelectsBuilding_data();
    void addressSelectsBuilding();
    void totalsFollowLeavingAMoneyField();
    void typedAmountsAreCleaned_data();
    void typedAmountsAreCleaned();
    void addStoresTheFormAndShowsTheDay();
    void saveWithFocusInMoneyFieldCountsIt();
    void formWithoutModeSavesAsAdd();
    void editRewritesTheRow();
    void loadRecordOfMissingDeliveryOnlyBeeps();
    void failedSaveKeepsTheForm_data();
    void failedSaveKeepsTheForm();
    void saveThatFindsTheFileDamagedSaysItOnce();
    void amountsAndTotalsAreKeptToTheCentOrRefused_data();
    void amountsAndTotalsAreKeptToTheCentOrRefused();
    void untouchedAmountsKeepTheStoredTotals();
    void missingReferenceIsKept_data();
    void missingReferenceIsKept();
    void addNeverTakesOverAMissingReference_data();
    void addNeverTakesOverAMissingReference();
    void windowStateRow();

private:
    // Window::instance hands back the single Delivery Entry form. Later tests compare
    // Window::existing against the same pointer, and Add Delivery reuses it rather than opening a
    // second form.
    DeliveryEntry* openForm();
    // Moving focus away from a money field is what refreshes the totals and reformats the field,
    // so tests use this instead of setting text.
    void leave(QWidget* field);
    // Collects what the form signals as strings, "beep" for a beep and "msg:" followed by the text
    // for a message, so a test can compare the exact sequence.
    test::RecordingSink* sink = nullptr;
    // Each test builds its own database; cleanup resets it after the windows are closed.
    std::unique_ptr<test::Fixture> db;
};

void TestDeliveryEntry::init()
{
    sink = test::installSink();
    Frame::get()->show();
    QApplication::setActiveWindow(Frame::get());
}

void TestDeliveryEntry::cleanup()
{
    test::closeAllWindows();
    db.reset();
}

DeliveryEntry* TestDeliveryEntry::openForm()
{
    DeliveryEntry* form = Window::instance<DeliveryEntry>();
    form->Show();
    QApplication::setActiveWindow(Frame::get());
    return form;
}

// Leaves a field as a driver does, by Tab.
void TestDeliveryEntry::leave(QWidget* field)
{
    // Focus must be on the field first so that the Tab leaves this field and fires its focus-out
    // handling, not that of whichever widget held focus.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab);
}

// Opening with the reference data must produce no beep or message, fill both popups and the app
// list, choose defaults, and start with zero totals and focus on the time field.
void TestDeliveryEntry::opensWithPopupsAndApps()
{
    db = test::Fixture::empty(kReference);
    DeliveryEntry* form = openForm();
    QCOMPARE(sink->events, QStringList());

    auto* pm = form->findChild<PopupMenu*>("pmBuildings");
    QCOMPARE(pm->ListCount(), 3);
    // Ordered by name as the database orders it.
    QCOMPARE(pm->List(0), QString("Annex - 4 Low Rd"));
    // Byte-wise ordering puts uppercase before lowercase, so 'Annex' and 'Tower' come first and
    // lowercase 'house' is last of the three, at index 2.
    QCOMPARE(pm->List(2), QString("house - "));
    QCOMPARE(pm->Text(), QString("house - "));
    // The row tag carries the building ID as text; row 2 is 'house', whose ID is 2.
    QCOMPARE(pm->RowTag(2).toString(), QString("2"));

    auto* rest = form->findChild<PopupMenu*>("pmRestaurants");
    QCOMPARE(rest->ListCount(), 2);
    QCOMPARE(rest->Text(), QString("Burger Barn"));

    auto* apps = form->findChild<ListBox*>("listApps");
    QCOMPARE(apps->ListCount(), 2);
    QCOMPARE(apps->Cell(0, 0), QString("DashGo"));
    // Column 99 holds the app's ID; row 0 is app 7 because its ListOrder of 1 puts it first.
    QCOMPARE(apps->Cell(0, 99), QString("7"));
    QCOMPARE(apps->ListIndex(), 0);

    QCOMPARE(form->findChild<Label*>("lbTip_Total2")->text(), QString("0.00"));
    QCOMPARE(form->findChild<Label*>("lbTotal_Revenue2")->text(), QString("0.00"));
    QCOMPARE(form->Title(), QString("Delivery Entry"));
    // Exact pixel positions of the two add buttons are pinned, so moving either button in the
    // layout breaks these checks.
    QCOMPARE(form->findChild<QPushButton*>("pbAddBuilding")->y(), 152);
    QCOMPARE(form->findChild<QPushButton*>("pbAddRestaurant")->y(), 187);
    QCOMPARE(form->focusWidget(), form->findChild<TextField*>("tfTime"));
}

// A driver tabs through the whole form; the app list is left by Tab, not stepped through.
void TestDeliveryEntry::tabVisitsTheFieldsInOrder()
{
    db = test::Fixture::empty(kReference);
    DeliveryEntry* form = openForm();
    form->tfDate->setFocus();
    QStringList seen;
    // Each pass records the widget that holds focus before pressing Tab on it, so the list shows
    // the order in which focus arrives.
    for (int i = 0; i < 17; ++i) {
        QWidget* w = QApplication::focusWidget();
        QVERIFY(w);
        seen << w->objectName();
        QTest::keyClick(w, Qt::Key_Tab);
    }
    QCOMPARE(seen, (QStringList{"tfDate", "tfTime", "tfName", "tfAddress", "pmBuildings", "pbAddBuilding",
                                "pmRestaurants", "pbAddRestaurant", "tfPay", "tfTip_App", "tfTip_Cash", "listApps",
                                "taComments", "cbReconPay", "cbReconTip", "pbSave", "tfDate"}));
    // Still 0 after passing through the list confirms that Tab left it instead of stepping to
    // another app.
    QCOMPARE(form->listApps->ListIndex(), 0);
}

// Rows give which popup to reload, the ID handed back, and the row expected to be chosen. ID 99
// exists in neither table, so the first row must be chosen.
void TestDeliveryEntry::handedBackRowIsSelected_data()
{
    QTest::addColumn<bool>("building");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("selected");
    QTest::newRow("building by ID") << true << qint64(1) << "Tower - 1 High St";
    QTest::newRow("unknown building: the first") << true << qint64(99) << "Annex - 4 Low Rd";
    QTest::newRow("restaurant by ID") << false << qint64(11) << "Taco Hut";
    QTest::newRow("unknown restaurant: the first") << false << qint64(99) << "Burger Barn";
}

void TestDeliveryEntry::handedBackRowIsSelected()
{
    QFETCH(bool, building);
    QFETCH(qint64, id);
    QFETCH(QString, selected);
    db = test::Fixture::empty(kReference);
    DeliveryEntry* form = openForm();
    PopupMenu* popup = building ? form->pmBuildings : form->pmRestaurants;
    // Selecting the last row first makes the check meaningful: an unknown ID must move the
    // selection to row 0, not leave this choice in place.
    popup->setListIndex(popup->ListCount() - 1);
    if (building)
        form->LoadBuildings(id);
    else
        form->LoadRestaurants(id);
    QCOMPARE(popup->Text(), selected);
    // Reloading must replace the rows, not append to them, so the counts stay at 3 and 2.
    QCOMPARE(popup->ListCount(), building ? 3 : 2);
    QCOMPARE(sink->events, QStringList());
}

// The default building is a row named "house" in any letter case. With no such row, the first row
// is chosen; with no buildings at all, nothing is chosen.
void TestDeliveryEntry::houseIsTheDefaultBuilding_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("selected");
    QTest::newRow("house in any case") << "INSERT INTO Building (Name, Address) VALUES ('Annex', 'a'), ('house', 'h'), ('Tower', 't')"
                                       << "house - h";
    // Popup order is 'Annex', 'HOUSE', 'House', since uppercase 'O' sorts before lowercase 'o'.
    // The last match in popup order wins, which is 'House' with address 'later'.
    QTest::newRow("the later of two") << "INSERT INTO Building (Name, Address) VALUES ('House', 'later'), ('HOUSE', 'earlier'), ('Annex', 'a')"
                                      << "House - later";
    QTest::newRow("no house: the first") << "INSERT INTO Building (Name, Address) VALUES ('Tower', 't'), ('Annex', 'a')"
                                         << "Annex - a";
    QTest::newRow("no buildings") << "" << "";
}

void TestDeliveryEntry::houseIsTheDefaultBuilding()
{
    QFETCH(QString, sql);
    QFETCH(QString, selected);
    // These fixtures carry only the given building rows and no apps, which is why the app list is
    // expected to be empty.
    db = test::Fixture::empty(sql);
    DeliveryEntry* form = openForm();
    QCOMPARE(form->pmBuildings->Text(), selected);
    if (selected.isEmpty())
        QCOMPARE(form->pmBuildings->ListIndex(), -1);
    // No services: the list stays empty and nothing is selected.
    QCOMPARE(form->listApps->ListCount(), 0);
    QCOMPARE(form->listApps->ListIndex(), -1);
}

// Matching is by prefix, ignoring case, against the popup text after its first " - ". With no
// match the selection is left as it was; with an empty field the first row is chosen. "12" picks
// Alpha Tower because "120 Main St" comes first, and "12 " picks Beta House because '0' is not a
// space.
void TestDeliveryEntry::addressSelectsBuilding_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    // Popup order: Alpha Tower, Beta House, North - East, Zed (no address); Zed selected first.
    QTest::newRow("1") << "1" << "Alpha Tower - 120 Main St";
    QTest::newRow("12") << "12" << "Alpha Tower - 120 Main St";
    QTest::newRow("12 and a space") << "12 " << "Beta House - 12 Oak Ave";
    QTest::newRow("case ignored") << "12 oak" << "Beta House - 12 Oak Ave";
    QTest::newRow("middle of an address") << "Main" << "Zed - ";
    QTest::newRow("typing past an address keeps its match") << "120 Main St North" << "Alpha Tower - 120 Main St";
    QTest::newRow("longer than every address") << "999 Long Street Name" << "Zed - ";
    // "5" matches nothing because the text after the first separator of "North - East - 5 Elm St"
    // is "East - 5 Elm St", while "East" in the next row does match.
    QTest::newRow("name with separator: address") << "5" << "Zed - ";
    QTest::newRow("name with separator: after it") << "East" << "North - East - 5 Elm St";
    QTest::newRow("emptied field: first row") << "1\b" << "Alpha Tower - 120 Main St";
}

void TestDeliveryEntry::addressSelectsBuilding()
{
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    db = test::Fixture::empty(
        "INSERT INTO Building (Name, Address) VALUES ('Alpha Tower', '120 Main St'), ('Beta House', '12 Oak Ave'), "
        "('North - East', '5 Elm St'), ('Zed', '')");
    DeliveryEntry* form = openForm();
    // Index 3 is Zed, so every row whose text matches nothing must still show Zed afterwards.
    form->pmBuildings->setListIndex(3);
    auto* address = form->findChild<TextField*>("tfAddress");
    // Keys are sent one at a time so matching runs after every keystroke; '\b' in the data stands
    // for a Backspace press.
    for (QChar ch : typed) {
        if (ch == '\b')
            QTest::keyClick(address, Qt::Key_Backspace);
        else
            QTest::keyClicks(address, QString(ch));
    }
    QCOMPARE(form->pmBuildings->Text(), selected);
}

void TestDeliveryEntry::totalsFollowLeavingAMoneyField()
{
    db = test::Fixture::empty(kReference);
    DeliveryEntry* form = openForm();
    auto* pay = form->findChild<TextField*>("tfPay");
    auto* tipApp = form->findChild<TextField*>("tfTip_App");
    auto* tipTotal = form->findChild<Label*>("lbTip_Total2");
    auto* revenue = form->findChild<Label*>("lbTotal_Revenue2");

    pay->setFocus();
    QTest::keyClicks(pay, "5");
    // Typing alone must leave both labels at 0.00, which is checked before any field is left.
    QTest::keyClicks(tipApp, "2.5");
    // Typing alone changes nothing.
    QCOMPARE(tipTotal->text(), QString("0.00"));
    QCOMPARE(revenue->text(), QString("0.00"));

    leave(tipApp);
    QCOMPARE(tipTotal->text(), QString("2.50"));
    QCOMPARE(revenue->text(), QString("7.50"));
    // The left field shows its amount with two decimals.
    QCOMPARE(tipApp->text(), QString("2.50"));

    // Revenue adds the pay to the total tip as shown, rounded to cents.
    tipApp->setFocus();
    tipApp->selectAll();
    QTest::keyClicks(tipApp, "1.005");
    // Before the field is left, its text stays exactly as typed, with three decimals.
    QCOMPARE(tipApp->text(), QString("1.005"));
    leave(tipApp);
    // The exact rounding of 1.005 is not pinned. Whatever the tip total label shows, revenue must
    // equal 5 plus that shown value to the cent, so the two labels can never disagree.
    QCOMPARE(revenue->text(), QString::number(5 + tipTotal->text().toDouble(), 'f', 2));
}

// Each row types an amount into the cash tip only, so the tip total, the revenue and the stored
// cash tip should all equal the amount read.
void TestDeliveryEntry::typedAmountsAreCleaned_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("total");
    QTest::addColumn<double>("stored");
    // An amount keeps its sign; "$" and thousands separators are read, not dropped.
    QTest::newRow("minus kept") << "-4" << "-4.00" << -4.0;
    QTest::newRow("thousands") << "1,250" << "1250.00" << 1250.0;
    QTest::newRow("dollar") << "$3" << "3.00" << 3.0;
    QTest::newRow("blanks around") << " 12.5 " << "12.50" << 12.5;
}

void TestDeliveryEntry::typedAmountsAreCleaned()
{
    QFETCH(QString, typed);
    QFETCH(QString, total);
    QFETCH(double, stored);
    db = test::Fixture::empty(kReference);
    DeliveryEntry* form = openForm();
    // Mode and date are set directly because Save needs both, and this test exercises only the
    // amount parsing.
    form->Mode = "Add";
    form->tfDate->setText("2024-03-05");
    auto* cash = form->findChild<TextField*>("tfTip_Cash");
    QTest::keyClicks(cash, typed);
    leave(cash);
    QCOMPARE(form->lbTip_Total2->text(), total);
    QCOMPARE(form->lbTotal_Revenue2->text(), total);
    form->findChild<QPushButton*>("pbSave")->click();
    QCOMPARE(sink->events, QStringList());
    QCOMPARE(db->value("Select Tip_Cash From Delivery").toDouble(), stored);
    QCOMPARE(db->value("Select Tip_Total From Delivery").toDouble(), stored);
    // With no pay, revenue equals the tip total, and both are stored as the same value.
    QCOMPARE(db->value("Select Tip_Total From Delivery"), db->value("Select Revenue From Delivery"));
}

// A full Add through the form. Quotes, tabs, a newline and a semicolon in the name and notes must
// be stored character for character. Afterwards the form closes and Deliveries opens on the saved
// day with the new row selected.
void TestDeliveryEntry::addStoresTheFormAndShowsTheDay()
{
    db = test::Fixture::empty(kReference);
    DeliveryEntry* form = openForm();
    form->Mode = "Add";
    form->tfDate->setText("2024-03-05");
    QTest::keyClicks(form->findChild<TextField*>("tfTime"), "1731");
    const QString name = "O'Brien \"Bob\"\tx";
    const QString notes = "Gate code 12#\nleave at door; 'ring' \"twice\"\tthanks";
    form->findChild<TextField*>("tfName")->setText(name);   // pasted
    // Typing "4 low" selects Annex through the address match, while the Address column stores the
    // text exactly as typed.
    QTest::keyClicks(form->findChild<TextField*>("tfAddress"), "4 low");
    QCOMPARE(form->pmBuildings->Text(), QString("Annex - 4 Low Rd"));
    // Index 1 of the restaurants is ID 11 and index 1 of the apps is ID 3, as the expected row
    // shows.
    form->pmRestaurants->setListIndex(1);
    form->listApps->setListIndex(1);
    auto* pay = form->findChild<TextField*>("tfPay");
    QTest::keyClicks(pay, "3.333");
    leave(pay);
    auto* tipApp = form->findChild<TextField*>("tfTip_App");
    QTest::keyClicks(tipApp, "1.111");
    leave(tipApp);
    auto* cash = form->findChild<TextField*>("tfTip_Cash");
    QTest::keyClicks(cash, "2.222");
    leave(cash);
    form->findChild<TextArea*>("taComments")->setText(notes);
    form->findChild<QCheckBox*>("cbReconTip")->setChecked(true);

    form->findChild<QPushButton*>("pbSave")->click();

    QCOMPARE(sink->events, QStringList());
    QCOMPARE(db->rows(kDeliveryColumns),
             QStringList{"2024-03-05|1731|" + name + "|4 low|3|11|3|3.333|1.111|2.222|3.33|6.66|" + notes + "|0|1"});
    // Popup tags are text, as the opening test shows, yet the stored IDs must have integer type.
    QCOMPARE(db->value("Select typeof(Building_ID) || typeof(Restaurant_ID) From Delivery"), QString("integerinteger"));
    // The form is gone; the Deliveries window shows the saved day.
    QVERIFY(!Window::existing<DeliveryEntry>());
    auto* list = Window::existing<Deliveries>();
    QVERIFY(list);
    QCOMPARE(list->StartDate, QString("2024-03-05"));
    // The list's row count and selection are checked only after test::settle.
    test::settle();
    auto* rows = list->findChild<ListBox*>("theList");
    QCOMPARE(rows->ListCount(), 1);
    // Column 99 of the list holds the delivery ID, so this checks that the new row is the selected
    // one.
    QCOMPARE(rows->Cell(rows->ListIndex(), 99), db->value("Select ID From Delivery"));
}

// Return triggers Save while the cash field still has focus and its focus-out has not run. Save
// must still count the 3, giving a tip total of 3 and revenue of 5 + 3 = 8.
void TestDeliveryEntry::saveWithFocusInMoneyFieldCountsIt()
{
    db = test::Fixture::empty(kReference);
    DeliveryEntry* form = openForm();
    form->Mode = "Add";
    form->tfDate->setText("2024-03-06");
    auto* pay = form->findChild<TextField*>("tfPay");
    QTest::keyClicks(pay, "5");
    leave(pay);
    auto* cash = form->findChild<TextField*>("tfTip_Cash");
    cash->setFocus();
    QTest::keyClicks(cash, "3");
    QCOMPARE(form->lbTip_Total2->text(), QString("0.00"));
    // Return in the field presses the default button "Save".
    QTest::keyClick(cash, Qt::Key_Return);
    QCOMPARE(db->rows("Select Pay, Tip_Cash, Tip_Total, Revenue From Delivery"), QStringList{"5.0|3.0|3.0|8.0"});
    QVERIFY(!Window::existing<DeliveryEntry>());
}

// An empty Mode saves as a new row. Its defaults come from the opening choices: building 2
// ('house'), restaurant 12 (first by name), app 7 (first by ListOrder), pay 0 and both reconcile
// flags 0.
void TestDeliveryEntry::formWithoutModeSavesAsAdd()
{
    db = test::Fixture::empty(kReference);
    DeliveryEntry* form = openForm();
    QVERIFY(form->Mode.isEmpty());
    form->tfDate->setText("2024-03-05");
    QTest::keyClicks(form->findChild<TextField*>("tfName"), "Ann");
    form->findChild<QPushButton*>("pbSave")->click();
    QCOMPARE(db->rows("Select Date, Name, Building_ID, Restaurant_ID, App_ID, Pay, Revenue, Recon_Pay From Delivery"),
             QStringList{"2024-03-05|Ann|2|12|7|0.0|0.0|0"});
    QVERIFY(!Window::existing<DeliveryEntry>());
}

void TestDeliveryEntry::editRewritesTheRow()
{
    // Row 41 refers to building, restaurant and app IDs that do not exist; it is used at the end
    // of the test.
    db = test::Fixture::empty(QString(kReference)
                              + "INSERT INTO Delivery (ID, Date, Time, Name, Address, Building_ID, Restaurant_ID, App_ID, Pay, "
                                "Tip_App, Tip_Cash, Tip_Total, Revenue, Notes, Recon_Pay, Recon_Tip) VALUES "
                                "(40, '2024-01-02', '1200', 'Kim', '1 High St', 1, 11, 3, 4.5, 2.004, 1, 3.004, 7.504, 'n', 1, 0);\n"
                                "INSERT INTO Delivery (ID, Date, Name, Building_ID, Restaurant_ID, App_ID) VALUES (41, '2024-01-02', 'Gone', 99, 98, 97)");
    DeliveryEntry* form = openForm();
    form->dbID = 40;
    form->Mode = "Edit";
    form->Show();
    form->LoadRecord();
    QCOMPARE(form->tfDate->text(), QString("2024-01-02"));
    QCOMPARE(form->findChild<TextField*>("tfName")->text(), QString("Kim"));
    // A loaded amount is shown as stored ("4.5"), while the labels show totals to two decimals, so
    // 3.004 appears as "3.00".
    QCOMPARE(form->findChild<TextField*>("tfPay")->text(), QString("4.5"));
    QCOMPARE(form->lbTip_Total2->text(), QString("3.00"));
    QCOMPARE(form->lbTotal_Revenue2->text(), QString("7.50"));
    QCOMPARE(form->pmBuildings->Text(), QString("Tower - 1 High St"));
    QCOMPARE(form->pmRestaurants->Text(), QString("Taco Hut"));
    // App ID 3 is the one named 'Grubby' in the reference data.
    QCOMPARE(form->listApps->Cell(form->listApps->ListIndex(), 0), QString("Grubby"));
    QVERIFY(form->cbReconPay->isChecked());
    QVERIFY(!form->cbReconTip->isChecked());

    // Reconciled elsewhere meanwhile: the boxes win. The amounts are untouched, so the
    // stored totals stay as they are.
    db->exec("Update Delivery Set Recon_Tip=1 Where ID=40");
    auto* name = form->findChild<TextField*>("tfName");
    name->selectAll();
    QTest::keyClicks(name, "Kimberly");
    form->findChild<QPushButton*>("pbSave")->click();

    QCOMPARE(sink->events, QStringList());
    QCOMPARE(db->rows(QString(kDeliveryColumns) + " Where ID=40"),
             QStringList{"2024-01-02|1200|Kimberly|1 High St|1|11|3|4.5|2.004|1.0|3.004|7.504|n|1|0"});
    // Still two rows, so Edit updated row 40 instead of inserting a new one.
    QCOMPARE(db->value("Select count(*) From Delivery"), QString("2"));
    QVERIFY(!Window::existing<DeliveryEntry>());
    QCOMPARE(Window::existing<Deliveries>()->StartDate, QString("2024-01-02"));
    auto* rows = Window::existing<Deliveries>()->findChild<ListBox*>("theList");
    QCOMPARE(rows->Cell(rows->ListIndex(), 99), QString("40"));

    // A delivery whose building, restaurant and app are gone shows none of them chosen.
    form = openForm();
    form->dbID = 41;
    form->Mode = "Edit";
    form->LoadRecord();
    QCOMPARE(form->pmBuildings->ListIndex(), -1);
    QCOMPARE(form->pmBuildings->Text(), QString());
    QCOMPARE(form->pmRestaurants->ListIndex(), -1);
    QCOMPARE(form->listApps->ListIndex(), -1);
}

// Loading an ID that has no row gives exactly one beep and leaves the form's typed text alone.
void TestDeliveryEntry::loadRecordOfMissingDeliveryOnlyBeeps()
{
    db = test::Fixture::empty(kReference);
    DeliveryEntry* form = openForm();
    QTest::keyClicks(form->findChild<TextField*>("tfName"), "kept");
    form->dbID = 5;
    form->Mode = "Edit";
    form->LoadRecord();
    QCOMPARE(sink->events, QStringList{"beep"});
    QCOMPARE(form->findChild<TextField*>("tfName")->text(), QString("kept"));
}

// Four ways a save can fail. The message expected in each row is generic; a trigger's RAISE(ABORT)
// reaches the application as a constraint failure, so its own text ('disk is full') is never
// shown.
void TestDeliveryEntry::failedSaveKeepsTheForm_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("noApp");
    QTest::addColumn<QString>("message");
    QTest::newRow("insert refused") << "Add"
                                    << "CREATE TRIGGER refuse BEFORE INSERT ON Delivery BEGIN SELECT RAISE(ABORT, 'disk is full'); END"
                                    << false << "The delivery could not be saved: the change breaks a rule of the database.";
    QTest::newRow("update refused") << "Edit"
                                    << "CREATE TRIGGER refuse BEFORE UPDATE ON Delivery BEGIN SELECT RAISE(ABORT, 'disk is full'); END"
                                    << false << "The delivery could not be saved: the change breaks a rule of the database.";
    // The delete runs after LoadRecord, so the form still holds row 40 when Save tries to update
    // it.
    QTest::newRow("edited row deleted") << "Edit" << "DELETE FROM Delivery" << false
                                        << "The delivery could not be saved: it is no longer in the database.";
    QTest::newRow("no app selected") << "Add" << "" << true << "The delivery could not be saved: no app is selected.";
}

void TestDeliveryEntry::failedSaveKeepsTheForm()
{
    QFETCH(QString, mode);
    QFETCH(QString, sql);
    QFETCH(bool, noApp);
    QFETCH(QString, message);
    db = test::Fixture::empty(QString(kReference)
                              + "INSERT INTO Delivery (ID, Date, Name, Building_ID, Restaurant_ID, App_ID, Pay) "
                                "VALUES (40, '2024-01-02', 'Kim', 1, 11, 3, 4.5)");
    DeliveryEntry* form = openForm();
    form->Mode = mode;
    form->dbID = 40;
    form->tfDate->setText("2024-01-02");
    // Only Edit loads the row. In Add the dbID of 40 is set but the save inserts, and the insert
    // trigger refuses it.
    if (mode == "Edit")
        form->LoadRecord();
    // The SQL runs after the form is set up, so the failure happens only at Save.
    if (!sql.isEmpty())
        db->exec(sql);
    if (noApp)
        form->listApps->setListIndex(-1);
    auto* name = form->findChild<TextField*>("tfName");
    name->selectAll();
    QTest::keyClicks(name, "Typed Name");
    auto* pay = form->findChild<TextField*>("tfPay");
    pay->selectAll();
    QTest::keyClicks(pay, "9.25");
    // A snapshot taken just before Save, to prove the failed save wrote nothing.
    const QStringList before = db->rows(kDeliveryColumns);

    form->findChild<QPushButton*>("pbSave")->click();

    QCOMPARE(sink->events, (QStringList{"beep", "msg:" + message}));
    QCOMPARE(Window::existing<DeliveryEntry>(), form);
    QCOMPARE(name->text(), QString("Typed Name"));
    // The pay was typed but never left, yet the revenue label shows 9.25. The totals are refreshed
    // from the typed amounts during Save even though the write then fails.
    QCOMPARE(form->lbTotal_Revenue2->text(), QString("9.25"));
    QCOMPARE(db->rows(kDeliveryColumns), before);
    // No Deliveries window opens, since a failed save leaves the driver on the form.
    QVERIFY(!Window::existing<Deliveries>());
}

// The save that first meets a damaged page says the damage, once, and nothing else; the
// file is not written.
void TestDeliveryEntry::saveThatFindsTheFileDamagedSaysItOnce()
{
    db = test::Fixture::empty(kReference);
    DeliveryEntry* form = openForm();
    form->Mode = "Add";
    form->tfDate->setText("2024-01-02");
    // Root page numbers of sqlite_master are counted from 1, so the table's page starts at (page -
    // 1) × 4096 bytes into the file.
    const int page = db->value("Select rootpage from sqlite_master where name='Delivery'").toInt();
    QByteArray bytes;
    {
        QFile f(db->path());
        // One page of filler bytes overwrites the Delivery table's root page, and the whole file
        // is then read back so it can be compared after the save.
        QVERIFY(f.open(QIODevice::ReadWrite) && f.seek((page - 1) * 4096));
        f.write(QByteArray(4096, char(0xab)));
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    auto* pay = form->findChild<TextField*>("tfPay");
    QTest::keyClicks(pay, "9.25");
    form->findChild<QPushButton*>("pbSave")->click();
    test::settle();

    // Exactly one beep and one damage message, the notice built for this file's path, with nothing
    // about the failed save itself.
    QCOMPARE(sink->events, (QStringList{"beep", "msg:" + DamageNotice(db->path())}));
    QCOMPARE(Window::existing<DeliveryEntry>(), form);
    QFile f(db->path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Byte-for-byte equality with the copy taken before Save shows the save wrote nothing to the
    // file.
    QCOMPARE(f.readAll(), bytes);
    code::ResetState();
}

void TestDeliveryEntry::amountsAndTotalsAreKeptToTheCentOrRefused_data()
{
    // The limits in every message are ±9,999,999,999,999.99, the largest values these tests accept
    // as kept to the cent.
    const QString range = "from -9,999,999,999,999.99 to 9,999,999,999,999.99";
    QTest::addColumn<QString>("pay");
    QTest::addColumn<QString>("tipApp");
    QTest::addColumn<QString>("tipCash");
    QTest::addColumn<QString>("refusal");      // empty: stored
    QTest::addColumn<QString>("focus");        // the field refused
    QTest::addColumn<QList<double>>("stored"); // Pay, Tip_App, Tip_Cash, Tip_Total, Revenue
    // 9,999,999,999,999.98 plus 0.01 is exactly the upper limit, so the row is stored.
    QTest::newRow("largest revenue kept") << "9999999999999.98" << "0.01" << "" << "" << ""
                                          << QList<double>{9999999999999.98, 0.01, 0, 0.01, 9999999999999.99};
    QTest::newRow("largest negative revenue kept")
        << "-9999999999999.98" << "" << "-0.01" << "" << ""
        << QList<double>{-9999999999999.98, 0, -0.01, -0.01, -9999999999999.99};
    QTest::newRow("largest tips kept") << "" << "9999999999999" << "0.99" << "" << ""
                                       << QList<double>{0, 9999999999999, 0.99, 9999999999999.99, 9999999999999.99};
    // 9,999,999,999,999.99 plus 0.01 reaches 10,000,000,000,000, one cent past the limit, so the
    // save is refused with focus on the pay field.
    QTest::newRow("revenue of ten trillion")
        << "9999999999999.99" << "0.01" << "" << "The total revenue is too large to keep to the cent: the pay and "
                                                 "tips must add up to a number " + range + "."
        << "tfPay" << QList<double>{};
    // A 0.005 tip rounds to one cent, which pushes the revenue to ten trillion, so it is refused
    // just like the row above.
    QTest::newRow("revenue rounds to ten trillion")
        << "9999999999999.99" << "0.005" << "" << "The total revenue is too large to keep to the cent: the pay and "
                                                  "tips must add up to a number " + range + "."
        << "tfPay" << QList<double>{};
    // The tips alone reach ten trillion. The message names the tip total, and focus goes to the
    // app tip field.
    QTest::newRow("tips of ten trillion")
        << "1" << "9999999999999.99" << "0.01" << "The total tip is too large to keep to the cent: the tips must add "
                                                   "up to a number " + range + "."
        << "tfTip_App" << QList<double>{};
    QTest::newRow("pay of ten trillion")
        << "10000000000000" << "0.01" << "" << "Please enter the pay as a number " + range
                                                   + "; a larger number is too large to keep to the cent."
        << "tfPay" << QList<double>{};
    // Separators are read here too, so this is exactly minus ten trillion, and it is refused as a
    // single amount.
    QTest::newRow("tip of minus ten trillion")
        << "" << "" << "-10,000,000,000,000.00" << "Please enter the tip in cash as a number " + range
                                                       + "; a larger number is too large to keep to the cent."
        << "tfTip_Cash" << QList<double>{};
}

// The totals come from the typed amounts, never from what a label shows: each amount and
// each total is kept to the cent, or the save is refused with a message saying it is too
// large, nothing written and the form kept.
void TestDeliveryEntry::amountsAndTotalsAreKeptToTheCentOrRefused()
{
    QFETCH(QString, pay);
    QFETCH(QString, tipApp);
    QFETCH(QString, tipCash);
    QFETCH(QString, refusal);
    QFETCH(QString, focus);
    QFETCH(QList<double>, stored);
    db = test::Fixture::empty(kReference);
    DeliveryEntry* form = openForm();
    form->Mode = "Add";
    form->tfDate->setText("2024-03-05");
    // Each field is focused and typed in turn; none is left by Tab before Save, so Save itself
    // must read the typed text.
    const QList<std::pair<const char*, QString>> typed{{"tfPay", pay}, {"tfTip_App", tipApp}, {"tfTip_Cash", tipCash}};
    for (const auto& [name, text] : typed) {
        auto* field = form->findChild<TextField*>(name);
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    form->pbSave->click();

    if (refusal.isEmpty()) {
        QCOMPARE(sink->events, QStringList());
        QVariantList values;
        for (double v : stored)
            values << v;
        // Comparing in SQL against bound doubles avoids depending on how large reals are printed
        // as text; each column must compare equal and yield 1.
        QCOMPARE(db->rows("Select Pay=?, Tip_App=?, Tip_Cash=?, Tip_Total=?, Revenue=? From Delivery", values),
                 QStringList{"1|1|1|1|1"});
        return;
    }
    QCOMPARE(sink->events, (QStringList{"beep", "msg:" + refusal}));
    QCOMPARE(db->value("Select count(*) From Delivery"), QString("0"));
    QCOMPARE(Window::existing<DeliveryEntry>(), form);
    // After a refusal, focus is on the field the message is about.
    QCOMPARE(QApplication::focusWidget(), form->findChild<TextField*>(focus));
    // Typed() still holds each text exactly as entered, so a refused save neither clears nor
    // reformats the fields.
    for (const auto& [name, text] : typed)
        QCOMPARE(form->findChild<MoneyField*>(name)->Typed(), text);
}

// A delivery whose amounts are not touched keeps its stored totals, however large and
// whatever they are, also when the driver passes through the money fields; a changed
// amount brings the totals computed from the amounts.
void TestDeliveryEntry::untouchedAmountsKeepTheStoredTotals()
{
    // Row 40 has a pay of 1e15, beyond the accepted range; row 41 has totals to three decimals.
    // Both must survive untouched saves as they are.
    db = test::Fixture::empty(QString(kReference)
                              + "INSERT INTO Delivery (ID, Date, Time, Name, Address, Building_ID, Restaurant_ID, App_ID, "
                                "Pay, Tip_App, Tip_Cash, Tip_Total, Revenue, Notes, Recon_Pay, Recon_Tip) VALUES "
                                "(40, '2024-01-02', '1200', 'Kim', '', 1, 11, 3, 1e15, 0, 0, 0, 1e15, '', 0, 0), "
                                "(41, '2024-01-02', '1300', 'Lee', '', 1, 11, 3, 4.5, 2.004, 1, 3.004, 7.504, '', 1, 0)");
    auto edit = [&](qint64 id) {
        DeliveryEntry* form = openForm();
        form->dbID = id;
        form->Mode = "Edit";
        form->LoadRecord();
        return form;
    };
    // Every save below that changes no amount must leave the table identical to this snapshot.
    const QStringList before = db->rows("Select * From Delivery");

    DeliveryEntry* form = edit(40);
    QCOMPARE(form->lbTotal_Revenue2->text(), QString("1000000000000000.00"));
    form->pbSave->click();
    // take() returns the events and clears them, so each step checks only what its own save
    // signalled.
    QCOMPARE(sink->take(), QStringList());
    QCOMPARE(db->rows("Select * From Delivery"), before);
    QCOMPARE(db->value("Select Revenue = 1e15 From Delivery Where ID=40"), QString("1"));

    // Tabbing through the money fields recomputes nothing of what is stored.
    form = edit(41);
    // Leaving each money field reformats it, but that alone is not a change, so the stored 3.004
    // and 7.504 must stay.
    for (const char* name : {"tfPay", "tfTip_App", "tfTip_Cash"})
        leave(form->findChild<TextField*>(name));
    QCOMPARE(form->lbTip_Total2->text(), QString("3.00"));
    form->pbSave->click();
    QCOMPARE(sink->take(), QStringList());
    QCOMPARE(db->rows("Select * From Delivery"), before);

    // A changed tip: the totals follow the amounts; beside a pay of 1e15 the revenue is too
    // large to keep to the cent.
    form = edit(41);
    auto* cash = form->findChild<TextField*>("tfTip_Cash");
    cash->setFocus();
    cash->selectAll();
    QTest::keyClicks(cash, "2");
    form->pbSave->click();
    QCOMPARE(sink->take(), QStringList());
    // Changing the cash tip to 2 makes the totals follow the amounts: 2.004 + 2 gives a tip total
    // of 4.00, and 4.5 + 4.00 gives revenue of 8.5.
    QCOMPARE(db->rows("Select Tip_Cash, Tip_Total, Revenue From Delivery Where ID=41"), QStringList{"2.0|4.0|8.5"});
    form = edit(40);
    auto* tip = form->findChild<TextField*>("tfTip_App");
    tip->setFocus();
    // Any added tip beside a pay of 1e15 is a changed amount, so the revenue is recomputed and
    // falls outside the limit.
    QTest::keyClicks(tip, "1");
    form->pbSave->click();
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:The total revenue is too large to keep to the cent: the pay and tips "
                                                "must add up to a number from -9,999,999,999,999.99 to 9,999,999,999,999.99."}));
    // The refused save wrote nothing: the app tip is still 0.0 and the revenue is still 1e15.
    QCOMPARE(db->value("Select Tip_App || '|' || (Revenue = 1e15) From Delivery Where ID=40"), QString("0.0|1"));
}

// IDs are spliced as written into the INSERT, where NULL means none stored. Only IDs 1, 11 and 3
// exist among these, so any other value refers to a row that is gone.
void TestDeliveryEntry::missingReferenceIsKept_data()
{
    QTest::addColumn<QString>("ids");        // Building_ID, Restaurant_ID, App_ID as stored
    QTest::addColumn<QString>("refusal");    // empty: saved
    QTest::newRow("building gone") << "99, 11, 3" << "";
    QTest::newRow("restaurant gone") << "1, 98, 3" << "";
    QTest::newRow("app gone") << "1, 11, 97" << "";
    QTest::newRow("all gone") << "99, 98, 97" << "";
    // None stored is none chosen: the form asks for one.
    QTest::newRow("no building") << "NULL, 11, 3" << "The delivery could not be saved: no building is selected.";
    QTest::newRow("no app") << "1, 11, NULL" << "The delivery could not be saved: no app is selected.";
}

// A delivery naming a building, restaurant or app that is gone shows none of it chosen; an
// untouched save writes the stored ID back, never another record's, and a choice made
// afterwards is written instead.
void TestDeliveryEntry::missingReferenceIsKept()
{
    QFETCH(QString, ids);
    QFETCH(QString, refusal);
    db = test::Fixture::empty(QString(kReference)
                              + "INSERT INTO Delivery (ID, Date, Time, Name, Address, Building_ID, Restaurant_ID, App_ID, "
                                "Pay, Tip_App, Tip_Cash, Tip_Total, Revenue, Notes, Recon_Pay, Recon_Tip) "
                                "VALUES (40, '2024-01-02', '1200', 'Kim', '', " + ids + ", 4.5, 1, 0, 1, 5.5, '', 0, 0)");
    // quote() returns integers and NULL as the same literal text used in the data rows, so the
    // result compares directly with ids, for example "99, 11, 3".
    const QString columns = "Select quote(Building_ID) || ', ' || quote(Restaurant_ID) || ', ' || quote(App_ID) "
                            "From Delivery Where ID=40";
    const QStringList before = db->rows("Select * From Delivery");
    auto edit = [&] {
        DeliveryEntry* form = openForm();
        form->dbID = 40;
        form->Mode = "Edit";
        form->LoadRecord();
        return form;
    };
    DeliveryEntry* form = edit();
    const QStringList stored = ids.split(", ");
    // An entry is chosen exactly when its stored ID exists in the reference data.
    QCOMPARE(form->pmBuildings->ListIndex() < 0, stored[0] != "1");
    QCOMPARE(form->pmRestaurants->ListIndex() < 0, stored[1] != "11");
    QCOMPARE(form->listApps->ListIndex() < 0, stored[2] != "3");
    // The screenshot's file name comes from the data tag, for example
    // "entry-missing-building-gone.png".
    test::saveShot(form, "entry-missing-" + QString(QTest::currentDataTag()).replace(' ', '-') + ".png");
    form->pbSave->click();
    if (!refusal.isEmpty()) {
        QCOMPARE(sink->take(), (QStringList{"beep", "msg:" + refusal}));
        QCOMPARE(db->rows("Select * From Delivery"), before);
        QCOMPARE(Window::existing<DeliveryEntry>(), form);
        return;
    }
    QCOMPARE(sink->take(), QStringList());
    // An untouched save writes the stored IDs back, missing ones included, so the whole table
    // stays identical.
    QCOMPARE(db->rows("Select * From Delivery"), before);
    QCOMPARE(db->value(columns), ids);

    // Chosen again, the new building, restaurant and app are written.
    form = edit();
    // Index 0 of each list is building 3, restaurant 12 and app 7, which gives the expected "3,
    // 12, 7".
    form->pmBuildings->setListIndex(0);
    form->pmRestaurants->setListIndex(0);
    form->listApps->setListIndex(0);
    form->pbSave->click();
    QCOMPARE(sink->take(), QStringList());
    QCOMPARE(db->value(columns), QString("3, 12, 7"));
}

// The added column shows the edited delivery's IDs with the missing one replaced by row 0 of its
// list: building 3, restaurant 12 or app 7.
void TestDeliveryEntry::addNeverTakesOverAMissingReference_data()
{
    QTest::addColumn<QString>("ids");        // Building_ID, Restaurant_ID, App_ID of the edited delivery
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("added");      // those of the new delivery once the missing one is chosen
    QTest::newRow("building gone") << "99, 11, 3" << "no building is selected." << "3|11|3";
    QTest::newRow("restaurant gone") << "1, 98, 3" << "no restaurant is selected." << "1|12|3";
    QTest::newRow("app gone") << "1, 11, 97" << "no app is selected." << "1|11|7";
}

// Add Delivery with the form still showing an edited delivery whose building, restaurant or
// app is gone: the new delivery starts with that one not chosen, and Save asks for it rather
// than storing the missing record's ID; the choices still shown are kept.
void TestDeliveryEntry::addNeverTakesOverAMissingReference()
{
    QFETCH(QString, ids);
    QFETCH(QString, refusal);
    QFETCH(QString, added);
    // The delivery is dated today so that it appears as row 0 of the Deliveries list that the test
    // double-clicks.
    const QString today = XDate::today().SQLDate();
    db = test::Fixture::empty(QString(kReference)
                              + "INSERT INTO Delivery (ID, Date, Time, Name, Address, Building_ID, Restaurant_ID, App_ID, "
                                "Pay, Tip_App, Tip_Cash, Tip_Total, Revenue, Notes, Recon_Pay, Recon_Tip) "
                                "VALUES (40, '" + today + "', '1200', 'Kim', '', " + ids + ", 4.5, 1, 0, 1, 5.5, '', 0, 0)");
    const QStringList before = db->rows("Select * From Delivery");
    auto* list = Window::instance<Deliveries>();
    test::settle();
    // Double-clicking a listed delivery opens the Delivery Entry form on it.
    test::doubleClickCell(test::listOf(list), 0, 1);
    DeliveryEntry* form = Window::existing<DeliveryEntry>();
    QVERIFY(form);
    QCOMPARE(form->tfName->text(), QString("Kim"));

    // Add Delivery reuses the open form, as the next check shows, which keeps the edited
    // delivery's other fields such as the name.
    test::button(list, "pbAddDelivery")->click();
    QCOMPARE(Window::existing<DeliveryEntry>(), form);
    form->pbSave->click();
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:The delivery could not be saved: " + refusal}));
    QCOMPARE(db->rows("Select * From Delivery"), before);
    QCOMPARE(Window::existing<DeliveryEntry>(), form);

    // Chosen now, it is stored with the new delivery; the edited one stays as it was.
    if (form->pmBuildings->ListIndex() < 0)
        form->pmBuildings->setCurrentIndex(0);
    if (form->pmRestaurants->ListIndex() < 0)
        form->pmRestaurants->setCurrentIndex(0);
    if (form->listApps->ListIndex() < 0) {
        const QRect cell = form->listApps->visualRect(form->listApps->model()->index(0, 0));
        QTest::mouseClick(form->listApps->viewport(), Qt::LeftButton, {}, cell.center());
    }
    form->pbSave->click();
    QCOMPARE(sink->take(), QStringList());
    // The first row is the edited delivery, unchanged; the second is the new one, named 'Kim' with
    // the IDs from the added column.
    QCOMPARE(db->rows("Select Name, Building_ID, Restaurant_ID, App_ID From Delivery Order By ID"),
             (QStringList{"Kim|" + QString(ids).replace(", ", "|"), "Kim|" + added}));
}

// The default geometry is 100,100 and 435 × 557. Growing the window by 165 × 143 widens the list
// and the comments, moves them and Save down, and leaves Save's x at 345.
void TestDeliveryEntry::windowStateRow()
{
    db = test::Fixture::empty(kReference);
    DeliveryEntry* form = openForm();
    QCOMPARE(form->Top(), 100);
    QCOMPARE(form->Left(), 100);
    QCOMPARE(form->Width(), 435);
    QCOMPARE(form->Height(), 557);
    form->setWidth(600);
    form->setHeight(700);
    // Growing the window grows the app list and moves Save down, not to the right.
    QCOMPARE(form->listApps->width(), 138 + 165);
    QCOMPARE(form->listApps->height(), 154 + 143);
    QCOMPARE(form->pbSave->pos(), QPoint(345, 524 + 143));
    QCOMPARE(form->taComments->geometry(), QRect(112, 388 + 143, 303 + 165, 100));
    // Closing writes the window's geometry to WindowPositions without saving a delivery.
    form->Close();
    QCOMPARE(db->rows("Select Top, Left, Height, Width From WindowPositions Where Name='Delivery Entry'"),
             QStringList{"100|100|700|600"});
    QCOMPARE(db->value("Select count(*) From Delivery"), QString("0"));

    // With a stored position of 0,0 and a size of 500 × 300, reopening keeps Left 0 and Width 500
    // but uses the default Top of 100 and Height of 557.
    db->exec("Update WindowPositions Set Top=0, Left=0, Height=300, Width=500 Where Name='Delivery Entry'");
    form = openForm();
    QCOMPARE(form->Top(), 100);
    QCOMPARE(form->Left(), 0);
    QCOMPARE(form->Height(), 557);
    QCOMPARE(form->Width(), 500);
}

// Creates the application object that the widgets need and runs every test slot in declaration
// order.
QTEST_MAIN(TestDeliveryEntry)
#include "tst_deliveryentry.moc"
