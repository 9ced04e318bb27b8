// The menu bar, the help caption and page that follow the front window, Refresh Top
// Window, and the commands that show windows.
#include <QtTest>
#include <QMdiSubWindow>
#include <QMenu>
#include <QWindow>

#include "ShellTest.h"
#include "deliveries/Deliveries.h"
#include "shell/About.h"
#include "shell/Code.h"
#include "platform/Help.h"
#include "shell/WindowTable.h"

using namespace corvella;
using test::LayoutWindow;

// Each test runs on a new App made in init. cleanup closes the windows before it drops the App and
// resets the shared state last. The titles given to LayoutWindow decide the help caption, the help
// page and whether Refresh beeps.
class TestMenus : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuBarLayout();
    void helpAndRefreshFollowFrontWindow_data();
    void helpAndRefreshFollowFrontWindow();
    void captionFollowsActivation();
    void maximizedTitleShowsWhole();
    void functionKeys();
    void showCommands();
    void showCommandTitles_data();
    void showCommandTitles();
    void aboutWindow();

private:
    test::RecordingSink* sink = nullptr;
    std::unique_ptr<App> app;
};

void TestMenus::init()
{
    sink = test::installSink();
    app = std::make_unique<App>();
}

void TestMenus::cleanup()
{
    test::closeAllWindows();
    app.reset();
    code::ResetState();
}

void TestMenus::menuBarLayout()
{
    // name|caption|shortcut per item; separators read "-".
    QStringList actual;
    // Each top-level menu is walked, then its items in order. Each item becomes
    // objectName|text|shortcut, and the whole list is compared, so an item that is added, moved or
    // renamed fails the test.
    for (QAction* top : app->menuBar()->actions()) {
        // Top-level entries are bracketed to tell them apart from the items under them.
        actual << "[" + top->menu()->objectName() + "|" + top->text() + "]";
        for (QAction* a : top->menu()->actions())
            actual << (a->isSeparator() ? a->objectName() + "|-"
                                        : a->objectName() + "|" + a->text() + "|" + a->shortcut().toString());
    }
    const QStringList expected{
        "[FileMenu|&File]", "mSaveConfiguration|Save Configuration|", "mRefresh|Refresh Top Window|F5",
        "mSettings|Settings|", "mSepRemove|-", "mRemoveSampleData|Remove Sample Data...|", "|-", "mExit|Exit|",
        "[EditMenu|&Edit]", "EditUndo|&Undo|Ctrl+Z", "|-", "EditCut|Cu&t|Ctrl+X", "EditCopy|&Copy|Ctrl+C",
        "EditPaste|&Paste|Ctrl+V", "EditClear|&Delete|", "|-", "EditSelectAll|Select &All|Ctrl+A",
        "[mAnalzye|Analyze]", "mAnalyzer|Delivery Analyzer|", "mRestaurantAnalyzer|Restaurant Analyzer|",
        "mCuisineAnalyzer|Cuisine Analyzer|", "mBuildingAnalyzer|Building Analyzer|", "|-", "mCharts|Charts|", "|-",
        "mDaily|Daily Revenue|", "mWeekly|Weekly Revenue|", "mMonthly|Monthly Revenue|",
        "mQuarterly|Quarterly Revenue|", "mYearlyRevenue|Yearly Revenue|", "|-", "mDayOfWeek|Day-of-Week|", "|-",
        "mAces|Aces|", "mStiffs|Stiffs|", "|-", "mMetrics|Metrics|",
        "[mAccounting|Accounting]", "mReconcile|Reconcile|", "mDepositTracker|Deposit Tracker|",
        "mPostmates|Postmates Totals|",
        "[mDataEntry|Data Entry]", "mDeliveries|Deliveries|", "mJournal|Journal|", "|-", "mApps|Apps|",
        "mBonuses|Bonuses|", "mBuildings|Buildings|", "mCuisines|Cuisines|", "mDeposits|Deposits|",
        "mExpenses|Expenses|", "mExpenseCategories|Expense Categories|", "mRestaurants|Restaurants|", "|-",
        "mMakeDays|Make Days for Journal|",
        "[mHelp|Help]", "mHelpForTopWindow|Help for Corvella|F1", "|-",
        "mBringWindowsBack|Bring Windows Back into View...|", "|-", "mAppDataFolder|Open App Data Folder|", "|-",
        "mQuickStart|Quick Start|", "|-", "mAbout|About|",
    };
    QCOMPARE(actual, expected);

    // The quit item asks the application to quit.
    int quits = 0;
    // The hook counts its calls, so the check demands exactly one quit request for one trigger.
    app->quitHook = [&quits] { ++quits; };
    test::menuItem(*app, "mExit")->trigger();
    QVERIFY(app->quitRequested());
    QCOMPARE(quits, 1);
}

