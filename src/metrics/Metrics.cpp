/*
 * Shows the totals and rates of the deliveries, hours, bonuses and expenses in a date range, for
 * every app or for one app, in a fixed-size window of result labels above date fields, pickers and
 * an app menu. The result labels come from the kResults table, which holds a pointer to each label
 * member. This lets the constructor, AdjustForMac and the clearing after a failed opening handle
 * every label in one loop. Event_Open opens the store, stops when there are no deliveries, fills
 * the app menu, restores the layout and runs DoTotals. After that, date edits, date picks and app
 * changes rerun DoTotals, but only once DoneLoading is set. DoTotals reads every figure in one
 * query and writes the labels only after that query succeeds.
 */
#include "metrics/Metrics.h"

#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/Help.h"
#include "platform/Typed.h"
#include "platform/Ui.h"
#include "store/AppFilter.h"
#include "store/Connection.h"
#include "widgets/CalendarPicker.h"

#include <QMdiSubWindow>
#include <cmath>
#include <stdexcept>

namespace corvella {

namespace {

// The design size and the minimum size. AdjustForMac also takes kWidth as the right edge the
// right-hand labels may reach.
constexpr int kWidth = 468;
constexpr int kHeight = 400;

// The figures' masks. Each shows a minus sign before a negative value, so that a loss never
// reads as a gain.
const QString kTotalMask = QStringLiteral("-###,##0.00");   // 1,234.50 and 0.00
const QString kRateMask = QStringLiteral("-###.00");        // .50 and 1234.50
const QString kSmallMask = QStringLiteral("-##0.00");       // 0.50 and 1234.50
const QString kCountMask = QStringLiteral("-###,##0");      // 1,234
const QString kPercentMask = QStringLiteral("-##0.00%");    // 80.00%

// Text equality ignoring case, used to recognise the All row of the app menu.
bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}


// One result label: its name, initial text, top, left as laid out, left after
// AdjustForMac, width and help tag.
struct ResultLabel {
    // A pointer to the Metrics field that receives the label, so loops over the table can set,
    // move and clear each label through it.
    Label* Metrics::*member;
    const char* name;
    const char* text;
    int top, left, adjustedLeft, width;
    const char* tip;
};

// Left-column labels have a left edge below 240 and right-column ones above it; AdjustForMac tells
// the two columns apart by that test.
const ResultLabel kResults[] = {
    {&Metrics::lbDeliveries, "lbDeliveries", "Deliveries = 0", 22, 123, 102, 93, nullptr},
    {&Metrics::lbRevenue, "lbRevenue", "Revenue = $0.00", 42, 129, 108, 133, nullptr},
    {&Metrics::lbRevenuePerDelivery, "lbRevenuePerDelivery", "Revenue per delivery = $0.00", 62, 64, 36, 198, nullptr},
    {&Metrics::lbProfitPerDelivery, "lbProfitPerDelivery", "Profit per delivery = $0.00", 82, 80, 54, 177, nullptr},
    {&Metrics::lbHours, "lbHours", "Hours worked = 0.00", 101, 100, 79, 149, nullptr},
    {&Metrics::lbDollarsPerHour, "lbDollarsPerHour", "Dollars per hour = $0.00", 121, 89, 66, 166, nullptr},
    {&Metrics::lbDeliveriesPerHour, "lbDeliveriesPerHour", "Deliveries per hour = 0", 141, 75, 50, 184, nullptr},
    {&Metrics::lbDaysWorked, "lbDaysWorked", "Days worked = 0", 162, 107, 84, 149, nullptr},
    {&Metrics::lbDeliveriesPerDay, "lbDeliveriesPerDay", "Deliveries per day = 0.0", 182, 81, 56, 175, nullptr},
    {&Metrics::lbRevenuePerDay, "lbRevenuePerDay", "Revenue per day = $0.00", 202, 86, 62, 173, nullptr},
    {&Metrics::lbProfitPerDay, "lbProfitPerDay", "Profit per day = $0.00", 222, 102, 79, 159, nullptr},
    {&Metrics::lbHoursPerDay, "lbHoursPerDay", "Hours worked per day = 0.00", 242, 57, 32, 205, nullptr},
    {&Metrics::lbAverageTipSize, "lbAverageTipSize", "Average tip size = $0.00", 262, 91, 65, 166,
     "The average tip among customers who give tips."},
    {&Metrics::lbCashTips, "lbCashTips", "Cash tips = $0.00", 282, 126, 105, 134, nullptr},
    {&Metrics::lbExpenses, "lbExpenses", "Expenses = $0.00", 22, 334, 329, 128, nullptr},
    {&Metrics::lbExpensesPerHour, "lbExpensesPerHour", "Expenses per hour = $0.00", 42, 285, 276, 177, nullptr},
    {&Metrics::lbExpensesPerDelivery, "lbExpensesPerDelivery", "Expenses per delivery = $0.00", 62, 269, 257, 195, nullptr},
    {&Metrics::lbProfit, "lbProfit", "Profit = $0.00", 82, 353, 351, 109, nullptr},
    {&Metrics::lbProfitPerHour, "lbProfitPerHour", "Profit per hour = $0.00", 102, 304, 298, 162, nullptr},
    {&Metrics::lbIncomeFromPay, "lbIncomeFromPay", "Revenue from pay = $100.00", 122, 285, 278, 184, nullptr},
    {&Metrics::lbIncomeFromTips, "lbIncomeFromTips", "Revenue from tips = $0.00", 142, 285, 277, 175, nullptr},
    {&Metrics::lbIncomeFromBonuses, "lbIncomeFromBonuses", "Revenue from bonuses = $0.00", 162, 260, 252, 198, nullptr},
    {&Metrics::lbDeliveryPayPerHour, "lbDeliveryPayPerHour", "Delivery-pay per hour = $0.00", 182, 265, 260, 199, nullptr},
    {&Metrics::lbTipPayPerHour, "lbTipPayPerHour", "Tip-pay per hour = $0.00", 202, 291, 289, 171, nullptr},
    {&Metrics::lbBonusPayPerHour, "lbBonusPayPerHour", "Bonus-pay per hour = $0.00", 222, 275, 273, 186, nullptr},
    {&Metrics::lbPercentTipping, "lbPercentTipping", "Percent tipping = 0.00%", 242, 299, 297, 164,
     "Percent of deliveries with tips."},
    {&Metrics::lbAverageTip, "lbAverageTip", "Average tip per delivery = $0.00", 262, 254, 247, 209,
     "Total tips divided by the number of deliveries."},
};

} // namespace

