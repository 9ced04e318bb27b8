/*
 * Draws one chart at a time for the Charts window. MakeChartMonthly runs on opening, on a metric
 * or app change, and once a resize has settled. It queries the store, builds the chart's data rows
 * and options, and has AssignHTMLMonthly wrap them in a script page held in ChartHTML. It then
 * writes that page to fChartFile and shows it in the viewer or the default browser. Month by month
 * it totals the chosen app's deliveries, adding every app's bonuses for the revenue and profit
 * metrics and subtracting expenses for profit; the Expenses metric instead totals expenses by
 * category as a pie. DoneLoading holds back every redraw until opening has finished.
 */
#include "metrics/Charts.h"

#include "metrics/ChartView.h"
#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/Help.h"
#include "platform/Ui.h"
#include "store/Shared.h"
#include "store/AppFilter.h"
#include "store/Connection.h"

#include <QDir>
#include <QHash>
#include <QMdiSubWindow>
#include <QSaveFile>
#include <cmath>
#include <stdexcept>

namespace corvella {

namespace {

// The laid-out size. It serves as the starting size, as the design size the anchors are measured
// from, and as the size used when no saved layout row exists.
constexpr int kDesignWidth = 564;
constexpr int kDesignHeight = 634;
// How long the size must stay still before a resize counts as completed.
constexpr int kResizeSettleMs = 200;

// Lives in the application data folder and is replaced whole on every drawing, so only the last
// chart is kept on disk.
const QString kChartFileName = QStringLiteral("Corvella-Chart.html");
// The heading of every failure reported while drawing, whichever step failed.
const QString kFailure = QStringLiteral("An error occurred in Charts.MakeChartMonthly()");
// Money values in the page's number syntax: two decimals, a minus sign when negative.
const QString kMoneyMask = QStringLiteral("-###0.00");
// The charting library's loader, which provides google.load and google.setOnLoadCallback.
const QString kLoaderAddress = QStringLiteral("https://www.google.com/jsapi");

// The metric menu's rows, in menu order. MakeChartMonthly matches the menu's text against them
// without regard to case, then works with the spelling given here.
const QStringList kMetrics = {
    QStringLiteral("Revenue"),      QStringLiteral("Deliveries"),           QStringLiteral("Tips"),
    QStringLiteral("Cash Tips"),    QStringLiteral("Profit"),               QStringLiteral("Expenses"),
    QStringLiteral("Revenue per Delivery"), QStringLiteral("Tips per Delivery"), QStringLiteral("Profit per Delivery"),
};

// Text equality ignoring case, so a row reading 'all' matches 'All'.
bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A text for a single-quoted string of the page's script. Everything but plain printable
// ASCII, and the characters that could end the string or the script element, is written
// as a \uXXXX escape, so stored names are shown as text and never read as markup or code,
// and the page stays plain ASCII.
QString scriptText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool plain = u >= 0x20 && u < 0x7F && u != u'\\' && u != u'\'' && u != u'"' && u != u'<'
            && u != u'>' && u != u'&';
        if (plain)
            out.append(c);
        else
            out.append(QStringLiteral("\\u") + QStringLiteral("%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper());
    }
    return out;
}


// A value with its fraction dropped, toward zero.
double cut(double value)
{
    // Example: 133.75 gives 133 and -12.9 gives -12, not -13.
    return std::trunc(value);
}

QString money(double value)
{
    // Example: -5.5 is written -5.50 and 1234.5 is written 1234.50, with no thousands separator,
    // so the text can stand bare as a number in a data row.
    return Format(value, kMoneyMask);
}

// The exact totals (decimalsum) of the rows of a table whose dates are real days, by month
// ("YYYY-MM"). A query the database refuses is a failure of the chart.
QHash<QString, DecimalSum> monthTotals(Database& db, const QString& table)
{
    // The month key is the first seven characters of Date, the same key the delivery query groups
    // by, so its month labels can look totals up here. There is one total for each month that has
    // at least one matching row.
    RecordSet rs = db.SQLSelect(QStringLiteral("Select Substr(Date,1,7) as month, decimalsum(Amount) as total From ")
                                + table + QStringLiteral(" Where ") + code::RealDay() + QStringLiteral(" Group By month"));
    if (!rs)
        throw std::runtime_error(db.ErrorMessage().toStdString());
    QHash<QString, DecimalSum> totals;
    // A month missing from the result has no key, so a lookup for it falls back to a
    // default-constructed DecimalSum.
    for (; !rs.AtEnd(); rs.MoveNext())
        totals.insert(rs.Field("month").StringValue(), DecimalSum::of(rs.Field("total").DoubleValue()));
    return totals;
}

} // namespace

// Builds the controls at their design positions, anchors them and wires their events; nothing is
// read from the database until Event_Open.
Charts::Charts()
{
    setTitle(QStringLiteral("Charts"));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(kDesignWidth, kDesignHeight);
    setDesignSize(kDesignWidth, kDesignHeight);

    htmlChartMonthly = new ChartView(this);
    htmlChartMonthly->setObjectName(QStringLiteral("htmlChartMonthly"));
    // Anchored to all four edges, the viewer grows and shrinks with the window, and its size sets
    // the chart's width and height in MakeChartMonthly.
    place(htmlChartMonthly, QRect(0, 0, 564, 582), Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    pbHelp = new QPushButton(QStringLiteral("Help"), this);
    pbHelp->setObjectName(QStringLiteral("pbHelp"));
    pbHelp->setAutoDefault(false);
    // Help keeps to the bottom left while the menus and their labels keep to the bottom right.
    place(pbHelp, QRect(15, 598, 80, 22), Qt::LeftEdge | Qt::BottomEdge);

    lbMonthlyMetric = new Label(QStringLiteral("Metric:"), this);
    lbMonthlyMetric->setObjectName(QStringLiteral("lbMonthlyMetric"));
    lbMonthlyMetric->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lbMonthlyMetric, QRect(224, 599, 51, 20), Qt::RightEdge | Qt::BottomEdge);

    pmMetric = new PopupMenu(this);
    pmMetric->setObjectName(QStringLiteral("pmMetric"));
    place(pmMetric, QRect(280, 597, 155, 22), Qt::RightEdge | Qt::BottomEdge);

    lbMonthlyApp = new Label(QStringLiteral("App:"), this);
    lbMonthlyApp->setObjectName(QStringLiteral("lbMonthlyApp"));
    lbMonthlyApp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lbMonthlyApp, QRect(450, 599, 34, 20), Qt::RightEdge | Qt::BottomEdge);

