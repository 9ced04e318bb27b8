#pragma once
// The modal date picker "Pick Date": a month grid with month and year popups.
// The caller sets StartYear then EndYear, calls GetDate with a starting date and gets
// back the TotalSeconds of the picked day (or of the first day of the month shown when
// the picker was closed without a pick).
//
//     CalendarPicker picker;
//     picker.setStartYear(2000);
//     picker.setEndYear(XDate::today().Year());
//     SelectedDate = XDate::fromTotalSeconds(picker.GetDate(SelectedDate));
#include "platform/XDate.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace corvella {

class PopupMenu;

class CalendarPicker : public QDialog {
    Q_OBJECT
public:
    explicit CalendarPicker(QWidget* parent = nullptr);
    ~CalendarPicker() override;

    // The years offered; each write refills the year popup.
    int StartYear() const { return mStartYear; }
    void setStartYear(int year);
    int EndYear() const { return mEndYear; }
    void setEndYear(int year);

    // Shows the month of start modally; returns the picked day's TotalSeconds at start's
    // time of day, or the first day of the month shown when closed without a pick.
    double GetDate(const XDate& start);

    // What a day button does: sets the day of the month shown and closes the picker.
    void pickDay(int day);
    // The date being browsed (its day is 1 until a pick).
    XDate selectedDate() const { return mSelectedDate; }

    // The controls, by their names.
    PopupMenu* MonthPopup() const;
    PopupMenu* YearPopup() const;
    QPushButton* CalendarDateButton(int index) const;   // members 0 to 36
    QPushButton* NextMonthButton() const;
    QPushButton* PreviousMonthButton() const;
    QPushButton* CurrentMonthButton() const;
    QLabel* DayOfWeekLabel(int index) const;            // members 0 to 6

private:
    void MonthPopup_Change();
    void YearPopup_Change();
    void NextMonthButton_Action();
    void PreviousMonthButton_Action();
    void CurrentMonthButton_Action();
    void Update();
    void LoadYearPopup();

    int mStartYear = 1904;
    int mEndYear = 2039;
    XDate mSelectedDate;
    bool mHasDate = false;
    struct Controls;
    Controls* c = nullptr;
};

} // namespace corvella
