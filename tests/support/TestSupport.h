#pragma once
// Shared helpers of the test programs: a recording sink that answers message boxes and
// modal dialogs, and fixture databases, each test on its own copy.
#include "platform/ListBox.h"
#include "platform/Ui.h"
#include "platform/Window.h"
#include "store/Database.h"

#include <QList>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>

namespace corvella::test {

// Records every message, question, beep and URL in order, as text:
//   "msg:TEXT", "confirm:TEXT", "question:TEXT", "beep", "url:URL", "folder:PATH", "modal:TITLE".
// Confirmations and questions take their answers from a queue (true = OK / Yes);
// an unanswered one counts as Cancel / No and is noted in `unanswered`.
class RecordingSink : public UiSink {
public:
    QStringList events;
    std::deque<bool> answers;
    int unanswered = 0;
    QString clipboardText;
    // Handles a modal dialog: gets the dialog (already set up by its caller) and returns
    // the result code. Without one, the dialog is rejected.
    std::function<int(QDialog*)> onModal;

    void message(const QString& text) override { events << "msg:" + text; }
    bool confirm(const QString& text) override { events << "confirm:" + text; return answer(); }
    bool question(const QString& text) override { events << "question:" + text; return answer(); }
    void beep() override { events << QStringLiteral("beep"); }
    int execModal(QDialog* dialog) override;
    void openUrl(const QString& url) override { events << "url:" + url; }
    void openFolder(const QString& path) override { events << "folder:" + path; }
    void setClipboard(const QString& text) override { clipboardText = text; }
    QString clipboard() override { return clipboardText; }

    QStringList take() { QStringList e = events; events.clear(); return e; }

private:
    bool answer()
    {
        if (answers.empty()) {
            ++unanswered;
            return false;
        }
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Installs a fresh RecordingSink and returns it (owned by the platform layer).
RecordingSink* installSink();

// A database file in a temporary folder, set as code::DBFile.
class Fixture {
public:
    // The schema only, plus the given SQL (inserts of the test's own rows).
    static std::unique_ptr<Fixture> empty(const QString& sql = QString());
    // A copy of the supplied database built from data/ (settings, layouts, sample data).
    static std::unique_ptr<Fixture> supplied(const QString& sql = QString());

    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    // Runs SQL on a connection of its own (setup and checks).
    void exec(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, as text ("" when none).
    QString value(const QString& sql, const QVariantList& params = {});
    // Every row, its columns joined by "|".
    QStringList rows(const QString& sql, const QVariantList& params = {});

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Runs action once, on this thread, when db is about to run a statement whose text begins
// with `start` (letter case ignored): what another instance does on the same file can be
// put between two statements of a window's own, in a fixed order.
void beforeStatement(Database& db, const QString& start, std::function<void()> action);

// Runs another program on a database file (tests/tools/sqlite_client: "exclusive FILE [MS]",
// "visit FILE", "value FILE SQL" or "writes FILE MS") and gives what it printed, trimmed;
// `meanwhile` runs on this thread once it has started.
QString otherProgram(const QStringList& args, const std::function<void()>& meanwhile = {});

// Another program that keeps a database file open (tests/tools/sqlite_client "hold FILE SQL"):
// it runs `sql` on it, then holds it open until release(), and closes it as any program does.
class HoldingProgram {
public:
    HoldingProgram(const QString& file, const QString& sql);
    ~HoldingProgram() { release(); }
    // The first column of the query's first row, as the program printed it.
    QString value() const { return m_value; }
    // Lets the program close the file and end, and waits for its end.
    void release();

private:
    std::unique_ptr<QProcess> m_client;
    QString m_value;
};

// Closes every open window and resets the shared state (call in cleanup()).
void closeAllWindows();

// Lets queued work run (deferred list updates, deleteLater).
void settle();

// Shows the one frame at the given size; the windows a test opens live inside it.
void showFrame(int width, int height);

// Installs a fresh recording sink into `sink`, opens the one instance of T and lets it settle.
template <class T>
T* openSingle(RecordingSink*& sink)
{
    sink = installSink();
    // A window that closed itself while opening is gone after the settle: nullptr then.
    QPointer<T> w = Window::instance<T>();
    settle();
    return w.data();
}

// The open windows of type T, front to back.
template <class T>
QList<T*> openWindowsOf()
{
    QList<T*> out;
    for (Window* x : Window::openWindows())
        if (auto* t = dynamic_cast<T*>(x))
            out << t;
    return out;
}

// The control of type T named `name` inside w; a missing one ends the test program.
template <class T>
T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

inline ListBox* listOf(QWidget* w) { return child<ListBox>(w, QStringLiteral("theList")); }
inline QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, QString::fromLatin1(name)); }

// Every row's first `columns` cells, and with `withKey` its hidden key cell (column 99),
// joined by "|".
QStringList rowTexts(const ListBox* list, int columns, bool withKey = false);

// One column of every row of a list.
QStringList column(const ListBox* list, int col);

// Clicks a list cell and double-clicks it, as a driver opens a row, and lets it settle.
void doubleClickCell(ListBox* list, int row, int col);

// Clicks a column heading of a list, as a driver sorts it, and lets it settle.
void clickHeading(ListBox* list, int col);

// Types text key by key into a control, letters outside ASCII included; a line break is
// the Return key.
void typeText(QWidget* field, const QString& text);

// The names among `names` met along the focus chain from `from` round to it again, in order.
QStringList focusChain(QWidget* from, const QStringList& names);

// An editor's buttons and list in edit mode (Save and Cancel only) or in browse mode
// (New, Edit, Delete, Help and the list).
bool editorButtonsIn(QWidget* w, bool editing);

// What a driver sees of a window's named controls, one line each in the order they were
// made: the control's name, whether it is usable, and what it shows (a field's text, a
// popup's entry, a box's check, a list's selected row and row count). Two states compare
// equal when nothing of the form differs.
QStringList formState(QWidget* w);

// The text the title bar of the window's frame is drawn with, as a driver reads it (cut
// short with "..." where the bar is too narrow for it).
QString drawnTitle(Window* w);

// Saves a picture of the window as a driver sees it, as NAME in the folder $CORVELLA_SHOTS
// names, when it is set.
void saveShot(Window* w, const QString& name);

} // namespace corvella::test
