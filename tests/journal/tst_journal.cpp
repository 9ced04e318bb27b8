// The Journal window: opening (empty journal, the days added up to today, the cells and
// headings), editing cells in place with the row written when an edit ends, the keys
// that move the edit, and the window state row.
#include <QtTest>

#include "TestSupport.h"
#include "journal/Journal.h"
#include "journal/JournalDays.h"
#include "platform/Frame.h"
#include "platform/XDate.h"
#include "store/Shared.h"

#include <QApplication>
#include <QLineEdit>

using namespace corvella;

namespace {

const QString kPrefs = QStringLiteral(
    "INSERT INTO Journal_Prefs (Column1, Column2, Column3, Column4, Column5, Column6, Column7, Column8, Column9, Column10) "
    "VALUES ('Start', 'End', 'Miles', '', 'Declined', 'Zone', 'Weather', 'Gas', 'Tolls', 'Parking');\n");

QString day(int id, const QString& date, const QString& hours = "NULL", const QString& notes = "NULL")
{
    return QStringLiteral("INSERT INTO Journal (ID, Date, Hours_Worked, Custom1, Notes) VALUES (%1, '%2', %3, 'c1-%1', %4);\n")
        .arg(id)
        .arg(date, hours, notes);
}

QString daysFromToday(int offset)
{
    XDate d = XDate::today();
    d.setDay(d.Day() + offset);
    return d.SQLDate();
}

QStringList rowTexts(ListBox* list, int lastColumn)
{
    return test::rowTexts(list, lastColumn + 1);
}

} // namespace

class TestJournal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void emptyJournalClosesAndPointsToMakeDays_data();
    void emptyJournalClosesAndPointsToMakeDays();
    void opensWithTheMissingDaysUpToToday();
    void columnTitlesThatCannotBeRead_data();
    void columnTitlesThatCannotBeRead();
    void cellsAndHeadings();
    void titlesWithTabsOrLineBreaksKeepTheirColumns();
    void catchUpIsAllOrNothing();
    void twoInstancesCatchingUpAddEachDayOnce();
    void runAcrossYearEndAddsEveryCalendarDay();
    void laterDaysAddNothing();
    void editedRowIsWrittenWhenTheEditEnds_data();
    void editedRowIsWrittenWhenTheEditEnds();
    void otherCellsKeepTheStoredHours_data();
    void otherCellsKeepTheStoredHours();
    void refusedHoursStayForCorrecting_data();
    void refusedHoursStayForCorrecting();
    void keysMoveTheEdit_data();
    void keysMoveTheEdit();
    void editingTheSameCellAgainWritesTheRow_data();
    void editingTheSameCellAgainWritesTheRow();
    void closingMidEditSavesTheRow();
    void saveOfARemovedDayWritesNothingAndEndsTheTransaction();
    void refusedSaveSaysWhyAndShowsTheStoredRow();
    void editsWaitForAnotherProgramWriting();
    void layoutRowIsRestoredAndSaved();
    void suppliedSampleScreenshot();

private:
    Journal* open();
    QLineEdit* editor(Journal* w);
    void edit(Journal* w, int row, int column, const QString& text);
    test::RecordingSink* sink = nullptr;
    std::unique_ptr<test::Fixture> fx;
};

void TestJournal::initTestCase()
{
    test::showFrame(1500, 950);
    QVERIFY(QTest::qWaitForWindowExposed(Frame::get()));
    QApplication::setActiveWindow(Frame::get());
}

void TestJournal::cleanup()
{
    test::closeAllWindows();
    fx.reset();
}

Journal* TestJournal::open()
{
    return test::openSingle<Journal>(sink);
}

