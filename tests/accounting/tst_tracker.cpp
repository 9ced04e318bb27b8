// Deposit Tracker and Make Deposit: the open deposits and their total, reconciling one
// after the question, recording a new deposit beside the tracker, and their geometry rows.
#include <QtTest>

#include <QDate>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>

#include "TestSupport.h"
#include "accounting/DepositTracker.h"
#include "accounting/EnterDeposit.h"
#include "deliveries/DeliveryEntry.h"
#include "platform/Frame.h"
#include "platform/ListBox.h"
#include "platform/Window.h"
#include "store/Shared.h"

using namespace corvella;

namespace {
// Three apps. By ListOrder, Postmates (ID 2) comes first, DashGo (ID 1) second and the inactive
// Grubby (ID 3) third.
const char* kApps =
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES"
    " (1, 'DashGo', 'DG', 2, 'true'), (2, 'Postmates', 'PM', 1, 'true'), (3, 'Grubby', 'GR', 3, 'false');\n";

// The first columns of each row and its key.
QStringList rowsOf(ListBox* list, int columns = 3)
{
    return test::rowTexts(list, columns, true);
}

QString today()
{
    // The date in the year-month-day form that the deposits are stored and shown in.
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

// Each slot starts from reset settings with the frame shown and active. It ends with all windows
// closed before the fixture is released, so a closing window can still write its row.
class TestTracker : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listsOpenDepositsOldestFirst();
    void noOpenDeposits();
    void totalIsExactToTheCent_data();
    void totalIsExactToTheCent();
    void reconcileAsksFirst_data();
    void reconcileAsksFirst();
    void reconcileWithNothingSelected();
    void failedLoadKeepsTheTotal();
    void refusedReconcileIsSaid();
    void helpOpensItsPage();
    void geometryRow_data();
    void geometryRow();
    void firstOpenWritesTheRow();

    void makeOpensOneDialogBesideTheTracker();
    void saveStoresTheDeposit_data();
    void saveStoresTheDeposit();
    void feeIsReadAtSave();
    void saveReopensAClosedTracker();
    void refusedSaveKeepsTheDialog();
    void noAppNothingIsWritten();
    void returnInAFieldSaves();
    void dialogKeepsOnlyItsSize();
    void withoutTheDatabase();
    void lookOnSuppliedData();

private:
    DepositTracker* openTracker();
    EnterDeposit* make(DepositTracker* tracker);

    test::RecordingSink* sink = nullptr;
    std::unique_ptr<test::Fixture> db;
};

void TestTracker::init()
{
    sink = test::installSink();
    code::ResetState();
    Frame::get()->show();
    QApplication::setActiveWindow(Frame::get());
}

void TestTracker::cleanup()
{
    test::closeAllWindows();
    db.reset();
}

DepositTracker* TestTracker::openTracker()
{
    // Window::instance returns the open tracker, or opens one.
    return Window::instance<DepositTracker>();
}

EnterDeposit* TestTracker::make(DepositTracker* tracker)
{
    // Make Deposit is pressed on the tracker, and whatever EnterDeposit then exists is returned;
    // this is null if none opened.
    tracker->findChild<QPushButton*>("pbMakeDeposit")->click();
    return Window::existing<EnterDeposit>();
}

// ---- Deposit Tracker -------------------------------------------------------------------------

void TestTracker::listsOpenDepositsOldestFirst()
{
    // Rows are ordered by Date, then by ID within a day. Rows with Recon 1 or NULL stay out. A
    // missing app, or no app at all, leaves the App cell empty, but the deposit is still listed.
    db = test::Fixture::empty(QString(kApps)
        + "INSERT INTO Deposit (ID, Date, App_ID, Amount, Recon, PostmatesFee) VALUES"
          " (10, '2026-06-03', 1, 120.5, 0, 0),"
          " (4, '2026-06-03', 2, 0.5, 0, 0.15),"      // same day, lower ID: first
          " (5, '2026-05-30', 3, 1234.5, 0, 0),"
          " (6, '2026-06-01', 1, 99, 1, 0),"          // reconciled
          " (7, '2026-06-01', 1, 99, NULL, 0),"       // no flag at all
          " (8, '2026-06-04', 42, 20, 0, 0),"         // app gone
          " (9, '2026-06-05', NULL, 0, 0, 0),"        // no app, nothing
          " (11, '2026-06-06', 1, -5.25, 0, 0);");
    DepositTracker* w = openTracker();
    auto* list = w->findChild<ListBox*>("theList");
    QCOMPARE(w->Title(), QString("Deposit Tracker"));
    QCOMPARE(list->ColumnCount(), 3);
    QCOMPARE(list->Heading(0), QString("Date"));
    QCOMPARE(list->Heading(1), QString("App"));
    QCOMPARE(list->Heading(2), QString("Amount"));
    // Deposit 5 is oldest, and 4 comes before 10 on 06-03. The inactive Grubby is shown,
    // Postmates' .50 appears without its fee, and deposit 9's zero amount is an empty cell.
    QCOMPARE(rowsOf(list), (QStringList{"2026-05-30|Grubby|1234.50|5", "2026-06-03|Postmates|.50|4",
                                        "2026-06-03|DashGo|120.50|10", "2026-06-04||20.00|8", "2026-06-05|||9",
                                        "2026-06-06|DashGo|-5.25|11"}));
    // Every listed amount counts, the negative one included.
    QCOMPARE(w->findChild<Label*>("lbTotal")->text(), QString("$1370.25"));
    QCOMPARE(list->ListIndex(), 0);

    // A click on the Amount heading orders the rows by the cells' text, not by value.
    test::settle();
    QHeaderView* header = list->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    QStringList amounts;
    for (int r = 0; r < list->ListCount(); ++r)
        amounts << list->Cell(r, 2);
    // Sorted as text: the empty cell comes first, then "-" and ".", and "1234.50" sorts before
    // "20.00".
    QCOMPARE(amounts, (QStringList{"", "-5.25", ".50", "120.50", "1234.50", "20.00"}));
    // Sorting the rows does not change the total.
    QCOMPARE(w->lbTotal->text(), QString("$1370.25"));
    QCOMPARE(sink->events, QStringList());
}

void TestTracker::noOpenDeposits()
{
    db = test::Fixture::empty(QString(kApps)
        + "INSERT INTO Deposit (ID, Date, App_ID, Amount, Recon) VALUES (1, '2026-06-01', 1, 50, 1);");
    DepositTracker* w = openTracker();
    QCOMPARE(w->theList->ListCount(), 0);
    QCOMPARE(w->theList->ListIndex(), -1);
    QCOMPARE(w->findChild<Label*>("lbTotal")->text(), QString("$0.00"));
}

void TestTracker::totalIsExactToTheCent_data()
{
    QTest::addColumn<QString>("amounts");
    QTest::addColumn<QString>("total");
    // 0.1 + 0.2 - 0.3 gives exactly $0.00, with no minus sign.
    QTest::newRow("cancelling amounts are zero") << "0.1,0.2,-0.3" << "$0.00";
    // Ten deposits of 0.1 sum to $1.00, not 0.99.
    QTest::newRow("ten dimes") << "0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1" << "$1.00";
    // The total is the sum of the amounts as stored, rounded once: not the sum of the
    // amounts as the cells show them (1.01 + 2.68 + 0.02, 1.00 + 1.00, 3.33 + 3.33 + 3.34).
    QTest::newRow("stored amounts rounded once") << "1.005,2.675,0.015" << "$3.70";
    // 1.004 + 1.004 = 2.008, shown as 2.01, while each cell shows 1.00.
    QTest::newRow("three decimals") << "1.004,1.004" << "$2.01";
    // 3.333 + 3.333 + 3.3416 = 10.0076, shown as 10.01.
    QTest::newRow("three and four decimals") << "3.333,3.333,3.3416" << "$10.01";
    // 5 - 7.5 = -2.5; the minus sign follows the dollar sign.
    QTest::newRow("a negative total keeps its sign") << "5,-7.5" << "$-2.50";
    // 0.25 - 0.75 = -0.5, shown as $-.50 with no zero before the point.
    QTest::newRow("a negative total under a dollar") << "0.25,-0.75" << "$-.50";
    QTest::newRow("under a dollar") << "0.25,0.25" << "$.50";
}

void TestTracker::totalIsExactToTheCent()
{
    QFETCH(QString, amounts);
    QFETCH(QString, total);
    QString sql = QString(kApps);
    int id = 0;
    for (const QString& a : amounts.split(','))
        sql += QString("INSERT INTO Deposit (ID, Date, App_ID, Amount, Recon) VALUES (%1, '2026-06-01', 1, %2, 0);\n")
                   .arg(++id)
                   .arg(a);
    db = test::Fixture::empty(sql);
    QCOMPARE(openTracker()->lbTotal->text(), total);
}

void TestTracker::reconcileAsksFirst_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("yes");
    // Row 1 holds deposit 2 (1234.5) because the three deposits are listed by date; row 2 holds
    // deposit 3, whose amount is 0.
    QTest::newRow("No changes nothing") << 1 << false;
    QTest::newRow("Yes reconciles the selected row") << 1 << true;
    QTest::newRow("a zero amount") << 2 << true;
}

