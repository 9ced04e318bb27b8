// The Deliveries window: the day list and the unreconciled list with their per-app totals,
// day stepping, the reconciliation toggles, and the delivery commands.
#include <QtTest>

#include "TestSupport.h"
#include "deliveries/Deliveries.h"
#include "deliveries/DeliveryEntry.h"
#include "platform/Format.h"
#include "platform/XDate.h"
#include "store/Shared.h"
#include "widgets/CalendarPicker.h"
#include "widgets/Notes.h"

#include <QHeaderView>
#include <QMdiSubWindow>
#include <random>

using namespace corvella;

namespace {

// Two apps and one of each place; the deliveries are each test's own.
const QString kReference = QStringLiteral(
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (1, 'DoorDash', 'DD', 2, 'True');\n"
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (2, 'Uber Eats', 'UE', 1, 'True');\n"
    "INSERT INTO Building (ID, Name, Address) VALUES (1, 'House', '');\n"
    "INSERT INTO Building (ID, Name, Address) VALUES (2, 'Harbor Tower', '1 Harbor Way');\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID, Active) VALUES (1, 'Golden Wok', 1, 'True');\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID, Active) VALUES (2, 'Taco Loco', 2, 'True');\n");

// Builds one Delivery INSERT. Building, restaurant, app and both reconciliation flags are SQL
// text, so callers can pass NULL, a missing ID or a quoted '2'. Amounts get 17 significant digits,
// and Tip_Total and Revenue are derived here: pay 6.25 with tips 3 and 2 stores 5 and 11.25. Name
// and notes go in unescaped, and the callers' texts contain no quote.
QString delivery(qint64 id, const QString& date, const QString& time, const QString& name, const QString& building,
                 const QString& restaurant, const QString& app, double pay, double tipApp, double tipCash,
                 const QString& reconPay = "0", const QString& reconTip = "0", const QString& notes = "")
{
    // As in the other helpers, the second .arg(id) fills %5, so a delivery's address number is its
    // ID.
    return QStringLiteral("INSERT INTO Delivery (ID, Date, Time, Name, Address, Building_ID, Restaurant_ID, App_ID, "
                          "Pay, Tip_App, Tip_Cash, Tip_Total, Revenue, Notes, Recon_Pay, Recon_Tip) VALUES "
                          "(%1, '%2', '%3', '%4', '%5 Main St', %6, %7, %8, %9, %10, %11, %12, %13, '%14', %15, %16);\n")
        .arg(id)
        .arg(date, time, name)
        .arg(id)
        .arg(building, restaurant, app)
        .arg(pay, 0, 'g', 17)
        .arg(tipApp, 0, 'g', 17)
        .arg(tipCash, 0, 'g', 17)
        .arg(tipApp + tipCash, 0, 'g', 17)
        .arg(pay + tipApp + tipCash, 0, 'g', 17)
        .arg(notes, reconPay, reconTip);
}

// Joins each row's cells from column 0 through lastColumn inclusive, hence the + 1.
QStringList rowTexts(ListBox* list, int lastColumn)
{
    return test::rowTexts(list, lastColumn + 1);
}

using test::column;

} // namespace

// Each slot builds its own database and reaches the Deliveries window through open().
class TestDeliveries : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void opensOnTodayWithItsLayout();
    void opensWithoutItsDatabase();
    void dayListsEveryCellAndCountsPerApp();
    void totalsRowsMatchAbbreviationsIgnoringCase();
    void amountsShowAndSumToTheCent();
    void totalsAddTheStoredAmounts_data();
    void totalsAddTheStoredAmounts();
    void missingPlacesAndAppsStillList();
    void loadFromEntrySelectsTheSavedDelivery();
    void stepping_data();
    void stepping();
    void todayAndPick();
    void notReconciledListsOpenFlags();
    void nothingLeftToReconcileAndFailedQuery();
    void reconciliationToggles();
    void refusedWritesChangeNothing();
    void clicksKeepIDsBeyondDoublePrecision();
    void deleteAsksFirst();
    void editAddAndNotes();
    void numericColumnsSortLargestFirst();
    void layoutIsSavedAndFollowsResizing();
    void suppliedSampleScreenshot();

private:
    Deliveries* open(const QString& day);
    void clickCell(Deliveries* w, int row, int col);
    // Replaced on every open(). The slots script dialogs on it through onModal and answers.
    test::RecordingSink* sink = nullptr;
    std::unique_ptr<test::Fixture> fx;
};

void TestDeliveries::initTestCase()
{
    test::showFrame(1400, 900);
}

void TestDeliveries::cleanup()
{
    test::closeAllWindows();
    fx.reset();
}

// Opens the window with a fresh sink. An empty day keeps what the window loaded on opening, which
// is today. Any other day becomes StartDate and is loaded as a day list (false), and ID 0 selects
// the last row.
Deliveries* TestDeliveries::open(const QString& day)
{
    sink = test::installSink();
    auto* w = Window::instance<Deliveries>();
    if (!day.isEmpty()) {
        w->StartDate = day;
        w->LoadDeliveries(0, false);
    }
    // The lists are laid out before the caller reads or clicks them.
    test::settle();
    return w;
}

void TestDeliveries::clickCell(Deliveries* w, int row, int col)
{
    // Settles, scrolls the cell into view so its rectangle lies inside the viewport, clicks its
    // centre, then settles again so the click's effects are done before the checks.
    test::settle();
    const QModelIndex i = w->theList->model()->index(row, col);
    w->theList->scrollTo(i);
    QTest::mouseClick(w->theList->viewport(), Qt::LeftButton, {}, w->theList->visualRect(i).center());
    test::settle();
}

