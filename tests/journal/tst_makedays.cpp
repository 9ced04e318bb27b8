// Make Journal Days: the days from a typed or picked start day up to yesterday, never a
// second row for a day already in the journal, and the refusals and messages.
#include <QtTest>

#include "TestSupport.h"
#include "journal/JournalDays.h"
#include "journal/MakeDays.h"
#include "platform/XDate.h"
#include "store/Shared.h"
#include "widgets/CalendarPicker.h"

#include <QMdiSubWindow>

using namespace corvella;

namespace {

// Every expected day in these tests is worked out from today's date, so they hold on whatever day
// they run. For example, offset -1 gives yesterday's date in the text form that the date field and
// the Journal's Date column use.
QString daysFromToday(int offset)
{
    XDate d = XDate::today();
    d.setDay(d.Day() + offset);
    return d.SQLDate();
}

// This is the only event a run that finishes records. The "msg:" prefix marks a message in the
// sink's event list, beside "beep", "question:" and "modal:" entries.
const QString kAllDone = QStringLiteral("msg:All done. If the Journal is open, please close and reopen it.");

} // namespace

// Each slot builds its own database fixture and opens the window on it. cleanup() then closes
// every window and drops the fixture, so no test sees another's rows or window.
class TestMakeDays : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void windowAsDesigned();
    void startDayAlreadyPresentWritesNothing();
    void daysUpToYesterday_data();
    void daysUpToYesterday();
    void daysAlreadyPresentKeepTheirOneRow();
    void twoInstancesAddEachDayOnce();
    void refusedDayAddsNoDays_data();
    void refusedDayAddsNoDays();
    void textThatIsNoDateIsRefused_data();
    void textThatIsNoDateIsRefused();
    void moreThanAYearAsksFirst_data();
    void moreThanAYearAsksFirst();
    void pickWritesTheChosenDay();
    void failedConnection();
    void screenshot();

private:
    // sink starts out null and is read only after open(), which hands it to openSingle for the one
    // MakeDays window.
    MakeDays* open();
    void go(MakeDays* w, const QString& text);
    // This holds the window's output as prefixed strings. take() returns the recorded events, and
    // answers queues the replies to questions.
    test::RecordingSink* sink = nullptr;
    // This is the database file for the current test. It is replaced in each test and reset in
    // cleanup.
    std::unique_ptr<test::Fixture> fx;
};

void TestMakeDays::initTestCase()
{
    // The frame is shown once, at 1200 by 800, for all the tests in this class.
    test::showFrame(1200, 800);
}

void TestMakeDays::cleanup()
{
    // Windows are closed first, while the fixture's file still exists, and only then is the
    // fixture dropped.
    test::closeAllWindows();
    fx.reset();
}

MakeDays* TestMakeDays::open()
{
    return test::openSingle<MakeDays>(sink);
}

// The field is cleared and then typed into key by key, rather than set with setText, so the text
// passes through the field's own key handling before Go is clicked.
void TestMakeDays::go(MakeDays* w, const QString& text)
{
    w->tfDate->selectAll();
    w->tfDate->del();
    QTest::keyClicks(w->tfDate, text);
    w->pbGo->click();
}

