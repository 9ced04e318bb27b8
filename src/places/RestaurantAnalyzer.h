#pragma once
// The Restaurant Analyzer window: one row per restaurant delivered from, ranked by average
// tip, with its revenue, filtered by app, cuisine and a minimum number of deliveries.
#include "places/TipSummary.h"

#include <QPushButton>

namespace corvella {

class RestaurantAnalyzer : public PlaceAnalyzer {
    Q_OBJECT
public:
    RestaurantAnalyzer();
    QString className() const override { return QStringLiteral("RestaurantAnalyzer"); }

    Label* lbAverageTip = nullptr;
    QPushButton* pbHelp = nullptr;
    Label* lbCuisine = nullptr;
    PopupMenu* pmCuisine = nullptr;

    // Rebuilds the list and the average label with the filters chosen now (also Refresh Top Window).
    void LoadRestaurants();
    void Reload() override { LoadRestaurants(); }

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void theList_DoubleClick();
    void pbHelp_Action();
    void RestoreSize();
    void SaveSize();
};

} // namespace corvella
