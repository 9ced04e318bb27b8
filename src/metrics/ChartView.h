#pragma once
// The viewer of the chart page. Where the chart web module (metrics/ChartWebModule.h) can be
// loaded it is a web view, created disabled (the chart takes no input) at the first page it
// shows; the module, and with it Qt WebEngine, is loaded at that moment and not before.
// Without the module, and where the embedded browser cannot run, the viewer shows the page's
// path with a button that opens the page in the default browser. When a page's charting
// library cannot be loaded (no network), a short note takes the web view's place.
#include <QUrl>
#include <QWidget>

class QPushButton;

namespace corvella {

class ChartWebView;
class Label;

class ChartView : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(QWidget* parent = nullptr);

    // Shows the page at url (a file URL): loads it into the web view, or offers it.
    void LoadURL(const QUrl& url);
    // The page shown last (empty before the first).
    QUrl URL() const { return m_url; }
    // True once a web view shows the pages.
    bool hasWebView() const { return m_web != nullptr; }

    // Whether a web view may be created at all. Programs without a display for it (the
    // tests) switch it off, so that the path and the button take its place.
    static void setWebViewAllowed(bool allowed);
    static bool webViewAllowed();
    // Whether the chart web module (and so Qt WebEngine) has been loaded into the process.
    static bool webModuleLoaded();

    // The note shown in place of the chart when its library could not be loaded.
    static const QString kNoLibrary;

signals:
    // Every page handed to the viewer, before it is shown.
    void Loading(const QUrl& url);
    // A page that could not be loaded: the error number and the viewer's message.
    void Error(int number, const QString& message);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool createWebView();
    void libraryChecked(bool found);

    QUrl m_url;
    QWidget* m_web = nullptr;
    ChartWebView* m_webView = nullptr;   // the same object as m_web
    Label* m_path = nullptr;
    Label* m_note = nullptr;
    QPushButton* m_open = nullptr;
};

} // namespace corvella
