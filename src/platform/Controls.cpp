/*
 * Wraps Qt widgets with the signals and behaviour the windows use. PopupMenu is a combo box with
 * tagged rows that can also hold, for one record, a tag that none of its rows has. TextField shows
 * long text from its start while unfocused and can return the exact number it was given.
 * MoneyField shows a typed amount formatted while unfocused and as typed while editing, and Label
 * widens itself to fit its text inside its parent. Each custom signal is emitted inside Guard.
 */
#include "platform/Controls.h"

#include "platform/Format.h"
#include "platform/Typed.h"

#include "platform/Failure.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <algorithm>

namespace corvella {

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent)
{
    // Any change of row, by the user or by code, drops the kept tag before emitting Change, so a
    // kept value never outlives a real choice.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        m_kept.reset();
        Guard([&] { emit Change(); });
    });
}

void PopupMenu::AddRow(const QString& text) { addItem(text); }
void PopupMenu::AddRow(const QString& text, const QVariant& tag) { addItem(text, tag); }
void PopupMenu::AddSeparator() { insertSeparator(count()); }

void PopupMenu::DeleteAllRows()
{
    m_kept.reset();
    clear();
}

void PopupMenu::RemoveRow(int index) { removeItem(index); }

void PopupMenu::setListIndex(int index)
{
    m_kept.reset();
    setCurrentIndex(index);
}

void PopupMenu::ShowTag(const QString& stored, const QString& record)
{
    // The first row whose tag matches is chosen.
    for (int i = 0; i < count(); ++i)
        if (RowTag(i).toString() == stored) {
            setListIndex(i);
            return;
        }
    // Keeping comes after setListIndex, since both setListIndex and the index change clear m_kept;
    // in the other order the kept tag would be lost at once.
    setListIndex(-1);
    m_kept.keep(stored, record);
}

std::optional<QString> PopupMenu::ChosenTag(const QString& record) const
{
    // A chosen row wins; with none, the answer is whatever m_kept holds for this record.
    if (currentIndex() >= 0)
        return RowTag(currentIndex()).toString();
    return m_kept.of(record);
}
QVariant PopupMenu::RowTag(int index) const { return itemData(index); }
void PopupMenu::setRowTag(int index, const QVariant& tag) { setItemData(index, tag); }

TextField::TextField(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this](const QString&) {
        // Text set while the field lacks focus is shown from its start, so a long loaded value
        // reads from its first character.
        if (!hasFocus())
            showStart();
        Guard([&] { emit TextChange(); });
    });
}

void TextField::showStart()
{
    setCursorPosition(0);
    m_atStart = true;
}

void TextField::focusInEvent(QFocusEvent* e)
{
    // Keyboard focus on a field shown from its start moves the cursor to the end; a click keeps
    // the position clicked.
    if (m_atStart && e->reason() != Qt::MouseFocusReason) {
        setCursorPosition(text().size());
        m_atStart = false;
    }
    QLineEdit::focusInEvent(e);
    Guard([&] { emit GotFocus(); });
}

void TextField::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Checked after the base handler, so the field returns to its start only when focus has really
    // left.
    if (!hasFocus())
        showStart();
    Guard([&] { emit LostFocus(); });
}

