// The Aces and Stiffs loads over years of deliveries, timed beside the plain query of the
// deliveries they fold (every column read through the store layer).
//
//   bench_tips [schema.sql]
//
// Prints the times and, last, "ratio N": the slowest window load over the plain query.
#include "BenchSupport.h"
#include "platform/Window.h"
#include "store/Shared.h"
#include "store/Database.h"
#include "tips/Aces.h"
#include "tips/Stiffs.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

using namespace corvella;
using namespace corvella::bench;

namespace {

constexpr int kDeliveries = 100000;
constexpr int kCustomers = 6000;

void buildDatabase(const QString& path, const QString& schemaPath)
{
    sqlite3* db = createDatabase(path, schemaPath);
    insertApps(db, 3);
    Statement st(db,
                 "INSERT INTO Delivery (Date, Time, Name, Address, App_ID, Pay, Tip_App, Tip_Cash, Tip_Total,"
                 " Revenue, Recon_Pay, Recon_Tip) VALUES (?,?,?,'1 Main St',?,?,?,?,?,?,1,1)");
    std::mt19937 rng(20261212);
    exec(db, "BEGIN");
    // About six years of work, 45 deliveries a day; a tenth of the customers order often,
    // and one delivery in twenty has no name taken.
    for (int i = 0; i < kDeliveries; ++i) {
        const QByteArray time = QString::asprintf("%02d%02d", 10 + int(rng() % 12), int(rng() % 60)).toUtf8();
        const int c = rng() % 2 ? int(rng() % (kCustomers / 10)) : int(rng() % kCustomers);
        const QByteArray name = rng() % 20 == 0 ? QByteArray("???") : QString::asprintf("Customer %04d", c).toUtf8();
        const Money money = drawMoney(rng);
        int k = 1;
        st.bind(k++, deliveryDate(i));
        st.bind(k++, time);
        st.bind(k++, name);
        st.bind(k++, 1 + int(rng() % 3));
        st.bind(k++, money.pay);
        st.bind(k++, money.tipApp);
        st.bind(k++, money.tipCash);
        st.bind(k++, money.tipTotal());
        st.bind(k++, money.revenue());
        st.step();
    }
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// The deliveries the reports fold, every column read.
qint64 plainQuery(Database& db)
{
    QElapsedTimer t;
    t.start();
    RecordSet rs = select(db, "plain query", QStringLiteral("Select * From Delivery Where Name<>? Order By Date, Time"), {"???"});
    qint64 checksum = 0;
    for (; !rs.AtEnd(); rs.MoveNext())
        for (int c = 0; c < rs.FieldCount(); ++c)
            checksum += rs.IdxField(c).StringValue().size();
    if (checksum == 0)
        std::fprintf(stderr, "no data read\n");
    return t.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    Session bench(argc, argv);
    QuietSink* sink = bench.sink;
    const QString path = bench.databasePath();
    buildDatabase(path, bench.schema);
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
    const qint64 plain = bestNs([&] { plainQuery(db); });
    const qint64 allTips = bestNs([&] { aces->LoadAces(); });
    const int acesRows = aces->theList->ListCount();
    aces->rbCash->setChecked(true);
    const qint64 cashTips = bestNs([&] { aces->LoadAces(); });
    const qint64 multi = bestNs([&] { stiffs->LoadStiffs(); });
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
