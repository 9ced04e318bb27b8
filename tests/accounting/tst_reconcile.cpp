// Reconcile: what each app is still owed in pay, in-app tips and bonuses, the grand total,
// reloading, and a window whose methods leave their failures to the caller.
#include <QtTest>

#include <QPushButton>

#include "TestSupport.h"
#include "accounting/Reconcile.h"
#include "platform/Frame.h"
#include "platform/ListBox.h"
#include "platform/Window.h"
#include "store/Shared.h"

using namespace corvella;

namespace {
// The five columns of each row and its key.
QStringList rowsOf(ListBox* list)
{
    return test::rowTexts(list, 5, true);
}

QString delivery(int app, const QString& pay, const QString& tipApp, const QString& tipCash, const QString& reconPay,
                 const QString& reconTip)
{
    // The first arg fills %1 with the app. The five strings then fill %2 to %6 in one pass and go
    // into the SQL as they stand, so "NULL" stores a NULL and "4" a number.
    return QString("INSERT INTO Delivery (Date, App_ID, Pay, Tip_App, Tip_Cash, Recon_Pay, Recon_Tip) VALUES "
                   "('2026-06-01', %1, %2, %3, %4, %5, %6);\n")
        .arg(app)
        .arg(pay, tipApp, tipCash, reconPay, reconTip);
}

QString bonus(int app, const QString& amount, const QString& recon)
{
    // One bonus row named 'b' on the same date; the amount and the Recon flag go in as SQL text in
    // the same way.
    return QString("INSERT INTO Bonus (Date, Name, App_ID, Amount, Recon) VALUES ('2026-06-01', 'b', %1, %2, %3);\n")
        .arg(app)
        .arg(amount, recon);
}
} // namespace

// Each slot starts from reset settings with the frame shown and active. It ends with all windows
// closed before the fixture is released, so a closing window can still save its row.
class TestReconcile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void owedPerApp();
    void noApps();
    void flagsAndApps();
    void sumsAreExactToTheCent_data();
    void sumsAreExactToTheCent();
    void totalsOfTheStoredAmounts_data();
    void totalsOfTheStoredAmounts();
    void refreshReloads();
    void geometryRow();
    void brokenRowStillOpens();
    void failedQueryKeepsFigures_data();
    void failedQueryKeepsFigures();
    void withoutTheDatabase();
    void lookOnSuppliedData();

private:
    test::RecordingSink* sink = nullptr;
    std::unique_ptr<test::Fixture> db;
};

void TestReconcile::init()
{
    sink = test::installSink();
    code::ResetState();
    Frame::get()->show();
    QApplication::setActiveWindow(Frame::get());
}

void TestReconcile::cleanup()
{
    test::closeAllWindows();
    db.reset();
}

void TestReconcile::owedPerApp()
{
    db = test::Fixture::empty(
        "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (5, 'B', 'B', 2, 'true'), (7, 'A', 'A', 1, 'true');\n"
        + delivery(7, "10.00", "2.50", "4", "0", "0") + delivery(7, "5.25", "1.00", "3", "1", "0")
        + bonus(7, "20.00", "0"));
    Reconcile* w = Window::instance<Reconcile>();
    auto* list = w->findChild<ListBox*>("theList");
    QCOMPARE(w->Title(), QString("Reconcile"));
    QCOMPARE(list->ColumnCount(), 5);
    QStringList headings;
    for (int c = 0; c < 5; ++c)
        headings << list->Heading(c);
    QCOMPARE(headings, (QStringList{"App", "Pay Owed", "Tips Owed", "Bonus Owed", "Total"}));
    // A is owed the pay of its open delivery (10.00), the in-app tips of both deliveries since
    // neither tip is reconciled (2.50 + 1.00 = 3.50), and the open bonus of 20.00; cash tips are
    // not counted. 10 + 3.50 + 20 = 33.50. B owes nothing, so its cells are empty rather than
    // zero.
    QCOMPARE(rowsOf(list), (QStringList{"A|10.00|3.50|20.00|33.50|7", "B|||||5"}));
    QCOMPARE(w->findChild<Label*>("lbTotal")->text(), QString("$33.50"));
    // The first row is selected once the list is loaded.
    QCOMPARE(list->ListIndex(), 0);
    auto* hidden = w->findChild<QPushButton*>("pbMakeDeposit");
    // The Make Deposit button exists in this window but is hidden and disabled.
    QVERIFY(hidden && !hidden->isVisible() && !hidden->isEnabled());
    QCOMPARE(sink->events, QStringList());
}

