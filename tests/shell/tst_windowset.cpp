// Window state rows, the saved window set, Bring Windows Back, the data folder and the
// record written at quit.
#include <QtTest>
#include <QMdiSubWindow>

#include "ShellTest.h"
#include "deliveries/Deliveries.h"
#include "deliveries/DeliveryEntry.h"
#include "shell/Code.h"
#include "shell/WindowTable.h"

using namespace corvella;
using test::LayoutWindow;

// Each slot runs between init and cleanup, so every test starts with a fresh App, a new recording
// sink and an empty closed-window log, and builds its own database through test::Fixture. The
// sink's events hold what the user would have been shown, as strings such as "msg:", "confirm:",
// "folder:" or "beep", and an empty list means nothing was shown.
class TestWindowSet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void restoreLimits_data();
    void restoreLimits();
    void firstCloseInsertsRow();
    void saveConfiguration();
    void saveConfigurationWithNoWindow();
    void saveConfigurationWithoutConnection();
    void refusedSaveConfiguration_data();
    void refusedSaveConfiguration();
    void reopenInIdOrder_data();
    void reopenInIdOrder();
    void savedNames_data();
    void savedNames();
    void savedSetTable();
    void bringWindowsBack();
    void appDataFolder();
    void quitWritesFrameBounds();

private:
    // Installed afresh by init. Tests read its events, take() them, and queue replies in answers;
    // a confirm with no queued answer counts as Cancel, which bringWindowsBack relies on.
    test::RecordingSink* sink = nullptr;
    // Held by pointer so that init can build a new App for each test and cleanup can destroy it
    // once the windows are closed.
    std::unique_ptr<App> app;
};

void TestWindowSet::init()
{
    sink = test::installSink();
    app = std::make_unique<App>();
    // LayoutWindow::closed belongs to the class, not to one window, so without clearing it a test
    // would see the windows closed by the tests before it.
    LayoutWindow::closed.clear();
}

void TestWindowSet::cleanup()
{
    // Windows are closed while the App still exists, and only then is the App destroyed and
    // code::ResetState run. Some tests assign code::DBFile or code::AppDataFolder directly.
    test::closeAllWindows();
    app.reset();
    code::ResetState();
}

// Each row gives stored bounds and the bounds the opened window must get. Top 0 or below becomes
// 100, Left -1 becomes 100 while Left 0 is kept, and a Height and Width under 150 and 200 are
// raised to those minimums. Large sizes pass unchanged, so there is a lower limit but no upper
// one.
void TestWindowSet::restoreLimits_data()
{
    QTest::addColumn<QList<int>>("stored");     // Top, Left, Height, Width
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("as stored") << QList<int>{120, 130, 300, 400} << QList<int>{120, 130, 300, 400};
    QTest::newRow("top 0") << QList<int>{0, 130, 300, 400} << QList<int>{100, 130, 300, 400};
    QTest::newRow("top negative") << QList<int>{-20, 130, 300, 400} << QList<int>{100, 130, 300, 400};
    QTest::newRow("left -1") << QList<int>{120, -1, 300, 400} << QList<int>{120, 100, 300, 400};
    QTest::newRow("left 0 stays") << QList<int>{120, 0, 300, 400} << QList<int>{120, 0, 300, 400};
    QTest::newRow("below the minimum") << QList<int>{120, 130, 10, 20} << QList<int>{120, 130, 150, 200};
    QTest::newRow("very large") << QList<int>{120, 130, 2500, 3000} << QList<int>{120, 130, 2500, 3000};
}

void TestWindowSet::restoreLimits()
{
    QFETCH(QList<int>, stored);
    QFETCH(QList<int>, expected);
    // One WindowPositions row for 'Aces' in an otherwise empty fixture, so opening that window
    // must take its bounds from this row, and its list's column widths from List1Columns, instead
    // of the defaults.
    auto fx = test::Fixture::empty();
    fx->exec("Insert into WindowPositions (Name, Top, Left, Height, Width, List1Columns) values ('Aces', ?, ?, ?, ?, '70,80,*')",
             {stored[0], stored[1], stored[2], stored[3]});

    auto* w = static_cast<LayoutWindow*>(Window::open(new LayoutWindow("Aces")));

    // The limits are applied silently: no row makes a message appear.
    QCOMPARE(sink->events, QStringList());
    QCOMPARE((QList<int>{w->Top(), w->Left(), w->Height(), w->Width()}), expected);
    QCOMPARE(w->list->ColumnWidths(), QStringLiteral("70,80,*"));
}

