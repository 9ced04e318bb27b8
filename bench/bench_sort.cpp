// A text-column sort of the Delivery Analyzer's list beside a numeric-column sort of the same
// list, in the same run, interleaved, best of N after a warm-up of each:
//
//   bench_sort [--deliveries N] [--runs N] [--schema FILE]
//
// The list holds every delivery of the generated database (100,000 by default). Each sort
// starts from the order the other one left, as when a driver clicks one heading after the
// other. Prints both times (Name and Address, text; Total Revenue, numeric) and, last,
// "ratio N": the slower text sort over the numeric one (the goal is at most 4).
#include "BenchSupport.h"
#include "Compare.h"
#include "DataGenerator.h"
#include "analyzer/DeliveryAnalyzer.h"
#include "store/Shared.h"

#include <QElapsedTimer>
#include <cstdio>
#include <limits>

using namespace corvella;
using namespace corvella::bench;

namespace {

constexpr int kName = 3, kAddress = 4, kRevenue = 12;

double sortMs(ListBox* list, int column, ListBox::SortDirection direction)
{
    QElapsedTimer t;
    t.start();
    list->setSortedColumn(column);
    list->setColumnSortDirection(direction);
    list->Sort();
    settle();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    Session session(argc, argv);
    const Options& o = session.options;
    const DataSummary data = session.generateAndShow();

    auto* w = Window::instance<DeliveryAnalyzer>();
    settle();
    w->tfStartDate->setText(data.firstDay);
    w->tfEndDate->setText(data.lastDay);
    w->LoadDeliveries();
    settle();
    ListBox* list = w->theList;
    std::printf("Delivery Analyzer: %d rows\n", list->ListCount());

    double name = std::numeric_limits<double>::max(), address = name, revenue = name;
    ListBox::SortDirection direction = ListBox::Ascending;
    for (int i = 0; i <= o.runs; ++i) {
        // The first round warms each sort up.
        const double n = sortMs(list, kName, direction);
        const double r1 = sortMs(list, kRevenue, direction);
        const double a = sortMs(list, kAddress, direction);
        const double r2 = sortMs(list, kRevenue, direction);
        if (i > 0) {
            name = std::min(name, n);
            address = std::min(address, a);
            revenue = std::min({revenue, r1, r2});
        }
        direction = direction == ListBox::Ascending ? ListBox::Descending : ListBox::Ascending;
    }
    std::printf("numeric sort (Total Revenue): %8.1f ms\n", revenue);
    std::printf("text sort (Name):             %8.1f ms  %.2fx\n", name, name / revenue);
    std::printf("text sort (Address):          %8.1f ms  %.2fx\n", address, address / revenue);
    std::printf("ratio %.2f\n", std::max(name, address) / revenue);
    w->Close();
    return session.sink->messages == 0 ? 0 : 1;
}
