// Quick Start: its tabs and the check box that writes ShowQuickStart; the Sample Data window.
#include <QtTest>

#include "ShellTest.h"
#include "shell/Code.h"
#include "shell/FirstRun1.h"
#include "shell/QuickStart.h"

#include <QMdiSubWindow>

using namespace corvella;

// Tests for the Quick Start window and the Sample Data window. Each test starts with a new App and
// a recording sink, and ends by closing every window.
class TestQuickStart : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensAndWritesTheBox();
    void boxCheckedWhenHidden();
    void refusedChoiceIsSaid();
    void noSettingsRowWritesNothing();
    void failedConnection();
    void sampleDataWindow();

private:
    QuickStart* open();
    void clickBox(QuickStart* w);
    test::RecordingSink* sink = nullptr;
    std::unique_ptr<App> app;
};

// The sink is installed before the App is built, so every event a test causes reaches
// sink->events.
void TestQuickStart::init()
{
    sink = test::installSink();
    app = std::make_unique<App>();
}

// Windows close while the App still exists. code::ResetState runs last, so later tests do not see
// globals this file changes, such as DBFile in failedConnection.
void TestQuickStart::cleanup()
{
    test::closeAllWindows();
    app.reset();
    code::ResetState();
}

// Opens Quick Start through its menu item, as a user does. The window the trigger created is then
// found with Window::existing.
QuickStart* TestQuickStart::open()
{
    test::menuItem(*app, "mQuickStart")->trigger();
    return Window::existing<QuickStart>();
}

// Selects tab 8, the last of the nine tabs ("Done" in the list checked in opensAndWritesTheBox).
// It then clicks the box at x=8, halfway down its height, with a real mouse click instead of
// setChecked.
void TestQuickStart::clickBox(QuickStart* w)
{
    w->TabPanel1->setCurrentIndex(8);
    QTest::mouseClick(w->boxDontShow, Qt::LeftButton, {}, QPoint(8, w->boxDontShow->height() / 2));
}

// The supplied fixture stores ShowQuickStart 1, so the box opens clear. The first click checks it
// and stores 0, the second clears it and stores 1 again, and no message is recorded.
void TestQuickStart::opensAndWritesTheBox()
{
    auto fx = test::Fixture::supplied();
    QuickStart* w = open();

    QCOMPARE((QList<int>{w->Width(), w->Height()}), (QList<int>{654, 400}));
    QCOMPARE(w->TabPanel1->currentIndex(), 0);
    QStringList tabs;
    for (int i = 0; i < w->TabPanel1->count(); ++i)
        tabs << w->TabPanel1->tabText(i);
    QCOMPARE(tabs, (QStringList{"Introduction", "Apps", "Buildings", "Restaurants", "Delivery", "Journal", "Profit",
                                "Accounting", "Done"}));
    QVERIFY(w->findChild<Label*>("Label1")->text().startsWith(
        "In order for Corvella to provide you with analytics, you need to feed it your data."));
    QCOMPARE(w->findChild<Label*>("Label8")->text(),
             QStringLiteral("When you are ready to enter your first delivery, go onto the \"Data Entry\" menu and then "
                            "to \"Deliveries.\" Make sure that you have the right date set, and then click the \"Add "
                            "Delivery\" button."));
    QVERIFY(!w->boxDontShow->isChecked());
    QCOMPARE(w->boxDontShow->text(), QStringLiteral("Don't show this window anymore."));
    QCOMPARE(fx->value("select ShowQuickStart from Settings"), QStringLiteral("1"));

    clickBox(w);
    QVERIFY(w->boxDontShow->isChecked());
    QCOMPARE(fx->value("select ShowQuickStart from Settings"), QStringLiteral("0"));
    clickBox(w);
    QCOMPARE(fx->value("select ShowQuickStart from Settings"), QStringLiteral("1"));
    QCOMPARE(sink->events, QStringList());
}

// A stored 0 means "don't show", so the box loads checked, and opening alone writes nothing back.
void TestQuickStart::boxCheckedWhenHidden()
{
    auto fx = test::Fixture::supplied("Update Settings Set ShowQuickStart=0");
    QuickStart* w = open();
    QVERIFY(w->boxDontShow->isChecked());
    QCOMPARE(fx->value("select ShowQuickStart from Settings"), QStringLiteral("0"));
}

