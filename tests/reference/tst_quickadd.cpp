// Enter New Building and Enter New Restaurant: what they store, how they hand the new
// row back to Delivery Entry, and what they keep when a save cannot be done.
#include <QtTest>

#include <QPushButton>

#include "TestSupport.h"
#include "deliveries/DeliveryEntry.h"
#include "reference/EnterBuilding.h"
#include "reference/EnterRestaurant.h"

using namespace corvella;

namespace {
// Seed data for every test: buildings 1 and 2, restaurant 11 and three cuisines. The tests rely on
// the next new building getting ID 3 and the next restaurant ID 12. The cuisine popup is expected
// to list by name (Burgers, Mexican, Thai), so index 2 is Thai.
const char* kReference =
    "INSERT INTO Building (ID, Name, Address) VALUES (1, 'House', 'home'), (2, 'Annex', '4 Low Rd');\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID) VALUES (11, 'Taco Hut', 2);\n"
    "INSERT INTO Cuisine (ID, Name) VALUES (1, 'Thai'), (2, 'Mexican'), (3, 'Burgers');\n";
} // namespace

class TestQuickAdd : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void addButtonsShowOneDialogEach();
    void buildingIsHandedBackSelected();
    void buildingCreatesTheFormWhenClosed();
    void buildingNeedsAName();
    void restaurantIsHandedBackSelected();
    void restaurantNeedsANameAndACuisine();
    void failedInsertKeepsTheDialog_data();
    void failedInsertKeepsTheDialog();

private:
    // Records beeps as "beep" and message boxes as "msg:<text>". It is installed fresh in init(),
    // so each test sees only its own events.
    test::RecordingSink* sink = nullptr;
    // Each test creates its own database from kReference. It is dropped in cleanup() only after
    // all windows are closed, so no window is still open when the data goes away.
    std::unique_ptr<test::Fixture> db;
};

void TestQuickAdd::init()
{
    sink = test::installSink();
}

void TestQuickAdd::cleanup()
{
    test::closeAllWindows();
    db.reset();
}

// Clicking Add a second time must bring back the open dialog with its half-typed text, not a new
// empty one. The first open is expected at top 250, left 550.
void TestQuickAdd::addButtonsShowOneDialogEach()
{
    db = test::Fixture::empty(kReference);
    auto* form = Window::instance<DeliveryEntry>();
    form->findChild<QPushButton*>("pbAddBuilding")->click();
    auto* dialog = Window::existing<EnterBuilding>();
    QVERIFY(dialog);
    QCOMPARE(dialog->Title(), QString("Enter New Building"));
    QCOMPARE(dialog->Top(), 250);
    QCOMPARE(dialog->Left(), 550);
    QTest::keyClicks(dialog->findChild<TextField*>("tfName"), "Half typed");
    form->findChild<QPushButton*>("pbAddBuilding")->click();
    QCOMPARE(Window::existing<EnterBuilding>(), dialog);
    QCOMPARE(dialog->findChild<TextField*>("tfName")->text(), QString("Half typed"));
    // Counts the open EnterBuilding windows, which proves the second click did not create a hidden
    // duplicate.
    int count = 0;
    for (Window* w : Window::openWindows())
        count += qobject_cast<EnterBuilding*>(w) != nullptr;
    QCOMPARE(count, 1);

    form->findChild<QPushButton*>("pbAddRestaurant")->click();
    auto* restaurant = Window::existing<EnterRestaurant>();
    QVERIFY(restaurant);
    QCOMPARE(restaurant->Title(), QString("Enter New Restaurant"));
    auto* cuisine = restaurant->findChild<PopupMenu*>("pmCuisine");
    // All three seeded cuisines are listed, and the first by name is shown at the start.
    QCOMPARE(cuisine->ListCount(), 3);
    QCOMPARE(cuisine->Text(), QString("Burgers"));
    // Opening the dialogs must not beep or show a message.
    QCOMPARE(sink->events, QStringList());
}

