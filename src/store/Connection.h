#pragma once
// Opening a window's or routine's own connection to the database file, and the check of
// the file that start-up makes before anything is read from it.
#include "store/Database.h"

#include <optional>

namespace corvella {

class Window;

// The two texts a failed connection shows, depending on the window.
inline const QString kCantOpenDatabase = QStringLiteral("Can't open database file.");
inline const QString kCantOpenCorvella = QStringLiteral("Can't open Corvella.sqlite database file.");

// Connects db to code::DBFile; on failure shows the given message and returns false (with
// its cause when the failure is of the moment, such as too many files open). A failure that
// stops the session shows no message of its own: the stop's notice is said by what meets the
// stop next (a refusal, a catch-all), or else once the event loop runs; after the notice, a
// connection refused since the file was removed or replaced shows the message with that cause.
bool OpenDatabase(Database& db, const QString& failureMessage = kCantOpenCorvella);
// The connection of a routine of the program's own rather than of a window that opens (the
// configuration saved, the window set read at start, the layout saved at quit): as
// OpenDatabase, but a session that has stopped saving says nothing here, since what the
// routine goes on to do says why (a refused write), or nothing needs saying.
bool OpenRoutineDatabase(Database& db);

// Ends the method whose read from db failed, in its catch-all (see Try): a connection that
// failed was told when it failed (nothing more is said), damage is told by its one notice,
// and any other failure by the catch-all's message with its cause. Never a message that
// records are missing: that is said only by a read that succeeded and found none.
[[noreturn]] void ReadFailed(const Database& db);

// The first step of every save: in a session that has stopped saving to its file, says why
// (the stop's notice while it is due, else "Not saved: ..." with its cause) and gives true, so
// that the save ends before it checks what was typed; false while the session saves.
bool SaveRefusedByStop(const Database& db);

// The count guard of a window that has nothing to show without rows of a table: true when
// the count query (its one column named "count") finds some. None: the window closes and
// says `none` ("Please enter some deliveries first."). A count that cannot be read: the
// window closes and the method ends in its catch-all (ReadFailed).
bool CountGuard(Window& window, Database& db, const QString& countSql, const QString& none);

// Whether the table holds a row, read now; nothing when the read fails (db's error says
// why). A list or popup that a failed read left empty is no proof that the table is: a
// message that rows are missing waits for this answer.
std::optional<bool> HasRows(Database& db, const QString& table);

// What keeps a database file from serving a session.
struct FileProblem {
    enum Kind {
        None,       // the file can be read and written
        Busy,       // another connection kept its lock longer than the busy timeout
        ReadOnly,   // the file can be read but not written
        Unfinished, // a change left unfinished cannot be undone, since the file or its folder is read-only
        Broken,     // the file cannot be opened or read, or is not a Corvella database
        Unlocked,   // no lock keeps a second instance off the file, so nothing may be written
    };
    Kind kind = None;
    QString reason;   // in the driver's words, for a message ("the file is not a database")
    int code = 0;     // SQLite's result code that stands for it (ReadOnly: what refuses the session's writes)
};

// The problem an SQLite result code stands for: busy, read-only, or broken.
FileProblem ProblemOf(int sqliteCode);

// Opens the file as every connection does, reads the head of every table of the system,
// looks for every column the system uses and for the row of settings, and asks for the
// write lock, waiting for other connections' locks as the busy timeout allows. Writes
// nothing: the write lock is given back at once.
FileProblem CheckDatabaseFile(const QString& path);

} // namespace corvella
