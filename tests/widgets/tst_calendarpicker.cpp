// The date picker: the day grid of a month, the years offered, month steps, and what
// GetDate returns for a pick and for a close without one.
#include <QtTest>

#include <QLabel>
#include <QPushButton>

#include "TestSupport.h"
#include "platform/Controls.h"
#include "widgets/CalendarPicker.h"

using namespace corvella;

// Qt Test runs each private slot as a test function and calls init before each one; every *_data
// slot fills rows for the test of the same name, which reads them with QFETCH.
class TestCalendarPicker : public QObject {
    Q_OBJECT
private slots:
    void init();
    void yearsOffered();
    void dayGrid_data();
    void dayGrid();
    void startOutsideTheYearsMovesIn_data();
    void startOutsideTheYearsMovesIn();
    void monthSteps_data();
    void monthSteps();
    void pickReturnsTheDayAtStartTime();
    void closeReturnsFirstOfMonthShown();
    void currentMonthButton();
    void keyboardBrowsesAndEscapeCloses();

private:
    // Runs GetDate; `inside` acts on the open picker and returns the dialog's result.
    double run(CalendarPicker& p, const XDate& start, std::function<int(CalendarPicker&)> inside);
    static QList<int> visibleMembers(CalendarPicker& p);
    // Replaced by init before every test; tests read its events list, and run sets and clears its
    // onModal hook.
    test::RecordingSink* sink = nullptr;
};

// A fresh sink per test keeps events from earlier tests out of comparisons such as the single
// "modal:Pick Date" entry checked in dayGrid.
void TestCalendarPicker::init()
{
    sink = test::installSink();
}

// When GetDate opens the picker modally, the sink hands the dialog to `inside` instead of
// blocking, and inside's return value becomes the dialog's result.
double TestCalendarPicker::run(CalendarPicker& p, const XDate& start, std::function<int(CalendarPicker&)> inside)
{
    sink->onModal = [&](QDialog* d) { return inside(*static_cast<CalendarPicker*>(d)); };
    const double result = p.GetDate(start);
    sink->onModal = nullptr;
    return result;
}

// Indices 0 to 36 are scanned; a month of 31 days starting on Saturday (column 6) fills buttons 6
// to 36, the last one.
QList<int> TestCalendarPicker::visibleMembers(CalendarPicker& p)
{
    QList<int> out;
    for (int i = 0; i < 37; ++i)
        if (!p.CalendarDateButton(i)->isHidden())
            out << i;
    return out;
}

// The default range 1904 to 2039 gives 2039 - 1904 + 1 = 136 entries; after narrowing to 2000 to
// 2024 there are 25 and none is selected (index -1) until GetDate picks one.
void TestCalendarPicker::yearsOffered()
{
    CalendarPicker p;
    QCOMPARE(p.windowTitle(), QString("Pick Date"));
    QCOMPARE(p.YearPopup()->ListCount(), 136);
    QCOMPARE(p.YearPopup()->List(0), QString("1904"));
    QCOMPARE(p.YearPopup()->List(135), QString("2039"));
    QCOMPARE(p.MonthPopup()->ListCount(), 12);
    QCOMPARE(p.MonthPopup()->List(11), QString("December"));
    QCOMPARE(p.size(), QSize(213, 229));

    p.setStartYear(2000);
    p.setEndYear(2024);
    QCOMPARE(p.YearPopup()->ListCount(), 25);
    QCOMPARE(p.YearPopup()->List(24), QString("2024"));
    QCOMPARE(p.YearPopup()->ListIndex(), -1);
    QCOMPARE(p.StartYear(), 2000);
    QCOMPARE(p.EndYear(), 2024);

    const QStringList heads{"S", "M", "T", "W", "T", "F", "S"};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(p.DayOfWeekLabel(i)->text(), heads[i]);
    // Button 36 is row 5, column 1 (36 = 5 * 7 + 1), so its left is 13 + 27 and its top 61 + 23 *
    // 5, which gives a step of 27 by 23 pixels between cells.
    QCOMPARE(p.CalendarDateButton(36)->geometry(), QRect(13 + 27, 61 + 23 * 5, 24, 22));
    // Day buttons take no focus, which keyboardBrowsesAndEscapeCloses relies on for its Tab order.
    QCOMPARE(p.CalendarDateButton(0)->focusPolicy(), Qt::NoFocus);
    QCOMPARE(p.MonthPopup()->geometry(), QRect(14, 13, 102, 16));
    QCOMPARE(p.YearPopup()->geometry(), QRect(121, 13, 79, 16));
    QCOMPARE(p.PreviousMonthButton()->geometry(), QRect(61, 200, 26, 16));
    QCOMPARE(p.CurrentMonthButton()->geometry(), QRect(94, 200, 26, 16));
    QCOMPARE(p.NextMonthButton()->geometry(), QRect(127, 200, 26, 16));
}

