// Every window of the system, opened on large but realistic values and again on no data
// rows, with the supplied layout rows (as shipped and as the first start rewrites them) and
// with none: each label, caption, heading, figure, date and time cell and money field shows
// its text whole, measured with the control's own font and style, and every column of a list
// (its heading and its cells) lies in view without a sideways scroll, also once many rows
// bring the vertical scroll bar. Names, addresses, notes and customers may be cut short or
// lie past the edge.
#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTabWidget>

#include "TestSupport.h"
#include "accounting/EnterDeposit.h"
#include "analyzer/DrillDown.h"
#include "journal/MakeDays.h"
#include "places/CuisineAnalyzer.h"
#include "places/CuisineDrillDown.h"
#include "platform/Controls.h"
#include "platform/Frame.h"
#include "reference/EnterBuilding.h"
#include "reference/EnterRestaurant.h"
#include "shell/App.h"
#include "shell/FirstRun1.h"
#include "shell/WindowTable.h"
#include "store/Shared.h"
#include "widgets/Notes.h"

using namespace corvella;

namespace {

// Amounts up to 999.99 per delivery and near 99,999.99 in totals; late times and dates.
const char* kLarge =
    "UPDATE Delivery SET Pay=999.99, Tip_App=999.99, Tip_Cash=999.99, Tip_Total=1999.98, Revenue=2999.97 "
    "  WHERE ID % 34 = 0;\n"
    "UPDATE Delivery SET Time='2359' WHERE ID % 5 = 0;\n"
    "UPDATE Bonus SET Amount=999.99 WHERE ID % 3 = 0;\n"
    "UPDATE Deposit SET Amount=9999.99, Recon=0 WHERE ID % 10 = 0;\n"
    "UPDATE Expense SET Amount=999.99 WHERE ID % 4 = 0;\n"
    "UPDATE Journal SET Hours_Worked=23.75, Custom3='999', Custom4='99' WHERE ID % 3 = 0;\n"
    "UPDATE Settings SET PostmatesHistoricalDeposits=99999.99, PostmatesHistoricalDeliveries=99999, "
    "  StiffThreshold=999.99, TipAppThreshold=999.99, TipCashThreshold=999.99, PostmatesFee=99.99;\n";

// No data rows: every list of records, and of apps, buildings and the like, is empty.
const char* kNoData =
    "DELETE FROM Delivery; DELETE FROM Bonus; DELETE FROM Deposit; DELETE FROM Expense; DELETE FROM Journal;\n"
    "DELETE FROM App; DELETE FROM Building; DELETE FROM Restaurant; DELETE FROM Cuisine;\n"
    "DELETE FROM Expense_Category;\n";

// A figure, date, time or percentage as the windows show them: such a cell or field shows
// whole; names, addresses and free text may elide.
const QRegularExpression kFigure(QStringLiteral("^[-+$(]*[0-9][0-9,.:/ %$)-]*$"));

// The headings of the list columns that hold names, addresses, notes and customers: their
// text may be cut short and the column may lie past the edge. Every other column (figures,
// dates, times, flags such as Active or Yes/No, app codes) shows whole, heading and cells.
const QSet<QString> kMayElide{"Name", "Address", "Building", "Restaurant", "Cuisine", "Category", "Notes",
                              "Customer"};

QString describe(QWidget* w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    return name;
}

bool shown(QWidget* w, QWidget* top)
{
    for (QWidget* p = w; p && p != top; p = p->parentWidget())
        if (p->isHidden())
            return false;
    return true;
}

// What the look at the lists keeps: the figure columns of each list, by window title and
// list name (those that showed a figure in a run on data rows, looked at again in the run on
// none), and the headings of the columns that may elide: kMayElide and the Journal's custom
// columns, which the driver names and fills with words of their own as in the notes.
struct ListColumns {
    QHash<QString, QSet<int>> figures;
    QSet<QString> mayElide = kMayElide;
};

// Lets a list take more rows than its view shows, copies of those it has, so that the
// vertical scroll bar comes as it does for a driver with many records.
bool bringVerticalScrollBar(ListBox* list)
{
    if (list->ListCount() == 0 || list->verticalScrollBar()->isVisible()
        || list->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return false;
    const int columns = list->ColumnCount();
    const int have = list->ListCount();
    const int rowHeight = std::max(1, list->verticalHeader()->defaultSectionSize());
    for (int r = have; r <= have + list->viewport()->height() / rowHeight + 1; ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << list->Cell(r % have, c);
        list->AddRow(cells);
    }
    test::settle();
    return true;
}

// The cuts in one window (or dialog), one line each.
QStringList cutsIn(QWidget* top, const QString& title, ListColumns& seen)
{
    QStringList cuts;
    auto cut = [&](QWidget* w, const QString& text, int need, int room) {
        if (need > room)
            cuts << QStringLiteral("%1: %2 \"%3\" needs %4, has %5").arg(title, describe(w), text).arg(need).arg(room);
    };
    // A control must also lie inside its parent, where it can be seen.
    auto inside = [&](QWidget* w, const QString& text) {
        QWidget* p = w->parentWidget();
        if (p && (w->x() < 0 || w->geometry().right() >= p->width()))
            cuts << QStringLiteral("%1: %2 \"%3\" lies outside its parent").arg(title, describe(w), text);
    };

    for (QLabel* l : top->findChildren<QLabel*>()) {
        if (!shown(l, top) || l->text().isEmpty() || l->textFormat() == Qt::RichText)
            continue;
        const QRect r = l->contentsRect();
        if (l->wordWrap()) {
            const int need = l->heightForWidth(l->width());
            if (need > l->height())
                cuts << QStringLiteral("%1: %2 needs %3 high, has %4").arg(title, describe(l)).arg(need).arg(l->height());
            continue;
        }
        int widest = 0;
        for (const QString& line : l->text().split('\n'))
            widest = std::max(widest, l->fontMetrics().horizontalAdvance(line));
        cut(l, l->text(), widest + 2 * l->margin(), r.width());
        inside(l, l->text());
    }

    for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
        if (!shown(b, top) || b->text().isEmpty() || b->parentWidget()->inherits("QHeaderView")
            || b->parentWidget()->inherits("QTableCornerButton"))
            continue;
        QString text = b->text();
        text.remove('&');
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = text;
        if (qobject_cast<QCheckBox*>(b))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton*>(b))
            contents = QStyle::SE_RadioButtonContents;
        else if (!qobject_cast<QPushButton*>(b))
            continue;
        const QRect room = b->style()->subElementRect(contents, &opt, b);
        cut(b, text, b->fontMetrics().horizontalAdvance(text), room.width());
        inside(b, text);
    }

