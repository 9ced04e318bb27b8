// The first screen on a 1366 x 768 screen: the frame fills the screen's available area,
// every window of the supplied layout shows whole inside it, the frame keeps its bounds
// and state from one start to the next, and a window saved outside the frame is brought
// inside when it opens.
#include <QtTest>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include "ShellTest.h"
#include "accounting/Deposits.h"
#include "accounting/EnterDeposit.h"
#include "analyzer/DrillDown.h"
#include "deliveries/Deliveries.h"
#include "places/CuisineDrillDown.h"
#include "shell/Code.h"
#include "shell/QuickStart.h"
#include "shell/WindowTable.h"
#include "widgets/Notes.h"

using namespace corvella;

namespace {

// The screens of this program: a laptop's 1366 x 768 (the first, primary one) and a larger
// one to its right.
const char* kScreens = R"({"screens":[
    {"name":"laptop","x":0,"y":0,"width":1366,"height":768,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1},
    {"name":"large","x":1366,"y":0,"width":1920,"height":1200,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";

QMdiArea* area()
{
    return Frame::get()->area();
}

// The part of the frame's area a driver sees.
QRect seen()
{
    return QRect(QPoint(0, 0), area()->viewport()->size());
}

// A window's frame, title bar and its buttons included, in the area.
QRect outline(Window* w)
{
    return w->subWindow()->geometry();
}

// The largest frame the screen's available area holds.
QRect room(QScreen* screen)
{
    return screen->availableGeometry().marginsRemoved(Frame::get()->windowHandle()->frameMargins());
}

} // namespace

class TestFirstScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstStartFillsTheScreen();
    void suppliedLayoutShowsWhole();
    void frameKeptAcrossStarts_data();
    void frameKeptAcrossStarts();
    void savedFrameFitsTheScreen_data();
    void savedFrameFitsTheScreen();
    void windowOutsideBroughtInside_data();
    void windowOutsideBroughtInside();

private:
    // One start as the program makes it: the frame on screen, then start-up.
    void start();
    // Quitting as the program does: the frame closes (each window saving its layout), then
    // the record written at quit; the next start gets a new frame.
    void quit();
    // SQL on the database file the program uses.
    void exec(const QString& sql, const QVariantList& params = {});
    QStringList rows(const QString& sql);

    test::RecordingSink* sink = nullptr;
    std::unique_ptr<test::Fixture> fx;
    std::unique_ptr<test::DataFolder> data;
    std::unique_ptr<App> app;
};

void TestFirstScreen::init()
{
    sink = test::installSink();
    fx = test::Fixture::supplied();
    data = std::make_unique<test::DataFolder>(fx->path());
}

void TestFirstScreen::cleanup()
{
    if (app)
        quit();
    data.reset();
    fx.reset();
}

void TestFirstScreen::start()
{
    app = std::make_unique<App>();
    app->supportFolder = data->base.path();
    Frame::get()->show();
    QVERIFY(QTest::qWaitForWindowExposed(Frame::get()));
    app->Event_Open();
    QVERIFY(test::awaitStart(*app));
    test::settle();
}

void TestFirstScreen::quit()
{
    Frame::get()->close();
    app->Event_Close();
    app.reset();
    test::settle();
    delete Frame::get();
    code::ResetState();
}

void TestFirstScreen::exec(const QString& sql, const QVariantList& params)
{
    Database db;
    QVERIFY(db.Connect(data->file));
    db.SQLExecute(sql, params);
    QVERIFY2(!db.Error(), qPrintable(db.ErrorMessage()));
}

QStringList TestFirstScreen::rows(const QString& sql)
{
    Database db;
    db.Connect(data->file);
    QStringList out;
    for (RecordSet rs = db.SQLSelect(sql); rs && !rs.AtEnd(); rs.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.FieldCount(); ++i)
            cells << rs.IdxField(i).StringValue();
        out << cells.join('|');
    }
    return out;
}

void TestFirstScreen::firstStartFillsTheScreen()
{
    start();
    QCOMPARE(sink->take(), QStringList());
    Frame* frame = Frame::get();
    QCOMPARE(frame->screen()->name(), QStringLiteral("laptop"));
    QVERIFY(frame->isMaximized());
    QCOMPARE(frame->frameGeometry(), frame->screen()->availableGeometry());

    // Quick Start, Deliveries (the saved set) and Sample Data, each whole and where its row
    // puts it; no scroll bar. Quick Start stands in front of the saved set, in sight: only
    // the Sample Data window, active in front, may cover part of it.
    QCOMPARE(test::openTitles(), (QStringList{"Sample Data", "Quick Start", "Deliveries"}));
    QCOMPARE(area()->activeSubWindow(), Window::openWindows().front()->subWindow());
    const QList<Window*> windows = Window::openWindows();
    for (Window* w : windows.mid(0, windows.indexOf(Window::existing<QuickStart>())))
        QVERIFY2(w->Title() == "Sample Data" || !outline(w).intersects(outline(Window::existing<QuickStart>())),
                 qPrintable(w->Title()));
    auto* deliveries = Window::existing<Deliveries>();
    QCOMPARE((QList<int>{deliveries->Top(), deliveries->Left(), deliveries->Width()}), (QList<int>{60, 10, 1291}));
    for (Window* w : Window::openWindows())
        QVERIFY2(seen().contains(outline(w)), qPrintable(w->Title()));
    QVERIFY(!area()->horizontalScrollBar()->isVisible());
    QVERIFY(!area()->verticalScrollBar()->isVisible());
    // The last of the right-hand buttons is in sight.
    QPushButton* del = test::button(deliveries, "pbDeleteDelivery");
    QVERIFY(seen().contains(QRect(del->mapTo(area()->viewport(), QPoint(0, 0)), del->size())));

    const QString shots = qEnvironmentVariable("CORVELLA_SHOTS");
    if (!shots.isEmpty())
        frame->grab().save(shots + "/first-screen-1366x768.png");
}

