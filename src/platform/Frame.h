#pragma once
// The one frame window: the menu bar and the MDI area that holds every window.
#include <QMainWindow>
#include <QPointer>
#include <vector>

class QMdiArea;
class QMdiSubWindow;

namespace corvella {

class Frame : public QMainWindow {
    Q_OBJECT
public:
    // The frame, created on first use.
    static Frame* get();
    static bool exists();
    QMdiArea* area() const { return m_area; }

protected:
    void closeEvent(QCloseEvent* e) override;

signals:
    // Emitted when the user asks the application to quit, before windows close.
    void quitting();

private:
    friend class Window;
    friend class SubWindow;
    Frame();
    // After a window closes, the window that was active before it comes to the front.
    void activatePrevious(QMdiSubWindow* closing);
    QMdiArea* m_area;
    std::vector<QPointer<QMdiSubWindow>> m_history;   // least recently active first
};

} // namespace corvella