    for (QGroupBox* g : top->findChildren<QGroupBox*>()) {
        if (!shown(g, top) || g->title().isEmpty())
            continue;
        cut(g, g->title(), g->fontMetrics().horizontalAdvance(g->title()) + 16, g->width());
    }

    // One-line fields holding figures or dates; names and addresses may scroll.
    for (QLineEdit* f : top->findChildren<QLineEdit*>()) {
        if (!shown(f, top) || !kFigure.match(f->text()).hasMatch() || f->parentWidget()->inherits("QComboBox"))
            continue;
        QStyleOptionFrame opt;
        opt.initFrom(f);
        opt.lineWidth = f->hasFrame() ? f->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, f) : 0;
        QRect room = f->style()->subElementRect(QStyle::SE_LineEditContents, &opt, f);
        room = room.marginsRemoved(f->textMargins());
        const int lineEditMargin = 2;        // the line edit's own margin on each side
        cut(f, f->text(), f->fontMetrics().horizontalAdvance(f->text()), room.width() - 2 * lineEditMargin);
        if (!f->hasFocus() && f->cursorPosition() != 0 && f->fontMetrics().horizontalAdvance(f->text()) > room.width())
            cuts << QStringLiteral("%1: %2 shows the tail of \"%3\"").arg(title, describe(f), f->text());
    }

    for (ListBox* list : top->findChildren<ListBox*>()) {
        if (!shown(list, top))
            continue;
        QHeaderView* h = list->horizontalHeader();
        const int columns = list->ColumnCount();
        // Every column can be reached: in the view, or through the horizontal scroll bar.
        const int beyond = h->length() - list->viewport()->width();
        if (beyond > 0 && list->horizontalScrollBar()->maximum() < beyond)
            cuts << QStringLiteral("%1: %2 has %3 pixels of columns out of reach").arg(title, describe(list)).arg(beyond);
        QSet<int>& figureColumns = seen.figures[title + "/" + describe(list)];
        const QFontMetrics cellFm(list->font());
        for (int c = 0; c < columns; ++c) {
            const int width = h->sectionSize(c);
            if (width == 0 || h->isSectionHidden(c))
                continue;
            const QString heading = list->Heading(c);
            if (!h->isHidden())
                cut(list, heading, h->fontMetrics().horizontalAdvance(heading) + 2 * ListBox::kHeadingMargin, width);
            const bool mayElide = seen.mayElide.contains(heading);
            for (int r = 0; r < std::min(list->ListCount(), 400); ++r) {
                const QString text = list->Cell(r, c);
                const bool figure = kFigure.match(text).hasMatch();
                if (figure)
                    figureColumns.insert(c);
                else if (mayElide)
                    continue;
                const int need = cellFm.horizontalAdvance(text) + 2 * ListBox::kCellMargin;
                if (need > width) {
                    cut(list, QStringLiteral("%1 [%2]").arg(text, heading), need, width);
                    break;          // one cut per column is enough to name it
                }
            }
        }
        // A column is read without scrolling sideways: a figure column, and every column that
        // is not meant to elide, ends inside the view, clear of the vertical scroll bar, as
        // the list shows now and once many rows bring that bar.
        QSet<int> wholeColumns = figureColumns;
        for (int c = 0; c < columns; ++c)
            if (!seen.mayElide.contains(list->Heading(c)))
                wholeColumns.insert(c);
        auto inView = [&](const QString& when) {
            for (int c : std::as_const(wholeColumns)) {
                if (c >= columns || h->sectionSize(c) == 0 || h->isSectionHidden(c))
                    continue;
                const int end = h->sectionPosition(c) + h->sectionSize(c);
                if (end > list->viewport()->width())
                    cuts << QStringLiteral("%1: %2 column \"%3\" ends at %4, past the view's %5%6")
                                .arg(title, describe(list), list->Heading(c))
                                .arg(end)
                                .arg(list->viewport()->width())
                                .arg(when);
            }
        };
        inView(QString());
        // A pick list (one without headings, as the app lists) shows the few supplied apps
        // whole, with none below its edge.
        const int rowsHeight = list->ListCount() * list->verticalHeader()->defaultSectionSize();
        if (h->isHidden() && rowsHeight > list->viewport()->height())
            cuts << QStringLiteral("%1: %2 needs %3 high for its %4 rows, has %5")
                        .arg(title, describe(list))
                        .arg(rowsHeight)
                        .arg(list->ListCount())
                        .arg(list->viewport()->height());
        if (bringVerticalScrollBar(list))
            inView(QStringLiteral(" with many rows"));
    }
    return cuts;
}

} // namespace

