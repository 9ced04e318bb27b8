#include "platform/Window.h"

#include "platform/Failure.h"
#include "platform/Frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace corvella {

// ---- Frame ------------------------------------------------------------------------

namespace {
Frame*& theFrame()
{
    static Frame* f = nullptr;
    return f;
}
} // namespace

Frame::Frame() : m_area(new QMdiArea(this))
{
    setWindowTitle(QStringLiteral("Corvella"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // After a window closes, the window that was active before it comes to the front (not
    // the oldest one).
    m_area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(m_area);
    resize(1280, 800);
}

Frame* Frame::get()
{
    if (!theFrame()) {
        theFrame() = new Frame;
        QObject::connect(theFrame(), &QObject::destroyed, [] { theFrame() = nullptr; });
    }
    return theFrame();
}

bool Frame::exists()
{
    return theFrame() != nullptr;
}

namespace {
// The least move of a span [pos, pos + size) into [0, room): a span larger than the room
// starts at its beginning, so that its title bar and left edge stay in sight.
int leastMove(int pos, int size, int room)
{
    return size >= room ? 0 : std::clamp(pos, 0, room - size);
}
} // namespace

QRect Frame::keptBounds() const
{
    return normalGeometry().isValid() ? normalGeometry() : geometry();
}

void Frame::restoreBounds(const QRect& bounds, bool maximized)
{
    QScreen* screen = bounds.isValid() ? QGuiApplication::screenAt(bounds.center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The largest frame the available area holds, without the frame's own title bar and borders.
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QRect room = screen->availableGeometry().marginsRemoved(margins);
    const int menuHeight = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    setMinimumSize(QSize(kLayoutAreaWidth, kLayoutAreaHeight + menuHeight).boundedTo(room.size()));

    const bool holds = bounds.width() > 0 && bounds.height() > 0 && bounds.width() <= room.width()
        && bounds.height() <= room.height();
    QRect normal = holds ? bounds : room;
    normal.setSize(normal.size().expandedTo(minimumSize()));
    normal.moveTo(room.left() + leastMove(normal.left() - room.left(), normal.width(), room.width()),
                  room.top() + leastMove(normal.top() - room.top(), normal.height(), room.height()));
    setWindowState(windowState() & ~Qt::WindowMaximized);
    setGeometry(normal);
    if (maximized || !holds)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void Frame::closeEvent(QCloseEvent* e)
{
    if (m_closeGuard && !m_closeGuard()) {
        e->ignore();
        return;
    }
    emit quitting();
    // Every window closes first, each saving its own layout.
    for (Window* w : Window::openWindows()) {
        w->Close();
        if (!w->isClosed()) {
            e->ignore();
            return;
        }
    }
    e->accept();
}

// ---- Window -----------------------------------------------------------------------

Window::Window(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

Window::~Window() = default;

void Window::setTitle(const QString& t)
{
    m_title = t;
    // The sub-window's title bar, and the frame's title while the sub-window is maximized,
    // follow this text (see open) and read the doubled marks back as the text "[*]".
    QString escaped = t;
    escaped.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(escaped);
}

int Window::Top() const
{
    return m_sub ? m_sub->y() : y();
}

int Window::Left() const
{
    return m_sub ? m_sub->x() : x();
}

void Window::setTop(int top)
{
    if (m_sub)
        m_sub->move(m_sub->x(), top);
    else
        move(x(), top);
}

void Window::setLeft(int left)
{
    if (m_sub)
        m_sub->move(left, m_sub->y());
    else
        move(left, y());
}

// The frame of a sub-window (title bar and borders) is its contents margins, known also
// before it is shown; its layout places the window inside only later, so both sizes are
// set here and read back at once.
void Window::setHeight(int h)
{
    h = std::clamp(h, minimumHeight(), maximumHeight());
    if (m_sub) {
        // The frame's own size is the content plus its margins (title bar and borders);
        // the content's current size is not reliable before the frame is first shown.
        m_sub->ensurePolished();
        const QMargins m = m_sub->contentsMargins();
        m_sub->resize(m_sub->width(), h + m.top() + m.bottom());
    }
    resize(width(), h);
}

void Window::setWidth(int w)
{
    w = std::clamp(w, minimumWidth(), maximumWidth());
    if (m_sub) {
        m_sub->ensurePolished();
        const QMargins m = m_sub->contentsMargins();
        m_sub->resize(w + m.left() + m.right(), m_sub->height());
    }
    resize(w, height());
}

Window* Window::open(Window* w)
{
    QMdiArea* area = Frame::get()->area();
    auto* sub = new QMdiSubWindow;
    sub->setWidget(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setOption(QMdiSubWindow::RubberBandResize, false);
    w->m_sub = sub;
    area->addSubWindow(sub);
    // The frame starts at the window's designed size: the content plus the title bar and borders.
    sub->ensurePolished();
    const QSize content = w->size().expandedTo(w->minimumSize());
    const QMargins m = sub->contentsMargins();
    sub->resize(content.width() + m.left() + m.right(), content.height() + m.top() + m.bottom());
    // The window's maximum size holds for its frame too, so that no drag makes the frame
    // larger than the content it can show.
    const QSize most = w->maximumSize();
    sub->setMaximumSize(most.width() >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : most.width() + m.left() + m.right(),
                        most.height() >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : most.height() + m.top() + m.bottom());
    sub->move(100, 100);
    QObject::connect(w, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    sub->setWindowTitle(w->windowTitle());

    w->m_opening = true;
    Guard([&] { w->Event_Open(); });
    w->m_opening = false;
    w->m_opened = true;
    if (w->m_closeRequestedWhileOpening) {
        // Closed inside its own Open handler: nothing is shown and no layout is written.
        w->m_closed = true;
        sub->hide();
        sub->deleteLater();
        return w;
    }
    // A window whose place falls outside the frame's area is brought inside by the least
    // move (while the frame is on screen and its area has its real size).
    if (area->isVisible()) {
        const QSize room = area->viewport()->size();
        sub->move(leastMove(sub->x(), sub->width(), room.width()), leastMove(sub->y(), sub->height(), room.height()));
    }
    sub->show();
    area->setActiveSubWindow(sub);
    return w;
}

QList<Window*> Window::openWindows()
{
    QList<Window*> out;
    for (Window* w : liveWindows())
        if (!w->m_opening)
            out << w;
    return out;
}

QList<Window*> Window::liveWindows()
{
    QList<Window*> out;
    if (!Frame::exists())
        return out;
    const auto subs = Frame::get()->area()->subWindowList(QMdiArea::StackingOrder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto* w = qobject_cast<Window*>((*it)->widget()); w && !w->m_closed && (w->m_opening || !(*it)->isHidden()))
            out << w;
    return out;
}

void Window::Show()
{
    if (m_closed)
        return;
    if (m_sub) {
        m_sub->show();
        m_sub->raise();
        Frame::get()->area()->setActiveSubWindow(m_sub);
    } else {
        show();
        raise();
    }
}

void Window::Close()
{
    if (m_closed)
        return;
    if (m_opening) {
        m_closeRequestedWhileOpening = true;
        return;
    }
    if (m_sub)
        m_sub->close();
    else
        QWidget::close();
}

void Window::closeEvent(QCloseEvent* e)
{
    if (m_closed) {
        e->accept();
        return;
    }
    bool cancel = false;
    Guard([&] { cancel = CancelClose(); });
    if (cancel) {
        e->ignore();
        return;
    }
    Guard([&] { Event_Close(); });
    m_closed = true;
    e->accept();
}

void Window::setDefaultButton(QPushButton* b)
{
    m_default = b;
    if (b)
        b->setDefault(true);
}

void Window::setCancelButton(QPushButton* b)
{
    m_cancel = b;
}

void Window::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_default && m_default->isEnabled()
        && m_default->isVisible()) {
        m_default->click();
        return;
    }
    if (e->key() == Qt::Key_Escape && m_cancel && m_cancel->isEnabled() && m_cancel->isVisible()) {
        m_cancel->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Window::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    applyAnchors();
    if (m_opened)
        Guard([&] { Event_Resized(); });
}

void Window::setDesignSize(int width, int height)
{
    m_design = QSize(width, height);
}

void Window::anchor(QWidget* control, Qt::Edges edges)
{
    place(control, control->geometry(), edges);
}

void Window::place(QWidget* control, const QRect& design, Qt::Edges edges)
{
    control->setGeometry(design);
    for (Anchored& a : m_anchored)
        if (a.control == control) {
            a.design = design;
            a.edges = edges;
            return;
        }
    m_anchored.push_back({control, design, edges});
}

QRect Window::designOf(QWidget* control) const
{
    for (const Anchored& a : m_anchored)
        if (a.control == control)
            return a.design;
    return control->geometry();
}

void Window::moveDesign(QWidget* control, const QRect& design)
{
    for (Anchored& a : m_anchored)
        if (a.control == control) {
            a.design = design;
            applyAnchors();
            return;
        }
    control->setGeometry(design);
}

void Window::applyAnchors()
{
    if (!m_design.isValid())
        return;
    const int dx = width() - m_design.width();
    const int dy = height() - m_design.height();
    for (const Anchored& a : m_anchored) {
        QRect r = a.design;
        if (a.edges & Qt::RightEdge) {
            if (a.edges & Qt::LeftEdge)
                r.setWidth(r.width() + dx);
            else
                r.translate(dx, 0);
        }
        if (a.edges & Qt::BottomEdge) {
            if (a.edges & Qt::TopEdge)
                r.setHeight(r.height() + dy);
            else
                r.translate(0, dy);
        }
        a.control->setGeometry(r);
    }
}

} // namespace corvella