void TestReconcile::noApps()
{
    // The delivery names app 1 but there is no App row, so nothing is listed, nothing is selected
    // and the total is $0.00.
    db = test::Fixture::empty(delivery(1, "10", "1", "0", "0", "0"));
    Reconcile* w = Window::instance<Reconcile>();
    QCOMPARE(w->theList->ListCount(), 0);
    QCOMPARE(w->theList->ListIndex(), -1);
    QCOMPARE(w->lbTotal->text(), QString("$0.00"));
}

// NULL flags are neither open nor reconciled; rows of a missing app count nowhere; every
// app is listed, inactive or with a name it shares.
void TestReconcile::flagsAndApps()
{
    db = test::Fixture::empty(
        "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES"
        " (1, 'Same', 'S1', 1, 'false'), (2, 'Same', 'S2', 2, 'true'), (3, 'Small', 'SM', 3, 'true');\n"
        + delivery(1, "8", "2", "50", "NULL", "NULL") + delivery(1, "7", "NULL", "5", "0", "1")
        + delivery(2, "3", "1", "0", "0", "0") + delivery(99, "100", "100", "0", "0", "0")
        + delivery(3, "0.75", "0", "0", "0", "0") + bonus(2, "4", "NULL") + bonus(2, "6", "1") + bonus(99, "50", "0")
        + bonus(3, "-0.25", "0"));
    Reconcile* w = Window::instance<Reconcile>();
    // App 1: the first delivery has NULL flags and counts nowhere; the second owes its pay of 7,
    // and its tip is reconciled. App 2: pay 3 and tip 1; its bonuses with NULL and 1 flags are
    // left out. App 3: .75 less the bonus of .25 = .50. App 99's rows count nowhere. The total is
    // 7 + 4 + .50 = 11.50. A zero sum shows an empty cell.
    QCOMPARE(rowsOf(w->theList),
             (QStringList{"Same|7.00|||7.00|1", "Same|3.00|1.00||4.00|2", "Small|.75||-.25|.50|3"}));
    QCOMPARE(w->lbTotal->text(), QString("$11.50"));
}

void TestReconcile::sumsAreExactToTheCent_data()
{
    QTest::addColumn<QString>("pays");
    QTest::addColumn<QString>("row");       // Pay Owed | Total
    QTest::addColumn<QString>("total");
    // 0.1 + 0.2 - 0.3 owes exactly nothing, so both cells are empty, while the label still shows
    // $0.00.
    QTest::newRow("cancelling pay owes nothing") << "0.1,0.2,-0.3" << "|" << "$0.00";
    // Ten pays of 0.1 sum to 1.00, not 0.99.
    QTest::newRow("ten dimes") << "0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1" << "1.00|1.00" << "$1.00";
    // Neither the cell nor the label puts a zero before the point.
    QTest::newRow("under a dollar") << "0.2,0.3" << ".50|.50" << "$.50";
    // This window uses no thousands separator, in the list or in the label: 2234.56.
    QTest::newRow("thousands") << "1234.56,1000" << "2234.56|2234.56" << "$2234.56";
}

void TestReconcile::sumsAreExactToTheCent()
{
    QFETCH(QString, pays);
    QFETCH(QString, row);
    QFETCH(QString, total);
    QString sql = "INSERT INTO App (ID, Name, ListOrder) VALUES (1, 'A', 1);\n";
    // Each pay is owed (Recon_Pay 0) beside a zero tip that is reconciled, so the row's Total
    // equals its Pay Owed.
    for (const QString& p : pays.split(','))
        sql += delivery(1, p, "0", "0", "0", "1");
    db = test::Fixture::empty(sql);
    Reconcile* w = Window::instance<Reconcile>();
    // Only the first row's Pay Owed and Total cells are compared, joined by a bar.
    QCOMPARE(w->theList->Cell(0, 1) + "|" + w->theList->Cell(0, 4), row);
    QCOMPARE(w->lbTotal->text(), total);
}

