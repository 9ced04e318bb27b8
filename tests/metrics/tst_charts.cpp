// The Charts window: the chart data of each metric, the chart page, where it is shown, when
// it is drawn, and the window state it keeps. Pages are never loaded into a web view here.
#include <QtTest>

#include "MetricsTest.h"
#include "TestSupport.h"
#include "metrics/ChartView.h"
#include "metrics/Charts.h"
#include "store/Shared.h"

#include <QMdiSubWindow>
#include <QSignalSpy>

using namespace corvella;

namespace {

const QString kApps = QStringLiteral(
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (1, 'DoorDash', 'DD', 1, 'True');\n"
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (2, 'Uber Eats', 'UE', 2, 'True');\n");

using metricstest::delivery;

// June: three deliveries, revenue 734.56 (DD 500.90), tips 100.90, cash tips 10.00, bonuses
// 10.50 (of UE), expenses 5.00. July: one DD delivery of revenue 600.75, bonuses 20.25,
// expenses 700.10. August: a bonus and an expense but no delivery.
QString monthsFixture()
{
    return kApps + delivery("2026-06-03", 1, 150, 40.45, 10) + delivery("2026-06-20", 1, 250, 50.45, 0)
        + delivery("2026-06-30", 2, 233.66, 0, 0) + delivery("2026-07-15", 1, 600.75, 0, 0)
        + QStringLiteral(
            "INSERT INTO Bonus (Date, Name, App_ID, Amount) VALUES ('2026-06-10', 'Peak', 2, 10.5);\n"
            "INSERT INTO Bonus (Date, Name, App_ID, Amount) VALUES ('2026-07-01', 'Quest', 1, 20);\n"
            "INSERT INTO Bonus (Date, Name, App_ID, Amount) VALUES ('2026-07-31', 'Extra', NULL, 0.25);\n"
            "INSERT INTO Bonus (Date, Name, App_ID, Amount) VALUES ('2026-08-02', 'Late', 1, 7);\n"
            "INSERT INTO Expense_Category (ID, Name) VALUES (1, 'Fuel');\n"
            "INSERT INTO Expense_Category (ID, Name) VALUES (2, 'Maintenance');\n"
            "INSERT INTO Expense_Category (ID, Name) VALUES (3, 'Fuel');\n"
            "INSERT INTO Expense_Category (ID, Name) VALUES (4, 'Joe''s <b>\"Tolls\"</b> \\ caf\u00e9');\n"
            "INSERT INTO Expense (Date, Name, Amount, Expense_Category_ID) VALUES ('2026-06-05', 'Oil', 5, 2);\n"
            "INSERT INTO Expense (Date, Name, Amount, Expense_Category_ID) VALUES ('2026-07-09', 'Gas', 700.1, 1);\n"
            "INSERT INTO Expense (Date, Name, Amount, Expense_Category_ID) VALUES ('2026-08-09', 'Gas', 3, 1);\n"
            "INSERT INTO Expense (Date, Name, Amount, Expense_Category_ID) VALUES ('2026-08-10', 'Gas', 1.25, 3);\n"
            "INSERT INTO Expense (Date, Name, Amount, Expense_Category_ID) VALUES ('2026-08-11', 'Toll', 2.5, 4);\n"
            "INSERT INTO Expense (Date, Name, Amount, Expense_Category_ID) VALUES ('2026-08-12', 'Lost', 99, 42);\n"
            "INSERT INTO Expense (Date, Name, Amount) VALUES ('2026-08-13', 'New', '');\n");
}

// Longer than the window waits for a resize to end.
constexpr int kSettleMs = 250;

QString chartsRow(const QString& app, int metric, int top = 80, int left = 90, int height = 634, int width = 564)
{
    return QStringLiteral("INSERT INTO WindowPositions (Name, Top, Left, Height, Width, App, Misc1, Open) "
                          "VALUES ('Charts', %1, %2, %3, %4, '%5', '%6', 'yes');\n")
        .arg(top)
        .arg(left)
        .arg(height)
        .arg(width)
        .arg(app)
        .arg(metric);
}

// The data rows of a page: the text between "arrayToDataTable([" and "]);".
QString dataOf(const QString& page)
{
    const QString open = QStringLiteral("var data = google.visualization.arrayToDataTable([");
    const int from = page.indexOf(open);
    if (from < 0)
        return QStringLiteral("<no data>");
    const int start = from + open.size();
    return page.mid(start, page.indexOf(QStringLiteral("]);var options"), start) - start);
}

QString readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<none>");
    return QString::fromUtf8(f.readAll());
}

} // namespace

