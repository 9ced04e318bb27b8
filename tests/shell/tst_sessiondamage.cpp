// Damage met while a session runs: the file's header overwritten, or the file cut, under the
// running program. The action that first meets the damage says the one damage notice and no
// other box; a later action that would write says briefly why nothing was saved and leaves
// its window as it was; nothing is written to the file again, not even at quit.
#include <QtTest>

#include "ShellTest.h"
#include "deliveries/DeliveryEntry.h"
#include "journal/Journal.h"
#include "journal/MakeDays.h"
#include "reference/EnterBuilding.h"
#include "shell/Code.h"
#include "store/Integrity.h"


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

private:
    // Starts a session on a copy of the supplied database, with a Delivery Entry filled in
    // and Make Journal Days open (each with its connection made before any damage).
    void startSession();
    void damage(const QString& kind);
    void act(const QString& action);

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
    test::closeAllWindows();
    app.reset();
    data.reset();
    fx.reset();
    code::ResetState();
}

void TestSessionDamage::startSession()
{
    fx = test::Fixture::supplied("Update Settings Set FirstRun=0, ShowQuickStart=0");
    data = std::make_unique<test::DataFolder>(fx->path());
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

QTEST_MAIN(TestSessionDamage)
#include "tst_sessiondamage.moc"
