// The Settings window: showing the in-memory settings without writing anything, saving
// each change to the Settings row and to its copy in module code, the journal column
// titles, Help, and the fixed layout with its one-time adjustment.
#include <QtTest>

#include "TestSupport.h"
#include "journal/Settings.h"
#include "store/Shared.h"

#include <QMdiSubWindow>
#include <sqlite3.h>

using namespace corvella;

namespace {

// This is the single Settings row most tests start from. The values loadCopies() sets match it,
// and SendChartsToBrowser is stored as the text 'True'.
const QString kSettingsRow = QStringLiteral(
    "INSERT INTO Settings (ShowQuickStart, FirstRun, SampleMode, SendChartsToBrowser, StiffThreshold, TipAppThreshold, "
    "TipCashThreshold, TipAppTotalOrAve, TipCashTotalOrAve, PostmatesFee, PostmatesHistoricalDeposits, "
    "PostmatesHistoricalDeliveries) VALUES (0, 0, 0, 'True', 1.0, 5.0, 3.0, 'ave', 'total', 2.0, 6184.52, 612);\n");
// This is the single Journal_Prefs row, with one title for each of the ten journal columns.
const QString kPrefsRow = QStringLiteral(
    "INSERT INTO Journal_Prefs (Column1, Column2, Column3, Column4, Column5, Column6, Column7, Column8, Column9, Column10) "
    "VALUES ('Start', 'End', 'Miles', 'Orders', 'Declined', 'Zone', 'Weather', 'Gas', 'Tolls', 'Parking');\n");

const QString kAllColumns = QStringLiteral(
    "Select SendChartsToBrowser, StiffThreshold, TipAppThreshold, TipCashThreshold, TipAppTotalOrAve, TipCashTotalOrAve, "
    "PostmatesFee, PostmatesHistoricalDeposits, PostmatesHistoricalDeliveries from Settings");

// The copies as the shell loads them from kSettingsRow.
void loadCopies()
{
    // The window shows these in-memory copies, not the row. So tests call this before open(), and
    // the copies are what each save must keep in step with the row.
    code::SendChartsToBrowser = true;
    code::StiffThreshold = 1;
    code::TipAppThreshold = 5;
    code::TipCashThreshold = 3;
    code::TipAppTotalOrAve = "ave";
    code::TipCashTotalOrAve = "total";
    code::PostmatesFee = 2;
    code::PostmatesHistoricalDeposits = 6184.52;
    code::PostmatesHistoricalDeliveries = 612;
}

// Maps a numeric column name to its in-memory copy as a double. Any name not listed falls through
// to the deliveries count, converted from its integer type.
double copyOf(const QString& column)
{
    if (column == "StiffThreshold")
        return code::StiffThreshold;
    if (column == "TipAppThreshold")
        return code::TipAppThreshold;
    if (column == "TipCashThreshold")
        return code::TipCashThreshold;
    if (column == "PostmatesFee")
        return code::PostmatesFee;
    if (column == "PostmatesHistoricalDeposits")
        return code::PostmatesHistoricalDeposits;
    return double(code::PostmatesHistoricalDeliveries);
}

} // namespace

// Each slot builds its own fixture, and most load the copies before opening the one Settings
// window. cleanup() closes every window and drops the fixture between tests.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void builtAsDesigned();
    void opensOnTheCopiesAndWritesNothing_data();
    void opensOnTheCopiesAndWritesNothing();
    void valueFieldsOpenOnTheirNumbers_data();
    void valueFieldsOpenOnTheirNumbers();
    void typedValuesAreSaved_data();
    void typedValuesAreSaved();
    void typingSavesEachCharacter();
    void checkBoxAndRadioPairs();
    void journalTitles();
    void refusedValueIsSaidOnceAndKept_data();
    void refusedValueIsSaidOnceAndKept();
    void noRowsToWrite();
    void failedConnection();
    void helpAndReopening();
    void screenshots();

private:
    // sink is null until the first open(), which hands it to openSingle.
    Settings* open();
    // This holds what the window says as prefixed strings: messages, and the help "url:" entry.
    test::RecordingSink* sink = nullptr;
    // This is the database file for the current test. It is replaced in each test and reset in
    // cleanup.
    std::unique_ptr<test::Fixture> fx;
};

