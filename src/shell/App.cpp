/*
 * Drives the session from start to quit. Event_Open sets the paths, takes the instance lock,
 * checks the database file, restores the frame and reads Settings, checking m_quitRequested after
 * the steps that may quit. The rest of the start (Quick Start, first-run preparation, the saved
 * window set and the sample-data window) waits for the frame's first paint through AtFirstPaint
 * and FinishOpen. Menu items are bound by name through kBindings to handlers that mostly open a
 * window by its title. The help caption and the Refresh command follow the front window's title
 * through the kHelp and kRefresh tables.
 */
#include "shell/App.h"

#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/Frame.h"
#include "platform/Window.h"
#include "tips/Stiffs.h"
#include "tips/Aces.h"
#include "metrics/Charts.h"
#include "analyzer/DeliveryAnalyzer.h"
#include "places/CuisineAnalyzer.h"
#include "places/RestaurantAnalyzer.h"
#include "places/BuildingAnalyzer.h"
#include "accounting/PostMatesTotals.h"
#include "accounting/Reconcile.h"
#include "accounting/DepositTracker.h"
#include "reports/Yearly.h"
#include "reports/Quarterly.h"
#include "reports/Monthly.h"
#include "reports/Weekly.h"
#include "reports/Daily.h"
#include "shell/Code.h"
#include "shell/FirstRun1.h"
#include "platform/Help.h"
#include "shell/MainMenuBar.h"
#include "shell/QuickStart.h"
#include "store/Transaction.h"
#include "shell/WindowTable.h"
#include "store/Connection.h"
#include "store/WindowState.h"
#include "store/Integrity.h"
#include "store/InstanceLock.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace corvella {

