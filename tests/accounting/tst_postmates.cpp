// Postmates Totals: the payouts and deliveries of the app named "Postmates" added to the
// historical totals of the settings.
#include <QtTest>

#include <QPushButton>

#include "TestSupport.h"
#include "accounting/PostMatesTotals.h"
#include "platform/Format.h"
#include "platform/Frame.h"
#include "platform/Window.h"
#include "store/Shared.h"

using namespace corvella;

// Each slot runs between init and cleanup, so every test starts with a recording sink, reset
// settings and a shown frame, and ends with no window open and no fixture.
class TestPostmates : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void figures_data();
    void figures();
    void refreshReadsTheSettingsThen();
    void failedSumKeepsThePayouts();
    void fixedSizeKeepsItsPlace();
    void withoutTheDatabase();
    void lookOnSuppliedData();

private:
    // Records what the windows say or do, such as messages as "msg:" strings and beeps, in events.
    // take() hands back what was recorded so far, and the later comparisons of events with an
    // empty list show that it leaves the log empty.
    test::RecordingSink* sink = nullptr;
    // The database file the windows read. Each test sets it, and cleanup releases it.
    std::unique_ptr<test::Fixture> db;
};

void TestPostmates::init()
{
    sink = test::installSink();
    // Tests assign code::DBFile and the historical Postmates totals, so the shared settings go
    // back to their start before each test and none carries into the next.
    code::ResetState();
    Frame::get()->show();
    QApplication::setActiveWindow(Frame::get());
}

void TestPostmates::cleanup()
{
    // Windows are closed before the fixture goes, because closing writes the window's place into
    // WindowPositions and needs the database still there.
    test::closeAllWindows();
    db.reset();
}

