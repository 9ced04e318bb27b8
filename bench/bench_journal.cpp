// The Journal's opening on ten years of days whose last year is missing (the days are
// added, then every row is listed), and Make Journal Days starting ten years back.
//
//   bench_journal [schema.sql]
//
// Prints the time of each and the rows involved.
#include "journal/Journal.h"
#include "journal/MakeDays.h"
#include "platform/Ui.h"
#include "platform/Window.h"
#include "platform/XDate.h"
#include "shell/Code.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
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

void run(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The schema, the titles row, and journal days from tenYearsAgo up to a year ago.
void buildDatabase(const QString& path, const QString& schemaPath, bool withDays)
{
    QFile schema(schemaPath);
    if (!schema.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the schema %s\n", qPrintable(schemaPath));
        std::exit(1);
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    run(db, schema.readAll().constData());
    run(db, "INSERT INTO Journal_Prefs (Column1) VALUES ('Start')");
    if (withDays) {
        run(db, "BEGIN");
        const QDate today = QDate::currentDate();
        for (QDate d = today.addYears(-10); d <= today.addYears(-1); d = d.addDays(1)) {
            const QByteArray sql = "INSERT INTO Journal (Date, Hours_Worked, Custom1, Notes) VALUES ('"
                + d.toString(Qt::ISODate).toUtf8() + "', 6.5, '10:00', 'A note of a usual length for a day')";
            run(db, sql.constData());
        }
        run(db, "COMMIT");
    }
    sqlite3_close(db);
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
    code::DBFile = dir.filePath(QStringLiteral("Journal.sqlite"));
    buildDatabase(code::DBFile, schemaPath, true);
    QElapsedTimer t;
    t.start();
    auto* journal = Window::instance<Journal>();
    QCoreApplication::processEvents();
    std::printf("journal open: %d rows listed (a year of them added) in %lld ms\n", journal->theList->ListCount(),
                static_cast<long long>(t.elapsed()));
    journal->Close();

    code::DBFile = dir.filePath(QStringLiteral("Empty.sqlite"));
    buildDatabase(code::DBFile, schemaPath, false);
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
