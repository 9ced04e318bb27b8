// A save, beside the bare SQLite C API inserting the same row on its own connection, in the
// same run:
//
//   bench_save [--deliveries N] [--runs N] [--schema FILE]
//
// The database is the program's session file (its whole-file check done before timing), so
// every write goes through what a session's writes go through, the look at the file before
// it included. Two cases:
//   store insert         one delivery inserted through the store (Database::SQLExecute)
//   Delivery Entry save  the form in Add mode, filled in, its Save clicked: the insert and the
//                        Deliveries window showing the delivery's day
// Each side runs --runs times (at least 20) interleaved after a warm-up; prints the minimum
// and median of each and, last, "ratio N": the store insert's median over the bare insert's.
// On a disk, the file system's syncs at each commit dominate; with TMPDIR on a memory file
// system (/dev/shm) the figures show the program's own work.
#include "BenchSupport.h"
#include "DataGenerator.h"
#include "Compare.h"
#include "deliveries/DeliveryEntry.h"
#include "platform/Window.h"
#include "shell/Code.h"
#include "store/Integrity.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace corvella;
using namespace corvella::bench;

namespace {

const char* const kInsert = "INSERT INTO Delivery (Date, Time, Name, Address, Building_ID, Restaurant_ID, App_ID, "
                            "Pay, Tip_App, Tip_Cash, Tip_Total, Revenue, Notes, Recon_Pay, Recon_Tip) "
                            "VALUES (?, '12:30', 'Bench', '', 1, 1, 1, 4.5, 2, 0, 2, 6.5, '', 0, 0)";

struct Times {
    std::vector<double> ms;
    double min() const { return *std::min_element(ms.begin(), ms.end()); }
    double median() const
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
};

template <class F>
double timed(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    Session s(argc, argv);
    const DataSummary data = s.generateAndShow();
    const QString file = code::DBFile;
    // The session's file, checked whole before the first write, as at a start.
    BeginSession(file);
    AwaitFileCheck(file);
    const int runs = std::max(20, s.options.runs);
    const QByteArray day = data.lastDay.toUtf8();

    Bare bare(file);
    Statement insert(bare.handle(), kInsert);
    auto bareInsert = [&] {
        insert.bind(1, day);
        insert.step();
    };

    Database db;
    if (!db.Connect(file))
        return 1;
    auto storeInsert = [&] {
        db.SQLExecute(QString::fromLatin1(kInsert), {data.lastDay});
        if (db.Error())
            std::fprintf(stderr, "store insert: %s\n", qPrintable(db.ErrorMessage()));
    };

    auto entrySave = [&] {
        auto* form = Window::instance<DeliveryEntry>();
        form->Mode = QStringLiteral("Add");
        form->Show();
        form->tfDate->setText(data.lastDay);
        form->tfTime->setText(QStringLiteral("12:30"));
        form->tfName->setText(QStringLiteral("Bench"));
        form->tfPay->setText(QStringLiteral("4.50"));
        settle();
        const double ms = timed([&] {
            form->pbSave->click();
            settle();
        });
        if (Window::existing<DeliveryEntry>())
            std::fprintf(stderr, "Delivery Entry save: the form stayed open\n");
        return ms;
    };

    bareInsert();
    storeInsert();
    entrySave();
    Times bareTimes, storeTimes, entryTimes;
    for (int i = 0; i < runs; ++i) {
        bareTimes.ms.push_back(timed(bareInsert));
        storeTimes.ms.push_back(timed(storeInsert));
        entryTimes.ms.push_back(entrySave());
    }
    std::printf("%d deliveries, %d saves of each\n", data.deliveries, runs);
    std::printf("bare insert          min %8.3f ms  median %8.3f ms\n", bareTimes.min(), bareTimes.median());
    std::printf("store insert         min %8.3f ms  median %8.3f ms  (%.2fx)\n", storeTimes.min(),
                storeTimes.median(), storeTimes.median() / bareTimes.median());
    std::printf("Delivery Entry save  min %8.3f ms  median %8.3f ms  (%.2fx)\n", entryTimes.min(),
                entryTimes.median(), entryTimes.median() / bareTimes.median());
    std::printf("ratio %.2f\n", storeTimes.median() / bareTimes.median());
    return s.sink->messages == 0 ? 0 : 1;
}
