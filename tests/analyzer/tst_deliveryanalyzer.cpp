// The Delivery Analyzer: the filtered list and its statistics, the reload rules of the
// filters, the date pickers and "All", period stepping, subtotal, export, the row actions
// and the window state.
#include <QtTest>

#include "TestSupport.h"
#include "analyzer/DeliveryAnalyzer.h"
#include "analyzer/DeliveryList.h"
#include "deliveries/DeliveryEntry.h"
#include "platform/Controls.h"
#include "platform/ListBox.h"
#include "platform/XDate.h"
#include "store/Shared.h"
#include "widgets/CalendarPicker.h"
#include "widgets/Notes.h"

#include <QHeaderView>
#include <QMdiSubWindow>

using namespace corvella;

namespace {

// Two apps (CD listed before AB), two buildings and two restaurants.
const QString kReference = QStringLiteral(
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (1, 'Alpha Bites', 'AB', 1, 'True');\n"
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (2, 'Chow Direct', 'CD', 0, 'True');\n"
    "INSERT INTO Building (ID, Name, Address) VALUES (1, 'Harbor Tower', '1 Harbor Way');\n"
    "INSERT INTO Building (ID, Name, Address) VALUES (2, 'Elm Court', '9 Elm St');\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID, Active) VALUES (1, 'Taco Loco', 1, 'True');\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID, Active) VALUES (2, 'Golden Wok', 2, 'True');\n");

// Seventeen significant digits make the SQL literal read back as the same double; the default
// six-digit form would turn 1.0049 or 27.835-style sums into different stored values and change
// the rounding checks.
QString num(double v)
{
    return QString::number(v, 'g', 17);
}

// A delivery; the total tip and the revenue are the sums of its parts.
QString delivery(int id, const QString& date, const QString& time, const QString& name, const QString& address,
                 const QString& building, const QString& restaurant, const QString& app, double pay,
                 double tipApp, double tipCash, const QString& notes = QString())
{
    // The single-argument arg(id) fills %1 first, then each multi-argument arg fills the lowest
    // remaining markers in one pass (%2 to %8, then %9 to %14). Quotes are doubled only in the
    // name and notes; building, restaurant and app arrive as text so they go in unquoted.
    // Recon_Pay and Recon_Tip are always 0. For pay 8 and tipApp 2 the row stores Tip_Total 2 and
    // Revenue 10.
    return QStringLiteral("INSERT INTO Delivery (ID, Date, Time, Name, Address, Building_ID, Restaurant_ID, App_ID, "
                          "Pay, Tip_App, Tip_Cash, Tip_Total, Revenue, Notes, Recon_Pay, Recon_Tip) VALUES "
                          "(%1, '%2', '%3', '%4', '%5', %6, %7, %8, %9, %10, %11, %12, %13, '%14', 0, 0);\n")
        .arg(id)
        .arg(date, time, QString(name).replace("'", "''"), address, building, restaurant, app)
        .arg(num(pay), num(tipApp), num(tipCash), num(tipApp + tipCash), num(pay + tipApp + tipCash),
             QString(notes).replace("'", "''"));
}

// The stored state row of the window.
QString stateRow(int top, int left, int height, int width, const QString& widths, const QString& app,
                 const QString& start, const QString& end)
{
    // List1Columns holds the fourteen list column widths as a comma list ending in "*". App is the
    // abbreviation shown in the app popup, or "All". StartDate and EndDate are the texts of the
    // two date fields.
    return QStringLiteral("INSERT INTO WindowPositions (Name, Top, Left, Height, Width, List1Columns, App, StartDate, "
                          "EndDate) VALUES ('Delivery Analyzer', %1, %2, %3, %4, '%5', '%6', '%7', '%8');\n")
        .arg(top)
        .arg(left)
        .arg(height)
        .arg(width)
        .arg(widths, app, start, end);
}

using test::column;

// Each entry reads "text=tag", so one comparison checks both the order of a popup and the ID
// behind each row. An empty tag leaves nothing after "=", as in "All=" for the building and
// restaurant popups.
QStringList popupRows(PopupMenu* pm)
{
    QStringList out;
    for (int i = 0; i < pm->ListCount(); ++i)
        out << pm->List(i) + "=" + pm->RowTag(i).toString();
    return out;
}

// A range wide enough for every test delivery.
const QString kWide = stateRow(100, 100, 478, 1195, "30,70,40,100,150,150,150,40,50,75,75,75,85,*", "All",
                               "2000-01-01", "2030-12-31");

} // namespace

// QtTest runs the private slots in the order declared. A slot ending in _data fills the rows for
// the slot of the same name, which then runs once per row. cleanup runs after every test, so each
// test builds its own database in fx.
class TestDeliveryAnalyzer : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test.
    void initTestCase();
    // Runs after each test and after each data row.
    void cleanup();

    void refusesToOpenWithoutDeliveries();
    void opensFromItsStoredState();
    void opensWithoutAStoredRow();
    void listsCellsAndStatistics();
    void filters_data();
    void filters();
    void popupsReloadAndFilterTogether();
    void dateFieldsReloadOnlyOnACompleteRange();
    void blanksAroundDatesAreIgnored_data();
    void blanksAroundDatesAreIgnored();
    void allTakesTheWholeRangeAndLoadsOnce();
    void pickWritesTheChosenDay();
    void stepping_data();
    void stepping();
    void stepCaptionsAndFreshWindow();
    void firstAndLastWithoutDeliveriesOnlyBeep();
    void subtotalOfSelectedRows();
    void subtotalAddsTheStoredRevenues_data();
    void subtotalAddsTheStoredRevenues();
    void statisticsRoundHalfUp_data();
    void statisticsRoundHalfUp();
    void failuresShowTheirMessages();
    void exportCopiesTheListAsShown();
    void editNotesAndHelp();
    void numericColumnsSortLargestFirst();
    void stateIsSavedAndTheLayoutFollowsResizing();
    void suppliedSampleScreenshot();

private:
    // Installs a fresh sink, then opens or reaches the analyzer and lets pending events run, so
    // the first load is finished before the caller checks anything.
    DeliveryAnalyzer* open();
    // Clicks a cell through the mouse, so the view's own click handling runs.
    void clickCell(DeliveryAnalyzer* w, int row, int col);
    // Sets a field's text one key at a time, so a handler that reacts to each change sees every
    // partial text.
    void setText(TextField* f, const QString& text);
    // Records what the user would see: "msg:", "beep", "modal:" and "url:" events, plus the
    // clipboard text. onModal can stand in for running a dialog, and take() returns the events and
    // empties the list.
    test::RecordingSink* sink = nullptr;
    // The database of the current test; it is dropped in cleanup after the windows are closed.
    std::unique_ptr<test::Fixture> fx;
};

void TestDeliveryAnalyzer::initTestCase()
{
    // A 1500 by 900 frame is shown once, and every window of the run opens inside it.
    test::showFrame(1500, 900);
}

void TestDeliveryAnalyzer::cleanup()
{
    // Windows close while the fixture still exists, because closing the analyzer writes its
    // WindowPositions row, as blanksAroundDatesAreIgnored reads back.
    test::closeAllWindows();
    fx.reset();
}

DeliveryAnalyzer* TestDeliveryAnalyzer::open()
{
    // A new sink per open keeps the events of earlier windows out of this window's checks.
    sink = test::installSink();
    // Export ends every line with this value; exportCopiesTheListAsShown expects "\r\n".
    code::CRLF = QStringLiteral("\r\n");
    // Returns the open analyzer if there is one, as opensFromItsStoredState checks, and otherwise
    // creates it.
    auto* w = Window::instance<DeliveryAnalyzer>();
    // Lets queued events run, so the layout and the first load are complete before the caller
    // checks them.
    test::settle();
    return w;
}

void TestDeliveryAnalyzer::clickCell(DeliveryAnalyzer* w, int row, int col)
{
    test::settle();
    // A settle before reading geometry keeps the cell rectangle current. Scrolling the cell into
    // view makes its visualRect lie inside the viewport, where the click lands.
    const QModelIndex i = w->theList->model()->index(row, col);
    w->theList->scrollTo(i);
    QTest::mouseClick(w->theList->viewport(), Qt::LeftButton, {}, w->theList->visualRect(i).center());
    test::settle();
}