void TestMakeDays::windowAsDesigned()
{
    fx = test::Fixture::empty();
    auto* w = open();
    // Opening on an empty journal records no event at all.
    QVERIFY(sink->events.isEmpty());
    QCOMPARE(w->Title(), QString("Make Journal Days"));
    // The minimum and maximum sizes equal the size, so the window cannot be resized. The next
    // check expects no maximize button to match.
    QCOMPARE(w->size(), QSize(519, 128));
    QCOMPARE(w->minimumSize(), QSize(519, 128));
    QCOMPARE(w->maximumSize(), QSize(519, 128));
    QCOMPARE(w->findChild<Label*>("Label1")->text(),
             QString("Enter a date in the format of YYYY-MM-DD. When you click the \"Go\" button, the program will create "
                     "days in the Journal starting from that date until today. If you have some days in the Journal "
                     "already, they will not be over-written."));
    QCOMPARE(w->findChild<QPushButton*>("pbPickDate")->text(), QString("Pick"));
    QCOMPARE(w->pbPickDate->toolTip(), QString("Pick a date."));
    QCOMPARE(w->findChild<TextField*>("tfDate")->text(), QString());
    QCOMPARE(w->findChild<QPushButton*>("pbGo")->text(), QString("Go"));
    QVERIFY(w->pbGo->isDefault());
    // Tab order goes from Pick to the date field.
    QCOMPARE(w->pbPickDate->nextInFocusChain(), w->tfDate);
    QVERIFY(!(w->subWindow()->windowFlags() & Qt::WindowMaximizeButtonHint));
    // The menu command shows the same window again.
    QCOMPARE(Window::instance<MakeDays>(), w);
    // Return presses Go.
    w->tfDate->setText(daysFromToday(-1));
    // Return reaches Go only because pbGo is the default button. Yesterday is a valid start, so
    // the run ends with kAllDone.
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(sink->take(), QStringList{kAllDone});
}

void TestMakeDays::startDayAlreadyPresentWritesNothing()
{
    // The start day is already in the journal, so Go must stop before adding anything.
    fx = test::Fixture::empty("INSERT INTO Journal (Date) VALUES ('2026-11-01');\n");
    auto* w = open();
    // Blanks around the day are no part of it.
    go(w, " 2026-11-01 ");
    QCOMPARE(sink->take(), QStringList{"msg:That day is already present."});
    // The one row is still the only row, so nothing was written.
    QCOMPARE(fx->value("Select count(*) from Journal"), QString("1"));
    // The field keeps the text exactly as typed, blanks included, and the window stays open for
    // another try.
    QCOMPARE(w->tfDate->text(), QString(" 2026-11-01 "));
    QVERIFY(w->isOpen());
}

void TestMakeDays::daysUpToYesterday_data()
{
    QTest::addColumn<int>("startOffset");
    // added is how many rows a run from startOffset creates. The start day is included and today
    // is not, so -10 adds the ten days from -10 through -1.
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("blanks");    // typed around the day
    QTest::newRow("yesterday") << -1 << 1 << "";
    QTest::newRow("ten days back") << -10 << 10 << "";
    QTest::newRow("ten days back, blanks around") << -10 << 10 << "  ";
}

void TestMakeDays::daysUpToYesterday()
{
    QFETCH(int, startOffset);
    QFETCH(int, added);
    QFETCH(QString, blanks);
    // A row for today does not stop Go: only the start day is looked for.
    fx = test::Fixture::empty("INSERT INTO Journal (Date) VALUES ('" + daysFromToday(0) + "');\n");
    auto* w = open();
    go(w, blanks + daysFromToday(startOffset) + blanks);
    QCOMPARE(sink->take(), QStringList{kAllDone});
    // The expected rows are the days from startOffset through startOffset+added-1. Each new row
    // has empty Hours_Worked, Custom1 and Notes, so four columns joined by bars read as the date
    // followed by "|||".
    QStringList expected;
    for (int i = startOffset; i < startOffset + added; ++i)
        expected << daysFromToday(i) + "|||";
    // Ordering by ID checks that the days were inserted oldest first.
    QCOMPARE(fx->rows("Select Date, Hours_Worked, Custom1, Notes from Journal where Date <> ? order by ID", {daysFromToday(0)}),
             expected);
    // The existing row for today is left single, so the run stops at yesterday.
    QCOMPARE(fx->value("Select count(*) from Journal where Date = ?", {daysFromToday(0)}), QString("1"));
    // The same start again: now present.
    go(w, daysFromToday(startOffset));
    QCOMPARE(sink->take(), QStringList{"msg:That day is already present."});
}