void TestPostmates::figures_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<double>("historicalDeposits");
    QTest::addColumn<qint64>("historicalDeliveries");
    QTest::addColumn<QString>("payouts");
    QTest::addColumn<QString>("deliveries");

    // App 4 is the one named Postmates; rows given to app 5 must not count.
    const QString pm = "INSERT INTO App (ID, Name, ListOrder) VALUES (4, 'Postmates', 1), (5, 'Other', 2);\n";
    // The name is matched with its case, so 'postmates' is not Postmates. With no such app,
    // neither its rows nor the historical 100 and 5 are shown: only $0.00 and 0.
    QTest::newRow("no app named Postmates") << "INSERT INTO App (ID, Name, ListOrder) VALUES (4, 'postmates', 1);\n"
                                                   "INSERT INTO Delivery (App_ID) VALUES (4);\n"
                                                   "INSERT INTO Deposit (App_ID, Amount) VALUES (4, 10);"
                                            << 100.0 << qint64(5) << "$0.00" << "0";
    // With no deposits or deliveries the labels show the settings alone: 1000 as $1,000.00 and 7
    // as 7.
    QTest::newRow("historical totals alone") << pm << 1000.0 << qint64(7) << "$1,000.00" << "7";
    QTest::newRow("all zero") << pm << 0.0 << qint64(0) << "$0.00" << "0";
    // The recursive query inserts 34 deliveries for app 4 and one for app 5. 1200 + 34 = 1234,
    // shown with its thousands separator as 1,234.
    QTest::newRow("deliveries with thousands")
        << pm + "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<34) "
                "INSERT INTO Delivery (App_ID) SELECT 4 FROM n;\nINSERT INTO Delivery (App_ID) VALUES (5);"
        << 0.0 << qint64(1200) << "$0.00" << "1,234";
    // Every deposit of app 4 counts whatever its Recon flag, with its fee added: 1000 + 500 + 0.15
    // + 250.25 + 0.15 = 1750.55. The 99 of app 5 is left out.
    QTest::newRow("amounts and fees")
        << pm + "INSERT INTO Deposit (App_ID, Amount, PostmatesFee, Recon) VALUES (4, 500, 0.15, 1), (4, 250.25, 0.15, 0),"
                " (5, 99, 0, 0);"
        << 1000.0 << qint64(0) << "$1,750.55" << "0";
    // 0.35 + 0.15 = 0.50, shown as $.50 with no zero before the point.
    QTest::newRow("under a dollar") << pm + "INSERT INTO Deposit (App_ID, Amount, PostmatesFee) VALUES (4, 0.35, 0.15);"
                                    << 0.0 << qint64(0) << "$.50" << "0";
    // A NULL fee counts as zero: 0.1 + 0.2 + 0.2 + (-0.6 + 0.1) = 0, shown as $0.00 with no minus
    // sign.
    QTest::newRow("cents add up exactly")
        << pm + "INSERT INTO Deposit (App_ID, Amount, PostmatesFee) VALUES (4, 0.1, 0.2), (4, 0.2, NULL), (4, -0.6, 0.1);"
        << 0.0 << qint64(0) << "$0.00" << "0";
    // The historical total, the amounts and the fees as stored, summed and then rounded once
    // (their parts rounded first would give 1,006.68 and 1.00).
    QTest::newRow("three and four decimals")
        << pm + "INSERT INTO Deposit (App_ID, Amount, PostmatesFee) VALUES (4, 3.333, 0.0036), (4, 3.3416, 0.005);"
        << 1000.004 << qint64(0) << "$1,006.69" << "0";
    // 1.004 + 0.001 = 1.005 is shown as $1.01, though 1.004 alone would show 1.00 and 0.001 alone
    // would show .00.
    QTest::newRow("half a cent reached by the parts")
        << pm + "INSERT INTO Deposit (App_ID, Amount, PostmatesFee) VALUES (4, 1.004, 0);" << 0.001 << qint64(0)
        << "$1.01" << "0";
    // 5 + (-20) = -15; the minus sign follows the dollar sign.
    QTest::newRow("a negative figure keeps its sign")
        << pm + "INSERT INTO Deposit (App_ID, Amount, PostmatesFee) VALUES (4, -20, 0);" << 5.0 << qint64(0) << "$-15.00"
        << "0";
    // The thousands separator still applies after the sign.
    QTest::newRow("a negative figure with thousands")
        << pm + "INSERT INTO Deposit (App_ID, Amount, PostmatesFee) VALUES (4, -1234.5, 0);" << 0.0 << qint64(0)
        << "$-1,234.50" << "0";
    // Of two apps named Postmates only app 8, first by ID and by ListOrder, counts: 10 + fee 1 =
    // 11.00 and one delivery. App 9's two deliveries and its 100 are left out.
    QTest::newRow("the first of two apps named Postmates")
        << "INSERT INTO App (ID, Name, ListOrder) VALUES (8, 'Postmates', 1), (9, 'Postmates', 2);\n"
           "INSERT INTO Delivery (App_ID) VALUES (8), (9), (9);\n"
           "INSERT INTO Deposit (App_ID, Amount, PostmatesFee) VALUES (8, 10, 1), (9, 100, 0);"
        << 0.0 << qint64(0) << "$11.00" << "1";
    // A text '4' in App_ID matches the integer ID 4, giving one delivery and $12.00.
    QTest::newRow("IDs stored as text still match")
        << pm + "INSERT INTO Delivery (App_ID) VALUES ('4');\nINSERT INTO Deposit (App_ID, Amount) VALUES ('4', 12);"
        << 0.0 << qint64(0) << "$12.00" << "1";
}

void TestPostmates::figures()
{
    QFETCH(QString, sql);
    QFETCH(double, historicalDeposits);
    QFETCH(qint64, historicalDeliveries);
    QFETCH(QString, payouts);
    QFETCH(QString, deliveries);
    db = test::Fixture::empty(sql);
    // The settings are set before the window opens because it reads them as it opens and shows the
    // totals at once.
    code::PostmatesHistoricalDeposits = historicalDeposits;
    code::PostmatesHistoricalDeliveries = historicalDeliveries;
    PostMatesTotals* w = Window::instance<PostMatesTotals>();
    QCOMPARE(w->Title(), QString("Postmates Totals"));
    QCOMPARE(w->findChild<Label*>("lbPayouts")->text(), payouts);
    QCOMPARE(w->findChild<Label*>("lbDeliveries")->text(), deliveries);
    QCOMPARE(w->findChild<Label*>("Label1")->text(), QString("Payouts:"));
    QCOMPARE(w->findChild<Label*>("Label3")->text(), QString("Deliveries:"));
    // A correct run records no message, beep or question.
    QCOMPARE(sink->events, QStringList());
}