// Replaces a field's text the way a driver does: select all, then type.
void TestDeliveryAnalyzer::setText(TextField* f, const QString& text)
{
    // Selecting all first makes the first typed character replace the old text. Each character
    // arrives as its own key event, so handlers run per character; the date test relies on this
    // when nine characters do not reload and the tenth does.
    f->setFocus();
    f->selectAll();
    // Typing an empty string would send no key and leave the old text selected, so an empty value
    // is written as a Delete over the selection.
    if (text.isEmpty())
        QTest::keyClick(f, Qt::Key_Delete);
    else
        QTest::keyClicks(f, text);
}

// Reference rows only, no deliveries: the window must close itself with a message.
void TestDeliveryAnalyzer::refusesToOpenWithoutDeliveries()
{
    fx = test::Fixture::empty(kReference);
    sink = test::installSink();
    // A QPointer, because the window deletes itself once events run, and a plain pointer would
    // dangle.
    QPointer<DeliveryAnalyzer> w = Window::instance<DeliveryAnalyzer>();
    // instance still returns the object, already closed and with DoneLoading false. Its deletion
    // waits for the event loop.
    QVERIFY(w->isClosed());
    QVERIFY(!w->DoneLoading);
    test::settle();
    // After the events have run, the guarded pointer is null and no analyzer is registered.
    QVERIFY(!w);
    QVERIFY(!Window::existing<DeliveryAnalyzer>());
    QCOMPARE(sink->events, QStringList{"msg:Please enter some deliveries first."});
    // The early close leaves no state behind.
    QCOMPARE(fx->value("Select count(*) from WindowPositions where Name='Delivery Analyzer'"), QString("0"));

    // Without its database file it says so, never that there are no deliveries, and stays
    // closed.
    code::DBFile = fx->folder() + "/missing.sqlite";
    // A fresh sink, so only the message of the second attempt is compared.
    sink = test::installSink();
    // The database path now points at a file that is not in the fixture folder.
    w = Window::instance<DeliveryAnalyzer>();
    QVERIFY(w->isClosed());
    QCOMPARE(sink->events, QStringList{"msg:Can't open Corvella.sqlite database file."});
}

void TestDeliveryAnalyzer::opensFromItsStoredState()
{
    // The stored row asks for top -20, left -5, height 100 and width 800, app AB and January 2019.
    // Delivery 2 is app CD and delivery 3 is in February, so only Ann should load.
    fx = test::Fixture::empty(kReference + delivery(1, "2019-01-10", "10:00", "Ann", "1 Main St", "1", "1", "1", 5, 1, 0)
                              + delivery(2, "2019-01-11", "10:00", "Bob", "2 Main St", "1", "1", "2", 6, 0, 0)
                              + delivery(3, "2019-02-11", "10:00", "Cy", "3 Main St", "1", "1", "1", 7, 0, 0)
                              + stateRow(-20, -5, 100, 800, "30,70,40,100,150,150,150,40,50,75,75,75,60,*", "AB",
                                         "2019-01-01", "2019-01-31"));
    auto* w = open();
    QVERIFY(w->isOpen());
    QVERIFY(w->DoneLoading);
    QCOMPARE(w->Title(), QString("Delivery Analyzer"));
    // Geometry within its limits: top and left at 100, the minimum size.
    QCOMPARE(w->Top(), 100);
    QCOMPARE(w->Left(), 100);
    QCOMPARE(w->Width(), 1195);
    QCOMPARE(w->Height(), 258);
    QCOMPARE(w->theList->height(), 105);
    // The stored widths, which differ from the designed 85 in the thirteenth column, are applied
    // as stored.
    QCOMPARE(w->theList->ColumnWidths(), QString("30,70,40,100,150,150,150,40,50,75,75,75,60,*"));
    // Apps in list order, the stored choice selected; places by name.
    QCOMPARE(popupRows(w->pmApp), (QStringList{"All=0", "CD=2", "AB=1"}));
    QCOMPARE(w->pmApp->Text(), QString("AB"));
    QCOMPARE(popupRows(w->pmRestaurant), (QStringList{"All=", "Golden Wok=2", "Taco Loco=1"}));
    QCOMPARE(popupRows(w->pmBuilding), (QStringList{"All=", "Elm Court=2", "Harbor Tower=1"}));
    QCOMPARE(w->pmRestaurant->Text(), QString("All"));
    // The first load used the stored range and app.
    QCOMPARE(w->tfStartDate->text(), QString("2019-01-01"));
    QCOMPARE(w->tfEndDate->text(), QString("2019-01-31"));
    QCOMPARE(column(w->theList, 3), QStringList{"Ann"});
    // A normal open produces no message, beep or dialog.
    QVERIFY(sink->events.isEmpty());

    // Opening again reaches the same window without reloading it.
    fx->exec(delivery(4, "2019-01-12", "10:00", "Dee", "4 Main St", "1", "1", "1", 7, 0, 0));
    // Dee, added after the open, also fits AB and January, yet the count stays 1: reaching the
    // open window does not reload its list.
    QCOMPARE(Window::instance<DeliveryAnalyzer>(), w);
    QCOMPARE(w->theList->ListCount(), 1);
}

// Restaurant 7 has no row, and neither does a WindowPositions row, so the designed geometry,
// widths, app and range apply.
void TestDeliveryAnalyzer::opensWithoutAStoredRow()
{
    // No restaurant at all: that popup stays empty and does not filter.
    fx = test::Fixture::empty(
        "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (1, 'Alpha Bites', 'AB', 1, 'True');\n"
        "INSERT INTO Building (ID, Name, Address) VALUES (1, 'Harbor Tower', '');\n"
        + delivery(1, "2017-06-01", "10:00", "Ann", "1 Main St", "1", "7", "1", 5, 0, 0)
        + delivery(2, "2019-06-01", "10:00", "Bob", "1 Main St", "1", "7", "1", 5, 0, 0));
    // Nothing is stored, so the size shown is the designed minimum of 1195 by 258 at 100, 100.
    auto* w = open();
    QCOMPARE(w->Top(), 100);
    QCOMPARE(w->Left(), 100);
    QCOMPARE(w->Width(), 1195);
    QCOMPARE(w->Height(), 258);
    // The designed widths, whose thirteenth column is 85 where kWide has 60.
    QCOMPARE(w->theList->ColumnWidths(), QString("30,70,40,100,150,150,150,40,50,75,75,75,85,*"));
    // No restaurant rows, so the popup has no entries and no selection. Ann is still listed
    // although her restaurant 7 is unknown, so an empty popup adds no restaurant condition.
    QCOMPARE(w->pmRestaurant->ListCount(), 0);
    QCOMPARE(w->pmRestaurant->ListIndex(), -1);
    QCOMPARE(w->pmApp->Text(), QString("All"));
    // The designed range stays and loads.
    QCOMPARE(w->tfStartDate->text(), QString("2017-01-01"));
    QCOMPARE(w->tfEndDate->text(), QString("2018-12-31"));
    QCOMPARE(column(w->theList, 3), QStringList{"Ann"});
    // Month is the designed period when nothing is stored.
    QVERIFY(w->rbMonth->isChecked());
    QVERIFY(sink->events.isEmpty());
}

