#include "deliveries/DeliveryEntry.h"

namespace corvella {

DeliveryEntry::DeliveryEntry()
{
    setTitle(QStringLiteral("Delivery Entry"));
    tfDate = new TextField(this);
}

void DeliveryEntry::LoadBuildings(qint64) {}
void DeliveryEntry::LoadRestaurants(qint64) {}
void DeliveryEntry::LoadRecord() {}
void DeliveryEntry::Event_Open() {}
void DeliveryEntry::Event_Close() {}

} // namespace corvella
