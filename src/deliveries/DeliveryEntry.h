#pragma once
// The Delivery Entry form: adds one delivery or rewrites one.
#include "platform/Controls.h"
#include "platform/Window.h"
#include "store/Database.h"

namespace corvella {

class DeliveryEntry : public Window {
    Q_OBJECT
public:
    DeliveryEntry();
    QString className() const override { return QStringLiteral("DeliveryEntry"); }

    // Set by the opener before it shows the form: "Add", or "Edit" with dbID.
    QString Mode;
    qint64 dbID = 0;
    Database db;

    TextField* tfDate = nullptr;

    void LoadBuildings(qint64 selectID);
    void LoadRestaurants(qint64 selectID);
    void LoadRecord();

protected:
    void Event_Open() override;
    void Event_Close() override;
};

} // namespace corvella
