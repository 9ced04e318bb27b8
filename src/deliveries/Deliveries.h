#pragma once
// The Deliveries window: the deliveries of one day, or every delivery not yet reconciled,
// with totals per app, day stepping, the reconciliation toggles and the delivery commands.
#include "platform/Controls.h"
#include "platform/ListBox.h"
#include "platform/Window.h"
#include "platform/XDate.h"
#include "store/Database.h"
#include "store/WindowState.h"

#include <QGroupBox>
#include <QPushButton>
#include <vector>

namespace corvella {

class Deliveries : public Window {
    Q_OBJECT
public:
    Deliveries();
    QString className() const override { return QStringLiteral("Deliveries"); }

    // The day shown in day mode, "YYYY-MM-DD".
    QString StartDate;
    Database db;
    // The "Reconciled Today" sums of the pay and in-app tips switched in this window.
    double ReconPay = 0;
    double ReconTips = 0;
    // The day the date picker opens on, and the day last picked there.
    XDate SelectedDate;

    // Refills both lists: the day in StartDate, or every unreconciled delivery; then
    // selects the delivery selectID (0: the last row).
    void LoadDeliveries(qint64 selectID, bool notReconciled);
    // The app rows and the "Total" row of listTotals.
    void SetupTotalsList();
    // Shows today in the day controls; loads nothing.
    void SetDate();

    // Controls, named as the window creates them.
    ListBox* theList = nullptr;
    QPushButton* pbAddDelivery = nullptr;
    QPushButton* pbEditDelivery = nullptr;
    ListBox* listTotals = nullptr;
    QPushButton* pbDeleteDelivery = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    Label* lbReconPay = nullptr;
    Label* lbReconTips = nullptr;
    QPushButton* pbClear = nullptr;
    Label* lbReconTotal = nullptr;
    QPushButton* pbToday = nullptr;
    QPushButton* pbBack = nullptr;
    QPushButton* pbForward = nullptr;
    QPushButton* pbPickStartDate = nullptr;
    TextField* tfDate = nullptr;
    Label* lbDayOfWeek = nullptr;
    QPushButton* pbRecon = nullptr;

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    // Handlers of the window's controls.
    void theList_DoubleClick();
    void theList_CellClick(int row, int column);
    void pbAddDelivery_Action();
    void pbEditDelivery_Action();
    void pbDeleteDelivery_Action();
    void pbClear_Action();
    void pbToday_Action();
    void pbBack_Action();
    void pbForward_Action();
    void pbPickStartDate_Action();
    void pbRecon_Action();

    void RestoreSize();
    void SaveSize();
    void AdjustForMac();
    WindowLayout layout() const;

    // Puts the given day into StartDate, tfDate and lbDayOfWeek.
    void SetDayControls(const XDate& day);
    // The same, then loads that day.
    void ShowDay(const XDate& day);
    // Switches the flag of a row's "Pay Recon" (13) or "Tip Recon" (14) cell.
    void ToggleRecon(int row, int column);
    void UpdateReconLabels();

    void place(QWidget* control, int left, int top, int width, int height, bool aLeft, bool aTop,
               bool aRight, bool aBottom);
};

} // namespace corvella
