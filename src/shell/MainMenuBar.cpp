/*
 * Builds the application's menu bar from six fixed item lists and finds its menus and items again
 * by name. The constructor calls the six builders in turn, and that order sets the order of the
 * menus from left to right. addMenu_ gives each menu, its menu action and each item the listed
 * name as objectName. menuNamed, item and removeItem all match on that name, walking the top-level
 * actions and then one level into their submenus. Only the Edit items are connected here, to
 * editCommand, which acts on whatever text control has focus.
 */
#include "shell/MainMenuBar.h"

#include "platform/Frame.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace corvella {

namespace {

// The standard editing commands act on the focused text control.
void editCommand(const QString& name)
{
    // With no focused widget this is null, every qobject_cast below gives null, and the command
    // does nothing.
    QWidget* w = QApplication::focusWidget();
    // A name that matches none of the six commands falls through every branch and does nothing,
    // here and in apply.
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        if (name == QLatin1String("EditUndo")) le->undo();
        else if (name == QLatin1String("EditCut")) le->cut();
        else if (name == QLatin1String("EditCopy")) le->copy();
        else if (name == QLatin1String("EditPaste")) le->paste();
        else if (name == QLatin1String("EditClear")) le->del();
        else if (name == QLatin1String("EditSelectAll")) le->selectAll();
        return;
    }
    // The generic lambda serves QPlainTextEdit and QTextEdit alike, since both offer the same
    // method names. "EditClear" removes only the selected text, so with no selection nothing
    // changes.
    auto apply = [&](auto* te) {
        if (name == QLatin1String("EditUndo")) te->undo();
        else if (name == QLatin1String("EditCut")) te->cut();
        else if (name == QLatin1String("EditCopy")) te->copy();
        else if (name == QLatin1String("EditPaste")) te->paste();
        else if (name == QLatin1String("EditClear")) te->textCursor().removeSelectedText();
        else if (name == QLatin1String("EditSelectAll")) te->selectAll();
    };
    // Any other focused control, such as a spin box or a combo box, gets no edit command from this
    // menu.
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
        apply(pe);
    else if (auto* te = qobject_cast<QTextEdit*>(w))
        apply(te);
}

} // namespace

MainMenuBar::MainMenuBar()
{
    setObjectName(QStringLiteral("MainMenuBar"));
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
    Untitled5();
}

// Frame::get() is called only once Frame::exists() is true; qobject_cast then gives nullptr when
// the frame has no menu widget or one of another type.
MainMenuBar* MainMenuBar::instance()
{
    if (!Frame::exists())
        return nullptr;
    return qobject_cast<MainMenuBar*>(Frame::get()->menuWidget());
}

// The menu action carries the name as well as the menu itself; menuNamed matches the menu's name.
void MainMenuBar::addMenu_(const char* name, const char* caption, std::initializer_list<Item> items)
{
    QMenu* menu = addMenu(QString::fromUtf8(caption));
    menu->setObjectName(QString::fromUtf8(name));
    menu->menuAction()->setObjectName(QString::fromUtf8(name));
    for (const Item& it : items) {
        QAction* a;
        // A caption of "-" makes a separator and its shortcut is never read. An empty shortcut
        // string gives an empty QKeySequence, so that item has no key.
        if (QLatin1String(it.caption) == QLatin1String("-")) {
            a = menu->addSeparator();
        } else {
            a = menu->addAction(QString::fromUtf8(it.caption));
            a->setShortcut(QKeySequence(QString::fromUtf8(it.shortcut)));
        }
        // Separators keep their name too, so the named "mSepRemove" can be removed by name
        // together with "mRemoveSampleData".
        a->setObjectName(QString::fromUtf8(it.name));
    }
}

// File
void MainMenuBar::Untitled0()
{
    addMenu_("FileMenu", "&File",
             {{"mSaveConfiguration", "Save Configuration", ""},
              {"mRefresh", "Refresh Top Window", "F5"},
              {"mSettings", "Settings", ""},
              {"mSepRemove", "-", ""},
              {"mRemoveSampleData", "Remove Sample Data...", ""},
              {"", "-", ""},
              {"mExit", "Exit", ""}});
    // QuitRole lets Qt place Exit where the platform expects quit, such as the application menu on
    // macOS.
    item(QStringLiteral("mExit"))->setMenuRole(QAction::QuitRole);
}

