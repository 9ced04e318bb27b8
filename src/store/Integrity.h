#pragma once
// A damaged database file: found by any statement that meets SQLite's "damaged" or "not a
// database" result, or by the whole-file check that start-up runs in the background. Once
// found, the file is said to be damaged once for the whole run and nothing more is written
// to it: the session goes on read-only, so that the records can still be looked at.
#include <QString>

namespace corvella {

// The one notice of a damaged file, with its path and what to do.
QString DamageNotice(const QString& file);

// Whether an SQLite result code (primary or extended) says the file is damaged.
bool IsDamageCode(int sqliteCode);

// Notes that the file is damaged: from now on no statement writes to it, and the notice is
// due. Unless a message takes it first (TakeDamageNotice), it is said once the event loop
// runs again.
void NoteDamaged(const QString& file);
// Whether the file has been found damaged in this run.
bool FoundDamaged(const QString& file);
// The notice when it is due (it is then no longer due), else empty text.
QString TakeDamageNotice();
// Says the notice when it is due.
void SayDamageNotice();
// Why a write to a damaged file was refused: the notice while it is due (the refusal that
// first meets the damage says it in its place), then the short "Not saved: the database file
// is damaged."; empty text when the file is not known to be damaged.
QString DamageRefusal(const QString& file);

// Whether the file still looks whole, as far as its first 100 bytes and its size tell: an
// SQLite header, a valid page size, a size that is a whole number of pages and, where the
// header's page count is valid, a size that agrees with it (in WAL mode, while the log
// holds pages, a size not below it). Cheap: one stat and one read of 100 bytes.
bool FileLooksWhole(const QString& file);

// The file that start-up checked and the session runs on: a connection to it that later
// fails to open it finds it damaged.
bool IsSessionFile(const QString& file);
// A session that start-up found unable to write to its file: every write is refused with
// this result code (SQLITE_READONLY, or SQLITE_READONLY_DIRECTORY when it is the folder),
// SQLite's own refusal or not. 0 when the session may write.
void NoteReadOnly(const QString& file, int sqliteCode);
int ReadOnlyCode(const QString& file);

// The whole-file check (SQLite's quick check) of the file that start-up opened. Scheduling
// makes it due, and makes the file the session's file: the first statement that would write
// to the file waits for its verdict (starting it when it has not started). Starting runs it
// on a connection of its own in a worker thread; the verdict reaches the GUI thread through
// its event loop.
void ScheduleFileCheck(const QString& file);
void StartFileCheck();
// Waits for the verdict on the file when a check of it is due, and takes it in.
void AwaitFileCheck(const QString& file);
// Stops a check that is running, waits for its thread and forgets the check, the session's
// file and what was found about it (at quit, and between tests).
void EndFileCheck();

} // namespace corvella
