/*
 * Turns one XML element into an equipment template. The kind is chosen first from the element's
 * children, because it decides whether a food must be read and which maker builds the object; the
 * parts are then loaded onto that object in a fixed order. A missing food or maker ends in an
 * empty result, while a button that does not load is merely left out. Makers and descriptions are
 * looked up during the call, so both must be in place before an element is read.
 */
#include "Game/Equipment/EquipmentFactory.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/EquipmentInfo.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Food/FoodManager.h"
#include "libCore/Conversions.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {
namespace {

bool HasChild(const TiXmlElement* element, const char* name) {
    return element->FirstChildElement(name) != nullptr;
}

// For these kinds a food that cannot be read stops the creation. The others go to their maker with
// an empty food reference, so a maker must not count on having one. For Plain the food is only a
// condition: CreateEquipmentByKind builds that object from the id alone.
bool NeedsFood(int kind) {
    return kind == static_cast<int>(EquipmentKind::FoodGenerator) ||
           kind == static_cast<int>(EquipmentKind::Plain) ||
           kind == static_cast<int>(EquipmentKind::DrinkMachine);
}

// The food of the `Food` child: a copy of the food manager's definition (cooked
// when asked), or empty with the reason reported.
FoodRef ReadKindFood(const TiXmlElement* element) {
    const TiXmlElement* food = element->FirstChildElement("Food");
    if (!food) {
        ReportEquipmentProblem(element, L"no <Food> child; the equipment is not made");
        return nullptr;
    }
    std::wstring type;
    if (!GetXmlStringAttr(food, "foodType", type)) {
        ReportEquipmentProblem(food, L"no foodType; the equipment is not made");
        return nullptr;
    }
    const FoodRef& definition = FoodManager::Instance().GetFoodDefinition(type);
    if (!definition) {
        ReportEquipmentProblem(food, L"foodType \"" + type + L"\" names no food; the equipment is not made");
        return nullptr;
    }
    // A copy: setting the shared definition cooked would cook it for everyone.
    FoodRef copy = CloneFood(definition);
    if (copy && GetXmlBoolAttr(food, "cooked", false))
        copy->SetCooked();
    return copy;
}

// Presence alone sets these flags: an empty child is enough, and its text or attributes are not
// looked at.
void ReadFlags(const TiXmlElement* element, Equipment::Flags& flags) {
    flags.singleUse = HasChild(element, "SingleUse");
    flags.multiEquipment = HasChild(element, "MultyEquipment");
    flags.tray = HasChild(element, "Tray");
}

} // namespace

int ChooseEquipmentKind(const TiXmlElement* element) {
    if (!element)
        return static_cast<int>(EquipmentKind::Plain);
    int kind = static_cast<int>(EquipmentKind::Plain);
    if (HasChild(element, "FoodCollector"))
        kind = static_cast<int>(EquipmentKind::FoodCollector);
    else if (HasChild(element, "FSBasket"))
        kind = static_cast<int>(EquipmentKind::FSBasket);
    else if (HasChild(element, "ClickGenerator"))
        kind = static_cast<int>(EquipmentKind::FoodGenerator);
    // The order is the priority, since the loop returns at the first match: an element with both
    // Phone and TV children is 7, not 4. A match also beats the kind picked above, so
    // FoodCollector together with Trash gives 3.
    static const std::pair<const char*, EquipmentKind> overriding[] = {
        {"WrapperStation", EquipmentKind::WrapperStation},
        {"MirelStation", EquipmentKind::MirelStation},
        {"Phone", EquipmentKind::Phone},
        {"Autoserver", EquipmentKind::AutoServer},
        {"DrinkMachine", EquipmentKind::DrinkMachine},
        {"Microwave", EquipmentKind::Microwave},
        {"TV", EquipmentKind::TV},
        {"Trash", EquipmentKind::Trash},
    };
    for (const auto& [child, chosen] : overriding)
        if (HasChild(element, child))
            return static_cast<int>(chosen);
    return kind;
}

EquipmentRef CreateEquipmentByKind(int kind, const std::wstring& id, bool stackCollecting,
                                   const FoodRef& food) {
    // This test also guards the index into the maker table below. Kinds 1 and 8 return here, so a
    // maker installed in those two slots is not called.
    if (kind < 0 || kind >= kEquipmentKindCount || kind == static_cast<int>(EquipmentKind::Plain) ||
        kind == static_cast<int>(EquipmentKind::PlainAlso))
        return std::make_shared<Equipment>(id);
    const EquipmentBuilders::KindMaker& make = TheEquipmentBuilders().kinds[static_cast<size_t>(kind)];
    // Calling an empty std::function would throw, so a slot without a maker becomes an empty
    // result, which CreateEquipmentFromXml reports.
    return make ? make(id, stackCollecting, food) : nullptr;
}

