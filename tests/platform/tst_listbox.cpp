// The list box: column-widths text, the numeric row comparison, the hidden key column,
// row tags, selection and bad rows.
#include "TestSupport.h"
#include "platform/ListBox.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <numeric>
#include <random>

using namespace corvella;

namespace {
// Reads column c of every row, top to bottom, through Cell, so a test can compare a whole column
// with one expected list; a list with no rows gives an empty result.
QStringList column(const ListBox& l, int c)
{
    QStringList out;
    for (int r = 0; r < l.ListCount(); ++r)
        out << l.Cell(r, c);
    return out;
}

// Replaces all rows with one row per value: the value in column 0, its position as added in column
// 1, and "key" plus that position in hidden column 99. The second value, for example, gets "1" and
// "key1". Column 1 and the key come from the same number, so after a sort a test can check that
// each row's cells still belong together.
void fill(ListBox& l, const QStringList& values)
{
    l.DeleteAllRows();
    int i = 0;
    for (const QString& v : values) {
        l.AddRow({v, QString::number(i)});
        // setCell with a column past the column count (99 here) stores a hidden cell that the view
        // does not show, as rowsTagsAndKeys checks.
        l.setCell(l.LastIndex(), 99, "key" + QString::number(i));
        ++i;
    }
}
} // namespace

