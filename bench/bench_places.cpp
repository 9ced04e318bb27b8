// The place windows' loads on years of deliveries: the Building, Restaurant and Cuisine
// Analyzers and a Cuisine Drill Down, each timed beside the plain query of every delivery
// in date and time order through the store layer (the rows each load walks).
//
//   bench_places [schema.sql]
//
// Prints each time and, last, "ratio N": the slowest load's time over the plain query's.
#include "places/BuildingAnalyzer.h"
#include "places/CuisineAnalyzer.h"
#include "places/CuisineDrillDown.h"
#include "places/RestaurantAnalyzer.h"
#include "platform/Ui.h"
#include "platform/Window.h"
#include "shell/Code.h"
#include "store/Database.h"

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
constexpr int kBuildings = 400;
constexpr int kRestaurants = 150;
constexpr int kCuisines = 25;

void fail(const char* what, sqlite3* db)
{
    std::fprintf(stderr, "%s: %s\n", what, db ? sqlite3_errmsg(db) : "");
    std::exit(1);
}

void exec(sqlite3* db, const QString& sql)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("exec", db);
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
    exec(db, QString::fromUtf8(schema.readAll()));
    exec(db, "BEGIN");
    exec(db, "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES"
             " (1,'DoorDash','DD',1,'True'),(2,'Uber Eats','UE',2,'True'),(3,'Grubhub','GH',3,'True')");
    for (int i = 1; i <= kCuisines; ++i)
        exec(db, QStringLiteral("INSERT INTO Cuisine (ID, Name) VALUES (%1, 'Cuisine %1')").arg(i));
    for (int i = 1; i <= kRestaurants; ++i)
        exec(db, QStringLiteral("INSERT INTO Restaurant (ID, Name, Cuisine_ID, Active) VALUES (%1, 'Restaurant %1', %2, 'True')")
                     .arg(i)
                     .arg(1 + i % kCuisines));
    for (int i = 1; i <= kBuildings; ++i)
        exec(db, QStringLiteral("INSERT INTO Building (ID, Name, Address) VALUES (%1, 'Building %1', '')").arg(i));

    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO Delivery (Date, Time, Name, Address, Building_ID, Restaurant_ID, App_ID,"
                           " Pay, Tip_App, Tip_Cash, Tip_Total, Revenue, Notes, Recon_Pay, Recon_Tip)"
                           " VALUES (?,?,'Cust','1 Main St',?,?,?,?,?,0,?,?,'',1,1)",
                           -1, &st, nullptr)
        != SQLITE_OK)
        fail("prepare", db);
    std::mt19937 rng(20260612);
    // About six years of work, 45 deliveries a day.
    const QDate first(2020, 1, 1);
    for (int i = 0; i < kDeliveries; ++i) {
        const QByteArray date = first.addDays(i / 45).toString(Qt::ISODate).toUtf8();
        const QByteArray time = QString::asprintf("%02d%02d", 10 + int(rng() % 12), int(rng() % 60)).toUtf8();
        const double pay = double(200 + rng() % 900) / 100.0;
        const double tip = (rng() % 4 == 0) ? double(rng() % 100) / 100.0 : double(rng() % 800) / 100.0;
        int k = 1;
        sqlite3_bind_text(st, k++, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, k++, time.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, k++, 1 + int(rng() % kBuildings));
        sqlite3_bind_int(st, k++, 1 + int(rng() % kRestaurants));
        sqlite3_bind_int(st, k++, 1 + int(rng() % 3));
        sqlite3_bind_double(st, k++, pay);
        sqlite3_bind_double(st, k++, tip);
        sqlite3_bind_double(st, k++, tip);
        sqlite3_bind_double(st, k++, pay + tip);
        if (sqlite3_step(st) != SQLITE_DONE)
            fail("insert", db);
        sqlite3_reset(st);
    }
    exec(db, "COMMIT");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Best of five runs, after one to warm up.
double bestMs(const std::function<void()>& run)
{
    run();
    qint64 best = -1;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        QCoreApplication::processEvents();
        const qint64 ns = t.nsecsElapsed();
        if (best < 0 || ns < best)
            best = ns;
    }
    return best / 1e6;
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
    std::printf("database: %d deliveries, %d buildings, %d restaurants, %d cuisines\n", kDeliveries, kBuildings,
                kRestaurants, kCuisines);

    Database db;
    if (!db.Connect(path))
        return 1;
    const double plain = bestMs([&] {
        RecordSet rs = db.SQLSelect(QStringLiteral("Select * From Delivery Order By Date, Time"));
        double sum = 0;
        for (; !rs.AtEnd(); rs.MoveNext())
            sum += rs.Field("Tip_Total").DoubleValue();
        if (sum <= 0)
            std::exit(1);
    });
    std::printf("plain query (every delivery by date and time): %.1f ms\n", plain);
    const double joined = bestMs([&] {
        RecordSet rs = db.SQLSelect(QStringLiteral(
            "Select b.ID As PlaceID, b.Name As PlaceName, d.Tip_Total, d.Revenue From Delivery d "
            "Left Join Building b On b.ID = d.Building_ID Order By d.Date, d.Time, d.ID"));
        if (!rs || rs.AtEnd())
            std::exit(1);
    });
    std::printf("the Building Analyzer's query alone: %.1f ms\n", joined);

    auto* b = Window::instance<BuildingAnalyzer>();
    const double building = bestMs([&] { b->LoadBuildings(); });
    std::printf("Building Analyzer LoadBuildings: %.1f ms (%d rows)\n", building, b->theList->ListCount());
    auto* r = Window::instance<RestaurantAnalyzer>();
    const double restaurant = bestMs([&] { r->LoadRestaurants(); });
    std::printf("Restaurant Analyzer LoadRestaurants: %.1f ms (%d rows)\n", restaurant, r->theList->ListCount());
    auto* c = Window::instance<CuisineAnalyzer>();
    const double cuisine = bestMs([&] { c->LoadData(); });
    std::printf("Cuisine Analyzer LoadData: %.1f ms (%d rows)\n", cuisine, c->theList->ListCount());
    auto* d = static_cast<CuisineDrillDown*>(Window::open(new CuisineDrillDown));
    const double drill = bestMs([&] { d->LoadRestaurants(1, 0); });
    std::printf("Cuisine Drill Down LoadRestaurants: %.1f ms (%d rows)\n", drill, d->theList->ListCount());
    if (sink->messages != 0)
        return 1;
    std::printf("ratio %.2f\n", std::max({building, restaurant, cuisine, drill}) / plain);
    return 0;
}
