// Damage met while a session runs: the file's header overwritten, or the file cut, under the
// running program. The action that first meets the damage says the one damage notice and no
// other box; a later action that would write says briefly why nothing was saved and leaves
// its window as it was; nothing is written to the file again, not even at quit. A file
// removed, replaced or made unreadable under the session is said as that, once, and nothing
// more is written to it either; damage found just after a change went in says it was saved.
#include <QtTest>

#include "ShellTest.h"
#include "accounting/Bonuses.h"
#include "accounting/EnterDeposit.h"
#include "deliveries/DeliveryEntry.h"
#include "journal/Journal.h"
#include "journal/MakeDays.h"
#include "reference/Buildings.h"
#include "reference/EnterBuilding.h"
#include "reference/EnterRestaurant.h"
#include "shell/Code.h"
#include "store/Integrity.h"
#include "store/WriteBack.h"

#include <QFileDialog>
#include <QMessageBox>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace corvella;

namespace {

// The message boxes among the recorded events (beeps and answered questions left out).
QStringList messages(const QStringList& events)
{
    QStringList out;
    for (const QString& e : events)
        if (e.startsWith(QLatin1String("msg:")))
            out << e;
    return out;
}

const QString kNotSaved = QStringLiteral("msg:Not saved: the database file is damaged.");

// Takes every file descriptor that the process may still open (its limit lowered to a few
// above those open), and gives them back when it goes.
class EveryFileTaken {
public:
    EveryFileTaken()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_limit);
        int highest = 0;
        for (const QString& fd : QDir("/proc/self/fd").entryList(QDir::Files | QDir::System))
            highest = std::max(highest, fd.toInt());
        const struct rlimit lowered = {rlim_t(highest + 8), m_limit.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd; (fd = ::dup(0)) >= 0;)
            m_taken.push_back(fd);
        m_all = errno == EMFILE;
    }
    ~EveryFileTaken()
    {
        for (int fd : m_taken)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &m_limit);
    }
    bool all() const { return m_all; }

private:
    struct rlimit m_limit {};
    std::vector<int> m_taken;
    bool m_all = false;
};

// The disk full, as far as the files of the process go: none grows past `bytes` (the limit on the
// size of the files it writes; the signal of a write past it ignored, so that the write fails as
// on a full disk), until it goes.
class FilesCannotGrow {
public:
    explicit FilesCannotGrow(qint64 bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit lowered = {rlim_t(bytes), m_limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FilesCannotGrow() { ::setrlimit(RLIMIT_FSIZE, &m_limit); }

private:
    struct rlimit m_limit {};
};

} // namespace

class TestSessionDamage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstActionSaysTheNotice_data();
    void firstActionSaysTheNotice();
    void laterActionSaysWhyNothingWasSaved_data();
    void laterActionSaysWhyNothingWasSaved();
    void saveAfterAStopSaysWhyBeforeAnyCheck_data();
    void saveAfterAStopSaysWhyBeforeAnyCheck();
    void fileChangedUnderTheSession_data();
    void fileChangedUnderTheSession();
    void removedFileIsWrittenBack_data();
    void removedFileIsWrittenBack();
    void backupRenamedOverTheFile_data();
    void backupRenamedOverTheFile();
    void goodCopyPutInPlaceOfADamagedWalFile_data();
    void goodCopyPutInPlaceOfADamagedWalFile();
    void backupPutInPlaceWithItsJournal();
    void writeBackTriedAgainAfterAFailure_data();
    void writeBackTriedAgainAfterAFailure();
    void quitAsksWhileRecordsAreNotWritten_data();
    void quitAsksWhileRecordsAreNotWritten();
    void lossMetWhileIdle_data();
    void lossMetWhileIdle();
    void fileMovedAwayAndBack_data();
    void fileMovedAwayAndBack();
    void tooManyFilesOpenStopsNothing();
    void busyFileIsSaidAsBusy();
    void damageFoundAfterASave();
    void windowThatCannotReadNeverSaysRecordsAreMissing_data();
    void windowThatCannotReadNeverSaysRecordsAreMissing();

private:
    // Starts a session on a copy of the supplied database (in the journal mode given), with a
    // Delivery Entry filled in and Make Journal Days open (each with its connection made before
    // any damage).
    void startSession(const QString& journalMode = QString());
    // Quits the session: the windows close, the program ends.
    void quit();
    // Starts the program again on the same folder: true when the start says nothing and goes on.
    bool restart();
    // The number of rows the query counts in a database file, read on a connection of its own.
    static QString count(const QString& file, const QString& sql);
    void damage(const QString& kind);
    void act(const QString& action);
    // Renames a backup (a copy of the supplied database, in the journal mode given) over the
    // session's file, as a driver puts one back: its bytes' hash.
    QByteArray renameBackupOver(const QString& mode);

    test::RecordingSink* sink = nullptr;
    std::unique_ptr<App> app;
    std::unique_ptr<test::Fixture> fx;
    std::unique_ptr<test::DataFolder> data;
    DeliveryEntry* form = nullptr;
    MakeDays* makeDays = nullptr;
};

void TestSessionDamage::init()
{
    Database::BusyTimeoutMs = 200;
    sink = test::installSink();
    app = std::make_unique<App>();
    app->quitHook = [] {};
}

void TestSessionDamage::cleanup()
{
    WriteBackFault = nullptr;
    sink->onModal = nullptr;
    test::closeAllWindows();
    app.reset();
    data.reset();
    fx.reset();
    code::ResetState();
}

void TestSessionDamage::startSession(const QString& journalMode)
{
    fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0");
    data = std::make_unique<test::DataFolder>(fx->path());
    if (!journalMode.isEmpty()) {
        Database db;
        QVERIFY(db.Connect(data->file));
        QCOMPARE(db.SQLSelect("PRAGMA journal_mode=" + journalMode).IdxField(0).StringValue(), journalMode.toLower());
    }
    app->supportFolder = data->base.path();
    app->Event_Open();
    QVERIFY(!app->quitRequested());
    test::showFrame(1200, 900);
    // The whole-file check has given its verdict on the sound file.
    AwaitFileCheck(data->file);
    test::settle();

    form = Window::instance<DeliveryEntry>();
    form->Mode = "Add";
    form->Show();
    form->tfDate->setText("2024-03-05");
    form->tfName->setText("Pat");
    form->tfPay->setText("4.50");
    makeDays = Window::instance<MakeDays>();
    makeDays->tfDate->setText("2001-01-01");
    test::settle();
    QCOMPARE(sink->take(), QStringList());
}

void TestSessionDamage::quit()
{
    // As the driver quits: the frame is asked to close, and agrees.
    QVERIFY(Frame::get()->close());
    test::closeAllWindows();
    app->Event_Close();
    test::settle();
    app.reset();
    code::ResetState();
}

bool TestSessionDamage::restart()
{
    if (app)
        quit();
    sink->take();
    app = std::make_unique<App>();
    app->quitHook = [] {};
    app->supportFolder = data->base.path();
    if (!test::startApp(*app))
        return false;
    AwaitFileCheck(data->file);
    test::settle();
    return sink->take().isEmpty() && !app->quitRequested();
}