Metrics::Metrics()
{
    setTitle(QStringLiteral("Metrics"));
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight);
    setDesignSize(kWidth, kHeight);

    // The date fields, pickers, app menu and Help button are anchored to the bottom left, so they
    // stay below the results.
    const Qt::Edges inputEdges = Qt::LeftEdge | Qt::BottomEdge;
    auto caption = [&](const char* name, const QString& text, const QRect& r) {
        auto* l = new Label(text, this);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        place(l, r, inputEdges);
        return l;
    };
    auto field = [&](const char* name, const QString& text, const QRect& r) {
        auto* f = new TextField(this);
        f->setObjectName(QLatin1String(name));
        f->setAlignment(Qt::AlignCenter);
        f->setText(text);
        place(f, r, inputEdges);
        return f;
    };
    auto button = [&](const char* name, const QString& text, const QRect& r) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        place(b, r, inputEdges);
        return b;
    };

    // The date fields start with fixed texts; RestoreSize replaces them only when a saved layout
    // row exists.
    lbStartDate = caption("lbStartDate", QStringLiteral("Start Date:"), QRect(13, 328, 75, 20));
    tfStartDate = field("tfStartDate", QStringLiteral("2017-01-01"), QRect(100, 327, 80, 22));
    pbPickStartDate = button("pbPickStartDate", QStringLiteral("Pick"), QRect(192, 327, 34, 22));
    lbEndDate = caption("lbEndDate", QStringLiteral("End Date:"), QRect(13, 362, 75, 20));
    tfEndDate = field("tfEndDate", QStringLiteral("2018-12-31"), QRect(100, 361, 80, 22));
    pbPickEndDate = button("pbPickEndDate", QStringLiteral("Pick"), QRect(192, 361, 34, 22));
    lbApp = caption("lbApp", QStringLiteral("App:"), QRect(351, 327, 34, 20));
    pmApp = new PopupMenu(this);
    pmApp->setObjectName(QStringLiteral("pmApp"));
    place(pmApp, QRect(391, 327, 55, 22), inputEdges);
    pbHelp = button("pbHelp", QStringLiteral("Help"), QRect(368, 361, 80, 22));

    // A one-pixel black rule between the results and the inputs, drawn by filling the frame's
    // background.
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::NoFrame);
    Line1->setAutoFillBackground(true);
    QPalette linePalette = Line1->palette();
    linePalette.setColor(QPalette::Window, Qt::black);
    Line1->setPalette(linePalette);
    place(Line1, QRect(36, 312, 431 - 36, 1), Qt::LeftEdge | Qt::TopEdge);

    // The SansSerif hint lets Qt fall back to a sans-serif face when Geneva is not installed.
    QFont resultFont(QStringLiteral("Geneva"));
    resultFont.setStyleHint(QFont::SansSerif);
    // The size as the design gives it: 12 points of 1/72 inch, one pixel each on screen.
    resultFont.setPixelSize(12);
    // Creates every result label from kResults and stores it in its member through the table's
    // pointer; only the three tip-related labels get tooltips.
    for (const ResultLabel& r : kResults) {
        auto* l = new Label(QString::fromLatin1(r.text), this);
        l->setObjectName(QLatin1String(r.name));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setFont(resultFont);
        l->setAttribute(Qt::WA_TranslucentBackground);
        if (r.tip)
            l->setToolTip(QString::fromLatin1(r.tip));
        place(l, QRect(r.left, r.top, r.width, 20), Qt::LeftEdge | Qt::TopEdge);
        this->*(r.member) = l;
    }
    // Profit per hour is the only figure drawn in red.
    QPalette red = lbProfitPerHour->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    lbProfitPerHour->setPalette(red);

    setTabOrder(tfStartDate, pbPickStartDate);
    setTabOrder(pbPickStartDate, tfEndDate);
    setTabOrder(tfEndDate, pbPickEndDate);
    setTabOrder(pbPickEndDate, pmApp);
    setTabOrder(pmApp, pbHelp);

    // Both date fields go through DateChanged, and both pickers go through PickDate.
    on(tfEndDate, &TextField::TextChange, this, [this] { tfEndDate_TextChange(tfEndDate); });
    on(tfStartDate, &TextField::TextChange, this, [this] { tfStartDate_TextChange(tfStartDate); });
    on(pbPickStartDate, &QPushButton::clicked, this, [this](bool) { pbPickStartDate_Action(); });
    on(pbPickEndDate, &QPushButton::clicked, this, [this](bool) { pbPickEndDate_Action(); });
    on(pmApp, &PopupMenu::Change, this, [this] { pmApp_Change(); });
    on(pbHelp, &QPushButton::clicked, this, [this](bool) { pbHelp_Action(); });
}

