#include "common/PizzaDay.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerState.h"
#include "Game/Customers/Money.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/FoodGenerator.h"
#include "Game/Equipment/FoodService.h"
#include "Game/Equipment/FoodTray.h"
#include "Game/Equipment/POvenDoor.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Program/GameProgram.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Play/FPSGameScreen.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/PowerUps/BreakTime.h"
#include "Game/Shell/GameApp.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// The pizza shop's place in the level list (Data/Resources/Levels/LevelDefinitions.xml).
constexpr int kPizzaLevel = 1;
constexpr int kDecisionPause = 25;
// A drink held back for the break lands within the last moment of the last heart
// (six seconds) with time to spare for the two clicks that hand it over.
constexpr float kLateDrinkSeconds = 5.0f;
void Middle(const Kit::ImageObject& object, int& x, int& y) {
    x = object.GetX() + object.GetWidth() / 2;
    y = object.GetY() + object.GetHeight() / 2;
}

void TrayMiddle(const Kit::Equipment& equipment, const Kit::FoodTray& tray, int& x, int& y) {
    const Kit::Rect& area = tray.GetRect();
    x = equipment.GetX() + area.x + area.width / 2;
    y = equipment.GetY() + area.y + area.height / 2;
}

// The oven (the equipment with a door) serving the seat; null when none.
Kit::EquipmentRef OvenOf(int seat) {
    for (const Kit::EquipmentRef& equipment : Kit::EquipmentManager::Instance().GetEquipment()) {
        if (!equipment || !equipment->GetOvenDoor())
            continue;
        for (const int index : equipment->GetCustomerIndexes())
            if (index == seat)
                return equipment;
    }
    return nullptr;
}

// A dish is built in the oven; anything else (a drink) is handed over by itself.
bool IsDish(const Kit::FoodRef& food) {
    return food && !food->IsDrink() && (food->HasPizzaShopType() || food->HasAddon());
}

// The tray of the oven for a drink, and the one for the dish.
Kit::FoodTrayRef DishTray(const Kit::Equipment& oven) {
    return oven.GetFoodTray(0);
}
Kit::FoodTrayRef DrinkTray(const Kit::Equipment& oven) {
    return oven.GetFoodTray(1);
}

struct Waiting {
    Kit::CustomerRef customer;
    int id = 0;
    int seat = -1;
    // Jack takes his raw food straight from the oven's mouth; his bubble shows
    // his daydreams when the shop gave him the delirium.
    bool jack = false;
    bool dreaming = false;
    Kit::EquipmentRef oven;
    std::vector<Kit::FoodRef> foods;
    // The player keeps the customer's drink back for now.
    bool drinkHeld = false;
};

// The customer is on its last heart with at most that many seconds of it left.
bool OnLastMoment(const Kit::Customer& customer, float seconds) {
    const Kit::ActionTimer& timer = customer.GetFlashTimer();
    return customer.GetHearts() <= 1 && timer.IsRunning() && timer.GetDuration() - timer.GetTime() <= seconds;
}

// A drink that some cooler gives ready, handed over in two clicks.
bool IsCoolerDrink(const Kit::FoodRef& ordered) {
    if (!ordered || !ordered->IsDrink())
        return false;
    for (const Kit::EquipmentRef& source : Kit::EquipmentManager::Instance().GetEquipment()) {
        const auto* generator = dynamic_cast<const Kit::FoodGenerator*>(source.get());
        const Kit::FoodRef food = generator ? generator->GetFood() : nullptr;
        if (food && food->GetId() == ordered->GetId() && food->IsCooked())
            return true;
    }
    return false;
}

// The customers waiting for their order, seat by seat.
std::vector<Waiting> WaitingCustomers() {
    std::vector<Waiting> waiting;
    const Kit::CustomerManager* manager = Kit::CurrentCustomerManager();
    if (!manager)
        return waiting;
    Kit::FoodServiceHost& host = Kit::TheFoodServiceHost();
    for (const Kit::CustomerRef& customer : manager->GetCustomers()) {
        // On its last heart a customer is upset, and waits all the same.
        const int state = customer ? customer->GetState() : Kit::CustomerState::None;
        if (!customer || customer->IsServed() ||
            (state != Kit::CustomerState::WaitingForOrder && state != Kit::CustomerState::Upset))
            continue;
        Waiting entry;
        entry.customer = customer;
        entry.id = customer->GetId();
        entry.seat = customer->GetSeatIndex();
        entry.jack = customer->IsJackCustomer();
        entry.dreaming = customer->GetDelirium() != nullptr;
        entry.oven = OvenOf(entry.seat);
        entry.foods = host.GetOrderFoods(entry.seat);
        if (entry.oven && !entry.foods.empty())
            waiting.push_back(entry);
    }
    return waiting;
}

