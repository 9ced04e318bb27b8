/*
 * Times window loads against SQLite's own C API. Bare holds a separate connection and reads every
 * column of every row into a checksum, so the bare side does all of its reading. measure
 * interleaves bare runs with window opens, then with reloads, and keeps the smallest time of each.
 * settle sits inside each timed body, so the times include the rows the lists take in and their
 * painting.
 */
#include "Compare.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <limits>

namespace corvella::bench {

Bare::Bare(const QString& path)
{
    // Without SQLITE_OPEN_CREATE, a missing file fails here instead of opening an empty database.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail("bare open", m_db);
}

Bare::~Bare()
{
    sqlite3_close(m_db);
}

int Bare::run(const std::vector<BareQuery>& queries)
{
    int firstRows = -1;
    for (const BareQuery& q : queries) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, q.sql.constData(), int(q.sql.size()), &st, nullptr) != SQLITE_OK)
            fail(q.sql.constData(), m_db);
        for (int i = 0; i < q.params.size(); ++i) {
            const QVariant& v = q.params.at(i);
            // Int and LongLong bind as 64-bit integers and Double as a double; every other type
            // binds as the text of toString().
            if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(st, i + 1, v.toDouble());
            else {
                const QByteArray text = v.toString().toUtf8();
                // SQLITE_TRANSIENT is needed because text is destroyed at the end of this block,
                // before the statement steps.
                sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        const int columns = sqlite3_column_count(st);
        int rows = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(st, c)) {
                // Floats are truncated, and text adds its byte length plus its first byte, so
                // every value is read.
                case SQLITE_INTEGER: m_checksum += sqlite3_column_int64(st, c); break;
                case SQLITE_FLOAT: m_checksum += qint64(sqlite3_column_double(st, c)); break;
                case SQLITE_NULL: break;
                default: {
                    const unsigned char* text = sqlite3_column_text(st, c);
                    m_checksum += sqlite3_column_bytes(st, c) + (text ? text[0] : 0);
                }
                }
            }
        }
        if (rc != SQLITE_DONE)
            fail(q.sql.constData(), m_db);
        sqlite3_finalize(st);
        // Only the first statement's rows are reported; the later statements count for their time
        // alone. An empty list returns 0 through the max.
        if (firstRows < 0)
            firstRows = rows;
    }
    return std::max(firstRows, 0);
}

void settle()
{
    // The second pass handles events posted by handlers that ran in the first pass, such as
    // updates queued during layout.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

Figures measure(Bare& bare, const WindowBench& w, int runs)
{
    // prepare runs once, before the warm-ups and outside every timed span.
    if (w.prepare)
        w.prepare();
    settle();
    Figures f;
    auto time = [](auto&& body) {
        QElapsedTimer t;
        t.start();
        body();
        settle();
        return double(t.nsecsElapsed()) / 1e6;
    };
    auto bareRun = [&] { return time([&] { f.bareRows = bare.run(w.bare); }); };
    auto openRun = [&] {
        Window* win = nullptr;
        const double ms = time([&] { win = w.open(); });
        // The row count, the Close and its settle all fall after the timer stops, so each open
        // starts without the window.
        f.windowRows = w.rows(win);
        win->Close();
        settle();
        return ms;
    };
    // Starting each figure at the maximum lets the first std::min take the first timed run; the
    // warm-up results are dropped.
    f.bareMs = f.openMs = f.reloadMs = std::numeric_limits<double>::max();
    bareRun();
    openRun();
    for (int i = 0; i < runs; ++i) {
        f.bareMs = std::min(f.bareMs, bareRun());
        f.openMs = std::min(f.openMs, openRun());
    }
    if (!w.reload) {
        // With no reload, reload copies open, so ratio() and goalMet() judge the open figure
        // alone.
        f.reloadMs = f.openMs;
        return f;
    }
    // One window stays open through every reload run, and its first reload is an untimed warm-up.
    Window* win = w.open();
    settle();
    w.reload(win);
    settle();
    for (int i = 0; i < runs; ++i) {
        // Bare runs go on between reloads, so bareMs is the best over both phases.
        f.bareMs = std::min(f.bareMs, bareRun());
        f.reloadMs = std::min(f.reloadMs, time([&] { w.reload(win); }));
    }
    f.windowRows = w.rows(win);
    win->Close();
    settle();
    return f;
}

void print(const WindowBench& w, const Figures& f)
{
    std::printf("%s: %d rows listed, %d rows from the bare query\n", qPrintable(w.name), f.windowRows, f.bareRows);
    std::printf("  bare query %9.2f ms\n", f.bareMs);
    std::printf("  open       %9.2f ms  %.2fx\n", f.openMs, f.openRatio());
    if (w.reload)
        std::printf("  reload     %9.2f ms  %.2fx\n", f.reloadMs, f.reloadRatio());
    else
        std::printf("  reload     (loads as it opens only)\n");
    // For example, open 40 ms against a 10 ms bare query is 4x and over 25 ms, so MISSED; open 20
    // ms against 5 ms is also 4x but under 25 ms, so met.
    std::printf("  goal (<= 2.5x or < 25 ms): %s\n", f.goalMet() ? "met" : "MISSED");
    std::printf("ratio %.2f\n", f.ratio());
    std::fflush(stdout);
}

} // namespace corvella::bench
