// The Drill Down window: loading by kind with the app condition, the selected row, the
// cells, editing and notes from its list, and the geometry shared by every Drill Down.
#include <QtTest>

#include "TestSupport.h"
#include "analyzer/DrillDown.h"
#include "deliveries/DeliveryEntry.h"
#include "platform/ListBox.h"
#include "store/Shared.h"
#include "widgets/Notes.h"

#include <QHeaderView>

using namespace corvella;

namespace {

// Reference rows the deliveries point at. The IDs are not consecutive (apps 1 and 3, buildings 1
// and 12, restaurants 1 and 7), and CD has the lower ListOrder. The Building, Restaurant and
// one-app cases filter on these IDs, and cellsAndTips expects these names and abbreviations in its
// cells.
const QString kReference = QStringLiteral(
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (1, 'Alpha Bites', 'AB', 1, 'True');\n"
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (3, 'Chow Direct', 'CD', 0, 'True');\n"
    "INSERT INTO Building (ID, Name, Address) VALUES (1, 'Harbor Tower', '');\n"
    "INSERT INTO Building (ID, Name, Address) VALUES (12, 'Elm Court', '');\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID, Active) VALUES (1, 'Taco Loco', 1, 'True');\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID, Active) VALUES (7, 'Golden Wok', 2, 'True');\n");

// Writes a double with up to 17 significant digits, enough for the SQL literal to read back as the
// same double. The stored pay and tips are then exactly the values the expected cells and sums are
// worked from.
QString num(double v)
{
    return QString::number(v, 'g', 17);
}

// Builds one Delivery INSERT. Tip_Total and Revenue are derived here, not by the database: pay
// 4.25 with tips 0.99 and 12.5 stores 13.49 and 17.74. Both reconciliation flags are always 0, and
// pay defaults to 5.
QString delivery(qint64 id, const QString& date, const QString& time, const QString& name, qint64 building, int restaurant,
                 qint64 app, double pay = 5, double tipApp = 0, double tipCash = 0, const QString& notes = QString())
{
    // QString::arg fills the lowest remaining placeholder first, so the second .arg(id) lands in
    // %5 and delivery 3's address reads "3 Main St". Each quote in the name is doubled, so O'Hare
    // is written as O''Hare inside its literal; the notes go in as given.
    return QStringLiteral("INSERT INTO Delivery (ID, Date, Time, Name, Address, Building_ID, Restaurant_ID, App_ID, "
                          "Pay, Tip_App, Tip_Cash, Tip_Total, Revenue, Notes, Recon_Pay, Recon_Tip) VALUES "
                          "(%1, '%2', '%3', '%4', '%5 Main St', %6, %7, %8, %9, %10, %11, %12, %13, '%14', 0, 0);\n")
        .arg(id)
        .arg(date, time, QString(name).replace("'", "''"))
        .arg(id)
        .arg(building)
        .arg(restaurant)
        .arg(app)
        .arg(num(pay), num(tipApp), num(tipCash), num(tipApp + tipCash), num(pay + tipApp + tipCash), notes);
}

// Deliveries for every kind: days, weeks, months, quarters and years, two apps, two
// buildings, two restaurants and two customers (one with an apostrophe).
const QString kDeliveries =
    delivery(1, "2017-03-05", "12:00", "Ann", 1, 1, 1) + delivery(2, "2017-03-05", "09:00", "O'Hare", 12, 7, 3)
    + delivery(3, "2017-03-06", "10:00", "Ann", 12, 1, 3) + delivery(4, "2017-03-12", "23:59", "Bob", 1, 7, 1)
    + delivery(5, "2017-03-13", "00:01", "Ann", 1, 1, 1) + delivery(6, "2017-04-01", "10:00", "Bob", 12, 7, 3)
    + delivery(7, "2017-06-30", "22:00", "ann", 1, 1, 1) + delivery(8, "2017-07-01", "10:00", "Bob", 1, 7, 3)
    + delivery(9, "2018-03-05", "10:00", "Ann", 12, 1, 1);

// Reads column 99 through test::column. The expected lists in these tests show that it gives each
// row's delivery ID, in list order.
QStringList ids(ListBox* list)
{
    return test::column(list, 99);
}

using test::column;

} // namespace

