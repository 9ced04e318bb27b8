#pragma once
// Enter New Building: adds one building from Delivery Entry and hands it back to the form.
#include "platform/Controls.h"
#include "platform/Window.h"
#include "store/Database.h"

#include <QPushButton>

namespace corvella {

class EnterBuilding : public Window {
    Q_OBJECT
public:
    EnterBuilding();
    QString className() const override { return QStringLiteral("EnterBuilding"); }

    Database db;
    Label* lbName = nullptr;
    TextField* tfName = nullptr;
    Label* lbAddress = nullptr;
    TextField* tfAddress = nullptr;
    QPushButton* pbSave = nullptr;

    void pbSave_Action();

protected:
    void Event_Open() override;
};

} // namespace corvella
