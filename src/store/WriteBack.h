#pragma once
// Writing the records of a database file that was removed while the program had it open back
// to its path, from a connection that still reads it.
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
    // The failure is of the moment (too many files open, memory short, the file busy): the
    // records can be written back later.
    bool again = false;
    // The removed file itself was found back at the path: nothing needed writing.
    bool putBack = false;
};

// Copies every record that `source` reads (SQLite's backup of its main database) into a new
// file in the folder of `file`, and moves it to `file` while nothing stands there. The new file
// never meets a log or journal that is not its own: where one of the removed file's (its
// "-wal", "-shm" or "-journal") still stands beside the path, or the path is taken, it goes
// beside under another name ("Corvella-recovered.sqlite", then "Corvella-recovered-2.sqlite"
// and on). Nothing is written over an existing file, and a copy that fails leaves nothing.
WrittenBack WriteRecordsBack(sqlite3* source, const QString& file);

} // namespace corvella
