// What every benchmark shares: a quiet message sink, the offscreen start, the temporary
// database built from data/schema.sql with SQLite's C API, and the best-of-N timer.
// Each bench keeps its own rows and its own measurements.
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

// The schema named by the first argument, else data/schema.sql of this source tree.
QString schemaPath(int argc, char** argv);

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

// The date of the i-th delivery when a driver makes `perDay` a day from 2020-01-01, as yyyy-MM-dd.
QByteArray deliveryDate(int i, int perDay = 45);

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

// The first day of the benches' years of work.
inline QDate firstDay() { return QDate(2020, 1, 1); }

// What a bench's main starts with: the application (offscreen unless QT_QPA_PLATFORM says
// otherwise), a QuietSink, the schema to build from and a temporary folder for the database.
class Session {
public:
    Session(int& argc, char** argv);
    // A database file in the temporary folder.
    QString databasePath(const QString& name = QStringLiteral("Corvella.sqlite")) const;

private:
    bool m_offscreen;

public:
    QApplication app;
    QuietSink* sink;
    const QString schema;

private:
    QTemporaryDir m_dir;
};

// The rows of a query that must run; when it fails, prints "what failed: the message" and ends the bench.
RecordSet select(Database& db, const char* what, const QString& sql, const QVariantList& params = {});

// Best time in nanoseconds of `runs` runs of `run` (each followed by a pass of the event loop,
// where list views take in new rows), after one run to warm up.
qint64 bestNs(const std::function<void()>& run, int runs = 5);

} // namespace corvella::bench
