#pragma once
// Make Deposit: records one payout received from an app, then makes the Deposit Tracker
// reload and closes. Opened by the tracker's "Make" button, next to the tracker.
#include "platform/Controls.h"
#include "platform/Window.h"
#include "store/Database.h"

#include <QPushButton>

namespace corvella {

class ListBox;
class MoneyField;

class EnterDeposit : public Window {
    Q_OBJECT
public:
    EnterDeposit();
    QString className() const override { return QStringLiteral("EnterDeposit"); }

    Database db;

    Label* lbDate = nullptr;
    TextField* tfDate = nullptr;
    Label* lbAmount = nullptr;
    MoneyField* tfAmount = nullptr;
    Label* lbApp = nullptr;
    ListBox* listApps = nullptr;
    QPushButton* pbSave = nullptr;

    // Puts today's date into tfDate.
    void SetDate();

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void pbSave_Action();
    void RestoreSize();
    void SaveSize();
};

} // namespace corvella