QLineEdit* TestJournal::editor(Journal* w)
{
    for (auto* e : w->theList->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// Opens the cell for editing and types the text over what it held.
void TestJournal::edit(Journal* w, int row, int column, const QString& text)
{
    w->theList->EditCell(row, column);
    QLineEdit* e = editor(w);
    QVERIFY(e);
    e->selectAll();
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, text);
}

void TestJournal::emptyJournalClosesAndPointsToMakeDays_data()
{
    QTest::addColumn<bool>("connects");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("empty table") << true << QStringList{"msg:Please use the Make Journal Days window first."};
    // A journal that cannot be read is not an empty one.
    QTest::newRow("no database") << false << QStringList{"msg:Can't open Corvella.sqlite database file."};
}

void TestJournal::emptyJournalClosesAndPointsToMakeDays()
{
    QFETCH(bool, connects);
    QFETCH(QStringList, messages);
    fx = test::Fixture::empty(kPrefs);
    if (!connects)
        code::DBFile = fx->folder() + "/missing.sqlite";
    Journal* w = open();
    QCOMPARE(sink->take(), messages);
    QVERIFY(!w || w->isClosed());
    QVERIFY(!Window::existing<Journal>());
    QCOMPARE(fx->value("Select count(*) from Journal"), QString("0"));
    QCOMPARE(fx->value("Select count(*) from WindowPositions"), QString("0"));
}

void TestJournal::opensWithTheMissingDaysUpToToday()
{
    fx = test::Fixture::empty(kPrefs + day(1, daysFromToday(-5), "6") + day(2, daysFromToday(-3), "4.25"));
    auto* w = open();
    QVERIFY(sink->events.isEmpty());
    QVERIFY(w->isOpen());
    QCOMPARE(fx->rows("Select Date, Hours_Worked, Custom1, Notes from Journal where ID > 2 order by ID"),
             (QStringList{daysFromToday(-2) + "|||", daysFromToday(-1) + "|||", daysFromToday(0) + "|||"}));
    QCOMPARE(w->theList->ListCount(), 5);
    QCOMPARE(w->theList->ListIndex(), 4);
    QCOMPARE(w->theList->Cell(4, 0), daysFromToday(0));
    QCOMPARE(w->theList->Cell(4, 1), code::ExtractDay(daysFromToday(0)));
    QCOMPARE(w->theList->Cell(4, 13), QString());

    // Opening again on the same day adds nothing.
    w->Close();
    test::settle();
    w = open();
    QCOMPARE(fx->value("Select count(*) from Journal"), QString("5"));
    QCOMPARE(w->theList->ListIndex(), 4);
}

void TestJournal::columnTitlesThatCannotBeRead_data()
{
    QTest::addColumn<QString>("prefs");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("rows");
    // Without its row the titles are empty and the opening goes on; without the table the
    // opening ends with its message, before any day is added, and the window stays open.
    QTest::newRow("no row") << "" << QStringList{} << 3;
    QTest::newRow("no table") << "DROP TABLE Journal_Prefs;\n"
                              << QStringList{"msg:Something went wrong in Journal.Open(): "
                                             "the database does not hold the tables and columns this program needs."} << 0;
}

void TestJournal::columnTitlesThatCannotBeRead()
{
    QFETCH(QString, prefs);
    QFETCH(QStringList, messages);
    QFETCH(int, rows);
    fx = test::Fixture::empty(prefs + day(1, daysFromToday(-2)));
    auto* w = open();
    QCOMPARE(sink->take(), messages);
    QVERIFY(w->isOpen());
    QCOMPARE(w->theList->ListCount(), rows);
    QCOMPARE(fx->value("Select count(*) from Journal"), QString::number(rows ? rows : 1));
    QCOMPARE(w->theList->ColumnCount(), 14);
    QCOMPARE(w->theList->Heading(2), rows ? QString("Hours Worked") : QString());
    QCOMPARE(w->theList->Heading(3), QString());
}

void TestJournal::cellsAndHeadings()
{
    fx = test::Fixture::empty(kPrefs + day(7, "2026-06-03", "8", "'Rain <b>all</b> day'") + day(5, "2026-06-01", "7.5")
                              + day(6, "2026-06-02", "0") + day(8, "2026-06-04", "-2") + day(9, "2026-06-05")
                              + day(10, daysFromToday(0)));
    auto* w = open();
    QCOMPARE(w->Title(), QString("Journal"));
    QCOMPARE(w->theList->ColumnCount(), 14);
    QStringList headings;
    for (int c = 0; c < 14; ++c)
        headings << w->theList->Heading(c);
    QCOMPARE(headings, (QStringList{"Date", "Day", "Hours Worked", "Start", "End", "Miles", "", "Declined", "Zone",
                                    "Weather", "Gas", "Tolls", "Parking", "Notes"}));
    // In date order; hours through "#0.00;;" with a lone double quote for zero; the key in column 99.
    QCOMPARE(rowTexts(w->theList, 4).mid(0, 5),
             (QStringList{"2026-06-01|Mon|7.50|c1-5|", "2026-06-02|Tue|\"|c1-6|", "2026-06-03|Wed|8.00|c1-7|",
                          "2026-06-04|Thu||c1-8|", "2026-06-05|Fri|\"|c1-9|"}));
    QCOMPARE(w->theList->Cell(2, 13), QString("Rain <b>all</b> day"));
    QCOMPARE(w->theList->Cell(0, 99), QString("5"));
    QCOMPARE(w->theList->Cell(2, 99), QString("7"));
    // Date and Day are plain cells; Hours Worked to Notes are edited in place.
    auto flags = [&](int c) { return w->theList->model()->flags(w->theList->model()->index(0, c)); };
    QVERIFY(!(flags(0) & Qt::ItemIsEditable));
    QVERIFY(!(flags(1) & Qt::ItemIsEditable));
    for (int c = 2; c < 14; ++c)
        QVERIFY(flags(c) & Qt::ItemIsEditable);
}

void TestJournal::titlesWithTabsOrLineBreaksKeepTheirColumns()
{
    fx = test::Fixture::empty(
        "INSERT INTO Journal_Prefs (Column1, Column2, Column3, Column4, Column5, Column6, Column7, Column8, Column9, "
        "Column10) VALUES ('Start' || char(9) || 'time', 'End', 'Miles' || char(13, 10) || 'driven', '', "
        "'Zone' || char(10), char(9), 'Weather', 'Gas', 'Tolls', 'Park' || char(13) || 'ing');\n"
        + day(1, daysFromToday(0)));
    auto* w = open();
    QVERIFY(sink->events.isEmpty());
    QCOMPARE(w->theList->ColumnCount(), 14);
    QStringList headings;
    for (int c = 0; c < 14; ++c)
        headings << w->theList->Heading(c);
    QCOMPARE(headings, (QStringList{"Date", "Day", "Hours Worked", "Start time", "End", "Miles driven", "", "Zone ",
                                    " ", "Weather", "Gas", "Tolls", "Park ing", "Notes"}));
    // The stored titles are left as they were typed.
    QCOMPARE(fx->value("Select Column1 from Journal_Prefs"), QString("Start\ttime"));
}

void TestJournal::catchUpIsAllOrNothing()
{
    // The newest day lies so far back that the catch-up takes more than one insert
    // statement; the database refuses yesterday, in the last of them.
    fx = test::Fixture::empty(kPrefs + day(1, daysFromToday(-700), "5")
                              + "CREATE TRIGGER refuse BEFORE INSERT ON Journal WHEN NEW.Date = '" + daysFromToday(-1)
                              + "' BEGIN SELECT RAISE(ABORT, 'refused'); END;\n");
    auto* w = open();
    QCOMPARE(sink->take(),
             QStringList{"msg:The journal days up to today could not be added: the change breaks a rule of the database."});
    QCOMPARE(fx->rows("Select ID, Date from Journal"), QStringList{"1|" + daysFromToday(-700)});
    // The window still lists what is stored, and nothing holds the database.
    QVERIFY(w->isOpen());
    QCOMPARE(w->theList->ListCount(), 1);
    QCOMPARE(w->theList->Cell(0, 2), QString("5.00"));
    fx->exec("Insert into Journal (Date) values ('2000-01-01')");

    // Once the database takes the days, the next opening adds them all.
    fx->exec("Drop trigger refuse");
    w->Close();
    test::settle();
    w = open();
    QVERIFY(sink->events.isEmpty());
    QCOMPARE(fx->value("Select count(*) from Journal where Date > ?", {daysFromToday(-700)}), QString("700"));
    QCOMPARE(w->theList->ListCount(), 702);
}

void TestJournal::twoInstancesCatchingUpAddEachDayOnce()
{
    // Another instance on the same file is catching up too: the Journal opens, and catches
    // up, just as that one begins to write the days it found missing.
    fx = test::Fixture::empty(kPrefs + day(1, daysFromToday(-5), "5"));
    Database other;
    QVERIFY(other.Connect(fx->path()));
    Journal* w = nullptr;
    test::beforeStatement(other, "BEGIN", [&] { w = open(); });
    const int otherAdded = AddJournalDays(other, XDate::fromText(daysFromToday(-4)), XDate::today());

    // Every day is in the journal once: the window added the five, the other instance none.
    QVERIFY(sink->events.isEmpty());
    QCOMPARE(fx->value("Select count(*) from Journal"), QString("6"));
    QCOMPARE(fx->value("Select count(distinct Date) from Journal"), QString("6"));
    QCOMPARE(fx->value("Select max(Date) from Journal"), daysFromToday(0));
    QVERIFY(w && w->isOpen());
    QCOMPARE(w->theList->ListCount(), 6);
    QCOMPARE(otherAdded, 0);
}

void TestJournal::runAcrossYearEndAddsEveryCalendarDay()
{
    fx = test::Fixture::empty(kPrefs + day(1, "2023-12-30") + day(2, "2023-12-31"));
    auto* w = open();
    const qint64 expected = XDate::daysBetween(XDate(2023, 12, 31), XDate::today());
    QCOMPARE(fx->value("Select count(*) from Journal where ID > 2").toLongLong(), expected);
    QCOMPARE(fx->value("Select min(Date) from Journal where ID > 2"), QString("2024-01-01"));
    QCOMPARE(fx->value("Select max(Date) from Journal"), daysFromToday(0));
    QCOMPARE(fx->value("Select count(*) from (Select Date from Journal group by Date having count(*) > 1)"), QString("0"));
    // Every calendar day once: the leap day of 2024 and the turn of each month.
    QCOMPARE(fx->value("Select count(*) from Journal where Date = '2024-02-29'"), QString("1"));
    QCOMPARE(fx->value("Select count(*) from Journal where Date = '2025-03-01'"), QString("1"));
    QCOMPARE(w->theList->ListCount(), int(expected) + 2);
}

void TestJournal::laterDaysAddNothing()
{
    fx = test::Fixture::empty(kPrefs + day(1, daysFromToday(-1)) + day(2, daysFromToday(2)) + day(3, daysFromToday(1)));
    auto* w = open();
    QCOMPARE(fx->value("Select count(*) from Journal"), QString("3"));
    QCOMPARE(w->theList->ListIndex(), 2);
    QCOMPARE(w->theList->Cell(2, 0), daysFromToday(2));
}

void TestJournal::editedRowIsWrittenWhenTheEditEnds_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("endKey");
    QTest::addColumn<QString>("stored");
    const QString row = "%1|%2|%3|%4";
    QTest::newRow("hours, Tab") << 2 << "7.5" << int(Qt::Key_Tab) << "7.5|c1-2|c2|";
    QTest::newRow("hours, Return") << 2 << "7.5" << int(Qt::Key_Return) << "7.5|c1-2|c2|";
    // Only the edited cell is written: the hours never entered stay empty.
    QTest::newRow("custom, Down") << 3 << "9:00" << int(Qt::Key_Down) << "|9:00|c2|";
    QTest::newRow("custom emptied, Up") << 3 << "" << int(Qt::Key_Up) << "||c2|";
    QTest::newRow("hours, click on another row") << 2 << "4" << 0 << "4.0|c1-2|c2|";
    QTest::newRow("notes, Return") << 13 << "It's 'quoted'; --" << int(Qt::Key_Return) << "|c1-2|c2|It's 'quoted'; --";
}

