#pragma once
// The Settings window: the chart destination, the Aces and Stiffs thresholds, the Postmates
// fee and historical totals (each written to the Settings row and to its copy in module
// code the moment it changes), and the titles of the Journal's ten custom columns.
#include "platform/Controls.h"
#include "platform/Window.h"
#include "store/Database.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVariant>

namespace corvella {

class Settings : public Window {
    Q_OBJECT
public:
    Settings();
    QString className() const override { return QStringLiteral("Settings"); }

    Database db;
    // False while the controls are filled from the settings, so that filling writes nothing.
    bool DoneLoading = false;

    // Moves and widens a fixed set of controls by a few pixels (run once, when opening).
    void AdjustForMac();

    QTabWidget* TabPanel1 = nullptr;
    QGroupBox* gbCharts = nullptr;
    QCheckBox* cbSendChartsToBrowser = nullptr;
    Label* Label1 = nullptr;
    QGroupBox* gbStiff = nullptr;
    Label* Label2 = nullptr;
    Label* lbStiff = nullptr;
    TextField* tfStiff = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    Label* Label17 = nullptr;
    Label* ColumnLabels[10] = {};          // Label7 .. Label16: "Column 1:" .. "Column 10:"
    TextField* tfColumns[10] = {};         // tfColumn1 .. tfColumn10
    QPushButton* pbSaveColumnTitles = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    Label* Label6 = nullptr;
    TextField* tfDeliveries = nullptr;
    TextField* tfDeposits = nullptr;
    Label* lbDeposits1 = nullptr;
    Label* lbDeposits = nullptr;
    QPushButton* pbHelpPMTotals = nullptr;
    QGroupBox* gbAces = nullptr;
    Label* Label18 = nullptr;
    Label* Label19 = nullptr;
    TextField* tfTipAppThreshold = nullptr;
    TextField* tfTipCashThreshold = nullptr;
    Label* lbApplyAll = nullptr;
    Label* lbApplyCash = nullptr;
    QWidget* Canvas1 = nullptr;
    QRadioButton* rbTipAppAverage = nullptr;
    QRadioButton* rbTipAppTotal = nullptr;
    QWidget* Canvas2 = nullptr;
    QRadioButton* rbTipCashAverage = nullptr;
    QRadioButton* rbTipCashTotal = nullptr;
    QGroupBox* gbPMFee = nullptr;
    Label* lbFee = nullptr;
    TextField* tfPostmatesFee = nullptr;
    Label* Label5 = nullptr;

protected:
    void Event_Open() override;

private:
    void cbSendChartsToBrowser_Action();
    void tfStiff_TextChange();
    void pbSaveColumnTitles_Action();
    void tfDeliveries_TextChange();
    void tfDeposits_TextChange();
    void pbHelpPMTotals_Action();
    void tfTipAppThreshold_TextChange();
    void tfTipCashThreshold_TextChange();
    void rbTipAppAverage_Action();
    void rbTipAppTotal_Action();
    void rbTipCashAverage_Action();
    void rbTipCashTotal_Action();
    void tfPostmatesFee_TextChange();

    // Writes one column of the Settings row and commits. A write that does not reach the
    // row (no row, a refused update) is said once, with its reason, the controls show the
    // kept value again, and it raises, so the caller leaves the copy as it was: the
    // controls, the row and the copy in memory agree.
    void SaveSetting(const QString& column, const QVariant& value);
    // Puts the copy in memory of a setting back into its control without writing it, and
    // gives the setting's name as the driver knows it ("The stiff threshold").
    QString ShowKept(const QString& column);
    // The check box and the radio pairs as the copies in memory have them.
    void ShowChoices();

    // Where each container's origin lies in window coordinates: controls are placed by
    // their window coordinates, whatever holds them.
    void put(QWidget* control, QWidget* container, int left, int top, int width, int height);
    QHash<QWidget*, QPoint> m_origin;
    // Each value field's setting when it last got the focus.
    QHash<QWidget*, double> m_valueAtFocus;
    // A refused field whose tab page the driver switched away from: the page comes back.
    QPointer<TextField> m_returnTo;
};

} // namespace corvella
