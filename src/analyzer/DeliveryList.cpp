#include "analyzer/DeliveryList.h"

#include "deliveries/DeliveryEntry.h"
#include "platform/Format.h"
#include "platform/ListBox.h"
#include "platform/Window.h"
#include "store/Database.h"
#include "widgets/Notes.h"

namespace corvella::deliverylist {

const QStringList kHeadings = {
    QStringLiteral("#"),          QStringLiteral("Date"),       QStringLiteral("Time"),
    QStringLiteral("Name"),       QStringLiteral("Address"),    QStringLiteral("Building"),
    QStringLiteral("Restaurant"), QStringLiteral("App"),        QStringLiteral("Pay"),
    QStringLiteral("Tip in App"), QStringLiteral("Tip in Cash"), QStringLiteral("Total Tip"),
    QStringLiteral("Total Revenue"), QStringLiteral("Notes")};

const QString kDefaultWidths = QStringLiteral("30,70,40,100,150,150,150,40,50,75,75,75,85,*");

const QString kSelect = QStringLiteral(
    "Select d.ID, d.Date, d.Time, d.Name, d.Address, b.Name As BuildingName, r.Name As RestaurantName, "
    "a.Abbreviation As AppAbbreviation, d.Pay, d.Tip_App, d.Tip_Cash, d.Tip_Total, d.Revenue, d.Notes "
    "From Delivery d "
    "Left Join Building b On b.ID = d.Building_ID "
    "Left Join Restaurant r On r.ID = d.Restaurant_ID "
    "Left Join App a On a.ID = d.App_ID ");

const QString kOrder = QStringLiteral("Order By d.Date, d.Time");

namespace {
// Pay and revenue always show a number; a tip of exactly 0 shows an empty cell.
const QString kAmountMask = QStringLiteral("-###0.00");
const QString kTipMask = QStringLiteral("###0.00;-###0.00;");
} // namespace

void SetUp(ListBox* list)
{
    list->setColumnCount(kColumns);
    list->setHeadings(kHeadings.join('\t'));
    static const ListBox::Align align[kColumns] = {
        ListBox::AlignCenter, ListBox::AlignCenter, ListBox::AlignLeft,  ListBox::AlignLeft,
        ListBox::AlignLeft,   ListBox::AlignLeft,   ListBox::AlignLeft,  ListBox::AlignCenter,
        ListBox::AlignRight,  ListBox::AlignRight,  ListBox::AlignRight, ListBox::AlignRight,
        ListBox::AlignRight,  ListBox::AlignLeft};
    for (int c = 0; c < kColumns; ++c)
        list->setColumnAlignment(c, align[c]);
    // Dates and amounts to 999.99 per delivery show whole, whatever the stored widths.
    list->setColumnMinimumText(colDate, QStringLiteral("2026-12-31"));
    for (int c : {colPay, colTipApp, colTipCash, colTotalTip})
        list->setColumnMinimumText(c, QStringLiteral("999.99"));
    list->setColumnMinimumText(colRevenue, QStringLiteral("9999.99"));
    list->setNumericColumns(
        [](int column, int*) { return column == colNumber || (column >= colPay && column <= colRevenue); });
}

Figures Fill(ListBox* list, RecordSet& rs)
{
    Figures f;
    QStringList cells;
    for (; !rs.AtEnd(); rs.MoveNext()) {
        ++f.count;
        const double pay = rs.IdxField(8).DoubleValue();
        const double tipApp = rs.IdxField(9).DoubleValue();
        const double tipCash = rs.IdxField(10).DoubleValue();
        const double tipTotal = rs.IdxField(11).DoubleValue();
        const double revenue = rs.IdxField(12).DoubleValue();
        cells.clear();
        cells << Str(f.count) << rs.IdxField(1).StringValue() << rs.IdxField(2).StringValue()
              << rs.IdxField(3).StringValue() << rs.IdxField(4).StringValue() << rs.IdxField(5).StringValue()
              << rs.IdxField(6).StringValue() << rs.IdxField(7).StringValue() << Format(pay, kAmountMask)
              << Format(tipApp, kTipMask) << Format(tipCash, kTipMask) << Format(tipTotal, kTipMask)
              << Format(revenue, kAmountMask) << rs.IdxField(13).StringValue();
        list->AddRow(cells);
        list->setCell(list->LastIndex(), colID, rs.IdxField(0).StringValue());
        f.revenue += revenue;
        if (tipTotal > 0)
            ++f.tipped;
    }
    return f;
}

void EditSelected(ListBox* list)
{
    const int row = list->ListIndex();
    if (row < 0)
        return;
    const qint64 id = qint64(Val(list->Cell(row, colID)));
    DeliveryEntry* entry = Window::instance<DeliveryEntry>();
    entry->dbID = id;
    entry->Mode = QStringLiteral("Edit");
    entry->Show();
    entry->LoadRecord();
}

void ShowNote(ListBox* list, int row, int column)
{
    if (column != colNotes || row < 0 || row >= list->ListCount())
        return;
    const QString note = list->Cell(row, colNotes);
    auto* viewer = static_cast<Notes*>(Window::open(new Notes));
    viewer->taNotes->setText(note);
    viewer->Show();
}

} // namespace corvella::deliverylist