void TestSessionDamage::damage(const QString& kind)
{
    QFile file(data->file);
    if (kind == "header" || kind == "page 1") {
        // No longer recognised as a database: its first 16 bytes, or its whole first page,
        // overwritten.
        const int length = kind == "header" ? 16 : 4096;
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(QByteArray(length, char(0xab))), qint64(length));
        file.close();
    } else {
        QVERIFY(file.size() > kind.toLongLong());
        QVERIFY(file.resize(kind.toLongLong()));
    }
}

void TestSessionDamage::act(const QString& action)
{
    if (action == "delivery save") {
        form->pbSave->click();
    } else if (action == "Journal") {
        Window::instance<Journal>();
    } else if (action == "Make Journal Days") {
        sink->answers.push_back(true);   // more than a year of days: Yes
        makeDays->pbGo->click();
    } else if (action == "Save Configuration") {
        test::menuItem(*app, "mSaveConfiguration")->trigger();
    } else if (action == "Remove Sample Data") {
        sink->answers.push_back(true);   // OK
        test::menuItem(*app, "mRemoveSampleData")->trigger();
    } else if (action == "add a building") {
        auto* building = Window::instance<EnterBuilding>();
        building->tfName->setText("Tower");
        building->pbSave->click();
    } else {
        QFAIL(qPrintable("unknown action " + action));
    }
    test::settle();
}

QByteArray TestSessionDamage::renameBackupOver(const QString& mode)
{
    const QString backup = data->base.path() + "/backup.sqlite";
    if (!QFile::copy(fx->path(), backup)
        || test::otherProgram({"value", backup, "PRAGMA journal_mode=" + mode}) != mode
        || QFileInfo::exists(backup + "-wal"))
        qFatal("the backup could not be made");
    const QByteArray bytes = test::fileHash(backup);
    if (::rename(QFile::encodeName(backup).constData(), QFile::encodeName(data->file).constData()) != 0)
        qFatal("the backup could not be put in place");
    return bytes;
}

void TestSessionDamage::firstActionSaysTheNotice_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("action");
    // The header or page 1 overwritten; the file cut to nothing, inside its pages, and inside
    // its last page (where every page the header counts still reads, but for its end).
    for (const char* damage : {"header", "page 1", "0", "100000", "127000"})
        for (const char* action : {"delivery save", "Journal", "Make Journal Days", "Save Configuration"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(damage), QLatin1String(action))))
                << QString::fromLatin1(damage) << QString::fromLatin1(action);
}

void TestSessionDamage::firstActionSaysTheNotice()
{
    QFETCH(QString, damage);
    QFETCH(QString, action);
    startSession();
    this->damage(damage);
    const QByteArray damaged = test::fileHash(data->file);

    act(action);
    QCOMPARE(messages(sink->take()), QStringList{"msg:" + DamageNotice(data->file)});
    if (action == "delivery save") {
        // The form stays as it was, open with what was typed.
        QVERIFY(test::openTitles().contains("Delivery Entry"));
        QCOMPARE(form->tfName->text(), QStringLiteral("Pat"));
    }

    // Windows closing and the quit write nothing and say nothing more.
    test::closeAllWindows();
    app->Event_Close();
    test::settle();
    QCOMPARE(messages(sink->take()), QStringList());
    QCOMPARE(test::fileHash(data->file), damaged);
    QCOMPARE(QDir(data->base.path() + "/Corvella").entryList(QDir::Files),
             (QStringList{"Corvella.sqlite", "Corvella.sqlite.lock"}));
}

void TestSessionDamage::laterActionSaysWhyNothingWasSaved_data()
{
    QTest::addColumn<QString>("action");
    for (const char* action : {"delivery save", "Make Journal Days", "Remove Sample Data", "Save Configuration",
                               "add a building"})
        QTest::newRow(action) << QString::fromLatin1(action);
}

void TestSessionDamage::laterActionSaysWhyNothingWasSaved()
{
    // After the notice, each action that would write says once, briefly, why nothing was
    // saved, and its window stays as it was; opening the Journal (whose new days nobody
    // asked for) says nothing.
    QFETCH(QString, action);
    startSession();
    damage("header");
    const QByteArray damaged = test::fileHash(data->file);
    act("Save Configuration");
    QCOMPARE(messages(sink->take()), QStringList{"msg:" + DamageNotice(data->file)});

    const QStringList open = test::openTitles();
    act(action);
    QCOMPARE(messages(sink->take()), QStringList{kNotSaved});
    if (action == "add a building") {
        // The dialog stays open with the name typed.
        QVERIFY(test::openTitles().contains("Enter New Building"));
        QCOMPARE(Window::instance<EnterBuilding>()->tfName->text(), QStringLiteral("Tower"));
    } else {
        QCOMPARE(test::openTitles(), open);
    }
    QCOMPARE(form->tfName->text(), QStringLiteral("Pat"));
    QCOMPARE(form->tfPay->text(), QStringLiteral("4.50"));

    act("Journal");
    QCOMPARE(messages(sink->take()), QStringList());
    test::closeAllWindows();
    app->Event_Close();
    test::settle();
    QCOMPARE(messages(sink->take()), QStringList());
    QCOMPARE(test::fileHash(data->file), damaged);
}

void TestSessionDamage::saveAfterAStopSaysWhyBeforeAnyCheck_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("told");          // the stop's notice was said before the save
    QTest::addColumn<QString>("save");
    // Each save meets a form that its own checks would refuse: no building (its popup could
    // not be read) and a day that does not exist, an empty name, a start day that does not
    // exist; and a New, which changes nothing of its window when it is refused.
    QTest::newRow("damaged, Delivery Entry") << "damaged" << true << "Delivery Entry";
    QTest::newRow("damaged, Buildings Save") << "damaged" << true << "Buildings Save";
    QTest::newRow("damaged, Enter New Building") << "damaged" << true << "Enter New Building";
    QTest::newRow("damaged, Make Journal Days") << "damaged" << true << "Make Journal Days";
    QTest::newRow("removed, Bonuses New") << "removed" << true << "Bonuses New";
    // The first save that meets a stop noted but not yet said says its notice.
    QTest::newRow("damaged not yet said, Delivery Entry") << "damaged" << false << "Delivery Entry";
    QTest::newRow("removed not yet said, Buildings Save") << "removed" << false << "Buildings Save";
}