class TestCharts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chartData_data();
    void chartData();
    void monthTotalsAreCutFromExactSums();
    void profitKeepsExactCentsAndRealDays_data();
    void profitKeepsExactCentsAndRealDays();
    void refusalsAndEmptyTables();
    void pageText();
    void optionsText();
    void fileAndViewer();
    void sendToBrowser();
    void drawsOncePerChange();
    void oneDrawingPerDrag_data();
    void oneDrawingPerDrag();
    void fileFailures();
    void viewerErrorAndFallback();
    void opensWithoutRow();
    void restoresAndSavesItsRow();
    void storedMetricOutOfRange_data();
    void storedMetricOutOfRange();
    void opensWithoutItsDatabase();
    void screenshot();

private:
    Charts* open();
    QString chartFile() const { return fx->folder() + "/Corvella-Chart.html"; }
    test::RecordingSink* sink = nullptr;
    std::unique_ptr<test::Fixture> fx;
};

void TestCharts::initTestCase()
{
    ChartView::setWebViewAllowed(false);
    test::showFrame(1200, 900);
}

void TestCharts::init()
{
    sink = test::installSink();
    code::SendChartsToBrowser = false;
}

void TestCharts::cleanup()
{
    test::closeAllWindows();
    fx.reset();
    code::AppDataFolder.clear();
}

Charts* TestCharts::open()
{
    code::AppDataFolder = fx->folder();
    auto* w = Window::instance<Charts>();
    test::settle();
    return w;
}

void TestCharts::chartData_data()
{
    QTest::addColumn<QString>("metric");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("data");

    QTest::newRow("revenue adds the month's bonuses and cuts the cents")
        << "Revenue" << "All" << "['Month', 'Revenue'], ['2026-06',744.00], ['2026-07',620.00]";
    // One app: its deliveries, with the bonuses of every app.
    QTest::newRow("revenue of one app") << "Revenue" << "DD" << "['Month', 'Revenue'], ['2026-06',510.00], ['2026-07',620.00]";
    QTest::newRow("revenue of the other app") << "Revenue" << "UE" << "['Month', 'Revenue'], ['2026-06',243.00]";
    QTest::newRow("deliveries") << "Deliveries" << "All" << "['Month', 'Deliveries'], ['2026-06',3], ['2026-07',1]";
    QTest::newRow("deliveries of one app") << "Deliveries" << "DD" << "['Month', 'Deliveries'], ['2026-06',2], ['2026-07',1]";
    QTest::newRow("tips") << "Tips" << "All" << "['Month', 'Tips'], ['2026-06',100.00], ['2026-07',0.00]";
    QTest::newRow("cash tips") << "Cash Tips" << "All" << "['Month', 'Cash Tips'], ['2026-06',10.00], ['2026-07',0.00]";
    QTest::newRow("profit keeps bonus and expense cents") << "Profit" << "All"
                                                          << "['Month', 'Profit'], ['2026-06',739.50], ['2026-07',-79.85]";
    QTest::newRow("revenue per delivery") << "Revenue per Delivery" << "All"
                                          << "['Month', 'Revenue per Delivery'], ['2026-06',248.00], ['2026-07',620.00]";
    QTest::newRow("tips per delivery") << "Tips per Delivery" << "All"
                                       << "['Month', 'Tips per Delivery'], ['2026-06',33.33], ['2026-07',0.00]";
    QTest::newRow("profit per delivery has the profit heading")
        << "Profit per Delivery" << "All" << "['Month', 'Profit'], ['2026-06',246.50], ['2026-07',-79.85]";
    // Categories by total, largest first; two of one name make one slice; an expense of a
    // missing category or of none is left out; a stored name is escaped for the script.
    QTest::newRow("expenses by category")
        << "Expenses" << "All"
        << "['Category', 'Total'], ['Fuel',704.35], ['Maintenance',5.00], "
           "['Joe\\u0027s \\u003Cb\\u003E\\u0022Tolls\\u0022\\u003C/b\\u003E \\u005C caf\\u00E9',2.50]";
}

