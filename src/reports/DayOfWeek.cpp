/*
 * Day of Week report window, optionally limited to one app. For each weekday it lists deliveries,
 * revenue, revenue per delivery, the number of distinct dates and revenue per date. Event_Open
 * opens the database, sets up seven columns, fills the app popup, restores the saved layout and
 * calls LoadDays, and Event_Close saves the layout. LoadDays joins two grouped queries by day
 * name, and a hidden seventh column holds each weekday's order number. Both the initial sort and
 * the Day column's sorting use that number, so days appear Monday to Sunday.
 */
#include "reports/DayOfWeek.h"

#include "platform/Failure.h"
#include "platform/Format.h"
#include "store/AppFilter.h"
#include "store/Connection.h"
#include "store/Shared.h"

#include <QHash>

namespace corvella {

namespace {
// "##0.00" with the sign kept: a negative revenue (an adjustment) shows as one.
const QString kMask = QStringLiteral("-##0.00");
// strftime('%w') is 0 for Sunday to 6 for Saturday, so 1 + 3*w starts the name: Monday, w = 1,
// slices from character 4, giving 'Mon'.
const QString kWeekday = QStringLiteral("substr('SunMonTueWedThuFriSat', 1 + 3*strftime('%w', Date), 3)");

// Returns 1 for Mon through 7 for Sun, ignoring case. A name not in the table keeps the previous
// row's number, or 0 if it comes first.
int orderOf(const QString& day, int previous)
{
    static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int i = 0; i < 7; ++i)
        if (day.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return previous;
}
} // namespace

DayOfWeek::DayOfWeek()
{
    setTitle(QStringLiteral("Day of Week"));
    setMinimumSize(500, 200);
    setMaximumSize(32000, 32000);
    resize(500, 200);
    setDesignSize(500, 200);

    theList = new ListBox(this);
    theList->setObjectName(QStringLiteral("theList"));
    theList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    theList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    theList->setShowGrid(false);
    place(theList, QRect(0, 0, 500, 147), Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    Label1 = new Label(QStringLiteral("App:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(Label1, QRect(172, 159, 42, 20), Qt::LeftEdge | Qt::BottomEdge);
    pmApp = new PopupMenu(this);
    pmApp->setObjectName(QStringLiteral("pmApp"));
    place(pmApp, QRect(221, 159, 80, 22), Qt::LeftEdge | Qt::BottomEdge);

    theList->setNumericColumns([this](int column, int* source) { return theList_CompareRows(column, source); });
    // Only clicks on the Day heading are handled here; other headings sort as the list does by
    // itself.
    on(theList, &ListBox::HeaderPressed, this, [this](int column) {
        if (column != 0)
            return;
        if (m_dayDescendingPending && theList->SortedColumn() != 0) {
            // The list turns a repeated column's direction: this makes the click descending.
            theList->setSortedColumn(0);
            theList->setColumnSortDirection(ListBox::Ascending);
        }
        // Cleared on every Day click, so only the first click after a load is adjusted.
        m_dayDescendingPending = false;
    });
    on(pmApp, &PopupMenu::Change, this, [this] {
        // DoneLoading is false during Event_Open, so filling the popup there does not start a
        // load.
        if (DoneLoading)
            LoadDays();
    });
}

bool DayOfWeek::theList_CompareRows(int column, int* source) const
{
    // No column is numeric while loading or for a negative column. Once loaded every column
    // compares as a number, and Day is pointed at column 6 so it orders Monday to Sunday.
    if (!DoneLoading || column < 0)
        return false;
    if (column == 0 && source)
        *source = 6; // the weekday's order number
    return true;
}

WindowLayout DayOfWeek::layout() const
{
    WindowLayout l;
    l.rowName = QStringLiteral("Day of Week");
    l.list1 = theList;
    // The seventh width is 0, which keeps the Sort column out of sight.
    l.list1Default = QStringLiteral("40,65,65,125,75,100,0");
    l.app = pmApp;
    // Without a saved row the seven days need the scroll bar: the last figures stay clear of it.
    l.noRowSize = QSize(504, 0);
    return l;
}

void DayOfWeek::RestoreSize()
{
    Try(QStringLiteral("Something went wrong in DayOfWeek.RestoreSize()"), [&] { RestoreLayout(*this, db, layout()); });
    // Anchors are reapplied after the saved size is restored, so the anchored controls follow it.
    applyAnchors();
}

void DayOfWeek::SaveSize()
{
    Try(QStringLiteral("Something went wrong in DayOfWeek.SaveSize()"), [&] { SaveLayout(*this, db, layout()); });
}

void DayOfWeek::Event_Open()
{
    // Kept false until opening finishes, so the popup's Change and the list's numeric comparisons
    // do nothing meanwhile.
    DoneLoading = false;
    OpenDatabase(db, kCantOpenCorvella);
    Try(QStringLiteral("Something went wrong in DayOfWeek.Open()."), [&] {
        LoadingScope loading(DoneLoading, db.isConnected());
        theList->setColumnCount(7);
        theList->setHeadings(QStringLiteral("Day\tDeliveries\tRevenue\tRevenue Per Delivery\tNo. of Days\tAve Rev. Per Day\tSort"));
        const ListBox::Align align[7] = {ListBox::AlignCenter, ListBox::AlignRight, ListBox::AlignRight, ListBox::AlignCenter,
                                         ListBox::AlignRight,  ListBox::AlignRight, ListBox::AlignRight};
        for (int c = 0; c < 7; ++c)
            theList->setColumnAlignment(c, align[c]);
        FillAppFilter(pmApp, db, QStringLiteral("Something went wrong in DayOfWeek.Open()."));
        RestoreSize();
        LoadDays();
        DoneLoading = true;
    });
}

void DayOfWeek::Event_Close()
{
    SaveSize();
}

void DayOfWeek::LoadDays()
{
    Try(QStringLiteral("Something went wrong in DayOfWeek.LoadDays()."), [&] {
        theList->DeleteAllRows();
        const bool all = pmApp->Text().compare(QLatin1String("All"), Qt::CaseInsensitive) == 0;
        const QString appWhere = QStringLiteral("where ") + code::RealDay() + (all ? QStringLiteral(" ") : QStringLiteral(" and App_ID=? "));
        // The App_ID parameter is the tag of the chosen popup row; with All there is neither the
        // parameter nor the App_ID condition.
        const QVariantList params = all ? QVariantList() : QVariantList{pmApp->RowTag(pmApp->ListIndex()).toString()};

        RecordSet rs = db.SQLSelect(QStringLiteral("Select %1 as Day, count(*) as x, decimalsum(Revenue) as rev from Delivery ").arg(kWeekday) +
                                        appWhere + QStringLiteral("Group By Day"),
                                    params);
        // Each weekday's revenue is the exact sum of its stored amounts (decimalsum), rounded
        // only where it is shown: the averages are that sum's exact quotients, not the
        // rounded cell's, each rounded once.
        QHash<QString, DecimalSum> revenueOfDay;
        int order = 0;
        for (; !rs.AtEnd(); rs.MoveNext()) {
            const QString day = rs.Field("Day").StringValue();
            const DecimalSum rev = DecimalSum::of(rs.Field("rev").DoubleValue());
            const qint64 x = rs.Field("x").IntegerValue();
            // Keyed case-folded so that the second query's day names find their sum whatever their
            // case.
            revenueOfDay.insert(day.toCaseFolded(), rev);
            // The cells are Day, Deliveries, Revenue and Revenue Per Delivery; No. of Days and Ave
            // Rev. Per Day come from the second query.
            theList->AddRow(
                {day, rs.Field("x").StringValue(), Format(rev.value(), kMask), Format(Quotient(rev, x, 2), kMask)});
            order = orderOf(day, order);
            // The order number goes into the hidden Sort cell of the row just added.
            theList->setCell(theList->LastIndex(), 6, QString::number(order));
        }

        // The distinct dates of each weekday.
        RecordSet days = db.SQLSelect(
            QStringLiteral("Select Day, count(*) as x from (Select Date, %1 as Day from Delivery ").arg(kWeekday) + appWhere +
                QStringLiteral("Group By Date) Group By Day"),
            params);
        // The inner query groups by Date so each date counts once, and x counts those dates per
        // weekday: three Mondays with ten deliveries give 3.
        for (; !days.AtEnd(); days.MoveNext()) {
            const QString day = days.Field("Day").StringValue();
            const qint64 count = days.Field("x").IntegerValue();
            // Matched by day name, ignoring case; a name with no row is skipped.
            for (int row = 0; row < theList->ListCount(); ++row)
                if (theList->Cell(row, 0).compare(day, Qt::CaseInsensitive) == 0) {
                    theList->setCell(row, 4, QString::number(count));
                    theList->setCell(row, 5, Format(Quotient(revenueOfDay.value(day.toCaseFolded()), count, 2), kMask));
                }
        }

        // Monday to Sunday: the list's own text order of the Sort cells.
        {
            // The Sort cells hold single digits 1 to 7, so their text order matches their numeric
            // order.
            LoadingScope loading(DoneLoading);
            theList->setColumnSortDirection(ListBox::Ascending);
            theList->setSortedColumn(6);
            theList->Sort();
            // Arms the adjustment for the first Day heading click after this load.
            m_dayDescendingPending = true;
        }
    });
}

} // namespace corvella
