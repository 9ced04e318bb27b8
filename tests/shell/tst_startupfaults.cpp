// Start-up against a database file that is locked, damaged or read-only: one message that
// names the file and the cause, then a clean quit (or, read-only, a session on the settings
// as stored); the file itself is never changed.
#include <QtTest>

#include "ShellTest.h"
#include "deliveries/Deliveries.h"
#include "journal/Journal.h"
#include "shell/Code.h"
#include "store/InstanceLock.h"
#include "store/Integrity.h"

#include <QRandomGenerator>
#include <fcntl.h>
#include <future>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

using namespace corvella;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Makes a file or folder read-only, or writable again. The superuser's writes are stopped
// only by the immutable flag (where the file system has it), anyone else's by the
// permissions. False when neither can be had.
bool setReadOnly(const QString& path, bool readOnly)
{
    if (geteuid() != 0) {
        const auto writable = QFileInfo(path).isDir()
            ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            : QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        return QFile::setPermissions(path, readOnly ? writable & ~QFileDevice::Permissions(QFileDevice::WriteOwner)
                                                    : writable);
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = readOnly ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Leaves the file as a program stopped in the middle of a save leaves it: some changed pages
// written, and the journal that holds their old contents beside it.
void leaveUnfinishedChange(const QString& file)
{
    const QString journal = file + QStringLiteral("-journal");
    const QString kept = file + QStringLiteral(".kept");
    {
        Database writer;
        QVERIFY(writer.Connect(file));
        // A cache of one page writes changed pages to the file before the change ends.
        writer.SQLExecute(QStringLiteral("PRAGMA cache_size=1; BEGIN; Update Delivery Set Notes='unfinished'"));
        QVERIFY(!writer.Error());
        QVERIFY(QFile::exists(journal));
        QVERIFY(QFile::copy(journal, kept));
        writer.Rollback();
    }
    QVERIFY(QFile::rename(kept, journal));
}

// Rewrites the first divider key of the Journal's tree (its root, an interior page: each cell
// a child page number, then the key as a varint) as 1 in as many bytes: the rows still read,
// but the tree is out of order.
void overwriteJournalKey(const test::DataFolder& data)
{
    const int pageSize = data.value("PRAGMA page_size").toInt();
    const qint64 root = data.value("Select rootpage from sqlite_master where name='Journal'").toLongLong();
    QFile file(data.file);
    QVERIFY(file.open(QIODevice::ReadWrite) && file.seek((root - 1) * pageSize));
    const QByteArray page = file.read(pageSize);
    QCOMPARE(int(quint8(page[0])), 0x05);
    const int cell = (quint8(page[12]) << 8) | quint8(page[13]);
    int length = 1;
    while (quint8(page[cell + 4 + length - 1]) & 0x80)
        ++length;
    QVERIFY(file.seek((root - 1) * pageSize + cell + 4));
    file.write(QByteArray(length - 1, char(0x80)) + char(0x01));
}

const QString kCannotOpen = QStringLiteral("Corvella cannot open its database: %1.\n\n%2\n\n"
                                           "The file has not been changed. Put a good copy of Corvella.sqlite in "
                                           "its place (from a backup, for instance), then start Corvella again.");
const QString kBusy = QStringLiteral("Corvella cannot start: the database is busy (another program is using it)."
                                     "\n\n%1\n\n"
                                     "Close the other program that uses this file, or wait until it has "
                                     "finished, then start Corvella again.");
const QString kUnfinished = QStringLiteral("Corvella cannot open its database: %1.\n\n%2\n\nMake the file and its "
                                           "folder writable, then start Corvella again.");
const QString kReadOnly = QStringLiteral("Corvella cannot save to its database: %1.\n\n%2\n\n"
                                         "Your records can be looked at, but no change will be saved. To save "
                                         "changes, quit Corvella, make the file and its folder writable, then "
                                         "start it again.");
const QString kUnlocked = QStringLiteral("Corvella cannot save to its database: the lock that keeps a second "
                                         "Corvella off it cannot be made (%1).\n\n%2\n\n"
                                         "Your records can be looked at, but no change will be saved. To save "
                                         "changes, quit Corvella, make sure that the disk that holds the file has "
                                         "room and that its folder is writable, then start it again.");
const QString kSaveRefused = QStringLiteral("The configuration could not be saved: no lock could be made to keep a "
                                            "second Corvella off the database (%1).");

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
    void lockCannotBeMade_data();
    void lockCannotBeMade();
    void unreadSettingsEndTheSession();
    void damagedFile_data();
    void damagedFile();
    void damageFoundAfterFirstPaint();
    void walAfterPartialCheckpoint_data();
    void walAfterPartialCheckpoint();
    void readOnlyFolder_data();
    void readOnlyFolder();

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
    InstanceLock::OpenFile = nullptr;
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
    // A size that is not a whole number of pages: the rows may all still read.
    QTest::newRow("one byte short") << "one byte short" << kCannotOpen << "the database file is damaged" << true;
    QTest::newRow("cut inside its last page") << "cut" << kCannotOpen << "the database file is damaged" << true;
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

    // A column that the program's statements name, or the row of settings, missing.
    for (const char* column : {"Settings.FirstRun", "WindowPositions.Open", "Journal.Notes", "Delivery.Revenue"})
        QTest::newRow(column) << QStringLiteral("drop %1").arg(column) << kCannotOpen
                              << QStringLiteral("the file is not a Corvella database (the column %1 is missing)")
                                     .arg(column)
                              << true;
    QTest::newRow("no row of settings") << "no settings row" << kCannotOpen
                                        << "the file is not a Corvella database (the Settings table has no row)"
                                        << true;

    // A change left unfinished that cannot be undone: the file cannot even be read.
    QTest::newRow("unfinished change, read-only file")
        << "unfinished read-only" << kUnfinished
        << "the database is read-only, and a change left unfinished in it must be undone before it can be read"
        << true;
    QTest::newRow("unfinished change, read-only folder")
        << "unfinished read-only folder" << kUnfinished
        << "the folder that holds the database is read-only, and a change left unfinished in the database must be "
           "undone before it can be read"
        << true;
}

void TestStartupFaults::faults()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(QString, cause);
    QFETCH(bool, quits);

    const bool root = geteuid() == 0;
    if (root && (fault == "unreadable" || fault == "read-only"))
        QSKIP("file permissions do not bind the superuser");
    const bool unfinished = fault.startsWith("unfinished");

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
    QByteArray original;   // the file before a change left unfinished
    if (fault == "random") {
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        QRandomGenerator gen(7);
        gen.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        writeFile(data.file, bytes);
    } else if (fault == "text") {
        writeFile(data.file, "Date,Pay,Tip\n2026-09-30,3.50,4.00\n");
    } else if (fault == "truncated") {
        QVERIFY(file.resize(file.size() / 2));
    } else if (fault == "one byte short") {
        QVERIFY(file.resize(file.size() - 1));
    } else if (fault == "cut") {
        QVERIFY(file.resize(file.size() - data.value("PRAGMA page_size").toInt() + 24));
    } else if (fault == "empty") {
        QVERIFY(file.resize(0));
    } else if (fault == "foreign") {
        QVERIFY(file.resize(0));
        onFile("Create table Notes (ID INTEGER PRIMARY KEY, Text TEXT); Insert into Notes (Text) values ('x')");
    } else if (fault == "no settings") {
        onFile("Drop table Settings");
    } else if (fault.startsWith("drop ")) {
        const QStringList column = fault.mid(5).split('.');
        onFile(qPrintable(QStringLiteral("Alter table %1 drop column %2").arg(column[0], column[1])));
    } else if (fault == "no settings row") {
        onFile("Delete from Settings");
    } else if (unfinished) {
        original = test::fileHash(data.file);
        leaveUnfinishedChange(data.file);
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
    const QByteArray before = test::fileHash(data.file);
    if (fault == "unreadable")
        QVERIFY(file.setPermissions(QFileDevice::Permissions()));
    else if (fault == "read-only")
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner));
    const QString readOnly = fault == "unfinished read-only" ? data.file
        : fault.endsWith("read-only folder")                 ? data.base.path() + "/Corvella"
                                                             : QString();
    if (!readOnly.isEmpty() && !setReadOnly(readOnly, true))
        QSKIP("neither the immutable flag nor the permissions can make the file read-only here");

    QVERIFY(test::startApp(*app));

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
        // Nothing is saved, for the reason the start gave.
        test::menuItem(*app, "mSaveConfiguration")->trigger();
        QCOMPARE(sink->take(), (QStringList{"msg:" + text, "msg:The configuration could not be saved: " + cause + "."}));
        test::closeAllWindows();
    }

    holder.Rollback();
    if (!readOnly.isEmpty())
        QVERIFY(setReadOnly(readOnly, false));
    QFile::setPermissions(data.base.path() + "/Corvella",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Where only the folder is read-only, SQLite puts back the old pages before it finds that
    // it cannot remove the journal: the file is as it was before the change.
    QCOMPARE(test::fileHash(data.file), fault == "unfinished read-only folder" ? original : before);
    // An unfinished change stays for the next start to undo; a session that goes on holds
    // its lock beside the database, where the folder has room for one.
    QStringList files{"Corvella.sqlite"};
    if (unfinished)
        files << "Corvella.sqlite-journal";
    if (!quits && fault != "read-only folder")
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

    QVERIFY(test::startApp(*app));
    other.join();

    QCOMPARE(sink->events, QStringList());
    QVERIFY(!app->quitRequested());
    QCOMPARE(code::TipAppThreshold, 5.0);
    QCOMPARE(test::openTitles(), (QStringList{"Sample Data", "Deliveries"}));
}