void TestCharts::chartData()
{
    QFETCH(QString, metric);
    QFETCH(QString, app);
    QFETCH(QString, data);
    fx = test::Fixture::empty(monthsFixture());
    Charts* w = open();
    w->pmApp->setListIndex(w->pmApp->findText(app));
    w->pmMetric->setListIndex(w->pmMetric->findText(metric));
    QCOMPARE(w->pmMetric->Text(), metric);
    QCOMPARE(dataOf(w->ChartHTML), data);
    const bool pie = metric == "Expenses";
    QCOMPARE(w->ChartHTML.contains("new google.visualization.PieChart("), pie);
    QCOMPARE(w->ChartHTML.contains("new google.visualization.ColumnChart("), !pie);
    // The page on disk is the page made.
    QCOMPARE(readFile(chartFile()), w->ChartHTML);
    QCOMPARE(sink->events, QStringList{});
}

void TestCharts::monthTotalsAreCutFromExactSums()
{
    // Ten tips of 0.10 make 1.00, whose binary sum lies just under it.
    QString sql = kApps;
    for (int i = 0; i < 10; ++i)
        sql += delivery("2026-06-02", 1, 0.1, 0.1, 0);
    fx = test::Fixture::empty(sql);
    Charts* w = open();
    w->pmMetric->setListIndex(w->pmMetric->findText("Tips"));
    QCOMPARE(dataOf(w->ChartHTML), QString("['Month', 'Tips'], ['2026-06',1.00]"));
    w->pmMetric->setListIndex(w->pmMetric->findText("Revenue"));
    QCOMPARE(dataOf(w->ChartHTML), QString("['Month', 'Revenue'], ['2026-06',2.00]"));
}

// June: deliveries of 5147.39 (cut to 5147), bonuses of 9.105 twice and an expense of
// 11.145: the profit 5154.065 shows 5154.07, where rounding the month's bonuses and expenses
// first gave 5154.06. July: six deliveries of 27.90 (cut to 167) and a bonus of 0.01: the
// profit per delivery 167.01 / 6 is 27.835, shown 27.84 (27.83 by doubles). Rows whose dates
// are no real day count in no month, as in the Monthly report.
void TestCharts::profitKeepsExactCentsAndRealDays_data()
{
    QTest::addColumn<QString>("metric");
    QTest::addColumn<QString>("data");
    QTest::newRow("profit") << "Profit" << "['Month', 'Profit'], ['2026-06',5154.07], ['2026-07',167.01]";
    QTest::newRow("profit per delivery")
        << "Profit per Delivery" << "['Month', 'Profit'], ['2026-06',2577.03], ['2026-07',27.84]";
    QTest::newRow("revenue") << "Revenue" << "['Month', 'Revenue'], ['2026-06',5165.00], ['2026-07',167.00]";
    QTest::newRow("revenue per delivery")
        << "Revenue per Delivery" << "['Month', 'Revenue per Delivery'], ['2026-06',2582.50], ['2026-07',27.83]";
    QTest::newRow("deliveries") << "Deliveries" << "['Month', 'Deliveries'], ['2026-06',2], ['2026-07',6]";
    QTest::newRow("tips") << "Tips" << "['Month', 'Tips'], ['2026-06',0.00], ['2026-07',1.00]";
}

void TestCharts::profitKeepsExactCentsAndRealDays()
{
    QFETCH(QString, metric);
    QFETCH(QString, data);
    QString sql = kApps + delivery("2026-06-03", 1, 2573.4, 0, 0) + delivery("2026-06-04", 2, 2573.99, 0, 0);
    for (int i = 0; i < 6; ++i)
        sql += delivery(QStringLiteral("2026-07-0%1").arg(i + 1), 1, i == 0 ? 26.9 : 27.9, i == 0 ? 1 : 0, 0);
    // No real day: each would make a bar of its own, or join June.
    for (const char* date : {"2026-06-31", "2026-02-30", "garbage", ""})
        sql += delivery(date, 1, 100, 5, 0);
    sql += QStringLiteral(
        "INSERT INTO Bonus (Date, Name, App_ID, Amount) VALUES ('2026-06-10', 'Peak', 1, 9.105);\n"
        "INSERT INTO Bonus (Date, Name, App_ID, Amount) VALUES ('2026-06-11', 'Peak', 2, 9.105);\n"
        "INSERT INTO Bonus (Date, Name, App_ID, Amount) VALUES ('2026-07-02', 'Peak', 1, 0.01);\n"
        "INSERT INTO Bonus (Date, Name, App_ID, Amount) VALUES ('2026-07-32', 'Typo', 1, 100);\n"
        "INSERT INTO Expense (Date, Name, Amount) VALUES ('2026-06-12', 'Gas', 11.145);\n"
        "INSERT INTO Expense (Date, Name, Amount) VALUES ('2026-06-00', 'Typo', 50);\n");
    fx = test::Fixture::empty(sql);
    Charts* w = open();
    w->pmMetric->setListIndex(w->pmMetric->findText(metric));
    QCOMPARE(w->pmMetric->Text(), metric);
    QCOMPARE(dataOf(w->ChartHTML), data);
    QCOMPARE(sink->events, QStringList{});
}

