// Start-up: paths and their failures, the settings, the first-run preparation, the saved
// window set and the sample-mode decision, in their order.
#include <QtTest>

#include "ShellTest.h"
#include "shell/Code.h"
#include "store/InstanceLock.h"

#include <QCryptographicHash>
#include <QMdiArea>
#include <QProcess>
#include <QSysInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <latch>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace corvella;

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstRunWithSuppliedDatabase();
    void secondStartChangesNothing();
    void pathFailuresQuit_data();
    void pathFailuresQuit();
    void missingFolderIsCreated();
    void settingsWithoutRow();
    void sampleDataAbsent();
    void secondInstanceOnAHeldFileQuits();
    void leftoverLockDoesNotBlock_data();
    void leftoverLockDoesNotBlock();
    void heldLockRefuses_data();
    void heldLockRefuses();
    void simultaneousStartsLeaveOneHolder();
    void savedWindowsOpenAfterFirstPaint();
    void quitBeforeSavedWindowsOpen();

private:
    test::RecordingSink* sink = nullptr;
    std::unique_ptr<App> app;
    int quitCalls = 0;
};

void TestStartup::init()
{
    sink = test::installSink();
    app = std::make_unique<App>();
    quitCalls = 0;
    app->quitHook = [this] { ++quitCalls; };
    app->Today = [] { return XDate(2027, 1, 15); };
}

void TestStartup::cleanup()
{
    test::closeAllWindows();
    app.reset();
    code::ResetState();
}

void TestStartup::firstRunWithSuppliedDatabase()
{
    auto fx = test::Fixture::supplied();
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();

    QVERIFY(test::startApp(*app));

    QCOMPARE(sink->events, QStringList());
    QCOMPARE(quitCalls, 0);
    QCOMPARE(code::CRLF, QStringLiteral("\r\n"));
    QCOMPARE(code::AppDataFolder, data.base.path() + "/Corvella");
    QCOMPARE(code::DBFile, data.file);
    QAction* quit = test::menuItem(*app, "mExit");
    QCOMPARE(quit->text(), QStringLiteral("Quit"));
    QCOMPARE(quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

    // Quick Start first, then the saved set (Deliveries); Quick Start comes in front of it,
    // and the Sample Data window opens last, in front.
    QCOMPARE(test::openTitles(), (QStringList{"Sample Data", "Quick Start", "Deliveries"}));
    Window* sample = Window::openWindows().front();
    QCOMPARE(sample->Top(), 100);
    QCOMPARE(sample->Left(), 100);
    QCOMPARE(sample->Width(), 600);
    QCOMPARE(sample->Height(), 231);
    QCOMPARE(code::AppMode, QStringLiteral("Sample"));
    QVERIFY(test::menuItem(*app, "mRemoveSampleData"));
    QVERIFY(test::menuItem(*app, "mSepRemove"));

    // Settings copies.
    QCOMPARE(code::SendChartsToBrowser, false);
    QCOMPARE(code::TipAppThreshold, 5.0);
    QCOMPARE(code::TipCashThreshold, 3.0);
    QCOMPARE(code::PostmatesFee, 2.0);
    QCOMPARE(code::PostmatesHistoricalDeposits, 6184.52);
    QCOMPARE(code::PostmatesHistoricalDeliveries, qint64(612));
    QCOMPARE(code::TipAppTotalOrAve, QStringLiteral("ave"));

    // The first run: dates moved by 107 days (2026-09-30 -> 2027-01-15), layouts written, flag cleared.
    QCOMPARE(data.value("select FirstRun from Settings"), QStringLiteral("0"));
    QCOMPARE(data.value("select max(Date) from Journal"), QStringLiteral("2027-01-15"));
    QCOMPARE(data.value("select Date from Delivery where ID=62"), QStringLiteral("2026-09-27"));
    QCOMPARE(data.value("select min(Date) || '|' || max(Date) from Delivery"), QStringLiteral("2026-09-16|2027-01-15"));
    QCOMPARE(data.value("select StartDate || '|' || EndDate from WindowPositions where Name='Delivery Analyzer'"),
             QStringLiteral("2026-09-16|2027-01-15"));
    QCOMPARE(data.value("select StartDate || '|' || EndDate from WindowPositions where Name='Metrics'"),
             QStringLiteral("2026-09-16|2027-01-15"));
    QCOMPARE(data.value("select Width from WindowPositions where Name='Deliveries'"), QStringLiteral("1291"));
    // Nothing else created a file or a row: beside the database only this session's lock.
    QCOMPARE(QDir(data.base.path() + "/Corvella").entryList(QDir::Files),
             (QStringList{"Corvella.sqlite", "Corvella.sqlite.lock"}));
}

void TestStartup::secondStartChangesNothing()
{
    auto fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0");
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();
    const QString before = data.value("select group_concat(Date) from (select Date from Delivery order by ID)");

    QVERIFY(test::startApp(*app));

    QCOMPARE(sink->events, QStringList());
    QCOMPARE(data.value("select group_concat(Date) from (select Date from Delivery order by ID)"), before);
    QCOMPARE(data.value("select Width from WindowPositions where Name='Deliveries'"), QStringLiteral("1260"));
    QCOMPARE(test::openTitles(), (QStringList{"Sample Data", "Deliveries"}));
}

void TestStartup::pathFailuresQuit_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::newRow("no data location") << "none" << "There is no Application Support folder on this computer";
    QTest::newRow("data location is a file") << "base is file"
                                             << "Can't access Corvella folder in the Application Support folder.";
    QTest::newRow("product folder cannot be made") << "Corvella is file"
                                                   << "Can't create Corvella folder in the Application Support folder.";
    QTest::newRow("missing database") << "empty folder"
                                      << "App.SetPaths() cannot connect to Corvella.sqlite database file.";
}