void TestTracker::reconcileAsksFirst()
{
    QFETCH(int, row);
    QFETCH(bool, yes);
    db = test::Fixture::empty(QString(kApps)
        + "INSERT INTO Deposit (ID, Date, App_ID, Amount, Recon) VALUES"
          " (1, '2026-06-01', 1, 100, 0), (2, '2026-06-02', 2, 1234.5, 0), (3, '2026-06-03', 1, 0, 0);");
    DepositTracker* w = openTracker();
    w->theList->setListIndex(row);
    // The question quotes the amount as the list shows it: 1234.50 for row 1.
    const QString amount = w->theList->Cell(row, 2);
    // The sink gives this answer to the next question asked.
    sink->answers.push_back(yes);
    w->findChild<QPushButton*>("pbReconcile")->click();

    QCOMPARE(sink->events,
             QStringList{"question:Are you sure that you want to reconcile this deposit for " + amount + "?"});
    if (!yes) {
        QCOMPARE(w->theList->ListCount(), 3);
        QCOMPARE(w->theList->ListIndex(), row);
        // With No, no flag changes, and the list and its selection stay as they were.
        QCOMPARE(db->value("Select group_concat(Recon) From Deposit"), QString("0,0,0"));
        return;
    }
    // Row r holds deposit r + 1, following the date order.
    const QString id = QString::number(row + 1);
    QCOMPARE(db->rows("Select ID From Deposit where Recon=1"), QStringList{id});
    QCOMPARE(w->theList->ListCount(), 2);
    for (int r = 0; r < 2; ++r)
        QVERIFY(w->theList->Cell(r, 99) != id);
    // The list is loaded again with its first row selected.
    QCOMPARE(w->theList->ListIndex(), 0);
    // Reconciling 1234.5 leaves 100 + 0 = $100.00; reconciling the zero deposit leaves 100 +
    // 1234.5 = $1334.50.
    QCOMPARE(w->lbTotal->text(), row == 1 ? QString("$100.00") : QString("$1334.50"));
}

