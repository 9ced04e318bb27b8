// The front window after a window closes: the window that was active before it, whatever
// the order in which the windows were opened.
#include <QtTest>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "TestSupport.h"
#include "accounting/DepositTracker.h"
#include "accounting/EnterDeposit.h"
#include "accounting/Deposits.h"
#include "deliveries/Deliveries.h"
#include "deliveries/DeliveryEntry.h"
#include "platform/Controls.h"
#include "platform/Frame.h"
#include "reference/Apps.h"
#include "reference/Buildings.h"
#include "reference/EnterBuilding.h"
#include "reference/EnterRestaurant.h"
#include "shell/About.h"
#include "store/Shared.h"

using namespace corvella;

// init shows a 1280 x 800 frame and waits until it is active. Each test then opens and activates
// windows in some order, closes one, and asks front which window took its place.
class TestFrontWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void closingAboutReturnsToTheWindowBefore();
    void quickAddSaveReturnsToDeliveryEntry_data();
    void quickAddSaveReturnsToDeliveryEntry();
    void makeDepositReturnsToTheTracker();

private:
    // The window in front, as the frame's area and the window list both see it.
    static Window* front();

    test::RecordingSink* sink = nullptr;
    // The fixture is kept as a member so that it outlives the windows; cleanup closes them before
    // it releases the fixture.
    std::unique_ptr<test::Fixture> db;
};

void TestFrontWindow::init()
{
    sink = test::installSink();
    // The shared state is reset before the frame is shown, so an earlier test leaves none of it
    // behind.
    code::ResetState();
    test::showFrame(1280, 800);
    Frame::get()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Frame::get()));
}

void TestFrontWindow::cleanup()
{
    test::closeAllWindows();
    db.reset();
}

Window* TestFrontWindow::front()
{
    QMdiSubWindow* active = Frame::get()->area()->activeSubWindow();
    auto* w = active ? qobject_cast<Window*>(active->widget()) : nullptr;
    const QList<Window*> open = Window::openWindows();
    // The active subwindow counts only when it is also first in openWindows. If the area and the
    // window list disagree, or nothing is open, the result is nullptr.
    return !open.isEmpty() && open.first() == w ? w : nullptr;
}

void TestFrontWindow::closingAboutReturnsToTheWindowBefore()
{
    // Opened in one order, activated in another: Apps, About, Buildings; then Apps, About.
    db = test::Fixture::supplied();
    // The activation order is Apps, About, Buildings, Apps, About. Closing About must bring back
    // Apps, the window active just before it, not Buildings, the one opened last.
    auto* apps = Window::instance<Apps>();
    Window::instance<About>()->Show();
    auto* buildings = Window::instance<Buildings>();
    apps->Show();
    Window::existing<About>()->Show();
    test::settle();
    Window::existing<About>()->Close();
    test::settle();
    QCOMPARE(front(), apps);

    // With the window active before it closed in between, the one active before both.
    Window::instance<About>()->Show();
    buildings->Show();
    Window::existing<About>()->Show();
    // Buildings was active just before About, and closing it leaves About in front. Closing About
    // then passes over the closed Buildings and returns to Apps.
    buildings->Close();
    test::settle();
    QCOMPARE(front(), Window::existing<About>());
    Window::existing<About>()->Close();
    test::settle();
    QCOMPARE(front(), apps);
}

void TestFrontWindow::quickAddSaveReturnsToDeliveryEntry_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("building") << "pbAddBuilding";
    QTest::newRow("restaurant") << "pbAddRestaurant";
}

// Each row clicks one quick-add button on the entry form, types a name and saves. The add dialog
// must then be gone, with no event recorded, and the form back in front.
void TestFrontWindow::quickAddSaveReturnsToDeliveryEntry()
{
    QFETCH(QString, button);
    db = test::Fixture::supplied();
    Window::instance<Deliveries>();
    auto* form = Window::instance<DeliveryEntry>();
    test::settle();
    test::child<QPushButton>(form, button)->click();
    test::settle();
    Window* dialog = front();
    // The click must have put a new window, the add dialog, in front of the form.
    QVERIFY(dialog && dialog != form);
    QTest::keyClicks(test::child<TextField>(dialog, "tfName"), "Harbor Point");
    // findChild returns nullptr when the dialog has no pmCuisine, and then this step is skipped.
    if (auto* cuisine = dialog->findChild<PopupMenu*>("pmCuisine"))
        cuisine->setListIndex(1);
    test::child<QPushButton>(dialog, "pbSave")->click();
    test::settle();

    QCOMPARE(sink->events, QStringList());
    QVERIFY(!Window::existing<EnterBuilding>() && !Window::existing<EnterRestaurant>());
    QCOMPARE(front(), form);
}

// Make Deposit, opened from the tracker and saved with 250.00, must hand the front back to the
// tracker and not to Deposits, which was opened first.
void TestFrontWindow::makeDepositReturnsToTheTracker()
{
    db = test::Fixture::supplied();
    Window::instance<Deposits>();
    auto* tracker = Window::instance<DepositTracker>();
    test::settle();
    tracker->findChild<QPushButton*>("pbMakeDeposit")->click();
    test::settle();
    auto* d = Window::existing<EnterDeposit>();
    QVERIFY(d);
    QTest::keyClicks(d->findChild<TextField*>("tfAmount"), "250.00");
    d->findChild<QPushButton*>("pbSave")->click();
    test::settle();
    QCOMPARE(sink->events, QStringList());
    QVERIFY(!Window::existing<EnterDeposit>());
    QCOMPARE(front(), tracker);
}

QTEST_MAIN(TestFrontWindow)
#include "tst_frontwindow.moc"
