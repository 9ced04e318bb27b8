/*
 * Fills an app filter popup from the App table. "All" is added before the read, so the popup keeps
 * one entry even when the apps cannot be read.
 */
#include "store/AppFilter.h"

#include "platform/Controls.h"
#include "platform/Ui.h"
#include "store/Database.h"

namespace corvella {

bool FillAppFilter(PopupMenu* pm, Database& db, const QString& failureMessage)
{
    pm->AddRow(QStringLiteral("All"), QStringLiteral("0"));
    RecordSet rs = db.SQLSelect(QStringLiteral("Select * From App Order by ListOrder"));
    if (!rs) {
        if (db.isConnected() && !failureMessage.isEmpty())
            Ui::MsgBox(failureMessage);
        return false;
    }
    for (; !rs.AtEnd(); rs.MoveNext())
        pm->AddRow(rs.Field("Abbreviation").StringValue(), rs.Field("ID").StringValue());
    return true;
}

} // namespace corvella