void TestTracker::reconcileWithNothingSelected()
{
    db = test::Fixture::empty(QString(kApps)
        + "INSERT INTO Deposit (ID, Date, App_ID, Amount, Recon) VALUES (1, '2026-06-01', 1, 100, 0);");
    DepositTracker* w = openTracker();
    w->theList->setListIndex(-1);
    // An answer is queued, yet no question is asked while nothing is selected.
    sink->answers.push_back(true);
    w->pbReconcile->click();
    QCOMPARE(sink->events, QStringList());
    QCOMPARE(db->value("Select Recon From Deposit"), QString("0"));

    // An empty list: nothing to ask about either.
    db->exec("Delete From Deposit");
    // LoadDeposits reads the now empty table, so the list has no rows.
    w->LoadDeposits();
    w->pbReconcile->click();
    QCOMPARE(sink->events, QStringList());
}

void TestTracker::failedLoadKeepsTheTotal()
{
    db = test::Fixture::empty(QString(kApps)
        + "INSERT INTO Deposit (ID, Date, App_ID, Amount, Recon) VALUES (1, '2026-06-01', 1, 100, 0);");
    DepositTracker* w = openTracker();
    QCOMPARE(w->lbTotal->text(), QString("$100.00"));
    // Renaming the table makes the next load fail.
    db->exec("ALTER TABLE Deposit RENAME TO Deposit_Old");
    w->LoadDeposits();
    QCOMPARE(sink->take(), QStringList{"msg:Something went wrong in DepositTracker.LoadDeposits(): "
                                       "the database does not hold the tables and columns this program needs."});
    // The rows stay beside their total.
    QCOMPARE(w->theList->ListCount(), 1);
    QCOMPARE(w->lbTotal->text(), QString("$100.00"));
    db->exec("ALTER TABLE Deposit_Old RENAME TO Deposit");
    db->exec("UPDATE Deposit SET Amount = 80");
    w->LoadDeposits();
    // Once the table is back, the next load reads the new amount of 80.
    QCOMPARE(w->lbTotal->text(), QString("$80.00"));
    QCOMPARE(sink->events, QStringList());
}