namespace {

// ---- the help table: front window's title -> caption of the help item -> page ----
struct HelpRow {
    const char* title;
    int prefix;           // 0: the whole title; otherwise the number of leading characters compared
    const char* caption;
    const char* page;     // nullptr: no page, the command beeps
};

// Two lookups use this table. Event_EnableMenuItems matches the front window's title to set the
// caption, and _mHelpForTopWindow matches that caption back to a page. Example: "Drill Down - 1Q15
// - All" cut to 10 characters is "Drill Down" and matches that row. A Cuisine Drill Down title cut
// to 10 is "Cuisine Dr" and does not, so it matches only its own 18-character row. Five revenue
// windows share the page "revenue".
const HelpRow kHelp[] = {
    {"Aces", 0, "Help for Aces", "aces"},
    {"Apps", 0, "Help for Apps", "apps"},
    {"Bonuses", 0, "Help for Bonuses", "bonuses"},
    {"Building Analyzer", 0, "Help for Building Analyzer", "building-analyzer"},
    {"Buildings", 0, "Help for Buildings", "buildings"},
    {"Charts", 0, "Help for Charts", "charts"},
    {"Cuisines", 0, "Help for Cuisines", "cuisines"},
    {"Cuisine Analyzer", 0, "Help for Cuisine Analyzer", "cuisine-analyzer"},
    {"Cuisine Drill Down", 18, "Help for Cuisine Drill Down", "cuisine-drill-down"},
    {"Daily Revenue", 0, "Help for Daily Revenue", "revenue"},
    {"Day of Week", 0, "Help for Day of Week", "day-of-week"},
    {"Deliveries", 0, "Help for Deliveries", "deliveries"},
    {"Delivery Analyzer", 0, "Help for Delivery Analyzer", "delivery-analyzer"},
    {"Delivery Entry", 0, "Help for Delivery Entry", "delivery-entry"},
    {"Deposits", 0, "Help for Deposits", "deposits"},
    {"Deposit Tracker", 0, "Help for Deposit Tracker", "deposit-tracker"},
    {"Drill Down", 10, "Help for Drill Down", "drill-down"},
    {"Enter New Building", 0, "Help for Enter New Building", nullptr},
    {"Make Deposit", 0, "Help for Make Deposit", nullptr},
    {"Enter New Restaurant", 0, "Help for Enter New Restaurant", nullptr},
    {"Expenses", 0, "Help for Expenses", "expenses"},
    {"Expense Categories", 0, "Help for Expense Categories", "expense-categories"},
    {"Journal", 0, "Help for Journal", "journal"},
    {"Make Journal Days", 0, "Help for Make Journal Days", "make-journal-days"},
    {"Metrics", 0, "Help for Metrics", "metrics"},
    {"Monthly Revenue", 0, "Help for Monthly Revenue", "revenue"},
    {"Notes", 0, "Help for Notes", nullptr},
    {"Postmates Totals", 0, "Help for Postmates Totals", "postmates-totals"},
    {"Quarterly Revenue", 0, "Help for Quarterly Revenue", "revenue"},
    {"Reconcile", 0, "Help for Reconcile", "reconcile"},
    {"Restaurants", 0, "Help for Restaurants", "restaurants"},
    {"Restaurant Analyzer", 0, "Help for Restaurant Analyzer", "restaurant-analyzer"},
    {"Settings", 0, "Help for Settings", "settings"},
    {"Stiffs", 0, "Help for Stiffs", "stiffs"},
    {"Weekly Revenue", 0, "Help for Weekly Revenue", "revenue"},
    {"Yearly Revenue", 0, "Help for Yearly Revenue", "revenue"},
};
// This is the caption when no row matches. No kHelp row carries it, so choosing it ends in the
// beep.
const QString kHelpForCorvella = QStringLiteral("Help for Corvella");

bool titleMatches(const QString& title, const HelpRow& row)
{
    // A title shorter than the prefix is compared whole, because left returns all of it.
    const QString t = row.prefix ? title.left(row.prefix) : title;
    return t.compare(QLatin1String(row.title), Qt::CaseInsensitive) == 0;
}

// ---- the refresh table: front window's title -> its reload method ----
// Each entry reaches the single instance of its class (the front window) and calls the
// method, e.g. [](Window*) { Window::instance<Monthly>()->LoadMonths(); }.
struct RefreshRow {
    const char* title;
    void (*reload)(Window*);   // nullptr: the window is not part of this build yet (beeps)
};

// Each row is matched against the whole front title, case aside, and the first matching row wins.
// Each cast takes the front window to be of the row's class on the strength of its title alone.
const RefreshRow kRefresh[] = {
    {"Aces", [](Window* w) { static_cast<Aces*>(w)->LoadAces(); }},
    {"Building Analyzer", [](Window* w) { static_cast<BuildingAnalyzer*>(w)->LoadBuildings(); }},
    {"Charts", [](Window* w) { static_cast<Charts*>(w)->MakeChartMonthly(); }},
    {"Cuisine Analyzer", [](Window* w) { static_cast<CuisineAnalyzer*>(w)->LoadData(); }},
    {"Daily Revenue", [](Window* w) { static_cast<Daily*>(w)->LoadDays(); }},
    {"Delivery Analyzer", [](Window* w) { static_cast<DeliveryAnalyzer*>(w)->LoadDeliveries(); }},
    {"Deposit Tracker", [](Window* w) { static_cast<DepositTracker*>(w)->LoadDeposits(); }},
    {"Monthly Revenue", [](Window* w) { static_cast<Monthly*>(w)->LoadMonths(); }},
    {"Postmates Totals", [](Window* w) { static_cast<PostMatesTotals*>(w)->UpdateTotals(); }},
    {"Quarterly Revenue", [](Window* w) { static_cast<Quarterly*>(w)->LoadQuarters(); }},
    {"Reconcile", [](Window* w) { static_cast<Reconcile*>(w)->UpdateTotals(); }},
    {"Restaurant Analyzer", [](Window* w) { static_cast<RestaurantAnalyzer*>(w)->LoadRestaurants(); }},
    {"Stiffs", [](Window* w) { static_cast<Stiffs*>(w)->LoadStiffs(); }},
    {"Weekly Revenue", [](Window* w) { static_cast<Weekly*>(w)->LoadWeeks(); }},
    {"Yearly Revenue", [](Window* w) { static_cast<Yearly*>(w)->LoadYears(); }},
};

// Names of the saved window set that stand for windows other windows open: passed over silently.
bool passedOverSilently(const QString& name)
{
    // This is consulted only for names that ShowWindowNamed reports as Unknown; every other failed
    // name beeps.
    for (const char* n : {"Drill Down", "Notes", "Make Deposit"})
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The menu items bound to App's handlers.
struct Binding {
    const char* item;
    bool (App::*handler)();
};

// Each item found in the menu bar runs its handler through the constructor's lambda, and an item
// the bar lacks is skipped without notice. The handlers' bool result is not read there.
const Binding kBindings[] = {
    {"mDeliveries", &App::_mDeliveries_Action},
    {"mBuildingAnalyzer", &App::_mBuildingAnalyzer_Action},
    {"mAces", &App::_mAces_Action},
    {"mStiffs", &App::_mStiffs_Action},
    {"mCharts", &App::_mCharts_Action},
    {"mAnalyzer", &App::_mAnalyzer_Action},
    {"mDaily", &App::_mDaily_Action},
    {"mDayOfWeek", &App::_mDayOfWeek_Action},
    {"mMonthly", &App::_mMonthly_Action},
    {"mWeekly", &App::_mWeekly_Action},
    {"mCuisineAnalyzer", &App::_mCuisineAnalyzer_Action},
    {"mReconcile", &App::_mReconcile_Action},
    {"mDepositTracker", &App::_mDepositTracker_Action},
    {"mPostmates", &App::_mPostmates_Action},
    {"mJournal", &App::_mJournal_Action},
    {"mMakeDays", &App::_mMakeDays_Action},
    {"mMetrics", &App::_mMetrics_Action},
    {"mExpenses", &App::_mExpenses_Action},
    {"mDeposits", &App::_mDeposits_Action},
    {"mBuildings", &App::_mBuildings_Action},
    {"mBonuses", &App::_mBonuses_Action},
    {"mApps", &App::_mApps_Action},
    {"mCuisines", &App::_mCuisines_Action},
    {"mRestaurants", &App::_mRestaurants_Action},
    {"mSaveConfiguration", &App::_mSaveConfiguration_Action},
    {"mRestaurantAnalyzer", &App::_mRestaurantAnalyzer_Action},
    {"mExpenseCategories", &App::_mExpenseCategories_Action},
    {"mSettings", &App::_mSettings_Action},
    {"mQuarterly", &App::_mQuarterly_Action},
    {"mYearlyRevenue", &App::_mYearlyRevenue_Action},
    {"mRefresh", &App::_mRefresh_Action},
    {"mHelpForTopWindow", &App::_mHelpForTopWindow_Action},
    {"mAbout", &App::_mAbout_Action},
    {"mRemoveSampleData", &App::_mRemoveSampleData_Action},
    {"mQuickStart", &App::_mQuickStart_Action},
    {"mBringWindowsBack", &App::_mBringWindowsBack_Action},
    {"mAppDataFolder", &App::_mAppDataFolder_Action},
};

// What start-up says about a database file that cannot serve the session: the cause, the
// file, and what to do.
QString fileMessage(const FileProblem& problem, const QString& file)
{
    // reason fills %1 and the native file path fills %2. The default text covers Broken and every
    // kind not listed. ReadOnly and Unlocked are the kinds after which CheckDatabaseFile lets the
    // session go on, as their texts say.
    switch (problem.kind) {
    case FileProblem::Busy:
        return QStringLiteral("Corvella cannot start: %1.\n\n%2\n\nClose the other program that uses this file, "
                              "or wait until it has finished, then start Corvella again.")
            .arg(problem.reason, file);
    case FileProblem::Unfinished:
        return QStringLiteral("Corvella cannot open its database: %1.\n\n%2\n\nMake the file and its folder "
                              "writable, then start Corvella again.")
            .arg(problem.reason, file);
    case FileProblem::ReadOnly:
        return QStringLiteral("Corvella cannot save to its database: %1.\n\n%2\n\nYour records can be looked at, "
                              "but no change will be saved. To save changes, quit Corvella, make the file and "
                              "its folder writable, then start it again.")
            .arg(problem.reason, file);
    case FileProblem::Unlocked:
        return QStringLiteral("Corvella cannot save to its database: %1.\n\n%2\n\nYour records can be looked at, "
                              "but no change will be saved. To save changes, quit Corvella, make sure that the "
                              "disk that holds the file has room and that its folder is writable, then start it "
                              "again.")
            .arg(problem.reason, file);
    default:
        return QStringLiteral("Corvella cannot open its database: %1.\n\n%2\n\nThe file has not been changed. "
                              "Put a good copy of Corvella.sqlite in its place (from a backup, for instance), "
                              "then start Corvella again.")
            .arg(problem.reason, file);
    }
}

// Runs an action once, at the next paint of the frame or of its area (whichever the frame's
// paint reaches first).
class AtFirstPaint : public QObject {
public:
    // The watcher is parented to the frame, so it goes with the frame if no paint ever comes. It
    // filters both the frame and its area's viewport, and the first Paint on either one fires the
    // action.
    static void install(std::function<void()> action)
    {
        Frame* frame = Frame::get();
        auto* watcher = new AtFirstPaint(std::move(action));
        watcher->setParent(frame);
        frame->installEventFilter(watcher);
        frame->area()->viewport()->installEventFilter(watcher);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // m_action is emptied before the call. A paint that arrives during the action, or the
        // second watched object's paint, therefore finds nothing to run.
        if (event->type() == QEvent::Paint && m_action) {
            const std::function<void()> action = std::move(m_action);
            m_action = nullptr;
            action();
            // deleteLater is used rather than delete because the object is still inside its own
            // eventFilter call.
            deleteLater();
        }
        // The base filter returns false, so the paint itself still goes ahead after the action.
        return QObject::eventFilter(watched, event);
    }

private:
    // Instances come only from install, which parents them and registers them on both objects.
    explicit AtFirstPaint(std::function<void()> action) : m_action(std::move(action)) {}
    std::function<void()> m_action;
};

} // namespace

// ---- construction -----------------------------------------------------------------

App::App()
{
    m_menuBar = new MainMenuBar;
    Frame* frame = Frame::get();
    frame->setMenuBar(m_menuBar);   // replaces (and deletes) an earlier one

    // The help caption is brought up to date before a menu shows and before a command runs.
    for (const Binding& b : kBindings) {
        if (QAction* a = m_menuBar->item(QString::fromLatin1(b.item))) {
            auto handler = b.handler;
            // Guard wraps both calls. The caption refresh comes first because _mHelpForTopWindow
            // reads the caption, not the window.
            connect(a, &QAction::triggered, this, [this, handler] {
                Guard([&] {
                    Event_EnableMenuItems();
                    (this->*handler)();
                });
            });
        }
    }
    // mExit is not in kBindings: it calls Quit directly, outside Guard and without a caption
    // refresh.
    if (QAction* quit = m_menuBar->item(QStringLiteral("mExit")))
        connect(quit, &QAction::triggered, this, [this] { Quit(); });
    for (QAction* top : m_menuBar->actions())
        if (QMenu* menu = top->menu())
            connect(menu, &QMenu::aboutToShow, this, [this] { Event_EnableMenuItems(); });
    connect(frame->area(), &QMdiArea::subWindowActivated, this, [this] { Event_EnableMenuItems(); });
    // Quitting never drops records that only this session still holds (a file that lost its name).
    frame->setCloseGuard([] { return KeepRecordsBeforeQuit(); });
}

App::~App()
{
    // EndSession pairs with the BeginSession that CheckDatabaseFile calls.
    EndSession();
}

MainMenuBar* App::menuBar() const
{
    return m_menuBar;
}

void App::Quit()
{
    // Quit only sets a flag and calls an optional hook. The start steps read m_quitRequested after
    // each call that may quit and go no further.
    m_quitRequested = true;
    if (quitHook)
        quitHook();
}

// ---- start-up ---------------------------------------------------------------------

void App::Event_Open()
{
    Try(QStringLiteral("Something went wrong in App.Open()."), [&] {
        code::CRLF = QStringLiteral("\r\n");
        // The order matters. The paths give code::DBFile, the lock fills m_lockReason, and
        // CheckDatabaseFile reads that reason to choose its message.
        SetPaths();
        if (m_quitRequested)
            return;
        if (QAction* quit = m_menuBar->item(QStringLiteral("mExit"))) {
            quit->setText(QStringLiteral("Quit"));
            quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
        }
        LockDatabaseFile();
        if (m_quitRequested)
            return;
        CheckDatabaseFile();
        if (m_quitRequested)
            return;
        // The frame takes the place, size and state it had at the last quit, before any window opens.
        Guard([] {
            Database db;
            db.Connect(code::DBFile);
            RestoreFrame(db);
        });
        LoadSettings();
        // A Settings read that failed with a recorded error code gives ProblemOf(that code); one
        // with no code gives a Broken problem with the built-in reason. Either way the message
        // shows and the session quits.
        if (!m_settingsRead) {
            // The session never runs on settings it could not read.
            const FileProblem problem = m_settingsError
                ? ProblemOf(m_settingsError)
                : FileProblem{FileProblem::Broken, QStringLiteral("its settings could not be read")};
            Ui::MsgBox(fileMessage(problem, QDir::toNativeSeparators(code::DBFile)));
            Quit();
            return;
        }
        // The frame paints first: the windows saved open, and whatever they write (the
        // Journal's days to add, which wait for the whole-file check), follow its paint. A
        // frame already painted (behind a message, or before start-up) paints once more.
        AtFirstPaint::install([app = QPointer<App>(this)] {
            if (app)
                QTimer::singleShot(0, app.data(), [a = app.data()] { a->FinishOpen(); });
        });
        Frame::get()->area()->viewport()->update();
    });
    // A start that ends here leaves nothing beside the database.
    if (m_quitRequested)
        m_instanceLock.reset();
}

void App::FinishOpen()
{
    // FinishOpen runs at most once per App.
    if (m_startFinished)
        return;
    m_startFinished = true;
    // Quitting (or the frame closed) before the frame's paint came round: nothing opens.
    if (m_quitRequested || !Frame::get()->isVisible())
        return;
    Try(QStringLiteral("Something went wrong in App.Open()."), [&] {
        // The QPointer check passes over a Quick Start that was destroyed while the saved windows
        // opened.
        const QPointer<QuickStart> quickStart = m_showQuickStart ? Window::instance<QuickStart>() : nullptr;
        if (quickStart)
            quickStart->Show();
        // PrepareFirstRun runs before OpenWindows, so the WindowPositions rows it updates are in
        // place when the saved set is read.
        if (m_firstRun)
            PrepareFirstRun();
        OpenWindows();
        // Quick Start comes in sight in front of the saved windows; only the Sample Data
        // window opens in front of it.
        if (quickStart && quickStart->isOpen())
            quickStart->Show();
        // Without sample data, the Remove Sample Data item and its separator are removed from the
        // menu for the rest of the session.
        if (code::SampleDataPresent()) {
            code::AppMode = QStringLiteral("Sample");
            FirstRun1* w = Window::instance<FirstRun1>();
            w->Show();
            w->setTop(100);
            w->setLeft(100);
        } else {
            m_menuBar->removeItem(QStringLiteral("mRemoveSampleData"));
            m_menuBar->removeItem(QStringLiteral("mSepRemove"));
        }
    });
}

void App::SetPaths()
{
    Try(QStringLiteral("Something went wrong in App.SetPaths()."), [&] {
        auto stop = [this](const char* message) {
            Ui::MsgBox(QString::fromUtf8(message));
            Quit();
        };
        // supportFolder, when set, replaces the system's generic data location.
        const QString base = supportFolder
            ? *supportFolder
            : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // AppDataFolder is set to the base before any check, so after a stop it names the base
        // rather than the product folder.
        code::AppDataFolder = base;
        if (base.isEmpty())
            return stop("There is no Application Support folder on this computer");

        // The product folder's path can only be formed inside a folder (or a path still to be made).
        const QFileInfo baseInfo(base);
        // Example: a relative base such as "data", or a base that names an existing file, stops
        // the start. A base not yet made passes, and mkpath makes it below.
        if (!baseInfo.isAbsolute() || (baseInfo.exists() && !baseInfo.isDir()))
            return stop("Can't access Corvella folder in the Application Support folder.");
        const QString folder = QDir(base).absoluteFilePath(QStringLiteral("Corvella"));
        code::AppDataFolder = folder;

        if (!QFileInfo(folder).isDir()) {
            // mkpath's result is not read; the folder is tested again instead.
            QDir().mkpath(folder);
            if (!QFileInfo(folder).isDir())
                return stop("Can't create Corvella folder in the Application Support folder.");
        }

        // The database file is never created here: it must have been put in place.
        code::DBFile = QDir(folder).filePath(QStringLiteral("Corvella.sqlite"));
        // A missing file stops the start here, before any lock is taken or any check is made.
        if (!QFileInfo(code::DBFile).isFile())
            return stop("App.SetPaths() cannot connect to Corvella.sqlite database file.");
    });
}

void App::LockDatabaseFile()
{
    // This is cleared first so that a reason from an earlier attempt does not reach
    // CheckDatabaseFile.
    m_lockReason.clear();
    auto lock = std::make_unique<InstanceLock>();
    const InstanceLock::Outcome outcome = lock->Take(code::DBFile);
    // Held keeps the lock for the session, and Failed records why and goes on. Any other outcome
    // means another Corvella holds this file, so the start quits.
    if (outcome == InstanceLock::Held) {
        m_instanceLock = std::move(lock);
        return;
    }
    // A lock that cannot be made does not stop the session, which then writes nothing; the
    // file check says so, unless it finds a reason of its own.
    if (outcome == InstanceLock::Failed) {
        // The reason goes to CheckDatabaseFile's message and to NoteUnlocked; the failed lock
        // object is dropped.
        m_lockReason = lock->reason();
        return;
    }
    Ui::MsgBox(QStringLiteral("Corvella is already open with this database.\n\n%1\n\nUse the Corvella that is "
                              "already open, or quit it, then start Corvella again.")
                   .arg(QDir::toNativeSeparators(code::DBFile)));
    Quit();
}

void App::CheckDatabaseFile()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The free function corvella::CheckDatabaseFile does the check. This member only reports the
    // result and decides what happens next.
    const FileProblem problem = corvella::CheckDatabaseFile(code::DBFile);
    QApplication::restoreOverrideCursor();
    // One message at most: the file's own problem, else the lock that could not be made.
    if (problem.kind != FileProblem::None)
        Ui::MsgBox(fileMessage(problem, QDir::toNativeSeparators(code::DBFile)));
    else if (!m_lockReason.isEmpty())
        Ui::MsgBox(fileMessage({FileProblem::Unlocked,
                                QStringLiteral("the lock that keeps a second Corvella off it cannot be made (%1)")
                                    .arg(m_lockReason)},
                               QDir::toNativeSeparators(code::DBFile)));
    // Any problem but ReadOnly ends the start. A ReadOnly file and a lock that could not be made
    // both go on as sessions that save nothing.
    if (problem.kind != FileProblem::None && problem.kind != FileProblem::ReadOnly) {
        Quit();
        return;
    }
    // Without the lock another instance may be writing the file: this one writes nothing, and
    // each refused save says why.
    if (!m_lockReason.isEmpty()) {
        // Database::ReadOnly is a static, so it holds for every Database the session uses from
        // here on.
        Database::ReadOnly = true;
        NoteUnlocked(code::DBFile,
                     QStringLiteral("no lock could be made to keep a second Corvella off the database (%1)")
                         .arg(m_lockReason));
    }
    // A session on a file it cannot write writes nothing, whatever SQLite would let through
    // (the log of a WAL file beside a read-only folder).
    if (problem.kind == FileProblem::ReadOnly)
        NoteReadOnly(code::DBFile, problem.code);
    // The session keeps its file within reach; the whole file is checked after the first
    // paint, and a write before its verdict waits for it.
    BeginSession(code::DBFile);
    // Two paint watchers end up on the same objects: this one and the one Event_Open installs.
    // FinishOpen is posted through singleShot while StartFileCheck runs directly in the filter, so
    // the file check starts before the saved windows open.
    AtFirstPaint::install([] { StartFileCheck(); });
}