// Amounts of three and four decimals: each cell, each row total and the grand total is the
// sum of the stored amounts, rounded once when shown, never a sum of rounded parts.
void TestReconcile::totalsOfTheStoredAmounts_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");
    QTest::newRow("pay and tip of three decimals")
        << delivery(1, "1.004", "1.004", "0", "0", "0") << QStringList{"A|1.00|1.00||2.01|1", "B|||||2"} << "$2.01";
    QTest::newRow("three parts of four decimals")
        << delivery(1, "3.333", "0.0036", "0", "0", "0") + delivery(1, "3.333", "0", "0", "0", "0")
               + delivery(1, "3.333", "0", "0", "0", "0") + bonus(1, "0.0046", "0")
        << QStringList{"A|10.00|.00|.00|10.01|1", "B|||||2"} << "$10.01";
    // A owes 2.004, shown as 2.00; B owes 0.003, shown as .00. The grand total of 2.007 shows
    // $2.01, not the 2.00 the shown rows add up to.
    QTest::newRow("the grand total of the unrounded rows")
        << delivery(1, "1.002", "1.002", "0", "0", "0") + delivery(2, "0.003", "0", "0", "0", "0")
        << QStringList{"A|1.00|1.00||2.00|1", "B|.00|||.00|2"} << "$2.01";
}

void TestReconcile::totalsOfTheStoredAmounts()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);
    // Apps A and B come first and second in the list. Each data row adds deliveries and bonuses
    // for them.
    db = test::Fixture::empty("INSERT INTO App (ID, Name, ListOrder) VALUES (1, 'A', 1), (2, 'B', 2);\n" + sql);
    Reconcile* w = Window::instance<Reconcile>();
    QCOMPARE(rowsOf(w->theList), rows);
    QCOMPARE(w->lbTotal->text(), total);
    QCOMPARE(sink->events, QStringList());
}

void TestReconcile::refreshReloads()
{
    db = test::Fixture::empty("INSERT INTO App (ID, Name, ListOrder) VALUES (1, 'A', 1);\n"
                              + delivery(1, "10", "2", "0", "0", "0"));
    Reconcile* w = Window::instance<Reconcile>();
    QCOMPARE(w->lbTotal->text(), QString("$12.00"));
    db->exec("Update Delivery Set Recon_Pay=1");
    // An app with ListOrder 0 will be listed before A once the list is loaded again.
    db->exec("INSERT INTO App (ID, Name, ListOrder) VALUES (2, 'Before', 0)");
    // Showing it again does not reload.
    Window::instance<Reconcile>()->Show();
    QCOMPARE(w->lbTotal->text(), QString("$12.00"));
    w->findChild<QPushButton*>("pbRefresh")->click();
    // After Refresh, Before comes first with nothing owed, and A owes only its tip of 2.00 now
    // that its pay is reconciled.
    QCOMPARE(rowsOf(w->theList), (QStringList{"Before|||||2", "A||2.00||2.00|1"}));
    QCOMPARE(w->lbTotal->text(), QString("$2.00"));

    // Return presses Refresh.
    db->exec("Update Delivery Set Recon_Tip=1");
    w->theList->setFocus();
    // Return with the list focused runs Refresh. With the tip reconciled too, the total is $0.00,
    // and the selection goes back to the first row.
    QTest::keyClick(w->theList, Qt::Key_Return);
    QCOMPARE(w->lbTotal->text(), QString("$0.00"));
    QCOMPARE(w->theList->ListIndex(), 0);
    QCOMPARE(sink->events, QStringList());
}

