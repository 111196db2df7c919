#include "common/BakeryPlayer.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/Money.h"
#include "Game/Customers/TPSCustomer.h"
#include "Game/Equipment/AutoServer.h"
#include "Game/Equipment/DrinkMachine.h"
#include "Game/Equipment/EqButton.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/FoodGenerator.h"
#include "Game/Equipment/MirelStation.h"
#include "Game/Equipment/Phone.h"
#include "Game/Equipment/TV.h"
#include "Game/Food/BakeryProduct.h"
#include "Game/Food/SpecialCakeDecoration.h"
#include "Game/Heroine/Character.h"
#include "Game/Heroine/CharacterManager.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Screens/ScreenServices.h"
#include "libCore/controls/GUICakePlace.h"
#include "libCore/scene/DialogsManager.h"

#include <cstdio>

namespace {

constexpr int kDecisionPause = 40;
// The middle of the accounts' Continue button (Data/Resources/Dialogs/Bakery.xml).
constexpr int kContinueX = 512;
constexpr int kContinueY = 548;

void AddClick(std::vector<DemoHarness::ScriptStep>& records, int at, int x, int y) {
    const std::vector<DemoHarness::ScriptStep> click = DemoHarness::Click(at, x, y);
    records.insert(records.end(), click.begin(), click.end());
}

std::shared_ptr<Kit::Character> Heroine() {
    Kit::ScreenCharacters* characters = Kit::TheScreenCharacters();
    const std::shared_ptr<Kit::ScreenCharacter> place = characters ? characters->Heroine() : nullptr;
    return place ? std::dynamic_pointer_cast<Kit::Character>(place->Object()) : nullptr;
}

void Middle(const Kit::ImageObject& object, int& x, int& y) {
    x = object.GetX() + object.GetWidth() / 2;
    y = object.GetY() + object.GetHeight() / 2;
}

Kit::EquipmentRef Mixer() {
    return Kit::EquipmentManager::Instance().FindByGroup(L"mixer");
}

// The cake variant ("Vanilla", "Chocolate") of an order item.
std::wstring CakeOf(const Kit::ProductRef& item) {
    if (const auto* cake = Kit::AsBakeryProduct(item.get()))
        for (const Kit::ComponentPair& component : cake->GetComponents())
            if (Kit::LowerCaseCopyW(component.type) == L"cake")
                return component.name;
    return L"";
}

void TrayMiddle(const Kit::Equipment& equipment, const Kit::ProductTray& tray, int& x, int& y) {
    const Kit::Rect& area = tray.GetRect();
    x = equipment.GetX() + area.x + area.width / 2;
    y = equipment.GetY() + area.y + area.height / 2;
}

bool Matches(const Kit::ProductOrder& order, const Kit::Product& product) {
    std::wstring name;
    return Kit::TPSCustomer::FindOrderItem(order, product, name) < order.size();
}

// Whether a cake has a component of the type ("frosting", "decoration").
bool HasType(const Kit::Product* product, const wchar_t* type) {
    const auto* cake = Kit::AsBakeryProduct(product);
    return cake && !cake->FindComponentName(type).empty();
}

// The first of an equipment's buttons, its middle.
bool FirstButton(const Kit::EquipmentRef& equipment, int& x, int& y) {
    if (!equipment || equipment->GetButtons().empty())
        return false;
    Middle(*equipment->GetButtons().front(), x, y);
    return true;
}

// The food collectors (the cooling rack) of the shop.
std::vector<Kit::EquipmentRef> FoodCollectors() {
    std::vector<Kit::EquipmentRef> collectors;
    for (const Kit::EquipmentRef& piece : Kit::EquipmentManager::Instance().GetEquipment())
        if (dynamic_cast<const Kit::FoodCollector*>(piece.get()))
            collectors.push_back(piece);
    return collectors;
}

// What keeps cakes made ahead for later orders: the display stand, then the food
// collectors.
std::vector<Kit::EquipmentRef> CakeKeepers() {
    std::vector<Kit::EquipmentRef> keepers;
    if (const Kit::EquipmentRef& stand = Kit::EquipmentManager::Instance().FindDisplayStand())
        keepers.push_back(stand);
    for (const Kit::EquipmentRef& collector : FoodCollectors())
        keepers.push_back(collector);
    return keepers;
}

const char* KeeperName(const Kit::Equipment& keeper) {
    return dynamic_cast<const Kit::FoodCollector*>(&keeper) ? "cooling rack" : "display stand";
}

// The first free place on a cake keeper of the list.
bool FreeKeeperPlace(const std::vector<Kit::EquipmentRef>& keepers, int& x, int& y, std::string& what) {
    for (const Kit::EquipmentRef& keeper : keepers)
        for (const auto& [index, tray] : keeper->GetProductTrays())
            if (tray && !tray->HasProduct()) {
                TrayMiddle(*keeper, *tray, x, y);
                what = std::string("the cake onto the ") + KeeperName(*keeper);
                return true;
            }
    return false;
}

bool TrayFree(const Kit::EquipmentRef& equipment) {
    const Kit::ProductTrayRef tray = equipment ? equipment->GetTray(0) : nullptr;
    return tray && !tray->HasProduct() && !equipment->IsAnyTrayWorking();
}

// The television's knob of the channel a customer who waits likes, when the set
// shows static; false otherwise.
bool TelevisionKnob(const std::vector<std::shared_ptr<Kit::TPSCustomer>>& customers, int& x, int& y,
                    std::string& what) {
    auto* set = dynamic_cast<Kit::TV*>(Kit::EquipmentManager::Instance().FindTV().get());
    const Kit::TVChanel* current = set ? set->FindCurrentChannel() : nullptr;
    if (!current || !current->IsNoise())
        return false;
    for (const auto& customer : customers) {
        if (customer->IsLeavingState() || customer->IsServed())
            continue;
        const int liked = customer->GetProperties().tvPreference;
        const Kit::TVChanel* channel = set->FindChannel(liked);
        if (!channel || channel->IsNoise() || !channel->GetButtonImage())
            continue;
        x = set->GetX() + channel->GetButtonX() + channel->GetButtonImage()->GetWidth() / 2;
        y = set->GetY() + channel->GetButtonY() + channel->GetButtonImage()->GetHeight() / 2;
        what = "the television's channel " + std::to_string(liked);
        return true;
    }
    return false;
}

// What a customer still waits for: its current order and, for a pair ordering in
// one bubble (twiners), its partner's, which is handed over through it.
Kit::ProductOrder OrderOf(const Kit::TPSCustomer& customer) {
    Kit::ProductOrder order = customer.GetCurrentProductOrder();
    if (const auto* partner = dynamic_cast<const Kit::TPSCustomer*>(customer.GetChild().get()))
        for (const Kit::ProductRef& item : partner->GetCurrentProductOrder())
            order.push_back(item);
    return order;
}

// A customer who has read the menu and waits for the order: most show it, but
// one a neighbour's behaviour or its last heart has upset shows another state over
// it. One held (a VIP's lock, ice, smoke) takes nothing until let go, though she
// still shows that she waits.
bool WaitsForOrder(const Kit::TPSCustomer& customer) {
    if (customer.IsLeaving())
        return false;
    const int state = customer.GetState();
    if (state == Kit::CustomerState::WaitingForOrder)
        return true;
    return customer.IsMenuGiven() && !customer.IsServed() && !customer.IsLeavingState() &&
           !customer.GetMoney() && state != Kit::CustomerState::ReadingMenu &&
           customer.GetBottomState() == Kit::CustomerState::WaitingForOrder;
}

// A customer who has come in and still waits for the menu: most just stand
// waiting for it, but one the rush or a neighbour's behaviour has upset or set
// waiting shows another state, and one held in ice, smoke or a lock cannot take
// it until let go.
bool WaitsForMenu(const Kit::TPSCustomer& customer) {
    if (customer.IsMenuGiven() || !customer.IsClickable() || customer.IsLeavingState() ||
        customer.IsLeaving() || customer.IsFrozen() || customer.IsSmoking() || customer.IsLocked())
        return false;
    switch (customer.GetState()) {
    case Kit::CustomerState::WaitingForMenu:
    case Kit::CustomerState::WaitingForOrder:
    case Kit::CustomerState::Idle:
    case Kit::CustomerState::Upset:
    case Kit::CustomerState::Happy:
        return true;
    default:
        return false;
    }
}

// The products a customer who waits or chooses wants, and the caller's order
// once the phone has been answered.
std::vector<Kit::ProductRef> WantedItems(const std::vector<std::shared_ptr<Kit::TPSCustomer>>& customers,
                                         const Kit::Phone* phone) {
    std::vector<Kit::ProductRef> wanted;
    if (phone && phone->GetOrder() && !phone->IsRinging() && (phone->IsTalking() || phone->IsWaiting()))
        wanted.push_back(phone->GetOrder());
    for (const auto& customer : customers) {
        const bool choosing = customer->IsMenuGiven() && !customer->IsServed() &&
                              !customer->IsLeavingState() && !customer->GetMoney();
        if (choosing || WaitsForOrder(*customer))
            for (const Kit::ProductRef& item : OrderOf(*customer))
                if (item)
                    wanted.push_back(item);
    }
    return wanted;
}

// What the customers who have the menu still wait for (ordering), and those of
// them who have chosen (waiting).
using Orders = std::vector<std::pair<std::shared_ptr<Kit::TPSCustomer>, Kit::ProductOrder>>;

void CollectOrders(const std::vector<std::shared_ptr<Kit::TPSCustomer>>& customers, Orders& ordering,
                   Orders& waiting) {
    for (const auto& customer : customers) {
        const bool choosing = customer->IsMenuGiven() && !customer->IsServed() &&
                              !customer->IsLeavingState() && !customer->GetMoney();
        if (!choosing && !WaitsForOrder(*customer))
            continue;
        ordering.emplace_back(customer, OrderOf(*customer));
        if (WaitsForOrder(*customer))
            waiting.push_back(ordering.back());
    }
}

// The first cake some customer of `ordering` waits for that is neither in her
// hands (`carried`, the first match only) nor on the display stand (each cake there
// counted once). On the decorating day the cakes being iced or decorated count
// too, by their cake: each will be what one order waits for.
std::wstring NextWantedCake(const Orders& ordering, const Kit::ProductRef& carried) {
    Kit::EquipmentManager& equipment = Kit::EquipmentManager::Instance();
    const Kit::EquipmentRef froster = equipment.FindByGroup(L"froster");
    const Kit::EquipmentRef& station = equipment.FindMirelStation();
    std::vector<Kit::ProductRef> inProgress;
    if (froster && station)
        for (const Kit::EquipmentRef& place : {froster, station})
            if (const Kit::ProductTrayRef tray = place->GetTray(0); tray && tray->HasProduct())
                inProgress.push_back(tray->GetProductRef());
    std::vector<Kit::ProductRef> onStand;
    if (const Kit::EquipmentRef& stand = equipment.FindDisplayStand())
        for (const auto& [index, tray] : stand->GetProductTrays())
            if (tray && tray->HasProduct())
                onStand.push_back(tray->GetProductRef());
    // Takes the first product of `from` the test accepts; false when none does.
    const auto claim = [](std::vector<Kit::ProductRef>& from, const auto& accepts) {
        for (auto it = from.begin(); it != from.end(); ++it)
            if (accepts(*it)) {
                from.erase(it);
                return true;
            }
        return false;
    };
    bool handsCounted = !carried;
    for (const auto& [customer, order] : ordering)
        for (const Kit::ProductRef& item : order) {
            // Cookies, drinks and flowers come from machines of their own.
            if (!item || CakeOf(item).empty())
                continue;
            const bool sameCake = froster && station && CakeOf(item) == CakeOf(carried);
            if (!handsCounted && (Matches({item}, *carried) || sameCake)) {
                handsCounted = true;
                continue;
            }
            if (claim(inProgress, [&](const Kit::ProductRef& cake) { return CakeOf(cake) == CakeOf(item); }))
                continue;
            if (!claim(onStand, [&](const Kit::ProductRef& cake) { return Matches({item}, *cake); }))
                return CakeOf(item);
        }
    return L"";
}

// No cake in her hands or on a keeper (the mixer's own is MixerButton's to see).
bool NoCakeKeptOrCarried(const Kit::Character& heroine) {
    if (heroine.IsCarrying())
        return false;
    for (const Kit::EquipmentRef& keeper : CakeKeepers())
        for (const auto& [index, kept] : keeper->GetProductTrays())
            if (kept && kept->HasProduct())
                return false;
    return true;
}

// What the day's lesson lets the heroine do now.
bool LessonAllows(const wchar_t* event) {
    const Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen();
    return !screen || !screen->Day().tutorialActive || screen->Day().TutorialAcceptsEvent(event);
}

// The mixer's button of a cake ("Vanilla"), when the mixer is free to mix it: not
// broken, not at work, and its tray empty (or about to be emptied, `trayTaken`).
bool MixerButton(const std::wstring& wanted, bool trayTaken, int& x, int& y, std::string& what) {
    const Kit::EquipmentRef mixer = Mixer();
    const Kit::ProductTrayRef tray = mixer ? mixer->GetTray(0) : nullptr;
    if (wanted.empty() || !tray || mixer->IsBroken() || mixer->IsAnyTrayWorking() ||
        (tray->HasProduct() && !trayTaken))
        return false;
    for (const Kit::EqButtonRef& button : mixer->GetButtons())
        if (Kit::LowerCaseCopyW(button->GetName()) == Kit::LowerCaseCopyW(wanted)) {
            Middle(*button, x, y);
            what = "the mixer's " + Kit::NarrowString(Kit::LowerCaseCopyW(wanted)) + " button";
            return true;
        }
    return false;
}

} // namespace

