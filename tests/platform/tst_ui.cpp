// The desktop message boxes: kind, buttons, icon, title, plain text, and the answer given back.
#include <QtTest>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/Ui.h"

using namespace corvella;

class TestUi : public QObject {
    Q_OBJECT
private slots:
    // Clears any sink before the tests run, so the Ui calls show real message boxes, which is what
    // answerWhenShown waits for.
    void initTestCase() { Ui::setSink(nullptr); }
    void boxes_data();
    void boxes();

private:
    // Holds what answerWhenShown read off the shown box. The default and escape buttons stay
    // NoButton when the box has none.
    struct Seen {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title, text;
        Qt::TextFormat format = Qt::AutoText;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
    };
    // Reads the box once it is shown and answers it with `press` (Escape when NoButton).
    static void answerWhenShown(Seen& seen, QMessageBox::StandardButton press);
};

void TestUi::answerWhenShown(Seen& seen, QMessageBox::StandardButton press)
{
    // The timer fires from inside the modal box's event loop, since the Ui calls block until the
    // box is answered. If no modal QMessageBox is active yet, the call schedules itself again.
    // seen is captured by reference, and boxes() keeps it alive across the blocking call.
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return answerWhenShown(seen, press);
        seen.icon = box->icon();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        seen.buttons = box->standardButtons();
        // standardButton maps the default button back to its StandardButton value so it can be
        // compared with the expected column.
        seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        seen.escapeButton = box->escapeButton() ? box->standardButton(box->escapeButton()) : QMessageBox::NoButton;
        // NoButton stands for pressing Escape, which exercises the box's escape button rather than
        // a click.
        if (press == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(press)->click();
    });
}

void TestUi::boxes_data()
{
    QTest::addColumn<QString>("kind");
    // The enum values are stored as plain ints, so these columns need no meta-type registration.
    QTest::addColumn<int>("press");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");

    const int okCancel = QMessageBox::Ok | QMessageBox::Cancel;
    const int yesNo = QMessageBox::Yes | QMessageBox::No;
    // MsgBox returns nothing, so the expected answer is the false that got starts with.
    QTest::newRow("plain") << "message" << int(QMessageBox::Ok) << false << int(QMessageBox::NoIcon) << ""
                           << int(QMessageBox::Ok) << int(QMessageBox::NoButton);
    // A confirm box shows a Warning icon, the title "Corvella", OK and Cancel, with OK as default.
    // Both Cancel and Escape answer false.
    QTest::newRow("confirm OK") << "confirm" << int(QMessageBox::Ok) << true << int(QMessageBox::Warning)
                                << "Corvella" << okCancel << int(QMessageBox::Ok);
    QTest::newRow("confirm Cancel") << "confirm" << int(QMessageBox::Cancel) << false << int(QMessageBox::Warning)
                                    << "Corvella" << okCancel << int(QMessageBox::Ok);
    QTest::newRow("confirm Escape") << "confirm" << int(QMessageBox::NoButton) << false
                                    << int(QMessageBox::Warning) << "Corvella" << okCancel << int(QMessageBox::Ok);
    // A question box has a Question icon, an empty title, Yes and No, with Yes as default. Only
    // Yes answers true.
    QTest::newRow("question Yes") << "question" << int(QMessageBox::Yes) << true << int(QMessageBox::Question) << ""
                                  << yesNo << int(QMessageBox::Yes);
    QTest::newRow("question No") << "question" << int(QMessageBox::No) << false << int(QMessageBox::Question) << ""
                                 << yesNo << int(QMessageBox::Yes);
    QTest::newRow("question Escape") << "question" << int(QMessageBox::NoButton) << false
                                     << int(QMessageBox::Question) << "" << yesNo << int(QMessageBox::Yes);
}

void TestUi::boxes()
{
    QFETCH(QString, kind);
    QFETCH(int, press);
    QFETCH(bool, answer);
    QFETCH(int, icon);
    QFETCH(QString, title);
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);

    // Typed text in a message stays text.
    const QString text = QStringLiteral("Are you sure that you want to delete the delivery to <b>Ann & Bo</b>?");
    Seen seen;
    // The answerer must be scheduled before the blocking call. Otherwise nothing would answer the
    // box and the test would hang.
    answerWhenShown(seen, QMessageBox::StandardButton(press));
    bool got = false;
    if (kind == "message")
        Ui::MsgBox(text);
    else if (kind == "confirm")
        got = Ui::Confirm(text);
    else
        got = Ui::Question(text);

    QCOMPARE(got, answer);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(int(seen.buttons), buttons);
    // The plain message box has no default button, so the default is compared only for the other
    // kinds.
    if (defaultButton != QMessageBox::NoButton)
        QCOMPARE(int(seen.defaultButton), defaultButton);
}

QTEST_MAIN(TestUi)
#include "tst_ui.moc"
