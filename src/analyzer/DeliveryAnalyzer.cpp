/*
 * Lists deliveries narrowed by restaurant, building, app, address text, name text and a date
 * range, and shows their count, revenue per delivery and share tipped. Opening clears DoneLoading,
 * stops unless a delivery exists, fills the three popups, restores the saved geometry and dates,
 * loads once, and only then sets DoneLoading, which every change handler checks before reloading.
 * Each later load rebuilds the list through deliverylist::Fill and keeps each row's revenue in
 * m_revenues for Subtotal. The step buttons turn the checked period and a reference date into a
 * new range and write both date fields under m_stepping, so one load follows.
 */
#include "analyzer/DeliveryAnalyzer.h"

#include "analyzer/DeliveryList.h"
#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/Help.h"
#include "platform/OneLine.h"
#include "platform/Typed.h"
#include "platform/Ui.h"
#include "store/Shared.h"
#include "store/AppFilter.h"
#include "store/Connection.h"
#include "widgets/CalendarPicker.h"

#include <QFont>
#include <stdexcept>

namespace corvella {

namespace {

constexpr int kDesignWidth = 1195;
constexpr int kDesignHeight = 478;

const QString kRowName = QStringLiteral("Delivery Analyzer");
// The backslash keeps the dollar sign as a literal. The third section shows a zero value as
// "0.00", with no dollar sign.
const QString kRevenueMask = QStringLiteral("\\$###,##0.00;-\\$###,##0.00;0.00");
// With the share given as a fraction, 0.57 shows as "57%".
const QString kPercentMask = QStringLiteral("##0%");

// A date as the fields show it: the year as a plain number, the month and the day in two digits.
QString dateText(const XDate& d)
{
    return QStringLiteral("%1-%2-%3")
        .arg(d.Year())
        .arg(d.Month(), 2, 10, QLatin1Char('0'))
        .arg(d.Day(), 2, 10, QLatin1Char('0'));
}

// 7 gives "07"; a number of two or more digits is left as it is.
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// ---- period stepping ------------------------------------------------------------------

enum class Period { Day, Week, Month, Quarter, Year };
using Step = DeliveryAnalyzer::Step;

// A Range left unset means no range could be made. StepPeriod then leaves both date fields
// untouched but still reloads.
struct Range {
    bool set = false;
    QString start, end;
};

// Indexed by quarter 0 to 3 and appended to a year text: quarter 1 of "2019" runs from 2019-04-01
// to 2019-06-30.
const QString kQuarterStart[4] = {QStringLiteral("-01-01"), QStringLiteral("-04-01"), QStringLiteral("-07-01"),
                                  QStringLiteral("-10-01")};
const QString kQuarterEnd[4] = {QStringLiteral("-03-31"), QStringLiteral("-06-30"), QStringLiteral("-09-30"),
                                QStringLiteral("-12-31")};

// The quarter (0 to 3) of a two-character month text, -1 for a text that is no month.
int quarterOf(const QString& month)
{
    static const QStringList months = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                       QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"),
                                       QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"),
                                       QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")};
    // Month "08" is index 7, so its quarter is 7 / 3 = 2, July to September. "8" or "13" are not
    // in the list and give -1.
    const int i = int(months.indexOf(month));
    return i < 0 ? -1 : i / 3;
}

// Moves d one day at a time by step (+1 forward, -1 back) until DayOfWeek() is 2. A date already
// on that day does not move.
void toMonday(XDate& d, int step)
{
    while (d.DayOfWeek() != 2)
        d.setDay(d.Day() + step);
}

// The date of a reference text read by position, as a stored date is read (XDate::fromText),
// with its day taken from dayText.
XDate dateOf(const QString& ref, const QString& dayText)
{
    // ref.left(8) is "YYYY-MM-", padded with blanks if shorter, and dayText follows it.
    // "2019-03-15" read with "01" gives 2019-03-01.
    return XDate::fromText(ref.left(8).leftJustified(8, QLatin1Char(' ')) + dayText);
}

// The number of a year text, read as the year of a date is.
int yearOf(const QString& y)
{
    // "2019" becomes "2019-01-01" and gives 2019. A shorter text is padded with blanks to four
    // characters first.
    return XDate::fromText(y.leftJustified(4, QLatin1Char(' ')) + QStringLiteral("-01-01")).Year();
}

// The range a step gives from a reference date "YYYY-MM-DD", read by position: the year,
// the month, and the day (the last two characters for Prior and Next). Days, weeks and
// months are counted on the calendar; a reference whose month is none of the twelve gives
// no quarter.
Range stepRange(Period period, Step dir, const QString& ref)
{
    const QString y = ref.mid(0, 4);
    const QString m = ref.mid(5, 2);
    const bool ends = dir == Step::First || dir == Step::Last;
    // First and Last take the day from characters 9 and 10; Prior and Next take the text's last
    // two characters. For "2019-03-15" both give "15".
    const QString dayText = ends ? ref.mid(8, 2) : ref.right(2);
    Range r;
    r.set = true;
    switch (period) {
    case Period::Day: {
        if (ends) {
            r.start = r.end = ref;
            break;
        }
        // Prior from a start of 2019-03-01 gives 2019-02-28 for both ends; Next from an end of
        // 2019-12-31 gives 2020-01-01.
        XDate d = dateOf(ref, dayText);
        d.setDay(d.Day() + (dir == Step::Prior ? -1 : 1));
        r.start = r.end = dateText(d);
        break;
    }
    case Period::Week: {
        XDate d = dateOf(ref, dayText);
        // Only Prior steps back a day first, so a start already on the day toMonday stops at moves
        // a whole week back. Next does not step first, so an end already on that day begins the
        // new week on itself. First goes forward from the earliest delivery and Last goes back
        // from the latest; the end is always six days after the start.
        if (dir == Step::Prior)
            d.setDay(d.Day() - 1);
        toMonday(d, dir == Step::First || dir == Step::Next ? 1 : -1);
        r.start = dateText(d);
        d.setDay(d.Day() + 6);
        r.end = dateText(d);
        break;
    }
    case Period::Month: {
        // From 2020-02-17 the range is 2020-02-01 to 2020-02-29, the first of March less one day.
        // The start reuses the reference's year and month text as written.
        XDate d = dateOf(ref, QStringLiteral("01"));
        if (ends) {
            d.setMonth(d.Month() + 1);
            d.setDay(d.Day() - 1);
            r.start = y + QLatin1Char('-') + m + QStringLiteral("-01");
            r.end = y + QLatin1Char('-') + m + QLatin1Char('-') + twoDigits(d.Day());
            break;
        }
        // Prior from a start of 2019-01-15 gives 2018-12-01 to 2018-12-31. Next from an end of
        // 2019-12-31 gives 2020-01-01 to 2020-01-31.
        d.setMonth(d.Month() + (dir == Step::Prior ? -1 : 1));
        r.start = QString::number(d.Year()) + QLatin1Char('-') + twoDigits(d.Month()) + QStringLiteral("-01");
        d.setMonth(d.Month() + 1);
        d.setDay(d.Day() - 1);
        r.end = dateText(d);
        break;
    }
    case Period::Quarter: {
        const int q = quarterOf(m);
        // A month such as "13" gives an unset Range, so the fields stay as they are.
        if (q < 0)
            return Range{};
        QString yearText = y;
        int target = q;
        // Prior from 2019-02-10 (quarter 0) wraps to 2018-10-01 to 2018-12-31. Next from
        // 2019-11-30 wraps to 2020-01-01 to 2020-03-31. First and Last keep the reference's own
        // quarter and year text.
        if (dir == Step::Prior) {
            target = q == 0 ? 3 : q - 1;
            if (q == 0)
                yearText = QString::number(yearOf(y) - 1);
        } else if (dir == Step::Next) {
            target = q == 3 ? 0 : q + 1;
            if (q == 3)
                yearText = QString::number(yearOf(y) + 1);
        }
        r.start = yearText + kQuarterStart[target];
        r.end = yearText + kQuarterEnd[target];
        break;
    }
    case Period::Year: {
        // Prior from 2019-06-01 gives 2018-01-01 to 2018-12-31. First and Last give the whole year
        // of the reference.
        QString yearText = y;
        if (dir == Step::Prior)
            yearText = QString::number(yearOf(y) - 1);
        else if (dir == Step::Next)
            yearText = QString::number(yearOf(y) + 1);
        r.start = yearText + QStringLiteral("-01-01");
        r.end = yearText + QStringLiteral("-12-31");
        break;
    }
    }
    return r;
}

} // namespace

// ---- building the window -----------------------------------------------------------------

DeliveryAnalyzer::DeliveryAnalyzer()
{
    setTitle(kRowName);
    // The width cannot shrink below the design width; the height can go down to 258, and the list
    // takes up the change because it is anchored on all four edges.
    setMinimumSize(kDesignWidth, 258);
    setMaximumSize(32000, 32000);
    resize(kDesignWidth, kDesignHeight);
    setDesignSize(kDesignWidth, kDesignHeight);
    // Every control of the window is drawn in Geneva (or the nearest sans-serif face) at
    // 12 points of 1/72 inch, one pixel each on screen.
    QFont geneva(QStringLiteral("Geneva"));
    geneva.setStyleHint(QFont::SansSerif);
    geneva.setPixelSize(12);
    setFont(geneva);

    const Qt::Edges leftBottom = Qt::LeftEdge | Qt::BottomEdge;
    const Qt::Edges rightBottom = Qt::RightEdge | Qt::BottomEdge;

    // Controls inside a group box get a plain geometry relative to the group and move with it.
    // Only the group and the top-level controls are anchored through place().
    auto button = [](QWidget* parent, const char* name, const QString& caption, const QRect& r) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setGeometry(r);
        return b;
    };
    auto label = [](QWidget* parent, const char* name, const QString& text, const QRect& r, Qt::Alignment a) {
        auto* l = new Label(text, parent);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(a | Qt::AlignVCenter);
        l->setGeometry(r);
        return l;
    };
    auto field = [](QWidget* parent, const char* name, const QString& text, const QRect& r) {
        auto* f = new TextField(parent);
        f->setObjectName(QString::fromLatin1(name));
        f->setText(text);
        f->setGeometry(r);
        return f;
    };
    auto popup = [](QWidget* parent, const char* name, const QRect& r) {
        auto* p = new PopupMenu(parent);
        p->setObjectName(QString::fromLatin1(name));
        p->setGeometry(r);
        return p;
    };
    auto radio = [](QWidget* parent, const char* name, const QString& caption, int top) {
        auto* b = new QRadioButton(caption, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(8, top, 82, 20);
        return b;
    };
    auto group = [this](const char* name, const QString& caption, const QRect& r, Qt::Edges edges) {
        auto* g = new QGroupBox(caption, this);
        g->setObjectName(QString::fromLatin1(name));
        place(g, r, edges);
        return g;
    };

    theList = new ListBox(this);
    theList->setObjectName(QStringLiteral("theList"));
    place(theList, QRect(0, 0, kDesignWidth, 325), Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    theList->setMultipleSelection(true);
    theList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    theList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // The empty rectangle is replaced by place(), which sets the geometry and anchors the button
    // to the right and bottom edges.
    pbHelp = button(this, "pbHelp", QStringLiteral("Help"), QRect());
    place(pbHelp, QRect(1090, 412, 100, 26), rightBottom);

    // Statistics.
    GroupBox1 = group("GroupBox1", QStringLiteral("Stats"), QRect(4, 331, 212, 140), leftBottom);
    lbRevenuePerDelivery = label(GroupBox1, "lbRevenuePerDelivery", QStringLiteral("$0.00"), QRect(12, 46, 192, 20),
                                 Qt::AlignLeft);
    lbPercentTipping = label(GroupBox1, "lbPercentTipping", QStringLiteral("$0.00"), QRect(12, 68, 192, 20),
                             Qt::AlignLeft);
    lbDeliveries = label(GroupBox1, "lbDeliveries", QStringLiteral("$0.00"), QRect(12, 24, 192, 20), Qt::AlignLeft);
    pbSubtotal = button(GroupBox1, "pbSubtotal", QStringLiteral("Subtotal"), QRect(61, 102, 90, 26));
    pbSubtotal->setToolTip(QStringLiteral("Subtotals the lines selected in the list."));

    pbEditDelivery = button(this, "pbEditDelivery", QStringLiteral("Edit Delivery"), QRect());
    place(pbEditDelivery, QRect(1090, 340, 100, 26), rightBottom);

    // Period stepping.
    gbStepByTimePeriod = group("gbStepByTimePeriod", QStringLiteral("Step by Time-Period"),
                               QRect(220, 331, 206, 140), leftBottom);
    gbStepByTimePeriod->setToolTip(QStringLiteral("Step through your deliveries by day, week, etc."));
    pbLast = button(gbStepByTimePeriod, "pbLast", QStringLiteral("Last"), QRect(94, 104, 104, 26));
    pbPrior = button(gbStepByTimePeriod, "pbPrior", QStringLiteral("Prior"), QRect(94, 76, 104, 26));
    rbYear = radio(gbStepByTimePeriod, "rbYear", QStringLiteral("Year"), 110);
    rbQuarter = radio(gbStepByTimePeriod, "rbQuarter", QStringLiteral("Quarter"), 88);
    rbMonth = radio(gbStepByTimePeriod, "rbMonth", QStringLiteral("Month"), 66);
    rbWeek = radio(gbStepByTimePeriod, "rbWeek", QStringLiteral("Week"), 44);
    rbDay = radio(gbStepByTimePeriod, "rbDay", QStringLiteral("Day"), 22);
    // Month is the starting period, yet the step captions stay "First", "Next", "Prior" and "Last"
    // until a radio button is clicked, because setStepCaptions runs only on clicks.
    rbMonth->setChecked(true);
    pbNext = button(gbStepByTimePeriod, "pbNext", QStringLiteral("Next"), QRect(94, 48, 104, 26));
    pbFirst = button(gbStepByTimePeriod, "pbFirst", QStringLiteral("First"), QRect(94, 20, 104, 26));

    // Date range.
    gbDateFilter = group("gbDateFilter", QStringLiteral("Date Range"), QRect(430, 331, 226, 140), leftBottom);
    pbPickEndDate = button(gbDateFilter, "pbPickEndDate", QStringLiteral("Pick"), QRect(172, 56, 46, 26));
    pbPickStartDate = button(gbDateFilter, "pbPickStartDate", QStringLiteral("Pick"), QRect(172, 24, 46, 26));
    pbAll = button(gbDateFilter, "pbAll", QStringLiteral("All"), QRect(78, 92, 90, 26));
    pbAll->setToolTip(QStringLiteral("Sets dates to the first and last in the database."));
    lbRest3 = label(gbDateFilter, "lbRest3", QStringLiteral("End Date:"), QRect(4, 58, 70, 22), Qt::AlignRight);
    lbRest2 = label(gbDateFilter, "lbRest2", QStringLiteral("Start Date:"), QRect(4, 26, 70, 22), Qt::AlignRight);
    // These ranges stand until RestoreSize finds a saved row with dates; without one, the first
    // load uses them.
    tfEndDate = field(gbDateFilter, "tfEndDate", QStringLiteral("2018-12-31"), QRect(78, 57, 90, 24));
    tfStartDate = field(gbDateFilter, "tfStartDate", QStringLiteral("2017-01-01"), QRect(78, 25, 90, 24));
    tfEndDate->setAlignment(Qt::AlignCenter);
    tfStartDate->setAlignment(Qt::AlignCenter);

    // Filters.
    gbFilters = group("gbFilters", QStringLiteral("Filters"), QRect(660, 331, 424, 140), rightBottom);
    lbRest4 = label(gbFilters, "lbRest4", QStringLiteral("Address contains:"), QRect(4, 26, 110, 22), Qt::AlignRight);
    tfName = field(gbFilters, "tfName", QString(), QRect(116, 57, 104, 24));
    lbName = label(gbFilters, "lbName", QStringLiteral("Name contains:"), QRect(4, 58, 110, 22), Qt::AlignRight);
    lbRest1 = label(gbFilters, "lbRest1", QStringLiteral("Building:"), QRect(224, 90, 76, 22), Qt::AlignRight);
    lbRest = label(gbFilters, "lbRest", QStringLiteral("Restaurant:"), QRect(224, 58, 76, 22), Qt::AlignRight);
    pmBuilding = popup(gbFilters, "pmBuilding", QRect(302, 89, 116, 26));
    pmRestaurant = popup(gbFilters, "pmRestaurant", QRect(302, 57, 116, 26));
    pmApp = popup(gbFilters, "pmApp", QRect(302, 25, 72, 26));
    lbMonthlyApp = label(gbFilters, "lbMonthlyApp", QStringLiteral("App:"), QRect(224, 26, 76, 22), Qt::AlignRight);
    tfAddress = field(gbFilters, "tfAddress", QString(), QRect(116, 25, 104, 24));

    pbExport = button(this, "pbExport", QStringLiteral("Export"), QRect());
    place(pbExport, QRect(1090, 376, 100, 26), rightBottom);
    pbExport->setToolTip(QStringLiteral("Will copy the deliveries in the list onto the clipboard."));

    QWidget* focusOrder[] = {theList,   pbSubtotal, rbDay,          rbWeek,          rbMonth,       rbQuarter,
                             rbYear,    pbFirst,    pbNext,         pbPrior,         pbLast,        tfStartDate,
                             tfEndDate, pbAll,      pbPickStartDate, pbPickEndDate,  tfAddress,     tfName,
                             pmApp,     pmRestaurant, pmBuilding,   pbEditDelivery,  pbExport,      pbHelp};
    // Each control is chained to the next, so Tab walks the array in order from theList to pbHelp.
    for (std::size_t i = 1; i < std::size(focusOrder); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);

    // A double-click edits the selected delivery just as the Edit Delivery button does.
    on(theList, &ListBox::DoubleClick, this, [this] { pbEditDelivery_Action(); });
    on(theList, &ListBox::CellClick, this, [this](int row, int column) { theList_CellClick(row, column); });
    on(pbHelp, &QPushButton::clicked, this, [this](bool) { pbHelp_Action(); });
    on(pbSubtotal, &QPushButton::clicked, this, [this](bool) { pbSubtotal_Action(); });
    on(pbEditDelivery, &QPushButton::clicked, this, [this](bool) { pbEditDelivery_Action(); });
    on(pbLast, &QPushButton::clicked, this, [this](bool) { StepPeriod(Step::Last); });
    on(pbPrior, &QPushButton::clicked, this, [this](bool) { StepPeriod(Step::Prior); });
    on(rbYear, &QRadioButton::clicked, this, [this](bool) { setStepCaptions(QStringLiteral("Year")); });
    on(rbQuarter, &QRadioButton::clicked, this, [this](bool) { setStepCaptions(QStringLiteral("Quarter")); });
    on(rbMonth, &QRadioButton::clicked, this, [this](bool) { setStepCaptions(QStringLiteral("Month")); });
    on(rbWeek, &QRadioButton::clicked, this, [this](bool) { setStepCaptions(QStringLiteral("Week")); });
    on(rbDay, &QRadioButton::clicked, this, [this](bool) { setStepCaptions(QStringLiteral("Day")); });
    on(pbNext, &QPushButton::clicked, this, [this](bool) { StepPeriod(Step::Next); });
    on(pbFirst, &QPushButton::clicked, this, [this](bool) { StepPeriod(Step::First); });
    on(pbPickEndDate, &QPushButton::clicked, this, [this](bool) { pbPickEndDate_Action(); });
    on(pbPickStartDate, &QPushButton::clicked, this, [this](bool) { pbPickStartDate_Action(); });
    on(pbAll, &QPushButton::clicked, this, [this](bool) { pbAll_Action(); });
    // Date edits go through date_TextChange, which waits for a complete, ordered range. The other
    // filters reload at once through filter_Change.
    on(tfEndDate, &TextField::TextChange, this, [this] { date_TextChange(tfEndDate); });
    on(tfStartDate, &TextField::TextChange, this, [this] { date_TextChange(tfStartDate); });
    on(tfName, &TextField::TextChange, this, [this] { filter_Change(); });
    on(pmBuilding, &PopupMenu::Change, this, [this] { filter_Change(); });
    on(pmRestaurant, &PopupMenu::Change, this, [this] { filter_Change(); });
    on(pmApp, &PopupMenu::Change, this, [this] { filter_Change(); });
    on(tfAddress, &TextField::TextChange, this, [this] { filter_Change(); });
    on(pbExport, &QPushButton::clicked, this, [this](bool) { ExportData(); });
}

void DeliveryAnalyzer::AdjustForMac()
{
    // Moves the left edge of the three statistic labels 5 pixels left, widening them, and raises
    // both Pick buttons by one pixel. Each call shifts them again.
    for (Label* l : {lbRevenuePerDelivery, lbDeliveries, lbPercentTipping})
        l->setGeometry(l->geometry().adjusted(-5, 0, 0, 0));
    for (QPushButton* b : {pbPickStartDate, pbPickEndDate})
        b->move(b->x(), b->y() - 1);
}

WindowLayout DeliveryAnalyzer::layout() const
{
    WindowLayout l;
    // The saved row named kRowName carries the geometry, the list's column widths (deliverylist's
    // defaults without a row), the app choice and both dates.
    l.rowName = kRowName;
    l.list1 = theList;
    l.list1Default = deliverylist::kDefaultWidths;
    l.app = pmApp;
    l.startDate = tfStartDate;
    l.endDate = tfEndDate;
    return l;
}

// ---- opening and closing ----------------------------------------------------------------

void DeliveryAnalyzer::Event_Open()
{
    Try(QStringLiteral("Something went wrong in DeliveryAnalyzer.Open()."), [&] {
        // Both Pick buttons share SelectedDate, so after it is reset the first pick of a session
        // starts from a fresh XDate().
        SelectedDate = XDate();
        DoneLoading = false;
        OpenDatabase(db, kCantOpenCorvella);

        // Without deliveries the load is skipped and DoneLoading stays false, so later filter and
        // date edits never reload.
        if (!CountGuard(*this, db, QStringLiteral("Select count(*) as count from Delivery"),
                        QStringLiteral("Please enter some deliveries first.")))
            return;
        LoadingScope loading(DoneLoading, db.isConnected());

        AdjustForMac();
        deliverylist::SetUp(theList);

        // A popup of places gets its "All" row only when there is a place to choose.
        auto fillPlaces = [&](PopupMenu* pm, const QString& table) {
            // The table name is spliced into the text, not bound, and is only ever one of the two
            // fixed names below.
            RecordSet places = db.SQLSelect(QStringLiteral("Select ID, Name from %1 Order By Name").arg(table));
            if (!places)
                throw std::runtime_error(db.ErrorMessage().toStdString());
            if (places.AtEnd())
                return;
            // "All" has no tag and sits at index 0; each place after it is tagged with its ID,
            // which LoadDeliveries binds.
            pm->AddRow(QStringLiteral("All"));
            for (; !places.AtEnd(); places.MoveNext())
                pm->AddRow(places.Field("Name").StringValue(), places.Field("ID").StringValue());
            // Choosing "All" makes the first load unfiltered by place.
            pm->setListIndex(0);
        };
        fillPlaces(pmRestaurant, QStringLiteral("Restaurant"));
        fillPlaces(pmBuilding, QStringLiteral("Building"));
        FillAppFilter(pmApp, db, QStringLiteral("Something went wrong in DeliveryAnalyzer.Open()."));

        // The saved dates and app choice must be in place before the first load so that it uses
        // them.
        RestoreSize();
        LoadDeliveries();
        // Only from here on do popup, field and date edits reload the list.
        DoneLoading = true;
    });
}

void DeliveryAnalyzer::Event_Close()
{
    SaveSize();
}

void DeliveryAnalyzer::RestoreSize()
{
    Try(QStringLiteral("Something went wrong in DeliveryAnalyzer.RestoreSize()."), [&] {
        // The date fields keep their designed range until a stored row gives them one.
        WindowLayout l = layout();
        // The dates are left out of the general restore and read below, only when a saved row
        // exists, so an empty result leaves the default texts.
        l.startDate = l.endDate = nullptr;
        RestoreLayout(*this, db, l);
        RecordSet rs = db.SQLSelect(QStringLiteral("Select StartDate, EndDate from WindowPositions where Name=?"),
                                    {kRowName});
        if (rs && !rs.AtEnd()) {
            tfStartDate->setText(rs.Field("StartDate").StringValue());
            tfEndDate->setText(rs.Field("EndDate").StringValue());
        }
    });
    // Runs outside Try, so the controls are laid out for the current size even when the restore
    // failed.
    applyAnchors();
}

void DeliveryAnalyzer::SaveSize()
{
    Try(QStringLiteral("Something went wrong in DeliveryAnalyzer.SaveSize()"),
        [&] { SaveLayout(*this, db, layout()); });
}

// ---- loading ------------------------------------------------------------------------------

void DeliveryAnalyzer::LoadDeliveries()
{
    Try(QStringLiteral("Something went wrong in DeliveryAnalyzer.LoadDeliveries()."), [&] {
        theList->DeleteAllRows();
        // Cleared together with the list so that row numbers only ever index this load's revenues.
        m_revenues.clear();

        // Row 0 of each popup is "All"; an empty popup does not filter.
        QStringList clauses;
        QVariantList params;
        // The tag of the chosen row is the ID bound into the clause.
        if (pmRestaurant->ListIndex() > 0) {
            clauses << QStringLiteral("d.Restaurant_ID = ?");
            params << pmRestaurant->RowTag(pmRestaurant->ListIndex()).toString();
        }
        if (pmBuilding->ListIndex() > 0) {
            clauses << QStringLiteral("d.Building_ID = ?");
            params << pmBuilding->RowTag(pmBuilding->ListIndex()).toString();
        }
        if (pmApp->ListIndex() > 0) {
            clauses << QStringLiteral("d.App_ID = ?");
            params << pmApp->RowTag(pmApp->ListIndex()).toString();
        }
        // The typed texts keep the wildcards of Like ("%" and "_").
        if (!tfAddress->text().isEmpty()) {
            clauses << QStringLiteral("d.Address Like '%' || ? || '%'");
            params << tfAddress->text();
        }
        if (!tfName->text().isEmpty()) {
            clauses << QStringLiteral("d.Name Like '%' || ? || '%'");
            params << tfName->text();
        }
        // Both bounds are inclusive, and both are compared in the form DateOrText gives.
        clauses << QStringLiteral("d.Date >= ? And d.Date <= ?");
        params << DateOrText(tfStartDate->text()) << DateOrText(tfEndDate->text());

        // The clauses are joined with And. Fill adds the rows, returns the count, revenue and
        // tipped figures, and fills m_revenues for pbSubtotal to look up by row number.
        const deliverylist::Figures f =
            deliverylist::Fill(theList, db, clauses.join(QStringLiteral(" And ")), params, &m_revenues);
        if (theList->ListCount() > 0)
            theList->setListIndex(0);
        WriteStatistics(f.count, f.revenue, f.tipped);
    });
}

void DeliveryAnalyzer::WriteStatistics(qint64 count, const DecimalSum& revenue, qint64 tipped)
{
    // Exact quotients rounded once (0 without deliveries); the share to two places, shown as
    // a whole percent.
    const double perDelivery = Quotient(revenue, count, 2);
    // Example: 30 deliveries earning 412.50 give 13.75 each; 17 of them tipped gives 0.57, shown
    // as 57%.
    const double share = Ratio(tipped, count, 2);
    lbDeliveries->setText(QStringLiteral("Deliveries: ") + Str(count));
    lbRevenuePerDelivery->setText(QStringLiteral("Revenue Per Delivery: ") + Format(perDelivery, kRevenueMask));
    lbPercentTipping->setText(QStringLiteral("Percent Tipping: ") + Format(share, kPercentMask));
}

// ---- filters --------------------------------------------------------------------------------

void DeliveryAnalyzer::filter_Change()
{
    // Edits made before the first load finishes, or after an open that found no deliveries, change
    // nothing.
    if (DoneLoading)
        LoadDeliveries();
}

void DeliveryAnalyzer::date_TextChange(TextField* field)
{
    // Blanks around a date are no part of it: they neither complete a date nor move the range.
    if (!DoneLoading || m_stepping || DateOrText(field->text()).size() < 10)
        return;
    // A range whose start comes after its end is still being typed.
    if (DateOrText(tfStartDate->text()).compare(DateOrText(tfEndDate->text()), Qt::CaseInsensitive) <= 0)
        LoadDeliveries();
}

void DeliveryAnalyzer::PickDate(TextField* target)
{
    CalendarPicker picker;
    // The picker offers years from 2000 up to the year of a fresh XDate().
    picker.setStartYear(2000);
    picker.setEndYear(XDate().Year());
    // The picker opens on the last picked date. Setting the text goes through date_TextChange,
    // which reloads when the range is complete and ordered.
    SelectedDate = XDate::fromTotalSeconds(picker.GetDate(SelectedDate));
    target->setText(dateText(SelectedDate));
}

void DeliveryAnalyzer::pbPickStartDate_Action()
{
    Try(QStringLiteral("Something went wrong in DeliveryAnalyzer.pbPickStartDate.Action()."),
        [&] { PickDate(tfStartDate); });
}

void DeliveryAnalyzer::pbPickEndDate_Action()
{
    Try(QStringLiteral("Something went wrong in DeliveryAnalyzer.pbPickEndDate.Action()."),
        [&] { PickDate(tfEndDate); });
}

void DeliveryAnalyzer::pbAll_Action()
{
    Try(QStringLiteral("Something went wrong in DeliveryAnalyzer.pbAll.Action()."), [&] {
        auto setFrom = [&](const QString& sql, const char* column, TextField* target) {
            RecordSet rs = db.SQLSelect(sql);
            if (!rs)
                throw std::runtime_error(db.ErrorMessage().toStdString());
            // No row leaves that field as it was, with a beep.
            if (rs.AtEnd())
                Ui::Beep();
            else
                target->setText(rs.Field(QString::fromLatin1(column)).StringValue());
        };
        {
            // The scope holds DoneLoading while both fields change, so the single LoadDeliveries
            // after it does the reload.
            LoadingScope loading(DoneLoading);
            setFrom(QStringLiteral("Select MIN(Date) as minDate from Delivery"), "minDate", tfStartDate);
            setFrom(QStringLiteral("Select Max(Date) as maxDate from Delivery"), "maxDate", tfEndDate);
        }
        LoadDeliveries();
    });
}

// ---- row actions ----------------------------------------------------------------------------

void DeliveryAnalyzer::pbSubtotal_Action()
{
    Try(QStringLiteral("Something went wrong in DeliveryAnalyzer.pbSubtotal.Action()."), [&] {
        qint64 count = 0, tipped = 0;
        DecimalSum revenue;
        // Only selected rows count; with none selected the statistics fall to zero.
        for (int r = 0; r < theList->ListCount(); ++r) {
            if (!theList->Selected(r))
                continue;
            ++count;
            // The row's stored revenue, found by its number; its cell when the load kept none.
            const qint64 number = IntVal(theList->Cell(r, deliverylist::colNumber));
            revenue.add(number >= 1 && number <= qint64(m_revenues.size())
                            ? m_revenues[std::size_t(number - 1)]
                            : Val(theList->Cell(r, deliverylist::colRevenue)));
            // A row counts as tipped when its total tip cell is above zero.
            if (Val(theList->Cell(r, deliverylist::colTotalTip)) > 0)
                ++tipped;
        }
        WriteStatistics(count, revenue, tipped);
    });
}

void DeliveryAnalyzer::pbEditDelivery_Action()
{
    Try(QStringLiteral("Something went wrong in DeliveryAnalyzer.pbEditDelivery.Action()."),
        [&] { deliverylist::EditSelected(theList); });
}

void DeliveryAnalyzer::theList_CellClick(int row, int column)
{
    deliverylist::ShowNote(theList, row, column);
}

void DeliveryAnalyzer::pbHelp_Action()
{
    Ui::OpenUrl(HelpPageUrl(QStringLiteral("delivery-analyzer")));
}

void DeliveryAnalyzer::ExportData()
{
    // The whole text is built before the clipboard changes. A tab or line break inside a
    // cell (a note) goes out as a space, so every line is one row of the same fields.
    QString text;
    // Every heading and every cell is followed by a tab, the last included, so each line ends with
    // a tab before CRLF and all lines have the same number of fields.
    for (const QString& heading : deliverylist::kHeadings)
        text += heading + QLatin1Char('\t');
    text += code::CRLF;
    for (int r = 0; r < theList->ListCount(); ++r) {
        for (int c = 0; c < deliverylist::kColumns; ++c)
            text += OneLine(theList->Cell(r, c)) + QLatin1Char('\t');
        text += code::CRLF;
    }
    Ui::SetClipboard(text);
}

// ---- period stepping ------------------------------------------------------------------------

void DeliveryAnalyzer::setStepCaptions(const QString& period)
{
    pbFirst->setText(QStringLiteral("First ") + period);
    pbNext->setText(QStringLiteral("Next ") + period);
    pbPrior->setText(QStringLiteral("Prior ") + period);
    pbLast->setText(QStringLiteral("Last ") + period);
}

void DeliveryAnalyzer::StepPeriod(Step step)
{
    // Indexed by int(step), so this order (First, Prior, Next, Last) must follow the order of
    // Step's values.
    static const QString messages[] = {
        QStringLiteral("Something went wrong in DeliveryAnalyzer.pbFirst.Action()."),
        QStringLiteral("Something went wrong in DeliveryAnalyzer.pbPrior.Action()."),
        QStringLiteral("Something went wrong in DeliveryAnalyzer.pbNext.Action()."),
        QStringLiteral("Something went wrong in DeliveryAnalyzer.pbLast.Action().")};
    Try(messages[int(step)], [&] {
        QString reference;
        // First and Last step from the earliest or latest delivery date. An empty result beeps and
        // changes neither field nor list.
        if (step == Step::First || step == Step::Last) {
            const bool first = step == Step::First;
            RecordSet rs = db.SQLSelect(first ? QStringLiteral("Select MIN(Date) as minDate from Delivery")
                                              : QStringLiteral("Select MAX(Date) as maxDate from Delivery"));
            if (!rs)
                throw std::runtime_error(db.ErrorMessage().toStdString());
            if (!rs.AtEnd())
                reference = rs.Field(first ? QStringLiteral("minDate") : QStringLiteral("maxDate")).StringValue();
            if (reference.isEmpty()) {
                Ui::Beep();
                return;
            }
        } else {
            // Prior steps back from the start date and Next steps forward from the end date.
            reference = DateOrText(step == Step::Prior ? tfStartDate->text() : tfEndDate->text());
        }

        // Month is used whenever none of the other four is checked.
        const Period period = rbDay->isChecked()       ? Period::Day
                              : rbWeek->isChecked()    ? Period::Week
                              : rbQuarter->isChecked() ? Period::Quarter
                              : rbYear->isChecked()    ? Period::Year
                                                       : Period::Month;
        const Range r = stepRange(period, step, reference);
        // An unset range, a quarter of an unreadable month, leaves both fields as they are, but
        // the list still reloads.
        if (r.set) {
            // The list loads once, with both new dates, below.
            m_stepping = true;
            tfStartDate->setText(r.start);
            tfEndDate->setText(r.end);
            m_stepping = false;
        }
        LoadDeliveries();
    });
}

} // namespace corvella
