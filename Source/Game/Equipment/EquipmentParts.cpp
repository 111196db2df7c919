/*
 * Fills the shared builder table, so that equipment parts and kinds can be made without the caller
 * naming their classes. Each entry is a small function that returns a new object in a shared
 * pointer. Part builders are handed the equipment the part belongs to, while kind builders are
 * handed an id, a stack-collecting flag and a food. The functions capture nothing, so what they
 * make depends only on those arguments.
 */
#include "Game/Equipment/EquipmentParts.h"

#include "Game/Equipment/AutoServer.h"
#include "Game/Equipment/BakeryProductTray.h"
#include "Game/Equipment/CookingOilAnimation.h"
#include "Game/Equipment/DrinkMachine.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/FSBasket.h"
#include "Game/Equipment/FlowermateDoor.h"
#include "Game/Equipment/FoodGenerator.h"
#include "Game/Equipment/Microwave.h"
#include "Game/Equipment/MirelStation.h"
#include "Game/Equipment/OvenDoor.h"
#include "Game/Equipment/Phone.h"
#include "Game/Equipment/PizzaOvenDoor.h"
#include "Game/Equipment/ShopFoodTray.h"
#include "Game/Equipment/TV.h"
#include "Game/Equipment/Trash.h"
#include "Game/Equipment/WrapperStation.h"

namespace Kit {

void InstallEquipmentParts() {
    // This has to be a reference: assignments to a copy of the table would be lost on return.
    EquipmentBuilders& builders = TheEquipmentBuilders();
    builders.productTray = [](Equipment* owner) { return std::make_shared<BakeryProductTray>(owner); };
    // This door and the flower machine's take a TPSEquipment, not the plain Equipment that the
    // trays and the pizza oven's door accept.
    builders.door = [](TPSEquipment* owner) { return std::make_shared<OvenDoor>(owner); };
    builders.flowermateDoor = [](TPSEquipment* owner) { return std::make_shared<FlowermateDoor>(owner); };
    builders.foodTray = [](Equipment* owner) { return std::make_shared<ShopFoodTray>(owner); };
    builders.ovenDoor = [](Equipment* owner) { return std::make_shared<PizzaOvenDoor>(owner); };
    // The owner is ignored; the parameter is there only to fit the slot's signature.
    builders.oilAnimation = [](Equipment*) { return std::make_shared<CookingOilAnimation>(); };
    // The enum value is the index into the table, so a builder must sit under the kind its class
    // stands for. The generator ignores the flag and is the one kind here that uses the food.
    builders.kinds[static_cast<size_t>(EquipmentKind::FoodGenerator)] = [](const std::wstring& id, bool,
                                                                           const FoodRef& food) {
        return std::make_shared<FoodGenerator>(id, 0, food);
    };
    // The collector is the one kind here that uses the flag.
    builders.kinds[static_cast<size_t>(EquipmentKind::FoodCollector)] =
        [](const std::wstring& id, bool stackCollecting, const FoodRef&) {
            return std::make_shared<FoodCollector>(id, stackCollecting);
        };
    // This kind and those below need only the id, but keep the common signature.
    builders.kinds[static_cast<size_t>(EquipmentKind::MirelStation)] =
        [](const std::wstring& id, bool, const FoodRef&) { return std::make_shared<MirelStation>(id); };
    builders.kinds[static_cast<size_t>(EquipmentKind::AutoServer)] =
        [](const std::wstring& id, bool, const FoodRef&) { return std::make_shared<AutoServer>(id); };
    builders.kinds[static_cast<size_t>(EquipmentKind::Trash)] =
        [](const std::wstring& id, bool, const FoodRef&) { return std::make_shared<Trash>(id); };
    builders.kinds[static_cast<size_t>(EquipmentKind::TV)] =
        [](const std::wstring& id, bool, const FoodRef&) { return std::make_shared<TV>(id); };
    builders.kinds[static_cast<size_t>(EquipmentKind::Microwave)] =
        [](const std::wstring& id, bool, const FoodRef&) { return std::make_shared<Microwave>(id); };
    builders.kinds[static_cast<size_t>(EquipmentKind::DrinkMachine)] =
        [](const std::wstring& id, bool, const FoodRef&) { return std::make_shared<DrinkMachine>(id); };
    builders.kinds[static_cast<size_t>(EquipmentKind::FSBasket)] =
        [](const std::wstring& id, bool, const FoodRef&) { return std::make_shared<FSBasket>(id); };
    builders.kinds[static_cast<size_t>(EquipmentKind::WrapperStation)] =
        [](const std::wstring& id, bool, const FoodRef&) { return std::make_shared<WrapperStation>(id); };
    builders.kinds[static_cast<size_t>(EquipmentKind::Phone)] =
        [](const std::wstring& id, bool, const FoodRef&) { return std::make_shared<Phone>(id); };
}

} // namespace Kit
