// How each list and report window's time grows with its rows: the window beside its bare
// query at 10,000 and 100,000 deliveries, and at N when N is larger:
//
//   bench_growth [--deliveries N] [--runs N] [--schema FILE] [window name ...]
//
// For example --deliveries 1000000 adds a database of a million deliveries. Per window it
// prints the ratio at each size and its growth: the ratio at the largest size over the ratio
// at the size before it (linear growth keeps it near 1; the goal, from 100,000 to 1,000,000,
// is at most 1.2). The last line, "ratio N", is the largest growth.
#include "BenchSupport.h"
#include "Compare.h"
#include "DataGenerator.h"
#include "WindowBenches.h"
#include "platform/Frame.h"
#include "store/Shared.h"

#include <QMap>
#include <cstdio>

using namespace corvella;
using namespace corvella::bench;

int main(int argc, char** argv)
{
    Session session(argc, argv);
    const Options& o = session.options;
    QList<int> sizes{10000, 100000};
    if (o.deliveries > 100000)
        sizes << o.deliveries;
    Frame::get()->resize(1200, 900);
    Frame::get()->show();
    settle();

    QStringList order;
    QMap<QString, QMap<int, Figures>> figures;
    for (int size : sizes) {
        code::DBFile = session.databasePath(QStringLiteral("Corvella-%1.sqlite").arg(size));
        DataShape shape;
        shape.deliveries = size;
        const DataSummary data = generateDatabase(code::DBFile, o.schema, shape);
        std::printf("%d deliveries:\n", size);
        Bare bare(code::DBFile);
        for (const WindowBench& b : selectBenches(windowBenches(data, bare), o.names)) {
            const Figures f = measure(bare, b, o.runs);
            std::printf("  %-36s %7d rows  bare %9.2f ms  window %9.2f ms  ratio %.2f\n", qPrintable(b.name),
                        f.windowRows, f.bareMs, std::max(f.openMs, f.reloadMs), f.ratio());
            std::fflush(stdout);
            if (!order.contains(b.name))
                order << b.name;
            figures[b.name][size] = f;
        }
        QFile::remove(code::DBFile);
    }

    const int largest = sizes.last(), before = sizes[sizes.size() - 2];
    std::printf("\ngrowth: ratio at %d over ratio at %d (goal <= 1.2)\n", largest, before);
    double worst = 0;
    for (const QString& name : order) {
        const double growth = figures[name][largest].ratio() / figures[name][before].ratio();
        std::printf("  %-36s %.2f\n", qPrintable(name), growth);
        worst = std::max(worst, growth);
    }
    if (session.sink->messages != 0)
        std::fprintf(stderr, "%d messages were shown\n", session.sink->messages);
    std::printf("ratio %.2f\n", worst);
    return session.sink->messages == 0 ? 0 : 1;
}
