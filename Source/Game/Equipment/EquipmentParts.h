#pragma once

namespace Kit {

// Plugs the parts of the bakery's work cycle into the equipment factory
// (EquipmentBuilders): the product tray (BakeryProductTray), the oven door
// (OvenDoor), the flower machine's door (FlowermateDoor), the decorating station
// (MirelStation), the automatic server (AutoServer), the bin (Trash), the
// television (TV), the cookie oven (Microwave), the drink machine (DrinkMachine)
// and the telephone (Phone); and those of the shops served by hand: the food tray
// (ShopFoodTray), the food supplies and collectors (FoodGenerator, FoodCollector),
// the pizza oven's glass door (PizzaOvenDoor) and the oil animation
// (CookingOilAnimation).
// The game's start-up calls it once before equipment is read; calling
// it again changes nothing.
void InstallEquipmentParts();

} // namespace Kit