// ---- layout ------------------------------------------------------------------------------

void Metrics::AdjustForMac()
{
    // Each label reaches to the next thing on its right (the right column's first left edge,
    // or the window's edge), so that large figures, and a font wider than the one the
    // labels were measured for, still show whole.
    int rightColumnLeft = kWidth;
    // With the table's adjusted lefts, the right column's leftmost edge is 247. A left-column
    // label at 102 therefore reaches 145 pixels, and a right-column label at 329 reaches 468 - 329
    // = 139; each is wider than its design width.
    for (const ResultLabel& r : kResults)
        if (r.left > 240)
            rightColumnLeft = std::min(rightColumnLeft, r.adjustedLeft);
    for (const ResultLabel& r : kResults) {
        const int reach = (r.left > 240 ? kWidth : rightColumnLeft) - r.adjustedLeft;
        // A label keeps its design width when that is already wider than its reach.
        moveDesign(this->*(r.member), QRect(r.adjustedLeft, r.top, std::max(r.width, reach), 20));
    }
    // The date fields widen to 91 pixels and the pickers move right to 198 and widen to 50,
    // clearing the wider fields (100 + 91 = 191).
    for (TextField* f : {tfStartDate, tfEndDate}) {
        QRect d = designOf(f);
        d.setWidth(91);
        moveDesign(f, d);
    }
    moveDesign(pbPickStartDate, QRect(198, 326, 50, 22));
    moveDesign(pbPickEndDate, QRect(198, 360, 50, 22));
}

