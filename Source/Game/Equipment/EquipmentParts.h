#pragma once

namespace Kit {

// Plugs the parts of the bakery's work cycle into the equipment factory
// (EquipmentBuilders): the product tray (BakeryProductTray), the oven door
// (OvenDoor), the decorating station (MirelStation) and the automatic server
// (AutoServer). The game's start-up calls it once before equipment is read; calling
// it again changes nothing.
void InstallEquipmentParts();

} // namespace Kit