class TestWholeText : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyWindowShowsItsTextWhole_data();
    void everyWindowShowsItsTextWhole();

private:
    enum class Layout { Supplied, FirstStart, NoRow };
    QStringList lookAtEveryWindow(const QString& variant, bool data, ListColumns& seen);
    QStringList look(Window* w, const QString& shot, ListColumns& seen);
    test::RecordingSink* sink = nullptr;
    std::unique_ptr<test::Fixture> db;
};

void TestWholeText::init()
{
    sink = test::installSink();
    code::ResetState();
    test::showFrame(1400, 900);
}

void TestWholeText::cleanup()
{
    test::closeAllWindows();
    db.reset();
}

QStringList TestWholeText::look(Window* w, const QString& shot, ListColumns& seen)
{
    if (!w || w->isClosed())
        return {QStringLiteral("%1 did not open: %2").arg(shot, sink->events.join(" / "))};
    w->Show();
    // Money fields show what a driver typed, in their shown form.
    for (MoneyField* f : w->findChildren<MoneyField*>())
        if (f->text().isEmpty() && f->isVisible()) {
            f->setFocus();
            QTest::keyClicks(f, "999.99");
        }
    w->setFocus();
    test::settle();
    test::saveShot(w, shot + ".png");
    QStringList cuts = cutsIn(w, w->Title(), seen);
    // Every page of a tabbed window, as a driver turns to it.
    for (QTabWidget* tabs : w->findChildren<QTabWidget*>())
        for (int i = 1; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            test::settle();
            test::saveShot(w, shot + "-" + QString::number(i) + ".png");
            cuts << cutsIn(w, w->Title() + " / " + tabs->tabText(i), seen);
        }
    return cuts;
}

void TestWholeText::everyWindowShowsItsTextWhole_data()
{
    QTest::addColumn<int>("layout");
    QTest::newRow("supplied layout rows") << int(Layout::Supplied);
    QTest::newRow("layout rows of the first start") << int(Layout::FirstStart);
    QTest::newRow("no saved row") << int(Layout::NoRow);
}