void TestJournal::editedRowIsWrittenWhenTheEditEnds()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(int, endKey);
    QFETCH(QString, stored);
    fx = test::Fixture::empty(kPrefs + day(1, daysFromToday(-2), "5") + day(2, daysFromToday(-1)) + day(3, daysFromToday(0), "3"));
    fx->exec("Update Journal Set Custom2='c2'");
    auto* w = open();
    const QStringList before = fx->rows("Select * from Journal where ID <> 2");
    edit(w, 1, column, typed);
    if (endKey) {
        QTest::keyClick(editor(w), Qt::Key(endKey));
    } else {
        const QModelIndex other = w->theList->model()->index(2, 5);
        QTest::mouseClick(w->theList->viewport(), Qt::LeftButton, {}, w->theList->visualRect(other).center());
    }
    test::settle();
    QCOMPARE(fx->rows("Select Hours_Worked, Custom1, Custom2, Notes from Journal where ID = 2"), QStringList{stored});
    QCOMPARE(fx->rows("Select * from Journal where ID <> 2"), before);
    QCOMPARE(w->theList->Cell(1, column), typed);   // the cell keeps the typed text
    QVERIFY(sink->events.isEmpty());
}

void TestJournal::otherCellsKeepTheStoredHours_data()
{
    // Hours the cell cannot show as they are (more than two decimals, a negative value) and
    // hours that are no number (a text, an empty text, never entered), as SQL literals; an
    // edit of Notes or of a custom column writes that cell alone.
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("stored");
    QTest::newRow("three decimals, notes") << "7.125" << "7.13" << 13 << "7.125|rain";
    QTest::newRow("negative, notes") << "-1.5" << "" << 13 << "-1.5|rain";
    QTest::newRow("text, notes") << "'abc'" << "\"" << 13 << "'abc'|rain";
    QTest::newRow("empty text, notes") << "''" << "\"" << 13 << "''|rain";
    QTest::newRow("text, custom") << "'abc'" << "\"" << 4 << "'abc'|rain";
    QTest::newRow("empty text, custom") << "''" << "\"" << 12 << "''|rain";
    QTest::newRow("never entered, custom") << "NULL" << "\"" << 3 << "NULL|rain";
}

