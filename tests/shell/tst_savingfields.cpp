// Every field that saves a number, a date or a time, driven as a driver types into it:
// what reads is stored exactly (with its sign where the field takes one), and what does
// not is refused with a beep and a message naming the field, nothing written, the form
// keeping the typed text and the focus in the field (a Journal cell keeps the typed text
// for correcting).
#include <QtTest>

#include "../support/TestSupport.h"
#include "accounting/Bonuses.h"
#include "accounting/DepositTracker.h"
#include "accounting/Deposits.h"
#include "accounting/EnterDeposit.h"
#include "deliveries/DeliveryEntry.h"
#include "expenses/Expenses.h"
#include "journal/Journal.h"
#include "journal/Settings.h"
#include "reference/Apps.h"
#include "platform/Controls.h"
#include "platform/Frame.h"
#include "platform/XDate.h"
#include "store/Shared.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>

using namespace corvella;
using namespace corvella::test;

namespace {

enum class Kind { Number, Date, Time };

struct Field {
    QString window;     // the window class
    QString control;    // the field's objectName; "hours" is the Journal's hours cell
    QString stored;     // reads what the field stored
    QString table;      // every row of it stays as it was after a refusal
    Kind kind;
    bool negative;      // a leading minus is read
    QString refusal;    // the message for a number that does not read
    bool whole = false; // a count: a fraction is refused
    // An empty value (or blanks alone): the message refusing it, or, when none, what is
    // stored ("" stores the empty text).
    QString emptyRefusal = QString();
    QString emptyStored = QStringLiteral("0");
};

const QString kEnterAmount = QStringLiteral("Please enter an amount.");
const QString kEnterDate = QStringLiteral("Please enter a date.");
// The form a date field asks for, where an empty date is refused as any text of another form.
const QString kDateForm = QStringLiteral("form");

const QList<Field> kFields{
    {"DeliveryEntry", "tfPay", "Select Pay from Delivery", "Delivery", Kind::Number, true,
     "Please enter the pay as a number, such as 7.50."},
    {"DeliveryEntry", "tfTip_App", "Select Tip_App from Delivery", "Delivery", Kind::Number, true,
     "Please enter the tip in app as a number, such as 5.00."},
    {"DeliveryEntry", "tfTip_Cash", "Select Tip_Cash from Delivery", "Delivery", Kind::Number, true,
     "Please enter the tip in cash as a number, such as 5.00."},
    {"DeliveryEntry", "tfDate", "Select Date from Delivery", "Delivery", Kind::Date, false, "", false, kDateForm},
    {"DeliveryEntry", "tfTime", "Select Time from Delivery", "Delivery", Kind::Time, false, "", false, "", ""},
    // A delivery opened from the Deliveries list and saved again.
    {"DeliveryEntry Edit", "tfPay", "Select Pay from Delivery where ID=40", "Delivery", Kind::Number, true,
     "Please enter the pay as a number, such as 7.50."},
    {"DeliveryEntry Edit", "tfDate", "Select Date from Delivery where ID=40", "Delivery", Kind::Date, false, "", false,
     kDateForm},
    {"Bonuses", "tfAmount", "Select Amount from Bonus where ID=1", "Bonus", Kind::Number, true,
     "Please enter the amount as a number, such as 1,250.00.", false, kEnterAmount},
    {"Bonuses", "tfDate", "Select Date from Bonus where ID=1", "Bonus", Kind::Date, false, "", false, kEnterDate},
    {"Deposits", "tfAmount", "Select Amount from Deposit where ID=1", "Deposit", Kind::Number, true,
     "Please enter the amount as a number, such as 1,250.00.", false, kEnterAmount},
    {"Deposits", "tfFee", "Select PostmatesFee from Deposit where ID=1", "Deposit", Kind::Number, false,
     "Please enter the fee as a number of 0 or more, such as 1.50."},
    {"Deposits", "tfDate", "Select Date from Deposit where ID=1", "Deposit", Kind::Date, false, "", false, kEnterDate},
    {"EnterDeposit", "tfAmount", "Select Amount from Deposit", "Deposit", Kind::Number, true,
     "Please enter the amount as a number, such as 1,250.00.", false, kEnterAmount},
    {"EnterDeposit", "tfDate", "Select Date from Deposit", "Deposit", Kind::Date, false, "", false, kDateForm},
    {"Expenses", "tfAmount", "Select Amount from Expense where ID=1", "Expense", Kind::Number, true,
     "Please enter the amount as a number, such as 1,250.00.", false, kEnterAmount},
    {"Expenses", "tfDate", "Select Date from Expense where ID=1", "Expense", Kind::Date, false, "", false, kEnterDate},
    {"Journal", "hours", "Select Hours_Worked from Journal where ID=2", "Journal", Kind::Number, false,
     "Please enter the hours worked as a number of 0 or more, such as 7.5."},
    {"Settings", "tfStiff", "Select StiffThreshold from Settings", "Settings", Kind::Number, true,
     "Please enter the stiff threshold as a number, such as 1.00."},
    {"Settings", "tfTipAppThreshold", "Select TipAppThreshold from Settings", "Settings", Kind::Number, true,
     "Please enter the all tips threshold as a number, such as 5.00."},
    {"Settings", "tfTipCashThreshold", "Select TipCashThreshold from Settings", "Settings", Kind::Number, true,
     "Please enter the cash tips threshold as a number, such as 5.00."},
    {"Settings", "tfPostmatesFee", "Select PostmatesFee from Settings", "Settings", Kind::Number, false,
     "Please enter the Postmates fee as a number of 0 or more, such as 1.50."},
    {"Settings", "tfDeposits", "Select PostmatesHistoricalDeposits from Settings", "Settings", Kind::Number, true,
     "Please enter the historical deposits as a number, such as 1,250.00."},
    {"Settings", "tfDeliveries", "Select PostmatesHistoricalDeliveries from Settings", "Settings", Kind::Number, false,
     "Please enter the historical deliveries as a whole number of 0 or more, such as 1,250.", true},
    // An app's place in the app lists: a whole number, or none (the empty text).
    {"Apps", "tfOrder", "Select ListOrder from App where ID=1", "App", Kind::Number, true,
     "Please enter the order as a whole number, such as 3.", true, "", ""},
};

const QString kApps = "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES "
                      "(1, 'DashGo', 'DG', 1, 'true'), (2, 'Grubby', 'GR', 2, 'true');\n";

QString fixtureSql(const QString& window)
{
    if (window == "DeliveryEntry")
        return kApps
            + "INSERT INTO Building (ID, Name, Address) VALUES (1, 'House', '');\n"
              "INSERT INTO Restaurant (ID, Name, Cuisine_ID) VALUES (11, 'Taco Hut', 1);\n";
    if (window == "DeliveryEntry Edit")
        return fixtureSql("DeliveryEntry")
            + "INSERT INTO Delivery (ID, Date, Time, Name, Building_ID, Restaurant_ID, App_ID, Pay, Tip_App, Tip_Cash, "
              "Tip_Total, Revenue) VALUES (40, '2024-01-02', '1200', 'Kim', 1, 11, 2, 4.5, 1, 0, 1, 5.5);\n";
    if (window == "Bonuses")
        return kApps
            + "INSERT INTO Bonus (ID, Date, Name, App_ID, Amount, Recon, Notes) "
              "VALUES (1, '2026-06-01', 'Peak pay', 1, 10, 0, '');\n";
    if (window == "Deposits")
        return kApps
            + "INSERT INTO Deposit (ID, Date, App_ID, Amount, Recon, PostmatesFee, Notes) "
              "VALUES (1, '2026-06-01', 1, 100, 0, 0.5, '');\n";
    if (window == "EnterDeposit")
        return kApps;
    // The app edited stays first in the list whatever its order: the other has none.
    if (window == "Apps")
        return "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES "
               "(1, 'DashGo', 'DG', 1, 'true'), (2, 'Grubby', 'GR', '', 'true');\n";
    if (window == "Expenses")
        return "INSERT INTO Expense_Category (ID, Name, Description) VALUES (1, 'Fuel', '');\n"
               "INSERT INTO Expense (ID, Date, Name, Amount, Expense_Category_ID, Notes) "
               "VALUES (1, '2026-06-01', 'Gas', 40, 1, '');\n";
    if (window == "Journal") {
        auto day = [](int offset) {
            XDate d = XDate::today();
            d.setDay(d.Day() + offset);
            return d.SQLDate();
        };
        return "INSERT INTO Journal_Prefs (Column1) VALUES ('Miles');\n"
               "INSERT INTO Journal (ID, Date, Hours_Worked) VALUES (1, '" + day(-1) + "', 5), (2, '" + day(0)
            + "', 3);\n";
    }
    return "INSERT INTO Settings (ShowQuickStart, FirstRun, SampleMode, SendChartsToBrowser, StiffThreshold, "
           "TipAppThreshold, TipCashThreshold, TipAppTotalOrAve, TipCashTotalOrAve, PostmatesFee, "
           "PostmatesHistoricalDeposits, PostmatesHistoricalDeliveries) "
           "VALUES (0, 0, 0, 'False', 1.0, 5.0, 3.0, 'total', 'total', 2.0, 6184.52, 612);\n";
}

// Replaces a line field's text by typing, as a driver does.
void retype(QLineEdit* f, const QString& text)
{
    f->setFocus();
    f->selectAll();
    QTest::keyClick(f, Qt::Key_Backspace);
    QTest::keyClicks(f, text);
}

QLineEdit* cellEditor(Journal* w)
{
    for (auto* e : w->theList->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

QString yearsAhead() { return QString::number(XDate::today().Year() + 2) + "-01-01"; }

// The message for a number too large for the field to keep: its name as its other refusal
// gives it, and the range it takes.
QString tooLarge(const Field& f)
{
    const QString what = QRegularExpression("^Please enter the (.+?) as a ").match(f.refusal).captured(1);
    const QString largest = f.whole ? "9,999,999,999,999" : "9,999,999,999,999.99";
    return "Please enter the " + what + (f.whole ? " as a whole number from " : " as a number from ")
        + (f.negative ? "-" + largest : "0") + " to " + largest
        + (f.whole ? "; a larger number is too large to keep exactly." : "; a larger number is too large to keep to the cent.");
}

} // namespace

class TestSavingFields : public QObject {
    Q_OBJECT
    RecordingSink* sink = nullptr;
    std::unique_ptr<Fixture> fx;

private slots:
    void initTestCase() { showFrame(1400, 900); }
    void init()
    {
        sink = installSink();
        code::ResetState();
        QApplication::setActiveWindow(Frame::get());
    }
    void cleanup()
    {
        closeAllWindows();
        fx.reset();
    }

    void typedValueIsStoredExactlyOrRefused_data();
    void typedValueIsStoredExactlyOrRefused();
    void untouchedNumberIsKeptBitForBit_data();
    void untouchedNumberIsKeptBitForBit();
    void settingsClosedOnARefusedText();
    void settingsRefusesOncePerLeaving();

private:
    // Opens the field's window ready to save (the other fields hold good values), types
    // into the field and saves as the window saves; returns the field (null for a cell).
    // Untouched, the field keeps the text it opened with.
    QWidget* typeAndSave(const Field& f, const QString& typed, bool touch = true);
};

void TestSavingFields::typedValueIsStoredExactlyOrRefused_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");    // empty: refused
    QTest::addColumn<QString>("refusal");

    const QString dateForm = "Please enter the date as YYYY-MM-DD, such as " + XDate::today().SQLDate() + ".";
    const QString dateRange = "Please enter a date from 2000-01-01 to " + LatestRecordDate() + ".";
    const QString noDay = "Please enter a real day: 2023-02-29 is not a day of the calendar.";
    const QString timeForm = "Please enter the time as four digits on the 24-hour clock, such as 1731.";

    for (int i = 0; i < kFields.size(); ++i) {
        const Field& f = kFields[i];
        const QByteArray name = (f.window + " " + f.control).toLatin1();
        auto row = [&](const char* inputClass, const QString& typed, const QString& stored, const QString& refusal) {
            QTest::addRow("%s: %s", name.constData(), inputClass) << i << typed << stored << refusal;
        };
        // An empty value, and one of blanks alone, which is the same.
        const QString emptyRefusal = f.emptyRefusal == kDateForm ? dateForm : f.emptyRefusal;
        row("empty", "", emptyRefusal.isEmpty() ? f.emptyStored : "", emptyRefusal);
        row("blanks only", "   ", emptyRefusal.isEmpty() ? f.emptyStored : "", emptyRefusal);
        switch (f.kind) {
        case Kind::Number:
            row("grouped", "1,250.00", "1250", "");
            row("dollar", "$7", "7", "");
            if (f.negative)
                row("negative", "-5.00", "-5", "");
            else
                row("negative", "-5.00", "", f.refusal);
            row("fraction", "12.5", f.whole ? "" : "12.5", f.whole ? f.refusal : "");
            // What a driver may type that still reads.
            row("blanks around", " 12.50 ", f.whole ? "" : "12.5", f.whole ? f.refusal : "");
            row("trailing point", "12.", "12", "");
            row("no whole part", ".50", f.whole ? "" : "0.5", f.whole ? f.refusal : "");
            row("dollar grouped cents", "$99,999.99", f.whole ? "" : "99999.99", f.whole ? f.refusal : "");
            row("zero", "0", "0", "");
            if (f.negative)
                row("minus dollar", "-$5", "-5", "");
            else
                row("minus dollar", "-$5", "", f.refusal);
            row("letters", "abc", "", f.refusal);
            row("groups of one", "1,2,3", "", f.refusal);
            row("two points", "12.3.4", "", f.refusal);
            row("exponent", "1e400", "", f.refusal);
            // A number too large to keep is told so, with the range the field takes.
            row("four hundred nines", QString(400, u'9'), "", tooLarge(f));
            row("ten trillion", "10,000,000,000,000", "", tooLarge(f));
            row("minus ten trillion", "-10,000,000,000,000", "", f.negative ? tooLarge(f) : f.refusal);
            // The largest number kept (a delivery's total of it and another amount is too
            // large: see the Delivery Entry's own test).
            if (!f.window.startsWith("DeliveryEntry") || (f.window == "DeliveryEntry" && f.control == "tfPay"))
                row("largest", f.whole ? "9,999,999,999,999" : "9,999,999,999,999.99",
                    f.whole ? "9999999999999" : "9999999999999.99", "");
            break;
        case Kind::Date:
            row("leap day", "2024-02-29", "2024-02-29", "");
            row("blanks around", " 2024-02-29\t", "2024-02-29", "");
            row("no such day", "2023-02-29", "", noDay);
            row("letters", "abc", "", dateForm);
            row("short parts", "2024-3-5", "", dateForm);
            row("before 2000", "1999-12-31", "", dateRange);
            row("years ahead", yearsAhead(), "", dateRange);
            break;
        case Kind::Time:
            row("morning", "0930", "0930", "");
            // As the form's hint reads a time, and on the 24-hour clock with a colon.
            row("colon", "17:31", "1731", "");
            row("colon, one-digit hour", "9:30", "0930", "");
            row("pm", "5:31pm", "1731", "");
            row("am after a blank", "9:30 am", "0930", "");
            row("12am", "12am", "0000", "");
            row("blanks around", " 1731 ", "1731", "");
            row("three digits", "930", "", timeForm);
            row("minute 60", "1760", "", timeForm);
            row("colon, hour 25", "25:00", "", timeForm);
            row("colon, minute 60", "12:60", "", timeForm);
            row("13pm", "13pm", "", timeForm);
            row("0:00pm", "0:00pm", "", timeForm);
            break;
        }
    }
}

QWidget* TestSavingFields::typeAndSave(const Field& f, const QString& typed, bool touch)
{
    // Types into the field, or (untouched) leaves it as it opened.
    auto type = [&](QLineEdit* field) {
        if (touch)
            retype(field, typed);
        else
            field->setFocus();
    };
    if (f.window == "DeliveryEntry") {
        auto* form = Window::instance<DeliveryEntry>();
        form->Show();
        form->Mode = "Add";
        retype(form->tfDate, "2024-03-05");
        retype(form->tfTime, "1731");
        retype(form->tfPay, "1");
        auto* field = child<QLineEdit>(form, f.control);
        retype(field, typed);
        form->pbSave->click();
        return field;
    }
    if (f.window == "DeliveryEntry Edit") {
        auto* form = Window::instance<DeliveryEntry>();
        form->dbID = 40;
        form->Mode = "Edit";
        form->Show();
        form->LoadRecord();
        auto* field = child<QLineEdit>(form, f.control);
        type(field);
        form->pbSave->click();
        return field;
    }
    if (f.window == "EnterDeposit") {
        auto* tracker = Window::instance<DepositTracker>();
        button(tracker, "pbMakeDeposit")->click();
        auto* dialog = Window::existing<EnterDeposit>();
        retype(dialog->tfAmount, "10");
        auto* field = child<QLineEdit>(dialog, f.control);
        retype(field, typed);
        // Clicked as a driver clicks it: the focus leaves the amount.
        QTest::mouseClick(dialog->pbSave, Qt::LeftButton);
        return field;
    }
    if (f.window == "Journal") {
        auto* w = Window::instance<Journal>();
        settle();
        w->theList->EditCell(1, 2);
        QLineEdit* e = cellEditor(w);
        if (!e)
            return nullptr;
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, typed);
        QTest::keyClick(e, Qt::Key_Return);
        settle();
        return nullptr;
    }
    if (f.window == "Settings") {
        // The copies in memory, as start-up reads them from the row.
        Database db;
        db.Connect(fx->path());
        const RecordSet row = db.SQLSelect("Select * from Settings");
        code::StiffThreshold = row.Field("StiffThreshold").DoubleValue();
        code::TipAppThreshold = row.Field("TipAppThreshold").DoubleValue();
        code::TipCashThreshold = row.Field("TipCashThreshold").DoubleValue();
        code::PostmatesFee = row.Field("PostmatesFee").DoubleValue();
        code::PostmatesHistoricalDeposits = row.Field("PostmatesHistoricalDeposits").DoubleValue();
        code::PostmatesHistoricalDeliveries = row.Field("PostmatesHistoricalDeliveries").IntegerValue();
        auto* w = Window::instance<Settings>();
        auto* field = child<TextField>(w, f.control);
        for (int i = 0; i < w->TabPanel1->count(); ++i)
            if (w->TabPanel1->widget(i)->isAncestorOf(field))
                w->TabPanel1->setCurrentIndex(i);
        // Each keystroke saves what reads; leaving the field refuses what does not.
        type(field);
        QTest::keyClick(field, Qt::Key_Tab);
        return field;
    }
    Window* w = f.window == "Bonuses"    ? static_cast<Window*>(Window::instance<Bonuses>())
              : f.window == "Deposits" ? static_cast<Window*>(Window::instance<Deposits>())
              : f.window == "Apps"     ? static_cast<Window*>(Window::instance<Apps>())
                                       : static_cast<Window*>(Window::instance<Expenses>());
    settle();
    button(w, "pbEdit")->click();
    auto* field = child<QLineEdit>(w, f.control);
    type(field);
    button(w, "pbSave")->click();
    return field;
}

