// The revenue report loads on about six years of deliveries, bonuses included:
//
//   bench_reports [schema.sql]
//
// Prints the time of each window's load.
#include "platform/Frame.h"
#include "platform/Ui.h"
#include "reports/Daily.h"
#include "reports/DayOfWeek.h"
#include "reports/Monthly.h"
#include "reports/Quarterly.h"
#include "reports/Weekly.h"
#include "reports/Yearly.h"
#include "shell/Code.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sqlite3.h>

using namespace corvella;

namespace {

class QuietSink : public UiSink {
public:
    void message(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    bool confirm(const QString&) override { return false; }
    bool question(const QString&) override { return false; }
    void beep() override {}
    int execModal(QDialog*) override { return 0; }
    void openUrl(const QString&) override {}
    void openFolder(const QString&) override {}
    void setClipboard(const QString&) override {}
    QString clipboard() override { return {}; }
};

constexpr int kDeliveries = 100000;

void run(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

void buildDatabase(const QString& path, const QString& schemaPath)
{
    QFile schema(schemaPath);
    if (!schema.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the schema %s\n", qPrintable(schemaPath));
        std::exit(1);
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    run(db, schema.readAll().constData());
    run(db, "INSERT INTO App (ID, Name, Abbreviation, ListOrder) VALUES (1,'DoorDash','DD',1),(2,'Uber Eats','UE',2),(3,'Grubhub','GH',3)");
    run(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Delivery (Date, Time, App_ID, Revenue) VALUES (?,?,?,?)", -1, &st, nullptr);
    std::mt19937 rng(20261212);
    const QDate first(2020, 1, 1);
    for (int i = 0; i < kDeliveries; ++i) {
        const QByteArray date = first.addDays(i / 45).toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(st, 1, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, "12:00", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 3, 1 + int(rng() % 3));
        sqlite3_bind_double(st, 4, double(200 + rng() % 1500) / 100.0);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "INSERT INTO Bonus (Date, Name, App_ID, Amount) VALUES (?,'b',?,?)", -1, &st, nullptr);
    for (int d = 0; d < kDeliveries / 45; d += 2) {
        const QByteArray date = first.addDays(d).toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(st, 1, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, 1 + int(rng() % 3));
        sqlite3_bind_double(st, 3, double(rng() % 2000) / 100.0);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    run(db, "COMMIT");
    sqlite3_close(db);
}

template <class T, class Load>
void time(const char* name, Load load)
{
    auto* w = Window::instance<T>();
    if constexpr (std::is_base_of_v<PeriodRevenue, T>)
        w->boxBonus->setChecked(true);
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    (w->*load)();
    QCoreApplication::processEvents();
    std::printf("%-10s %6lld ms  %d rows\n", name, static_cast<long long>(t.elapsed()), w->theList->ListCount());
    w->Close();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Ui::setSink(std::make_unique<QuietSink>());
    const QString schemaPath = argc > 1
        ? QString::fromLocal8Bit(argv[1])
        : QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../data/schema.sql"));
    QTemporaryDir dir;
    code::DBFile = dir.filePath(QStringLiteral("Corvella.sqlite"));
    buildDatabase(code::DBFile, schemaPath);
    Frame::get()->show();
    time<Daily>("Daily", &Daily::LoadDays);
    time<Weekly>("Weekly", &Weekly::LoadWeeks);
    time<Monthly>("Monthly", &Monthly::LoadMonths);
    time<Quarterly>("Quarterly", &Quarterly::LoadQuarters);
    time<Yearly>("Yearly", &Yearly::LoadYears);
    time<DayOfWeek>("DayOfWeek", &DayOfWeek::LoadDays);
    return 0;
}