void TestSettings::initTestCase()
{
    // The frame is shown once, at 1200 by 800, for every test in this class.
    test::showFrame(1200, 800);
}

void TestSettings::cleanup()
{
    // Windows are closed first, while the fixture's file still exists, and only then is the
    // fixture dropped.
    test::closeAllWindows();
    fx.reset();
}

Settings* TestSettings::open()
{
    return test::openSingle<Settings>(sink);
}

void TestSettings::builtAsDesigned()
{
    // A window just built, before its Open handler.
    Settings s;
    // The window is constructed here without being opened, so these checks see only what
    // construction sets.
    QCOMPARE(s.Title(), QString("Settings"));
    QCOMPARE(s.minimumSize(), QSize(600, 400));
    QCOMPARE(s.maximumSize(), QSize(600, 400));
    // DoneLoading becomes true only once the window has been opened, as the next test checks.
    QVERIFY(!s.DoneLoading);
    QVERIFY(!s.cbSendChartsToBrowser->isChecked());
    for (auto* rb : s.findChildren<QRadioButton*>())
        QVERIFY(!rb->isChecked());
    QCOMPARE(s.tfTipAppThreshold->text(), QString());
    QCOMPARE(s.tfTipCashThreshold->text(), QString());
    // Before any value is loaded, the money fields show 0.00 in their display format and the count
    // shows 0. The two threshold fields are empty.
    QCOMPARE(s.tfStiff->text(), QString("0.00"));
    QCOMPARE(s.tfDeposits->text(), QString("0.00"));
    QCOMPARE(s.tfPostmatesFee->text(), QString("0.00"));
    QCOMPARE(s.tfDeliveries->text(), QString("0"));
    QCOMPARE(s.TabPanel1->count(), 3);
    QCOMPARE(s.TabPanel1->tabText(0), QString("Misc"));
    QCOMPARE(s.TabPanel1->tabText(1), QString("Misc 2"));
    QCOMPARE(s.TabPanel1->tabText(2), QString("Journal"));
    QCOMPARE(s.TabPanel1->currentIndex(), 0);
    // Labels Label7 through Label16 title the fields tfColumn1 through tfColumn10, so field i goes
    // with label i+6.
    for (int i = 1; i <= 10; ++i) {
        auto* f = s.findChild<TextField*>(QString("tfColumn%1").arg(i));
        QVERIFY(f);
        QCOMPARE(f->text(), QString());
        QCOMPARE(s.findChild<Label*>(QString("Label%1").arg(i + 6))->text(), QString("Column %1:").arg(i));
    }
    // Every control the window is made of, by name.
    for (const char* name : {"TabPanel1", "gbCharts", "cbSendChartsToBrowser", "Label1", "gbStiff", "Label2", "lbStiff",
                             "tfStiff", "GroupBox2", "Label17", "pbSaveColumnTitles", "GroupBox1", "Label6",
                             "tfDeliveries", "tfDeposits", "lbDeposits1", "lbDeposits", "pbHelpPMTotals", "gbAces",
                             "Label18", "Label19", "tfTipAppThreshold", "tfTipCashThreshold", "lbApplyAll",
                             "lbApplyCash", "Canvas1", "rbTipAppAverage", "rbTipAppTotal", "Canvas2",
                             "rbTipCashAverage", "rbTipCashTotal", "gbPMFee", "lbFee", "tfPostmatesFee", "Label5"})
        QVERIFY2(s.findChild<QWidget*>(name), name);
    QCOMPARE(s.lbStiff->text(), QString("A stiff is someone who tips this much or less:"));
    QCOMPARE(s.lbFee->text(), QString("Postmates charges this much on each deposit:"));
    QCOMPARE(s.gbAces->title(), QString("Ace Threshold"));
    QCOMPARE(s.GroupBox1->title(), QString("Postmates Historical Totals"));
    // Each radio pair sits in its own canvas. Qt's auto-exclusive radio buttons then act only
    // among siblings, so choosing in one pair leaves the other pair alone.
    QCOMPARE(s.rbTipAppTotal->parentWidget(), s.Canvas1);
    QCOMPARE(s.rbTipCashAverage->parentWidget(), s.Canvas2);
    QCOMPARE(s.pbSaveColumnTitles->text(), QString("Save"));
}