void TestPostmates::refreshReadsTheSettingsThen()
{
    db = test::Fixture::empty("INSERT INTO App (ID, Name, ListOrder) VALUES (4, 'Postmates', 1);\n"
                              "INSERT INTO Deposit (App_ID, Amount, PostmatesFee) VALUES (4, 10, 0.15);");
    PostMatesTotals* w = Window::instance<PostMatesTotals>();
    QCOMPARE(w->lbPayouts->text(), QString("$10.15"));
    code::PostmatesHistoricalDeposits = 2000;
    code::PostmatesHistoricalDeliveries = 999;
    db->exec("INSERT INTO Delivery (App_ID) VALUES (4)");
    // Neither the new settings nor the new delivery appear yet: the labels change only when
    // Refresh runs.
    QCOMPARE(w->lbPayouts->text(), QString("$10.15"));
    w->findChild<QPushButton*>("pbRefresh")->click();
    // After Refresh: 2000 + 10 + 0.15 = 2,010.15, and 999 + 1 = 1,000.
    QCOMPARE(w->lbPayouts->text(), QString("$2,010.15"));
    QCOMPARE(w->lbDeliveries->text(), QString("1,000"));

    // Return runs Refresh.
    db->exec("INSERT INTO Deposit (App_ID, Amount, PostmatesFee) VALUES (4, 100, 0)");
    QTest::keyClick(w, Qt::Key_Return);
    // Return adds the new deposit of 100: 2,110.15.
    QCOMPARE(w->lbPayouts->text(), QString("$2,110.15"));
    QCOMPARE(sink->events, QStringList());
}

// Both figures are read before either is shown: a failing sum leaves the previous count
// beside the previous payouts, and Refresh works again once the table is back.
void TestPostmates::failedSumKeepsThePayouts()
{
    db = test::Fixture::empty("INSERT INTO App (ID, Name, ListOrder) VALUES (4, 'Postmates', 1);\n"
                              "INSERT INTO Deposit (App_ID, Amount, PostmatesFee) VALUES (4, 10, 0);");
    PostMatesTotals* w = Window::instance<PostMatesTotals>();
    // With Deposit renamed the sum fails, while the delivery count, with its new row, could still
    // be read.
    db->exec("ALTER TABLE Deposit RENAME TO Deposit_Old");
    db->exec("INSERT INTO Delivery (App_ID) VALUES (4)");
    w->pbRefresh->click();
    QCOMPARE(sink->take(), QStringList{"msg:Something went wrong in PostmatesTotals.UpdateTotals(): "
                                       "the database does not hold the tables and columns this program needs."});
    // The count of 1 is not shown: the failed sum leaves both labels as they were.
    QCOMPARE(w->lbDeliveries->text(), QString("0"));
    QCOMPARE(w->lbPayouts->text(), QString("$10.00"));
    // An app table that cannot be read is said too, and changes nothing.
    db->exec("ALTER TABLE Deposit_Old RENAME TO Deposit");
    // Deposit is back but App is gone, so the Postmates app cannot be found, and nothing changes
    // either.
    db->exec("ALTER TABLE App RENAME TO App_Old");
    w->pbRefresh->click();
    QCOMPARE(sink->take(), QStringList{"msg:Something went wrong in PostmatesTotals.UpdateTotals(): "
                                       "the database does not hold the tables and columns this program needs."});
    QCOMPARE(w->lbDeliveries->text(), QString("0"));
    db->exec("ALTER TABLE App_Old RENAME TO App");
    w->pbRefresh->click();
    // With both tables back, Refresh shows the new delivery beside the unchanged $10.00.
    QCOMPARE(w->lbDeliveries->text(), QString("1"));
    QCOMPARE(w->lbPayouts->text(), QString("$10.00"));
    QCOMPARE(sink->events, QStringList());
}