void TestSessionDamage::saveAfterAStopSaysWhyBeforeAnyCheck()
{
    // After a stop, a save says why nothing is saved and nothing about what was typed; its
    // window stays as it was, open with what was typed.
    QFETCH(QString, change);
    QFETCH(bool, told);
    QFETCH(QString, save);
    startSession();
    Window* w = nullptr;
    QPushButton* pressed = nullptr;
    if (save == "Delivery Entry") {
        form->tfDate->setText("2024-02-30");
        form->pmBuildings->setListIndex(-1);
        w = form;
        pressed = form->pbSave;
    } else if (save == "Buildings Save") {
        w = Window::instance<Buildings>();
        test::button(w, "pbEdit")->click();
        test::child<QLineEdit>(w, "tfName")->clear();
        pressed = test::button(w, "pbSave");
    } else if (save == "Enter New Building") {
        auto* dialog = Window::instance<EnterBuilding>();
        dialog->tfAddress->setText("5 Main St");
        w = dialog;
        pressed = dialog->pbSave;
    } else if (save == "Make Journal Days") {
        makeDays->tfDate->setText("2024-13-45");
        w = makeDays;
        pressed = makeDays->pbGo;
    } else {
        w = Window::instance<Bonuses>();
        test::listOf(w)->setListIndex(1);
        pressed = test::button(w, "pbNew");
    }
    test::settle();
    QCOMPARE(sink->take(), QStringList());

    QString cause, notice;
    if (change == "damaged") {
        damage("header");
        cause = "the database file is damaged";
        notice = DamageNotice(data->file);
    } else {
        QVERIFY(QFile::remove(data->file));
        cause = "the database file was removed while Corvella was running";
        notice = "Corvella cannot save to its database: " + cause + ".\n\n" + data->file
            + "\n\nCorvella has written the records it still had back to " + data->file
            + ". Quit Corvella and start it again to go on.";
    }
    if (told) {
        act("Save Configuration");
        QCOMPARE(messages(sink->take()), QStringList{"msg:" + notice});
    } else {
        NoteStopped(data->file, change == "damaged" ? Stop::Damaged : Stop::Removed);
    }
    const QStringList before = test::formState(w);
    const QByteArray file = test::fileHash(data->file);

    pressed->click();
    test::settle();
    QCOMPARE(messages(sink->take()), QStringList{"msg:" + (told ? "Not saved: " + cause + "." : notice)});
    QVERIFY(Window::openWindows().contains(w));
    QCOMPARE(test::formState(w), before);
    // A damaged file is left as it was; a removed one is back in its place (written back by
    // the notice) and takes nothing more.
    if (change == "damaged" || told)
        QCOMPARE(test::fileHash(data->file), file);
}

QString TestSessionDamage::count(const QString& file, const QString& sql)
{
    Database db;
    if (!db.Connect(file))
        return QStringLiteral("cannot open");
    RecordSet rs = db.SQLSelect(sql);
    return rs && !rs.AtEnd() ? rs.IdxField(0).StringValue() : QStringLiteral("cannot read");
}

void TestSessionDamage::fileChangedUnderTheSession_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("first");      // the action that meets the change
    QTest::addColumn<QString>("cause");      // as the notice and the later refusal say it
    QTest::addColumn<QString>("advice");
    const QString removed = "the database file was removed while Corvella was running";
    const QString replaced = "the database file was replaced by another file while Corvella was running";
    const QString unreadable = "you do not have permission to read or write the file";
    const QString backAgain = "Corvella has written the records it still had back to <file>. Quit Corvella and "
                              "start it again to go on.";
    const QString startAgain = "Your records can be looked at, but no change will be saved, neither to the file "
                               "Corvella opened nor to the one now in its place. Quit Corvella, then start it "
                               "again to work on the file that is there now.";
    const QString readable = "Your records can be looked at in the windows already open, but no change will be "
                             "saved. Quit Corvella, make sure that the file can be read and written, then start "
                             "it again.";
    QTest::newRow("removed, then a save") << "removed" << "delivery save" << removed << backAgain;
    QTest::newRow("removed, then a window opens") << "removed" << "Journal" << removed << backAgain;
    QTest::newRow("replaced, then a save") << "replaced" << "delivery save" << replaced << startAgain;
    QTest::newRow("replaced, then a new window saves") << "replaced" << "add a building" << replaced << startAgain;
    QTest::newRow("replaced by a file that is not a database, then a window opens")
        << "not a database" << "Journal" << replaced << startAgain;
    QTest::newRow("made unreadable, then a window opens") << "unreadable" << "Journal" << unreadable << readable;
}

