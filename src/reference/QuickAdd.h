#pragma once
// What the two quick-add dialogs share: their window frame and their failed-save report.
#include <QString>

namespace corvella {

class Database;
class Window;

namespace quickadd {
// A fixed-size dialog at top 250, left 550 with a close box only.
void placeDialog(Window& w);
// After an insert and its commit: true when the row is stored; otherwise beeps and says
// why, and the dialog stays open with what was typed.
bool stored(Database& db, const QString& what);
} // namespace quickadd

} // namespace corvella
