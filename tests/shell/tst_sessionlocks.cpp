// What a running session leaves to other programs on its database file: the look at the file
// before each write keeps every lock that SQLite holds on it, so that another program can
// neither write while a connection of the session reads nor, in WAL mode, take the log away
// from under the session by coming and going.
#include <QtTest>

#include "ShellTest.h"
#include "deliveries/DeliveryEntry.h"
#include "shell/Code.h"
#include "store/Integrity.h"

using namespace corvella;

class TestSessionLocks : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readerKeepsOthersFromWriting_data();
    void readerKeepsOthersFromWriting();
    void walLogOutlivesAnotherProgram_data();
    void walLogOutlivesAnotherProgram();

private:
    // Starts a session on a copy of the supplied database, in WAL mode when asked.
    void startSession(bool wal);
    // Saves a new delivery for the customer through Delivery Entry, as a driver does.
    void saveDelivery(const QString& name);
    // The action that looks at the file before it writes.
    void act(const QString& action);

    test::RecordingSink* sink = nullptr;
    std::unique_ptr<App> app;
    std::unique_ptr<test::Fixture> fx;
    std::unique_ptr<test::DataFolder> data;
};

void TestSessionLocks::init()
{
    Database::BusyTimeoutMs = 200;
    sink = test::installSink();
    app = std::make_unique<App>();
    app->quitHook = [] {};
}

void TestSessionLocks::cleanup()
{
    test::closeAllWindows();
    app.reset();
    data.reset();
    fx.reset();
    code::ResetState();
}

void TestSessionLocks::startSession(bool wal)
{
    fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0");
    data = std::make_unique<test::DataFolder>(fx->path());
    if (wal) {
        Database db;
        QVERIFY(db.Connect(data->file));
        db.SQLExecute("PRAGMA journal_mode=WAL");
        QVERIFY(!db.Error());
    }
    app->supportFolder = data->base.path();
    QVERIFY(test::startApp(*app));
    test::showFrame(1200, 900);
    AwaitFileCheck(data->file);
    test::settle();
    sink->take();
}

void TestSessionLocks::saveDelivery(const QString& name)
{
    auto* form = Window::instance<DeliveryEntry>();
    form->Mode = "Add";
    form->Show();
    form->tfDate->setText("2024-03-05");
    form->tfName->setText(name);
    form->tfPay->setText("4.50");
    form->pbSave->click();
    test::settle();
}

void TestSessionLocks::act(const QString& action)
{
    if (action == "delivery save")
        saveDelivery("Pat");
    else
        test::menuItem(*app, "mSaveConfiguration")->trigger();
    test::settle();
}

void TestSessionLocks::readerKeepsOthersFromWriting_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("a delivery save") << "delivery save";
    QTest::newRow("Save Configuration") << "Save Configuration";
}

void TestSessionLocks::readerKeepsOthersFromWriting()
{
    // A connection of the session reads while another window looks at the file and waits to
    // write (its write waits for the read to end, then gives up): another program that tries
    // all the while never takes the write lock.
    QFETCH(QString, action);
    startSession(false);
    const QString file = data->file;
    QCOMPARE(test::otherProgram({"exclusive", file}), QStringLiteral("ok"));

    Database reader;
    QVERIFY(reader.Connect(file));
    reader.SQLExecute("BEGIN");
    QVERIFY(reader.SQLSelect("Select count(*) From Delivery"));
    Database::BusyTimeoutMs = 3000;
    const QString other = test::otherProgram({"exclusive", file, "1500"}, [&] { act(action); });
    QCOMPARE(other, QStringLiteral("busy"));
    QCOMPARE(test::otherProgram({"exclusive", file}), QStringLiteral("busy"));
    reader.Commit();
    QCOMPARE(test::otherProgram({"exclusive", file}), QStringLiteral("ok"));
}

void TestSessionLocks::walLogOutlivesAnotherProgram_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("a delivery save") << "delivery save";
    QTest::newRow("Save Configuration") << "Save Configuration";
}

void TestSessionLocks::walLogOutlivesAnotherProgram()
{
    // In WAL mode another program that comes and goes (a database browser, a backup script)
    // finds the session's connections on the file: it leaves the log in place, and it sees
    // what the session saves later.
    QFETCH(QString, action);
    startSession(true);
    act(action);
    QVERIFY(QFileInfo::exists(data->file + "-wal"));

    QCOMPARE(test::otherProgram({"visit", data->file}), QStringLiteral("ok"));
    QVERIFY(QFileInfo::exists(data->file + "-wal"));
    QVERIFY(QFileInfo::exists(data->file + "-shm"));

    saveDelivery("Later");
    QCOMPARE(test::otherProgram({"value", data->file, "Select count(*) From Delivery Where Name='Later'"}),
             QStringLiteral("1"));
    QCOMPARE(sink->take().filter("msg:"), QStringList());
}

QTEST_MAIN(TestSessionLocks)
#include "tst_sessionlocks.moc"
