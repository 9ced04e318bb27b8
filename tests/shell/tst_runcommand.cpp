// The README's run command (scripts/corvella.sh run) before it starts the program: where no
// database is in the data folder, it puts the supplied one there, but never into a folder that a
// running Corvella holds, nor beside a log or journal left by a removed database. A database put
// there meanwhile by another run command is the running Corvella's: the program is started, and
// says so itself.
#include <QtTest>

#include "store/InstanceLock.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace corvella;

class TestRunCommand : public QObject {
    Q_OBJECT
private slots:
    void putsNothingWhereItMustNot_data();
    void putsNothingWhereItMustNot();
};

void TestRunCommand::putsNothingWhereItMustNot_data()
{
    QTest::addColumn<QString>("stands");   // what stands in the data folder, with no database
    QTest::addColumn<QString>("said");     // the first line the command says
    QTest::newRow("a running Corvella holds the folder")
        << "held lock" << "Corvella is already running on <data>, with no database at <data>/Corvella.sqlite;";
    QTest::newRow("a log left by a removed database")
        << "log" << "Corvella: no database is at <data>/Corvella.sqlite,";
    // Two run commands started together: the first has put the database in place and started
    // Corvella just as the second finds its lock held.
    QTest::newRow("a running Corvella holds the folder, its database put there meanwhile")
        << "held lock, database meanwhile" << "";
}

void TestRunCommand::putsNothingWhereItMustNot()
{
    QFETCH(QString, stands);
    QFETCH(QString, said);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString data = base.path() + "/Corvella", db = data + "/Corvella.sqlite";
    QVERIFY(QDir().mkpath(data));
    // The lock that a running Corvella holds, taken as it takes it.
    InstanceLock lock;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (stands.startsWith("held lock")) {
        QCOMPARE(lock.Take(db), InstanceLock::Held);
    } else {
        QFile log(db + "-wal");
        QVERIFY(log.open(QIODevice::WriteOnly) && log.write("log") == 3);
    }
    if (stands.endsWith("meanwhile")) {
        // The look at the lock is when the other run command puts the database in place.
        const QString bin = base.path() + "/bin";
        QVERIFY(QDir().mkpath(bin));
        QFile flock(bin + "/flock");
        QVERIFY(flock.open(QIODevice::WriteOnly));
        flock.write(QStringLiteral("#!/bin/sh\ncp '%1' '%2'\nexit 75\n").arg(CORVELLA_SAMPLE_DB, db).toUtf8());
        flock.close();
        QVERIFY(flock.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        env.insert("PATH", bin + ":" + env.value("PATH"));
    }
    const QStringList before = QDir(data).entryList(QDir::Files | QDir::Hidden);

    QProcess run;
    env.insert("XDG_DATA_HOME", base.path());
    env.insert("CORVELLA_BUILD", CORVELLA_BUILD_DIR);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("SUDO_USER");
    run.setProcessEnvironment(env);
    run.start("bash", {QStringLiteral(CORVELLA_SOURCE_DIR) + "/scripts/corvella.sh", "run"});
    if (said.isEmpty()) {
        // The command becomes the program (which says that Corvella is already open), with no
        // word of its own.
        const QString program = QFileInfo(QStringLiteral(CORVELLA_BUILD_DIR) + "/corvella").canonicalFilePath();
        const QString exe = QStringLiteral("/proc/%1/exe").arg(run.processId());
        QDeadlineTimer deadline(240000);
        while (!run.waitForFinished(50) && QFileInfo(exe).canonicalFilePath() != program && !deadline.hasExpired()) {
        }
        const bool started = QFileInfo(exe).canonicalFilePath() == program;
        run.kill();
        run.waitForFinished();
        QVERIFY2(started, run.readAllStandardError().constData());
        return;
    }
    // A command that puts the database in place goes on to start the program: it is stopped.
    QDeadlineTimer deadline(240000);
    while (!run.waitForFinished(50) && !QFileInfo::exists(db) && !deadline.hasExpired()) {
    }
    if (run.state() != QProcess::NotRunning) {
        run.kill();
        run.waitForFinished();
        QFAIL(QFileInfo::exists(db) ? "a database was put in the folder" : "the run command did not end");
    }
    QCOMPARE(run.exitCode(), 1);
    const QStringList lines = QString::fromLocal8Bit(run.readAllStandardError()).split('\n');
    QVERIFY2(lines.contains(said.replace("<data>", data)), qPrintable(lines.join('\n')));
    // Nothing was put in the folder.
    QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden), before);
}

QTEST_MAIN(TestRunCommand)
#include "tst_runcommand.moc"