void TestDeliveries::opensOnTodayWithItsLayout()
{
    const XDate today = XDate::today();
    // One delivery today and one on an earlier day; only today's is listed.
    fx = test::Fixture::empty(kReference + delivery(1, today.SQLDate(), "11:00", "Ann", "1", "1", "1", 5, 1, 0)
                              + delivery(2, "2020-01-01", "11:00", "Bob", "1", "1", "1", 5, 1, 0));
    auto* w = open(QString());
    QCOMPARE(w->Title(), QString("Deliveries"));
    QCOMPARE(w->StartDate, today.SQLDate());
    QCOMPARE(w->tfDate->text(), today.SQLDate());
    QCOMPARE(w->lbDayOfWeek->text(), code::SetDayName(today.DayOfWeek()));
    QCOMPARE(column(w->theList, 3), QStringList{"Ann"});
    // ID 0 selected the last row, which here is the only one.
    QCOMPARE(w->theList->ListIndex(), 0);
    QCOMPARE(w->theList->ColumnCount(), 16);
    QCOMPARE(w->theList->Heading(12), QString("Total Revenue"));
    QCOMPARE(w->listTotals->Heading(6), QString("Total Pay"));
    // The reconciled sums start at zero.
    QCOMPARE(w->lbReconPay->text(), QString("Pay: $0.00"));
    QCOMPARE(w->lbReconTips->text(), QString("Tips: $0.00"));
    QCOMPARE(w->lbReconTotal->text(), QString("Total: $0.00"));
    for (const char* name : {"pbAddDelivery", "pbEditDelivery", "pbDeleteDelivery", "pbClear", "pbToday", "pbBack",
                             "pbForward", "pbPickStartDate", "pbRecon"})
        QVERIFY2(w->findChild<QPushButton*>(name), name);
    QCOMPARE(w->findChild<QPushButton*>("pbRecon")->text(), QString("Not Recon."));
    QCOMPARE(w->findChild<QGroupBox*>("GroupBox1")->title(), QString("Reconciled Today"));
    QVERIFY(sink->events.isEmpty());
}

void TestDeliveries::opensWithoutItsDatabase()
{
    fx = test::Fixture::empty(kReference);
    // Points the program at a file that does not exist in the fixture's folder.
    code::DBFile = fx->folder() + "/missing.sqlite";
    auto* w = open(QString());
    // Three messages, in this order: the database file, the totals list setup, then the load.
    QCOMPARE(sink->take(), (QStringList{"msg:Can't open Corvella.sqlite database file.",
                                        "msg:Something went wrong in Deliveries.SetupTotalsList().",
                                        "msg:Something went wrong in Deliveries.LoadDeliveries()."}));
    QVERIFY(w->isOpen());
    // The window still opens at its default size, with both lists empty.
    QCOMPARE(w->Width(), 1248);
    QCOMPARE(w->Height(), 250);
    QCOMPARE(w->theList->ListCount(), 0);
    QCOMPARE(w->listTotals->ListCount(), 0);
}

void TestDeliveries::dayListsEveryCellAndCountsPerApp()
{
    // Three deliveries on the 10th, inserted out of time order, and Eve on the 11th, who must not
    // show. Cara's pay is reconciled, and so is Dan's tip.
    fx = test::Fixture::empty(kReference
                              + delivery(1, "2026-06-10", "12:30", "Cara", "2", "2", "1", 6.25, 3, 2, "1", "0", "Ring twice")
                              + delivery(2, "2026-06-10", "11:05", "Ann", "1", "1", "1", 5.5, 0, 0)
                              + delivery(3, "2026-06-10", "18:00", "Dan", "1", "2", "2", 0, 4.1, 0, "0", "1")
                              + delivery(4, "2026-06-11", "09:00", "Eve", "1", "1", "2", 7, 1, 1));
    auto* w = open("2026-06-10");
    QCOMPARE(rowTexts(w->theList, 15),
             (QStringList{
                 "1|2026-06-10|11:05|Ann|2 Main St|House|Golden Wok|DD|5.50||||5.50|No|No|",
                 "2|2026-06-10|12:30|Cara|1 Main St|Harbor Tower|Taco Loco|DD|6.25|3.00|2.00|5.00|11.25|Yes|No|Ring twice",
                 "3|2026-06-10|18:00|Dan|3 Main St|House|Taco Loco|UE|0.00|4.10||4.10|4.10|No|Yes|",
             }));
    // Rows run by time (Ann 11:05, Cara 12:30, Dan 18:00), so the IDs read 2, 1, 3. Ann's zero
    // tips and Dan's zero cash tip are blank, while Dan's zero pay shows 0.00.
    QCOMPARE(column(w->theList, 99), (QStringList{"2", "1", "3"}));
    // ID 0 selects the last row, index 2. In the totals, DD holds Ann and Cara: pay 5.5 + 6.25 =
    // 11.75, tips 3 + 2 = 5.00 and revenue 16.75. UE comes first by ListOrder and holds Dan alone.
    // Total adds both rows, for example 16.75 + 4.10 = 20.85.
    QCOMPARE(w->theList->ListIndex(), 2);
    // Apps in ListOrder, then "Total"; an app's first delivery turns its empty cells into figures.
    QCOMPARE(rowTexts(w->listTotals, 6), (QStringList{
                                             "UE|1|0.00|4.10|0.00|4.10|4.10",
                                             "DD|2|11.75|3.00|2.00|5.00|16.75",
                                             "Total|3|11.75|7.10|2.00|9.10|20.85",
                                         }));

    // A day without deliveries: app rows and "Total" with empty figures, nothing selected, no message.
    w->StartDate = "2026-06-12";
    // No deliveries on the 12th.
    w->LoadDeliveries(0, false);
    test::settle();
    QCOMPARE(w->theList->ListCount(), 0);
    QCOMPARE(w->theList->ListIndex(), -1);
    QCOMPARE(rowTexts(w->listTotals, 6), (QStringList{"UE||||||", "DD||||||", "Total||||||"}));
    QVERIFY(sink->events.isEmpty());

    // A day text with a quote is a value like any other.
    w->StartDate = "2026-06-10' or '1'='1";
    // The quoted text is compared as a day value and matches nothing, with no message.
    w->LoadDeliveries(0, false);
    QCOMPARE(w->theList->ListCount(), 0);
    QVERIFY(sink->events.isEmpty());

    // No apps at all: no totals rows, not even "Total".
    fx->exec("DELETE FROM App");
    w->StartDate = "2026-06-10";
    // Without app rows the deliveries still list; only the totals list is empty.
    w->LoadDeliveries(0, false);
    QCOMPARE(w->theList->ListCount(), 3);
    QCOMPARE(w->listTotals->ListCount(), 0);
}

void TestDeliveries::totalsRowsMatchAbbreviationsIgnoringCase()
{
    // Apps DD and dd differ only in case, and one app's abbreviation is "total". No places exist,
    // and the deliveries use apps 1, 2 and 4 with pays 2, 3 and 4.
    fx = test::Fixture::empty(
        "INSERT INTO App (ID, Abbreviation, ListOrder) VALUES (1, 'DD', 1), (2, 'dd', 2), (3, 'total', 3), (4, 'GH', 4);\n"
        + delivery(1, "2026-06-10", "10:00", "A", "1", "1", "1", 2, 0, 0)
        + delivery(2, "2026-06-10", "11:00", "B", "1", "1", "2", 3, 0, 0)
        + delivery(3, "2026-06-10", "12:00", "C", "1", "1", "4", 4, 0, 0));
    auto* w = open("2026-06-10");
    // A row counts the deliveries whose app abbreviation matches its own regardless of case, so DD
    // and dd each get apps 1 and 2: two deliveries, 2 + 3 = 5.00. The "total" row shows the Total
    // row's figures, three deliveries and 9.00, and GH has its own 4.00.
    QCOMPARE(rowTexts(w->listTotals, 2), (QStringList{"DD|2|5.00", "dd|2|5.00", "total|3|9.00", "GH|1|4.00", "Total|3|9.00"}));
}