// Each slot builds its own fixture database and sink; cleanup closes every window before dropping
// the fixture.
class TestDrillDown : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void loadsByKind_data();
    void loadsByKind();
    void selectsTheRowAsked();
    void cellsAndTips();
    void failuresShowTheMessage();
    void opensWithDefaultsAndSharesItsRow();
    void storedGeometryWithinLimits();
    void editNotesAndSort();
    void keysBeyondDoublePrecision();
    void suppliedSampleScreenshot();

private:
    DrillDown* open();
    // Shared across slots. Most slots install a fresh sink themselves, and open() installs one
    // only while none has been set.
    test::RecordingSink* sink = nullptr;
    // Owns the current slot's database. cleanup resets it only after the windows are closed,
    // because closing a Drill Down writes its WindowPositions row into this database.
    std::unique_ptr<test::Fixture> fx;
};

void TestDrillDown::initTestCase()
{
    test::showFrame(1600, 900);
}

void TestDrillDown::cleanup()
{
    test::closeAllWindows();
    fx.reset();
}

// As a report opens one: create, show, title, then load.
DrillDown* TestDrillDown::open()
{
    // Installed lazily, so a slot that called installSink beforehand keeps its own sink and the
    // events already recorded on it.
    if (!sink)
        sink = test::installSink();
    // Window::open takes the new DrillDown and returns it as a Window, hence the cast back. The
    // caller titles and loads it as each slot needs.
    auto* d = static_cast<DrillDown*>(Window::open(new DrillDown));
    d->Show();
    return d;
}

// The columns are the report kind, the key a report row passes, an optional end date, the app ID
// and the delivery IDs expected in list order. The one-app rows show that "0" stands for all apps.
void TestDrillDown::loadsByKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("toDate");
    QTest::addColumn<QString>("appID");
    QTest::addColumn<QStringList>("expected");
    // Deliveries 1 (12:00) and 2 (09:00) share the day, so time order lists 2 before 1.
    QTest::newRow("daily, in time order") << "Daily" << "2017-03-05" << "" << "0" << QStringList{"2", "1"};
    QTest::newRow("daily of one app") << "Daily" << "2017-03-05" << "" << "3" << QStringList{"2"};
    // Both ends count: delivery 4 at 23:59 on the 12th is in, and delivery 5 at 00:01 on the 13th
    // is out.
    QTest::newRow("weekly, both days included") << "Weekly" << "2017-03-06" << "2017-03-12" << "0" << QStringList{"3", "4"};
    QTest::newRow("weekly of one app") << "Weekly" << "2017-03-06" << "2017-03-12" << "3" << QStringList{"3"};
    // The whole range travels in key, with toDate left empty. App 1 keeps delivery 4 and drops
    // delivery 3, which belongs to app 3.
    QTest::newRow("weekly as one quoted pair") << "Weekly" << "'2017-03-06' and '2017-03-12'" << "" << "1" << QStringList{"4"};
    // Delivery 7 on June 30 at 22:00 is in; delivery 8 on July 1 is out.
    QTest::newRow("quarterly") << "Quarterly" << "2017-04-01" << "2017-06-30" << "0" << QStringList{"6", "7"};
    QTest::newRow("quarterly as one quoted pair") << "Quarterly" << "'2017-01-01' and '2017-03-31'" << "" << "0"
                                                  << QStringList{"2", "1", "3", "4", "5"};
    QTest::newRow("monthly") << "Monthly" << "2017-03" << "" << "0" << QStringList{"2", "1", "3", "4", "5"};
    // Of March's five deliveries, 1, 4 and 5 belong to app 1.
    QTest::newRow("monthly of one app") << "Monthly" << "2017-03" << "" << "1" << QStringList{"1", "4", "5"};
    QTest::newRow("yearly") << "Yearly" << "2018" << "" << "0" << QStringList{"9"};
    // Building 12 holds deliveries 2, 3, 6 and 9, across both years.
    QTest::newRow("building") << "Building" << "12" << "" << "0" << QStringList{"2", "3", "6", "9"};
    // Only delivery 9 is both in building 12 and of app 1.
    QTest::newRow("building of one app") << "Building" << "12" << "" << "1" << QStringList{"9"};
    QTest::newRow("restaurant") << "Restaurant" << "7" << "" << "0" << QStringList{"2", "4", "6", "8"};
    // The tip reports group a customer's deliveries without regard to letter case.
    QTest::newRow("aces, the customer") << "Aces" << "Ann" << "" << "0" << QStringList{"1", "3", "5", "7", "9"};
    // "aNN" matches Ann and also delivery 7's lower-case "ann".
    QTest::newRow("aces, the customer in any case") << "Aces" << "aNN" << "" << "0"
                                                    << QStringList{"1", "3", "5", "7", "9"};
    // The quote in the key is matched as text and finds O'Hare's single delivery.
    QTest::newRow("stiffs, a name with an apostrophe") << "Stiffs" << "O'Hare" << "" << "0" << QStringList{"2"};
    // An empty result is not a failure: the slot also checks that no message was recorded.
    QTest::newRow("a period row without deliveries") << "Daily" << "2019-01-01" << "" << "0" << QStringList{};
    // The key is matched as a value, so the quoted condition inside it finds no customer and
    // raises no message.
    QTest::newRow("a key that is sql finds nothing") << "Aces" << "x' or '1'='1" << "" << "0" << QStringList{};
}

