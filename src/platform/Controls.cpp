#include "platform/Controls.h"

#include "platform/Format.h"
#include "platform/Typed.h"

#include "platform/Failure.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace corvella {

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) { Guard([&] { emit Change(); }); });
}

void PopupMenu::AddRow(const QString& text) { addItem(text); }
void PopupMenu::AddRow(const QString& text, const QVariant& tag) { addItem(text, tag); }
void PopupMenu::AddSeparator() { insertSeparator(count()); }
void PopupMenu::DeleteAllRows() { clear(); }
void PopupMenu::RemoveRow(int index) { removeItem(index); }
void PopupMenu::setListIndex(int index) { setCurrentIndex(index); }
QVariant PopupMenu::RowTag(int index) const { return itemData(index); }
void PopupMenu::setRowTag(int index, const QVariant& tag) { setItemData(index, tag); }

TextField::TextField(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this](const QString&) { Guard([&] { emit TextChange(); }); });
}

void TextField::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    Guard([&] { emit GotFocus(); });
}

void TextField::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    Guard([&] { emit LostFocus(); });
}

void TextField::keyPressEvent(QKeyEvent* e)
{
    bool handled = false;
    Guard([&] { emit KeyDown(keyText(e), &handled); });
    if (handled) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TextField::keyReleaseEvent(QKeyEvent* e)
{
    QLineEdit::keyReleaseEvent(e);
    Guard([&] { emit KeyUp(keyText(e)); });
}

MoneyField::MoneyField(QWidget* parent) : TextField(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!m_showing)
            m_typed = t;
    });
}

void MoneyField::showAs(const QString& text)
{
    m_showing = true;
    setText(text);
    m_showing = false;
}

void MoneyField::focusInEvent(QFocusEvent* e)
{
    if (text() != m_typed)
        showAs(m_typed);
    TextField::focusInEvent(e);
}

void MoneyField::focusOutEvent(QFocusEvent* e)
{
    // The shown form of the amount; what was typed is kept for the computations. A text
    // that is no amount stays as typed, so the field never shows a number it does not hold.
    if (!m_typed.isEmpty())
        if (const std::optional<double> amount = ReadNumber(m_typed))
            showAs(Format(*amount, QStringLiteral("-###0.00")));
    TextField::focusOutEvent(e);
}

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] { Guard([&] { emit TextChange(); }); });
    setTabChangesFocus(true);
}

void TextArea::focusInEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusInEvent(e);
    Guard([&] { emit GotFocus(); });
}

void TextArea::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    Guard([&] { emit LostFocus(); });
}

Label::Label(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
}

QString keyText(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QStringLiteral("\t");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Delete: return QString(QChar(127));
    case Qt::Key_Left: return QString(QChar(0x1c));
    case Qt::Key_Right: return QString(QChar(0x1d));
    case Qt::Key_Up: return QString(QChar(0x1e));
    case Qt::Key_Down: return QString(QChar(0x1f));
    default: return e->text();
    }
}

} // namespace corvella
