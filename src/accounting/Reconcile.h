#pragma once
// The Reconcile window: for every app, the pay, in-app tips and bonuses not yet
// reconciled, with a total per app and a grand total.
//
// A query the database refuses is said once, with its reason, and the figures shown stay.
// Other failures reach the caller (the shell's Refresh Top Window reports it; the window's
// own events absorb it). Saving the geometry catches, and beeps; a failed restore is ignored.
#include "platform/Controls.h"
#include "platform/Window.h"
#include "store/Database.h"
#include "store/WindowState.h"

#include <QPushButton>

namespace corvella {

class ListBox;

class Reconcile : public Window {
    Q_OBJECT
public:
    Reconcile();
    QString className() const override { return QStringLiteral("Reconcile"); }

    Database db;

    QPushButton* pbRefresh = nullptr;
    ListBox* theList = nullptr;
    Label* lbTotal = nullptr;
    QPushButton* pbMakeDeposit = nullptr;

    // Rebuilds the rows and the grand total from the database.
    void UpdateTotals();

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void pbRefresh_Action();
    void RestoreSize();
    void SaveSize();
    WindowLayout layout() const;
};

} // namespace corvella
