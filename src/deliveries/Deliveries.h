#pragma once
// The Deliveries window: the deliveries of one day, or every delivery not yet reconciled,
// with totals per app.
#include "platform/Window.h"
#include "store/Database.h"

namespace corvella {

class Deliveries : public Window {
    Q_OBJECT
public:
    Deliveries();
    QString className() const override { return QStringLiteral("Deliveries"); }

    // The day shown in day mode, "YYYY-MM-DD".
    QString StartDate;
    Database db;

    // Refills both lists: the day in StartDate, or every unreconciled delivery; then
    // selects the delivery selectID (0: the last row).
    void LoadDeliveries(qint64 selectID, bool notReconciled);

protected:
    void Event_Open() override;
    void Event_Close() override;
};

} // namespace corvella
