#pragma once
// The Cuisine Analyzer window: one row per cuisine with the deliveries of its restaurants,
// ranked by average tip, with revenue and the average tip over the rows listed.
#include "places/TipSummary.h"

namespace corvella {

class CuisineAnalyzer : public PlaceAnalyzer {
    Q_OBJECT
public:
    CuisineAnalyzer();
    QString className() const override { return QStringLiteral("CuisineAnalyzer"); }

    Label* lbAverageTip = nullptr;

    // Refills the list and the average label with the filters chosen now (also Refresh Top Window).
    void LoadData();
    void Reload() override { LoadData(); }

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void theList_DoubleClick();
    void RestoreSize();
    void SaveSize();
};

} // namespace corvella