void TestSettings::opensOnTheCopiesAndWritesNothing_data()
{
    QTest::addColumn<QString>("appMode");
    QTest::addColumn<QString>("cashMode");
    QTest::addColumn<bool>("appAverage");
    QTest::addColumn<bool>("cashAverage");
    // A mode that reads "ave" in any letter case checks Average. Anything else, including empty
    // and "median", checks Total.
    QTest::newRow("ave / total") << "ave" << "total" << true << false;
    QTest::newRow("total / ave") << "total" << "ave" << false << true;
    QTest::newRow("empty / other") << "" << "median" << false << false;
    QTest::newRow("capitals") << "AVE" << "Ave" << true << true;
}

void TestSettings::opensOnTheCopiesAndWritesNothing()
{
    QFETCH(QString, appMode);
    QFETCH(QString, cashMode);
    QFETCH(bool, appAverage);
    QFETCH(bool, cashAverage);
    fx = test::Fixture::empty(kSettingsRow + kPrefsRow);
    loadCopies();
    code::TipAppTotalOrAve = appMode;
    code::TipCashTotalOrAve = cashMode;
    // Different in the row, so that any write while opening would show.
    fx->exec("Update Settings Set TipAppTotalOrAve='x', TipCashTotalOrAve='y', StiffThreshold=-9, SendChartsToBrowser='z'");
    const QStringList before = fx->rows("Select * from Settings");
    auto* w = open();
    QVERIFY(sink->events.isEmpty());
    // Opening ends with DoneLoading set.
    QVERIFY(w->DoneLoading);
    QCOMPARE(fx->rows("Select * from Settings"), before);
    // The box is checked from the copy, even though the row now holds 'z'.
    QVERIFY(w->cbSendChartsToBrowser->isChecked());
    QCOMPARE(w->rbTipAppAverage->isChecked(), appAverage);
    QCOMPARE(w->rbTipAppTotal->isChecked(), !appAverage);
    QCOMPARE(w->rbTipCashAverage->isChecked(), cashAverage);
    QCOMPARE(w->rbTipCashTotal->isChecked(), !cashAverage);
    QCOMPARE(w->tfTipAppThreshold->text(), QString("5"));
    QCOMPARE(w->tfTipCashThreshold->text(), QString("3"));
    QCOMPARE(w->tfStiff->text(), QString("1.00"));
    QCOMPARE(w->tfPostmatesFee->text(), QString("2.00"));
    // The deposits copy 6184.52 is shown with a thousands separator and two decimals.
    QCOMPARE(w->tfDeposits->text(), QString("6,184.52"));
    QCOMPARE(w->tfDeliveries->text(), QString("612"));
    QCOMPARE(w->findChild<TextField*>("tfColumn1")->text(), QString("Start"));
    QCOMPARE(w->findChild<TextField*>("tfColumn10")->text(), QString("Parking"));
    // The copies are untouched by opening.
    QCOMPARE(code::TipAppTotalOrAve, appMode);
    QCOMPARE(code::StiffThreshold, 1.0);
}

void TestSettings::valueFieldsOpenOnTheirNumbers_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("typable");    // the field takes the number when typed
    // Through the display format where its text is the same number; otherwise the plain
    // number, never another one (the formats have no minus sign and two decimals at most).
    // A negative fee or count, stored before, opens as it is but can no longer be typed.
    QTest::newRow("stiff") << "tfStiff" << 1.5 << "1.50" << true;
    // The display formats have no minus sign, so -1.5 is shown as the plain number.
    QTest::newRow("stiff negative") << "tfStiff" << -1.5 << "-1.5" << true;
    // 0.125 has three decimals, so it too is shown plain rather than rounded to 0.13.
    QTest::newRow("stiff three decimals") << "tfStiff" << 0.125 << "0.125" << true;
    QTest::newRow("fee") << "tfPostmatesFee" << 2.0 << "2.00" << true;
    QTest::newRow("fee negative") << "tfPostmatesFee" << -0.5 << "-0.5" << false;
    QTest::newRow("deposits") << "tfDeposits" << 1234567.5 << "1,234,567.50" << true;
    QTest::newRow("deposits negative") << "tfDeposits" << -20.0 << "-20" << true;
    QTest::newRow("deliveries") << "tfDeliveries" << 12345.0 << "12,345" << true;
    QTest::newRow("deliveries negative") << "tfDeliveries" << -3.0 << "-3" << false;
}

