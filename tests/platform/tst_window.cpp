// Windows: single instances, closing inside Open, the window list, bounds; the window
// state row (restore and save with its extras); the failure helpers.
#include "TestSupport.h"
#include "platform/Controls.h"
#include "platform/Failure.h"
#include "platform/Frame.h"
#include "platform/ListBox.h"
#include "platform/Window.h"
#include "store/Database.h"
#include "store/WindowState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

using namespace corvella;

namespace {
// Logs the open, close, ping and pong events in the order they run. init() clears it before each
// test.
QStringList gEvents;

// A minimal window whose two flags steer the tests: closeInOpen makes Event_Open close the window,
// and refuseClose makes CancelClose keep it open.
class Plain : public Window {
public:
    Plain()
    {
        setTitle("Plain");
        setMinimumSize(300, 200);
        new QVBoxLayout(this);
    }
    QString className() const override { return "Plain"; }
    bool closeInOpen = false;
    bool refuseClose = false;

protected:
    void Event_Open() override
    {
        gEvents << "open";
        if (closeInOpen)
            Close();
    }
    void Event_Close() override { gEvents << "close"; }
    // Returning true keeps the window open, and Event_Close does not run, as
    // cancelCloseKeepsTheWindow checks through gEvents.
    bool CancelClose() override { return refuseClose; }
};

class Other : public Plain {
public:
    Other() { setTitle("Other"); }
    QString className() const override { return "Other"; }
};

// A window that closes itself while opening, as windows with an empty table do.
class Empty : public Plain {
public:
    // Setting closeInOpen makes the inherited Event_Open call Close() before instance<Empty>()
    // returns.
    Empty()
    {
        setTitle("Empty");
        closeInOpen = true;
    }
    QString className() const override { return "Empty"; }
};

// Two windows whose Open handlers reach each other.
class Ping;
class Pong : public Plain {
public:
    Pong() { setTitle("Pong"); }
    QString className() const override { return "Pong"; }
    // Records what instance<Ping>() gave while Pong was opening, so the test can compare it with
    // the Ping being opened.
    Window* seen = nullptr;

protected:
    void Event_Open() override;
};
class Ping : public Plain {
public:
    Ping() { setTitle("Ping"); }
    QString className() const override { return "Ping"; }
    Window* self = nullptr;

protected:
    void Event_Open() override
    {
        gEvents << "ping";
        // Called inside Ping's own Event_Open, instance<Ping>() returns the window being opened
        // rather than making a second one. The Pong opened next reaches the same Ping.
        self = Window::instance<Ping>();
        Window::instance<Pong>();
    }
};
void Pong::Event_Open()
{
    gEvents << "pong";
    seen = Window::instance<Ping>();
}

// A report window with every extra of the window state row.
class Report : public Window {
public:
    Database db;
    ListBox* theList = new ListBox(this);
    PopupMenu* pmApp = new PopupMenu(this);
    QCheckBox* boxBonus = new QCheckBox(this);
    QRadioButton* rbSingle = new QRadioButton(this);
    QRadioButton* rbMulti = new QRadioButton(this);
    QComboBox* cbDeliveries = new QComboBox(this);
    TextField* tfStartDate = new TextField(this);
    TextField* tfEndDate = new TextField(this);
    // Names the controls whose state the WindowPositions row keeps under rowName. Restore and save
    // both read the controls from here.
    WindowLayout layout;

