// The Drill Down as the reports open it: a double click on any row of a revenue, place or
// tip report, for all apps or one, lists exactly the deliveries that the row counts.
#include <QtTest>

#include "TestSupport.h"
#include "analyzer/DrillDown.h"
#include "platform/Format.h"
#include "platform/ListBox.h"
#include "places/BuildingAnalyzer.h"
#include "places/CuisineAnalyzer.h"
#include "places/CuisineDrillDown.h"
#include "places/RestaurantAnalyzer.h"
#include "reports/Daily.h"
#include "reports/Monthly.h"
#include "reports/Quarterly.h"
#include "reports/Weekly.h"
#include "reports/Yearly.h"
#include "store/Shared.h"
#include "tips/Aces.h"
#include "tips/Stiffs.h"

using namespace corvella;

namespace {

// The same reference rows as the Drill Down tests, plus two cuisines. Taco Loco (restaurant 1) is
// Mexican and Golden Wok (restaurant 7) is Chinese, so the Cuisine Analyzer has rows whose
// restaurants can be drilled into.
const QString kReference = QStringLiteral(
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (1, 'Alpha Bites', 'AB', 1, 'True');\n"
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (3, 'Chow Direct', 'CD', 0, 'True');\n"
    "INSERT INTO Cuisine (ID, Name) VALUES (1, 'Mexican');\n"
    "INSERT INTO Cuisine (ID, Name) VALUES (2, 'Chinese');\n"
    "INSERT INTO Building (ID, Name, Address) VALUES (1, 'Harbor Tower', '');\n"
    "INSERT INTO Building (ID, Name, Address) VALUES (12, 'Elm Court', '');\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID, Active) VALUES (1, 'Taco Loco', 1, 'True');\n"
    "INSERT INTO Restaurant (ID, Name, Cuisine_ID, Active) VALUES (7, 'Golden Wok', 2, 'True');\n");

// Builds one Delivery INSERT with pay 5 and a tip in the app only. %8 appears three times, and the
// single .arg(tip) fills all three: Tip_App, Tip_Total and the "5 + %8" that SQLite adds up for
// Revenue. A tip of 3 stores a revenue of 8.
QString delivery(int id, const QString& date, const QString& time, const QString& name, int building, int restaurant,
                 int app, double tip)
{
    // Quotes in the name are doubled; the address, cash tip, notes and reconciliation flags are
    // fixed.
    return QStringLiteral("INSERT INTO Delivery (ID, Date, Time, Name, Address, Building_ID, Restaurant_ID, App_ID, "
                          "Pay, Tip_App, Tip_Cash, Tip_Total, Revenue, Notes, Recon_Pay, Recon_Tip) VALUES "
                          "(%1, '%2', '%3', '%4', 'x', %5, %6, %7, 5, %8, 0, %8, 5 + %8, '', 0, 0);\n")
        .arg(id)
        .arg(date, time, QString(name).replace("'", "''"))
        .arg(building)
        .arg(restaurant)
        .arg(app)
        .arg(tip);
}

// Days, weeks over a month's end, quarters and years; customers in several letter cases.
const QString kDeliveries =
    delivery(1, "2017-03-05", "12:00", "Ann", 1, 1, 1, 3) + delivery(2, "2017-03-05", "09:00", "O'Hare", 12, 7, 3, 0)
    + delivery(3, "2017-03-06", "10:00", "ann", 12, 1, 3, 4) + delivery(4, "2017-03-31", "23:59", "Bob", 1, 7, 1, 0)
    + delivery(5, "2017-04-01", "00:01", "ANN", 1, 1, 1, 2) + delivery(6, "2017-04-02", "10:00", "Bob", 12, 7, 3, 0)
    + delivery(7, "2017-06-30", "22:00", "o'hare", 1, 1, 1, 0) + delivery(8, "2017-07-01", "10:00", "Bob", 1, 7, 3, 0)
    + delivery(9, "2018-03-05", "10:00", "Ann", 12, 1, 1, 5) + delivery(10, "2018-12-31", "10:00", "Cy", 12, 7, 3, 0)
    // Its building and restaurant are gone.
    + delivery(11, "2018-06-15", "10:00", "Cy", 99, 98, 3, 0);

// The Drill Down opened last.
DrillDown* newestDrillDown()
{
    // Takes the first DrillDown in openWindows(), or nullptr for the caller's QVERIFY when there
    // is none. The test closes each Drill Down before the next double click, so only the one just
    // opened can be found.
    for (Window* w : Window::openWindows())
        if (auto* d = qobject_cast<DrillDown*>(w))
            return d;
    return nullptr;
}

} // namespace

