/*
 * Maps window titles to functions that show the single instance of each window type, with a flag
 * for the windows that the saved window set may reopen. ShowWindowNamed scans the table in order,
 * compares titles without regard to case and acts on the first row that matches.
 */
#include "shell/WindowTable.h"

#include "deliveries/Deliveries.h"
#include "deliveries/DeliveryEntry.h"
#include "platform/Window.h"
#include "tips/Stiffs.h"
#include "tips/Aces.h"
#include "metrics/Charts.h"
#include "metrics/Metrics.h"
#include "analyzer/DeliveryAnalyzer.h"
#include "journal/MakeDays.h"
#include "journal/Settings.h"
#include "journal/Journal.h"
#include "places/CuisineAnalyzer.h"
#include "places/RestaurantAnalyzer.h"
#include "places/BuildingAnalyzer.h"
#include "expenses/ExpenseCategories.h"
#include "expenses/Expenses.h"
#include "accounting/Deposits.h"
#include "accounting/Bonuses.h"
#include "accounting/PostMatesTotals.h"
#include "accounting/Reconcile.h"
#include "accounting/DepositTracker.h"
#include "reports/DayOfWeek.h"
#include "reports/Yearly.h"
#include "reports/Quarterly.h"
#include "reports/Monthly.h"
#include "reports/Weekly.h"
#include "reports/Daily.h"
#include "reference/Apps.h"
#include "reference/Buildings.h"
#include "reference/Cuisines.h"
#include "reference/Restaurants.h"
#include "shell/About.h"
#include "shell/QuickStart.h"

namespace corvella {

namespace {

// Each table row instantiates this template for its own window type, so the row can hold a plain
// function pointer.
template <class T>
Window* show()
{
    T* w = Window::instance<T>();
    w->Show();
    return w;
}

// One row of the table, matched by title.
struct Entry {
    const char* title;        // the window's title, the name its saved row carries
    Window* (*open)();        // nullptr: the window is not part of this build
    bool savedSet;            // reopened by the saved window set
};

// Titles compare without regard to case, so "Day Of Week" also finds the row "Day of Week".
const Entry kWindows[] = {
    {"Aces", &show<Aces>, true},
    {"Apps", &show<Apps>, true},
    {"Bonuses", &show<Bonuses>, true},
    {"Building Analyzer", &show<BuildingAnalyzer>, true},
    {"Buildings", &show<Buildings>, true},
    {"Charts", &show<Charts>, true},
    {"Cuisines", &show<Cuisines>, true},
    {"Cuisine Analyzer", &show<CuisineAnalyzer>, true},
    {"Daily Revenue", &show<Daily>, true},
    {"Day of Week", &show<DayOfWeek>, true},
    {"Deliveries", &show<Deliveries>, true},
    {"Delivery Analyzer", &show<DeliveryAnalyzer>, true},
    {"Delivery Entry", &show<DeliveryEntry>, true},
    {"Deposits", &show<Deposits>, true},
    {"Deposit Tracker", &show<DepositTracker>, true},
    {"Expenses", &show<Expenses>, true},
    {"Expense Categories", &show<ExpenseCategories>, true},
    {"Journal", &show<Journal>, true},
    {"Metrics", &show<Metrics>, true},
    {"Monthly Revenue", &show<Monthly>, true},
    {"Postmates Totals", &show<PostMatesTotals>, true},
    {"Quarterly Revenue", &show<Quarterly>, true},
    {"Reconcile", &show<Reconcile>, true},
    {"Restaurants", &show<Restaurants>, true},
    {"Restaurant Analyzer", &show<RestaurantAnalyzer>, true},
    {"Stiffs", &show<Stiffs>, true},
    {"Weekly Revenue", &show<Weekly>, true},
    {"Yearly Revenue", &show<Yearly>, true},
    // Shown by menu commands only; the saved window set never reopens them.
    {"Settings", &show<Settings>, false},
    {"Make Journal Days", &show<MakeDays>, false},
    {"Quick Start", &show<QuickStart>, false},
    {"About", &show<About>, false},
};

} // namespace

ShowResult ShowWindowNamed(const QString& title, bool savedSetOnly)
{
    for (const Entry& e : kWindows) {
        // With savedSetOnly, the four menu-only rows are skipped even on a matching title: "About"
        // then yields Unknown rather than Shown.
        if (savedSetOnly && !e.savedSet)
            continue;
        if (title.compare(QLatin1String(e.title), Qt::CaseInsensitive) != 0)
            continue;
        // A matching row with no function returns NotBuilt and shows nothing.
        if (!e.open)
            return ShowResult::NotBuilt;
        e.open();
        return ShowResult::Shown;
    }
    // Reached when no row that was looked at matches the title.
    return ShowResult::Unknown;
}

} // namespace corvella
