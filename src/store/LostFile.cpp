// The work on the session's file once its path has left it (the file removed, or another put in
// its place): the second look for a file on its way back, the log that a WAL-mode file keeps
// beside the path, and the records written to a new file (see SettleLostFile).
#include "store/SessionState.h"

#include "platform/Ui.h"
#include "store/Integrity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace corvella {

using namespace session;

namespace {

bool isLoss(Stop found)
{
    return found == Stop::Removed || found == Stop::Replaced;
}

// How long a file that left its path but keeps a name elsewhere is given to come back (moved
// away and straight back, say) before its loss counts, and how often the path is looked at
// meanwhile.
constexpr auto kSecondLook = std::chrono::milliseconds(300);
constexpr auto kLookEvery = std::chrono::milliseconds(2);

// One of the process's own descriptors of the file with this device and inode, found in
// /proc/self/fd and looked at by stat (which opens nothing): its number, with its stat in
// `found`; -1 when the process holds none, or none can be told.
int ownDescriptorOf(dev_t device, ino_t inode, struct stat* found = nullptr)
{
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return -1;
    int number = -1;
    while (const dirent* entry = ::readdir(fds)) {
        struct stat st {};
        const QByteArray fd = QByteArray("/proc/self/fd/") + entry->d_name;
        if (entry->d_name[0] != '.' && ::stat(fd.constData(), &st) == 0 && S_ISREG(st.st_mode)
            && st.st_dev == device && st.st_ino == inode) {
            number = std::atoi(entry->d_name);
            if (found)
                *found = st;
            break;
        }
    }
    ::closedir(fds);
    return number;
}

// How many names the file that the session opened still has: its link count, read through one
// of the process's own descriptors of it; -1 when none tells.
int namesOfSessionFile(dev_t device, ino_t inode)
{
    struct stat st {};
    return ownDescriptorOf(device, inode, &st) >= 0 ? int(st.st_nlink) : -1;
}

// Every record that `source` reads, copied into a database in memory; null when memory runs
// short.
sqlite3* copyIntoMemory(sqlite3* source)
{
    sqlite3* copy = nullptr;
    sqlite3_stmt* size = nullptr;
    int rc = sqlite3_open_v2(":memory:", &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // A copy in memory takes the pages only at their own size.
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(source, "PRAGMA main.page_size", -1, &size, nullptr);
    if (rc == SQLITE_OK && sqlite3_step(size) == SQLITE_ROW)
        rc = sqlite3_exec(copy, QByteArray("PRAGMA page_size=" + QByteArray::number(sqlite3_column_int(size, 0))),
                          nullptr, nullptr, nullptr);
    sqlite3_finalize(size);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
        rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
        const int finished = backup ? sqlite3_backup_finish(backup) : SQLITE_ERROR;
        rc = rc == SQLITE_DONE ? finished : SQLITE_ERROR;
    }
    if (rc == SQLITE_OK)
        return copy;
    sqlite3_close(copy);
    return nullptr;
}

// The session's connection, while a read through it takes up no journal or log that stands at
// the path; else null.
sqlite3* readableKeeper(sqlite3* keeper)
{
    return keeper && !ReadWouldTakeUpLogAtPath(keeper) ? keeper : nullptr;
}

sqlite3* keeperOf(State& s)
{
    return s.keeper ? s.keeper->handle() : nullptr;
}

// Whether the connection's file is in WAL mode.
bool inWalMode(sqlite3* db)
{
    sqlite3_stmt* mode = nullptr;
    const bool wal = sqlite3_prepare_v2(db, "PRAGMA main.journal_mode", -1, &mode, nullptr) == SQLITE_OK
        && sqlite3_step(mode) == SQLITE_ROW
        && qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal") == 0;
    sqlite3_finalize(mode);
    return wal;
}

// ---- the log beside the path ------------------------------------------------------------

// The log and its index that SQLite keeps beside a WAL-mode file ("-wal", "-shm"), as they stand
// at the session's path (beside the real file, where the path is a link), and which of them are
// the lost file's own: the ones that the session's connections hold open.
struct LogAtPath {
    QByteArray log, index;
    struct stat logStat {}, indexStat {};
    bool logOurs = false, indexOurs = false;
    int indexDescriptor = -1;   // SQLite's own descriptor of the index, when it is the lost file's
    bool ours() const { return logOurs || indexOurs; }
};

LogAtPath logAtPath(sqlite3* keeper)
{
    LogAtPath at;
    const char* wal = keeper ? sqlite3_filename_wal(sqlite3_db_filename(keeper, "main")) : nullptr;
    if (!wal || !*wal)
        return at;
    at.log = wal;
    at.index = at.log.chopped(4) + "-shm";
    at.logOurs = ::stat(at.log.constData(), &at.logStat) == 0
        && ownDescriptorOf(at.logStat.st_dev, at.logStat.st_ino) >= 0;
    if (::stat(at.index.constData(), &at.indexStat) == 0)
        at.indexDescriptor = ownDescriptorOf(at.indexStat.st_dev, at.indexStat.st_ino);
    at.indexOurs = at.indexDescriptor >= 0;
    return at;
}

// SQLite's unix files: every connection that has a WAL file's index open holds a read lock on
// this byte of it (the first to open it holds it for writing while it sets the index up).
constexpr off_t kIndexOpenByte = 128;

// Runs `work` while no other program has the index open, keeping any other program from opening
// it meanwhile: the byte's lock held for writing through SQLite's own descriptor of the index
// (never a descriptor of Corvella's own, whose closing would drop SQLite's locks), then given
// back as SQLite holds it. False, with nothing run, while another program has it open.
template <class F>
bool whileAlone(int indexDescriptor, F work)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kIndexOpenByte;
    lock.l_len = 1;
    if (::fcntl(indexDescriptor, F_SETLK, &lock) != 0)
        return false;
    work();
    lock.l_type = F_RDLCK;
    ::fcntl(indexDescriptor, F_SETLK, &lock);
    return true;
}