void TestDrillDown::loadsByKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(QString, toDate);
    QFETCH(QString, appID);
    QFETCH(QStringList, expected);
    fx = test::Fixture::empty(kReference + kDeliveries);
    // Reinstalled so that each data row starts with no events; open() then keeps this sink.
    sink = test::installSink();
    DrillDown* d = open();
    // Titled before loading, as a report does it; the load must leave the title as set.
    d->setTitle("Drill Down - row - All");
    // The leading 0 is the delivery ID to select; selectsTheRowAsked shows that 0 selects the last
    // row.
    d->LoadDeliveries(0, kind, key, appID, toDate);
    QCOMPARE(ids(d->theList), expected);
    QStringList numbers;
    // Column 0 numbers the rows 1 to n in list order, whatever their IDs.
    for (int i = 1; i <= expected.size(); ++i)
        numbers << QString::number(i);
    QCOMPARE(column(d->theList, 0), numbers);
    QCOMPARE(d->Title(), QString("Drill Down - row - All"));
    // Any message, question or other recorded event fails the row.
    QVERIFY(sink->events.isEmpty());
}

void TestDrillDown::selectsTheRowAsked()
{
    fx = test::Fixture::empty(kReference + kDeliveries);
    sink = test::installSink();
    DrillDown* d = open();
    // With ID 0, the last of the five March rows is selected (index 4), and only that row.
    d->LoadDeliveries(0, "Monthly", "2017-03", "0");
    QCOMPARE(d->theList->ListCount(), 5);
    QCOMPARE(d->theList->ListIndex(), 4);
    QCOMPARE(d->theList->SelCount(), 1);
    // In March's order 2, 1, 3, 4, 5, delivery 3 sits at index 2.
    d->LoadDeliveries(3, "Monthly", "2017-03", "0");
    QCOMPARE(d->theList->ListIndex(), 2);
    QCOMPARE(d->theList->SelCount(), 1);
    // Delivery 8 is in July and not in the list, so nothing is selected.
    d->LoadDeliveries(8, "Monthly", "2017-03", "0");
    QCOMPARE(d->theList->ListIndex(), -1);
    // A second load starts again from an empty list, numbered from 1.
    QCOMPARE(column(d->theList, 0), (QStringList{"1", "2", "3", "4", "5"}));
    // A day without deliveries leaves the list empty and the selection at -1.
    d->LoadDeliveries(0, "Daily", "2020-01-01", "0");
    QCOMPARE(d->theList->ListCount(), 0);
    QCOMPARE(d->theList->ListIndex(), -1);
    QVERIFY(sink->events.isEmpty());
}