Equipment::ButtonList ReadEquipmentButtons(const TiXmlElement* element) {
    Equipment::ButtonList buttons;
    if (!element)
        return buttons;
    for (const TiXmlElement* list = element->FirstChildElement("EqButtons"); list;
         list = list->NextSiblingElement("EqButtons"))
        for (const TiXmlElement* e = list->FirstChildElement("EqButton"); e;
             e = e->NextSiblingElement("EqButton")) {
            // Each element gets a button of its own. One that fails to load is released at the end
            // of its round, and the buttons after it still keep their order in the list.
            auto button = std::make_shared<EqButton>();
            if (button->LoadCommands(e))
                buttons.push_back(std::move(button));
            else
                ReportEquipmentProblem(
                    e, L"a button needs id, foodDefinition and Images with a known ButtonImage "
                       L"and HiliteImage; left out");
        }
    return buttons;
}

EquipmentRef CreateEquipmentFromXml(const TiXmlNode* node, bool productMode) {
    const TiXmlElement* element = node ? node->ToElement() : nullptr;
    if (!element)
        return nullptr;
    // The tag keeps its letter case as the equipment's id; only the description lookup further
    // down uses a lower-cased copy, because that table is keyed in lower case.
    const std::wstring id = WidenCString(element->Value());
    const int kind = ChooseEquipmentKind(element);
    bool stackCollecting = false;
    // Read whenever the child exists, even if an overriding child has chosen another kind; the
    // maker of that kind then receives the flag too.
    if (const TiXmlElement* collector = element->FirstChildElement("FoodCollector"))
        stackCollecting = GetXmlBoolAttr(collector, "stackCollecting", false);
    FoodRef food;
    // The food is read only when the kind needs one, as && stops at a false left side.
    // ReadKindFood reports a missing child, attribute or definition itself, so nothing is added
    // here.
    if (NeedsFood(kind) && !(food = ReadKindFood(element)))
        return nullptr;
    EquipmentRef equipment = CreateEquipmentByKind(kind, id, stackCollecting, food);
    // Reached when no maker is installed for the kind, and also when an installed maker returns
    // nothing.
    if (!equipment) {
        ReportEquipmentProblem(element, std::wstring(L"equipment of kind ") + EquipmentKindName(kind) +
                                            L" is not available in this program; the equipment is not made");
        return nullptr;
    }

    // 1-5: flags, the description, the mouse, the extra name, the roles.
    ReadFlags(element, equipment->GetFlags());
    if (const EquipmentInfo* info = TheEquipmentHost().FindDescription(LowerCaseCopyW(id)))
        equipment->ApplyDescription(*info);
    // A reference into the equipment, so the assignments below change the object directly.
    Equipment::Flags& flags = equipment->GetFlags();
    flags.ignoreMouse = HasChild(element, "IgnoreMouse");
    equipment->LoadBookName(element);
    flags.compulsory = GetXmlBoolAttr(element, "itCompulsory", false);
    flags.cooker = GetXmlBoolAttr(element, "itCooker", false);
    flags.store = GetXmlBoolAttr(element, "itStore", false);
    flags.blender = GetXmlBoolAttr(element, "itBlener", false);
    // 6-9: the kind's own attributes, the work time, food trays, customers.
    equipment->LoadKindParameters(element);
    // The setter is called only when the attribute reads, so without one the equipment keeps the
    // time it already had rather than being set to 0.
    float cookingTime = 0;
    if (GetXmlFloatAttr(element, "cookingTime", cookingTime))
        equipment->SetCookingTime(cookingTime);
    equipment->LoadFoodTrays(element);
    // Without this child the seats are not touched. An equipment whose seat list is empty counts
    // as serving at any time in ServesNow, and AssignTrayTargets returns at once for it.
    if (const TiXmlElement* customers = element->FirstChildElement("CustomerIndexes")) {
        std::wstring indexes;
        GetXmlStringAttr(customers, "indexes", indexes);
        equipment->SetCustomerIndexes(ParseIntListW(indexes));
    }
    // 10-11: pictures, top images, oil animations, buttons.
    equipment->LoadImages(element->FirstChildElement("Images"));
    equipment->LoadTopImages(element->FirstChildElement("TopImages"));
    equipment->LoadOilAnimation(element);
    equipment->SetButtons(ReadEquipmentButtons(element));
    equipment->ResetButtons();
    // 12: the product side.
    if (productMode) {
        // Product trays, the product type and the working animation are loaded only in this mode,
        // whereas the food trays above are read in both.
        equipment->SetProductMode(true);
        std::wstring productType;
        GetXmlStringAttr(element, "productType", productType);
        equipment->SetProductType(productType);
        equipment->LoadWorkingAnimation(element);
        equipment->LoadProductTrays(element);
    }
    // 13-15: status bars, doors, animations, the display name, the flower station.
    equipment->LoadStatusbars(element);
    equipment->LoadDoor(element);
    equipment->LoadSCDCreatorFlag(element);
    equipment->LoadSpecificAnimations(element);
    equipment->LoadOvenDoor(element);
    std::wstring name;
    GetXmlDisplayText(element, name);
    equipment->SetDisplayName(name);
    // Needs the group, which comes with the description, so it must stay after ApplyDescription.
    // ReadEquipmentInfo lower-cases groups, which is why the comparison uses a lower-case literal
    // and "Flowermate" in the data still matches.
    equipment->SetFlowermate(equipment->GetGroup() == L"flowermate");
    return equipment;
}

} // namespace Kit
