#pragma once
// Enter New Restaurant: adds one restaurant from Delivery Entry and hands it back to the form.
#include "platform/Controls.h"
#include "platform/Window.h"
#include "store/Database.h"

#include <QPushButton>

namespace corvella {

class EnterRestaurant : public Window {
    Q_OBJECT
public:
    EnterRestaurant();
    QString className() const override { return QStringLiteral("EnterRestaurant"); }

    Database db;
    Label* lbName = nullptr;
    TextField* tfName = nullptr;
    Label* lbCuisine = nullptr;
    PopupMenu* pmCuisine = nullptr;
    QPushButton* pbSave = nullptr;

    void pbSave_Action();

protected:
    void Event_Open() override;
};

} // namespace corvella
