#include "store/Connection.h"

#include "platform/Ui.h"
#include "store/Shared.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <cerrno>
#include <unistd.h>

namespace corvella {

bool OpenDatabase(Database& db, const QString& failureMessage)
{
    db.DatabaseFile = code::DBFile;
    if (db.Connect())
        return true;
    Ui::MsgBox(failureMessage);
    return false;
}

namespace {

// The tables of the system; a file without one of them is not its database.
const char* const kTables[] = {"Delivery", "App", "Building", "Restaurant", "Cuisine", "Bonus", "Deposit",
                               "Expense", "Expense_Category", "Journal", "Journal_Prefs", "Settings",
                               "WindowPositions"};

} // namespace

FileProblem ProblemOf(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return {FileProblem::Busy, PlainReason(code)};
    case SQLITE_READONLY: return {FileProblem::ReadOnly, PlainReason(code)};
    default: return {FileProblem::Broken, PlainReason(code)};
    }
}

FileProblem CheckDatabaseFile(const QString& path)
{
    Database db;
    if (!db.Connect(path)) {
        // The operating system's refusal says more than "cannot open".
        if ((db.ErrorCode() & 0xff) == SQLITE_CANTOPEN && ::access(QFile::encodeName(path).constData(), R_OK) != 0
            && errno == EACCES)
            return ProblemOf(SQLITE_PERM);
        return ProblemOf(db.ErrorCode());
    }
    sqlite3* h = db.handle();
    for (const char* table : kTables) {
        sqlite3_stmt* head = nullptr;
        const QByteArray sql = QByteArray("SELECT * FROM \"") + table + "\" LIMIT 1";
        if (sqlite3_prepare_v2(h, sql.constData(), -1, &head, nullptr) != SQLITE_OK) {
            const int code = sqlite3_extended_errcode(h);
            sqlite3_finalize(head);
            if (code != SQLITE_ERROR)
                return ProblemOf(code);
            return {FileProblem::Broken, QStringLiteral("the file is not a Corvella database (the table %1 is missing)")
                                             .arg(QLatin1String(table))};
        }
        const int rc = sqlite3_step(head);
        sqlite3_finalize(head);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return ProblemOf(sqlite3_extended_errcode(h));
    }
    // Taking the write lock waits for a writer that holds it; nothing is written.
    if (sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return ProblemOf(sqlite3_extended_errcode(h));
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    if (sqlite3_db_readonly(h, "main") == 1)
        return ProblemOf(SQLITE_READONLY);
    // Every change goes through a journal file beside the database.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::access(folder.constData(), W_OK) != 0)
        return {FileProblem::ReadOnly, QStringLiteral("the folder that holds the database is read-only")};
    return {};
}

} // namespace corvella