    pmApp = new PopupMenu(this);
    pmApp->setObjectName(QStringLiteral("pmApp"));
    place(pmApp, QRect(489, 597, 55, 22), Qt::RightEdge | Qt::BottomEdge);

    setTabOrder(htmlChartMonthly, pbHelp);
    setTabOrder(pbHelp, pmMetric);
    setTabOrder(pmMetric, pmApp);

    // The viewer's errors go to a message box; the two menus redraw the chart, but only once
    // loading is done.
    on(htmlChartMonthly, &ChartView::Error, this,
       [this](int number, const QString& message) { htmlChartMonthly_Error(number, message); });
    on(pmMetric, &PopupMenu::Change, this, [this] { pmMetric_Change(); });
    on(pmApp, &PopupMenu::Change, this, [this] { pmApp_Change(); });
    on(pbHelp, &QPushButton::clicked, this, [this](bool) { pbHelp_Action(); });

    // Single-shot, and starting a running QTimer restarts its interval, so only the last resize
    // event of a burst reaches resizeSettled.
    m_resizeSettle.setSingleShot(true);
    m_resizeSettle.setInterval(kResizeSettleMs);
    connect(&m_resizeSettle, &QTimer::timeout, this, &Charts::resizeSettled);
}

// ---- opening and closing ----------------------------------------------------------------