void TestCharts::refusalsAndEmptyTables()
{
    fx = test::Fixture::empty(monthsFixture());
    Charts* w = open();
    const QString page = readFile(chartFile());
    QSignalSpy loads(w->htmlChartMonthly, &ChartView::Loading);
    w->pmApp->setListIndex(1);
    QCOMPARE(loads.size(), 1);
    const QString appPage = readFile(chartFile());
    QVERIFY(appPage != page);
    sink->take();

    // Metrics made from expenses refuse one app: a message, no beep, nothing written or shown.
    const QStringList refused[] = {
        {"Profit", "Since most expenses can't be attributed to a particular app, profit charts can only be made "
                   "with the app set to 'All'"},
        {"Expenses", "Since most expenses can't be attributed to a particular app, expense charts can only be made "
                     "with the app set to 'All'"},
        {"Profit per Delivery", "Since expenses can't be attributed to a particular app, profit charts can only be "
                                "made with the app set to 'All'"},
    };
    for (const QStringList& r : refused) {
        w->pmMetric->setListIndex(w->pmMetric->findText(r[0]));
        QCOMPARE(sink->take(), QStringList{"msg:" + r[1]});
        QCOMPARE(readFile(chartFile()), appPage);
    }
    QCOMPARE(loads.size(), 1);

    // An app without deliveries: a beep and the message; the page stays.
    fx->exec("INSERT INTO App (ID, Name, Abbreviation, ListOrder) VALUES (3, 'Grubhub', 'GH', 3)");
    test::closeAllWindows();
    fx->exec("UPDATE WindowPositions SET App='GH', Misc1='3'");
    w = open();
    QCOMPARE(w->pmApp->Text(), QString("GH"));
    QCOMPARE(w->pmMetric->Text(), QString("Cash Tips"));
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:Please enter some deliveries first."}));
    QCOMPARE(readFile(chartFile()), appPage);

    // No expenses, no deliveries.
    fx->exec("DELETE FROM Expense");
    w->pmApp->setListIndex(0);
    sink->take();
    w->pmMetric->setListIndex(w->pmMetric->findText("Expenses"));
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:Please enter some expenses first."}));
    fx->exec("DELETE FROM Delivery");
    w->pmMetric->setListIndex(w->pmMetric->findText("Revenue"));
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:Please enter some deliveries first."}));
    // A refresh says it again.
    w->MakeChartMonthly();
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:Please enter some deliveries first."}));
}

void TestCharts::pageText()
{
    fx = test::Fixture::empty(monthsFixture());
    Charts* w = open();
    w->AssignHTMLMonthly("['Month', 'Deliveries'], ['2026-06',3]", "OPTIONS", "bar");
    const QString bar = w->ChartHTML;
    QCOMPARE(bar,
             QString("<!DOCTYPE html><html><head><style>text {font: 12px sans-serif;pointer-events: none;}</style>"
                     "<script type=\"text/javascript\" src=\"https://www.google.com/jsapi\"></script>"
                     "<script type=\"text/javascript\">"
                     "google.load('visualization', '1.0', {'packages':['corechart']});"
                     "google.setOnLoadCallback(drawChart);"
                     "function drawChart() {"
                     "var data = google.visualization.arrayToDataTable([['Month', 'Deliveries'], ['2026-06',3]]);"
                     "var options = {OPTIONS};"
                     "var chart = new google.visualization.ColumnChart(document.getElementById('chart_div1'));"
                     "chart.draw(data, options);}</script></head><body><div id=\"chart_div1\"></div></body></html>"));
    // The pie page differs in the chart line only; a second call replaces the whole page.
    w->AssignHTMLMonthly("['Month', 'Deliveries'], ['2026-06',3]", "OPTIONS", "pie");
    QString pie = w->ChartHTML;
    QCOMPARE(pie.replace("PieChart", "ColumnChart"), bar);
    w->AssignHTMLMonthly("", "", "bar");
    QVERIFY(w->ChartHTML.contains("arrayToDataTable([]);var options = {};"));
    QVERIFY(!w->ChartHTML.contains("2026-06"));
    QVERIFY(!w->ChartHTML.contains('\n') && !w->ChartHTML.contains('\r'));
    QVERIFY(w->ChartHTML.endsWith("</html>"));
    QCOMPARE(w->ChartHTML.count("<!DOCTYPE html>"), 1);
}

