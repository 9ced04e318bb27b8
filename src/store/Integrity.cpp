#include "store/Integrity.h"

#include "platform/Ui.h"
#include "store/SessionState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <cerrno>
#include <cstring>

namespace corvella {

using namespace session;

namespace session {

State& state()
{
    static State s;
    return s;
}

} // namespace session

namespace {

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

// SQLite's quick check of the whole file on the checker's connection: whether it finds the
// file damaged. A check that cannot finish (busy, stopped) finds nothing.
bool quickCheckFindsDamage(State& s, sqlite3* db)
{
    // A checker never writes: the last connection to close would otherwise move the log's
    // pages into the file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, Database::BusyTimeoutMs);
    {
        std::lock_guard lock(s.mutex);
        if (s.stopping)
            return false;
        s.checking = db;
    }
    bool damaged = false;
    sqlite3_stmt* check = nullptr;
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
    std::lock_guard lock(s.mutex);
    s.checking = nullptr;
    return damaged;
}

// The worker: the quick check on a read-only connection of its own. The path is opened only
// while it names the session's file, and read only if it still did just after the open:
// another file at the path is left to the next write to find.
void runCheck(const QString& file)
{
    State& s = state();
    auto namesTheSessionFile = [&] { return !LostTheFile(file) && LookAtPath(file).finding == Stop::None; };
    bool damaged = false;
    sqlite3* db = nullptr;
    if (namesTheSessionFile()) {
        const int opened = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        if (opened != SQLITE_OK)
            damaged = IsDamageCode(opened);
        else if (namesTheSessionFile())
            damaged = quickCheckFindsDamage(s, db);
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

// With the lock held: starts the worker unless it has started.
void startLocked(State& s)
{
    if (!s.scheduled || s.started)
        return;
    s.started = true;
    s.worker = std::thread(runCheck, s.checkFile);
}

} // namespace

namespace session {

bool forgetCheck(State& s)
{
    s.stopWorker();
    std::lock_guard lock(s.mutex);
    const bool pending = s.scheduled && !s.taken;
    s.checkFile.clear();
    s.scheduled = s.started = s.finished = s.taken = s.stopping = false;
    s.checkFoundDamage = false;
    return pending;
}

void checkAgain(State& s)
{
    std::lock_guard lock(s.mutex);
    s.checkFile = s.sessionFile;
    s.scheduled = true;
    startLocked(s);
}

} // namespace session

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

// Names in a sentence: "a", "a and b", "a, b and c".
QString listed(const QStringList& names)
{
    if (names.size() < 2)
        return names.value(0);
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}

// What the notice of a file removed or replaced says after the cause and the file: where the
// records went, and what to do.
QString afterLoss(const State& s)
{
    const WrittenBack& back = s.writtenBack;
    const QString file = QFileInfo(s.stoppedFile).fileName();
    if (back.putBack)
        return QStringLiteral("It is back in its place now. Quit Corvella and start it again to go on.");
    if (back.stillNamed)
        return QStringLiteral("Your records can be looked at, but no change will be saved, neither to the file "
                              "Corvella opened nor to the one now in its place. Quit Corvella, then start it again "
                              "to work on the file that is there now.");
    // Never advice to quit while the records are only in the file Corvella holds open.
    if (back.file.isEmpty() && s.writeBackDue)
        return QStringLiteral("Corvella could not write the records it still had to a file yet: %1. It tries again "
                              "at each save and as it quits, and says where they went. Your records can be looked "
                              "at, but no change will be saved.")
            .arg(back.failure);
    if (back.file.isEmpty()) {
        const QString why = back.failure.isEmpty() ? QString()
                                                   : QStringLiteral("Corvella could not write the records it still had "
                                                                    "back to its place: %1. ")
                                                         .arg(back.failure);
        return why + QStringLiteral("Your records can be looked at, but no change will be saved. Quit Corvella, "
                                    "put Corvella.sqlite back in its place, then start it again.");
    }
    const QString copy = QDir::toNativeSeparators(back.file), copyName = QFileInfo(back.file).fileName();
    if (back.chosen)
        return QStringLiteral("Corvella has written the records it still had to %1. To go on with them, put that "
                              "file in the place of %2, then start Corvella again.")
            .arg(copy, QDir::toNativeSeparators(s.stoppedFile));
    if (back.inTheWay.isEmpty())
        return QStringLiteral("Corvella has written the records it still had back to %1. Quit Corvella and start it "
                              "again to go on.")
            .arg(copy);
    if (back.inTheWay.contains(file))
        return QStringLiteral("Corvella has written the records it still had to %1, since another file now stands in "
                              "the place of %2. To go on with them, quit Corvella, move %2 to another folder (with "
                              "%2-wal, %2-shm and %2-journal, where they stand beside it), rename %3 to %2, then "
                              "start it again. To go on with the file that is there now instead, quit Corvella and "
                              "start it again.")
            .arg(copy, file, copyName);
    return QStringLiteral("Corvella has written the records it still had to %1, beside it: %2, left by the removed "
                          "file, would spoil a file put in its place. Quit Corvella, delete %2, rename %3 to %4, "
                          "then start it again.")
        .arg(copy, listed(back.inTheWay), copyName, file);
}

QString stopNotice(const State& s)
{
    switch (s.stop) {
    case Stop::Removed:
    case Stop::Replaced: return cannotSave(stopCause(s), s.stoppedFile, afterLoss(s));
    case Stop::Unreadable:
        return cannotSave(stopCause(s), s.stoppedFile,
                          QStringLiteral("Your records can be looked at in the windows already open, but no change "
                                         "will be saved. Quit Corvella, make sure that the file can be read and "
                                         "written, then start it again."));
    default: return s.afterSave ? DamageAfterSaveNotice(s.stoppedFile) : DamageNotice(s.stoppedFile);
    }
}

} // namespace

namespace session {

QString logLeftNotice(const QString& log)
{
    const QString file = QFileInfo(log.chopped(4)).fileName();
    return QStringLiteral("Corvella could not empty the log that it kept beside its database file, nor take it "
                          "away:\n\n%1\n\nOnce no other program has %3 open, delete it, and %2 beside it, before a "
                          "file is put in the place of %3: that file would take up the log's pages and be spoiled.")
        .arg(QDir::toNativeSeparators(log), file + QStringLiteral("-shm"), file);
}

} // namespace session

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
        s.writeBackDue = why == Stop::Removed || why == Stop::Replaced;
        s.writeBackTried = false;
    }
    later([] { SayStopNotice(); });
}

