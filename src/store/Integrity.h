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

// The whole-file check (SQLite's quick check) of the file that start-up opened. Scheduling
// makes it due: the first statement that would write to the file waits for its verdict
// (starting it when it has not started). Starting runs it on a connection of its own in a
// worker thread; the verdict reaches the GUI thread through its event loop.
void ScheduleFileCheck(const QString& file);
void StartFileCheck();
// Waits for the verdict on the file when a check of it is due, and takes it in.
void AwaitFileCheck(const QString& file);
// Stops a check that is running, waits for its thread and forgets the check and any damage
// found (at quit, and between tests).
void EndFileCheck();

} // namespace corvella