void TestSavingFields::typedValueIsStoredExactlyOrRefused()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);
    const Field& f = kFields[field];
    fx = Fixture::empty(fixtureSql(f.window));
    const QStringList before = fx->rows("Select * from " + f.table);
    const QString storedBefore = fx->value(f.stored);

    QWidget* w = typeAndSave(f, typed);

    if (refusal.isEmpty()) {
        QCOMPARE(sink->events, QStringList());
        const QString value = fx->value(f.stored);
        if (f.kind == Kind::Number && !stored.isEmpty()) {
            QVERIFY2(!value.isEmpty(), "nothing stored");
            // To the cent and beyond: the stored double is the one the text names.
            QVERIFY2(value.toDouble() == stored.toDouble(), qPrintable(value));
        } else {
            QCOMPARE(value, stored);
        }
        return;
    }
    QCOMPARE(sink->events, (QStringList{"beep", "msg:" + refusal}));
    QCOMPARE(fx->rows("Select * from " + f.table), before);
    if (f.window == "Journal") {
        // The cell keeps the refused text for correcting; the stored hours stay.
        QCOMPARE(Window::existing<Journal>()->theList->Cell(1, 2), typed);
        QCOMPARE(storedBefore, QString("3.0"));
        return;
    }
    auto* line = qobject_cast<QLineEdit*>(w);
    QVERIFY(line);
    QCOMPARE(line->text(), typed);
    QCOMPARE(QApplication::focusWidget(), w);
    if (f.window == "Settings" && f.control == "tfStiff")
        QCOMPARE(code::StiffThreshold, 1.0);   // the copy is back with the row
}

