#include "store/Connection.h"

#include "platform/Failure.h"
#include "platform/Ui.h"
#include "platform/Window.h"
#include "store/Integrity.h"
#include "store/Shared.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <cerrno>
#include <unistd.h>

namespace corvella {

namespace {

// Connects db to code::DBFile; on failure says why (see OpenDatabase), and with
// `windowOpening` also why a window shows nothing once the session has lost its file.
bool connectToSessionFile(Database& db, const QString& failureMessage, bool windowOpening)
{
    db.DatabaseFile = code::DBFile;
    if (db.Connect())
        return true;
    if (!SavingStopped(db.DatabaseFile)) {
        // A failure of the moment (too many files open) says what it was, as it stops nothing.
        Ui::MsgBox(TellsNothingAboutFile(db.ErrorCode(), db.SystemErrno()) ? WithCause(failureMessage, PlainReason(db))
                                                                           : failureMessage);
    } else if (windowOpening && LostTheFile(db.DatabaseFile) && !StopNoticeDue()) {
        Ui::MsgBox(WithCause(failureMessage, StopCause(db.DatabaseFile)));
    }
    return false;
}

} // namespace

bool OpenDatabase(Database& db, const QString& failureMessage)
{
    return connectToSessionFile(db, failureMessage, true);
}

bool OpenRoutineDatabase(Database& db)
{
    return connectToSessionFile(db, kCantOpenCorvella, false);
}

bool SaveRefusedByStop(const Database& db)
{
    const QString refusal = StopRefusal(db.DatabaseFile);
    if (refusal.isEmpty())
        return false;
    Ui::MsgBox(refusal);
    return true;
}

void ReadFailed(const Database& db)
{
    if (!db.isConnected())
        throw ToldFailure("no connection");
    throw std::runtime_error(db.ErrorMessage().toStdString());
}

bool CountGuard(Window& window, Database& db, const QString& countSql, const QString& none)
{
    RecordSet count = db.SQLSelect(countSql);
    if (!count) {
        window.Close();
        ReadFailed(db);
    }
    if (count.AtEnd() || count.Field(QStringLiteral("count")).IntegerValue() == 0) {
        window.Close();
        Ui::MsgBox(none);
        return false;
    }
    return true;
}

std::optional<bool> HasRows(Database& db, const QString& table)
{
    RecordSet rs = db.SQLSelect(QStringLiteral("Select 1 from %1 limit 1").arg(table));
    if (!rs)
        return std::nullopt;
    return !rs.AtEnd();
}

namespace {

// The tables of the system and every column that its statements name; a file without one
// of them is not its database.
struct TableColumns {
    const char* table;
    const char* columns;   // separated by blanks
};
const TableColumns kTables[] = {
    {"Delivery", "ID Date Time Name Address Building_ID Restaurant_ID App_ID Pay Tip_App Tip_Cash Tip_Total Revenue "
                 "Notes Recon_Pay Recon_Tip"},
    {"App", "ID Name Abbreviation ListOrder Active"},
    {"Building", "ID Name Address Notes"},
    {"Restaurant", "ID Name Cuisine_ID Active Description"},
    {"Cuisine", "ID Name"},
    {"Bonus", "ID Date Name App_ID Amount Recon Notes"},
    {"Deposit", "ID Date App_ID Amount Recon PostmatesFee Notes"},
    {"Expense", "ID Date Name Amount Expense_Category_ID Notes"},
    {"Expense_Category", "ID Name Description"},
    {"Journal", "ID Date Hours_Worked Custom1 Custom2 Custom3 Custom4 Custom5 Custom6 Custom7 Custom8 Custom9 "
                "Custom10 Notes"},
    {"Journal_Prefs", "Column1 Column2 Column3 Column4 Column5 Column6 Column7 Column8 Column9 Column10"},
    {"Settings", "ShowQuickStart FirstRun SampleMode SendChartsToBrowser StiffThreshold TipAppThreshold "
                 "TipCashThreshold TipAppTotalOrAve TipCashTotalOrAve PostmatesFee PostmatesHistoricalDeposits "
                 "PostmatesHistoricalDeliveries"},
    {"WindowPositions", "ID Name Top Left Height Width List1Columns List2Columns App StartDate EndDate Misc1 "
                        "Threshold Open"},
};

bool folderWritable(const QString& path)
{
    return ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) == 0;
}

} // namespace