void App::LoadSettings()
{
    // Every result field is reset first. A failed read therefore leaves m_settingsRead false,
    // which makes Event_Open quit, and keeps Quick Start and the first run off.
    m_settingsRead = false;
    m_settingsError = 0;
    m_showQuickStart = m_firstRun = false;
    Try(QStringLiteral("Something went wrong in App.LoadSettings()."), [&] {
        Database db;
        // A failure to open records the database's error code for ProblemOf in Event_Open.
        if (!OpenRoutineDatabase(db)) {
            m_settingsError = db.ErrorCode();
            return;
        }
        RecordSet rs = db.SQLSelect(QStringLiteral("Select * from Settings"));
        m_settingsError = db.ErrorCode();
        if (!rs)
            return;
        // An empty Settings table counts as read. The code:: settings keep the values they had,
        // and neither Quick Start nor the first run happens.
        if (rs.AtEnd()) {
            m_settingsRead = true;
            return;
        }
        // Only the first row is read.
        rs.MoveFirst();
        // Quick Start and the first run's preparation follow the frame's first paint.
        m_showQuickStart = rs.Field(QStringLiteral("ShowQuickStart")).BooleanValue();
        m_firstRun = rs.Field(QStringLiteral("FirstRun")).BooleanValue();

        code::SendChartsToBrowser = rs.Field(QStringLiteral("SendChartsToBrowser")).BooleanValue();
        code::StiffThreshold = rs.Field(QStringLiteral("StiffThreshold")).DoubleValue();
        code::PostmatesFee = rs.Field(QStringLiteral("PostmatesFee")).DoubleValue();
        code::PostmatesHistoricalDeposits = rs.Field(QStringLiteral("PostmatesHistoricalDeposits")).DoubleValue();
        code::PostmatesHistoricalDeliveries = rs.Field(QStringLiteral("PostmatesHistoricalDeliveries")).IntegerValue();
        code::TipAppThreshold = rs.Field(QStringLiteral("TipAppThreshold")).DoubleValue();
        code::TipCashThreshold = rs.Field(QStringLiteral("TipCashThreshold")).DoubleValue();
        code::TipAppTotalOrAve = rs.Field(QStringLiteral("TipAppTotalOrAve")).StringValue();
        code::TipCashTotalOrAve = rs.Field(QStringLiteral("TipCashTotalOrAve")).StringValue();
        m_settingsRead = true;
    });
}