void TestDeliveries::amountsShowAndSumToTheCent()
{
    // Amounts that sit on a rounding edge, negative adjustments, and many random cents and
    // mills: every cell reads as the mask gives it, and every sum is the exact sum of the
    // stored amounts, rounded once (the pays are whole mills, summed here as integers, and
    // each tip is a third of its pay).
    QList<double> pays = {2.675, 1.005, 0.005, -0.004, -3.5, 123456.785, 0.1, 0.2, 1e7 + 0.125, 9.995};
    // A fixed seed, so the 300 extra pays are the same on every run.
    std::mt19937 rng(7);
    // Each extra pay is a whole number of mills, from -20.000 to 179.999.
    for (int i = 0; i < 300; ++i)
        pays << double(int(rng() % 200000) - 20000) / 1000.0;
    QString sql = kReference;
    // Times are i written with five digits, so time order is i's order and row i holds pays[i].
    // Every delivery is app 1's. Each i divisible by 3, starting at 0, has no tip; every other
    // delivery has a tip of a third of its pay.
    for (int i = 0; i < pays.size(); ++i)
        sql += delivery(i + 1, "2026-06-10", QString::asprintf("%05d", i), "N", "1", "1", "1", pays[i],
                        i % 3 ? pays[i] / 3 : 0, 0);
    fx = test::Fixture::empty(sql);
    auto* w = open("2026-06-10");
    QCOMPARE(w->theList->ListCount(), pays.size());
    qint64 mills = 0, tipMills = 0;
    for (int i = 0; i < pays.size(); ++i) {
        const double tip = i % 3 ? pays[i] / 3 : 0;
        // Each cell must read as Format gives it with the same mask: pay always with two decimals,
        // and the tip through its own three-part mask.
        QCOMPARE(w->theList->Cell(i, 8), Format(pays[i], "-###0.00"));
        QCOMPARE(w->theList->Cell(i, 9), Format(tip, "###0.00;-###0.00;"));
        QCOMPARE(w->theList->Cell(i, 12), Format(pays[i] + tip, "-###0.00"));
        // Sums are kept in integer mills, so they stay exact however many pays are added. The tips
        // sum to a third of the pays that carry one, hence tipMills is divided by 3000.
        mills += qRound64(pays[i] * 1000);
        tipMills += i % 3 ? qRound64(pays[i] * 1000) : 0;
    }
    // Totals row 2 is Total, after UE and DD. Every delivery is DD's, so the DD row must match it.
    QCOMPARE(w->listTotals->Cell(2, 2), Format(double(mills) / 1000, "-###0.00"));
    QCOMPARE(w->listTotals->Cell(2, 3), Format(double(tipMills) / 3000, "-###0.00"));
    QCOMPARE(w->listTotals->Cell(1, 2), w->listTotals->Cell(2, 2));

    // A negative sum keeps its sign; it would otherwise come back as a positive amount.
    fx->exec("DELETE FROM Delivery");
    // -3 and 1 sum to -2.
    fx->exec(delivery(1, "2026-06-10", "10:00", "A", "1", "1", "1", -3, 0, 0) +
             delivery(2, "2026-06-10", "11:00", "B", "1", "1", "1", 1, 0, 0));
    w->LoadDeliveries(0, false);
    QCOMPARE(rowTexts(w->listTotals, 2).last(), QString("Total|2|-2.00"));
}

// Amounts of three and four decimals, as the delivery form stores them: each total is the
// sum of the stored amounts, rounded once when its cell shows it. Summing the amounts as
// their cells show them would give 9.99 for three pays of 3.333.
void TestDeliveries::totalsAddTheStoredAmounts_data()
{
    // Each row gives the deliveries for the 10th and the UE, DD and Total rows expected for that
    // day.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("totals");
    const QString day = "2026-06-10";
    // Three pays of 3.333 sum to 9.999, shown as 10.00; UE has no deliveries and shows empty
    // figures.
    QTest::newRow("3.333 three times")
        << delivery(1, day, "10:00", "A", "1", "1", "1", 3.333, 0, 0) + delivery(2, day, "11:00", "B", "1", "1", "1", 3.333, 0, 0)
               + delivery(3, day, "12:00", "C", "1", "1", "1", 3.333, 0, 0)
        << QStringList{"UE||||||", "DD|3|10.00|0.00|0.00|0.00|10.00", "Total|3|10.00|0.00|0.00|0.00|10.00"};
    // Rounded first, the DD row would read 6.66, 1.00, 0.00 and the Total row 9.99, 2.00,
    // 0.00, 2.01.
    QTest::newRow("three and four decimals in every column")
        << delivery(1, day, "10:00", "A", "1", "1", "2", 3.333, 1.0049, 0)
               + delivery(2, day, "11:00", "B", "1", "1", "1", 3.333, 1.0049, 0.0046)
               + delivery(3, day, "12:00", "C", "1", "1", "1", 3.3333, 0, 0.0046)
        << QStringList{"UE|1|3.33|1.00|0.00|1.00|4.34", "DD|2|6.67|1.00|0.01|1.01|7.68",
                       "Total|3|10.00|2.01|0.01|2.02|12.02"};
}

void TestDeliveries::totalsAddTheStoredAmounts()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, totals);
    fx = test::Fixture::empty(kReference + sql);
    auto* w = open("2026-06-10");
    // In the second row, DD holds deliveries 2 and 3: pay 3.333 + 3.3333 = 6.6663, shown as 6.67;
    // cash 0.0046 twice = 0.0092, shown as 0.01; revenue 4.3425 + 3.3379 = 7.6804, shown as 7.68.
    // Total revenue adds UE's 4.3379 for 12.0183, shown as 12.02.
    QCOMPARE(rowTexts(w->listTotals, 6), totals);
    // The unreconciled list counts the same deliveries alike.
    w->LoadDeliveries(0, true);
    // Every delivery here has both flags at 0, so the unreconciled list holds the same ones.
    QCOMPARE(rowTexts(w->listTotals, 6), totals);
    QVERIFY(sink->events.isEmpty());
}

