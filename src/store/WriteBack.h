#pragma once
// Writing the records of a database file that lost its name while the program had it open (it
// was removed, or another file was put in its place) to a new file, from a connection that
// still reads it.
#include <QString>
#include <QStringList>

struct sqlite3;

namespace corvella {

struct WrittenBack {
    // Where the records went: the path itself, or a new file beside it; empty when they could
    // not be written.
    QString file;
    // The files at the path that kept the records from going there: a log or a journal left by
    // the removed file (its names, "Corvella.sqlite-wal"), or a file put at the path meanwhile.
    QStringList inTheWay;
    // Why nothing was written, in the driver's words ("the disk is full").
    QString failure;
    // The removed file itself was found back at the path: nothing needed writing.
    bool putBack = false;
    // The file that the session opened still has a name of its own elsewhere (another file was
    // put at the path, and the file was moved or has a second name): its records are there.
    bool stillNamed = false;
    // The driver chose where the records went (as Corvella quit).
    bool chosen = false;
};

// Copies every record that `source` reads (SQLite's backup of its main database) into a new
// file in the folder of `file`, and moves it to `file` while nothing stands there. The new file
// never meets a log or journal that is not its own: where one of the removed file's (its
// "-wal", "-shm" or "-journal") still stands beside the path, or the path is taken, it goes
// beside under another name ("Corvella-recovered.sqlite", then "Corvella-recovered-2.sqlite"
// and on). A folder that is gone is made again. Nothing is written over an existing file, and
// a copy that fails leaves nothing.
WrittenBack WriteRecordsBack(sqlite3* source, const QString& file);
// The same into exactly `target`, in a folder that exists; a name that is taken fails.
WrittenBack WriteRecordsTo(sqlite3* source, const QString& target);

// For tests: the system's error number that the making of the new file ("make") or the giving
// of its name ("name") in the folder fails with; 0 lets the step run.
inline int (*WriteBackFault)(const char* step, const QString& folder) = nullptr;

} // namespace corvella
