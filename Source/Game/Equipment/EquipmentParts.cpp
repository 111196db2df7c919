#include "Game/Equipment/EquipmentParts.h"

#include "Game/Equipment/BakeryProductTray.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/OvenDoor.h"

namespace Kit {

void InstallEquipmentParts() {
    EquipmentBuilders& builders = TheEquipmentBuilders();
    builders.productTray = [](Equipment* owner) { return std::make_shared<BakeryProductTray>(owner); };
    builders.door = [](TPSEquipment* owner) { return std::make_shared<OvenDoor>(owner); };
}

} // namespace Kit
