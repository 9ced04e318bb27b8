// The framework controls: popup rows with tags, text fields' events, plain-text labels.
#include "TestSupport.h"
#include "platform/Controls.h"
#include "platform/Typed.h"

#include <QSignalSpy>
#include <QTest>

using namespace corvella;

class TstControls : public QObject {
    Q_OBJECT

private slots:
    void popupRowsAndTags()
    {
        PopupMenu pm;
        QSignalSpy changes(&pm, &PopupMenu::Change);
        pm.AddRow("All", "0");
        pm.AddRow("DD", "3");
        pm.AddRow("UE");
        QCOMPARE(pm.ListCount(), 3);
        QCOMPARE(pm.List(1), QString("DD"));
        QCOMPARE(pm.RowTag(1).toString(), QString("3"));
        QCOMPARE(pm.RowTag(2), QVariant());
        pm.setRowTag(2, "9");
        QCOMPARE(pm.RowTag(2).toString(), QString("9"));
        changes.clear();
        pm.setListIndex(1);
        QCOMPARE(pm.ListIndex(), 1);
        QCOMPARE(pm.Text(), QString("DD"));
        QCOMPARE(changes.count(), 1);
        pm.setListIndex(-1);
        QCOMPARE(pm.ListIndex(), -1);
        QCOMPARE(pm.Text(), QString());
        pm.DeleteAllRows();
        QCOMPARE(pm.ListCount(), 0);
        QCOMPARE(pm.ListIndex(), -1);
    }

    // A stored ID that names no row shows as none chosen and stands, for the record it was
    // read from alone, until a row (or none) is chosen, or the rows are refilled; one that
    // names a row selects it, for any record.
    void popupKeepsAStoredReferenceUntilAnotherIsChosen()
    {
        PopupMenu pm;
        pm.AddRow("DD", "3");
        pm.AddRow("UE", "7");
        pm.ShowTag("7", "40");
        QCOMPARE(pm.ListIndex(), 1);
        QCOMPARE(pm.ChosenTag("40"), std::optional<QString>("7"));
        QCOMPARE(pm.ChosenTag(""), std::optional<QString>("7"));
        pm.ShowTag("99", "40");
        QCOMPARE(pm.ListIndex(), -1);
        QCOMPARE(pm.Text(), QString());
        QCOMPARE(pm.ChosenTag("40"), std::optional<QString>("99"));
        QCOMPARE(pm.ChosenTag(""), std::nullopt);     // a new record
        QCOMPARE(pm.ChosenTag("41"), std::nullopt);   // another record
        pm.setCurrentIndex(0);                       // as the driver picks a row
        QCOMPARE(pm.ChosenTag("40"), std::optional<QString>("3"));
        pm.ShowTag("99", "40");
        pm.setListIndex(-1);
        QCOMPARE(pm.ChosenTag("40"), std::nullopt);
        pm.ShowTag("99", "40");
        pm.ShowTag("", "40");                        // none stored: none kept
        QCOMPARE(pm.ChosenTag("40"), std::nullopt);
        pm.ShowTag("99", "40");
        pm.DeleteAllRows();
        QCOMPARE(pm.ChosenTag("40"), std::nullopt);
    }

    void textFieldEvents()
    {
        TextField tf;
        QSignalSpy changes(&tf, &TextField::TextChange);
        tf.setText("12");
        QCOMPARE(changes.count(), 1);
        QObject::connect(&tf, &TextField::KeyDown, &tf, [](const QString& key, bool* handled) {
            if (key == "x")
                *handled = true;
        });
        QTest::keyClicks(&tf, "3x4");
        QCOMPARE(tf.Text(), QString("1234"));
        QStringList keys;
        QObject::connect(&tf, &TextField::KeyDown, &tf, [&](const QString& key, bool*) { keys << key; });
        QTest::keyClick(&tf, Qt::Key_Return);
        QTest::keyClick(&tf, Qt::Key_Tab);
        QTest::keyClick(&tf, Qt::Key_Backspace);
        QCOMPARE(keys, QStringList({"\r", "\t", "\b"}));
    }

    void failingHandlerStaysInside()
    {
        PopupMenu pm;
        pm.AddRow("a");
        pm.AddRow("b");
        QObject::connect(&pm, &PopupMenu::Change, &pm, [] { throw std::runtime_error("handler failed"); });
        pm.setListIndex(1);
        QCOMPARE(pm.ListIndex(), 1);
        TextField tf;
        QObject::connect(&tf, &TextField::TextChange, &tf, [] { throw std::runtime_error("handler failed"); });
        QTest::keyClicks(&tf, "ab");
        QCOMPARE(tf.Text(), QString("ab"));
    }

    void labelShowsPlainText()
    {
        Label l("<b>Bob</b> & <i>Sue</i>");
        QCOMPARE(l.textFormat(), Qt::PlainText);
        QCOMPARE(l.Text(), QString("<b>Bob</b> & <i>Sue</i>"));
        TextArea a;
        a.setText("<b>x</b>\nline 2");
        QCOMPARE(a.Text(), QString("<b>x</b>\nline 2"));
    }

