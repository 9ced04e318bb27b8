/*
 * Shows two running figures for the app whose name is exactly "Postmates": its deliveries, and its
 * payouts with the fees withheld from them added back. Each figure starts from a historical total
 * in code::. Opening the window connects db, restores the geometry saved under kRowName, then
 * loads the figures. Refresh reloads them, and closing saves the geometry under the same name.
 * Every step runs inside Try, so a failure shows its message and the figures keep what they showed
 * before.
 */
#include "accounting/PostMatesTotals.h"

#include "platform/Failure.h"
#include "platform/Format.h"
#include "store/Shared.h"
#include "store/Connection.h"
#include "store/WindowState.h"

#include <stdexcept>

namespace corvella {

namespace {
constexpr int kWidth = 288;
constexpr int kHeight = 115;
// Both the geometry restore and save use this name, so the two must stay the same for a saved size
// to be found again.
const QString kRowName = QStringLiteral("Postmates Totals");
} // namespace

PostMatesTotals::PostMatesTotals()
{
    setTitle(QStringLiteral("Postmates Totals"));
    setFixedSize(kWidth, kHeight);
    setDesignSize(kWidth, kHeight);

    // Every label is 72 by 20, anchored to the top-left corner and centred vertically whatever
    // horizontal alignment it gets. Captions sit right-aligned at left 20 and values left-aligned
    // at left 104.
    auto label = [this](const char* name, const QString& text, int left, int top, Qt::Alignment align) {
        auto* l = new Label(text, this);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(align | Qt::AlignVCenter);
        l->setAttribute(Qt::WA_TranslucentBackground);
        place(l, QRect(left, top, 72, 20), Qt::LeftEdge | Qt::TopEdge);
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Payouts:"), 20, 33, Qt::AlignRight);
    lbPayouts = label("lbPayouts", QStringLiteral("$0.00"), 104, 33, Qt::AlignLeft);
    Label3 = label("Label3", QStringLiteral("Deliveries:"), 20, 61, Qt::AlignRight);
    lbDeliveries = label("lbDeliveries", QStringLiteral("0"), 104, 61, Qt::AlignLeft);

    pbRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    pbRefresh->setObjectName(QStringLiteral("pbRefresh"));
    pbRefresh->setAutoDefault(false);
    place(pbRefresh, QRect(188, 46, 80, 22), Qt::LeftEdge | Qt::BottomEdge);
    setDefaultButton(pbRefresh);

    on(pbRefresh, &QPushButton::clicked, this, [this](bool) { pbRefresh_Action(); });
}

void PostMatesTotals::RestoreSize()
{
    Try(QStringLiteral("Something went wrong in PostmatesTotals.RestoreSize()"),
        [&] { RestoreLayout(*this, db, WindowLayout{kRowName}); });
}

void PostMatesTotals::SaveSize()
{
    Try(QStringLiteral("Something went wrong in PostmatesTotals.SaveSize()"),
        [&] { SaveLayout(*this, db, WindowLayout{kRowName}); });
}

void PostMatesTotals::Event_Open()
{
    // The database must be open before RestoreSize reads the saved geometry and UpdateTotals
    // queries. If opening throws, Try reports it and neither of them runs.
    Try(QStringLiteral("Something went wrong in PostmatesTotals.Open()"), [&] {
        OpenDatabase(db, kCantOpenCorvella);
        RestoreSize();
        UpdateTotals();
    });
}

void PostMatesTotals::Event_Close()
{
    SaveSize();
}

void PostMatesTotals::pbRefresh_Action()
{
    UpdateTotals();
}

void PostMatesTotals::UpdateTotals()
{
    Try(QStringLiteral("Something went wrong in PostmatesTotals.UpdateTotals()"), [&] {
        // The name is compared as the database compares it: exactly.
        // Every query runs before either figure is shown: one that fails is said by the
        // catch-all and leaves the figures of the last load, never one new beside one old.
        // (A connection that failed has said so already.)
        RecordSet app = db.SQLSelect(QStringLiteral("Select * From App where Name='Postmates'"));
        if (!app && db.isConnected())
            throw std::runtime_error(db.ErrorMessage().toStdString());
        if (!app || app.AtEnd())
            return;
        // Only the first row is used: if several apps carry the name, whichever the database
        // returns first supplies the ID that both sums filter on.
        const QString id = app.Field("ID").StringValue();

        RecordSet count = db.SQLSelect(QStringLiteral("Select count(*) as x from Delivery where App_ID=?"), {id});
        if (!count)
            throw std::runtime_error(db.ErrorMessage().toStdString());
        RecordSet sums = db.SQLSelect(
            QStringLiteral("Select decimalsum(Amount) as amount, decimalsum(PostmatesFee) as fees from Deposit where App_ID=?"),
            {id});
        if (!sums)
            throw std::runtime_error(db.ErrorMessage().toStdString());
        // Example: a historical count of 1200 plus 34 stored deliveries shows "1,234".
        const qint64 deliveries = code::PostmatesHistoricalDeliveries + count.Field("x").IntegerValue();
        lbDeliveries->setText(Format(double(deliveries), QStringLiteral("###,##0")));

        // The historical total, the amounts and the fees as they are stored, added exactly and
        // rounded once when shown.
        DecimalSum payouts;
        payouts.add(code::PostmatesHistoricalDeposits);
        payouts.add(sums.Field("amount").DoubleValue());
        // The fees are added to the deposits, not taken from them: a deposit of 95.00 with a fee
        // of 5.00 counts as 100.00 paid out.
        payouts.add(sums.Field("fees").DoubleValue());
        // A zero total shows "$0.00". A negative one keeps its minus sign after the dollar, as
        // "$-12.50".
        lbPayouts->setText(QStringLiteral("$") + Format(payouts.value(), QStringLiteral("###,###.00;-###,###.00;0.00")));
    });
}

} // namespace corvella