void App::PrepareFirstRun()
{
    // Dates move and widths are set first. FirstRun=0 is committed last, so a start whose update
    // fails prepares again next time.
    FreshenDates();
    DoMacMods();
    Try(QStringLiteral("Something went wrong in App.LoadSettings()."), [&] {
        Database db;
        if (!OpenRoutineDatabase(db))
            return;
        db.SQLExecute(QStringLiteral("Update Settings Set FirstRun=0"));
        db.Commit();
    });
}

void App::FreshenDates()
{
    Try(QStringLiteral("Something went wrong in App.FreshenDates()."), [&] {
        Database db;
        OpenRoutineDatabase(db);

        // Only texts that are real days in the form YYYY-MM-DD take part ("2019-02-30" does
        // not): any other stored text is neither used to count the days nor changed.
        const QString realDay = code::RealDay();
        // Example: a newest real journal day 5 days before today gives days = 5 and the modifier
        // "+5 days". SQLite's date(Date, '+5 days') then moves every real day in the five tables
        // forward by five days.
        RecordSet rs = db.SQLSelect(QStringLiteral("Select max(Date) as max from Journal where ") + realDay);
        const QString newest = (rs && !rs.AtEnd()) ? rs.Field(QStringLiteral("max")).StringValue() : QString();

        // Without a journal day there is nothing to count from, and a newest day after
        // today would move every date backwards: in both cases no date is moved.
        if (!newest.isEmpty()) {
            const XDate newestDay = XDate::fromText(newest);
            const qint64 days = XDate::daysBetween(newestDay, Today());
            if (days > 0) {
                const QString modifier = QStringLiteral("+%1 days").arg(days);
                std::vector<Statement> shift;
                // The same modifier is bound to each of the five Updates, and only real-day texts
                // are changed.
                for (const char* table : {"Delivery", "Bonus", "Deposit", "Expense", "Journal"})
                    shift.push_back({QStringLiteral("Update %1 Set Date=date(Date, ?) where ").arg(QLatin1String(table))
                                         + realDay,
                                     {modifier}});
                // Every table moves, or none does, so the records keep their spacing.
                ExecuteAll(db, shift);
            }
        }

        RecordSet range =
            db.SQLSelect(QStringLiteral("Select min(Date) as min, max(Date) as max from Delivery where ") + realDay);
        // An aggregate over no rows still returns one row, with min null. The null test is what
        // skips the update when Delivery holds no real day.
        if (range && !range.AtEnd() && !range.Field(QStringLiteral("min")).isNull()) {
            const QString from = range.Field(QStringLiteral("min")).StringValue();
            const QString to = range.Field(QStringLiteral("max")).StringValue();
            // These run after the shift, so the Delivery Analyzer and Metrics rows get the moved
            // range.
            ExecuteAll(db, {
                {QStringLiteral("Update WindowPositions Set StartDate=?, EndDate=? where Name='Delivery Analyzer'"), {from, to}},
                {QStringLiteral("Update WindowPositions Set StartDate=?, EndDate=? where Name='Metrics'"), {from, to}},
            });
        }
    });
}

