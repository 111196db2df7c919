#include "common/FinishedItems.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerManager.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerState.h"
#include "Game/Customers/OrderBox.h"
#include "Game/Customers/ShopCustomer.h"
#include "Game/Customers/TPSCustomer.h"
#include "Game/Equipment/ClothesStack.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/FoodGenerator.h"
#include "Game/Equipment/FoodTray.h"
#include "Game/Equipment/POvenDoor.h"
#include "Game/Equipment/Phone.h"
#include "Game/Equipment/PizzaOvenDoor.h"
#include "Game/Equipment/ProductTray.h"
#include "Game/Equipment/ShopFoodTray.h"
#include "Game/Equipment/Trash.h"
#include "Game/Food/BakeryProduct.h"
#include "Game/Food/Clothe.h"
#include "Game/Food/FashionShopHost.h"
#include "Game/Food/Food.h"
#include "Game/Heroine/Character.h"
#include "Game/Heroine/CharacterManager.h"
#include "Game/Screens/Day/PlayingDay.h"
#include "Game/Screens/Play/FPSGameScreen.h"
#include "Game/Screens/Play/FashionShop.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Screens/Play/TPSGameScreen.h"

#include <algorithm>
#include <set>

namespace Game {
namespace {

using Kit::ImageObject;
using Places = FinishedItems::Places;

std::string NameOf(const ImageObject& item) {
    // A cake by its kind and what went into it ("Cake: vanilla+strawberry").
    if (const auto* cake = dynamic_cast<const Kit::BakeryProduct*>(&item)) {
        std::string name = Kit::NarrowString(cake->GetConfiguration().id) + ":";
        for (const Kit::ComponentPair& component : cake->GetComponents())
            name += (name.back() == ':' ? " " : "+") + Kit::NarrowString(component.name);
        return name;
    }
    if (const auto* food = dynamic_cast<const Kit::Food*>(&item))
        return Kit::NarrowString(food->GetId());
    if (const auto* clothe = dynamic_cast<const Kit::Clothe*>(&item))
        return Kit::NarrowString(clothe->GetClotheName());
    if (const auto* product = dynamic_cast<const Kit::Product*>(&item))
        return Kit::NarrowString(product->GetName());
    return "an item";
}

// A ready-made food just drawn from an endless source (a cola from the cooler)
// is not finished until it is set down: a tap on a source takes it back (its own
// puts it away, another swaps its food for it). Set down, its copy on the tray
// is. A food lifted off a tray knows that tray and stays counted.
bool DrawnFromGenerator(const Kit::FoodRef& held) {
    if (!held || Kit::ShopFoodTray::SourceOf(held))
        return false;
    const auto& all = Kit::EquipmentManager::Instance().GetEquipment();
    return std::any_of(all.begin(), all.end(), [&held](const Kit::EquipmentRef& equipment) {
        const auto* generator = dynamic_cast<const Kit::FoodGenerator*>(equipment.get());
        return generator && generator->GetFoodId() == held->GetId();
    });
}

// Every place a finished item may be in after an update; the first item found
// in two places is named.
class Finder {
public:
    void Add(const std::shared_ptr<const ImageObject>& item, const std::string& where, const void* spot,
             bool served = false, const std::vector<int>& seats = {}) {
        if (!item)
            return;
        const auto [at, added] = places.try_emplace(item.get());
        if (added) {
            at->second = FinishedItems::Place{item, NameOf(*item), where, spot, served, seats};
            return;
        }
        if (twice.empty())
            twice = NameOf(*item) + " is " + at->second.where + " and " + where + " at once";
    }

    void AddFood(const Kit::FoodRef& food, const std::string& where, const void* spot,
                 const std::vector<int>& seats = {}) {
        // A cookie is finished as its oven sets it out; the oven does not mark it cooked.
        if (food && (food->IsCooked() || food->IsCookie()))
            Add(food, where, spot, false, seats);
    }