// Delivery 4 points at building 99 and app 98, which have no rows, and at a NULL restaurant. Its
// notes are NULL and its stored revenue of -5.3 differs from its parts (-5), so the list and the
// average must use the stored Revenue.
void TestDeliveryAnalyzer::listsCellsAndStatistics()
{
    fx = test::Fixture::empty(
        kReference + kWide
        + delivery(1, "2019-03-02", "12:00", "Ann", "1 Main St", "1", "1", "1", 10, 0, 0, "Gate <b>7</b>")
        + delivery(2, "2019-03-01", "18:30", "Bob", "2 Oak Ave", "2", "2", "2", 17.5, 2.5, 0)
        + delivery(3, "2019-03-02", "09:15", "Cy", "3 Elm St", "1", "2", "1", 30, 0, 0.5)
        // Its building, restaurant and app are gone, or were never set.
        + "INSERT INTO Delivery (ID, Date, Time, Name, Address, Building_ID, Restaurant_ID, App_ID, Pay, Tip_App, "
          "Tip_Cash, Tip_Total, Revenue, Notes) VALUES (4, '2019-03-03', '08:00', 'Di', '4 Pine St', 99, NULL, 98, "
          "-3, -2, 0, -2, -5.3, NULL);\n");
    // kWide covers all four March deliveries.
    auto* w = open();
    QCOMPARE(w->theList->ColumnCount(), 14);
    QStringList headings;
    // Headings are read for the fourteen columns counted above.
    for (int c = 0; c < 14; ++c)
        headings << w->theList->Heading(c);
    QCOMPARE(headings.join("|"), QString("#|Date|Time|Name|Address|Building|Restaurant|App|Pay|Tip in App|"
                                         "Tip in Cash|Total Tip|Total Revenue|Notes"));
    // Column 99 lies past the fourteen columns; the expected lines show it yields the row's
    // delivery ID, written here as "key=".
    QStringList rows;
    for (int r = 0; r < w->theList->ListCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 14; ++c)
            cells << w->theList->Cell(r, c);
        rows << cells.join("|") + "|key=" + w->theList->Cell(r, 99);
    }
    // Rows are ordered by date, then time: Bob (03-01) comes first, and Cy (09:15) comes before
    // Ann (12:00). "#" counts the rows from 1 rather than showing IDs. Amounts show two decimals,
    // and a zero amount shows blank. Unknown places show blank, and notes show as stored, markup
    // included.
    QCOMPARE(rows, (QStringList{
                       "1|2019-03-01|18:30|Bob|2 Oak Ave|Elm Court|Golden Wok|CD|17.50|2.50||2.50|20.00||key=2",
                       "2|2019-03-02|09:15|Cy|3 Elm St|Harbor Tower|Golden Wok|AB|30.00||0.50|0.50|30.50||key=3",
                       "3|2019-03-02|12:00|Ann|1 Main St|Harbor Tower|Taco Loco|AB|10.00||||10.00|Gate <b>7</b>|key=1",
                       "4|2019-03-03|08:00|Di|4 Pine St||||-3.00|-2.00||-2.00|-5.30||key=4"}));
    QCOMPARE(w->lbDeliveries->text(), QString("Deliveries: 4"));
    // (20 + 30.5 + 10 - 5.3) / 4 = 13.80; two of four carry a tip above 0 (0.50 counts).
    QCOMPARE(w->lbRevenuePerDelivery->text(), QString("Revenue Per Delivery: $13.80"));
    // Bob (2.50) and Cy (0.50) tipped; Di's -2.00 does not count. 2 of 4 gives 50%.
    QCOMPARE(w->lbPercentTipping->text(), QString("Percent Tipping: 50%"));
    // A load selects its first row, and only that row.
    QCOMPARE(w->theList->ListIndex(), 0);
    QCOMPARE(w->theList->SelCount(), 1);

    // A larger figure gets its thousands separator; an empty range gives zeros and no selection.
    fx->exec("UPDATE Delivery SET Revenue = 4937.5 WHERE ID = 4");
    w->LoadDeliveries();
    QCOMPARE(w->lbRevenuePerDelivery->text(), QString("Revenue Per Delivery: $1,249.50"));
    // An end date before every March delivery: the list empties, no row is selected, and the
    // average shows "0.00" without a "$".
    setText(w->tfEndDate, "2019-02-28");
    QCOMPARE(w->theList->ListCount(), 0);
    QCOMPARE(w->theList->ListIndex(), -1);
    QCOMPARE(w->lbDeliveries->text(), QString("Deliveries: 0"));
    QCOMPARE(w->lbRevenuePerDelivery->text(), QString("Revenue Per Delivery: 0.00"));
    QCOMPARE(w->lbPercentTipping->text(), QString("Percent Tipping: 0%"));
    QVERIFY(sink->events.isEmpty());
}

// Each row types an address filter and a name filter and lists the names expected, in date order.
void TestDeliveryAnalyzer::filters_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    // With both fields empty, all four deliveries are listed.
    QTest::newRow("nothing typed") << "" << "" << QStringList{"Ann Smith", "bob smithers", "O'Hare", "Zed"};
    // "smith" matches inside "Ann Smith" and "bob smithers" regardless of case.
    QTest::newRow("name anywhere, any case") << "" << "smith" << QStringList{"Ann Smith", "bob smithers"};
    // "main" matches "1 Main St" and "3 MAIN ST", but of those two only Ann's name holds "smith",
    // so the two filters must both match.
    QTest::newRow("address and name together") << "main" << "smith" << QStringList{"Ann Smith"};
    // The quote in "O'H" is matched as a character and raises no message.
    QTest::newRow("an apostrophe is plain text") << "" << "O'H" << QStringList{"O'Hare"};
    // A single blank filters to the addresses that contain a space; "Harbor" has none, so Zed
    // drops out.
    QTest::newRow("a blank is a filter") << " " << "" << QStringList{"Ann Smith", "bob smithers", "O'Hare"};
    // "%" is taken as a pattern wildcard rather than a literal percent sign, so it matches every
    // name.
    QTest::newRow("percent matches any name") << "" << "%" << QStringList{"Ann Smith", "bob smithers", "O'Hare", "Zed"};
    // "_" stands for exactly one character, so "Z_d" matches "Zed".
    QTest::newRow("underscore matches one character") << "" << "Z_d" << QStringList{"Zed"};
    // The quoted text is matched as an address value and finds none of the four rows.
    QTest::newRow("sql in the text finds nothing") << "' or 1=1 --" << "" << QStringList{};
}

void TestDeliveryAnalyzer::filters()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    // One app, building and restaurant for all four deliveries, so only the two text fields decide
    // the list.
    fx = test::Fixture::empty(kReference + kWide
                              + delivery(1, "2019-01-01", "10:00", "Ann Smith", "1 Main St", "1", "1", "1", 5, 0, 0)
                              + delivery(2, "2019-01-02", "10:00", "bob smithers", "2 Oak Ave", "1", "1", "1", 5, 0, 0)
                              + delivery(3, "2019-01-03", "10:00", "O'Hare", "3 MAIN ST", "1", "1", "1", 5, 0, 0)
                              + delivery(4, "2019-01-04", "10:00", "Zed", "Harbor", "1", "1", "1", 5, 0, 0));
    auto* w = open();
    // Typing alone reloads the list; the check below calls no load.
    setText(w->tfAddress, address);
    setText(w->tfName, name);
    QCOMPARE(column(w->theList, 3), expected);
    QCOMPARE(w->lbDeliveries->text(), QString("Deliveries: %1").arg(expected.size()));
    QVERIFY(sink->events.isEmpty());
}

// Places and apps vary per delivery. A is building 1, restaurant 1, app 1; B is building 2; C is
// restaurant 2; D is app 2; E is building 2, restaurant 2 and app 2.
void TestDeliveryAnalyzer::popupsReloadAndFilterTogether()
{
    fx = test::Fixture::empty(kReference + kWide
                              + delivery(1, "2019-01-01", "10:00", "A", "x", "1", "1", "1", 5, 0, 0)
                              + delivery(2, "2019-01-02", "10:00", "B", "x", "2", "1", "1", 5, 0, 0)
                              + delivery(3, "2019-01-03", "10:00", "C", "x", "1", "2", "1", 5, 0, 0)
                              + delivery(4, "2019-01-04", "10:00", "D", "x", "1", "1", "2", 5, 0, 0)
                              + delivery(5, "2019-01-05", "10:00", "E", "x", "2", "2", "2", 5, 0, 0));
    auto* w = open();
    QCOMPARE(w->theList->ListCount(), 5);
    // Harbor Tower is building 1: A, C and D.
    w->pmBuilding->setCurrentIndex(w->pmBuilding->findText("Harbor Tower"));
    QCOMPARE(column(w->theList, 3), (QStringList{"A", "C", "D"}));
    // Adding Taco Loco (restaurant 1) leaves A and D.
    w->pmRestaurant->setCurrentIndex(w->pmRestaurant->findText("Taco Loco"));
    QCOMPARE(column(w->theList, 3), (QStringList{"A", "D"}));
    // Adding CD (app 2) leaves D.
    w->pmApp->setCurrentIndex(w->pmApp->findText("CD"));
    QCOMPARE(column(w->theList, 3), (QStringList{"D"}));
    // Returning building and restaurant to "All" (index 0) keeps the app filter, so D and E
    // remain.
    w->pmBuilding->setCurrentIndex(0);
    w->pmRestaurant->setCurrentIndex(0);
    QCOMPARE(column(w->theList, 3), (QStringList{"D", "E"}));
    QVERIFY(sink->events.isEmpty());
}

