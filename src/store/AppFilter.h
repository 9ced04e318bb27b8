#pragma once
// The app filter popup of the report windows: "All" tagged "0", then each app's
// abbreviation in ListOrder order, tagged with its ID as text.
#include <QString>

namespace corvella {

class Database;
class PopupMenu;

// Adds the entries to pm (it selects nothing of its own; Qt selects the first entry added).
// When the apps cannot be read, only "All" is added and the result is false; on a live
// connection the given message (the window's Open message) is shown then, once. A
// connection that failed has said so already and shows nothing more.
bool FillAppFilter(PopupMenu* pm, Database& db, const QString& failureMessage = QString());

} // namespace corvella
