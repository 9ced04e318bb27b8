#pragma once
// The one frame window: the menu bar and the MDI area that holds every window.
#include <QMainWindow>

class QMdiArea;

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
    Frame();
    QMdiArea* m_area;
};

} // namespace corvella
