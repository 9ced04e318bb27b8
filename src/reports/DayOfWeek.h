#pragma once
// Day of Week: deliveries, revenue, revenue per delivery, days worked and revenue per
// day, for each weekday with deliveries, Monday to Sunday.
#include "platform/Controls.h"
#include "platform/ListBox.h"
#include "platform/Window.h"
#include "store/Database.h"
#include "store/WindowState.h"

namespace corvella {

class DayOfWeek : public Window {
    Q_OBJECT
public:
    DayOfWeek();
    QString className() const override { return QStringLiteral("DayOfWeek"); }

    Database db;
    bool DoneLoading = false;

    ListBox* theList = nullptr;
    Label* Label1 = nullptr;
    PopupMenu* pmApp = nullptr;

    void LoadDays();
    void RestoreSize();
    void SaveSize();

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    bool theList_CompareRows(int column, int* source) const;
    WindowLayout layout() const;
    // The first click on Day after a load sorts it in its descending direction.
    bool m_dayDescendingPending = false;
};

} // namespace corvella
