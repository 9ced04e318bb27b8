#include "WindowBenches.h"

#include "accounting/Bonuses.h"
#include "accounting/DepositTracker.h"
#include "accounting/Deposits.h"
#include "accounting/Reconcile.h"
#include "analyzer/DeliveryAnalyzer.h"
#include "analyzer/DrillDown.h"
#include "deliveries/Deliveries.h"
#include "expenses/Expenses.h"
#include "journal/Journal.h"
#include "metrics/Metrics.h"
#include "places/BuildingAnalyzer.h"
#include "places/CuisineAnalyzer.h"
#include "places/CuisineDrillDown.h"
#include "places/RestaurantAnalyzer.h"
#include "reports/Daily.h"
#include "reports/DayOfWeek.h"
#include "reports/Monthly.h"
#include "reports/Quarterly.h"
#include "reports/Weekly.h"
#include "reports/Yearly.h"
#include "tips/Aces.h"
#include "tips/CustomerTally.h"
#include "tips/Stiffs.h"

#include <QDate>

namespace corvella::bench {

namespace {

// The delivery list of the analyzers and drill-downs, with the names of building,
// restaurant and app.
const QByteArray kDeliveryList =
    "Select d.ID, d.Date, d.Time, d.Name, d.Address, b.Name, r.Name, a.Abbreviation, d.Pay, d.Tip_App, d.Tip_Cash,"
    " d.Tip_Total, d.Revenue, d.Notes From Delivery d Left Join Building b On b.ID = d.Building_ID"
    " Left Join Restaurant r On r.ID = d.Restaurant_ID Left Join App a On a.ID = d.App_ID ";
// The Deliveries window's list, with its reconciliation flags.
const QByteArray kDeliveriesList =
    "Select d.ID, d.Date, d.Time, d.Name, d.Address, b.Name, r.Name, a.Abbreviation, a.ID Is Not Null, d.Pay,"
    " d.Tip_App, d.Tip_Cash, d.Tip_Total, d.Revenue, d.Recon_Pay, d.Recon_Tip, d.Notes From Delivery d"
    " Left Join Building b On b.ID = d.Building_ID Left Join Restaurant r On r.ID = d.Restaurant_ID"
    " Left Join App a On a.ID = d.App_ID ";
const QByteArray kWeekday = "substr('SunMonTueWedThuFriSat', 1 + 3*strftime('%w', Date), 3)";

template <class T>
int listed(Window* w)
{
    return static_cast<T*>(w)->theList->ListCount();
}

template <class T>
WindowBench simple(const QString& name, std::vector<BareQuery> bare, void (T::*load)())
{
    return {name, std::move(bare), [] { return static_cast<Window*>(Window::instance<T>()); },
            [load](Window* w) { (static_cast<T*>(w)->*load)(); }, listed<T>};
}

// Opens the window once, lets `set` put its state in place and closes it, which saves the state.
template <class T>
std::function<void()> saveState(std::function<void(T*)> set)
{
    return [set] {
        T* w = Window::instance<T>();
        settle();
        set(w);
        settle();
        w->Close();
        settle();
    };
}

// A revenue window with "Include Bonuses" checked: its rows and the bonus rows merged in.
template <class T>
WindowBench revenue(const QString& name, std::vector<BareQuery> bare, void (T::*load)())
{
    WindowBench b = simple<T>(name, std::move(bare), load);
    b.prepare = saveState<T>([](T* w) { w->boxBonus->setChecked(true); });
    return b;
}

} // namespace

std::vector<WindowBench> windowBenches(const DataSummary& data, Bare& bare)
{
    const QString first = data.firstDay, last = data.lastDay;
    // The customer with the most deliveries, as the tip reports name them.
    QString customer;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(bare.handle(),
                           "Select Name From Delivery Where Name<>'???' Group By Name Collate Nocase"
                           " Order By count(*) Desc Limit 1",
                           -1, &st, nullptr);
        if (st && sqlite3_step(st) == SQLITE_ROW)
            customer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    std::vector<WindowBench> out;

    {
        WindowBench b;
        b.name = QStringLiteral("Deliveries, Not Recon.");
        b.bare = {{kDeliveriesList + "Where (d.Recon_Pay<>1) or (d.Recon_Tip<>1) Order By d.Date, d.Time", {}},
                  {kDeliveriesList + "Where d.Date = ? Order By d.Date, d.Time", {today}}};
        // As a driver opens it: the window on today, then the Not Recon. button.
        b.open = [] {
            auto* w = Window::instance<Deliveries>();
            w->LoadDeliveries(0, true);
            return static_cast<Window*>(w);
        };
        b.reload = [](Window* w) { static_cast<Deliveries*>(w)->LoadDeliveries(0, true); };
        b.rows = listed<Deliveries>;
        out.push_back(b);
    }
    {
        // As it opens from the menu: today's deliveries with their totals by app.
        WindowBench b;
        b.name = QStringLiteral("Deliveries, today");
        b.bare = {{kDeliveriesList + "Where d.Date = ? Order By d.Date, d.Time", {today}}};
        b.open = [] { return static_cast<Window*>(Window::instance<Deliveries>()); };
        b.reload = [](Window* w) { static_cast<Deliveries*>(w)->LoadDeliveries(0, false); };
        b.rows = listed<Deliveries>;
        out.push_back(b);
    }
    {
        WindowBench b = simple<DeliveryAnalyzer>(
            QStringLiteral("Delivery Analyzer, whole range"),
            {{kDeliveryList + "Where d.Date >= ? And d.Date <= ? Order By d.Date, d.Time", {first, last}},
             {"Select ID, Name from Restaurant Order By Name", {}},
             {"Select ID, Name from Building Order By Name", {}}},
            &DeliveryAnalyzer::LoadDeliveries);
        b.prepare = saveState<DeliveryAnalyzer>([first, last](DeliveryAnalyzer* w) {
            w->tfStartDate->setText(first);
            w->tfEndDate->setText(last);
        });
        out.push_back(b);
    }
    {
        WindowBench b;
        b.name = QStringLiteral("Drill Down, most frequent customer");
        b.bare = {{kDeliveryList + "Where d.Name = ? COLLATE NOCASE Order By d.Date, d.Time", {customer}}};
        b.open = [customer] {
            auto* d = static_cast<DrillDown*>(Window::open(new DrillDown));
            d->Show();
            d->LoadDeliveries(0, QStringLiteral("Aces"), customer, QStringLiteral("0"), QString());
            return static_cast<Window*>(d);
        };
        b.reload = [customer](Window* w) {
            static_cast<DrillDown*>(w)->LoadDeliveries(0, QStringLiteral("Aces"), customer, QStringLiteral("0"), QString());
        };
        b.rows = listed<DrillDown>;
        out.push_back(b);
    }
    {
        WindowBench b;
        b.name = QStringLiteral("Journal");
        b.bare = {{"Select *, substr('SunMonTueWedThuFriSat', 1 + 3*strftime('%w', Date),3) as Day from Journal order by Date", {}}};
        b.open = [] { return static_cast<Window*>(Window::instance<Journal>()); };
        // The Journal loads as it opens only: no reload.
        b.rows = listed<Journal>;
        out.push_back(b);
    }

    const QByteArray dailyBonus = "Select date, sum(Amount) as amount from Bonus group by Date order by date";
    out.push_back(revenue<Daily>(
        QStringLiteral("Daily Revenue, with bonuses"),
        {{"Select Date, " + kWeekday + " as Day, count(*) as x, sum(Revenue) as rev from Delivery Group By Date", {}},
         {dailyBonus, {}}},
        &Daily::LoadDays));
    out.push_back(revenue<Weekly>(
        QStringLiteral("Weekly Revenue, with bonuses"),
        {{"Select Date, count(*) as Deliveries, sum(Revenue) as Rev From Delivery Group By Date Order By Date", {}},
         {"Select min(Date) from Delivery", {}},
         {"Select max(Date) from Delivery", {}},
         {dailyBonus, {}}},
        &Weekly::LoadWeeks));
    for (auto [length, name] : {std::pair{7, "Monthly"}, std::pair{4, "Yearly"}}) {
        const QByteArray key = "Substr(Date,1," + QByteArray::number(length) + ") as k";
        std::vector<BareQuery> q{{"Select " + key + ", count(*), sum(Revenue) from Delivery Group By k", {}},
                                 {"Select " + key + ", sum(Amount) from Bonus Group By k order by Date", {}}};
        out.push_back(length == 7 ? revenue<Monthly>(QStringLiteral("Monthly Revenue, with bonuses"), q, &Monthly::LoadMonths)
                                  : revenue<Yearly>(QStringLiteral("Yearly Revenue, with bonuses"), q, &Yearly::LoadYears));
    }
    const QByteArray quarter = "(((cast(strftime('%m', Date) as integer) + 2) / 3) || 'Q' || substr(Date,3,2)) quarter";
    out.push_back(revenue<Quarterly>(
        QStringLiteral("Quarterly Revenue, with bonuses"),
        {{"Select sum(Revenue), count(*), " + quarter + " From Delivery Group By quarter Order by Date", {}},
         {"Select sum(Amount), " + quarter + " From Bonus Group By quarter Order by Date", {}}},
        &Quarterly::LoadQuarters));
    out.push_back(simple<DayOfWeek>(
        QStringLiteral("Day of Week"),
        {{"Select " + kWeekday + " as Day, count(*), sum(Revenue) from Delivery Group By Day", {}},
         {"Select Day, count(*) from (Select Date, " + kWeekday + " as Day from Delivery Group By Date) Group By Day", {}}},
        &DayOfWeek::LoadDays));

    out.push_back(simple<BuildingAnalyzer>(
        QStringLiteral("Building Analyzer"),
        {{"Select b.ID, b.Name, count(*), sum(d.Tip_Total>0), sum(d.Tip_Total), sum(d.Revenue) From Delivery d"
          " Left Join Building b On b.ID = d.Building_ID Group By b.ID Order By b.Name", {}}},
        &BuildingAnalyzer::LoadBuildings));
    out.push_back(simple<RestaurantAnalyzer>(
        QStringLiteral("Restaurant Analyzer"),
        {{"Select r.ID, r.Name, count(*), sum(d.Tip_Total>0), sum(d.Tip_Total), sum(d.Revenue) From Delivery d"
          " Left Join Restaurant r On r.ID = d.Restaurant_ID Group By r.ID Order By r.Name", {}}},
        &RestaurantAnalyzer::LoadRestaurants));
    out.push_back(simple<CuisineAnalyzer>(
        QStringLiteral("Cuisine Analyzer"),
        {{"Select c.ID, count(*), sum(d.Tip_Total>0), sum(d.Tip_Total), sum(d.Revenue) From Cuisine c"
          " Join Restaurant r On r.Cuisine_ID = c.ID Join Delivery d On d.Restaurant_ID = r.ID Group By c.ID", {}},
         {"Select ID, Name from Cuisine Order By Name, ID", {}}},
        &CuisineAnalyzer::LoadData));
    {
        WindowBench b;
        b.name = QStringLiteral("Cuisine Drill Down");
        b.bare = {{"Select r.ID, r.Name, count(*), sum(d.Tip_Total>0), sum(d.Tip_Total), sum(d.Revenue) From Delivery d"
                   " Left Join Restaurant r On r.ID = d.Restaurant_ID Where Cast(r.Cuisine_ID As Integer) = ?"
                   " Group By r.ID Order By r.Name", {1}}};
        b.open = [] {
            auto* d = static_cast<CuisineDrillDown*>(Window::open(new CuisineDrillDown));
            d->Show();
            d->LoadRestaurants(1, 0);
            return static_cast<Window*>(d);
        };
        b.reload = [](Window* w) { static_cast<CuisineDrillDown*>(w)->LoadRestaurants(1, 0); };
        b.rows = listed<CuisineDrillDown>;
        out.push_back(b);
    }

    // The tip reports list one row per customer, names compared without regard to case.
    const QByteArray tally = "Select Name, count(*), sum(Tip_Total>0), sum(Tip_Total) From Delivery Where %1"
                             " Group By Name Collate Nocase %2 Order By Name Collate Nocase";
    out.push_back(simple<Aces>(QStringLiteral("Aces"),
                               {{QByteArray(tally).replace("%1", "Name<>?").replace("%2", ""), {kUnknownCustomer}}},
                               &Aces::LoadAces));
    out.push_back(simple<Stiffs>(QStringLiteral("Stiffs"),
                                 {{QByteArray(tally)
                                       .replace("%1", "Tip_Total<=? and Name<>?")
                                       .replace("%2", "Having count(*)>=2"),
                                   {0.0, kUnknownCustomer}}},
                                 &Stiffs::LoadStiffs));

    {
        WindowBench b = simple<DepositTracker>(
            QStringLiteral("Deposit Tracker"),
            {{"Select d.ID, d.Date, d.Amount, a.Name From Deposit d Left Join App a On a.ID = d.App_ID"
              " where d.Recon=0 Order by d.Date, d.ID", {}}},
            &DepositTracker::LoadDeposits);
        out.push_back(b);
    }
    {
        WindowBench b;
        b.name = QStringLiteral("Reconcile");
        b.bare = {{"Select * From App Order by ListOrder", {}},
                  {"Select App_ID, sum(Pay) From Delivery where Recon_Pay=0 Group by App_ID", {}},
                  {"Select App_ID, sum(Tip_App) From Delivery where Recon_Tip=0 Group by App_ID", {}},
                  {"Select App_ID, sum(Amount) From Bonus where Recon=0 Group by App_ID", {}}};
        b.open = [] { return static_cast<Window*>(Window::instance<Reconcile>()); };
        b.reload = [](Window* w) { static_cast<Reconcile*>(w)->UpdateTotals(); };
        b.rows = listed<Reconcile>;
        out.push_back(b);
    }
    // The record editors list every record as they open.
    auto editor = [&](const QString& name, const QByteArray& sql, auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        WindowBench b;
        b.name = name;
        b.bare = {{sql, {}}};
        b.open = [] { return static_cast<Window*>(Window::instance<T>()); };
        b.rows = [](Window* w) { return static_cast<T*>(w)->list()->ListCount(); };
        out.push_back(b);
    };
    editor(QStringLiteral("Expenses"),
           "Select Expense.*, Expense_Category.Name from Expense left join Expense_Category"
           " on Expense_Category.ID=Expense.Expense_Category_ID Order by Expense.Date, Expense.ID",
           static_cast<Expenses*>(nullptr));
    editor(QStringLiteral("Bonuses"),
           "Select Bonus.*, App.Name from Bonus left join App on App.ID=Bonus.App_ID Order by Bonus.Date, Bonus.ID",
           static_cast<Bonuses*>(nullptr));
    editor(QStringLiteral("Deposits"),
           "Select Deposit.*, App.Name from Deposit left join App on App.ID=Deposit.App_ID"
           " Order by Deposit.Date, Deposit.ID",
           static_cast<Deposits*>(nullptr));
    {
        // The figures of the whole range, all apps.
        WindowBench b;
        b.name = QStringLiteral("Metrics, whole range");
        const QByteArray app = "App_ID>0";
        auto of = [&](const QByteArray& what) { return "CASE WHEN " + app + " THEN " + what + " END"; };
        const QByteArray range = "(Date between ?1 and ?2)";
        b.bare = {{"Select * From (Select count(*), count(" + of("1") + "), sum(" + of("Revenue") + "), sum(" + of("Pay")
                       + "), sum(" + of("Tip_Total") + "), count(CASE WHEN " + app + " and Tip_Total>0 THEN 1 END), sum("
                       + of("Tip_Cash") + ") From Delivery Where " + range + "), "
                       "(Select sum(Hours_Worked), count(CASE WHEN (Hours_Worked+0)>0 THEN 1 END) From Journal Where " + range
                       + "), (Select sum(Amount) From Bonus Where " + range + " and " + app + "), "
                       "(Select sum(Amount) From Expense Where " + range + ")",
                   {first, last}}};
        b.open = [] { return static_cast<Window*>(Window::instance<Metrics>()); };
        b.reload = [](Window* w) { static_cast<Metrics*>(w)->DoTotals(); };
        b.rows = [](Window*) { return 1; };
        b.prepare = saveState<Metrics>([first, last](Metrics* w) {
            w->tfStartDate->setText(first);
            w->tfEndDate->setText(last);
        });
        out.push_back(b);
    }
    return out;
}

std::vector<WindowBench> selectBenches(const std::vector<WindowBench>& all, const QStringList& names)
{
    if (names.isEmpty())
        return all;
    std::vector<WindowBench> out;
    for (const WindowBench& b : all)
        for (const QString& n : names)
            if (b.name.contains(n, Qt::CaseInsensitive)) {
                out.push_back(b);
                break;
            }
    return out;
}

} // namespace corvella::bench
