#pragma once
// The Delivery Analyzer: every delivery of a date range, narrowed by app, restaurant,
// building, address text and customer name text, with its count, revenue per delivery and
// share of tipped deliveries; steps the range by day, week, month, quarter or year,
// subtotals selected rows, opens a delivery for editing and copies the list to the clipboard.
#include "platform/Controls.h"
#include "platform/Format.h"
#include "platform/ListBox.h"
#include "platform/Window.h"
#include "platform/XDate.h"
#include "store/Database.h"
#include "store/WindowState.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

namespace corvella {

class DeliveryAnalyzer : public Window {
    Q_OBJECT
public:
    DeliveryAnalyzer();
    QString className() const override { return QStringLiteral("DeliveryAnalyzer"); }

    Database db;
    // The change handlers reload only while this is set.
    bool DoneLoading = false;
    // The day the date pickers open on: the day picked last in this window.
    XDate SelectedDate;

    // The four step buttons of the period box.
    enum class Step { First, Prior, Next, Last };

    // Rebuilds the list and the statistics from the date range and the filters.
    void LoadDeliveries();
    // Puts the list on the clipboard as tab-separated text.
    void ExportData();

    // Controls, named as the window creates them.
    ListBox* theList = nullptr;
    QPushButton* pbHelp = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    Label* lbRevenuePerDelivery = nullptr;
    Label* lbPercentTipping = nullptr;
    Label* lbDeliveries = nullptr;
    QPushButton* pbSubtotal = nullptr;
    QPushButton* pbEditDelivery = nullptr;
    QGroupBox* gbStepByTimePeriod = nullptr;
    QPushButton* pbLast = nullptr;
    QPushButton* pbPrior = nullptr;
    QRadioButton* rbYear = nullptr;
    QRadioButton* rbQuarter = nullptr;
    QRadioButton* rbMonth = nullptr;
    QRadioButton* rbWeek = nullptr;
    QRadioButton* rbDay = nullptr;
    QPushButton* pbNext = nullptr;
    QPushButton* pbFirst = nullptr;
    QGroupBox* gbDateFilter = nullptr;
    QPushButton* pbPickEndDate = nullptr;
    QPushButton* pbPickStartDate = nullptr;
    QPushButton* pbAll = nullptr;
    Label* lbRest3 = nullptr;
    Label* lbRest2 = nullptr;
    TextField* tfEndDate = nullptr;
    TextField* tfStartDate = nullptr;
    QGroupBox* gbFilters = nullptr;
    Label* lbRest4 = nullptr;
    TextField* tfName = nullptr;
    Label* lbName = nullptr;
    Label* lbRest1 = nullptr;
    Label* lbRest = nullptr;
    PopupMenu* pmBuilding = nullptr;
    PopupMenu* pmRestaurant = nullptr;
    PopupMenu* pmApp = nullptr;
    Label* lbMonthlyApp = nullptr;
    TextField* tfAddress = nullptr;
    QPushButton* pbExport = nullptr;

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void pbHelp_Action();
    void pbSubtotal_Action();
    void pbEditDelivery_Action();
    void pbPickStartDate_Action();
    void pbPickEndDate_Action();
    void pbAll_Action();
    void theList_CellClick(int row, int column);
    // The reload rules of the filters: any change, or a date change that leaves a
    // complete range.
    void filter_Change();
    void date_TextChange(TextField* field);

    void setStepCaptions(const QString& period);
    void StepPeriod(Step step);

    void RestoreSize();
    void SaveSize();
    void AdjustForMac();
    WindowLayout layout() const;
    void PickDate(TextField* target);
    // The three statistics labels for a count of deliveries, their revenue and the tipped ones.
    void WriteStatistics(qint64 count, const DecimalSum& revenue, qint64 tipped);

    // Set while a step writes both date fields, so that the range loads once.
    bool m_stepping = false;
    // The stored Revenue of each listed delivery at its "#" number less one, so that a
    // subtotal adds the stored amounts rather than the cells rounded to the cent.
    std::vector<double> m_revenues;
};

} // namespace corvella
