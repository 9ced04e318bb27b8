// Every list and report window as a benchmark: how it opens and loads again, and the bare
// queries that yield the same rows (with the window's joins).
#pragma once

#include "Compare.h"
#include "DataGenerator.h"

#include <vector>

namespace corvella::bench {

// The windows over the database at code::DBFile, which `data` describes. `bare` finds the
// keys some windows are opened with (the most frequent customer).
std::vector<WindowBench> windowBenches(const DataSummary& data, Bare& bare);

// The benches whose name contains one of `names` (case aside); all of them when it is empty.
std::vector<WindowBench> selectBenches(const std::vector<WindowBench>& all, const QStringList& names);

} // namespace corvella::bench
