// The framework controls: popup rows with tags, text fields' events, plain-text labels.
#include "TestSupport.h"
#include "platform/Controls.h"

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
};

QTEST_MAIN(TstControls)
#include "tst_controls.moc"