void TestWholeText::everyWindowShowsItsTextWhole()
{
    QFETCH(int, layout);
    // The windows on data rows first, which shows the lists' figure columns, then on none:
    // the headings of those columns must still be in view.
    ListColumns seen;
    QStringList cuts;
    for (const bool data : {true, false}) {
        db = test::Fixture::supplied(data ? kLarge : kNoData);
        for (const QString& name : db->rows("Select Column1, Column2, Column3, Column4, Column5, Column6, Column7, "
                                            "Column8, Column9, Column10 From Journal_Prefs")
                                       .value(0)
                                       .split('|'))
            seen.mayElide.insert(name);
        // The large deliveries are today's, so that the Deliveries window lists them.
        if (data)
            db->exec("UPDATE Delivery SET Date=? WHERE ID % 34 = 0", {QDate::currentDate().toString(Qt::ISODate)});
        if (Layout(layout) == Layout::FirstStart)
            App().DoMacMods();
        else if (Layout(layout) == Layout::NoRow)
            db->exec("DELETE FROM WindowPositions");
        const QString variant = QStringList{"rows", "firststart", "norow"}.value(layout) + (data ? "" : "-nodata");
        cuts << lookAtEveryWindow(variant, data, seen);
    }
    for (const QString& c : cuts)
        qWarning().noquote() << c;
    QCOMPARE(cuts, QStringList());
}

QStringList TestWholeText::lookAtEveryWindow(const QString& variant, bool data, ListColumns& seen)
{
    // The settings as start-up reads them from the table.
    code::StiffThreshold = code::TipAppThreshold = code::TipCashThreshold = 999.99;
    code::PostmatesFee = 99.99;
    code::PostmatesHistoricalDeposits = 99999.99;
    code::PostmatesHistoricalDeliveries = 99999;
    QStringList cuts;
    bool pickerSeen = false;
    // Without data rows a report closes itself, saying so: there is nothing to look at.
    auto lookIfOpen = [&](Window* w, const QString& shot) {
        if (!data && (!w || w->isClosed()))
            return;
        cuts << look(w, variant + "-" + shot, seen);
    };

    const QStringList titles{
        "Aces", "Apps", "Bonuses", "Building Analyzer", "Buildings", "Charts", "Cuisines", "Cuisine Analyzer",
        "Daily Revenue", "Day of Week", "Deliveries", "Delivery Analyzer", "Delivery Entry", "Deposits",
        "Deposit Tracker", "Expenses", "Expense Categories", "Journal", "Metrics", "Monthly Revenue",
        "Postmates Totals", "Quarterly Revenue", "Reconcile", "Restaurants", "Restaurant Analyzer", "Stiffs",
        "Weekly Revenue", "Yearly Revenue", "Settings", "Make Journal Days", "Quick Start", "About"};
    for (const QString& title : titles) {
        if (ShowWindowNamed(title) != ShowResult::Shown)
            return {title + " is not shown by its name"};
        test::settle();
        Window* w = Window::openWindows().value(0);
        lookIfOpen(w, title);

        if (title == "Cuisine Analyzer" && w && test::listOf(w)->ListCount() > 0) {
            test::doubleClickCell(test::listOf(w), 0, 1);
            lookIfOpen(test::openWindowsOf<CuisineDrillDown>().value(0), "Cuisine Drill Down");
        }
        if (title == "Make Journal Days") {
            // The date picker is modal: it is looked at while it is up.
            sink->onModal = [&](QDialog* d) {
                pickerSeen = true;
                d->show();
                test::settle();
                cuts << cutsIn(d, d->windowTitle(), seen);
                return 0;
            };
            test::button(w, "pbPickDate")->click();
            sink->onModal = nullptr;
        }
        test::closeAllWindows();
    }

    auto* drill = static_cast<DrillDown*>(Window::open(new DrillDown));
    drill->setTitle("Drill Down - 2026");
    drill->LoadDeliveries(0, "Weekly", "2026-06-01", "0", "2026-12-31");
    lookIfOpen(drill, "Drill Down");
    auto* notes = static_cast<Notes*>(Window::open(new Notes));
    notes->taNotes->setText("Gate code 4471, leave at the side door.");
    lookIfOpen(notes, "Notes");
    lookIfOpen(Window::instance<EnterBuilding>(), "Enter New Building");
    lookIfOpen(Window::instance<EnterRestaurant>(), "Enter New Restaurant");
    lookIfOpen(Window::instance<EnterDeposit>(), "Make Deposit");
    lookIfOpen(Window::instance<FirstRun1>(), "Sample Data");
    test::closeAllWindows();

    if (!pickerSeen)
        cuts << variant + ": the date picker was not looked at";
    return cuts;
}

QTEST_MAIN(TestWholeText)
#include "tst_wholetext.moc"
