/*
 * Builds a benchmark SQLite database of a delivery driver's records, with one Mersenne Twister
 * seeded from shape.draws driving every random choice. Skewed turns uniform draws into heavily
 * weighted indices, which pick apps, restaurants, buildings and customers. generateDatabase first
 * fills the lookup tables (apps, cuisines, restaurants, buildings) and builds the customers in
 * memory. It then walks each calendar day from the first day to yesterday, inserting deliveries,
 * bonuses, journal rows, Sunday deposits and expenses. All inserts run inside a single transaction
 * that is committed just before the file is closed.
 */
#include "DataGenerator.h"

#include "BenchSupport.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace corvella::bench {

namespace {

// Draws index k of n with weight 1/(k+1)^s: a few very common, a long tail of rare ones.
class Skewed {
public:
    // Stores running sums of the weights, so the vector is strictly increasing. For example, n=3
    // and s=1 give 1, 1.5 and 1.833. n must be positive, because operator() reads back().
    Skewed(int n, double s)
    {
        m_cumulative.reserve(n);
        double total = 0;
        for (int k = 0; k < n; ++k)
            m_cumulative.push_back(total += 1.0 / std::pow(k + 1, s));
    }
    int operator()(std::mt19937& rng) const
    {
        // Draws u uniformly over the total weight. lower_bound then returns the first index whose
        // running sum reaches u, so with 1, 1.5, 1.833 a draw of u=1.2 gives index 1. Results run
        // from 0 to n-1, and callers add 1 to form row IDs.
        const double u = std::uniform_real_distribution<double>(0, m_cumulative.back())(rng);
        return int(std::lower_bound(m_cumulative.begin(), m_cumulative.end(), u) - m_cumulative.begin());
    }

private:
    std::vector<double> m_cumulative;
};

const char* const kFirst[] = {"James", "Maria", "Robert", "Linda", "Michael", "Sarah", "David", "Karen", "Daniel",
                              "Nancy", "Paul", "Lisa", "Mark", "Betty", "Steven", "Ashley", "Kevin", "Emily",
                              "Brian", "Donna", "Jason", "Carol", "Ryan", "Amanda", "Eric", "Melissa", "Jacob",
                              "Rebecca", "Gary", "Laura", "Tyler", "Sharon", "Aaron", "Cynthia", "Jose", "Angela"};
const char* const kLast[] = {"Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller", "Davis",
                             "Rodriguez", "Martinez", "Hernandez", "Lopez", "Gonzalez", "Wilson", "Anderson",
                             "Thomas", "Taylor", "Moore", "Jackson", "Martin", "Lee", "Perez", "Thompson", "White",
                             "Harris", "Sanchez", "Clark", "Ramirez", "Lewis", "Robinson", "Walker", "Young",
                             "Allen", "King", "Wright", "Scott", "Torres", "Nguyen", "Hill", "Flores"};
const char* const kStreets[] = {"Main St", "Oak Ave", "Maple Dr", "Cedar Ln", "Pine St", "Elm St", "Lake Rd",
                                "Hill St", "Park Ave", "River Rd", "Sunset Blvd", "Church St", "Mill Rd",
                                "Harbor Way", "Westgate Pkwy"};
const char* const kCuisines[] = {"Chinese", "Italian", "Mexican", "American", "Japanese", "Indian",
                                 "Vietnamese", "Mediterranean", "Thai", "Korean", "Greek", "Pizza"};

// A building of 0 means a house; otherwise it holds a Building ID from 1 to 300.
struct Customer {
    QByteArray name, address;
    int building; // 0: a house
};

} // namespace