// A refused write is said with its reason and the box shows what is stored again.
void TestQuickStart::refusedChoiceIsSaid()
{
    auto fx = test::Fixture::supplied();
    // The trigger aborts every update of ShowQuickStart, so the write made by the click fails
    // inside the database.
    fx->exec("CREATE TRIGGER keep BEFORE UPDATE OF ShowQuickStart ON Settings BEGIN SELECT RAISE(ABORT, 'no'); END");
    QuickStart* w = open();
    clickBox(w);
    // take() returns the recorded events and clears them, so the empty check at the end covers
    // only the second click.
    QCOMPARE(sink->take(), QStringList{"msg:Your choice could not be saved: the change breaks a rule of the database."});
    QVERIFY(!w->boxDontShow->isChecked());
    QCOMPARE(fx->value("select ShowQuickStart from Settings"), QStringLiteral("1"));
    // With the trigger dropped, the same click now writes 0, so a refused write leaves the window
    // usable.
    fx->exec("DROP TRIGGER keep");
    clickBox(w);
    QVERIFY(w->boxDontShow->isChecked());
    QCOMPARE(fx->value("select ShowQuickStart from Settings"), QStringLiteral("0"));
    QCOMPARE(sink->events, QStringList());
}

void TestQuickStart::noSettingsRowWritesNothing()
{
    // The empty fixture has no Settings row, so the box opens clear with nothing loaded.
    auto fx = test::Fixture::empty();
    QuickStart* w = open();
    QVERIFY(!w->boxDontShow->isChecked());
    // A row that appears later is not written: the box was never loaded.
    fx->exec("Insert into Settings (ShowQuickStart) values (1)");
    clickBox(w);
    QVERIFY(w->boxDontShow->isChecked());
    QCOMPARE(fx->value("select ShowQuickStart from Settings"), QStringLiteral("1"));
    QCOMPARE(sink->events, QStringList());
}

// DBFile names a file that does not exist in a new temporary folder. Opening must say so, still
// show the window with its box clear, and leave no file behind.
void TestQuickStart::failedConnection()
{
    QTemporaryDir tmp;
    code::DBFile = tmp.filePath("Corvella.sqlite");
    QuickStart* w = open();
    QCOMPARE(sink->events, QStringList{"msg:Can't open Corvella.sqlite database file."});
    QVERIFY(w->isOpen());
    QVERIFY(!w->boxDontShow->isChecked());
    QVERIFY(!QFileInfo::exists(code::DBFile));
}

void TestQuickStart::sampleDataWindow()
{
    // With the Frame shown, Window::instance opens FirstRun1 inside it as an MDI subwindow. settle
    // lets layout finish before any geometry is compared.
    Frame::get()->show();
    FirstRun1* w = Window::instance<FirstRun1>();
    QCOMPARE(w->Title(), QStringLiteral("Sample Data"));
    QCOMPARE((QList<int>{w->Width(), w->Height()}), (QList<int>{600, 231}));
    test::settle();
    Label* label = w->findChild<Label*>("Label1");
    QCOMPARE(label->geometry(), QRect(20, 20, 560, 205));
    // The frame holds the whole window: the label's last line is not cut off.
    QMdiSubWindow* sub = w->subWindow();
    QCOMPARE(sub->contentsRect().size(), QSize(600, 231));
    QVERIFY(sub->contentsRect().contains(QRect(label->mapTo(sub, QPoint(0, 0)), label->size())));
    test::saveShot(w, "sample-data.png");
    QVERIFY(label->text().startsWith("Corvella comes with a sample database consisting of mock deliveries, "
                                     "restaurants, expenses, etc."));
    // Exactly two blank-line breaks, so the text holds three paragraphs.
    QCOMPARE(label->text().count("\n\n"), 2);
    QVERIFY(label->text().contains("IMPORTANT: don't enter any of your real data until after you have removed the "
                                   "sample data."));
}

QTEST_MAIN(TestQuickStart)
#include "tst_quickstart.moc"
