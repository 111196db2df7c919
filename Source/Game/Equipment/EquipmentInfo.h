#pragma once

#include <map>
#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

// The shop description of one equipment: its family, its upgrade, the texts of the
// shop screens, its prices and working times. One file per shop,
// "Description.xml", holds one element per equipment under the root `Equipment`;
// the element's tag is the equipment id and its values are the texts of child
// elements:
//
//   <Equipment>
//     <Mixer><Group>Mixer</Group><Next>Mixer2</Next><Price>120</Price>
//            <TimeToWork>3</TimeToWork><Text>ID_TEXT_MIXER</Text></Mixer>
//   </Equipment>
//
// The factory copies the description of an equipment's id into it when it makes
// the equipment, so descriptions are read before the equipment file.
struct EquipmentInfo {
    std::wstring id;    // the tag, lower-cased
    std::wstring group; // `Group`, lower-cased: the family ("oven", "mixer", ...)
    std::wstring next;  // `Next`, lower-cased: the id this equipment upgrades to
    std::wstring desc;
    std::wstring text;
    std::wstring textRepair;
    std::wstring textExchange;
    int price = 0;
    int sellPrice = 0;  // default: Price
    int repair = 0;     // default: Price
    int sellBroken = 0; // default: Price
    float timeToWork = 0;
    float timeToWorkBroken = 0; // default: twice TimeToWork
};

using EquipmentInfoRef = std::shared_ptr<const EquipmentInfo>;
// Descriptions by lower-cased id.
using EquipmentInfoTable = std::map<std::wstring, EquipmentInfoRef>;

// One description from its element. A number that does not read leaves 0; a
// present but empty SellPrice, Repair or SellBroken is 0, a missing one the price.
EquipmentInfo ReadEquipmentInfo(const TiXmlElement* element);

// Reads a description file into `table`, which it replaces; a later element of an
// id (in any letter case) replaces an earlier one. False, with the table as it was,
// for a file that cannot be read or parsed or whose root is not `Equipment`.
bool LoadEquipmentDescriptions(const std::wstring& path, EquipmentInfoTable& table);
bool ReadEquipmentDescriptions(const TiXmlElement* root, EquipmentInfoTable& table);

} // namespace Kit
