#pragma once
// Shared helpers of the test programs: a recording sink that answers message boxes and
// modal dialogs, and fixture databases, each test on its own copy.
#include "platform/Ui.h"
#include "store/Database.h"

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

// Closes every open window and resets the shared state (call in cleanup()).
void closeAllWindows();

// Lets queued work run (deferred list updates, deleteLater).
void settle();

} // namespace corvella::test