void TestStartupFaults::lockCannotBeMade_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("error");
    QTest::newRow("disk full") << "the disk is full" << ENOSPC;
    QTest::newRow("disk error") << "the disk could not be read or written" << EIO;
}

void TestStartupFaults::lockCannotBeMade()
{
    // Where no lock keeps a second instance off the file, it is said once with its reason,
    // and the session goes on without writing anything.
    QFETCH(QString, cause);
    QFETCH(int, error);
    auto fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0");
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();
    const QString folder = data.base.path() + "/Corvella";
    static int refusal;
    refusal = error;
    InstanceLock::OpenFile = [](const char*, int, mode_t) {
        errno = refusal;
        return -1;
    };
    const QByteArray before = test::fileHash(data.file);

    QVERIFY(test::startApp(*app));

    QCOMPARE(sink->take(), QStringList{"msg:" + kUnlocked.arg(cause, data.file)});
    QVERIFY(!app->quitRequested());
    QCOMPARE(code::TipAppThreshold, 5.0);
    QCOMPARE(test::openTitles(), (QStringList{"Sample Data", "Deliveries"}));
    // A save is refused, and said to be, for that reason.
    test::menuItem(*app, "mSaveConfiguration")->trigger();
    QCOMPARE(sink->take(), QStringList{"msg:" + kSaveRefused.arg(cause)});
    test::closeAllWindows();
    app.reset();
    QCOMPARE(sink->events, QStringList());
    QCOMPARE(test::fileHash(data.file), before);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System), QStringList{"Corvella.sqlite"});
}

