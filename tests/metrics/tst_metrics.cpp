// The Metrics window: its figures for a range and an app, when it computes them, the date
// picker, and the window state it keeps.
#include <QPointer>
#include <QtTest>

#include "MetricsTest.h"
#include "TestSupport.h"
#include "metrics/Metrics.h"
#include "platform/XDate.h"
#include "store/Shared.h"
#include "widgets/CalendarPicker.h"

#include <QMdiSubWindow>

using namespace corvella;

namespace {

const QString kApps = QStringLiteral(
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (1, 'DoorDash', 'DD', 1, 'True');\n"
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (2, 'Uber Eats', 'UE', 2, 'False');\n");

using metricstest::delivery;

// 2026-06-01 .. 2026-06-05: 40 deliveries, 10 of them tipped (revenue 600.00, pay 400.00,
// tips 200.00, cash tips 80.00); DD made 10 of them (5 tipped). Bonuses 50.00 (DD 30.00),
// 20 hours on 5 working days, expenses 150.00. Rows just outside the range, days without
// hours, and a bonus and delivery that belong to no app count nowhere.
QString weekFixture()
{
    QString sql = kApps;
    for (int i = 0; i < 40; ++i) {
        const QString date = QStringLiteral("2026-06-0%1").arg(1 + i % 5);
        const bool tipped = i < 10;
        const int app = (i < 5 || (i >= 10 && i < 15)) ? 1 : 2;
        sql += delivery(date, app, 10, tipped ? 12 : 0, tipped ? 8 : 0);
    }
    sql += delivery("2026-05-31", 1, 500, 50, 50);
    sql += delivery("2026-06-06", 2, 500, 50, 50);
    sql += QStringLiteral(
        "INSERT INTO Bonus (Date, Name, App_ID, Amount) VALUES ('2026-06-01', 'Peak', 1, 30);\n"
        "INSERT INTO Bonus (Date, Name, App_ID, Amount) VALUES ('2026-06-05', 'Quest', 2, 20);\n"
        "INSERT INTO Bonus (Date, Name, App_ID, Amount) VALUES ('2026-06-03', 'Unsaved', NULL, '0.00');\n"
        "INSERT INTO Bonus (Date, Name, App_ID, Amount) VALUES ('2026-06-03', 'Orphan', 0, 999);\n"
        "INSERT INTO Bonus (Date, Name, App_ID, Amount) VALUES ('2026-06-06', 'Later', 1, 999);\n"
        "INSERT INTO Journal (Date, Hours_Worked) VALUES ('2026-06-01', 4);\n"
        "INSERT INTO Journal (Date, Hours_Worked) VALUES ('2026-06-02', 4);\n"
        "INSERT INTO Journal (Date, Hours_Worked) VALUES ('2026-06-03', 4.5);\n"
        "INSERT INTO Journal (Date, Hours_Worked) VALUES ('2026-06-04', 3.5);\n"
        "INSERT INTO Journal (Date, Hours_Worked) VALUES ('2026-06-05', 4);\n"
        "INSERT INTO Journal (Date) VALUES ('2026-06-03');\n"
        "INSERT INTO Journal (Date, Hours_Worked) VALUES ('2026-06-04', '');\n"
        "INSERT INTO Journal (Date, Hours_Worked) VALUES ('2026-06-06', 9);\n"
        "INSERT INTO Expense (Date, Name, Amount, Expense_Category_ID) VALUES ('2026-06-01', 'Gas', 100.25, 1);\n"
        "INSERT INTO Expense (Date, Name, Amount, Expense_Category_ID) VALUES ('2026-06-05', 'Oil', 49.75, 2);\n"
        "INSERT INTO Expense (Date, Name, Amount) VALUES ('2026-06-04', '', '');\n"
        "INSERT INTO Expense (Date, Name, Amount, Expense_Category_ID) VALUES ('2026-05-31', 'Tires', 400, 2);\n");
    // Delivered for no app: not among "All", but among all deliveries of an app's share.
    return sql;
}

// The window state row that opens the window on the fixture's range and an app.
QString metricsRow(const QString& app, const QString& start, const QString& end, int top = 120, int left = 140,
                   int height = 400, int width = 468)
{
    return QStringLiteral("INSERT INTO WindowPositions (Name, Top, Left, Height, Width, App, StartDate, EndDate, Open) "
                          "VALUES ('Metrics', %1, %2, %3, %4, '%5', '%6', '%7', 'yes');\n")
        .arg(top)
        .arg(left)
        .arg(height)
        .arg(width)
        .arg(app, start, end);
}

const char* const kLabels[] = {
    "lbHours", "lbIncomeFromBonuses", "lbRevenue", "lbDollarsPerHour", "lbDeliveries", "lbRevenuePerDelivery",
    "lbDeliveriesPerHour", "lbDaysWorked", "lbDeliveriesPerDay", "lbRevenuePerDay", "lbHoursPerDay", "lbExpenses",
    "lbExpensesPerHour", "lbExpensesPerDelivery", "lbProfit", "lbProfitPerHour", "lbProfitPerDay",
    "lbProfitPerDelivery", "lbIncomeFromPay", "lbIncomeFromTips", "lbPercentTipping", "lbAverageTip",
    "lbAverageTipSize", "lbCashTips", "lbDeliveryPayPerHour", "lbTipPayPerHour", "lbBonusPayPerHour",
};

QString text(Metrics* w, const char* label)
{
    auto* l = w->findChild<Label*>(QLatin1String(label));
    return l ? l->text() : QStringLiteral("<no %1>").arg(QLatin1String(label));
}

QStringList allTexts(Metrics* w)
{
    QStringList out;
    for (const char* name : kLabels)
        out << text(w, name);
    return out;
}

// Marks every label, so that a test sees which ones a computation wrote.
void mark(Metrics* w)
{
    for (const char* name : kLabels)
        w->findChild<Label*>(QLatin1String(name))->setText(QStringLiteral("-"));
}

} // namespace

class TestMetrics : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void figures_data();
    void figures();
    void appOfFewDeliveriesKeepsPerDayFigures();
    void rangeWithoutDeliveriesOrHours();
    void ratesLossesAndLargeCounts();
    void totalsAreExactToTheCent();
    void revenueAndProfitAreSumsOfStoredAmounts();
    void averagesRoundHalfCentsUp_data();
    void averagesRoundHalfCentsUp();
    void datesGoIntoTheQueriesAsValues();
    void blanksAroundDatesAreIgnored_data();
    void blanksAroundDatesAreIgnored();
    void failureKeepsEveryFigure_data();
    void failureKeepsEveryFigure();
    void failureAtOpenShowsNoFigure();
    void dateRuleComputesOnlyForFullOrderedRanges();
    void appChangeComputesAtOnce();
    void pickButtons();
    void opensWithoutRowAtMinimumSizeAndLayoutDates();
    void restoresAndSavesItsRow();
    void emptyDeliveryTableClosesWindow();
    void layoutAndScreenshot();

private:
    Metrics* open();
    test::RecordingSink* sink = nullptr;
    std::unique_ptr<test::Fixture> fx;
};