WindowLayout Metrics::layout() const
{
    WindowLayout l;
    l.rowName = QStringLiteral("Metrics");
    l.app = pmApp;
    l.startDate = tfStartDate;
    l.endDate = tfEndDate;
    return l;
}

void Metrics::RestoreSize()
{
    Try(QStringLiteral("Something went wrong in Metrics.RestoreSize()"), [&] {
        WindowLayout l = layout();
        // Without a row the date fields keep the texts they hold.
        RecordSet rs = db.SQLSelect(QStringLiteral("Select * from WindowPositions where Name=?"), {l.rowName});
        if (!rs || rs.AtEnd()) {
            l.startDate = nullptr;
            l.endDate = nullptr;
        }
        RestoreLayout(*this, db, l);
    });
    applyAnchors();
}

void Metrics::SaveSize()
{
    Try(QStringLiteral("Something went wrong in Metrics.SaveSize()"), [&] { SaveLayout(*this, db, layout()); });
}

// ---- opening and closing ----------------------------------------------------------------

void Metrics::Event_Open()
{
    // Cleared outside Try, so a failure at any step, or the early return for no deliveries, leaves
    // it false and the labels are cleared below.
    m_computed = false;
    Try(QStringLiteral("Something went wrong in Metrics.Open()."), [&] {
        DoneLoading = false;
        // Reset on each opening, so no earlier pick carries over into this session's pickers.
        SelectedDate = XDate();
        // A document window with a close button only.
        if (QMdiSubWindow* sub = subWindow())
            sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                | Qt::WindowCloseButtonHint);
        OpenDatabase(db, kCantOpenCorvella);
        // Moves and widens the controls in the design before RestoreSize applies the anchors.
        AdjustForMac();

        // With no deliveries at all, opening stops here, before the menu is filled or any total is
        // computed.
        if (!CountGuard(*this, db, QStringLiteral("Select count(*) as count from Delivery"),
                        QStringLiteral("Please enter some deliveries first.")))
            return;

        FillAppFilter(pmApp, db);
        if (db.Error())
            throw std::runtime_error(db.ErrorMessage().toStdString());
        // Restores the saved size, plus the dates when a saved row exists, before the first totals
        // are computed.
        RestoreSize();
        // The window keeps the size it opens with: the user cannot resize it.
        if (QMdiSubWindow* sub = subWindow())
            sub->setFixedSize(sub->size());
        setFixedSize(size());
        // DoneLoading is set only after the first totals, so text and menu changes made while
        // opening do not compute again.
        DoTotals();
        DoneLoading = true;
    });
    // Figures that could not be computed are not shown as zeros: the labels stay empty
    // until a computation succeeds.
    if (!m_computed)
        for (const ResultLabel& r : kResults)
            (this->*(r.member))->clear();
}

void Metrics::Event_Close()
{
    SaveSize();
}

// ---- controls ----------------------------------------------------------------------------

void Metrics::DateChanged(TextField* field)
{
    // Edits made during opening, including those from restoring the saved dates, compute nothing.
    if (!DoneLoading)
        return;
    // Blanks around a date are no part of it: they neither complete a date nor move the range.
    if (DateOrText(field->text()).length() <= 9)
        return;
    // Dates of this form compare as text in date order; a start after the end computes nothing,
    // and the labels keep their figures.
    if (DateOrText(tfStartDate->text()).compare(DateOrText(tfEndDate->text()), Qt::CaseInsensitive) <= 0)
        DoTotals();
}

void Metrics::tfEndDate_TextChange(TextField* field)
{
    DateChanged(field);
}

void Metrics::tfStartDate_TextChange(TextField* field)
{
    DateChanged(field);
}