// Each private slot is one test. A slot ending in _data supplies rows of inputs that QFETCH reads
// in the slot of the same name, which runs once per row.
class TstListBox : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a widths text with the column count it is applied to. The empty text and the
    // text with a blank after a comma must come back exactly as given.
    void widthsTextRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("columns");
        QTest::newRow("pixels and star") << "106,164,80,*" << 4;
        QTest::newRow("star and 1*") << "27,90,*,1*" << 4;
        QTest::newRow("empty") << "" << 3;
        QTest::newRow("blanks kept") << "40, 50,*" << 3;
    }
    void widthsTextRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(int, columns);
        ListBox l;
        l.resize(600, 300);
        l.setColumnCount(columns);
        l.setColumnWidths(text);
        l.show();
        // The window must be exposed so the widths are laid out against a real viewport before
        // they are read back.
        QVERIFY(QTest::qWaitForWindowExposed(&l));
        QCOMPARE(l.ColumnWidths(), text);
        // Filling, sorting and emptying the list leave the widths alone.
        for (int i = 0; i < 20; ++i)
            l.AddRow(QStringList{QString::number(i)});
        // settle lets pending layout work run, so any resize the new rows cause happens before the
        // sort.
        test::settle();
        l.setSortedColumn(0);
        l.Sort();
        l.DeleteAllRows();
        test::settle();
        // The text read back is still the one set: adding rows, sorting and emptying must not
        // rewrite it from the current section sizes.
        QCOMPARE(l.ColumnWidths(), text);
    }

    void widthsApplied()
    {
        ListBox l;
        l.resize(600, 300);
        l.setColumnCount(4);
        l.setColumnWidths("106,164,80,*");
        l.show();
        QVERIFY(QTest::qWaitForWindowExposed(&l));
        auto* h = l.horizontalHeader();
        QCOMPARE(h->sectionSize(0), 106);
        QCOMPARE(h->sectionSize(1), 164);
        QCOMPARE(h->sectionSize(2), 80);
        // The three pixel columns take 106 + 164 + 80 = 350 pixels, so the star column gets the
        // rest of the viewport: its width less 350.
        QCOMPARE(h->sectionSize(3), l.viewport()->width() - 350);
        for (int i = 0; i < 5; ++i)
            l.AddRow(QStringList{"a", "b", "c", "d"});
        test::settle();
        l.setSortedColumn(1);
        l.Sort();
        l.DeleteAllRows();
        test::settle();
        QCOMPARE(h->sectionSize(0), 106);
        QCOMPARE(h->sectionSize(1), 164);

        // A user's drag: the pixel entries become the new widths, the share entries stay.
        h->resizeSection(1, 200);
        // Only the dragged pixel entry changes in the text; the other pixel entries and the star
        // stay as written.
        QCOMPARE(l.ColumnWidths(), QString("106,200,80,*"));
        l.setColumnWidths("27,90,*,1*");
        // In a text with two share entries, dragging the first pixel column rewrites only its own
        // entry, from 27 to 30.
        h->resizeSection(0, 30);
        QCOMPARE(l.ColumnWidths(), QString("30,90,*,1*"));
    }

    // The share column takes what the pixel columns leave once the rows bring a vertical
    // scroll bar; columns wider than the view can be scrolled to even when the window asked
    // for no horizontal scroll bar.
    void everyColumnCanBeReached()
    {
        // A 150-pixel-high window is too short for 40 rows, which brings the vertical scroll bar
        // that the share column must allow for.
        ListBox l;
        l.resize(300, 150);
        l.setColumnCount(3);
        // The policy asks for no horizontal bar; the second half checks that the bar still appears
        // when the columns cannot fit.
        l.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l.setColumnWidths("100,80,*");
        l.show();
        QVERIFY(QTest::qWaitForWindowExposed(&l));
        for (int i = 0; i < 40; ++i)
            l.AddRow(QStringList{"a", "b", "c"});
        test::settle();
        auto* h = l.horizontalHeader();
        QVERIFY(l.verticalScrollBar()->isVisible());
        // With the vertical bar taking room, the share column gets the viewport width less the 100
        // + 80 pixel columns, so the columns exactly fill the view and the horizontal range is 0.
        QCOMPARE(h->sectionSize(2), l.viewport()->width() - 180);
        QCOMPARE(l.horizontalScrollBar()->maximum(), 0);
        QVERIFY(!l.horizontalScrollBar()->isVisible());

        // The pixel columns alone take 200 + 180 = 380 pixels, more than a 300-wide window, so the
        // bar must appear and scroll over the part of the header beyond the viewport.
        l.setColumnWidths("200,180,*");
        test::settle();
        QVERIFY(l.horizontalScrollBar()->isVisible());
        QCOMPARE(l.horizontalScrollBar()->maximum(), h->length() - l.viewport()->width());
        // Going back to widths that fit hides the bar again.
        l.setColumnWidths("100,80,*");
        test::settle();
        QVERIFY(!l.horizontalScrollBar()->isVisible());
    }

    // A sorted heading keeps its text: the indicator is drawn only where the text leaves
    // room, and a column no wider than its heading needs shows the heading alone.
    void sortIndicatorLeavesTheHeadingWhole()
    {
        ListBox l;
        l.resize(400, 120);
        l.setColumnCount(2);
        l.setHeadings("Bonus Owed\tX");
        l.setColumnWidths("1,*");          // as narrow as it may be: the heading's own width
        l.show();
        QVERIFY(QTest::qWaitForWindowExposed(&l));
        auto* h = l.horizontalHeader();
        // A pixel width of 1 is raised to the heading's minimum: its text advance in the header's
        // font plus kHeadingMargin on each side.
        QCOMPARE(h->sectionSize(0), h->fontMetrics().horizontalAdvance("Bonus Owed") + 2 * ListBox::kHeadingMargin);
        const QRect first(0, 0, h->sectionSize(0), h->height());
        const QImage plain = h->grab(first).toImage();
        // Clicking the heading sorts by it and turns the indicator on. At the minimum width the
        // grab must match the one taken before the click, so the indicator takes no pixels from
        // the text.
        test::clickHeading(&l, 0);
        QVERIFY(h->isSortIndicatorShown());
        QCOMPARE(h->grab(first).toImage(), plain);

        // With room to spare the indicator shows, beside the whole text.
        l.setColumnWidths("140,*");
        test::settle();
        const QRect wide(0, 0, 140, h->height());
        const QImage sorted = h->grab(wide).toImage();
        // Turning the indicator off gives the same heading unsorted, so any difference between the
        // two grabs is the indicator itself.
        h->setSortIndicatorShown(false);
        const QImage unsorted = h->grab(wide).toImage();
        QVERIFY(sorted != unsorted);
        // textEnd is the left margin plus the text width. The strips up to it must match, which
        // puts the indicator wholly to the right of the text.
        const int textEnd = ListBox::kHeadingMargin + h->fontMetrics().horizontalAdvance("Bonus Owed");
        QCOMPARE(sorted.copy(0, 0, textEnd, h->height()), unsorted.copy(0, 0, textEnd, h->height()));
    }

    // A heading and a minimum text stay whole in the fonts they are drawn in, and the rows
    // stay as tall as their text, also when the list's and its heading row's fonts change
    // after the list is shown (as a style or the desktop's fonts do).
    void minimumWidthsFollowTheFonts()
    {
        // The list is a child of window, so the font set on the window reaches the list's cells,
        // while the header gets its own font set directly. The minimum widths must follow both.
        QWidget window;
        window.resize(520, 220);
        auto* l = new ListBox(&window);
        l->resize(500, 200);
        l->setColumnCount(3);
        l->setHeadings("Total Pay\tX\tY");
        l->setColumnMinimumText(1, "99999.99");
        // Widths of 1 clamp columns 0 and 1 to their minimums, so their section sizes show what
        // the minimums are after the font change.
        l->setColumnWidths("1,1,*");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QFont cells = window.font(), headings = window.font();
        // The two fonts grow by different amounts after the list is shown, so the test can tell
        // which font each minimum follows.
        cells.setPointSize(cells.pointSize() + 7);
        headings.setPointSize(headings.pointSize() + 4);
        window.setFont(cells);
        l->horizontalHeader()->setFont(headings);
        qWarning() << "before settle" << l->horizontalHeader()->sectionSize(0) << l->horizontalHeader()->sectionSize(1);
        test::settle();
        qWarning() << "after settle" << l->horizontalHeader()->sectionSize(0) << l->horizontalHeader()->sectionSize(1) << l->ColumnMinimumWidth(0) << l->ColumnMinimumWidth(1);

        auto* h = l->horizontalHeader();
        // Column 0's minimum comes from its heading in the header's font, with kHeadingMargin on
        // each side. Column 1's minimum comes from its minimum text in the cell font, with
        // kCellMargin on each side.
        QCOMPARE(h->sectionSize(0), QFontMetrics(headings).horizontalAdvance("Total Pay") + 2 * ListBox::kHeadingMargin);
        QCOMPARE(h->sectionSize(1), QFontMetrics(cells).horizontalAdvance("99999.99") + 2 * ListBox::kCellMargin);
        // The default row height must exceed the larger cell font's line height, so rows grow with
        // the font.
        QVERIFY(l->verticalHeader()->defaultSectionSize() > QFontMetrics(cells).height());
    }

    void numericSort_data()
    {
        // direction is cast to ListBox::SortDirection; the row names use 1 for ascending and -1
        // for descending.
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QStringList>("sorted");
        // In this list ascending puts the larger number first, giving 100, 10, 9 rather than text
        // order.
        QTest::newRow("ascending puts larger first") << QStringList{"10", "9", "100"} << 1 << QStringList{"100", "10", "9"};
        QTest::newRow("descending") << QStringList{"10", "9", "100"} << -1 << QStringList{"9", "10", "100"};
        // A cell with no number counts as 0, so "abc" lands between 0.5 and -2.
        QTest::newRow("no number sorts as 0") << QStringList{"abc", "5", "-2", "0.5"} << 1 << QStringList{"5", "0.5", "abc", "-2"};
        // The expected order ranks "1,234.50" below 42.21 and "$12" below that. A grouping comma
        // and a currency sign therefore do not make these cells read as the amounts they look
        // like.
        QTest::newRow("money") << QStringList{"1,234.50", "$12", "42.21", "-3.00"} << 1
                               << QStringList{"42.21", "1,234.50", "$12", "-3.00"};
        // "5x", "5y" and "5z" compare equal as numbers, so they keep the order they were added in,
        // in both directions, and only "7" moves.
        QTest::newRow("equal values keep order asc") << QStringList{"5x", "7", "5y", "5z"} << 1 << QStringList{"7", "5x", "5y", "5z"};
        QTest::newRow("equal values keep order desc") << QStringList{"5x", "7", "5y", "5z"} << -1 << QStringList{"5x", "5y", "5z", "7"};
    }
    void numericSort()
    {
        QFETCH(QStringList, values);
        QFETCH(int, direction);
        ListBox l;
        l.setColumnCount(2);
        // The callback marks column 0 numeric and leaves the source column untouched, so column 0
        // sorts by its own text read as a number.
        l.setNumericColumns([](int c, int*) { return c == 0; });
        fill(l, values);
        l.setSortedColumn(0);
        l.setColumnSortDirection(ListBox::SortDirection(direction));
        l.Sort();
        // QTEST compares the column against the "sorted" entry of the current data row.
        QTEST(column(l, 0), "sorted");
        // The hidden key and the other cells travel with their rows.
        for (int r = 0; r < l.ListCount(); ++r)
            QCOMPARE(l.Cell(r, 99), "key" + l.Cell(r, 1));
    }

    // Sorting must read the cells as they are now, not values kept from the previous sort.
    void changedCellSortsByItsNewValue()
    {
        ListBox l;
        l.setColumnCount(2);
        l.setNumericColumns([](int c, int*) { return c == 0; });
        fill(l, {"10", "9", "100"});
        l.setSortedColumn(0);
        l.Sort();
        QCOMPARE(column(l, 0), QStringList({"100", "10", "9"}));
        // Row 2 held "9". Set to 1000 it sorts first, giving 1000, 100, 10.
        l.setCell(2, 0, "1000");
        l.Sort();
        QCOMPARE(column(l, 0), QStringList({"1000", "100", "10"}));
        // An edit in place counts too.
        l.listModel()->setData(l.listModel()->index(0, 0), "1", Qt::EditRole);
        // The edit through the model changed the top row from 1000 to 1, so the next sort puts it
        // last.
        l.Sort();
        QCOMPARE(column(l, 0), QStringList({"100", "10", "1"}));
    }

    // Only column 0 is numeric, so column 1 sorts as text with case ignored: "10" comes before
    // "9", and "Alpha" before "alpha2" and "beta".
    void textColumnSortsAsTextIgnoringCase()
    {
        ListBox l;
        l.setColumnCount(2);
        l.setNumericColumns([](int c, int*) { return c == 0; });
        for (const char* s : {"beta", "Alpha", "10", "9", "alpha2"})
            l.AddRow(QStringList{"0", s});
        l.setSortedColumn(1);
        l.Sort();
        QCOMPARE(column(l, 1), QStringList({"10", "9", "Alpha", "alpha2", "beta"}));
    }

    // A text column sorts as QString::compare ignoring case orders, equal texts keeping
    // their order, in both directions: random texts over letters whose folding is tricky
    // (Latin-1 letters that fold outside Latin-1, final sigma, the Kelvin sign, letters
    // beyond the BMP, lone surrogates), some rows without the cell at all.
    void textSortMatchesCaseInsensitiveCompare_data()
    {
        // Each row gives the letters that random texts are drawn from and a prefix that every text
        // starts with. A shared prefix forces every comparison to go past it.
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("ASCII") << "aAbBzZ[_ 09" << "";
        QTest::newRow("ASCII, shared beginning") << "aAbB0 " << "Customer ";
        QTest::newRow("Latin-1") << QString::fromUtf8("aAs\u00e9\u00c9\u00df\u00b5\u00ff\u00de\u00fe") << "";
        QTest::newRow("scripts") << QString::fromUtf8("kK\u212a\u03a3\u03c3\u03c2\u0130i\u0131\u0416\u0436\u1e9e") << "";
        QTest::newRow("beyond the BMP")
            << QString::fromUtf8("a\U00010400\U00010428\U0001F600") + QChar(0xD800) + QChar(0xDC00) << "x";
    }
    void textSortMatchesCaseInsensitiveCompare()
    {
        QFETCH(QString, letters);
        QFETCH(QString, prefix);
        // A fixed seed draws the same 600 texts on each run, so a failure can be repeated.
        std::mt19937 random(12);
        QStringList texts;
        for (int i = 0; i < 600; ++i) {
            QString t = prefix;
            // Each text gets 0 to 8 letters after the prefix, so prefix-only texts occur and equal
            // texts are likely.
            for (int n = int(random() % 9); n > 0; --n)
                t += letters[int(random() % unsigned(letters.size()))];
            texts << t;
        }
        ListBox l;
        l.setColumnCount(2);
        for (int i = 0; i < texts.size(); ++i) {
            // Every tenth row ends before the sorted column: it sorts as an empty text.
            l.AddRow(i % 10 == 3 ? QStringList{"k"} : QStringList{"k", texts[i]});
            // Column 99 records each row's place as added, which is what got and want compare.
            l.setCell(l.LastIndex(), 99, QString::number(i));
            if (i % 10 == 3)
                texts[i].clear();
        }
        for (const auto direction : {ListBox::Ascending, ListBox::Descending}) {
            std::vector<int> expected(std::size_t(texts.size()));
            std::iota(expected.begin(), expected.end(), 0);
            // Indices are stable-sorted by the case-insensitive compare. The test is flipped for
            // descending rather than the result reversed, so equal texts keep their added order
            // both ways.
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                const int c = QString::compare(texts[a], texts[b], Qt::CaseInsensitive);
                return direction == ListBox::Ascending ? c < 0 : c > 0;
            });
            // Start from the order of the rows as added each time.
            l.setNumericColumns([](int, int* source) { *source = 99; return true; });
            l.setSortedColumn(0);
            l.setColumnSortDirection(ListBox::Descending);
            l.Sort();
            // An empty callback marks no column numeric, so column 1 sorts as text.
            l.setNumericColumns({});
            l.setSortedColumn(1);
            l.setColumnSortDirection(direction);
            l.Sort();
            QStringList got, want;
            for (int r = 0; r < l.ListCount(); ++r) {
                got << l.Cell(r, 99);
                want << QString::number(expected[std::size_t(r)]);
            }
            QCOMPARE(got, want);
        }
    }

    // Sorting the same text column again sees every change made since: a cell set, an edit
    // in place, rows added, inserted and removed, and a numeric sort in between.
    void textSortSeesChangesBetweenSorts()
    {
        // Column 1 is numeric and column 0 is text, so each sortText call sorts as text and a
        // numeric sort can come in between.
        ListBox l;
        l.setColumnCount(2);
        l.setNumericColumns([](int c, int*) { return c == 1; });
        for (const char* s : {"b", "a", "c"})
            l.AddRow(QStringList{s, "0"});
        auto sortText = [&](ListBox::SortDirection d) {
            l.setSortedColumn(0);
            l.setColumnSortDirection(d);
            l.Sort();
            return column(l, 0);
        };
        QCOMPARE(sortText(ListBox::Ascending), QStringList({"a", "b", "c"}));
        // Row 0 held "a". As "z" it makes the descending sort give z, c, b.
        l.setCell(0, 0, "z");
        QCOMPARE(sortText(ListBox::Descending), QStringList({"z", "c", "b"}));
        test::settle();
        // The model edit changes row 1 from "c" to "A", so ascending gives A, b, z.
        l.listModel()->setData(l.listModel()->index(1, 0), "A", Qt::EditRole);
        QCOMPARE(sortText(ListBox::Ascending), QStringList({"A", "b", "z"}));
        l.AddRow(QStringList{"B", "0"});
        // "b" and "B" are equal when case is ignored, so the row added later sorts after the one
        // already there.
        QCOMPARE(sortText(ListBox::Ascending), QStringList({"A", "b", "B", "z"}));
        // Inserting "0" at the top shifts the "B" row to index 3, which RemoveRow then drops. "0"
        // sorts before letters, so a descending sort leaves it last.
        l.InsertRow(0, {"0", "0"});
        l.RemoveRow(3);
        QCOMPARE(sortText(ListBox::Descending), QStringList({"z", "b", "A", "0"}));
        // Row 2 is "A". Giving it 5 in the numeric column puts it first under ascending, and the
        // rest, tied at 0, keep their order z, b, 0.
        l.setCell(2, 1, "5");
        l.setSortedColumn(1);
        l.setColumnSortDirection(ListBox::Ascending);
        l.Sort();
        QCOMPARE(column(l, 0), QStringList({"A", "z", "b", "0"}));
        // A text sort right after the numeric one must work from the current rows. The repeat
        // checks that sorting an already sorted column changes nothing.
        QCOMPARE(sortText(ListBox::Ascending), QStringList({"0", "A", "b", "z"}));
        QCOMPARE(sortText(ListBox::Ascending), QStringList({"0", "A", "b", "z"}));
    }

    void hiddenSortSourceColumn()
    {
        ListBox l;
        l.setColumnCount(4);
        // Returning true for every column marks all of them numeric. Column 0 is sent to column 3,
        // so it sorts by the hidden number while showing the name.
        l.setNumericColumns([](int c, int* source) {
            if (c == 0)
                *source = 3;
            return true;
        });
        // Column 0 shows a quarter's name; column 3 holds its number.
        l.AddRow({"Q1 2024", "x", "x", "20241"});
        l.AddRow({"Q4 2023", "x", "x", "20234"});
        l.AddRow({"Q2 2024", "x", "x", "20242"});
        l.setSortedColumn(0);
        // Descending puts the smallest number first here, so the earliest quarter leads.
        l.setColumnSortDirection(ListBox::Descending);
        l.Sort();
        QCOMPARE(column(l, 0), QStringList({"Q4 2023", "Q1 2024", "Q2 2024"}));
    }

    void headerClickToggles()
    {
        ListBox l;
        l.setColumnCount(2);
        l.setNumericColumns([](int c, int*) { return c == 0; });
        fill(l, {"10", "9", "100"});
        l.resize(400, 200);
        l.show();
        QVERIFY(QTest::qWaitForWindowExposed(&l));
        test::settle();
        auto* h = l.horizontalHeader();
        // The click point is 5 pixels into section 0, half way down the header, so it lands inside
        // that heading.
        const QPoint at(h->sectionViewportPosition(0) + 5, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
        // The first click sorts the column ascending, which for a numeric column puts the largest
        // first.
        QCOMPARE(column(l, 0), QStringList({"100", "10", "9"}));
        QCOMPARE(l.SortedColumn(), 0);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
        // A second click on the same heading flips the sort to descending, and the third flips it
        // back.
        QCOMPARE(column(l, 0), QStringList({"9", "10", "100"}));
        QCOMPARE(l.ColumnSortDirection(), ListBox::Descending);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(column(l, 0), QStringList({"100", "10", "9"}));
    }

    void selectionFollowsItsRowAcrossSort()
    {
        ListBox l;
        l.setColumnCount(2);
        l.setNumericColumns([](int c, int*) { return c == 0; });
        fill(l, {"10", "9", "100"});
        // Row 1 holds "9", the smallest value.
        l.setListIndex(1);
        QSignalSpy changes(&l, &ListBox::Change);
        l.setSortedColumn(0);
        l.Sort();
        // Ascending moves "9" to the bottom, the selection goes with it, and no Change fires.
        QCOMPARE(l.ListIndex(), 2);
        QCOMPARE(l.Cell(l.ListIndex(), 0), QString("9"));
        QCOMPARE(changes.count(), 0);
        l.setColumnSortDirection(ListBox::Descending);
        l.Sort();
        QCOMPARE(l.Cell(l.ListIndex(), 0), QString("9"));
        // Descending brings "9" to the top, still selected.
        QCOMPARE(l.ListIndex(), 0);
    }

    // A stored ID that names no row shows as none selected and stands, for the record it
    // was read from alone, until the selection changes or the rows are refilled; one that
    // names a row selects it, for any record.
    void listKeepsAStoredReferenceUntilAnotherIsChosen()
    {
        // ShowKey takes a key column, a key and a record ID. ChosenKey takes the key column and
        // the record being shown, and returns the chosen row's key or the stored one.
        ListBox l;
        l.setColumnCount(2);
        fill(l, {"a", "b", "c"});
        // "key2" names the third row, so that row is selected and its key is reported for any
        // record, even an empty record ID.
        l.ShowKey(99, "key2", "40");
        QCOMPARE(l.ListIndex(), 2);
        QCOMPARE(l.ChosenKey(99, "40"), std::optional<QString>("key2"));
        QCOMPARE(l.ChosenKey(99, ""), std::optional<QString>("key2"));
        // A key that no row holds selects nothing, but it is remembered for record "40" alone.
        l.ShowKey(99, "gone", "40");
        QCOMPARE(l.ListIndex(), -1);
        QCOMPARE(l.ChosenKey(99, "40"), std::optional<QString>("gone"));
        QCOMPARE(l.ChosenKey(99, ""), std::nullopt);      // a new record
        QCOMPARE(l.ChosenKey(99, "41"), std::nullopt);    // another record
        // Choosing a row through the selection model replaces the stored key with that row's key.
        l.selectionModel()->select(l.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(l.ChosenKey(99, "40"), std::optional<QString>("key1"));
        l.ShowKey(99, "gone", "40");
        // Clearing the selection also drops a stored key.
        l.setListIndex(-1);
        QCOMPARE(l.ChosenKey(99, "40"), std::nullopt);
        l.ShowKey(99, "", "40");
        QCOMPARE(l.ChosenKey(99, "40"), std::nullopt);
        l.ShowKey(99, "gone", "40");
        // Refilling the rows drops it as well.
        fill(l, {"d"});
        QCOMPARE(l.ChosenKey(99, "40"), std::nullopt);
    }

    void rowsTagsAndKeys()
    {
        ListBox l;
        l.setColumnCount(3);
        // A fresh list has no rows and no selection, which shows as -1.
        QCOMPARE(l.ListIndex(), -1);
        QCOMPARE(l.ListCount(), 0);
        l.AddRow({"a", "b", "c"});
        l.setRowTag(l.LastIndex(), "17");
        l.setCell(l.LastIndex(), 99, "42");
        // A row given as one string fills only column 0; the missing cells and the key read back
        // as empty strings.
        l.AddRow(QString("second"));
        l.setRowTag(l.LastIndex(), "18");
        QCOMPARE(l.ListCount(), 2);
        QCOMPARE(l.Cell(1, 0), QString("second"));
        QCOMPARE(l.Cell(1, 2), QString());
        QCOMPARE(l.Cell(1, 99), QString());
        QCOMPARE(l.RowTag(0).toString(), QString("17"));
        QCOMPARE(l.Cell(0, 99), QString("42"));
        // The key column is never shown.
        QCOMPARE(l.listModel()->columnCount(), 3);
        QCOMPARE(l.ListIndex(), -1);
        l.setListIndex(1);
        QCOMPARE(l.ListIndex(), 1);
        l.setListIndex(-1);
        QCOMPARE(l.ListIndex(), -1);
        l.setCell(0, 1, "B");
        QCOMPARE(l.Cell(0, 1), QString("B"));

        // Removing row 0 shifts row 1 up with its own tag and key, so the removed row's key "42"
        // does not carry over.
        l.RemoveRow(0);
        QCOMPARE(l.ListCount(), 1);
        QCOMPARE(l.RowTag(0).toString(), QString("18"));
        QCOMPARE(l.Cell(0, 99), QString());
        l.DeleteAllRows();
        QCOMPARE(l.ListCount(), 0);
        QCOMPARE(l.ListIndex(), -1);
        // Tags belong to rows: a row added after DeleteAllRows has a null QVariant tag.
        l.AddRow(QString("again"));
        QCOMPARE(l.Cell(0, 0), QString("again"));
        QCOMPARE(l.RowTag(0), QVariant());
    }

    // Cells read back exactly as given and as changed, whatever their characters and
    // lengths: Latin-1 rows, rows with wider characters, a cell longer than 65,535
    // characters, hidden cells, and a change that makes a row wide or narrow again.
    void cellsKeepTheirTexts()
    {
        // greek mixes a BMP letter with a character beyond the BMP. longText is 70,001 characters,
        // past 65,535, and ends with a non-ASCII character.
        const QString greek = QString::fromUtf8("\u03a9mega \U0001F600");
        const QString latin = QString::fromUtf8("Caf\u00e9 \u00b5");
        const QString longText = QString(70000, QChar('x')) + QString::fromUtf8("\u00ff");
        ListBox l;
        l.setColumnCount(3);
        l.AddRow({latin, "", "3.50"});
        l.AddRow({"a", greek, "b"});
        l.AddRow({longText, "z"});
        l.setCell(2, 99, "key2");
        l.setCell(2, 98, greek);
        l.setCell(0, 99, "key0");
        // The expected strings join the three shown cells and key column 99 with '|'. Hidden
        // column 98 does not appear in them, so it is read back through Cell.
        QCOMPARE(test::rowTexts(&l, 3, true),
                 QStringList({latin + "||3.50|key0", "a|" + greek + "|b|", longText + "|z||key2"}));
        QCOMPARE(l.Cell(2, 98), greek);
        test::settle();
        // After settle the view's model reports the same text for display.
        QCOMPARE(l.listModel()->data(l.listModel()->index(1, 1), Qt::DisplayRole).toString(), greek);
        // A wide text into a Latin-1 row, then back again; the other cells stay.
        l.setCell(0, 1, greek);
        QCOMPARE(test::rowTexts(&l, 3, true).first(), latin + "|" + greek + "|3.50|key0");
        l.setCell(0, 1, "plain");
        l.setCell(0, 99, "key0b");
        QCOMPARE(test::rowTexts(&l, 3, true).first(), latin + "|plain|3.50|key0b");
        // A cell past the short row's end, then a change to the long cell.
        l.setCell(2, 2, "c");
        // Row 2 had only two cells, so writing column 2 extended it. Replacing the long cell keeps
        // the key and hidden column 98.
        l.setCell(2, 0, "short");
        QCOMPARE(test::rowTexts(&l, 3, true).last(), "short|z|c|key2");
        QCOMPARE(l.Cell(2, 98), greek);
        // The inserted row has no key, and the old row 1 moves to index 2 with its cells.
        l.InsertRow(1, {greek, longText});
        QCOMPARE(l.Cell(1, 1), longText);
        QCOMPARE(l.Cell(1, 99), QString());
        QCOMPARE(l.Cell(2, 1), greek);
    }

    void alignmentReachesTheView()
    {
        ListBox l;
        l.setColumnCount(3);
        l.setColumnAlignment(1, ListBox::AlignRight);
        l.setColumnAlignment(2, ListBox::AlignCenter);
        l.AddRow({"a", "1.00", "x"});
        test::settle();
        // Reads the alignment flags the model gives the view for row 0, column c.
        auto align = [&](int c) { return l.model()->data(l.model()->index(0, c), Qt::TextAlignmentRole).toInt(); };
        // A column with no alignment set is left aligned, and every column is centred vertically.
        QCOMPARE(align(0), int(Qt::AlignLeft | Qt::AlignVCenter));
        QCOMPARE(align(1), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(align(2), int(Qt::AlignHCenter | Qt::AlignVCenter));
        // The heading takes the alignment of its column.
        QCOMPARE(l.model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    }

    void badRowsThrow()
    {
        ListBox l;
        l.setColumnCount(2);
        // With a single row only row 0 is valid, so indices 1, -1 and 5 are out of range for
        // reads, writes, tags, removal and selection.
        l.AddRow(QString("only"));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, l.Cell(1, 0));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, l.Cell(-1, 0));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, l.setCell(5, 0, "x"));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, l.RowTag(1));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, l.RemoveRow(1));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, l.setListIndex(1));
        // With nothing selected ListIndex is -1, so reading the selected row without checking
        // first throws.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, l.Cell(l.ListIndex(), 0));
    }

    void shownRowsAppearAndSelectByClick()
    {
        ListBox l;
        l.setColumnCount(2);
        l.resize(300, 200);
        l.show();
        QVERIFY(QTest::qWaitForWindowExposed(&l));
        l.AddRow({"one", "1"});
        l.AddRow({"two", "2"});
        test::settle();
        QCOMPARE(l.model()->rowCount(), 2);
        QSignalSpy changes(&l, &ListBox::Change);
        QSignalSpy clicks(&l, &ListBox::CellClick);
        const QRect r = l.visualRect(l.model()->index(1, 1));
        // Clicks the middle of row 1, column 1.
        QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(l.ListIndex(), 1);
        // One Change fires for the new selection. CellClick carries the row and the column
        // clicked, here both 1.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), 1);
        QCOMPARE(clicks.at(0).at(1).toInt(), 1);
    }

    void editableCell()
    {
        ListBox l;
        l.setColumnCount(3);
        // Only column 1 takes edits.
        l.setColumnEditable(1, true);
        l.resize(400, 200);
        l.show();
        QVERIFY(QTest::qWaitForWindowExposed(&l));
        l.AddRow({"2024-01-01", "old", "x"});
        l.AddRow({"2024-01-02", "", "y"});
        QSignalSpy actions(&l, &ListBox::CellAction);
        QStringList keys;
        // The slot records each key as "row,column,key" and claims "#", so that key is not typed
        // into the editor.
        connect(&l, &ListBox::CellKeyDown, &l, [&](int row, int column, const QString& key, bool* handled) {
            keys << QString("%1,%2,%3").arg(row).arg(column).arg(key);
            if (key == "#")
                *handled = true;
        });
        l.EditCell(0, 1);
        // EditCell opens a QLineEdit inside the viewport; finding it shows that the editor opened.
        auto* editor = l.viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // selectAll makes the typed text replace "old".
        editor->selectAll();
        QTest::keyClicks(editor, "n#ew");
        QTest::keyClick(editor, Qt::Key_Return);
        test::settle();
        // The claimed "#" never reached the editor, so the cell holds "new". Return commits it and
        // fires one CellAction for (0, 1).
        QCOMPARE(l.Cell(0, 1), QString("new"));
        QCOMPARE(actions.count(), 1);
        QCOMPARE(actions.at(0).at(0).toInt(), 0);
        QCOMPARE(actions.at(0).at(1).toInt(), 1);
        // The handler saw "n" first, and it saw "#" too even though "#" was not inserted.
        QCOMPARE(keys.first(), QString("0,1,n"));
        QVERIFY(keys.contains("0,1,#"));
        // A column that is not editable opens no editor.
        l.EditCell(1, 2);
        test::settle();
        QCOMPARE(l.Cell(1, 2), QString("y"));
    }

    void columnsAddedAfterRows()
    {
        ListBox l;
        l.setColumnCount(1);
        // The rows are added while there is one column, so each holds one cell.
        l.AddRow(QString("5"));
        l.AddRow(QString("7"));
        l.setColumnCount(3);
        l.setSortedColumn(2);
        // Sorting by a column that no row has a cell in must not fail, and those cells stay empty
        // until set.
        l.Sort();
        QCOMPARE(l.Cell(0, 2), QString());
        l.setCell(0, 2, "x");
        QCOMPARE(l.Cell(0, 2), QString("x"));
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot as a
// test.
QTEST_MAIN(TstListBox)
#include "tst_listbox.moc"
