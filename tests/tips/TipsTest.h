#pragma once
// Fixture rows and list readers shared by the Aces and Stiffs tests.
#include "TestSupport.h"
#include "analyzer/DrillDown.h"
#include "platform/ListBox.h"

#include <QtTest>

#include <QString>
#include <QStringList>

namespace corvella::tipstest {

// Two apps, UE listed before DD.
inline const QString kApps = QStringLiteral(
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (1, 'DoorDash', 'DD', 2, 'True');\n"
    "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (2, 'Uber Eats', 'UE', 1, 'True');\n");

// One delivery; Tip_Total is the sum of the two tips unless given.
inline QString delivery(const QString& name, const QString& date, const QString& time, double tipApp, double tipCash,
                        int app = 1, const QString& tipTotal = QString())
{
    QString quoted = name;
    quoted.replace('\'', "''");
    return QStringLiteral("INSERT INTO Delivery (Date, Time, Name, Address, App_ID, Pay, Tip_App, Tip_Cash, Tip_Total, "
                          "Revenue, Recon_Pay, Recon_Tip) VALUES ('%1', '%2', '%3', '1 Main St', %4, 5, %5, %6, %7, 0, 0, 0);\n")
        .arg(date, time, quoted)
        .arg(app)
        .arg(tipApp, 0, 'g', 17)
        .arg(tipCash, 0, 'g', 17)
        .arg(tipTotal.isEmpty() ? QString::number(tipApp + tipCash, 'g', 17) : tipTotal);
}

// Every row's seven cells joined by "|".
inline QStringList rowTexts(const ListBox* list)
{
    return test::rowTexts(list, 7);
}

using test::column;

// Double-clicks each row of a report in turn, as a driver would, and gives for each row
// "Name (Deliveries): IDs", the IDs being those of the deliveries its new Drill Down lists,
// in its order. Each Drill Down's title is checked against the row and the app shown.
inline QStringList drillIntoEveryRow(ListBox* list, const QString& appText)
{
    QStringList out;
    for (int row = 0; row < list->ListCount(); ++row) {
        test::doubleClickCell(list, row, 1);
        auto* d = Window::openWindows().isEmpty() ? nullptr : dynamic_cast<DrillDown*>(Window::openWindows().front());
        if (!d || d->Title() != "Drill Down - " + list->Cell(row, 1) + " - " + appText) {
            out << "no Drill Down for " + list->Cell(row, 1);
            continue;
        }
        QStringList ids;
        for (int i = 0; i < d->theList->ListCount(); ++i)
            ids << d->theList->Cell(i, 99);
        out << list->Cell(row, 1) + " (" + list->Cell(row, 2) + "): " + ids.join(' ');
    }
    return out;
}

} // namespace corvella::tipstest
