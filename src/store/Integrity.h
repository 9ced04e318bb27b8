#pragma once
// The session's file, and what stops the session from saving to it: damage (found by any
// statement that meets SQLite's "damaged" or "not a database" result, by the whole-file check
// that start-up runs in the background, or by the look at the file before a write), the file
// removed or replaced under the running program, or a file that can no longer be opened or
// read. Each is said once for the whole run; from then on nothing more is written to the
// file, and the session goes on read-only, so that the records can still be looked at.
//
// Nothing here opens a descriptor of its own on the database file: closing one would drop
// every lock that the process's SQLite connections hold on it. The file is looked at through
// a connection's own handle, or by its path (stat) where nothing is read.
//
// The session keeps a connection of its own to its file for the whole run (BeginSession), so
// that the records stay within reach through it whatever happens to the path: a file removed
// while the session runs is written back from it.
#include <QString>

struct sqlite3;

namespace corvella {

// Why the session stopped saving to its file.
enum class Stop {
    None,
    Damaged,      // the bytes show it: no SQLite header, a size that no page count gives, ...
    Removed,      // the path names no file any more
    Replaced,     // the path names another file than the one the session opened
    Unreadable,   // the file can no longer be opened or read (permissions, too many open files)
};

// The one notice of a damaged file, with its path and what to do.
QString DamageNotice(const QString& file);
// The notice of damage found just after a change went into the file: the change was saved,
// nothing more will be.
QString DamageAfterSaveNotice(const QString& file);

// Whether an SQLite result code (primary or extended) says the file is damaged.
bool IsDamageCode(int sqliteCode);

// Whether the session found its file removed or replaced: from then on no connection opens the
// path again, since whatever stands there now is not the session's file (and SQLite would take
// up the session's log beside the path for it).
bool LostTheFile(const QString& file);
// Whether the notice of the stop is still to be said.
bool StopNoticeDue();
// Why the session stopped saving to the file, in the driver's words, to follow a colon: "the
// database file was removed while Corvella was running"; empty text while it saves.
QString StopCause(const QString& file);

// Notes that the session stops saving to the file, and why (for Unreadable, the reason in the
// driver's words and SQLite's result code): from now on no statement writes to it, and the
// notice is due. Unless a message takes it first (TakeStopNotice), it is said once the event
// loop runs again. Only the first stop of a run counts.
void NoteStopped(const QString& file, Stop why, const QString& reason = QString(), int sqliteCode = 0);
inline void NoteDamaged(const QString& file) { NoteStopped(file, Stop::Damaged); }
// Whether the session has stopped saving to the file, for any cause.
bool SavingStopped(const QString& file);
// The result code that refuses the writes of a stopped session: SQLITE_CORRUPT for damage,
// SQLITE_READONLY_DBMOVED for a file removed or replaced, the failure's own code for a file
// that cannot be read; 0 while the session saves.
int StopCode(const QString& file);
// Whether a failure with this code on the file is the stop's own (its cause or a refusal).
bool IsStopRefusal(const QString& file, int sqliteCode);
// The notice when it is due (it is then no longer due), else empty text. For a file removed
// or replaced, the work on the lost file is done first (see SettleLostFile), so that the
// notice says where the records went.
QString TakeStopNotice();
// The path was just found to have left the session's file (`found`: Removed or Replaced, as a
// look at it found it). In WAL mode the records are copied into memory and the log emptied into
// the file that the session opened, at once. A file that keeps a name elsewhere may be on its way
// back (moved away and straight back): the path is looked at again for a moment (a few hundred
// milliseconds at most), and when it names the session's file again, nothing has happened and
// None is given. Otherwise the loss is final: it is noted (unless another stop came first),
// and the lost file's log is taken from the path at once, before another program can have
// opened what now stands there. A loss already final is given as found, with no second look.
Stop ConfirmLoss(const QString& file, Stop found);
// The work on a file removed or replaced while the session runs, done through the session's
// own connection once no transaction of the session's holds the file (as soon as a watch on
// the path and its folder tells of the loss, when its notice is taken, at each refused save,
// and at the end of the session): the whole-file check stops; in WAL mode the lost file's log
// is emptied into the file the session opened (a checkpoint that failed, for any cause, is
// tried again), then its "-wal" and "-shm" are taken from the path, so that they never meet a
// file put there: only the session's own, as Corvella left them, while no other program holds
// the index (where they cannot be taken while they hold pages, the driver is told which files
// to delete, then and as Corvella quits); a file left with no name has its records written to
// a new file in its folder (at the path while it is free, else beside it, see
// WriteRecordsBack), while one that still has a name elsewhere needs nothing (in WAL mode, once
// its log went into it). Records that could not be written stay in memory, and are written
// from there at the next try.
void SettleLostFile();
// Before the program ends: records of a lost file that could not be written yet are tried
// again; while they still cannot be, the driver is told that quitting would lose them and
// chooses to try again, to write them to another place, or to stay. False: the driver stays.
bool KeepRecordsBeforeQuit();
// Whether a read through the connection would take up a journal or log standing at its path:
// it is not in WAL mode (a connection in WAL mode reads its own log through a descriptor of
// its own), and a "-journal" or "-wal" stands there. SQLite looks at the path at the start of
// every read of such a connection, and would roll a hot journal back into the connection's
// file or read it through the log; once the path names another file, neither is its own.
bool ReadWouldTakeUpLogAtPath(sqlite3* db);
// Says the notice when it is due.
void SayStopNotice();
// Why a write to a stopped file was refused: the notice while it is due (the refusal that
// first meets the stop says it in its place), then the short "Not saved: ..." with the
// cause; empty text when the session still saves to the file.
QString StopRefusal(const QString& file);

// A change just went into the file (a write outside a transaction, or a commit): damage found
// before the event loop runs again is said as found after the change was saved.
void NoteChangeSaved(const QString& file);

// The look at the session's file before a write, through the connection's own handle of it:
// the path still names the file that the session opened (its device and inode, by stat), and
// the bytes do not show damage: an SQLite header, a valid page size, a size that is a whole
// number of pages and, outside WAL mode (or in WAL mode with no log beside the file), a size
// not below the header's page count. A file that looks damaged is looked at again inside a
// read transaction, so that another program's write under way is never taken for damage.
// Cheap: a stat, the file's size and a read of its first 100 bytes.
struct FileLook {
    Stop finding = Stop::None;
    QString reason;   // Unreadable: why, in the driver's words
    int code = 0;     // Unreadable: SQLite's result code
};
FileLook LookAtFile(sqlite3* db, const QString& file);
// What the path alone tells of the session's file: Removed or Replaced, Unreadable when it
// cannot even be looked at, else None. Reads nothing.
FileLook LookAtPath(const QString& file);
// Why a file cannot be opened or read, in the driver's words, from SQLite's result code and
// the system's error number of the failure.
QString UnreadableReason(int sqliteCode, int systemErrno);
// A failure of the system's in the driver's words: "the disk is full", "too many files are open".
QString SystemReason(int systemErrno);
// Whether a failure tells nothing about the file: it is busy, memory or the process's share of
// open files ran short, or the work was stopped. It refuses the one read or write and stops
// nothing.
bool TellsNothingAboutFile(int sqliteCode, int systemErrno);

// The file that start-up checked and the session runs on.
bool IsSessionFile(const QString& file);
// Begins the session on the file that start-up checked: notes which file its path names now
// (device and inode), opens the session's own connection to it, watches the path and its
// folder, and schedules the whole-file check (see StartFileCheck).
void BeginSession(const QString& file);
// Ends the session: the watch ends, the work on a lost file is done if it is still due, the
// file check is stopped and forgotten, the session's connection closed, and what was found
// about the file forgotten (at quit, and between tests).
void EndSession();
// A session that start-up found unable to write to its file: every write is refused with
// this result code (SQLITE_READONLY, or SQLITE_READONLY_DIRECTORY when it is the folder),
// SQLite's own refusal or not, and the refusal says the reason given (by default the code's
// own). 0 when the session may write.
void NoteReadOnly(const QString& file, int sqliteCode, const QString& reason = QString());
int ReadOnlyCode(const QString& file);
QString ReadOnlyReason(const QString& file);
// A session without the lock that keeps a second instance off the file: it writes nothing,
// and each refused write gives the reason.
void NoteUnlocked(const QString& file, const QString& reason);

// The whole-file check (SQLite's quick check) of the session's file, made due when the session
// begins: the first statement that would write to the file waits for its verdict (starting it
// when it has not started). Starting runs it on a connection of its own in a worker thread,
// which opens the path only while it names the session's file; the verdict reaches the GUI
// thread through its event loop.
void StartFileCheck();
// Waits for the verdict on the file when a check of it is due, and takes it in.
void AwaitFileCheck(const QString& file);

} // namespace corvella