    Report()
    {
        setTitle("Report");
        setMinimumSize(400, 300);
        auto* box = new QVBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{theList, pmApp, boxBonus, rbSingle, rbMulti, cbDeliveries, tfStartDate, tfEndDate})
            box->addWidget(w);
        theList->setColumnCount(4);
        layout.rowName = "Report";
        layout.list1 = theList;
        // These column widths apply only when no row exists, as the restore test checks.
        layout.list1Default = "50,60,*,70";
        layout.app = pmApp;
        layout.boxBonus = boxBonus;
        layout.threshold = cbDeliveries;
        layout.startDate = tfStartDate;
        layout.endDate = tfEndDate;
    }
    QString className() const override { return "Report"; }

protected:
    void Event_Open() override
    {
        db.Connect(code_DBFile());
        // The App rows must exist before RestoreLayout runs, because the stored App text is
        // matched against them. The match ignores case, and a missing or empty value falls back to
        // "All".
        pmApp->AddRow("All", "0");
        pmApp->AddRow("DD", "1");
        pmApp->AddRow("UE", "2");
        // The threshold combo is filled before restoring, because Threshold is stored as the
        // item's index; index 3 is "10".
        for (const char* t : {"1", "2", "5", "10"})
            cbDeliveries->addItem(t);
        // Try reports a failure through the sink with this message and the window still opens, as
        // restoreFailureShowsItsMessage shows.
        Try("Something went wrong in Report.RestoreSize()", [&] { RestoreLayout(*this, db, layout); });
    }
    void Event_Close() override
    {
        // The first save inserts the row and later saves update it, as
        // firstCloseInsertsRowThenUpdates checks.
        Try("Something went wrong in Report.SaveSize()", [&] { SaveLayout(*this, db, layout); });
    }
    static QString code_DBFile();
};

// init() points this at each test's fresh fixture file, and one test points it at a missing file
// instead.
QString gDBFile;
QString Report::code_DBFile() { return gDBFile; }

class Stiffs : public Report {
public:
    Stiffs()
    {
        setTitle("Stiffs");
        layout.rowName = "Stiffs";
        // Stiffs drops the bonus box and keeps its choice in the two radio buttons, so its Misc1
        // holds "single" or "multi" instead of "Bonus=…".
        layout.boxBonus = nullptr;
        layout.rbSingle = rbSingle;
        layout.rbMulti = rbMulti;
    }
    QString className() const override { return "Stiffs"; }
};
// Charts keeps the chosen chart's index in Misc1, as an integer.
class Charts : public Window {
public:
    Database db;
    PopupMenu* pmMetric = new PopupMenu(this);
    WindowLayout layout;
    Charts()
    {
        setTitle("Charts");
        setMinimumSize(300, 200);
        layout.rowName = "Charts";
        // The chosen metric's index is saved in Misc1 as a plain integer.
        layout.pmMetric = pmMetric;
    }
    QString className() const override { return "Charts"; }

protected:
    void Event_Open() override
    {
        db.Connect(gDBFile);
        for (const char* m : {"Revenue", "Tips", "Hours", "Miles"})
            pmMetric->AddRow(m);
        Try("Something went wrong in Charts.RestoreSize()", [&] { RestoreLayout(*this, db, layout); });
    }
    void Event_Close() override
    {
        Try("Something went wrong in Charts.SaveSize()", [&] { SaveLayout(*this, db, layout); });
    }
};
} // namespace

class TstWindow : public QObject {
    Q_OBJECT
    test::RecordingSink* sink = nullptr;
    std::unique_ptr<test::Fixture> fx;

private slots:
    void initTestCase()
    {
        // The frame is on screen, as in the running program.
        Frame::get()->show();
        // The frame must be exposed first, since restoring places and limits windows within the
        // frame's area.
        QVERIFY(QTest::qWaitForWindowExposed(Frame::get()));
    }
    void init()
    {
        sink = test::installSink();
        gEvents.clear();
        // A fresh, empty database for each test, so no WindowPositions row carries over from one
        // test to the next.
        fx = test::Fixture::empty();
        gDBFile = fx->path();
    }
    void cleanup()
    {
        // Closing every window and checking the list is empty keeps each test's windows from
        // leaking into the next.
        test::closeAllWindows();
        QVERIFY(Window::openWindows().isEmpty());
    }