void TestStartupFaults::unreadSettingsEndTheSession()
{
    // A Settings row that cannot be read whole is found by the check before anything is
    // read: one message, and no catch-all of the settings' load.
    auto fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0;\n"
                                      "Alter table Settings drop column TipCashTotalOrAve");
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();

    QVERIFY(test::startApp(*app));

    QCOMPARE(sink->events,
             QStringList{"msg:"
                         + kCannotOpen.arg("the file is not a Corvella database (the column "
                                           "Settings.TipCashTotalOrAve is missing)",
                                           data.file)});
    QVERIFY(app->quitRequested());
    QVERIFY(Window::openWindows().isEmpty());
}

void TestStartupFaults::damagedFile_data()
{
    QTest::addColumn<QString>("fault");
    // Found by the first read of the deliveries, at start-up (the last leaf: the check of the
    // file's tables reads only the first rows).
    QTest::newRow("a Delivery leaf page overwritten") << "Delivery";
    // Found by the Journal's count of its days as it opens: the notice alone, no advice to
    // make journal days.
    QTest::newRow("a Journal leaf page overwritten") << "Journal";
    // A divider key of the Journal's tree, which no read of its rows looks at: found by the
    // whole-file check, for whose verdict the Journal's first write waits.
    QTest::newRow("a Journal divider key overwritten") << "key";
}

