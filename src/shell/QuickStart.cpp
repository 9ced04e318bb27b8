/*
 * Builds a tabbed introduction window from a fixed table of eight text pages plus a Done page with
 * one checkbox, and keeps that checkbox in step with Settings.ShowQuickStart. The constructor lays
 * out everything in a 600 by 400 design. Event_Open opens the window's own db, shows the stored
 * flag in the box and sets DoneLoading only once that has been read. boxDontShow_Action checks
 * DoneLoading, so the load itself never writes. A user toggle writes 0 or 1 and commits; when
 * saving is refused or fails, the box is flipped back under a LoadingScope on DoneLoading.
 */
#include "shell/QuickStart.h"

#include "platform/Failure.h"
#include "store/Connection.h"


namespace corvella {

namespace {

// One row per text tab: the tab's caption, the objectName of its label, the label's size and its
// text.
struct Tab {
    const char* caption;
    const char* label;
    int width, height;    // the label's designed size
    const char* text;
};

// Tabs appear in the order of these rows; with the Done page added after them there are nine tabs.
// The label names do not follow tab order, but each is used once.
const Tab kTabs[] = {
    {"Introduction", "Label1", 520, 302,
     "In order for Corvella to provide you with analytics, you need to feed it your data. It takes a little "
     "work, but it pays off.\n\n"
     "If you already have data, perhaps in a spreadsheet, you don't need to enter it in chronological order. "
     "You can enter your current deliveries now and add your history later.\n\n"
     "Be sure to make backup copies of your Corvella.sqlite file! Re-creating it may be impossible, since the "
     "delivery companies do not provide complete historical data.\n\n"
     "To start entering deliveries soon, go to the next tab, \"Apps\", and follow its directions."},
    {"Apps", "Label3", 495, 188,
     "Every delivery must be tagged with an app. Go to the \"Data Entry\" menu, then to \"Apps\", and make sure "
     "that your apps are entered there.\n\n"
     "After that you can go to the \"Data Entry\" menu and then to \"Deliveries\", but you may want to take a "
     "quick look at the next two tabs, Buildings and Restaurants, first."},
    {"Buildings", "Label4", 495, 302,
     "Every delivery must be tagged with a building, since the type of home tells a lot about a customer.\n\n"
     "How you classify buildings is up to you: house, apartment and hotel; or finer (small house, medium "
     "house, large house, mansion); or single large buildings such as apartment towers and hotels; or even "
     "neighborhoods.\n\n"
     "Go to the \"Data Entry\" menu and then to \"Buildings\" and make a few entries. You can change them at "
     "any time. You can also create a new building while you are entering a delivery, so you don't need to "
     "enter any in advance.\n\n"
     "If you don't care about buildings, keep one building (perhaps \"House\" or \"Home\") and assign it to "
     "all of your deliveries."},
    {"Restaurants", "Label5", 495, 302,
     "Every delivery must be tagged with a restaurant or other merchant. Clienteles differ, and some tip much "
     "better than others, so they are worth studying.\n\n"
     "You can enter restaurants on the \"Delivery Entry\" window while you enter deliveries, or set up a few in "
     "advance through the \"Data Entry\" menu and \"Restaurants\".\n\n"
     "One question to settle in advance is how to handle chains: a single entry for a chain, or one entry per "
     "location named with its street."},
    {"Delivery", "Label8", 495, 125,
     "When you are ready to enter your first delivery, go onto the \"Data Entry\" menu and then to "
     "\"Deliveries.\" Make sure that you have the right date set, and then click the \"Add Delivery\" button."},
    {"Journal", "Label2", 495, 188,
     "To work out your pay per hour, you need to enter the hours you worked each day, on the Journal window. "
     "You can put other notes there too, but only the hours are used in calculations.\n\n"
     "First go to the \"Data Entry\" menu and then to \"Make Journal Days\". Once some days exist, go to "
     "\"Data Entry\" again and then to \"Journal\", and enter your hours for each day you worked."},
    {"Profit", "Label6", 495, 302,
     "Couriers have out-of-pocket expenses that can be substantial: fuel prices and traffic congestion can "
     "eat the profits. It is worth knowing your real hourly rate, to compare with other jobs. Is a job at $10 "
     "per hour better or worse than delivering for UberEATS at $4 per delivery?\n\n"
     "First go to the \"Data Entry\" menu and then to \"Expense Categories\", and change the supplied "
     "categories as you wish. Then enter your expenses through \"Data Entry\" and \"Expenses\"."},
    {"Accounting", "Label7", 495, 302,
     "Couriers are paid by \"piece work\", so it is hard to tell whether all of your work was paid, and some "
     "apps are unreliable about pay. The accounting features keep track of your revenue.\n\n"
     "For each payment you receive, go to the \"Accounting\" menu, then to \"Deposit Tracker\", click the "
     "\"Make\" button and enter the deposit. Once the money has cleared the bank, click the \"Reconcile\" "
     "button.\n\n"
     "As your deliveries and tips are paid, set each one to reconciled on the \"Deliveries\" window. The amount "
     "owed to you at any time then shows under the \"Accounting\" menu and \"Reconcile\"."},
};

} // namespace

QuickStart::QuickStart()
{
    setTitle(QStringLiteral("Quick Start"));
    setMinimumSize(64, 64);
    // The rectangles given to place() below are in this 600 by 400 design.
    resize(600, 400);
    setDesignSize(600, 400);
    const Qt::Edges all = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;

    TabPanel1 = new QTabWidget(this);
    TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    // All nine tabs stay in view at the window's opening width.
    TabPanel1->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 7px; }"));
    // The panel leaves a 20-pixel margin on every side of the design (20 + 560 + 20 = 600 wide, 20
    // + 360 + 20 = 400 high) and follows all four edges.
    place(TabPanel1, QRect(20, 20, 560, 360), all);

