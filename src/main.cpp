// The program: the application, the frame with its menu bar, start-up, the event loop
// and the record written at quit.
#include "platform/Frame.h"
#include "shell/App.h"

#include <QApplication>
#include <exception>

namespace {

// No failure ends the program: whatever escapes an event handler stops there.
class CorvellaApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            return false;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The chart web module, loaded when the Charts window first needs it, shares its drawing
    // context with the windows; this must be said before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    CorvellaApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvella"));
    QApplication::setApplicationVersion(QStringLiteral(CORVELLA_VERSION));

    corvella::App app;
    bool running = false;
    // Quitting closes the frame, whose windows close first (each saving its layout);
    // once the frame is gone the event loop ends.
    app.quitHook = [&running] {
        if (running)
            corvella::Frame::get()->close();
    };

    corvella::Frame* frame = corvella::Frame::get();
    frame->show();
    app.Event_Open();
    if (app.quitRequested())
        return 0;

    running = true;
    const int rc = qapp.exec();
    app.Event_Close();
    return rc;
}