// first is the weekday column of day 1, with 0 = Sunday as in the header row; 2000 is a leap year
// because it divides by 400, and 2100 is not because it divides only by 100.
void TestCalendarPicker::dayGrid_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("days");
    QTest::newRow("March 2024, Friday") << 2024 << 3 << 5 << 31;
    QTest::newRow("February 2015, Sunday") << 2015 << 2 << 0 << 28;
    QTest::newRow("August 2020, Saturday") << 2020 << 8 << 6 << 31;
    QTest::newRow("February 2024, leap") << 2024 << 2 << 4 << 29;
    QTest::newRow("February 2000, leap") << 2000 << 2 << 2 << 29;
    QTest::newRow("February 2023") << 2023 << 2 << 3 << 28;
    QTest::newRow("February 2100, not leap") << 2100 << 2 << 1 << 28;
    QTest::newRow("September 2025, 30 days") << 2025 << 9 << 1 << 30;
}

void TestCalendarPicker::dayGrid()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, first);
    QFETCH(int, days);
    CalendarPicker p;
    // The range is widened so every row's year, 2100 included, lies inside it and is shown
    // unchanged.
    p.setStartYear(1990);
    p.setEndYear(2110);
    // The picker keeps what it showed after it closed.
    const double result = run(p, XDate(year, month, 20, 9, 30), [](CalendarPicker&) { return int(QDialog::Rejected); });
    // A close without a pick returns day 1 of the month shown and keeps the start's time of day,
    // so the 20th at 9:30 becomes the 1st at 9:30.
    QCOMPARE(result, XDate(year, month, 1, 9, 30).TotalSeconds());
    QCOMPARE(p.MonthPopup()->ListIndex(), month - 1);
    QCOMPARE(p.YearPopup()->Text(), QString::number(year));
    // For March 2024 (first 5, days 31), buttons 5 to 35 are visible and labelled 1 to 31.
    QList<int> expected;
    for (int i = first; i < first + days; ++i)
        expected << i;
    QCOMPARE(visibleMembers(p), expected);
    for (int i = first; i < first + days; ++i)
        QCOMPARE(p.CalendarDateButton(i)->text(), QString::number(i - first + 1));
    QCOMPARE(sink->events, QStringList{"modal:Pick Date"});
}

// A start year outside 2000 to 2024 moves to the nearer end: 1998 shows 2000 and 2030 shows 2024,
// while July is kept.
void TestCalendarPicker::startOutsideTheYearsMovesIn_data()
{
    QTest::addColumn<int>("startYear");
    QTest::addColumn<int>("shownYear");
    QTest::newRow("before") << 1998 << 2000;
    QTest::newRow("after") << 2030 << 2024;
    QTest::newRow("inside") << 2010 << 2010;
}

void TestCalendarPicker::startOutsideTheYearsMovesIn()
{
    QFETCH(int, startYear);
    QFETCH(int, shownYear);
    CalendarPicker p;
    p.setStartYear(2000);
    p.setEndYear(2024);
    const double result = run(p, XDate(startYear, 7, 14), [](CalendarPicker&) { return int(QDialog::Rejected); });
    QCOMPARE(p.YearPopup()->Text(), QString::number(shownYear));
    QCOMPARE(p.MonthPopup()->Text(), QString("July"));
    QCOMPARE(result, XDate(shownYear, 7, 1).TotalSeconds());
}

// The arrows stop at the ends of the range instead of wrapping: > in December 2024 and < in
// January 2000 leave the month unchanged.
void TestCalendarPicker::monthSteps_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("shown");
    QTest::newRow("> December into the last year") << 2023 << 12 << ">" << "2024-01-01";
    QTest::newRow("> December of the last year") << 2024 << 12 << ">" << "2024-12-01";
    QTest::newRow("> mid year") << 2010 << 5 << ">" << "2010-06-01";
    QTest::newRow("< January of the first year") << 2000 << 1 << "<" << "2000-01-01";
    QTest::newRow("< January into the year before") << 2001 << 1 << "<" << "2000-12-01";
    QTest::newRow("< mid year") << 2010 << 5 << "<" << "2010-04-01";
}

