#pragma once

#include "Game/Equipment/Equipment.h"
#include "Game/Food/Food.h"

#include <memory>
#include <string>

class TiXmlElement;
class TiXmlNode;

namespace Kit {

// Equipment is read from an equipment file: a root `Equipment` holds one element
// per equipment, whose tag is the equipment's id. The factory decides the kind
// from the element's children, makes the object, copies in the shop description of
// its id (EquipmentHost::FindDescription) and reads its parts in a fixed order.
// The result is a template; the equipment in a shop is a copy of it (Clone).
//
//   <Equipment>
//     <Mixer productType="cake" cookingTime="3">Mixer
//       <Food foodType="Cookie"/>
//       <Images><Image id="IMAGE_MIXER"/><ImageBroken id="IMAGE_MIXER_BROKEN"/></Images>
//       <EqButtons>...</EqButtons> <ProductTrays>...</ProductTrays>
//       <Statusbars><Statusbar imageID="IMAGE_BAR" x="10" y="-20"/></Statusbars>
//     </Mixer>
//   </Equipment>
//
// The kinds and parts that other libraries build come from EquipmentBuilders; an
// element whose kind is not available is reported and makes nothing, a part that
// is not available is reported and left out.

// The kind of an element: FoodCollector 2, else FSBasket 10, else ClickGenerator 0,
// else 1; replaced by the first of WrapperStation 12, MirelStation 9, Phone 7,
// Autoserver 11, DrinkMachine 6, Microwave 5, TV 4, Trash 3 that is present.
int ChooseEquipmentKind(const TiXmlElement* element);

// A new equipment of the kind: a plain Equipment for 1, 8 and numbers outside the
// table; the installed maker of the others, or empty when there is none.
EquipmentRef CreateEquipmentByKind(int kind, const std::wstring& id, bool stackCollecting,
                                   const FoodRef& food);

// The template an element describes; empty for a comment, a node that is no
// element, a kind that is not available, and the food-needing kinds (0, 1, 6)
// without a `Food` child whose `foodType` names a known food. Every failure is
// reported with the element.
EquipmentRef CreateEquipmentFromXml(const TiXmlNode* node, bool productMode);

// The buttons of every `EqButton` of every `EqButtons` child that reads.
Equipment::ButtonList ReadEquipmentButtons(const TiXmlElement* element);

} // namespace Kit
