#pragma once
// The Drill Down window: the deliveries behind one row of a report; a new window for each opening.
//
//     auto* d = static_cast<DrillDown*>(Window::open(new DrillDown));
//     d->Show();
//     d->setTitle("Drill Down - " + rowText + " - " + appText);
//     d->LoadDeliveries(0, "Weekly", firstDay, appTag, lastDay);
#include "platform/Window.h"
#include "store/Database.h"

namespace corvella {

class ListBox;

class DrillDown : public Window {
    Q_OBJECT
public:
    DrillDown();
    QString className() const override { return QStringLiteral("DrillDown"); }

    Database db;
    ListBox* theList = nullptr;
    // False while the window opens; true once it is set up.
    bool DoneLoading = false;

    // Fills the list with the deliveries behind a report row: kind is one of "Restaurant",
    // "Building", "Aces", "Stiffs", "Daily", "Weekly", "Monthly", "Quarterly", "Yearly";
    // key is that kind's key, and for "Weekly" and "Quarterly" the first day of the period,
    // with toDate its last day; appID "0" means every app. selectID selects that delivery.
    // An empty "Building" or "Restaurant" key lists the deliveries whose place is gone.
    void LoadDeliveries(qint64 selectID, const QString& kind, const QString& key, const QString& appID,
                        const QString& toDate = QString());

    void RestoreSize();
    void SaveSize();

protected:
    void Event_Open() override;
    void Event_Close() override;
};

} // namespace corvella