void TestStartup::pathFailuresQuit()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    QString base = tmp.path();
    if (setup == "none") {
        base.clear();
    } else if (setup == "base is file") {
        base = tmp.filePath("support");
        QFile f(base);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (setup == "Corvella is file") {
        QFile f(tmp.filePath("Corvella"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir(tmp.path()).mkdir("Corvella"));
    }
    app->supportFolder = base;

    QVERIFY(test::startApp(*app));

    QCOMPARE(sink->events, QStringList{"msg:" + message});
    QVERIFY(app->quitRequested());
    QCOMPARE(quitCalls, 1);
    // No later step ran: the quit item keeps its first text, no window opened, the
    // sample-data items were not touched, and no database file was created.
    QCOMPARE(test::menuItem(*app, "mExit")->text(), QStringLiteral("Exit"));
    QVERIFY(Window::openWindows().isEmpty());
    QVERIFY(test::menuItem(*app, "mRemoveSampleData"));
    QVERIFY(!QFileInfo::exists(tmp.filePath("Corvella/Corvella.sqlite")));
}

void TestStartup::missingFolderIsCreated()
{
    QTemporaryDir tmp;
    app->supportFolder = tmp.filePath("Application Support");   // not there yet

    QVERIFY(test::startApp(*app));

    QVERIFY(QFileInfo(tmp.filePath("Application Support/Corvella")).isDir());
    QCOMPARE(sink->events, QStringList{"msg:App.SetPaths() cannot connect to Corvella.sqlite database file."});
    QVERIFY(QDir(tmp.filePath("Application Support/Corvella")).isEmpty());
    QVERIFY(app->quitRequested());
}

void TestStartup::settingsWithoutRow()
{
    auto fx = test::Fixture::empty("Insert into WindowPositions (ID, Name, Open) values (1, 'Deliveries', 'yes')");
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();

    QVERIFY(test::startApp(*app));

    // The session never runs on settings that are not there: one message, then quit.
    QCOMPARE(sink->events,
             QStringList{"msg:Corvella cannot open its database: the file is not a Corvella database (the Settings "
                         "table has no row).\n\n"
                         + data.file
                         + "\n\nThe file has not been changed. Put a good copy of Corvella.sqlite in its place "
                           "(from a backup, for instance), then start Corvella again."});
    QVERIFY(app->quitRequested());
    QCOMPARE(code::TipAppThreshold, 0.0);
    QCOMPARE(code::TipAppTotalOrAve, QString());
    QCOMPARE(code::PostmatesHistoricalDeliveries, qint64(0));
    // No Quick Start, no first-run work, no window.
    QVERIFY(test::openTitles().isEmpty());
    QCOMPARE(code::AppMode, QStringLiteral("AppModeStart"));
}

void TestStartup::sampleDataAbsent()
{
    // Four of the five marker deliveries: not sample data.
    auto fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0;\n"
                                      "Delete from Delivery where Revenue=18.47");
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();

    QVERIFY(test::startApp(*app));

    QCOMPARE(sink->events, QStringList());
    QCOMPARE(test::openTitles(), QStringList{"Deliveries"});
    QCOMPARE(code::AppMode, QStringLiteral("AppModeStart"));
    QVERIFY(!test::menuItem(*app, "mRemoveSampleData"));
    QVERIFY(!test::menuItem(*app, "mSepRemove"));
    // The File menu ends Settings, separator, Quit.
    QStringList file;
    for (QAction* a : app->menuBar()->menuNamed("FileMenu")->actions())
        file << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(file, (QStringList{"Save Configuration", "Refresh Top Window", "Settings", "-", "Quit"}));
}

