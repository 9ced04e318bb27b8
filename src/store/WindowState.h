#pragma once
// The window state row: where a window was, its size, its list column widths and its
// filter choices, kept in WindowPositions under the window's row name.
#include <QSize>
#include <QString>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace corvella {

class Database;
class ListBox;
class PopupMenu;
class TextField;
class Window;

struct WindowLayout {
    QString rowName;                    // the window's title, or its fixed row name
    ListBox* list1 = nullptr;           // List1Columns
    QString list1Default;
    ListBox* list2 = nullptr;           // List2Columns
    QString list2Default;
    PopupMenu* app = nullptr;           // App: the app filter's text
    QCheckBox* boxBonus = nullptr;      // Misc1: "Bonus=True" / "Bonus=False"
    QRadioButton* rbSingle = nullptr;   // Misc1: "single" / "multi"
    QRadioButton* rbMulti = nullptr;
    // A stored index of pmMetric or threshold that names no entry chooses the first one.
    PopupMenu* pmMetric = nullptr;      // Misc1: the chosen index as an integer
    QComboBox* threshold = nullptr;     // Threshold: the chosen index
    TextField* startDate = nullptr;     // StartDate
    TextField* endDate = nullptr;       // EndDate
    QSize noRowSize;                    // the size without a row; a side of 0: the minimum
};

// Reads the row and applies it; without a row the window opens at 100, 100 at its
// noRowSize (its minimum size for a side not given) with the default column widths. Failures are raised to
// the caller.
void RestoreLayout(Window& w, Database& db, const WindowLayout& layout);
// Writes the window's current state into its row, inserting the row the first time
// (and when the query finds nothing, as on a connection that failed: nothing is shown).
void SaveLayout(Window& w, Database& db, const WindowLayout& layout);

// The frame's row "MDI": its bounds as Top, Left, Height and Width, and in Misc1
// "maximized" or "normal". Restoring without a row fills the screen's available area.
// Failures are raised to the caller.
void RestoreFrame(Database& db);
void SaveFrame(Database& db);

} // namespace corvella
