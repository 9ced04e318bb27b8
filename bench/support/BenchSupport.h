// What every benchmark shares: a quiet message sink, the offscreen start, the command line,
// and the temporary database built from data/schema.sql with SQLite's C API. The rows come
// from DataGenerator, the window-beside-bare-query timing from Compare.
#pragma once

#include "platform/Ui.h"
#include "store/Database.h"

#include <QApplication>
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <random>
#include <sqlite3.h>

namespace corvella::bench {

// Answers No to every question and counts the messages, echoing each to stderr.
class QuietSink : public UiSink {
public:
    int messages = 0;
    void message(const QString& text) override;
    bool confirm(const QString&) override { return false; }
    bool question(const QString&) override { return false; }
    void beep() override {}
    int execModal(QDialog*) override { return 0; }
    void openUrl(const QString&) override {}
    void openFolder(const QString&) override {}
    void setClipboard(const QString&) override {}
    QString clipboard() override { return {}; }
};

// Runs offscreen unless QT_QPA_PLATFORM says otherwise; call before making the QApplication.
void preferOffscreen();

// Installs a QuietSink as the Ui sink and returns it (the Ui owns it).
QuietSink* installQuietSink();

// What a bench's command line may say:
//   --deliveries N   the size of the generated database (default 100000)
//   --runs N         timed runs of each side after the warm-up (default 5)
//   --schema FILE    the schema to build from (default data/schema.sql of this tree)
// and, after the options, names (a bench's choice among its cases).
struct Options {
    int deliveries = 100000;
    int runs = 5;
    QString schema;
    QStringList names;
};
Options parseOptions(int argc, char** argv);

// Prints "what: SQLite's message" to stderr and ends the bench.
[[noreturn]] void fail(const char* what, sqlite3* db);

// Runs SQL text that must succeed; on failure fails with `what`.
void exec(sqlite3* db, const QByteArray& sql, const char* what = "exec");
inline void exec(sqlite3* db, const QString& sql, const char* what = "exec") { exec(db, sql.toUtf8(), what); }
inline void exec(sqlite3* db, const char* sql, const char* what = "exec") { exec(db, QByteArray(sql), what); }

// Creates the database at path from the schema; the caller closes it with sqlite3_close.
sqlite3* createDatabase(const QString& path, const QString& schemaPath);

// The first `count` (at most five) delivery apps: DoorDash, Uber Eats, Grubhub, Postmates, Caviar.
void insertApps(sqlite3* db, int count);

// A statement that must prepare; step() must finish (SQLITE_DONE) and resets for the next row.
class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    void bind(int k, const QByteArray& text);
    void bindStatic(int k, const char* text);
    void bind(int k, int value);
    void bind(int k, double value);
    void step();

private:
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
};

// A delivery's pay and tips as the benches draw them: pay $2.00 to $10.99, an app tip on three
// deliveries in four, a cash tip on one in five.
struct Money {
    double pay;
    double tipApp;
    double tipCash;
    double tipTotal() const { return tipApp + tipCash; }
    double revenue() const { return pay + tipApp + tipCash; }
};
Money drawMoney(std::mt19937& rng);

struct DataSummary;

// What a bench's main starts with: the application (offscreen unless QT_QPA_PLATFORM says
// otherwise), a QuietSink, its options and a temporary folder for the database.
class Session {
public:
    Session(int& argc, char** argv);
    // A database file in the temporary folder.
    QString databasePath(const QString& name = QStringLiteral("Corvella.sqlite")) const;
    // Generates the options' number of deliveries into databasePath(), makes it the
    // program's database (code::DBFile) and shows the frame.
    DataSummary generateAndShow();

private:
    bool m_offscreen;

public:
    QApplication app;
    QuietSink* sink;
    const Options options;

private:
    QTemporaryDir m_dir;
};

} // namespace corvella::bench