void TestDeliveries::missingPlacesAndAppsStillList()
{
    // Deliveries 1 and 2 point at places and apps that are missing or NULL, and delivery 3 stores
    // its IDs as quoted text.
    fx = test::Fixture::empty(kReference
                              + delivery(1, "2026-06-10", "10:00", "Gone", "99", "NULL", "42", 5, 1, 0)
                              + delivery(2, "2026-06-10", "11:00", "Empty", "NULL", "77", "NULL", 4, 0, 0)
                              + delivery(3, "2026-06-10", "12:00", "Text", "'2'", "'1'", "'2'", 3, 0, 0));
    auto* w = open("2026-06-10");
    QVERIFY(sink->events.isEmpty());
    // IDs stored as text still find Harbor Tower, Golden Wok and UE. The other two keep their
    // rows, with empty place and app cells, and Total counts all three: 5 + 4 + 3 = 12.00.
    QCOMPARE(rowTexts(w->theList, 8), (QStringList{
                                          "1|2026-06-10|10:00|Gone|1 Main St||||5.00",
                                          "2|2026-06-10|11:00|Empty|2 Main St||||4.00",
                                          "3|2026-06-10|12:00|Text|3 Main St|Harbor Tower|Golden Wok|UE|3.00",
                                      }));
    // Deliveries without an app count in "Total" only.
    QCOMPARE(rowTexts(w->listTotals, 2), (QStringList{"UE|1|3.00", "DD||", "Total|3|12.00"}));
}

void TestDeliveries::loadFromEntrySelectsTheSavedDelivery()
{
    fx = test::Fixture::empty(kReference + delivery(1, "2026-06-10", "10:00", "A", "1", "1", "1", 1, 0, 0)
                              + delivery(2, "2026-06-10", "11:00", "B", "1", "1", "1", 1, 0, 0)
                              + delivery(3, "2026-06-10", "12:00", "C", "1", "1", "1", 1, 0, 0));
    auto* w = open(QString());
    const QString shown = w->tfDate->text();
    w->StartDate = "2026-06-10";
    // Selects delivery 2, the middle of the three rows at 10, 11 and 12 o'clock.
    w->LoadDeliveries(2, false);
    test::settle();
    QCOMPARE(w->theList->ListIndex(), 1);
    // The day box and its label keep the day they showed.
    QCOMPARE(w->tfDate->text(), shown);
    // An ID that is not in the list leaves nothing selected.
    w->LoadDeliveries(42, false);
    test::settle();
    QCOMPARE(w->theList->ListIndex(), -1);
}

void TestDeliveries::stepping_data()
{
    // The starting day, the step button, the day expected after it and that day's weekday name.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("weekday");
    QTest::newRow("back over a month end") << "2017-03-01" << "pbBack" << "2017-02-28" << "Tuesday";
    QTest::newRow("back onto a leap day") << "2016-03-01" << "pbBack" << "2016-02-29" << "Monday";
    QTest::newRow("forward onto a leap day") << "2016-02-28" << "pbForward" << "2016-02-29" << "Monday";
    QTest::newRow("forward over a year end") << "2016-12-31" << "pbForward" << "2017-01-01" << "Sunday";
    QTest::newRow("forward over a month end") << "2026-06-30" << "pbForward" << "2026-07-01" << "Wednesday";
    QTest::newRow("back over a daylight-saving day") << "2026-03-09" << "pbBack" << "2026-03-08" << "Sunday";
}

void TestDeliveries::stepping()
{
    QFETCH(QString, from);
    QFETCH(QString, button);
    QFETCH(QString, to);
    QFETCH(QString, weekday);
    // One delivery on each of the two days, so the list shows which day is loaded.
    fx = test::Fixture::empty(kReference + delivery(1, to, "10:00", "There", "1", "1", "1", 1, 0, 0)
                              + delivery(2, from, "10:00", "Here", "1", "1", "1", 1, 0, 0));
    auto* w = open(from);
    QCOMPARE(column(w->theList, 3), QStringList{"Here"});
    // Text typed into the day box is not what the step starts from.
    w->tfDate->setText("1999-01-01");
    // After the step, StartDate, the day box, the weekday label and the list all follow the new
    // day, with its single delivery selected.
    w->findChild<QPushButton*>(button)->click();
    test::settle();
    QCOMPARE(w->StartDate, to);
    QCOMPARE(w->tfDate->text(), to);
    QCOMPARE(w->lbDayOfWeek->text(), weekday);
    QCOMPARE(column(w->theList, 3), QStringList{"There"});
    QCOMPARE(w->theList->ListIndex(), 0);
}