namespace Game {

bool BakeryPlayer::ChooseTreats(Kit::Character& heroine,
                                const std::vector<std::shared_ptr<Kit::TPSCustomer>>& customers, int& x,
                                int& y, std::string& what) {
    Kit::EquipmentManager& equipment = Kit::EquipmentManager::Instance();
    const Kit::EquipmentRef phoneRef = equipment.FindByGroup(L"phone");
    auto* phone = dynamic_cast<Kit::Phone*>(phoneRef.get());
    if (phone && phone->IsRinging()) {
        Middle(*phone, x, y);
        what = "the ringing telephone";
        return true;
    }
    const auto carried = std::dynamic_pointer_cast<Kit::Product>(heroine.GetCarriedItem());
    if (carried) {
        // The caller's order goes to the phone once the caller waits for it;
        // anything else to its customer.
        if (phone && phone->GetOrder() && phone->IsWaiting() && phone->GetOrder()->IsSameAs(*carried)) {
            Middle(*phone, x, y);
            what = "the order to the telephone";
            return true;
        }
        return false;
    }
    const std::vector<Kit::ProductRef> wanted = WantedItems(customers, phone);
    for (const wchar_t* group : {L"microwave", L"drinks", L"flowermate"}) {
        const Kit::EquipmentRef machine = equipment.FindByGroup(group);
        const Kit::ProductTrayRef tray = machine ? machine->GetTray(0) : nullptr;
        if (!tray || machine->IsBroken())
            continue;
        const std::wstring type = Kit::LowerCaseCopyW(machine->GetProductType());
        bool wants = false;
        for (const Kit::ProductRef& item : wanted)
            wants = wants || HasType(item.get(), type.c_str());
        if (!wants)
            continue;
        const std::string name = Kit::NarrowString(machine->GetName());
        if (tray->HasProduct()) {
            if (machine->IsAnyTrayWorking())
                continue;
            TrayMiddle(*machine, *tray, x, y);
            what = "the " + name + "'s " + Kit::NarrowString(type);
            return true;
        }
        const auto* drinks = dynamic_cast<const Kit::DrinkMachine*>(machine.get());
        const bool idle = drinks ? !drinks->IsPreparing() : !machine->IsAnyTrayWorking();
        if (idle && FirstButton(machine, x, y)) {
            what = "the " + name + "'s button";
            return true;
        }
    }
    return false;
}

bool BakeryPlayer::Decide(int update, int& x, int& y, std::string& what) {
    if (update < nextDecision)
        return false;
    const std::shared_ptr<Kit::Character> heroine = Heroine();
    const Kit::CustomerManager* manager = Kit::CurrentCustomerManager();
    if (!heroine || !manager)
        return false;
    std::vector<std::shared_ptr<Kit::TPSCustomer>> customers;
    for (const Kit::CustomerRef& seated : manager->GetCustomers())
        if (auto customer = std::dynamic_pointer_cast<Kit::TPSCustomer>(seated))
            customers.push_back(customer);
    // The next cake is mixed as soon as she has taken the mixer's: its button
    // joins her tasks right behind the take, before she walks off with the cake.
    if (pressAfterTake) {
        pressAfterTake = false;
        const Kit::EquipmentRef mixer = Mixer();
        const Kit::ProductTrayRef tray = mixer ? mixer->GetTray(0) : nullptr;
        Kit::ProductRef taken = tray ? tray->GetProductRef() : nullptr;
        if (!taken)
            taken = std::dynamic_pointer_cast<Kit::Product>(heroine->GetCarriedItem());
        Orders ordering;
        Orders waiting;
        CollectOrders(customers, ordering, waiting);
        if (taken && MixerButton(NextWantedCake(ordering, taken), true, x, y, what)) {
            startedNext = true;
            nextDecision = update + kDecisionPause;
            return true;
        }
    }
    // The money a customer leaves joins her tasks as soon as it shows, once per
    // customer (she walks to it), so that a neighbour who grabs money finds none.
    for (const auto& customer : customers)
        if (customer->GetMoney() && moneyAsked.insert(customer->GetId()).second) {
            Middle(*customer->GetMoney(), x, y);
            what = "the money";
            nextDecision = update + kDecisionPause;
            return true;
        }
    // A newcomer's menu does not depend on what she carries: it joins her tasks
    // while she is busy, once per customer, so that a crowd coming in at once (the
    // rush) is not kept waiting one walk after the other.
    for (const auto& customer : customers)
        if (WaitsForMenu(*customer) && menuAsked.insert(customer->GetId()).second) {
            Middle(*customer, x, y);
            what = "a customer who came in (queued)";
            nextDecision = update + kDecisionPause;
            return true;
        }
    if (heroine->IsMoving() || !Kit::CharacterManager::Instance().GetTasks().empty())
        return false;
    const Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen();
    const bool tutorial = screen && screen->Day().tutorialActive;
    const bool decided = Choose(*heroine, customers, tutorial, x, y, what);
    if (decided)
        nextDecision = update + kDecisionPause;
    return decided;
}

bool BakeryPlayer::ChooseDecorating(Kit::Character& heroine,
                                    const std::vector<std::shared_ptr<Kit::TPSCustomer>>& customers, int& x,
                                    int& y, std::string& what) {
    Kit::EquipmentManager& equipment = Kit::EquipmentManager::Instance();
    const Kit::EquipmentRef froster = equipment.FindByGroup(L"froster");
    const Kit::EquipmentRef& station = equipment.FindMirelStation();
    if (!froster || !station)
        return false;
    // The dialog is open: the next empty spot gets its rose; a finished decoration
    // closes by itself.
    if (Kit::DialogsManager::Instance().IsDialogShown(Kit::MirelStation::kDialog)) {
        Kit::GUICakePlace* place = Kit::MirelStation::GetCakePlace();
        auto* decoration =
            place ? dynamic_cast<Kit::SpecialCakeDecoration*>(place->GetDecoration().get()) : nullptr;
        if (!decoration)
            return false;
        for (const Kit::DecorationSegment& segment : decoration->GetSegments())
            if (!segment.filled) {
                const Kit::Point origin = place->GetAbsPos();
                x = origin.x + segment.x;
                y = origin.y + segment.y;
                what = "a rose on the cake";
                return true;
            }
        return false;
    }
    // The bell goes to the first customer waiting for a cake.
    if (bellLifted) {
        bellLifted = false;
        for (const auto& customer : customers)
            if (WaitsForOrder(*customer) && customer->GetOrderItemCount() > 0 &&
                customer->GetProductOrderItem(0) && customer->GetProductOrderItem(0)->GetName().empty()) {
                Middle(*customer, x, y);
                what = "the bell to a waiting customer";
                return true;
            }
    }
    // Customers whose cake asks for no decoration are served by the bell while it
    // has charges (a decoration not yet shown would only be shown by it).
    const Kit::EquipmentRef server = equipment.FindByGroup(L"autoserver");
    if (auto* bell = dynamic_cast<Kit::AutoServer*>(server.get()); bell && bell->GetCount() > 0)
        for (const auto& customer : customers)
            if (WaitsForOrder(*customer) && customer->GetOrderItemCount() > 0 &&
                customer->GetProductOrderItem(0) && customer->GetProductOrderItem(0)->GetName().empty()) {
                Middle(*bell, x, y);
                bellLifted = true;
                what = "the automatic server's bell";
                return true;
            }
    // What the waiting customers want: iced cakes, decorated ones.
    bool wantsFrosted = false;
    bool wantsDecorated = false;
    for (const auto& customer : customers)
        for (const Kit::ProductRef& item : OrderOf(*customer)) {
            wantsFrosted = wantsFrosted || HasType(item.get(), L"frosting");
            wantsDecorated = wantsDecorated || HasType(item.get(), L"decoration");
        }
    const auto carried = std::dynamic_pointer_cast<Kit::Product>(heroine.GetCarriedItem());
    const Kit::ProductTrayRef stationTray = station->GetTray(0);
    const Kit::ProductTrayRef frosterTray = froster->GetTray(0);
    if (carried) {
        for (const auto& customer : customers)
            if (WaitsForOrder(*customer) && Matches(OrderOf(*customer), *carried))
                return false; // the plain steps take it to its customer
        const bool frosted = HasType(carried.get(), L"frosting");
        if (!frosted && wantsFrosted && TrayFree(froster)) {
            TrayMiddle(*froster, *frosterTray, x, y);
            what = "the cake onto the froster";
            return true;
        }
        if (frosted && !HasType(carried.get(), L"decoration") && wantsDecorated && TrayFree(station)) {
            TrayMiddle(*station, *stationTray, x, y);
            what = "the iced cake onto the decorating station";
            return true;
        }
        return false;
    }
    if (stationTray && stationTray->HasProduct()) {
        if (stationTray->HasSpecialDecoration()) {
            TrayMiddle(*station, *stationTray, x, y);
            what = "the decorated cake";
            return true;
        }
        // A cake with no icing (a stray tap's) is not decorated: off it comes.
        if (!HasType(stationTray->GetProductRef().get(), L"frosting")) {
            TrayMiddle(*station, *stationTray, x, y);
            what = "the cake with no icing off the decorating station";
            return true;
        }
        if (FirstButton(station, x, y)) {
            what = "the decorating station's button";
            return true;
        }
    }
    if (frosterTray && frosterTray->HasProduct() && !froster->IsAnyTrayWorking()) {
        if (HasType(frosterTray->GetProductRef().get(), L"frosting")) {
            TrayMiddle(*froster, *frosterTray, x, y);
            what = "the iced cake";
            return true;
        }
        if (FirstButton(froster, x, y)) {
            what = "the froster's pink button";
            return true;
        }
    }
    return false;
}

bool BakeryPlayer::TakeMixerCake(int& x, int& y, std::string& what) {
    const Kit::EquipmentRef mixer = Mixer();
    const Kit::ProductTrayRef tray = mixer ? mixer->GetTray(0) : nullptr;
    if (!tray || mixer->IsBroken() || mixer->IsAnyTrayWorking() || !tray->HasProduct())
        return false;
    TrayMiddle(*mixer, *tray, x, y);
    what = "the cake from the mixer";
    pressAfterTake = true;
    return true;
}

bool BakeryPlayer::Choose(Kit::Character& heroine,
                          const std::vector<std::shared_ptr<Kit::TPSCustomer>>& customers, bool tutorial,
                          int& x, int& y, std::string& what) {
    // The tutorial lets nothing else through before the cake of the lesson is
    // taken from the mixer, and where there is a food collector (the cooling
    // rack's lesson) put on it.
    if (tutorial && TakeMixerCake(x, y, what))
        return true;
    if (tutorial && heroine.IsCarrying() && FreeKeeperPlace(FoodCollectors(), x, y, what))
        return true;
    // A lesson whose cake is nowhere (its mixing step passed by the close button of
    // its tip) has it mixed now.
    if (tutorial && NoCakeKeptOrCarried(heroine) && LessonAllows(L"equipment_mixer_makes_cake_vanilla") &&
        MixerButton(L"Vanilla", false, x, y, what))
        return true;
    const std::vector<Kit::EquipmentRef> keepers = CakeKeepers();
    // Money still there once she stands idle (its first click came too early).
    for (const auto& customer : customers)
        if (customer->GetMoney()) {
            Middle(*customer->GetMoney(), x, y);
            what = "the money";
            return true;
        }
    for (const auto& customer : customers)
        if (WaitsForMenu(*customer) && LessonAllows(L"customer_give_menu")) {
            Middle(*customer, x, y);
            what = "a customer who came in";
            return true;
        }
    if (ChooseDecorating(heroine, customers, x, y, what))
        return true;
    if (TelevisionKnob(customers, x, y, what))
        return true;
    if (ChooseTreats(heroine, customers, x, y, what))
        return true;
    const auto carried = std::dynamic_pointer_cast<Kit::Product>(heroine.GetCarriedItem());
    Orders ordering;
    Orders waiting;
    CollectOrders(customers, ordering, waiting);
    auto mixerButton = [&](const std::wstring& wanted) { return MixerButton(wanted, false, x, y, what); };
    auto nextWanted = [&] { return NextWantedCake(ordering, carried); };
    if (carried) {
        // The next cake mixes while she carries this one.
        if (!startedNext && mixerButton(nextWanted())) {
            startedNext = true;
            return true;
        }
        startedNext = true;
        for (const auto& [customer, order] : waiting)
            if (Matches(order, *carried)) {
                Middle(*customer, x, y);
                what = "the cake to its customer";
                return true;
            }
        // Nobody is going to want it: onto the display stand (or the cooling
        // rack), for a later order.
        for (const auto& [customer, order] : ordering)
            if (Matches(order, *carried))
                return false;
        if (FreeKeeperPlace(keepers, x, y, what))
            return true;
        // No room for it: into the bin.
        if (const Kit::EquipmentRef bin = Kit::EquipmentManager::Instance().FindByGroup(L"trash")) {
            Middle(*bin, x, y);
            what = "the cake nobody wants into the bin";
            return true;
        }
        return false;
    }
    // A cake kept on the display stand or the rack that someone waits for.
    for (const Kit::EquipmentRef& keeper : keepers)
        for (const auto& [index, tray] : keeper->GetProductTrays())
            if (tray && tray->HasProduct())
                for (const auto& [customer, order] : waiting)
                    if (Matches(order, *tray->GetProductRef())) {
                        TrayMiddle(*keeper, *tray, x, y);
                        what = std::string("a cake from the ") + KeeperName(*keeper);
                        return true;
                    }
    startedNext = false;
    if (TakeMixerCake(x, y, what))
        return true;
    // A vanilla cake while the tutorial asks for it.
    return mixerButton(tutorial && customers.empty() ? std::wstring(L"Vanilla") : nextWanted());
}

void BakeryDayPlayer::AddRecords(Kit::AppBase& app, std::vector<DemoHarness::ScriptStep>& records) {
    Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen();
    if (!screen || outroAt >= 0 || app.updateCount < fromUpdate)
        return;
    if (screen->Day().GetPhase() == Kit::PlayingDay::Phase::Outro) {
        const Kit::CustomerManager* customers = Kit::CurrentCustomerManager();
        goalReached = customers && customers->GetServedCount() > 0 && screen->Day().GetCash() > 0 &&
                      screen->Day().IsGoalReached();
        outroAt = app.updateCount;
        AddClick(records, outroAt + kContinueDelay, kContinueX, kContinueY);
        return;
    }
    int x = 0;
    int y = 0;
    std::string what;
    if (records.empty() && player.Decide(app.updateCount, x, y, what)) {
        std::printf("update %d: click on %s at %d,%d\n", app.updateCount, what.c_str(), x, y);
        AddClick(records, app.updateCount + 1, x, y);
    }
}

} // namespace Game
