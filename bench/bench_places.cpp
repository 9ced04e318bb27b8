// The place windows' loads on years of deliveries: the Building, Restaurant and Cuisine
// Analyzers and a Cuisine Drill Down, each timed beside the plain query of every delivery
// in date and time order through the store layer (the rows each load walks).
//
//   bench_places [schema.sql]
//
// Prints each time and, last, "ratio N": the slowest load's time over the plain query's.
#include "BenchSupport.h"
#include "places/BuildingAnalyzer.h"
#include "places/CuisineAnalyzer.h"
#include "places/CuisineDrillDown.h"
#include "places/RestaurantAnalyzer.h"
#include "platform/Window.h"
#include "store/Shared.h"
#include "store/Database.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

using namespace corvella;
using namespace corvella::bench;

namespace {

// 100,000 / 45 gives about 2,222 days of deliveries.
constexpr int kDeliveries = 100000;
constexpr int kBuildings = 400;
constexpr int kRestaurants = 150;
// Restaurant i gets cuisine 1 + i % 25, so each of the 25 cuisines has 150 / 25 = 6 restaurants,
// and restaurant 25 has cuisine 1.
constexpr int kCuisines = 25;

void buildDatabase(const QString& path, const QString& schemaPath)
{
    sqlite3* db = createDatabase(path, schemaPath);
    // This one transaction covers the reference rows and every delivery, up to the single COMMIT.
    exec(db, "BEGIN");
    // Three apps, matching the App_ID draw of 1 to 3.
    insertApps(db, 3);
    for (int i = 1; i <= kCuisines; ++i)
        exec(db, QStringLiteral("INSERT INTO Cuisine (ID, Name) VALUES (%1, 'Cuisine %1')").arg(i));
    for (int i = 1; i <= kRestaurants; ++i)
        exec(db, QStringLiteral("INSERT INTO Restaurant (ID, Name, Cuisine_ID, Active) VALUES (%1, 'Restaurant %1', %2, 'True')")
                     .arg(i)
                     .arg(1 + i % kCuisines));
    for (int i = 1; i <= kBuildings; ++i)
        exec(db, QStringLiteral("INSERT INTO Building (ID, Name, Address) VALUES (%1, 'Building %1', '')").arg(i));

    // Nine placeholders. Tip_Cash is fixed at 0, so the tip is bound to both Tip_App and
    // Tip_Total, and Revenue is pay + tip. Both Recon flags are 1 on every row.
    Statement st(db,
                 "INSERT INTO Delivery (Date, Time, Name, Address, Building_ID, Restaurant_ID, App_ID,"
                 " Pay, Tip_App, Tip_Cash, Tip_Total, Revenue, Notes, Recon_Pay, Recon_Tip)"
                 " VALUES (?,?,'Cust','1 Main St',?,?,?,?,?,0,?,?,'',1,1)");
    std::mt19937 rng(20260612);
    // About six years of work, 45 deliveries a day.
    for (int i = 0; i < kDeliveries; ++i) {
        // Zero-padded with no separator (for example "1305"), so text order still matches time
        // order.
        const QByteArray time = QString::asprintf("%02d%02d", 10 + int(rng() % 12), int(rng() % 60)).toUtf8();
        // Pay runs from 2.00 to 10.99.
        const double pay = double(200 + rng() % 900) / 100.0;
        // One draw in four gives a small tip of 0.00 to 0.99; the rest give 0.00 to 7.99.
        const double tip = (rng() % 4 == 0) ? double(rng() % 100) / 100.0 : double(rng() % 800) / 100.0;
        int k = 1;
        st.bind(k++, deliveryDate(i));
        st.bind(k++, time);
        st.bind(k++, 1 + int(rng() % kBuildings));
        st.bind(k++, 1 + int(rng() % kRestaurants));
        st.bind(k++, 1 + int(rng() % 3));
        st.bind(k++, pay);
        st.bind(k++, tip);
        st.bind(k++, tip);
        st.bind(k++, pay + tip);
        st.step();
    }
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// Best of five runs, after one to warm up.
double bestMs(const std::function<void()>& run)
{
    return bestNs(run) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    Session bench(argc, argv);
    QuietSink* sink = bench.sink;
    const QString path = bench.databasePath();
    buildDatabase(path, bench.schema);
    // This is set before any window is created below.
    code::DBFile = path;
    std::printf("database: %d deliveries, %d buildings, %d restaurants, %d cuisines\n", kDeliveries, kBuildings,
                kRestaurants, kCuisines);

    Database db;
    // A failed connection exits with 1 and prints nothing.
    if (!db.Connect(path))
        return 1;
    // Reading Tip_Total on every row makes the plain query walk all deliveries; a sum of zero or
    // less means nothing was read, and the whole bench exits.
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
        // Only checks that a result came back and has a first row.
        if (!rs || rs.AtEnd())
            std::exit(1);
    });
    std::printf("the Building Analyzer's query alone: %.1f ms\n", joined);

    auto* b = Window::instance<BuildingAnalyzer>();
    // Each load runs repeatedly on the same window instance.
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
    // Any message shown during the loads fails the run before a ratio is printed.
    if (sink->messages != 0)
        return 1;
    // For example, a slowest load of 150 ms over a plain query of 100 ms prints 1.50.
    std::printf("ratio %.2f\n", std::max({building, restaurant, cuisine, drill}) / plain);
    return 0;
}
