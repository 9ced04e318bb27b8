#pragma once
// The application object: start-up, the menu commands, the services that follow the
// front window (help caption, help page, refresh) and the record written at quit.
#include "platform/XDate.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace corvella {

class InstanceLock;
class MainMenuBar;

class App : public QObject {
    Q_OBJECT
public:
    // Builds the menu bar on the frame and binds each item to its handler.
    App();
    ~App() override;

    // ---- events ----
    // Start-up up to the settings; the rest (FinishOpen) follows the frame's first paint.
    void Event_Open();
    void Event_Close();
    void Event_EnableMenuItems();

    // ---- methods ----
    // Start-up after the frame's first paint: the first-run preparation, Quick Start, the
    // windows saved open and the sample-data decision; Quick Start then comes to the front.
    void FinishOpen();
    // Whether FinishOpen has run (or has been passed over because the session is ending).
    bool startFinished() const { return m_startFinished; }
    void OpenWindows();
    void LoadSettings();
    void RefreshTopWindow();
    void FreshenDates();
    void SetPaths();
    void DoMacMods();

    // ---- menu handlers ----
    bool _mDeliveries_Action();
    bool _mBuildingAnalyzer_Action();
    bool _mAces_Action();
    bool _mStiffs_Action();
    bool _mCharts_Action();
    bool _mAnalyzer_Action();
    bool _mDaily_Action();
    bool _mDayOfWeek_Action();
    bool _mMonthly_Action();
    bool _mWeekly_Action();
    bool _mCuisineAnalyzer_Action();
    bool _mReconcile_Action();
    bool _mDepositTracker_Action();
    bool _mPostmates_Action();
    bool _mJournal_Action();
    bool _mMakeDays_Action();
    bool _mMetrics_Action();
    bool _mExpenses_Action();
    bool _mDeposits_Action();
    bool _mBuildings_Action();
    bool _mBonuses_Action();
    bool _mApps_Action();
    bool _mCuisines_Action();
    bool _mRestaurants_Action();
    bool _mSaveConfiguration_Action();
    bool _mRestaurantAnalyzer_Action();
    bool _mExpenseCategories_Action();
    bool _mSettings_Action();
    bool _mQuarterly_Action();
    bool _mYearlyRevenue_Action();
    bool _mRefresh_Action();
    bool _mHelpForTopWindow_Action();
    bool _mAbout_Action();
    bool _mRemoveSampleData_Action();
    bool _mQuickStart_Action();
    bool _mBringWindowsBack_Action();
    bool _mAppDataFolder_Action();

    MainMenuBar* menuBar() const;

    // ---- quitting ----
    // Asks the application to quit: sets the flag and runs the hook (the program wires it
    // to closing the frame and leaving the event loop).
    void Quit();
    bool quitRequested() const { return m_quitRequested; }
    std::function<void()> quitHook;

    // ---- where the program looks (replaceable for tests) ----
    // The folder that holds the product folder; unset: the platform's data location.
    std::optional<QString> supportFolder;
    // Today's date at 00:00.
    std::function<XDate()> Today = [] { return XDate::today(); };

private:
    bool show(const QString& title);
    // Checks the database file before anything is read from it; says what keeps it from
    // serving the session, and quits unless the session can go on (read-only). The whole
    // file is then checked in the background, starting at the frame's first paint.
    void CheckDatabaseFile();
    // Takes the lock beside the database file that keeps a second instance off it; says so
    // and quits when another instance holds it. Where no lock can be made, the session goes
    // on read-only, said by the file check.
    void LockDatabaseFile();
    // The first run's preparation: the sample dates moved up to today, the window layouts
    // written, and the first-run flag cleared.
    void PrepareFirstRun();
    // The frame owns it; a later application object's menu bar takes its place (and deletes it).
    QPointer<MainMenuBar> m_menuBar;
    bool m_quitRequested = false;
    // Set by LoadSettings once the Settings table has been read (with or without a row).
    bool m_settingsRead = false;
    int m_settingsError = 0;
    // What LoadSettings read for FinishOpen: Quick Start shows; the first run is to be prepared.
    bool m_showQuickStart = false;
    bool m_firstRun = false;
    bool m_startFinished = false;
    // Held for the whole session; released when the application object goes.
    std::unique_ptr<InstanceLock> m_instanceLock;
    // Why no lock could be made ("the disk is full"); empty when the lock was taken.
    QString m_lockReason;
};

} // namespace corvella
