#pragma once
// Postmates Totals: the payouts (deposits with the fees withheld from them) and the
// deliveries of the app named "Postmates", each added to the historical total kept in
// the settings.
#include "platform/Controls.h"
#include "platform/Window.h"
#include "store/Database.h"

#include <QPushButton>

namespace corvella {

class PostMatesTotals : public Window {
    Q_OBJECT
public:
    PostMatesTotals();
    QString className() const override { return QStringLiteral("PostMatesTotals"); }

    Database db;

    Label* Label1 = nullptr;
    Label* lbPayouts = nullptr;
    Label* Label3 = nullptr;
    Label* lbDeliveries = nullptr;
    QPushButton* pbRefresh = nullptr;

    // Recomputes and shows both figures.
    void UpdateTotals();

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void pbRefresh_Action();
    void RestoreSize();
    void SaveSize();
};

} // namespace corvella