DataSummary generateDatabase(const QString& path, const QString& schemaPath, const DataShape& shape)
{
    sqlite3* db = createDatabase(path, schemaPath);
    std::mt19937 rng(shape.draws);
    DataSummary out;
    // Journaling and syncing are off, and everything up to the COMMIT forms a single transaction.
    exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");

    // Apps in the driver's order of use.
    insertApps(db, 5);
    // Yields 0..4, and callers add 1 to get the App ID. With s=1.3, App 1 gets the largest share
    // and App 5 the smallest.
    const Skewed appOf(5, 1.3);

    // Cuisines and restaurants: a few favourites take a large share.
    const int restaurants = 180;
    {
        Statement cuisine(db, "INSERT INTO Cuisine (ID, Name) VALUES (?,?)");
        for (int i = 0; i < int(std::size(kCuisines)); ++i) {
            cuisine.bind(1, i + 1);
            cuisine.bindStatic(2, kCuisines[i]);
            cuisine.step();
        }
        Statement st(db, "INSERT INTO Restaurant (ID, Name, Cuisine_ID, Active, Description) VALUES (?,?,?,?,'')");
        for (int i = 0; i < restaurants; ++i) {
            st.bind(1, i + 1);
            // The name cycles through last names and cuisines by index, but Cuisine_ID is drawn
            // separately, so the cuisine in a name need not match the row's cuisine.
            st.bind(2, QString::asprintf("%s %s #%d", kLast[i % std::size(kLast)], kCuisines[i % std::size(kCuisines)], i + 1).toUtf8());
            st.bind(3, 1 + int(rng() % std::size(kCuisines)));
            // Every ninth restaurant (i = 8, 17, ...) is inactive.
            st.bindStatic(4, i % 9 == 8 ? "False" : "True");
            st.step();
        }
    }
    const Skewed restaurantOf(restaurants, 1.1);

    // Buildings: three large complexes hold many customers; the rest a few each.
    const int buildings = 300;
    {
        Statement st(db, "INSERT INTO Building (ID, Name, Address, Notes) VALUES (?,?,?,?)");
        for (int i = 0; i < buildings; ++i) {
            st.bind(1, i + 1);
            // Only the first three buildings are named Towers. buildingOf favours low indices, so
            // these three take the largest share of customers.
            st.bind(2, QString::asprintf("%s %s", kLast[(i * 7) % std::size(kLast)],
                                         i < 3 ? "Towers" : (i % 2 ? "Apartments" : "Court")).toUtf8());
            st.bind(3, QString::asprintf("%d %s", 100 + i * 3, kStreets[i % std::size(kStreets)]).toUtf8());
            // Every fifth building, starting with the first, carries a note.
            st.bindStatic(4, i % 5 == 0 ? "Gate code at the office" : "");
            st.step();
        }
    }
    const Skewed buildingOf(buildings, 1.4);

    // Customers: about one for every six deliveries, drawn with a strong skew so that
    // regulars order hundreds of times; some names are typed in other letter cases.
    const int customerCount = std::max(300, shape.deliveries / 6);
    std::vector<Customer> customers;
    customers.reserve(customerCount);
    for (int i = 0; i < customerCount; ++i) {
        Customer c;
        const QString name = QString::asprintf("%s %s", kFirst[rng() % std::size(kFirst)], kLast[rng() % std::size(kLast)]);
        // From index 1440 on (36 first names times 40 last names), the index is appended, which
        // keeps those names distinct from each other. Earlier names can repeat.
        c.name = (i >= int(std::size(kFirst) * std::size(kLast)) ? name + QStringLiteral(" %1").arg(i) : name).toUtf8();
        // About one customer in three lives in a building.
        c.building = (rng() % 3 == 0) ? 1 + buildingOf(rng) : 0;
        c.address = QString::asprintf("%d %s%s", 1 + int(rng() % 4000), kStreets[rng() % std::size(kStreets)],
                                      c.building ? qPrintable(QStringLiteral(" Apt %1").arg(1 + rng() % 300)) : "").toUtf8();
        customers.push_back(std::move(c));
    }
    out.customers = customerCount;
    // With s=0.9 the lowest indices become regulars who account for many deliveries each.
    const Skewed customerOf(customerCount, 0.9);

    // The days of work: from the first day to yesterday, one day off in about seven.
    const QDate yesterday = QDate::currentDate().addDays(-1);
    // Ceiling division, so perDay must be nonzero. For example, 100000 deliveries at 27 per day
    // give 3704 working days, and then 3704*7/6+1 = 4322 calendar days.
    const int workingDays = (shape.deliveries + shape.perDay - 1) / shape.perDay;
    const int days = workingDays * 7 / 6 + 1;
    // Places the first day so that the last of the days falls on yesterday.
    const QDate first = yesterday.addDays(-(days - 1));
    out.firstDay = first.toString(Qt::ISODate);
    out.lastDay = yesterday.toString(Qt::ISODate);

    Statement delivery(db,
                       "INSERT INTO Delivery (Date, Time, Name, Address, Building_ID, Restaurant_ID, App_ID, Pay,"
                       " Tip_App, Tip_Cash, Tip_Total, Revenue, Notes, Recon_Pay, Recon_Tip)"
                       " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    Statement journal(db,
                      "INSERT INTO Journal (Date, Hours_Worked, Custom1, Custom2, Custom3, Notes) VALUES (?,?,?,?,?,?)");
    Statement bonus(db, "INSERT INTO Bonus (Date, Name, App_ID, Amount, Recon, Notes) VALUES (?,?,?,?,?,'')");
    Statement deposit(db, "INSERT INTO Deposit (Date, App_ID, Amount, Recon, PostmatesFee, Notes) VALUES (?,?,?,?,?,'')");
    Statement expense(db, "INSERT INTO Expense (Date, Name, Amount, Expense_Category_ID, Notes) VALUES (?,?,?,?,'')");
    exec(db, "INSERT INTO Expense_Category (ID, Name, Description) VALUES (1,'Gas',''),(2,'Maintenance',''),"
             "(3,'Phone',''),(4,'Parking',''),(5,'Supplies','')");

    int made = 0;
    // Indexed by App ID from 1 to 5, with slot 0 unused. Each slot holds the revenue accumulated
    // since the last Sunday payout.
    double weekPay[6] = {};
    for (int d = 0; d < days; ++d) {
        const QDate day = first.addDays(d);
        const QByteArray date = day.toString(Qt::ISODate).toUtf8();
        // Every day with d%7 == 3 is a day off, except the final day, which always works. No work
        // is added once every delivery has been made.
        const bool works = made < shape.deliveries && (d % 7 != 3 || d == days - 1);
        // The last working days' deliveries are not yet reconciled.
        const bool recent = d >= days - 14;
        int today = 0;
        if (works) {
            ++out.workingDays;
            // Around perDay, plus or minus 5, with a minimum of 1 and capped by the deliveries
            // remaining. With perDay 27 this gives 22 to 32.
            today = std::min(shape.deliveries - made,
                             std::max(1, shape.perDay + int(rng() % 11) - 5));
            // The final day takes all remaining deliveries, so made ends equal to
            // shape.deliveries.
            if (d == days - 1)
                today = shape.deliveries - made;
            // Work starts between 10:00 and 10:59. Each delivery then adds 8 to 37 minutes, and
            // once the clock clamps at 23:59, later deliveries share that time.
            int minutes = 10 * 60 + int(rng() % 60);
            for (int i = 0; i < today; ++i, ++made) {
                minutes = std::min(minutes + 8 + int(rng() % 30), 23 * 60 + 59);
                const Customer& c = customers[customerOf(rng)];
                const int app = 1 + appOf(rng);
                const Money money = drawMoney(rng);
                weekPay[app] += money.revenue();
                int k = 1;
                delivery.bind(k++, date);
                delivery.bind(k++, QString::asprintf("%02d:%02d", minutes / 60, minutes % 60).toUtf8());
                const bool unknown = rng() % 40 == 0;
                const bool otherCase = !unknown && rng() % 50 == 0;
                delivery.bind(k++, unknown ? QByteArray("???") : otherCase ? c.name.toUpper() : c.name);
                delivery.bind(k++, c.address);
                delivery.bind(k++, c.building);
                delivery.bind(k++, 1 + restaurantOf(rng));
                delivery.bind(k++, app);
                delivery.bind(k++, money.pay);
                delivery.bind(k++, money.tipApp);
                delivery.bind(k++, money.tipCash);
                delivery.bind(k++, money.tipTotal());
                delivery.bind(k++, money.revenue());
                delivery.bindStatic(k++, rng() % 12 == 0 ? "Leave at the door" : "");
                // Recent deliveries always have Recon_Pay 0, and about half of them also have
                // Recon_Tip 0. Older deliveries are fully reconciled.
                delivery.bind(k++, recent ? 0 : 1);
                delivery.bind(k++, recent && rng() % 2 ? 0 : 1);
                delivery.step();
            }
            // A peak bonus on most working days.
            if (rng() % 10 < 7) {
                bonus.bind(1, date);
                bonus.bindStatic(2, "Peak pay");
                bonus.bind(3, 1 + appOf(rng));
                bonus.bind(4, double(100 + rng() % 900) / 100.0);
                bonus.bind(5, recent ? 0 : 1);
                bonus.step();
                ++out.bonuses;
            }
        }
        ++out.days;
        journal.bind(1, date);
        // Every day gets a journal row. On working days the hours run from 2.0 to 10.0 in half
        // steps, and on days off they are 0.
        journal.bind(2, works ? double(4 + rng() % 17) / 2.0 : 0.0);
        // Fills the Miles column (per Journal_Prefs below) with 80 to 199, and leaves it empty on
        // days off.
        journal.bind(3, works ? QByteArray::number(int(80 + rng() % 120)) : QByteArray());
        // Fills the Gas Price column with 20.5 to 59.5.
        journal.bind(4, works ? QByteArray::number(double(20 + rng() % 40) + 0.5) : QByteArray());
        journal.bindStatic(5, works ? "Sunny" : "");
        journal.bindStatic(6, rng() % 20 == 0 ? "Busy lunch" : "");
        journal.step();

        // On Sundays each app with revenue that week is paid out. Apps 1 to 3 also get a weekly
        // challenge bonus. Revenue earned after the last Sunday is never deposited.
        if (day.dayOfWeek() == Qt::Sunday) {
            // The weekly bonus and deposit of each app used that week.
            for (int app = 1; app <= 5; ++app) {
                if (weekPay[app] == 0)
                    continue;
                if (app <= 3) {
                    bonus.bind(1, date);
                    bonus.bindStatic(2, "Weekly challenge");
                    bonus.bind(3, app);
                    bonus.bind(4, double(500 + rng() % 3000) / 100.0);
                    bonus.bind(5, recent ? 0 : 1);
                    bonus.step();
                    ++out.bonuses;
                }
                deposit.bind(1, date);
                deposit.bind(2, app);
                // The deposit is the week's revenue rounded to cents.
                deposit.bind(3, std::round(weekPay[app] * 100) / 100);
                deposit.bind(4, recent ? 0 : 1);
                // Only App 4's deposits carry a fee of 2.0.
                deposit.bind(5, app == 4 ? 2.0 : 0.0);
                deposit.step();
                // Resets the slot so the next week starts from zero.
                weekPay[app] = 0;
            }
        }
        // A fuel expense of 25.00 to 54.99 is added every third day, counting from the first day.
        if (d % 3 == 0) {
            expense.bind(1, date);
            expense.bindStatic(2, "Fuel");
            expense.bind(3, double(2500 + rng() % 3000) / 100.0);
            expense.bind(4, 1);
            expense.step();
        }
        // On the first of each month an expense is added. Months 1, 4, 7 and 10 get an oil change
        // (category 2), and the other months get a phone plan (category 3).
        if (day.day() == 1) {
            expense.bind(1, date);
            expense.bindStatic(2, day.month() % 3 == 1 ? "Oil change" : "Phone plan");
            expense.bind(3, double(4000 + rng() % 6000) / 100.0);
            expense.bind(4, day.month() % 3 == 1 ? 2 : 3);
            expense.step();
        }
    }
    out.deliveries = made;

    // Adds the single Settings row, then names the journal's three custom columns.
    exec(db, "INSERT INTO Settings (ShowQuickStart, FirstRun, SampleMode, SendChartsToBrowser, StiffThreshold,"
             " TipAppThreshold, TipCashThreshold, TipAppTotalOrAve, TipCashTotalOrAve, PostmatesFee,"
             " PostmatesHistoricalDeposits, PostmatesHistoricalDeliveries)"
             " VALUES (0, 0, 0, 'False', 0, 5, 3, 'Total', 'Ave', 2, 0, 0)");
    exec(db, "INSERT INTO Journal_Prefs (Column1, Column2, Column3) VALUES ('Miles', 'Gas Price', 'Weather')");
    exec(db, "COMMIT");
    // The connection is closed only after the COMMIT, so all the rows are written.
    sqlite3_close(db);
    return out;
}

} // namespace corvella::bench