void TestSavingFields::untouchedNumberIsKeptBitForBit_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    const QList<std::pair<QString, double>> values{
        {"0.30000000000000004", 0.1 + 0.2}, {"0.0000001", 1e-07}, {"1000000000000000", 1e15}, {"-2.5", -2.5}};
    for (int i = 0; i < kFields.size(); ++i) {
        const Field& f = kFields[i];
        // The fields that open on a stored number.
        if (f.kind != Kind::Number || f.window == "DeliveryEntry" || f.window == "EnterDeposit" || f.window == "Journal")
            continue;
        for (const auto& [shown, value] : values)
            QTest::addRow("%s %s: %s", qPrintable(f.window), qPrintable(f.control), qPrintable(shown))
                << i << value << shown;
    }
}

// A stored number the driver does not touch is shown in plain decimals and written back as
// the very double it is, also where it could not be typed (too large, a sign the field
// refuses, a fraction in a count); Settings, which writes only what is typed, says nothing
// when the field is left.
void TestSavingFields::untouchedNumberIsKeptBitForBit()
{
    QFETCH(int, field);
    QFETCH(double, value);
    QFETCH(QString, shown);
    const Field& f = kFields[field];
    fx = Fixture::empty(fixtureSql(f.window));
    // "Select Pay from Delivery where ID=40": the column, its table and the row.
    const QRegularExpressionMatch m =
        QRegularExpression("^Select (\\w+) from (\\w+)(.*)$").match(f.stored);
    QVERIFY(m.hasMatch());
    fx->exec("Update " + m.captured(2) + " set " + m.captured(1) + "=?" + m.captured(3), {value});
    const QString same = "Select " + m.captured(1) + " = ?, typeof(" + m.captured(1) + ") from " + m.captured(2)
        + m.captured(3);
    const QStringList before = fx->rows(same, {value});
    QCOMPARE(before.value(0).left(2), QString("1|"));

    const QString amounts = "Select Pay, Tip_App, Tip_Cash, Tip_Total, Revenue from Delivery where ID=40";
    const QStringList amountsBefore = f.window == "DeliveryEntry Edit" ? fx->rows(amounts) : QStringList();

    auto* line = qobject_cast<TextField*>(typeAndSave(f, QString(), false));
    QVERIFY(line);
    QCOMPARE(sink->events, QStringList());
    if (f.window != "Settings")
        QCOMPARE(line->Typed(), shown);
    QCOMPARE(fx->rows(same, {value}), before);
    // A delivery saved untouched keeps its totals too, however large its pay.
    if (f.window == "DeliveryEntry Edit")
        QCOMPARE(fx->rows(amounts), amountsBefore);
}