void TestDrillDown::cellsAndTips()
{
    // Five deliveries on one day, one per hour, so the list order is 1 to 5. Delivery 1 has zero
    // pay and markup in its note, 2 has both tips, 3 has negative tips and 4 an exact zero cash
    // tip. Delivery 5 is inserted directly, with building and app IDs that no reference row has, a
    // NULL restaurant, a NULL note and no reconciliation values.
    fx = test::Fixture::empty(
        kReference + delivery(1, "2019-05-01", "10:00", "Ann", 12, 7, 3, 0, 0.5, 0, "Gate <b>7</b>")
        + delivery(2, "2019-05-01", "11:00", "Bob", 1, 1, 1, 4.25, 0.99, 12.5)
        + delivery(3, "2019-05-01", "12:00", "Cy", 1, 1, 1, 3, -0.25, -2.5)
        + delivery(4, "2019-05-01", "13:00", "Di", 1, 1, 1, 3, 1, 0)
        // Its places and app are gone, or were never set.
        + "INSERT INTO Delivery (ID, Date, Time, Name, Address, Building_ID, Restaurant_ID, App_ID, Pay, Tip_App, "
          "Tip_Cash, Tip_Total, Revenue, Notes) VALUES (5, '2019-05-01', '14:00', 'Ed', '5 Main St', 99, NULL, 98, "
          "6, 0, 0, 0, 6, NULL);\n");
    sink = test::installSink();
    // The headings exist before anything is loaded.
    DrillDown* d = open();
    QStringList headings;
    for (int c = 0; c < 14; ++c)
        headings << d->theList->Heading(c);
    QCOMPARE(headings.join("|"), QString("#|Date|Time|Name|Address|Building|Restaurant|App|Pay|Tip in App|"
                                         "Tip in Cash|Total Tip|Total Revenue|Notes"));
    d->LoadDeliveries(0, "Daily", "2019-05-01", "0");
    QStringList rows;
    // Each row's 14 cells are joined by "|". Row 2 carries the derived figures: 0.99 + 12.5 =
    // 13.49 and 4.25 + 13.49 = 17.74. Row 3 keeps its signs: 3 - 0.25 - 2.5 = 0.25. Pay shows 0.00
    // in row 1, while zero tips are blank. Row 5's unmatched places and app and its NULL note give
    // empty cells, and row 1's note keeps its markup in the cell text.
    for (int r = 0; r < d->theList->ListCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 14; ++c)
            cells << d->theList->Cell(r, c);
        rows << cells.join("|");
    }
    // Every tip but an exact 0 shows its amount, as in the Delivery Analyzer.
    QCOMPARE(rows, (QStringList{
                       "1|2019-05-01|10:00|Ann|1 Main St|Elm Court|Golden Wok|CD|0.00|0.50||0.50|0.50|Gate <b>7</b>",
                       "2|2019-05-01|11:00|Bob|2 Main St|Harbor Tower|Taco Loco|AB|4.25|0.99|12.50|13.49|17.74|",
                       "3|2019-05-01|12:00|Cy|3 Main St|Harbor Tower|Taco Loco|AB|3.00|-0.25|-2.50|-2.75|0.25|",
                       "4|2019-05-01|13:00|Di|4 Main St|Harbor Tower|Taco Loco|AB|3.00|1.00||1.00|4.00|",
                       "5|2019-05-01|14:00|Ed|5 Main St||||6.00||||6.00|"}));
    QVERIFY(sink->events.isEmpty());
}