void TestSessionDamage::fileChangedUnderTheSession()
{
    // A file removed, replaced by another (a backup put in its place) or made unreadable while
    // the session runs is said once as what happened, never as damage; nothing more is
    // written to the session's file or to the one in its place (a removed file's records are
    // written back to its path, as they were). A window opened after a file was removed or
    // replaced says why it shows nothing.
    QFETCH(QString, change);
    QFETCH(QString, first);
    QFETCH(QString, cause);
    QFETCH(QString, advice);
    if (change == "unreadable" && ::geteuid() == 0)
        QSKIP("the superuser reads any file");
    startSession();
    const QString folder = data->base.path();
    // The session's file keeps a second name, to be read after it was removed or replaced.
    const QString original = folder + "/original.sqlite";
    QVERIFY(::link(QFile::encodeName(data->file).constData(), QFile::encodeName(original).constData()) == 0);
    const QString replacement = folder + "/replacement.sqlite";
    if (change == "removed") {
        QVERIFY(QFile::remove(data->file));
    } else if (change == "replaced" || change == "not a database") {
        if (change == "replaced") {
            QVERIFY(QFile::copy(fx->path(), replacement));
        } else {
            QFile other(replacement);
            QVERIFY(other.open(QIODevice::WriteOnly) && other.write(QByteArray(8192, 'x')) == 8192);
        }
        QVERIFY(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(data->file).constData())
                == 0);
    } else {
        QVERIFY(QFile::setPermissions(data->file, QFileDevice::Permissions()));
    }

    act(first);
    QCOMPARE(messages(sink->take()), QStringList{"msg:Corvella cannot save to its database: " + cause + ".\n\n"
                                                 + data->file + "\n\n" + advice.replace("<file>", data->file)});
    // Later saves say briefly why nothing was saved.
    for (const QString later : {"delivery save", "add a building", "Save Configuration"}) {
        if (later == first)
            continue;
        act(later);
        QStringList said;
        if (later == "add a building" && change != "unreadable")
            said << "msg:Can't open database file: " + cause + ".";
        said << "msg:Not saved: " + cause + ".";
        QCOMPARE(messages(sink->take()), said);
    }
    QCOMPARE(form->tfName->text(), QStringLiteral("Pat"));

    quit();
    QCOMPARE(messages(sink->take()), QStringList());
    if (change == "unreadable")
        QVERIFY(QFile::setPermissions(data->file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Neither file took the delivery or the building.
    const QString written = "Select (Select count(*) From Delivery Where Name='Pat') + "
                            "(Select count(*) From Building Where Name='Tower')";
    QCOMPARE(count(original, written), QStringLiteral("0"));
    if (change == "not a database")
        QCOMPARE(test::fileHash(data->file), QCryptographicHash::hash(QByteArray(8192, 'x'), QCryptographicHash::Sha256).toHex());
    else
        QCOMPARE(count(data->file, written), QStringLiteral("0"));
}

void TestSessionDamage::removedFileIsWrittenBack_data()
{
    QTest::addColumn<QString>("mode");        // the session's journal mode
    QTest::addColumn<QString>("removed");     // "file", "file and its log", "folder", "file, then
                                              // another put there", or "file, while another program
                                              // has it open"
    QTest::addColumn<QString>("said");        // the notice after the cause and the file
    QTest::addColumn<QString>("recordsAt");   // "file" or "copy" (Corvella-recovered.sqlite)
    QTest::addColumn<bool>("atQuit");         // the removal is first met as Corvella quits
    const QString back = "Corvella has written the records it still had back to <file>. Quit Corvella and start it "
                         "again to go on.";
    QTest::newRow("rollback journal, the file removed") << "delete" << "file" << back << "file" << false;
    QTest::newRow("rollback journal, the file removed, met at quit") << "delete" << "file" << back << "file" << true;
    QTest::newRow("WAL, the file and its log removed") << "wal" << "file and its log" << back << "file" << false;
    // Its log is taken from beside the path, which is then free for the records.
    QTest::newRow("WAL, the file removed and its log left") << "wal" << "file" << back << "file" << false;
    // Another program that has the file open holds its log: it is left where it is, and the
    // records go beside it.
    QTest::newRow("WAL, the file removed while another program has it open")
        << "wal" << "file, while another program has it open"
        << "Corvella has written the records it still had to <copy>, beside it: Corvella.sqlite-wal and "
           "Corvella.sqlite-shm, left by the removed file, would spoil a file put in its place. Quit Corvella, delete "
           "Corvella.sqlite-wal and Corvella.sqlite-shm, rename Corvella-recovered.sqlite to Corvella.sqlite, then "
           "start it again."
        << "copy" << false;
    // The folder is made again for them.
    QTest::newRow("the folder removed") << "delete" << "folder" << back << "file" << false;
    // Another file put at the path before Corvella's next statement (the supplied database put
    // in place again, say): the records go beside it.
    const QString beside = "Corvella has written the records it still had to <copy>, since another file now stands "
                           "in the place of Corvella.sqlite. To go on with them, quit Corvella, move Corvella.sqlite "
                           "to another folder (with Corvella.sqlite-wal, Corvella.sqlite-shm and "
                           "Corvella.sqlite-journal, where they stand beside it), rename Corvella-recovered.sqlite to "
                           "Corvella.sqlite, then start it again. To go on with the file that is there now instead, "
                           "quit Corvella and start it again.";
    QTest::newRow("rollback journal, the file removed, then another put there")
        << "delete" << "file, then another put there" << beside << "copy" << false;
    QTest::newRow("WAL, the file and its log removed, then another put there, met at quit")
        << "wal" << "file and its log, then another put there" << beside << "copy" << true;
}

void TestSessionDamage::removedFileIsWrittenBack()
{
    // The file removed while the session runs (a folder cleaned up by mistake): Corvella still
    // reads every record through its own connection, and writes them back to the path, never
    // beside a log that is not the new file's own. A restart then opens them with no box.
    QFETCH(QString, mode);
    QFETCH(QString, removed);
    QFETCH(QString, said);
    QFETCH(QString, recordsAt);
    QFETCH(bool, atQuit);
    startSession(mode);
    act("delivery save");
    act("add a building");
    QCOMPARE(messages(sink->take()), QStringList());
    const QString records = "Select (Select count(*) From Delivery Where Name='Pat') || '/' || "
                            "(Select count(*) From Building Where Name='Tower') || '/' || "
                            "(Select count(*) From Delivery) || '/' || (Select count(*) From Journal)";
    const QString before = count(data->file, records);
    QVERIFY(before.startsWith("1/1/"));

    const QString folder = data->base.path() + "/Corvella";
    std::optional<test::HoldingProgram> holder;
    if (removed.endsWith("has it open"))
        holder.emplace(data->file, "Select count(*) From Delivery");
    if (removed == "folder") {
        QVERIFY(QDir(folder).removeRecursively());
    } else {
        QVERIFY(QFile::remove(data->file));
        if (removed.startsWith("file and its log"))
            QVERIFY(QFile::remove(data->file + "-wal") && QFile::remove(data->file + "-shm"));
        if (removed.endsWith("another put there"))
            QVERIFY(QFile::copy(fx->path(), data->file));
    }
    const QByteArray other = test::fileHash(data->file);
    if (atQuit)
        quit();
    else
        act("Save Configuration");
    const QString copy = folder + "/Corvella-recovered.sqlite";
    // A file put in the place of the one removed is met as a replacement.
    const QString cause = removed.endsWith("another put there") ? "replaced by another file" : "removed";
    QCOMPARE(messages(sink->take()),
             QStringList{"msg:Corvella cannot save to its database: the database file was " + cause
                         + " while Corvella was running.\n\n" + data->file + "\n\n"
                         + said.replace("<file>", data->file).replace("<copy>", copy)});
    if (!atQuit)
        quit();
    if (holder)
        holder->release();
    if (recordsAt == "copy") {
        // The other file was never written; then, as the notice says, the copy takes its place.
        if (removed.endsWith("another put there"))
            QCOMPARE(test::fileHash(data->file), other);
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(data->file + suffix);
        QVERIFY(QFile::rename(copy, data->file));
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Corvella.sqlite"});
    QCOMPARE(test::otherProgram({"value", data->file, "PRAGMA integrity_check"}), QStringLiteral("ok"));
    QCOMPARE(count(data->file, records), before);
    QVERIFY(restart());
    act("Save Configuration");
    QCOMPARE(messages(sink->take()), QStringList());
}

void TestSessionDamage::backupRenamedOverTheFile_data()
{
    QTest::addColumn<QString>("session");   // the session's journal mode
    QTest::addColumn<QString>("mode");      // the backup's
    QTest::newRow("rollback session, a backup in rollback mode") << "delete" << "delete";
    QTest::newRow("WAL session, a backup in rollback mode") << "wal" << "delete";
    QTest::newRow("WAL session, a backup in WAL mode") << "wal" << "wal";
}

void TestSessionDamage::backupRenamedOverTheFile()
{
    // A backup renamed over the session's file, which then has no name left: its records are
    // written beside the backup, which nothing touches. In WAL mode the session's log beside
    // the path belongs to the file it opened: no window takes it up for the backup, and the
    // backup opens as it was once Corvella has quit.
    QFETCH(QString, session);
    QFETCH(QString, mode);
    startSession(session);
    act("delivery save");
    QCOMPARE(messages(sink->take()), QStringList());
    if (session == "wal")
        QVERIFY(QFileInfo(data->file + "-wal").size() > 0);
    const QByteArray bytes = renameBackupOver(mode);

    act("Journal");
    act("add a building");
    const QString cause = "the database file was replaced by another file while Corvella was running";
    const QString copy = data->base.path() + "/Corvella/Corvella-recovered.sqlite";
    QCOMPARE(messages(sink->take()),
             (QStringList{"msg:Corvella cannot save to its database: " + cause + ".\n\n" + data->file
                              + "\n\nCorvella has written the records it still had to " + copy
                              + ", since another file now stands in the place of Corvella.sqlite. To go on with "
                                "them, quit Corvella, move Corvella.sqlite to another folder (with "
                                "Corvella.sqlite-wal, Corvella.sqlite-shm and Corvella.sqlite-journal, where they "
                                "stand beside it), rename Corvella-recovered.sqlite to Corvella.sqlite, then start it "
                                "again. To go on with the file that is there now instead, quit Corvella and start it "
                                "again.",
                          "msg:Can't open database file: " + cause + ".", "msg:Not saved: " + cause + "."}));
    QCOMPARE(test::fileHash(data->file), bytes);
    quit();
    QCOMPARE(test::fileHash(data->file), bytes);
    // Opened by another program, then by Corvella: the backup's own records, whole.
    QCOMPARE(test::otherProgram({"value", data->file, "PRAGMA integrity_check"}), QStringLiteral("ok"));
    QCOMPARE(test::fileHash(data->file), bytes);
    QCOMPARE(count(data->file, "Select count(*) From Delivery Where Name='Pat'"), QStringLiteral("0"));
    // The session's records, whole, beside it.
    QCOMPARE(test::otherProgram({"value", copy, "PRAGMA integrity_check"}), QStringLiteral("ok"));
    QCOMPARE(count(copy, "Select count(*) From Delivery Where Name='Pat'"), QStringLiteral("1"));
    QVERIFY(restart());
}

void TestSessionDamage::goodCopyPutInPlaceOfADamagedWalFile_data()
{
    QTest::addColumn<bool>("whileItRuns");
    QTest::newRow("once Corvella has quit, as the notice says") << false;
    QTest::newRow("while Corvella runs") << true;
}

void TestSessionDamage::goodCopyPutInPlaceOfADamagedWalFile()
{
    // The damage notice of a WAL-mode file says to put a good copy in its place. The log that
    // the session kept beside the path never meets that copy: it goes into the damaged file as
    // Corvella quits, or, with the copy put in place while Corvella runs, into the file it
    // opened. The copy opens as it was.
    QFETCH(bool, whileItRuns);
    startSession("wal");
    act("delivery save");
    damage("header");
    act("Save Configuration");
    QCOMPARE(messages(sink->take()), QStringList{"msg:" + DamageNotice(data->file)});
    QVERIFY(QFileInfo(data->file + "-wal").size() > 0);
    const QString copy = data->base.path() + "/good.sqlite";
    QVERIFY(QFile::copy(fx->path(), copy));
    const QByteArray bytes = test::fileHash(copy);
    auto putInPlace = [&] {
        QVERIFY(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(data->file).constData()) == 0);
    };
    if (whileItRuns)
        putInPlace();
    quit();
    QCOMPARE(messages(sink->take()), QStringList());
    if (!whileItRuns)
        putInPlace();
    QCOMPARE(test::otherProgram({"value", data->file, "PRAGMA integrity_check"}), QStringLiteral("ok"));
    QCOMPARE(test::fileHash(data->file), bytes);
    QVERIFY(restart());
    QCOMPARE(count(data->file, "Select count(*) From Delivery Where Name='Pat'"), QStringLiteral("0"));
}

void TestSessionDamage::backupPutInPlaceWithItsJournal()
{
    // A backup caught in the middle of a change (a hot journal beside it) put in the place of a
    // rollback-mode session's file, with its journal. SQLite would roll that journal back into
    // the session's file at the next read of a window's connection, and remove it, leaving the
    // backup half changed: no read of the session's takes it up.
    startSession();
    const QString original = data->base.path() + "/original.sqlite";
    QVERIFY(::link(QFile::encodeName(data->file).constData(), QFile::encodeName(original).constData()) == 0);
    const QString backup = data->base.path() + "/backup.sqlite", hot = data->base.path() + "/hot.sqlite";
    QVERIFY(QFile::copy(fx->path(), backup));
    {
        // A change under way, its pages partly in the file: a copy of the file and its journal
        // taken now is a file with a hot journal.
        Database writer;
        QVERIFY(writer.Connect(backup));
        writer.SQLExecute("PRAGMA cache_size=2");
        writer.SQLExecute("BEGIN; Update Delivery Set Notes=hex(randomblob(200))");
        QVERIFY(!writer.Error());
        QVERIFY(QFileInfo(backup + "-journal").size() > 0);
        QVERIFY(QFile::copy(backup, hot) && QFile::copy(backup + "-journal", hot + "-journal"));
        writer.Rollback();
    }
    const QByteArray file = test::fileHash(hot), journal = test::fileHash(hot + "-journal");
    QVERIFY(QFile::rename(hot + "-journal", data->file + "-journal"));
    QVERIFY(::rename(QFile::encodeName(hot).constData(), QFile::encodeName(data->file).constData()) == 0);

    act("Make Journal Days");
    QCOMPARE(messages(sink->take()),
             QStringList{"msg:Corvella cannot save to its database: the database file was replaced by another file "
                         "while Corvella was running.\n\n" + data->file
                         + "\n\nYour records can be looked at, but no change will be saved, neither to the file "
                           "Corvella opened nor to the one now in its place. Quit Corvella, then start it again to "
                           "work on the file that is there now."});
    quit();
    QCOMPARE(test::fileHash(data->file), file);
    QCOMPARE(test::fileHash(data->file + "-journal"), journal);
    QCOMPARE(test::otherProgram({"value", original, "PRAGMA integrity_check"}), QStringLiteral("ok"));
    // Its journal rolled back by the next program to open it, the backup is whole.
    QCOMPARE(test::otherProgram({"value", data->file, "PRAGMA integrity_check"}), QStringLiteral("ok"));
}

void TestSessionDamage::writeBackTriedAgainAfterAFailure_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");      // as the notice gives it
    QTest::addColumn<QString>("retried");     // "at a later save" or "at quit"
    QTest::newRow("too many files open, at quit") << "files" << "too many files are open" << "at quit";
    QTest::newRow("the folder full, at a later save") << "make" << "the disk is full" << "at a later save";
    // A file system that can neither rename without replacing nor give a second name.
    QTest::newRow("no free name can be given, at a later save")
        << "name" << "you do not have permission to read or write the file" << "at a later save";
}

