#pragma once
// Shared fixtures of the place window tests: deliveries with only the columns these
// windows read, and the list rows as text.
#include "TestSupport.h"
#include "analyzer/DrillDown.h"
#include "platform/ListBox.h"
#include "platform/Window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QTest>

namespace corvella::test {

// Two apps; DD is listed first.
inline const QString kApps = QStringLiteral(
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (1, 'Uber Eats', 'UE', 2, 'True');\n"
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (3, 'DoorDash', 'DD', 1, 'True');\n");

// One delivery: its place keys as SQL literals (NULL allowed), its tip and its revenue.
inline QString placeDelivery(int id, const QString& date, const QString& building, const QString& restaurant,
                             int app, double tip, double revenue, const QString& time = QStringLiteral("12:00"))
{
    return QStringLiteral("INSERT INTO Delivery (ID, Date, Time, Name, Building_ID, Restaurant_ID, App_ID, Pay, "
                          "Tip_App, Tip_Cash, Tip_Total, Revenue) VALUES (%1, '%2', '%3', 'Cust', %4, %5, %6, 0, "
                          "%7, 0, %7, %8);\n")
        .arg(id)
        .arg(date, time, building, restaurant)
        .arg(app)
        .arg(tip, 0, 'g', 17)
        .arg(revenue, 0, 'g', 17);
}

// Each row's cells 0 to lastColumn joined by "|", then "#" and the key cell.
inline QStringList listRows(ListBox* list, int lastColumn)
{
    QStringList out;
    for (int r = 0; r < list->ListCount(); ++r) {
        QStringList cells;
        for (int c = 0; c <= lastColumn; ++c)
            cells << list->Cell(r, c);
        out << cells.join('|') + "#" + list->Cell(r, 99);
    }
    return out;
}

inline void doubleClickRow(ListBox* list, int row)
{
    settle();
    const QModelIndex i = list->model()->index(row, 1);
    list->scrollTo(i);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(i).center());
    settle();
}

// The position of the first row whose name cell reads `name`, -1 when none does.
inline int rowOf(ListBox* list, const QString& name)
{
    for (int r = 0; r < list->ListCount(); ++r)
        if (list->Cell(r, 1) == name)
            return r;
    return -1;
}

// The front window when it is a Drill Down: its title as drawn, then the IDs of the deliveries it
// lists from the top, then "selected:" and the ID of its selected row.
inline QStringList frontDrillDown()
{
    auto* d = dynamic_cast<DrillDown*>(Window::openWindows().value(0));
    if (!d)
        return {QStringLiteral("no Drill Down in front")};
    QStringList out{drawnTitle(d)};
    for (int r = 0; r < d->theList->ListCount(); ++r)
        out << d->theList->Cell(r, 99);
    const int selected = d->theList->ListIndex();
    out << QStringLiteral("selected:") + (selected < 0 ? QString() : d->theList->Cell(selected, 99));
    return out;
}

// The open windows' titles, front to back.
inline QStringList openTitles()
{
    QStringList titles;
    for (Window* w : Window::openWindows())
        titles << w->Title();
    return titles;
}

} // namespace corvella::test
