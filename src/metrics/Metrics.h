#pragma once
// The Metrics window: the working figures of a date range for all apps or one app
// (totals, rates per hour, per day and per delivery, expenses and profit).
#include "platform/Controls.h"
#include "platform/Window.h"
#include "platform/XDate.h"
#include "store/Database.h"
#include "store/WindowState.h"

#include <QFrame>
#include <QPushButton>

namespace corvella {

class Metrics : public Window {
    Q_OBJECT
public:
    Metrics();
    QString className() const override { return QStringLiteral("Metrics"); }

    Database db;
    // The day the date picker opens on at the next pick: now at opening, then the last pick.
    XDate SelectedDate;
    bool DoneLoading = false;

    // Computes every figure for the range in the date fields and the chosen app and writes
    // the result labels. Reports its own failures; a failure leaves every label as it was.
    void DoTotals();

    // Controls, named as the window creates them.
    Label* lbStartDate = nullptr;
    TextField* tfStartDate = nullptr;
    QPushButton* pbPickStartDate = nullptr;
    Label* lbEndDate = nullptr;
    TextField* tfEndDate = nullptr;
    QPushButton* pbPickEndDate = nullptr;
    Label* lbApp = nullptr;
    PopupMenu* pmApp = nullptr;
    QPushButton* pbHelp = nullptr;
    QFrame* Line1 = nullptr;

    Label* lbDeliveries = nullptr;
    Label* lbRevenue = nullptr;
    Label* lbRevenuePerDelivery = nullptr;
    Label* lbProfitPerDelivery = nullptr;
    Label* lbHours = nullptr;
    Label* lbDollarsPerHour = nullptr;
    Label* lbDeliveriesPerHour = nullptr;
    Label* lbDaysWorked = nullptr;
    Label* lbDeliveriesPerDay = nullptr;
    Label* lbRevenuePerDay = nullptr;
    Label* lbProfitPerDay = nullptr;
    Label* lbHoursPerDay = nullptr;
    Label* lbAverageTipSize = nullptr;
    Label* lbCashTips = nullptr;
    Label* lbExpenses = nullptr;
    Label* lbExpensesPerHour = nullptr;
    Label* lbExpensesPerDelivery = nullptr;
    Label* lbProfit = nullptr;
    Label* lbProfitPerHour = nullptr;
    Label* lbIncomeFromPay = nullptr;
    Label* lbIncomeFromTips = nullptr;
    Label* lbIncomeFromBonuses = nullptr;
    Label* lbDeliveryPayPerHour = nullptr;
    Label* lbTipPayPerHour = nullptr;
    Label* lbBonusPayPerHour = nullptr;
    Label* lbPercentTipping = nullptr;
    Label* lbAverageTip = nullptr;

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void tfEndDate_TextChange(TextField* field);
    void tfStartDate_TextChange(TextField* field);
    void pbPickStartDate_Action();
    void pbPickEndDate_Action();
    void pmApp_Change();
    void pbHelp_Action();

    void RestoreSize();
    void SaveSize();
    void AdjustForMac();
    WindowLayout layout() const;

    // The date rule of both date fields.
    void DateChanged(TextField* field);
    // Lets the picker choose a day for field.
    void PickDate(TextField* field, const QString& failureMessage);

    // Whether the labels show figures computed since the window opened.
    bool m_computed = false;
};

} // namespace corvella