void TestDeliveries::todayAndPick()
{
    const XDate today = XDate::today();
    // The 15th of the current month; when today is the 15th, it is today.
    const XDate picked(today.Year(), today.Month(), 15);
    // "Fifteenth" is at 23:59, so it stays the last row even when its day is today, which is why
    // the checks use contains and last().
    fx = test::Fixture::empty(kReference + delivery(1, today.SQLDate(), "10:00", "Today", "1", "1", "1", 1, 0, 0)
                              + delivery(2, picked.SQLDate(), "23:59", "Fifteenth", "1", "1", "1", 1, 0, 0)
                              + delivery(3, "2020-01-01", "10:00", "Open", "1", "1", "1", 1, 0, 0));
    auto* w = open("2020-01-01");
    // The unreconciled list holds all three deliveries, since every flag is 0.
    w->findChild<QPushButton*>("pbRecon")->click();
    test::settle();
    QCOMPARE(w->theList->ListCount(), 3);
    // Today goes back to a single day, today's.
    w->findChild<QPushButton*>("pbToday")->click();
    test::settle();
    QCOMPARE(w->StartDate, today.SQLDate());
    QVERIFY(column(w->theList, 3).contains("Today"));

    // The picker opens on the month the window opened in, from 2000 to this year.
    int startYear = 0, endYear = 0;
    // The scripted picker records its year range, picks the 15th and returns 1, and the sink
    // records one modal named "Pick Date".
    sink->onModal = [&](QDialog* d) {
        auto* p = static_cast<CalendarPicker*>(d);
        startYear = p->StartYear();
        endYear = p->EndYear();
        p->pickDay(15);
        return 1;
    };
    // The step back moves StartDate first, yet the 15th picked below is still in the current
    // month.
    w->findChild<QPushButton*>("pbBack")->click();
    w->findChild<QPushButton*>("pbPickStartDate")->click();
    test::settle();
    QCOMPARE(sink->events, QStringList{"modal:Pick Date"});
    QCOMPARE(startYear, 2000);
    QCOMPARE(endYear, today.Year());
    QCOMPARE(w->StartDate, picked.SQLDate());
    QCOMPARE(w->tfDate->text(), picked.SQLDate());
    QCOMPARE(w->lbDayOfWeek->text(), code::SetDayName(picked.DayOfWeek()));
    // SelectedDate keeps the day that was picked.
    QCOMPARE(w->SelectedDate.SQLDate(), picked.SQLDate());
    QCOMPARE(column(w->theList, 3).last(), QString("Fifteenth"));

    // Stepping away does not move the picker: it opens on the day last picked. Closed
    // without a pick after going back a month, it shows the first day of that month.
    const XDate previousMonth(picked.Year(), picked.Month() - 1, 1);
    // A delivery on the first day of the month before the picked one.
    fx->exec(delivery(4, previousMonth.SQLDate(), "10:00", "First", "1", "1", "1", 1, 0, 0));
    w->StartDate = "2020-01-01";
    // 2020-01-01 plus one day.
    w->findChild<QPushButton*>("pbForward")->click();
    QCOMPARE(w->tfDate->text(), QString("2020-01-02"));
    QString opensOn;
    // This time the handler records the day the picker shows, moves it one month back and returns
    // 0, closing it without a pick.
    sink->onModal = [&](QDialog* d) {
        auto* p = static_cast<CalendarPicker*>(d);
        opensOn = p->selectedDate().SQLDate();
        p->PreviousMonthButton()->click();
        return 0;
    };
    // Clears the first pick's event, so the next check sees only this one.
    sink->take();
    w->findChild<QPushButton*>("pbPickStartDate")->click();
    test::settle();
    QCOMPARE(sink->take(), QStringList{"modal:Pick Date"});
    QCOMPARE(opensOn, XDate(picked.Year(), picked.Month(), 1).SQLDate());
    // The window still moves to the first day of the month shown, where "First" is the only
    // delivery.
    QCOMPARE(w->StartDate, previousMonth.SQLDate());
    QCOMPARE(w->tfDate->text(), previousMonth.SQLDate());
    QCOMPARE(column(w->theList, 3), QStringList{"First"});
}

void TestDeliveries::notReconciledListsOpenFlags()
{
    // Every mix of pay and tip flags (0 open, 1 done, NULL unset), over four days and both apps.
    fx = test::Fixture::empty(kReference
                              + delivery(1, "2026-06-12", "10:00", "PayOpen", "1", "1", "1", 1, 1, 0, "0", "1")
                              + delivery(2, "2026-06-10", "10:00", "TipOpen", "1", "1", "2", 2, 1, 0, "1", "0")
                              + delivery(3, "2026-06-11", "10:00", "BothDone", "1", "1", "1", 3, 1, 0, "1", "1")
                              + delivery(4, "2026-06-11", "09:00", "BothOpen", "1", "1", "1", 4, 1, 0, "0", "0")
                              + delivery(5, "2026-06-10", "09:00", "BothEmpty", "1", "1", "1", 5, 1, 0, "NULL", "NULL")
                              + delivery(6, "2026-06-13", "09:00", "PayOpenTipEmpty", "1", "1", "1", 6, 1, 0, "0", "NULL"));
    auto* w = open("2026-06-11");
    // Switches to the unreconciled list.
    w->findChild<QPushButton*>("pbRecon")->click();
    test::settle();
    QVERIFY(sink->events.isEmpty());
    // Listed are the deliveries with a flag at 0, by date and time: TipOpen (the 10th), BothOpen
    // (the 11th, 09:00), PayOpen (the 12th), PayOpenTipEmpty (the 13th). BothDone and BothEmpty
    // have no 0 and stay out, and the NULL tip flag shows as No.
    QCOMPARE(column(w->theList, 3), (QStringList{"TipOpen", "BothOpen", "PayOpen", "PayOpenTipEmpty"}));
    QCOMPARE(column(w->theList, 13), (QStringList{"Yes", "No", "No", "No"}));
    QCOMPARE(column(w->theList, 14), (QStringList{"No", "No", "Yes", "No"}));
    QCOMPARE(column(w->theList, 0), (QStringList{"1", "2", "3", "4"}));
    // ID 0 selects the last row.
    QCOMPARE(w->theList->ListIndex(), 3);
    // UE holds TipOpen's pay of 2, DD holds pays 1, 4 and 6 for 11.00, and Total is 13.00 over
    // four deliveries.
    QCOMPARE(rowTexts(w->listTotals, 2), (QStringList{"UE|1|2.00", "DD|3|11.00", "Total|4|13.00"}));
    // The day box keeps its day; the next step goes back to single days, from StartDate.
    QCOMPARE(w->tfDate->text(), XDate::today().SQLDate());
    // StartDate is still 2026-06-11, so one step forward lands on the 12th, PayOpen's day.
    w->findChild<QPushButton*>("pbForward")->click();
    test::settle();
    QCOMPARE(column(w->theList, 3), QStringList{"PayOpen"});
}

void TestDeliveries::nothingLeftToReconcileAndFailedQuery()
{
    // The only delivery has both flags at 1.
    fx = test::Fixture::empty(kReference + delivery(1, "2026-06-10", "10:00", "Done", "1", "1", "1", 1, 1, 0, "1", "1"));
    auto* w = open("2026-06-10");
    QCOMPARE(w->theList->ListCount(), 1);
    w->findChild<QPushButton*>("pbRecon")->click();
    test::settle();
    // The message comes with an empty list and totals rows with empty figures.
    QCOMPARE(sink->take(), QStringList{"msg:All payments and tips have been reconciled."});
    QCOMPARE(w->theList->ListCount(), 0);
    QCOMPARE(rowTexts(w->listTotals, 6), (QStringList{"UE||||||", "DD||||||", "Total||||||"}));

    // A query that fails is a failure, never "all reconciled".
    fx->exec("ALTER TABLE Delivery RENAME TO DeliveryGone");
    // The query fails, and the message reports the failure instead of saying everything is
    // reconciled. Today's day list fails the same way.
    w->findChild<QPushButton*>("pbRecon")->click();
    test::settle();
    QCOMPARE(sink->take(), QStringList{"msg:Something went wrong in Deliveries.LoadDeliveries(): "
                                       "the database does not hold the tables and columns this program needs."});
    w->findChild<QPushButton*>("pbToday")->click();
    QCOMPARE(sink->take(), QStringList{"msg:Something went wrong in Deliveries.LoadDeliveries(): "
                                       "the database does not hold the tables and columns this program needs."});
}

