/*
 * Implements the sink behind every Ui call and the real desktop sink. The active sink is one owned
 * object held by current(), made on first use as a DesktopSink; sink() hands it out and setSink
 * swaps it. Each desktop box is parented to the active window and shows its text as plain text.
 * Choose and ChooseNewFile build real Qt dialogs here but run them through ExecModal, so an
 * installed sink decides how they run.
 */
#include "platform/Ui.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace corvella {

namespace {
std::unique_ptr<UiSink>& current()
{
    // A function-local static, so the sink exists from the first call on; setSink assigns into
    // this same pointer, and the assignment destroys the sink it replaces.
    static std::unique_ptr<UiSink> s = std::make_unique<DesktopSink>();
    return s;
}

QWidget* parentWindow()
{
    // Null when no window of the application is active, which leaves the box without a parent.
    return QApplication::activeWindow();
}
} // namespace

void DesktopSink::message(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parentWindow());
    // Plain text, so a message containing something like "<b>" shows those characters as typed
    // rather than as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool DesktopSink::confirm(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Corvella"), text,
                    QMessageBox::Ok | QMessageBox::Cancel, parentWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

bool DesktopSink::question(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::Yes | QMessageBox::No, parentWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void DesktopSink::beep()
{
    QApplication::beep();
}

int DesktopSink::execModal(QDialog* dialog)
{
    return dialog->exec();
}

void DesktopSink::openUrl(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}

void DesktopSink::openFolder(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void DesktopSink::setClipboard(const QString& text)
{
    QApplication::clipboard()->setText(text);
}

QString DesktopSink::clipboard()
{
    return QApplication::clipboard()->text();
}

int Ui::Choose(const QString& text, const QStringList& buttons)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Corvella"), text, QMessageBox::NoButton, parentWindow());
    box.setTextFormat(Qt::PlainText);
    QList<QPushButton*> made;
    for (const QString& caption : buttons)
        made << box.addButton(caption, QMessageBox::AcceptRole);
    if (!made.isEmpty()) {
        box.setDefaultButton(made.first());
        box.setEscapeButton(made.last());
    }
    ExecModal(&box);
    // With buttons {"Save", "Discard", "Cancel"}, Escape clicks "Cancel" and this gives 2; when no
    // button was clicked, clickedButton is null and indexOf gives -1.
    return int(made.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

QString Ui::ChooseNewFile(const QString& caption, const QString& suggested)
{
    QFileDialog dialog(parentWindow(), caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A new file: a name that is taken is refused by the caller rather than replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(suggested);
    // Run through the sink, so a test sink can accept or reject the dialog without showing it.
    if (ExecModal(&dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

UiSink& Ui::sink()
{
    return *current();
}

void Ui::setSink(std::unique_ptr<UiSink> sink)
{
    current() = sink ? std::move(sink) : std::make_unique<DesktopSink>();
}

} // namespace corvella