void TestSessionDamage::writeBackTriedAgainAfterAFailure()
{
    // The file removed while its records cannot be written: the notice says why and that
    // Corvella tries again, never to quit. Once the cause is gone, the next save (or the quit)
    // writes them back, and says where.
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    QFETCH(QString, retried);
    startSession();
    act("delivery save");
    QVERIFY(QFile::remove(data->file));
    if (failure == "files") {
        const EveryFileTaken files;
        QVERIFY(files.all());
        act("Save Configuration");
    } else {
        static QString step;
        step = failure;
        WriteBackFault = [](const char* at, const QString&) {
            return step == QLatin1String(at) ? (step == "make" ? ENOSPC : EPERM) : 0;
        };
        act("Save Configuration");
        // Each later save tries again, and fails again while the cause stays.
        act("Make Journal Days");
        WriteBackFault = nullptr;
    }
    const QString head = "msg:Corvella cannot save to its database: the database file was removed while Corvella "
                         "was running.\n\n" + data->file + "\n\n";
    QStringList said{head + "Corvella could not write the records it still had to a file yet: " + reason
                     + ". It tries again at each save and as it quits, and says where they went. Your records can "
                       "be looked at, but no change will be saved."};
    if (failure != "files")
        said << "msg:Not saved: the database file was removed while Corvella was running.";
    QCOMPARE(messages(sink->take()), said);
    QVERIFY(!QFileInfo::exists(data->file));
    QCOMPARE(QDir(data->base.path() + "/Corvella").entryList(QDir::Files | QDir::Hidden),
             QStringList{"Corvella.sqlite.lock"});

    const QString back = head + "Corvella has written the records it still had back to " + data->file
        + ". Quit Corvella and start it again to go on.";
    if (retried == "at a later save") {
        // The dialog that opens says why it shows nothing; its save writes the records.
        act("add a building");
        QCOMPARE(messages(sink->take()),
                 (QStringList{"msg:Can't open database file: the database file was removed while Corvella was "
                              "running.",
                              back}));
        quit();
        QCOMPARE(messages(sink->take()), QStringList());
    } else {
        quit();
        QCOMPARE(messages(sink->take()), QStringList{back});
    }
    QCOMPARE(count(data->file, "Select count(*) From Delivery Where Name='Pat'"), QStringLiteral("1"));
    QVERIFY(restart());
}