namespace {

QByteArray folderContents(const QString& folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        hash.addData(f.fileName().toUtf8());
        QFile file(f.filePath());
        if (file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
    }
    return hash.result().toHex();
}

} // namespace

void TestStartup::secondInstanceOnAHeldFileQuits()
{
    auto fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0");
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();
    QVERIFY(test::startApp(*app));
    QCOMPARE(sink->take(), QStringList());
    const QStringList windows = test::openTitles();
    // The first one has been running for hours: its lock holds however old it is.
    QFile held(data.file + ".lock");
    QVERIFY(held.open(QIODevice::ReadWrite));
    QVERIFY(held.setFileTime(QDateTime::currentDateTime().addSecs(-3 * 3600), QFileDevice::FileModificationTime));
    held.close();
    const QByteArray before = folderContents(data.base.path() + "/Corvella");

    // A second instance on the same file: one message naming the file, then it quits
    // before it reads or writes anything.
    code::ResetState();
    auto second = std::make_unique<App>();
    int secondQuits = 0;
    second->quitHook = [&] { ++secondQuits; };
    second->supportFolder = data.base.path();
    QVERIFY(test::startApp(*second));
    QCOMPARE(sink->take(), QStringList{"msg:Corvella is already open with this database.\n\n" + data.file
                                       + "\n\nUse the Corvella that is already open, or quit it, then start "
                                         "Corvella again."});
    QVERIFY(second->quitRequested());
    QCOMPARE(secondQuits, 1);
    QCOMPARE(code::TipAppThreshold, 0.0);
    QCOMPARE(test::openTitles(), windows);
    QCOMPARE(test::menuItem(*second, "mExit")->text(), QStringLiteral("Quit"));
    second.reset();
    QCOMPARE(folderContents(data.base.path() + "/Corvella"), before);

    // Once the first one has quit, the next start goes ahead.
    test::closeAllWindows();
    app.reset();
    QVERIFY(!QFileInfo::exists(data.file + ".lock"));
    code::ResetState();
    auto third = std::make_unique<App>();
    third->supportFolder = data.base.path();
    QVERIFY(test::startApp(*third));
    QCOMPARE(sink->events, QStringList());
    QVERIFY(!third->quitRequested());
    QCOMPARE(test::openTitles(), windows);
    QCOMPARE(code::TipAppThreshold, 5.0);
    test::closeAllWindows();
}

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Whether another open file description holds the lock on the path, as a second instance
// would find it.
bool lockHeld(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// How many names the file has.
int linkCount(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_nlink) : -1;
}

// A process number that no process has now: that of a program that has ended.
qint64 endedProcess()
{
    QProcess ended;
    ended.start("true", {});
    ended.waitForStarted();
    const qint64 pid = ended.processId();
    ended.waitForFinished();
    return pid;
}

// Another process that takes the lock on the path and holds it until it is killed.
pid_t holdInAnotherProcess(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT, 0644);
        const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        if (::write(ready[1], &ok, 1) != 1 || ok != 'y')
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char ok = 'n';
    const bool held = pid > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 'y';
    ::close(ready[0]);
    return held ? pid : -1;
}

} // namespace

