/*
 * Runs the Deliveries window for one day's deliveries. It lists them with their pay, tips and
 * reconciliation flags, sums them per app in a totals list, and steps the day back, forward, to
 * today or to a picked date. LoadDeliveries rebuilds both lists together: SetupTotalsList adds one
 * row per app plus a Total row, and each delivery is then counted in its app's rows and in the
 * Total rows. A click on a Pay Recon or Tip Recon cell writes the flag to the database and moves
 * the amount into ReconPay or ReconTips, which hold their value until Clear sets them to zero. The
 * Not Recon. button lists every delivery with either flag unset, instead of one day.
 */
#include "deliveries/Deliveries.h"

#include "deliveries/DeliveryEntry.h"
#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/Ui.h"
#include "store/Shared.h"
#include "store/Connection.h"
#include "widgets/CalendarPicker.h"
#include "widgets/Notes.h"

#include <QHash>
#include <QResizeEvent>
#include <array>
#include <cmath>
#include <string_view>
#include <stdexcept>

namespace corvella {

namespace {

constexpr int kDesignWidth = 1200;
constexpr int kDesignHeight = 478;
// Without a saved row the window opens wide enough for the columns at their default widths,
// Pay Recon and Tip Recon included, beside the list's scroll bar.
constexpr int kNoRowWidth = 1248;

// Columns of theList.
enum Column {
    // This list has sixteen columns, with Pay Recon at 13, Tip Recon at 14 and Notes at 15, so
    // these numbers differ from the shared delivery list's.
    colNumber = 0,
    colName = 3,
    colPay = 8,
    colTipApp = 9,
    colRevenue = 12,
    colPayRecon = 13,
    colTipRecon = 14,
    colNotes = 15,
    colID = 99,
};

const QString kPayMask = QStringLiteral("-###0.00");
const QString kTipMask = QStringLiteral("###0.00;-###0.00;");
// Only the Reconciled Today sums use thousands separators.
const QString kReconMask = QStringLiteral("-###,##0.00");

// The deliveries with the names of their building, restaurant and app, in one pass.
// A key that names no row (or is empty) leaves the name NULL, which lists as an empty cell.
const QString kSelectDeliveries = QStringLiteral(
    "Select d.ID, d.Date, d.Time, d.Name, d.Address, b.Name As BuildingName, r.Name As RestaurantName, "
    "a.Abbreviation As AppAbbreviation, a.ID Is Not Null As AppFound, d.Pay, d.Tip_App, d.Tip_Cash, "
    "d.Tip_Total, d.Revenue, d.Recon_Pay, d.Recon_Tip, d.Notes "
    "From Delivery d "
    "Left Join Building b On b.ID = d.Building_ID "
    "Left Join Restaurant r On r.ID = d.Restaurant_ID "
    "Left Join App a On a.ID = d.App_ID ");

// The text of an amount through "-###0.00", or through "###0.00;-###0.00;" (emptyZero),
// which leaves a zero amount empty.
QString amountText(double value, bool emptyZero)
{
    // In the query, column 8 (AppFound) is 1 only when the App row exists, which moves the amounts
    // to 9 to 13, the recon flags to 14 and 15, and Notes to 16.
    return Format(value, emptyZero ? kTipMask : kPayMask);
}

} // namespace

Deliveries::Deliveries()
{
    setTitle(QStringLiteral("Deliveries"));
    setMinimumSize(1200, 250);
    setMaximumSize(32000, 32000);
    resize(kDesignWidth, kDesignHeight);
    setDesignSize(kDesignWidth, kDesignHeight);

    theList = new ListBox(this);
    theList->setObjectName(QStringLiteral("theList"));
    // Anchored on all four edges, the list takes up any change in window size.
    place(theList, 0, 0, 1200, 321, true, true, true, true);
    theList->setColumnCount(16);
    theList->setMultipleSelection(true);
    theList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    theList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Dates and amounts to 999.99 per delivery show whole, whatever the stored widths.
    theList->setColumnMinimumText(1, QStringLiteral("2026-12-31"));
    // Columns 8 to 11 (Pay, Tip in App, Tip in Cash, Total Tip) get the smaller sample text; Total
    // Revenue gets its own below.
    for (int c = colPay; c < colRevenue; ++c)
        theList->setColumnMinimumText(c, QStringLiteral("999.99"));
    theList->setColumnMinimumText(colRevenue, QStringLiteral("9999.99"));

    // With a parent given, the button is positioned inside it and not anchored; otherwise it is
    // placed in the window, always anchored to the bottom and never to the top, with left and
    // right as asked.
    auto button = [this](const char* name, const QString& caption, int left, int top, int width,
                         bool aLeft, bool aRight, QWidget* parent = nullptr) {
        auto* b = new QPushButton(caption, parent ? parent : this);
        b->setObjectName(QString::fromLatin1(name));
        // A button that is not auto-default does not become the default button when it takes
        // focus, so Enter does not press it.
        b->setAutoDefault(false);
        if (parent)
            b->setGeometry(left, top, width, 22);
        else
            place(b, left, top, width, 22, aLeft, false, aRight, true);
        return b;
    };

    pbAddDelivery = button("pbAddDelivery", QStringLiteral("Add Delivery"), 1099, 334, 90, false, true);
    pbEditDelivery = button("pbEditDelivery", QStringLiteral("Edit Delivery"), 1099, 364, 90, false, true);

    listTotals = new ListBox(this);
    listTotals->setObjectName(QStringLiteral("listTotals"));
    // Wide enough for every total beside the scroll bar that more apps bring.
    place(listTotals, 0, 322, 442, 156, true, false, false, true);
    listTotals->setColumnCount(7);
    listTotals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listTotals->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (int c = 2; c < 7; ++c)
        listTotals->setColumnMinimumText(c, QStringLiteral("99999.99"));

    pbDeleteDelivery = button("pbDeleteDelivery", QStringLiteral("Delete Delivery"), 1099, 394, 90, false, true);

    GroupBox1 = new QGroupBox(QStringLiteral("Reconciled Today"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // The group moves with the bottom-left corner, and its labels and Clear button move with it.
    place(GroupBox1, 747, 335, 135, 133, true, false, false, true);
    auto label = [this](const char* name, const QString& text, int left, int top, int width, QWidget* parent) {
        auto* l = new Label(text, parent);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(left, top, width, 20);
        return l;
    };
    // Positions inside the group are relative to it (the group sits at 747, 335).
    lbReconPay = label("lbReconPay", QStringLiteral("Pay: $0.00"), 754 - 747, 364 - 335, 87, GroupBox1);
    lbReconPay->setAlignment(Qt::AlignCenter);
    lbReconTips = label("lbReconTips", QStringLiteral("Tips: $0.00"), 754 - 747, 385 - 335, 87, GroupBox1);
    lbReconTips->setAlignment(Qt::AlignCenter);
    pbClear = button("pbClear", QStringLiteral("Clear"), 774 - 747, 437 - 335, 80, true, false, GroupBox1);
    pbClear->setToolTip(QStringLiteral("Clear totals."));
    lbReconTotal = label("lbReconTotal", QStringLiteral("Total: $0.00"), 754 - 747, 405 - 335, 87, GroupBox1);
    lbReconTotal->setAlignment(Qt::AlignCenter);

    pbToday = button("pbToday", QStringLiteral("Today"), 451, 384, 80, true, false);
    pbBack = button("pbBack", QStringLiteral("Back"), 451, 414, 80, true, false);
    pbForward = button("pbForward", QStringLiteral("Forward"), 451, 444, 80, true, false);
    pbPickStartDate = button("pbPickStartDate", QStringLiteral("Pick"), 536, 354, 40, true, false);
    pbPickStartDate->setToolTip(QStringLiteral("Pick a date."));

    tfDate = new TextField(this);
    tfDate->setObjectName(QStringLiteral("tfDate"));
    place(tfDate, 451, 354, 80, 22, true, false, false, true);

    lbDayOfWeek = new Label(QStringLiteral("Monday"), this);
    lbDayOfWeek->setObjectName(QStringLiteral("lbDayOfWeek"));
    lbDayOfWeek->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbDayOfWeek->setAttribute(Qt::WA_TranslucentBackground);
    place(lbDayOfWeek, 451, 332, 80, 20, true, false, false, true);

    pbRecon = button("pbRecon", QStringLiteral("Not Recon."), 1099, 444, 90, false, true);
    pbRecon->setToolTip(QStringLiteral("Load all the deliveries and tips that have not been reconciled yet."));

    QWidget* focusOrder[] = {theList, listTotals, tfDate, pbPickStartDate, pbToday, pbBack, pbForward,
                             pbClear, pbAddDelivery, pbEditDelivery, pbDeleteDelivery, pbRecon};
    // Each widget is tied to the next one, so Tab walks the array in order.
    for (std::size_t i = 1; i < std::size(focusOrder); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);

    on(theList, &ListBox::DoubleClick, this, [this] { theList_DoubleClick(); });
    on(theList, &ListBox::CellClick, this, [this](int row, int column) { theList_CellClick(row, column); });
    on(pbAddDelivery, &QPushButton::clicked, this, [this](bool) { pbAddDelivery_Action(); });
    on(pbEditDelivery, &QPushButton::clicked, this, [this](bool) { pbEditDelivery_Action(); });
    on(pbDeleteDelivery, &QPushButton::clicked, this, [this](bool) { pbDeleteDelivery_Action(); });
    on(pbClear, &QPushButton::clicked, this, [this](bool) { pbClear_Action(); });
    on(pbToday, &QPushButton::clicked, this, [this](bool) { pbToday_Action(); });
    on(pbBack, &QPushButton::clicked, this, [this](bool) { pbBack_Action(); });
    on(pbForward, &QPushButton::clicked, this, [this](bool) { pbForward_Action(); });
    on(pbPickStartDate, &QPushButton::clicked, this, [this](bool) { pbPickStartDate_Action(); });
    on(pbRecon, &QPushButton::clicked, this, [this](bool) { pbRecon_Action(); });
}

// ---- layout ------------------------------------------------------------------------------

void Deliveries::place(QWidget* control, int left, int top, int width, int height, bool aLeft, bool aTop,
                       bool aRight, bool aBottom)
{
    Qt::Edges edges;
    if (aLeft)
        edges |= Qt::LeftEdge;
    if (aTop)
        edges |= Qt::TopEdge;
    if (aRight)
        edges |= Qt::RightEdge;
    if (aBottom)
        edges |= Qt::BottomEdge;
    Window::place(control, QRect(left, top, width, height), edges);
}

void Deliveries::AdjustForMac()
{
    // A negative top keeps the control's design top, and the height is always kept: the four
    // buttons move to left 1080 with width 109, each at its own height.
    auto move = [this](QWidget* control, int left, int top, int width) {
        const QRect d = designOf(control);
        moveDesign(control, QRect(left, top < 0 ? d.top() : top, width, d.height()));
    };
    for (QWidget* b : {static_cast<QWidget*>(pbAddDelivery), static_cast<QWidget*>(pbEditDelivery),
                       static_cast<QWidget*>(pbDeleteDelivery), static_cast<QWidget*>(pbRecon)})
        move(b, 1080, -1, 109);
    move(tfDate, 447, -1, 87);
    move(pbPickStartDate, 539, 352, 40);
    // Anchors are applied again once the design rectangles have changed.
    applyAnchors();
}

WindowLayout Deliveries::layout() const
{
    WindowLayout l;
    l.rowName = QStringLiteral("Deliveries");
    l.list1 = theList;
    // Sixteen default widths, one for each column of theList; the seven below are for listTotals.
    l.list1Default = QStringLiteral("30,70,40,100,150,150,150,40,50,75,75,75,75,65,65,*");
    l.list2 = listTotals;
    l.list2Default = QStringLiteral("50,63,50,60,65,60,60");
    l.noRowSize = QSize(kNoRowWidth, 0);
    return l;
}

void Deliveries::RestoreSize()
{
    Try(QStringLiteral("Something went wrong in Deliveries.RestoreSize()"), [&] { RestoreLayout(*this, db, layout()); });
    applyAnchors();
}

void Deliveries::SaveSize()
{
    Try(QStringLiteral("Something went wrong in Deliveries.SaveSize()"), [&] { SaveLayout(*this, db, layout()); });
}

// ---- opening and closing ----------------------------------------------------------------

void Deliveries::Event_Open()
{
    Try(QStringLiteral("Something went wrong in Deliveries.Open()."), [&] {
        SelectedDate = XDate();
        OpenDatabase(db, kCantOpenCorvella);
        AdjustForMac();
        // SetDate fills StartDate, which the day's query binds, so it must run before the
        // LoadDeliveries call at the end.
        SetDate();

        theList->setHeadings(QStringLiteral("#\tDate\tTime\tName\tAddress\tBuilding\tRestaurant\tApp\tPay\t"
                                            "Tip in App\tTip in Cash\tTotal Tip\tTotal Revenue\tPay Recon\t"
                                            "Tip Recon\tNotes"));
        // Sixteen alignments in heading order; the Yes/No recon columns are centred.
        const ListBox::Align listAlign[16] = {
            ListBox::AlignCenter, ListBox::AlignCenter, ListBox::AlignLeft,  ListBox::AlignLeft,
            ListBox::AlignLeft,   ListBox::AlignLeft,   ListBox::AlignLeft,  ListBox::AlignCenter,
            ListBox::AlignRight,  ListBox::AlignRight,  ListBox::AlignRight, ListBox::AlignRight,
            ListBox::AlignRight,  ListBox::AlignCenter, ListBox::AlignCenter, ListBox::AlignLeft};
        for (int c = 0; c < 16; ++c)
            theList->setColumnAlignment(c, listAlign[c]);
        // "#" and the five amounts sort as numbers, the largest first on the first click.
        theList->setNumericColumns([](int column, int*) { return column == colNumber || (column >= colPay && column <= colRevenue); });

        listTotals->setHeadings(QStringLiteral("App\tDeliveries\tPay\tApp Tips\tCash Tips\tTotal Tips\tTotal Pay"));
        listTotals->setColumnAlignment(0, ListBox::AlignCenter);
        listTotals->setColumnAlignment(1, ListBox::AlignCenter);
        for (int c = 2; c < 7; ++c)
            listTotals->setColumnAlignment(c, ListBox::AlignRight);

        // The layout is restored once both lists have their columns, and the deliveries load last.
        RestoreSize();
        LoadDeliveries(0, false);
    });
}

void Deliveries::Event_Close()
{
    SaveSize();
}

void Deliveries::SetDate()
{
    Try(QStringLiteral("Something went wrong in Deliveries.SetDate()."), [&] {
        SetDayControls(XDate::today());
    });
}

// ---- loading ------------------------------------------------------------------------------

void Deliveries::SetupTotalsList()
{
    Try(QStringLiteral("Something went wrong in Deliveries.SetupTotalsList()."), [&] {
        // Apps come in ListOrder, so the totals rows follow that order; a RecordSet that tests
        // false means the query failed.
        RecordSet rs = db.SQLSelect(QStringLiteral("Select * From App Order by ListOrder"));
        if (!rs)
            throw std::runtime_error("the apps could not be read");
        // With no apps there are no totals rows, not even Total, so the deliveries are listed but
        // counted nowhere.
        if (rs.AtEnd())
            return;
        // A failure part way leaves no totals rows rather than a part of them.
        try {
            while (!rs.AtEnd()) {
                listTotals->AddRow(rs.Field("Abbreviation").StringValue());
                rs.MoveNext();
            }
            // The Total row comes after every app row.
            listTotals->AddRow(QStringLiteral("Total"));
        } catch (...) {
            listTotals->DeleteAllRows();
            throw;
        }
    });
}

void Deliveries::LoadDeliveries(qint64 selectID, bool notReconciled)
{
    // The running figures of each totals row, written into its cells as they change.
    struct Totals {
        bool counted = false;
        qint64 deliveries = 0;
        // The five sums follow the amounts (pay, app tip, cash tip, total tip, revenue) and fill
        // cells 2 to 6.
        std::array<DecimalSum, 5> sums{};
    };
    std::vector<Totals> totals;
    // For each app abbreviation met, the totals rows that count its deliveries: the rows
    // whose first cell equals it, ignoring case, and every "Total" row.
    QHash<QString, std::vector<int>> rowsFor;
    std::vector<int> totalRowsOnly;

    auto writeTotals = [&] {
        for (int r = 0; r < int(totals.size()); ++r) {
            const Totals& t = totals[std::size_t(r)];
            if (!t.counted)
                continue;
            listTotals->setCell(r, 1, Str(t.deliveries));
            for (int k = 0; k < 5; ++k)
                listTotals->setCell(r, 2 + k, amountText(t.sums[std::size_t(k)].value(), false));
        }
    };

    Try(QStringLiteral("Something went wrong in Deliveries.LoadDeliveries()."), [&] {
        // Both lists are cleared here because SetupTotalsList and the loop below only add rows.
        theList->DeleteAllRows();
        listTotals->DeleteAllRows();
        SetupTotalsList();
        // The totals are sized after the rows exist, so index r always names the same row in both.
        totals.resize(std::size_t(listTotals->ListCount()));
        for (int r = 0; r < listTotals->ListCount(); ++r)
            if (listTotals->Cell(r, 0).compare(QLatin1String("Total"), Qt::CaseInsensitive) == 0)
                totalRowsOnly.push_back(r);

        // Not Recon. takes every date whose pay or tip flag is not 1; otherwise only the day in
        // StartDate, bound as a parameter.
        RecordSet rs = notReconciled
            ? db.SQLSelect(kSelectDeliveries + QStringLiteral("Where (d.Recon_Pay<>1) or (d.Recon_Tip<>1) Order By d.Date, d.Time"))
            : db.SQLSelect(kSelectDeliveries + QStringLiteral("Where d.Date = ? Order By d.Date, d.Time"), {StartDate});
        // A query that fails is a failure of the load, never "nothing left to reconcile".
        if (!rs)
            throw std::runtime_error(db.ErrorMessage().toStdString());
        // With no deliveries the totals list keeps its app rows with empty figures; only Not
        // Recon. reports that everything is reconciled.
        if (rs.AtEnd()) {
            if (notReconciled)
                Ui::MsgBox(QStringLiteral("All payments and tips have been reconciled."));
            return;
        }

        try {
            qint64 counter = 0;
            QStringList cells;
            while (!rs.AtEnd()) {
                ++counter;
                const double amounts[5] = {rs.IdxField(9).DoubleValue(), rs.IdxField(10).DoubleValue(),
                                           rs.IdxField(11).DoubleValue(), rs.IdxField(12).DoubleValue(),
                                           rs.IdxField(13).DoubleValue()};
                const QString abbreviation = rs.IdxField(7).StringValue();
                cells.clear();
                cells << Str(counter) << rs.IdxField(1).StringValue() << rs.IdxField(2).StringValue()
                      << rs.IdxField(3).StringValue() << rs.IdxField(4).StringValue()
                      << rs.IdxField(5).StringValue() << rs.IdxField(6).StringValue() << abbreviation
                      << amountText(amounts[0], false) << amountText(amounts[1], true)
                      << amountText(amounts[2], true) << amountText(amounts[3], true)
                      << amountText(amounts[4], false)
                      << (rs.IdxField(14).BooleanValue() ? QStringLiteral("Yes") : QStringLiteral("No"))
                      << (rs.IdxField(15).BooleanValue() ? QStringLiteral("Yes") : QStringLiteral("No"))
                      << rs.IdxField(16).StringValue();
                theList->AddRow(cells);
                theList->setCell(theList->LastIndex(), colID, rs.IdxField(0).StringValue());

                // A delivery whose app row is missing counts in the "Total" rows only.
                const std::vector<int>* targets = &totalRowsOnly;
                // When AppFound is false, the delivery keeps the Total-rows-only targets.
                if (rs.IdxField(8).BooleanValue()) {
                    auto it = rowsFor.find(abbreviation);
                    if (it == rowsFor.end()) {
                        std::vector<int> rows;
                        for (int r = 0; r < listTotals->ListCount(); ++r) {
                            const QString first = listTotals->Cell(r, 0);
                            if (first.compare(abbreviation, Qt::CaseInsensitive) == 0
                                || first.compare(QLatin1String("Total"), Qt::CaseInsensitive) == 0)
                                rows.push_back(r);
                        }
                        // targets points into rowsFor, but it is used only in this pass of the
                        // loop, before rowsFor can grow again.
                        it = rowsFor.insert(abbreviation, std::move(rows));
                    }
                    targets = &*it;
                }
                // Each sum adds the amounts as they are stored and is rounded once, when its
                // cell is written.
                for (int r : *targets) {
                    Totals& t = totals[std::size_t(r)];
                    t.counted = true;
                    ++t.deliveries;
                    for (int k = 0; k < 5; ++k)
                        t.sums[std::size_t(k)].add(amounts[k]);
                }
                rs.MoveNext();
            }
        } catch (...) {
            // A failure part way still writes the totals of the rows already listed before it
            // raises.
            writeTotals();
            throw;
        }
        writeTotals();

        // A requested ID is looked up as text in the key column, and if none matches nothing is
        // selected; with ID 0 the last row, the latest, is selected.
        if (theList->ListCount() > 0) {
            if (selectID != 0) {
                const QString key = Str(selectID);
                for (int r = 0; r < theList->ListCount(); ++r)
                    if (theList->Cell(r, colID) == key) {
                        theList->setListIndex(r);
                        break;
                    }
            } else {
                theList->setListIndex(theList->LastIndex());
            }
        }
    });
}

// ---- day stepping ---------------------------------------------------------------------------

void Deliveries::SetDayControls(const XDate& day)
{
    // StartDate holds the SQL text of the day: the query binds it, and Back and Forward parse it.
    StartDate = day.SQLDate();
    tfDate->setText(StartDate);
    lbDayOfWeek->setText(code::SetDayName(day.DayOfWeek()));
}

void Deliveries::ShowDay(const XDate& day)
{
    SetDayControls(day);
    LoadDeliveries(0, false);
}

void Deliveries::pbToday_Action()
{
    Try(QStringLiteral("Something went wrong in Deliveries.pbToday.Action()."), [&] { ShowDay(XDate::today()); });
}

void Deliveries::pbBack_Action()
{
    Try(QStringLiteral("Something went wrong in Deliveries.pbBack.Action()."), [&] {
        XDate day = XDate::fromText(StartDate);
        // Back and Forward step from StartDate; text typed into tfDate is not read here.
        day.setDay(day.Day() - 1);
        ShowDay(day);
    });
}

void Deliveries::pbForward_Action()
{
    Try(QStringLiteral("Something went wrong in Deliveries.pbForward.Action()."), [&] {
        XDate day = XDate::fromText(StartDate);
        day.setDay(day.Day() + 1);
        ShowDay(day);
    });
}

void Deliveries::pbPickStartDate_Action()
{
    Try(QStringLiteral("Something went wrong in Deliveries.pbPickStartDate.Action()."), [&] {
        CalendarPicker picker;
        picker.setStartYear(2000);
        picker.setEndYear(XDate().Year());
        // The picker opens on SelectedDate and returns seconds; the picked day becomes
        // SelectedDate, so the next pick opens on it.
        SelectedDate = XDate::fromTotalSeconds(picker.GetDate(SelectedDate));
        ShowDay(SelectedDate);
    });
}

void Deliveries::pbRecon_Action()
{
    // LoadDeliveries reports its own failures inside its Try.
    LoadDeliveries(0, true);
}

// ---- reconciliation and notes -------------------------------------------------------------

void Deliveries::UpdateReconLabels()
{
    // With ReconPay at 1234.5, the label reads "Pay: $1,234.50"; the Total label adds the pay and
    // tip sums.
    lbReconPay->setText(QStringLiteral("Pay: $") + Format(ReconPay, kReconMask));
    lbReconTips->setText(QStringLiteral("Tips: $") + Format(ReconTips, kReconMask));
    lbReconTotal->setText(QStringLiteral("Total: $") + Format(ReconPay + ReconTips, kReconMask));
}

void Deliveries::ToggleRecon(int row, int column)
{
    // A session that no longer saves says why; the cell and the sums stay as they were.
    if (SaveRefusedByStop(db))
        return;
    // Pay Recon moves the Pay cell, and Tip Recon moves only the Tip in App cell. The amount is
    // read from the cell text, already rounded to the cent.
    const bool pay = column == colPayRecon;
    const QString flag = pay ? QStringLiteral("Recon_Pay") : QStringLiteral("Recon_Tip");
    const bool wasYes = theList->Cell(row, column).compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
    const qint64 id = IntVal(theList->Cell(row, colID));
    const double amount = Val(theList->Cell(row, pay ? colPay : colTipApp));

    // The flag is written as the opposite of what the cell shows, and the row is found by its ID.
    db.SQLExecute(QStringLiteral("Update Delivery Set %1=? where ID=?").arg(flag), {wasYes ? 0 : 1, id});
    // A refused write leaves the cell and the sums as they were.
    if (db.Error()) {
        Ui::Beep();
        Ui::MsgBox(WithReason(QStringLiteral("The reconciliation of this delivery could not be saved"), db));
        return;
    }
    // No changed row means the ID no longer names a delivery.
    if (db.RowsChanged() == 0) {
        Ui::Beep();
        Ui::MsgBox(QStringLiteral("This delivery is no longer in the database."));
        return;
    }
    // The cell, the sum and the labels change only after the write succeeded, and the commit
    // follows them.
    theList->setCell(row, column, wasYes ? QStringLiteral("No") : QStringLiteral("Yes"));
    double& sum = pay ? ReconPay : ReconTips;
    // With Pay 7.50 showing "No", a click adds 7.50 to ReconPay; a second click subtracts it
    // again.
    sum += wasYes ? -amount : amount;
    UpdateReconLabels();
    db.Commit();
}

void Deliveries::theList_CellClick(int row, int column)
{
    Try(QStringLiteral("Something went wrong in Deliveries.theList.CellClick()."), [&] {
        // Clicks outside the listed rows are ignored.
        if (row < 0 || row >= theList->ListCount())
            return;
        if (column == colNotes) {
            // Each click on a Notes cell opens a new viewer.
            auto* n = new Notes;
            Window::open(n);
            n->taNotes->setText(theList->Cell(row, colNotes));
            n->Show();
        } else if (column == colPayRecon || column == colTipRecon) {
            ToggleRecon(row, column);
        }
    });
}

void Deliveries::pbClear_Action()
{
    Try(QStringLiteral("Something went wrong in Deliveries.pbClear.Action()."), [&] {
        // Only the running sums and their labels go back to zero; the flags in the database stay
        // as they are.
        ReconPay = 0;
        ReconTips = 0;
        lbReconPay->setText(QStringLiteral("Pay: $0.00"));
        lbReconTips->setText(QStringLiteral("Tips: $0.00"));
        lbReconTotal->setText(QStringLiteral("Total: $0.00"));
    });
}

// ---- delivery commands ------------------------------------------------------------------

void Deliveries::pbAddDelivery_Action()
{
    Try(QStringLiteral("Something went wrong in Deliveries.pbAddDelivery.Action()."), [&] {
        DeliveryEntry* entry = Window::instance<DeliveryEntry>();
        entry->Mode = QStringLiteral("Add");
        // A new delivery starts on the shown day, not on today.
        entry->tfDate->setText(StartDate);
        entry->Show();
    });
}

void Deliveries::pbEditDelivery_Action()
{
    Try(QStringLiteral("Something went wrong in Deliveries.pbEditDelivery.Action()."), [&] {
        // Nothing selected: there is no delivery to open.
        const int row = theList->ListIndex();
        if (row < 0)
            return;
        const qint64 id = IntVal(theList->Cell(row, colID));
        DeliveryEntry* entry = Window::instance<DeliveryEntry>();
        entry->dbID = id;
        entry->Mode = QStringLiteral("Edit");
        // Show comes before LoadRecord, as in deliverylist::EditSelected.
        entry->Show();
        entry->LoadRecord();
    });
}

void Deliveries::theList_DoubleClick()
{
    // A double click does exactly what the Edit Delivery button does.
    pbEditDelivery_Action();
}

void Deliveries::pbDeleteDelivery_Action()
{
    Try(QStringLiteral("Something went wrong in Deliveries.pbDeleteDelivery.Action()."), [&] {
        // A session that no longer saves says why before it asks anything.
        if (SaveRefusedByStop(db))
            return;
        const int row = theList->ListIndex();
        if (row < 0)
            return;
        const QString id = theList->Cell(row, colID);
        // The question names the customer of the selected row; declining changes nothing.
        if (!Ui::Question(QStringLiteral("Are you sure that you want to delete the delivery to ")
                          + theList->Cell(row, colName) + QStringLiteral("?")))
            return;
        db.SQLExecute(QStringLiteral("Delete from Delivery where ID=?"), {IntVal(id)});
        // On a refused delete nothing is committed and the list stays as shown.
        if (db.Error()) {
            Ui::Beep();
            Ui::MsgBox(WithReason(QStringLiteral("The delivery could not be deleted"), db));
            return;
        }
        db.Commit();
        // The reload always shows StartDate's day, even when the list showed the unreconciled
        // deliveries.
        LoadDeliveries(0, false);
    });
}

} // namespace corvella