void TestQuickAdd::buildingIsHandedBackSelected()
{
    db = test::Fixture::empty(kReference);
    auto* form = Window::instance<DeliveryEntry>();
    // In Add mode with text typed on the form, saving a building may change only the building
    // popup and must leave the form's own fields alone.
    form->Mode = "Add";
    QTest::keyClicks(form->findChild<TextField*>("tfName"), "typed on the form");
    // Selects the first building so the test can show that the selection moves to the new row.
    form->pmBuildings->setListIndex(0);
    auto* dialog = Window::instance<EnterBuilding>();
    // Quotes and an apostrophe must be stored as typed, with no lost or doubled characters.
    QTest::keyClicks(dialog->findChild<TextField*>("tfName"), "Zed's \"Tower\"");
    // The trailing blank is part of the value and must not be trimmed.
    QTest::keyClicks(dialog->findChild<TextField*>("tfAddress"), "9 Pine St ");
    dialog->findChild<QPushButton*>("pbSave")->click();

    QCOMPARE(sink->events, QStringList());
    QVERIFY(!Window::existing<EnterBuilding>());
    // An empty Notes column shows as nothing after the last "|".
    QCOMPARE(db->rows("Select Name, Address, Notes From Building Where ID=3"),
             QStringList{"Zed's \"Tower\"|9 Pine St |"});
    QCOMPARE(form->pmBuildings->ListCount(), 3);
    // Popup entries read "Name - Address". The new row is appended as the third entry, at index 2.
    QCOMPARE(form->pmBuildings->List(2), QString("Zed's \"Tower\" - 9 Pine St "));
    QCOMPARE(form->pmBuildings->ListIndex(), 2);
    QCOMPARE(form->findChild<TextField*>("tfName")->text(), QString("typed on the form"));
}

// With no Delivery Entry open, saving a building opens one so the new row has a popup to go into.
void TestQuickAdd::buildingCreatesTheFormWhenClosed()
{
    db = test::Fixture::empty(kReference);
    auto* dialog = Window::instance<EnterBuilding>();
    QTest::keyClicks(dialog->findChild<TextField*>("tfName"), "Annex");
    QTest::keyClicks(dialog->findChild<TextField*>("tfAddress"), "4 Low Rd");
    dialog->findChild<QPushButton*>("pbSave")->click();
    auto* form = Window::existing<DeliveryEntry>();
    QVERIFY(form);
    // Two buildings with the same name and address: the new one is selected.
    QCOMPARE(form->pmBuildings->ListCount(), 3);
    // The new row duplicates building 2 exactly, so only the row tag (the ID) shows that the new
    // row, 3, was chosen rather than the first text match.
    QCOMPARE(form->pmBuildings->RowTag(form->pmBuildings->ListIndex()).toString(), QString("3"));
}

// A missing name beeps, shows the message and keeps the dialog and its address. Nothing is
// inserted and no Delivery Entry is opened.
void TestQuickAdd::buildingNeedsAName()
{
    db = test::Fixture::empty(kReference);
    auto* dialog = Window::instance<EnterBuilding>();
    QTest::keyClicks(dialog->findChild<TextField*>("tfAddress"), "12 Oak Ave");
    dialog->findChild<QPushButton*>("pbSave")->click();
    QCOMPARE(sink->events, (QStringList{"beep", "msg:Please enter a name."}));
    QCOMPARE(Window::existing<EnterBuilding>(), dialog);
    QCOMPARE(dialog->findChild<TextField*>("tfAddress")->text(), QString("12 Oak Ave"));
    QCOMPARE(db->value("Select count(*) From Building"), QString("2"));
    QVERIFY(!Window::existing<DeliveryEntry>());

    // A single blank is a name.
    QTest::keyClicks(dialog->findChild<TextField*>("tfName"), " ");
    dialog->findChild<QPushButton*>("pbSave")->click();
    // Appending '|' makes the stored single blank visible in the result.
    QCOMPARE(db->value("Select Name || '|' From Building Where ID=3"), QString(" |"));
}

