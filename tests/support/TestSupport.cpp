/*
 * Helpers shared by the tests: a recording sink for what the program would show, fixtures that
 * build a database file in their own folder and point the program's globals at it, runners for the
 * external sqlite client, and drivers that click, type into and read back widgets. Each Fixture
 * method opens its own short-lived Database on the fixture's path, so a test's own connections are
 * never the ones it uses. beforeStatement hangs a one-shot action on a connection through SQLite's
 * statement trace, keyed by handle in a file-level map. Several widget drivers end with settle, so
 * queued events and deferred deletions have run before the test looks.
 */
#include "TestSupport.h"

#include "metrics/ChartView.h"
#include "platform/Frame.h"
#include "platform/Window.h"
#include "store/Shared.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QProxyStyle>
#include <QStyleOptionTitleBar>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QAbstractButton>
#include <QFile>
#include <QProcess>
#include <map>
#include <sqlite3.h>

namespace corvella::test {

// Every modal dialog the program runs is recorded as modal: plus its title; the test's onModal
// callback, when set, picks the result, and otherwise the dialog is never run and counts as
// rejected.
int RecordingSink::execModal(QDialog* dialog)
{
    events << "modal:" + dialog->windowTitle();
    if (onModal)
        return onModal(dialog);
    return QDialog::Rejected;
}

RecordingSink* installSink()
{
    // Ownership of the sink passes to Ui; the caller gets a plain pointer for reading its events
    // and must not delete it.
    auto sink = std::make_unique<RecordingSink>();
    RecordingSink* raw = sink.get();
    Ui::setSink(std::move(sink));
    // Tests read the chart page as text; no page is ever loaded into a web view.
    ChartView::setWebViewAllowed(false);
    return raw;
}

// Aborts the whole test run when the file cannot be opened, so a missing schema file stops at once
// rather than giving an empty database.
static QString readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(f.readAll());
}

namespace {

// A pending one-shot action for a connection: it runs before the first statement whose text starts
// with start, compared without regard to case.
struct StatementHook {
    QString start;
    std::function<void()> action;
};
// Keyed by the SQLite handle, so each connection holds at most one pending hook and setting
// another replaces it.
std::map<sqlite3*, StatementHook> statementHooks;

// SQLite calls this with the handle as context and the statement's text; a text that does not
// match leaves the hook waiting for a later statement.
int onStatementTrace(unsigned, void* context, void*, void* sqlText)
{
    auto* handle = static_cast<sqlite3*>(context);
    auto it = statementHooks.find(handle);
    if (it == statementHooks.end())
        return 0;
    if (!QString::fromUtf8(static_cast<const char*>(sqlText)).startsWith(it->second.start, Qt::CaseInsensitive))
        return 0;
    // The action is moved out and both the hook and the trace are removed before it runs, so
    // statements the action itself runs on this handle do not find the hook again and it fires
    // only once.
    const std::function<void()> action = std::move(it->second.action);
    statementHooks.erase(it);
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    action();
    return 0;
}

} // namespace

void beforeStatement(Database& db, const QString& start, std::function<void()> action)
{
    statementHooks[db.handle()] = {start, std::move(action)};
    // SQLITE_TRACE_STMT calls back as each statement starts running, so the action happens before
    // the matching statement does its work.
    sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, onStatementTrace, db.handle());
}

std::unique_ptr<Fixture> Fixture::empty(const QString& sql)
{
    auto f = std::unique_ptr<Fixture>(new Fixture);
    f->m_path = f->m_dir.filePath(QStringLiteral("Corvella.sqlite"));
    QFile create(f->m_path);
    create.open(QIODevice::WriteOnly);
    create.close();
    // Program code reads its database path and data folder from these globals, so from here on it
    // opens this fixture's file; the fixture made last wins.
    code::DBFile = f->m_path;
    code::AppDataFolder = f->m_dir.path();
    f->exec(readFile(QStringLiteral(CORVELLA_SCHEMA_SQL)));
    if (!sql.isEmpty())
        f->exec(sql);
    return f;
}

std::unique_ptr<Fixture> Fixture::supplied(const QString& sql)
{
    auto f = std::unique_ptr<Fixture>(new Fixture);
    f->m_path = f->m_dir.filePath(QStringLiteral("Corvella.sqlite"));
    if (!QFile::copy(QStringLiteral(CORVELLA_SAMPLE_DB), f->m_path))
        qFatal("cannot copy the supplied database");
    // The copy is made owner read-write so that tests can write to it.
    QFile::setPermissions(f->m_path, QFile::ReadOwner | QFile::WriteOwner);
    code::DBFile = f->m_path;
    code::AppDataFolder = f->m_dir.path();
    if (!sql.isEmpty())
        f->exec(sql);
    return f;
}

