// Every list and report window, opened and loaded again, beside the bare SQLite C API running
// the queries that yield the same rows, on a generated database of years of work:
//
//   bench_windows [--deliveries N] [--runs N] [--schema FILE] [window name ...]
//
// Each window prints its block (bare query, open, reload, the goal) ending with "ratio N",
// its worse time over the bare query's. With several windows a summary follows: the windows
// that miss the goal (at most 2.5 times the bare query, or under 25 ms in all) and, last,
// "ratio N": the worst ratio among the windows that take 25 ms or more.
// Names pick windows by part of their name ("Daily", "Analyzer").
#include "BenchSupport.h"
#include "Compare.h"
#include "DataGenerator.h"
#include "WindowBenches.h"
#include "store/Shared.h"

#include <QElapsedTimer>
#include <cstdio>

using namespace corvella;
using namespace corvella::bench;

int main(int argc, char** argv)
{
    Session session(argc, argv);
    const Options& o = session.options;
    QElapsedTimer t;
    t.start();
    const DataSummary data = session.generateAndShow();
    std::printf("database: %d deliveries, %d days (%s to %s), %d customers, %d bonuses, built in %lld ms\n",
                data.deliveries, data.days, qPrintable(data.firstDay), qPrintable(data.lastDay), data.customers,
                data.bonuses, static_cast<long long>(t.elapsed()));

    Bare bare(code::DBFile);
    const std::vector<WindowBench> benches = selectBenches(windowBenches(data, bare), o.names);
    double worst = 0;
    QStringList missed;
    for (const WindowBench& b : benches) {
        const Figures f = measure(bare, b, o.runs);
        print(b, f);
        if (std::max(f.openMs, f.reloadMs) >= 25.0)
            worst = std::max(worst, f.ratio());
        if (!f.goalMet())
            missed << QStringLiteral("%1 (%2x)").arg(b.name).arg(f.ratio(), 0, 'f', 2);
    }
    if (session.sink->messages != 0) {
        std::fprintf(stderr, "%d messages were shown: the figures are not those of the windows' loads\n",
                     session.sink->messages);
        return 1;
    }
    if (benches.size() > 1) {
        std::printf("\n%d windows at %d deliveries; goal missed by %lld: %s\n", int(benches.size()), data.deliveries,
                    static_cast<long long>(missed.size()), qPrintable(missed.join(QStringLiteral(", "))));
        std::printf("ratio %.2f\n", worst);
    }
    return 0;
}
