// The Journal's opening on ten years of days whose last year is missing (the days are
// added, then every row is listed), and Make Journal Days starting ten years back.
//
//   bench_journal [schema.sql]
//
// Prints the time of each and the rows involved.
#include "BenchSupport.h"
#include "journal/Journal.h"
#include "journal/MakeDays.h"
#include "platform/Window.h"
#include "platform/XDate.h"
#include "store/Shared.h"

#include <QElapsedTimer>
#include <cstdio>

using namespace corvella;
using namespace corvella::bench;

namespace {

// The schema, the titles row, and journal days from tenYearsAgo up to a year ago.
void buildDatabase(const QString& path, const QString& schemaPath, bool withDays)
{
    sqlite3* db = createDatabase(path, schemaPath);
    exec(db, "INSERT INTO Journal_Prefs (Column1) VALUES ('Start')");
    if (withDays) {
        exec(db, "BEGIN");
        const QDate today = QDate::currentDate();
        for (QDate d = today.addYears(-10); d <= today.addYears(-1); d = d.addDays(1))
            exec(db, "INSERT INTO Journal (Date, Hours_Worked, Custom1, Notes) VALUES ('"
                         + d.toString(Qt::ISODate).toUtf8() + "', 6.5, '10:00', 'A note of a usual length for a day')");
        exec(db, "COMMIT");
    }
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    Session bench(argc, argv);
    code::DBFile = bench.databasePath(QStringLiteral("Journal.sqlite"));
    buildDatabase(code::DBFile, bench.schema, true);
    QElapsedTimer t;
    t.start();
    auto* journal = Window::instance<Journal>();
    QCoreApplication::processEvents();
    std::printf("journal open: %d rows listed (a year of them added) in %lld ms\n", journal->theList->ListCount(),
                static_cast<long long>(t.elapsed()));
    journal->Close();

    code::DBFile = bench.databasePath(QStringLiteral("Empty.sqlite"));
    buildDatabase(code::DBFile, bench.schema, false);
    auto* make = Window::instance<MakeDays>();
    XDate start = XDate::today();
    start.setYear(start.Year() - 10);
    make->tfDate->setText(start.SQLDate());
    t.restart();
    make->pbGo->click();
    std::printf("make days: ten years of days added in %lld ms\n", static_cast<long long>(t.elapsed()));
    make->Close();
    return 0;
}
