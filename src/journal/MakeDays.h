#pragma once
// Make Journal Days: starts the journal with a row for every day from a start date up to
// yesterday (the Journal window adds today when it opens).
#include "platform/Controls.h"
#include "platform/Window.h"
#include "platform/XDate.h"
#include "store/Database.h"

#include <QPushButton>

namespace corvella {

class MakeDays : public Window {
    Q_OBJECT
public:
    MakeDays();
    QString className() const override { return QStringLiteral("MakeDays"); }

    Database db;
    // The day the date picker opens on: now at opening, then the day last picked.
    XDate SelectedDate;

    Label* Label1 = nullptr;
    QPushButton* pbPickDate = nullptr;
    TextField* tfDate = nullptr;
    QPushButton* pbGo = nullptr;

protected:
    void Event_Open() override;

private:
    void pbGo_Action();
    void pbPickDate_Action();
    // True when the run from start (a date text) to last is a year or less, or the user
    // answers Yes to adding more than a year of days.
    static bool MoreThanAYearAgreed(const QString& start, const XDate& last);
};

} // namespace corvella
