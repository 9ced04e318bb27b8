// Sample data: detection by the five marker deliveries and its removal.
#include <QtTest>

#include "ShellTest.h"
#include "deliveries/Deliveries.h"
#include "shell/Code.h"
#include "shell/QuickStart.h"

using namespace corvella;
using test::LayoutWindow;

// Tests that detect and remove sample data. Each test gets a new App and sink, and the static list
// of closed LayoutWindows is cleared.
class TestSample : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void detection_data();
    void detection();
    void removal();
    void removalCancelled();
    void removalOutsideSampleMode();
    void removalIsAllOrNothing();
    void removalWithoutConnection();

private:
    QString counts(test::Fixture& fx);
    test::RecordingSink* sink = nullptr;
    std::unique_ptr<App> app;
    // The event recorded when the removal question is asked. Answers queued in sink->answers
    // decide it; with none queued it counts as Cancel.
    const QString confirm = QStringLiteral("confirm:Are you sure that you want to remove the sample data?");
};

void TestSample::init()
{
    sink = test::installSink();
    app = std::make_unique<App>();
    LayoutWindow::closed.clear();
}

void TestSample::cleanup()
{
    test::closeAllWindows();
    app.reset();
    code::ResetState();
}

// Joins the row counts of twelve tables in a fixed order, so one string compares the state of the
// whole database. After removal it reads "0,0,0,0,0,0,0,4,<Cuisine>,7,1,32".
QString TestSample::counts(test::Fixture& fx)
{
    QStringList out;
    for (const char* t : {"Bonus", "Building", "Delivery", "Deposit", "Expense", "Journal", "Restaurant", "App",
                          "Cuisine", "Expense_Category", "Journal_Prefs", "WindowPositions"})
        out << fx.value(QStringLiteral("select count(*) from %1").arg(QLatin1String(t)));
    return out.join(',');
}

// Each row runs its SQL on the supplied database, then checks SampleDataPresent. Every marker
// revenue must be there and SampleMode must be neither 0 nor empty. A marker held twice still
// counts; a missing one does not.
void TestSample::detection_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("present");
    QTest::newRow("supplied") << "" << true;
    QTest::newRow("four of five") << "Delete from Delivery where Revenue=19.31" << false;
    QTest::newRow("a marker twice")
        << "Insert into Delivery (Date, Revenue) values ('2026-07-01', 42.21)" << true;
    QTest::newRow("no deliveries") << "Delete from Delivery" << false;
    // A real database may hold all five marker amounts: only the sample flag makes them count.
    QTest::newRow("markers, SampleMode 0") << "Update Settings Set SampleMode=0" << false;
    QTest::newRow("markers, SampleMode empty") << "Update Settings Set SampleMode=NULL" << false;
    QTest::newRow("markers, no Settings row") << "Delete from Settings" << false;
}

void TestSample::detection()
{
    QFETCH(QString, sql);
    QFETCH(bool, present);
    auto fx = test::Fixture::supplied(sql);
    // No message is expected for any row, not even when the Settings row is gone.
    QCOMPARE(code::SampleDataPresent(), present);
    QCOMPARE(sink->events, QStringList());
}

void TestSample::removal()
{
    // Two windows are marked open in WindowPositions. The Settings copies in memory get values
    // that removal should reset or keep.
    auto fx = test::Fixture::supplied("Update WindowPositions Set Open='yes' where Name in ('Aces', 'Stiffs')");
    code::AppMode = QStringLiteral("Sample");
    code::PostmatesHistoricalDeliveries = 612;
    code::PostmatesHistoricalDeposits = 6184.52;
    code::TipAppThreshold = 5;
    Window::open(new LayoutWindow("Aces"));
    auto* stiffs = Window::open(new LayoutWindow("Stiffs"));
    // Stiffs is moved so that its closing can be seen saving 333,44 to its own row.
    stiffs->setTop(333);
    stiffs->setLeft(44);
    Window::open(new LayoutWindow("Weekly Revenue"));
    test::menuItem(*app, "mQuickStart")->trigger();
    QCOMPARE(test::openTitles(), (QStringList{"Quick Start", "Weekly Revenue", "Stiffs", "Aces"}));

    // Queues "yes" for the removal question.
    sink->answers.push_back(true);
    test::menuItem(*app, "mRemoveSampleData")->trigger();
    test::settle();

    QCOMPARE(sink->events, QStringList{confirm});
    // Closed from the back of the window list to the front, each saving its own row.
    QCOMPARE(LayoutWindow::closed, (QStringList{"Aces", "Stiffs", "Weekly Revenue"}));
    QCOMPARE(fx->value("select Top || ',' || Left from WindowPositions where Name='Stiffs'"), QStringLiteral("333,44"));
    // Emptied and kept.
    QCOMPARE(counts(*fx), QStringLiteral("0,0,0,0,0,0,0,4,%1,7,1,32").arg(fx->value("select count(*) from Cuisine")));
    QVERIFY(fx->value("select count(*) from Cuisine").toInt() > 0);
    // SampleMode and both historical figures become 0, while TipAppThreshold 5, PostmatesFee 2 and
    // ShowQuickStart 1 stay.
    QCOMPARE(fx->rows("select SampleMode, ShowQuickStart, PostmatesHistoricalDeliveries, PostmatesHistoricalDeposits, "
                      "TipAppThreshold, PostmatesFee, FirstRun from Settings"),
             QStringList{"0|1|0|0.0|5.0|2.0|1"});
    // "is not 'no'" also matches NULL, so every row must hold exactly 'no'.
    QCOMPARE(fx->value("select count(*) from WindowPositions where Open is not 'no'"), QStringLiteral("0"));
    QCOMPARE(code::PostmatesHistoricalDeliveries, qint64(0));
    QCOMPARE(code::PostmatesHistoricalDeposits, 0.0);
    QCOMPARE(code::TipAppThreshold, 5.0);
    QCOMPARE(code::AppMode, QStringLiteral("AppModeStart"));
    QVERIFY(!test::menuItem(*app, "mRemoveSampleData"));
    QVERIFY(!test::menuItem(*app, "mSepRemove"));
    // Quick Start alone, a new one, its box clear.
    QCOMPARE(test::openTitles(), QStringList{"Quick Start"});
    QVERIFY(!Window::existing<QuickStart>()->boxDontShow->isChecked());
    QVERIFY(!code::SampleDataPresent());
}

