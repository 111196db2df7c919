/*
 * Hands out copies of one stored food on a click, and takes the same food back from the cursor. A
 * click passes the hit test, the base handling, the held-food check and the tutorial check, in
 * that order, before the cursor changes. The held food lives in the food service host, so put-back
 * and pick-up both go through it, while commands and sounds go to shared services. The collector
 * below adds just a flag to the plain equipment.
 */
#include "Game/Equipment/FoodGenerator.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Equipment/FoodService.h"
#include "Game/Scene/CursorNumbers.h"
#include "libCore/CommandListener.h"
#include "libCore/CommandString.h"
#include "libCore/ShellServices.h"

#include <algorithm>
#include <tinyxml.h>

namespace Kit {

// Clones the given food, so later changes to the caller's object don't reach this supply; a null
// food is kept as null and clicks then give nothing.
FoodGenerator::FoodGenerator(const std::wstring& id, int startValue, const FoodRef& food)
    : Equipment(id), startValue(startValue), food(food ? CloneFood(food) : nullptr) {}

FoodGenerator::FoodGenerator(const FoodGenerator& other) : Equipment(other.GetId()) {
    AssignFrom(other);
}

FoodGenerator::~FoodGenerator() = default;

EquipmentRef FoodGenerator::Clone() const {
    return std::make_shared<FoodGenerator>(*this);
}

// Leaves putAways alone: a copy starts counting at 0, and an existing target keeps its own count.
void FoodGenerator::AssignFrom(const FoodGenerator& other) {
    if (&other == this)
        return;
    CopyFromEquipment(other);
    startValue = other.startValue;
    food = other.food; // handed out as copies only, so it may be shared
    additionalFoodTypes = other.additionalFoodTypes;
}

bool FoodGenerator::LoadKindParameters(const TiXmlElement* element) {
    // Cleared before the null check, so loading again replaces the list, and an element without
    // one leaves it empty.
    additionalFoodTypes.clear();
    const TiXmlElement* list = element ? element->FirstChildElement("AdditionalFoodTypes") : nullptr;
    if (list)
        for (const TiXmlElement* type = list->FirstChildElement("FoodType"); type;
             type = type->NextSiblingElement("FoodType"))
            additionalFoodTypes.push_back(WidenCString(type->GetText()));
    return true;
}

bool FoodGenerator::CanAcceptFood(const std::wstring& foodId, bool cooked) const {
    if (food && foodId == food->GetId() && cooked == food->IsCooked())
        return true;
    return IsAdditionalFoodType(foodId);
}

bool FoodGenerator::IsAdditionalFoodType(const std::wstring& id) const {
    return std::find(additionalFoodTypes.begin(), additionalFoodTypes.end(), id) != additionalFoodTypes.end();
}

const std::wstring& FoodGenerator::GetFoodId() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::wstring none;
    return food ? food->GetId() : none;
}

FoodRef FoodGenerator::CopyFood() const {
    return food ? CloneFood(food) : NullFood();
}

bool FoodGenerator::TakesClickAt(int x, int y) {
    return !IgnoresMouse() && HitTestPoint(x, y);
}

bool FoodGenerator::MouseDown(int x, int y, int button, int clickCount) {
    // The equipment's own handling: it must take the click (it ignores none and
    // the point is on it); its food-mode answer does not matter here.
    if (!TakesClickAt(x, y))
        return false;
    Equipment::MouseDown(x, y, button, clickCount);
    // Without food, or while the cursor's food could not go back to its own tray
    // (a swap would lose it), the click gives nothing.
    if (!food || !TheFoodServiceHost().CanHeldFoodGoBack())
        return true;
    // A group "SauceJar" asks for "equipment_saucejar_gives_food". The question comes before any
    // command is posted, so a refused click leaves the cursor and its food as they were.
    const std::wstring event = L"equipment_" + LowerCaseCopyW(GetGroup()) + L"_gives_food";
    if (!TheEquipmentHost().CheckTutorialEvent(event))
        return false;
    const std::wstring notification = MakeCommandText(L"tutorial_notify", {event});
    if (!notification.empty())
        CommandListener::Instance().PostCommand(notification);
    CommandListener::Instance().PostCommand(L"served_plus(ACTION_FOOD_TAKEN)");
    TheEquipmentHost().SetCursor(kClickTakenCursor);
    FoodServiceHost& host = TheFoodServiceHost();
    const FoodRef held = host.GetHeldFood(); // a look: the food stays on the cursor
    // Tested against the stored food before any copy is made: a match ends the click with an empty
    // cursor.
    if (held && held->MatchesOrder(*food)) {
        Sounds().PlaySound(L"SOUND_PICKUP");
        ++putAways;
        host.DropHeldFood();
        return true;
    }
    // The drag image is set on a copy because the stored food may be shared with other generators.
    const FoodRef fresh = CloneFood(food);
    fresh->SetImageState(Food::DragImage);
    Sounds().PlaySound(L"SOUND_PICKUP");
    host.SetHeldFood(fresh);
    // Runs after the new food is on the cursor, so the equipment under the point responds with
    // that food held.
    EquipmentManager::Instance().MouseOverAll(x, y);
    return true;
}

FoodCollector::FoodCollector(const std::wstring& id, bool stackCollecting)
    : Equipment(id), stackCollecting(stackCollecting) {}

FoodCollector::FoodCollector(const FoodCollector& other) : Equipment(other.GetId()) {
    AssignFrom(other);
}

FoodCollector::~FoodCollector() = default;

EquipmentRef FoodCollector::Clone() const {
    return std::make_shared<FoodCollector>(*this);
}

// The base part is copied first, then the flag; self-assignment returns early.
void FoodCollector::AssignFrom(const FoodCollector& other) {
    if (&other == this)
        return;
    CopyFromEquipment(other);
    stackCollecting = other.stackCollecting;
}

} // namespace Kit
