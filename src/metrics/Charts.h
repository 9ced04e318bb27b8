#pragma once
// The Charts window: one metric month by month (or every expense by category) for all
// apps or one app, written as a chart page and shown in the window or the default browser.
#include "platform/Controls.h"
#include "platform/Window.h"
#include "store/Database.h"
#include "store/WindowState.h"

#include <QPushButton>
#include <QSize>
#include <QTimer>

namespace corvella {

class ChartView;

class Charts : public Window {
    Q_OBJECT
public:
    Charts();
    QString className() const override { return QStringLiteral("Charts"); }

    Database db;
    bool DoneLoading = false;
    // The text of the last chart page.
    QString ChartHTML;
    // The chart page's file, "Corvella-Chart.html" in the application data folder.
    QString fChartFile;

    // Draws the chart of the chosen metric and app at the viewer's size: writes the page
    // into the chart file, then shows it in the viewer or, by the user's setting, in the
    // default browser. Reports its own failures.
    void MakeChartMonthly();
    // Assembles the chart page from the data rows, the options and the chart kind ("bar" or
    // "pie") into ChartHTML.
    void AssignHTMLMonthly(const QString& data, const QString& options, const QString& kind);

    // Controls, named as the window creates them.
    ChartView* htmlChartMonthly = nullptr;
    QPushButton* pbHelp = nullptr;
    Label* lbMonthlyMetric = nullptr;
    PopupMenu* pmMetric = nullptr;
    Label* lbMonthlyApp = nullptr;
    PopupMenu* pmApp = nullptr;

protected:
    void Event_Open() override;
    void Event_Close() override;
    void Event_Resized() override;

private:
    void htmlChartMonthly_Error(int number, const QString& message);
    void pmMetric_Change();
    void pmApp_Change();
    void pbHelp_Action();

    void RestoreSize();
    void SaveSize();
    WindowLayout layout() const;

    void resizeSettled();

    // The window size when it finished opening, then after each drawing for a resize: a
    // resize that ends where it began (as the one that comes with showing the window) draws
    // nothing.
    QSize m_knownSize;
    // Restarted by every resize event: the chart is drawn once the size has stayed still for
    // its interval, so the many resize events of one drag make one drawing at the final size.
    QTimer m_resizeSettle;
};

} // namespace corvella