void TestStartup::leftoverLockDoesNotBlock_data()
{
    QTest::addColumn<QString>("leftover");
    QTest::addColumn<QByteArray>("bytes");
    // What a power cut soon after a start leaves.
    QTest::newRow("empty") << "file" << QByteArray();
    QTest::newRow("garbage") << "file" << QByteArray("\x00\xff\x13garbage\n\n", 13);
    // A killed instance's lock as the earlier lock files were written (process number,
    // program, host), on this host and on another one whose processes cannot be looked at.
    QTest::newRow("killed instance, this host")
        << "file" << QByteArray::number(endedProcess()) + "\nCorvella\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    QTest::newRow("killed instance, another host") << "file" << QByteArray("4194301\nCorvella\nold-laptop.local\n");
    QTest::newRow("cannot be read") << "unreadable file" << QByteArray("4194301\n");
    QTest::newRow("a folder") << "folder" << QByteArray();
    QTest::newRow("a folder that cannot be read") << "unreadable folder" << QByteArray();
    // Links in its place, left by a copy of the folder: the link goes, whatever it names.
    QTest::newRow("a link to itself") << "link" << QByteArray("Corvella.sqlite.lock");
    QTest::newRow("a link to nothing") << "link" << QByteArray("/nonexistent/folder/Corvella.sqlite.lock");
    QTest::newRow("a link to another file") << "link" << QByteArray("elsewhere");
    // A second name of another file in its place (a hard link, left by a copy that kept
    // links): a file of its own takes its place, and the file it shares is never written.
    QTest::newRow("a hard link to the database") << "hard link" << QByteArray("database");
    QTest::newRow("a hard link to another file") << "hard link" << QByteArray("elsewhere");
}

void TestStartup::leftoverLockDoesNotBlock()
{
    // A lock file that no running instance holds never blocks a start, whatever it holds.
    QFETCH(QString, leftover);
    QFETCH(QByteArray, bytes);
    auto fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0");
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();
    const QString lock = data.file + ".lock";
    const bool folder = leftover.endsWith("folder");
    const QString elsewhere = data.base.path() + "/elsewhere";
    if (folder) {
        QVERIFY(QDir().mkdir(lock));
        writeFile(lock + "/inside", "x");
    } else if (leftover == "link") {
        writeFile(elsewhere, "kept");
        QVERIFY(QFile::link(bytes == "elsewhere" ? elsewhere : QString::fromUtf8(bytes), lock));
    } else if (leftover == "hard link") {
        writeFile(elsewhere, "kept");
        QCOMPARE(::link(QFile::encodeName(bytes == "database" ? data.file : elsewhere).constData(),
                        QFile::encodeName(lock).constData()),
                 0);
    } else {
        writeFile(lock, bytes);
    }
    if (leftover.startsWith("unreadable"))
        QVERIFY(QFile::setPermissions(lock, QFileDevice::Permissions()));
    const QByteArray databaseHash = test::fileHash(data.file);

    QVERIFY(test::startApp(*app));

    QCOMPARE(sink->events, QStringList());
    QVERIFY(!app->quitRequested());
    QCOMPARE(test::openTitles(), (QStringList{"Sample Data", "Deliveries"}));
    // The lock is this session's, and every other instance can open it to find it held.
    QVERIFY(lockHeld(lock));
    if (leftover == "link") {
        // A file of its own took the link's place; what the link named is untouched.
        QVERIFY(!QFileInfo(lock).isSymLink());
        QCOMPARE(fileBytes(elsewhere), QByteArray("kept"));
    }
    if (leftover == "hard link") {
        // Both files as they were, each with its one name again, and the lock on a file of
        // its own.
        QCOMPARE(test::fileHash(data.file), databaseHash);
        QCOMPARE(fileBytes(elsewhere), QByteArray("kept"));
        for (const QString& shared : {data.file, elsewhere})
            QCOMPARE(linkCount(shared), 1);
        QCOMPARE(linkCount(lock), 1);
    }
    const auto usable = folder ? QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                               : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther;
    QCOMPARE(QFileInfo(lock).permissions() & usable, usable);
    // The session writes.
    const QByteArray before = fileBytes(data.file);
    test::menuItem(*app, "mSaveConfiguration")->trigger();
    QCOMPARE(sink->events, QStringList());
    QVERIFY(fileBytes(data.file) != before);

    // At quit the lock file goes; a folder stays as it was found.
    test::closeAllWindows();
    app.reset();
    QCOMPARE(QFileInfo::exists(lock), folder);
    if (folder)
        QCOMPARE(fileBytes(lock + "/inside"), QByteArray("x"));
}

