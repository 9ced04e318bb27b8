// The process's peak memory with the heavy windows open on a generated database:
//
//   bench_memory [--deliveries N] [--schema FILE]
//
// First the baseline: the frame shown and the bare SQLite C API running each window's queries
// (every row stepped, every column read); its peak RSS is read. Then Deliveries (Not Recon.),
// the Delivery Analyzer over the whole range, Aces, the Restaurant and Building Analyzers and
// the Journal open together; the peak RSS is read again. Prints both, the database's size and
// the goal (at most 150 MiB), and last "ratio N": the peak with the windows over the baseline.
#include "BenchSupport.h"
#include "Compare.h"
#include "DataGenerator.h"
#include "WindowBenches.h"
#include "store/Shared.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

using namespace corvella;
using namespace corvella::bench;

namespace {

// The peak resident set of this process so far, in MiB.
double peakRssMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Session session(argc, argv);
    const Options& o = session.options;
    const DataSummary data = session.generateAndShow();

    const QStringList heavy{QStringLiteral("Deliveries, Not Recon."), QStringLiteral("Delivery Analyzer"),
                            QStringLiteral("Aces"), QStringLiteral("Restaurant Analyzer"),
                            QStringLiteral("Building Analyzer"), QStringLiteral("Journal")};
    double baseline = 0;
    std::vector<WindowBench> benches;
    {
        Bare bare(code::DBFile);
        benches = selectBenches(windowBenches(data, bare), heavy);
        for (const WindowBench& b : benches)
            bare.run(b.bare);
        baseline = peakRssMiB();
    }
    for (const WindowBench& b : benches)
        if (b.prepare)
            b.prepare();
    int rows = 0;
    for (const WindowBench& b : benches) {
        Window* w = b.open();
        settle();
        rows += b.rows(w);
    }
    settle();
    const double peak = peakRssMiB();
    std::printf("database: %d deliveries, %.1f MiB\n", data.deliveries, QFileInfo(code::DBFile).size() / 1048576.0);
    std::printf("windows open: %d (%d rows listed)\n", int(benches.size()), rows);
    std::printf("baseline peak RSS (frame + bare queries): %7.1f MiB\n", baseline);
    std::printf("peak RSS with the windows open:           %7.1f MiB  goal <= 150 MiB: %s\n", peak,
                peak <= 150 ? "met" : "MISSED");
    std::printf("ratio %.2f\n", peak / baseline);
    return session.sink->messages == 0 ? 0 : 1;
}
