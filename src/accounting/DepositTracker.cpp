/*
 * A window of fixed width that lists the deposits not yet reconciled, with their total. Open
 * connects, restores the saved size and column widths, sets up three columns and loads; Close
 * saves the size. Each row keeps its deposit ID in cell colID, beyond the three shown columns,
 * which Reconcile reads to update that deposit before reloading. Make shows the Make Deposit
 * window, which calls LoadDeposits here after it saves.
 */
#include "accounting/DepositTracker.h"

#include "accounting/EnterDeposit.h"
#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/Help.h"
#include "platform/ListBox.h"
#include "platform/Ui.h"
#include "store/Connection.h"

#include <stdexcept>

namespace corvella {

namespace {
// Design size of the window; the constructor fixes the width to kDesignWidth.
constexpr int kDesignWidth = 368;
constexpr int kDesignHeight = 262;
// Index of the Amount column, whose text the reconcile question quotes.
constexpr int colAmount = 2;
// A cell far past the three shown columns, holding each row's deposit ID.
constexpr int colID = 99;
// A zero amount leaves the cell empty; a negative one keeps its sign.
const QString kAmountMask = QStringLiteral("######.00;-######.00;");
// The total keeps a negative sum's sign, as the cells do; a zero total reads 0.00.
const QString kTotalMask = QStringLiteral("######.00;-######.00;0.00");
} // namespace

DepositTracker::DepositTracker()
{
    setTitle(QStringLiteral("Deposit Tracker"));
    setMinimumSize(kDesignWidth, 150);
    // Minimum and maximum width are equal, so only the height can change, down to 150.
    setMaximumSize(kDesignWidth, 10000);
    resize(kDesignWidth, kDesignHeight);
    setDesignSize(kDesignWidth, kDesignHeight);

    // Every button shares the same top, size and bottom-left anchor, so the row of buttons stays
    // under the list as the height changes.
    auto button = [this](const char* name, const QString& caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        place(b, QRect(left, 232, 80, 22), Qt::LeftEdge | Qt::BottomEdge);
        return b;
    };
    pbReconcile = button("pbReconcile", QStringLiteral("Reconcile"), 98);

    theList = new ListBox(this);
    theList->setObjectName(QStringLiteral("theList"));
    theList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    theList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    place(theList, QRect(0, 0, 368, 220), Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    // Shown until the first load replaces it.
    lbTotal = new Label(QStringLiteral("Total = $0.00"), this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    lbTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lbTotal, QRect(253, 233, 95, 20), Qt::RightEdge | Qt::BottomEdge);

    pbMakeDeposit = button("pbMakeDeposit", QStringLiteral("Make"), 10);
    pbHelp = button("pbHelp", QStringLiteral("Help"), 185);

    // The buttons are created in a different order from the tab order, so the tab order is set
    // here.
    setTabOrder(pbReconcile, theList);
    setTabOrder(theList, pbMakeDeposit);
    setTabOrder(pbMakeDeposit, pbHelp);

    on(pbReconcile, &QPushButton::clicked, this, [this](bool) { pbReconcile_Action(); });
    on(pbMakeDeposit, &QPushButton::clicked, this, [this](bool) { pbMakeDeposit_Action(); });
    on(pbHelp, &QPushButton::clicked, this, [this](bool) { pbHelp_Action(); });
}

WindowLayout DepositTracker::layout() const
{
    WindowLayout l;
    l.rowName = QStringLiteral("Deposit Tracker");
    l.list1 = theList;
    // 105 + 105 + 120 = 330, which leaves 38 of the 368-wide list for the vertical scroll bar that
    // is always on.
    l.list1Default = QStringLiteral("105,105,120");
    return l;
}

void DepositTracker::RestoreSize()
{
    Try(QStringLiteral("Something went wrong in DepositTracker.RestoreSize()"),
        [&] { RestoreLayout(*this, db, layout()); });
    // Runs after the restore, so the controls are laid out for whatever size the window ends with.
    applyAnchors();
}

void DepositTracker::SaveSize()
{
    Try(QStringLiteral("Something went wrong in DepositTracker.SaveSize()"), [&] { SaveLayout(*this, db, layout()); });
}

void DepositTracker::Event_Open()
{
    Try(QStringLiteral("Something went wrong in DepositTracker.Open()."), [&] {
        // Comes first because RestoreSize and LoadDeposits both read through db.
        OpenDatabase(db, kCantOpenCorvella);
        // Set before RestoreSize, which is given this list in the layout.
        theList->setColumnCount(3);
        RestoreSize();
        theList->setHeadings(QStringLiteral("Date\tApp\tAmount"));
        theList->setColumnAlignment(0, ListBox::AlignCenter);
        theList->setColumnAlignment(1, ListBox::AlignCenter);
        theList->setColumnAlignment(2, ListBox::AlignRight);
        LoadDeposits();
    });
}

void DepositTracker::Event_Close()
{
    SaveSize();
}

void DepositTracker::LoadDeposits()
{
    Try(QStringLiteral("Something went wrong in DepositTracker.LoadDeposits()."), [&] {
        // The app's name comes with each deposit; a deposit whose app is gone lists with an
        // empty App cell and still counts.
        RecordSet rs = db.SQLSelect(QStringLiteral(
            "Select d.ID, d.Date, d.Amount, a.Name as AppName From Deposit d "
            "Left Join App a On a.ID = d.App_ID where d.Recon=0 Order by d.Date, d.ID"));
        // A query that fails leaves the rows and the total of the last load, never an empty
        // list beside an old total.
        if (!rs)
            throw std::runtime_error(db.ErrorMessage().toStdString());
        // Cleared only after the query has succeeded, as the comment above requires.
        theList->DeleteAllRows();
        // The total of the amounts as they are stored, rounded once when it is shown.
        DecimalSum total;
        for (; !rs.AtEnd(); rs.MoveNext()) {
            const double amount = rs.Field("Amount").DoubleValue();
            theList->AddRow(QStringList{rs.Field("Date").StringValue(), rs.Field("AppName").StringValue(),
                                        Format(amount, kAmountMask)});
            // LastIndex is the row just added, so each deposit ID lands on its own row.
            theList->setCell(theList->LastIndex(), colID, rs.Field("ID").StringValue());
            total.add(amount);
        }
        // With the masks above, a zero total reads $0.00 and a total of -12.5 reads $-12.50.
        lbTotal->setText(QStringLiteral("$") + Format(total.value(), kTotalMask));
        // With no rows nothing is selected, and Reconcile then returns without asking.
        if (theList->ListCount() > 0)
            theList->setListIndex(0);
    });
}

void DepositTracker::pbReconcile_Action()
{
    Try(QStringLiteral("Something went wrong in DepositTracker.pbReconcile.Action()."), [&] {
        // A session that no longer saves says why before it asks anything.
        if (SaveRefusedByStop(db))
            return;
        const int row = theList->ListIndex();
        if (row < 0)
            return;   // nothing selected: nothing to reconcile
        const QString question = QStringLiteral("Are you sure that you want to reconcile this deposit for ")
                                 + theList->Cell(row, colAmount) + QStringLiteral("?");
        if (!Ui::Question(question))
            return;
        // The ID comes from the selected row's colID cell and is bound as a parameter.
        db.SQLExecute(QStringLiteral("Update Deposit Set Recon=1 where ID=?"), {IntVal(theList->Cell(row, colID))});
        db.Commit();
        if (db.Error()) {
            Ui::Beep();
            Ui::MsgBox(WithReason(QStringLiteral("The deposit could not be reconciled"), db));
            return;
        }
        // Reloads only on success: the query lists Recon=0 rows only, so the reconciled deposit
        // leaves the list and the total is recomputed.
        LoadDeposits();
    });
}

void DepositTracker::pbMakeDeposit_Action()
{
    // Shows the one EnterDeposit window that instance returns.
    Window::instance<EnterDeposit>()->Show();
}

void DepositTracker::pbHelp_Action()
{
    Ui::OpenUrl(HelpPageUrl(QStringLiteral("deposit-tracker")));
}

} // namespace corvella
