#include "store/AppFilter.h"

#include "platform/Controls.h"
#include "store/Database.h"

namespace corvella {

void FillAppFilter(PopupMenu* pm, Database& db)
{
    pm->AddRow(QStringLiteral("All"), QStringLiteral("0"));
    RecordSet rs = db.SQLSelect(QStringLiteral("Select * From App Order by ListOrder"));
    if (!rs)
        return;
    for (; !rs.AtEnd(); rs.MoveNext())
        pm->AddRow(rs.Field("Abbreviation").StringValue(), rs.Field("ID").StringValue());
}

} // namespace corvella