void TestReconcile::geometryRow()
{
    db = test::Fixture::empty();
    Reconcile* w = Window::instance<Reconcile>();
    // Wider than the minimum of 368: every column, Total included, shows beside the scroll bar.
    QCOMPARE(QRect(w->Left(), w->Top(), w->Width(), w->Height()), QRect(100, 100, 407, 134));
    QCOMPARE(w->theList->ColumnWidths(), QString("100,70,70,70,70"));
    // The window stands 134 high, 128 less than a height of 262, so the list is 220 - 128 high and
    // the controls below it move up by 128.
    QCOMPARE(w->theList->geometry(), QRect(0, 0, 407, 220 - 128));
    QCOMPARE(w->findChild<QPushButton*>("pbRefresh")->geometry(), QRect(10, 231 - 128, 80, 22));
    // The 39 of width over 368 moves the total label right by 39.
    QCOMPARE(w->lbTotal->geometry(), QRect(253 + 39, 233 - 128, 95, 20));
    w->setTop(-5);
    w->setWidth(500);
    w->setHeight(300);
    // A width of 500 and a height of 300 are 132 and 38 over 368 and 262, and the label moves by
    // both.
    QCOMPARE(w->lbTotal->geometry(), QRect(253 + 132, 233 + 38, 95, 20));
    w->Close();
    QCOMPARE(db->rows("Select Top, Left, Height, Width, List1Columns From WindowPositions where Name='Reconcile'"),
             QStringList{"-5|100|300|500|100,70,70,70,70"});
    w = Window::instance<Reconcile>();
    // On reopening, the saved size is kept, but the saved top of -5 gives way to 100.
    QCOMPARE(QRect(w->Left(), w->Top(), w->Width(), w->Height()), QRect(100, 100, 500, 300));
    QCOMPARE(sink->events, QStringList());
}

// A row that lacks a column fails the restore; the window opens all the same with its
// totals, shows no message, and Refresh works. Saving into that row fails too, with a beep alone.
void TestReconcile::brokenRowStillOpens()
{
    db = test::Fixture::empty("INSERT INTO App (ID, Name, ListOrder) VALUES (1, 'A', 1);\n"
                              + delivery(1, "10", "2", "0", "0", "0"));
    db->exec("ALTER TABLE WindowPositions RENAME TO WP");
    // The replacement table has no Height, Width or List1Columns column, so reading the Reconcile
    // row fails.
    db->exec("CREATE TABLE WindowPositions (ID INTEGER PRIMARY KEY, Name TEXT, Top INTEGER, Left INTEGER)");
    db->exec("INSERT INTO WindowPositions (Name, Top, Left) VALUES ('Reconcile', 50, 50)");
    Reconcile* w = Window::instance<Reconcile>();
    QVERIFY(w->isOpen());
    QVERIFY(Window::openWindows().contains(w));
    QCOMPARE(sink->events, QStringList());
    // The owed amounts are still loaded even though the restore failed.
    QCOMPARE(rowsOf(w->theList), QStringList{"A|10.00|2.00||12.00|1"});
    QCOMPARE(w->lbTotal->text(), QString("$12.00"));
    db->exec("Update Delivery Set Pay=8");
    w->pbRefresh->click();
    QCOMPARE(w->lbTotal->text(), QString("$10.00"));
    db->exec("Update Delivery Set Pay=10");
    w->pbRefresh->click();
    QCOMPARE(w->lbTotal->text(), QString("$12.00"));
    w->Close();
    QVERIFY(!Window::existing<Reconcile>());
    // The only event is the beep of the failed save on Close.
    QCOMPARE(sink->events, QStringList{"beep"});
}

// A query the database refuses is said once with its reason; the rows and total shown
// before stay (never a smaller total as if nothing were owed), and Refresh works once the
// table is back.
void TestReconcile::failedQueryKeepsFigures_data()
{
    // Each data row breaks one table or column the owed amounts are read from, then undoes it.
    QTest::addColumn<QString>("breakIt");
    QTest::addColumn<QString>("repair");
    QTest::newRow("deliveries") << "ALTER TABLE Delivery RENAME TO D" << "ALTER TABLE D RENAME TO Delivery";
    QTest::newRow("bonuses") << "ALTER TABLE Bonus RENAME TO B" << "ALTER TABLE B RENAME TO Bonus";
    QTest::newRow("apps") << "ALTER TABLE App RENAME TO A" << "ALTER TABLE A RENAME TO App";
    QTest::newRow("tip flag") << "ALTER TABLE Delivery RENAME COLUMN Recon_Tip TO RT"
                              << "ALTER TABLE Delivery RENAME COLUMN RT TO Recon_Tip";
}