void TestMakeDays::daysAlreadyPresentKeepTheirOneRow()
{
    // Ten days back while the three days before today are in the journal already, with data.
    fx = test::Fixture::empty();
    for (int i = -3; i <= -1; ++i)
        fx->exec("INSERT INTO Journal (Date, Hours_Worked, Custom1, Notes) VALUES (?, 8, 'x', 'kept')", {daysFromToday(i)});
    auto* w = open();
    go(w, daysFromToday(-10));
    QCOMPARE(sink->take(), QStringList{kAllDone});
    // Ten rows in all means seven new days plus the three kept ones.
    QCOMPARE(fx->value("Select count(*) from Journal"), QString("10"));
    // No date appears in more than one row.
    QCOMPARE(fx->value("Select count(*) from (Select Date from Journal group by Date having count(*) > 1)"), QString("0"));
    // Only the prefilled rows have Notes, and they keep 8.0, x and kept unchanged.
    QCOMPARE(fx->rows("Select Date, Hours_Worked, Custom1, Notes from Journal where Notes is not null order by Date"),
             (QStringList{daysFromToday(-3) + "|8.0|x|kept", daysFromToday(-2) + "|8.0|x|kept",
                          daysFromToday(-1) + "|8.0|x|kept"}));
    QCOMPARE(fx->value("Select min(Date) from Journal"), daysFromToday(-10));
}

void TestMakeDays::twoInstancesAddEachDayOnce()
{
    // Make Journal Days in two instances on one file, from the same start day: the other
    // instance adds its days just as this window begins to write the days it found missing.
    fx = test::Fixture::empty();
    auto* w = open();
    // A second connection to the same file acts as the other instance.
    Database other;
    QVERIFY(other.Connect(fx->path()));
    XDate yesterday = XDate::today();
    yesterday.setDay(yesterday.Day() - 1);
    int otherAdded = 0;
    // The hook runs the other instance's AddJournalDays just before the window's connection
    // executes BEGIN. By then the window has already decided which days are missing, and the other
    // instance fills them all first.
    test::beforeStatement(w->db, "BEGIN",
                          [&] { otherAdded = AddJournalDays(other, XDate::fromText(daysFromToday(-10)), yesterday); });
    go(w, daysFromToday(-10));

    QCOMPARE(sink->take(), QStringList{kAllDone});
    // The other instance added all ten days. The window's own write then added none and still
    // reports kAllDone.
    QCOMPARE(otherAdded, 10);
    QCOMPARE(fx->value("Select count(*) from Journal"), QString("10"));
    // The total count and the distinct count match, so no day got a second row.
    QCOMPARE(fx->value("Select count(distinct Date) from Journal"), QString("10"));
}

void TestMakeDays::refusedDayAddsNoDays_data()
{
    QTest::addColumn<int>("startOffset");
    QTest::addColumn<int>("refusedOffset");
    // A run long enough to take more than one insert statement, refused in the first or in
    // the last of them, and a short run refused in its middle.
    QTest::newRow("long run, first day") << -700 << -700;
    QTest::newRow("long run, yesterday") << -700 << -1;
    QTest::newRow("short run, middle") << -10 << -5;
}

void TestMakeDays::refusedDayAddsNoDays()
{
    QFETCH(int, startOffset);
    QFETCH(int, refusedOffset);
    // Today's row, marked kept, shows whether the failed run touched existing data. The trigger
    // aborts the insert of exactly one day of the run.
    fx = test::Fixture::empty("INSERT INTO Journal (Date, Notes) VALUES ('" + daysFromToday(0) + "', 'kept');\n"
                              "CREATE TRIGGER refuse BEFORE INSERT ON Journal WHEN NEW.Date = '"
                              + daysFromToday(refusedOffset) + "' BEGIN SELECT RAISE(ABORT, 'refused'); END;\n");
    auto* w = open();
    sink->answers.push_back(true);   // a question about a long run is answered Yes
    go(w, daysFromToday(startOffset));
    // Only messages are compared, because a long run also records its question first.
    QStringList messages;
    for (const QString& e : sink->take())
        if (e.startsWith("msg:"))
            messages << e;
    QCOMPARE(messages, QStringList{"msg:The journal days could not be added: the change breaks a rule of the database."});
    // Only today's row remains. One refused day undoes the whole run, not just that day.
    QCOMPARE(fx->rows("Select Date, Notes from Journal"), QStringList{daysFromToday(0) + "|kept"});
    // Nothing holds the database: once the day is taken, the same start adds the whole run.
    fx->exec("Drop trigger refuse");
    sink->answers.push_back(true);
    go(w, daysFromToday(startOffset));
    QVERIFY(sink->take().contains(kAllDone));
    // Once the trigger is dropped, the whole run is added. Starting at -700 gives 700 days plus
    // today's row, 701 in all. Starting at -10 gives 11.
    QCOMPARE(fx->value("Select count(*) from Journal"), QString::number(1 - startOffset));
}