void TestCharts::optionsText()
{
    fx = test::Fixture::empty(monthsFixture() + chartsRow("All", 0));
    Charts* w = open();
    // The viewer at its laid-out size, 564 by 582.
    QCOMPARE(w->htmlChartMonthly->size(), QSize(564, 582));
    const QString options = w->ChartHTML.section("var options = {", 1).section("};var chart", 0, 0);
    const QString title = " 'title'                      : '";
    const QString style = " 'titleTextStyle'      : {color: 'red', fontName: 'Arial Black', fontSize: 24, bold: true, italic: false}, ";
    const QString legend = " 'legend'                : {position: 'none'}, ";
    const QString series = " 'series'                  : {0: {color: '#0000FF'}}, ";
    const QString width = " 'width'                  : ";
    const QString height = " 'height'                 : ";
    const QString area = " 'chartArea'           : {left: '10%', top: '10%', width: '90%', height: '80%'}";
    QCOMPARE(title.size(), 33);
    QCOMPARE(style.size(), 107);
    QCOMPARE(legend.size(), 47);
    QCOMPARE(series.size(), 54);
    QCOMPARE(width.size(), 28);
    QCOMPARE(height.size(), 28);
    QCOMPARE(area.size(), 79);
    QCOMPARE(options, title + "Revenue', " + style + legend + series + width + "534, " + height + "562, " + area);
    // The pie keeps the library's legend.
    w->pmMetric->setListIndex(w->pmMetric->findText("Expenses"));
    const QString pieOptions = w->ChartHTML.section("var options = {", 1).section("};var chart", 0, 0);
    QCOMPARE(pieOptions, title + "Expenses', " + style + series + width + "534, " + height + "562, " + area);
}

void TestCharts::fileAndViewer()
{
    fx = test::Fixture::empty(monthsFixture());
    // An older page of that name is replaced whole.
    {
        QFile old(fx->folder() + "/Corvella-Chart.html");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    Charts* w = open();
    QCOMPARE(w->fChartFile, chartFile());
    QCOMPARE(readFile(chartFile()), w->ChartHTML);
    QCOMPARE(w->htmlChartMonthly->URL(), QUrl::fromLocalFile(chartFile()));
    // The page is plain ASCII, whatever the category names hold.
    w->pmMetric->setListIndex(w->pmMetric->findText("Expenses"));
    QFile f(chartFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(std::all_of(bytes.begin(), bytes.end(), [](char c) { return c > 0 && c < 0x7F; }));
    QVERIFY(!bytes.contains("<b>"));
    QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->pmMetric));
}

void TestCharts::sendToBrowser()
{
    fx = test::Fixture::empty(monthsFixture());
    code::SendChartsToBrowser = true;
    Charts* w = open();
    const QString url = "url:" + QUrl::fromLocalFile(chartFile()).toString();
    QCOMPARE(sink->take(), QStringList{url});
    QVERIFY(w->htmlChartMonthly->URL().isEmpty());
    // Every drawing opens the page again; the viewer stays empty.
    w->pmMetric->setListIndex(1);
    w->pmApp->setListIndex(2);
    w->subWindow()->resize(w->subWindow()->size() + QSize(40, 30));
    QTRY_COMPARE(sink->events.size(), 3);
    QCOMPARE(sink->take(), (QStringList{url, url, url}));
    QVERIFY(w->htmlChartMonthly->URL().isEmpty());
    QCOMPARE(dataOf(readFile(chartFile())), QString("['Month', 'Deliveries'], ['2026-06',1]"));
}