void TestDeliveries::reconciliationToggles()
{
    // A has pay 12.5 and an in-app tip of 3.25. B has pay 4 and a cash tip of 2, with no in-app
    // tip. C has pay 1000, already reconciled.
    fx = test::Fixture::empty(kReference
                              + delivery(1, "2026-06-10", "10:00", "A", "1", "1", "1", 12.5, 3.25, 0)
                              + delivery(2, "2026-06-10", "11:00", "B", "1", "1", "1", 4, 0, 2)
                              + delivery(3, "2026-06-10", "12:00", "C", "1", "1", "1", 1000, 0, 0, "1", "0"));
    auto* w = open("2026-06-10");
    const QStringList totalsBefore = rowTexts(w->listTotals, 6);
    // Reads both flags of one delivery as "pay/tip", such as "1/0".
    auto flags = [&](int id) { return fx->value("SELECT Recon_Pay || '/' || Recon_Tip FROM Delivery WHERE ID=?", {id}); };

    // A click in column 13 switches the pay flag in the database and in the cell, and adds the pay
    // to the sums: Pay and Total become 12.50.
    clickCell(w, 0, 13);
    QCOMPARE(w->theList->Cell(0, 13), QString("Yes"));
    QCOMPARE(flags(1), QString("1/0"));
    QCOMPARE(w->lbReconPay->text(), QString("Pay: $12.50"));
    QCOMPARE(w->lbReconTips->text(), QString("Tips: $0.00"));
    QCOMPARE(w->lbReconTotal->text(), QString("Total: $12.50"));
    QCOMPARE(w->theList->ListIndex(), 0);

    // A click in column 14 adds the in-app tip: 12.50 + 3.25 = 15.75.
    clickCell(w, 0, 14);
    QCOMPARE(w->theList->Cell(0, 14), QString("Yes"));
    QCOMPARE(flags(1), QString("1/1"));
    QCOMPARE(w->lbReconTips->text(), QString("Tips: $3.25"));
    QCOMPARE(w->lbReconTotal->text(), QString("Total: $15.75"));

    // An empty in-app tip switches the flag and adds nothing.
    clickCell(w, 1, 14);
    // B's cash tip of 2 is not added; only the in-app tip counts.
    QCOMPARE(flags(2), QString("0/1"));
    QCOMPARE(w->lbReconTips->text(), QString("Tips: $3.25"));

    // Switching back a pay that was reconciled when listed takes it off: the sum may go below 0.
    clickCell(w, 0, 13);
    // Switching A's pay off takes the 12.50 back off.
    QCOMPARE(flags(1), QString("0/1"));
    QCOMPARE(w->lbReconPay->text(), QString("Pay: $0.00"));
    // C's pay was reconciled before it was listed, so switching it off takes 1000 off sums that
    // never held it. Pay becomes -1,000.00 and Total -1000 + 3.25 = -996.75.
    clickCell(w, 2, 13);
    QCOMPARE(w->theList->Cell(2, 13), QString("No"));
    QCOMPARE(flags(3), QString("0/0"));
    QCOMPARE(w->lbReconPay->text(), QString("Pay: $-1,000.00"));
    QCOMPARE(w->lbReconTotal->text(), QString("Total: $-996.75"));
    // The totals are not recounted by a toggle.
    QCOMPARE(rowTexts(w->listTotals, 6), totalsBefore);

    // The sums survive day changes; "Clear" resets them and leaves the database alone.
    w->findChild<QPushButton*>("pbBack")->click();
    // Back, then forward, reloads the day. The sums are kept, and the cells come back from the
    // database.
    w->findChild<QPushButton*>("pbForward")->click();
    test::settle();
    QCOMPARE(w->lbReconPay->text(), QString("Pay: $-1,000.00"));
    QCOMPARE(w->theList->Cell(0, 14), QString("Yes"));
    // Clear zeroes only the three labels; A's stored flags stay 0/1.
    w->findChild<QPushButton*>("pbClear")->click();
    QCOMPARE(w->lbReconPay->text(), QString("Pay: $0.00"));
    QCOMPARE(w->lbReconTips->text(), QString("Tips: $0.00"));
    QCOMPARE(w->lbReconTotal->text(), QString("Total: $0.00"));
    QCOMPARE(flags(1), QString("0/1"));
    QVERIFY(sink->events.isEmpty());
}

void TestDeliveries::refusedWritesChangeNothing()
{
    fx = test::Fixture::empty(kReference + delivery(1, "2026-06-10", "10:00", "Ann", "1", "1", "1", 12.5, 3, 0)
                              + delivery(2, "2026-06-10", "11:00", "Bob", "1", "1", "1", 4, 0, 0));
    auto* w = open("2026-06-10");
    // From here, the database aborts every update of Delivery.
    fx->exec("CREATE TRIGGER keep BEFORE UPDATE ON Delivery BEGIN SELECT RAISE(ABORT, 'read only'); END");
    clickCell(w, 0, 13);
    // The refused write beeps and shows a message; the cell, the sums and the stored flag stay as
    // they were.
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:The reconciliation of this delivery could not be saved: the change breaks a rule of the database."}));
    QCOMPARE(w->theList->Cell(0, 13), QString("No"));
    QCOMPARE(w->lbReconPay->text(), QString("Pay: $0.00"));
    QCOMPARE(w->lbReconTotal->text(), QString("Total: $0.00"));
    QCOMPARE(fx->value("SELECT Recon_Pay FROM Delivery WHERE ID=1"), QString("0"));

    // A delivery deleted elsewhere since the list was loaded.
    fx->exec("DROP TRIGGER keep");
    // Bob is deleted behind the list, which still shows him at row 1.
    fx->exec("DELETE FROM Delivery WHERE ID=2");
    clickCell(w, 1, 14);
    // The toggle finds no delivery to change, beeps and says so.
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:This delivery is no longer in the database."}));
    QCOMPARE(w->theList->Cell(1, 14), QString("No"));

    // From here, deletes are aborted.
    fx->exec("CREATE TRIGGER keep BEFORE DELETE ON Delivery BEGIN SELECT RAISE(ABORT, 'read only'); END");
    w->theList->setListIndex(0);
    // A queued answer: Yes to the delete question.
    sink->answers.push_back(true);
    w->findChild<QPushButton*>("pbDeleteDelivery")->click();
    QCOMPARE(sink->take(), (QStringList{"question:Are you sure that you want to delete the delivery to Ann?", "beep",
                                        "msg:The delivery could not be deleted: the change breaks a rule of the database."}));
    // Ann stays, alone in the table now that Bob is gone, and the list is not reloaded, so it
    // still has two rows.
    QCOMPARE(fx->value("SELECT count(*) FROM Delivery"), QString("1"));
    QCOMPARE(w->theList->ListCount(), 2);
}