// Edit: the platform's standard commands on the focused text control.
void MainMenuBar::Untitled1()
{
    addMenu_("EditMenu", "&Edit",
             {{"EditUndo", "&Undo", "Ctrl+Z"},
              {"", "-", ""},
              {"EditCut", "Cu&t", "Ctrl+X"},
              {"EditCopy", "&Copy", "Ctrl+C"},
              {"EditPaste", "&Paste", "Ctrl+V"},
              {"EditClear", "&Delete", ""},
              {"", "-", ""},
              {"EditSelectAll", "Select &All", "Ctrl+A"}});
    // The lookup works only because addMenu_ has just given this menu the name "EditMenu". Each
    // lambda captures its own copy of the item's name, so every action runs its own command.
    for (QAction* a : menuNamed(QStringLiteral("EditMenu"))->actions()) {
        if (a->isSeparator())
            continue;
        const QString name = a->objectName();
        connect(a, &QAction::triggered, this, [name] { editCommand(name); });
    }
}

// Analyze
void MainMenuBar::Untitled2()
{
    addMenu_("mAnalzye", "Analyze",
             {{"mAnalyzer", "Delivery Analyzer", ""},
              {"mRestaurantAnalyzer", "Restaurant Analyzer", ""},
              {"mCuisineAnalyzer", "Cuisine Analyzer", ""},
              {"mBuildingAnalyzer", "Building Analyzer", ""},
              {"", "-", ""},
              {"mCharts", "Charts", ""},
              {"", "-", ""},
              {"mDaily", "Daily Revenue", ""},
              {"mWeekly", "Weekly Revenue", ""},
              {"mMonthly", "Monthly Revenue", ""},
              {"mQuarterly", "Quarterly Revenue", ""},
              {"mYearlyRevenue", "Yearly Revenue", ""},
              {"", "-", ""},
              {"mDayOfWeek", "Day-of-Week", ""},
              {"", "-", ""},
              {"mAces", "Aces", ""},
              {"mStiffs", "Stiffs", ""},
              {"", "-", ""},
              {"mMetrics", "Metrics", ""}});
}

// Accounting
void MainMenuBar::Untitled3()
{
    addMenu_("mAccounting", "Accounting",
             {{"mReconcile", "Reconcile", ""},
              {"mDepositTracker", "Deposit Tracker", ""},
              {"mPostmates", "Postmates Totals", ""}});
}

// Data Entry
void MainMenuBar::Untitled4()
{
    addMenu_("mDataEntry", "Data Entry",
             {{"mDeliveries", "Deliveries", ""},
              {"mJournal", "Journal", ""},
              {"", "-", ""},
              {"mApps", "Apps", ""},
              {"mBonuses", "Bonuses", ""},
              {"mBuildings", "Buildings", ""},
              {"mCuisines", "Cuisines", ""},
              {"mDeposits", "Deposits", ""},
              {"mExpenses", "Expenses", ""},
              {"mExpenseCategories", "Expense Categories", ""},
              {"mRestaurants", "Restaurants", ""},
              {"", "-", ""},
              {"mMakeDays", "Make Days for Journal", ""}});
}

// Help
void MainMenuBar::Untitled5()
{
    addMenu_("mHelp", "Help",
             {{"mHelpForTopWindow", "Help for Corvella", "F1"},
              {"", "-", ""},
              {"mBringWindowsBack", "Bring Windows Back into View...", ""},
              {"", "-", ""},
              {"mAppDataFolder", "Open App Data Folder", ""},
              {"", "-", ""},
              {"mQuickStart", "Quick Start", ""},
              {"", "-", ""},
              {"mAbout", "About", ""}});
}

// Only the menu's own objectName is compared, and the first match is returned.
QMenu* MainMenuBar::menuNamed(const QString& name) const
{
    for (QAction* top : actions())
        if (top->menu() && top->menu()->objectName() == name)
            return top->menu();
    return nullptr;
}

// Items are searched one level deep, menu by menu in bar order, and the first item with the name
// wins.
QAction* MainMenuBar::item(const QString& name) const
{
    for (QAction* top : actions()) {
        if (!top->menu())
            continue;
        for (QAction* a : top->menu()->actions())
            if (a->objectName() == name)
                return a;
    }
    return nullptr;
}

// Only the first item with the name is taken out; an unknown name changes nothing.
void MainMenuBar::removeItem(const QString& name)
{
    for (QAction* top : actions()) {
        if (!top->menu())
            continue;
        for (QAction* a : top->menu()->actions())
            if (a->objectName() == name) {
                top->menu()->removeAction(a);
                // deleteLater defers the deletion to the event loop, so a call made while this
                // action's own signal is still being handled does not destroy the action under its
                // caller.
                a->deleteLater();
                return;
            }
    }
}

} // namespace corvella
