/*
 * Shows the Stiffs list: customers with deliveries whose Tip_Total is at or below the stiff
 * threshold, split into those with exactly one such delivery and those with two or more. The
 * constructor adds the single and multi radio buttons, whose choice reloads the list, and a Help
 * button. layout keeps that choice with the app filter and column widths. LoadStiffs tallies only
 * the stiffed deliveries, so each customer's Deliveries cell is their count of stiffs.
 */
#include "tips/Stiffs.h"

#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/Help.h"
#include "platform/Ui.h"
#include "store/Shared.h"

namespace corvella {

namespace {
// The Deliveries cell, used both by the single or multi test and as the sort column.
constexpr int kDeliveriesColumn = 2;
} // namespace

Stiffs::Stiffs()
    : TipReport(QStringLiteral("Stiffs"), QStringLiteral("Stiffs"),
                {QStringLiteral("Something went wrong in Stiffs.Open()"),
                 QStringLiteral("Something went wrong in Stiffs.RestoreSize()"),
                 QStringLiteral("Something went wrong in Stiffs.SaveSize()")})
{
    setMinimumSize(470, 197);
    resize(550, 400);
    setDesignSize(550, 400);

    const Qt::Edges leftBottom = Qt::LeftEdge | Qt::BottomEdge;
    const Qt::Edges rightBottom = Qt::RightEdge | Qt::BottomEdge;
    place(theList, QRect(0, 0, 550, 339), Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    rbSingleStiffs = radio("rbSingleStiffs", QStringLiteral("Single Stiffs"), QRect(20, 359, 102, 20), leftBottom);
    rbMultiStiffs = radio("rbMultiStiffs", QStringLiteral("Multi Stiffs"), QRect(127, 359, 91, 20), leftBottom);
    rbMultiStiffs->setChecked(true);
    place(lbApp, QRect(350, 360, 34, 20), rightBottom);
    place(pmApp, QRect(388, 358, 55, 22), rightBottom);
    pbHelp = new QPushButton(QStringLiteral("Help"), this);
    pbHelp->setObjectName(QStringLiteral("pbHelp"));
    pbHelp->setAutoDefault(false);
    place(pbHelp, QRect(457, 359, 80, 22), rightBottom);

    setTabOrder(theList, rbSingleStiffs);
    setTabOrder(rbSingleStiffs, rbMultiStiffs);
    setTabOrder(rbMultiStiffs, pmApp);
    setTabOrder(pmApp, pbHelp);

    reloadOnChoice(rbSingleStiffs);
    reloadOnChoice(rbMultiStiffs);
    on(pbHelp, &QPushButton::clicked, this, [this](bool) { pbHelp_Action(); });
}

WindowLayout Stiffs::layout() const
{
    WindowLayout l;
    l.rowName = QStringLiteral("Stiffs");
    l.list1 = theList;
    l.list1Default = QStringLiteral("45,150,70,50,50,75,*");
    l.app = pmApp;
    // Saving the radio pair keeps the single or multi choice in the row's Misc1; the noRowSize
    // height of 0 falls back to the minimum height of 197.
    l.rbSingle = rbSingleStiffs;
    l.rbMulti = rbMultiStiffs;
    // Without a saved row the window opens wide enough for Ave Tips beside the scroll bar.
    l.noRowSize = QSize(512, 0);
    return l;
}

void Stiffs::pbHelp_Action()
{
    Ui::OpenUrl(HelpPageUrl(QStringLiteral("stiffs")));
}

void Stiffs::LoadStiffs()
{
    Try(QStringLiteral("Something went wrong in Stiffs.LoadStiffs()"), [&] {
        theList->DeleteAllRows();
        // The threshold takes effect at the cents it shows, with its sign.
        TallyQuery q;
        q.conditions = QStringLiteral("Tip_Total<=? and Name<>?");
        q.params << RoundCents(code::StiffThreshold) << kUnknownCustomer;
        q.conditions += appCondition(q.params);
        const std::vector<CustomerTally> tallies = TallyCustomers(db, q);

        const bool single = rbSingleStiffs->isChecked();
        // The customers with the most such deliveries first, equal counts in name order.
        showTallies(tallies, kDeliveriesColumn, [&](const QStringList& cells) {
            const double deliveries = Val(cells[kDeliveriesColumn]);
            // Single keeps a count of exactly 1, and multi keeps 2 and up. A customer with three
            // stiffed deliveries shows 3 and is listed only under Multi Stiffs.
            return single ? deliveries == 1 : !(deliveries < 2);
        });
    });
}

} // namespace corvella
