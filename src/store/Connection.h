#pragma once
// Opening a window's or routine's own connection to the database file.
#include "store/Database.h"

namespace corvella {

// The two texts a failed connection shows, depending on the window.
inline const QString kCantOpenDatabase = QStringLiteral("Can't open database file.");
inline const QString kCantOpenCorvella = QStringLiteral("Can't open Corvella.sqlite database file.");

// Connects db to code::DBFile; on failure shows the given message and returns false.
bool OpenDatabase(Database& db, const QString& failureMessage = kCantOpenCorvella);

} // namespace corvella