void TestWindowSet::firstCloseInsertsRow()
{
    auto fx = test::Fixture::empty();
    auto* w = static_cast<LayoutWindow*>(Window::open(new LayoutWindow("Aces")));
    // Without a row: 100, 100, the minimum size and the default widths.
    QCOMPARE((QList<int>{w->Top(), w->Left(), w->Height(), w->Width()}), (QList<int>{100, 100, 150, 200}));
    QCOMPARE(w->list->ColumnWidths(), QStringLiteral("50,60,*"));
    // Bounds changed after opening are what the first close must write, since no row for the
    // window exists yet.
    w->setTop(40);
    w->setLeft(70);
    w->setHeight(333);
    w->setWidth(444);

    // Close is the only write in this test. The single row it inserts carries the new bounds, the
    // default column widths and a null Open, so closing a window on its own does not put it into
    // the saved set.
    w->Close();

    QCOMPARE(fx->rows("select Name, Top, Left, Height, Width, List1Columns, coalesce(Open, '<null>') from WindowPositions"),
             QStringList{"Aces|40|70|333|444|50,60,*|<null>"});
}

// The supplied fixture holds 32 window rows, and only Deliveries is open among them. After saving,
// the three open windows with saved names are 'yes' and the other 29 are 'no' (3 + 29 = 32). The
// Drill Down window, whose title carries a suffix, leaves no 'yes' row.
void TestWindowSet::saveConfiguration()
{
    auto fx = test::Fixture::supplied();
    Window::open(new LayoutWindow("Aces"));
    Window::open(new LayoutWindow("Make Deposit"));
    Window::open(new LayoutWindow("Drill Down - O'Brien's"));   // carries a suffix (and quotes)
    test::menuItem(*app, "mDeliveries")->trigger();

    test::menuItem(*app, "mSaveConfiguration")->trigger();

    QCOMPARE(sink->events, QStringList());
    // The names are ordered by ID, so the expected list follows the rows' stored order. Deliveries
    // was opened last but comes second.
    QCOMPARE(fx->rows("select Name from WindowPositions where Open='yes' order by ID"),
             (QStringList{"Aces", "Deliveries", "Make Deposit"}));
    QCOMPARE(fx->value("select count(*) from WindowPositions where Open='no'"), QStringLiteral("29"));
}

// Saving with no window open marks no row 'yes'. Reopening from that set then opens nothing and
// shows nothing.
void TestWindowSet::saveConfigurationWithNoWindow()
{
    auto fx = test::Fixture::supplied();
    test::menuItem(*app, "mSaveConfiguration")->trigger();
    QCOMPARE(fx->value("select count(*) from WindowPositions where Open='yes'"), QStringLiteral("0"));

    app->OpenWindows();
    QVERIFY(Window::openWindows().isEmpty());
    QCOMPARE(sink->events, QStringList());
}

void TestWindowSet::saveConfigurationWithoutConnection()
{
    auto fx = test::Fixture::supplied();
    Window::open(new LayoutWindow("Aces"));
    // Pointing code::DBFile at a file that does not exist makes SaveConfiguration fail to connect.
    // The message expected is that fixed text, and the fixture's own file keeps Deliveries as its
    // only open row.
    code::DBFile = fx->folder() + "/missing.sqlite";

    code::SaveConfiguration();

    QCOMPARE(sink->events, QStringList{"msg:Can't open Corvella.sqlite database file."});
    QCOMPARE(fx->rows("select Name from WindowPositions where Open='yes'"), QStringList{"Deliveries"});
}

void TestWindowSet::refusedSaveConfiguration_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    // Refused at the window that is marked open, and a file that cannot be written at all.
    QTest::newRow("a row refuses")
        << "CREATE TRIGGER keep BEFORE UPDATE OF Open ON WindowPositions WHEN NEW.Open='yes' "
           "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"
        << "the change breaks a rule of the database";
    QTest::newRow("read-only file") << "read-only" << "the database is read-only";
}

void TestWindowSet::refusedSaveConfiguration()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    // The fault text is SQL that the supplied fixture runs when it is set up, except for the word
    // read-only. That case is handled below by changing the file itself after the fixture exists.
    auto fx = test::Fixture::supplied(fault == "read-only" ? QString() : fault);
    Window::open(new LayoutWindow("Aces"));
    if (fault == "read-only") {
        // A file of a later format, which this SQLite may read but not write.
        QFile f(fx->path());
        // Offset 18 is the write-version byte of SQLite's file header. The QVERIFY also fails the
        // test if the file cannot be opened, sought or written.
        QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(18) && f.putChar(3));
    }

    test::menuItem(*app, "mSaveConfiguration")->trigger();

    // Said with its reason; the saved set stays as it was, and so do the windows.
    QCOMPARE(sink->events, QStringList{"msg:The configuration could not be saved: " + reason + "."});
    QCOMPARE(fx->rows("select Name from WindowPositions where Open='yes'"), QStringList{"Deliveries"});
    // The counts 1 and 31 are the supplied set as it was before saving, so the other rows were not
    // rewritten either. The save is applied to every row or to none.
    QCOMPARE(fx->value("select count(*) from WindowPositions where Open='no'"), QStringLiteral("31"));
    QCOMPARE(test::openTitles(), QStringList{"Aces"});
}