    void instanceOpensOnceAndReturnsTheOpenOne()
    {
        Plain* a = Window::instance<Plain>();
        QVERIFY(a && a->isOpen());
        QVERIFY(a->subWindow()->isVisible() || !a->subWindow()->isHidden());
        QCOMPARE(Window::instance<Plain>(), a);
        QCOMPARE(Window::existing<Plain>(), a);
        QCOMPARE(gEvents, QStringList({"open"}));
        a->Close();
        QCOMPARE(gEvents, QStringList({"open", "close"}));
        QVERIFY(!Window::existing<Plain>());
        // Settling lets the events queued by the close run before the class is opened again, which
        // then gives a new window and a second "open".
        test::settle();
        Plain* b = Window::instance<Plain>();
        QVERIFY(b && b->isOpen());
        QCOMPARE(gEvents, QStringList({"open", "close", "open"}));
    }

    void referenceFromInsideOpenReachesTheOpeningWindow()
    {
        Ping* ping = Window::instance<Ping>();
        // "pong" follows "ping" because Pong opens inside Ping's Event_Open.
        QCOMPARE(gEvents, QStringList({"ping", "pong"}));
        QCOMPARE(ping->self, ping);
        QCOMPARE(Window::existing<Pong>()->seen, ping);
        QCOMPARE(Window::openWindows().size(), 2);
    }

    void perUseWindowsAreIndependent()
    {
        // Window::open makes a separate window each time, unlike instance<T>(), which returns the
        // open one.
        auto* a = Window::open(new Plain);
        auto* b = Window::open(new Plain);
        QVERIFY(a != b);
        QCOMPARE(Window::openWindows().size(), 2);
    }

    void closingInsideOpen()
    {
        Empty* e = Window::instance<Empty>();
        // Closing inside Event_Open leaves the window closed before instance returns, and
        // Event_Close does not run, so only "open" is logged.
        QVERIFY(e->isClosed());
        QCOMPARE(gEvents, QStringList({"open"}));
        QVERIFY(Window::openWindows().isEmpty());
        QVERIFY(!Window::existing<Empty>());
        test::settle();
        QCOMPARE(gEvents, QStringList({"open"}));
        // Once events settle, no MDI sub-window is left behind.
        QVERIFY(Frame::get()->area()->subWindowList().isEmpty());
    }

    void cancelCloseKeepsTheWindow()
    {
        Plain* p = Window::instance<Plain>();
        p->refuseClose = true;
        p->Close();
        QVERIFY(p->isOpen());
        QCOMPARE(gEvents, QStringList({"open"}));
        p->refuseClose = false;
    }

    void openWindowsFrontToBack()
    {
        Plain* p = Window::instance<Plain>();
        Other* o = Window::instance<Other>();
        // openWindows lists the front window first. Other opened last and is in front until
        // p->Show() brings Plain forward.
        QCOMPARE(Window::openWindows(), QList<Window*>({o, p}));
        p->Show();
        QCOMPARE(Window::openWindows(), QList<Window*>({p, o}));
        // Reaching the open window of a class brings nothing new.
        QCOMPARE(Window::instance<Other>(), o);
        QCOMPARE(Window::openWindows().size(), 2);
    }

    void bounds()
    {
        Plain* p = Window::instance<Plain>();
        p->setTop(120);
        p->setLeft(0);
        p->setHeight(333);
        p->setWidth(444);
        QCOMPARE(p->Top(), 120);
        QCOMPARE(p->Left(), 0);
        QCOMPARE(p->Height(), 333);
        QCOMPARE(p->Width(), 444);
        test::settle();
        QCOMPARE(p->Height(), 333);
        QCOMPARE(p->Width(), 444);
        QCOMPARE(p->Top(), 120);
        // Sizes below the minimum are clamped to MinHeight and MinWidth, 200 and 300.
        p->setHeight(10);
        p->setWidth(10);
        QCOMPARE(p->Height(), p->MinHeight());
        QCOMPARE(p->Width(), p->MinWidth());
        QCOMPARE(p->MinHeight(), 200);
        QCOMPARE(p->MinWidth(), 300);
    }