void TestSettings::valueFieldsOpenOnTheirNumbers()
{
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(QString, shown);
    QFETCH(bool, typable);
    fx = test::Fixture::empty(kSettingsRow);
    loadCopies();
    // Only the copy for the field under test changes; the other copies keep loadCopies' values.
    if (field == "tfStiff")
        code::StiffThreshold = value;
    else if (field == "tfPostmatesFee")
        code::PostmatesFee = value;
    else if (field == "tfDeposits")
        code::PostmatesHistoricalDeposits = value;
    else
        code::PostmatesHistoricalDeliveries = qint64(value);
    auto* w = open();
    auto* f = w->findChild<TextField*>(field);
    QCOMPARE(f->text(), shown);
    if (!typable)
        return;
    // A character typed and taken back stores the number the field opened on.
    f->end(false);
    QTest::keyClick(f, Qt::Key_0);
    QTest::keyClick(f, Qt::Key_Backspace);
    const QString column = field == "tfStiff"          ? "StiffThreshold"
                           : field == "tfPostmatesFee" ? "PostmatesFee"
                           : field == "tfDeposits"     ? "PostmatesHistoricalDeposits"
                                                       : "PostmatesHistoricalDeliveries";
    // The row and the copy both hold exactly the opened value, so the display format lost nothing.
    QCOMPARE(fx->value("Select " + column + " from Settings").toDouble(), value);
    QCOMPARE(copyOf(column), value);
    QVERIFY(sink->events.isEmpty());
}

void TestSettings::typedValuesAreSaved_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("copy");
    QTest::newRow("all tips threshold") << "tfTipAppThreshold" << "TipAppThreshold" << "7.25" << "7.25" << 7.25;
    // Stored values read back as SQLite prints a REAL: typed "2" reads "2.0". A cleared field or
    // text that is no number stores 0.0.
    QTest::newRow("cash tips threshold") << "tfTipCashThreshold" << "TipCashThreshold" << "2" << "2.0" << 2.0;
    QTest::newRow("stiff cleared") << "tfStiff" << "StiffThreshold" << "" << "0.0" << 0.0;
    QTest::newRow("stiff no number") << "tfStiff" << "StiffThreshold" << "none" << "0.0" << 0.0;
    QTest::newRow("stiff negative") << "tfStiff" << "StiffThreshold" << "-1.5" << "-1.5" << -1.5;
    QTest::newRow("fee") << "tfPostmatesFee" << "PostmatesFee" << "2.50" << "2.5" << 2.5;
    // The thousands separator is dropped before saving, so "12,345.67" stores 12345.67.
    QTest::newRow("deposits grouped") << "tfDeposits" << "PostmatesHistoricalDeposits" << "12,345.67" << "12345.67" << 12345.67;
    QTest::newRow("deliveries") << "tfDeliveries" << "PostmatesHistoricalDeliveries" << "700" << "700" << 700.0;
}

void TestSettings::typedValuesAreSaved()
{
    QFETCH(QString, field);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(double, copy);
    fx = test::Fixture::empty(kSettingsRow + kPrefsRow);
    loadCopies();
    auto* w = open();
    auto* f = w->findChild<TextField*>(field);
    QVERIFY(f);
    // The old text is selected and deleted before typing, so the saved value comes only from the
    // typed characters.
    f->selectAll();
    f->del();
    QTest::keyClicks(f, typed);
    // The column holds the typed value right away, with no separate save step.
    QCOMPARE(fx->value("Select " + column + " from Settings"), stored);
    QCOMPARE(copyOf(column), copy);
    QVERIFY(sink->events.isEmpty());
    // The other settings keep their values.
    QCOMPARE(fx->value("Select count(*) from Settings where SendChartsToBrowser='True' and TipAppTotalOrAve='ave'"),
             QString("1"));
}