void TestJournal::otherCellsKeepTheStoredHours()
{
    QFETCH(QString, hours);
    QFETCH(QString, shown);
    QFETCH(int, column);
    QFETCH(QString, stored);
    fx = test::Fixture::empty(kPrefs + day(1, daysFromToday(-1), hours) + day(2, daysFromToday(0)));
    auto* w = open();
    QCOMPARE(w->theList->Cell(0, 2), shown);
    const QString field = column == 13 ? QStringLiteral("Notes") : QStringLiteral("Custom%1").arg(column - 2);
    const QStringList before = fx->rows("Select * from Journal");
    const QString was = fx->value("Select quote(" + field + ") from Journal where ID = 1");
    edit(w, 0, column, "rain");
    QTest::keyClick(editor(w), Qt::Key_Return);
    test::settle();
    QCOMPARE(fx->rows("Select quote(Hours_Worked), " + field + " from Journal where ID = 1"), QStringList{stored});
    // Nothing else of the day, nor of another day, changed.
    fx->exec("Update Journal Set " + field + " = " + was + " where ID = 1");
    QCOMPARE(fx->rows("Select * from Journal"), before);
    QVERIFY(sink->events.isEmpty());
}

// Hours that do not read are refused, however the edit ends: nothing is written, and the
// cell keeps what was typed until it is corrected; the other cells of the day still save.
void TestJournal::refusedHoursStayForCorrecting_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("endKey");
    QTest::newRow("two points, Return") << "7..5" << int(Qt::Key_Return);
    QTest::newRow("letters, Tab") << "abc" << int(Qt::Key_Tab);
    QTest::newRow("negative, click on another row") << "-2" << 0;
}