void TestPostmates::fixedSizeKeepsItsPlace()
{
    db = test::Fixture::empty("INSERT INTO WindowPositions (Name, Top, Left, Height, Width) VALUES "
                              "('Postmates Totals', 0, 0, 500, 600);");
    PostMatesTotals* w = Window::instance<PostMatesTotals>();
    // The stored height 500 and width 600 are not used, and the window keeps its fixed 288 by 115.
    // The stored left of 0 is kept, while the stored top of 0 opens at 100.
    QCOMPARE(QRect(w->Left(), w->Top(), w->Width(), w->Height()), QRect(0, 100, 288, 115));
    QCOMPARE(w->pbRefresh->geometry(), QRect(188, 46, 80, 22));
    QCOMPARE(w->findChild<Label*>("lbPayouts")->geometry(), QRect(104, 33, 72, 20));
    w->setTop(45);
    w->setLeft(65);
    w->Close();
    // Closing writes the moved place with the fixed size; List1Columns stays null because this
    // window has no list.
    QCOMPARE(db->rows("Select Top, Left, Height, Width, ifnull(List1Columns, 'null') From WindowPositions"),
             QStringList{"45|65|115|288|null"});
    QCOMPARE(sink->events, QStringList());
}

void TestPostmates::withoutTheDatabase()
{
    // A file in a folder that does not exist, so opening the database fails.
    code::DBFile = QDir::temp().filePath("no-such-folder/Corvella.sqlite");
    code::PostmatesHistoricalDeposits = 10;
    PostMatesTotals* w = Window::instance<PostMatesTotals>();
    QCOMPARE(sink->take(), QStringList{"msg:Can't open Corvella.sqlite database file."});
    // Though the historical deposits are 10, nothing is shown without the database: the labels
    // stay at $0.00 and 0.
    QCOMPARE(w->lbPayouts->text(), QString("$0.00"));
    QCOMPARE(w->lbDeliveries->text(), QString("0"));
    // Refresh and Close with no database record no further message.
    w->pbRefresh->click();
    w->Close();
    QCOMPARE(sink->events, QStringList());
}

void TestPostmates::lookOnSuppliedData()
{
    db = test::Fixture::supplied();
    // The settings are read from the supplied Settings table, as the program would hold them.
    code::PostmatesHistoricalDeposits = Val(db->value("Select PostmatesHistoricalDeposits From Settings"));
    code::PostmatesHistoricalDeliveries = db->value("Select PostmatesHistoricalDeliveries From Settings").toLongLong();
    PostMatesTotals* w = Window::instance<PostMatesTotals>();
    // The supplied WindowPositions row places the window at 500, 160 with its fixed size.
    QCOMPARE(QRect(w->Left(), w->Top(), w->Width(), w->Height()), QRect(500, 160, 288, 115));
    const int count = db->value("Select count(*) From Delivery where App_ID=(Select ID From App where Name='Postmates')")
                          .toInt();
    QVERIFY(count > 0);
    // The deliveries shown are the historical count plus the deliveries of the app named
    // Postmates, formatted with thousands separators.
    QCOMPARE(w->lbDeliveries->text(), Format(double(code::PostmatesHistoricalDeliveries + count), "###,##0"));
    const QString dir = qEnvironmentVariable("CORVELLA_GRAB_DIR");
    // With CORVELLA_GRAB_DIR set, a picture of the window is saved there.
    if (!dir.isEmpty())
        w->grab().save(dir + "/postmates-totals.png");
    QCOMPARE(sink->events, QStringList());
}

QTEST_MAIN(TestPostmates)
#include "tst_postmates.moc"
