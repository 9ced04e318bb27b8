#pragma once
// The viewer of the chart page. Where Qt WebEngine is present it is a web view, created
// disabled (the chart takes no input) at the first page it shows; otherwise, and where the
// embedded browser cannot run, it shows the page's path with a button that opens the page
// in the default browser.
#include <QUrl>
#include <QWidget>

class QPushButton;

namespace corvella {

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

signals:
    // Every page handed to the viewer, before it is shown.
    void Loading(const QUrl& url);
    // A page that could not be loaded: the error number and the viewer's message.
    void Error(int number, const QString& message);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool createWebView();

    QUrl m_url;
    QWidget* m_web = nullptr;
    Label* m_path = nullptr;
    QPushButton* m_open = nullptr;
};

} // namespace corvella
