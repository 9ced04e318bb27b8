/*
 * A small dialog that records one new deposit: its date, its amount and the app chosen from a
 * list. Open connects, restores only the saved size, moves beside the Deposit Tracker, and lists
 * the apps in list order with each ID in a cell beyond the shown column. It then selects the first
 * app and fills in today's date. Save checks for a stopped session, then the app, the date and the
 * amount in that order, and stops at the first refusal with what was typed left in place. Only
 * after a committed insert does it reload the tracker and close.
 */
#include "accounting/EnterDeposit.h"

#include "accounting/DepositTracker.h"
#include "platform/Controls.h"
#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/ListBox.h"
#include "platform/Typed.h"
#include "platform/Ui.h"
#include "platform/XDate.h"
#include "store/Shared.h"
#include "store/Connection.h"
#include "store/WindowState.h"

#include <QHeaderView>
#include <QMdiSubWindow>
#include <stdexcept>

namespace corvella {

namespace {
// Design size; the window may shrink to this width and to a height of 200.
constexpr int kDesignWidth = 240;
constexpr int kDesignHeight = 285;
// A cell past the single shown column, holding each app's ID.
constexpr int colID = 99;
const QString kRowName = QStringLiteral("Make Deposit");

// The window state row; without one the window opens tall enough to list the four apps
// of a usual driver whole.
WindowLayout stateLayout()
{
    WindowLayout l{kRowName};
    l.noRowSize = QSize(0, 213);
    return l;
}
} // namespace

EnterDeposit::EnterDeposit()
{
    setTitle(QStringLiteral("Make Deposit"));
    setMinimumSize(kDesignWidth, 200);
    setMaximumSize(32000, 32000);
    resize(kDesignWidth, kDesignHeight);
    setDesignSize(kDesignWidth, kDesignHeight);

    const Qt::Edges topLeft = Qt::LeftEdge | Qt::TopEdge;
    // Each label is right-aligned against its field and kept at the top-left.
    auto label = [&](const char* name, const QString& text, const QRect& r) {
        auto* l = new Label(text, this);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        place(l, r, topLeft);
        return l;
    };

    lbDate = label("lbDate", QStringLiteral("Date:"), QRect(15, 20, 46, 20));
    tfDate = new TextField(this);
    tfDate->setObjectName(QStringLiteral("tfDate"));
    // Anchored left and right, so the field widens with the window.
    place(tfDate, QRect(69, 20, 109, 22), topLeft | Qt::RightEdge);

    lbAmount = label("lbAmount", QStringLiteral("Amount"), QRect(0, 52, 61, 20));
    tfAmount = new MoneyField(this);
    tfAmount->setObjectName(QStringLiteral("tfAmount"));
    place(tfAmount, QRect(69, 52, 109, 22), topLeft | Qt::RightEdge);

    lbApp = label("lbApp", QStringLiteral("App:"), QRect(23, 85, 41, 20));
    listApps = new ListBox(this);
    listApps->setObjectName(QStringLiteral("listApps"));
    listApps->setColumnCount(1);
    listApps->setHasHeading(false);
    listApps->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listApps->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // One column that takes the whole width; the Fixed resize mode keeps its header from being
    // dragged.
    listApps->setColumnWidths(QStringLiteral("*"));
    listApps->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    place(listApps, QRect(69, 85, 109, 154), topLeft | Qt::RightEdge | Qt::BottomEdge);

    pbSave = new QPushButton(QStringLiteral("Save"), this);
    pbSave->setObjectName(QStringLiteral("pbSave"));
    pbSave->setAutoDefault(false);
    place(pbSave, QRect(84, 251, 80, 22), Qt::LeftEdge | Qt::BottomEdge);
    setDefaultButton(pbSave);

    setTabOrder(tfDate, tfAmount);
    setTabOrder(tfAmount, listApps);
    setTabOrder(listApps, pbSave);

    on(pbSave, &QPushButton::clicked, this, [this](bool) { pbSave_Action(); });
}

void EnterDeposit::RestoreSize()
{
    Try(QStringLiteral("Something went wrong in EnterDeposit.RestoreSize()"),
        [&] { RestoreLayout(*this, db, stateLayout()); });
    applyAnchors();
}

void EnterDeposit::SaveSize()
{
    Try(QStringLiteral("Something went wrong in EnterDeposit.SaveSize()"),
        [&] { SaveLayout(*this, db, stateLayout()); });
}

void EnterDeposit::Event_Open()
{
    Try(QStringLiteral("Something went wrong in EnterDeposit.Open()."), [&] {
        // Null when the window is not in an MDI area; otherwise the frame keeps only its title,
        // system menu and close button.
        if (QMdiSubWindow* sub = subWindow())
            sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                | Qt::WindowCloseButtonHint);
        OpenDatabase(db, kCantOpenDatabase);
        RestoreSize();
        // Beside the tracker, whatever place the row holds: only its size is kept.
        DepositTracker* tracker = Window::instance<DepositTracker>();
        // Placed 20 below and 20 right of the tracker: a tracker at left 100, top 50 puts the
        // dialog at 120, 70.
        setTop(tracker->Top() + 20);
        setLeft(tracker->Left() + 20);

        RecordSet rs = db.SQLSelect(QStringLiteral("Select * from App order by ListOrder"));
        // Thrown before any row is added, so the list stays empty and Save later asks the database
        // why.
        if (!rs)
            throw std::runtime_error(db.ErrorMessage().toStdString());
        for (; !rs.AtEnd(); rs.MoveNext()) {
            listApps->AddRow(rs.Field("Name").StringValue());
            listApps->setCell(listApps->LastIndex(), colID, rs.Field("ID").StringValue());
        }
        // The first app is preselected, so an unchanged list saves to the app listed first.
        if (listApps->ListCount() > 0)
            listApps->setListIndex(0);
        SetDate();
        // Focus goes to the amount because the date is already filled in.
        tfAmount->setFocus();
    });
}

