#include "deliveries/Deliveries.h"

namespace corvella {

Deliveries::Deliveries()
{
    setTitle(QStringLiteral("Deliveries"));
}

void Deliveries::LoadDeliveries(qint64, bool) {}
void Deliveries::Event_Open() {}
void Deliveries::Event_Close() {}

} // namespace corvella
