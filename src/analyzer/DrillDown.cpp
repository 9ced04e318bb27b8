#include "analyzer/DrillDown.h"

#include "platform/ListBox.h"

namespace corvella {

DrillDown::DrillDown()
{
    setTitle(QStringLiteral("Drill Down"));
    theList = new ListBox(this);
}

void DrillDown::LoadDeliveries(qint64, const QString&, const QString&, const QString&, const QString&) {}
void DrillDown::Event_Open() {}
void DrillDown::Event_Close() {}

} // namespace corvella