void Metrics::PickDate(TextField* field, const QString& failureMessage)
{
    Try(failureMessage, [&] {
        CalendarPicker picker;
        // The picker offers years from 2000 up to the year of XDate().
        picker.setStartYear(2000);
        picker.setEndYear(XDate().Year());
        // SelectedDate is passed in and replaced by the pick, so both pickers share it and the
        // last choice carries into the next one.
        SelectedDate = XDate::fromTotalSeconds(picker.GetDate(SelectedDate));
        // The pick is written in SQL date form, the form the range query and DateChanged expect.
        field->setText(SelectedDate.SQLDate());
    });
}

void Metrics::pbPickStartDate_Action()
{
    PickDate(tfStartDate, QStringLiteral("Something went wrong in Metrics.pbPickStartDate.Action()."));
}

void Metrics::pbPickEndDate_Action()
{
    PickDate(tfEndDate, QStringLiteral("Something went wrong in Metrics.pbPickEndDate.Action()."));
}

void Metrics::pmApp_Change()
{
    // App changes made while FillAppFilter runs are ignored; after opening, each change
    // recomputes.
    if (DoneLoading)
        DoTotals();
}

void Metrics::pbHelp_Action()
{
    Ui::OpenUrl(HelpPageUrl(QStringLiteral("metrics")));
}

// ---- the figures -------------------------------------------------------------------------