// Runs `work` on the lost file's log at the path while it is still Corvella's own to work on:
// as Corvella last left it, and with no other program holding its index. A program that opens a
// file put at the path takes up that same log and index, so that their identity alone proves
// nothing. Where none of the lost file's stands at the path, nothing else can reach its log, and
// the work runs as it is. False, with nothing run, while the log is another program's too.
template <class F>
bool onOwnLog(State& s, const LogAtPath& at, F work)
{
    if (!at.ours()) {
        work();
        return true;
    }
    {
        std::lock_guard lock(s.mutex);
        const struct stat& was = s.logLeftAs;
        if (at.logOurs && s.logSeen
            && (was.st_size != at.logStat.st_size || was.st_mtim.tv_sec != at.logStat.st_mtim.tv_sec
                || was.st_mtim.tv_nsec != at.logStat.st_mtim.tv_nsec))
            return false;
    }
    if (!at.indexOurs) {
        work();
        return true;
    }
    return whileAlone(at.indexDescriptor, work);
}

// Notes the lost file's log at the path as Corvella leaves it now.
void noteLogAsLeft(State& s, sqlite3* keeper)
{
    const LogAtPath at = logAtPath(keeper);
    std::lock_guard lock(s.mutex);
    s.logSeen = at.logOurs;
    s.logLeftAs = at.logStat;
}

// Empties the lost file's log into the file that the session opened (SQLite's checkpoint, the log
// cut to nothing): SQLITE_OK once it is empty, else why not. While the path names no file, a
// program that holds the index can only have opened the lost file itself, whose log it is too.
int emptyLog(State& s, sqlite3* keeper, const LogAtPath& at, bool pathEmpty)
{
    int rc = SQLITE_BUSY;
    auto checkpoint = [&] {
        rc = sqlite3_wal_checkpoint_v2(keeper, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) & 0xff;
    };
    if (pathEmpty)
        checkpoint();
    else
        onOwnLog(s, at, checkpoint);
    return rc;
}

// Takes the lost file's log and index from the path, so that no file put there ever takes them
// up: the session's connections keep reading them through the descriptors they hold. True once
// none of the lost file's stands at the path.
bool takeLog(State& s, const LogAtPath& at)
{
    if (!at.ours())
        return true;
    bool taken = true;
    const bool alone = onOwnLog(s, at, [&] {
        if (at.logOurs)
            taken = ::unlink(at.log.constData()) == 0;
        if (taken && at.indexOurs)
            taken = ::unlink(at.index.constData()) == 0;
    });
    return alone && taken;
}

// What a loss needs at once, before any second look, in WAL mode: the records copied into memory
// (unless another stop came first: nothing is written back then), then the log emptied into the
// file that the session opened, so that it is never taken up for a file put in its place. Both
// are harmless to a file that comes back: the log went into its own file. True when the
// whole-file check was stopped before its verdict.
bool meetLossAtOnce(State& s, Stop found)
{
    sqlite3 *keeper, *snapshot;
    bool emptied, otherStop;
    {
        std::lock_guard lock(s.mutex);
        keeper = keeperOf(s);
        snapshot = s.snapshot;
        emptied = s.logEmptied;
        otherStop = !s.stoppedFile.isEmpty() && !isLoss(s.stop);
    }
    if (!keeper || emptied || !inWalMode(keeper))
        return false;
    // The whole-file check reads no more: its read would keep the log from being emptied.
    const bool checkStopped = forgetCheck(s);
    if (!snapshot && !otherStop)
        snapshot = copyIntoMemory(keeper);
    const int rc = emptyLog(s, keeper, logAtPath(keeper), found == Stop::Removed);
    {
        std::lock_guard lock(s.mutex);
        s.snapshot = snapshot;
        s.logEmptied = rc == SQLITE_OK;
    }
    noteLogAsLeft(s, keeper);
    return checkStopped;
}