void App::DoMacMods()
{
    Try(QStringLiteral("Something went wrong in App.DoMacMods()."), [&] {
        Database db;
        OpenRoutineDatabase(db);
        // Each Update rewrites one window's saved size or column widths by Name. A name with no
        // row changes nothing.
        ExecuteAll(db, {
            {QStringLiteral("Update WindowPositions Set Width=793, List1Columns='106,164,80,60,51' where Name='Bonuses'")},
            {QStringLiteral("Update WindowPositions Set Width=281, List1Columns='85,35,71,71' where Name='Daily Revenue'")},
            {QStringLiteral("Update WindowPositions Set Width=1291, "
                            "List1Columns='27,90,47,121,145,147,110,40,50,75,75,59,91,65,65,*', "
                            "List2Columns='39,63,51,60,65,64,60' where Name='Deliveries'")},
            {QStringLiteral("Update WindowPositions Set Width=706, Height=340, List1Columns='94,90,70,60,50' "
                            "where Name='Deposits'")},
            {QStringLiteral("Update WindowPositions Set List1Columns='103,145,89' where Name='Deposit Tracker'")},
            {QStringLiteral("Update WindowPositions Set List1Columns='30,90,44,124,144,157,148,60,36,73,76,63,94,1*' "
                            "where Name='Drill Down'")},
            {QStringLiteral("Update WindowPositions Set List1Columns='101,33,90,69,65,45,56,52,18,20,25,22,18,1*' "
                            "where Name='Journal'")},
            {QStringLiteral("Update WindowPositions Set List1Columns='38,120,69,33,45,64,1*' where Name='Stiffs'")},
            {QStringLiteral("Update WindowPositions Set Width=390, Height=270, List1Columns='130,101,68,69' "
                            "where Name='Weekly Revenue'")},
        });
    });
}

