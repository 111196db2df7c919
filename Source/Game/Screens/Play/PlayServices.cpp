// The services around the playing screens: the customers' shop over the running
// screen and the customer managers as the screen base sees them.
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Customers/ShopCustomer.h"
#include "Game/Screens/Play/FashionShop.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/BakeryOrders.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerPrototype.h"
#include "Game/Customers/TPSCustomer.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Food/FoodManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "libCore/CommandListener.h"

#include <atomic>

namespace Kit {

namespace {

// Connects the customer code with whichever playing screen is running, and the playing screens
// with the customer managers. Shop calls look up the running screen or the current boutique each
// time and fall back to an empty or false answer when there is none; orders are built here
// according to the kind of customer. The manager wrappers pass screen calls on to the four global
// customer managers. PlayingServices registers both sides for as long as it lives. The pointer is
// atomic and does not own the screen.
std::atomic<PlayingScreen*> runningScreen{nullptr};

} // namespace

PlayingScreen* CurrentPlayingScreen() {
    return runningScreen.load();
}

void SetCurrentPlayingScreen(PlayingScreen* screen) {
    runningScreen.store(screen);
}

// --- The customers' shop ----------------------------------------------------------------

std::vector<WorkSpot> PlayingCustomerShop::GetScreenWorkSpots(const std::wstring& screen) {
    PlayingScreen* running = CurrentPlayingScreen();
    // An empty screen name means the running screen. A name that differs by more than case gives
    // no spots, so a caller does not get those of another screen.
    if (!running || (!screen.empty() && LowerCaseCopyW(screen) != LowerCaseCopyW(running->GetName())))
        return {};
    return running->workSpots;
}

void PlayingCustomerShop::AddToScreen(const std::shared_ptr<ImageObject>& object, int layer) {
    if (PlayingScreen* running = CurrentPlayingScreen()) {
        // Taken out before it is added, so an object already on the screen changes its layer
        // instead of being listed twice.
        running->RemoveObject(object);
        running->AddObjectAtLayer(object, layer);
    }
}

bool PlayingCustomerShop::RemoveFromScreen(const std::shared_ptr<ImageObject>& object) {
    PlayingScreen* running = CurrentPlayingScreen();
    if (!running || !object || !running->sceneObjects.Contains(object))
        return false;
    // The removal is only queued, so true means that the object was on the screen and will be
    // removed, not that it is already gone.
    running->QueueRemoveObject(object.get());
    return true;
}

// Turns an ordered name into a food of its own: first a food definition, then a recipe, then a
// stack written with plus signs, and last a bare Food of that name. Definitions are cloned, so
// changes to the order do not reach them.
FoodRef OrderedFood(const std::wstring& name) {
    const FoodManager& foods = FoodManager::Instance();
    if (const FoodRef& definition = foods.GetFoodDefinition(name))
        return CloneFood(definition);
    if (const FoodRef& recipe = foods.FindRecipe(name))
        return CloneFood(recipe);
    // "Dough+TomatoSauce+Cheese": the foods stacked bottom first.
    if (name.find(L'+') != std::wstring::npos) {
        FoodRef bottom;
        FoodRef top;
        size_t start = 0;
        // For "Dough+TomatoSauce+Cheese" (24 characters) start goes 0, 6, 18 and then 25, which
        // ends the loop. Because the test is <=, a name ending in a plus gets one more layer with
        // an empty name.
        while (start <= name.size()) {
            size_t end = name.find(L'+', start);
            if (end == std::wstring::npos)
                end = name.size();
            const std::wstring part = name.substr(start, end - start);
            FoodRef layer;
            if (const FoodRef& definition = foods.GetFoodDefinition(part))
                layer = NewSingleFoodCopy(*definition);
            // A part without a definition still becomes a layer, so the stack keeps its number of
            // parts and their order.
            if (!layer)
                layer = std::make_shared<Food>(part);
            // Only the first part becomes the bottom, which is returned; each later one is
            // attached to the layer just before it, not to the bottom.
            if (!bottom)
                bottom = layer;
            else
                AttachFood(top, layer);
            top = layer;
            start = end + 1;
        }
        return bottom;
    }
    return std::make_shared<Food>(name);
}

// Creates the customer classes that the Heroine and Shop kinds need; other kinds are left to the
// base shop.
std::shared_ptr<Customer> PlayingCustomerShop::NewCustomer(CustomerBubbleKind kind) {
    if (kind == CustomerBubbleKind::Heroine)
        return std::make_shared<TPSCustomer>();
    if (kind == CustomerBubbleKind::Shop)
        return std::make_shared<ShopCustomer>();
    return CustomerShop::NewCustomer(kind);
}

// Returns whether the customer got at least one order. Heroine and Shop customers have their own
// ways of ordering; the rest order foods by name, and an order without items is not added.
bool PlayingCustomerShop::GenerateOrder(CustomerBubbleKind kind, const CustomerPrototype& entry,
                                        Customer& customer) {
    if (kind == CustomerBubbleKind::Heroine) {
        // No cake of the display stand is promised while the tutorial teaches.
        const PlayingScreen* running = CurrentPlayingScreen();
        return GenerateBakeryOrder(entry, customer, running && running->IsTutorialActive());
    }
    // The boutique's customers order clothes lying on its stacks.
    if (kind == CustomerBubbleKind::Shop) {
        FashionShop* boutique = FashionShop::Current();
        // Without a current boutique there is nothing to pick from, so the customer gets no order.
        return boutique && boutique->GenerateClotheOrder(entry, customer);
    }
    bool any = false;
    for (const CustomerPrototype::Order& items : entry.GetOrders()) {
        CustomerOrder order;
        for (const std::wstring& name : items)
            order.push_back(OrderedFood(name));
        if (!order.empty()) {
            customer.AddOrder(order);
            any = true;
        }
    }
    return any;
}

bool PlayingCustomerShop::IsFashionShopActive() {
    return FashionShop::Current() != nullptr;
}

bool PlayingCustomerShop::HasClothesLeft() {
    const FashionShop* boutique = FashionShop::Current();
    // Asks the pool of clothes that can still be ordered, not the stacks themselves.
    return boutique && !boutique->Stock().GetPool().empty();
}

void PlayingCustomerShop::OfferPhoneCall(const std::shared_ptr<CustomerPrototype>& entry) {
    EquipmentManager::Instance().OfferPhoneCall(entry);
}

// Joins the equipment bought automatically for the day with the player's recorded equipment. A
// name found in both is listed twice.
std::vector<std::wstring> PlayingCustomerShop::GetDayEquipment() {
    std::vector<std::wstring> names;
    const LevelManager& levels = LevelManager::Instance();
    const int day = levels.GetCurrentSublevelId();
    for (const auto& [spot, name] : levels.GetAutoBuyEquipment(levels.GetCurrentLevelId(), day))
        names.push_back(name);
    // The day's schedule is read while the screen loads: the player's record of the
    // day, not yet the equipment on the screen.
    if (const PlayingScreen* screen = CurrentPlayingScreen())
        if (const PlayerManager* players = screen->Day().services.players)
            for (const auto& [spot, name] : players->GetScreenEquipment(day))
                names.push_back(name);
    return names;
}

void PlayingCustomerShop::ResetSeatEquipment(int seat) {
    EquipmentManager::Instance().ResetForCustomer(seat);
}

SublevelRef PlayingCustomerShop::GetCurrentSublevel() {
    return LevelManager::Instance().GetCurrentSublevel();
}

bool PlayingCustomerShop::IsTutorialRunning() {
    const PlayingScreen* screen = CurrentPlayingScreen();
    return screen && screen->IsTutorialActive();
}

// Without a running screen the day counts as closed. Otherwise it is open during play, the intro
// and the phase before it, and closed in every other phase.
bool PlayingCustomerShop::IsDayClosed() {
    PlayingScreen* screen = CurrentPlayingScreen();
    if (!screen)
        return true;
    const PlayingDay::Phase phase = screen->Day().GetPhase();
    return phase != PlayingDay::Phase::Running && phase != PlayingDay::Phase::Intro &&
           phase != PlayingDay::Phase::BeforeIntro;
}

void PlayingCustomerShop::PostCommand(const std::wstring& text) {
    if (!text.empty())
        CommandListener::Instance().PostCommand(text, 0);
}

void PlayingCustomerShop::ShowError(const std::wstring& title, const std::wstring& text) {
    // The handler is optional; without one the error is dropped silently.
    if (showError)
        showError(title, text);
}

// --- The customer managers for the screens ---------------------------------------------------

void ScreenCustomerManagerOf::Activate(bool) {
    // The argument of the call is ignored: the manager is always activated with false.
    manager.Activate(false);
}

void ScreenCustomerManagerOf::Deactivate() {
    manager.Deactivate();
}

void ScreenCustomerManagerOf::ClearCustomers() {
    manager.ClearCustomers();
}

bool ScreenCustomerManagerOf::CanServeCustomerAt(int index) {
    // The index is checked before the cast, since a negative one would turn into a huge unsigned
    // number.
    return index >= 0 && manager.CanServeCustomerAt(static_cast<unsigned>(index));
}

// The first argument plays no part and out is always 0; the answer depends only on whether a
// customer is at the index.
bool ScreenCustomerManagerOf::CustomerAcceptsAt(int, int index, unsigned char& out) {
    out = 0;
    return index >= 0 && manager.HasCustomerAt(static_cast<unsigned>(index));
}

void ScreenCustomerManagerOf::LoadSpots(const std::wstring& screenName) {
    manager.LoadSpots(screenName);
}

void ScreenCustomerManagerOf::SetupForCurrentSublevel() {
    manager.SetupForCurrentSublevel();
}

GameScreenCustomers::GameScreenCustomers() {
    // The casts give the braced list one common element type, which the loop needs to go over
    // managers of four different classes.
    for (CustomerManager* manager : {static_cast<CustomerManager*>(&FPSCustomerManager::Instance()),
                                     static_cast<CustomerManager*>(&TPSCustomerManager::Instance()),
                                     static_cast<CustomerManager*>(&ShopCustomerManager::Instance()),
                                     static_cast<CustomerManager*>(&PizzaCustomerManager::Instance())})
        managers.push_back(std::make_unique<ScreenCustomerManagerOf>(*manager));
}

GameScreenCustomers::~GameScreenCustomers() = default;

// Finds the wrapper by comparing addresses with the current manager. The result is null when there
// is no current manager or it is none of the four wrapped ones.
ScreenCustomerManager* GameScreenCustomers::Current() {
    CustomerManager* current = CurrentCustomerManager();
    for (const auto& entry : managers)
        if (&entry->Manager() == current)
            return entry.get();
    return nullptr;
}

// The pointers stay owned by this object and must not be used after it is gone.
std::vector<ScreenCustomerManager*> GameScreenCustomers::All() {
    std::vector<ScreenCustomerManager*> all;
    for (const auto& entry : managers)
        all.push_back(entry.get());
    return all;
}

// Both members are fully built before this body runs, so what gets registered is ready for use.
PlayingServices::PlayingServices() {
    SetCustomerShop(&shop);
    SetScreenCustomers(&customers);
}

// Unregisters in reverse order. The members are destroyed only after this body, so the registered
// pointers are cleared before their objects go.
PlayingServices::~PlayingServices() {
    SetScreenCustomers(nullptr);
    SetCustomerShop(nullptr);
}

} // namespace Kit