void TestSettings::typingSavesEachCharacter()
{
    fx = test::Fixture::empty(kSettingsRow);
    loadCopies();
    auto* w = open();
    // The table and trigger are created after opening, so only the writes caused by typing are
    // recorded.
    fx->exec("CREATE TABLE Seen (Value REAL)");
    fx->exec("CREATE TRIGGER seen AFTER UPDATE OF StiffThreshold ON Settings BEGIN INSERT INTO Seen VALUES (new.StiffThreshold); END");
    w->tfStiff->selectAll();
    w->tfStiff->del();
    QTest::keyClicks(w->tfStiff, "12.5");
    // Each change is written (and committed, or the trigger's rows would not be readable here).
    QCOMPARE(fx->rows("Select Value from Seen"), (QStringList{"0.0", "1.0", "12.0", "12.0", "12.5"}));
    QCOMPARE(code::StiffThreshold, 12.5);
}

void TestSettings::checkBoxAndRadioPairs()
{
    fx = test::Fixture::empty(kSettingsRow);
    loadCopies();
    auto* w = open();
    w->cbSendChartsToBrowser->click();
    // The box is stored as the text True or False, not as a number, which the typeof check
    // confirms.
    QCOMPARE(fx->value("Select SendChartsToBrowser from Settings"), QString("False"));
    QCOMPARE(fx->value("Select typeof(SendChartsToBrowser) from Settings"), QString("text"));
    QVERIFY(!code::SendChartsToBrowser);
    w->cbSendChartsToBrowser->click();
    QCOMPARE(fx->value("Select SendChartsToBrowser from Settings"), QString("True"));
    QVERIFY(code::SendChartsToBrowser);

    // All tips: Average to Total; the cash pair does not change.
    QVERIFY(w->rbTipAppAverage->isChecked());
    w->rbTipAppTotal->click();
    QVERIFY(!w->rbTipAppAverage->isChecked());
    QVERIFY(w->rbTipCashTotal->isChecked());
    // Concatenating both choices in one query shows the cash pair unchanged.
    QCOMPARE(fx->value("Select TipAppTotalOrAve || '/' || TipCashTotalOrAve from Settings"), QString("total/total"));
    QCOMPARE(code::TipAppTotalOrAve, QString("total"));
    // Cash: Total to Average; the all-tips pair keeps its choice.
    w->rbTipCashAverage->click();
    QVERIFY(w->rbTipAppTotal->isChecked());
    QCOMPARE(fx->value("Select TipAppTotalOrAve || '/' || TipCashTotalOrAve from Settings"), QString("total/ave"));
    QCOMPARE(code::TipCashTotalOrAve, QString("ave"));
    w->rbTipAppAverage->click();
    QCOMPARE(fx->value("Select TipAppTotalOrAve from Settings"), QString("ave"));
    QCOMPARE(code::TipAppTotalOrAve, QString("ave"));
    QVERIFY(sink->events.isEmpty());
}

