#include "Game/Equipment/EquipmentParts.h"

#include "Game/Equipment/AutoServer.h"
#include "Game/Equipment/BakeryProductTray.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/MirelStation.h"
#include "Game/Equipment/OvenDoor.h"

namespace Kit {

void InstallEquipmentParts() {
    EquipmentBuilders& builders = TheEquipmentBuilders();
    builders.productTray = [](Equipment* owner) { return std::make_shared<BakeryProductTray>(owner); };
    builders.door = [](TPSEquipment* owner) { return std::make_shared<OvenDoor>(owner); };
    builders.kinds[static_cast<size_t>(EquipmentKind::MirelStation)] =
        [](const std::wstring& id, bool, const FoodRef&) { return std::make_shared<MirelStation>(id); };
    builders.kinds[static_cast<size_t>(EquipmentKind::AutoServer)] =
        [](const std::wstring& id, bool, const FoodRef&) { return std::make_shared<AutoServer>(id); };
}

} // namespace Kit
