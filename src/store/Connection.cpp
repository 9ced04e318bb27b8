#include "store/Connection.h"

#include "platform/Ui.h"
#include "store/Shared.h"

namespace corvella {

bool OpenDatabase(Database& db, const QString& failureMessage)
{
    db.DatabaseFile = code::DBFile;
    if (db.Connect())
        return true;
    Ui::MsgBox(failureMessage);
    return false;
}

} // namespace corvella
