// The Deliveries window's "Not Recon." load of years of unreconciled deliveries, timed
// beside the plain query that returns the same rows through the store layer.
//
//   bench_deliveries [schema.sql]
//
// Prints both times and, last, "ratio N": the window's time over the plain query's.
#include "deliveries/Deliveries.h"
#include "platform/Ui.h"
#include "platform/Window.h"
#include "shell/Code.h"
#include "store/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sqlite3.h>
#include <vector>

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
    const QByteArray schemaSql = schema.readAll();

    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        fail("open", db);
    if (sqlite3_exec(db, schemaSql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("schema", db);
    const char* reference =
        "BEGIN;"
        "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES"
        " (1,'DoorDash','DD',1,'True'),(2,'Uber Eats','UE',2,'True'),(3,'Grubhub','GH',3,'True'),"
        " (4,'Postmates','PM',4,'True'),(5,'Caviar','CV',5,'True');"
        "INSERT INTO Building (ID, Name, Address) VALUES"
        " (1,'House',''),(2,'Harbor Tower','1 Harbor Way'),(3,'Elm Court','22 Elm St'),"
        " (4,'Westgate Plaza','3300 Westgate Pkwy'),(5,'Mill Lofts','9 Mill Rd'),(6,'Oak Flats','40 Oak Ave');"
        "INSERT INTO Restaurant (ID, Name, Cuisine_ID, Active) VALUES"
        " (1,'Golden Wok',1,'True'),(2,'Luigi''s',2,'True'),(3,'Taco Loco',3,'True'),"
        " (4,'Burger Barn',4,'True'),(5,'Sushi Zen',5,'True'),(6,'Curry House',6,'True'),"
        " (7,'Pho Real',7,'True'),(8,'Pita Pit Stop',8,'True');"
        "COMMIT;";
    if (sqlite3_exec(db, reference, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("reference rows", db);

    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO Delivery (Date, Time, Name, Address, Building_ID, Restaurant_ID, App_ID,"
                           " Pay, Tip_App, Tip_Cash, Tip_Total, Revenue, Notes, Recon_Pay, Recon_Tip)"
                           " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &st, nullptr)
        != SQLITE_OK)
        fail("prepare", db);
    std::mt19937 rng(20260612);
    const char* names[] = {"A. Rivera", "B. Chen", "C. Okafor", "D. Novak", "E. Haddad", "F. Silva", "G. Brooks"};
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // About six years of work, 45 deliveries a day in random order within the day.
    const QDate first(2020, 1, 1);
    for (int i = 0; i < kDeliveries; ++i) {
        const QByteArray date = first.addDays(i / 45).toString(Qt::ISODate).toUtf8();
        const QByteArray time = QString::asprintf("%02d:%02d", 10 + int(rng() % 12), int(rng() % 60)).toUtf8();
        const QByteArray name = names[rng() % 7];
        const QByteArray address = QString::asprintf("%d Main St", int(rng() % 900) + 1).toUtf8();
        const double pay = double(200 + rng() % 900) / 100.0;
        const double tipApp = (rng() % 4 == 0) ? 0.0 : double(rng() % 800) / 100.0;
        const double tipCash = (rng() % 5 == 0) ? double(rng() % 500) / 100.0 : 0.0;
        int k = 1;
        sqlite3_bind_text(st, k++, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, k++, time.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, k++, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, k++, address.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, k++, 1 + int(rng() % 6));
        sqlite3_bind_int(st, k++, 1 + int(rng() % 8));
        sqlite3_bind_text(st, k++, QByteArray::number(1 + int(rng() % 5)).constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, k++, pay);
        sqlite3_bind_double(st, k++, tipApp);
        sqlite3_bind_double(st, k++, tipCash);
        sqlite3_bind_double(st, k++, tipApp + tipCash);
        sqlite3_bind_double(st, k++, pay + tipApp + tipCash);
        sqlite3_bind_text(st, k++, (rng() % 10 == 0) ? "Leave at the door" : "", -1, SQLITE_STATIC);
        // Unreconciled: pay or tip (or both) still open.
        const int open = int(rng() % 3);
        sqlite3_bind_int(st, k++, open == 1 ? 1 : 0);
        sqlite3_bind_int(st, k++, open == 2 ? 1 : 0);
        if (sqlite3_step(st) != SQLITE_DONE)
            fail("insert", db);
        sqlite3_reset(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The same rows, every column read, through the store layer.
qint64 plainQuery(Database& db, int* rows)
{
    QElapsedTimer t;
    t.start();
    RecordSet rs = db.SQLSelect(QStringLiteral(
        "Select * From Delivery Where (Recon_Pay<>1) or (Recon_Tip<>1) Order By Date, Time"));
    if (!rs) {
        std::fprintf(stderr, "plain query failed: %s\n", qPrintable(db.ErrorMessage()));
        std::exit(1);
    }
    const int columns = rs.FieldCount();
    int n = 0;
    qint64 checksum = 0;
    while (!rs.AtEnd()) {
        for (int c = 0; c < columns; ++c) {
            const Cell& cell = rs.IdxField(c);
            switch (cell.kind()) {
            case Cell::Integer: checksum += cell.IntegerValue(); break;
            case Cell::Real: checksum += qint64(cell.DoubleValue()); break;
            default: checksum += cell.StringValue().size(); break;
            }
        }
        ++n;
        rs.MoveNext();
    }
    *rows = n;
    const qint64 ns = t.nsecsElapsed();
    if (checksum == 0)
        std::fprintf(stderr, "no data read\n");
    return ns;
}

qint64 windowLoad(Deliveries* w, int* rows)
{
    QElapsedTimer t;
    t.start();
    w->LoadDeliveries(0, true);
    // The list view takes in the new rows when control returns to the event loop.
    QCoreApplication::processEvents();
    const qint64 ns = t.nsecsElapsed();
    *rows = w->theList->ListCount();
    return ns;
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
    QElapsedTimer build;
    build.start();
    buildDatabase(path, schemaPath);
    std::printf("database: %d unreconciled deliveries built in %lld ms\n", kDeliveries,
                static_cast<long long>(build.elapsed()));
    code::DBFile = path;

    Database db;
    if (!db.Connect(path)) {
        std::fprintf(stderr, "cannot connect\n");
        return 1;
    }
    auto* w = Window::instance<Deliveries>();

    // Warm both paths once, then keep the best of several runs of each, interleaved.
    int plainRows = 0, windowRows = 0;
    plainQuery(db, &plainRows);
    windowLoad(w, &windowRows);
    std::vector<qint64> plain, window;
    for (int i = 0; i < 5; ++i) {
        plain.push_back(plainQuery(db, &plainRows));
        window.push_back(windowLoad(w, &windowRows));
    }
    const qint64 bestPlain = *std::min_element(plain.begin(), plain.end());
    const qint64 bestWindow = *std::min_element(window.begin(), window.end());
    if (plainRows != windowRows || sink->messages != 0) {
        std::fprintf(stderr, "mismatch: plain %d rows, window %d rows, %d messages\n", plainRows, windowRows,
                     sink->messages);
        return 1;
    }
    std::printf("rows: %d\n", windowRows);
    std::printf("plain query (SQLSelect + every column): %.1f ms\n", bestPlain / 1e6);
    std::printf("window Not Recon. load (LoadDeliveries(0, true)): %.1f ms\n", bestWindow / 1e6);
    std::printf("ratio %.2f\n", double(bestWindow) / double(bestPlain));
    w->Close();
    return 0;
}
