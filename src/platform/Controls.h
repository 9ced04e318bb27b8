#pragma once
// The framework controls the windows are written against: popup menus with row tags,
// text fields and areas with focus and key events, and plain-text labels. Their events
// reach handlers under Guard, so a failure in a handler never leaves the event loop.
#include "platform/KeptReference.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>
#include <QVector>

#include <optional>

namespace corvella {

struct NumberField;

// A popup menu whose rows carry tags (record IDs as text).
class PopupMenu : public QComboBox {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent = nullptr);
    void AddRow(const QString& text);
    void AddRow(const QString& text, const QVariant& tag);
    void AddSeparator();
    void DeleteAllRows();
    void RemoveRow(int index);
    int ListCount() const { return count(); }
    int ListIndex() const { return currentIndex(); }
    void setListIndex(int index);
    QString List(int index) const { return itemText(index); }
    QVariant RowTag(int index) const;
    void setRowTag(int index, const QVariant& tag);
    QString Text() const { return currentText(); }

    // Shows a stored reference, a record ID read from the record `record` (its own ID as
    // text): selects the row whose tag is the ID. An ID that names no row (a record that is
    // gone) selects none and is kept for that record (see KeptReference), so that a save of
    // it that leaves the popup alone writes the reference back as it was, never another
    // record's ID; an empty ID (none stored) selects none and keeps nothing. Selecting a
    // row, or none, in any other way lets the kept ID go.
    void ShowTag(const QString& stored, const QString& record);
    // The ID the popup stands for in the record `record`: the selected row's tag, or the ID
    // kept for that record while no row is selected; nothing when neither (always so for a
    // new record, which has no ID).
    std::optional<QString> ChosenTag(const QString& record) const;
signals:
    // Fires whenever the selected row changes, also when code changes it.
    void Change();

private:
    KeptReference m_kept;
};

// A one-line text field. Without the focus it shows the start of its text (a long amount
// or date reads from its first digit, never as its tail).
class TextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent = nullptr);
    QString Text() const { return text(); }
    void setText_(const QString& t) { setText(t); }

    // Shows a stored value for editing: a number in plain decimals (never in exponent
    // form), anything else as its text. While the field still holds the text a number was
    // shown with, Number() gives back that stored number itself, bit for bit, so a save
    // that leaves the field untouched writes exactly what was stored.
    void ShowNumber(const QVariant& stored);
    // The same for a number shown with a text of the window's own (a display format).
    void ShowNumber(double value, const QString& text);
    // The text as typed (a money field keeps it apart from what it shows).
    virtual QString Typed() const { return text(); }
    // The field's number: the stored number while the field shows it untouched, otherwise
    // what the typed text reads under the rule, or nothing when it does not read.
    std::optional<double> Number(const NumberField& rule) const;
    // True while the field still holds the text ShowNumber showed a stored value with.
    bool ShowsStored() const { return m_shown && Typed() == m_shownText; }

signals:
    void TextChange();                       // also when code sets the text
    void GotFocus();
    void LostFocus();
    // A handler sets *handled to swallow the key.
    void KeyDown(const QString& key, bool* handled);
    void KeyUp(const QString& key);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void showStart();
    bool m_atStart = false;                  // the cursor was put at the start for showing
    // The stored number shown, and the text it was shown with.
    std::optional<double> m_shownNumber;
    QString m_shownText;
    bool m_shown = false;                    // a stored value was shown
};

// The field's number (see TextField::Number), or a refusal of the field and nothing.
std::optional<double> AcceptNumber(TextField* field, const NumberField& rule);

// A money field: shows its amount as "-###0.00" while it does not have the focus (a text
// that is no amount shows as typed), and keeps the text as typed for every computation
// and for saving.
class MoneyField : public TextField {
    Q_OBJECT
public:
    explicit MoneyField(QWidget* parent = nullptr);
    // The amount as typed (the shown text while the field has the focus).
    QString Amount() const { return m_typed; }
    QString Typed() const override { return m_typed; }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void showAs(const QString& text);
    QString m_typed;
    bool m_showing = false;
};

// A multi-line plain text area.
class TextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextArea(QWidget* parent = nullptr);
    QString Text() const { return toPlainText(); }
    void setText(const QString& t) { setPlainText(t); }
signals:
    void TextChange();
    void GotFocus();
    void LostFocus();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

// A label that shows its text as typed, never as rich text. A one-line label whose text
// needs more than its width takes the room it needs inside its parent, growing away from
// the side its text is aligned to (both ways when centred), so that it is never cut.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(const QString& text = QString(), QWidget* parent = nullptr);
    QString Text() const { return text(); }
    void setText(const QString& text);
    // The width the text needs, margins included.
    int neededWidth() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void fit();
};

// The key text of a key event as the windows' key handlers see it: the typed character,
// or "\r" for Return/Enter, "\t" for Tab, "\x1b" for Escape, "\b" for Backspace,
// "\x1c".."\x1f" for the arrows (left, right, up, down).
QString keyText(const class QKeyEvent* e);

} // namespace corvella