void TestSample::removalCancelled()
{
    auto fx = test::Fixture::supplied();
    code::AppMode = QStringLiteral("Sample");
    Window::open(new LayoutWindow("Aces"));
    const QString before = counts(*fx);

    // With no answer queued, the question counts as Cancel. Counts, windows, mode and menu item
    // must all stay as they were.
    test::menuItem(*app, "mRemoveSampleData")->trigger();   // unanswered: Cancel

    QCOMPARE(sink->events, QStringList{confirm});
    QCOMPARE(counts(*fx), before);
    QCOMPARE(test::openTitles(), QStringList{"Aces"});
    QCOMPARE(code::AppMode, QStringLiteral("Sample"));
    QVERIFY(test::menuItem(*app, "mRemoveSampleData"));
}

void TestSample::removalOutsideSampleMode()
{
    auto fx = test::Fixture::supplied();
    Window::open(new LayoutWindow("Aces"));
    const QString before = counts(*fx);

    // AppMode is not "Sample" here, so RemoveSampleData refuses before asking anything. The only
    // event is its message.
    code::RemoveSampleData();

    QCOMPARE(sink->events, QStringList{"msg:Something has gone wrong. Can't remove sample data."});
    QCOMPARE(counts(*fx), before);
    QCOMPARE(test::openTitles(), QStringList{"Aces"});
}

void TestSample::removalIsAllOrNothing()
{
    // The last table cannot be emptied: nothing is removed at all.
    auto fx = test::Fixture::supplied("Drop table Restaurant");
    code::AppMode = QStringLiteral("Sample");
    code::PostmatesHistoricalDeliveries = 612;
    QStringList before;
    for (const char* t : {"Bonus", "Building", "Delivery", "Deposit", "Expense", "Journal"})
        before << fx->value(QStringLiteral("select count(*) from %1").arg(QLatin1String(t)));

    // A direct call asks no question; only the menu item does. So the sink holds just the error
    // message.
    code::RemoveSampleData();

    QCOMPARE(sink->events, QStringList{"msg:Something went wrong in code.RemoveSampleData(): "
                                       "the database does not hold the tables and columns this program needs."});
    QStringList after;
    for (const char* t : {"Bonus", "Building", "Delivery", "Deposit", "Expense", "Journal"})
        after << fx->value(QStringLiteral("select count(*) from %1").arg(QLatin1String(t)));
    QCOMPARE(after, before);
    QCOMPARE(fx->value("select PostmatesHistoricalDeliveries from Settings"), QStringLiteral("612"));
    // Open flags are not reset either, so the Deliveries row still reads 'yes'.
    QCOMPARE(fx->value("select Open from WindowPositions where Name='Deliveries'"), QStringLiteral("yes"));
    QCOMPARE(code::PostmatesHistoricalDeliveries, qint64(612));
    QCOMPARE(code::AppMode, QStringLiteral("Sample"));
    QVERIFY(test::menuItem(*app, "mRemoveSampleData"));
}

void TestSample::removalWithoutConnection()
{
    auto fx = test::Fixture::supplied();
    code::AppMode = QStringLiteral("Sample");
    Window::open(new LayoutWindow("Aces"));
    // DBFile names a file that is not in the fixture folder. Removal must report it, keep the mode
    // and the windows, and not create the file.
    code::DBFile = fx->folder() + "/missing.sqlite";

    code::RemoveSampleData();

    QCOMPARE(sink->events, QStringList{"msg:Can't open Corvella.sqlite database file."});
    QCOMPARE(test::openTitles(), QStringList{"Aces"});
    QCOMPARE(code::AppMode, QStringLiteral("Sample"));
    QVERIFY(!QFileInfo::exists(code::DBFile));
}

QTEST_MAIN(TestSample)
#include "tst_sample.moc"