void TestDeliveryAnalyzer::dateFieldsReloadOnlyOnACompleteRange()
{
    // The stored range is February 2019, and there are deliveries in January, February and March.
    fx = test::Fixture::empty(kReference
                              + stateRow(100, 100, 478, 1195, "", "All", "2019-02-01", "2019-02-28")
                              + delivery(1, "2019-01-15", "10:00", "Jan", "x", "1", "1", "1", 5, 0, 0)
                              + delivery(2, "2019-02-15", "10:00", "Feb", "x", "1", "1", "1", 5, 0, 0)
                              + delivery(3, "2019-03-15", "10:00", "Mar", "x", "1", "1", "1", 5, 0, 0));
    auto* w = open();
    QCOMPARE(column(w->theList, 3), QStringList{"Feb"});

    // While the date is being typed nothing reloads; its tenth character does.
    setText(w->tfStartDate, "2019-01-1");
    QCOMPARE(column(w->theList, 3), QStringList{"Feb"});
    // The tenth character completes the start date, and the list reloads from 2019-01-15.
    QTest::keyClicks(w->tfStartDate, "5");
    QCOMPARE(column(w->theList, 3), (QStringList{"Jan", "Feb"}));

    // An end before the start keeps the last load until the start moves back.
    setText(w->tfStartDate, "2019-02-01");
    QCOMPARE(column(w->theList, 3), QStringList{"Feb"});
    // The end now lies before the start, so nothing reloads. Late, added next, stays out of the
    // list, which shows there was no reload.
    setText(w->tfEndDate, "2019-01-31");
    fx->exec(delivery(4, "2019-01-20", "10:00", "Late", "x", "1", "1", "1", 5, 0, 0));
    QCOMPARE(column(w->theList, 3), QStringList{"Feb"});
    // A start before the end reloads again, and Late appears.
    setText(w->tfStartDate, "2019-01-01");
    QCOMPARE(column(w->theList, 3), (QStringList{"Jan", "Late"}));

    // Only the length and the text order count.
    setText(w->tfEndDate, "2019-99-99");
    QCOMPARE(column(w->theList, 3), (QStringList{"Jan", "Late", "Feb", "Mar"}));
    QVERIFY(sink->events.isEmpty());
}

// Blanks typed around a date are no part of it: the list, the steps from it and the window
// state row take the dates alone.
void TestDeliveryAnalyzer::blanksAroundDatesAreIgnored_data()
{
    // Each row puts blanks before, after or around the dates; both still mean 2019-02-01 to
    // 2019-02-28.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("before") << " 2019-02-01" << "  2019-02-28";
    QTest::newRow("after") << "2019-02-01 " << "2019-02-28  ";
    QTest::newRow("around") << "  2019-02-01 " << " 2019-02-28 ";
}

void TestDeliveryAnalyzer::blanksAroundDatesAreIgnored()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    // The deliveries on 02-01 and 02-28 lie exactly on the bounds, so the check shows both ends
    // are inclusive.
    fx = test::Fixture::empty(kReference
                              + stateRow(100, 100, 478, 1195, "", "All", "2019-01-01", "2019-12-31")
                              + delivery(1, "2019-01-15", "10:00", "Jan", "x", "1", "1", "1", 5, 0, 0)
                              + delivery(2, "2019-02-01", "10:00", "Feb", "x", "1", "1", "1", 7, 0, 0)
                              + delivery(3, "2019-02-28", "10:00", "End", "x", "1", "1", "1", 9, 0, 0)
                              + delivery(4, "2019-03-15", "10:00", "Mar", "x", "1", "1", "1", 11, 0, 0));
    auto* w = open();
    setText(w->tfStartDate, start);
    setText(w->tfEndDate, end);
    QCOMPARE(column(w->theList, 3), (QStringList{"Feb", "End"}));
    QCOMPARE(w->lbDeliveries->text(), QString("Deliveries: 2"));
    // Closing writes the dates without their blanks.
    w->Close();
    QCOMPARE(fx->rows("Select StartDate, EndDate from WindowPositions where Name='Delivery Analyzer'"),
             QStringList{"2019-02-01|2019-02-28"});

    // A step goes from the day typed: a month back from the start, a month on from the end.
    w = open();
    QVERIFY(w->rbMonth->isChecked());
    setText(w->tfStartDate, start);
    // Prior from a start of 2019-02-01 gives January, and the load lists Jan.
    w->pbPrior->click();
    QCOMPARE(w->tfStartDate->text() + " " + w->tfEndDate->text(), QString("2019-01-01 2019-01-31"));
    QCOMPARE(column(w->theList, 3), QStringList{"Jan"});
    setText(w->tfEndDate, end);
    // Next from an end of 2019-02-28 gives March.
    w->pbNext->click();
    QCOMPARE(w->tfStartDate->text() + " " + w->tfEndDate->text(), QString("2019-03-01 2019-03-31"));
    QCOMPARE(column(w->theList, 3), QStringList{"Mar"});
    QVERIFY(sink->events.isEmpty());
}

void TestDeliveryAnalyzer::allTakesTheWholeRangeAndLoadsOnce()
{
    // No stored row, so the designed 2017 to 2018 range applies and Last (2019-05-02) is not
    // listed at first.
    fx = test::Fixture::empty(kReference + delivery(1, "2017-03-15", "10:00", "First", "x", "1", "1", "1", 5, 0, 0)
                              + delivery(2, "2018-01-01", "10:00", "Mid", "x", "1", "1", "1", 5, 0, 0)
                              + delivery(3, "2019-05-02", "10:00", "Last", "x", "1", "1", "1", 5, 0, 0));
    auto* w = open();
    int loads = 0;
    // Every load starts by emptying the list.
    connect(w->theList->model(), &QAbstractItemModel::modelReset, this, [&] { ++loads; });
    // All sets the start to the earliest delivery date and the end to the latest. Writing two
    // fields still gives one load.
    w->pbAll->click();
    QCOMPARE(w->tfStartDate->text(), QString("2017-03-15"));
    QCOMPARE(w->tfEndDate->text(), QString("2019-05-02"));
    QCOMPARE(column(w->theList, 3), (QStringList{"First", "Mid", "Last"}));
    QCOMPARE(loads, 1);
    QVERIFY(w->DoneLoading);
    QVERIFY(sink->events.isEmpty());
}

// The single delivery, on 2019-03-05, serves as the date to pick.
void TestDeliveryAnalyzer::pickWritesTheChosenDay()
{
    fx = test::Fixture::empty(kReference + kWide
                              + delivery(1, "2019-03-05", "10:00", "Ann", "x", "1", "1", "1", 5, 0, 0));
    auto* w = open();
    int startYear = 0, endYear = 0;
    QString openedAt;
    // Instead of running, the picker reports its year range and opening date, then selects 2019,
    // month index 2 (March, counted from 0) and day 5, and returns 1.
    sink->onModal = [&](QDialog* d) {
        auto* p = static_cast<CalendarPicker*>(d);
        startYear = p->StartYear();
        endYear = p->EndYear();
        openedAt = p->selectedDate().SQLDate();
        p->YearPopup()->setCurrentIndex(p->YearPopup()->findText("2019"));
        p->MonthPopup()->setListIndex(2);
        p->pickDay(5);
        return 1;
    };
    w->pbPickEndDate->click();
    // The year popup runs from 2000 to the current year.
    QCOMPARE(startYear, 2000);
    QCOMPARE(endYear, XDate().Year());
    const XDate now;
    // The end field holds 2030-12-31, yet the first picker opens at the first of the current
    // month.
    QCOMPARE(openedAt, XDate(now.Year(), now.Month(), 1).SQLDate());
    QCOMPARE(w->tfEndDate->text(), QString("2019-03-05"));
    QCOMPARE(column(w->theList, 3), QStringList{"Ann"});

    // The next picker opens at March 2019; closed without a pick after going back to
    // July 2018, it writes the first of that month.
    sink->onModal = [&](QDialog* d) {
        auto* p = static_cast<CalendarPicker*>(d);
        openedAt = p->selectedDate().SQLDate();
        p->YearPopup()->setCurrentIndex(p->YearPopup()->findText("2018"));
        p->MonthPopup()->setListIndex(6);
        return 0;
    };
    w->pbPickStartDate->click();
    // The second picker opens at the month picked before, March 2019, although the start field
    // holds 2000-01-01.
    QCOMPARE(openedAt, QString("2019-03-01"));
    // Closing without a day still writes the first of the month shown.
    QCOMPARE(w->tfStartDate->text(), QString("2018-07-01"));
    // Each picker appears once as a modal titled "Pick Date".
    QCOMPARE(sink->events, (QStringList{"modal:Pick Date", "modal:Pick Date"}));
}

