#pragma once

#include "Game/Equipment/EqDoor.h"
#include "Game/Equipment/FoodTray.h"
#include "Game/Equipment/OilAnimation.h"
#include "Game/Equipment/POvenDoor.h"
#include "Game/Equipment/ProductTray.h"
#include "Game/Food/Food.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class TiXmlNode;

namespace Kit {

class Equipment;
class TPSEquipment;

// The equipment kinds of the factory, by number.
enum class EquipmentKind : int {
    FoodGenerator = 0,
    Plain = 1,
    FoodCollector = 2,
    Trash = 3,
    TV = 4,
    Microwave = 5,
    DrinkMachine = 6,
    Phone = 7,
    PlainAlso = 8,
    MirelStation = 9,
    FSBasket = 10,
    AutoServer = 11,
    WrapperStation = 12,
};
constexpr int kEquipmentKindCount = 13;
// The class name of a kind ("Trash"); "Equipment" for the plain kinds and any
// number outside the table.
const wchar_t* EquipmentKindName(int kind);

// Where the factory gets the kinds and the parts that are built elsewhere: a kind
// of its own (a trash, a television, a phone, the heroine's stations) and the
// trays, doors and animations that equipment is assembled from. Each library that
// builds one installs its maker here; until a maker is installed the factory
// reports the element it cannot build and leaves it out (an equipment of that kind
// is not made; an equipment with such a part is made without it).
struct EquipmentBuilders {
    // A new equipment of a kind from the id, the `stackCollecting` flag of a
    // FoodCollector and the food of the kinds that need one (each kind takes what
    // it uses).
    using KindMaker = std::function<std::shared_ptr<Equipment>(const std::wstring& id, bool stackCollecting,
                                                               const FoodRef& food)>;

    std::array<KindMaker, kEquipmentKindCount> kinds;
    std::function<ProductTrayRef(Equipment* owner)> productTray;
    std::function<FoodTrayRef(Equipment* owner)> foodTray;
    std::function<EqDoorRef(TPSEquipment* owner)> door;
    std::function<EqDoorRef(TPSEquipment* owner)> flowermateDoor;
    std::function<POvenDoorRef(Equipment* owner)> ovenDoor;
    std::function<OilAnimationRef(Equipment* owner)> oilAnimation;
};

EquipmentBuilders& TheEquipmentBuilders();

// Problems met while reading equipment (an element that cannot be built, a part
// that is left out): "<file>(<line>): <Tag>: <what>". Reading goes on; the report
// tells the data's author where to look. Without a sink (the default) each report
// is written to the debug output and echoed to the developer console.
void ReportEquipmentProblem(const TiXmlNode* where, const std::wstring& what);
// A problem met while the equipment runs (its data made a task that cannot be sent).
void ReportEquipmentProblem(const std::wstring& what);
using EquipmentProblemSink = std::function<void(const std::wstring& report)>;
void SetEquipmentProblemSink(EquipmentProblemSink sink);

} // namespace Kit