    // Restoring: (row values) -> (applied bounds).
    void restore_data()
    {
        QTest::addColumn<QString>("row");          // "" for no row; else "Top,Left,Height,Width"
        QTest::addColumn<QList<int>>("bounds");    // Top, Left, Height, Width
        QTest::newRow("no row") << "" << QList<int>{100, 100, 300, 400};
        QTest::newRow("saved") << "150,60,500,700" << QList<int>{150, 60, 500, 700};
        // A saved Top of 0 or less is replaced by 100. For Left, -1 is replaced by 100 while 0 is
        // kept.
        QTest::newRow("top 0") << "0,60,500,700" << QList<int>{100, 60, 500, 700};
        QTest::newRow("top negative") << "-5,60,500,700" << QList<int>{100, 60, 500, 700};
        QTest::newRow("left -1") << "40,-1,500,700" << QList<int>{40, 100, 500, 700};
        QTest::newRow("left 0 stays") << "40,0,500,700" << QList<int>{40, 0, 500, 700};
        // A saved size below the minimum brings back the default 300 by 400 rather than being
        // clamped to the minimum.
        QTest::newRow("below minimum") << "40,50,10,20" << QList<int>{40, 50, 300, 400};
        // Larger than the frame's area: the size is kept, the window brought to the area's corner.
        QTest::newRow("very large") << "40,50,3000,4000" << QList<int>{0, 0, 3000, 4000};
    }
    void restore()
    {
        QFETCH(QString, row);
        QFETCH(QList<int>, bounds);
        if (!row.isEmpty()) {
            const QStringList v = row.split(',');
            // The row's List1Columns differs from the window's default, so the test can tell a
            // restored width from a default one.
            fx->exec("Insert into WindowPositions (Name, Top, Left, Height, Width, List1Columns) values ('Report', ?, ?, ?, ?, '10,20,*,30')",
                     {v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()});
        }
        Report* r = Window::instance<Report>();
        // Restoring must report nothing through the sink.
        QCOMPARE(sink->events, QStringList());
        QCOMPARE(QList<int>({r->Top(), r->Left(), r->Height(), r->Width()}), bounds);
        test::settle();
        QCOMPARE(QList<int>({r->Top(), r->Left(), r->Height(), r->Width()}), bounds);
        QCOMPARE(r->theList->ColumnWidths(), row.isEmpty() ? QString("50,60,*,70") : QString("10,20,*,30"));
    }

    void firstCloseInsertsRowThenUpdates()
    {
        Report* r = Window::instance<Report>();
        r->setTop(130);
        r->setLeft(70);
        r->setHeight(450);
        r->setWidth(650);
        r->pmApp->setListIndex(2);
        r->boxBonus->setChecked(true);
        r->cbDeliveries->setCurrentIndex(3);
        r->tfStartDate->setText("2024-01-01");
        r->tfEndDate->setText("2024-12-31");
        r->Close();
        QCOMPARE(sink->events, QStringList());
        // One row holds every extra: App as the menu text "UE", the bonus box as "Bonus=True" in
        // Misc1, and the threshold as index 3. The Open column stays null, so "Open is null" gives
        // 1.
        QCOMPARE(fx->rows("Select Name, Top, Left, Height, Width, List1Columns, App, Misc1, Threshold, StartDate, EndDate, Open is null from WindowPositions"),
                 QStringList({"Report|130|70|450|650|50,60,*,70|UE|Bonus=True|3|2024-01-01|2024-12-31|1"}));
        test::settle();

        // Reopened: everything comes back; a second close updates the same row.
        r = Window::instance<Report>();
        QCOMPARE(QList<int>({r->Top(), r->Left(), r->Height(), r->Width()}), QList<int>({130, 70, 450, 650}));
        QCOMPARE(r->pmApp->Text(), QString("UE"));
        QVERIFY(r->boxBonus->isChecked());
        QCOMPARE(r->cbDeliveries->currentIndex(), 3);
        QCOMPARE(r->tfStartDate->text(), QString("2024-01-01"));
        QCOMPARE(r->tfEndDate->text(), QString("2024-12-31"));
        r->boxBonus->setChecked(false);
        r->setWidth(700);
        r->Close();
        // Still exactly one row after the second close, so the save updated the row rather than
        // inserting a new one.
        QCOMPARE(fx->rows("Select Width, Misc1, Open is null from WindowPositions"), QStringList({"700|Bonus=False|1"}));
    }

