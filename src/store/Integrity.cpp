#include "store/Integrity.h"

#include "platform/Ui.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <sqlite3.h>
#include <sys/stat.h>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace corvella {

namespace {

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

    // The whole-file check.
    QString checkFile;
    bool scheduled = false, started = false, finished = false, taken = false, stopping = false;
    bool checkFoundDamage = false;
    std::thread worker;
    sqlite3* checking = nullptr;   // the worker's connection while its check runs

    // A check still running when the program ends is stopped, never left to run on.
    ~State() { stopWorker(); }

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

State& state()
{
    static State s;
    return s;
}

// Runs on the GUI thread's event loop (when there is one).
template <class F>
void later(F f)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

// Takes in a finished check's verdict, once: a damaged file is noted, and its notice said at
// once when sayNow (the verdict arrived by itself rather than for a waiting write).
void takeVerdict(bool sayNow)
{
    State& s = state();
    QString file;
    {
        std::lock_guard lock(s.mutex);
        if (!s.finished || s.taken)
            return;
        s.taken = true;
        if (!s.checkFoundDamage)
            return;
        file = s.checkFile;
    }
    NoteDamaged(file);
    if (sayNow)
        SayStopNotice();
}

// The worker: SQLite's quick check of the whole file on a read-only connection of its own.
// Only a damaged verdict counts; a check that cannot finish (busy, stopped) finds nothing.
void runCheck(const QString& file)
{
    State& s = state();
    bool damaged = false;
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (opened == SQLITE_OK) {
        // A checker never writes: the last connection to close would otherwise move the
        // log's pages into the file.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, Database::BusyTimeoutMs);
        bool stop;
        {
            std::lock_guard lock(s.mutex);
            stop = s.stopping;
            if (!stop)
                s.checking = db;
        }
        sqlite3_stmt* check = nullptr;
        if (!stop) {
            int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
            if (rc == SQLITE_OK) {
                rc = sqlite3_step(check);
                if (rc == SQLITE_ROW) {
                    const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
                    damaged = !first || qstrcmp(first, "ok") != 0;
                }
            }
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                damaged = IsDamageCode(sqlite3_extended_errcode(db));
            sqlite3_finalize(check);
        }
        std::lock_guard lock(s.mutex);
        s.checking = nullptr;
    } else {
        damaged = IsDamageCode(opened);
    }
    sqlite3_close(db);
    {
        std::lock_guard lock(s.mutex);
        s.finished = true;
        s.checkFoundDamage = damaged;
    }
    s.finishedChanged.notify_all();
    later([] { takeVerdict(true); });
}

// Stops a check that is running and forgets it; a damage found stays known.
void forgetCheck(State& s)
{
    s.stopWorker();
    std::lock_guard lock(s.mutex);
    s.checkFile.clear();
    s.scheduled = s.started = s.finished = s.taken = s.stopping = false;
    s.checkFoundDamage = false;
}

// With the lock held: starts the worker unless it has started.
void startLocked(State& s)
{
    if (!s.scheduled || s.started)
        return;
    s.started = true;
    s.worker = std::thread(runCheck, s.checkFile);
}

} // namespace

namespace {

// What every notice of a session that stops saving says: the cause, the file, and what to do.
QString cannotSave(const QString& cause, const QString& file, const QString& advice)
{
    return QStringLiteral("Corvella cannot save to its database: %1.\n\n%2\n\n%3")
        .arg(cause, QDir::toNativeSeparators(file), advice);
}

} // namespace

QString DamageNotice(const QString& file)
{
    return cannotSave(PlainReason(SQLITE_CORRUPT), file,
                      QStringLiteral("Your records can be looked at and copied, but no change will be saved to this "
                                     "file. Quit Corvella, put a good copy of Corvella.sqlite in its place (from a "
                                     "backup, for instance), then start it again."));
}

QString DamageAfterSaveNotice(const QString& file)
{
    return QStringLiteral("Your change was saved, but then Corvella found its database file damaged.\n\n%1\n\n"
                          "Your records can be looked at and copied, but nothing more will be saved to this file. "
                          "Quit Corvella, put a good copy of Corvella.sqlite in its place (from a backup, for "
                          "instance), then start it again.")
        .arg(QDir::toNativeSeparators(file));
}

