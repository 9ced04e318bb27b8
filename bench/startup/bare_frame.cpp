// The start-up bench's yardstick: a bare QMainWindow holding a QMdiArea, linked with Qt
// Widgets only. It ends the moment its first frame is painted.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <cstdlib>

namespace {
class EndAtFirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            std::_Exit(0);
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow frame;
    auto* area = new QMdiArea(&frame);
    frame.setCentralWidget(area);
    frame.resize(1024, 768);
    EndAtFirstPaint end;
    frame.installEventFilter(&end);
    area->viewport()->installEventFilter(&end);
    frame.show();
    return app.exec();
}