void TestJournal::refusedHoursStayForCorrecting()
{
    QFETCH(QString, typed);
    QFETCH(int, endKey);
    fx = test::Fixture::empty(kPrefs + day(1, daysFromToday(-1), "5") + day(2, daysFromToday(0)));
    auto* w = open();
    edit(w, 0, 2, typed);
    if (endKey) {
        QTest::keyClick(editor(w), Qt::Key(endKey));
    } else {
        const QModelIndex other = w->theList->model()->index(1, 5);
        QTest::mouseClick(w->theList->viewport(), Qt::LeftButton, {}, w->theList->visualRect(other).center());
    }
    test::settle();
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:Please enter the hours worked as a number of 0 or more, such as 7.5."}));
    QCOMPARE(fx->value("Select Hours_Worked from Journal where ID = 1"), QString("5.0"));
    QCOMPARE(w->theList->Cell(0, 2), typed);

    edit(w, 0, 13, "rain");
    QTest::keyClick(editor(w), Qt::Key_Return);
    test::settle();
    QCOMPARE(fx->rows("Select Hours_Worked, Notes from Journal where ID = 1"), QStringList{"5.0|rain"});
    QCOMPARE(w->theList->Cell(0, 2), typed);

    // The cell opens with the refused text; the corrected hours save.
    w->theList->EditCell(0, 2);
    QVERIFY(editor(w));
    QCOMPARE(editor(w)->text(), typed);
    edit(w, 0, 2, "7.5");
    QTest::keyClick(editor(w), Qt::Key_Return);
    test::settle();
    QCOMPARE(fx->rows("Select Hours_Worked, Notes from Journal where ID = 1"), QStringList{"7.5|rain"});
    QCOMPARE(fx->rows("Select Hours_Worked from Journal where ID = 2"), QStringList{""});
    QVERIFY(sink->events.isEmpty());
}

