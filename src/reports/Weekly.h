#pragma once
// Weekly Revenue: every Monday-to-Sunday week from the one holding the earliest delivery
// to the one holding the latest, with its deliveries and revenue.
#include "reports/PeriodRevenue.h"

#include <utility>
#include <vector>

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
    void IndexRows() override;
    void RowAdded(int row) override;
    int FindRow(const QString& date) const override;

private:
    using Range = std::pair<QString, QString>; // From, To
    // The weeks as the merge found them, in list order.
    std::vector<Range> m_weeks;
    // The weeks follow one another without overlapping, so that one search finds the row.
    bool m_ordered = true;
    // Rows added during the merge: a one-day row holds its date only; any other is searched.
    QHash<QString, int> m_dayRows;
    std::vector<std::pair<Range, int>> m_otherRows;
};

} // namespace corvella