void TestMenus::helpAndRefreshFollowFrontWindow_data()
{
    // front is the title of the window opened last; caption is the text the help item must show;
    // page is the help page name; f5Beeps says whether Refresh must beep for that title.
    QTest::addColumn<QString>("front");      // "" for no window
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("page");       // "" when F1 beeps
    QTest::addColumn<bool>("f5Beeps");

    QTest::newRow("no window") << "" << "Help for Corvella" << "" << true;
    // A title that begins with Drill Down followed by " - " and a name still finds the Drill Down
    // page.
    QTest::newRow("drill down") << "Drill Down - Harold Fitch" << "Help for Drill Down" << "drill-down" << true;
    // Qt treats [*] in a window title as the place of the modified mark, so this row checks that
    // the lookup still matches with it in the name.
    QTest::newRow("drill down, a name with [*]") << "Drill Down - Pat [*] Place - All" << "Help for Drill Down"
                                                 << "drill-down" << true;
    QTest::newRow("cuisine drill down") << "Cuisine Drill Down - Thai" << "Help for Cuisine Drill Down"
                                        << "cuisine-drill-down" << true;
    // Monthly and Yearly Revenue have their own reload, so F5 does not beep for them, and both
    // share one help page.
    QTest::newRow("monthly revenue") << "Monthly Revenue" << "Help for Monthly Revenue" << "revenue" << false;
    QTest::newRow("yearly revenue") << "Yearly Revenue" << "Help for Yearly Revenue" << "revenue" << false;
    QTest::newRow("day of week") << "Day of Week" << "Help for Day of Week" << "day-of-week" << true;
    QTest::newRow("settings") << "Settings" << "Help for Settings" << "settings" << true;
    // Notes gets a caption of its own but has no page, so F1 beeps. The next three rows work the
    // same way.
    QTest::newRow("notes") << "Notes" << "Help for Notes" << "" << true;
    QTest::newRow("make deposit") << "Make Deposit" << "Help for Make Deposit" << "" << true;
    QTest::newRow("enter new building") << "Enter New Building" << "Help for Enter New Building" << "" << true;
    QTest::newRow("enter new restaurant") << "Enter New Restaurant" << "Help for Enter New Restaurant" << "" << true;
    QTest::newRow("unknown title") << "Scratch Pad" << "Help for Corvella" << "" << true;
    // The title lookup ignores case: monthly REVENUE finds Monthly Revenue.
    QTest::newRow("other case") << "monthly REVENUE" << "Help for Monthly Revenue" << "revenue" << false;
    // A title that only begins with a known one does not match: Deliveries 2 falls back to the
    // general caption and beeps.
    QTest::newRow("title longer than a table title") << "Deliveries 2" << "Help for Corvella" << "" << true;
}

// The test opens Aces behind and then the row's window in front, or closes all windows for the
// empty row. It refreshes the menu state, checks the caption, triggers help and, when f5Beeps is
// set, Refresh.
void TestMenus::helpAndRefreshFollowFrontWindow()
{
    QFETCH(QString, front);
    QFETCH(QString, caption);
    QFETCH(QString, page);
    QFETCH(bool, f5Beeps);
    auto fx = test::Fixture::empty();
    Window::open(new LayoutWindow("Aces"));   // behind: only the front window counts
    if (front.isEmpty())
        test::closeAllWindows();
    else
        Window::open(new LayoutWindow(front));

    // Event_EnableMenuItems runs so that the caption reflects the window now in front.
    app->Event_EnableMenuItems();
    QCOMPARE(test::menuItem(*app, "mHelpForTopWindow")->text(), caption);

    test::menuItem(*app, "mHelpForTopWindow")->trigger();
    // take empties the recorded events, so the F5 check that follows sees only its own beep.
    QCOMPARE(sink->take(), QStringList{page.isEmpty() ? QStringLiteral("beep")
                                                      : "url:https://help.corvella.app/corvella/docs/" + page});
    // The reload of the fifteen report windows belongs to their own classes; every other title beeps.
    if (f5Beeps) {
        test::menuItem(*app, "mRefresh")->trigger();
        QCOMPARE(sink->take(), QStringList{"beep"});
    }
}

