#pragma once
// Fixture rows shared by the Charts and Metrics tests.
#include <QString>

namespace corvella::metricstest {

// One delivery of a day; its tip total and revenue follow from its pay and tips.
inline QString delivery(const QString& date, int app, double pay, double tipApp, double tipCash)
{
    return QStringLiteral("INSERT INTO Delivery (Date, Time, Name, App_ID, Pay, Tip_App, Tip_Cash, Tip_Total, Revenue) "
                          "VALUES ('%1', '1200', 'Customer', %2, %3, %4, %5, %6, %7);\n")
        .arg(date)
        .arg(app)
        .arg(pay, 0, 'g', 17)
        .arg(tipApp, 0, 'g', 17)
        .arg(tipCash, 0, 'g', 17)
        .arg(tipApp + tipCash, 0, 'g', 17)
        .arg(pay + tipApp + tipCash, 0, 'g', 17);
}

} // namespace corvella::metricstest
