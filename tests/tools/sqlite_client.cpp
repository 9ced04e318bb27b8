// Another program on a database file, as a database browser or a backup script would be:
// the tests start it beside a running session to see what the session leaves to others.
//
//   sqlite_client exclusive FILE [MS]
//                                  tries to take the write lock (BEGIN EXCLUSIVE), at once or
//                                  for up to MS milliseconds; prints "ok" (then gives it back)
//                                  or "busy"
//   sqlite_client visit FILE       opens the file, reads it and closes it; prints "ok"
//   sqlite_client value FILE SQL   prints the first column of the query's first row
//   sqlite_client hold FILE SQL    the same, then keeps the file open until its input ends
//   sqlite_client writes FILE STOP puts the file in WAL mode and, until the file STOP exists
//                                  (a minute at most), writes it in short transactions one
//                                  after the other, each adding a row to a table of its own
//                                  (OtherWrites) and holding the write lock a few milliseconds
//                                  before it commits; prints the number of transactions
//                                  committed
//
// Any other failure prints SQLite's message and exits with 1.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace {

int fail(sqlite3* db)
{
    std::printf("error: %s\n", db ? sqlite3_errmsg(db) : "cannot open");
    sqlite3_close(db);
    return 1;
}

// The write transactions of "writes": each takes the write lock, adds a row, keeps the lock
// for `hold`, commits and lets the file be for `pause`, until the file `stop` exists. A
// connection that reads the file while the lock is held and then asks to write meets it.
int writes(sqlite3* db, const char* stop)
{
    using namespace std::chrono;
    const auto hold = milliseconds(4);
    const auto pause = milliseconds(2);
    sqlite3_busy_timeout(db, 30000);
    sqlite3_stmt* mode = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) != SQLITE_OK
        || sqlite3_step(mode) != SQLITE_ROW
        || std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal") != 0)
        return sqlite3_finalize(mode), fail(db);
    sqlite3_finalize(mode);
    if (sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS OtherWrites (n INTEGER)", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(db);
    const auto end = steady_clock::now() + minutes(1);
    int count = 0;
    struct stat st;
    while (::stat(stop, &st) != 0 && steady_clock::now() < end) {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO OtherWrites VALUES (1)", nullptr, nullptr, nullptr)
            != SQLITE_OK)
            return fail(db);
        std::this_thread::sleep_for(hold);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail(db);
        ++count;
        std::this_thread::sleep_for(pause);
    }
    std::printf("%d\n", count);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool hold = argc > 1 && std::strcmp(argv[1], "hold") == 0;
    if (argc < 3 || ((hold || std::strcmp(argv[1], "value") == 0) && argc < 4)) {
        std::fprintf(stderr, "usage: sqlite_client exclusive|visit|value|hold|writes FILE [SQL|STOP]\n");
        return 2;
    }
    const char* what = argv[1];
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return fail(db);
    if (std::strcmp(what, "exclusive") == 0) {
        if (argc > 3)
            sqlite3_busy_timeout(db, std::atoi(argv[3]));
        const int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_BUSY) {
            std::printf("busy\n");
        } else if (rc == SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            std::printf("ok\n");
        } else {
            return fail(db);
        }
    } else if (std::strcmp(what, "visit") == 0) {
        if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail(db);
        std::printf("ok\n");
    } else if (std::strcmp(what, "writes") == 0) {
        if (argc < 4 || writes(db, argv[3]) != 0)
            return 1;
    } else if (hold || std::strcmp(what, "value") == 0) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, argv[3], -1, &st, nullptr) != SQLITE_OK)
            return fail(db);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            std::printf("%s\n", reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        else if (rc != SQLITE_DONE)
            return sqlite3_finalize(st), fail(db);
        sqlite3_finalize(st);
        if (hold) {
            std::fflush(stdout);
            while (std::getchar() != EOF) {
            }
        }
    } else {
        std::fprintf(stderr, "unknown: %s\n", what);
        return 2;
    }
    // Closing is what may move a log into the file and remove it, as any program's close does.
    return sqlite3_close(db) == SQLITE_OK ? 0 : 1;
}
