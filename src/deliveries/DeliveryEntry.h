#pragma once
// The Delivery Entry form: adds one delivery or rewrites one.
//
// Openers: to add, set Mode "Add", put the day into tfDate and Show(); to edit, set dbID,
// Mode "Edit", Show() and LoadRecord(). The quick-add dialogs hand a new building or
// restaurant back through LoadBuildings / LoadRestaurants.
#include "platform/Controls.h"
#include "platform/Window.h"
#include "store/Database.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRect>

namespace corvella {

class ListBox;

class DeliveryEntry : public Window {
    Q_OBJECT
public:
    DeliveryEntry();
    QString className() const override { return QStringLiteral("DeliveryEntry"); }

    // Set by the opener before it shows the form: "Add", or "Edit" with dbID. A form with
    // no Mode (reopened at start, or made by a quick-add dialog) saves as "Add".
    QString Mode;
    qint64 dbID = 0;
    Database db;

    Label* lbDate = nullptr;
    TextField* tfDate = nullptr;
    Label* lbTime = nullptr;
    TextField* tfTime = nullptr;
    Label* lbBuilding = nullptr;
    PopupMenu* pmBuildings = nullptr;
    Label* lbComments = nullptr;
    TextArea* taComments = nullptr;
    QPushButton* pbSave = nullptr;
    Label* lbName = nullptr;
    TextField* tfName = nullptr;
    Label* lbAddress = nullptr;
    TextField* tfAddress = nullptr;
    Label* lbRestaurant = nullptr;
    PopupMenu* pmRestaurants = nullptr;
    Label* lbApp = nullptr;
    Label* lbPay = nullptr;
    MoneyField* tfPay = nullptr;
    Label* lbTip_App = nullptr;
    MoneyField* tfTip_App = nullptr;
    Label* lbTip_Cash = nullptr;
    MoneyField* tfTip_Cash = nullptr;
    Label* lbTotal_Tip = nullptr;
    Label* lbTotal_Revenue = nullptr;
    QPushButton* pbAddBuilding = nullptr;
    QPushButton* pbAddRestaurant = nullptr;
    ListBox* listApps = nullptr;
    Label* lbTip_Total2 = nullptr;
    Label* lbTotal_Revenue2 = nullptr;
    QCheckBox* cbReconPay = nullptr;
    QCheckBox* cbReconTip = nullptr;
    Label* lbDate1 = nullptr;
    Label* lbDate2 = nullptr;

    // Refill a popup and select the row selectID (0: the "House" building / the first
    // restaurant; an unknown ID: the first row).
    void LoadBuildings(qint64 selectID);
    void LoadRestaurants(qint64 selectID);
    // Fills the form from the delivery dbID; beeps when it no longer exists. A building,
    // restaurant or app that is no longer stored shows as none chosen and is kept for this
    // delivery: a save of it that leaves its popup or the app list alone writes the stored
    // ID back, while a save as a new delivery ("Add" with the form still open) asks for one.
    void LoadRecord();
    void ClearFields();
    // Stores the form; true when the delivery was stored. A date, time or amount that does
    // not read, or a total too large to keep to the cent, is refused (beep, message, focus
    // in the field) before anything is written. A failed save keeps everything typed, beeps
    // and says what went wrong.
    bool SaveRecord();
    void UpdateTotalRevenue();
    void SaveSize();
    void RestoreSize();

    // The "Save" button: recompute pending totals, store, and close once stored.
    void pbSave_Action();
    void tfAddress_KeyUp(const QString& key);

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    // The total tip and the revenue. While the three amounts are those of the loaded
    // delivery, the stored totals; otherwise the tips added and rounded to the cent, and
    // the pay added to that total tip, rounded again. A total too large to keep to the cent
    // is left as it is (unrounded): saving refuses it. Stored totals are kept whatever they are.
    struct Totals {
        double tip = 0;
        double revenue = 0;
        bool stored = false;
    };
    Totals totals(double pay, double tipApp, double tipCash) const;
    void createControls();
    bool saveFailed(const QString& why);
    bool saveRefused(const Database& db);
    bool m_moneyPending = false;     // a money field changed since the totals were last computed
    std::optional<Totals> m_storedTotals;   // those of the loaded delivery
};

} // namespace corvella