void TestStartup::heldLockRefuses_data()
{
    QTest::addColumn<QString>("holder");
    QTest::newRow("another open descriptor") << "descriptor";
    QTest::newRow("another process") << "process";
    // The file held through its own name, the second start reaching it through a link.
    QTest::newRow("a symbolic link to the held file") << "link";
    // The held file has a second name: it is held all the same, not taken for a leftover to
    // replace; once free, it is replaced and its other name keeps it as it was.
    QTest::newRow("a held file with a hard link") << "hard link";
}

void TestStartup::heldLockRefuses()
{
    auto fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0");
    test::DataFolder data(fx->path());
    QFETCH(QString, holder);
    const QString lock = data.file + ".lock";
    const QByteArray lockBytes("31337\n");
    writeFile(lock, lockBytes);
    const QString secondName = data.base.path() + "/elsewhere";
    if (holder == "hard link")
        QCOMPARE(::link(QFile::encodeName(lock).constData(), QFile::encodeName(secondName).constData()), 0);

    // The second start's folder: the same, or one whose database is a link to the file.
    QTemporaryDir linkBase;
    QString file = data.file;
    app->supportFolder = data.base.path();
    if (holder == "link") {
        QVERIFY(QDir(linkBase.path()).mkdir("Corvella"));
        file = linkBase.path() + "/Corvella/Corvella.sqlite";
        QVERIFY(QFile::link(data.file, file));
        app->supportFolder = linkBase.path();
    }
    int fd = -1;
    pid_t process = -1;
    if (holder == "process") {
        process = holdInAnotherProcess(lock);
        QVERIFY(process > 0);
    } else {
        fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0);
    }
    const QByteArray before = fileBytes(data.file);

    QVERIFY(test::startApp(*app));

    // Refused once, naming the file as this start found it, before it read or wrote anything.
    QCOMPARE(sink->take(), QStringList{"msg:Corvella is already open with this database.\n\n" + file
                                       + "\n\nUse the Corvella that is already open, or quit it, then start "
                                         "Corvella again."});
    QVERIFY(app->quitRequested());
    QCOMPARE(quitCalls, 1);
    QCOMPARE(code::TipAppThreshold, 0.0);
    QVERIFY(test::openTitles().isEmpty());
    QCOMPARE(fileBytes(lock), lockBytes);
    QCOMPARE(fileBytes(data.file), before);
    QVERIFY(!QFileInfo::exists(file + ".lock") || file == data.file);

    // Once the holder has gone (a killed process too), the next start goes ahead.
    if (process > 0) {
        ::kill(process, SIGKILL);
        ::waitpid(process, nullptr, 0);
    } else {
        ::close(fd);
    }
    code::ResetState();
    app = std::make_unique<App>();
    app->supportFolder = holder == "link" ? linkBase.path() : data.base.path();
    QVERIFY(test::startApp(*app));
    QCOMPARE(sink->events, QStringList());
    QVERIFY(!app->quitRequested());
    QCOMPARE(test::openTitles(), (QStringList{"Sample Data", "Deliveries"}));
    // Through the link too, the lock is the one beside the real file.
    QVERIFY(lockHeld(lock));
    if (holder == "hard link") {
        QCOMPARE(fileBytes(secondName), lockBytes);
        QCOMPARE(linkCount(secondName), 1);
    }
}