// One data-driven slot that covers every report, for all apps and for CD.
class TestDrillDownOpeners : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void everyRowListsTheDeliveriesItCounts_data();
    void everyRowListsTheDeliveriesItCounts();

private:
    std::unique_ptr<test::Fixture> fx;
};

void TestDrillDownOpeners::initTestCase()
{
    test::showFrame(1600, 900);
}

void TestDrillDownOpeners::cleanup()
{
    test::closeAllWindows();
    fx.reset();
}

// Each report appears twice, with the app as the text after ", " in the row's tag. countColumn is
// the column of a report row that holds its number of deliveries.
void TestDrillDownOpeners::everyRowListsTheDeliveriesItCounts_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("countColumn");
    for (const char* app : {"All", "CD"}) {
        const QString a = QString::fromLatin1(app);
        QTest::newRow(qPrintable("daily, " + a)) << "Daily" << 2;
        QTest::newRow(qPrintable("weekly, " + a)) << "Weekly" << 2;
        QTest::newRow(qPrintable("monthly, " + a)) << "Monthly" << 1;
        QTest::newRow(qPrintable("quarterly, " + a)) << "Quarterly" << 1;
        QTest::newRow(qPrintable("yearly, " + a)) << "Yearly" << 1;
        QTest::newRow(qPrintable("buildings, " + a)) << "Building Analyzer" << 2;
        QTest::newRow(qPrintable("restaurants, " + a)) << "Restaurant Analyzer" << 2;
        QTest::newRow(qPrintable("a cuisine's restaurants, " + a)) << "Cuisine Drill Down" << 2;
        QTest::newRow(qPrintable("aces, " + a)) << "Aces" << 2;
        QTest::newRow(qPrintable("stiffs, " + a)) << "Stiffs" << 2;
    }
}