// ---- the saved window set ---------------------------------------------------------

void App::OpenWindows()
{
    Try(QStringLiteral("Something went wrong in App.OpenWindows()."), [&] {
        Database db;
        OpenRoutineDatabase(db);
        // order by ID shows the saved windows in the order of their rows.
        RecordSet rs = db.SQLSelect(QStringLiteral("Select * from WindowPositions where Open='yes' order by ID"));
        if (!rs)
            return;
        for (; !rs.AtEnd(); rs.MoveNext()) {
            const QString name = rs.Field(QStringLiteral("Name")).StringValue();
            const ShowResult shown = ShowWindowNamed(name, true);
            if (shown == ShowResult::Shown)
                continue;
            // Shown goes on quietly and an Unknown name in passedOverSilently is skipped; every
            // other outcome beeps once for that row.
            if (shown == ShowResult::Unknown && passedOverSilently(name))
                continue;
            Ui::Beep();
        }
    });
}

void App::Event_Close()
{
    Try(QStringLiteral("Something went wrong in App.Close()."), [&] {
        Database db;
        OpenRoutineDatabase(db);
        // This pairs with the RestoreFrame call in Event_Open, which reads the frame back at the
        // next start.
        SaveFrame(db);
    });
}

// ---- services that follow the front window ----------------------------------------