void TextField::keyPressEvent(QKeyEvent* e)
{
    // Keys go on at the end of the text, as they would have without the showing.
    if (m_atStart && !hasSelectedText())
        setCursorPosition(text().size());
    m_atStart = false;
    bool handled = false;
    // A KeyDown handler that sets handled swallows the key: it is accepted and never reaches the
    // line edit.
    Guard([&] { emit KeyDown(keyText(e), &handled); });
    if (handled) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TextField::mousePressEvent(QMouseEvent* e)
{
    m_atStart = false;
    QLineEdit::mousePressEvent(e);
}

void TextField::ShowNumber(const QVariant& stored)
{
    // Doubles are shown through PlainNumber and whole numbers as their text; any other value is
    // shown as text with no number kept, so Number parses it.
    switch (stored.typeId()) {
    case QMetaType::Double:
        ShowNumber(stored.toDouble(), PlainNumber(stored.toDouble()));
        break;
    case QMetaType::LongLong:
    case QMetaType::Int:
        ShowNumber(stored.toDouble(), stored.toString());
        break;
    default:
        m_shownNumber.reset();
        m_shownText = stored.toString();
        m_shown = true;
        setText(m_shownText);
        break;
    }
}

void TextField::ShowNumber(double value, const QString& text)
{
    m_shownNumber = value;
    m_shownText = text;
    m_shown = true;
    setText(text);
}

std::optional<double> TextField::Number(const NumberField& rule) const
{
    const QString typed = Typed();
    // While the text is still the one shown, the stored double comes back unchanged rather than
    // being parsed from its shown form; once the text is edited, the rule reads it.
    if (m_shownNumber && typed == m_shownText)
        return m_shownNumber;
    return ReadNumber(typed, rule);
}

std::optional<double> AcceptNumber(TextField* field, const NumberField& rule)
{
    const std::optional<double> value = field->Number(rule);
    // The refusal goes through Refuse, and the empty result is still returned for the caller to
    // test.
    if (!value)
        Refuse(field, NumberRefusal(rule, field->Typed()));
    return value;
}

void TextField::keyReleaseEvent(QKeyEvent* e)
{
    QLineEdit::keyReleaseEvent(e);
    Guard([&] { emit KeyUp(keyText(e)); });
}

MoneyField::MoneyField(QWidget* parent) : TextField(parent)
{
    // Only text not set through showAs is recorded, so m_typed keeps what was entered rather than
    // its formatted form.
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
    // Editing resumes on the typed text, e.g. "5" shown as "5.00" returns to "5".
    if (text() != m_typed)
        showAs(m_typed);
    TextField::focusInEvent(e);
}

void MoneyField::focusOutEvent(QFocusEvent* e)
{
    // The shown form of the amount; what was typed is kept for the computations. A text
    // that is no amount stays as typed, so the field never shows a number it does not hold;
    // nor does one of blanks alone, the empty amount.
    if (!IsBlank(m_typed))
        if (const std::optional<double> amount = ReadNumber(m_typed))
            showAs(Format(*amount, QStringLiteral("-###0.00")));
    TextField::focusOutEvent(e);
}

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] { Guard([&] { emit TextChange(); }); });
    // Tab moves the focus instead of inserting a tab character.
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
    // Plain text keeps markup characters in the text from being rendered.
    setTextFormat(Qt::PlainText);
}

void Label::setText(const QString& text)
{
    QLabel::setText(text);
    fit();
}

int Label::neededWidth() const
{
    int widest = 0;
    const QFontMetrics fm = fontMetrics();
    for (const QString& line : text().split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    const QMargins m = contentsMargins();
    // A label indents its text by half the width of an "x" when it has a frame.
    const int textIndent = frameWidth() > 0 && indent() < 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : std::max(0, indent());
    // The widest line plus both contents margins, the margin on each side and the indent.
    return widest + m.left() + m.right() + 2 * margin() + textIndent;
}

void Label::fit()
{
    QWidget* parent = parentWidget();
    if (!parent || wordWrap() || text().isEmpty())
        return;
    const int need = neededWidth();
    QRect r = geometry();
    // A label only grows; one that is already wide enough keeps its geometry.
    if (need <= r.width())
        return;
    const int room = parent->contentsRect().right() + 1;
    const int extra = need - r.width();
    const Qt::Alignment a = QStyle::visualAlignment(layoutDirection(), alignment());
    int left = r.left();
    // Right-aligned text grows to the left and centred text half each way, so the text stays where
    // its alignment puts it; e.g. a right-aligned width of 97 needing 120 moves left by 23.
    if (a & Qt::AlignRight)
        left -= extra;
    else if (a & Qt::AlignHCenter)
        left -= extra / 2;
    // Inside the parent: pushed back from an edge it would cross, and never wider than it.
    left = std::clamp(left, 0, std::max(0, room - need));
    r.setLeft(left);
    // When the parent is narrower than the need, left is 0 and the width is all of the parent's
    // room.
    r.setWidth(std::min(need, room - left));
    if (r != geometry())
        setGeometry(r);
}

void Label::resizeEvent(QResizeEvent* e)
{
    QLabel::resizeEvent(e);
    fit();
}

void Label::showEvent(QShowEvent* e)
{
    QLabel::showEvent(e);
    fit();
}

// Return and Enter give a carriage return, Tab and Backtab a tab, and the arrow, Escape, Backspace
// and Delete keys single control characters; other keys give the event's own text, which can be
// empty.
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