void TestDrillDown::failuresShowTheMessage()
{
    fx = test::Fixture::empty(kReference + kDeliveries);
    sink = test::installSink();
    DrillDown* d = open();
    // A list is loaded first, so the empty list after the failed load shows that a failure also
    // clears the earlier rows.
    d->LoadDeliveries(0, "Daily", "2017-03-05", "0");
    // A kind that no report passes.
    d->LoadDeliveries(0, "Hourly", "2017-03-05", "0");
    QCOMPARE(d->theList->ListCount(), 0);
    // take() returns the events recorded so far and starts a new record, so the later check sees
    // only what follows.
    QCOMPARE(sink->take(), QStringList{"msg:Something went wrong in DrillDown.LoadDeliveries()."});

    // Without its database the window still opens, and its load reports the failure.
    code::DBFile = fx->folder() + "/missing.sqlite";
    // Opens at its default width even though its database file is missing.
    DrillDown* lost = open();
    QVERIFY(lost->isOpen());
    QCOMPARE(lost->Width(), 1300);
    // Two messages, in order: the database file could not be opened, then the LoadDeliveries
    // failure.
    lost->LoadDeliveries(0, "Daily", "2017-03-05", "0");
    QCOMPARE(sink->take(), (QStringList{"msg:Can't open Corvella.sqlite database file.",
                                        "msg:Something went wrong in DrillDown.LoadDeliveries()."}));
    QCOMPARE(lost->theList->ListCount(), 0);
}

void TestDrillDown::opensWithDefaultsAndSharesItsRow()
{
    fx = test::Fixture::empty(kReference + kDeliveries);
    sink = test::installSink();
    DrillDown* first = open();
    // A new window has the plain title and the default geometry of 1300 by 250 at 100, 100.
    QCOMPARE(first->Title(), QString("Drill Down"));
    // DoneLoading is already set when open() returns.
    QVERIFY(first->DoneLoading);
    QCOMPARE(first->Top(), 100);
    QCOMPARE(first->Left(), 100);
    QCOMPARE(first->Width(), 1300);
    QCOMPARE(first->Height(), 250);
    QCOMPARE(first->theList->ColumnWidths(), QString("30,70,40,100,150,150,150,40,50,75,75,75,85,*"));
    // The list covers the whole window, from its corner.
    QCOMPARE(first->theList->geometry(), QRect(0, 0, 1300, 250));

    // A second window is open at the same time; each load below fills only its own list.
    DrillDown* second = open();
    first->setTitle("Drill Down - 2017-03-05 - All");
    first->LoadDeliveries(0, "Daily", "2017-03-05", "0");
    second->setTitle("Drill Down - 2017 - CD");
    // The 2017 deliveries of app 3 are 2, 3, 6 and 8; delivery 9 is in 2018.
    second->LoadDeliveries(0, "Yearly", "2017", "3");
    QCOMPARE(ids(first->theList), (QStringList{"2", "1"}));
    QCOMPARE(ids(second->theList), (QStringList{"2", "3", "6", "8"}));

    // Only the second window's geometry and column widths change before both are closed.
    second->setTop(60);
    second->setLeft(0);
    second->setWidth(1400);
    second->setHeight(500);
    second->theList->setColumnWidths("30,70,40,100,150,150,150,40,50,75,75,75,99,*");
    // The first window closes first, so the single WindowPositions row ends up holding what the
    // second window had when it closed last.
    first->Close();
    second->Close();
    // One row for every Drill Down, under its fixed name, whatever the titles; Open is never written.
    QCOMPARE(fx->rows("Select Name, Top, Left, Height, Width, List1Columns, Open from WindowPositions"),
             QStringList{"Drill Down|60|0|500|1400|30,70,40,100,150,150,150,40,50,75,75,75,99,*|"});

    // A new window reads that row back: position, size and column widths.
    DrillDown* third = open();
    QCOMPARE(third->Top(), 60);
    QCOMPARE(third->Left(), 0);
    QCOMPARE(third->Width(), 1400);
    QCOMPARE(third->Height(), 500);
    QCOMPARE(third->theList->ColumnWidths(), QString("30,70,40,100,150,150,150,40,50,75,75,75,99,*"));
    test::settle();
    // Column 12's stored width of 99 is used as it is.
    QCOMPARE(third->theList->horizontalHeader()->sectionSize(12), 99);
    // The stored 70 pixels, or more where a date needs more to show whole.
    QCOMPARE(third->theList->horizontalHeader()->sectionSize(1), qMax(70, third->theList->ColumnMinimumWidth(1)));
    QVERIFY(sink->events.isEmpty());
}