bool IsDamageCode(int sqliteCode)
{
    const int primary = sqliteCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

namespace {

// The stop's cause in the driver's words, to follow a colon.
QString stopCause(const State& s)
{
    switch (s.stop) {
    case Stop::Removed: return QStringLiteral("the database file was removed while Corvella was running");
    case Stop::Replaced:
        return QStringLiteral("the database file was replaced by another file while Corvella was running");
    case Stop::Unreadable: return s.stopReason;
    default: return PlainReason(SQLITE_CORRUPT);
    }
}

QString stopNotice(const State& s)
{
    switch (s.stop) {
    case Stop::Removed:
        return cannotSave(stopCause(s), s.stoppedFile,
                          QStringLiteral("Your records can be looked at, but no change will be saved. Quit Corvella, "
                                         "put Corvella.sqlite back in its place, then start it again."));
    case Stop::Replaced:
        return cannotSave(stopCause(s), s.stoppedFile,
                          QStringLiteral("Your records can be looked at, but no change will be saved, neither to the "
                                         "file Corvella opened nor to the one now in its place. Quit Corvella, then "
                                         "start it again to work on the file that is there now."));
    case Stop::Unreadable:
        return cannotSave(stopCause(s), s.stoppedFile,
                          QStringLiteral("Your records can be looked at in the windows already open, but no change "
                                         "will be saved. Quit Corvella, make sure that the file can be read and "
                                         "written, then start it again."));
    default: return s.afterSave ? DamageAfterSaveNotice(s.stoppedFile) : DamageNotice(s.stoppedFile);
    }
}

} // namespace

void NoteStopped(const QString& file, Stop why, const QString& reason, int sqliteCode)
{
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (!s.stoppedFile.isEmpty() || why == Stop::None)
            return;
        s.stoppedFile = file;
        s.stop = why;
        s.stopReason = reason;
        switch (why) {
        case Stop::Damaged: s.stopCode = SQLITE_CORRUPT; break;
        case Stop::Unreadable: s.stopCode = sqliteCode ? sqliteCode : SQLITE_CANTOPEN; break;
        default: s.stopCode = SQLITE_READONLY_DBMOVED; break;
        }
        s.afterSave = why == Stop::Damaged && s.changeJustSaved;
        s.noticeDue = true;
    }
    later([] { SayStopNotice(); });
}

bool SavingStopped(const QString& file)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return !s.stoppedFile.isEmpty() && s.stoppedFile == file;
}

int StopCode(const QString& file)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return !s.stoppedFile.isEmpty() && s.stoppedFile == file ? s.stopCode : 0;
}

bool IsStopRefusal(const QString& file, int sqliteCode)
{
    const int code = StopCode(file);
    return code != 0 && (IsDamageCode(sqliteCode) || sqliteCode == code);
}

QString TakeStopNotice()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.noticeDue)
        return QString();
    s.noticeDue = false;
    return stopNotice(s);
}

void SayStopNotice()
{
    const QString notice = TakeStopNotice();
    if (!notice.isEmpty())
        Ui::MsgBox(notice);
}

QString StopRefusal(const QString& file)
{
    if (!SavingStopped(file))
        return QString();
    const QString notice = TakeStopNotice();
    if (!notice.isEmpty())
        return notice;
    State& s = state();
    std::lock_guard lock(s.mutex);
    return QStringLiteral("Not saved: %1.").arg(stopCause(s));
}

void NoteChangeSaved(const QString& file)
{
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.sessionFile.isEmpty() || s.sessionFile != file || s.changeJustSaved)
            return;
        s.changeJustSaved = true;
    }
    later([] {
        State& s = state();
        std::lock_guard lock(s.mutex);
        s.changeJustSaved = false;
    });
}

namespace {

quint32 bigEndian32(const unsigned char* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// What the bytes of the file behind the handle show: whole, damaged, or not readable (the
// result code of the failed read). Reads through SQLite's own descriptor of the file.
FileLook lookAtBytes(sqlite3* db, const QByteArray& path)
{
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return {};
    sqlite3_int64 size = 0;
    int rc = f->pMethods->xFileSize(f, &size);
    unsigned char h[100];
    if (rc == SQLITE_OK)
        rc = f->pMethods->xRead(f, h, sizeof h, 0);
    // A file shorter than a header has none.
    if (rc == SQLITE_IOERR_SHORT_READ)
        return {Stop::Damaged};
    if (rc != SQLITE_OK)
        return {Stop::Unreadable, UnreadableReason(rc, sqlite3_system_errno(db)), rc};
    if (std::memcmp(h, "SQLite format 3", 16) != 0)
        return {Stop::Damaged};
    const quint32 pageSize = h[16] == 0 && h[17] == 1 ? 65536u : (quint32(h[16]) << 8) | h[17];
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0 || size % pageSize != 0)
        return {Stop::Damaged};
    // The page count at 28 counts only when the change counter at 24 matches the
    // version-valid-for number at 92 (a file last written by an old program may not).
    const quint32 pages = bigEndian32(h + 28);
    if (pages == 0 || std::memcmp(h + 24, h + 92, 4) != 0)
        return {};
    // In WAL mode, while the log holds pages, the file is not the whole database: a
    // checkpoint left part way (a reader kept it from the last pages) leaves page 1, with the
    // new count, in the file before the pages it counts.
    if (h[18] == 2 || h[19] == 2) {
        struct stat log {};
        if (::stat((path + "-wal").constData(), &log) == 0 && log.st_size > 0)
            return {};
    }
    // A file may be longer than its header says (a change that shrank it, cut short), never shorter.
    if (size < sqlite3_int64(pages) * pageSize)
        return {Stop::Damaged};
    return {};
}

// Whether the connection holds a lock that keeps every other writer from the file's bytes.
bool inTransaction(sqlite3* db)
{
    return sqlite3_txn_state(db, "main") != SQLITE_TXN_NONE;
}

} // namespace

