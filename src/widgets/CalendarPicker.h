#pragma once
// The modal date picker "Pick Date": a month grid with month and year popups.
// The caller sets StartYear then EndYear, calls GetDate with a starting date and gets
// back the TotalSeconds of the picked day (or of the first day of the month shown when
// the picker was closed without a pick).
#include "platform/XDate.h"

#include <QDialog>

namespace corvella {

class CalendarPicker : public QDialog {
    Q_OBJECT
public:
    explicit CalendarPicker(QWidget* parent = nullptr);
    ~CalendarPicker() override;

    int StartYear() const { return mStartYear; }
    void setStartYear(int year);
    int EndYear() const { return mEndYear; }
    void setEndYear(int year);

    double GetDate(const XDate& start);

    // What a day button does: sets the day of the month shown and closes the picker.
    void pickDay(int day);
    // The date being browsed (its day is 1 until a pick).
    XDate selectedDate() const { return mSelectedDate; }

private:
    int mStartYear = 1904;
    int mEndYear = 2039;
    XDate mSelectedDate;
    struct Controls;
    Controls* c = nullptr;
};

} // namespace corvella
