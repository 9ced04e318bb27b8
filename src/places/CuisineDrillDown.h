#pragma once
// The Cuisine Drill Down window: the restaurants of one cuisine, one row per restaurant
// name ranked by average tip, with four totals under the list; a new window for each use.
#include "places/TipSummary.h"

namespace corvella {

class CuisineDrillDown : public TipSummaryWindow {
    Q_OBJECT
public:
    CuisineDrillDown();
    QString className() const override { return QStringLiteral("CuisineDrillDown"); }

    // The app the window was loaded with, 0 for all apps.
    qint64 AppID = 0;

    Label* lbTotalRevenue = nullptr;
    Label* lbAverageTip = nullptr;
    Label* lbTotalTips = nullptr;
    Label* lbTotalDeliveries = nullptr;

    // Lists the restaurants of the cuisine (0: of every cuisine) for the app (0: every app).
    void LoadRestaurants(qint64 cuisineID, qint64 appID);

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void theList_DoubleClick();
    void RestoreSize();
    void SaveSize();
    WindowLayout StateLayout() const;
};

} // namespace corvella