    // The trays, ovens and shelves of the equipment.
    void AddEquipment() {
        for (const Kit::EquipmentRef& equipment : Kit::EquipmentManager::Instance().GetEquipment()) {
            if (!equipment)
                continue;
            const std::string id = Kit::NarrowString(equipment->GetId());
            const std::vector<int>& seats = equipment->GetCustomerIndexes();
            for (const auto& [index, tray] : equipment->GetFoodTrays())
                if (tray)
                    AddFood(tray->GetFood(), "on " + id + "'s tray " + std::to_string(index), tray.get(),
                            seats);
            // A pizza in the oven is finished there: it goes from the oven to its customer.
            if (const Kit::POvenDoorRef& door = equipment->GetOvenDoor()) {
                Add(door->GetFood(), "in " + id + "'s oven", door.get(), false, seats);
                const auto* pizzaDoor = dynamic_cast<const Kit::PizzaOvenDoor*>(door.get());
                if (door->GetFood() && pizzaDoor && !pizzaDoor->IsCooking())
                    places[door->GetFood().get()].bakedInOven = true;
            }
            for (const auto& [index, tray] : equipment->GetProductTrays())
                if (tray) {
                    Add(tray->GetProductRef(), "on " + id + "'s shelf " + std::to_string(index), tray.get());
                    if (index == 0 && equipment->GetDoor() && tray->GetProductRef())
                        places[tray->GetProductRef().get()].behindDoor = true;
                }
        }
    }

    // In the heroine's hands, under the cursor, on the boutique's stacks.
    void AddHands(const Kit::PlayingScreen& screen) {
        if (dynamic_cast<const Kit::TPSGameScreen*>(&screen)) {
            const auto* heroine =
                dynamic_cast<const Kit::Character*>(Kit::CharacterManager::Instance().GetFigure().get());
            if (heroine)
                Add(heroine->GetCarriedItem(), "in the heroine's hands", heroine);
        }
        if (const auto* cursorShop = dynamic_cast<const Kit::FPSGameScreen*>(&screen)) {
            // A food found already (a pizza in its oven) is finished, baked or not.
            const Kit::FoodRef& held = cursorShop->GetHeldFood();
            if (held && places.count(held.get()))
                Add(held, "under the cursor", cursorShop);
            else if (!DrawnFromGenerator(held))
                AddFood(held, "under the cursor", cursorShop);
        }
        if (const auto* boutique = dynamic_cast<const Kit::FashionShop*>(&screen)) {
            for (const Kit::ClotheRef& clothe : boutique->GetCursorClothes())
                Add(clothe, "under the cursor", nullptr);
            for (const auto& [spot, stack] : boutique->StacksByWorkspot())
                if (stack)
                    for (const Kit::ClotheRef& clothe : stack->GetClothes())
                        Add(clothe, "on the stack " + Kit::NarrowString(stack->GetStackName()), nullptr);
        }
    }

    // What the customers packed into their boxes (served).
    void AddBoxes() {
        const Kit::CustomerManager* manager = Kit::CurrentCustomerManager();
        if (!manager)
            return;
        for (const Kit::CustomerRef& customer : manager->GetCustomers())
            if (customer)
                if (const std::shared_ptr<Kit::Box>& box = customer->GetBox()) {
                    const std::string where = "in the box of customer " + std::to_string(customer->GetId());
                    Add(box->GetProduct(), where, box.get(), true);
                    Add(box->GetPreviousProduct(), where, box.get(), true);
                }
    }