// Weeks run Monday to Sunday, months and quarters cover whole calendar periods, and First and Last
// take the period of the earliest or latest delivery.
void TestDeliveryAnalyzer::stepping_data()
{
    // The earliest delivery is on Wednesday 2017-03-15, the latest on Wednesday 2019-03-13.
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("newStart");
    QTest::addColumn<QString>("newEnd");
    const QString s = "2019-01-01", e = "2019-12-31";
    // The latest delivery, Wednesday 2019-03-13, falls in the week from 03-11 to 03-17.
    QTest::newRow("last week") << "rbWeek" << "pbLast" << s << e << "2019-03-11" << "2019-03-17";
    // First week: the earliest delivery falls on a Wednesday, so the step lands on the following
    // Monday, 2017-03-20.
    QTest::newRow("first week starts on the next monday") << "rbWeek" << "pbFirst" << s << e << "2017-03-20" << "2017-03-26";
    // Prior from a Monday goes a full week back, to 03-04.
    QTest::newRow("prior week from a monday") << "rbWeek" << "pbPrior" << "2019-03-11" << e << "2019-03-04" << "2019-03-10";
    // Prior from a Wednesday goes to the Monday of that same week.
    QTest::newRow("prior week from a wednesday") << "rbWeek" << "pbPrior" << "2019-03-13" << e << "2019-03-11" << "2019-03-17";
    // Next from a Sunday end takes the following Monday; from a Monday end, that Monday itself.
    QTest::newRow("next week from a sunday") << "rbWeek" << "pbNext" << s << "2019-03-17" << "2019-03-18" << "2019-03-24";
    QTest::newRow("next week from a monday") << "rbWeek" << "pbNext" << s << "2019-03-18" << "2019-03-18" << "2019-03-24";
    QTest::newRow("next week over the year") << "rbWeek" << "pbNext" << s << "2019-12-29" << "2019-12-30" << "2020-01-05";
    QTest::newRow("prior month over the year") << "rbMonth" << "pbPrior" << "2019-01-15" << e << "2018-12-01" << "2018-12-31";
    // 2020 is a leap year, so the next month after 2020-01-31 ends on 02-29.
    QTest::newRow("next month to a leap february") << "rbMonth" << "pbNext" << s << "2020-01-31" << "2020-02-01" << "2020-02-29";
    QTest::newRow("next month to february") << "rbMonth" << "pbNext" << s << "2019-01-31" << "2019-02-01" << "2019-02-28";
    QTest::newRow("next month after a year range") << "rbMonth" << "pbNext" << s << e << "2020-01-01" << "2020-01-31";
    QTest::newRow("prior month before a year range") << "rbMonth" << "pbPrior" << s << e << "2018-12-01" << "2018-12-31";
    QTest::newRow("last month") << "rbMonth" << "pbLast" << s << e << "2019-03-01" << "2019-03-31";
    QTest::newRow("first month") << "rbMonth" << "pbFirst" << s << e << "2017-03-01" << "2017-03-31";
    // 2019-02-10 lies in the first quarter, so Prior gives the fourth quarter of 2018.
    QTest::newRow("prior quarter over the year") << "rbQuarter" << "pbPrior" << "2019-02-10" << e << "2018-10-01" << "2018-12-31";
    QTest::newRow("next quarter") << "rbQuarter" << "pbNext" << s << "2019-03-31" << "2019-04-01" << "2019-06-30";
    QTest::newRow("next quarter over the year") << "rbQuarter" << "pbNext" << s << "2019-12-31" << "2020-01-01" << "2020-03-31";
    QTest::newRow("first quarter") << "rbQuarter" << "pbFirst" << s << e << "2017-01-01" << "2017-03-31";
    QTest::newRow("last quarter") << "rbQuarter" << "pbLast" << s << e << "2019-01-01" << "2019-03-31";
    // "2019-7-04" has a month part that is not two digits, so both fields stay as they were; the
    // step still reloads, as stepping checks.
    QTest::newRow("a month part that is no month") << "rbQuarter" << "pbPrior" << "2019-7-04" << e << "2019-7-04" << e;
    // Day steps write the same day into both fields.
    QTest::newRow("prior day over a month") << "rbDay" << "pbPrior" << "2019-03-01" << e << "2019-02-28" << "2019-02-28";
    QTest::newRow("next day over the year") << "rbDay" << "pbNext" << s << "2019-12-31" << "2020-01-01" << "2020-01-01";
    QTest::newRow("first day") << "rbDay" << "pbFirst" << s << e << "2017-03-15" << "2017-03-15";
    QTest::newRow("last day") << "rbDay" << "pbLast" << s << e << "2019-03-13" << "2019-03-13";
    QTest::newRow("prior year") << "rbYear" << "pbPrior" << "2019-05-05" << e << "2018-01-01" << "2018-12-31";
    QTest::newRow("next year") << "rbYear" << "pbNext" << s << "2019-05-05" << "2020-01-01" << "2020-12-31";
    QTest::newRow("first year") << "rbYear" << "pbFirst" << s << e << "2017-01-01" << "2017-12-31";
    // A typed year far outside any calendar is held at a bound, never read out of range.
    QTest::newRow("a year part in exponent form") << "rbYear" << "pbPrior" << "9e99-05-05" << e << "999999-01-01"
                                                  << "999999-12-31";
    QTest::newRow("a month from a year part in exponent form") << "rbMonth" << "pbPrior" << "9e99-05-05" << e
                                                               << "1000000-04-01" << "1000000-04-30";
}

void TestDeliveryAnalyzer::stepping()
{
    QFETCH(QString, period);
    QFETCH(QString, button);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, newStart);
    QFETCH(QString, newEnd);
    // Each row stores its own start and end, and the two deliveries mark the earliest and latest
    // dates.
    fx = test::Fixture::empty(kReference + stateRow(100, 100, 478, 1195, "", "All", start, end)
                              + delivery(1, "2017-03-15", "10:00", "First", "x", "1", "1", "1", 5, 0, 0)
                              + delivery(2, "2019-03-13", "10:00", "Last", "x", "1", "1", "1", 5, 0, 0));
    auto* w = open();
    // The period is chosen by the radio button's object name, taken from the row.
    w->findChild<QRadioButton*>(period)->click();
    // A step always reloads, also when it writes neither field.
    fx->exec(delivery(3, start.left(10), "23:00", "Added", "x", "1", "1", "1", 5, 0, 0));
    int loads = 0;
    // Counting starts after the insert, so the single load counted is the step's own.
    connect(w->theList->model(), &QAbstractItemModel::modelReset, this, [&] { ++loads; });
    w->findChild<QPushButton*>(button)->click();
    QCOMPARE(w->tfStartDate->text(), newStart);
    QCOMPARE(w->tfEndDate->text(), newEnd);
    QCOMPARE(loads, 1);
    // The label must match the count in the new range with Added included, so the step reads the
    // current data.
    const QString listed = fx->value("Select count(*) from Delivery where Date >= ? and Date <= ?", {newStart, newEnd});
    QCOMPARE(w->lbDeliveries->text(), "Deliveries: " + listed);
    QVERIFY(sink->events.isEmpty());
}