// Deliveries and Delivery Entry are both saved open, and their IDs decide the order they reopen
// in, with the one opened later ending up in front. With Deliveries at ID 1 and Delivery Entry at
// ID 2, Delivery Entry is in front; giving Deliveries ID 3 reverses that.
void TestWindowSet::reopenInIdOrder_data()
{
    QTest::addColumn<int>("deliveriesId");
    QTest::addColumn<QStringList>("frontToBack");
    QTest::newRow("Deliveries first") << 1 << QStringList{"Delivery Entry", "Deliveries"};
    QTest::newRow("Delivery Entry first") << 3 << QStringList{"Deliveries", "Delivery Entry"};
}

void TestWindowSet::reopenInIdOrder()
{
    QFETCH(int, deliveriesId);
    QFETCH(QStringList, frontToBack);
    auto fx = test::Fixture::empty();
    fx->exec("Insert into WindowPositions (ID, Name, Open) values (?, 'Deliveries', 'yes')", {deliveriesId});
    fx->exec("Insert into WindowPositions (ID, Name, Open) values (2, 'Delivery Entry', 'yes')");

    app->OpenWindows();

    QCOMPARE(test::openTitles(), frontToBack);
    QCOMPARE(sink->events, QStringList());
}

// Each row gives a saved name, the windows it must reopen and the events it must leave. Names
// match without regard to case. Drill Down, Notes and Make Deposit are accepted but reopen
// nothing, and any other name, MDI and Quick Start included, beeps and opens nothing.
void TestWindowSet::savedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QStringList>("events");
    const QStringList none;
    const QStringList beep{"beep"};
    QTest::newRow("other case") << "deliveries" << QStringList{"Deliveries"} << none;
    QTest::newRow("upper case") << "DELIVERY ENTRY" << QStringList{"Delivery Entry"} << none;
    QTest::newRow("Drill Down") << "Drill Down" << none << none;
    QTest::newRow("Notes") << "Notes" << none << none;
    QTest::newRow("Make Deposit") << "Make Deposit" << none << none;
    QTest::newRow("MakeDays") << "MakeDays" << none << beep;
    QTest::newRow("Cuisine Drill Down") << "Cuisine Drill Down" << none << beep;
    QTest::newRow("MDI") << "MDI" << none << beep;
    QTest::newRow("Quick Start is no saved window") << "Quick Start" << none << beep;
}

void TestWindowSet::savedNames()
{
    QFETCH(QString, name);
    QFETCH(QStringList, opened);
    QFETCH(QStringList, events);
    auto fx = test::Fixture::empty();
    fx->exec("Insert into WindowPositions (Name, Open) values (?, 'yes')", {name});

    app->OpenWindows();

    QCOMPARE(test::openTitles(), opened);
    QCOMPARE(sink->events, events);
    // A name is never taken out of the set.
    QCOMPARE(fx->value("select Open from WindowPositions"), QStringLiteral("yes"));
}

void TestWindowSet::savedSetTable()
{
    // The 28 names the saved set reopens (in any case); windows that only commands show
    // are not among them.
    const QStringList names{
        "Aces", "Apps", "Bonuses", "Building Analyzer", "Buildings", "Charts", "Cuisines", "Cuisine Analyzer",
        "Daily Revenue", "Day Of Week", "Deliveries", "Delivery Analyzer", "Delivery Entry", "Deposits",
        "Deposit Tracker", "Expenses", "Expense Categories", "Journal", "Metrics", "Monthly Revenue",
        "Postmates Totals", "Quarterly Revenue", "Reconcile", "Restaurants", "Restaurant Analyzer", "Stiffs",
        "Weekly Revenue", "Yearly Revenue"};
    auto fx = test::Fixture::supplied();
    // Every one of the 28 names must be known to ShowWindowNamed, and qPrintable(name) puts the
    // failing one in the report. The five names in the second loop must come back Unknown.
    for (const QString& name : names)
        QVERIFY2(ShowWindowNamed(name, true) != ShowResult::Unknown, qPrintable(name));
    for (const char* name : {"Settings", "Make Journal Days", "Quick Start", "About", "Sample Data"})
        QCOMPARE(ShowWindowNamed(QLatin1String(name), true), ShowResult::Unknown);
}

