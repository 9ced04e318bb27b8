// The benches' database: years of a driver's work, shaped as real records are.
//
// Five apps of unequal use, customers who order again and again (a few very often), a few
// buildings that take a large share of the deliveries, restaurants with skewed popularity,
// a journal row for every day, weekly bonuses per app and a peak bonus on most working days,
// weekly deposits per app and regular expenses. The same count and draw number give the same file.
#pragma once

#include <QString>

namespace corvella::bench {

struct DataShape {
    int deliveries = 100000;
    int perDay = 27;           // deliveries on an average working day
    unsigned draws = 20261212;   // starts the random stream
};

// What a generated database holds, as counts.
struct DataSummary {
    int deliveries = 0;
    int days = 0;              // journal rows: every day from the first to yesterday
    int workingDays = 0;
    int customers = 0;
    int bonuses = 0;
    QString firstDay, lastDay; // yyyy-MM-dd
};

// Creates the database at path from the schema and fills it; the last day of work is
// yesterday, so that the Journal has no days to add when it opens.
DataSummary generateDatabase(const QString& path, const QString& schemaPath, const DataShape& shape);

} // namespace corvella::bench