// A reconciliation the database refuses is said with its reason; the deposit stays listed.
void TestTracker::refusedReconcileIsSaid()
{
    db = test::Fixture::empty(QString(kApps)
        + "INSERT INTO Deposit (ID, Date, App_ID, Amount, Recon) VALUES (1, '2026-06-01', 1, 100, 0);");
    // The trigger refuses every update of Deposit, the reconciliation included.
    db->exec("CREATE TRIGGER keep BEFORE UPDATE ON Deposit BEGIN SELECT RAISE(ABORT, 'no'); END");
    DepositTracker* w = openTracker();
    sink->answers.push_back(true);
    w->pbReconcile->click();
    // mid(1) leaves out the question. After Yes, the refusal brings a beep and then a message.
    QCOMPARE(sink->take().mid(1),
             (QStringList{"beep", "msg:The deposit could not be reconciled: the change breaks a rule of the database."}));
    QCOMPARE(w->theList->ListCount(), 1);
    QCOMPARE(w->lbTotal->text(), QString("$100.00"));
    QCOMPARE(db->value("Select Recon From Deposit"), QString("0"));
}

void TestTracker::helpOpensItsPage()
{
    db = test::Fixture::empty(kApps);
    openTracker()->findChild<QPushButton*>("pbHelp")->click();
    // Help records one link event and nothing else.
    QCOMPARE(sink->events, QStringList{"url:https://help.corvella.app/corvella/docs/deposit-tracker"});
}

void TestTracker::geometryRow_data()
{
    QTest::addColumn<QString>("row");           // Top, Left, Height, Width, List1Columns
    QTest::addColumn<QRect>("bounds");          // left, top, width, height as opened
    QTest::addColumn<QString>("widths");
    // Used as stored: top 60, left 30, height 400, width 368.
    QTest::newRow("stored") << "60, 30, 400, 368, '90,100,110'" << QRect(30, 60, 368, 400) << "90,100,110";
    // A top of 0 opens at 100, while a left of 0 stays.
    QTest::newRow("top 0, left 0") << "0, 0, 300, 368, '1,2,3'" << QRect(0, 100, 368, 300) << "1,2,3";
    // Each negative value gives way to 100; empty column widths stay empty.
    QTest::newRow("top -40, left -1") << "-40, -1, 300, 368, ''" << QRect(100, 100, 368, 300) << "";
    // A height of 20 is raised to 150 and a width of 900 brought to 368. The four stored widths
    // are kept as they stand, though the list has three columns.
    QTest::newRow("below the minimum, wider than the maximum")
        << "50, 50, 20, 900, '105,105,120,40'" << QRect(50, 50, 368, 150) << "105,105,120,40";
    // Empty strings give left 0, top 100 and the 368 by 150 size; a NULL column list gives no
    // widths.
    QTest::newRow("empty values") << "'', '', '', '', NULL" << QRect(0, 100, 368, 150) << "";
}

void TestTracker::geometryRow()
{
    QFETCH(QString, row);
    QFETCH(QRect, bounds);
    QFETCH(QString, widths);
    db = test::Fixture::empty(QString(kApps)
        + "INSERT INTO WindowPositions (Name, Top, Left, Height, Width, List1Columns) VALUES ('Deposit Tracker', "
        + row + ");");
    DepositTracker* w = openTracker();
    // The frame holds the content and no more: the width stays fixed.
    QCOMPARE(w->subWindow()->width() - w->subWindow()->contentsMargins().left()
                 - w->subWindow()->contentsMargins().right(),
             368);
    QCOMPARE(QRect(w->Left(), w->Top(), w->Width(), w->Height()), bounds);
    QCOMPARE(w->theList->ColumnWidths(), widths);
    QCOMPARE(sink->events, QStringList());
}