// The path names the session's file again before its loss counted: the session goes on as
// before, and what was done at once is undone where it matters.
void cameBack(State& s, bool checkStopped)
{
    sqlite3* copy;
    {
        std::lock_guard lock(s.mutex);
        copy = std::exchange(s.snapshot, nullptr);
        s.logEmptied = s.logSeen = false;
    }
    sqlite3_close(copy);
    if (checkStopped)
        checkAgain(s);
}

// Once the loss is final: the lost file's log emptied into the file that the session opened,
// where it still holds pages, then taken from the path. Where it stays at the path with pages in
// it, the driver is told at once which files to delete (and again as Corvella quits).
void settleLog(State& s, Stop now)
{
    sqlite3* keeper;
    bool emptied;
    {
        std::lock_guard lock(s.mutex);
        keeper = keeperOf(s);
        emptied = s.logEmptied;
    }
    if (!keeper)
        return;
    const LogAtPath at = logAtPath(keeper);
    if (!emptied) {
        forgetCheck(s);
        // A checkpoint that fails for any cause (a full disk: the file must grow) is tried again.
        emptied = emptyLog(s, keeper, at, now == Stop::Removed) == SQLITE_OK;
    }
    const bool left = !takeLog(s, at) && !emptied;
    noteLogAsLeft(s, keeper);
    bool tell;
    {
        std::lock_guard lock(s.mutex);
        s.logEmptied = emptied;
        s.logLeftAtPath = left;
        tell = left && !s.logLeftTold;
        s.logLeftTold = s.logLeftTold || left;
    }
    if (tell)
        later([log = QFile::decodeName(at.log)] { Ui::MsgBox(logLeftNotice(log)); });
}

// Whether the session's path has left its file for good (removed or replaced), as the path shows
// it now; the loss is noted, unless another stop came first.
bool noteLossAtPath()
{
    State& s = state();
    QString file;
    {
        std::lock_guard lock(s.mutex);
        file = s.sessionFile;
    }
    const Stop found = file.isEmpty() ? Stop::None : LookAtPath(file).finding;
    return isLoss(found) && isLoss(ConfirmLoss(file, found));
}

// The work on a lost file (see SettleLostFile); `writeAgain`: a write-back that failed is tried
// again (else only what was never done is done).
void settle(bool writeAgain)
{
    State& s = state();
    QString file;
    bool final;
    {
        std::lock_guard lock(s.mutex);
        file = s.sessionFile;
        final = s.lossFinal;
    }
    if (file.isEmpty())
        return;
    // A loss not met before (found at the end of the session) is met first, its log with it;
    // else the log goes first: once it is taken, the path is free for the records.
    Stop now = LookAtPath(file).finding;
    if (isLoss(now) && !final)
        now = ConfirmLoss(file, now);
    else if (isLoss(now))
        settleLog(s, now);

    bool writeBack, triedBefore, emptied;
    dev_t device;
    ino_t inode;
    sqlite3 *keeper, *snapshot;
    {
        std::lock_guard lock(s.mutex);
        triedBefore = s.writeBackTried;
        writeBack = s.writeBackDue && (writeAgain || !triedBefore);
        emptied = s.logEmptied;
        keeper = keeperOf(s);
        snapshot = s.snapshot;
        device = s.sessionDevice;
        inode = s.sessionInode;
    }
    if (!writeBack)
        return;
    // The whole-file check no longer reads the path.
    forgetCheck(s);
    WrittenBack back;
    bool needed = false;
    sqlite3* source = nullptr;
    if (now == Stop::None) {
        back.putBack = true;
    } else if (now == Stop::Replaced && namesOfSessionFile(device, inode) > 0
               && (emptied || !keeper || !inWalMode(keeper))) {
        // Moved, or known by a second name: its records are there (in WAL mode, once its log
        // went into it). Where that cannot be told, a copy is written.
        back.stillNamed = true;
    } else if (!keeper && !snapshot) {
        back.failure = QStringLiteral("Corvella no longer had it open");
    } else {
        needed = true;
        // Read through the session's connection only while no journal or log at the path
        // would be taken up for it; once copied into memory, from there.
        source = snapshot ? snapshot : readableKeeper(keeper);
        if (source) {
            back = WriteRecordsBack(source, file);
            needed = back.file.isEmpty();
        } else {
            back.failure = QStringLiteral("a journal or log that is not its own stands in its place");
        }
        // Records still to be written are kept in memory for the next try.
        if (needed && !snapshot && source)
            snapshot = copyIntoMemory(source);
    }
    sqlite3* done = nullptr;
    {
        std::lock_guard lock(s.mutex);
        s.writtenBack = back;
        s.writeBackTried = true;
        s.writeBackDue = needed;
        // Records written at a later try are said again.
        s.noticeDue = s.noticeDue || (triedBefore && !needed);
        if (!needed)
            std::swap(done, snapshot);
        s.snapshot = snapshot;
    }
    sqlite3_close(done);
}

} // namespace