// IDs above 2^53, where a double can no longer tell neighbours apart: each click reaches
// exactly the delivery of its row.
void TestDeliveries::clicksKeepIDsBeyondDoublePrecision()
{
    // low is 2^53; high, one above it, rounds to low as a double, so an ID carried through a
    // double would reach the wrong delivery.
    const qint64 low = Q_INT64_C(9007199254740992), high = low + 1;
    fx = test::Fixture::empty(kReference + delivery(low, "2026-06-10", "10:00", "Low", "1", "1", "1", 5, 1, 0)
                              + delivery(high, "2026-06-10", "11:00", "High", "1", "1", "1", 7, 2, 0));
    auto* w = open("2026-06-10");
    QCOMPARE(column(w->theList, 3), (QStringList{"Low", "High"}));
    auto flags = [&](qint64 id) { return fx->value("SELECT Recon_Pay || '/' || Recon_Tip FROM Delivery WHERE ID=?", {id}); };

    // Both flags of row 1 change on high alone, and the total becomes 7 + 2 = 9.00.
    clickCell(w, 1, 13);
    QCOMPARE(flags(high), QString("1/0"));
    QCOMPARE(flags(low), QString("0/0"));
    clickCell(w, 1, 14);
    QCOMPARE(flags(high), QString("1/1"));
    QCOMPARE(flags(low), QString("0/0"));
    QCOMPARE(w->lbReconTotal->text(), QString("Total: $9.00"));

    w->theList->setListIndex(1);
    // Edit opens high, named High.
    w->findChild<QPushButton*>("pbEditDelivery")->click();
    auto* entry = Window::existing<DeliveryEntry>();
    QVERIFY(entry);
    QCOMPARE(entry->dbID, high);
    QCOMPARE(entry->tfName->text(), QString("High"));
    entry->Close();
    test::settle();

    w->theList->setListIndex(1);
    sink->answers.push_back(true);
    // Delete asks about High and removes only high.
    w->findChild<QPushButton*>("pbDeleteDelivery")->click();
    test::settle();
    QCOMPARE(fx->rows("SELECT ID FROM Delivery"), QStringList{QString::number(low)});
    QCOMPARE(sink->take(), QStringList{"question:Are you sure that you want to delete the delivery to High?"});
}

void TestDeliveries::deleteAsksFirst()
{
    // Ann is open, Bob fully reconciled, and Old, on another day, open.
    fx = test::Fixture::empty(kReference + delivery(1, "2026-06-10", "10:00", "Ann", "1", "1", "1", 1, 0, 0, "0", "0")
                              + delivery(2, "2026-06-10", "11:00", "Bob", "1", "1", "1", 1, 0, 0, "1", "1")
                              + delivery(3, "2026-05-01", "11:00", "Old", "1", "1", "1", 1, 0, 0, "0", "0"));
    auto* w = open("2026-06-10");
    w->theList->setListIndex(0);
    // Answered No: nothing is deleted and the list keeps both rows.
    sink->answers.push_back(false);
    w->findChild<QPushButton*>("pbDeleteDelivery")->click();
    QCOMPARE(sink->take(), QStringList{"question:Are you sure that you want to delete the delivery to Ann?"});
    QCOMPARE(fx->value("SELECT count(*) FROM Delivery"), QString("3"));
    QCOMPARE(w->theList->ListCount(), 2);

    // Answered Yes while the unreconciled deliveries are listed: the day comes back.
    w->findChild<QPushButton*>("pbRecon")->click();
    test::settle();
    // The unreconciled list by date: Old on May 1, then Ann. Bob is reconciled and stays out.
    QCOMPARE(column(w->theList, 3), (QStringList{"Old", "Ann"}));
    w->theList->setListIndex(0);
    sink->answers.push_back(true);
    w->findChild<QPushButton*>("pbDeleteDelivery")->click();
    test::settle();
    QCOMPARE(sink->take(), QStringList{"question:Are you sure that you want to delete the delivery to Old?"});
    // After the delete, the day list of the 10th comes back with Ann and Bob, and its last row is
    // selected.
    QCOMPARE(fx->rows("SELECT ID FROM Delivery ORDER BY ID"), (QStringList{"1", "2"}));
    QCOMPARE(column(w->theList, 3), (QStringList{"Ann", "Bob"}));
    QCOMPARE(w->theList->ListIndex(), 1);

    // Nothing selected: no question, nothing deleted, no form opened.
    w->theList->setListIndex(-1);
    // setListIndex(-1) leaves nothing selected, so neither button records an event.
    w->findChild<QPushButton*>("pbDeleteDelivery")->click();
    w->findChild<QPushButton*>("pbEditDelivery")->click();
    QVERIFY(sink->events.isEmpty());
    QCOMPARE(fx->value("SELECT count(*) FROM Delivery"), QString("2"));
    QVERIFY(!Window::existing<DeliveryEntry>());
}

void TestDeliveries::editAddAndNotes()
{
    fx = test::Fixture::empty(kReference + delivery(7, "2026-06-10", "10:00", "Ann", "1", "1", "1", 1, 0, 0, "0", "0", "Gate code <b>42</b>")
                              + delivery(9, "2026-06-10", "11:00", "Bob", "1", "1", "1", 1, 0, 0));
    auto* w = open("2026-06-10");
    // With several rows selected, "Edit Delivery" takes the first selected one.
    w->theList->setListIndex(1);
    // Rows 1 and 0 are now both selected. Row 0, first in the list, is the one edited: delivery 7.
    w->theList->setSelected(0, true);
    w->findChild<QPushButton*>("pbEditDelivery")->click();
    auto* entry = Window::existing<DeliveryEntry>();
    QVERIFY(entry);
    QCOMPARE(entry->Mode, QString("Edit"));
    QCOMPARE(entry->dbID, qint64(7));

    // A double click on a row does what "Edit Delivery" does, on that row.
    w->theList->setListIndex(0);
    test::settle();
    const QModelIndex second = w->theList->model()->index(1, 3);
    // The same Delivery Entry window now shows delivery 9.
    QTest::mouseDClick(w->theList->viewport(), Qt::LeftButton, {}, w->theList->visualRect(second).center());
    QCOMPARE(entry->dbID, qint64(9));

    // "Add Delivery" hands over the shown day and keeps the rest of the open form.
    w->StartDate = "2026-06-11";
    // The form keeps dbID 9 while its mode and day change.
    w->findChild<QPushButton*>("pbAddDelivery")->click();
    QCOMPARE(Window::existing<DeliveryEntry>(), entry);
    QCOMPARE(entry->Mode, QString("Add"));
    // The day comes from StartDate; the window's day box was never set to the 11th.
    QCOMPARE(entry->tfDate->text(), QString("2026-06-11"));
    QCOMPARE(entry->dbID, qint64(9));

    // A click in the Notes column opens a viewer with the note as typed.
    clickCell(w, 0, 15);
    // Keeps the last Notes window found; only Ann's note was clicked.
    Notes* notes = nullptr;
    for (Window* o : Window::openWindows())
        if (auto* n = qobject_cast<Notes*>(o))
            notes = n;
    QVERIFY(notes);
    QCOMPARE(notes->taNotes->Text(), QString("Gate code <b>42</b>"));
    // The click in the Notes column also selected row 0.
    QCOMPARE(w->theList->ListIndex(), 0);
    QVERIFY(sink->events.isEmpty());
}

