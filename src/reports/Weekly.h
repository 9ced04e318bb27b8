#pragma once
// Weekly Revenue: every Monday-to-Sunday week from the one holding the earliest delivery
// to the one holding the latest, with its deliveries and revenue.
#include "reports/PeriodRevenue.h"

namespace corvella {

class Weekly : public PeriodRevenue {
    Q_OBJECT
public:
    Weekly();
    QString className() const override { return QStringLiteral("Weekly"); }
    void LoadWeeks() { Load(); }
    DrillDownRequest DrillDownOf(int row) const override;

protected:
    void LoadRows() override;
    bool NumericColumn(int column, int* source) const override;
    // A bonus joins the first row whose From..To range holds its date (as text).
    bool RowHolds(int row, const QString& date) const override;
};

} // namespace corvella