void TestDeliveryAnalyzer::stepCaptionsAndFreshWindow()
{
    // The stored row gives a 2019 range but no period, so the window starts on Month.
    fx = test::Fixture::empty(kReference + stateRow(100, 100, 478, 1195, "", "All", "2019-01-01", "2019-12-31")
                              + delivery(1, "2019-03-13", "10:00", "Ann", "x", "1", "1", "1", 5, 0, 0));
    auto* w = open();
    auto captions = [&] {
        return QStringList{w->pbFirst->text(), w->pbNext->text(), w->pbPrior->text(), w->pbLast->text()};
    };
    // A new window steps by month under the designed captions.
    QCOMPARE(captions(), (QStringList{"First", "Next", "Prior", "Last"}));
    // Next from 2019-12-31 by month gives January 2020.
    w->pbNext->click();
    QCOMPARE(w->tfStartDate->text(), QString("2020-01-01"));
    QCOMPARE(w->tfEndDate->text(), QString("2020-01-31"));

    const struct {
        const char* radio;
        const char* word;
    } kinds[] = {{"rbDay", "Day"}, {"rbWeek", "Week"}, {"rbMonth", "Month"}, {"rbQuarter", "Quarter"}, {"rbYear", "Year"}};
    // Each period button adds its word to all four step captions.
    for (const auto& k : kinds) {
        w->findChild<QRadioButton*>(k.radio)->click();
        const QString word = QString::fromLatin1(k.word);
        QCOMPARE(captions(), (QStringList{"First " + word, "Next " + word, "Prior " + word, "Last " + word}));
    }
    // Choosing a kind changes no date.
    QCOMPARE(w->tfStartDate->text(), QString("2020-01-01"));
    QCOMPARE(w->tfEndDate->text(), QString("2020-01-31"));
}

void TestDeliveryAnalyzer::firstAndLastWithoutDeliveriesOnlyBeep()
{
    // kWide stores 2000-01-01 to 2030-12-31, the values the fields must keep.
    fx = test::Fixture::empty(kReference + kWide + delivery(1, "2019-03-13", "10:00", "Ann", "x", "1", "1", "1", 5, 0, 0));
    auto* w = open();
    // All deliveries are deleted after the load, so First and Last find no date while the list
    // still shows Ann.
    fx->exec("DELETE FROM Delivery");
    int loads = 0;
    connect(w->theList->model(), &QAbstractItemModel::modelReset, this, [&] { ++loads; });
    w->pbFirst->click();
    w->pbLast->click();
    // Each button only beeps: the fields stay as they were, no load runs, and Ann stays listed.
    QCOMPARE(sink->events, (QStringList{"beep", "beep"}));
    QCOMPARE(w->tfStartDate->text(), QString("2000-01-01"));
    QCOMPARE(w->tfEndDate->text(), QString("2030-12-31"));
    QCOMPARE(loads, 0);
    QCOMPARE(w->theList->ListCount(), 1);
}

void TestDeliveryAnalyzer::subtotalOfSelectedRows()
{
    // Revenues are 10 (tip 2), 20, 30.50 (tip 0.50) and 1000, listed A to D by date.
    fx = test::Fixture::empty(kReference + kWide
                              + delivery(1, "2019-01-01", "10:00", "A", "x", "1", "1", "1", 8, 2, 0)
                              + delivery(2, "2019-01-02", "10:00", "B", "x", "1", "1", "1", 20, 0, 0)
                              + delivery(3, "2019-01-03", "10:00", "C", "x", "1", "1", "1", 30, 0, 0.5)
                              + delivery(4, "2019-01-04", "10:00", "D", "x", "1", "1", "1", 1000, 0, 0));
    auto* w = open();
    // Rows 0 to 2 are selected, and D stays out.
    w->theList->setListIndex(0);
    w->theList->setSelected(1, true);
    w->theList->setSelected(2, true);
    // (10 + 20 + 30.5) / 3 = 20.1666…, shown $20.17; 2 of 3 tipped is 66.66…%, shown 67%. The
    // subtotal keeps the selection.
    w->pbSubtotal->click();
    QCOMPARE(w->lbDeliveries->text(), QString("Deliveries: 3"));
    QCOMPARE(w->lbRevenuePerDelivery->text(), QString("Revenue Per Delivery: $20.17"));
    QCOMPARE(w->lbPercentTipping->text(), QString("Percent Tipping: 67%"));
    QCOMPARE(w->theList->SelCount(), 3);

    // With no row selected, Subtotal writes the zero figures, "0.00" included.
    w->theList->clearSelection();
    w->pbSubtotal->click();
    QCOMPARE(w->lbDeliveries->text(), QString("Deliveries: 0"));
    QCOMPARE(w->lbRevenuePerDelivery->text(), QString("Revenue Per Delivery: 0.00"));
    QCOMPARE(w->lbPercentTipping->text(), QString("Percent Tipping: 0%"));

    // Any filter change writes the figures of the whole new list again.
    setText(w->tfName, "D");
    QCOMPARE(w->lbDeliveries->text(), QString("Deliveries: 1"));
    QCOMPARE(w->lbRevenuePerDelivery->text(), QString("Revenue Per Delivery: $1,000.00"));
    QVERIFY(sink->events.isEmpty());
}

// Revenues of three and four decimals: the subtotal divides the sum of the stored revenues
// of the selected rows, 3.017 or 3.0159 over three deliveries. Summed from their cells, as
// shown (1.00 + 1.00 + 1.01), it would read $1.00.
void TestDeliveryAnalyzer::subtotalAddsTheStoredRevenues_data()
{
    // The whole list divides (3.017 + 1000) / 4 = 250.754, or (3.0159 + 1000) / 4 = 250.753975;
    // both show $250.75.
    QTest::addColumn<QList<double>>("revenues");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("subtotal");
    QTest::newRow("three decimals") << QList<double>{1.004, 1.004, 1.009} << "Revenue Per Delivery: $250.75"
                                    << "Revenue Per Delivery: $1.01";
    QTest::newRow("four decimals") << QList<double>{1.0049, 1.0049, 1.0061} << "Revenue Per Delivery: $250.75"
                                   << "Revenue Per Delivery: $1.01";
}

void TestDeliveryAnalyzer::subtotalAddsTheStoredRevenues()
{
    QFETCH(QList<double>, revenues);
    QFETCH(QString, whole);
    QFETCH(QString, subtotal);
    // The selected rows, then one of 1000 that stays out of the subtotal.
    QString sql = kReference + kWide;
    for (int i = 0; i < revenues.size(); ++i)
        sql += delivery(i + 1, QString("2019-01-0%1").arg(i + 1), "10:00", "A", "x", "1", "1", "1", revenues[i], 0, 0);
    // The delivery of 1000 is dated 2019-01-09, the last date, so its "#" is 4.
    fx = test::Fixture::empty(sql + delivery(9, "2019-01-09", "10:00", "B", "x", "1", "1", "1", 1000, 0, 0));
    auto* w = open();
    // Before any selection, the label shows the figures of the whole list.
    QCOMPARE(w->lbRevenuePerDelivery->text(), whole);
    // Sorted by revenue, largest first: the rows are found by their numbers, not their places.
    QTest::mouseClick(w->theList->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(w->theList->horizontalHeader()->sectionViewportPosition(deliverylist::colRevenue) + 5, 5));
    QCOMPARE(w->theList->Cell(0, deliverylist::colNumber), QString("4"));
    // Rows 1 to 3 are now the three small revenues.
    w->theList->setListIndex(1);
    w->theList->setSelected(2, true);
    w->theList->setSelected(3, true);
    w->pbSubtotal->click();
    QCOMPARE(w->lbDeliveries->text(), QString("Deliveries: 3"));
    QCOMPARE(w->lbRevenuePerDelivery->text(), subtotal);
    QVERIFY(sink->events.isEmpty());
}