// Closing Settings while a field holds a text that does not read: the stored number
// stays, and the refusal comes once (the field is not refocused on a closing window).
void TestSavingFields::settingsClosedOnARefusedText()
{
    fx = Fixture::empty(fixtureSql("Settings"));
    code::StiffThreshold = 1;
    auto* w = Window::instance<Settings>();
    retype(w->tfStiff, "abc");
    w->Close();
    settle();
    QCOMPARE(sink->events,
             (QStringList{"beep", "msg:Please enter the stiff threshold as a number, such as 1.00."}));
    QCOMPARE(fx->value("Select StiffThreshold from Settings"), QString("1.0"));
    QCOMPARE(code::StiffThreshold, 1.0);
}

// Leaving a Settings field on a text that does not read, by Tab or by clicking another tab
// of the window, refuses it once; the field's page shows, the focus is in the field and the
// text stays, and nothing is written.
void TestSavingFields::settingsRefusesOncePerLeaving()
{
    fx = Fixture::empty(fixtureSql("Settings"));
    code::StiffThreshold = 1;
    auto* w = Window::instance<Settings>();
    QTabWidget* panel = w->TabPanel1;
    int stiffPage = 0;
    while (!panel->widget(stiffPage)->isAncestorOf(w->tfStiff))
        ++stiffPage;
    panel->setCurrentIndex(stiffPage);
    const QStringList once{"beep", "msg:Please enter the stiff threshold as a number, such as 1.00."};

    for (int otherPage = 0; otherPage < panel->count(); ++otherPage) {
        if (otherPage == stiffPage)
            continue;
        retype(w->tfStiff, "abc");
        QTest::mouseClick(panel->tabBar(), Qt::LeftButton, {}, panel->tabBar()->tabRect(otherPage).center());
        settle();
        QCOMPARE(sink->take(), once);
        QCOMPARE(panel->currentIndex(), stiffPage);
        QCOMPARE(QApplication::focusWidget(), w->tfStiff);
        QCOMPARE(w->tfStiff->text(), QString("abc"));
    }
    // Each leaving is said once, the next one again.
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(w->tfStiff, Qt::Key_Tab);
        settle();
        QCOMPARE(sink->take(), once);
        QCOMPARE(QApplication::focusWidget(), w->tfStiff);
    }
    QCOMPARE(fx->value("Select StiffThreshold from Settings"), QString("1.0"));
    QCOMPARE(code::StiffThreshold, 1.0);
    // A text that reads lets the driver go to another page.
    retype(w->tfStiff, "2");
    QTest::mouseClick(panel->tabBar(), Qt::LeftButton, {}, panel->tabBar()->tabRect((stiffPage + 1) % 3).center());
    QCOMPARE(sink->take(), QStringList());
    QCOMPARE(panel->currentIndex(), (stiffPage + 1) % 3);
    QCOMPARE(fx->value("Select StiffThreshold from Settings"), QString("2.0"));
}

QTEST_MAIN(TestSavingFields)
#include "tst_savingfields.moc"