void TestMetrics::initTestCase()
{
    test::showFrame(1200, 900);
}

void TestMetrics::init()
{
    sink = test::installSink();
}

void TestMetrics::cleanup()
{
    test::closeAllWindows();
    fx.reset();
}

Metrics* TestMetrics::open()
{
    auto* w = Window::instance<Metrics>();
    test::settle();
    return w;
}

void TestMetrics::figures_data()
{
    QTest::addColumn<QString>("app");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("all apps") << "All"
                              << QStringList{
                                     "Hours worked = 20.00",
                                     "Revenue from bonuses = $50.00",
                                     "Revenue = $650.00",
                                     "Dollars per hour = $32.50",
                                     "Deliveries = 40",
                                     "Revenue per delivery = $16.25",
                                     "Deliveries per hour = 2.00",
                                     "Days worked = 5",
                                     "Deliveries per day = 8.00",
                                     "Revenue per day = $130.00",
                                     "Hours worked per day = 4.00",
                                     "Expenses = $150.00",
                                     "Expenses per hour = $7.50",
                                     "Expenses per delivery = $3.75",
                                     "Profit = $500.00",
                                     "Profit per hour = $25.00",
                                     "Profit per day = $100.00",
                                     "Profit per delivery = $12.50",
                                     "Revenue from pay = $400.00",
                                     "Revenue from tips = $200.00",
                                     "Percent tipping = 25.00%",
                                     "Average tip per delivery = $5.00",
                                     "Average tip size = $20.00",
                                     "Cash tips = $80.00",
                                     "Delivery-pay per hour = $20.00",
                                     "Tip-pay per hour = $10.00",
                                     "Bonus-pay per hour = $2.50",
                                 };
    // DD made 10 of the 40: hours, days and expenses are a quarter of the range's.
    QTest::newRow("one app") << "DD"
                             << QStringList{
                                    "Hours worked = 5.00",
                                    "Revenue from bonuses = $30.00",
                                    "Revenue = $230.00",
                                    "Dollars per hour = $46.00",
                                    "Deliveries = 10",
                                    "Revenue per delivery = $23.00",
                                    "Deliveries per hour = 2.00",
                                    "Days worked = 1",
                                    "Deliveries per day = 10.00",
                                    "Revenue per day = $230.00",
                                    "Hours worked per day = 5.00",
                                    "Expenses = $37.50",
                                    "Expenses per hour = $7.50",
                                    "Expenses per delivery = $3.75",
                                    "Profit = $192.50",
                                    "Profit per hour = $38.50",
                                    "Profit per day = $192.50",
                                    "Profit per delivery = $19.25",
                                    "Revenue from pay = $100.00",
                                    "Revenue from tips = $100.00",
                                    "Percent tipping = 50.00%",
                                    "Average tip per delivery = $10.00",
                                    "Average tip size = $20.00",
                                    "Cash tips = $40.00",
                                    "Delivery-pay per hour = $20.00",
                                    "Tip-pay per hour = $20.00",
                                    "Bonus-pay per hour = $6.00",
                                };
}

void TestMetrics::figures()
{
    QFETCH(QString, app);
    QFETCH(QStringList, expected);
    fx = test::Fixture::empty(weekFixture() + metricsRow(app, "2026-06-01", "2026-06-05"));
    Metrics* w = open();
    QCOMPARE(w->pmApp->Text(), app);
    QCOMPARE(allTexts(w), expected);
    QCOMPARE(sink->events, QStringList{});

    // The same figures when the app is chosen in the popup after opening.
    mark(w);
    w->pmApp->setListIndex(app == "All" ? 1 : 0);
    w->pmApp->setListIndex(app == "All" ? 0 : 1);
    QCOMPARE(allTexts(w), expected);
}

