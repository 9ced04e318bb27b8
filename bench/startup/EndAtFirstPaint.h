// Ends the process the moment a watched widget is first painted: the end of a start-up.
#pragma once

#include <QEvent>
#include <QObject>
#include <cstdlib>

class EndAtFirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            std::_Exit(0);
        return QObject::eventFilter(watched, event);
    }
};