void TestStartupFaults::damagedFile()
{
    // The damage is said once, with the file and what to do; the session goes on read-only,
    // and nothing more is written to the file: opening the Journal adds no day to it.
    QFETCH(QString, fault);
    auto fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0");
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();
    QFile file(data.file);
    const int pageSize = data.value("PRAGMA page_size").toInt();
    if (fault == "key") {
        overwriteJournalKey(data);
    } else {
        const qint64 page = data.value("Select pageno from dbstat where name='" + fault
                                       + "' and pagetype='leaf' order by pageno desc limit 1")
                                .toLongLong();
        QVERIFY(page > 1);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.seek((page - 1) * pageSize));
        QVERIFY(file.write(QByteArray(pageSize, char(0xab))) == pageSize);
        file.close();
    }
    const QByteArray before = test::fileHash(data.file);

    QVERIFY(test::startApp(*app));
    Window::instance<Journal>();
    Window::instance<Deliveries>();
    test::settle();

    QCOMPARE(sink->take(), QStringList{"msg:" + DamageNotice(data.file)});
    QVERIFY(!app->quitRequested());
    // A Journal whose days cannot be counted closes; one that can shows them.
    QCOMPARE(test::openTitles().contains("Journal"), fault != "Journal");
    // Any later write is refused for the damage, which is not told again in full: its
    // refusal says briefly why nothing was saved.
    Database db;
    QVERIFY(db.Connect(data.file));
    db.SQLExecute("Update Settings Set StiffThreshold=99");
    QVERIFY(db.Error());
    QCOMPARE(PlainReason(db), QStringLiteral("the database file is damaged"));
    QCOMPARE(WithReason("The setting could not be saved", db), QStringLiteral("Not saved: the database file is damaged."));
    test::closeAllWindows();
    QCOMPARE(test::fileHash(data.file), before);
    QCOMPARE(sink->events, QStringList());
}

void TestStartupFaults::damageFoundAfterFirstPaint()
{
    // Damage that no read of the start-up meets: the whole-file check, started by the frame's
    // first paint, finds it and its verdict is said on its own, once.
    auto fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0");
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();
    overwriteJournalKey(data);

    app->Event_Open();
    QVERIFY(!app->quitRequested());
    QCOMPARE(sink->events, QStringList());
    test::showFrame(800, 600);
    QVERIFY(test::awaitStart(*app));
    QTRY_COMPARE(sink->events, QStringList{"msg:" + DamageNotice(data.file)});
    test::settle();
    QCOMPARE(sink->events, QStringList{"msg:" + DamageNotice(data.file)});
}

void TestStartupFaults::walAfterPartialCheckpoint_data()
{
    QTest::addColumn<QString>("link");   // what of the path is a symbolic link
    QTest::newRow("the file by its own path") << "";
    QTest::newRow("the file through a link") << "file";
    QTest::newRow("the file in a linked folder") << "folder";
}

void TestStartupFaults::walAfterPartialCheckpoint()
{
    // A WAL file that a checkpoint left part way (a program stopped while it copied the log
    // into the file): page 1 with its new page count is in the file, the pages it counts
    // beyond the file's end still only in the log. SQLite reads it whole; so does the start,
    // with no box, and the session saves. Reached through a link, the log is beside the real
    // file, where SQLite keeps it.
    QFETCH(QString, link);
    auto fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0");
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();
    const qint64 pageSize = 4096;
    {
        Database db;
        QVERIFY(db.Connect(data.file));
        db.SQLExecute("PRAGMA journal_mode=WAL");
        db.SQLExecute("PRAGMA wal_autocheckpoint=0");
        sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        db.SQLExecute("Insert into Delivery (Date, Name, Notes) values ('2024-01-02', 'Long', "
                      "hex(zeroblob(20000)))");
        QVERIFY(!db.Error());
    }
    const qint64 size = QFileInfo(data.file).size();
    // The log's last copy of page 1 goes into the file, as the checkpoint's first write.
    QFile log(data.file + "-wal");
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray frames = log.readAll();
    QByteArray page1;
    for (qint64 at = 32; at + 24 + pageSize <= frames.size(); at += 24 + pageSize)
        if (qFromBigEndian<quint32>(frames.constData() + at) == 1)
            page1 = frames.mid(at + 24, pageSize);
    QCOMPARE(page1.size(), int(pageSize));
    const qint64 counted = qint64(qFromBigEndian<quint32>(page1.constData() + 28)) * pageSize;
    QVERIFY(counted > size);
    {
        QFile file(data.file);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(page1), pageSize);
    }
    QCOMPARE(QFileInfo(data.file).size(), size);
    {
        // SQLite reads it whole; read on a connection that leaves the log as it is at its close.
        Database db;
        QVERIFY(db.Connect(data.file));
        sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        QCOMPARE(db.SQLSelect("PRAGMA integrity_check").IdxField(0).StringValue(), QStringLiteral("ok"));
    }
    QVERIFY(QFileInfo(data.file + "-wal").size() > 0);
    QCOMPARE(QFileInfo(data.file).size(), size);
    const QString folder = data.base.path() + "/Corvella";
    if (link == "file") {
        QVERIFY(QDir(data.base.path()).mkdir("real"));
        for (const char* suffix : {"", "-wal", "-shm"})
            QVERIFY(QFile::rename(data.file + suffix, data.base.path() + "/real/Corvella.sqlite" + suffix));
        QVERIFY(QFile::link(data.base.path() + "/real/Corvella.sqlite", data.file));
    } else if (link == "folder") {
        QVERIFY(QDir(data.base.path()).rename("Corvella", "real"));
        QVERIFY(QFile::link(data.base.path() + "/real", folder));
    }

    QVERIFY(test::startApp(*app));
    AwaitFileCheck(data.file);
    test::settle();
    QCOMPARE(sink->take(), QStringList());
    QVERIFY(!app->quitRequested());
    test::menuItem(*app, "mSaveConfiguration")->trigger();
    test::settle();
    QCOMPARE(sink->take(), QStringList());
    QCOMPARE(data.value("Select count(*) From Delivery Where Name='Long'"), QStringLiteral("1"));
}

