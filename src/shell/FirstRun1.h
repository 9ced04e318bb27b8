#pragma once
// The Sample Data window: tells the user that the data are samples and how to remove them.
#include "platform/Controls.h"
#include "platform/Window.h"

namespace corvella {

class FirstRun1 : public Window {
    Q_OBJECT
public:
    FirstRun1();
    QString className() const override { return QStringLiteral("FirstRun1"); }

    Label* Label1 = nullptr;

    void AdjustForMac();

protected:
    void Event_Open() override;
};

} // namespace corvella
