// Start-up, from program start to the first painted frame, beside a bare QMainWindow with a
// QMdiArea (bare_frame, linked with Qt Widgets only), in the same run:
//
//   bench_startup [--deliveries N] [--runs N] [--schema FILE]
//
// Each start is a new process, timed from its launch until it ends: the program's start runs
// as the program's main does (the frame, the start-up with its settings and saved windows)
// and the process ends at the frame's first paint; bare_frame ends at its first paint too.
// Both are started in turn, best of N after a warm-up of each, once with the supplied
// database and once with a generated one of N deliveries (100,000 by default). Prints the
// times and, last, "ratio N": the slower start over the bare frame (the goal is at most 2.5).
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

    // Two data folders: the supplied database and a generated one.
    struct Case {
        QString name, folder;
    };
    const Case cases[] = {{QStringLiteral("supplied database"), session.databasePath(QStringLiteral("supplied"))},
                          {QStringLiteral("%1 deliveries").arg(o.deliveries), session.databasePath(QStringLiteral("large"))}};
    QDir().mkpath(cases[0].folder + QStringLiteral("/Corvella"));
    QDir().mkpath(cases[1].folder + QStringLiteral("/Corvella"));
    const QString supplied = QDir(dir).filePath(QStringLiteral("Corvella.sqlite"));
    if (!QFile::copy(supplied, cases[0].folder + QStringLiteral("/Corvella/Corvella.sqlite"))) {
        std::fprintf(stderr, "no supplied database at %s\n", qPrintable(supplied));
        return 1;
    }
    DataShape shape;
    shape.deliveries = o.deliveries;
    generateDatabase(cases[1].folder + QStringLiteral("/Corvella/Corvella.sqlite"), o.schema, shape);

    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    if (!base.contains(QStringLiteral("QT_QPA_PLATFORM")))
        base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    double worst = 0;
    for (const Case& c : cases) {
        QProcessEnvironment env = base;
        env.insert(QStringLiteral("XDG_DATA_HOME"), c.folder);
        // The first start of a new data folder settles the saved settings: warm both up.
        startMs(self, {QStringLiteral("--child")}, env);
        startMs(bare, {}, base);
        double program = std::numeric_limits<double>::max(), frame = program;
        for (int i = 0; i < o.runs; ++i) {
            frame = std::min(frame, startMs(bare, {}, base));
            program = std::min(program, startMs(self, {QStringLiteral("--child")}, env));
        }
        std::printf("%s:\n  bare frame     %8.1f ms\n  program start  %8.1f ms  %.2fx\n", qPrintable(c.name), frame,
                    program, program / frame);
        std::fflush(stdout);
        worst = std::max(worst, program / frame);
    }
    std::printf("goal (<= 2.5x): %s\n", worst <= 2.5 ? "met" : "MISSED");
    std::printf("ratio %.2f\n", worst);
    return 0;
}