// A window maximized in the frame names itself in the frame's title, "[*]" in it included.
void TestMenus::maximizedTitleShowsWhole()
{
    auto fx = test::Fixture::empty();
    test::showFrame(1200, 800);
    QVERIFY(QTest::qWaitForWindowExposed(Frame::get()));
    Window* w = Window::open(new LayoutWindow("Drill Down - Pat [*] Place - All"));
    w->subWindow()->showMaximized();
    test::settle();
    // The platform window's title is the text actually shown, so [*] in the name must come through
    // as literal text and not as Qt's modified mark.
    QCOMPARE(Frame::get()->windowHandle()->title(), QString("Corvella - [Drill Down - Pat [*] Place - All]"));
    w->setTitle("Drill Down - [*][*] - DD");
    test::settle();
    // Renaming the maximized window renames the frame too, the doubled [*] included.
    QCOMPARE(Frame::get()->windowHandle()->title(), QString("Corvella - [Drill Down - [*][*] - DD]"));
    w->subWindow()->showNormal();
    test::settle();
    // Back in its normal state, the window no longer appears in the frame's title, which shows the
    // program's name alone.
    QCOMPARE(Frame::get()->windowHandle()->title(), QString("Corvella"));
}

void TestMenus::captionFollowsActivation()
{
    auto fx = test::Fixture::supplied();
    QAction* help = test::menuItem(*app, "mHelpForTopWindow");
    test::menuItem(*app, "mDeliveries")->trigger();
    test::settle();
    // Deliveries is in front, so the caption names it.
    QCOMPARE(help->text(), QStringLiteral("Help for Deliveries"));

    test::menuItem(*app, "mQuickStart")->trigger();
    test::settle();
    // Quick Start has no page of its own, so the caption falls back to the general one.
    QCOMPARE(help->text(), QStringLiteral("Help for Corvella"));

    Window::existing<Deliveries>()->Show();
    test::settle();
    // Showing Deliveries again makes it active and brings its caption back.
    QCOMPARE(help->text(), QStringLiteral("Help for Deliveries"));

    test::closeAllWindows();
    // With every window closed, aboutToShow is emitted by hand to refresh the caption the way
    // opening the Help menu does.
    app->menuBar()->menuNamed("mHelp")->aboutToShow();
    QCOMPARE(help->text(), QStringLiteral("Help for Corvella"));
}

void TestMenus::functionKeys()
{
    auto fx = test::Fixture::empty();
    Frame* frame = Frame::get();
    frame->show();
    frame->activateWindow();
    // The key clicks go to the frame, so it must be the active window for F1 and F5 to reach the
    // menu actions.
    QVERIFY(QTest::qWaitForWindowActive(frame));
    Window::open(new LayoutWindow("Metrics"));
    test::settle();

    // F1 opens the front window's page; Metrics has no reload, so F5 beeps.
    QTest::keyClick(frame, Qt::Key_F1);
    QTest::keyClick(frame, Qt::Key_F5);
    QCOMPARE(sink->take(), (QStringList{"url:" + HelpPageUrl("metrics"), "beep"}));
    frame->hide();
}

void TestMenus::showCommands()
{
    auto fx = test::Fixture::supplied();
    test::menuItem(*app, "mDeliveries")->trigger();
    Deliveries* first = Window::existing<Deliveries>();
    QVERIFY(first);
    Window::open(new LayoutWindow("Aces"));
    // openTitles lists the front window first, so Aces, opened last, leads.
    QCOMPARE(test::openTitles(), (QStringList{"Aces", "Deliveries"}));

    // The open window comes to the front; no second one is made.
    test::menuItem(*app, "mDeliveries")->trigger();
    // Triggering the command again brings the same Deliveries object to the front.
    QCOMPARE(test::openTitles(), (QStringList{"Deliveries", "Aces"}));
    QCOMPARE(Window::existing<Deliveries>(), first);

    // After closing, the command makes a new one.
    first->Close();
    test::settle();
    test::menuItem(*app, "mDeliveries")->trigger();
    // The new Deliveries leads again, and no event was recorded across the three triggers.
    QCOMPARE(test::openTitles(), (QStringList{"Deliveries", "Aces"}));
    QCOMPARE(sink->events, QStringList());
}

