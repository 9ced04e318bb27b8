#pragma once
// The About window: the product's name, its version and a way to its home page.
#include "platform/Controls.h"
#include "platform/Window.h"

#include <QPushButton>

namespace corvella {

class About : public Window {
    Q_OBJECT
public:
    About();
    QString className() const override { return QStringLiteral("About"); }

    Label* lbCopyright = nullptr;
    QPushButton* pbApp = nullptr;
    Label* lbVersion = nullptr;

    void pbApp_Action();

protected:
    void Event_Open() override;
};

} // namespace corvella