enum class Need { None, DishTray, DrinkTray };

// What the food would be for the waiting customer, and where it goes: the next
// layer of an ordered dish onto its oven's dish tray (not while the oven bakes),
// a ready drink it ordered onto its empty coaster.
Need NeedOf(const Waiting& customer, const Kit::FoodRef& food) {
    const Kit::POvenDoorRef& door = customer.oven->GetOvenDoor();
    const Kit::FoodTrayRef dishTray = DishTray(*customer.oven);
    const Kit::FoodTrayRef drinkTray = DrinkTray(*customer.oven);
    for (const Kit::FoodRef& ordered : customer.foods) {
        if (!ordered)
            continue;
        if (customer.jack) {
            if (ordered->GetId() == food->GetId() && ordered->IsCooked() == food->IsCooked() && dishTray)
                return Need::DishTray;
        } else if (IsDish(ordered)) {
            if (door && door->GetFood())
                continue;
            if (dishTray && Kit::FPSGameScreen::IsNextLayer(food, dishTray->GetFood(), ordered))
                return Need::DishTray;
        } else if (!customer.drinkHeld && ordered->GetId() == food->GetId() && food->IsDrink() &&
                   food->IsCooked() && drinkTray && !drinkTray->HasFood() &&
                   drinkTray->AllowsFoodId(food->GetId(), true)) {
            return Need::DrinkTray;
        }
    }
    return Need::None;
}

// The food a tray of the equipment holds, when its owner is not at work on it.
Kit::FoodRef ReadyFood(const Kit::EquipmentRef& equipment, int tray) {
    const Kit::FoodTrayRef found = equipment ? equipment->GetFoodTray(tray) : nullptr;
    return found && found->HasFood() && !found->IsCooking() ? found->GetFood() : nullptr;
}

// Some waiting customer ordered the food (by its id): a lemon is for its lemonade.
bool AnyOrdered(const std::vector<Waiting>& waiting, const Kit::FoodRef& food) {
    for (const Waiting& customer : waiting)
        for (const Kit::FoodRef& ordered : customer.foods)
            if (ordered && ordered->GetId() == food->GetId())
                return true;
    return false;
}

// The blender's jug and its coaster are both empty: a lemon can go in.
bool BlenderFree(const Kit::EquipmentRef& blender) {
    if (!blender)
        return false;
    for (const auto& [index, tray] : blender->GetFoodTrays())
        if (tray->HasFood())
            return false;
    return true;
}

// Until the break tray's first cup: the customer whose drink waits (chosen once,
// again when that one has gone), and whether the drink waits still.
void HoldDrinkForTheBreak(const Kit::FPSGameScreen& screen, std::vector<Waiting>& waiting, int& lateCustomer,
                          bool& breakEarned) {
    const std::shared_ptr<Kit::BreakTime>& tray = screen.breakSlot;
    if (!tray)
        return;
    breakEarned = breakEarned || tray->GetPoints() > 0 || tray->IsActive();
    if (breakEarned)
        return;
    const auto late = std::find_if(waiting.begin(), waiting.end(),
                                   [&](const Waiting& customer) { return customer.id == lateCustomer; });
    if (late == waiting.end()) {
        // The one chosen before has gone (or none was): the first who wants a cooler's drink.
        lateCustomer = -1;
        for (Waiting& customer : waiting)
            if (std::any_of(customer.foods.begin(), customer.foods.end(), IsCoolerDrink)) {
                lateCustomer = customer.id;
                std::printf("the drink of the %s at seat %d waits for its last heart, for a cup of tea\n",
                            Kit::NarrowString(customer.customer->GetTemplateName()).c_str(), customer.seat);
                break;
            }
    }
    for (Waiting& customer : waiting)
        customer.drinkHeld =
            customer.id == lateCustomer && !OnLastMoment(*customer.customer, kLateDrinkSeconds);
}

} // namespace

