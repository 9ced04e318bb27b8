#pragma once
// The app filter popup of the report windows: "All" tagged "0", then each app's
// abbreviation in ListOrder order, tagged with its ID as text.
namespace corvella {

class Database;
class PopupMenu;

// Adds the entries to pm (it selects nothing of its own; Qt selects the first entry added).
void FillAppFilter(PopupMenu* pm, Database& db);

} // namespace corvella