void TestJournal::keysMoveTheEdit_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<int>("toColumn");
    QTest::newRow("Tab") << 1 << 2 << int(Qt::Key_Tab) << false << 1 << 3;
    QTest::newRow("Tab from Notes") << 1 << 13 << int(Qt::Key_Tab) << false << 1 << 2;
    QTest::newRow("Shift-Tab") << 1 << 5 << int(Qt::Key_Backtab) << true << 1 << 4;
    QTest::newRow("Shift-Tab from hours") << 1 << 2 << int(Qt::Key_Backtab) << true << 1 << 13;
    QTest::newRow("Up") << 1 << 6 << int(Qt::Key_Up) << false << 0 << 6;
    QTest::newRow("Down") << 1 << 6 << int(Qt::Key_Down) << false << 2 << 6;
    QTest::newRow("Up in the first row") << 0 << 4 << int(Qt::Key_Up) << false << 0 << 4;
    QTest::newRow("Down in the last row") << 2 << 4 << int(Qt::Key_Down) << false << 2 << 4;
}

void TestJournal::keysMoveTheEdit()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(int, toRow);
    QFETCH(int, toColumn);
    fx = test::Fixture::empty(kPrefs + day(1, daysFromToday(-2)) + day(2, daysFromToday(-1)) + day(3, daysFromToday(0)));
    auto* w = open();
    w->theList->EditCell(row, column);
    QVERIFY(editor(w));
    QTest::keyClick(editor(w), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
    test::settle();
    QVERIFY(editor(w));
    QCOMPARE(w->theList->currentIndex().row(), toRow);
    QCOMPARE(w->theList->currentIndex().column(), toColumn);
    QCOMPARE(w->theList->ListIndex(), toRow);
    // Moving through cells without typing writes nothing.
    QCOMPARE(fx->value("Select count(*) from Journal where Hours_Worked is not null or Custom2 is not null"), QString("0"));
    QVERIFY(sink->events.isEmpty());
}

void TestJournal::editingTheSameCellAgainWritesTheRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::newRow("Up in the first row") << 0 << int(Qt::Key_Up);
    QTest::newRow("Down in the last row") << 1 << int(Qt::Key_Down);
}

void TestJournal::editingTheSameCellAgainWritesTheRow()
{
    QFETCH(int, row);
    QFETCH(int, key);
    fx = test::Fixture::empty(kPrefs + day(1, daysFromToday(-1)) + day(2, daysFromToday(0)));
    auto* w = open();
    edit(w, row, 13, "done");
    QTest::keyClick(editor(w), Qt::Key(key));
    test::settle();
    // Written at once, and the same cell is open again with nothing pending.
    QCOMPARE(fx->value("Select Notes from Journal where ID = ?", {row + 1}), QString("done"));
    QVERIFY(editor(w));
    QCOMPARE(editor(w)->text(), QString("done"));
    QCOMPARE(w->theList->currentIndex(), w->theList->model()->index(row, 13));
    QVERIFY(!w->SaveCell);
    // Leaving it without typing writes nothing more.
    fx->exec("Update Journal Set Notes='other' where ID = ?", {row + 1});
    QTest::keyClick(editor(w), Qt::Key_Return);
    test::settle();
    QCOMPARE(fx->value("Select Notes from Journal where ID = ?", {row + 1}), QString("other"));
    QVERIFY(sink->events.isEmpty());
}