FileProblem ProblemOf(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return {FileProblem::Busy, PlainReason(code), code};
    case SQLITE_READONLY:
        // A change left unfinished in a file that cannot be written keeps it from being read.
        if (code == SQLITE_READONLY_ROLLBACK)
            return {FileProblem::Unfinished,
                    QStringLiteral("the database is read-only, and a change left unfinished in it must be undone "
                                   "before it can be read"),
                    code};
        return {FileProblem::ReadOnly, PlainReason(code), code};
    default: return {FileProblem::Broken, PlainReason(code), code};
    }
}

FileProblem CheckDatabaseFile(const QString& path)
{
    // SQLite keeps the journal and the log beside the real file, where the path is a link.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString real = canonical.isEmpty() ? path : canonical;
    Database db;
    if (!db.Connect(path)) {
        // The operating system's refusal says more than "cannot open".
        if ((db.ErrorCode() & 0xff) == SQLITE_CANTOPEN && ::access(QFile::encodeName(path).constData(), R_OK) != 0
            && errno == EACCES)
            return ProblemOf(SQLITE_PERM);
        // A change left unfinished can only be undone where the journal beside the file can go.
        if (QFileInfo::exists(real + QStringLiteral("-journal")) && !folderWritable(real))
            return {FileProblem::Unfinished,
                    QStringLiteral("the folder that holds the database is read-only, and a change left unfinished "
                                   "in the database must be undone before it can be read"),
                    SQLITE_READONLY_DIRECTORY};
        // A file that cannot even be read for being read-only (in WAL mode, where its folder
        // cannot take the shared-memory file) cannot serve a session at all.
        const int primary = db.ErrorCode() & 0xff;
        if ((primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY) && !folderWritable(real))
            return {FileProblem::Unfinished, PlainReason(SQLITE_READONLY_DIRECTORY), SQLITE_READONLY_DIRECTORY};
        FileProblem problem = ProblemOf(db.ErrorCode());
        if (problem.kind == FileProblem::ReadOnly)
            problem.kind = FileProblem::Unfinished;
        return problem;
    }
    sqlite3* h = db.handle();
    // The check writes nothing, not even the log's pages into the file when it closes.
    sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    auto notCorvella = [](const QString& what) {
        return FileProblem{FileProblem::Broken, QStringLiteral("the file is not a Corvella database (%1)").arg(what)};
    };
    for (const TableColumns& t : kTables) {
        const QLatin1String table(t.table);
        sqlite3_stmt* head = nullptr;
        const QByteArray sql = QByteArray("SELECT * FROM \"") + t.table + "\" LIMIT 1";
        if (sqlite3_prepare_v2(h, sql.constData(), -1, &head, nullptr) != SQLITE_OK) {
            const int code = sqlite3_extended_errcode(h);
            sqlite3_finalize(head);
            if (code != SQLITE_ERROR)
                return ProblemOf(code);
            return notCorvella(QStringLiteral("the table %1 is missing").arg(table));
        }
        const int rc = sqlite3_step(head);
        sqlite3_finalize(head);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return ProblemOf(sqlite3_extended_errcode(h));
        for (const QByteArray& column : QByteArray(t.columns).split(' '))
            if (sqlite3_table_column_metadata(h, "main", t.table, column.constData(), nullptr, nullptr, nullptr,
                                              nullptr, nullptr)
                != SQLITE_OK)
                return notCorvella(QStringLiteral("the column %1.%2 is missing").arg(table, QLatin1String(column)));
        // The session runs on the one row of settings.
        if (rc == SQLITE_DONE && table == QLatin1String("Settings"))
            return notCorvella(QStringLiteral("the Settings table has no row"));
    }
    // A file cut or partly overwritten may still read: its size and header say so.
    const FileLook look = LookAtFile(h, path);
    if (look.finding == Stop::Damaged)
        return ProblemOf(SQLITE_CORRUPT);
    if (look.finding == Stop::Unreadable)
        return ProblemOf(look.code);
    // Taking the write lock waits for a writer that holds it; nothing is written.
    if (sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return ProblemOf(sqlite3_extended_errcode(h));
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    if (sqlite3_db_readonly(h, "main") == 1)
        return ProblemOf(SQLITE_READONLY);
    // Every change goes through a journal file beside the database.
    if (!folderWritable(real))
        return {FileProblem::ReadOnly, PlainReason(SQLITE_READONLY_DIRECTORY), SQLITE_READONLY_DIRECTORY};
    return {};
}

} // namespace corvella