void TestTracker::firstOpenWritesTheRow()
{
    db = test::Fixture::empty(kApps);
    DepositTracker* w = openTracker();
    // With no row, the tracker opens at 100, 100 with a size of 368 by 150.
    QCOMPARE(QRect(w->Left(), w->Top(), w->Width(), w->Height()), QRect(100, 100, 368, 150));
    QCOMPARE(w->theList->ColumnWidths(), QString("105,105,120"));
    // The window is 150 high, 112 less than 262, so the controls under the list move up by 112 and
    // the list is 220 - 112 high.
    QCOMPARE(w->findChild<QPushButton*>("pbMakeDeposit")->geometry(), QRect(10, 232 - 112, 80, 22));
    QCOMPARE(w->theList->geometry(), QRect(0, 0, 368, 220 - 112));
    QCOMPARE(w->lbTotal->geometry(), QRect(253, 233 - 112, 95, 20));
    w->setTop(70);
    w->setLeft(80);
    w->setHeight(333);
    w->Close();
    // Closing writes the new place and height with the fixed width and the default widths; Open
    // stays null.
    QCOMPARE(db->rows("Select Top, Left, Height, Width, List1Columns, ifnull(Open, 'null') From WindowPositions "
                      "where Name='Deposit Tracker'"),
             QStringList{"70|80|333|368|105,105,120|null"});
    w = openTracker();
    QCOMPARE(QRect(w->Left(), w->Top(), w->Width(), w->Height()), QRect(80, 70, 368, 333));
    // Reopened 333 high, 71 over 262, so the list grows from 220 by the same 71, to 291.
    QCOMPARE(w->theList->height(), 220 + 333 - 262);
}

// ---- Make Deposit -------------------------------------------------------------------------

void TestTracker::makeOpensOneDialogBesideTheTracker()
{
    db = test::Fixture::empty(kApps);
    DepositTracker* tracker = openTracker();
    tracker->setTop(140);
    tracker->setLeft(60);
    EnterDeposit* d = make(tracker);
    QVERIFY(d);
    QCOMPARE(d->Title(), QString("Make Deposit"));
    // The dialog opens 20 below and 20 to the right of the tracker: 160 and 80.
    QCOMPARE(d->Top(), 160);
    QCOMPARE(d->Left(), 80);
    QCOMPARE(d->findChild<TextField*>("tfDate")->text(), today());
    QCOMPARE(d->findChild<TextField*>("tfAmount")->text(), QString());
    auto* apps = d->findChild<ListBox*>("listApps");
    // Every app is listed by ListOrder, the inactive Grubby too. The first is selected, and the
    // cursor is in the amount field.
    QCOMPARE(rowsOf(apps, 1), (QStringList{"Postmates|2", "DashGo|1", "Grubby|3"}));
    QCOMPARE(apps->ListIndex(), 0);
    QCOMPARE(d->focusWidget(), d->findChild<TextField*>("tfAmount"));
    // The dialog comes first among the open windows.
    QCOMPARE(Window::openWindows().first(), d);

    // Make again: the same dialog, with what was typed, where it stands.
    QTest::keyClicks(d->findChild<TextField*>("tfAmount"), "12");
    d->setTop(300);
    tracker->Show();
    // The second Make brings the same dialog back with its typed 12 and its moved top, and no
    // second dialog is made.
    QCOMPARE(make(tracker), d);
    QCOMPARE(d->Top(), 300);
    QCOMPARE(d->findChild<TextField*>("tfAmount")->text(), QString("12"));
    int count = 0;
    for (Window* w : Window::openWindows())
        count += qobject_cast<EnterDeposit*>(w) != nullptr;
    QCOMPARE(count, 1);
    QCOMPARE(sink->events, QStringList());
}

