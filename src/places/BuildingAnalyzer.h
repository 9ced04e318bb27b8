#pragma once
// The Building Analyzer window: one row per building delivered to, ranked by average tip,
// for all apps or one, hiding the buildings with fewer deliveries than a chosen minimum.
#include "places/TipSummary.h"

namespace corvella {

class BuildingAnalyzer : public PlaceAnalyzer {
    Q_OBJECT
public:
    BuildingAnalyzer();
    QString className() const override { return QStringLiteral("BuildingAnalyzer"); }

    // Rebuilds the list with the app and minimum chosen now (also Refresh Top Window).
    void LoadBuildings();
    void Reload() override { LoadBuildings(); }

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void theList_DoubleClick();
    void RestoreSize();
    void SaveSize();
};

} // namespace corvella