namespace session {

void pathChanged()
{
    if (!noteLossAtPath())
        return;
    if (StopNoticeDue()) {
        SayStopNotice();
        return;
    }
    // Said before: only what was never done. A failed write-back waits for the next save or
    // the quit, rather than for a change in the folder (its own tries make some).
    settle(false);
}

} // namespace session

Stop ConfirmLoss(const QString& file, Stop found)
{
    State& s = state();
    if (!isLoss(found))
        return found;
    dev_t device;
    ino_t inode;
    {
        std::lock_guard lock(s.mutex);
        if (s.lossFinal || s.sessionFile.isEmpty() || s.sessionFile != file)
            return found;
        device = s.sessionDevice;
        inode = s.sessionInode;
    }
    const bool checkStopped = meetLossAtOnce(s, found);
    // A file that keeps a name elsewhere may be on its way back (moved away and straight back):
    // the path is looked at again for a moment before its loss counts. One with no name left
    // never comes back.
    if (namesOfSessionFile(device, inode) != 0) {
        using Clock = std::chrono::steady_clock;
        for (const auto end = Clock::now() + kSecondLook; Clock::now() < end;) {
            std::this_thread::sleep_for(kLookEvery);
            const Stop again = LookAtPath(file).finding;
            if (again == Stop::None) {
                cameBack(s, checkStopped);
                return Stop::None;
            }
            if (isLoss(again))
                found = again;
        }
    }
    {
        std::lock_guard lock(s.mutex);
        s.lossFinal = true;
    }
    NoteStopped(file, found);
    // Before any other program can have opened what now stands at the path.
    settleLog(s, found);
    return found;
}

bool ReadWouldTakeUpLogAtPath(sqlite3* db)
{
    if (inWalMode(db))
        return false;
    const char* file = sqlite3_db_filename(db, "main");
    struct stat st {};
    for (const char* companion : {sqlite3_filename_journal(file), sqlite3_filename_wal(file)})
        if (companion && ::stat(companion, &st) == 0)
            return true;
    return false;
}

void SettleLostFile()
{
    settle(true);
}

bool KeepRecordsBeforeQuit()
{
    State& s = state();
    // A loss first met now is noted, so that its records are written too.
    noteLossAtPath();
    for (;;) {
        SettleLostFile();
        QString failure;
        sqlite3 *source, *keeper;
        {
            std::lock_guard lock(s.mutex);
            if (!s.writeBackDue)
                return true;
            failure = s.writtenBack.failure;
            source = s.snapshot;
            keeper = keeperOf(s);
        }
        const int choice = Ui::Choose(QStringLiteral("Corvella could not write the records it still had to a file: "
                                                     "%1.\n\nIf Corvella quits now, they are lost. Stay in "
                                                     "Corvella, put the cause right (free some space, for instance) "
                                                     "and try again, or choose another place for them.")
                                          .arg(failure),
                                      {QStringLiteral("Try Again"), QStringLiteral("Choose Another Place..."),
                                       QStringLiteral("Stay")});
        if (choice == 0)
            continue;
        if (choice != 1)
            return false;
        const QString target = Ui::ChooseNewFile(QStringLiteral("Write the Records To"),
                                                 QDir::home().filePath(QStringLiteral("Corvella-recovered.sqlite")));
        if (target.isEmpty())
            continue;
        if (!source)
            source = readableKeeper(keeper);
        const WrittenBack back = source ? WriteRecordsTo(source, target) : WrittenBack{};
        if (back.file.isEmpty()) {
            Ui::MsgBox(QStringLiteral("The records could not be written to %1: %2.")
                           .arg(QDir::toNativeSeparators(target),
                                back.failure.isEmpty() ? QStringLiteral("Corvella no longer had them") : back.failure));
            continue;
        }
        sqlite3* done;
        {
            std::lock_guard lock(s.mutex);
            s.writtenBack = back;
            s.writeBackDue = false;
            s.noticeDue = true;
            done = std::exchange(s.snapshot, nullptr);
        }
        sqlite3_close(done);
        return true;
    }
}

} // namespace corvella
