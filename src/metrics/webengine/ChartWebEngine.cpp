// The chart view's web module (see metrics/ChartWebModule.h): a Qt WebEngine view that shows
// the chart page and nothing else, and says whether the page's charting library arrived.
#include "metrics/ChartWebModule.h"

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace corvella {

namespace {

// A page that goes only to the chart page it was given.
class ChartPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    QUrl chart;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame)
            return url.adjusted(QUrl::RemoveFragment) == chart.adjusted(QUrl::RemoveFragment);
        // A frame inside the page may only be empty.
        return url == QUrl(QStringLiteral("about:blank"));
    }
};

class WebView : public QWebEngineView, public ChartWebView {
public:
    WebView(QWidget* parent, const ChartWebEvents& events) : QWebEngineView(parent), m_events(events)
    {
        setObjectName(QStringLiteral("webView"));
        m_page = new ChartPage(this);
        setPage(m_page);
        // The page is a local file that fetches the charting library from the web.
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        setEnabled(false);
        setContextMenuPolicy(Qt::NoContextMenu);
        connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
            if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && m_events.loadFailed)
                m_events.loadFailed(info.errorCode(), info.errorString());
        });
        connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            if (!ok)
                return;
            // The loader defines google.load; without a network it never arrives. A page that
            // is replaced before the answer comes is not reported.
            const int serial = m_serial;
            m_page->runJavaScript(QStringLiteral("typeof google === 'object' && typeof google.load === 'function'"),
                                  [this, serial](const QVariant& found) {
                                      if (serial == m_serial && m_events.libraryChecked)
                                          m_events.libraryChecked(found.toBool());
                                  });
        });
    }

    QWidget* widget() override { return this; }

    void load(const QUrl& url) override
    {
        ++m_serial;
        m_page->chart = url;
        m_page->load(url);
    }

private:
    ChartWebEvents m_events;
    ChartPage* m_page = nullptr;
    int m_serial = 0;
};

} // namespace

} // namespace corvella

extern "C" Q_DECL_EXPORT corvella::ChartWebView* corvella_chart_web_view(QWidget* parent,
                                                                        const corvella::ChartWebEvents& events)
{
    return new corvella::WebView(parent, events);
}