void TestSessionDamage::quitAsksWhileRecordsAreNotWritten_data()
{
    QTest::addColumn<QString>("session");       // the session's journal mode, and who else has the file open
    QTest::addColumn<QStringList>("answers");   // the buttons pressed, in turn
    QTest::addColumn<QString>("recordsAt");     // "file", "chosen", or "" (still within reach only)
    QTest::newRow("stay") << "delete" << QStringList{"Stay"} << "";
    QTest::newRow("try again, once the disk has room") << "delete" << QStringList{"Try Again"} << "file";
    QTest::newRow("choose another place") << "delete" << QStringList{"Choose Another Place..."} << "chosen";
    QTest::newRow("choose a name that is taken, then another place")
        << "delete" << QStringList{"Choose Another Place...", "Choose Another Place..."} << "chosen";
    QTest::newRow("choose no place, then stay") << "delete" << QStringList{"Choose Another Place...", "Stay"} << "";
    // In WAL mode the full disk keeps the log out of the lost file as well (the file would have
    // to grow for its pages): the log is taken from beside the path all the same, so that a file
    // put there reads its own records.
    QTest::newRow("WAL, try again, once the disk has room") << "wal" << QStringList{"Try Again"} << "file";
    QTest::newRow("WAL, choose another place") << "wal" << QStringList{"Choose Another Place..."} << "chosen";
    // Another program that has the file open holds the log: it stays, and the driver is told
    // at once to delete it before a file is put there.
    QTest::newRow("WAL, another program has the file open, choose another place")
        << "wal, another program has it open" << QStringList{"Choose Another Place..."} << "chosen";
}

void TestSessionDamage::quitAsksWhileRecordsAreNotWritten()
{
    // Records that could not be written are lost if Corvella ends: quitting says so first, and
    // offers to stay, to try again, or to write them to a place of the driver's choice.
    QFETCH(QString, session);
    QFETCH(QStringList, answers);
    QFETCH(QString, recordsAt);
    const bool wal = session.startsWith("wal");
    startSession(wal ? "wal" : "delete");
    act("delivery save");
    std::optional<test::HoldingProgram> holder;
    std::optional<FilesCannotGrow> full;
    const QString log = data->file + "-wal", index = data->file + "-shm";
    if (wal) {
        // Months of saves: the log holds pages past the end of the file.
        Database db;
        QVERIFY(db.Connect(data->file));
        db.SQLExecute("Update Delivery Set Notes=hex(randomblob(300))");
        QVERIFY(!db.Error());
        QVERIFY(db.SQLSelect("Select page_count * page_size From pragma_page_count(), pragma_page_size()")
                    .IdxField(0)
                    .IntegerValue()
                > QFileInfo(data->file).size());
        if (session.endsWith("has it open"))
            holder.emplace(data->file, "Select count(*) From Delivery");
        full.emplace(QFileInfo(data->file).size());
    }
    // The data folder's disk is full; another place has room.
    WriteBackFault = [](const char* step, const QString& folder) {
        return qstrcmp(step, "make") == 0 && folder.endsWith("/Corvella") ? ENOSPC : 0;
    };
    QVERIFY(QFile::remove(data->file));
    act("Save Configuration");
    const QString logLeft = "msg:Corvella could not empty the log that it kept beside its database file, nor take it "
                            "away:\n\n" + log + "\n\nOnce no other program has Corvella.sqlite open, delete it, and "
                            "Corvella.sqlite-shm beside it, before a file is put in the place of Corvella.sqlite: that "
                            "file would take up the log's pages and be spoiled.";
    const QStringList atLoss = messages(sink->take());
    QCOMPARE(atLoss.size(), holder ? 2 : 1);
    if (holder)
        QCOMPARE(atLoss.last(), logLeft);
    // Nothing of the lost file's stands beside the path, but what another program holds.
    QCOMPARE(QFileInfo::exists(log), bool(holder));
    QCOMPARE(QFileInfo::exists(index), bool(holder));

    const QString elsewhere = data->base.path() + "/Elsewhere";
    QVERIFY(QDir().mkpath(elsewhere));
    const QString taken = elsewhere + "/Taken.sqlite", chosen = elsewhere + "/Records.sqlite";
    QVERIFY(QFile::copy(fx->path(), taken));
    const QByteArray takenBytes = test::fileHash(taken);
    QStringList asked, pressed = answers, picked;
    if (answers.size() == 2 && answers.last() == "Choose Another Place...")
        picked << taken << chosen;
    else if (answers.contains("Choose Another Place...") && answers.last() == "Stay")
        picked << QString();
    else if (answers.contains("Choose Another Place..."))
        picked << chosen;
    sink->onModal = [&](QDialog* dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            full.reset();
            const QString pick = picked.isEmpty() ? QString() : picked.takeFirst();
            if (pick.isEmpty())
                return int(QDialog::Rejected);
            files->selectFile(pick);
            return int(QDialog::Accepted);
        }
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (!box || pressed.isEmpty())
            return int(QDialog::Rejected);
        asked << box->text();
        const QString answer = pressed.takeFirst();
        if (answer == "Try Again") {
            WriteBackFault = nullptr;
            full.reset();
        }
        for (QAbstractButton* b : box->buttons())
            if (b->text() == answer)
                b->click();
        return int(QDialog::Accepted);
    };

    const bool quits = recordsAt != "";
    QCOMPARE(Frame::get()->close(), quits);
    const QString question = "Corvella could not write the records it still had to a file: the disk is full.\n\nIf "
                             "Corvella quits now, they are lost. Stay in Corvella, put the cause right (free some "
                             "space, for instance) and try again, or choose another place for them.";
    QCOMPARE(asked, QStringList(answers.size(), question));
    QStringList said;
    if (answers.size() == 2 && answers.last() == "Choose Another Place...")
        said << "msg:The records could not be written to " + taken + ": a file of that name is already there.";
    QCOMPARE(messages(sink->take()).filter("msg:"), said);
    QCOMPARE(test::fileHash(taken), takenBytes);
    sink->onModal = nullptr;
    if (!quits) {
        // Still running, with every window: once the disk has room, the next save writes them.
        QVERIFY(Frame::get()->isVisible());
        QVERIFY(test::openTitles().contains("Make Journal Days"));
        WriteBackFault = nullptr;
        act("add a building");
        QCOMPARE(messages(sink->take()).size(), 2);
        QCOMPARE(test::otherProgram({"value", data->file, "Select count(*) From Delivery Where Name='Pat'"}),
                 QStringLiteral("1"));
        quit();
        return;
    }
    WriteBackFault = nullptr;
    quit();
    if (holder)
        holder->release();
    const QString head = "msg:Corvella cannot save to its database: the database file was removed while Corvella "
                         "was running.\n\n" + data->file + "\n\n";
    if (recordsAt == "file") {
        QCOMPARE(messages(sink->take()), QStringList{head + "Corvella has written the records it still had back to "
                                                     + data->file + ". Quit Corvella and start it again to go on."});
        QCOMPARE(count(data->file, "Select count(*) From Delivery Where Name='Pat'"), QStringLiteral("1"));
        return;
    }
    QCOMPARE(messages(sink->take()),
             QStringList{head + "Corvella has written the records it still had to " + chosen
                         + ". To go on with them, put that file in the place of " + data->file
                         + ", then start Corvella again."});
    QVERIFY(!QFileInfo::exists(data->file));
    QCOMPARE(test::otherProgram({"value", chosen, "PRAGMA integrity_check"}), QStringLiteral("ok"));
    QCOMPARE(count(chosen, "Select count(*) From Delivery Where Name='Pat'"), QStringLiteral("1"));
    QCOMPARE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), (QStringList{"Records.sqlite", "Taken.sqlite"}));
    if (!wal)
        return;
    // As the notice said, where it had to: then a backup put in place reads its own records, whole.
    QCOMPARE(QFileInfo::exists(log) || QFileInfo::exists(index), bool(holder));
    QFile::remove(log);
    QFile::remove(index);
    QVERIFY(QFile::copy(fx->path(), data->file));
    QCOMPARE(test::otherProgram({"value", data->file, "PRAGMA integrity_check"}), QStringLiteral("ok"));
    QCOMPARE(count(data->file, "Select count(*) From Delivery"), count(fx->path(), "Select count(*) From Delivery"));
}

