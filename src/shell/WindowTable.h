#pragma once
// The one table of the windows that the shell shows by name: the menu commands and the
// reopening of the saved window set both go through it.
#include <QString>

namespace corvella {

class Window;

// What showing a name did.
enum class ShowResult {
    Shown,      // the window was shown (created and opened first when none was open)
    NotBuilt,   // the name is known but its window is not part of this build
    Unknown     // the name is not in the table
};

// Shows the single instance of the window that the title stands for (compared without
// regard to case), bringing an open one to the front. With savedSetOnly, only the names
// that the saved window set may reopen are looked at.
ShowResult ShowWindowNamed(const QString& title, bool savedSetOnly = false);

} // namespace corvella