void TestMetrics::appOfFewDeliveriesKeepsPerDayFigures()
{
    // UE made 3 of 40 deliveries in a range with 10 working days: 0.75 days, cut to 0.
    QString sql = kApps + metricsRow("UE", "2026-07-01", "2026-07-10");
    for (int i = 0; i < 40; ++i)
        sql += delivery(QStringLiteral("2026-07-%1").arg(1 + i % 10, 2, 10, QLatin1Char('0')), i < 3 ? 2 : 1, 10, 0, 0);
    for (int d = 1; d <= 10; ++d)
        sql += QStringLiteral("INSERT INTO Journal (Date, Hours_Worked) VALUES ('2026-07-%1', 4);\n").arg(d, 2, 10, QLatin1Char('0'));
    // A delivery of no app counts among all deliveries: 3 of 41 is still under one day.
    sql += delivery("2026-07-02", 0, 10, 0, 0);
    fx = test::Fixture::empty(sql);
    Metrics* w = open();
    QCOMPARE(text(w, "lbDaysWorked"), QString("Days worked = 0"));
    QCOMPARE(text(w, "lbDeliveriesPerDay"), QString("Deliveries per day = 0.0"));
    QCOMPARE(text(w, "lbRevenuePerDay"), QString("Revenue per day = $0.00"));
    QCOMPARE(text(w, "lbHoursPerDay"), QString("Hours worked per day = 0.00"));
    QCOMPARE(text(w, "lbProfitPerDay"), QString("Profit per day = $0.00"));
    // 40 hours times 3 of 41.
    QCOMPARE(text(w, "lbHours"), QString("Hours worked = 2.93"));
    QCOMPARE(text(w, "lbDeliveries"), QString("Deliveries = 3"));

    // All apps leave the delivery of no app out.
    w->pmApp->setListIndex(0);
    QCOMPARE(text(w, "lbDeliveries"), QString("Deliveries = 40"));
    QCOMPARE(text(w, "lbDaysWorked"), QString("Days worked = 10"));

    // An app without deliveries in the range has no share: no hours, days or expenses.
    fx->exec("INSERT INTO App (ID, Name, Abbreviation, ListOrder) VALUES (3, 'Grubhub', 'GH', 3)");
    test::closeAllWindows();
    fx->exec("UPDATE WindowPositions SET App='GH'");
    fx->exec("INSERT INTO Expense (Date, Amount) VALUES ('2026-07-01', 20)");
    w = open();
    QCOMPARE(w->pmApp->Text(), QString("GH"));
    QCOMPARE(text(w, "lbHours"), QString("Hours worked = 0.00"));
    QCOMPARE(text(w, "lbDaysWorked"), QString("Days worked = 0"));
    QCOMPARE(text(w, "lbExpenses"), QString("Expenses = $0.00"));
    QCOMPARE(text(w, "lbProfit"), QString("Profit = $0.00"));
    QCOMPARE(text(w, "lbDeliveries"), QString("Deliveries = 0"));
    QCOMPARE(sink->events, QStringList{});
}

void TestMetrics::rangeWithoutDeliveriesOrHours()
{
    fx = test::Fixture::empty(weekFixture() + metricsRow("All", "2026-06-01", "2026-06-05"));
    Metrics* w = open();
    // No delivery on 2026-06-07 and 08, but working hours and a bonus.
    fx->exec("INSERT INTO Journal (Date, Hours_Worked) VALUES ('2026-06-07', 2)");
    fx->exec("INSERT INTO Bonus (Date, Name, App_ID, Amount) VALUES ('2026-06-08', 'Late', 2, 12.5)");
    w->tfEndDate->setText("2026-06-08");
    mark(w);
    w->tfStartDate->setText("2026-06-07");
    QCOMPARE(allTexts(w), (QStringList{
                              "Hours worked = 2.00",
                              "Revenue from bonuses = $12.50",
                              "Revenue = $12.50",
                              "Dollars per hour = $6.25",
                              "-",
                              "-",
                              "-",
                              "Days worked = 1",
                              "Deliveries per day = .00",
                              "Revenue per day = $12.50",
                              "Hours worked per day = 2.00",
                              "-",
                              "-",
                              "-",
                              "Profit = $12.50",
                              "Profit per hour = $6.25",
                              "Profit per day = $12.50",
                              "-",
                              "Revenue from pay = $0.00",
                              "Revenue from tips = $0.00",
                              "-",
                              "-",
                              "-",
                              "Cash tips = $0.00",
                              "Delivery-pay per hour = $0.00",
                              "Tip-pay per hour = $0.00",
                              "Bonus-pay per hour = $6.25",
                          }));

    // Deliveries but no hours, and none of them tipped: no rate per hour, no tip size.
    w->tfStartDate->setText("2026-05-31");
    w->tfEndDate->setText("2026-05-31");
    fx->exec("UPDATE Delivery SET Tip_App=0, Tip_Cash=0, Tip_Total=0 WHERE Date='2026-05-31'");
    w->pmApp->setListIndex(1);
    mark(w);
    w->pmApp->setListIndex(0);
    QCOMPARE(text(w, "lbHours"), QString("Hours worked = 0.00"));
    for (const char* name : {"lbDollarsPerHour", "lbDeliveriesPerHour", "lbExpensesPerHour", "lbProfitPerHour",
                             "lbDeliveryPayPerHour", "lbTipPayPerHour", "lbBonusPayPerHour", "lbAverageTipSize",
                             "lbDaysWorked"})
        QCOMPARE(text(w, name), QString("-"));
    QCOMPARE(text(w, "lbPercentTipping"), QString("Percent tipping = 0.00%"));
    QCOMPARE(text(w, "lbExpenses"), QString("Expenses = $400.00"));
    QCOMPARE(text(w, "lbProfit"), QString("Profit = $200.00"));
}