    Places places;
    std::string twice;
};

// The place is set out for seats none of whose customers waits any more.
bool NobodyWaits(const FinishedItems::Place& place, const std::vector<int>& waitingSeats) {
    return !place.seats.empty() && std::none_of(place.seats.begin(), place.seats.end(), [&](int seat) {
        return std::find(waitingSeats.begin(), waitingSeats.end(), seat) != waitingSeats.end();
    });
}

// How many updates a baked item may lie in its oven after its customer went:
// the oven throws it away at its next update.
constexpr int kOvenWaitsForNobody = 3;

// The items of every order a customer holds (its child's apart).
int OrderItems(const Kit::Customer& customer) {
    size_t items = 0;
    for (int i = 0; i < customer.GetOrderCount(); ++i)
        items += customer.GetOrder(i).size();
    if (const auto* tps = dynamic_cast<const Kit::TPSCustomer*>(&customer))
        for (const Kit::ProductOrder& order : tps->GetProductOrders())
            items += order.size();
    if (const auto* shop = dynamic_cast<const Kit::ShopCustomer*>(&customer))
        for (int i = 0; i < shop->GetClotheOrderCount(); ++i)
            items += shop->GetClotheOrder(i).size();
    return static_cast<int>(items);
}

std::string Counts(const FinishedItems::Sums& sums) {
    return std::to_string(sums.finished) + " finished, " + std::to_string(sums.served) + " served, " +
           std::to_string(sums.binned) + " binned, " + std::to_string(sums.discarded) +
           " thrown away for customers gone, " + std::to_string(sums.burnt) + " burnt or withered, " +
           std::to_string(sums.merged) + " put onto others, " + std::to_string(sums.leftOver) + " left over";
}

} // namespace

void FinishedItems::Reset() {
    before.clear();
    customers.clear();
    throws.clear();
    phones.clear();
    components.clear();
    ovenWaits.clear();
    sums = {};
    closed = false;
}

// Customers served in the update (order items fulfilled, treats eaten, boxes
// filled: the most of them for each customer) and the throws.
FinishedItems::Events FinishedItems::ServingsAndThrows() {
    Events events;
    std::map<int, CustomerLook> looks;
    if (const Kit::CustomerManager* manager = Kit::CurrentCustomerManager())
        for (const Kit::CustomerRef& customer : manager->GetCustomers())
            for (Kit::CustomerRef one = customer; one; one = one->GetChild()) {
                const std::shared_ptr<Kit::Box>& box = one->GetBox();
                const CustomerLook look{OrderItems(*one), one->GetState(),
                                        box ? box->GetProduct().get() : nullptr};
                looks[one->GetId()] = look;
                if (one == customer && !customer->IsLeaving())
                    events.waitingSeats.push_back(customer->GetSeatIndex());
                const auto was = customers.find(one->GetId());
                if (was == customers.end())
                    continue;
                int served = std::max(0, was->second.orderItems - look.orderItems);
                if (look.state == Kit::CustomerState::Eating &&
                    was->second.state != Kit::CustomerState::Eating)
                    ++served;
                if (look.boxed && look.boxed != was->second.boxed)
                    served = std::max(served, 1);
                events.served += served;
            }
    customers = std::move(looks);

    std::map<const void*, int> throwLooks;
    std::map<const void*, const void*> phoneLooks;
    for (const Kit::EquipmentRef& equipment : Kit::EquipmentManager::Instance().GetEquipment()) {
        // A phoned-in order delivered: the order its caller waited for is done
        // with (the next call may ring in the same update, its order in place).
        if (const auto* phone = dynamic_cast<const Kit::Phone*>(equipment.get())) {
            const auto was = phones.find(phone);
            if (was != phones.end() && was->second && phone->GetOrder().get() != was->second)
                ++events.served;
            phoneLooks[phone] = phone->IsWaiting() ? phone->GetOrder().get() : nullptr;
        }
        // What leaves play as a throw, counted by the piece itself: a bin's throws
        // (the pizza shop's has no throw-away animation to watch), and a source's
        // own drink put back into it from the cursor (a cola lifted off a tray and
        // tapped onto the cooler).
        int thrown = -1;
        if (const auto* bin = dynamic_cast<const Kit::Trash*>(equipment.get()))
            thrown = bin->GetThrows();
        else if (const auto* source = dynamic_cast<const Kit::FoodGenerator*>(equipment.get()))
            thrown = source->GetPutAways();
        if (thrown < 0)
            continue;
        const auto was = throws.find(equipment.get());
        if (was != throws.end())
            events.binned += std::max(0, thrown - was->second);
        throwLooks[equipment.get()] = thrown;
    }
    throws = std::move(throwLooks);
    phones = std::move(phoneLooks);
    return events;
}

// Products that took another's components in the update (a topping put onto a
// cake): each takes one product out of play.
int FinishedItems::Merges(const Places& now) {
    int merges = 0;
    std::map<const ImageObject*, size_t> counts;
    for (const auto& [item, place] : now) {
        const auto product = place.item.lock();
        const auto* cake = dynamic_cast<const Kit::BakeryProduct*>(product.get());
        if (!cake)
            continue;
        counts[item] = cake->GetComponents().size();
        const auto was = components.find(item);
        if (was != components.end() && counts[item] > was->second)
            ++merges;
    }
    components = std::move(counts);
    return merges;
}

std::string FinishedItems::AfterUpdate(const Kit::PlayingScreen& screen, const Kit::PlayingDay& day,
                                       int update) {
    if (closed)
        return {};
    Finder finder;
    finder.AddEquipment();
    finder.AddHands(screen);
    finder.AddBoxes();
    Events events = ServingsAndThrows();
    events.merged = Merges(finder.places);
    const bool closing = day.dayAccountsClosed;
    std::string fault = finder.twice.empty() ? Account(finder.places, events, update, closing)
                                             : "counted twice: " + finder.twice;
    if (fault.empty() && !closing)
        fault = KeptForNobody(finder.places, events, update, screen.IsPaused());
    before = std::move(finder.places);
    if (closing && fault.empty()) {
        closed = true;
        for (const auto& [item, place] : before)
            if (!place.served)
                ++sums.leftOver;
        if (sums.finished !=
            sums.served + sums.binned + sums.discarded + sums.burnt + sums.merged + sums.leftOver)
            fault = "at closing the finished items do not add up: " + Counts(sums);
    }
    return fault;
}

// Each item gone since the last update is accounted by what the update did; each
// new one is finished, unless it took the place of one gone from its tray or is
// a copy of one gone (a drink poured from the jug onto its coaster).
std::string FinishedItems::Account(const Places& now, Events events, int update, bool closing) {
    std::vector<const Place*> fresh;
    for (const auto& [item, place] : now) {
        const auto was = before.find(item);
        if (!place.served && (was == before.end() || was->second.item.lock() != place.item.lock()))
            fresh.push_back(&place);
    }
    // The fresh item that carries a gone one on: on its spot, else of its name.
    const auto takeSuccessor = [&fresh](const Place& gone) {
        auto next = std::find_if(fresh.begin(), fresh.end(), [&gone](const Place* place) {
            return gone.spot && place->spot == gone.spot;
        });
        if (next == fresh.end())
            next = std::find_if(fresh.begin(), fresh.end(),
                                [&gone](const Place* place) { return place->name == gone.name; });
        if (next == fresh.end())
            return false;
        fresh.erase(next);
        return true;
    };
    const auto nobodyWaits = [&events](const Place& place) {
        return NobodyWaits(place, events.waitingSeats);
    };
    std::string fault;
    for (const auto& [item, place] : before) {
        const auto is = now.find(item);
        const bool stays =
            is != now.end() && !place.item.expired() && is->second.item.lock() == place.item.lock();
        if (stays) {
            if (is->second.served && !place.served)
                ++sums.served;
            continue;
        }
        if (place.served || takeSuccessor(place))
            continue;
        if (closing)
            ++sums.leftOver;
        else if (events.merged > 0 && events.merged-- > 0)
            ++sums.merged;
        else if (events.served > 0 && events.served-- > 0)
            ++sums.served;
        else if (events.binned > 0 && events.binned-- > 0)
            ++sums.binned;
        else if (nobodyWaits(place))
            ++sums.discarded;
        else if (place.behindDoor)
            ++sums.burnt;
        else if (fault.empty())
            fault = "at update " + std::to_string(update) + " " + place.name + ", finished and " +
                    place.where + ", is nowhere: not on equipment, in hand, served or binned (" +
                    Counts(sums) + ")";
    }
    sums.finished += static_cast<int>(fresh.size());
    return fault;
}

// A baked item in its open oven waits for its seat's customer; once she is gone
// the oven throws it away, within a few updates.
std::string FinishedItems::KeptForNobody(const Places& now, const Events& events, int update, bool paused) {
    std::map<const ImageObject*, int> waits;
    std::string fault;
    for (const auto& [item, place] : now) {
        if (!place.bakedInOven || !NobodyWaits(place, events.waitingSeats))
            continue;
        const auto was = ovenWaits.find(item);
        // A paused screen's oven waits with it.
        const int count = (was == ovenWaits.end() ? 0 : was->second) + (paused ? 0 : 1);
        waits[item] = count;
        if (count > kOvenWaitsForNobody && fault.empty())
            fault = "at update " + std::to_string(update) + " " + place.name + ", baked and " + place.where +
                    ", is kept there with nobody waiting for it at its seat";
    }
    ovenWaits = std::move(waits);
    return fault;
}

} // namespace Game
