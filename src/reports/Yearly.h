#pragma once
// Yearly Revenue: deliveries and revenue per year.
#include "reports/PeriodRevenue.h"

namespace corvella {

class Yearly : public PeriodRevenue {
    Q_OBJECT
public:
    Yearly();
    QString className() const override { return QStringLiteral("Yearly"); }
    void LoadYears() { Load(); }
    DrillDownRequest DrillDownOf(int row) const override;

protected:
    void LoadRows() override;
    bool NumericColumn(int column, int* source) const override;
};

} // namespace corvella
