#pragma once
// What the two quick-add dialogs share: their window frame and their failed-save report.
#include <QString>

class QPushButton;
class QWidget;

namespace corvella {

class Database;
class DatabaseRecord;
class Label;
class Window;

namespace quickadd {
// A fixed-size dialog at top 250, left 550 with a close box only.
void placeDialog(Window& w);
// Inserts the record and commits: the new row's ID, or 0 when it was not stored, after a
// beep and a message that says why (the dialog stays open with what was typed).
qint64 insert(Database& db, const QString& table, const DatabaseRecord& record, const QString& what);
// True when db's last statement succeeded; else false, after a beep and a message that says
// why the record ("building", "restaurant") could not be saved.
bool stored(Database& db, const QString& what);
// A right-aligned caption and its field on one row of the dialog.
Label* fieldRow(Window& w, const char* labelName, const QString& caption, QWidget* field, const char* fieldName,
                int top);
// The dialog's Save button.
QPushButton* saveButton(Window& w, int top);
} // namespace quickadd

} // namespace corvella