void TestJournal::closingMidEditSavesTheRow()
{
    fx = test::Fixture::empty(kPrefs + day(1, daysFromToday(-1)) + day(2, daysFromToday(0)));
    auto* w = open();
    edit(w, 0, 2, "6.25");
    w->Close();
    test::settle();
    QCOMPARE(fx->value("Select Hours_Worked from Journal where ID = 1"), QString("6.25"));
    // The next opening shows the saved hours through the mask.
    w = open();
    QCOMPARE(w->theList->Cell(0, 2), QString("6.25"));
    QCOMPARE(w->theList->Cell(1, 2), QString("\""));
}

void TestJournal::saveOfARemovedDayWritesNothingAndEndsTheTransaction()
{
    fx = test::Fixture::empty(kPrefs + day(1, daysFromToday(-1)) + day(2, daysFromToday(0)));
    auto* w = open();
    fx->exec("Delete from Journal where ID = 1");
    edit(w, 0, 2, "8");
    QTest::keyClick(editor(w), Qt::Key_Return);
    test::settle();
    QCOMPARE(sink->take(), QStringList{"msg:Something went wrong in Journal.theList.CellAction()."});
    QCOMPARE(fx->value("Select count(*) from Journal"), QString("1"));
    // No transaction is left open: other connections can still write.
    fx->exec("Insert into Journal (Date) values ('2020-01-01')");
    QCOMPARE(fx->value("Select count(*) from Journal"), QString("2"));
    // And the next save of this window goes through.
    edit(w, 1, 13, "ok");
    QTest::keyClick(editor(w), Qt::Key_Return);
    test::settle();
    QCOMPARE(fx->value("Select Notes from Journal where ID = 2"), QString("ok"));
    QVERIFY(sink->events.isEmpty());
}

// The database refuses the row: the message names what failed and why, nothing is written,
// and the row shows what is stored rather than what was typed.
void TestJournal::refusedSaveSaysWhyAndShowsTheStoredRow()
{
    fx = test::Fixture::empty(kPrefs + day(1, daysFromToday(-1), "5") + day(2, daysFromToday(0))
                              + "CREATE TRIGGER refuse BEFORE UPDATE ON Journal WHEN NEW.Notes = 'no'"
                                " BEGIN SELECT RAISE(ABORT, 'refused'); END;\n");
    auto* w = open();
    edit(w, 0, 2, "7.5");
    QTest::keyClick(editor(w), Qt::Key_Tab);
    test::settle();
    QCOMPARE(fx->value("Select Hours_Worked from Journal where ID = 1"), QString("7.5"));
    sink->take();
    edit(w, 0, 13, "no");
    QTest::keyClick(editor(w), Qt::Key_Return);
    test::settle();
    QCOMPARE(sink->take(),
             QStringList{"msg:This day of the journal could not be saved: the change breaks a rule of the database."});
    QCOMPARE(fx->value("Select Notes from Journal where ID = 1"), QString());
    QCOMPARE(w->theList->Cell(0, 13), QString());
    QCOMPARE(w->theList->Cell(0, 2), QString("7.50"));
    // Nothing holds the database afterwards.
    fx->exec("Insert into Journal (Date) values ('2020-01-01')");
}

