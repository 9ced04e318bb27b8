#pragma once
// What the store knows of the session's file while it runs, shared by its checks and notices
// (Integrity.cpp) and by the work on a file that lost its name (LostFile.cpp). Internal to
// the store: the rest of the program asks through Integrity.h.
#include "store/Database.h"
#include "store/Integrity.h"
#include "store/WriteBack.h"

#include <QCoreApplication>
#include <QString>
#include <sqlite3.h>
#include <sys/stat.h>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

class QFileSystemWatcher;

namespace corvella::session {

struct State {
    std::mutex mutex;
    std::condition_variable finishedChanged;

    // The file the session stopped saving to, why, and whether its notice is still to be said.
    QString stoppedFile;
    Stop stop = Stop::None;
    QString stopReason;
    int stopCode = 0;
    bool afterSave = false;
    bool noticeDue = false;
    // The path has left the session's file for good: a second look found it still gone (see
    // ConfirmLoss). Its loss is not looked at again.
    bool lossFinal = false;
    // The work on a file removed or replaced (SettleLostFile): the write-back, due until the
    // records are written (or found to need no writing), and whether the session's log was
    // emptied into the file it opened (once: nothing more goes into it).
    bool writeBackDue = false, writeBackTried = false, logEmptied = false;
    WrittenBack writtenBack;
    // The records of a lost file, copied into memory as its loss was met in WAL mode, before its
    // log was emptied, or after a write that failed: every try writes them from here, never again
    // through a log beside the path, which another file put there may have taken up since.
    sqlite3* snapshot = nullptr;
    // The lost file's log as Corvella last left it at the path (its "-wal": device, inode, size
    // and time of change): another program that took it up since has changed it, and it is then
    // no longer Corvella's to empty or to take.
    bool logSeen = false;
    struct stat logLeftAs {};
    // The lost file's log stands at the path with pages in it that Corvella could neither empty
    // nor take away; the driver has been told so.
    bool logLeftAtPath = false, logLeftTold = false;
    // A change went into the file since the event loop last ran.
    bool changeJustSaved = false;

    // The file the session runs on, the file its path named when the session began, and the
    // code that refuses its writes when it cannot be written.
    QString sessionFile;
    bool sessionIdentityKnown = false;
    dev_t sessionDevice = 0;
    ino_t sessionInode = 0;
    QString readOnlyFile;
    int readOnlyCode = 0;
    QString readOnlyReason;
    // The session's own connection to its file, kept for the whole run.
    std::unique_ptr<Database> keeper;
    // Watches the path and its folder, so that a loss is met at once, even while the driver
    // does nothing (GUI thread only; deleted at the end of the session).
    QFileSystemWatcher* watcher = nullptr;

    // The whole-file check.
    QString checkFile;
    bool scheduled = false, started = false, finished = false, taken = false, stopping = false;
    bool checkFoundDamage = false;
    std::thread worker;
    sqlite3* checking = nullptr;   // the worker's connection while its check runs

    // A check still running when the program ends is stopped, never left to run on.
    ~State()
    {
        stopWorker();
        sqlite3_close(snapshot);
    }

    // Interrupts a check that is running and waits for its thread.
    void stopWorker()
    {
        std::thread running;
        {
            std::lock_guard lock(mutex);
            stopping = true;
            if (checking)
                sqlite3_interrupt(checking);
            running = std::move(worker);
        }
        if (running.joinable())
            running.join();
    }
};

State& state();

// Runs on the GUI thread's event loop (when there is one).
template <class F>
void later(F f)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

// Stops a whole-file check that is running and forgets it; a damage found stays known. True
// when its verdict was still to be taken in.
bool forgetCheck(State& s);
// Makes the whole-file check of the session's file due again, and starts it.
void checkAgain(State& s);

// The path or a folder on the way to it changed (the watch): a loss is met at once.
void pathChanged();
// The notice that the lost file's log (at `log`) stands at the path with pages in it, naming the
// files to delete.
QString logLeftNotice(const QString& log);

} // namespace corvella::session