void TestWindowSet::bringWindowsBack()
{
    auto fx = test::Fixture::empty();
    QList<Window*> ws{Window::open(new LayoutWindow("Aces")), Window::open(new LayoutWindow("Stiffs")),
                      Window::open(new LayoutWindow("Drill Down - x"))};
    // Each window gets its own values: Top 200, 210, 220; Left 300, 310, 320; and sizes 250 and
    // 350 plus the index. That way a window moved by mistake, or a size that changed, shows up in
    // the checks.
    for (int i = 0; i < ws.size(); ++i) {
        ws[i]->setTop(200 + i * 10);
        ws[i]->setLeft(300 + i * 10);
        ws[i]->setHeight(250 + i);
        ws[i]->setWidth(350 + i);
    }
    const QString question = "confirm:This will move all open windows back to the upper-left corner of the screen. Continue?";

    test::menuItem(*app, "mBringWindowsBack")->trigger();   // unanswered: Cancel
    // take() hands back the events so far, so the second check sees only the prompt from the
    // second trigger.
    QCOMPARE(sink->take(), QStringList{question});
    // With no answer queued the prompt is cancelled, and every Top and Left stays where it was.
    for (int i = 0; i < ws.size(); ++i)
        QCOMPARE((QList<int>{ws[i]->Top(), ws[i]->Left()}), (QList<int>{200 + i * 10, 300 + i * 10}));

    // A queued true answers the next confirm with yes. Every window, the Drill Down one too, then
    // moves to Top 50 and Left 50 while its Height and Width stay.
    sink->answers.push_back(true);
    test::menuItem(*app, "mBringWindowsBack")->trigger();
    QCOMPARE(sink->take(), QStringList{question});
    for (int i = 0; i < ws.size(); ++i)
        QCOMPARE((QList<int>{ws[i]->Top(), ws[i]->Left(), ws[i]->Height(), ws[i]->Width()}),
                 (QList<int>{50, 50, 250 + i, 350 + i}));
    // Nothing is written until the windows close.
    QCOMPARE(fx->value("select count(*) from WindowPositions"), QStringLiteral("0"));
}

void TestWindowSet::appDataFolder()
{
    // Set directly so the expected event can carry a known path. The sink records the request as a
    // "folder:" event holding that path.
    code::AppDataFolder = QStringLiteral("/home/driver/.local/share/Corvella");
    test::menuItem(*app, "mAppDataFolder")->trigger();
    QCOMPARE(sink->events, QStringList{"folder:/home/driver/.local/share/Corvella"});
}

void TestWindowSet::quitWritesFrameBounds()
{
    auto fx = test::Fixture::empty();
    Frame* frame = Frame::get();
    frame->setGeometry(30, 40, 900, 700);
    // The bounds are read back from the frame after setGeometry, so the expected row follows
    // whatever geometry the frame actually took.
    const QRect first = frame->geometry();
    const QString row = QStringLiteral("MDI|%1|%2|%3|%4|%5");

    // Event_Close writes the frame's bounds under the name MDI, with 'normal' in Misc1.
    app->Event_Close();
    QCOMPARE(fx->rows("select Name, Top, Left, Height, Width, Misc1 from WindowPositions"),
             QStringList{row.arg(first.y()).arg(first.x()).arg(first.height()).arg(first.width()).arg("normal")});

    frame->setGeometry(60, 80, 1000, 650);
    const QRect second = frame->geometry();
    // After a second quit the table still holds one row, now with the new bounds, so the MDI row
    // is updated, not added again.
    app->Event_Close();
    QCOMPARE(fx->rows("select Name, Top, Left, Height, Width, Misc1 from WindowPositions"),
             QStringList{row.arg(second.y()).arg(second.x()).arg(second.height()).arg(second.width()).arg("normal")});

    // Maximized: its bounds before maximizing, and the state.
    frame->setWindowState(Qt::WindowMaximized);
    // While maximized, the row still holds the second bounds; only Misc1 changes, to 'maximized'.
    app->Event_Close();
    frame->setWindowState(Qt::WindowNoState);
    QCOMPARE(fx->rows("select Name, Top, Left, Height, Width, Misc1 from WindowPositions"),
             QStringList{row.arg(second.y()).arg(second.x()).arg(second.height()).arg(second.width()).arg("maximized")});
    // None of the three quits shows a message.
    QCOMPARE(sink->events, QStringList());
}

QTEST_MAIN(TestWindowSet)
#include "tst_windowset.moc"
