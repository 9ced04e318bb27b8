#pragma once
// The chart view's web module: the one piece of the program that uses Qt WebEngine. It is a
// shared module, "corvella_chartweb" (libcorvella_chartweb.so beside the program), that the
// Charts window loads the first time it shows a page in a web view; nothing else links or
// loads Qt WebEngine, so start-up maps none of it.
//
// The module exports one C function, named by kChartWebEntry, of type ChartWebEntry: it makes
// a web view as a child of `parent` and returns it, or nullptr. The view is a QWidget owned
// by its parent; deleting the widget ends the view. Everything here is header-only, so that
// the module needs nothing of the program but Qt.
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace corvella {

// What the view tells its owner.
struct ChartWebEvents {
    // A page that could not be loaded: the error number and the engine's message.
    std::function<void(int number, const QString& message)> loadFailed;
    // After each page has loaded: whether its charting library's loader could be loaded
    // (false without a network connection).
    std::function<void(bool found)> libraryChecked;
};

class ChartWebView {
public:
    virtual ~ChartWebView() = default;
    // The view's widget, created disabled: the chart takes no input.
    virtual QWidget* widget() = 0;
    // Shows the page at url (a file URL). The view goes to no other page: any other
    // navigation, the page's own included, is refused.
    virtual void load(const QUrl& url) = 0;
};

using ChartWebEntry = ChartWebView* (*)(QWidget* parent, const ChartWebEvents& events);
inline constexpr const char kChartWebEntry[] = "corvella_chart_web_view";
inline constexpr const char kChartWebModule[] = "corvella_chartweb";

} // namespace corvella