void TestDeliveries::numericColumnsSortLargestFirst()
{
    QString sql = kReference;
    // Ten deliveries in hour order, with pays 1 to 10, except delivery 3, which pays 100.
    for (int i = 1; i <= 10; ++i)
        sql += delivery(i, "2026-06-10", QString::asprintf("%02d:00", i), QString("N%1").arg(i), "1", "1", "1", i == 3 ? 100 : i, 0, 0);
    fx = test::Fixture::empty(sql);
    auto* w = open("2026-06-10");
    auto header = w->theList->horizontalHeader();
    // Clicks five pixels into the heading of column c, at half the header's height.
    auto clickHeading = [&](int c) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + 5, header->height() / 2));
        test::settle();
    };
    clickHeading(0);
    // The # column sorts largest first: 10, 9, 8.
    QCOMPARE(column(w->theList, 0).mid(0, 3), (QStringList{"10", "9", "8"}));
    clickHeading(8);
    // Pay sorts by value, largest first, so 100.00 comes before 10.00 and 9.00. Its row keeps the
    // number 3 it got when loaded.
    QCOMPARE(column(w->theList, 8).mid(0, 3), (QStringList{"100.00", "10.00", "9.00"}));
    QCOMPARE(w->theList->Cell(0, 0), QString("3"));
    clickHeading(3);
    // Names sort ascending as text, so N10 comes before N2.
    QCOMPARE(column(w->theList, 3).mid(0, 3), (QStringList{"N1", "N10", "N2"}));
}

void TestDeliveries::layoutIsSavedAndFollowsResizing()
{
    fx = test::Fixture::empty(kReference);
    auto* w = open(QString());
    // No saved row: at 100, 100 with the default widths, the minimum height and the width
    // that shows every column up to Tip Recon beside the scroll bar.
    QCOMPARE(w->Width(), 1248);
    QCOMPARE(w->Height(), 250);
    QCOMPARE(w->Top(), 100);
    QCOMPARE(w->Left(), 100);
    // The default widths end in "*" for the last column.
    QCOMPARE(w->theList->ColumnWidths(), QString("30,70,40,100,150,150,150,40,50,75,75,75,75,65,65,*"));
    QCOMPARE(w->listTotals->ColumnWidths(), QString("50,63,50,60,65,60,60"));
    // Only the delivery list gives up height; the rest keeps its distance from the bottom.
    QCOMPARE(w->theList->height(), 93);
    QCOMPARE(w->listTotals->geometry(), QRect(0, 322 - 228, 442, 156));
    QCOMPARE(w->findChild<QPushButton*>("pbRecon")->geometry(), QRect(1080 + 48, 444 - 228, 109, 22));
    QCOMPARE(w->tfDate->geometry(), QRect(447, 354 - 228, 87, 22));
    // At 478 high, the delivery list grows to 321, and the controls below it move down with the
    // bottom edge.
    w->setWidth(1300);
    w->setHeight(478);
    QCOMPARE(w->theList->geometry(), QRect(0, 0, 1300, 321));
    QCOMPARE(w->findChild<QPushButton*>("pbAddDelivery")->geometry(), QRect(1180, 334, 109, 22));
    QCOMPARE(w->findChild<QPushButton*>("pbPickStartDate")->geometry(), QRect(539, 352, 40, 22));
    QCOMPARE(w->GroupBox1->geometry(), QRect(747, 335, 135, 133));
    // Closing saves the size and both lists' column widths in a row named Deliveries.
    w->Close();
    test::settle();
    QCOMPARE(fx->rows("SELECT Name, Width, Height, List1Columns, List2Columns FROM WindowPositions"),
             QStringList{"Deliveries|1300|478|30,70,40,100,150,150,150,40,50,75,75,75,75,65,65,*|50,63,50,60,65,60,60"});

    // A saved row comes back, widths and all; too small a size becomes the minimum.
    fx->exec("UPDATE WindowPositions SET Top=0, Left=0, Height=100, Width=800, List1Columns='27,90,*', List2Columns='39,63'");
    // The reopened window reads the edited row. Top 0 becomes 100, left 0 stays, height 100
    // becomes 250 and width 800 becomes 1200, while the short stored column widths are used as
    // given.
    w = open(QString());
    QCOMPARE(w->Top(), 100);
    QCOMPARE(w->Left(), 0);
    QCOMPARE(w->Height(), 250);
    QCOMPARE(w->Width(), 1200);
    QCOMPARE(w->theList->ColumnWidths(), QString("27,90,*"));
    QCOMPARE(w->listTotals->ColumnWidths(), QString("39,63"));
}

void TestDeliveries::suppliedSampleScreenshot()
{
    fx = test::Fixture::supplied();
    // The sample's busiest day, the earliest of any tie.
    const QString day = fx->value("SELECT Date FROM Delivery GROUP BY Date ORDER BY count(*) DESC, Date LIMIT 1");
    QVERIFY(day.startsWith("2026-"));
    auto* w = open(QString());
    w->StartDate = day;
    // Forward, then back, returns to that day and loads it through the buttons.
    w->findChild<QPushButton*>("pbForward")->click();
    w->findChild<QPushButton*>("pbBack")->click();
    test::settle();
    QCOMPARE(w->StartDate, day);
    QVERIFY(w->theList->ListCount() > 0);
    // The last totals row, Total, counts every listed delivery.
    QCOMPARE(w->listTotals->Cell(w->listTotals->ListCount() - 1, 1), QString::number(w->theList->ListCount()));
    QVERIFY(sink->events.isEmpty());
    test::saveShot(w, "deliveries.png");
}

QTEST_MAIN(TestDeliveries)
#include "tst_deliveries.moc"
