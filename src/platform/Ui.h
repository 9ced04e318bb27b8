#pragma once
// Everything that talks to the user outside a window's own controls goes through one
// replaceable sink: message boxes, the beep, modal dialogs, opening URLs and folders,
// and the clipboard. Tests install a recording sink that reads and answers them.
#include <QString>
#include <memory>

class QDialog;
class QWidget;

namespace corvella {

class UiSink {
public:
    virtual ~UiSink() = default;
    // A plain message box with an OK button.
    virtual void message(const QString& text) = 0;
    // OK/Cancel, caution icon, title "Corvella": true for OK.
    virtual bool confirm(const QString& text) = 0;
    // Yes/No, question icon, no title: true for Yes.
    virtual bool question(const QString& text) = 0;
    virtual void beep() = 0;
    // Runs a modal dialog and returns its result code (QDialog::exec).
    virtual int execModal(QDialog* dialog) = 0;
    virtual void openUrl(const QString& url) = 0;
    virtual void openFolder(const QString& path) = 0;
    virtual void setClipboard(const QString& text) = 0;
    virtual QString clipboard() = 0;
};

// The sink that shows real message boxes and dialogs.
class DesktopSink : public UiSink {
public:
    void message(const QString& text) override;
    bool confirm(const QString& text) override;
    bool question(const QString& text) override;
    void beep() override;
    int execModal(QDialog* dialog) override;
    void openUrl(const QString& url) override;
    void openFolder(const QString& path) override;
    void setClipboard(const QString& text) override;
    QString clipboard() override;
};

namespace Ui {
UiSink& sink();
// Installs a sink (the previous one is destroyed); nullptr restores the desktop sink.
void setSink(std::unique_ptr<UiSink> sink);

// A message without text is not shown: it stands for a failure that has been told already.
inline void MsgBox(const QString& text)
{
    if (!text.isEmpty())
        sink().message(text);
}
inline bool Confirm(const QString& text) { return sink().confirm(text); }
inline bool Question(const QString& text) { return sink().question(text); }
inline void Beep() { sink().beep(); }
inline int ExecModal(QDialog* d) { return sink().execModal(d); }
inline void OpenUrl(const QString& url) { sink().openUrl(url); }
inline void OpenFolder(const QString& path) { sink().openFolder(path); }
inline void SetClipboard(const QString& text) { sink().setClipboard(text); }
// A message box titled "Corvella" with buttons of its own, run as a modal dialog: the index of
// the button chosen, or -1 when it was closed without one. The first button is the default,
// the last the one that Escape chooses.
int Choose(const QString& text, const QStringList& buttons);
// The dialog that asks for a new file's name and place, run as a modal dialog: the path
// chosen, or empty text.
QString ChooseNewFile(const QString& caption, const QString& suggested);
} // namespace Ui

} // namespace corvella