void Charts::Event_Open()
{
    // Every step runs inside Try, so a failure reports the message and skips the rest, including
    // the first drawing.
    Try(QStringLiteral("Something went wrong in Charts.Open()."), [&] {
        // A document window with close and minimise buttons only.
        if (QMdiSubWindow* sub = subWindow())
            sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
        OpenDatabase(db, kCantOpenCorvella);
        LoadingScope loading(DoneLoading, db.isConnected());
        // Fills the app menu from the store; a database error left behind by this aborts the
        // opening.
        FillAppFilter(pmApp, db);
        if (db.Error())
            throw std::runtime_error(db.ErrorMessage().toStdString());
        for (const QString& metric : kMetrics)
            pmMetric->AddRow(metric);
        // Choosing the first metric may raise Change, but pmMetric_Change ignores it while
        // DoneLoading is still false.
        pmMetric->setListIndex(0);
        RestoreSize();
        // Taken after the saved size is restored, so the resize events of restoring and showing
        // the window settle on this size and draw nothing.
        m_knownSize = size();
        // Set just before the first drawing, so from here on menu changes and settled resizes
        // redraw the chart.
        DoneLoading = true;
        MakeChartMonthly();
        pmMetric->setFocus();
    });
}

void Charts::Event_Close()
{
    // Cancels a pending redraw, so no chart is drawn for a window that is closing.
    m_resizeSettle.stop();
    SaveSize();
}

void Charts::Event_Resized()
{
    // Resize events during opening are ignored; afterwards each one restarts the settle timer.
    if (DoneLoading)
        m_resizeSettle.start();
}

void Charts::resizeSettled()
{
    // Draws only when loading is done, the window is still open and the size differs from the last
    // drawn one; dragging out and back to the same size draws nothing.
    if (!DoneLoading || isClosed() || size() == m_knownSize)
        return;
    // Recorded before drawing, so a drawing that fails is not retried at the same size.
    m_knownSize = size();
    Try(QStringLiteral("Something went wrong in Charts.Resized()."), [&] { MakeChartMonthly(); });
}

WindowLayout Charts::layout() const
{
    WindowLayout l;
    l.rowName = QStringLiteral("Charts");
    // The app and metric menus are handed over with the row name, so RestoreLayout and SaveLayout
    // can reach them as well as the window.
    l.app = pmApp;
    l.pmMetric = pmMetric;
    // Without a row the window opens as laid out, large enough to show a chart.
    l.noRowSize = QSize(kDesignWidth, kDesignHeight);
    return l;
}

void Charts::RestoreSize()
{
    // Anchors are applied after the layout is restored, even when restoring fails, so the controls
    // are placed for whatever size the window ends up with.
    Try(QStringLiteral("Something went wrong in Charts.RestoreSize()"), [&] { RestoreLayout(*this, db, layout()); });
    applyAnchors();
}

void Charts::SaveSize()
{
    Try(QStringLiteral("Something went wrong in Charts.SaveSize()"), [&] { SaveLayout(*this, db, layout()); });
}

// ---- controls ----------------------------------------------------------------------------

void Charts::htmlChartMonthly_Error(int number, const QString& message)
{
    // Example: error number 3 with message x shows "Error #3 - x".
    Ui::MsgBox(QStringLiteral("Error #") + QString::number(number) + QStringLiteral(" - ") + message);
}

void Charts::pmMetric_Change()
{
    // Both menus redraw only after opening; Event_Open draws the first chart itself.
    if (DoneLoading)
        MakeChartMonthly();
}

void Charts::pmApp_Change()
{
    if (DoneLoading)
        MakeChartMonthly();
}

void Charts::pbHelp_Action()
{
    Ui::OpenUrl(HelpPageUrl(QStringLiteral("charts")));
}

// ---- the chart ---------------------------------------------------------------------------