void TestStartupFaults::readOnlyFolder_data()
{
    QTest::addColumn<QString>("journal");
    QTest::addColumn<bool>("quits");
    QTest::newRow("rollback journal") << "delete" << false;
    // SQLite cannot read a WAL file without its shared memory beside it, nor make it there.
    QTest::newRow("WAL") << "wal" << true;
    // Left by a program that ended without closing: a change in the log, and the shared
    // memory, both of which SQLite could go on writing.
    QTest::newRow("WAL with its log") << "wal log" << false;
}

void TestStartupFaults::readOnlyFolder()
{
    // A database beside a read-only folder: start-up says so once, and the session, if it
    // can run, writes nothing: not the file, not its log, not even at quit. Save
    // Configuration's refusal names the folder.
    QFETCH(QString, journal);
    QFETCH(bool, quits);
    auto fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0");
    test::DataFolder data(fx->path());
    app->supportFolder = data.base.path();
    const QString folder = data.base.path() + "/Corvella";
    const QString log = data.file + "-wal", shm = data.file + "-shm";
    if (journal != "delete") {
        {
            Database db;
            QVERIFY(db.Connect(data.file));
            db.SQLExecute("PRAGMA journal_mode=WAL");
            QVERIFY(!db.Error());
            if (journal == "wal log") {
                db.SQLExecute("Update Settings Set StiffThreshold=3");
                QVERIFY(!db.Error());
                for (const QString& f : {data.file, log, shm})
                    QVERIFY(QFile::copy(f, f + ".kept"));
            }
        }   // the last connection moves the log into the file and removes it
        if (journal == "wal log")
            for (const QString& f : {data.file, log, shm}) {
                QFile::remove(f);
                QVERIFY(QFile::rename(f + ".kept", f));
            }
    }
    QCOMPARE(QFile::exists(log), journal == "wal log");
    const QByteArray fileBefore = test::fileHash(data.file), logBefore = test::fileHash(log);
    if (!setReadOnly(folder, true))
        QSKIP("the folder cannot be made read-only here");

    app->Event_Open();
    const QString reason = QStringLiteral("the folder that holds the database is read-only");
    QCOMPARE(sink->take(), QStringList{"msg:" + (quits ? kUnfinished : kReadOnly).arg(reason, data.file)});
    QCOMPARE(app->quitRequested(), quits);
    if (!quits) {
        // The session reads what the log holds.
        if (journal == "wal log")
            QCOMPARE(code::StiffThreshold, 3.0);
        test::menuItem(*app, "mSaveConfiguration")->trigger();
        QCOMPARE(sink->take(), QStringList{"msg:The configuration could not be saved: " + reason + "."});
        test::closeAllWindows();
        app->Event_Close();
    }
    app.reset();
    QVERIFY(setReadOnly(folder, false));
    QCOMPARE(test::fileHash(data.file), fileBefore);
    QCOMPARE(test::fileHash(log), logBefore);
}

QTEST_MAIN(TestStartupFaults)
#include "tst_startupfaults.moc"
