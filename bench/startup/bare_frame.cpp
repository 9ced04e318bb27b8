// The start-up bench's yardstick: a bare QMainWindow holding a QMdiArea, linked with Qt
// Widgets only. It ends the moment its first frame is painted.
#include "EndAtFirstPaint.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>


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