void App::Event_EnableMenuItems()
{
    Try(QStringLiteral("Something went wrong in App.EnableMenuItems()."), [&] {
        QAction* help = m_menuBar ? m_menuBar->item(QStringLiteral("mHelpForTopWindow")) : nullptr;
        if (!help)
            return;
        // The caption falls back to the default first, so it stays current when no window is open
        // or no row matches.
        help->setText(kHelpForCorvella);
        const QList<Window*> windows = Window::openWindows();
        // With no open window the default caption stays.
        if (windows.isEmpty())
            return;
        // openWindows().front() is taken as the front window. Every row is tested, so a later
        // match would replace an earlier caption.
        const QString title = windows.front()->Title();
        for (const HelpRow& row : kHelp)
            if (titleMatches(title, row))
                help->setText(QString::fromUtf8(row.caption));
    });
}

void App::RefreshTopWindow()
{
    Try(QStringLiteral("Something went wrong in App.RefreshTopWindow()."), [&] {
        const QList<Window*> windows = Window::openWindows();
        if (windows.isEmpty()) {
            Ui::Beep();
            return;
        }
        const QString title = windows.front()->Title();
        // Unlike the help lookup, this compares the whole title, case aside, and stops at the
        // first match. A title in no row beeps.
        for (const RefreshRow& row : kRefresh) {
            if (title.compare(QLatin1String(row.title), Qt::CaseInsensitive) != 0)
                continue;
            if (row.reload)
                row.reload(windows.front());
            else
                Ui::Beep();
            return;
        }
        Ui::Beep();
    });
}