    // A tab's page starts 22 pixels below the panel's top edge (under its tabs) and 2 to
    // the right of its left edge; the controls below are placed in page coordinates, so a
    // label designed at 40, 58 in the window stands at 18, 16 in its page.
    const QPoint page(20 + 2, 20 + 22);
    // addTab hands each page to the tab widget, which owns it from then on.
    for (const Tab& t : kTabs) {
        auto* tab = new QWidget;
        auto* label = new Label(QString::fromUtf8(t.text), tab);
        label->setObjectName(QLatin1String(t.label));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        // Take the Apps row: its label is 495 by 188 at 18, 16 in its page, and it follows all
        // four edges as the page resizes.
        place(label, QRect(QPoint(40, 58) - page, QSize(t.width, t.height)), all);
        TabPanel1->addTab(tab, QString::fromUtf8(t.caption));
    }

    auto* done = new QWidget;
    boxDontShow = new QCheckBox(QStringLiteral("Don't show this window anymore."), done);
    boxDontShow->setObjectName(QStringLiteral("boxDontShow"));
    // The checkbox stands at 178, 131 in its page (200 − 22, 173 − 42). It is anchored only at its
    // left and top edges, so it keeps its 233 by 20 size.
    place(boxDontShow, QRect(QPoint(200, 173) - page, QSize(233, 20)), Qt::LeftEdge | Qt::TopEdge);
    TabPanel1->addTab(done, QStringLiteral("Done"));
    // The window opens on the Introduction tab.
    TabPanel1->setCurrentIndex(0);

    // The new state passed by toggled is ignored; the handler reads isChecked itself.
    on(boxDontShow, &QCheckBox::toggled, this, [this](bool) { boxDontShow_Action(); });
}

void QuickStart::Event_Open()
{
    Try(QStringLiteral("Something went wrong in QuickStart.Open()"), [&] {
        // The result of OpenDatabase is not checked; if the connection fails, the select below
        // fails with it and the box is left as built.
        OpenDatabase(db);
        // The window opens 654 wide (its layout is 600 by 400).
        setWidth(654);
        // Cleared before setChecked below, so the toggled signal it may emit writes nothing back.
        DoneLoading = false;
        RecordSet rs = db.SQLSelect(QStringLiteral("Select * from Settings"));
        if (rs && !rs.AtEnd()) {
            // A stored 1 (show at start) leaves the box unchecked, and a stored 0 checks it.
            boxDontShow->setChecked(!rs.Field(QStringLiteral("ShowQuickStart")).BooleanValue());
            // When Settings has no row or cannot be read, DoneLoading stays false and toggling the
            // box never writes.
            DoneLoading = true;
        }
    });
}

void QuickStart::boxDontShow_Action()
{
    Try(QStringLiteral("Something went wrong in boxDontShow.Action()"), [&] {
        // A toggle that arrives while the stored value is being loaded is not a choice by the
        // user.
        if (!DoneLoading)
            return;
        if (SaveRefusedByStop(db)) {
            // The box shows what is stored again, quietly.
            LoadingScope quiet(DoneLoading);
            // setChecked emits toggled again and re-enters this handler while the LoadingScope on
            // DoneLoading is alive.
            boxDontShow->setChecked(!boxDontShow->isChecked());
            return;
        }
        // A checked box stores 0, meaning the window should not be shown at start.
        if (boxDontShow->isChecked())
            db.SQLExecute(QStringLiteral("Update Settings Set ShowQuickStart=0"));
        else
            db.SQLExecute(QStringLiteral("Update Settings Set ShowQuickStart=1"));
        db.Commit();
        // db is checked for an error only after the commit; then the user is told why and the box
        // is put back.
        if (db.Error()) {
            // The box shows what is stored again, quietly.
            Ui::MsgBox(WithReason(QStringLiteral("Your choice could not be saved"), db));
            LoadingScope quiet(DoneLoading);
            boxDontShow->setChecked(!boxDontShow->isChecked());
        }
    });
}

} // namespace corvella