void TestMenus::showCommandTitles_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");
    // Each row is named by the item's object name, so a failing row names its menu item. mMakeDays
    // expects the title Make Journal Days, which differs from its menu text.
    const char* rows[][2] = {
        {"mSettings", "Settings"}, {"mAnalyzer", "Delivery Analyzer"}, {"mRestaurantAnalyzer", "Restaurant Analyzer"},
        {"mCuisineAnalyzer", "Cuisine Analyzer"}, {"mBuildingAnalyzer", "Building Analyzer"}, {"mCharts", "Charts"},
        {"mDaily", "Daily Revenue"}, {"mWeekly", "Weekly Revenue"}, {"mMonthly", "Monthly Revenue"},
        {"mQuarterly", "Quarterly Revenue"}, {"mYearlyRevenue", "Yearly Revenue"}, {"mDayOfWeek", "Day of Week"},
        {"mAces", "Aces"}, {"mStiffs", "Stiffs"}, {"mMetrics", "Metrics"}, {"mReconcile", "Reconcile"},
        {"mDepositTracker", "Deposit Tracker"}, {"mPostmates", "Postmates Totals"}, {"mDeliveries", "Deliveries"},
        {"mJournal", "Journal"}, {"mApps", "Apps"}, {"mBonuses", "Bonuses"}, {"mBuildings", "Buildings"},
        {"mCuisines", "Cuisines"}, {"mDeposits", "Deposits"}, {"mExpenses", "Expenses"},
        {"mExpenseCategories", "Expense Categories"}, {"mRestaurants", "Restaurants"},
        {"mMakeDays", "Make Journal Days"}, {"mQuickStart", "Quick Start"}, {"mAbout", "About"},
    };
    for (const auto& r : rows)
        QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1]);
}

void TestMenus::showCommandTitles()
{
    // Each command shows the window of its title; a window that is not part of this build
    // yet beeps, but its title must still be the one the window table knows.
    QFETCH(QString, item);
    QFETCH(QString, title);
    auto fx = test::Fixture::supplied();
    test::menuItem(*app, item)->trigger();
    // A single beep marks a command whose window is not built. Then no window may open, and
    // ShowWindowNamed must answer NotBuilt for the same title, which shows that the window table
    // knows it.
    if (sink->events == QStringList{"beep"}) {
        QVERIFY(Window::openWindows().isEmpty());
        QCOMPARE(ShowWindowNamed(title), ShowResult::NotBuilt);
    } else {
        QCOMPARE(sink->events, QStringList());
        // Otherwise the command must record no event, and its window must be first in the list.
        QCOMPARE(test::openTitles().value(0), title);
    }
}

void TestMenus::aboutWindow()
{
    test::menuItem(*app, "mAbout")->trigger();
    test::menuItem(*app, "mAbout")->trigger();
    // About is triggered twice, yet only one window is open: the second trigger brings the first
    // one back.
    QCOMPARE(test::openTitles(), QStringList{"About"});
    auto* about = Window::existing<About>();
    // The expected text joins the literal with the CORVELLA_VERSION macro, so it always follows
    // the version of the current build.
    QCOMPARE(about->findChild<Label*>("lbVersion")->text(), QStringLiteral("Version " CORVELLA_VERSION));
    QCOMPARE((QList<int>{about->Width(), about->Height()}), (QList<int>{296, 152}));
    QTest::mouseClick(about->findChild<QPushButton*>("pbApp"), Qt::LeftButton);
    QCOMPARE(sink->events, QStringList{"url:" + kProductHomePage});
    app->Event_EnableMenuItems();
    // About has no help page of its own, so after the menu state is refreshed the caption is the
    // general one.
    QCOMPARE(test::menuItem(*app, "mHelpForTopWindow")->text(), QStringLiteral("Help for Corvella"));
}

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