void TestMetrics::ratesLossesAndLargeCounts()
{
    // 1,234 deliveries of 0.50 revenue on 1,234 working days of 10 hours each; expenses
    // above the revenue make a loss.
    QString sql = kApps + metricsRow("All", "2000-01-01", "2099-12-31");
    sql += QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1233) "
        "INSERT INTO Delivery (Date, Time, Name, App_ID, Pay, Tip_App, Tip_Cash, Tip_Total, Revenue) "
        "SELECT date('2020-01-01', '+' || i || ' days'), '1200', 'C', 1, 0.5, 0, 0, 0, 0.5 FROM n;\n"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1233) "
        "INSERT INTO Journal (Date, Hours_Worked) SELECT date('2020-01-01', '+' || i || ' days'), 10 FROM n;\n"
        "INSERT INTO Expense (Date, Name, Amount) VALUES ('2021-01-01', 'Car', 1234.99);\n");
    fx = test::Fixture::empty(sql);
    Metrics* w = open();
    QCOMPARE(text(w, "lbDeliveries"), QString("Deliveries = 1,234"));
    QCOMPARE(text(w, "lbDaysWorked"), QString("Days worked = 1234"));
    QCOMPARE(text(w, "lbHours"), QString("Hours worked = 12,340.00"));
    QCOMPARE(text(w, "lbRevenue"), QString("Revenue = $617.00"));
    // Rates under one: "###.00" leaves the leading zero out, "##0.00" keeps it.
    QCOMPARE(text(w, "lbRevenuePerDelivery"), QString("Revenue per delivery = $.50"));
    QCOMPARE(text(w, "lbDollarsPerHour"), QString("Dollars per hour = $.05"));
    QCOMPARE(text(w, "lbDeliveryPayPerHour"), QString("Delivery-pay per hour = $0.05"));
    QCOMPARE(text(w, "lbExpensesPerDelivery"), QString("Expenses per delivery = $1.00"));
    // A loss keeps its sign.
    QCOMPARE(text(w, "lbProfit"), QString("Profit = $-617.99"));
    QCOMPARE(text(w, "lbProfitPerDelivery"), QString("Profit per delivery = $-0.50"));
    QCOMPARE(text(w, "lbProfitPerDay"), QString("Profit per day = $-0.50"));
    QCOMPARE(text(w, "lbProfitPerHour"), QString("Profit per hour = $-0.05"));
    // Large figures show whole.
    for (const char* name : kLabels) {
        auto* l = w->findChild<Label*>(QLatin1String(name));
        QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), name);
    }
}

void TestMetrics::totalsAreExactToTheCent()
{
    // Ten deliveries of 0.10 and amounts whose binary sums fall just beside the cent.
    QString sql = kApps + metricsRow("All", "2026-06-01", "2026-06-30");
    for (int i = 0; i < 10; ++i)
        sql += delivery("2026-06-02", 1, 0.1, 0.1, 0.1);
    sql += QStringLiteral("INSERT INTO Journal (Date, Hours_Worked) VALUES ('2026-06-02', 0.5);\n"
                          "INSERT INTO Expense (Date, Name, Amount) VALUES ('2026-06-02', 'a', 0.1);\n"
                          "INSERT INTO Expense (Date, Name, Amount) VALUES ('2026-06-02', 'b', 0.2);\n"
                          "INSERT INTO Expense (Date, Name, Amount) VALUES ('2026-06-02', 'c', -0.3);\n");
    fx = test::Fixture::empty(sql);
    Metrics* w = open();
    QCOMPARE(text(w, "lbRevenue"), QString("Revenue = $3.00"));
    QCOMPARE(text(w, "lbIncomeFromPay"), QString("Revenue from pay = $1.00"));
    QCOMPARE(text(w, "lbIncomeFromTips"), QString("Revenue from tips = $2.00"));
    QCOMPARE(text(w, "lbCashTips"), QString("Cash tips = $1.00"));
    // Expenses that sum to nothing are none, however the binary sum comes out.
    QCOMPARE(text(w, "lbExpenses"), QString("Expenses = $0.00"));
    QCOMPARE(text(w, "lbProfit"), QString("Profit = $3.00"));
    // Half an hour is worked time.
    QCOMPARE(text(w, "lbHours"), QString("Hours worked = 0.50"));
    QCOMPARE(text(w, "lbDollarsPerHour"), QString("Dollars per hour = $6.00"));
    QCOMPARE(text(w, "lbAverageTip"), QString("Average tip per delivery = $0.20"));
}

// Amounts of three and four decimals, as the delivery form stores them: each figure is the
// sum of the stored amounts, rounded once when shown. Rounding the bonuses (0.005 to 0.01)
// and the delivery revenue (10.0076 to 10.01) before adding them would show 10.02.
void TestMetrics::revenueAndProfitAreSumsOfStoredAmounts()
{
    QString sql = kApps + metricsRow("All", "2026-06-01", "2026-06-30");
    sql += delivery("2026-06-02", 1, 3.333, 3.333, 3.3416);
    sql += QStringLiteral("INSERT INTO Bonus (Date, Name, App_ID, Amount) VALUES ('2026-06-02', 'b', 1, 0.005);\n"
                          "INSERT INTO Journal (Date, Hours_Worked) VALUES ('2026-06-02', 1);\n"
                          "INSERT INTO Expense (Date, Name, Amount) VALUES ('2026-06-02', 'a', 0.004);\n"
                          "INSERT INTO Expense (Date, Name, Amount) VALUES ('2026-06-02', 'b', 0.004);\n");
    fx = test::Fixture::empty(sql);
    Metrics* w = open();
    const QList<std::pair<const char*, QString>> expected{
        {"lbRevenue", "Revenue = $10.01"},
        {"lbIncomeFromBonuses", "Revenue from bonuses = $0.01"},
        {"lbIncomeFromPay", "Revenue from pay = $3.33"},
        {"lbIncomeFromTips", "Revenue from tips = $6.67"},
        {"lbCashTips", "Cash tips = $3.34"},
        {"lbExpenses", "Expenses = $0.01"},
        {"lbProfit", "Profit = $10.00"},
        {"lbDollarsPerHour", "Dollars per hour = $10.01"},
        {"lbRevenuePerDelivery", "Revenue per delivery = $10.01"},
        {"lbRevenuePerDay", "Revenue per day = $10.01"},
        {"lbProfitPerHour", "Profit per hour = $10.00"},
        {"lbProfitPerDay", "Profit per day = $10.00"},
        {"lbProfitPerDelivery", "Profit per delivery = $10.00"},
        {"lbBonusPayPerHour", "Bonus-pay per hour = $0.01"},
        {"lbAverageTip", "Average tip per delivery = $6.67"},
    };
    for (const auto& [label, shown] : expected)
        QCOMPARE(text(w, label), shown);
    QVERIFY(sink->events.isEmpty());
}