void TestMakeDays::textThatIsNoDateIsRefused_data()
{
    // The form refusal shows today's date as its example, and the range refusal names yesterday as
    // the last day allowed.
    const QString form = "Please enter the date as YYYY-MM-DD, such as " + XDate::today().SQLDate() + ".";
    const QString range = "Please enter a date from 2000-01-01 to " + daysFromToday(-1) + ".";
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("quote") << "2026-01-0'" << form;
    QTest::newRow("empty") << "" << form;
    QTest::newRow("blanks only") << "   " << form;
    QTest::newRow("letters") << "yesterday" << form;
    QTest::newRow("short") << "2026-1-5" << form;
    // This text fails the YYYY-MM-DD form check before anything reaches the database.
    QTest::newRow("injection") << "2026-01-01'; Delete from Journal; --" << form;
    // These texts match the form but name no calendar day, so they get their own refusal.
    QTest::newRow("month 13") << "2026-13-01" << "Please enter a real day: 2026-13-01 is not a day of the calendar.";
    QTest::newRow("30 February") << "2024-02-30" << "Please enter a real day: 2024-02-30 is not a day of the calendar.";
    // A run starts no earlier than 2000 and adds days up to yesterday.
    QTest::newRow("before 2000") << "1999-12-31" << range;
    // Today and tomorrow lie past yesterday, the end of every run, so they fall outside the range.
    QTest::newRow("today") << daysFromToday(0) << range;
    QTest::newRow("tomorrow") << daysFromToday(1) << range;
}

// Refused as every date field refuses: a beep, the message, the focus in the field, which
// keeps the text, and nothing written.
void TestMakeDays::textThatIsNoDateIsRefused()
{
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    fx = test::Fixture::empty("INSERT INTO Journal (Date) VALUES ('2026-01-01');\n");
    auto* w = open();
    // Focus starts on Go so the test can show that a refusal moves it back to the field.
    w->pbGo->setFocus();
    go(w, text);
    // The beep comes before the message, and no other event is recorded.
    QCOMPARE(sink->take(), (QStringList{"beep", "msg:" + refusal}));
    QCOMPARE(QApplication::focusWidget(), w->tfDate);
    QCOMPARE(w->tfDate->text(), text);
    // The one existing row is unchanged, so nothing was written.
    QCOMPARE(fx->rows("Select Date from Journal"), QStringList{"2026-01-01"});
}

void TestMakeDays::moreThanAYearAsksFirst_data()
{
    QTest::addColumn<int>("yearsBack");       // the start day: this many years before today ...
    QTest::addColumn<int>("daysMore");        // ... and this many days earlier still
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("yes");
    // Exactly a year back is not asked. One more day, or twenty years, asks first.
    QTest::newRow("a year exactly: not asked") << 1 << 0 << false << false;
    QTest::newRow("a year and a day: No adds nothing") << 1 << 1 << true << false;
    QTest::newRow("a year and a day: Yes adds them") << 1 << 1 << true << true;
    QTest::newRow("two decades: No") << 20 << 0 << true << false;
}