void TestSettings::journalTitles()
{
    fx = test::Fixture::empty(kSettingsRow + kPrefsRow);
    auto* w = open();
    // The Journal tab is brought to the front before editing its fields.
    w->TabPanel1->setCurrentIndex(2);
    auto* second = w->findChild<TextField*>("tfColumn2");
    second->selectAll();
    // The second title is cleared, and it is saved as an empty value.
    second->del();
    auto* third = w->findChild<TextField*>("tfColumn3");
    third->selectAll();
    // The apostrophe and the markup are saved and read back just as typed.
    QTest::keyClicks(third, "Miles (it's <b>km</b>)");
    // Typing alone stores nothing.
    QCOMPARE(fx->value("Select Column3 from Journal_Prefs"), QString("Miles"));
    w->pbSaveColumnTitles->click();
    // Save writes all ten titles to the one row, the empty second title included.
    QCOMPARE(fx->rows("Select * from Journal_Prefs"),
             QStringList{"Start||Miles (it's <b>km</b>)|Orders|Declined|Zone|Weather|Gas|Tolls|Parking"});
    QVERIFY(sink->events.isEmpty());

    // Titles the database refuses are said with the reason, and nothing of them is written.
    fx->exec("CREATE TRIGGER refuse BEFORE UPDATE ON Journal_Prefs BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Selecting before typing replaces the whole old title.
    third->selectAll();
    QTest::keyClicks(third, "Kilometres");
    w->pbSaveColumnTitles->click();
    QCOMPARE(sink->take(),
             QStringList{"msg:The journal column titles could not be saved: the change breaks a rule of the database."});
    // The earlier saved title is still there.
    QCOMPARE(fx->value("Select Column3 from Journal_Prefs"), QString("Miles (it's <b>km</b>)"));
}

// A keystroke whose write the database refuses is said once, with the reason; the field
// shows the kept value again, so the field, the row and the copy in memory agree, and the
// next keystroke saves once the cause is gone.
void TestSettings::refusedValueIsSaidOnceAndKept_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("kept");
    // Each fault comes with the message it produces. kept is the field's text for the copy, in the
    // display format.
    QTest::newRow("trigger aborts") << "tfStiff" << "trigger"
                                    << "The stiff threshold could not be saved: the change breaks a rule of the database."
                                    << "1.00";
    QTest::newRow("write lock held") << "tfPostmatesFee" << "lock"
                                     << "The Postmates fee could not be saved: the database is busy (another program is "
                                        "using it)."
                                     << "2.00";
    QTest::newRow("table renamed") << "tfDeliveries" << "rename"
                                   << "The Postmates historical deliveries could not be saved: the database does not hold "
                                      "the tables and columns this program needs."
                                   << "612";
    QTest::newRow("read-only") << "tfTipAppThreshold" << "readonly"
                               << "The all tips threshold could not be saved: the database is read-only." << "5";
}

void TestSettings::refusedValueIsSaidOnceAndKept()
{
    QFETCH(QString, field);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(QString, kept);
    fx = test::Fixture::empty(kSettingsRow + kPrefsRow);
    loadCopies();
    auto* w = open();
    auto* f = w->findChild<TextField*>(field);
    const QString column = f->objectName() == "tfStiff"          ? "StiffThreshold"
                           : f->objectName() == "tfPostmatesFee" ? "PostmatesFee"
                           : f->objectName() == "tfDeliveries"   ? "PostmatesHistoricalDeliveries"
                                                                 : "TipAppThreshold";
    const QString before = fx->value("Select " + column + " from Settings");
    const double copy = copyOf(column);
    // A second connection is needed only to hold the write lock in the lock case.
    Database other;
    QVERIFY(other.Connect(fx->path()));
    if (fault == "trigger")
        fx->exec("CREATE TRIGGER no BEFORE UPDATE ON Settings BEGIN SELECT RAISE(ABORT, 'no'); END");
    else if (fault == "lock") {
        // The other connection holds the write lock. A busy timeout of 0 on the window's handle
        // makes its write fail at once instead of waiting.
        other.SQLExecute("BEGIN IMMEDIATE");
        sqlite3_busy_timeout(w->db.handle(), 0);
    } else if (fault == "rename")
        fx->exec("ALTER TABLE Settings RENAME TO Kept");
    else
        w->db.SQLExecute("PRAGMA query_only=1");

    // One keystroke at the end of the text gives one failed write and exactly one message.
    QTest::keyClick(f, Qt::Key_End);
    QTest::keyClicks(f, "7");
    QCOMPARE(sink->take(), QStringList{"msg:" + message});
    // The field returns to the kept text, and the copy keeps its value.
    QCOMPARE(f->text(), kept);
    QCOMPARE(copyOf(column), copy);

    // The lock is released, and each fault's cause is then removed.
    other.Rollback();
    if (fault == "trigger")
        fx->exec("DROP TRIGGER no");
    else if (fault == "rename")
        fx->exec("ALTER TABLE Kept RENAME TO Settings");
    else
        w->db.SQLExecute("PRAGMA query_only=0");
    // The row still holds its value from before the refused keystroke.
    QCOMPARE(fx->value("Select " + column + " from Settings"), before);
    QTest::keyClick(f, Qt::Key_End);
    QTest::keyClicks(f, "7");
    // The next keystroke saves. For example, the stiff field "1.00" becomes "1.007" and its copy
    // becomes 1.007, while deliveries "612" becomes "6127".
    QCOMPARE(f->text(), kept + "7");
    QCOMPARE(copyOf(column), (kept + "7").toDouble());
    QVERIFY(sink->events.isEmpty());
}

