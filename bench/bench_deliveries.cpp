// The Deliveries window's "Not Recon." load of years of unreconciled deliveries, timed
// beside the plain query that returns the same rows through the store layer.
//
//   bench_deliveries [schema.sql]
//
// Prints both times and, last, "ratio N": the window's time over the plain query's.
#include "BenchSupport.h"
#include "deliveries/Deliveries.h"
#include "platform/Window.h"
#include "store/Shared.h"
#include "store/Database.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

using namespace corvella;
using namespace corvella::bench;

namespace {

// Every generated row is left unreconciled, so this count is also the number of rows both timed
// paths should return.
constexpr int kDeliveries = 100000;

void buildDatabase(const QString& path, const QString& schemaPath)
{
    // The raw handle is used only while building and is closed at the end, before main's Database
    // connects to the same file.
    sqlite3* db = createDatabase(path, schemaPath);
    // The reference rows go in inside their own transaction, ahead of the deliveries.
    exec(db, "BEGIN");
    insertApps(db, 5);
    // Building_ID draws 1 to 6 and Restaurant_ID draws 1 to 8, so every delivery points at one of
    // these rows; App_ID draws 1 to 5, matching the count passed to insertApps.
    exec(db,
         "INSERT INTO Building (ID, Name, Address) VALUES"
         " (1,'House',''),(2,'Harbor Tower','1 Harbor Way'),(3,'Elm Court','22 Elm St'),"
         " (4,'Westgate Plaza','3300 Westgate Pkwy'),(5,'Mill Lofts','9 Mill Rd'),(6,'Oak Flats','40 Oak Ave');"
         "INSERT INTO Restaurant (ID, Name, Cuisine_ID, Active) VALUES"
         " (1,'Golden Wok',1,'True'),(2,'Luigi''s',2,'True'),(3,'Taco Loco',3,'True'),"
         " (4,'Burger Barn',4,'True'),(5,'Sushi Zen',5,'True'),(6,'Curry House',6,'True'),"
         " (7,'Pho Real',7,'True'),(8,'Pita Pit Stop',8,'True');",
         "reference rows");
    exec(db, "COMMIT");

    // Prepared once and reused for every row; k walks the 15 placeholders 1 to 15 in the column
    // order of this list.
    Statement st(db,
                 "INSERT INTO Delivery (Date, Time, Name, Address, Building_ID, Restaurant_ID, App_ID,"
                 " Pay, Tip_App, Tip_Cash, Tip_Total, Revenue, Notes, Recon_Pay, Recon_Tip)"
                 " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // A fixed seed builds the same rows on every run, so timings from separate runs compare.
    std::mt19937 rng(20260612);
    const char* names[] = {"A. Rivera", "B. Chen", "C. Okafor", "D. Novak", "E. Haddad", "F. Silva", "G. Brooks"};
    // All 100,000 inserts share one transaction; in SQLite's autocommit mode each insert would
    // commit on its own and the build would be far slower.
    exec(db, "BEGIN");
    // About six years of work, 45 deliveries a day in random order within the day.
    for (int i = 0; i < kDeliveries; ++i) {
        // Hour 10 to 21, minute 0 to 59, both zero-padded (draws 3 and 5 give "13:05"), so text
        // order matches time order for the Order By Date, Time.
        const QByteArray time = QString::asprintf("%02d:%02d", 10 + int(rng() % 12), int(rng() % 60)).toUtf8();
        const QByteArray name = names[rng() % 7];
        const QByteArray address = QString::asprintf("%d Main St", int(rng() % 900) + 1).toUtf8();
        const Money money = drawMoney(rng);
        int k = 1;
        st.bind(k++, deliveryDate(i));
        st.bind(k++, time);
        st.bind(k++, name);
        st.bind(k++, address);
        st.bind(k++, 1 + int(rng() % 6));
        st.bind(k++, 1 + int(rng() % 8));
        st.bind(k++, QByteArray::number(1 + int(rng() % 5)));
        st.bind(k++, money.pay);
        st.bind(k++, money.tipApp);
        st.bind(k++, money.tipCash);
        st.bind(k++, money.tipTotal());
        st.bind(k++, money.revenue());
        // About one row in ten gets a note; the rest get an empty string.
        st.bindStatic(k++, (rng() % 10 == 0) ? "Leave at the door" : "");
        // Unreconciled: pay or tip (or both) still open.
        const int open = int(rng() % 3);
        // open 0 leaves both flags 0, 1 sets only Recon_Pay, and 2 sets only Recon_Tip, so no row
        // has both set and every row matches the Not Recon. filter.
        st.bind(k++, open == 1 ? 1 : 0);
        st.bind(k++, open == 2 ? 1 : 0);
        st.step();
    }
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// The same rows, every column read, through the store layer.
qint64 plainQuery(Database& db, int* rows)
{
    // The timer starts before the select, so the query's execution is counted along with the
    // reads.
    QElapsedTimer t;
    t.start();
    RecordSet rs = select(db, "plain query",
                          QStringLiteral("Select * From Delivery Where (Recon_Pay<>1) or (Recon_Tip<>1) Order By Date, Time"));
    // The column count is read once; every row has the same columns.
    const int columns = rs.FieldCount();
    int n = 0;
    // Summing every cell forces each one to be read: integers add their value, reals add their
    // truncated value, and anything else adds its string length.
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
    // The time is taken before the checksum check, so the stderr print is never timed.
    const qint64 ns = t.nsecsElapsed();
    // A zero checksum is only reported; it does not stop the run.
    if (checksum == 0)
        std::fprintf(stderr, "no data read\n");
    return ns;
}

qint64 windowLoad(Deliveries* w, int* rows)
{
    QElapsedTimer t;
    t.start();
    // The timer spans both the load and the event-loop pass that follows it.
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
    Session bench(argc, argv);
    QuietSink* sink = bench.sink;
    const QString path = bench.databasePath();
    QElapsedTimer build;
    build.start();
    // The build has its own timer and takes no part in the ratio.
    buildDatabase(path, bench.schema);
    std::printf("database: %d unreconciled deliveries built in %lld ms\n", kDeliveries,
                static_cast<long long>(build.elapsed()));
    // This is set before the window is created below.
    code::DBFile = path;

    Database db;
    if (!db.Connect(path)) {
        std::fprintf(stderr, "cannot connect\n");
        return 1;
    }
    auto* w = Window::instance<Deliveries>();

    // Warm both paths once, then keep the best of several runs of each, interleaved.
    int plainRows = 0, windowRows = 0;
    // The warm-up times are discarded; the row counts are overwritten by the timed runs.
    plainQuery(db, &plainRows);
    windowLoad(w, &windowRows);
    std::vector<qint64> plain, window;
    // Alternating the two paths lets any drift in the machine's speed fall on both alike.
    for (int i = 0; i < 5; ++i) {
        plain.push_back(plainQuery(db, &plainRows));
        window.push_back(windowLoad(w, &windowRows));
    }
    // The minimum is kept because it is the run least disturbed by other work.
    const qint64 bestPlain = *std::min_element(plain.begin(), plain.end());
    const qint64 bestWindow = *std::min_element(window.begin(), window.end());
    // A ratio is printed only when both paths returned the same rows and the sink counted no
    // messages; otherwise the run exits with 1.
    if (plainRows != windowRows || sink->messages != 0) {
        std::fprintf(stderr, "mismatch: plain %d rows, window %d rows, %d messages\n", plainRows, windowRows,
                     sink->messages);
        return 1;
    }
    std::printf("rows: %d\n", windowRows);
    std::printf("plain query (SQLSelect + every column): %.1f ms\n", bestPlain / 1e6);
    std::printf("window Not Recon. load (LoadDeliveries(0, true)): %.1f ms\n", bestWindow / 1e6);
    // For example, window 120 ms over plain 80 ms prints 1.50.
    std::printf("ratio %.2f\n", double(bestWindow) / double(bestPlain));
    w->Close();
    return 0;
}
