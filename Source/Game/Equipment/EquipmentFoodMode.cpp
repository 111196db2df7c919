// What an equipment of the shops served by hand does with the food on the cursor,
// its food trays and the customers at its seats.

#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Equipment/FoodService.h"
#include "Game/Food/FoodManager.h"
#include "Game/Scene/CursorNumbers.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/CommandListener.h"
#include "libCore/CommandString.h"

namespace Kit {
namespace {

void PostTutorialNotification(const std::wstring& event) {
    // The event holds the equipment's group, read from data.
    const std::wstring command = MakeCommandText(L"tutorial_notify", {event});
    if (!command.empty())
        CommandListener::Instance().PostCommand(command);
}

// The order food a tray judges when it is empty: a dish without a pizza-shop type
// is judged by its first add-on (a burger by its bun).
FoodRef JudgedOnEmptyTray(const FoodRef& orderFood) {
    if (!orderFood->HasPizzaShopType() && orderFood->GetAddon())
        return orderFood->GetAddon();
    return orderFood;
}

} // namespace

void PlayFoodDoneAnimation(const FoodRef& food) {
    if (!food)
        return;
    const std::wstring id = food->GetReadyImage();
    if (id.empty())
        return;
    ImageRef ready;
    ready.id = NarrowString(id);
    ready.image = SceneImages().GetImage(ready.id);
    if (!ready.Lock())
        return;
    food->ClearStackAnimations();
    const Point at = food->GetReadyImagePos();
    food->AddImageAnimation(ready, at.x, at.y, 1.0f, false);
    food->ShowImage(0);
}

bool Equipment::MouseDownFoodMode(int x, int y, int clickCount) {
    if (ClickButtons(x, y, clickCount))
        return true;
    lastClickedButton.reset();
    if (!Equipment::TakesClickAt(x, y))
        return false;
    TheEquipmentHost().SetCursor(kClickTakenCursor);
    if (GiveFoodToCustomer(TheFoodServiceHost().GetHeldFood()))
        return true;
    if (!AcceptHeldFood(x, y))
        ClickFoodTrayAt(x, y);
    return true;
}

bool Equipment::ServesNow() const {
    if (customerIndexes.empty())
        return true;
    const FoodServiceHost& host = TheFoodServiceHost();
    for (const int seat : customerIndexes)
        if (host.HasCustomerAt(seat) && !host.IsCustomerServed(seat))
            return true;
    const FoodRef held = host.GetHeldFood();
    return held && customerIndexes.size() == 1 && LowerCaseCopyW(held->GetId()) == L"cookie" &&
           host.HasCustomerAt(customerIndexes.front());
}

bool Equipment::AcceptHeldFood(int /*x*/, int /*y*/) {
    const std::wstring event = L"equipment_" + LowerCaseCopyW(GetGroup()) + L"_accepts_food";
    if (!TheEquipmentHost().CheckTutorialEvent(event))
        return false;
    FoodServiceHost& host = TheFoodServiceHost();
    const FoodRef held = host.GetHeldFood();
    if (!held)
        return false;
    if (GiveFoodToCustomer(held))
        return true;
    const FoodRef copy = CloneFood(held);
    const FoodTrayRef tray = FindFoodTrayFor(copy);
    if (!tray)
        return false;
    AssignTrayTargets();
    bool taken = false;
    if (!tray->TryAcceptFood(copy, taken))
        return false;
    if (tray->GetTargetFood()) {
        tray->ReturnHeldFood();
    } else if (IsCooker() && !IsBlender()) {
        if (AllFoodTraysHaveFood() || copy->IsCooked())
            host.DropHeldFood();
    } else {
        host.DropHeldFood();
    }
    if (host.IsTutorialActive())
        host.DropHeldFood();
    PostTutorialNotification(event);
    return true;
}

bool Equipment::ClickFoodTrayAt(int x, int y) {
    for (const auto& entry : foodTrays)
        if (entry.second->HitTest(x, y))
            return entry.second->GiveFood();
    if (!HitTestPoint(x, y))
        return false;
    // Elsewhere on the piece: the nearest tray that has food hands it over (a
    // pizza in the oven stays there).
    FoodTrayRef nearest;
    for (const auto& entry : foodTrays)
        if (entry.second->HasFood() && !IsInOven(entry.second->GetFood()) &&
            (!nearest || entry.second->DistanceSquaredTo(x, y) < nearest->DistanceSquaredTo(x, y)))
            nearest = entry.second;
    return nearest && nearest->GiveFood();
}

FoodTrayRef Equipment::FindFoodTrayFor(const FoodRef& food) const {
    if (!food)
        return nullptr;
    for (const auto& entry : foodTrays)
        if (entry.second->CanAcceptFood(food))
            return entry.second;
    return nullptr;
}

void Equipment::AssignTrayTargets() {
    FoodServiceHost& host = TheFoodServiceHost();
    if (customerIndexes.empty() || !host.HasCustomerManager())
        return;
    for (const int seat : customerIndexes) {
        if (!host.HasCustomerAt(seat))
            continue;
        const std::vector<FoodRef> orderFoods = host.GetOrderFoods(seat);
        for (const auto& entry : foodTrays) {
            const FoodTrayRef& tray = entry.second;
            const FoodRef trayFood = tray->CopyFood();
            for (const FoodRef& orderFood : orderFoods) {
                if (!orderFood)
                    continue;
                if (!trayFood) {
                    // Every order food is tried: the last that fits stays the target.
                    const FoodRef judged = JudgedOnEmptyTray(orderFood);
                    if (tray->AllowsFoodId(judged->GetId(), judged->IsCooked()))
                        tray->SetTargetFood(orderFood);
                } else if (StackStartsWith(orderFood, trayFood)) {
                    tray->SetTargetFood(orderFood);
                    break;
                }
            }
        }
    }
}

void Equipment::ServeCustomer(int seat, int trayIndex) {
    FoodServiceHost& host = TheFoodServiceHost();
    const FoodTrayRef tray = GetFoodTray(trayIndex);
    if (seat < 0 || !tray || !host.HasCustomerAt(seat))
        return;
    const FoodRef food = tray->CopyFood();
    tray->RegisterWithScreen(true);
    if (!food)
        return;
    if (IsBlender()) {
        tray->StartCookingOwnFood();
        return;
    }
    // The oven bakes the tray's own food, so that its ready picture shows on the
    // tray under the glass when the door opens.
    if (OvenDoorAccepts(tray->GetFood())) {
        ovenCustomerSeat = seat;
        ovenTrayIndex = trayIndex;
        host.SetOrderInOven(seat, true);
        return;
    }
    PlayFoodDoneAnimation(food);
    host.CustomerTakesFood(seat, food);
    FinishDelivery(seat, trayIndex);
}

void Equipment::FinishDelivery(int seat, int trayIndex) {
    FoodServiceHost& host = TheFoodServiceHost();
    if (host.IsCustomerDone(seat))
        ClearFoodTrayFoods();
    for (const auto& entry : foodTrays)
        if (entry.first != trayIndex)
            entry.second->OfferFoodToCustomers(true);
    if (!IsBlender())
        host.FoodServed();
    ovenTrayIndex = -1;
}

void Equipment::SendFoodToCustomerBox(int seat, Point point) {
    if (seat < 0 || !TheFoodServiceHost().HasCustomerManager())
        return;
    TheFoodServiceHost().PassPointToBox(seat, point);
}

// The customers' bubbles took the drink when its lemon went into the jug, so the
// pour asks none of them again: a customer busy at that moment would otherwise
// keep the finished drink in the jug for good. A drink still on the coaster is
// not thrown away for the next one, which waits in the jug until it is taken.
bool Equipment::PassBlenderDrink() {
    if (!IsBlender() || foodTrays.size() < 2)
        return false;
    const FoodTrayRef jug = GetFoodTray(0);
    const FoodTrayRef coaster = GetFoodTray(1);
    if (!jug || !coaster)
        return false;
    const FoodRef mixed = jug->GetFood();
    if (!mixed || !mixed->IsCooked() || mixed->IsCooking() || coaster->HasFood())
        return true;
    const FoodRef drink = jug->CopyFood();
    drink->SetCooked(); // its finished picture
    if (coaster->PutFood(drink))
        jug->ClearFood();
    return true;
}

bool Equipment::IsBlenderFoodUnwanted() const {
    const FoodTrayRef tray = IsBlender() ? GetFoodTray(0) : nullptr;
    if (!tray || !tray->HasFood())
        return true;
    const FoodRef drink = tray->GetFood();
    const FoodServiceHost& host = TheFoodServiceHost();
    for (const int seat : GetCustomerIndexes())
        for (const FoodRef& ordered : host.GetOrderFoods(seat))
            if (ordered && ordered->Matches(*drink))
                return false;
    return true;
}

bool Equipment::OvenDoorAccepts(const FoodRef& food) {
    return ovenDoor && food && ovenDoor->StartCooking(food);
}

bool Equipment::OnOvenDoorDone() {
    FoodServiceHost& host = TheFoodServiceHost();
    const int seat = ovenCustomerSeat;
    if (seat < 0 || !ovenDoor)
        return false;
    if (!host.HasCustomerAt(seat) || host.IsCustomerLeaving(seat)) {
        // Nobody waits for the pizza any more: it is thrown away, so that the
        // seat's next customer finds the table empty.
        ovenCustomerSeat = -1;
        ClearFoodTrayFoods();
        return true;
    }
    // The customer takes the baked pizza out of the oven, and the mouth is empty
    // again, also while the customer still waits for a drink: its box moves the
    // pizza beside it, where the mouth's tray would go on drawing it.
    // Refused, it waits in the open oven; her patience runs again meanwhile, so
    // that a customer who never takes it leaves at last and frees the oven.
    if (!host.CustomerTakesFood(seat, ovenDoor->GetFood())) {
        host.SetOrderInOven(seat, false);
        return false;
    }
    const int trayIndex = ovenTrayIndex;
    FinishDelivery(seat, trayIndex);
    if (const FoodTrayRef tray = GetFoodTray(trayIndex))
        tray->ClearFood();
    host.SetOrderInOven(seat, false);
    ovenCustomerSeat = -1;
    PostTutorialNotification(L"equipment_poven_work_finished");
    return true;
}

void Equipment::OfferTrayFoods() {
    for (const auto& entry : foodTrays)
        entry.second->OfferFoodToCustomers(true);
}

bool Equipment::GiveFoodToCustomer(const FoodRef& food) {
    if (!food || customerIndexes.size() != 1 || LowerCaseCopyW(food->GetId()) != L"cookie")
        return false;
    FoodServiceHost& host = TheFoodServiceHost();
    const int seat = customerIndexes.front();
    if (!host.HasCustomerAt(seat) || !host.CustomerTakesFood(seat, food))
        return false;
    host.DropHeldFood();
    return true;
}

} // namespace Kit
