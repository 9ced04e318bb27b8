/*
 * Shows the Aces list: customers whose tips reach a threshold, counted over all tips or over cash
 * tips only. The constructor places the shared TipReport controls and two radio buttons whose
 * choice reloads the list. LoadAces builds a TallyQuery from the tip mode and the app filter, lets
 * TallyCustomers fold the deliveries into one tally per customer, and hands the summary rows to
 * showTallies with a test on the total or average cell.
 */
#include "tips/Aces.h"

#include "platform/Failure.h"
#include "platform/Format.h"
#include "store/Shared.h"

namespace corvella {

namespace {
// Indexes into the seven cells that TipSummaryCells returns: Total Tips and Ave Tips.
constexpr int kTotalColumn = 5;
constexpr int kAveColumn = 6;
} // namespace

Aces::Aces()
    : TipReport(QStringLiteral("Aces"), QStringLiteral("Aces"),
                {QStringLiteral("Something went wrong in Aces.Open()."),
                 QStringLiteral("Something went wrong in Aces.RestoreSize()"),
                 QStringLiteral("Something went wrong in Aces.SaveSize()")})
{
    setMinimumSize(600, 200);
    resize(600, 400);
    setDesignSize(600, 400);

    const Qt::Edges leftBottom = Qt::LeftEdge | Qt::BottomEdge;
    place(theList, QRect(0, 0, 600, 339), Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    rbAll = radio("rbAll", QStringLiteral("All Tips"), QRect(20, 359, 66, 20), leftBottom);
    rbAll->setChecked(true);
    rbCash = radio("rbCash", QStringLiteral("Cash Tips"), QRect(91, 359, 92, 20), leftBottom);
    place(pmApp, QRect(525, 358, 55, 22), leftBottom);
    place(lbApp, QRect(487, 358, 34, 20), leftBottom);

    setTabOrder(theList, rbAll);
    setTabOrder(rbAll, rbCash);
    setTabOrder(rbCash, pmApp);

    reloadOnChoice(rbAll);
    reloadOnChoice(rbCash);
}

WindowLayout Aces::layout() const
{
    WindowLayout l;
    l.rowName = QStringLiteral("Aces");
    l.list1 = theList;
    l.list1Default = QStringLiteral("45,150,70,50,50,75,*");
    l.app = pmApp;
    return l;
}

void Aces::LoadAces()
{
    Try(QStringLiteral("Something went wrong in Aces.LoadAces()."), [&] {
        theList->DeleteAllRows();
        const bool cash = rbCash->isChecked();
        TallyQuery q;
        // In cash mode only deliveries with a cash tip are selected, so Deliveries and Tips count
        // those alone; the unknown customer is left out in both modes.
        q.conditions = cash ? QStringLiteral("Tip_Cash>0 and Name<>?") : QStringLiteral("Name<>?");
        q.params << kUnknownCustomer;
        q.conditions += appCondition(q.params);
        q.tipColumn = cash ? QStringLiteral("Tip_Cash") : QStringLiteral("Tip_Total");
        const std::vector<CustomerTally> tallies = TallyCustomers(db, q);

        // A customer stays when the chosen figure, as its cell shows it, reaches the threshold.
        const QString& totalOrAve = cash ? code::TipCashTotalOrAve : code::TipAppTotalOrAve;
        const double threshold = cash ? code::TipCashThreshold : code::TipAppThreshold;
        // Any setting other than "ave" (in any letter case) tests Total Tips, while the rows are
        // still ranked on Ave Tips. For example, with "Ave" and a threshold of 5, an Ave Tips cell
        // of 4.99 drops the customer and 5.00 keeps them.
        const int tested = totalOrAve.compare(QLatin1String("ave"), Qt::CaseInsensitive) == 0 ? kAveColumn : kTotalColumn;
        showTallies(tallies, kAveColumn, [&](const QStringList& cells) { return !(Val(cells[tested]) < threshold); });
    });
}

} // namespace corvella