void TestSessionDamage::lossMetWhileIdle_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("change");   // "removed" or "replaced" (a backup renamed over it)
    QTest::newRow("rollback journal, the file removed") << "delete" << "removed";
    QTest::newRow("WAL, a backup in WAL mode renamed over the file") << "wal" << "replaced";
}

void TestSessionDamage::lossMetWhileIdle()
{
    // The file loses its name while the driver does nothing: Corvella meets it at once, writes
    // the records where they are safe and, in WAL mode, empties its log and takes it from beside
    // the path, before any other program can take it up for the file now there. Another program
    // that then opens that file reads and writes its own records, and what it commits stays,
    // though it still has the file open as Corvella quits.
    QFETCH(QString, mode);
    QFETCH(QString, change);
    startSession(mode);
    act("delivery save");
    sink->take();
    const QString copy = data->base.path() + "/Corvella/Corvella-recovered.sqlite";
    std::optional<test::HoldingProgram> other;
    if (change == "removed") {
        QVERIFY(QFile::remove(data->file));
    } else {
        QVERIFY(QFileInfo(data->file + "-wal").size() > 0);
        renameBackupOver("wal");
    }
    QVERIFY(QTest::qWaitFor([&] { return !sink->events.isEmpty(); }, 5000));
    QCOMPARE(messages(sink->take()).size(), 1);
    if (change == "removed") {
        // Back at the path before the driver did anything: the run command finds it there.
        QCOMPARE(test::otherProgram({"value", data->file, "Select count(*) From Delivery Where Name='Pat'"}),
                 QStringLiteral("1"));
    } else {
        QVERIFY(!QFileInfo::exists(data->file + "-wal"));
        QVERIFY(!QFileInfo::exists(data->file + "-shm"));
        QCOMPARE(test::otherProgram({"value", copy, "Select count(*) From Delivery Where Name='Pat'"}),
                 QStringLiteral("1"));
        const QString supplied = count(fx->path(), "Select count(*) From Delivery");
        QCOMPARE(test::otherProgram({"value", data->file, "Select count(*) From Delivery"}), supplied);
        other.emplace(data->file, "Insert Into Expense_Category (Name) Values ('From Another Program') Returning 'ok'");
        QCOMPARE(other->value(), QStringLiteral("ok"));
        QCOMPARE(test::otherProgram({"value", data->file, "PRAGMA integrity_check"}), QStringLiteral("ok"));
        QCOMPARE(test::otherProgram({"value", data->file, "Select count(*) From Delivery"}), supplied);
    }
    quit();
    if (other)
        other->release();
    QCOMPARE(messages(sink->take()), QStringList());
    if (change == "replaced") {
        QCOMPARE(count(data->file, "Select count(*) From Delivery Where Name='Pat'"), QStringLiteral("0"));
        QCOMPARE(count(data->file, "Select count(*) From Expense_Category Where Name='From Another Program'"),
                 QStringLiteral("1"));
    }
    QVERIFY(restart());
}

void TestSessionDamage::fileMovedAwayAndBack_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("metBy");   // "the watch" (the driver does nothing meanwhile) or "a save"
    for (const char* mode : {"delete", "wal"})
        for (const char* metBy : {"the watch", "a save"})
            QTest::addRow("%s, met by %s", mode, metBy) << QString::fromLatin1(mode) << QString::fromLatin1(metBy);
}

