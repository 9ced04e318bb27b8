/*
 * Builds the Drill Down window: one list that fills the window, set up on open with the shared
 * delivery columns. A double click edits the selected delivery, and a click on a Notes cell shows
 * that note. LoadDeliveries turns a report row's kind and key into a Where condition with bound
 * parameters and fills the list through deliverylist::Fill. It then selects either the requested
 * delivery or the last row. The list's column widths are saved under the row name "Drill Down" on
 * close and restored on open.
 */
#include "analyzer/DrillDown.h"

#include "analyzer/DeliveryList.h"
#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/ListBox.h"
#include "store/Connection.h"
#include "store/Shared.h"
#include "store/WindowState.h"

#include <QRegularExpression>
#include <stdexcept>

namespace corvella {

namespace {

constexpr int kDesignWidth = 1394;
constexpr int kDesignHeight = 428;

// Only one list is laid out, and its widths fall back to the shared defaults.
WindowLayout layoutOf(ListBox* list)
{
    WindowLayout l;
    l.rowName = QStringLiteral("Drill Down");
    l.list1 = list;
    l.list1Default = deliverylist::kDefaultWidths;
    return l;
}

// A period given as one text, "'2017-03-06' and '2017-03-12'", split into its two days.
bool splitQuotedRange(const QString& key, QString* from, QString* to)
{
    // "'2017-03-06' and '2017-03-12'" gives from "2017-03-06" and to "2017-03-12"; spaces around
    // the pair are allowed, "and" matches in any case, and a day may not contain a quote.
    static const QRegularExpression pair(QStringLiteral("^\\s*'([^']*)'\\s+and\\s+'([^']*)'\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pair.match(key);
    // Without a match, from and to keep whatever the caller put there.
    if (!m.hasMatch())
        return false;
    *from = m.captured(1);
    *to = m.captured(2);
    return true;
}

} // namespace

DrillDown::DrillDown()
{
    setTitle(QStringLiteral("Drill Down"));
    setMinimumSize(1300, 250);
    setMaximumSize(32000, 32000);
    resize(kDesignWidth, kDesignHeight);
    setDesignSize(kDesignWidth, kDesignHeight);

    theList = new ListBox(this);
    theList->setObjectName(QStringLiteral("theList"));
    // Anchored on all four edges, the list grows and shrinks with the window.
    place(theList, QRect(0, 0, kDesignWidth, kDesignHeight),
          Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    theList->setMultipleSelection(true);
    theList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    theList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    on(theList, &ListBox::DoubleClick, this, [this] { deliverylist::EditSelected(theList); });
    on(theList, &ListBox::CellClick, this,
       [this](int row, int column) { deliverylist::ShowNote(theList, row, column); });
}

void DrillDown::Event_Open()
{
    Try(QStringLiteral("Something went wrong in DrillDown.Open()."), [&] {
        // The width is set before RestoreSize runs, and DoneLoading is false while the window sets
        // up.
        setWidth(1200);
        DoneLoading = false;
        OpenDatabase(db, kCantOpenCorvella);
        LoadingScope loading(DoneLoading, db.isConnected());
        // The columns exist before RestoreSize applies the stored layout; SetUp then adds the
        // headings, alignments and numeric columns.
        theList->setColumnCount(deliverylist::kColumns);
        RestoreSize();
        deliverylist::SetUp(theList);
        DoneLoading = true;
    });
}

void DrillDown::Event_Close()
{
    SaveSize();
}

void DrillDown::RestoreSize()
{
    Try(QStringLiteral("Something went wrong in DrillDown.RestoreSize()"),
        [&] { RestoreLayout(*this, db, layoutOf(theList)); });
}

void DrillDown::SaveSize()
{
    Try(QStringLiteral("Something went wrong in DrillDown.SaveSize()"),
        [&] { SaveLayout(*this, db, layoutOf(theList)); });
}

void DrillDown::LoadDeliveries(qint64 selectID, const QString& kind, const QString& key, const QString& appID,
                               const QString& toDate)
{
    Try(QStringLiteral("Something went wrong in DrillDown.LoadDeliveries()."), [&] {
        // The list is emptied first because Fill appends.
        theList->DeleteAllRows();

        // Kinds match without regard to case, so "weekly" selects the same branch as "Weekly".
        auto is = [&](const char* name) { return kind.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        QString condition;
        QVariantList params;
        if (is("Restaurant") || is("Building")) {
            // The analyzers count the deliveries whose place no longer exists in a row of
            // their own, without a key: that row lists those deliveries.
            const bool restaurant = is("Restaurant");
            if (key.isEmpty()) {
                // The left join leaves r.ID or b.ID null both when the delivery names no place and
                // when its place row is gone.
                condition = restaurant ? QStringLiteral("r.ID Is Null") : QStringLiteral("b.ID Is Null");
            } else {
                condition = restaurant ? QStringLiteral("d.Restaurant_ID = ?") : QStringLiteral("d.Building_ID = ?");
                params << IntVal(key);
            }
        } else if (is("Aces") || is("Stiffs")) {
            // The tip reports group customers without regard to letter case.
            condition = QStringLiteral("d.Name = ? COLLATE TEXTNOCASE");
            params << key;
        } else if (is("Daily")) {
            condition = QStringLiteral("d.Date = ?");
            params << key;
        } else if (is("Weekly") || is("Quarterly")) {
            // Both days are included. A caller may still hand the two days over as one
            // quoted pair; they are taken apart and bound all the same.
            QString from = key, to = toDate;
            // If the key is not a quoted pair, from stays the whole key and to stays empty.
            if (to.isEmpty())
                splitQuotedRange(key, &from, &to);
            condition = QStringLiteral("d.Date Between ? And ?");
            params << from << to;
        } else if (is("Monthly") || is("Yearly")) {
            // A prefix match on the date text: the key "2017-03" takes every day of March 2017,
            // and "2017" every day of that year.
            condition = QStringLiteral("d.Date Like ? || '%'");
            params << key;
        } else {
            // Any other kind raises before Fill runs, so the list stays empty.
            throw std::runtime_error("unknown drill-down kind");
        }
        // The revenue reports count only the deliveries of a real day: their rows list those.
        if (is("Daily") || is("Weekly") || is("Monthly") || is("Quarterly") || is("Yearly"))
            condition += QStringLiteral(" And ") + code::RealDay(QStringLiteral("d.Date"));
        // With appID "3", only deliveries whose App_ID is 3 are listed.
        if (appID != QLatin1String("0")) {
            condition += QStringLiteral(" And d.App_ID = ?");
            params << IntVal(appID);
        }

        deliverylist::Fill(theList, db, condition, params);

        if (theList->ListCount() == 0)
            return;
        // With no delivery requested, the last row is selected; in kOrder that is the latest by
        // date and time.
        if (selectID == 0) {
            theList->setListIndex(theList->LastIndex());
            return;
        }
        const QString wanted = Str(selectID);
        // The ID is compared as text against the key column; if no row matches, nothing is
        // selected.
        for (int r = 0; r < theList->ListCount(); ++r)
            if (theList->Cell(r, deliverylist::colID) == wanted) {
                theList->setListIndex(r);
                return;
            }
    });
}

} // namespace corvella
