#pragma once
// Monthly Revenue: deliveries and revenue per month ("YYYY-MM").
#include "reports/PeriodRevenue.h"

namespace corvella {

class Monthly : public PeriodRevenue {
    Q_OBJECT
public:
    Monthly();
    QString className() const override { return QStringLiteral("Monthly"); }
    void LoadMonths() { Load(); }
    DrillDownRequest DrillDownOf(int row) const override;

protected:
    void LoadRows() override;
    bool NumericColumn(int column, int* source) const override;
};

} // namespace corvella