// ---- menu handlers ----------------------------------------------------------------

bool App::show(const QString& title)
{
    // This returns true whether or not the window showed; the only sign of failure is a beep.
    if (ShowWindowNamed(title) != ShowResult::Shown)
        Ui::Beep();
    return true;
}

bool App::_mDeliveries_Action() { return show(QStringLiteral("Deliveries")); }
bool App::_mBuildingAnalyzer_Action() { return show(QStringLiteral("Building Analyzer")); }
bool App::_mAces_Action() { return show(QStringLiteral("Aces")); }
bool App::_mStiffs_Action() { return show(QStringLiteral("Stiffs")); }
bool App::_mCharts_Action() { return show(QStringLiteral("Charts")); }
bool App::_mAnalyzer_Action() { return show(QStringLiteral("Delivery Analyzer")); }
bool App::_mDaily_Action() { return show(QStringLiteral("Daily Revenue")); }
bool App::_mDayOfWeek_Action() { return show(QStringLiteral("Day of Week")); }
bool App::_mMonthly_Action() { return show(QStringLiteral("Monthly Revenue")); }
bool App::_mWeekly_Action() { return show(QStringLiteral("Weekly Revenue")); }
bool App::_mCuisineAnalyzer_Action() { return show(QStringLiteral("Cuisine Analyzer")); }
bool App::_mReconcile_Action() { return show(QStringLiteral("Reconcile")); }
bool App::_mDepositTracker_Action() { return show(QStringLiteral("Deposit Tracker")); }
bool App::_mPostmates_Action() { return show(QStringLiteral("Postmates Totals")); }
bool App::_mJournal_Action() { return show(QStringLiteral("Journal")); }
bool App::_mMakeDays_Action() { return show(QStringLiteral("Make Journal Days")); }
bool App::_mMetrics_Action() { return show(QStringLiteral("Metrics")); }
bool App::_mExpenses_Action() { return show(QStringLiteral("Expenses")); }
bool App::_mDeposits_Action() { return show(QStringLiteral("Deposits")); }
bool App::_mBuildings_Action() { return show(QStringLiteral("Buildings")); }
bool App::_mBonuses_Action() { return show(QStringLiteral("Bonuses")); }
bool App::_mApps_Action() { return show(QStringLiteral("Apps")); }
bool App::_mCuisines_Action() { return show(QStringLiteral("Cuisines")); }
bool App::_mRestaurants_Action() { return show(QStringLiteral("Restaurants")); }
bool App::_mRestaurantAnalyzer_Action() { return show(QStringLiteral("Restaurant Analyzer")); }
bool App::_mExpenseCategories_Action() { return show(QStringLiteral("Expense Categories")); }
bool App::_mSettings_Action() { return show(QStringLiteral("Settings")); }
bool App::_mQuarterly_Action() { return show(QStringLiteral("Quarterly Revenue")); }
bool App::_mYearlyRevenue_Action() { return show(QStringLiteral("Yearly Revenue")); }
bool App::_mAbout_Action() { return show(QStringLiteral("About")); }
bool App::_mQuickStart_Action() { return show(QStringLiteral("Quick Start")); }

bool App::_mSaveConfiguration_Action()
{
    code::SaveConfiguration();
    return true;
}

bool App::_mRefresh_Action()
{
    RefreshTopWindow();
    return true;
}

bool App::_mHelpForTopWindow_Action()
{
    // The binding lambda refreshed the caption just before, so it names the front window. Example:
    // a front "Weekly Revenue" gives the caption "Help for Weekly Revenue", which matches that row
    // and opens HelpPageUrl("revenue"). Rows with a null page are passed over and end in the beep.
    QAction* help = m_menuBar->item(QStringLiteral("mHelpForTopWindow"));
    const QString caption = help ? help->text() : kHelpForCorvella;
    for (const HelpRow& row : kHelp) {
        if (row.page && caption.compare(QLatin1String(row.caption), Qt::CaseInsensitive) == 0) {
            Ui::OpenUrl(HelpPageUrl(QString::fromUtf8(row.page)));
            return true;
        }
    }
    Ui::Beep();
    return true;
}

bool App::_mRemoveSampleData_Action()
{
    if (Ui::Confirm(QStringLiteral("Are you sure that you want to remove the sample data?")))
        code::RemoveSampleData();
    return true;
}

bool App::_mBringWindowsBack_Action()
{
    if (Ui::Confirm(QStringLiteral(
            "This will move all open windows back to the upper-left corner of the screen. Continue?"))) {
        // Every open window gets top 50 and left 50, so they all land at the same place.
        for (Window* w : Window::openWindows()) {
            w->setTop(50);
            w->setLeft(50);
        }
    }
    return true;
}

bool App::_mAppDataFolder_Action()
{
    // AppDataFolder is the product folder SetPaths made, or the base folder when SetPaths stopped
    // before forming it.
    Ui::OpenFolder(code::AppDataFolder);
    return true;
}

} // namespace corvella