// Every rate is the exact quotient of the stored amounts, rounded once, half away from zero:
// 167.01 over 6 is 27.835, shown 27.84 (dividing the doubles showed 27.83), and an app's
// share of hours and expenses is exact too.
void TestMetrics::averagesRoundHalfCentsUp_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QStringList>("expected");   // "label|text"
    // Six deliveries of DD on six days of an hour each: revenue 167.01, tips 7.35, all tipped.
    QString week = kApps;
    for (int i = 0; i < 6; ++i) {
        const QString date = QStringLiteral("2026-06-0%1").arg(i + 1);
        const QString tip = i < 3 ? QStringLiteral("1.22") : QStringLiteral("1.23");
        const QString revenue = i < 3 ? QStringLiteral("27.83") : QStringLiteral("27.84");
        week += QStringLiteral("INSERT INTO Delivery (Date, Time, Name, App_ID, Pay, Tip_App, Tip_Cash, Tip_Total, Revenue) "
                               "VALUES ('%1', '1200', 'C', 1, 26.61, %2, 0, %2, %3);\n")
                    .arg(date, tip, revenue);
    }
    const QStringList weekFigures{
        "lbDollarsPerHour|Dollars per hour = $27.84",
        "lbRevenuePerDelivery|Revenue per delivery = $27.84",
        "lbExpensesPerHour|Expenses per hour = $0.04",
        "lbExpensesPerDelivery|Expenses per delivery = $0.04",
        "lbAverageTip|Average tip per delivery = $1.23",
        "lbAverageTipSize|Average tip size = $1.23",
        "lbTipPayPerHour|Tip-pay per hour = $1.23",
        "lbDeliveryPayPerHour|Delivery-pay per hour = $26.61",
        "lbProfitPerDelivery|Profit per delivery = $27.80",
    };
    auto hours = [](int each) {
        QString sql;
        for (int i = 1; i <= 6; ++i)
            sql += QStringLiteral("INSERT INTO Journal (Date, Hours_Worked) VALUES ('2026-06-0%1', %2);\n").arg(i).arg(each);
        return sql;
    };
    QTest::newRow("all apps")
        << week + hours(1) + "INSERT INTO Expense (Date, Name, Amount) VALUES ('2026-06-02', 'a', 0.21);\n" << "All"
        << weekFigures + QStringList{"lbRevenuePerDay|Revenue per day = $27.84", "lbHours|Hours worked = 6.00"};
    // UE's six deliveries halve DD's share: 12 hours and 0.42 of expenses are DD's 6 and 0.21,
    // and its 3 of the 6 working days.
    QString ue;
    for (int i = 1; i <= 6; ++i)
        ue += delivery(QStringLiteral("2026-06-0%1").arg(i), 2, 1, 0, 0);
    QTest::newRow("one app's half share")
        << week + ue + hours(2) + "INSERT INTO Expense (Date, Name, Amount) VALUES ('2026-06-02', 'a', 0.42);\n"
        << "DD" << weekFigures + QStringList{"lbExpenses|Expenses = $0.21", "lbRevenuePerDay|Revenue per day = $55.67"};
    // DD made 3 of 4 deliveries: its share of 0.70 hours is 0.525 and of 0.30 expenses 0.225;
    // the profit 2.775 over 3 deliveries is 0.925 (the doubles showed 0.52, 0.22 and 0.92).
    QTest::newRow("one app's three quarters")
        << kApps + delivery("2026-06-01", 1, 1, 0, 0) + delivery("2026-06-02", 1, 1, 0, 0) + delivery("2026-06-03", 1, 1, 0, 0)
               + delivery("2026-06-03", 2, 5, 0, 0) + "INSERT INTO Journal (Date, Hours_Worked) VALUES ('2026-06-01', 0.7);\n"
               + "INSERT INTO Expense (Date, Name, Amount) VALUES ('2026-06-02', 'a', 0.3);\n"
        << "DD"
        << QStringList{"lbHours|Hours worked = 0.53", "lbExpenses|Expenses = $0.23", "lbProfit|Profit = $2.78",
                       "lbProfitPerDelivery|Profit per delivery = $0.93", "lbDollarsPerHour|Dollars per hour = $5.71",
                       "lbExpensesPerHour|Expenses per hour = $0.43", "lbDaysWorked|Days worked = 0"};
}

void TestMetrics::averagesRoundHalfCentsUp()
{
    QFETCH(QString, sql);
    QFETCH(QString, app);
    QFETCH(QStringList, expected);
    fx = test::Fixture::empty(sql + metricsRow(app, "2026-06-01", "2026-06-30"));
    Metrics* w = open();
    QCOMPARE(w->pmApp->Text(), app);
    for (const QString& pair : expected) {
        const QStringList parts = pair.split(u'|');
        QCOMPARE(text(w, parts[0].toLatin1().constData()), parts[1]);
    }
    QVERIFY(sink->events.isEmpty());
}