QString UnreadableReason(int sqliteCode, int systemErrno)
{
    switch (systemErrno) {
    case EACCES:
    case EPERM: return PlainReason(SQLITE_PERM);
    case EMFILE:
    case ENFILE: return QStringLiteral("too many files are open");
    default: return PlainReason(sqliteCode);
    }
}

FileLook LookAtPath(const QString& file)
{
    State& s = state();
    dev_t device;
    ino_t inode;
    {
        std::lock_guard lock(s.mutex);
        if (!s.sessionIdentityKnown || s.sessionFile != file)
            return {};
        device = s.sessionDevice;
        inode = s.sessionInode;
    }
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {Stop::Removed};
        return {Stop::Unreadable, UnreadableReason(SQLITE_CANTOPEN, error), SQLITE_CANTOPEN};
    }
    if (st.st_dev != device || st.st_ino != inode)
        return {Stop::Replaced};
    return {};
}

FileLook LookAtFile(sqlite3* db, const QString& file)
{
    FileLook look = LookAtPath(file);
    if (look.finding != Stop::None)
        return look;
    const QByteArray path = QFile::encodeName(file);
    look = lookAtBytes(db, path);
    if (look.finding != Stop::Damaged || inTransaction(db))
        return look;
    // Outside a transaction another program may be writing the file (page 1 with its new
    // count goes in before the pages it counts): look again once a read transaction keeps it
    // off. A file that cannot be read as a database at all is damaged; one that stays busy
    // is given the benefit of the doubt, and its write meets what SQLite finds.
    sqlite3_stmt* read = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &read, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(read);
    if (rc == SQLITE_ROW)
        look = lookAtBytes(db, path);
    else if (!IsDamageCode(rc) && !IsDamageCode(sqlite3_extended_errcode(db)))
        look = {};
    sqlite3_finalize(read);
    return look;
}

bool IsSessionFile(const QString& file)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return !s.sessionFile.isEmpty() && s.sessionFile == file;
}

void NoteReadOnly(const QString& file, int sqliteCode, const QString& reason)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.readOnlyFile = file;
    s.readOnlyCode = sqliteCode;
    s.readOnlyReason = reason.isEmpty() ? PlainReason(sqliteCode) : reason;
}

int ReadOnlyCode(const QString& file)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return !s.readOnlyFile.isEmpty() && s.readOnlyFile == file ? s.readOnlyCode : 0;
}

void NoteUnlocked(const QString& file, const QString& reason)
{
    NoteReadOnly(file, SQLITE_READONLY, reason);
}

QString ReadOnlyReason(const QString& file)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return !s.readOnlyFile.isEmpty() && s.readOnlyFile == file ? s.readOnlyReason : QString();
}

void ScheduleFileCheck(const QString& file)
{
    State& s = state();
    forgetCheck(s);
    struct stat st {};
    const bool known = ::stat(QFile::encodeName(file).constData(), &st) == 0;
    std::lock_guard lock(s.mutex);
    s.checkFile = file;
    s.sessionFile = file;
    s.sessionIdentityKnown = known;
    s.sessionDevice = st.st_dev;
    s.sessionInode = st.st_ino;
    s.scheduled = true;
}

void StartFileCheck()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    startLocked(s);
}

void AwaitFileCheck(const QString& file)
{
    State& s = state();
    {
        std::unique_lock lock(s.mutex);
        if (!s.scheduled || s.taken || s.checkFile != file)
            return;
        startLocked(s);
        s.finishedChanged.wait(lock, [&] { return s.finished; });
    }
    takeVerdict(false);
}

void EndFileCheck()
{
    State& s = state();
    forgetCheck(s);
    std::lock_guard lock(s.mutex);
    s.stoppedFile.clear();
    s.stop = Stop::None;
    s.stopReason.clear();
    s.stopCode = 0;
    s.afterSave = s.noticeDue = s.changeJustSaved = false;
    s.sessionFile.clear();
    s.sessionIdentityKnown = false;
    s.readOnlyFile.clear();
    s.readOnlyCode = 0;
    s.readOnlyReason.clear();
}

} // namespace corvella