void TestQuickAdd::restaurantIsHandedBackSelected()
{
    db = test::Fixture::empty(kReference);
    auto* form = Window::instance<DeliveryEntry>();
    auto* dialog = Window::instance<EnterRestaurant>();
    QTest::keyClicks(dialog->findChild<TextField*>("tfName"), "Aardvark Grill");
    dialog->findChild<PopupMenu*>("pmCuisine")->setListIndex(2);   // Thai
    dialog->findChild<QPushButton*>("pbSave")->click();

    QCOMPARE(sink->events, QStringList());
    QVERIFY(!Window::existing<EnterRestaurant>());
    // typeof shows that the cuisine is stored as its integer ID, 1 for Thai, not as the cuisine
    // name or as text.
    QCOMPARE(db->rows("Select ID, Name, Cuisine_ID, typeof(Cuisine_ID) From Restaurant Where Name='Aardvark Grill'"),
             QStringList{"12|Aardvark Grill|1|integer"});
    QCOMPARE(form->pmRestaurants->Text(), QString("Aardvark Grill"));
    // "Aardvark Grill" sorts before "Taco Hut", so the new restaurant lands at index 0 of a
    // two-entry list.
    QCOMPARE(form->pmRestaurants->ListIndex(), 0);
    QCOMPARE(form->pmRestaurants->ListCount(), 2);
}

void TestQuickAdd::restaurantNeedsANameAndACuisine()
{
    db = test::Fixture::empty(kReference);
    auto* dialog = Window::instance<EnterRestaurant>();
    // An empty name with a cuisine present gives only a beep, no message. take() also clears the
    // events for the next check.
    dialog->findChild<QPushButton*>("pbSave")->click();
    QCOMPARE(sink->take(), QStringList{"beep"});
    QCOMPARE(Window::existing<EnterRestaurant>(), dialog);
    // Closing the dialog makes the next instance() build a new one that reads the now-empty
    // Cuisine table.
    dialog->Close();

    db->exec("DELETE FROM Cuisine");
    dialog = Window::instance<EnterRestaurant>();
    QCOMPARE(dialog->findChild<PopupMenu*>("pmCuisine")->ListCount(), 0);
    QTest::keyClicks(dialog->findChild<TextField*>("tfName"), "Nowhere");
    dialog->findChild<QPushButton*>("pbSave")->click();
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:Please enter a cuisine in the Cuisines window first."}));
    QCOMPARE(Window::existing<EnterRestaurant>(), dialog);
    // The refused save leaves only the seeded restaurant.
    QCOMPARE(db->value("Select count(*) From Restaurant"), QString("1"));
}

void TestQuickAdd::failedInsertKeepsTheDialog_data()
{
    // The same failure is run once through each dialog.
    QTest::addColumn<bool>("building");
    QTest::newRow("building") << true;
    QTest::newRow("restaurant") << false;
}

void TestQuickAdd::failedInsertKeepsTheDialog()
{
    QFETCH(bool, building);
    db = test::Fixture::empty(kReference);
    const QString table = building ? "Building" : "Restaurant";
    // The trigger aborts every insert on the chosen table, so the save reaches the database and
    // fails there.
    db->exec("CREATE TRIGGER refuse BEFORE INSERT ON " + table + " BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    auto* form = Window::instance<DeliveryEntry>();
    PopupMenu* popup = building ? form->pmBuildings : form->pmRestaurants;
    // Selects the last entry so the test can check that a failed save does not move the selection.
    popup->setListIndex(popup->ListCount() - 1);
    const int before = popup->ListIndex();
    Window* dialog = building ? static_cast<Window*>(Window::instance<EnterBuilding>())
                              : static_cast<Window*>(Window::instance<EnterRestaurant>());
    QTest::keyClicks(dialog->findChild<TextField*>("tfName"), "Kept Name");
    dialog->findChild<QPushButton*>("pbSave")->click();

    const QString what = building ? "building" : "restaurant";
    // The failure is reported with a beep and a message naming the kind of row. The dialog stays
    // open with its typed name.
    QCOMPARE(sink->events, (QStringList{"beep", "msg:The " + what + " could not be saved: the change breaks a rule of the database."}));
    QVERIFY(!dialog->isClosed());
    QCOMPARE(dialog->findChild<TextField*>("tfName")->text(), QString("Kept Name"));
    QCOMPARE(popup->ListIndex(), before);
}

QTEST_MAIN(TestQuickAdd)
#include "tst_quickadd.moc"
