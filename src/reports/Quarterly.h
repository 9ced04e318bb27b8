#pragma once
// Quarterly Revenue: deliveries and revenue per calendar quarter, keyed "1Q15"; a hidden
// column numbers the quarters in time order and sorts the Quarter column.
#include "reports/PeriodRevenue.h"

namespace corvella {

class Quarterly : public PeriodRevenue {
    Q_OBJECT
public:
    Quarterly();
    QString className() const override { return QStringLiteral("Quarterly"); }
    void LoadQuarters() { Load(); }
    DrillDownRequest DrillDownOf(int row) const override;

protected:
    void LoadRows() override;
    bool NumericColumn(int column, int* source) const override;
};

} // namespace corvella