void TestTracker::saveStoresTheDeposit_data()
{
    QTest::addColumn<int>("app");
    QTest::addColumn<QString>("appName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");       // Amount|PostmatesFee
    QTest::addColumn<QString>("listed");
    // app is the row picked in the dialog's list, and the App row at ListOrder app + 1 gets the
    // name. So row 0 is ID 2, row 1 is ID 1 and row 2 is ID 3.
    QTest::newRow("Postmates takes the fee") << 0 << "Postmates" << "$1,234.50" << "1234.5|0.15" << "1234.50";
    // The fee is stored for an app named Postmates in any case of letters; the typed $1,234.50 is
    // read as 1234.5, with a fee of 0.15.
    QTest::newRow("POSTMATES in capitals") << 0 << "POSTMATES" << "45.00" << "45.0|0.15" << "45.00";
    // A negative deposit keeps its sign, stored and listed.
    QTest::newRow("postmates in small letters") << 0 << "postmates" << "-20" << "-20.0|0.15" << "-20.00";
    // Any other name stores a fee of 0.0; the typed 1,250 is read as 1250.
    QTest::newRow("another app: no fee") << 1 << "DashGo" << "1,250" << "1250.0|0.0" << "1250.00";
    // Only the whole name matches, so Postmates Eats pays no fee.
    QTest::newRow("Postmates Eats is another app") << 2 << "Postmates Eats" << "7" << "7.0|0.0" << "7.00";
}

void TestTracker::saveStoresTheDeposit()
{
    QFETCH(int, app);
    QFETCH(QString, appName);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, listed);
    db = test::Fixture::empty(kApps);
    db->exec("Update App Set Name=? where ListOrder=?", {appName, app + 1});
    // An older open deposit, so the new one, dated today, becomes the tracker's second row.
    db->exec("INSERT INTO Deposit (ID, Date, App_ID, Amount, Recon) VALUES (1, '2026-01-01', 1, 10, 0)");
    code::PostmatesFee = 0.15;
    DepositTracker* tracker = openTracker();
    EnterDeposit* d = make(tracker);
    QTest::keyClicks(d->findChild<TextField*>("tfAmount"), typed);
    auto* apps = d->findChild<ListBox*>("listApps");
    apps->setListIndex(app);
    QTest::keyClick(apps, Qt::Key_Tab);   // the amount field has shown its money form by now
    d->findChild<QPushButton*>("pbSave")->click();

    QCOMPARE(sink->events, QStringList());
    // A successful Save closes the dialog.
    QVERIFY(!Window::existing<EnterDeposit>());
    // The new row has ID 2, today's date, the picked app's ID stored as an integer, Recon 0, the
    // fee and no notes.
    QCOMPARE(db->rows("Select Date, App_ID, typeof(App_ID), Amount, Recon, PostmatesFee, ifnull(Notes, 'null') "
                      "From Deposit where ID=2"),
             QStringList{today() + "|" + QString::number(app == 0 ? 2 : app == 1 ? 1 : 3) + "|integer|"
                         + stored.section('|', 0, 0) + "|0|" + stored.section('|', 1, 1) + "|null"});
    QCOMPARE(tracker->theList->ListCount(), 2);
    // The tracker has loaded again and shows the new deposit with the amount to two places.
    QCOMPARE(tracker->theList->Cell(1, 2), listed);
    QCOMPARE(tracker->theList->Cell(1, 1), appName);
}

void TestTracker::feeIsReadAtSave()
{
    db = test::Fixture::empty(kApps);
    code::PostmatesFee = 0.15;
    EnterDeposit* d = make(openTracker());
    QTest::keyClicks(d->tfAmount, "80");
    code::PostmatesFee = 0.2;   // changed in the settings while the dialog is open
    d->pbSave->click();
    // The fee stored is the setting at the moment of Save, not the one when the dialog opened.
    QCOMPARE(db->rows("Select Amount, PostmatesFee From Deposit"), QStringList{"80.0|0.2"});
}