void Fixture::exec(const QString& sql, const QVariantList& params)
{
    Database db;
    if (!db.Connect(m_path))
        qFatal("fixture: cannot connect: %s", qPrintable(db.ErrorMessage()));
    if (params.isEmpty()) {
        // Several statements: run them one by one through sqlite's own splitter.
        db.SQLExecute(QStringLiteral("SAVEPOINT fixture"));
        QString rest = sql;
        const QStringList parts = rest.split(QStringLiteral(";\n"));
        for (const QString& p : parts) {
            if (p.trimmed().isEmpty())
                continue;
            db.SQLExecute(p);
            if (db.Error())
                qFatal("fixture SQL failed: %s\n%s", qPrintable(db.ErrorMessage()), qPrintable(p));
        }
        db.SQLExecute(QStringLiteral("RELEASE fixture"));
    } else {
        // With parameters the text runs as one statement with the values bound.
        db.SQLExecute(sql, params);
        if (db.Error())
            qFatal("fixture SQL failed: %s", qPrintable(db.ErrorMessage()));
    }
}

QString Fixture::value(const QString& sql, const QVariantList& params)
{
    Database db;
    db.Connect(m_path);
    RecordSet rs = db.SQLSelect(sql, params);
    if (!rs)
        qFatal("fixture query failed: %s\n%s", qPrintable(db.ErrorMessage()), qPrintable(sql));
    // The first column of the first row as text, or an empty string when the query gives no rows;
    // a query that cannot run aborts the run above.
    return rs.AtEnd() ? QString() : rs.IdxField(0).StringValue();
}

// Each row becomes its cells' text joined by '|', so a row holding Alpha and 3 reads as Alpha|3.
QStringList Fixture::rows(const QString& sql, const QVariantList& params)
{
    Database db;
    db.Connect(m_path);
    RecordSet rs = db.SQLSelect(sql, params);
    if (!rs)
        qFatal("fixture query failed: %s\n%s", qPrintable(db.ErrorMessage()), qPrintable(sql));
    QStringList out;
    for (; !rs.AtEnd(); rs.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.FieldCount(); ++i)
            cells << rs.IdxField(i).StringValue();
        out << cells.join('|');
    }
    return out;
}

// Closes each open window, then settles so the closed windows' deferred deletions have run on
// return.
void closeAllWindows()
{
    for (Window* w : Window::openWindows())
        w->Close();
    settle();
}

// meanwhile runs while the client is still going, letting the test act during its work; the
// trimmed standard output is returned, and a start or finish that takes over 30 seconds aborts the
// run.
QString otherProgram(const QStringList& args, const std::function<void()>& meanwhile)
{
    QProcess client;
    client.start(QStringLiteral(CORVELLA_SQLITE_CLIENT), args);
    if (!client.waitForStarted(30000))
        qFatal("sqlite_client did not start");
    if (meanwhile)
        meanwhile();
    // Events run meanwhile may have taken in its end already.
    if (client.state() != QProcess::NotRunning && !client.waitForFinished(30000))
        qFatal("sqlite_client did not finish");
    return QString::fromUtf8(client.readAllStandardOutput()).trimmed();
}

HoldingProgram::HoldingProgram(const QString& file, const QString& sql) : m_client(std::make_unique<QProcess>())
{
    m_client->start(QStringLiteral(CORVELLA_SQLITE_CLIENT), {QStringLiteral("hold"), file, sql});
    if (!m_client->waitForStarted(30000))
        qFatal("sqlite_client did not start");
    // Waits until the client has written a whole line; the loop also ends when waitForReadyRead
    // gives up, and whatever readLine then returns, trimmed, is kept as m_value.
    while (!m_client->canReadLine() && m_client->waitForReadyRead(30000)) {
    }
    m_value = QString::fromUtf8(m_client->readLine()).trimmed();
}

void HoldingProgram::release()
{
    // Returns at once when the client has already ended, so a second call does nothing.
    if (m_client->state() == QProcess::NotRunning)
        return;
    // Closes the client's standard input, then waits up to 30 seconds for it to exit.
    m_client->closeWriteChannel();
    if (!m_client->waitForFinished(30000))
        qFatal("sqlite_client did not finish");
}

