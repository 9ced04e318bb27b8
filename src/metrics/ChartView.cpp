/*
 * Builds the chart viewer: a path label, a hidden note and a disabled "Open in Browser" button,
 * stacked and centred between stretches. The first LoadURL that is allowed to, and that finds the
 * module, puts a web view over them. Function-local statics hold the process-wide "allowed" and
 * "module loaded" flags and the module entry. LoadURL stores the url, emits Loading, enables the
 * button, then either loads the page into the web view or shows its file path. The web view
 * reports failed pages through Error, and after each page its library check decides between the
 * page and the note.
 */
#include "metrics/ChartView.h"

#include "metrics/ChartWebModule.h"
#include "platform/Controls.h"
#include "platform/Failure.h"
#include "platform/Ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <unistd.h>

namespace corvella {

namespace {

// Shared by every ChartView and starting true, so web views are allowed until
// setWebViewAllowed(false).
bool& allowedFlag()
{
    static bool allowed = true;
    return allowed;
}

bool& moduleLoaded()
{
    static bool loaded = false;
    return loaded;
}

// The module's entry, looked for beside the program once; nullptr when it cannot be loaded.
ChartWebEntry webEntry()
{
    // The lambda runs once per process. A failed load caches nullptr and is never tried again,
    // while a successful load marks the module loaded even if the entry then resolves to nullptr.
    static const ChartWebEntry entry = []() -> ChartWebEntry {
        QLibrary module(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kChartWebModule)));
        if (!module.load())
            return nullptr;
        moduleLoaded() = true;
        return reinterpret_cast<ChartWebEntry>(module.resolve(kChartWebEntry));
    }();
    return entry;
}

} // namespace

const QString ChartView::kNoLibrary = QStringLiteral(
    "The chart cannot be drawn: its charting library could not be loaded from the web. "
    "Check the network connection, then choose Refresh Top Window.");

void ChartView::setWebViewAllowed(bool allowed)
{
    allowedFlag() = allowed;
}

bool ChartView::webViewAllowed()
{
    // The embedded browser refuses to run its sandbox for the superuser and would end the
    // whole program; the page then goes to the default browser instead, unless the sandbox
    // has been switched off on purpose.
    return allowedFlag() && (geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
}

bool ChartView::webModuleLoaded()
{
    return moduleLoaded();
}

ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    m_path = new Label(QString(), this);
    m_path->setObjectName(QStringLiteral("lbChartFile"));
    m_path->setAlignment(Qt::AlignCenter);
    m_path->setWordWrap(true);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_note = new Label(kNoLibrary, this);
    m_note->setObjectName(QStringLiteral("lbChartNote"));
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setWordWrap(true);
    m_note->hide();
    m_open = new QPushButton(QStringLiteral("Open in Browser"), this);
    m_open->setObjectName(QStringLiteral("pbOpenChart"));
    m_open->setAutoDefault(false);
    m_open->setEnabled(false);
    on(m_open, &QPushButton::clicked, this, [this](bool) {
        if (!m_url.isEmpty())
            Ui::OpenUrl(m_url.toString());
    });
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(20, 0, 20, 0);
    box->addStretch(1);
    box->addWidget(m_path);
    box->addWidget(m_note);
    box->addWidget(m_open, 0, Qt::AlignHCenter);
    box->addStretch(1);
}

bool ChartView::createWebView()
{
    // m_web is set only after a view exists, so later pages reuse it; a refused or failed attempt
    // is repeated at each LoadURL.
    if (m_web)
        return true;
    if (!webViewAllowed())
        return false;
    const ChartWebEntry entry = webEntry();
    if (!entry)
        return false;
    ChartWebEvents events;
    // The callbacks capture this; the view is this widget's child, so it cannot outlive it.
    events.loadFailed = [this](int number, const QString& message) { emit Error(number, message); };
    events.libraryChecked = [this](bool found) { libraryChecked(found); };
    m_webView = entry(this, events);
    if (!m_webView)
        return false;
    m_web = m_webView->widget();
    // The view covers the whole widget rather than joining the layout, so resizeEvent must keep it
    // sized.
    m_web->setGeometry(rect());
    m_path->hide();
    m_open->hide();
    m_web->show();
    return true;
}

void ChartView::libraryChecked(bool found)
{
    // The note and the button stand in for the empty page; the next page tries again.
    m_web->setVisible(found);
    m_note->setVisible(!found);
    m_open->setVisible(!found);
}

void ChartView::LoadURL(const QUrl& url)
{
    m_url = url;
    emit Loading(url);
    // The button is enabled only once a page exists; with a web view it stays hidden unless
    // libraryChecked reveals it.
    m_open->setEnabled(true);
    if (createWebView()) {
        m_webView->load(url);
        return;
    }
    // Only reached without a web view; a non-file URL leaves the path empty.
    m_path->setText(url.toLocalFile());
}

void ChartView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_web)
        m_web->setGeometry(rect());
}

} // namespace corvella
