// Start-up: paths and their failures, the settings, the first-run preparation, the saved
// window set and the sample-mode decision, in their order.
#include <QtTest>

#include "ShellTest.h"
#include "shell/Code.h"

using namespace corvella;

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstRunWithSuppliedDatabase();
    void secondStartChangesNothing();
    void pathFailuresQuit_data();
    void pathFailuresQuit();
    void missingFolderIsCreated();
    void settingsWithoutRow();
    void sampleDataAbsent();

private:
    test::RecordingSink* sink = nullptr;
    std::unique_ptr<App> app;
    int quitCalls = 0;
};

void TestStartup::init()
{
    sink = test::installSink();
    app = std::make_unique<App>();
    quitCalls = 0;
    app->quitHook = [this] { ++quitCalls; };
    app->Today = [] { return XDate(2027, 1, 15); };
}

void TestStartup::cleanup()
{
    test::closeAllWindows();
    app.reset();
    code::ResetState();
}

void TestStartup::firstRunWithSuppliedDatabase()
{
    auto fx = test::Fixture::supplied();
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();

    app->Event_Open();

    QCOMPARE(sink->events, QStringList());
    QCOMPARE(quitCalls, 0);
    QCOMPARE(code::CRLF, QStringLiteral("\r\n"));
    QCOMPARE(code::AppDataFolder, data.base.path() + "/Corvella");
    QCOMPARE(code::DBFile, data.file);
    QAction* quit = test::menuItem(*app, "mExit");
    QCOMPARE(quit->text(), QStringLiteral("Quit"));
    QCOMPARE(quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

    // Quick Start first, then the saved set (Deliveries), and the Sample Data window last, in front.
    QCOMPARE(test::openTitles(), (QStringList{"Sample Data", "Deliveries", "Quick Start"}));
    Window* sample = Window::openWindows().front();
    QCOMPARE(sample->Top(), 100);
    QCOMPARE(sample->Left(), 100);
    QCOMPARE(sample->Width(), 600);
    QCOMPARE(sample->Height(), 231);
    QCOMPARE(code::AppMode, QStringLiteral("Sample"));
    QVERIFY(test::menuItem(*app, "mRemoveSampleData"));
    QVERIFY(test::menuItem(*app, "mSepRemove"));

    // Settings copies.
    QCOMPARE(code::SendChartsToBrowser, false);
    QCOMPARE(code::TipAppThreshold, 5.0);
    QCOMPARE(code::TipCashThreshold, 3.0);
    QCOMPARE(code::PostmatesFee, 2.0);
    QCOMPARE(code::PostmatesHistoricalDeposits, 6184.52);
    QCOMPARE(code::PostmatesHistoricalDeliveries, qint64(612));
    QCOMPARE(code::TipAppTotalOrAve, QStringLiteral("ave"));

    // The first run: dates moved by 107 days (2026-09-30 -> 2027-01-15), layouts written, flag cleared.
    QCOMPARE(data.value("select FirstRun from Settings"), QStringLiteral("0"));
    QCOMPARE(data.value("select max(Date) from Journal"), QStringLiteral("2027-01-15"));
    QCOMPARE(data.value("select Date from Delivery where ID=62"), QStringLiteral("2026-09-27"));
    QCOMPARE(data.value("select min(Date) || '|' || max(Date) from Delivery"), QStringLiteral("2026-09-16|2027-01-15"));
    QCOMPARE(data.value("select StartDate || '|' || EndDate from WindowPositions where Name='Delivery Analyzer'"),
             QStringLiteral("2026-09-16|2027-01-15"));
    QCOMPARE(data.value("select StartDate || '|' || EndDate from WindowPositions where Name='Metrics'"),
             QStringLiteral("2026-09-16|2027-01-15"));
    QCOMPARE(data.value("select Width from WindowPositions where Name='Deliveries'"), QStringLiteral("1291"));
    // Nothing else created a file or a row.
    QCOMPARE(QDir(data.base.path() + "/Corvella").entryList(QDir::Files), QStringList{"Corvella.sqlite"});
}

void TestStartup::secondStartChangesNothing()
{
    auto fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0");
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();
    const QString before = data.value("select group_concat(Date) from (select Date from Delivery order by ID)");

    app->Event_Open();

    QCOMPARE(sink->events, QStringList());
    QCOMPARE(data.value("select group_concat(Date) from (select Date from Delivery order by ID)"), before);
    QCOMPARE(data.value("select Width from WindowPositions where Name='Deliveries'"), QStringLiteral("1260"));
    QCOMPARE(test::openTitles(), (QStringList{"Sample Data", "Deliveries"}));
}

void TestStartup::pathFailuresQuit_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::newRow("no data location") << "none" << "There is no Application Support folder on this computer";
    QTest::newRow("data location is a file") << "base is file"
                                             << "Can't access Corvella folder in the Application Support folder.";
    QTest::newRow("product folder cannot be made") << "Corvella is file"
                                                   << "Can't create Corvella folder in the Application Support folder.";
    QTest::newRow("missing database") << "empty folder"
                                      << "App.SetPaths() cannot connect to Corvella.sqlite database file.";
}

