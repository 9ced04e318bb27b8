#pragma once
// The one frame window: the menu bar and the MDI area that holds every window.
#include <QMainWindow>
#include <QRect>
#include <functional>

class QMdiArea;

namespace corvella {

class Frame : public QMainWindow {
    Q_OBJECT
public:
    // The frame, created on first use.
    static Frame* get();
    static bool exists();
    QMdiArea* area() const { return m_area; }

    // The bounds to keep for the next start: the frame's normal geometry, also while it is
    // maximized.
    QRect keptBounds() const;
    // Puts the frame where an earlier session left it, maximized when it was. Bounds of a
    // size the screen's available area cannot hold, or none, give that whole area, maximized.
    // Bounds partly off the screen are brought onto it by the least move, and bounds smaller
    // than the supplied layout needs are raised to that.
    void restoreBounds(const QRect& bounds, bool maximized);
    // Asked first when the frame is asked to close: false keeps it open, with every window.
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

protected:
    void closeEvent(QCloseEvent* e) override;

signals:
    // Emitted when the user asks the application to quit, before windows close.
    void quitting();

private:
    // The frame's area never gets smaller than the supplied window layout fills (its widest
    // window, Drill Down at its minimum width, and its lowest, Charts), unless the screen's
    // available area is smaller.
    static constexpr int kLayoutAreaWidth = 1318;
    static constexpr int kLayoutAreaHeight = 745;

    Frame();
    QMdiArea* m_area;
    std::function<bool()> m_closeGuard;
};

} // namespace corvella