void TestStartup::simultaneousStartsLeaveOneHolder()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Corvella.sqlite");
    writeFile(file, "");
    constexpr int kInstances = 4;

    // Started together, again and again: exactly one takes the lock each time, and the
    // one that held it removes its file when it gives it back.
    for (int round = 0; round < 200; ++round) {
        std::latch start(kInstances);
        InstanceLock locks[kInstances];
        InstanceLock::Outcome outcomes[kInstances];
        std::vector<std::thread> starts;
        for (int i = 0; i < kInstances; ++i)
            starts.emplace_back([&, i] {
                start.arrive_and_wait();
                outcomes[i] = locks[i].Take(file);
            });
        for (std::thread& t : starts)
            t.join();
        QCOMPARE(int(std::count(outcomes, outcomes + kInstances, InstanceLock::Held)), 1);
        QCOMPARE(int(std::count(outcomes, outcomes + kInstances, InstanceLock::HeldElsewhere)), kInstances - 1);
        for (InstanceLock& l : locks)
            l.Release();
        QVERIFY(!QFileInfo::exists(file + ".lock"));
    }

    // Starting and quitting all the time, each quit removing the file while others open
    // it: never two holders at once.
    std::atomic<int> holders = 0, most = 0, held = 0;
    std::vector<std::thread> instances;
    for (int i = 0; i < kInstances; ++i)
        instances.emplace_back([&] {
            for (int n = 0; n < 2000; ++n) {
                InstanceLock lock;
                if (lock.Take(file) != InstanceLock::Held)
                    continue;
                ++held;
                const int now = ++holders;
                for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);)
                    ;
                std::this_thread::yield();
                --holders;
            }
        });
    for (std::thread& t : instances)
        t.join();
    QCOMPARE(int(most), 1);
    QVERIFY(held > 0);
}

namespace {

// Notes what stands at the next paint of the frame or of its area.
class AtPaint : public QObject {
public:
    explicit AtPaint(std::function<void()> note) : m_note(std::move(note))
    {
        Frame::get()->installEventFilter(this);
        Frame::get()->area()->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_note) {
            m_note();
            m_note = nullptr;
        }
        return false;
    }

private:
    std::function<void()> m_note;
};

const char* kJournalSavedOpen = "Update Settings Set FirstRun=0;\n"
                                "Update WindowPositions Set Open='yes' where Name='Journal'";

} // namespace

// The frame paints before any saved window opens and before anything is written: the
// Journal, saved open with days to add, adds them after the paint. The windows then stand
// as they stood when they opened before the paint, with Quick Start in front of the saved
// set and the Sample Data window in front of all.
void TestStartup::savedWindowsOpenAfterFirstPaint()
{
    auto fx = test::Fixture::supplied(kJournalSavedOpen);
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();
    const QString newest = data.value("select max(Date) from Journal");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QVERIFY(newest < today);
    QStringList atPaint;
    AtPaint watch([&] {
        atPaint = test::openTitles();
        atPaint << data.value("select max(Date) from Journal") << QString::number(code::TipAppThreshold);
    });

    QVERIFY(test::startApp(*app));

    QCOMPARE(atPaint, (QStringList{newest, "5"}));
    QCOMPARE(sink->events, QStringList());
    QCOMPARE(test::openTitles(), (QStringList{"Sample Data", "Quick Start", "Journal", "Deliveries"}));
    QCOMPARE(Frame::get()->area()->activeSubWindow(), Window::openWindows().front()->subWindow());
    QCOMPARE(data.value("select max(Date) from Journal"), today);
    QCOMPARE(code::AppMode, QStringLiteral("Sample"));
}

// Quitting before the frame's first paint came round: no saved window opens, nothing is
// written, and the quit is asked for once.
void TestStartup::quitBeforeSavedWindowsOpen()
{
    auto fx = test::Fixture::supplied(kJournalSavedOpen);
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();
    const QString journal = data.value("select group_concat(Date) from Journal");

    Frame::get()->show();
    app->Event_Open();
    app->Quit();
    QVERIFY(QTest::qWaitFor([&] { return app->startFinished(); }, 10000));
    test::settle();

    QCOMPARE(sink->events, QStringList());
    QCOMPARE(quitCalls, 1);
    QVERIFY(Window::openWindows().isEmpty());
    QCOMPARE(data.value("select group_concat(Date) from Journal"), journal);
    QVERIFY(test::menuItem(*app, "mRemoveSampleData"));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