// Another program writes the file (in WAL mode) in short transactions all the while: each
// edit waits for its write lock and is stored, none is refused as the file being busy.
void TestJournal::editsWaitForAnotherProgramWriting()
{
    const int busyTimeout = Database::BusyTimeoutMs;
    const auto restore = qScopeGuard([&] { Database::BusyTimeoutMs = busyTimeout; });
    Database::BusyTimeoutMs = 20000;
    QString days;
    for (int i = 1; i <= 10; ++i)
        days += day(i, daysFromToday(i - 10));
    // The other program's table is there from the start: its writes change no schema under
    // the session, and touch nothing that the edits write.
    fx = test::Fixture::empty(kPrefs + days + "CREATE TABLE OtherWrites (n INTEGER);\n");
    QCOMPARE(test::otherProgram({"value", fx->path(), "PRAGMA journal_mode=WAL"}), QString("wal"));
    auto* w = open();
    QCOMPARE(w->theList->ListCount(), 10);

    // The other program writes until the edits have ended (or the test failed).
    const QString stop = fx->path() + ".stop";
    QStringList expected;
    const QString other = test::otherProgram({"writes", fx->path(), stop}, [&] {
        const auto stopWriting = qScopeGuard([&] { QFile(stop).open(QIODevice::WriteOnly); });
        QVERIFY(QTest::qWaitFor([&] { return fx->value("Select count(*) from OtherWrites") != "0"; }, 5000));
        // Hours, a custom column and the notes of each day, each edit ended as a driver ends
        // it, the events running between the keys.
        auto end = [&](Qt::Key key) {
            QTest::keyClick(editor(w), key);
            test::settle();
        };
        for (int row = 0; row < 10; ++row) {
            const QString hours = QString::number(row + 1) + ".5";
            const QString custom = QStringLiteral("m%1").arg(row);
            const QString notes = QStringLiteral("note %1").arg(row);
            edit(w, row, 2, hours);
            // Tab ends the edit and opens the next cell of the row.
            end(Qt::Key_Tab);
            QLineEdit* next = editor(w);
            QVERIFY(next);
            next->selectAll();
            QTest::keyClicks(next, custom);
            end(Qt::Key_Return);
            edit(w, row, 13, notes);
            end(Qt::Key_Return);
            expected << hours + "|" + custom + "|" + notes;
        }
    });
    QVERIFY2(other.toInt() > 0, qPrintable(other));
    QCOMPARE(sink->take(), QStringList());
    QCOMPARE(fx->rows("Select Hours_Worked, Custom1, Notes from Journal order by ID"), expected);
}

void TestJournal::layoutRowIsRestoredAndSaved()
{
    fx = test::Fixture::empty(kPrefs + day(1, daysFromToday(0)));
    auto* w = open();
    QCOMPARE(w->Top(), 100);
    QCOMPARE(w->Left(), 100);
    // Wider than the minimum of 800: every custom column shows beside the scroll bar.
    QCOMPARE(w->Width(), 1020);
    QCOMPARE(w->Height(), 250);
    QCOMPARE(w->theList->ColumnWidths(), QString("70,40,90,80,80,80,80,80,80,80,80,80,80,*"));
    QCOMPARE(w->theList->geometry(), w->rect());
    w->Close();
    test::settle();
    QCOMPARE(fx->rows("Select Name, Top, Left, Height, Width, List1Columns from WindowPositions"),
             QStringList{"Journal|100|100|250|1020|70,40,90,80,80,80,80,80,80,80,80,80,80,*"});

    fx->exec("Update WindowPositions Set Top=0, Left=-1, Height=600, Width=1000, "
             "List1Columns='101,33,90,69,65,45,56,52,18,20,25,22,18,1*'");
    w = open();
    QCOMPARE(w->Top(), 100);
    QCOMPARE(w->Left(), 100);
    QCOMPARE(w->Height(), 600);
    QCOMPARE(w->Width(), 1000);
    QCOMPARE(w->theList->ColumnWidths(), QString("101,33,90,69,65,45,56,52,18,20,25,22,18,1*"));
    QCOMPARE(w->theList->geometry(), w->rect());
    w->setTop(40);
    w->Close();
    test::settle();
    QCOMPARE(fx->rows("Select Top, Height, Width, List1Columns from WindowPositions"),
             QStringList{"40|600|1000|101,33,90,69,65,45,56,52,18,20,25,22,18,1*"});
}

void TestJournal::suppliedSampleScreenshot()
{
    fx = test::Fixture::supplied();
    auto* w = open();
    QVERIFY(sink->events.isEmpty());
    QVERIFY(w->theList->ListCount() > 100);
    QCOMPARE(w->theList->Heading(3), QString("Start"));
    w->setHeight(600);
    w->setWidth(1200);
    test::settle();
    test::saveShot(w, "corvella-journal.png");
}

QTEST_MAIN(TestJournal)
#include "tst_journal.moc"