    void appFilterMatch_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("exact") << "DD" << "DD";
        // The stored "ue" is matched without regard to case, and the menu shows its own spelling
        // "UE".
        QTest::newRow("other case") << "ue" << "UE";
        QTest::newRow("missing") << "GH" << "All";
        QTest::newRow("empty") << "" << "All";
    }
    void appFilterMatch()
    {
        QFETCH(QString, stored);
        fx->exec("Insert into WindowPositions (Name, Top, Left, Height, Width, App) values ('Report', 100, 100, 300, 400, ?)", {stored});
        Report* r = Window::instance<Report>();
        QTEST(r->pmApp->Text(), "shown");
    }

    void misc1AndThreshold()
    {
        // Both inserts run through a single exec call.
        fx->exec("Insert into WindowPositions (Name, Top, Left, Height, Width, Misc1, Threshold) values ('Report', 100, 100, 300, 400, 'Bonus=True', 2);\n"
                 "Insert into WindowPositions (Name, Top, Left, Height, Width, Misc1) values ('Stiffs', 100, 100, 300, 400, 'single')");
        Report* r = Window::instance<Report>();
        QVERIFY(r->boxBonus->isChecked());
        QCOMPARE(r->cbDeliveries->currentIndex(), 2);
        Stiffs* s = Window::instance<Stiffs>();
        QVERIFY(s->rbSingle->isChecked());
        s->rbMulti->setChecked(true);
        s->Close();
        // Choosing the multi button is saved as "multi" in Stiffs's Misc1.
        QCOMPARE(fx->value("Select Misc1 from WindowPositions where Name='Stiffs'"), QString("multi"));
        test::settle();
        s = Window::instance<Stiffs>();
        QVERIFY(s->rbMulti->isChecked());
        QVERIFY(!s->rbSingle->isChecked());
    }

    void chartIndexAsInteger()
    {
        Charts* c = Window::instance<Charts>();
        QCOMPARE(c->pmMetric->ListIndex(), 0);
        c->pmMetric->setListIndex(2);
        c->Close();
        QCOMPARE(fx->value("Select Misc1 from WindowPositions where Name='Charts'"), QString("2"));
        test::settle();
        c = Window::instance<Charts>();
        QCOMPARE(c->pmMetric->Text(), QString("Hours"));
        QCOMPARE(sink->events, QStringList());
    }

    void noRowGivesEmptyExtras()
    {
        Report* r = Window::instance<Report>();
        QCOMPARE(r->pmApp->Text(), QString("All"));
        QVERIFY(!r->boxBonus->isChecked());
        QCOMPARE(r->cbDeliveries->currentIndex(), 0);
        QCOMPARE(r->tfStartDate->text(), QString());
        Stiffs* s = Window::instance<Stiffs>();
        // With no row, Stiffs starts with the multi button chosen.
        QVERIFY(s->rbMulti->isChecked());
    }

    void failedConnectionOpensAtDefaultsAndSavesSilently()
    {
        // With a missing file the connection fails. The window then opens at the defaults 100,
        // 100, 300, 400, and neither restore nor save reports anything.
        gDBFile = fx->folder() + "/missing.sqlite";
        Report* r = Window::instance<Report>();
        QCOMPARE(QList<int>({r->Top(), r->Left(), r->Height(), r->Width()}), QList<int>({100, 100, 300, 400}));
        r->Close();
        QCOMPARE(sink->events, QStringList());
    }

    void userResizedColumnsAreSaved()
    {
        Report* r = Window::instance<Report>();
        // Widths the user sets on the header are read back on save. Column 0 becomes 77 while the
        // other columns keep their defaults.
        r->theList->horizontalHeader()->resizeSection(0, 77);
        r->Close();
        QCOMPARE(fx->value("Select List1Columns from WindowPositions"), QString("77,60,*,70"));
    }

    void restoreFailureShowsItsMessage()
    {
        // A row without the Threshold column the window reads.
        fx->exec("Alter Table WindowPositions Drop Column Threshold");
        // Restoring reads the dropped Threshold column, so RestoreLayout fails inside Try, which
        // shows the window's message.
        fx->exec("Insert into WindowPositions (Name, Top, Left, Height, Width) values ('Report', 100, 100, 300, 400)");
        Window::instance<Report>();
        QCOMPARE(sink->take(), QStringList({"msg:Something went wrong in Report.RestoreSize()"}));
    }

    void tryAndGuard()
    {
        int reached = 0;
        // Try returns the function's value, or a default-made value when it throws (0 here, an
        // empty QString below), after sending the message to the sink.
        const int v = Try("Something went wrong in Apps.LoadApps().", [&]() -> int {
            ++reached;
            throw std::runtime_error("boom");
            return 5;
        });
        QCOMPARE(v, 0);
        QCOMPARE(reached, 1);
        const QString s = Try("Something went wrong in code.SetDate()", [&]() -> QString {
            // A fresh ListBox has no row 3, so Cell(3, 0) fails and Try reports its message.
            ListBox l;
            return l.Cell(3, 0);
        });
        QCOMPARE(s, QString());
        QCOMPARE(sink->take(), QStringList({"msg:Something went wrong in Apps.LoadApps().", "msg:Something went wrong in code.SetDate()"}));
        QCOMPARE(Try("unused", [] { return 7; }), 7);
        // Guard absorbs a NilObjectException without telling anything.
        Guard([] { throw NilObjectException("nil"); });
        QCOMPARE(sink->events, QStringList());

        // A failure told already says nothing more; one the lower layer noted is told once.
        Try("Something went wrong in Journal.Open().", [] { throw ToldFailure("told"); });
        QCOMPARE(sink->events, QStringList());
        Try("Something went wrong in Journal.Open().", [] {
            // NoteFailure leaves a formatter that the next ToldFailure uses to tell its message
            // once, with the cause added. After that, the third Try, like the first, says nothing.
            NoteFailure([](const QString& m) { return WithCause(m, "the database is busy"); });
            throw ToldFailure("noted");
        });
        Try("Something went wrong in Journal.Open().", [] { throw ToldFailure("told"); });
        QCOMPARE(sink->take(), QStringList({"msg:Something went wrong in Journal.Open(): the database is busy."}));
    }

    void titleShowsAStoredNameWhole_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "Drill Down - Tower - All";
        QTest::newRow("mark in a name") << "Drill Down - Pat [*] Place - All";
        QTest::newRow("mark alone") << "[*]";
        QTest::newRow("marks side by side") << "Drill Down - [*][*][*] - DD";
        QTest::newRow("marks apart") << "a[*]b[*]c";
        QTest::newRow("mark inside brackets") << "Drill Down - [[*]*] - [*]]";
    }

    // A title holding Qt's unsaved-changes placeholder "[*]" (a stored name in a drill-down's
    // title) is kept and drawn whole in the sub-window's title bar.
    void titleShowsAStoredNameWhole()
    {
        QFETCH(QString, title);
        Plain* p = Window::instance<Plain>();
        // Widening the sub-window to 900 leaves room for the whole title to be drawn.
        p->subWindow()->resize(900, p->subWindow()->height());
        p->setTitle(title);
        QCOMPARE(p->Title(), title);
        // drawnTitle gives what the title bar draws, which must match the stored title including
        // every "[*]".
        QCOMPARE(test::drawnTitle(p), title);
    }
};

QTEST_MAIN(TstWindow)
#include "tst_window.moc"