// Every window of the supplied layout, opened on its own after the first start: at the place
// its row gives, inside the frame's area with its title bar's buttons; the Drill Down with
// every column of its list in sight.
void TestFirstScreen::suppliedLayoutShowsWhole()
{
    start();
    test::closeAllWindows();
    const QStringList layout = rows("select Name, Top, Left from WindowPositions order by ID");
    QCOMPARE(layout.size(), 32);
    QStringList faults;
    for (const QString& row : layout) {
        const QStringList v = row.split('|');
        const QString name = v[0];
        Window* w = nullptr;
        if (ShowWindowNamed(name, true) == ShowResult::Shown)
            w = Window::openWindows().value(0);
        else if (name == "Drill Down")
            w = Window::open(new DrillDown);
        else if (name == "Cuisine Drill Down")
            w = Window::open(new CuisineDrillDown);
        else if (name == "Notes")
            w = Window::open(new Notes);
        else if (name == "Make Deposit")
            w = Window::instance<EnterDeposit>();
        QVERIFY2(w && w->isOpen(), qPrintable(name));
        test::settle();
        const QRect r = outline(w);
        const QString at = QStringLiteral("%1 at %2,%3 %4x%5").arg(name).arg(r.y()).arg(r.x()).arg(r.height()).arg(r.width());
        if (!seen().contains(r))
            faults << at + " is not whole";
        // Make Deposit stands beside the Deposit Tracker; the others where their rows say.
        if (name != "Make Deposit" && (w->Top() != v[1].toInt() || w->Left() != v[2].toInt()))
            faults << at + " was moved from " + v[1] + "," + v[2];
        if (name == "Drill Down" && test::listOf(w)->horizontalScrollBar()->isVisible())
            faults << at + " hides columns";
        if (const QString shots = qEnvironmentVariable("CORVELLA_SHOTS"); !shots.isEmpty())
            Frame::get()->grab().save(shots + "/layout-1366x768-" + name + ".png");
        test::closeAllWindows();
    }
    for (const QString& f : faults)
        qWarning().noquote() << f;
    QCOMPARE(faults, QStringList());
    QCOMPARE(sink->take(), QStringList());
}

void TestFirstScreen::frameKeptAcrossStarts_data()
{
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<bool>("maximized");
    QTest::newRow("on the laptop") << QRect(30, 2, 1320, 764) << false;
    QTest::newRow("on the large screen") << QRect(1500, 80, 1400, 900) << false;
    QTest::newRow("maximized on the large screen") << QRect(1500, 80, 1400, 900) << true;
}

// The driver moves and resizes the frame; the next start finds it there, in the same state,
// and so does the start after it.
void TestFirstScreen::frameKeptAcrossStarts()
{
    QFETCH(QRect, bounds);
    QFETCH(bool, maximized);
    start();
    Frame* frame = Frame::get();
    frame->showNormal();
    frame->windowHandle()->setGeometry(bounds);
    test::settle();
    if (maximized)
        frame->showMaximized();
    test::settle();
    quit();
    QCOMPARE(rows("select Top, Left, Height, Width, Misc1 from WindowPositions where Name='MDI'"),
             QStringList{QStringLiteral("%1|%2|%3|%4|%5").arg(bounds.y()).arg(bounds.x()).arg(bounds.height())
                             .arg(bounds.width()).arg(maximized ? "maximized" : "normal")});

    for (int i = 0; i < 2; ++i) {
        start();
        frame = Frame::get();
        QCOMPARE(frame->isMaximized(), maximized);
        QCOMPARE(frame->normalGeometry(), bounds);
        if (maximized)
            QCOMPARE(frame->geometry(), room(frame->screen()));
        else
            QCOMPARE(frame->geometry(), bounds);
        quit();
    }
    QCOMPARE(rows("select count(*) from WindowPositions where Name='MDI'"), QStringList{"1"});
    QCOMPARE(sink->take(), QStringList());
}

