// The summary labels keep the sign of a negative figure, as the cells do: a refunded tip or
// a negative revenue adjustment never reads as money earned.
#include <QtTest>

#include "PlacesTest.h"
#include "accounting/Reconcile.h"
#include "analyzer/DeliveryAnalyzer.h"
#include "places/CuisineAnalyzer.h"
#include "places/CuisineDrillDown.h"
#include "places/RestaurantAnalyzer.h"
#include "platform/Controls.h"

using namespace corvella;
using namespace corvella::test;

namespace {
// One restaurant of one cuisine, two unreconciled deliveries: a tip of 1.00 (so the tips are
// summed from it on) then a refund of 7.00; revenue 5.00 then -20.00.
const QString kFixture = kApps
    + QStringLiteral("INSERT INTO Cuisine (ID, Name) VALUES (1, 'Thai');\n"
                     "INSERT INTO Restaurant (ID, Name, Cuisine_ID) VALUES (1, 'Wok', 1);\n"
                     "INSERT INTO Building (ID, Name) VALUES (1, 'Tower');\n"
                     "INSERT INTO WindowPositions (Name, Top, Left, Height, Width, List1Columns, App, StartDate, "
                     "EndDate) VALUES ('Delivery Analyzer', 100, 100, 478, 1195, "
                     "'30,70,40,100,150,150,150,40,50,75,75,75,85,*', 'All', '2026-01-01', '2026-12-31');\n")
    + placeDelivery(1, "2026-06-01", "1", "1", 1, 1.00, 5) + placeDelivery(2, "2026-06-02", "1", "1", 1, -7.00, -20)
    + QStringLiteral("UPDATE Delivery SET Recon_Pay = 0, Recon_Tip = 0;\n");

// The texts of the named labels of a window, as "name=text".
QStringList labelTexts(Window* w, const QStringList& names)
{
    QStringList out;
    for (const QString& name : names)
        out << name + "=" + child<Label>(w, name)->text();
    return out;
}
} // namespace

class TestNegativeLabels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::showFrame(1500, 900); }
    void cleanup()
    {
        closeAllWindows();
        fx.reset();
    }
    void labelsKeepTheSign_data();
    void labelsKeepTheSign();

private:
    std::unique_ptr<Fixture> fx;
};

void TestNegativeLabels::labelsKeepTheSign_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("labels");
    // Total tips 1.00 - 7.00 = -6.00 over 2 deliveries.
    QTest::newRow("Restaurant Analyzer") << "RestaurantAnalyzer" << QStringList{"lbAverageTip=Ave. Tip = -$3.00"};
    QTest::newRow("Cuisine Analyzer") << "CuisineAnalyzer" << QStringList{"lbAverageTip=Ave. Tip = -$3.00"};
    QTest::newRow("Cuisine Drill Down")
        << "CuisineDrillDown"
        << QStringList{"lbAverageTip=Ave. Tip = -$3.00", "lbTotalTips=Total Tips = -$6.00",
                       "lbTotalRevenue=Revenue = -15.00"};
    // (5.00 - 20.00) / 2; the subtotal of the second row alone.
    QTest::newRow("Delivery Analyzer") << "DeliveryAnalyzer"
                                       << QStringList{"lbRevenuePerDelivery=Revenue Per Delivery: -$7.50"};
    QTest::newRow("Delivery Analyzer subtotal")
        << "DeliveryAnalyzer subtotal" << QStringList{"lbRevenuePerDelivery=Revenue Per Delivery: -$20.00"};
    // The total puts "$" before the figure; the cells leave a negative amount empty. (The
    // Deposit Tracker's and Postmates Totals' negative totals are in their own tables.)
    QTest::newRow("Reconcile") << "Reconcile" << QStringList{"lbTotal=$-6.00"};
}

void TestNegativeLabels::labelsKeepTheSign()
{
    QFETCH(QString, window);
    QFETCH(QStringList, labels);
    fx = Fixture::empty(kFixture);
    RecordingSink* sink = installSink();
    Window* w = nullptr;
    if (window == "RestaurantAnalyzer") {
        w = Window::instance<RestaurantAnalyzer>();
    } else if (window == "CuisineAnalyzer") {
        w = Window::instance<CuisineAnalyzer>();
    } else if (window == "CuisineDrillDown") {
        auto* d = static_cast<CuisineDrillDown*>(Window::open(new CuisineDrillDown));
        d->LoadRestaurants(1, 0);
        w = d;
    } else if (window == "Reconcile") {
        w = Window::instance<Reconcile>();
    } else {
        auto* a = Window::instance<DeliveryAnalyzer>();
        if (window.endsWith("subtotal")) {
            QCOMPARE(a->theList->Cell(1, 12), QString("-20.00"));
            a->theList->setListIndex(1);
            a->pbSubtotal->click();
        }
        w = a;
    }
    settle();
    QStringList names;
    for (const QString& l : labels)
        names << l.section('=', 0, 0);
    QCOMPARE(labelTexts(w, names), labels);
    QCOMPARE(sink->events, QStringList{});
}

QTEST_MAIN(TestNegativeLabels)
#include "tst_negativelabels.moc"