void Charts::MakeChartMonthly()
{
    // Returning from this lambda ends the drawing: no file is written and the viewer is not
    // reloaded.
    Try(kFailure, [&] {
        QString kind = QStringLiteral("bar");
        QString data;

        const QString metric = pmMetric->Text();
        // All is recognised by the menu's text; any other choice is taken by the tag of the
        // selected row, which the query compares with App_ID. With no row selected, the tag is an
        // empty string.
        const bool allApps = same(pmApp->Text(), QStringLiteral("All"));
        const QString appID = pmApp->ListIndex() >= 0 ? pmApp->RowTag(pmApp->ListIndex()).toString() : QString();

        // Expenses belong to no app, so the charts made from them take every app.
        if (!allApps) {
            QString refusal;
            if (same(metric, QStringLiteral("Expenses")))
                refusal = QStringLiteral("Since most expenses can't be attributed to a particular app, expense charts "
                                         "can only be made with the app set to 'All'");
            else if (same(metric, QStringLiteral("Profit")))
                refusal = QStringLiteral("Since most expenses can't be attributed to a particular app, profit charts "
                                         "can only be made with the app set to 'All'");
            else if (same(metric, QStringLiteral("Profit per Delivery")))
                refusal = QStringLiteral("Since expenses can't be attributed to a particular app, profit charts can "
                                         "only be made with the app set to 'All'");
            if (!refusal.isEmpty()) {
                Ui::MsgBox(refusal);
                return;
            }
        }

        // Finds the metric without regard to case. name then holds the table's own spelling, which
        // the exact comparisons below rely on; an unknown metric leaves index at -1, skips every
        // query and leaves data empty.
        int index = -1;
        for (int i = 0; i < kMetrics.size(); ++i)
            if (same(metric, kMetrics[i])) {
                index = i;
                break;
            }
        const QString name = index >= 0 ? kMetrics[index] : QString();

        if (index >= 0) {
            const bool expenses = name == QLatin1String("Expenses");
            RecordSet rs;
            // Expenses are charted by category over all dates, largest total first, with ties in
            // name order.
            if (expenses) {
                rs = db.SQLSelect(QStringLiteral(
                    "Select decimalsum(Expense.Amount) as total, Expense_Category.Name From Expense "
                    "INNER JOIN Expense_Category on Expense.Expense_Category_ID = Expense_Category.ID "
                    "Group By Expense_Category.Name Order By total DESC, Expense_Category.Name"));
            } else {
                // One row per month with deliveries (of the chosen app), in month order; as in
                // the revenue reports, a delivery whose date is no real day counts in no month.
                QString column;
                // Picks the summed column: Tip_Total for both tip metrics, Tip_Cash for cash tips,
                // none for Deliveries (count(*) is enough), and Revenue for Revenue, Profit and
                // their per-delivery forms.
                if (name == QLatin1String("Tips") || name == QLatin1String("Tips per Delivery"))
                    column = QStringLiteral("Tip_Total");
                else if (name == QLatin1String("Cash Tips"))
                    column = QStringLiteral("Tip_Cash");
                else if (name != QLatin1String("Deliveries"))
                    column = QStringLiteral("Revenue");
                QString sql = QStringLiteral("Select Substr(Date,1,7) as month, count(*) as deliveries");
                if (!column.isEmpty())
                    sql += QStringLiteral(", decimalsum(") + column + QStringLiteral(") as total");
                sql += QStringLiteral(" from Delivery where ") + code::RealDay();
                QVariantList params;
                // Only the delivery rows are filtered by app, through a bound parameter.
                if (!allApps) {
                    sql += QStringLiteral(" and App_ID=?");
                    params << appID;
                }
                sql += QStringLiteral(" Group By Month Order By month");
                rs = db.SQLSelect(sql, params);
            }
            // A query that fails is told as a failure (or not again), never as no records.
            if (!rs)
                ReadFailed(db);
            // An empty result beeps and asks for data instead of drawing an empty chart.
            if (rs.AtEnd()) {
                Ui::Beep();
                Ui::MsgBox(expenses ? QStringLiteral("Please enter some expenses first.")
                                    : QStringLiteral("Please enter some deliveries first."));
                return;
            }

            // The first row names the two columns for the chart; the Profit per Delivery column is
            // labelled Profit.
            if (expenses)
                data = QStringLiteral("['Category', 'Total']");
            else if (name == QLatin1String("Profit per Delivery"))
                data = QStringLiteral("['Month', 'Profit']");
            else
                data = QStringLiteral("['Month', '") + name + QStringLiteral("']");

            // The bonuses of every app and the expenses, month by month, for the metrics
            // that add them to the month's deliveries.
            const bool withBonuses = name == QLatin1String("Revenue") || name == QLatin1String("Revenue per Delivery")
                || name == QLatin1String("Profit") || name == QLatin1String("Profit per Delivery");
            const bool withExpenses = name == QLatin1String("Profit") || name == QLatin1String("Profit per Delivery");
            // Only the metrics that use them run the extra queries; the others get empty tables.
            const QHash<QString, DecimalSum> bonusesByMonth =
                withBonuses ? monthTotals(db, QStringLiteral("Bonus")) : QHash<QString, DecimalSum>();
            const QHash<QString, DecimalSum> expensesByMonth =
                withExpenses ? monthTotals(db, QStringLiteral("Expense")) : QHash<QString, DecimalSum>();

            for (; !rs.AtEnd(); rs.MoveNext()) {
                QString label, value;
                if (expenses) {
                    label = rs.Field("Name").StringValue();
                    value = money(rs.Field("total").DoubleValue());
                } else {
                    label = rs.Field("month").StringValue();
                    // T is the month's exact total, to the cent as reports show it, cut to a
                    // whole number; the bonuses and the expenses keep every decimal. Sums and
                    // quotients are exact, rounded once.
                    const double T =
                        name == QLatin1String("Deliveries") ? 0 : cut(RoundCents(rs.Field("total").DoubleValue()));
                    // count(*) is at least 1 for every returned month, since only months with rows
                    // form a group, so the per-delivery quotients never divide by zero.
                    const qint64 N = rs.Field("deliveries").IntegerValue();
                    DecimalSum withBonus = DecimalSum::of(T);
                    withBonus.add(bonusesByMonth.value(label));
                    DecimalSum profit = withBonus;
                    profit.add(expensesByMonth.value(label).times(-1));
                    const DecimalSum revenue = DecimalSum::of(cut(withBonus.value()));
                    if (name == QLatin1String("Revenue"))
                        value = money(revenue.value());
                    else if (name == QLatin1String("Deliveries"))
                        value = Str(N);
                    else if (name == QLatin1String("Tips") || name == QLatin1String("Cash Tips"))
                        value = money(T);
                    else if (name == QLatin1String("Profit"))
                        value = money(profit.value());
                    else if (name == QLatin1String("Revenue per Delivery"))
                        value = money(Quotient(revenue, N, 2));
                    else if (name == QLatin1String("Tips per Delivery"))
                        value = money(Quotient(DecimalSum::of(T), N, 2));
                    else
                        value = money(Quotient(profit, N, 2));
                }
                // Each row is ['label',value]: the label is escaped for its quoted string and the
                // value is written bare as a number.
                data += QStringLiteral(", ['") + scriptText(label) + QStringLiteral("',") + value + QStringLiteral("]");
            }
            // Expense categories are parts of one total, so they are drawn as a pie; every other
            // metric stays a column chart.
            if (expenses)
                kind = QStringLiteral("pie");
        }

        // An unset folder setting is a failure; a folder that is set but does not exist is
        // reported to the user instead.
        if (code::AppDataFolder.isEmpty())
            throw std::runtime_error("no application data folder");
        const QDir folder(code::AppDataFolder);
        if (!folder.exists()) {
            Ui::MsgBox(QStringLiteral("Can't make chart file."));
            return;
        }
        fChartFile = folder.filePath(kChartFileName);

        // The title is the menu's own text, escaped like the labels.
        QString options = QStringLiteral(" 'title'                      : '") + scriptText(metric) + QStringLiteral("', ")
            + QStringLiteral(" 'titleTextStyle'      : {color: 'red', fontName: 'Arial Black', fontSize: 24, bold: true, "
                             "italic: false}, ");
        // A bar chart has a single series, so its legend is hidden; the pie's legend is left to
        // the library's default.
        if (kind == QLatin1String("bar"))
            options += QStringLiteral(" 'legend'                : {position: 'none'}, ");
        // The chart is sized from the viewer less a margin. A 564 by 582 viewer gives a 534 by 562
        // chart, so each redraw after a resize fits the new size.
        options += QStringLiteral(" 'series'                  : {0: {color: '#0000FF'}}, ")
            + QStringLiteral(" 'width'                  : ") + QString::number(htmlChartMonthly->width() - 30)
            + QStringLiteral(", ") + QStringLiteral(" 'height'                 : ")
            + QString::number(htmlChartMonthly->height() - 20) + QStringLiteral(", ")
            + QStringLiteral(" 'chartArea'           : {left: '10%', top: '10%', width: '90%', height: '80%'}");

        // The whole page is built in ChartHTML before anything is written.
        AssignHTMLMonthly(data, options, kind);

        // The page is replaced whole: the new text goes to a temporary file that takes the
        // old one's place only once it is completely written.
        QSaveFile file(fChartFile);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const QByteArray bytes = ChartHTML.toUtf8();
        // A short write or a failed commit throws before commit takes effect, so the temporary
        // file is discarded and the previous chart file stays in place.
        if (file.write(bytes) != bytes.size() || !file.commit())
            throw std::runtime_error(file.errorString().toStdString());

        const QUrl url = QUrl::fromLocalFile(fChartFile);
        // The user's setting decides where the page opens; either way the same file on disk is
        // shown.
        if (code::SendChartsToBrowser)
            Ui::OpenUrl(url.toString());
        else
            htmlChartMonthly->LoadURL(url);
        // Focus returns to the metric menu after each drawing, so the menu can keep being used
        // from the keyboard.
        pmMetric->setFocus();
    });
}