void TestFirstScreen::savedFrameFitsTheScreen_data()
{
    QTest::addColumn<QString>("row");   // Top, Left, Height, Width, Misc1
    QTest::addColumn<QRect>("normal");  // empty: the available area, maximized
    QTest::newRow("taller than the laptop") << "2,30,900,1320,normal" << QRect();
    QTest::newRow("wider than the large screen") << "100,1400,900,2000,normal" << QRect();
    QTest::newRow("no size") << ",,,,," << QRect();
    // Raised to 1318 x 764 on the laptop, whose available area then holds it only further left.
    QTest::newRow("smaller than the layout needs") << "100,200,400,600,normal" << QRect(46, 2, 1318, 764);
    QTest::newRow("partly off the large screen") << "-50,2500,900,1400,normal" << QRect(1884, 2, 1400, 900);
}

// A row of a size the screen cannot hold, or none, fills the available area; a smaller
// one is raised to what the supplied layout needs; one partly off the screen is brought
// onto it by the least move.
void TestFirstScreen::savedFrameFitsTheScreen()
{
    QFETCH(QString, row);
    QFETCH(QRect, normal);
    const QStringList v = row.split(',');
    auto number = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s.toInt()); };
    exec("Update Settings Set FirstRun=0, ShowQuickStart=0");
    exec("Insert into WindowPositions (Name, Top, Left, Height, Width, Misc1) values ('MDI', ?, ?, ?, ?, ?)",
             {number(v[0]), number(v[1]), number(v[2]), number(v[3]), v[4]});
    start();
    Frame* frame = Frame::get();
    QCOMPARE(sink->take(), QStringList());
    if (normal.isNull()) {
        QVERIFY(frame->isMaximized());
        QCOMPARE(frame->normalGeometry(), room(frame->screen()));
        QCOMPARE(frame->frameGeometry(), frame->screen()->availableGeometry());
    } else {
        QVERIFY(!frame->isMaximized());
        QCOMPARE(frame->geometry(), normal);
    }
    for (Window* w : Window::openWindows())
        QVERIFY2(seen().contains(outline(w)), qPrintable(w->Title()));
}

void TestFirstScreen::windowOutsideBroughtInside_data()
{
    // Deposits' saved place and size; -1 for the place flush with the area's far edge.
    QTest::addColumn<QList<int>>("stored");     // Top, Left, Height, Width
    QTest::addColumn<QList<int>>("expected");   // Top, Left
    QTest::newRow("inside stays") << QList<int>{100, 150, 340, 706} << QList<int>{100, 150};
    QTest::newRow("touching the far corner stays") << QList<int>{-1, -1, 340, 706} << QList<int>{-1, -1};
    QTest::newRow("past the right edge") << QList<int>{120, 1200, 340, 706} << QList<int>{120, -1};
    QTest::newRow("past the bottom") << QList<int>{600, 150, 340, 706} << QList<int>{-1, 150};
    QTest::newRow("past both") << QList<int>{2000, 3000, 340, 706} << QList<int>{-1, -1};
    QTest::newRow("taller than the area") << QList<int>{300, 150, 900, 706} << QList<int>{0, 150};
    QTest::newRow("wider than the area") << QList<int>{100, 400, 340, 1500} << QList<int>{100, 0};
}

void TestFirstScreen::windowOutsideBroughtInside()
{
    QFETCH(QList<int>, stored);
    QFETCH(QList<int>, expected);
    exec("Update Settings Set FirstRun=0, ShowQuickStart=0");
    start();
    test::closeAllWindows();
    // The window's frame is its content plus the title bar and borders.
    auto* probe = static_cast<Window*>(Window::instance<Deposits>());
    const QMargins m = probe->subWindow()->contentsMargins();
    probe->Close();
    test::settle();
    auto far = [&](int value, int size, int extent) { return value == -1 ? extent - size : value; };
    const QSize outer(stored[3] + m.left() + m.right(), stored[2] + m.top() + m.bottom());
    exec("Update WindowPositions Set Top=?, Left=?, Height=?, Width=? where Name='Deposits'",
             {far(stored[0], outer.height(), seen().height()), far(stored[1], outer.width(), seen().width()),
              stored[2], stored[3]});

    Window* w = Window::instance<Deposits>();
    QCOMPARE((QList<int>{w->Top(), w->Left()}),
             (QList<int>{far(expected[0], outer.height(), seen().height()), far(expected[1], outer.width(), seen().width())}));
    // The size is kept.
    QCOMPARE((QList<int>{w->Height(), w->Width()}), (QList<int>{stored[2], stored[3]}));
    if (outer.width() <= seen().width() && outer.height() <= seen().height())
        QVERIFY(seen().contains(outline(w)));
    QCOMPARE(sink->take(), QStringList());
}

int main(int argc, char** argv)
{
    // The offscreen screens are read from a file named before the application exists.
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screens.json")));
    if (!config.open(QIODevice::WriteOnly) || config.write(kScreens) < 0)
        qFatal("cannot write the screen configuration");
    config.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config.fileName()));
    QApplication app(argc, argv);
    TestFirstScreen t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_firstscreen.moc"
