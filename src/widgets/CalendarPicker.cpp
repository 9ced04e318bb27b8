#include "widgets/CalendarPicker.h"

#include "platform/Ui.h"

namespace corvella {

struct CalendarPicker::Controls {};

CalendarPicker::CalendarPicker(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Pick Date"));
}

CalendarPicker::~CalendarPicker() { delete c; }

void CalendarPicker::setStartYear(int year) { mStartYear = year; }
void CalendarPicker::setEndYear(int year) { mEndYear = year; }

void CalendarPicker::pickDay(int day)
{
    mSelectedDate.setDay(day);
    accept();
}

double CalendarPicker::GetDate(const XDate& start)
{
    mSelectedDate = XDate(start.Year(), start.Month(), 1);
    Ui::ExecModal(this);
    return mSelectedDate.TotalSeconds();
}

} // namespace corvella
