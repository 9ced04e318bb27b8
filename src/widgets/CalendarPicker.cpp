/*
 * A modal date chooser built around a month grid. It has a month popup, a year popup filled from a
 * start year to an end year, 37 day buttons in seven columns, and buttons for the next, previous
 * and current month. GetDate sets the browsed date to day 1 of the given month, draws the grid
 * through Update and runs the dialog. Popup changes move the browsed date and redraw it, and a day
 * button stores its day and accepts. The change handlers do nothing until GetDate or the
 * current-month button sets mHasDate, so popup activity before then leaves the date alone.
 */
#include "widgets/CalendarPicker.h"

#include "platform/Controls.h"
#include "platform/Ui.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace corvella {

// Plain pointers to the child widgets; each widget is parented to the dialog, which deletes it
// with itself.
struct CalendarPicker::Controls {
    PopupMenu* month = nullptr;
    PopupMenu* year = nullptr;
    // 37 buttons cover the widest month: a month whose day 1 falls in the seventh column needs 6 +
    // 31 = 37 cells.
    QPushButton* days[37] = {};
    QPushButton* next = nullptr;
    QPushButton* previous = nullptr;
    QPushButton* current = nullptr;
    QLabel* weekdays[7] = {};
};

CalendarPicker::CalendarPicker(QWidget* parent) : QDialog(parent), c(new Controls)
{
    setWindowTitle(QStringLiteral("Pick Date"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(213, 229);
    setModal(true);

    const QFont geneva(QStringLiteral("Geneva"), 10);
    QFont system = font();
    system.setPointSize(10);

    c->month = new PopupMenu(this);
    c->month->setObjectName(QStringLiteral("MonthPopup"));
    c->month->setFont(geneva);
    for (const char* m : {"January", "February", "March", "April", "May", "June", "July", "August",
                          "September", "October", "November", "December"})
        c->month->AddRow(QLatin1String(m));
    c->month->setListIndex(0);
    c->month->setGeometry(14, 13, 102, 16);

    c->year = new PopupMenu(this);
    c->year->setObjectName(QStringLiteral("YearPopup"));
    c->year->setFont(geneva);
    c->year->setGeometry(121, 13, 79, 16);

    for (int i = 0; i < 37; ++i) {
        auto* b = new QPushButton(QStringLiteral("1"), this);
        b->setObjectName(QStringLiteral("CalendarDateButton"));
        b->setProperty("index", i);
        b->setFont(geneva);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        // Seven columns 27 pixels apart and rows 23 apart; button 8 lands in column 1, row 1, at
        // (40, 84).
        b->setGeometry(13 + 27 * (i % 7), 61 + 23 * (i / 7), 24, 22);
        // The day comes from the button's current label, which Update rewrites for each month, so
        // one connection serves every month.
        connect(b, &QPushButton::clicked, this, [this, b] { pickDay(b->text().toInt()); });
        c->days[i] = b;
    }

    auto pushButton = [&](const char* name, const QString& text, int left, const QFont& f) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setFont(f);
        b->setAutoDefault(false);
        b->setGeometry(left, 200, 26, 16);
        return b;
    };
    c->next = pushButton("NextMonthButton", QStringLiteral(">"), 127, system);
    c->previous = pushButton("PreviousMonthButton", QStringLiteral("<"), 61, system);
    c->current = pushButton("CurrentMonthButton", QStringLiteral("-"), 94, geneva);

    QFont bold = geneva;
    bold.setBold(true);
    const char* initials[7] = {"S", "M", "T", "W", "T", "F", "S"};
    for (int i = 0; i < 7; ++i) {
        auto* l = new QLabel(QLatin1String(initials[i]), this);
        l->setObjectName(QStringLiteral("DayOfWeekLabel"));
        l->setProperty("index", i);
        l->setTextFormat(Qt::PlainText);
        l->setFont(bold);
        l->setAlignment(Qt::AlignCenter);
        // Same x as the day buttons' columns, so each initial sits above its column.
        l->setGeometry(13 + 27 * i, 41, 24, 16);
        c->weekdays[i] = l;
    }

    // The handlers are connected before LoadYearPopup, which blocks the year popup's signals while
    // it refills.
    connect(c->month, &PopupMenu::Change, this, [this] { MonthPopup_Change(); });
    connect(c->year, &PopupMenu::Change, this, [this] { YearPopup_Change(); });
    connect(c->next, &QPushButton::clicked, this, [this] { NextMonthButton_Action(); });
    connect(c->previous, &QPushButton::clicked, this, [this] { PreviousMonthButton_Action(); });
    connect(c->current, &QPushButton::clicked, this, [this] { CurrentMonthButton_Action(); });

    // Open: the years 1904 to 2039 until the caller bounds them.
    mStartYear = 1904;
    mEndYear = 2039;
    LoadYearPopup();
}

// Only the pointer struct is deleted here; the widgets themselves belong to the dialog.
CalendarPicker::~CalendarPicker() { delete c; }

PopupMenu* CalendarPicker::MonthPopup() const { return c->month; }
PopupMenu* CalendarPicker::YearPopup() const { return c->year; }
// No bounds check: index must be 0 to 36 here and 0 to 6 for DayOfWeekLabel.
QPushButton* CalendarPicker::CalendarDateButton(int index) const { return c->days[index]; }
QPushButton* CalendarPicker::NextMonthButton() const { return c->next; }
QPushButton* CalendarPicker::PreviousMonthButton() const { return c->previous; }
QPushButton* CalendarPicker::CurrentMonthButton() const { return c->current; }
QLabel* CalendarPicker::DayOfWeekLabel(int index) const { return c->weekdays[index]; }

void CalendarPicker::setStartYear(int year)
{
    mStartYear = year;
    LoadYearPopup();
}

void CalendarPicker::setEndYear(int year)
{
    mEndYear = year;
    LoadYearPopup();
}

void CalendarPicker::LoadYearPopup()
{
    // Blocks Change while rows are removed and added, so a refill never runs YearPopup_Change.
    // With the start after the end the popup stays empty, and Update then skips its year step.
    const QSignalBlocker quiet(c->year);
    c->year->DeleteAllRows();
    for (int y = mStartYear; y <= mEndYear; ++y)
        c->year->AddRow(QString::number(y));
    // No row is selected after a refill; the next Update picks one from the browsed year.
    c->year->setListIndex(-1);
}

void CalendarPicker::pickDay(int day)
{
    // Only the day changes; month, year and time of day stay as browsed.
    mSelectedDate.setDay(day);
    accept();
}

double CalendarPicker::GetDate(const XDate& start)
{
    // Day 1 anchors the grid arithmetic in Update at the first of the month, while start's time of
    // day is kept for the value returned.
    mSelectedDate = XDate(start.Year(), start.Month(), 1, start.Hour(), start.Minute(), start.Second());
    mHasDate = true;
    Update();
    Ui::ExecModal(this);
    // Read after the dialog closes, whether a day button closed it or not.
    return mSelectedDate.TotalSeconds();
}

void CalendarPicker::Update()
{
    // Months 1 to 12 map to rows 0 to 11.
    c->month->setListIndex(mSelectedDate.Month() - 1);

    const int rows = c->year->ListCount();
    if (rows > 0) {
        const int year = mSelectedDate.Year();
        int row = 0;
        // A year inside the range maps to its offset, so three years after the start is row 3; a
        // later year takes the last row and an earlier one row 0.
        if (year >= mStartYear && year <= mEndYear)
            row = year - mStartYear;
        else if (year > mEndYear)
            row = rows - 1;
        c->year->setListIndex(row);
        // The row was already selected, so no change handler moved the date: move it here.
        const int shown = c->year->Text().toInt();
        if (mSelectedDate.Year() != shown) {
            mSelectedDate.setYear(shown);
            // Runs once more with the corrected year, which now matches the row, so the recursion
            // ends there.
            Update();
            return;
        }
    }

    const int days = XDate::daysInMonth(mSelectedDate.Year(), mSelectedDate.Month());
    const int w = mSelectedDate.DayOfWeek();
    for (int i = 0; i < 37; ++i) {
        // w is the weekday of day 1: with w = 1, day 1 is in button 0; with w = 7 it is in button
        // 6, and day 31 lands in button 36. Buttons before day 1 or past the month's last day are
        // hidden.
        const int d = i + 2 - w;
        if (d >= 1 && d <= days) {
            c->days[i]->setText(QString::number(d));
            c->days[i]->setVisible(true);
        } else {
            c->days[i]->setVisible(false);
        }
    }
}

void CalendarPicker::MonthPopup_Change()
{
    // Ignored before a date is set and while no row is selected, as after a refill.
    if (!mHasDate || c->month->ListIndex() < 0)
        return;
    mSelectedDate.setMonth(c->month->ListIndex() + 1);
    Update();
}

void CalendarPicker::YearPopup_Change()
{
    if (!mHasDate || c->year->ListIndex() < 0)
        return;
    // The year is read from the row's text, not its index, so it stays right whatever the start
    // year.
    mSelectedDate.setYear(c->year->Text().toInt());
    Update();
}

void CalendarPicker::NextMonthButton_Action()
{
    // Only the popups are changed here; the browsed date follows through their Change handlers.
    const int m = c->month->ListIndex() + 1;
    const int y = c->year->Text().toInt();
    // In December the year advances only while it is below the end year; December of the end year
    // does nothing.
    if (m == 12 && y < mEndYear) {
        c->year->setListIndex(c->year->ListIndex() + 1);
        c->month->setListIndex(0);
    } else if (m < 12) {
        c->month->setListIndex(c->month->ListIndex() + 1);
    }
}

void CalendarPicker::PreviousMonthButton_Action()
{
    const int m = c->month->ListIndex() + 1;
    const int y = c->year->Text().toInt();
    // Likewise, January of the start year does nothing.
    if (m == 1 && y > mStartYear) {
        c->year->setListIndex(c->year->ListIndex() - 1);
        c->month->setListIndex(11);
    } else if (m > 1) {
        c->month->setListIndex(c->month->ListIndex() - 1);
    }
}

void CalendarPicker::CurrentMonthButton_Action()
{
    // The browsed date becomes a default XDate moved to day 1, and setting mHasDate lets the popup
    // handlers act even without GetDate.
    mSelectedDate = XDate();
    mSelectedDate.setDay(1);
    mHasDate = true;
    Update();
}

} // namespace corvella