void TestCalendarPicker::monthSteps()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, button);
    QFETCH(QString, shown);
    CalendarPicker p;
    p.setStartYear(2000);
    p.setEndYear(2024);
    const double result = run(p, XDate(year, month, 9), [&](CalendarPicker& open) {
        // The click happens while the dialog is open, and the close that follows returns day 1 of
        // the month the step reached.
        QTest::mouseClick(button == ">" ? open.NextMonthButton() : open.PreviousMonthButton(), Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    QCOMPARE(XDate::fromTotalSeconds(result).SQLDate(), shown);
    const XDate after = XDate::fromTotalSeconds(result);
    // After a step both popups show the returned month and year.
    QCOMPARE(p.MonthPopup()->ListIndex(), after.Month() - 1);
    QCOMPARE(p.YearPopup()->Text(), QString::number(after.Year()));
}

// Choosing May in the month popup keeps the year 2021; the day is found by its label because its
// column depends on the weekday of 1 May.
void TestCalendarPicker::pickReturnsTheDayAtStartTime()
{
    CalendarPicker p;
    p.setStartYear(2000);
    p.setEndYear(2024);
    const double result = run(p, XDate(2021, 3, 30, 14, 5, 6), [&](CalendarPicker& open) {
        open.MonthPopup()->setListIndex(4);   // May, year kept
        for (int i = 0; i < 37; ++i)
            if (!open.CalendarDateButton(i)->isHidden() && open.CalendarDateButton(i)->text() == "17") {
                QTest::mouseClick(open.CalendarDateButton(i), Qt::LeftButton);
                break;
            }
        // The click on a day sets the result to Accepted, and that is passed back as the dialog's
        // result.
        return open.result();
    });
    // The picked day keeps the start's time, 14:05:06.
    QCOMPARE(result, XDate(2021, 5, 17, 14, 5, 6).TotalSeconds());
    QCOMPARE(p.result(), int(QDialog::Accepted));
}

// Changing the year keeps the month (January), and changing the month keeps the year (2022); the
// start's day 31 is dropped and its 8:00 is kept.
void TestCalendarPicker::closeReturnsFirstOfMonthShown()
{
    CalendarPicker p;
    p.setStartYear(2000);
    p.setEndYear(2024);
    QString monthAfterYear, yearAfterMonth;
    const double result = run(p, XDate(2019, 1, 31, 8, 0, 0), [&](CalendarPicker& open) {
        open.YearPopup()->setCurrentText("2022");
        monthAfterYear = open.MonthPopup()->Text();
        open.MonthPopup()->setListIndex(5);
        yearAfterMonth = open.YearPopup()->Text();
        open.reject();                               // the close box
        return int(QDialog::Rejected);
    });
    QCOMPARE(monthAfterYear, QString("January"));
    QCOMPARE(yearAfterMonth, QString("2022"));
    QCOMPARE(result, XDate(2022, 6, 1, 8, 0, 0).TotalSeconds());
}

void TestCalendarPicker::currentMonthButton()
{
    CalendarPicker p;
    p.setStartYear(2000);
    // The end year is this year, so the current month lies inside the range and is not moved.
    p.setEndYear(XDate::today().Year());
    // before and now bracket the click, so the returned time of day must lie between them.
    const XDate before;
    const double result = run(p, XDate(2003, 4, 4), [&](CalendarPicker& open) {
        QTest::mouseClick(open.CurrentMonthButton(), Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    const XDate shown = XDate::fromTotalSeconds(result);
    const XDate now;
    QCOMPARE(shown.Day(), 1);
    QCOMPARE(shown.Month(), now.Month());
    QCOMPARE(shown.Year(), now.Year());
    // At the time of day at which "-" was pressed.
    XDate lower = before, upper = now;
    lower.setDay(1);
    upper.setDay(1);
    // Both bounds move to day 1 to match the returned date; flooring the lower bound lets a result
    // in whole seconds still pass when before carries a fraction of a second.
    QVERIFY(result >= std::floor(lower.TotalSeconds()) && result <= upper.TotalSeconds());
}

void TestCalendarPicker::keyboardBrowsesAndEscapeCloses()
{
    CalendarPicker p;
    p.setStartYear(2000);
    p.setEndYear(2024);
    QStringList focusOrder;
    const double result = run(p, XDate(2024, 2, 10), [&](CalendarPicker& open) {
        // The dialog is shown and made active so that focus and key events reach its widgets.
        open.show();
        QApplication::setActiveWindow(&open);
        auto focused = [] { return QApplication::focusWidget(); };
        // Tab visits the popups and the three buttons, never a day button.
        for (int i = 0; i < 6; ++i) {
            // An empty name is recorded when no widget has focus.
            focusOrder << (focused() ? focused()->objectName() : QString());
            QTest::keyClick(focused(), Qt::Key_Tab);
        }
        QTest::keyClick(open.MonthPopup(), Qt::Key_Down);        // March 2024
        QTest::keyClick(open.YearPopup(), Qt::Key_Up);           // March 2023
        // Space presses the focused button, so focus is moved to > first.
        open.NextMonthButton()->setFocus();
        QTest::keyClick(open.NextMonthButton(), Qt::Key_Space);  // April 2023
        QTest::keyClick(focused(), Qt::Key_Escape);              // like the close box
        return open.result();
    });
    // Five stops and then a wrap back to MonthPopup show that the cycle has exactly five members.
    QCOMPARE(focusOrder, (QStringList{"MonthPopup", "YearPopup", "NextMonthButton", "PreviousMonthButton",
                                      "CurrentMonthButton", "MonthPopup"}));
    // Escape rejects the dialog, so the result is day 1 of the last month shown, April 2023.
    QCOMPARE(XDate::fromTotalSeconds(result).SQLDate(), QString("2023-04-01"));
    QCOMPARE(p.result(), int(QDialog::Rejected));
    QVERIFY(!p.isVisible());
}

QTEST_MAIN(TestCalendarPicker)
#include "tst_calendarpicker.moc"