namespace Game {

std::unique_ptr<Kit::GameApp> MakePizzaDayGame(int day) {
    return MakeShopDayGame(kPizzaLevel, day);
}

bool PizzaPlayer::Decide(int update, int& x, int& y, std::string& what) {
    if (update < nextDecision)
        return false;
    if (!Kit::FPSGameScreen::Current() || !Kit::CurrentCustomerManager())
        return false;
    const bool decided = Choose(x, y, what);
    if (decided)
        nextDecision = update + kDecisionPause;
    return decided;
}

bool PizzaPlayer::Choose(int& x, int& y, std::string& what) {
    Kit::FPSGameScreen& screen = *Kit::FPSGameScreen::Current();
    const Kit::CustomerManager& manager = *Kit::CurrentCustomerManager();
    Kit::EquipmentManager& equipment = Kit::EquipmentManager::Instance();
    for (const Kit::CustomerRef& customer : manager.GetCustomers())
        if (customer && customer->GetMoney()) {
            Middle(*customer->GetMoney(), x, y);
            what = "the money";
            return true;
        }
    for (const Kit::CustomerRef& customer : manager.GetCustomers())
        if (customer && customer->GetState() == Kit::CustomerState::WaitingForMenu &&
            customer->IsClickable()) {
            Middle(*customer, x, y);
            what = "a customer who came in";
            return true;
        }
    if (abandons)
        return ChooseDough(x, y, what);
    if (clicksOvens && !screen.GetHeldFood() && ChooseBakingOven(x, y, what))
        return true;
    std::vector<Waiting> waiting = WaitingCustomers();
    HoldDrinkForTheBreak(screen, waiting, lateCustomer, breakEarned);
    const Kit::EquipmentRef& blender = equipment.FindByGroup(L"blender");
    const Kit::FoodRef held = screen.GetHeldFood();
    if (held) {
        const std::string name = Kit::NarrowString(held->GetId());
        for (const Waiting& customer : waiting) {
            const Need need = NeedOf(customer, held);
            if (need == Need::None)
                continue;
            const Kit::FoodTrayRef tray =
                need == Need::DrinkTray ? DrinkTray(*customer.oven) : DishTray(*customer.oven);
            TrayMiddle(*customer.oven, *tray, x, y);
            what = "the " + name + " onto seat " + std::to_string(customer.seat) + "'s oven" +
                   (customer.jack ? customer.dreaming ? " for Jack, who dreams" : " for Jack" : "");
            return true;
        }
        // A cookie cheers up a waiting customer who has had none.
        if (held->IsCookie())
            for (const Waiting& customer : waiting)
                if (!customer.drinkHeld && treated.insert(customer.id).second) {
                    Middle(*customer.oven, x, y);
                    what = "the cookie to seat " + std::to_string(customer.seat);
                    return true;
                }
        // A lemon into the blender's jug, for a customer who ordered its drink:
        // the blender takes none that nobody waits for (it goes to the bin).
        if (held->IsDrink() && !held->IsCooked() && BlenderFree(blender) && AnyOrdered(waiting, held)) {
            TrayMiddle(*blender, *blender->GetFoodTray(0), x, y);
            what = "the " + name + " into the blender";
            return true;
        }
        if (const Kit::EquipmentRef& bin = equipment.FindByGroup(L"trash")) {
            Middle(*bin, x, y);
            what = "the " + name + " nobody needs into the bin";
            return true;
        }
        return false;
    }
    // The blender's lemonade for a customer who ordered one: from its coaster, or
    // from its jug when it was mixed while a customer was busy and stayed there.
    for (const int tray : {1, 0}) {
        const Kit::FoodRef mixed = ReadyFood(blender, tray);
        if (!mixed || !mixed->IsCooked())
            continue;
        for (const Waiting& customer : waiting)
            if (NeedOf(customer, mixed) != Need::None) {
                TrayMiddle(*blender, *blender->GetFoodTray(tray), x, y);
                what = tray == 1 ? "the lemonade from the blender" : "the lemonade left in the blender's jug";
                return true;
            }
    }
    // The cookie oven's cookie for a waiting customer who has had none.
    const Kit::EquipmentRef& cookieOven = equipment.FindByGroup(L"microwave");
    if (ReadyFood(cookieOven, 0))
        for (const Waiting& customer : waiting)
            if (!customer.drinkHeld && !treated.count(customer.id)) {
                TrayMiddle(*cookieOven, *cookieOven->GetFoodTray(0), x, y);
                what = "the cookie from the cookie oven";
                return true;
            }
    // The next thing a waiting customer needs, from the bowl or cooler that gives
    // it; a lemon for a lemonade while the blender is free.
    for (const Waiting& customer : waiting)
        for (const Kit::EquipmentRef& source : equipment.GetEquipment()) {
            const auto* generator = dynamic_cast<const Kit::FoodGenerator*>(source.get());
            const Kit::FoodRef food = generator ? generator->GetFood() : nullptr;
            if (!food)
                continue;
            const bool wanted = NeedOf(customer, food) != Need::None ||
                                (food->IsDrink() && !food->IsCooked() && BlenderFree(blender) &&
                                 AnyOrdered({customer}, food));
            if (!wanted)
                continue;
            Middle(*source, x, y);
            what = "the " + Kit::NarrowString(generator->GetFoodId()) + " for seat " +
                   std::to_string(customer.seat);
            return true;
        }
    return false;
}

bool PizzaPlayer::ChooseBakingOven(int& x, int& y, std::string& what) {
    static const char* const kSpots[] = {"mouth", "coaster's picture", "door's frame"};
    // Only the pizzas baking now are remembered (another may come at the same address).
    std::map<const void*, int> baking;
    for (const Kit::EquipmentRef& oven : Kit::EquipmentManager::Instance().GetEquipment())
        if (const Kit::POvenDoorRef door = oven ? oven->GetOvenDoor() : nullptr)
            if (const Kit::FoodRef food = door->GetFood())
                baking[food.get()] = ovenClicks[food.get()];
    ovenClicks = std::move(baking);
    for (const Kit::EquipmentRef& oven : Kit::EquipmentManager::Instance().GetEquipment()) {
        const Kit::POvenDoorRef door = oven ? oven->GetOvenDoor() : nullptr;
        const Kit::FoodTrayRef mouth = door && door->GetFood() ? DishTray(*oven) : nullptr;
        const Kit::FoodTrayRef coaster = mouth ? DrinkTray(*oven) : nullptr;
        if (!coaster)
            continue;
        int& clicks = ovenClicks[door->GetFood().get()];
        if (clicks >= static_cast<int>(std::size(kSpots)))
            continue;
        if (clicks == 0) {
            TrayMiddle(*oven, *mouth, x, y);
        } else if (clicks == 1) {
            TrayMiddle(*oven, *coaster, x, y);
            y -= coaster->GetRect().height / 2 + 10;
        } else {
            const Kit::Rect& area = mouth->GetRect();
            x = oven->GetX() + area.x / 2;
            y = oven->GetY() + area.y + area.height / 2;
        }
        what = std::string("the baking oven's ") + kSpots[clicks] + ", empty-handed";
        ++clicks;
        return true;
    }
    return false;
}

bool PizzaPlayer::ChooseDough(int& x, int& y, std::string& what) {
    const Kit::FoodRef held = Kit::FPSGameScreen::Current()->GetHeldFood();
    for (const Waiting& customer : WaitingCustomers()) {
        const Kit::FoodTrayRef tray = DishTray(*customer.oven);
        if (customer.jack || !tray || tray->HasFood())
            continue;
        if (held) {
            if (NeedOf(customer, held) != Need::DishTray)
                continue;
            TrayMiddle(*customer.oven, *tray, x, y);
            what = "the " + Kit::NarrowString(held->GetId()) + " onto seat " + std::to_string(customer.seat) +
                   "'s oven, left there";
            return true;
        }
        for (const Kit::EquipmentRef& source : Kit::EquipmentManager::Instance().GetEquipment()) {
            const auto* generator = dynamic_cast<const Kit::FoodGenerator*>(source.get());
            const Kit::FoodRef food = generator ? generator->GetFood() : nullptr;
            if (food && NeedOf(customer, food) == Need::DishTray) {
                Middle(*source, x, y);
                what = "the " + Kit::NarrowString(generator->GetFoodId()) + " for seat " +
                       std::to_string(customer.seat);
                return true;
            }
        }
    }
    if (const Kit::EquipmentRef& bin =
            held ? Kit::EquipmentManager::Instance().FindByGroup(L"trash") : nullptr) {
        Middle(*bin, x, y);
        what = "the " + Kit::NarrowString(held->GetId()) + " nobody needs into the bin";
        return true;
    }
    return false;
}

} // namespace Game