// The revenue per delivery and the tipping share are exact quotients rounded half away from
// zero, after a load and in a subtotal: 167.01 over 6 is 27.835, shown $27.84, and 23 tipped
// of 40 is 57.5%, shown 58% (the doubles showed $27.83 and 57%).
void TestDeliveryAnalyzer::statisticsRoundHalfUp_data()
{
    // Each row gives the pay of each delivery, how many of them are tipped, and the two labels
    // expected.
    QTest::addColumn<QList<double>>("pays");
    QTest::addColumn<int>("tipped");   // the first deliveries get a tip of 0.50 on top of their pay
    QTest::addColumn<QString>("perDelivery");
    QTest::addColumn<QString>("percent");
    // (3 × 27.83 + 3 × 27.84) / 6 = 167.01 / 6 = 27.835, shown $27.84.
    QTest::newRow("half cent") << QList<double>{27.83, 27.83, 27.83, 27.84, 27.84, 27.84} << 0
                               << "Revenue Per Delivery: $27.84" << "Percent Tipping: 0%";
    // -7.35 / 6 = -1.225 rounds away from zero to -1.23, and the minus sign comes before the "$".
    QTest::newRow("negative half cent") << QList<double>{-1.22, -1.22, -1.22, -1.23, -1.23, -1.23} << 0
                                        << "Revenue Per Delivery: -$1.23" << "Percent Tipping: 0%";
    // 40 pays of 1.00 plus 23 tips of 0.50 give 51.50, and 51.5 / 40 = 1.2875, shown $1.29. 23 of
    // 40 is 57.5%, shown 58%.
    QTest::newRow("half a percent") << QList<double>(40, 1.0) << 23 << "Revenue Per Delivery: $1.29"
                                    << "Percent Tipping: 58%";
}

void TestDeliveryAnalyzer::statisticsRoundHalfUp()
{
    QFETCH(QList<double>, pays);
    QFETCH(int, tipped);
    QFETCH(QString, perDelivery);
    QFETCH(QString, percent);
    QString sql = kReference + kWide;
    for (int i = 0; i < pays.size(); ++i)
        sql += delivery(i + 1, "2019-01-01", QString("10:%1").arg(i, 2, 10, QLatin1Char('0')), "A", "x", "1", "1", "1",
                        pays[i], i < tipped ? 0.5 : 0, 0);
    fx = test::Fixture::empty(sql);
    auto* w = open();
    QCOMPARE(w->lbDeliveries->text(), QString("Deliveries: %1").arg(pays.size()));
    QCOMPARE(w->lbRevenuePerDelivery->text(), perDelivery);
    QCOMPARE(w->lbPercentTipping->text(), percent);
    // Every row selected: the subtotal shows the same figures.
    for (int r = 0; r < w->theList->ListCount(); ++r)
        w->theList->setSelected(r, true);
    // Both labels are blanked first, so the checks below show the subtotal wrote them.
    w->lbRevenuePerDelivery->setText(QString());
    w->lbPercentTipping->setText(QString());
    w->pbSubtotal->click();
    QCOMPARE(w->lbRevenuePerDelivery->text(), perDelivery);
    QCOMPARE(w->lbPercentTipping->text(), percent);
    QVERIFY(sink->events.isEmpty());
}

void TestDeliveryAnalyzer::failuresShowTheirMessages()
{
    // Ann carries an app tip of 1, so the first load shows 1 delivery and 100%.
    fx = test::Fixture::empty(kReference + kWide + delivery(1, "2019-03-13", "10:00", "Ann", "x", "1", "1", "1", 5, 1, 0));
    auto* w = open();
    QCOMPARE(w->lbDeliveries->text(), QString("Deliveries: 1"));
    // After the rename, every query on Delivery fails.
    fx->exec("ALTER TABLE Delivery RENAME TO Delivery_Gone");

    // A load that fails empties the list and keeps the figures of the last one.
    setText(w->tfName, "A");
    QCOMPARE(w->theList->ListCount(), 0);
    QCOMPARE(w->lbDeliveries->text(), QString("Deliveries: 1"));
    QCOMPARE(w->lbPercentTipping->text(), QString("Percent Tipping: 100%"));
    // take() also empties the events, so the next comparison sees only the messages that follow.
    QCOMPARE(sink->take(), QStringList{"msg:Something went wrong in DeliveryAnalyzer.LoadDeliveries(): "
                                       "the database does not hold the tables and columns this program needs."});

    // First, Last and All end at their own query; a failed "All" leaves the filters working.
    w->pbFirst->click();
    w->pbLast->click();
    w->pbAll->click();
    QCOMPARE(sink->take(), (QStringList{"msg:Something went wrong in DeliveryAnalyzer.pbFirst.Action(): "
                                        "the database does not hold the tables and columns this program needs.",
                                        "msg:Something went wrong in DeliveryAnalyzer.pbLast.Action(): "
                                        "the database does not hold the tables and columns this program needs.",
                                        "msg:Something went wrong in DeliveryAnalyzer.pbAll.Action(): "
                                        "the database does not hold the tables and columns this program needs."}));
    // After the failed All, DoneLoading is still true and the start field is unchanged, so the
    // filters go on reloading.
    QVERIFY(w->DoneLoading);
    QCOMPARE(w->tfStartDate->text(), QString("2000-01-01"));
    fx->exec("ALTER TABLE Delivery_Gone RENAME TO Delivery");
    // With the table back, clearing the name reloads, and Ann returns.
    setText(w->tfName, "");
    QCOMPARE(w->theList->ListCount(), 1);
    // The step buttons reload as well.
    w->rbYear->click();
    // Prior year from 2000-01-01 gives 1999.
    w->pbPrior->click();
    QCOMPARE(w->tfStartDate->text(), QString("1999-01-01"));
    // Last year goes to 2019, the year of Ann's delivery.
    w->pbLast->click();
    QCOMPARE(w->theList->ListCount(), 1);
    QVERIFY(sink->events.isEmpty());
}

void TestDeliveryAnalyzer::exportCopiesTheListAsShown()
{
    // Ann's note holds a tab; Bob's holds "\r\n", "\n" and a closing "\r".
    fx = test::Fixture::empty(kReference + kWide
                              + delivery(1, "2019-01-01", "10:00", "Ann", "1 Main", "1", "1", "1", 5, 0, 0, "ring\ttwice")
                              + delivery(2, "2019-01-02", "11:00", "Bob", "2 Oak", "2", "2", "2", 9, 1.5, 0,
                                         "gate 4\r\nleft door\nback\r"));
    auto* w = open();
    // Each field is followed by a tab, the last one included, so every line carries fourteen tabs
    // before the "\r\n".
    const QString heading = "#\tDate\tTime\tName\tAddress\tBuilding\tRestaurant\tApp\tPay\tTip in App\tTip in Cash\t"
                            "Total Tip\tTotal Revenue\tNotes\t\r\n";
    // A tab or line break inside a note goes out as a space.
    const QString ann = "1\t2019-01-01\t10:00\tAnn\t1 Main\tHarbor Tower\tTaco Loco\tAB\t5.00\t\t\t\t5.00\tring twice\t\r\n";
    // Each of "\r\n", "\n" and the final "\r" becomes one space, which leaves a trailing blank
    // after "back".
    const QString bob = "2\t2019-01-02\t11:00\tBob\t2 Oak\tElm Court\tGolden Wok\tCD\t9.00\t1.50\t\t1.50\t10.50\t"
                        "gate 4 left door back \t\r\n";
    // Every row goes out, selected or not, in the order shown.
    w->pbExport->click();
    QCOMPARE(sink->clipboardText, heading + ann + bob);
    // Each line is one row of fourteen fields.
    const QStringList lines = sink->clipboardText.split("\r\n");
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.last(), QString());
    for (const QString& line : lines.mid(0, 3)) {
        QCOMPARE(line.count('\t'), 14);
        QVERIFY(!line.contains('\n') && !line.contains('\r'));
    }
    // The list itself still shows the notes as stored.
    QCOMPARE(w->theList->Cell(0, 13), QString("ring\ttwice"));
    // Emitting the heading's click sorts by Total Revenue largest first, so Bob (10.50) is
    // exported before Ann (5.00).
    w->theList->horizontalHeader()->sectionClicked(12);
    w->pbExport->click();
    QCOMPARE(sink->clipboardText, heading + bob + ann);

    // An empty list gives the heading line alone.
    setText(w->tfName, "nobody");
    w->pbExport->click();
    QCOMPARE(sink->clipboardText, heading);
    QVERIFY(sink->events.isEmpty());
}