void TestMakeDays::moreThanAYearAsksFirst()
{
    QFETCH(int, yearsBack);
    QFETCH(int, daysMore);
    QFETCH(bool, asked);
    QFETCH(bool, yes);
    fx = test::Fixture::empty();
    auto* w = open();
    XDate start = XDate::today();
    // The start date is shifted by years first and then by days. For example, 1 year and 1 day
    // gives the day before the same date last year.
    start.setYear(start.Year() - yearsBack);
    start.setDay(start.Day() - daysMore);
    sink->answers.push_back(yes);
    go(w, start.SQLDate());
    // A run covers start through yesterday, so its row count equals the days between start and
    // today.
    const qint64 days = XDate::daysBetween(start, XDate::today());
    const QString question = "question:This will add the days from " + start.SQLDate() + " to " + daysFromToday(-1)
        + " to the Journal, more than a year. Do you want to add them?";
    if (!asked)
        QCOMPARE(sink->take(), QStringList{kAllDone});
    else if (yes)
        QCOMPARE(sink->take(), (QStringList{question, kAllDone}));
    else
        QCOMPARE(sink->take(), QStringList{question});
    // Rows are written only when no question was asked or the answer was Yes. Otherwise the
    // journal stays empty.
    QCOMPARE(fx->value("Select count(*) from Journal").toLongLong(), !asked || yes ? days : 0);
}

void TestMakeDays::pickWritesTheChosenDay()
{
    fx = test::Fixture::empty();
    auto* w = open();
    QString opensOn;
    int startYear = 0, endYear = 0;
    // The callback runs in place of the user with the open picker. It records the picker's year
    // range and its opening day, then picks year 2015, list index 2 (the third month) and day 5.
    // That gives 2015-03-05.
    sink->onModal = [&](QDialog* d) {
        auto* p = static_cast<CalendarPicker*>(d);
        startYear = p->StartYear();
        endYear = p->EndYear();
        opensOn = p->selectedDate().SQLDate();
        p->YearPopup()->setCurrentText("2015");
        p->MonthPopup()->setListIndex(2);
        p->pickDay(5);
        // Returning 1 accepts the pick.
        return 1;
    };
    w->pbPickDate->click();
    QCOMPARE(sink->take(), QStringList{"modal:Pick Date"});
    // The picker offers years from 2000 through the current year.
    QCOMPARE(startYear, 2000);
    QCOMPARE(endYear, XDate().Year());
    // Only the first eight characters, YYYY-MM-, are compared, so the picker opens on the current
    // month whatever its day.
    QCOMPARE(opensOn.left(8), XDate().SQLDate().left(8) );
    QCOMPARE(w->tfDate->text(), QString("2015-03-05"));
    // Picking only fills the field and writes no journal row.
    QCOMPARE(fx->value("Select count(*) from Journal"), QString("0"));

    // The next pick opens on the month of this one; closing without a pick gives its first day.
    sink->onModal = [&](QDialog* d) {
        opensOn = static_cast<CalendarPicker*>(d)->selectedDate().SQLDate();
        // Returning 0 closes the picker without a pick. The field then takes the first day of the
        // month the picker opened on, 2015-03-01.
        return 0;
    };
    w->pbPickDate->click();
    QCOMPARE(opensOn, QString("2015-03-01"));
    QCOMPARE(w->tfDate->text(), QString("2015-03-01"));
}

void TestMakeDays::failedConnection()
{
    fx = test::Fixture::empty();
    // The database path is set to a file that does not exist in the fixture's folder.
    code::DBFile = fx->folder() + "/missing.sqlite";
    auto* w = open();
    // A failed connection is reported once when the window opens, and the window still opens.
    QCOMPARE(sink->take(), QStringList{"msg:Can't open Corvella.sqlite database file."});
    QVERIFY(w->isOpen());
    go(w, daysFromToday(-3));
    // Go on a window without a connection reports only the general error message.
    QCOMPARE(sink->take(), QStringList{"msg:Something went wrong in MakeDays.pbGo.Action()."});
}

void TestMakeDays::screenshot()
{
    // This test uses the supplied fixture rather than an empty one.
    fx = test::Fixture::supplied();
    auto* w = open();
    w->tfDate->setText("2026-06-01");
    // settle() runs before the capture so the typed date is laid out and painted.
    test::settle();
    test::saveShot(w, "corvella-makedays.png");
}

QTEST_MAIN(TestMakeDays)
#include "tst_makedays.moc"