void TestMetrics::datesGoIntoTheQueriesAsValues()
{
    fx = test::Fixture::empty(weekFixture() + metricsRow("All", "2026-06-01", "2026-06-05"));
    Metrics* w = open();
    // A quote or an SQL fragment in a date text is a text to compare with, nothing more.
    w->tfEndDate->setText("2026-06-05' or '1'='1");
    QCOMPARE(text(w, "lbDeliveries"), QString("Deliveries = 40"));
    w->tfStartDate->setText("2026-06-03') or ('1'='1");
    QCOMPARE(text(w, "lbDeliveries"), QString("Deliveries = 16"));
    // A text that is no date bounds the range as text: an empty start takes every earlier day.
    w->tfEndDate->setText("2026-06-01");
    w->tfStartDate->setText("");
    QCOMPARE(text(w, "lbDeliveries"), QString("Deliveries = 16"));
    w->tfStartDate->setText("2026-13-45");
    w->pmApp->setListIndex(1);
    w->pmApp->setListIndex(0);
    QCOMPARE(text(w, "lbRevenue"), QString("Revenue = $0.00"));
    QCOMPARE(sink->events, QStringList{});
    QCOMPARE(fx->value("SELECT count(*) FROM Delivery"), QString("42"));
}

// Blanks typed around a date are no part of it: the figures are those of the dates alone,
// computed as each field changes, and the window state row keeps the dates alone.
void TestMetrics::blanksAroundDatesAreIgnored_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("app");
    QTest::newRow("before") << " 2026-06-02" << "  2026-06-04" << "All";
    QTest::newRow("after") << "2026-06-02 " << "2026-06-04  " << "All";
    QTest::newRow("around, one app") << "  2026-06-02\t" << "\t2026-06-04 " << "DD";
}

void TestMetrics::blanksAroundDatesAreIgnored()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, app);
    fx = test::Fixture::empty(weekFixture() + metricsRow(app, "2026-06-02", "2026-06-04"));
    Metrics* w = open();
    for (TextField* field : {w->tfStartDate, w->tfEndDate}) {
        // The date with the blanks, then the date alone: the same labels written alike.
        const QString date = field->text();
        mark(w);
        field->setText(field == w->tfStartDate ? start : end);
        const QStringList withBlanks = allTexts(w);
        mark(w);
        field->setText(date);
        QCOMPARE(withBlanks, allTexts(w));
        QCOMPARE(text(w, "lbDeliveries"), app == "All" ? QString("Deliveries = 24") : QString("Deliveries = 6"));
        field->setText(field == w->tfStartDate ? start : end);
    }
    w->Close();
    test::settle();
    QCOMPARE(fx->rows("SELECT StartDate, EndDate FROM WindowPositions WHERE Name='Metrics'"),
             QStringList{"2026-06-02|2026-06-04"});
    QCOMPARE(sink->events, QStringList{});
}

void TestMetrics::failureKeepsEveryFigure_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("app");
    QTest::newRow("deliveries") << "Delivery" << "All";
    QTest::newRow("hours") << "Journal" << "All";
    QTest::newRow("bonuses") << "Bonus" << "DD";
    QTest::newRow("expenses") << "Expense" << "DD";
}

void TestMetrics::failureKeepsEveryFigure()
{
    QFETCH(QString, table);
    QFETCH(QString, app);
    fx = test::Fixture::empty(weekFixture() + metricsRow(app, "2026-06-01", "2026-06-05"));
    Metrics* w = open();
    const QStringList before = allTexts(w);
    fx->exec(QStringLiteral("ALTER TABLE %1 RENAME TO Gone").arg(table));
    w->tfEndDate->setText("2026-06-04");
    // Said once; no figure of the new range, none shown as zero: the old ones stay.
    QCOMPARE(sink->take(), QStringList{"msg:Something went wrong in Metrics.DoTotals(): "
                                       "the database does not hold the tables and columns this program needs."});
    QCOMPARE(allTexts(w), before);

    // With the table back, the next change computes the new range.
    fx->exec(QStringLiteral("ALTER TABLE Gone RENAME TO %1").arg(table));
    w->tfStartDate->setText("2026-06-02");
    QCOMPARE(text(w, "lbDeliveries"), app == "All" ? QString("Deliveries = 24") : QString("Deliveries = 6"));
    QVERIFY(allTexts(w) != before);
    QCOMPARE(sink->events, QStringList{});
}

void TestMetrics::failureAtOpenShowsNoFigure()
{
    fx = test::Fixture::empty(weekFixture() + metricsRow("All", "2026-06-01", "2026-06-05"));
    fx->exec("ALTER TABLE Journal RENAME TO Gone");
    Metrics* w = open();
    QCOMPARE(sink->take(), QStringList{"msg:Something went wrong in Metrics.DoTotals(): "
                                       "the database does not hold the tables and columns this program needs."});
    // No figure was computed: none reads as a zero.
    QCOMPARE(allTexts(w), QStringList(std::size(kLabels), QString()));

    fx->exec("ALTER TABLE Gone RENAME TO Journal");
    w->tfStartDate->setText("2026-06-02");
    QCOMPARE(text(w, "lbDeliveries"), QString("Deliveries = 32"));
    QCOMPARE(text(w, "lbHours"), QString("Hours worked = 16.00"));
    QCOMPARE(sink->events, QStringList{});
}

