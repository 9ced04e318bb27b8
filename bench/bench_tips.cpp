// The Aces and Stiffs loads over years of deliveries, timed beside the plain query of the
// deliveries they fold (every column read through the store layer).
//
//   bench_tips [schema.sql]
//
// Prints the times and, last, "ratio N": the slowest window load over the plain query.
#include "platform/Ui.h"
#include "platform/Window.h"
#include "shell/Code.h"
#include "store/Database.h"
#include "tips/Aces.h"
#include "tips/Stiffs.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <sqlite3.h>

using namespace corvella;

namespace {

class QuietSink : public UiSink {
public:
    int messages = 0;
    void message(const QString& text) override
    {
        ++messages;
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    bool confirm(const QString&) override { return false; }
    bool question(const QString&) override { return false; }
    void beep() override {}
    int execModal(QDialog*) override { return 0; }
    void openUrl(const QString&) override {}
    void openFolder(const QString&) override {}
    void setClipboard(const QString&) override {}
    QString clipboard() override { return {}; }
};

constexpr int kDeliveries = 100000;
constexpr int kCustomers = 6000;

void fail(const char* what, sqlite3* db)
{
    std::fprintf(stderr, "%s: %s\n", what, db ? sqlite3_errmsg(db) : "");
    std::exit(1);
}

void buildDatabase(const QString& path, const QString& schemaPath)
{
    QFile schema(schemaPath);
    if (!schema.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the schema %s\n", qPrintable(schemaPath));
        std::exit(1);
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        fail("open", db);
    if (sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("schema", db);
    if (sqlite3_exec(db,
                     "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES"
                     " (1,'DoorDash','DD',1,'True'),(2,'Uber Eats','UE',2,'True'),(3,'Grubhub','GH',3,'True');",
                     nullptr, nullptr, nullptr)
        != SQLITE_OK)
        fail("apps", db);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO Delivery (Date, Time, Name, Address, App_ID, Pay, Tip_App, Tip_Cash, Tip_Total,"
                           " Revenue, Recon_Pay, Recon_Tip) VALUES (?,?,?,'1 Main St',?,?,?,?,?,?,1,1)",
                           -1, &st, nullptr)
        != SQLITE_OK)
        fail("prepare", db);
    std::mt19937 rng(20261212);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // About six years of work, 45 deliveries a day; a tenth of the customers order often,
    // and one delivery in twenty has no name taken.
    const QDate first(2020, 1, 1);
    for (int i = 0; i < kDeliveries; ++i) {
        const QByteArray date = first.addDays(i / 45).toString(Qt::ISODate).toUtf8();
        const QByteArray time = QString::asprintf("%02d%02d", 10 + int(rng() % 12), int(rng() % 60)).toUtf8();
        const int c = rng() % 2 ? int(rng() % (kCustomers / 10)) : int(rng() % kCustomers);
        const QByteArray name = rng() % 20 == 0 ? QByteArray("???") : QString::asprintf("Customer %04d", c).toUtf8();
        const double pay = double(200 + rng() % 900) / 100.0;
        const double tipApp = (rng() % 4 == 0) ? 0.0 : double(rng() % 800) / 100.0;
        const double tipCash = (rng() % 5 == 0) ? double(rng() % 500) / 100.0 : 0.0;
        int k = 1;
        sqlite3_bind_text(st, k++, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, k++, time.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, k++, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, k++, 1 + int(rng() % 3));
        sqlite3_bind_double(st, k++, pay);
        sqlite3_bind_double(st, k++, tipApp);
        sqlite3_bind_double(st, k++, tipCash);
        sqlite3_bind_double(st, k++, tipApp + tipCash);
        sqlite3_bind_double(st, k++, pay + tipApp + tipCash);
        if (sqlite3_step(st) != SQLITE_DONE)
            fail("insert", db);
        sqlite3_reset(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The deliveries the reports fold, every column read.
qint64 plainQuery(Database& db)
{
    QElapsedTimer t;
    t.start();
    RecordSet rs = db.SQLSelect(QStringLiteral("Select * From Delivery Where Name<>? Order By Date, Time"), {"???"});
    if (!rs) {
        std::fprintf(stderr, "plain query failed: %s\n", qPrintable(db.ErrorMessage()));
        std::exit(1);
    }
    qint64 checksum = 0;
    for (; !rs.AtEnd(); rs.MoveNext())
        for (int c = 0; c < rs.FieldCount(); ++c)
            checksum += rs.IdxField(c).StringValue().size();
    if (checksum == 0)
        std::fprintf(stderr, "no data read\n");
    return t.nsecsElapsed();
}

qint64 best(const std::function<void()>& load)
{
    load();
    qint64 fastest = -1;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        load();
        // The list view takes in the new rows when control returns to the event loop.
        QCoreApplication::processEvents();
        const qint64 ns = t.nsecsElapsed();
        fastest = fastest < 0 ? ns : std::min(fastest, ns);
    }
    return fastest;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto sinkOwner = std::make_unique<QuietSink>();
    QuietSink* sink = sinkOwner.get();
    Ui::setSink(std::move(sinkOwner));

    const QString schemaPath = argc > 1
        ? QString::fromLocal8Bit(argv[1])
        : QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../data/schema.sql"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvella.sqlite"));
    buildDatabase(path, schemaPath);
    code::DBFile = path;
    code::StiffThreshold = 1;
    code::TipCashTotalOrAve = QStringLiteral("ave");

    Database db;
    if (!db.Connect(path)) {
        std::fprintf(stderr, "cannot connect\n");
        return 1;
    }
    auto* aces = Window::instance<Aces>();
    auto* stiffs = Window::instance<Stiffs>();
    const qint64 plain = best([&] { plainQuery(db); });
    const qint64 allTips = best([&] { aces->LoadAces(); });
    const int acesRows = aces->theList->ListCount();
    aces->rbCash->setChecked(true);
    const qint64 cashTips = best([&] { aces->LoadAces(); });
    const qint64 multi = best([&] { stiffs->LoadStiffs(); });
    const int stiffsRows = stiffs->theList->ListCount();
    if (sink->messages != 0 || acesRows == 0 || stiffsRows == 0) {
        std::fprintf(stderr, "unexpected: %d messages, %d aces, %d stiffs\n", sink->messages, acesRows, stiffsRows);
        return 1;
    }
    std::printf("deliveries: %d, customers listed: Aces %d, Stiffs %d\n", kDeliveries, acesRows, stiffsRows);
    std::printf("plain query (SQLSelect + every column): %.1f ms\n", plain / 1e6);
    std::printf("Aces, all tips (LoadAces): %.1f ms\n", allTips / 1e6);
    std::printf("Aces, cash tips (LoadAces): %.1f ms\n", cashTips / 1e6);
    std::printf("Stiffs, multi (LoadStiffs): %.1f ms\n", multi / 1e6);
    std::printf("ratio %.2f\n", double(std::max({allTips, cashTips, multi})) / double(plain));
    aces->Close();
    stiffs->Close();
    return 0;
}
