// A window's load timed beside the bare SQLite C API running the queries that yield the same
// rows, in the same run: both warmed once, then interleaved, the best of N of each kept.
#pragma once

#include "platform/Window.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace corvella::bench {

// One statement of a bare side, with the values bound to its placeholders in order.
struct BareQuery {
    QByteArray sql;
    QVariantList params;
};

// A connection of its own on the database file; run() prepares each statement, binds its
// values, steps through every row and reads every column, and returns the rows of the first.
class Bare {
public:
    explicit Bare(const QString& path);
    ~Bare();
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;
    int run(const std::vector<BareQuery>& queries);
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    qint64 m_checksum = 0;
};

// One list or report window: the queries of its load (the bare side), how it opens (a window
// that loads as it opens) and how it loads again with the same filters (empty: it loads
// only as it opens).
struct WindowBench {
    QString name;
    std::vector<BareQuery> bare;
    std::function<Window*()> open;
    std::function<void(Window*)> reload;
    std::function<int(Window*)> rows;
    // Run once before timing: puts the window's saved state (range, bonus box) in place.
    std::function<void()> prepare = {};
};

struct Figures {
    double bareMs = 0, openMs = 0, reloadMs = 0;
    int bareRows = 0, windowRows = 0;
    double openRatio() const { return openMs / bareMs; }
    double reloadRatio() const { return reloadMs / bareMs; }
    double ratio() const { return std::max(openRatio(), reloadRatio()); }
    // At most 2.5 times the bare query, or under 25 ms in all.
    bool goalMet() const { return ratio() <= 2.5 || std::max(openMs, reloadMs) < 25.0; }
};

// Times bare, open and reload interleaved, best of `runs` after a warm-up of each.
Figures measure(Bare& bare, const WindowBench& w, int runs);

// Prints the window's block, ending with its "ratio N" line.
void print(const WindowBench& w, const Figures& f);

// Passes the event loop until nothing is pending, so that lists take in their rows and paint.
void settle();

} // namespace corvella::bench