void TestSessionDamage::fileMovedAwayAndBack()
{
    // The file renamed away and straight back, a few milliseconds later (a backup tool that
    // moves it aside for a moment, say): it is the same file, and nothing happened. Whatever
    // meets it while it is away waits for it; every save goes into the file, and nothing is
    // said or written beside it.
    QFETCH(QString, mode);
    QFETCH(QString, metBy);
    startSession(mode);
    const QString away = data->file + ".moving";
    int saves = 0;
    auto saveDelivery = [&] {
        auto* entry = Window::instance<DeliveryEntry>();
        entry->Mode = "Add";
        entry->Show();
        entry->tfDate->setText("2024-03-05");
        entry->tfName->setText("Pat");
        entry->tfPay->setText("4.50");
        entry->pbSave->click();
        test::settle();
        ++saves;
    };
    auto move = [](const QString& from, const QString& to) {
        return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    for (int round = 0; round < 3; ++round) {
        QVERIFY(move(data->file, away));
        bool back = false;
        std::thread mover([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            back = move(away, data->file);
        });
        if (metBy == "a save")
            saveDelivery();
        else
            QTest::qWait(100);
        mover.join();
        QVERIFY(back);
        test::settle();
        saveDelivery();
    }
    QCOMPARE(sink->take(), QStringList());
    QCOMPARE(count(data->file, "Select count(*) From Delivery Where Name='Pat'"), QString::number(saves));
    QStringList files{"Corvella.sqlite", "Corvella.sqlite.lock"};
    if (mode == "wal")
        files << "Corvella.sqlite-shm" << "Corvella.sqlite-wal";
    files.sort();
    QCOMPARE(QDir(data->base.path() + "/Corvella").entryList(QDir::Files | QDir::Hidden), files);
    quit();
    QCOMPARE(messages(sink->take()), QStringList());
    QCOMPARE(test::otherProgram({"value", data->file, "PRAGMA integrity_check"}), QStringLiteral("ok"));
    QCOMPARE(count(data->file, "Select count(*) From Delivery Where Name='Pat'"), QString::number(saves));
    QVERIFY(restart());
}

void TestSessionDamage::tooManyFilesOpenStopsNothing()
{
    // With every file descriptor of the process taken, a window cannot open and a save cannot
    // make its journal: each says so, and once files are free again, saving goes on.
    startSession();
    {
        const EveryFileTaken files;
        QVERIFY(files.all());
        act("Journal");
        act("delivery save");
    }
    QCOMPARE(messages(sink->take()),
             (QStringList{"msg:Can't open Corvella.sqlite database file: too many files are open.",
                          "msg:The delivery could not be saved: too many files are open."}));
    QCOMPARE(form->tfName->text(), QStringLiteral("Pat"));

    act("delivery save");
    act("Save Configuration");
    QCOMPARE(messages(sink->take()), QStringList());
    QCOMPARE(count(data->file, "Select count(*) From Delivery Where Name='Pat'"), QStringLiteral("1"));
}

void TestSessionDamage::busyFileIsSaidAsBusy()
{
    // Another program keeps the file locked past the wait: a window that opens says that the
    // file is busy, never that it cannot be opened, and saving goes on once it is free.
    startSession();
    Database other;
    QVERIFY(other.Connect(data->file));
    other.SQLExecute("BEGIN EXCLUSIVE");
    QVERIFY(!other.Error());
    act("Journal");
    QCOMPARE(messages(sink->take()),
             QStringList{"msg:Something went wrong in Journal.Open(): the database is busy (another program is using "
                         "it)."});
    other.Rollback();
    act("delivery save");
    QCOMPARE(messages(sink->take()), QStringList());
}

void TestSessionDamage::damageFoundAfterASave()
{
    // A delivery page overwritten while the form is open: the save goes into the file (its
    // page is another), and the Deliveries window that then shows the day meets the damage.
    // The one notice says that the change was saved and that nothing more will be.
    startSession();
    const QString page = count(data->file, "Select pageno From dbstat Where name='Delivery' and pagetype='leaf' "
                                           "Order by pageno Limit 1 Offset 1");
    QVERIFY(page.toInt() > 1);
    {
        QFile file(data->file);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek((page.toLongLong() - 1) * 4096));
        QCOMPARE(file.write(QByteArray(4096, char(0xab))), qint64(4096));
    }

    act("delivery save");
    QCOMPARE(messages(sink->take()),
             QStringList{"msg:Your change was saved, but then Corvella found its database file damaged.\n\n"
                         + data->file
                         + "\n\nYour records can be looked at and copied, but nothing more will be saved to this "
                           "file. Quit Corvella, put a good copy of Corvella.sqlite in its place (from a backup, "
                           "for instance), then start it again."});
    QCOMPARE(count(data->file, "Select Name From Delivery Where ID=(Select max(ID) From Delivery)"),
             QStringLiteral("Pat"));
    // The next save is refused.
    act("add a building");
    QCOMPARE(messages(sink->take()), QStringList{kNotSaved});
}

void TestSessionDamage::windowThatCannotReadNeverSaysRecordsAreMissing_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("press");      // then pressed in the window that opened (a button, or a
                                             // menu item "m..."): empty for none
    QTest::addColumn<QStringList>("said");
    // The header overwritten (no connection can be made) or the file cut inside its pages
    // (a connection is made, its reads fail).
    for (const char* damage : {"header", "100000"}) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s, %s", damage, name) << QString::fromLatin1(damage);
        };
        // Every window of the menus opens and says nothing more: not that there are no
        // deliveries, restaurants, journal days or categories.
        for (const char* item :
             {"mAnalyzer", "mRestaurantAnalyzer", "mCuisineAnalyzer", "mBuildingAnalyzer", "mCharts", "mDaily",
              "mWeekly", "mMonthly", "mQuarterly", "mYearlyRevenue", "mDayOfWeek", "mAces", "mStiffs", "mMetrics",
              "mReconcile", "mDepositTracker", "mPostmates", "mDeliveries", "mJournal", "mApps", "mBonuses",
              "mBuildings", "mCuisines", "mDeposits", "mExpenses", "mExpenseCategories", "mRestaurants", "mMakeDays"})
            row(item) << QString::fromLatin1(item) << QString() << QStringList();
        // A chart made again does not say that there are no deliveries either.
        row("Charts, Refresh") << "mCharts" << "mRefresh" << QStringList();
        // What would write, in a window whose list or popup the read could not fill, says
        // why nothing was saved, never that there is nothing to delete or to choose.
        row("Expenses, Delete") << "mExpenses" << "pbDelete" << QStringList{kNotSaved};
        row("Restaurants, Delete") << "mRestaurants" << "pbDelete" << QStringList{kNotSaved};
        row("Make Deposit, Save") << "mDepositTracker" << "pbMakeDeposit, pbSave" << QStringList{kNotSaved};
        row("Enter New Restaurant, Save") << "" << "pbSave" << QStringList{kNotSaved};
    }
}

// After the damage notice, a window whose reads fail says nothing more, or why nothing was
// saved; never that records are missing.
void TestSessionDamage::windowThatCannotReadNeverSaysRecordsAreMissing()
{
    QFETCH(QString, damage);
    QFETCH(QString, item);
    QFETCH(QString, press);
    QFETCH(QStringList, said);
    startSession();
    this->damage(damage);
    act("Save Configuration");
    QCOMPARE(messages(sink->take()), QStringList{"msg:" + DamageNotice(data->file)});

    if (item.isEmpty()) {
        auto* dialog = Window::instance<EnterRestaurant>();
        dialog->tfName->setText("Wok");
    } else {
        test::menuItem(*app, item)->trigger();
    }
    test::settle();
    QCOMPARE(messages(sink->take()), QStringList());
    if (press.isEmpty())
        return;
    for (const QString& name : press.split(", ")) {
        Window* front = Window::openWindows().value(0);
        QVERIFY(front);
        if (name.startsWith('m'))
            test::menuItem(*app, name)->trigger();
        else
            test::button(front, qPrintable(name))->click();
        test::settle();
    }
    QCOMPARE(messages(sink->take()), said);
}

QTEST_MAIN(TestSessionDamage)
#include "tst_sessiondamage.moc"
