#pragma once
// A window of the system: a sub-window of the frame's MDI area with the framework's
// properties (Title, Top, Left, Height, Width, minimum size) and events (Open, Close,
// CancelClose). Single-instance windows are reached through Window::instance<T>(),
// per-use windows through Window::open(new T).
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <vector>

class QMdiSubWindow;

namespace corvella {

class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    // The class name used in failure messages ("Apps", "DeliveryEntry").
    virtual QString className() const = 0;

    // The title as given, shown whole: Qt reads "[*]" in a window title as the place of its
    // unsaved-changes mark, so a title holding it (a stored name in a drill-down's title) is
    // handed to Qt with each "[*]" doubled, its escape for the text itself.
    QString Title() const { return m_title; }
    void setTitle(const QString& t);

    // Bounds of the window: Top/Left of its frame in the MDI area, Height/Width of its content.
    int Top() const;
    int Left() const;
    int Height() const { return height(); }
    int Width() const { return width(); }
    void setTop(int top);
    void setLeft(int left);
    void setHeight(int h);
    void setWidth(int w);
    int MinHeight() const { return minimumHeight(); }
    int MinWidth() const { return minimumWidth(); }

    // Brings the window to the front (showing it when hidden).
    void Show();
    // Closes the window: runs CancelClose and Close, then destroys it.
    void Close();
    bool isOpen() const { return m_opened && !m_closed; }
    bool isClosed() const { return m_closed; }

    // Return and Enter press the default button, Escape the cancel button.
    void setDefaultButton(QPushButton* b);
    void setCancelButton(QPushButton* b);

    QMdiSubWindow* subWindow() const { return m_sub; }

    // The open single instance of T, or a new one: created, opened and shown before this returns.
    // A window still running its Open handler counts as open here, so that a reference to
    // it from inside that handler reaches it rather than opening a second one.
    template <class T>
    static T* instance()
    {
        for (Window* w : liveWindows())
            if (auto* t = dynamic_cast<T*>(w); t && !t->isClosed())
                return t;
        return static_cast<T*>(open(new T));
    }
    // The open single instance of T, or nullptr.
    template <class T>
    static T* existing()
    {
        for (Window* w : liveWindows())
            if (auto* t = dynamic_cast<T*>(w); t && !t->isClosed())
                return t;
        return nullptr;
    }
    // Runs a new window's Open handler and shows it; a window that closed itself while
    // opening is not shown and writes nothing.
    static Window* open(Window* w);

    // The open windows, front to back.
    static QList<Window*> openWindows();
    // The open windows and those still opening, front to back.
    static QList<Window*> liveWindows();

protected:
    virtual void Event_Open() {}
    virtual void Event_Close() {}
    virtual bool CancelClose() { return false; }
    virtual void Event_Resized() {}

    // Controls laid out on a design size keep their distance from the window edges they
    // are anchored to; anchored to both left and right (or top and bottom) they stretch.
    void setDesignSize(int width, int height);
    void anchor(QWidget* control, Qt::Edges edges);            // from its geometry now
    void place(QWidget* control, const QRect& design, Qt::Edges edges);
    QRect designOf(QWidget* control) const;
    void moveDesign(QWidget* control, const QRect& design);    // a new design place
    void applyAnchors();

    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class Frame;
    QMdiSubWindow* m_sub = nullptr;
    QString m_title;
    bool m_opening = false;
    bool m_opened = false;
    bool m_closed = false;
    bool m_closeRequestedWhileOpening = false;
    QPointer<QPushButton> m_default, m_cancel;
    struct Anchored {
        QWidget* control;
        QRect design;
        Qt::Edges edges;
    };
    std::vector<Anchored> m_anchored;
    QSize m_design;
};

} // namespace corvella