void TestStartup::pathFailuresQuit()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    QString base = tmp.path();
    if (setup == "none") {
        base.clear();
    } else if (setup == "base is file") {
        base = tmp.filePath("support");
        QFile f(base);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (setup == "Corvella is file") {
        QFile f(tmp.filePath("Corvella"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir(tmp.path()).mkdir("Corvella"));
    }
    app->supportFolder = base;

    app->Event_Open();

    QCOMPARE(sink->events, QStringList{"msg:" + message});
    QVERIFY(app->quitRequested());
    QCOMPARE(quitCalls, 1);
    // No later step ran: the quit item keeps its first text, no window opened, the
    // sample-data items were not touched, and no database file was created.
    QCOMPARE(test::menuItem(*app, "mExit")->text(), QStringLiteral("Exit"));
    QVERIFY(Window::openWindows().isEmpty());
    QVERIFY(test::menuItem(*app, "mRemoveSampleData"));
    QVERIFY(!QFileInfo::exists(tmp.filePath("Corvella/Corvella.sqlite")));
}

void TestStartup::missingFolderIsCreated()
{
    QTemporaryDir tmp;
    app->supportFolder = tmp.filePath("Application Support");   // not there yet

    app->Event_Open();

    QVERIFY(QFileInfo(tmp.filePath("Application Support/Corvella")).isDir());
    QCOMPARE(sink->events, QStringList{"msg:App.SetPaths() cannot connect to Corvella.sqlite database file."});
    QVERIFY(QDir(tmp.filePath("Application Support/Corvella")).isEmpty());
    QVERIFY(app->quitRequested());
}

void TestStartup::settingsWithoutRow()
{
    auto fx = test::Fixture::empty("Insert into WindowPositions (ID, Name, Open) values (1, 'Deliveries', 'yes')");
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();

    app->Event_Open();

    // The session never runs on settings that are not there: one message, then quit.
    QCOMPARE(sink->events,
             QStringList{"msg:Corvella cannot open its database: the file is not a Corvella database (the Settings "
                         "table has no row).\n\n"
                         + data.file
                         + "\n\nThe file has not been changed. Put a good copy of Corvella.sqlite in its place "
                           "(from a backup, for instance), then start Corvella again."});
    QVERIFY(app->quitRequested());
    QCOMPARE(code::TipAppThreshold, 0.0);
    QCOMPARE(code::TipAppTotalOrAve, QString());
    QCOMPARE(code::PostmatesHistoricalDeliveries, qint64(0));
    // No Quick Start, no first-run work, no window.
    QVERIFY(test::openTitles().isEmpty());
    QCOMPARE(code::AppMode, QStringLiteral("AppModeStart"));
}

void TestStartup::sampleDataAbsent()
{
    // Four of the five marker deliveries: not sample data.
    auto fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0;\n"
                                      "Delete from Delivery where Revenue=18.47");
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();

    app->Event_Open();

    QCOMPARE(sink->events, QStringList());
    QCOMPARE(test::openTitles(), QStringList{"Deliveries"});
    QCOMPARE(code::AppMode, QStringLiteral("AppModeStart"));
    QVERIFY(!test::menuItem(*app, "mRemoveSampleData"));
    QVERIFY(!test::menuItem(*app, "mSepRemove"));
    // The File menu ends Settings, separator, Quit.
    QStringList file;
    for (QAction* a : app->menuBar()->menuNamed("FileMenu")->actions())
        file << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(file, (QStringList{"Save Configuration", "Refresh Top Window", "Settings", "-", "Quit"}));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
