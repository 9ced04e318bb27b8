// Start-up against a database file that is locked, damaged or read-only: one message that
// names the file and the cause, then a clean quit (or, read-only, a session on the settings
// as stored); the file itself is never changed.
#include <QtTest>

#include "ShellTest.h"
#include "shell/Code.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <future>
#include <thread>
#include <unistd.h>

using namespace corvella;

namespace {

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("unreadable");
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

const QString kCannotOpen = QStringLiteral("Corvella cannot open its database: %1.\n\n%2\n\n"
                                           "The file has not been changed. Put a good copy of Corvella.sqlite in "
                                           "its place (from a backup, for instance), then start Corvella again.");
const QString kBusy = QStringLiteral("Corvella cannot start: the database is busy (another program is using it)."
                                     "\n\n%1\n\n"
                                     "Close the other program that uses this file, or wait until it has "
                                     "finished, then start Corvella again.");
const QString kReadOnly = QStringLiteral("Corvella cannot save to its database: %1.\n\n%2\n\n"
                                         "Your records can be looked at, but no change will be saved. To save "
                                         "changes, quit Corvella, make the file and its folder writable, then "
                                         "start it again.");

} // namespace

class TestStartupFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void faults_data();
    void faults();
    void lockReleasedWhileWaiting();
    void unreadSettingsEndTheSession();

private:
    test::RecordingSink* sink = nullptr;
    std::unique_ptr<App> app;
    int quitCalls = 0;
};

void TestStartupFaults::initTestCase()
{
    // A lock is waited for this long before start-up gives up.
    Database::BusyTimeoutMs = 200;
}

void TestStartupFaults::init()
{
    sink = test::installSink();
    app = std::make_unique<App>();
    quitCalls = 0;
    app->quitHook = [this] { ++quitCalls; };
}

void TestStartupFaults::cleanup()
{
    test::closeAllWindows();
    app.reset();
    code::ResetState();
    Database::BusyTimeoutMs = 200;
}

void TestStartupFaults::faults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");   // %1 the cause, %2 the file; or a whole text with %1 the file
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("quits");

    QTest::newRow("random bytes") << "random" << kCannotOpen << "the file is not a database" << true;
    QTest::newRow("text file") << "text" << kCannotOpen << "the file is not a database" << true;
    QTest::newRow("truncated") << "truncated" << kCannotOpen << "the database file is damaged" << true;
    QTest::newRow("empty file") << "empty" << kCannotOpen
                                << "the file is not a Corvella database (the table Delivery is missing)" << true;
    QTest::newRow("another program's database")
        << "foreign" << kCannotOpen << "the file is not a Corvella database (the table Delivery is missing)" << true;
    QTest::newRow("a table missing") << "no settings" << kCannotOpen
                                     << "the file is not a Corvella database (the table Settings is missing)" << true;
    QTest::newRow("unreadable") << "unreadable" << kCannotOpen
                                << "you do not have permission to read or write the file" << true;
    QTest::newRow("exclusive lock") << "exclusive" << kBusy << QString() << true;
    QTest::newRow("write transaction open") << "reserved" << kBusy << QString() << true;
    QTest::newRow("newer write format") << "write version" << kReadOnly << "the database is read-only" << false;
    QTest::newRow("read-only permissions") << "read-only" << kReadOnly << "the database is read-only" << false;
    QTest::newRow("read-only folder") << "read-only folder" << kReadOnly
                                      << "the folder that holds the database is read-only" << false;
}

