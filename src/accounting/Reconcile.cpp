#include "accounting/Reconcile.h"

#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/ListBox.h"
#include "platform/Ui.h"
#include "store/Connection.h"

#include <QHash>

namespace corvella {

namespace {
constexpr int kDesignWidth = 368;
constexpr int kDesignHeight = 262;
// Wide enough for every column, the Total included, beside the list's scroll bar: the
// window opens at this width without a saved row.
constexpr int kNoRowWidth = 407;
constexpr int colID = 99;
// A zero amount leaves the cell empty; a negative one keeps its sign.
const QString kAmountMask = QStringLiteral("######.00;-######.00;");
// The total keeps a negative sum's sign, though the cells leave negative amounts empty.
const QString kTotalMask = QStringLiteral("######.00;-######.00;0.00");

// One open sum per app: the query groups by App_ID and gives the sum of the stored amounts
// in its second column. A query that fails gives false, never a sum of nothing.
bool sumsByApp(Database& db, const QString& sql, QHash<QString, double>& sums)
{
    RecordSet rs = db.SQLSelect(sql);
    if (!rs)
        return false;
    for (; !rs.AtEnd(); rs.MoveNext())
        sums.insert(rs.IdxField(0).StringValue(), rs.IdxField(1).DoubleValue());
    return true;
}
} // namespace

Reconcile::Reconcile()
{
    setTitle(QStringLiteral("Reconcile"));
    setMinimumSize(kDesignWidth, 134);
    setMaximumSize(10000, 10000);
    resize(kDesignWidth, kDesignHeight);
    setDesignSize(kDesignWidth, kDesignHeight);

    pbRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    pbRefresh->setObjectName(QStringLiteral("pbRefresh"));
    pbRefresh->setAutoDefault(false);
    place(pbRefresh, QRect(10, 231, 80, 22), Qt::LeftEdge | Qt::BottomEdge);
    setDefaultButton(pbRefresh);

    theList = new ListBox(this);
    theList->setObjectName(QStringLiteral("theList"));
    theList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    theList->setShowGrid(false);
    place(theList, QRect(0, 0, 368, 220), Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    lbTotal = new Label(QStringLiteral("Total = $0.00"), this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    lbTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lbTotal, QRect(253, 233, 95, 20), Qt::RightEdge | Qt::BottomEdge);

    // Never shown, enabled or pressed.
    pbMakeDeposit = new QPushButton(QStringLiteral("Make Deposit"), this);
    pbMakeDeposit->setObjectName(QStringLiteral("pbMakeDeposit"));
    pbMakeDeposit->setAutoDefault(false);
    pbMakeDeposit->setEnabled(false);
    pbMakeDeposit->setVisible(false);
    place(pbMakeDeposit, QRect(445, 112, 84, 22), Qt::LeftEdge | Qt::BottomEdge);

    setTabOrder(pbRefresh, theList);

    on(pbRefresh, &QPushButton::clicked, this, [this](bool) { pbRefresh_Action(); });
}

WindowLayout Reconcile::layout() const
{
    WindowLayout l;
    l.rowName = QStringLiteral("Reconcile");
    l.list1 = theList;
    l.list1Default = QStringLiteral("100,70,70,70,70");
    l.noRowSize = QSize(kNoRowWidth, 0);
    return l;
}

void Reconcile::RestoreSize()
{
    RestoreLayout(*this, db, layout());
    applyAnchors();
}

void Reconcile::SaveSize()
{
    try {
        SaveLayout(*this, db, layout());
    } catch (...) {
        Ui::Beep();
    }
}

void Reconcile::Event_Open()
{
    OpenDatabase(db, kCantOpenCorvella);
    theList->setColumnCount(5);
    theList->setHeadings(QStringLiteral("App\tPay Owed\tTips Owed\tBonus Owed\tTotal"));
    theList->setColumnAlignment(0, ListBox::AlignLeft);
    for (int c = 1; c <= 4; ++c)
        theList->setColumnAlignment(c, ListBox::AlignRight);
    // A layout row that cannot be read leaves the design's geometry; the totals load all the same.
    Guard([&] { RestoreSize(); });
    UpdateTotals();
}

void Reconcile::Event_Close()
{
    SaveSize();
}

void Reconcile::pbRefresh_Action()
{
    UpdateTotals();
}

void Reconcile::UpdateTotals()
{
    // Everything is read before the list changes: a query that fails is said once and the
    // figures shown before stay, rather than a smaller total shown as if it were true. A
    // connection that failed has said so already and shows nothing owed.
    struct App {
        QString name, id;
    };
    std::vector<App> apps;
    QHash<QString, double> pay, tips, bonus;
    bool read = false;
    if (db.isConnected()) {
        RecordSet rs = db.SQLSelect(QStringLiteral("Select * From App Order by ListOrder"));
        if (rs)
            for (; !rs.AtEnd(); rs.MoveNext())
                apps.push_back({rs.Field("Name").StringValue(), rs.Field("ID").StringValue()});
        // Each sum is taken for every app at once, exactly as the amounts are stored; a row's
        // total and the grand total add those sums unrounded and are rounded once, when shown.
        read = rs
            && sumsByApp(db, QStringLiteral("Select App_ID, decimalsum(Pay) From Delivery where Recon_Pay=0 Group by App_ID"), pay)
            && sumsByApp(db, QStringLiteral("Select App_ID, decimalsum(Tip_App) From Delivery where Recon_Tip=0 Group by App_ID"), tips)
            && sumsByApp(db, QStringLiteral("Select App_ID, decimalsum(Amount) From Bonus where Recon=0 Group by App_ID"), bonus);
        if (!read) {
            Ui::MsgBox(WithReason(QStringLiteral("The amounts owed could not be brought up to date"), db));
            return;
        }
    }

    theList->DeleteAllRows();
    DecimalSum grandTotal;
    for (const App& app : apps) {
        theList->AddRow(app.name);
        const int row = theList->LastIndex();
        theList->setCell(row, colID, app.id);
        const double owed[3] = {pay.value(app.id), tips.value(app.id), bonus.value(app.id)};
        DecimalSum rowTotal;
        for (int k = 0; k < 3; ++k) {
            theList->setCell(row, 1 + k, Format(owed[k], kAmountMask));
            rowTotal.add(owed[k]);
        }
        theList->setCell(row, 4, Format(rowTotal.value(), kAmountMask));
        grandTotal.add(rowTotal);
    }
    lbTotal->setText(QStringLiteral("$") + Format(grandTotal.value(), kTotalMask));
    if (theList->ListCount() > 0)
        theList->setListIndex(0);
}

} // namespace corvella