void TestMetrics::dateRuleComputesOnlyForFullOrderedRanges()
{
    fx = test::Fixture::empty(weekFixture() + metricsRow("All", "2026-06-01", "2026-06-05"));
    Metrics* w = open();

    // Typing a start date: nothing for the first nine characters, once at the tenth.
    w->tfStartDate->selectAll();
    w->tfStartDate->setFocus();
    QTest::keyClick(w->tfStartDate, Qt::Key_Backspace);
    QStringList computedAt;
    for (QChar c : QStringLiteral("2026-06-03")) {
        mark(w);
        QTest::keyClicks(w->tfStartDate, QString(c));
        if (text(w, "lbHours") != "-")
            computedAt << w->tfStartDate->text();
    }
    QCOMPARE(computedAt, QStringList{"2026-06-03"});
    QCOMPARE(text(w, "lbDeliveries"), QString("Deliveries = 24"));
    // An eleventh character computes again (the text then sorts after the 3rd).
    mark(w);
    QTest::keyClicks(w->tfStartDate, "x");
    QCOMPARE(text(w, "lbHours"), QString("Hours worked = 7.50"));

    // A start after the end computes nothing; the labels keep the last figures.
    w->tfStartDate->setText("2026-06-02");
    mark(w);
    w->tfStartDate->setText("2026-06-09");
    QCOMPARE(text(w, "lbHours"), QString("-"));
    // The end typed past the start then computes; equal texts make a one-day range.
    w->tfEndDate->setText("2026-06-09");
    QCOMPARE(text(w, "lbHours"), QString("Hours worked = 0.00"));
    w->tfStartDate->setText("2026-06-03");
    w->tfEndDate->setText("2026-06-03");
    QCOMPARE(text(w, "lbDeliveries"), QString("Deliveries = 8"));
    QCOMPARE(text(w, "lbHours"), QString("Hours worked = 4.50"));
    // A short end text computes nothing, even in order.
    mark(w);
    w->tfEndDate->setText("2026-06-3");
    QCOMPARE(text(w, "lbHours"), QString("-"));
    QCOMPARE(sink->events, QStringList{});
}

void TestMetrics::appChangeComputesAtOnce()
{
    fx = test::Fixture::empty(weekFixture() + metricsRow("All", "2026-06-01", "2026-06-05"));
    Metrics* w = open();
    QCOMPARE(w->pmApp->ListCount(), 3);
    QCOMPARE(w->pmApp->List(2), QString("UE"));
    QCOMPARE(w->pmApp->RowTag(2).toString(), QString("2"));
    // Reversed and incomplete ranges do not stop the app popup.
    w->tfEndDate->setText("2026-06");
    w->tfStartDate->setText("2026-06-04");
    mark(w);
    w->pmApp->setListIndex(2);
    QCOMPARE(text(w, "lbHours"), QString("Hours worked = 0.00"));
    QCOMPARE(text(w, "lbRevenue"), QString("Revenue = $0.00"));
    QCOMPARE(text(w, "lbDeliveries"), QString("-"));
}

void TestMetrics::pickButtons()
{
    fx = test::Fixture::empty(weekFixture() + metricsRow("All", "2026-06-01", "2026-06-30"));
    Metrics* w = open();
    const XDate now;
    QString opensOn;
    int startYear = 0, endYear = 0;
    // The first pick opens on the current month, whatever the field says; pick 5 March 2018.
    sink->onModal = [&](QDialog* d) {
        auto* p = static_cast<CalendarPicker*>(d);
        opensOn = p->selectedDate().SQLDate();
        startYear = p->StartYear();
        endYear = p->EndYear();
        p->YearPopup()->setListIndex(p->YearPopup()->findText("2018"));
        p->MonthPopup()->setListIndex(2);
        p->pickDay(5);
        return 1;
    };
    mark(w);
    w->pbPickStartDate->click();
    QCOMPARE(sink->take(), QStringList{"modal:Pick Date"});
    QCOMPARE(opensOn, XDate(now.Year(), now.Month(), 1).SQLDate());
    QCOMPARE(startYear, 2000);
    QCOMPARE(endYear, now.Year());
    QCOMPARE(w->tfStartDate->text(), QString("2018-03-05"));
    // The picked start is before the end: computed through the date rule.
    QCOMPARE(text(w, "lbDeliveries"), QString("Deliveries = 42"));

    // The end date's picker opens on the month last picked; closed without a pick it gives
    // the first day of the month shown, here before the start: nothing is computed.
    sink->onModal = [&](QDialog* d) {
        auto* p = static_cast<CalendarPicker*>(d);
        opensOn = p->selectedDate().SQLDate();
        return 0;
    };
    mark(w);
    w->pbPickEndDate->click();
    QCOMPARE(sink->take(), QStringList{"modal:Pick Date"});
    QCOMPARE(opensOn, QString("2018-03-01"));
    QCOMPARE(w->tfEndDate->text(), QString("2018-03-01"));
    QCOMPARE(w->SelectedDate.SQLDate(), QString("2018-03-01"));
    QCOMPARE(text(w, "lbHours"), QString("-"));
}

void TestMetrics::opensWithoutRowAtMinimumSizeAndLayoutDates()
{
    // No row: 100, 100 at 468 by 400, "All", the layout's dates, computed once for them.
    QString sql = kApps + delivery("2017-03-01", 2, 5, 1, 0) + delivery("2019-01-01", 1, 7, 0, 0);
    fx = test::Fixture::empty(sql);
    Metrics* w = open();
    QCOMPARE(w->Title(), QString("Metrics"));
    QCOMPARE(w->Top(), 100);
    QCOMPARE(w->Left(), 100);
    QCOMPARE(w->Height(), 400);
    QCOMPARE(w->Width(), 468);
    QCOMPARE(w->pmApp->Text(), QString("All"));
    QCOMPARE(w->tfStartDate->text(), QString("2017-01-01"));
    QCOMPARE(w->tfEndDate->text(), QString("2018-12-31"));
    QCOMPARE(text(w, "lbDeliveries"), QString("Deliveries = 1"));
    QCOMPARE(text(w, "lbRevenue"), QString("Revenue = $6.00"));
    QVERIFY(w->DoneLoading);
    QCOMPARE(sink->events, QStringList{});
    QCOMPARE(Window::existing<Metrics>(), w);
    QVERIFY(w->subWindow()->isVisible());
}