void EnterDeposit::Event_Close()
{
    SaveSize();
}

void EnterDeposit::SetDate()
{
    Try(QStringLiteral("Something went wrong in EnterDeposit.SetDate()."),
        [&] { tfDate->setText(XDate::today().SQLDate()); });
}

void EnterDeposit::pbSave_Action()
{
    // A session that no longer saves says why; the dialog stays open with what was typed.
    if (SaveRefusedByStop(db))
        return;
    const int row = listApps->ListIndex();
    // A deposit always belongs to an app: without a selected one nothing is written. A list
    // left empty by a read that failed says why, never that there are no apps.
    if (row < 0) {
        // Starts as true: a list with rows but none selected only asks the user to select one;
        // only an empty list queries the App table, and an empty optional means that read failed.
        std::optional<bool> apps = true;
        if (listApps->ListCount() == 0)
            apps = HasRows(db, QStringLiteral("App"));
        if (!apps) {
            Ui::Beep();
            Ui::MsgBox(WithReason(QStringLiteral("The deposit could not be saved"), db));
            return;
        }
        Ui::MsgBox(*apps ? QStringLiteral("Please select an app.") : QStringLiteral("Please enter some apps first."));
        return;
    }
    // Compares the listed name with any letter case, so "postmates" also matches.
    const bool postmates = listApps->Cell(row, 0).compare(QLatin1String("Postmates"), Qt::CaseInsensitive) == 0;
    // A date or amount that does not read is refused; the dialog keeps what was typed.
    const std::optional<QString> date = AcceptRecordDate(tfDate, tfDate->text());
    if (!date)
        return;
    // A deposit without an amount is not a deposit: it is refused as the editors refuse it.
    if (IsBlank(tfAmount->Amount())) {
        Refuse(tfAmount, QStringLiteral("Please enter an amount."));
        return;
    }
    // A field description with only its name, so every other setting keeps its default.
    const std::optional<double> amount = AcceptNumber(tfAmount, {QStringLiteral("amount")});
    if (!amount)
        return;

    DatabaseRecord r;
    r.Column("Date", *date);
    r.DoubleColumn("Amount", *amount);
    // The app's ID from the selected row's colID cell.
    r.Column("App_ID", listApps->Cell(row, colID));
    r.BooleanColumn("Recon", false);
    // The Postmates fee is set only for that app; every other app gets 0.
    r.DoubleColumn("PostmatesFee", postmates ? code::PostmatesFee : 0.0);
    db.InsertRecord(QStringLiteral("Deposit"), r);
    db.Commit();
    // On failure the dialog stays open with its values, so Save can be tried again.
    if (db.Error()) {
        Ui::Beep();
        Ui::MsgBox(WithReason(QStringLiteral("The deposit could not be saved"), db));
        return;
    }
    // The tracker reloads before Close, so the new deposit, stored with Recon false, shows in its
    // list and total.
    Window::instance<DepositTracker>()->LoadDeposits();
    Close();
}

} // namespace corvella