void TestDrillDown::storedGeometryWithinLimits()
{
    // A stored row with top 0, left -5, height 100, width 900 and empty column widths.
    fx = test::Fixture::empty(kReference + kDeliveries
                              + "INSERT INTO WindowPositions (Name, Top, Left, Height, Width, List1Columns) VALUES "
                                "('Drill Down', 0, -5, 100, 900, '');\n");
    sink = test::installSink();
    DrillDown* d = open();
    // Each stored value is replaced here: top and left by 100, height by 250 and width by 1300.
    // The empty column widths stay empty.
    QCOMPARE(d->Top(), 100);
    QCOMPARE(d->Left(), 100);
    QCOMPARE(d->Height(), 250);
    QCOMPARE(d->Width(), 1300);
    QCOMPARE(d->theList->ColumnWidths(), QString());
    QVERIFY(sink->events.isEmpty());
}

void TestDrillDown::editNotesAndSort()
{
    // Three deliveries on one day, listed by time. Row 0 is Ann (ID 4, pay 3, a note with markup),
    // row 1 is Bob (ID 6, pay 9) and row 2 is Cy (ID 8, pay 5).
    fx = test::Fixture::empty(kReference + delivery(4, "2019-05-01", "10:00", "Ann", 1, 1, 1, 3, 0, 0, "Ring <i>twice</i>")
                              + delivery(6, "2019-05-01", "11:00", "Bob", 1, 1, 1, 9, 0, 0)
                              + delivery(8, "2019-05-01", "12:00", "Cy", 1, 1, 1, 5, 0, 0));
    sink = test::installSink();
    DrillDown* d = open();
    d->LoadDeliveries(0, "Daily", "2019-05-01", "0");
    // The rows must be laid out before visualRect can give a point to click.
    test::settle();

    // A double click opens the delivery in Delivery Entry, in "Edit" mode.
    const QModelIndex bob = d->theList->model()->index(1, 3);
    // Bob's row maps to delivery 6, which opens with his name filled in.
    QTest::mouseDClick(d->theList->viewport(), Qt::LeftButton, {}, d->theList->visualRect(bob).center());
    auto* entry = Window::existing<DeliveryEntry>();
    QVERIFY(entry);
    QCOMPARE(entry->Mode, QString("Edit"));
    QCOMPARE(entry->dbID, qint64(6));
    QCOMPARE(entry->tfName->text(), QString("Bob"));

    // Nothing selected: no delivery to open.
    d->theList->clearSelection();
    // Zeroed so that a 0 still there after the signal shows that no delivery was handed over.
    entry->dbID = 0;
    // The signal is emitted directly, without a click, while no row is selected.
    emit d->theList->DoubleClick();
    QCOMPARE(entry->dbID, qint64(0));

    // Notes cells open viewers; other cells only select.
    for (int row : {0, 1}) {
        const QModelIndex i = d->theList->model()->index(row, 13);
        // Clicks the Notes cells of Ann and Bob. Bob's note is empty, yet a viewer opens for it
        // too.
        QTest::mouseClick(d->theList->viewport(), Qt::LeftButton, {}, d->theList->visualRect(i).center());
    }
    const QModelIndex cy = d->theList->model()->index(2, 4);
    // A click in the Address cell of Cy's row only moves the selection.
    QTest::mouseClick(d->theList->viewport(), Qt::LeftButton, {}, d->theList->visualRect(cy).center());
    test::settle();
    QStringList notes;
    // Exactly two viewers are expected, sorted so that the order they opened in does not matter.
    for (Window* o : Window::openWindows())
        if (auto* n = qobject_cast<Notes*>(o))
            notes << n->taNotes->Text();
    notes.sort();
    QCOMPARE(notes, (QStringList{"", "Ring <i>twice</i>"}));
    // The last click left Cy's row selected.
    QCOMPARE(d->theList->ListIndex(), 2);

    // The list does not follow an edit; revenue sorts largest first, names as text.
    fx->exec("UPDATE Delivery SET Name = 'Zed' WHERE ID = 6");
    // sectionClicked is a signal, emitted here directly to sort by Total Revenue. Revenues of 9, 5
    // and 3 give Bob, Cy, Ann, and the row still reads Bob although the database now says Zed.
    d->theList->horizontalHeader()->sectionClicked(12);
    QCOMPARE(column(d->theList, 3), (QStringList{"Bob", "Cy", "Ann"}));
    // Names sort ascending, as text.
    d->theList->horizontalHeader()->sectionClicked(3);
    QCOMPARE(column(d->theList, 3), (QStringList{"Ann", "Bob", "Cy"}));
    QVERIFY(sink->events.isEmpty());
}