void Metrics::DoTotals()
{
    Try(QStringLiteral("Something went wrong in Metrics.DoTotals()."), [&] {
        // Hours, days and expenses belong to no app: with one app they are taken in the
        // app's share of the range's deliveries (appCount of allCount).
        const bool allApps = same(pmApp->Text(), QStringLiteral("All"));
        // ?1 and ?2 are the start and end texts. ?3, the chosen app's tag, is bound only when one
        // app is chosen, the only case where the query refers to it.
        QVariantList params{DateOrText(tfStartDate->text()), DateOrText(tfEndDate->text())};
        if (!allApps)
            params << pmApp->RowTag(pmApp->ListIndex()).toString();

        // Every figure of the range in one pass over each table, read before any label is
        // written: a query that fails leaves every label as it was.
        const QString app = allApps ? QStringLiteral("App_ID>0") : QStringLiteral("App_ID=?3");
        // Wraps a value so that it counts only for rows of the chosen app. Other rows give NULL,
        // which count() skips, so allCount counts the whole range while deliveries counts only the
        // app's rows.
        const QString ofApp = QStringLiteral("CASE WHEN %1 THEN %2 END");
        const QString range = QStringLiteral("(Date between ?1 and ?2)");
        // Four single-row subqueries cross-joined into one row. The journal and the expenses are
        // filtered by the range only; bonuses are filtered by the range and the app.
        const QString sql =
            QStringLiteral("Select * From "
                           "(Select count(*) as allCount, count(%1) as deliveries, decimalsum(%2) as revenue, "
                           "decimalsum(%3) as pay, decimalsum(%4) as tips, count(%5) as tipped, "
                           "decimalsum(%6) as cashTips From Delivery Where %7) as d, "
                           "(Select decimalsum(Hours_Worked) as hours, count(CASE WHEN (Hours_Worked+0)>0 THEN 1 END) as days "
                           "From Journal Where %7) as j, "
                           "(Select decimalsum(Amount) as bonus From Bonus Where %7 and %8) as b, "
                           "(Select decimalsum(Amount) as expenses From Expense Where %7) as e")
                .arg(ofApp.arg(app, QStringLiteral("1")), ofApp.arg(app, QStringLiteral("Revenue")),
                     ofApp.arg(app, QStringLiteral("Pay")), ofApp.arg(app, QStringLiteral("Tip_Total")),
                     ofApp.arg(app + QStringLiteral(" and Tip_Total>0"), QStringLiteral("1")),
                     ofApp.arg(app, QStringLiteral("Tip_Cash")), range, app);
        RecordSet rs = db.SQLSelect(sql, params);
        // A failed query or an empty result throws before any label is touched, so every label
        // keeps its previous text.
        if (!rs || rs.AtEnd())
            throw std::runtime_error(db.ErrorMessage().toStdString());
        auto field = [&](const char* name) { return Cell(rs.Field(QLatin1String(name))); };

        // With all apps both stay 1, so every share below multiplies and divides by 1.
        qint64 appCount = 1, allCount = 1;
        if (!allApps) {
            allCount = field("allCount").IntegerValue();
            appCount = field("deliveries").IntegerValue();
            // An app in a range without deliveries has no share.
            if (allCount == 0)
                appCount = 0, allCount = 1;
        }
        // Money and hours are summed as the stored amounts are written (decimalsum). Every
        // figure is then an exact quotient, rounded once when shown: hours and expenses, which
        // belong to no app, are kept as their sums times appCount, over allCount, so that an
        // app's share and every rate made from it divide exact numbers.
        auto sum = [&](const char* name) { return DecimalSum::of(field(name).DoubleValue()); };
        // Example: 40 hours, with the app holding 30 of 120 deliveries, give hoursPart 1200, shown
        // as 1200 / 120 = 10.00 hours.
        const DecimalSum hoursPart = sum("hours").times(appCount);    // hours = hoursPart / allCount
        const bool hasHours = hoursPart.value() > 0;
        const DecimalSum bonuses = sum("bonus");
        // Revenue is the deliveries' revenue plus the bonuses, both for the chosen app.
        DecimalSum revenue = bonuses;
        revenue.add(sum("revenue"));
        const qint64 deliveries = field("deliveries").IntegerValue();
        // A day without hours entered is no working day; an app's share of whole days has
        // its fraction dropped, in exact arithmetic.
        qint64 days = field("days").IntegerValue();
        // Kept from before the share is taken, so Days worked is shown whenever any day was
        // worked, even when the app's share rounds down to 0; the per-day figures are then
        // skipped.
        const qint64 workedDays = days;
        // Example: 20 worked days with 30 of 120 deliveries give 600 / 120 = 5 days, while 7 days
        // give 210 / 120 = 1.
        if (days > 0 && !allApps)
            days = days * appCount / allCount;
        const Cell expensesCell = field("expenses");
        // Expenses that show as no money at all are none.
        const bool hasExpenses = !expensesCell.isNull() && Cents(expensesCell.DoubleValue()) != 0;
        const DecimalSum expensesPart = hasExpenses ? sum("expenses").times(appCount) : DecimalSum();
        // Example: revenue 500 and expenses 200, with 30 of 120 deliveries, give 500 × 120 − 200 ×
        // 30 = 54000, so profit is 54000 / 120 = 450.
        DecimalSum profitPart = revenue.times(allCount);               // profit = profitPart / allCount
        profitPart.add(expensesPart.times(-1));
        const DecimalSum pay = sum("pay");
        const DecimalSum tips = sum("tips");
        const qint64 tipped = field("tipped").IntegerValue();
        const DecimalSum count = DecimalSum::of(double(deliveries));
        // A figure over the hours: its sum times allCount over hoursPart.
        auto perHour = [&](const DecimalSum& x) { return Quotient(x.times(allCount), hoursPart, 2); };

        // Each label is written only when its figure can be formed; a label that is skipped keeps
        // the text it had.
        auto write = [](Label* label, const QString& prefix, const QString& text) { label->setText(prefix + text); };
        write(lbHours, QStringLiteral("Hours worked = "), Format(Quotient(hoursPart, allCount, 2), kTotalMask));
        write(lbIncomeFromBonuses, QStringLiteral("Revenue from bonuses = $"), Format(bonuses.value(), kTotalMask));
        write(lbRevenue, QStringLiteral("Revenue = $"), Format(revenue.value(), kTotalMask));
        // Rates over hours need hours above zero. When the chosen app has no deliveries in the
        // range, appCount is 0, which makes hoursPart 0 as well.
        if (hasHours)
            write(lbDollarsPerHour, QStringLiteral("Dollars per hour = $"), Format(perHour(revenue), kRateMask));
        if (deliveries > 0) {
            write(lbDeliveries, QStringLiteral("Deliveries = "), Format(double(deliveries), kCountMask));
            write(lbRevenuePerDelivery, QStringLiteral("Revenue per delivery = $"),
                  Format(Quotient(revenue, deliveries, 2), kRateMask));
            if (hasHours)
                write(lbDeliveriesPerHour, QStringLiteral("Deliveries per hour = "), Format(perHour(count), kTotalMask));
        }
        if (workedDays > 0) {
            write(lbDaysWorked, QStringLiteral("Days worked = "), QString::number(days));
            if (days > 0) {
                write(lbDeliveriesPerDay, QStringLiteral("Deliveries per day = "),
                      Format(Ratio(deliveries, days, 2), kRateMask));
                write(lbRevenuePerDay, QStringLiteral("Revenue per day = $"), Format(Quotient(revenue, days, 2), kRateMask));
                // hoursPart over allCount × days: 1200 / (120 × 5) = 2.00 hours per day.
                write(lbHoursPerDay, QStringLiteral("Hours worked per day = "),
                      Format(Quotient(hoursPart, allCount * days, 2), kRateMask));
            }
        }
        if (hasExpenses) {
            write(lbExpenses, QStringLiteral("Expenses = $"), Format(Quotient(expensesPart, allCount, 2), kTotalMask));
            // The app's share cancels here: expensesPart over hoursPart equals expenses over
            // hours.
            if (hasHours)
                write(lbExpensesPerHour, QStringLiteral("Expenses per hour = $"),
                      Format(Quotient(expensesPart, hoursPart, 2), kSmallMask));
            // Divides the app's share of expenses by its deliveries, through allCount ×
            // deliveries.
            if (deliveries > 0)
                write(lbExpensesPerDelivery, QStringLiteral("Expenses per delivery = $"),
                      Format(Quotient(expensesPart, allCount * deliveries, 2), kSmallMask));
        }
        // Profit, and the income-from-pay and income-from-tips figures, are written on every
        // successful computation.
        write(lbProfit, QStringLiteral("Profit = $"), Format(Quotient(profitPart, allCount, 2), kTotalMask));
        if (hasHours)
            write(lbProfitPerHour, QStringLiteral("Profit per hour = $"),
                  Format(Quotient(profitPart, hoursPart, 2), kTotalMask));
        // Uses the app's share of days, so it is skipped when that share rounds down to 0.
        if (days > 0)
            write(lbProfitPerDay, QStringLiteral("Profit per day = $"),
                  Format(Quotient(profitPart, allCount * days, 2), kTotalMask));
        if (deliveries > 0)
            write(lbProfitPerDelivery, QStringLiteral("Profit per delivery = $"),
                  Format(Quotient(profitPart, allCount * deliveries, 2), kTotalMask));
        write(lbIncomeFromPay, QStringLiteral("Revenue from pay = $"), Format(pay.value(), kTotalMask));
        write(lbIncomeFromTips, QStringLiteral("Revenue from tips = $"), Format(tips.value(), kTotalMask));
        // Example: 24 tipped out of 30 deliveries gives 0.8000, shown as 80.00%.
        if (deliveries > 0) {
            // The ratio to four places: the mask shows it as a percent with two.
            write(lbPercentTipping, QStringLiteral("Percent tipping = "),
                  Format(Ratio(tipped, deliveries, 4), kPercentMask));
            write(lbAverageTip, QStringLiteral("Average tip per delivery = $"),
                  Format(Quotient(tips, deliveries, 2), kTotalMask));
        }
        // Average tip size divides by the tipping deliveries only, unlike the average per
        // delivery.
        if (tipped > 0)
            write(lbAverageTipSize, QStringLiteral("Average tip size = $"), Format(Quotient(tips, tipped, 2), kTotalMask));
        // Cash tips are formatted from the column's double directly, not through DecimalSum.
        write(lbCashTips, QStringLiteral("Cash tips = $"), Format(field("cashTips").DoubleValue(), kTotalMask));
        if (hasHours) {
            write(lbDeliveryPayPerHour, QStringLiteral("Delivery-pay per hour = $"), Format(perHour(pay), kSmallMask));
            write(lbTipPayPerHour, QStringLiteral("Tip-pay per hour = $"), Format(perHour(tips), kSmallMask));
            write(lbBonusPayPerHour, QStringLiteral("Bonus-pay per hour = $"), Format(perHour(bonuses), kSmallMask));
        }
        // Reached only when every step has run; Event_Open reads this flag to decide whether to
        // clear the labels.
        m_computed = true;
    });
}

} // namespace corvella
