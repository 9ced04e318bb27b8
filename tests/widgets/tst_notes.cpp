// The Notes viewer: shows a note as plain text, stores nothing but its window state row.
#include <QtTest>

#include "TestSupport.h"
#include "platform/Frame.h"
#include "widgets/Notes.h"

using namespace corvella;

// Each test sets db to a fixture whose WindowPositions row named 'Notes' holds the viewer's
// bounds.
class TestNotes : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstViewerAndItsRow();
    void storedBoundsAreKeptInRange_data();
    void storedBoundsAreKeptInRange();
    void showsTheNoteAsPlainText();

private:
    Notes* openViewer(const QString& text);
    test::RecordingSink* sink = nullptr;
    std::unique_ptr<test::Fixture> db;
};

void TestNotes::init()
{
    sink = test::installSink();
    Frame::get()->show();
}

// Windows are closed before the fixture is dropped, so any row written on close still has a
// database to go to.
void TestNotes::cleanup()
{
    test::closeAllWindows();
    db.reset();
}

// Text is set before Show.
Notes* TestNotes::openViewer(const QString& text)
{
    auto* viewer = static_cast<Notes*>(Window::open(new Notes));
    viewer->taNotes->setText(text);
    viewer->Show();
    return viewer;
}

// With an empty table the viewer opens at 100, 100 with size 200 by 150; the text area fills the
// height and is 7 pixels narrower than the window (193 of 200, 493 of 500).
void TestNotes::firstViewerAndItsRow()
{
    db = test::Fixture::empty();
    Notes* first = openViewer("one");
    QCOMPARE(first->Title(), QString("Notes"));
    QCOMPARE(QRect(first->Left(), first->Top(), first->Width(), first->Height()), QRect(100, 100, 200, 150));
    QCOMPARE(first->taNotes->geometry(), QRect(0, 0, 193, 150));

    // A second viewer stands on top of the first; the one closed last decides the row.
    Notes* second = openViewer("two");
    QCOMPARE(Window::openWindows().size(), 2);
    second->setTop(140);
    second->setLeft(0);
    second->setWidth(500);
    second->setHeight(300);
    QCOMPARE(second->taNotes->geometry(), QRect(0, 0, 493, 300));
    // Each close writes the same row, and List1Columns stays empty; the second close overwrites
    // the first, leaving one row with the second viewer's bounds.
    first->Close();
    QCOMPARE(db->rows("Select Top, Left, Height, Width, List1Columns From WindowPositions Where Name='Notes'"),
             QStringList{"100|100|150|200|"});
    second->Close();
    QCOMPARE(db->rows("Select Top, Left, Height, Width From WindowPositions Where Name='Notes'"),
             QStringList{"140|0|300|500"});
    QCOMPARE(sink->events, QStringList());
}

// stored follows the table's column order, while opened is a QRect; a top of 0 becomes 100, a left
// of -1 becomes 100, a 120 by 100 size falls back to 200 by 150, and large sizes are kept.
void TestNotes::storedBoundsAreKeptInRange_data()
{
    QTest::addColumn<QList<int>>("stored");   // top, left, height, width
    QTest::addColumn<QRect>("opened");        // left, top, width, height
    QTest::newRow("top 0, left 0") << QList<int>{0, 0, 200, 300} << QRect(0, 100, 300, 200);
    QTest::newRow("left -1, too small") << QList<int>{50, -1, 100, 120} << QRect(100, 50, 200, 150);
    QTest::newRow("large") << QList<int>{20, 30, 700, 900} << QRect(30, 20, 900, 700);
}

void TestNotes::storedBoundsAreKeptInRange()
{
    QFETCH(QList<int>, stored);
    QFETCH(QRect, opened);
    db = test::Fixture::empty(QString("INSERT INTO WindowPositions (Name, Top, Left, Height, Width) VALUES ('Notes', %1, %2, %3, %4)")
                                  .arg(stored[0]).arg(stored[1]).arg(stored[2]).arg(stored[3]));
    Notes* viewer = openViewer(QString());
    QCOMPARE(QRect(viewer->Left(), viewer->Top(), viewer->Width(), viewer->Height()), opened);
}

// Markup, a tab and an ampersand come back unchanged from toPlainText, so the text is not read as
// rich text; typing and closing leave Delivery.Notes as it was.
void TestNotes::showsTheNoteAsPlainText()
{
    db = test::Fixture::empty("INSERT INTO Delivery (ID, Notes) VALUES (1, 'stored')");
    const QString note = "<b>not bold</b>\n\tsecond line & more";
    Notes* viewer = openViewer(note);
    QCOMPARE(viewer->taNotes->toPlainText(), note);
    QTest::keyClicks(viewer->taNotes, " edited");
    viewer->Close();
    QCOMPARE(db->value("Select Notes From Delivery"), QString("stored"));
}

QTEST_MAIN(TestNotes)
#include "tst_notes.moc"