void Charts::AssignHTMLMonthly(const QString& data, const QString& options, const QString& kind)
{
    // Overwrites ChartHTML in full on each call. The page loads the library's loader, asks for the
    // corechart package and runs drawChart once that has loaded.
    Try(QStringLiteral("Something went wrong in Charts.AsignHTMLMonthly()."), [&] {
        ChartHTML = QStringLiteral("<!DOCTYPE html>");
        ChartHTML += QStringLiteral("<html><head>");
        ChartHTML += QStringLiteral("<style>text {font: 12px sans-serif;pointer-events: none;}</style>");
        ChartHTML += QStringLiteral("<script type=\"text/javascript\" src=\"") + kLoaderAddress + QStringLiteral("\"></script>");
        ChartHTML += QStringLiteral("<script type=\"text/javascript\">");
        ChartHTML += QStringLiteral("google.load('visualization', '1.0', {'packages':['corechart']});");
        ChartHTML += QStringLiteral("google.setOnLoadCallback(drawChart);");
        ChartHTML += QStringLiteral("function drawChart() {");
        // data is spliced in as the array's elements: the header row first, then one row per month
        // or category.
        ChartHTML += QStringLiteral("var data = google.visualization.arrayToDataTable([");
        ChartHTML += data;
        ChartHTML += QStringLiteral("]);");
        ChartHTML += QStringLiteral("var options = {");
        ChartHTML += options;
        ChartHTML += QStringLiteral("};");
        // kind picks a column chart for "bar" and a pie chart for "pie", both drawn into
        // chart_div1.
        if (kind == QLatin1String("bar"))
            ChartHTML += QStringLiteral("var chart = new google.visualization.ColumnChart(document.getElementById('chart_div1'));");
        if (kind == QLatin1String("pie"))
            ChartHTML += QStringLiteral("var chart = new google.visualization.PieChart(document.getElementById('chart_div1'));");
        ChartHTML += QStringLiteral("chart.draw(data, options);");
        ChartHTML += QStringLiteral("}");
        ChartHTML += QStringLiteral("</script>");
        ChartHTML += QStringLiteral("</head>");
        ChartHTML += QStringLiteral("<body>");
        ChartHTML += QStringLiteral("<div id=\"chart_div1\"></div>");
        ChartHTML += QStringLiteral("</body>");
        ChartHTML += QStringLiteral("</html>");
    });
}

} // namespace corvella