void TestMetrics::restoresAndSavesItsRow()
{
    // A top of 0, a left of -1 and a small size are mended; a stored app abbreviation in
    // other case matches; a reversed range is shown as stored and computed once.
    fx = test::Fixture::empty(weekFixture() + metricsRow("ue", "2026-06-05", "2026-06-01", 0, -1, 300, 400));
    Metrics* w = open();
    QCOMPARE(w->Top(), 100);
    QCOMPARE(w->Left(), 100);
    QCOMPARE(w->Height(), 400);
    QCOMPARE(w->Width(), 468);
    QCOMPARE(w->pmApp->Text(), QString("UE"));
    QCOMPARE(w->tfStartDate->text(), QString("2026-06-05"));
    QCOMPARE(w->tfEndDate->text(), QString("2026-06-01"));
    QCOMPARE(text(w, "lbHours"), QString("Hours worked = 0.00"));
    QCOMPARE(text(w, "lbDeliveries"), QString("Deliveries = 0"));
    // The user cannot resize it.
    QCOMPARE(w->subWindow()->minimumSize(), w->subWindow()->maximumSize());

    // Closing saves the bounds, the app and the texts as they stand.
    w->setTop(130);
    w->setLeft(0);
    w->tfEndDate->setText("2026-06");
    w->pmApp->setListIndex(1);
    w->Close();
    test::settle();
    QCOMPARE(fx->rows("SELECT Top, Left, Height, Width, App, StartDate, EndDate, Open, Misc1 FROM WindowPositions "
                      "WHERE Name='Metrics'"),
             QStringList{"130|0|400|468|DD|2026-06-05|2026-06||"} .replaceInStrings("||", "|yes|"));

    // A larger saved size is used unchanged; the app saved last comes back.
    fx->exec("UPDATE WindowPositions SET Height=500, Width=600, Misc1='x' WHERE Name='Metrics'");
    w = open();
    QCOMPARE(w->Top(), 130);
    QCOMPARE(w->Left(), 0);
    QCOMPARE(w->Height(), 500);
    QCOMPARE(w->Width(), 600);
    QCOMPARE(w->pmApp->Text(), QString("DD"));
    QCOMPARE(w->tfEndDate->text(), QString("2026-06"));
    w->Close();
    test::settle();
    QCOMPARE(fx->value("SELECT Misc1 FROM WindowPositions WHERE Name='Metrics'"), QString("x"));
    QCOMPARE(fx->value("SELECT count(*) FROM WindowPositions WHERE Name='Metrics'"), QString("1"));

    // A deleted app's abbreviation selects "All".
    fx->exec("DELETE FROM App WHERE ID=1");
    w = open();
    QCOMPARE(w->pmApp->Text(), QString("All"));
    QCOMPARE(sink->events, QStringList{});
}

void TestMetrics::emptyDeliveryTableClosesWindow()
{
    fx = test::Fixture::empty(kApps);
    // The window may be gone already: it is watched, not read after its deletion.
    QPointer<Metrics> w = Window::instance<Metrics>();
    test::settle();
    QCOMPARE(sink->take(), QStringList{"msg:Please enter some deliveries first."});
    QVERIFY(!w || w->isClosed());
    QCOMPARE(Window::existing<Metrics>(), nullptr);
    QCOMPARE(Window::openWindows().size(), 0);
    QCOMPARE(fx->value("SELECT count(*) FROM WindowPositions WHERE Name='Metrics'"), QString("0"));

    // A connection that fails: it is said, never that there are no deliveries, and the
    // window closes.
    code::DBFile = fx->folder() + "/missing/Corvella.sqlite";
    w = Window::instance<Metrics>();
    test::settle();
    QCOMPARE(sink->take(), QStringList{"msg:Can't open Corvella.sqlite database file."});
    QVERIFY(!w || w->isClosed());
}

void TestMetrics::layoutAndScreenshot()
{
    fx = test::Fixture::supplied();
    Metrics* w = open();
    QVERIFY(w->isOpen());
    // Placed as adjusted at opening.
    QCOMPARE(w->findChild<Label*>("lbProfitPerHour")->geometry(), QRect(298, 102, 170, 20));
    QCOMPARE(w->findChild<Label*>("lbHoursPerDay")->geometry(), QRect(32, 242, 215, 20));
    QCOMPARE(w->findChild<Label*>("lbDeliveries")->geometry(), QRect(102, 22, 145, 20));
    QCOMPARE(w->tfStartDate->geometry(), QRect(100, 327, 91, 22));
    QCOMPARE(w->pbPickEndDate->geometry(), QRect(198, 360, 50, 22));
    QCOMPARE(w->pmApp->geometry(), QRect(391, 327, 55, 22));
    QCOMPARE(w->pbHelp->geometry(), QRect(368, 361, 80, 22));
    QCOMPARE(w->findChild<Label*>("lbPercentTipping")->toolTip(), QString("Percent of deliveries with tips."));
    QCOMPARE(w->findChild<Label*>("lbProfitPerHour")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // The keyboard order.
    auto nextTab = [](QWidget* from) {
        QWidget* n = from->nextInFocusChain();
        while (!(n->focusPolicy() & Qt::TabFocus))
            n = n->nextInFocusChain();
        return n;
    };
    QCOMPARE(nextTab(w->tfStartDate), static_cast<QWidget*>(w->pbPickStartDate));
    QCOMPARE(nextTab(w->pbPickStartDate), static_cast<QWidget*>(w->tfEndDate));
    QCOMPARE(nextTab(w->pbPickEndDate), static_cast<QWidget*>(w->pmApp));
    QCOMPARE(nextTab(w->pmApp), static_cast<QWidget*>(w->pbHelp));
    w->pbHelp->click();
    QCOMPARE(sink->take(), QStringList{"url:https://help.corvella.app/corvella/docs/metrics"});
    QVERIFY(!text(w, "lbDeliveries").endsWith("= 0"));
    test::saveShot(w, "corvella-metrics.png");
}

QTEST_MAIN(TestMetrics)
#include "tst_metrics.moc"