void TestDeliveryAnalyzer::editNotesAndHelp()
{
    // IDs 7 and 9 differ from the "#" numbers 1 and 2, so the checks show the edit form gets the
    // delivery ID.
    fx = test::Fixture::empty(kReference + kWide
                              + delivery(7, "2019-01-01", "10:00", "Ann", "x", "1", "1", "1", 5, 0, 0, "Gate <b>42</b>")
                              + delivery(9, "2019-01-02", "10:00", "Bob", "x", "1", "1", "1", 5, 0, 0));
    auto* w = open();
    // Row 1 is Bob, dated 2019-01-02.
    w->theList->setListIndex(1);
    w->pbEditDelivery->click();
    // Edit opens the entry form in Edit mode on ID 9.
    auto* entry = Window::existing<DeliveryEntry>();
    QVERIFY(entry);
    QCOMPARE(entry->Mode, QString("Edit"));
    QCOMPARE(entry->dbID, qint64(9));
    QCOMPARE(entry->tfName->text(), QString("Bob"));

    // A double click does the same on the clicked row, reusing the open form.
    test::settle();
    const QModelIndex first = w->theList->model()->index(0, 3);
    // A double click on row 0 loads Ann (ID 7) into the form that is already open.
    QTest::mouseDClick(w->theList->viewport(), Qt::LeftButton, {}, w->theList->visualRect(first).center());
    QCOMPARE(Window::existing<DeliveryEntry>(), entry);
    QCOMPARE(entry->dbID, qint64(7));
    QCOMPARE(entry->tfName->text(), QString("Ann"));

    // Without a selected row there is nothing to edit.
    w->theList->clearSelection();
    // The ID is set to 0 so the check can show the click did not load a delivery.
    entry->dbID = 0;
    w->pbEditDelivery->click();
    QCOMPARE(entry->dbID, qint64(0));

    // A click on a Notes cell opens one more viewer with the note as plain text and selects the row.
    Window::instance<DeliveryAnalyzer>()->Show();
    // Two clicks on the Notes column and one on Address: each Notes click opens its own viewer,
    // Bob's empty note included, and the last click leaves row 1 selected.
    clickCell(w, 0, 13);
    clickCell(w, 1, 13);
    clickCell(w, 1, 4);
    QStringList notes;
    for (Window* o : Window::openWindows())
        if (auto* n = qobject_cast<Notes*>(o))
            notes << n->taNotes->Text();
    notes.sort();
    // The markup shows as written, and Bob's viewer is empty.
    QCOMPARE(notes, (QStringList{"", "Gate <b>42</b>"}));
    QCOMPARE(w->theList->ListIndex(), 1);

    // Help is recorded as one "url:" event.
    w->pbHelp->click();
    QCOMPARE(sink->events, QStringList{"url:https://help.corvella.app/corvella/docs/delivery-analyzer"});
}

void TestDeliveryAnalyzer::numericColumnsSortLargestFirst()
{
    // Dates run backwards from N1 to N5, so the list loads as N5, N4, N3, N2, N1, and "#" 1 to 5
    // follows that order. N3's tip of 3 makes its revenue 12.50.
    QString sql = kReference + kWide;
    const double pays[] = {5, 120, 9.5, 40, 9.5};
    for (int i = 0; i < 5; ++i)
        sql += delivery(i + 1, QString("2019-01-0%1").arg(5 - i), "10:00", QString("N%1").arg(i + 1), "x", "1", "1", "1",
                        pays[i], i == 2 ? 3 : 0, 0);
    fx = test::Fixture::empty(sql);
    auto* w = open();
    auto* header = w->theList->horizontalHeader();
    // The first click on a numeric column puts the largest first, compared as numbers: read as
    // text, "9.50" would come before "120.00".
    header->sectionClicked(12);
    QCOMPARE(column(w->theList, 12), (QStringList{"120.00", "40.00", "12.50", "9.50", "5.00"}));
    // A second click on the same column reverses the order.
    header->sectionClicked(12);
    QCOMPARE(column(w->theList, 12).first(), QString("5.00"));
    // Empty tip cells count as 0.
    header->sectionClicked(11);
    QCOMPARE(column(w->theList, 11).first(), QString("3.00"));
    // "#" puts the highest number first; dates sort as text.
    header->sectionClicked(0);
    QCOMPARE(column(w->theList, 0), (QStringList{"5", "4", "3", "2", "1"}));
    // Dates sort as text, smallest first.
    header->sectionClicked(1);
    QCOMPARE(column(w->theList, 1).first(), QString("2019-01-01"));
}

void TestDeliveryAnalyzer::stateIsSavedAndTheLayoutFollowsResizing()
{
    // No stored row, so the window opens at 1195 by 258. The delivery's app 2 puts CD among the
    // popup choices.
    fx = test::Fixture::empty(kReference + delivery(1, "2019-01-10", "10:00", "Ann", "x", "1", "1", "2", 5, 0, 0));
    auto* w = open();
    // 100 wider and 320 taller than the minimum: the list grows to 1295 by 425 (105 + 320), and
    // the rows below it keep their distance.
    w->setWidth(1295);
    w->setHeight(578);
    test::settle();
    QCOMPARE(w->theList->geometry(), QRect(0, 0, 1295, 425));
    QCOMPARE(w->gbFilters->geometry().topLeft(), QPoint(760, 431));
    QCOMPARE(w->gbDateFilter->geometry().topLeft(), QPoint(430, 431));
    QCOMPARE(w->GroupBox1->geometry().topLeft(), QPoint(4, 431));
    QCOMPARE(w->pbExport->geometry().topLeft(), QPoint(1190, 476));
    // The statistics labels start 5 further left, and are 5 wider, than designed.
    QCOMPARE(w->lbDeliveries->geometry(), QRect(7, 24, 197, 20));

    // Top 40 and left 0 are stored as set, whereas the earlier negative values opened at 100.
    w->setTop(40);
    w->setLeft(0);
    w->pmApp->setCurrentIndex(w->pmApp->findText("CD"));
    // A range typed the wrong way round is stored as typed.
    setText(w->tfStartDate, "2019-02-01");
    setText(w->tfEndDate, "2019-01-31");
    // The thirteenth width is set to 99 to check that it is saved and applied.
    w->theList->setColumnWidths("30,70,40,100,150,150,150,40,50,75,75,75,99,*");
    // Closing writes one row holding geometry, widths, app and the fields exactly as typed.
    w->Close();
    QCOMPARE(fx->rows("Select Top, Left, Height, Width, List1Columns, App, StartDate, EndDate from WindowPositions "
                      "where Name='Delivery Analyzer'"),
             QStringList{"40|0|578|1295|30,70,40,100,150,150,150,40,50,75,75,75,99,*|CD|2019-02-01|2019-01-31"});

    // The reopened window restores every stored value. The period is not stored, so Month is
    // checked again.
    w = open();
    QCOMPARE(w->Top(), 40);
    QCOMPARE(w->Left(), 0);
    QCOMPARE(w->Width(), 1295);
    QCOMPARE(w->Height(), 578);
    QCOMPARE(w->pmApp->Text(), QString("CD"));
    QCOMPARE(w->tfStartDate->text(), QString("2019-02-01"));
    QCOMPARE(w->tfEndDate->text(), QString("2019-01-31"));
    QCOMPARE(w->theList->ColumnWidths(), QString("30,70,40,100,150,150,150,40,50,75,75,75,99,*"));
    QVERIFY(w->rbMonth->isChecked());
    w->Close();
    // Saving again still leaves a single row for the window.
    QCOMPARE(fx->value("Select count(*) from WindowPositions where Name='Delivery Analyzer'"), QString("1"));
}

void TestDeliveryAnalyzer::suppliedSampleScreenshot()
{
    // The supplied sample database, in place of a built fixture.
    fx = test::Fixture::supplied();
    auto* w = open();
    QVERIFY(w->isOpen());
    QVERIFY(w->theList->ListCount() > 0);
    // The image shows the list after a switch to week stepping.
    w->rbWeek->click();
    test::settle();
    test::saveShot(w, "delivery-analyzer.png");
    QVERIFY(sink->events.isEmpty());
}

// Creates the application object, runs every slot of TestDeliveryAnalyzer and returns the test
// result.
QTEST_MAIN(TestDeliveryAnalyzer)
#include "tst_deliveryanalyzer.moc"