void TestReconcile::failedQueryKeepsFigures()
{
    QFETCH(QString, breakIt);
    QFETCH(QString, repair);
    db = test::Fixture::empty("INSERT INTO App (ID, Name, ListOrder) VALUES (1, 'A', 1), (2, 'B', 2);\n"
                              + delivery(1, "10", "2", "0", "0", "0") + delivery(2, "4", "0", "0", "0", "0")
                              + bonus(2, "5", "0"));
    Reconcile* w = Window::instance<Reconcile>();
    // B owes pay 4 and a bonus of 5 = 9.00; the grand total is 12 + 9 = 21.00.
    const QStringList shown{"A|10.00|2.00||12.00|1", "B|4.00||5.00|9.00|2"};
    QCOMPARE(rowsOf(w->theList), shown);
    db->exec(breakIt);
    w->pbRefresh->click();
    QCOMPARE(sink->take(), QStringList{"msg:The amounts owed could not be brought up to date: the database does not hold "
                                       "the tables and columns this program needs."});
    // The rows and the total stay as they were shown before the failure.
    QCOMPARE(rowsOf(w->theList), shown);
    QCOMPARE(w->lbTotal->text(), QString("$21.00"));
    db->exec(repair);
    db->exec("Update Bonus Set Recon=1");
    w->pbRefresh->click();
    // With the bonus reconciled, B owes only 4.00 and the total falls to 16.00, which shows that
    // Refresh reads again after the repair.
    QCOMPARE(rowsOf(w->theList), (QStringList{"A|10.00|2.00||12.00|1", "B|4.00|||4.00|2"}));
    QCOMPARE(w->lbTotal->text(), QString("$16.00"));
    QCOMPARE(sink->events, QStringList());
}

void TestReconcile::withoutTheDatabase()
{
    // A file in a folder that does not exist, so opening the database fails.
    code::DBFile = QDir::temp().filePath("no-such-folder/Corvella.sqlite");
    Reconcile* w = Window::instance<Reconcile>();
    QCOMPARE(sink->take(), QStringList{"msg:Can't open Corvella.sqlite database file."});
    QCOMPARE(w->theList->ListCount(), 0);
    QCOMPARE(w->lbTotal->text(), QString("$0.00"));
    // Without the database the window opens at its default place and size.
    QCOMPARE(QRect(w->Left(), w->Top(), w->Width(), w->Height()), QRect(100, 100, 407, 134));
    w->Close();
    QCOMPARE(sink->events, QStringList());
}

void TestReconcile::lookOnSuppliedData()
{
    db = test::Fixture::supplied();
    Reconcile* w = Window::instance<Reconcile>();
    // Every row of App is listed.
    QCOMPARE(w->theList->ListCount(), db->value("Select count(*) From App").toInt());
    // The place and size come from the supplied WindowPositions row.
    QCOMPARE(QRect(w->Left(), w->Top(), w->Width(), w->Height()), QRect(620, 130, 407, 262));
    // The expected total adds, in SQL and to two places, the open pay, the open in-app tips and
    // the open bonuses of the apps that exist.
    const QString owed = db->value(
        "Select printf('%.2f', (Select ifnull(sum(Pay), 0) From Delivery where Recon_Pay=0 and App_ID in (Select ID From App))"
        " + (Select ifnull(sum(Tip_App), 0) From Delivery where Recon_Tip=0 and App_ID in (Select ID From App))"
        " + (Select ifnull(sum(Amount), 0) From Bonus where Recon=0 and App_ID in (Select ID From App)))");
    QCOMPARE(w->lbTotal->text(), "$" + owed);
    const QString dir = qEnvironmentVariable("CORVELLA_GRAB_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/reconcile.png");
}

QTEST_MAIN(TestReconcile)
#include "tst_reconcile.moc"
