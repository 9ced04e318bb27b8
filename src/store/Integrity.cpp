#include "store/Integrity.h"

#include "platform/Ui.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <sqlite3.h>
#include <sys/stat.h>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace corvella {

namespace {

struct State {
    std::mutex mutex;
    std::condition_variable finishedChanged;

    // The damaged file, and whether its notice is still to be said.
    QString damagedFile;
    bool noticeDue = false;

    // The file the session runs on, and the code that refuses its writes when it cannot
    // be written.
    QString sessionFile;
    QString readOnlyFile;
    int readOnlyCode = 0;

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
        SayDamageNotice();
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

QString DamageNotice(const QString& file)
{
    return QStringLiteral("Corvella cannot save to its database: %1.\n\n%2\n\nYour records can be looked at and "
                          "copied, but no change will be saved to this file. Quit Corvella, put a good copy of "
                          "Corvella.sqlite in its place (from a backup, for instance), then start it again.")
        .arg(PlainReason(SQLITE_CORRUPT), QDir::toNativeSeparators(file));
}

bool IsDamageCode(int sqliteCode)
{
    const int primary = sqliteCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void NoteDamaged(const QString& file)
{
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (!s.damagedFile.isEmpty())
            return;
        s.damagedFile = file;
        s.noticeDue = true;
    }
    later([] { SayDamageNotice(); });
}

bool FoundDamaged(const QString& file)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return !s.damagedFile.isEmpty() && s.damagedFile == file;
}

QString TakeDamageNotice()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.noticeDue)
        return QString();
    s.noticeDue = false;
    return DamageNotice(s.damagedFile);
}

void SayDamageNotice()
{
    const QString notice = TakeDamageNotice();
    if (!notice.isEmpty())
        Ui::MsgBox(notice);
}

QString DamageRefusal(const QString& file)
{
    if (!FoundDamaged(file))
        return QString();
    const QString notice = TakeDamageNotice();
    return notice.isEmpty() ? QStringLiteral("Not saved: the database file is damaged.") : notice;
}

namespace {

quint32 bigEndian32(const unsigned char* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

} // namespace

bool FileLooksWhole(const QString& file)
{
    const QByteArray path = QFile::encodeName(file);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    unsigned char h[100];
    const bool read = ::fstat(fd, &st) == 0 && ::pread(fd, h, sizeof h, 0) == ssize_t(sizeof h);
    ::close(fd);
    if (!read || std::memcmp(h, "SQLite format 3", 16) != 0)
        return false;
    const quint32 pageSize = h[16] == 0 && h[17] == 1 ? 65536u : (quint32(h[16]) << 8) | h[17];
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return false;
    const qint64 size = st.st_size;
    if (size % pageSize != 0)
        return false;
    // The page count at 28 counts only when the change counter at 24 matches the
    // version-valid-for number at 92 (a file last written by an old program may not).
    const quint32 pages = bigEndian32(h + 28);
    if (pages == 0 || std::memcmp(h + 24, h + 92, 4) != 0)
        return true;
    const qint64 expected = qint64(pages) * pageSize;
    // In WAL mode the pages of the log go into the file at checkpoints, and page 1 with
    // them: while the log holds pages the file may be longer than its header says (the
    // database has shrunk since), never shorter.
    if (h[18] == 2 || h[19] == 2) {
        struct stat log {};
        if (::stat((path + "-wal").constData(), &log) == 0 && log.st_size > 0)
            return size >= expected;
    }
    return size == expected;
}

bool IsSessionFile(const QString& file)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return !s.sessionFile.isEmpty() && s.sessionFile == file;
}

void NoteReadOnly(const QString& file, int sqliteCode)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.readOnlyFile = file;
    s.readOnlyCode = sqliteCode;
}

int ReadOnlyCode(const QString& file)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return !s.readOnlyFile.isEmpty() && s.readOnlyFile == file ? s.readOnlyCode : 0;
}

void ScheduleFileCheck(const QString& file)
{
    State& s = state();
    forgetCheck(s);
    std::lock_guard lock(s.mutex);
    s.checkFile = file;
    s.sessionFile = file;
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
    s.damagedFile.clear();
    s.noticeDue = false;
    s.sessionFile.clear();
    s.readOnlyFile.clear();
    s.readOnlyCode = 0;
}

} // namespace corvella