// For every row of the chosen report, a double click must open a Drill Down that lists as many
// deliveries as the row's count cell. Unless the app is All, every listed delivery must also be of
// that app.
void TestDrillDownOpeners::everyRowListsTheDeliveriesItCounts()
{
    QFETCH(QString, report);
    QFETCH(int, countColumn);
    fx = test::Fixture::empty(kReference + kDeliveries);
    auto* sink = test::installSink();
    // Set before any report is created, like the tip thresholds below.
    code::CRLF = QStringLiteral("\r\n");
    // Every customer reaches the Aces; every delivery without a tip counts for the Stiffs.
    code::TipAppThreshold = 0;
    code::TipAppTotalOrAve = QStringLiteral("total");
    code::StiffThreshold = 0;
    // "aces, CD" gives "CD". No tag has a second ", ", so section 1 is the whole app name.
    const QString app = QString::fromLatin1(QTest::currentDataTag()).section(", ", 1);

    ListBox* list = nullptr;
    PopupMenu* pmApp = nullptr;
    std::function<void()> doubleClick;
    // The five period reports share PeriodRevenue, so one branch takes the list and the app menu
    // from whichever report is asked for.
    if (report == "Daily" || report == "Weekly" || report == "Monthly" || report == "Quarterly" || report == "Yearly") {
        PeriodRevenue* w = report == "Daily"       ? static_cast<PeriodRevenue*>(Window::instance<Daily>())
                           : report == "Weekly"    ? static_cast<PeriodRevenue*>(Window::instance<Weekly>())
                           : report == "Monthly"   ? static_cast<PeriodRevenue*>(Window::instance<Monthly>())
                           : report == "Quarterly" ? static_cast<PeriodRevenue*>(Window::instance<Quarterly>())
                                                   : static_cast<PeriodRevenue*>(Window::instance<Yearly>());
        list = w->theList;
        pmApp = w->pmApp;
    } else if (report == "Building Analyzer" || report == "Restaurant Analyzer") {
        PlaceAnalyzer* w = report == "Building Analyzer" ? static_cast<PlaceAnalyzer*>(Window::instance<BuildingAnalyzer>())
                                                         : static_cast<PlaceAnalyzer*>(Window::instance<RestaurantAnalyzer>());
        // The analyzer's delivery choice is set to its first entry before the app is chosen.
        w->cbDeliveries->setCurrentIndex(0);
        list = w->theList;
        pmApp = w->pmApp;
    } else if (report == "Aces" || report == "Stiffs") {
        TipReport* w = report == "Aces" ? static_cast<TipReport*>(Window::instance<Aces>())
                                        : static_cast<TipReport*>(Window::instance<Stiffs>());
        // Stiffs is switched with rbMultiStiffs before its rows load.
        if (report == "Stiffs")
            static_cast<Stiffs*>(w)->rbMultiStiffs->click();
        list = w->theList;
        pmApp = w->pmApp;
    }
    // Cuisine rows go two levels deep, so this path checks them itself and returns before the
    // common loop.
    if (report == "Cuisine Drill Down") {
        // Each cuisine's own window, loaded as the Cuisine Analyzer loads it.
        auto* analyzer = Window::instance<CuisineAnalyzer>();
        // The app is chosen by its text, "All" or "CD".
        analyzer->pmApp->setListIndex(analyzer->pmApp->findText(app));
        test::settle();
        QVERIFY(analyzer->theList->ListCount() > 0);
        // Counts the Drill Downs checked, so a run that opens none fails instead of passing.
        int checked = 0;
        for (int c = 0; c < analyzer->theList->ListCount(); ++c) {
            analyzer->theList->setListIndex(c);
            emit analyzer->theList->DoubleClick();
            test::settle();
            CuisineDrillDown* cuisine = nullptr;
            // The cuisine window opened by the analyzer row just double-clicked. It is closed
            // before the next row, so the first one found is that one.
            for (Window* w : Window::openWindows())
                if ((cuisine = qobject_cast<CuisineDrillDown*>(w)))
                    break;
            QVERIFY(cuisine);
            for (int r = 0; r < cuisine->theList->ListCount(); ++r) {
                cuisine->theList->setListIndex(r);
                emit cuisine->theList->DoubleClick();
                test::settle();
                DrillDown* d = newestDrillDown();
                QVERIFY(d);
                // Both sides are compared as text: the list's count against the cuisine row's
                // count cell.
                QCOMPARE(QString::number(d->theList->ListCount()),
                         cuisine->theList->Cell(r, countColumn) + QString());
                d->Close();
                ++checked;
            }
            cuisine->Close();
        }
        QVERIFY(checked > 0);
        QVERIFY(sink->events.isEmpty());
        return;
    }

    // Every branch above sets both; a report name that no branch knows fails here.
    QVERIFY(list && pmApp);
    pmApp->setListIndex(pmApp->findText(app));
    test::settle();
    QVERIFY(list->ListCount() > 0);
    // Taken while the report is the only window, before any Drill Down exists.
    Window* opener = Window::openWindows().front();
    for (int r = 0; r < list->ListCount(); ++r) {
        list->setListIndex(r);
        emit list->DoubleClick();
        test::settle();
        DrillDown* d = newestDrillDown();
        // A missing Drill Down fails with the row's first two cells in the message, to show which
        // row it was.
        QVERIFY2(d, qPrintable(list->Cell(r, 0) + " " + list->Cell(r, 1)));
        QVERIFY(d->Title().startsWith("Drill Down - "));
        // Titles must start with "Drill Down - " and end with the chosen app.
        QVERIFY(d->Title().endsWith(" - " + app));
        // As many deliveries as the row counts, each of the chosen app.
        QCOMPARE(QString::number(d->theList->ListCount()), QString::number(qint64(Val(list->Cell(r, countColumn)))));
        // The count cell is passed through Val and qint64, so both counts are compared as plain
        // integer text. Column 7 holds the app abbreviation: with CD chosen, every listed delivery
        // must be CD's, and with All nothing is checked.
        for (int i = 0; i < d->theList->ListCount(); ++i)
            if (app != "All")
                QCOMPARE(d->theList->Cell(i, 7), app);
        d->Close();
        // Brings the report back before the next row's double click.
        opener->Show();
    }
    QVERIFY(sink->events.isEmpty());
}

QTEST_MAIN(TestDrillDownOpeners)
#include "tst_drilldownopeners.moc"