void TestCharts::drawsOncePerChange()
{
    fx = test::Fixture::empty(monthsFixture() + chartsRow("All", 0));
    code::AppDataFolder = fx->folder();
    // Opening draws once, at the restored size.
    int drawsAtOpening = -1;
    Charts* w = nullptr;
    {
        auto* fresh = new Charts;
        QSignalSpy spy(fresh->htmlChartMonthly, &ChartView::Loading);
        Window::open(fresh);
        test::settle();
        drawsAtOpening = spy.size();
        w = fresh;
    }
    QCOMPARE(drawsAtOpening, 1);
    QSignalSpy loads(w->htmlChartMonthly, &ChartView::Loading);
    w->pmMetric->setListIndex(2);
    QCOMPARE(loads.size(), 1);
    w->pmApp->setListIndex(1);
    QCOMPARE(loads.size(), 2);
    // A resize draws at the viewer's new size, once it is complete.
    w->subWindow()->resize(w->subWindow()->size() + QSize(100, 50));
    test::settle();
    QTRY_COMPARE(loads.size(), 3);
    QVERIFY(readFile(chartFile()).contains(" 'width'                  : 634, "));
    QVERIFY(readFile(chartFile()).contains(" 'height'                 : 612, "));
    // Raising the window changes nothing.
    w->Show();
    test::settle();
    QTest::qWait(2 * kSettleMs);
    QCOMPARE(loads.size(), 3);
    // A metric text that is none of the nine: no query, an empty table drawn as columns.
    w->pmMetric->AddRow("Mileage");
    w->pmMetric->setListIndex(9);
    QCOMPARE(loads.size(), 4);
    QCOMPARE(dataOf(w->ChartHTML), QString());
    QVERIFY(w->ChartHTML.contains("ColumnChart"));
    QCOMPARE(sink->events, QStringList{});
}

void TestCharts::oneDrawingPerDrag_data()
{
    QTest::addColumn<bool>("browser");
    QTest::newRow("in the window") << false;
    QTest::newRow("in the browser") << true;
}