bool LostTheFile(const QString& file)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return !s.stoppedFile.isEmpty() && s.stoppedFile == file && (s.stop == Stop::Removed || s.stop == Stop::Replaced);
}

bool StopNoticeDue()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.noticeDue;
}

QString StopCause(const QString& file)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return !s.stoppedFile.isEmpty() && s.stoppedFile == file ? stopCause(s) : QString();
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
    SettleLostFile();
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
// result code of the failed read, and its reason from the file's own last error). Reads
// through SQLite's own descriptor of the file; the log is looked for where SQLite keeps it,
// beside the real file when the path is a link or lies in a linked folder.
FileLook lookAtBytes(sqlite3* db)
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
    if (rc != SQLITE_OK) {
        int systemErrno = 0;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &systemErrno);
        return {Stop::Unreadable, UnreadableReason(rc, systemErrno), rc};
    }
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
        const char* wal = sqlite3_filename_wal(sqlite3_db_filename(db, "main"));
        if (wal && ::stat(wal, &log) == 0 && log.st_size > 0)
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

QString SystemReason(int systemErrno)
{
    switch (systemErrno) {
    case EACCES:
    case EPERM: return PlainReason(SQLITE_PERM);
    case EMFILE:
    case ENFILE: return QStringLiteral("too many files are open");
    case EEXIST: return QStringLiteral("a file of that name is already there");
    case ENOSPC:
    case EDQUOT: return PlainReason(SQLITE_FULL);
    case EROFS: return QStringLiteral("the disk is read-only");
    case EIO: return PlainReason(SQLITE_IOERR);
    case ENOMEM: return PlainReason(SQLITE_NOMEM);
    default: {
        QString text = QString::fromLocal8Bit(std::strerror(systemErrno));
        if (!text.isEmpty())
            text[0] = text[0].toLower();
        return text;
    }
    }
}