void TestSettings::noRowsToWrite()
{
    // Neither single row exists: the titles open empty, Save does nothing, and a setting
    // is not inserted; the copies keep their values.
    fx = test::Fixture::empty();
    loadCopies();
    auto* w = open();
    QVERIFY(sink->events.isEmpty());
    QCOMPARE(w->findChild<TextField*>("tfColumn1")->text(), QString());
    // Save is clicked with a title filled in, but no row exists to update, and nothing is said.
    w->findChild<TextField*>("tfColumn1")->setText("Start");
    w->pbSaveColumnTitles->click();
    QVERIFY(sink->events.isEmpty());
    QTest::keyClick(w->tfStiff, Qt::Key_End);
    // A keystroke does report the missing record. The field goes back to 1.00 and the copy stays
    // 1.
    QTest::keyClicks(w->tfStiff, "5");
    QCOMPARE(code::StiffThreshold, 1.0);
    QCOMPARE(sink->take(), QStringList{"msg:The stiff threshold could not be saved: the record to change is missing."});
    QCOMPARE(w->tfStiff->text(), QString("1.00"));
    // The radio choice is refused the same way and goes back to Average.
    w->rbTipAppTotal->click();
    QCOMPARE(sink->take(),
             QStringList{"msg:The choice for the all tips threshold could not be saved: the record to change is missing."});
    QCOMPARE(code::TipAppTotalOrAve, QString("ave"));
    QVERIFY(w->rbTipAppAverage->isChecked());
    // Neither table gained a row, so saving never inserts one.
    QCOMPARE(fx->value("Select count(*) from Settings"), QString("0"));
    QCOMPARE(fx->value("Select count(*) from Journal_Prefs"), QString("0"));
}

void TestSettings::failedConnection()
{
    fx = test::Fixture::empty(kSettingsRow + kPrefsRow);
    loadCopies();
    // The database path is set to a file that does not exist, so the window opens without a
    // connection.
    code::DBFile = fx->folder() + "/missing.sqlite";
    auto* w = open();
    QCOMPARE(sink->take(), QStringList{"msg:Can't open Corvella.sqlite database file."});
    // The controls show the copies; the titles stay empty.
    QVERIFY(w->cbSendChartsToBrowser->isChecked());
    QCOMPARE(w->tfStiff->text(), QString("1.00"));
    QCOMPARE(w->findChild<TextField*>("tfColumn1")->text(), QString());
    const QString cantOpen = " could not be saved: the file cannot be opened.";
    // Each change is refused with "the file cannot be opened". The control and the copy go back to
    // their earlier values.
    w->cbSendChartsToBrowser->click();
    QCOMPARE(sink->take(), QStringList{"msg:The chart setting" + cantOpen});
    QVERIFY(code::SendChartsToBrowser);
    QVERIFY(w->cbSendChartsToBrowser->isChecked());
    w->rbTipCashAverage->click();
    QCOMPARE(sink->take(), QStringList{"msg:The choice for the cash tips threshold" + cantOpen});
    QCOMPARE(code::TipCashTotalOrAve, QString("total"));
    QVERIFY(w->rbTipCashTotal->isChecked());
    // Typing here is refused too, and the field goes back to "2.00".
    QTest::keyClicks(w->tfPostmatesFee, "9");
    QCOMPARE(sink->take(), QStringList{"msg:The Postmates fee could not be saved: the file cannot be opened."});
    QCOMPARE(code::PostmatesFee, 2.0);
    QCOMPARE(w->tfPostmatesFee->text(), QString("2.00"));
    // Save on the titles says nothing when there is no connection.
    w->pbSaveColumnTitles->click();
    QVERIFY(sink->events.isEmpty());
}

