#pragma once
// Daily Revenue: deliveries and revenue per date, with the weekday.
#include "reports/PeriodRevenue.h"

namespace corvella {

class Daily : public PeriodRevenue {
    Q_OBJECT
public:
    Daily();
    QString className() const override { return QStringLiteral("Daily"); }
    void LoadDays() { Load(); }
    DrillDownRequest DrillDownOf(int row) const override;

protected:
    void LoadRows() override;
    bool NumericColumn(int column, int* source) const override;
};

} // namespace corvella