QString UnreadableReason(int sqliteCode, int systemErrno)
{
    switch (systemErrno) {
    case EACCES:
    case EPERM:
    case EMFILE:
    case ENFILE: return SystemReason(systemErrno);
    default: return PlainReason(sqliteCode);
    }
}

bool TellsNothingAboutFile(int sqliteCode, int systemErrno)
{
    switch (sqliteCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT: return true;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR: return systemErrno == EMFILE || systemErrno == ENFILE || systemErrno == ENOMEM;
    default: return false;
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
    if (look.finding == Stop::Removed || look.finding == Stop::Replaced)
        look.finding = ConfirmLoss(file, look.finding);
    if (look.finding != Stop::None)
        return look;
    look = lookAtBytes(db);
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
        look = lookAtBytes(db);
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

void BeginSession(const QString& file)
{
    State& s = state();
    forgetCheck(s);
    std::unique_ptr<Database> earlier;
    {
        struct stat st {};
        const bool known = ::stat(QFile::encodeName(file).constData(), &st) == 0;
        std::lock_guard lock(s.mutex);
        earlier = std::move(s.keeper);
        s.checkFile = file;
        s.sessionFile = file;
        s.sessionIdentityKnown = known;
        s.sessionDevice = st.st_dev;
        s.sessionInode = st.st_ino;
        s.scheduled = true;
    }
    earlier.reset();
    // Made as every connection is, once the file is the session's: it opens the file only
    // while the path names it.
    auto keeper = std::make_unique<Database>();
    if (keeper->Connect(file)) {
        std::lock_guard lock(s.mutex);
        s.keeper = std::move(keeper);
    }
    // The path, its folder, and the folder of the real file where the path is a link. The
    // watcher opens none of them: it asks the system to tell of changes.
    delete std::exchange(s.watcher, nullptr);
    if (QCoreApplication::instance()) {
        const QFileInfo info(file);
        QStringList paths{file, info.absolutePath()};
        const QString real = info.canonicalFilePath();
        if (!real.isEmpty())
            paths << QFileInfo(real).absolutePath();
        paths.removeDuplicates();
        s.watcher = new QFileSystemWatcher(paths);
        QObject::connect(s.watcher, &QFileSystemWatcher::fileChanged, s.watcher, [] { pathChanged(); });
        QObject::connect(s.watcher, &QFileSystemWatcher::directoryChanged, s.watcher, [] { pathChanged(); });
    }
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

void EndSession()
{
    State& s = state();
    delete std::exchange(s.watcher, nullptr);
    // The whole-file check ends first: its read would keep the log from being emptied.
    forgetCheck(s);
    SettleLostFile();
    // What the session found at its very end (its file lost at quit) is still said.
    SayStopNotice();
    std::unique_ptr<Database> keeper;
    bool logLeft;
    {
        std::lock_guard lock(s.mutex);
        keeper = std::move(s.keeper);
        logLeft = s.logLeftAtPath;
        s.stoppedFile.clear();
        s.stop = Stop::None;
        s.stopReason.clear();
        s.stopCode = 0;
        s.afterSave = s.noticeDue = s.changeJustSaved = s.lossFinal = false;
        s.writeBackDue = s.writeBackTried = s.logEmptied = false;
        s.logSeen = s.logLeftAtPath = s.logLeftTold = false;
        s.writtenBack = {};
        sqlite3_close(std::exchange(s.snapshot, nullptr));
        s.sessionFile.clear();
        s.sessionIdentityKnown = false;
        s.readOnlyFile.clear();
        s.readOnlyCode = 0;
        s.readOnlyReason.clear();
    }
    // The lost file's log that stays beside the path with pages in it must not meet a file put
    // there: said again as Corvella quits.
    if (logLeft && keeper && keeper->isConnected())
        Ui::MsgBox(logLeftNotice(QFile::decodeName(sqlite3_filename_wal(sqlite3_db_filename(keeper->handle(), "main")))));
    // The session's connection closes last: as every close, it moves a log into the file and
    // removes it, unless the file was removed or replaced (SQLite then leaves both alone).
}

} // namespace corvella
