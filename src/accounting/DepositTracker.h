#pragma once
// The Deposit Tracker: the deposits not yet reconciled, oldest first, with their total;
// marks one reconciled at a time and opens Make Deposit to record a new one.
#include "platform/Controls.h"
#include "platform/Window.h"
#include "store/Database.h"
#include "store/WindowState.h"

#include <QPushButton>

namespace corvella {

class ListBox;

class DepositTracker : public Window {
    Q_OBJECT
public:
    DepositTracker();
    QString className() const override { return QStringLiteral("DepositTracker"); }

    Database db;

    QPushButton* pbReconcile = nullptr;
    ListBox* theList = nullptr;
    Label* lbTotal = nullptr;
    QPushButton* pbMakeDeposit = nullptr;
    QPushButton* pbHelp = nullptr;

    // Refills the list with the open deposits, writes their total and selects the first.
    void LoadDeposits();

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void pbReconcile_Action();
    void pbMakeDeposit_Action();
    void pbHelp_Action();
    void RestoreSize();
    void SaveSize();
    WindowLayout layout() const;
};

} // namespace corvella