void TestStartupFaults::faults()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(QString, cause);
    QFETCH(bool, quits);

    const bool root = geteuid() == 0;
    if (root && (fault == "unreadable" || fault.startsWith("read-only")))
        QSKIP("file permissions do not bind the superuser");

    auto fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0");
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();
    QFile file(data.file);

    auto onFile = [&](const char* sql) {
        Database db;
        QVERIFY(db.Connect(data.file));
        db.SQLExecute(QString::fromUtf8(sql));
        QVERIFY(!db.Error());
    };
    Database holder;   // a second connection that holds a lock through start-up
    if (fault == "random") {
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        QRandomGenerator gen(7);
        gen.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        writeFile(data.file, bytes);
    } else if (fault == "text") {
        writeFile(data.file, "Date,Pay,Tip\n2026-09-30,3.50,4.00\n");
    } else if (fault == "truncated") {
        QVERIFY(file.resize(file.size() / 2));
    } else if (fault == "empty") {
        QVERIFY(file.resize(0));
    } else if (fault == "foreign") {
        QVERIFY(file.resize(0));
        onFile("Create table Notes (ID INTEGER PRIMARY KEY, Text TEXT); Insert into Notes (Text) values ('x')");
    } else if (fault == "no settings") {
        onFile("Drop table Settings");
    } else if (fault == "write version") {
        // A file written by a later format that this SQLite may read but not write.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(18));
        QVERIFY(file.putChar(3));
        file.close();
    } else if (fault == "exclusive") {
        QVERIFY(holder.Connect(data.file));
        holder.SQLExecute("BEGIN EXCLUSIVE");
        QVERIFY(!holder.Error());
    } else if (fault == "reserved") {
        QVERIFY(holder.Connect(data.file));
        holder.SQLExecute("BEGIN IMMEDIATE; Update Settings Set StiffThreshold=9");
        QVERIFY(!holder.Error());
    }
    const QByteArray before = fileHash(data.file);
    if (fault == "unreadable")
        QVERIFY(file.setPermissions(QFileDevice::Permissions()));
    else if (fault == "read-only")
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner));
    else if (fault == "read-only folder")
        QVERIFY(QFile::setPermissions(data.base.path() + "/Corvella", QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    app->Event_Open();

    // One message naming the cause and the file, and no other box or beep.
    const QString text = cause.isEmpty() ? message.arg(data.file) : message.arg(cause, data.file);
    QCOMPARE(sink->events, QStringList{"msg:" + text});
    QCOMPARE(app->quitRequested(), quits);
    QCOMPARE(quitCalls, quits ? 1 : 0);
    if (quits) {
        // Nothing of the session ran: no settings, no windows, the menus as built.
        QCOMPARE(code::TipAppThreshold, 0.0);
        QCOMPARE(code::PostmatesHistoricalDeliveries, qint64(0));
        QVERIFY(Window::openWindows().isEmpty());
        QCOMPARE(code::AppMode, QStringLiteral("AppModeStart"));
        QVERIFY(test::menuItem(*app, "mRemoveSampleData"));
    } else {
        // The session runs on the settings as stored, with the saved windows and the sample.
        QCOMPARE(code::TipAppThreshold, 5.0);
        QCOMPARE(code::PostmatesHistoricalDeliveries, qint64(612));
        QCOMPARE(test::openTitles(), (QStringList{"Sample Data", "Deliveries"}));
        QCOMPARE(code::AppMode, QStringLiteral("Sample"));
        test::closeAllWindows();
    }

    holder.Rollback();
    QFile::setPermissions(data.base.path() + "/Corvella",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(fileHash(data.file), before);
    // Nothing beside the database but the lock of a session that goes on.
    QStringList files{"Corvella.sqlite"};
    if (!quits)
        files << "Corvella.sqlite.lock";
    QCOMPARE(QDir(data.base.path() + "/Corvella").entryList(QDir::Files), files);
}

void TestStartupFaults::lockReleasedWhileWaiting()
{
    // A lock that ends within the wait costs a moment, never a message.
    Database::BusyTimeoutMs = 10000;
    auto fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0");
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();

    std::promise<void> locked;
    std::thread other([&] {
        Database holder;
        holder.Connect(data.file);
        holder.SQLExecute("BEGIN EXCLUSIVE");
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder.Rollback();
    });
    locked.get_future().wait();

    app->Event_Open();
    other.join();

    QCOMPARE(sink->events, QStringList());
    QVERIFY(!app->quitRequested());
    QCOMPARE(code::TipAppThreshold, 5.0);
    QCOMPARE(test::openTitles(), (QStringList{"Sample Data", "Deliveries"}));
}

void TestStartupFaults::unreadSettingsEndTheSession()
{
    // The file passes the check, but its Settings row cannot be read whole.
    auto fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0;\n"
                                      "Alter table Settings drop column TipCashTotalOrAve");
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();

    app->Event_Open();

    QCOMPARE(sink->events, (QStringList{"msg:Something went wrong in App.LoadSettings().",
                                        "msg:" + kCannotOpen.arg("its settings could not be read", data.file)}));
    QVERIFY(app->quitRequested());
    QVERIFY(Window::openWindows().isEmpty());
}

QTEST_MAIN(TestStartupFaults)
#include "tst_startupfaults.moc"
