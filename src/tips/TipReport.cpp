/*
 * Builds the parts shared by Aces and Stiffs and runs their common opening and closing. The
 * constructor creates the seven-column list and the app filter. Event_Open opens the database,
 * sets the headings, fills the app filter, restores the saved state and then calls the subclass
 * Reload; Event_Close saves the state. DoneLoading gates filterChanged, so control changes made
 * while opening never reload early. showTallies ends in sortAndRank, which numbers the rows, and a
 * double-click opens a Drill Down of the customer under the current app.
 */
#include "tips/TipReport.h"

#include "analyzer/DrillDown.h"
#include "platform/Failure.h"
#include "store/AppFilter.h"
#include "store/Connection.h"

#include <stdexcept>

namespace corvella {

namespace {
constexpr int kColumns = 7;
constexpr int kNameColumn = 1;
} // namespace

TipReport::TipReport(const QString& title, const QString& drillDownKind, const Messages& messages)
    : m_kind(drillDownKind), m_messages(messages)
{
    setTitle(title);
    setMaximumSize(32000, 32000);

    theList = new ListBox(this);
    theList->setObjectName(QStringLiteral("theList"));
    theList->setColumnCount(kColumns);
    theList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    theList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Every column but the name sorts as a number, the largest first on the first click.
    theList->setNumericColumns([](int column, int*) { return column != kNameColumn; });

    pmApp = new PopupMenu(this);
    pmApp->setObjectName(QStringLiteral("pmApp"));
    lbApp = new Label(QStringLiteral("App:"), this);
    lbApp->setObjectName(QStringLiteral("lbApp"));
    lbApp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    on(theList, &ListBox::DoubleClick, this, [this] { theList_DoubleClick(); });
    on(pmApp, &PopupMenu::Change, this, [this] { filterChanged(); });
}

QRadioButton* TipReport::radio(const char* name, const QString& caption, const QRect& design, Qt::Edges edges)
{
    auto* rb = new QRadioButton(caption, this);
    rb->setObjectName(QString::fromLatin1(name));
    place(rb, design, edges);
    return rb;
}

void TipReport::reloadOnChoice(QRadioButton* rb)
{
    // toggled also fires for the button that becomes unchecked; reacting only to the checked one
    // gives a single reload per switch.
    on(rb, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            filterChanged();
    });
}

void TipReport::Event_Open()
{
    Try(m_messages.open, [&] {
        DoneLoading = false;
        OpenDatabase(db, kCantOpenCorvella);
        LoadingScope loading(DoneLoading, db.isConnected());
        theList->setHeadings(QStringLiteral("Rank\tName\tDeliveries\tTips\tTip %\tTotal Tips\tAve Tips"));
        theList->setColumnAlignment(0, ListBox::AlignLeft);
        theList->setColumnAlignment(1, ListBox::AlignLeft);
        for (int c = 2; c < kColumns; ++c)
            theList->setColumnAlignment(c, ListBox::AlignCenter);
        FillAppFilter(pmApp, db);
        // A failure while filling the app filter stops the open before the state is restored or
        // anything loads.
        if (db.Error())
            throw std::runtime_error(db.ErrorMessage().toStdString());
        // The restore runs before the first Reload and while DoneLoading is false, so the restored
        // app and radio choices shape that load without each triggering a reload of its own.
        RestoreSize();
        Reload();
        DoneLoading = true;
    });
}

void TipReport::Event_Close()
{
    SaveSize();
}

void TipReport::RestoreSize()
{
    Try(m_messages.restoreSize, [&] { RestoreLayout(*this, db, layout()); });
    // The anchored controls are placed against the window size that the restore set.
    applyAnchors();
}

void TipReport::SaveSize()
{
    Try(m_messages.saveSize, [&] { SaveLayout(*this, db, layout()); });
}

void TipReport::filterChanged()
{
    if (DoneLoading)
        Reload();
}

QString TipReport::appCondition(QVariantList& params) const
{
    if (pmApp->ListIndex() < 0 || pmApp->Text().compare(QLatin1String("All"), Qt::CaseInsensitive) == 0)
        return QString();
    // A row tag that does not read as a whole number becomes App_ID 0; a tag of "3" adds " and
    // App_ID=?" with 3 as its parameter.
    params << pmApp->RowTag(pmApp->ListIndex()).toString().toLongLong();
    return QStringLiteral(" and App_ID=?");
}

void TipReport::sortAndRank(int sortColumn)
{
    theList->setSortedColumn(sortColumn);
    theList->setColumnSortDirection(ListBox::Ascending);
    theList->Sort();
    // The rank cell is rewritten after the sort, so Rank follows the displayed order, starting at
    // 1.
    for (int r = 0; r < theList->ListCount(); ++r)
        theList->setCell(r, 0, QString::number(r + 1));
}

void TipReport::theList_DoubleClick()
{
    // With no customer selected there is nothing to drill into.
    const int row = theList->ListIndex();
    if (row < 0)
        return;
    const QString name = theList->Cell(row, kNameColumn);
    // With no app chosen, the drill down is asked for app ID 0.
    const QString appID = pmApp->ListIndex() < 0 ? QStringLiteral("0") : pmApp->RowTag(pmApp->ListIndex()).toString();
    auto* d = static_cast<DrillDown*>(Window::open(new DrillDown));
    d->setTitle(QStringLiteral("Drill Down - ") + name + QStringLiteral(" - ") + pmApp->Text());
    d->LoadDeliveries(0, m_kind, name, appID);
}

} // namespace corvella