void TestTracker::saveReopensAClosedTracker()
{
    db = test::Fixture::empty(kApps);
    DepositTracker* tracker = openTracker();
    EnterDeposit* d = make(tracker);
    // The tracker closes while the dialog stays open.
    tracker->Close();
    test::settle();
    QVERIFY(!Window::existing<DepositTracker>());
    d->tfDate->setText("2026-06-01");
    QTest::keyClicks(d->tfAmount, "33.10");
    d->pbSave->click();
    QVERIFY(!Window::existing<EnterDeposit>());
    tracker = Window::existing<DepositTracker>();
    QVERIFY(tracker);
    // Save opens a tracker again, listing the new deposit under Postmates, the first list row,
    // which was left selected.
    QCOMPARE(rowsOf(tracker->theList), QStringList{"2026-06-01|Postmates|33.10|1"});
    QCOMPARE(tracker->lbTotal->text(), QString("$33.10"));
    // The next Make starts afresh.
    d = make(tracker);
    QCOMPARE(d->tfAmount->text(), QString());
    QCOMPARE(d->tfDate->text(), today());
    QCOMPARE(d->listApps->ListIndex(), 0);
}

void TestTracker::refusedSaveKeepsTheDialog()
{
    db = test::Fixture::empty(QString(kApps)
        + "CREATE TRIGGER refuse BEFORE INSERT ON Deposit BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    DepositTracker* tracker = openTracker();
    EnterDeposit* d = make(tracker);
    QTest::keyClicks(d->tfAmount, "55.5");
    d->listApps->setListIndex(2);
    d->pbSave->click();
    // A beep comes first, then the message with the reason.
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:The deposit could not be saved: the change breaks a rule of the database."}));
    QCOMPARE(Window::existing<EnterDeposit>(), d);
    QCOMPARE(d->tfAmount->text(), QString("55.5"));
    // The dialog keeps the typed amount and the chosen app, so the same entry can be saved again.
    QCOMPARE(d->listApps->ListIndex(), 2);
    QCOMPARE(db->value("Select count(*) From Deposit"), QString("0"));

    // Once the database takes it, the same entry goes in.
    db->exec("DROP TRIGGER refuse");
    d->pbSave->click();
    QCOMPARE(sink->events, QStringList());
    // Grubby, row 2 of the dialog's list, is ID 3.
    QCOMPARE(db->rows("Select App_ID, Amount From Deposit"), QStringList{"3|55.5"});
    QCOMPARE(tracker->theList->ListCount(), 1);
}

void TestTracker::noAppNothingIsWritten()
{
    // An empty fixture with no apps, so the dialog's list is empty.
    db = test::Fixture::empty();
    EnterDeposit* d = make(openTracker());
    QCOMPARE(d->listApps->ListCount(), 0);
    QCOMPARE(d->listApps->ListIndex(), -1);
    QCOMPARE(d->tfDate->text(), today());
    QCOMPARE(d->focusWidget(), d->tfAmount);
    QTest::keyClicks(d->tfAmount, "10");
    d->pbSave->click();
    // The dialog stays open, and nothing is written.
    QCOMPARE(Window::existing<EnterDeposit>(), d);
    QCOMPARE(db->value("Select count(*) From Deposit"), QString("0"));
    // Save says why nothing happened.
    QCOMPARE(sink->events, QStringList{"msg:Please enter some apps first."});
}

void TestTracker::returnInAFieldSaves()
{
    db = test::Fixture::empty(kApps);
    DepositTracker* tracker = openTracker();
    EnterDeposit* d = make(tracker);
    QTest::keyClicks(d->tfAmount, "19.99");
    // Return in the amount field saves and closes the dialog, and the tracker then shows $19.99.
    QTest::keyClick(d->tfAmount, Qt::Key_Return);
    QVERIFY(!Window::existing<EnterDeposit>());
    QCOMPARE(tracker->lbTotal->text(), QString("$19.99"));

    // Return in the date field saves too; without an amount the deposit is refused and the
    // dialog stays with what was typed.
    d = make(tracker);
    d->tfDate->setText("2026-02-02");
    QTest::keyClick(d->tfDate, Qt::Key_Enter);
    QCOMPARE(Window::existing<EnterDeposit>(), d);
    // Without an amount, Save beeps, says why, and puts the cursor in the amount field.
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:Please enter an amount."}));
    QCOMPARE(d->focusWidget(), d->tfAmount);
    QTest::keyClicks(d->tfAmount, "5");
    QTest::keyClick(d->tfDate, Qt::Key_Enter);
    QVERIFY(!Window::existing<EnterDeposit>());
    // The first deposit has today's date; the second has the typed date and an amount of 5.0.
    QCOMPARE(db->rows("Select Date, Amount From Deposit Order by ID"),
             (QStringList{today() + "|19.99", "2026-02-02|5.0"}));
}

void TestTracker::dialogKeepsOnlyItsSize()
{
    db = test::Fixture::empty(QString(kApps)
        + "INSERT INTO WindowPositions (Name, Top, Left, Height, Width) VALUES ('Make Deposit', 500, 600, 120, 300);");
    DepositTracker* tracker = openTracker();
    EnterDeposit* d = make(tracker);
    // The stored top and left are not used: the dialog opens 20 below and to the right of the
    // tracker. The stored width of 300 is kept, and the stored height of 120 gives 200.
    QCOMPARE(QRect(d->Left(), d->Top(), d->Width(), d->Height()),
             QRect(tracker->Left() + 20, tracker->Top() + 20, 300, 200));
    // The list follows all four edges, Save the bottom-left corner.
    QCOMPARE(d->listApps->geometry(), QRect(69, 85, 109 + 60, 154 - 85));
    QCOMPARE(d->pbSave->geometry(), QRect(84, 251 - 85, 80, 22));
    // The amount field widens by the same 60 as the list.
    QCOMPARE(d->tfAmount->geometry(), QRect(69, 52, 109 + 60, 22));
    d->setHeight(260);
    d->Close();
    // Closing saves the place the dialog opened at, with the new height of 260.
    QCOMPARE(db->rows("Select Top, Left, Height, Width From WindowPositions where Name='Make Deposit'"),
             QStringList{QString("%1|%2|260|300").arg(tracker->Top() + 20).arg(tracker->Left() + 20)});
    QCOMPARE(sink->events, QStringList());
}

// Neither window can reach the file: each says so and opens all the same.
void TestTracker::withoutTheDatabase()
{
    code::DBFile = QDir::temp().filePath("no-such-folder/Corvella.sqlite");
    DepositTracker* tracker = openTracker();
    // The tracker says the file cannot be opened, then that its load failed.
    QCOMPARE(sink->take(), (QStringList{"msg:Can't open Corvella.sqlite database file.",
                                        "msg:Something went wrong in DepositTracker.LoadDeposits()."}));
    QVERIFY(tracker->isOpen());
    // The label shows "Total = $0.00", not the "$" form that a successful load writes.
    QCOMPARE(tracker->lbTotal->text(), QString("Total = $0.00"));
    EnterDeposit* d = make(tracker);
    QCOMPARE(sink->take(),
             (QStringList{"msg:Can't open database file.", "msg:Something went wrong in EnterDeposit.Open()."}));
    QVERIFY(d && d->isOpen());
    QCOMPARE(d->tfDate->text(), QString());
    // Closing loses the geometry without a word.
    d->Close();
    tracker->Close();
    QCOMPARE(sink->events, QStringList());
}

// A look at both windows on the supplied sample data (set CORVELLA_GRAB_DIR to keep the pictures).
void TestTracker::lookOnSuppliedData()
{
    db = test::Fixture::supplied();
    DepositTracker* tracker = openTracker();
    QVERIFY(tracker->theList->ListCount() > 0);
    // The oldest open deposit comes first.
    QCOMPARE(tracker->theList->Cell(0, 0), db->value("Select min(Date) From Deposit where Recon=0"));
    // The expected total is the SQL sum of the open amounts, printed to two places.
    QCOMPARE(tracker->lbTotal->text(),
             "$" + db->value("Select printf('%.2f', sum(Amount)) From Deposit where Recon=0"));
    // The tracker's height and column widths come from its supplied WindowPositions row.
    QCOMPARE(tracker->Height(), 300);
    QCOMPARE(tracker->theList->ColumnWidths(), QString("103,145,89"));
    EnterDeposit* d = make(tracker);
    // Make Deposit takes its height from its own stored row.
    QCOMPARE(d->Height(), 285);
    const QString dir = qEnvironmentVariable("CORVELLA_GRAB_DIR");
    // With CORVELLA_GRAB_DIR set, pictures of both windows are saved there.
    if (!dir.isEmpty()) {
        tracker->grab().save(dir + "/deposit-tracker.png");
        d->grab().save(dir + "/make-deposit.png");
    }
    QCOMPARE(sink->events, QStringList());
}

QTEST_MAIN(TestTracker)
#include "tst_tracker.moc"