void settle()
{
    // Three rounds, because handling one round's events can post more; each round runs deferred
    // deletions first, then other pending events.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void showFrame(int width, int height)
{
    Frame::get()->resize(width, height);
    Frame::get()->show();
}

// Each row is the text of its first columns joined by '|', with column 99's text added last when
// withKey is set.
QStringList rowTexts(const ListBox* list, int columns, bool withKey)
{
    QStringList out;
    for (int r = 0; r < list->ListCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << list->Cell(r, c);
        if (withKey)
            cells << list->Cell(r, 99);
        out << cells.join('|');
    }
    return out;
}

QStringList column(const ListBox* list, int col)
{
    QStringList out;
    for (int r = 0; r < list->ListCount(); ++r)
        out << list->Cell(r, col);
    return out;
}

// A single click before the double click selects the cell first, both at the centre of its visual
// rectangle.
void doubleClickCell(ListBox* list, int row, int col)
{
    const QRect r = list->visualRect(list->model()->index(row, col));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    settle();
}

void clickHeading(ListBox* list, int col)
{
    QHeaderView* h = list->horizontalHeader();
    // The middle of the section in header viewport coordinates, so a scrolled header is hit at the
    // right place.
    const int x = h->sectionViewportPosition(col) + h->sectionSize(col) / 2;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
    settle();
}

void typeText(QWidget* field, const QString& text)
{
    // A newline becomes a Return key click; every other character goes as a press and release with
    // no key code and the character as text, so the field takes it as typed text.
    for (const QChar ch : text) {
        if (ch == '\n') {
            QTest::keyClick(field, Qt::Key_Return);
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &release);
    }
}

// Walks the focus chain from from until it comes back round, listing the given names in the order
// first met; names never met are absent and unlisted widgets are skipped.
QStringList focusChain(QWidget* from, const QStringList& names)
{
    QStringList chain;
    QWidget* at = from;
    do {
        if (names.contains(at->objectName()) && !chain.contains(at->objectName()))
            chain << at->objectName();
        at = at->nextInFocusChain();
    } while (at != from);
    return chain;
}

bool editorButtonsIn(QWidget* w, bool editing)
{
    // While editing: Save and Cancel usable, New, Edit, Delete and the list locked. Otherwise the
    // reverse, with Help usable too; Help is not checked while editing.
    if (editing)
        return button(w, "pbSave")->isEnabled() && button(w, "pbCancel")->isEnabled()
            && !button(w, "pbNew")->isEnabled() && !button(w, "pbEdit")->isEnabled()
            && !button(w, "pbDelete")->isEnabled() && !listOf(w)->isEnabled();
    return !button(w, "pbSave")->isEnabled() && !button(w, "pbCancel")->isEnabled() && button(w, "pbNew")->isEnabled()
        && button(w, "pbEdit")->isEnabled() && button(w, "pbDelete")->isEnabled() && listOf(w)->isEnabled()
        && button(w, "pbHelp")->isEnabled();
}

QStringList formState(QWidget* w)
{
    QStringList out;
    // One line per named child not starting with qt_: its name, usable or locked, then for lists
    // the index and count, for combo boxes the index and text, for text fields the quoted text,
    // for checkable buttons the checked state. Plain buttons appear with no state; other widgets
    // are left out.
    for (QWidget* c : w->findChildren<QWidget*>()) {
        const QString name = c->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        QString shown;
        if (auto* list = qobject_cast<ListBox*>(c))
            shown = QStringLiteral("row %1 of %2").arg(list->ListIndex()).arg(list->ListCount());
        else if (auto* popup = qobject_cast<QComboBox*>(c))
            shown = QStringLiteral("entry %1 '%2'").arg(popup->currentIndex()).arg(popup->currentText());
        else if (auto* line = qobject_cast<QLineEdit*>(c))
            shown = "'" + line->text() + "'";
        else if (auto* area = qobject_cast<QPlainTextEdit*>(c))
            shown = "'" + area->toPlainText() + "'";
        else if (auto* box = qobject_cast<QAbstractButton*>(c); box && box->isCheckable())
            shown = box->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
        else if (!qobject_cast<QAbstractButton*>(c))
            continue;
        QString line = name + (c->isEnabled() ? QStringLiteral(" usable") : QStringLiteral(" locked"));
        if (!shown.isEmpty())
            line += " " + shown;
        out << line;
    }
    return out;
}

void saveShot(Window* w, const QString& name)
{
    // Only when CORVELLA_SHOTS names a folder is the sub-window grabbed and saved there under
    // name.
    const QString out = qEnvironmentVariable("CORVELLA_SHOTS");
    if (!out.isEmpty())
        w->subWindow()->grab().save(out + "/" + name);
}

QString drawnTitle(Window* w)
{
    // A style that notes the text of the title bar it draws.
    struct TitleBarText : QProxyStyle {
        mutable QString drawn;
        void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                                const QWidget* widget) const override
        {
            if (cc == CC_TitleBar)
                drawn = static_cast<const QStyleOptionTitleBar*>(opt)->text;
            QProxyStyle::drawComplexControl(cc, opt, p, widget);
        }
    };
    QMdiSubWindow* sub = w->subWindow();
    if (!sub)
        return QString();
    // The style is set just for one grab, which paints the sub-window and so its title bar; the
    // last title text drawn is returned, empty when no title bar was drawn.
    TitleBarText style;
    sub->setStyle(&style);
    sub->grab();
    sub->setStyle(nullptr);
    return style.drawn;
}

} // namespace corvella::test