    // Without the focus a field shows the start of a text too long for it; typing still
    // goes on at the end of the text.
    void fieldShowsTheStartOfItsText()
    {
        QWidget host;
        auto* other = new QLineEdit(&host);
        auto* f = new MoneyField(&host);
        f->setGeometry(0, 30, 40, 22);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        f->setText("123456789.5");
        QCOMPARE(f->cursorPosition(), 0);
        QTest::keyClicks(f, "1");
        QCOMPARE(f->text(), QString("123456789.51"));
        f->setFocus();
        QCOMPARE(f->cursorPosition(), f->text().size());
        other->setFocus();
        QCOMPARE(f->text(), QString("123456789.51"));
        QCOMPARE(f->cursorPosition(), 0);
    }

    // A stored number shows in plain decimals and is given back bit for bit while the text is
    // the one shown, also where typing it would be refused; a changed text is read as typed.
    void shownNumberIsKeptUntilTheTextChanges()
    {
        const NumberField amount{"amount"};
        const NumberField fee{"fee", false, "1.50"};
        TextField f;
        f.ShowNumber(QVariant(0.1 + 0.2));
        QCOMPARE(f.text(), QString("0.30000000000000004"));
        QCOMPARE(f.Number(amount), std::optional<double>(0.1 + 0.2));
        f.ShowNumber(QVariant(1e15));
        QCOMPARE(f.text(), QString("1000000000000000"));
        QCOMPARE(f.Number(amount), std::optional<double>(1e15));
        f.setText("10000000000000000");
        QCOMPARE(f.Number(amount), std::nullopt);
        f.setText("1000000000000000");
        QCOMPARE(f.Number(amount), std::optional<double>(1e15));
        f.ShowNumber(QVariant(-0.5));
        QCOMPARE(f.Number(fee), std::optional<double>(-0.5));
        f.setText("-0.5 ");
        QCOMPARE(f.Number(fee), std::nullopt);
        f.ShowNumber(QVariant(qint64(3)));
        QCOMPARE(f.text(), QString("3"));
        // A stored text is shown as it is and read as typed.
        f.ShowNumber(QVariant(QString("")));
        QCOMPARE(f.text(), QString());
        QCOMPARE(f.Number(amount), std::optional<double>(0.0));
        f.ShowNumber(QVariant());
        QCOMPARE(f.text(), QString());
    }

    // A money field shows its amount through its mask without the focus, keeps the stored
    // number meanwhile, and shows blanks alone (the empty amount) as they are.
    void moneyFieldKeepsItsNumberWhileShowingIt()
    {
        QWidget host;
        auto* other = new QLineEdit(&host);
        auto* f = new MoneyField(&host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        f->ShowNumber(QVariant(1e-07));
        f->setFocus();
        other->setFocus();
        QCOMPARE(f->text(), QString("0.00"));
        QCOMPARE(f->Number(NumberField{"pay"}), std::optional<double>(1e-07));
        f->setFocus();
        QCOMPARE(f->text(), QString("0.0000001"));
        f->selectAll();
        QTest::keyClicks(f, "   ");
        other->setFocus();
        QCOMPARE(f->text(), QString("   "));
        QCOMPARE(f->Number(NumberField{"pay"}), std::optional<double>(0.0));
    }

    // A label too narrow for its text takes the room it needs inside its parent, growing
    // away from the side its text is aligned to and pushed back from the parent's edges.
    void labelTakesTheRoomItNeeds_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("grows");      // which edge stays: "left", "right", "centre", "edge"
        QTest::newRow("left aligned") << int(Qt::AlignLeft) << 20 << "left";
        QTest::newRow("right aligned") << int(Qt::AlignRight) << 150 << "right";
        QTest::newRow("centred") << int(Qt::AlignHCenter) << 100 << "centre";
        QTest::newRow("at the right edge") << int(Qt::AlignLeft) << 270 << "edge";
    }
    void labelTakesTheRoomItNeeds()
    {
        QFETCH(int, align);
        QFETCH(int, x);
        QFETCH(QString, grows);
        QWidget host;
        host.resize(300, 100);
        auto* l = new Label("0.00", &host);
        l->setAlignment(Qt::Alignment(align) | Qt::AlignVCenter);
        const QRect design(x, 10, 30, 20);
        l->setGeometry(design);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        l->setText("Total: $99,999.99");
        const int need = l->fontMetrics().horizontalAdvance("Total: $99,999.99");
        QCOMPARE(l->width(), need);
        QVERIFY(l->x() >= 0 && l->geometry().right() < host.width());
        if (grows == "left")
            QCOMPARE(l->x(), design.x());
        else if (grows == "right")
            QCOMPARE(l->geometry().right(), design.right());
        else if (grows == "centre")
            QVERIFY(qAbs(l->geometry().center().x() - design.center().x()) <= 1);
        else
            QCOMPARE(l->geometry().right(), host.width() - 1);

        // Put back at its design width (as a window's anchoring does), it grows again.
        l->setGeometry(design);
        QCOMPARE(l->width(), need);
        // A short text leaves it as it is.
        l->setText("1.00");
        QCOMPARE(l->width(), need);
    }
};

QTEST_MAIN(TstControls)
#include "tst_controls.moc"
