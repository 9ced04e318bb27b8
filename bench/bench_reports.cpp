// The revenue report loads on about six years of deliveries, bonuses included:
//
//   bench_reports [schema.sql]
//
// Prints the time of each window's load.
#include "BenchSupport.h"
#include "platform/Frame.h"
#include "reports/Daily.h"
#include "reports/DayOfWeek.h"
#include "reports/Monthly.h"
#include "reports/Quarterly.h"
#include "reports/Weekly.h"
#include "reports/Yearly.h"
#include "store/Shared.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <random>

using namespace corvella;
using namespace corvella::bench;

namespace {

constexpr int kDeliveries = 100000;

void buildDatabase(const QString& path, const QString& schemaPath)
{
    sqlite3* db = createDatabase(path, schemaPath);
    // The apps are inserted outside the transaction that covers the deliveries and bonuses.
    insertApps(db, 3);
    exec(db, "BEGIN");
    std::mt19937 rng(20261212);
    {
        // Only four columns are filled, and Time is always "12:00".
        Statement st(db, "INSERT INTO Delivery (Date, Time, App_ID, Revenue) VALUES (?,?,?,?)");
        for (int i = 0; i < kDeliveries; ++i) {
            st.bind(1, deliveryDate(i));
            st.bindStatic(2, "12:00");
            st.bind(3, 1 + int(rng() % 3));
            // Revenue runs from 2.00 to 16.99.
            st.bind(4, double(200 + rng() % 1500) / 100.0);
            st.step();
        }
    }
    {
        Statement st(db, "INSERT INTO Bonus (Date, Name, App_ID, Amount) VALUES (?,'b',?,?)");
        // d goes 0, 2, ... up to 2,220, below 100000 / 45 = 2,222, so 1,111 bonuses are inserted.
        for (int d = 0; d < kDeliveries / 45; d += 2) {
            st.bind(1, deliveryDate(d, 1));
            st.bind(2, 1 + int(rng() % 3));
            st.bind(3, double(rng() % 2000) / 100.0);
            st.step();
        }
    }
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// T is the window type, and load is the member function of T that fills it.
template <class T, class Load>
void time(const char* name, Load load)
{
    auto* w = Window::instance<T>();
    // Only windows whose type derives from PeriodRevenue have the bonus box; if constexpr lets the
    // other types compile without it.
    if constexpr (std::is_base_of_v<PeriodRevenue, T>)
        w->boxBonus->setChecked(true);
    // Pending events from opening the window are handled first, so only the load is timed.
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    (w->*load)();
    // This event-loop pass, which delivers the loaded rows to the list, falls inside the timed
    // span.
    QCoreApplication::processEvents();
    std::printf("%-10s %6lld ms  %d rows\n", name, static_cast<long long>(t.elapsed()), w->theList->ListCount());
    w->Close();
    // Lets the close finish before the next window opens.
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    Session bench(argc, argv);
    code::DBFile = bench.databasePath();
    buildDatabase(code::DBFile, bench.schema);
    Frame::get()->show();
    time<Daily>("Daily", &Daily::LoadDays);
    time<Weekly>("Weekly", &Weekly::LoadWeeks);
    time<Monthly>("Monthly", &Monthly::LoadMonths);
    time<Quarterly>("Quarterly", &Quarterly::LoadQuarters);
    time<Yearly>("Yearly", &Yearly::LoadYears);
    time<DayOfWeek>("DayOfWeek", &DayOfWeek::LoadDays);
    return 0;
}
