#include "metrics/ChartView.h"

#include "platform/Controls.h"
#include "platform/Failure.h"
#include "platform/Ui.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#ifdef CORVELLA_HAVE_WEBENGINE
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <unistd.h>
#endif

namespace corvella {

namespace {
bool& allowedFlag()
{
    static bool allowed = true;
    return allowed;
}
} // namespace

void ChartView::setWebViewAllowed(bool allowed)
{
    allowedFlag() = allowed;
}

bool ChartView::webViewAllowed()
{
#ifdef CORVELLA_HAVE_WEBENGINE
    // The embedded browser refuses to run its sandbox for the superuser and would end the
    // whole program; the page then goes to the default browser instead.
    return allowedFlag() && geteuid() != 0;
#else
    return false;
#endif
}

ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    m_path = new Label(QString(), this);
    m_path->setObjectName(QStringLiteral("lbChartFile"));
    m_path->setAlignment(Qt::AlignCenter);
    m_path->setWordWrap(true);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_open = new QPushButton(QStringLiteral("Open in Browser"), this);
    m_open->setObjectName(QStringLiteral("pbOpenChart"));
    m_open->setAutoDefault(false);
    m_open->setEnabled(false);
    on(m_open, &QPushButton::clicked, this, [this](bool) {
        if (!m_url.isEmpty())
            Ui::OpenUrl(m_url.toString());
    });
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addStretch(1);
    box->addWidget(m_path);
    box->addWidget(m_open, 0, Qt::AlignHCenter);
    box->addStretch(1);
}

bool ChartView::createWebView()
{
#ifdef CORVELLA_HAVE_WEBENGINE
    if (m_web)
        return true;
    if (!webViewAllowed())
        return false;
    auto* view = new QWebEngineView(this);
    view->setObjectName(QStringLiteral("webView"));
    // The page is a local file that fetches the charting library from the web.
    view->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    view->setEnabled(false);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    connect(view->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            emit Error(info.errorCode(), info.errorString());
    });
    view->setGeometry(rect());
    m_path->hide();
    m_open->hide();
    view->show();
    m_web = view;
    return true;
#else
    return false;
#endif
}

void ChartView::LoadURL(const QUrl& url)
{
    m_url = url;
    emit Loading(url);
#ifdef CORVELLA_HAVE_WEBENGINE
    if (createWebView()) {
        static_cast<QWebEngineView*>(m_web)->load(url);
        return;
    }
#endif
    m_path->setText(url.toLocalFile());
    m_open->setEnabled(true);
}

void ChartView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_web)
        m_web->setGeometry(rect());
}

} // namespace corvella