void TestSettings::helpAndReopening()
{
    fx = test::Fixture::empty(kSettingsRow + kPrefsRow);
    loadCopies();
    auto* w = open();
    // Help records one url event with the help page for the historical totals.
    w->pbHelpPMTotals->click();
    QCOMPARE(sink->take(),
             QStringList{"url:https://help.corvella.app/corvella/docs/settings#postmates-historical-totals"});

    // AdjustForMac moved these once: the stiff field 35 to the right of its design place.
    const int stiffLeft = w->tfStiff->x();
    const int feeLeft = w->tfPostmatesFee->x();
    const QRect canvas = w->Canvas1->geometry();
    // A window that is only constructed keeps the design positions, so it serves as the baseline
    // for the offsets.
    Settings designed;
    QCOMPARE(stiffLeft, designed.tfStiff->x() + 35);
    QCOMPARE(feeLeft, designed.tfPostmatesFee->x() + 35);
    // The two labels widen by the same 35 that their fields moved.
    QCOMPARE(w->lbStiff->width(), designed.lbStiff->width() + 35);
    QCOMPARE(w->lbFee->width(), designed.lbFee->width() + 35);
    // The threshold fields and their labels move 15 to the right.
    QCOMPARE(w->tfTipAppThreshold->x(), designed.tfTipAppThreshold->x() + 15);
    QCOMPARE(w->lbApplyCash->x(), designed.lbApplyCash->x() + 15);
    // Both canvases move 20 right and 1 down. The help button moves 1 up, and the stiff field
    // keeps its height.
    QCOMPARE(canvas.topLeft(), designed.Canvas1->pos() + QPoint(20, 1));
    QCOMPARE(w->Canvas2->pos(), designed.Canvas2->pos() + QPoint(20, 1));
    QCOMPARE(w->pbHelpPMTotals->y(), designed.pbHelpPMTotals->y() - 1);
    QCOMPARE(w->tfStiff->y(), designed.tfStiff->y());

    // The menu command again: the same window, its tab and typed text kept, nothing moved twice.
    w->TabPanel1->setCurrentIndex(2);
    w->findChild<TextField*>("tfColumn4")->setText("typed");
    // The menu command returns the same window, and the tab, text and positions are unchanged, so
    // nothing moved twice.
    QCOMPARE(Window::instance<Settings>(), w);
    QCOMPARE(w->TabPanel1->currentIndex(), 2);
    QCOMPARE(w->findChild<TextField*>("tfColumn4")->text(), QString("typed"));
    QCOMPARE(w->tfStiff->x(), stiffLeft);
    // The window offers neither a maximize nor a minimize button.
    QVERIFY(!(w->subWindow()->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(w->subWindow()->windowFlags() & Qt::WindowMinimizeButtonHint));

    // Closed and chosen again: the Misc tab and the stored titles; no layout row is kept.
    w->Close();
    // settle() lets the close finish before the window is opened again.
    test::settle();
    w = open();
    // A new window opens on the Misc tab and reloads the stored titles. Its one adjustment gives
    // the same stiff position.
    QCOMPARE(w->TabPanel1->currentIndex(), 0);
    QCOMPARE(w->findChild<TextField*>("tfColumn4")->text(), QString("Orders"));
    QCOMPARE(w->tfStiff->x(), stiffLeft);
    // No WindowPositions row is written for this window.
    QCOMPARE(fx->value("Select count(*) from WindowPositions"), QString("0"));
}

void TestSettings::screenshots()
{
    // Screenshots use the supplied fixture and the usual copies.
    fx = test::Fixture::supplied();
    loadCopies();
    auto* w = open();
    QVERIFY(sink->events.isEmpty());
    // Each of the three tabs is shown, settled and captured in turn.
    for (int tab = 0; tab < 3; ++tab) {
        w->TabPanel1->setCurrentIndex(tab);
        test::settle();
        test::saveShot(w, QString("corvella-settings-%1.png").arg(tab));
    }
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