void TestCharts::oneDrawingPerDrag()
{
    QFETCH(bool, browser);
    fx = test::Fixture::empty(monthsFixture() + chartsRow("All", 0));
    code::SendChartsToBrowser = browser;
    Charts* w = open();
    sink->take();
    QSignalSpy loads(w->htmlChartMonthly, &ChartView::Loading);
    const QSize before = w->size();

    // The driver drags the frame's lower right corner in ten mouse moves, then lets go.
    QMdiSubWindow* sub = w->subWindow();
    const QPoint grip(sub->width() - 2, sub->height() - 2);
    // The pointer comes to the corner from elsewhere, so the frame sees it arrive.
    QTest::mouseMove(sub, sub->rect().center());
    QTest::mouseMove(sub, grip);
    QTest::mousePress(sub, Qt::LeftButton, {}, grip);
    for (int i = 1; i <= 10; ++i) {
        QTest::mouseMove(sub, grip + QPoint(4 * i, 3 * i));
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(sub, Qt::LeftButton, {}, grip + QPoint(40, 30));
    QCOMPARE(w->size(), before + QSize(40, 30));

    // One page at the final size: one load into the viewer, or one browser tab.
    auto drawings = [&] { return browser ? int(sink->events.size()) : int(loads.size()); };
    QTRY_COMPARE(drawings(), 1);
    QTest::qWait(2 * kSettleMs);
    QCOMPARE(drawings(), 1);
    QCOMPARE(loads.size(), browser ? 0 : 1);
    if (browser)
        QCOMPARE(sink->events, QStringList{"url:" + QUrl::fromLocalFile(chartFile()).toString()});
    QVERIFY(readFile(chartFile()).contains(" 'width'                  : 574, "));
    QVERIFY(readFile(chartFile()).contains(" 'height'                 : 592, "));
}

void TestCharts::fileFailures()
{
    fx = test::Fixture::empty(monthsFixture());
    Charts* w = open();
    QSignalSpy loads(w->htmlChartMonthly, &ChartView::Loading);
    // A data folder that is gone: no chart file can be made.
    code::AppDataFolder = fx->folder() + "/gone";
    w->MakeChartMonthly();
    QCOMPARE(sink->take(), QStringList{"msg:Can't make chart file."});
    // No data folder at all, and a chart file that cannot be written.
    code::AppDataFolder.clear();
    w->MakeChartMonthly();
    QCOMPARE(sink->take(), QStringList{"msg:An error occurred in Charts.MakeChartMonthly()"});
    code::AppDataFolder = fx->folder();
    QVERIFY(QFile::remove(chartFile()));
    QVERIFY(QDir(fx->folder()).mkdir("Corvella-Chart.html"));
    w->MakeChartMonthly();
    QCOMPARE(sink->take(), QStringList{"msg:An error occurred in Charts.MakeChartMonthly()"});
    QCOMPARE(loads.size(), 0);
    // A failing month query is a failure of the chart, not a lack of deliveries; the metrics
    // that do not read that table still chart.
    QVERIFY(QDir(fx->folder()).rmdir("Corvella-Chart.html"));
    fx->exec("DROP TABLE Bonus");
    w->MakeChartMonthly();
    QCOMPARE(sink->take(), QStringList{"msg:An error occurred in Charts.MakeChartMonthly(): "
                                       "the database does not hold the tables and columns this program needs."});
    QCOMPARE(loads.size(), 0);
    fx->exec("DROP TABLE Expense");
    w->pmMetric->setListIndex(w->pmMetric->findText("Tips per Delivery"));
    QCOMPARE(sink->take(), QStringList{});
    QCOMPARE(dataOf(w->ChartHTML), QString("['Month', 'Tips per Delivery'], ['2026-06',33.33], ['2026-07',0.00]"));
    QCOMPARE(loads.size(), 1);
}

void TestCharts::viewerErrorAndFallback()
{
    fx = test::Fixture::empty(monthsFixture());
    Charts* w = open();
    emit w->htmlChartMonthly->Error(-6, "net::ERR_FILE_NOT_FOUND");
    QCOMPARE(sink->take(), QStringList{"msg:Error #-6 - net::ERR_FILE_NOT_FOUND"});
    // Without a web view the page's path is shown with a button to the default browser.
    QVERIFY(!w->htmlChartMonthly->hasWebView());
    auto* path = w->htmlChartMonthly->findChild<Label*>("lbChartFile");
    QCOMPARE(path->text(), chartFile());
    w->htmlChartMonthly->findChild<QPushButton*>("pbOpenChart")->click();
    QCOMPARE(sink->take(), QStringList{"url:" + QUrl::fromLocalFile(chartFile()).toString()});
    w->pbHelp->click();
    QCOMPARE(sink->take(), QStringList{"url:https://help.corvella.app/corvella/docs/charts"});
}

void TestCharts::opensWithoutRow()
{
    fx = test::Fixture::empty(monthsFixture());
    Charts* w = open();
    QCOMPARE(w->Title(), QString("Charts"));
    QCOMPARE(w->Top(), 100);
    QCOMPARE(w->Left(), 100);
    // As laid out, so that the chart has room: 'width' 534 and 'height' 562.
    QCOMPARE(w->Height(), 634);
    QCOMPARE(w->Width(), 564);
    QVERIFY(w->ChartHTML.contains(" 'width'                  : 534, "));
    QVERIFY(w->ChartHTML.contains(" 'height'                 : 562, "));
    QCOMPARE(w->pmApp->Text(), QString("All"));
    QCOMPARE(w->pmMetric->Text(), QString("Revenue"));
    QStringList metrics;
    for (int i = 0; i < w->pmMetric->ListCount(); ++i)
        metrics << w->pmMetric->List(i);
    QCOMPARE(metrics, (QStringList{"Revenue", "Deliveries", "Tips", "Cash Tips", "Profit", "Expenses",
                                   "Revenue per Delivery", "Tips per Delivery", "Profit per Delivery"}));
    QCOMPARE(w->pmApp->ListCount(), 3);
    QCOMPARE(w->pmApp->RowTag(2).toString(), QString("2"));
    QVERIFY(w->DoneLoading);
    QVERIFY(QFile::exists(chartFile()));
    QCOMPARE(sink->events, QStringList{});
}

void TestCharts::restoresAndSavesItsRow()
{
    // Top 0 becomes 100, left 0 stays; a small size is raised to 64; the app matches in
    // any case, the first of two of the same abbreviation.
    fx = test::Fixture::empty(monthsFixture() + chartsRow("ue", 6, 0, 0, 40, 30)
                              + "INSERT INTO App (ID, Name, Abbreviation, ListOrder) VALUES (9, 'Other', 'UE', 9);\n");
    Charts* w = open();
    QCOMPARE(w->Top(), 100);
    QCOMPARE(w->Left(), 0);
    QCOMPARE(w->Height(), 64);
    QCOMPARE(w->Width(), 64);
    QCOMPARE(w->pmApp->ListIndex(), 2);
    QCOMPARE(w->pmMetric->Text(), QString("Revenue per Delivery"));
    QCOMPARE(dataOf(w->ChartHTML), QString("['Month', 'Revenue per Delivery'], ['2026-06',243.00]"));
    // Closing writes bounds, app and metric; reopening brings them back.
    w->setTop(60);
    w->setLeft(70);
    w->setHeight(500);
    w->setWidth(700);
    w->pmApp->setListIndex(1);
    w->pmMetric->setListIndex(2);
    fx->exec("UPDATE WindowPositions SET StartDate='keep' WHERE Name='Charts'");
    w->Close();
    test::settle();
    QCOMPARE(fx->rows("SELECT Top, Left, Height, Width, App, Misc1, StartDate, Open FROM WindowPositions WHERE Name='Charts'"),
             QStringList{"60|70|500|700|DD|2|keep|yes"});
    w = open();
    QCOMPARE(w->Top(), 60);
    QCOMPARE(w->Left(), 70);
    QCOMPARE(w->Height(), 500);
    QCOMPARE(w->Width(), 700);
    QCOMPARE(w->pmApp->Text(), QString("DD"));
    QCOMPARE(w->pmMetric->Text(), QString("Tips"));
    // A left of -1 becomes 100; an abbreviation no app carries selects "All".
    w->Close();
    test::settle();
    fx->exec("UPDATE WindowPositions SET Left=-1, App='Gone' WHERE Name='Charts'");
    w = open();
    QCOMPARE(w->Left(), 100);
    QCOMPARE(w->pmApp->Text(), QString("All"));
    QCOMPARE(sink->events, QStringList{});
}

void TestCharts::storedMetricOutOfRange_data()
{
    QTest::addColumn<QString>("misc1");
    QTest::newRow("below the first") << "-1";
    QTest::newRow("past the last") << "9";
    QTest::newRow("far past") << "4000000000";
}

void TestCharts::storedMetricOutOfRange()
{
    QFETCH(QString, misc1);
    fx = test::Fixture::empty(monthsFixture() + chartsRow("DD", 0, 80, 90, 500, 600));
    fx->exec("UPDATE WindowPositions SET Misc1=? WHERE Name='Charts'", {misc1});
    Charts* w = open();
    // No message: the default metric, the rest of the row as stored.
    QCOMPARE(sink->events, QStringList{});
    QCOMPARE(w->pmMetric->Text(), QString("Revenue"));
    QCOMPARE(w->pmApp->Text(), QString("DD"));
    QCOMPARE(w->Width(), 600);
    QCOMPARE(dataOf(w->ChartHTML), QString("['Month', 'Revenue'], ['2026-06',510.00], ['2026-07',620.00]"));
    w->Close();
    test::settle();
    QCOMPARE(fx->value("SELECT Misc1 FROM WindowPositions WHERE Name='Charts'"), QString("0"));
    QCOMPARE(sink->events, QStringList{});
}

void TestCharts::opensWithoutItsDatabase()
{
    fx = test::Fixture::empty(monthsFixture());
    code::DBFile = fx->folder() + "/missing/Corvella.sqlite";
    Charts* w = open();
    QCOMPARE(sink->take(), (QStringList{"msg:Can't open Corvella.sqlite database file.",
                                        "msg:Something went wrong in Charts.Open()."}));
    QVERIFY(w->isOpen());
    QCOMPARE(w->pmApp->ListCount(), 1);
    QCOMPARE(w->pmMetric->ListCount(), 0);
    QVERIFY(!w->DoneLoading);
    QVERIFY(!QFile::exists(chartFile()));
    // Only a refresh still calls the chart maker.
    w->subWindow()->resize(w->subWindow()->size() + QSize(50, 50));
    QTest::qWait(2 * kSettleMs);
    QCOMPARE(sink->take(), QStringList{});
    w->MakeChartMonthly();
    QCOMPARE(sink->take(), QStringList{});
}

void TestCharts::screenshot()
{
    fx = test::Fixture::supplied();
    Charts* w = open();
    QVERIFY(w->isOpen());
    QCOMPARE(w->pbHelp->geometry().bottomLeft().y(), w->height() - 36 + 21);
    QCOMPARE(w->pmApp->geometry().right(), w->width() - 20 - 1);
    QVERIFY(dataOf(w->ChartHTML).startsWith("['Month', 'Revenue'], ['2026-06',"));
    test::saveShot(w, "corvella-charts.png");
}

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