// Building, app and delivery IDs above 2^53, where a double can no longer tell neighbours
// apart: the list holds exactly the key's deliveries, and a double click edits its own row.
void TestDrillDown::keysBeyondDoublePrecision()
{
    // low is 2^53, and high, one above it, rounds to low as a double. Deliveries low and high are
    // both in building high and of app high. Delivery 3 is in building low and delivery 4 is of
    // app low, so a building or app compared as a double would take one of them in.
    const qint64 low = Q_INT64_C(9007199254740992), high = low + 1;
    fx = test::Fixture::empty(
        kReference
        + QStringLiteral("INSERT INTO App (ID, Name, Abbreviation, ListOrder) VALUES (%1, 'Low', 'LO', 5), (%2, 'High', 'HI', 6);\n"
                         "INSERT INTO Building (ID, Name, Address) VALUES (%1, 'Low House', ''), (%2, 'High House', '');\n")
              .arg(low)
              .arg(high)
        + delivery(low, "2019-05-01", "10:00", "Low", high, 1, high) + delivery(high, "2019-05-01", "11:00", "High", high, 1, high)
        + delivery(3, "2019-05-01", "12:00", "Other", low, 1, high) + delivery(4, "2019-05-01", "13:00", "Else", high, 1, low));
    sink = test::installSink();
    DrillDown* d = open();
    // The building key and the app ID are both passed as the text of high.
    d->LoadDeliveries(0, "Building", QString::number(high), QString::number(high));
    test::settle();
    // Only low and high are listed, in time order: 10:00, then 11:00.
    QCOMPARE(ids(d->theList), (QStringList{QString::number(low), QString::number(high)}));

    const QModelIndex second = d->theList->model()->index(1, 3);
    // Row 1 must open delivery high, not low, which a double could not tell apart from it.
    QTest::mouseDClick(d->theList->viewport(), Qt::LeftButton, {}, d->theList->visualRect(second).center());
    auto* entry = Window::existing<DeliveryEntry>();
    QVERIFY(entry);
    QCOMPARE(entry->dbID, high);
    QCOMPARE(entry->tfName->text(), QString("High"));
    QVERIFY(sink->events.isEmpty());
}

void TestDrillDown::suppliedSampleScreenshot()
{
    // Fixture::supplied gives a sample database, which is expected to hold deliveries in June
    // 2026.
    fx = test::Fixture::supplied();
    sink = test::installSink();
    DrillDown* d = open();
    d->setTitle("Drill Down - 2026-06 - All");
    d->LoadDeliveries(0, "Monthly", "2026-06", "0");
    QVERIFY(d->theList->ListCount() > 0);
    test::settle();
    // Saves an image of the laid-out window under the given file name.
    test::saveShot(d, "drill-down.png");
    QVERIFY(sink->events.isEmpty());
}

QTEST_MAIN(TestDrillDown)
#include "tst_drilldown.moc"
