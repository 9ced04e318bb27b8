// The chart view's embedded web view: Qt WebEngine comes into the process only with the first
// page shown; a page whose charting library cannot be loaded shows a note instead of an empty
// area; the view goes to no page but the chart page.
#include <QtTest>

#include "TestSupport.h"
#include "metrics/ChartView.h"
#include "platform/Controls.h"

#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

using namespace corvella;

namespace {

bool webEngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read the process's mappings");
    return maps.readAll().contains("libQt6WebEngineCore");
}

// A stand-in for the charting library's loader, as the page calls it.
const char* const kLoader = "var google = {load: function () {}, setOnLoadCallback: function (f) {}};";

} // namespace

class TestChartView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void webEngineOnlyWithTheFirstPage();
    void noteWhileTheLibraryIsMissing();
    void otherPagesAreRefused();
    void pageThatCannotBeLoaded();

private:
    QUrl page(const QString& name, const QString& body);
    bool noteShown() const { return view->findChild<Label*>("lbChartNote")->isVisible(); }
    bool chartShown() const { return view->findChild<QWidget*>("webView")->isVisible(); }

    QTemporaryDir dir;
    std::unique_ptr<QWidget> host;
    ChartView* view = nullptr;
};

QUrl TestChartView::page(const QString& name, const QString& body)
{
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(name));
    f.write(("<!DOCTYPE html><html><head>" + body + "</head><body><div id=\"chart_div1\"></div></body></html>").toUtf8());
    return QUrl::fromLocalFile(f.fileName());
}

void TestChartView::initTestCase()
{
    test::installSink();
    ChartView::setWebViewAllowed(true);
    if (!ChartView::webViewAllowed())
        QSKIP("no web view here");
}

void TestChartView::init()
{
    host = std::make_unique<QWidget>();
    host->resize(400, 300);
    view = new ChartView(host.get());
    view->resize(400, 300);
    host->show();
}

void TestChartView::cleanup()
{
    host.reset();
    test::settle();
}

void TestChartView::webEngineOnlyWithTheFirstPage()
{
    // The program's code is all here, yet none of Qt WebEngine is mapped until a page is shown.
    QVERIFY(!webEngineMapped());
    QVERIFY(!ChartView::webModuleLoaded());
    QVERIFY(!view->hasWebView());

    view->LoadURL(page("chart.html", QStringLiteral("<script>%1</script>").arg(kLoader)));

    QVERIFY(ChartView::webModuleLoaded());
    QVERIFY(webEngineMapped());
    QVERIFY(view->hasWebView());
    QTRY_VERIFY_WITH_TIMEOUT(chartShown(), 30000);
    QVERIFY(!noteShown());
}

void TestChartView::noteWhileTheLibraryIsMissing()
{
    // The loader's address cannot be reached, as without a network.
    const QUrl missing = QUrl::fromLocalFile(dir.filePath("nowhere/jsapi"));
    view->LoadURL(page("offline.html", QStringLiteral("<script src=\"%1\"></script>").arg(missing.toString())));
    QTRY_VERIFY_WITH_TIMEOUT(noteShown(), 30000);
    QVERIFY(!chartShown());
    QCOMPARE(view->findChild<Label*>("lbChartNote")->text(), ChartView::kNoLibrary);
    // The page can still go to the default browser.
    auto* open = view->findChild<QPushButton*>("pbOpenChart");
    QVERIFY(open->isVisible());

    // With the library back, the next page shows the chart again.
    view->LoadURL(page("online.html", QStringLiteral("<script>%1</script>").arg(kLoader)));
    QTRY_VERIFY_WITH_TIMEOUT(chartShown(), 30000);
    QVERIFY(!noteShown());
    QVERIFY(!open->isVisible());
}

void TestChartView::otherPagesAreRefused()
{
    // Once loaded, the chart page tries to go elsewhere; two seconds later, if it is still
    // there, it says so in its title.
    const QUrl other = page("elsewhere.html", QStringLiteral("<title>other</title>"));
    view->LoadURL(page("leaving.html", QStringLiteral("<title>chart</title><script>"
                                                    "window.addEventListener('load', function () {"
                                                    "  location.href = '%1';"
                                                    "  setTimeout(function () { document.title = 'stayed'; }, 2000);"
                                                    "});</script>")
                                         .arg(other.toString())));
    QWidget* web = view->findChild<QWidget*>("webView");
    QTRY_VERIFY_WITH_TIMEOUT(web->property("title") == "stayed" || web->property("title") == "other", 30000);
    QCOMPARE(web->property("title").toString(), QStringLiteral("stayed"));
    QCOMPARE(web->property("url").toUrl().fileName(), QStringLiteral("leaving.html"));
}

void TestChartView::pageThatCannotBeLoaded()
{
    QSignalSpy errors(view, &ChartView::Error);
    view->LoadURL(QUrl::fromLocalFile(dir.filePath("gone.html")));
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 30000);
    QVERIFY(errors.at(0).at(0).toInt() != 0);
    QVERIFY(!errors.at(0).at(1).toString().isEmpty());
}

int main(int argc, char** argv)
{
    // The superuser's web view runs only with its sandbox switched off on purpose.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestChartView t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_chartview.moc"
