// Start-up, from program start to the first painted frame, beside a bare QMainWindow with a
// QMdiArea (bare_frame, linked with Qt Widgets only), in the same run:
//
//   bench_startup [--deliveries N] [--runs N] [--schema FILE]
//
// Each start is a new process, timed from its launch until it ends: the program's start runs
// as the program's main does (the frame, the start-up with its settings and saved windows)
// and the process ends at the frame's first paint; bare_frame ends at its first paint too.
// Both are started in turn, best of N after a warm-up of each, with the supplied database
// and with a generated one of N deliveries (100,000 by default) in three ways: no window
// saved open; the six heavy windows saved open (Delivery Analyzer over the whole range,
// Deliveries, Journal, Aces, Restaurant and Building Analyzers); the Journal saved open with
// its last days missing, so that it has days to add (each start of that case begins from
// the same file). Prints the times and, last, "ratio N": the slowest start over the bare
// frame (the goal is at most 2.5).
//
// With --child the bench is that program start (its data folder in XDG_DATA_HOME).
#include "BenchSupport.h"
#include "DataGenerator.h"
#include "platform/Frame.h"
#include "shell/App.h"
#include "startup/EndAtFirstPaint.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sqlite3.h>

using namespace corvella;
using namespace corvella::bench;

namespace {

// The program's start as src/main.cpp makes it, ending at the frame's first paint.
int child(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvella"));
    QApplication::setApplicationVersion(QStringLiteral(CORVELLA_VERSION));
    App app;
    Frame* frame = Frame::get();
    EndAtFirstPaint end;
    frame->installEventFilter(&end);
    frame->area()->viewport()->installEventFilter(&end);
    frame->show();
    app.Event_Open();
    if (app.quitRequested())
        return 1;
    return qapp.exec();
}

// Milliseconds from launching the program until it ends.
double startMs(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s did not start and paint: %s\n", qPrintable(program), qPrintable(p.errorString()));
        std::exit(1);
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// Copies a file over another, ending the bench when it cannot.
void copyOver(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to)) {
        std::fprintf(stderr, "cannot copy %s to %s\n", qPrintable(from), qPrintable(to));
        std::exit(1);
    }
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

// Gives a generated database the supplied window layouts, with the named windows saved
// open and the Delivery Analyzer over every delivery, and takes `missingDays` days off
// the end of the journal.
void saveOpen(const QString& file, const QString& supplied, const QStringList& names, int missingDays)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        fail("open", db);
    exec(db, QStringLiteral("ATTACH DATABASE '%1' AS supplied").arg(QString(supplied).replace('\'', "''")));
    exec(db, "BEGIN");
    exec(db, "DELETE FROM WindowPositions");
    exec(db, "INSERT INTO WindowPositions SELECT * FROM supplied.WindowPositions");
    exec(db, "UPDATE WindowPositions SET Open='no'");
    for (const QString& name : names)
        exec(db, QStringLiteral("UPDATE WindowPositions SET Open='yes' WHERE Name='%1'").arg(name));
    exec(db, "UPDATE WindowPositions SET StartDate=(SELECT min(Date) FROM Delivery), "
             "EndDate=(SELECT max(Date) FROM Delivery) WHERE Name='Delivery Analyzer'");
    exec(db, QStringLiteral("DELETE FROM Journal WHERE Date > date((SELECT max(Date) FROM Journal), '-%1 days')")
                 .arg(missingDays));
    exec(db, "COMMIT");
    exec(db, "DETACH DATABASE supplied");
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--child") == 0)
            return child(argc, argv);

    Session session(argc, argv);
    const Options& o = session.options;
    const QString dir = QCoreApplication::applicationDirPath();
    const QString self = QCoreApplication::applicationFilePath();
    const QString bare = QDir(dir).filePath(QStringLiteral("bare_frame"));

    // A data folder per case, each with the file it starts from.
    struct Case {
        QString name, folder, source;
        bool fresh = false;   // each start begins from the source file again
        QString file() const { return folder + QStringLiteral("/Corvella/Corvella.sqlite"); }
    };
    const QString large = QStringLiteral("%1 deliveries").arg(o.deliveries);
    std::vector<Case> cases{
        {QStringLiteral("supplied database"), session.databasePath(QStringLiteral("supplied")), {}},
        {large, session.databasePath(QStringLiteral("large")), {}},
        {large + QStringLiteral(", six heavy windows saved open"), session.databasePath(QStringLiteral("heavy")), {}},
        {large + QStringLiteral(", Journal saved open with days to add"), session.databasePath(QStringLiteral("catchup")),
         {}, true},
    };
    for (Case& c : cases)
        QDir().mkpath(c.folder + QStringLiteral("/Corvella"));
    const QString supplied = QDir(dir).filePath(QStringLiteral("Corvella.sqlite"));
    if (!QFile::exists(supplied)) {
        std::fprintf(stderr, "no supplied database at %s\n", qPrintable(supplied));
        return 1;
    }
    copyOver(supplied, cases[0].file());
    DataShape shape;
    shape.deliveries = o.deliveries;
    generateDatabase(cases[1].file(), o.schema, shape);
    copyOver(cases[1].file(), cases[2].file());
    saveOpen(cases[2].file(), supplied,
             {QStringLiteral("Delivery Analyzer"), QStringLiteral("Deliveries"), QStringLiteral("Journal"),
              QStringLiteral("Aces"), QStringLiteral("Restaurant Analyzer"), QStringLiteral("Building Analyzer")},
             0);
    cases[3].source = session.databasePath(QStringLiteral("catchup.sqlite"));
    copyOver(cases[1].file(), cases[3].source);
    saveOpen(cases[3].source, supplied, {QStringLiteral("Journal")}, 7);

    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    if (!base.contains(QStringLiteral("QT_QPA_PLATFORM")))
        base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    double worst = 0;
    for (const Case& c : cases) {
        QProcessEnvironment env = base;
        env.insert(QStringLiteral("XDG_DATA_HOME"), c.folder);
        auto program = [&] {
            if (c.fresh) {
                copyOver(c.source, c.file());
                QFile::remove(c.file() + QStringLiteral(".lock"));
            }
            return startMs(self, {QStringLiteral("--child")}, env);
        };
        // The first start of a new data folder settles the saved settings: warm both up.
        program();
        startMs(bare, {}, base);
        double best = std::numeric_limits<double>::max(), frame = best;
        for (int i = 0; i < o.runs; ++i) {
            frame = std::min(frame, startMs(bare, {}, base));
            best = std::min(best, program());
        }
        std::printf("%s:\n  bare frame     %8.1f ms\n  program start  %8.1f ms  %.2fx\n", qPrintable(c.name), frame,
                    best, best / frame);
        std::fflush(stdout);
        worst = std::max(worst, best / frame);
    }
    std::printf("goal (<= 2.5x): %s\n", worst <= 2.5 ? "met" : "MISSED");
    std::printf("ratio %.2f\n", worst);
    return 0;
}
