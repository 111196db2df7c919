// The cursor-served playing screen and the pizza shop: the food on the cursor,
// the trays assembling dishes, the combo chain and the day's seeded orders.
#include "Game/Screens/Play/FPSGameScreen.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Customers/Bubble.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/FoodService.h"
#include "Game/Equipment/FoodTray.h"
#include "Game/Equipment/Microwave.h"
#include "Game/Equipment/ShopFoodTray.h"
#include "Game/Food/FoodManager.h"
#include "Game/Levels/Sublevel.h"
#include "Game/Screens/PowerUps/BreakTime.h"
#include "Game/Screens/PowerUps/ComboMeters.h"
#include "Game/Screens/ScreenServices.h"
#include "Game/Shell/RandomChannels.h"
#include "Game/Shell/ScreenManager.h"
#include "libCore/CommandListener.h"
#include "libCore/ParsedCommand.h"
#include "libCore/scene/DialogsManager.h"

namespace Kit {

namespace {

// Runs a shop where the player carries food on the cursor. The constructor installs a food service
// whose callbacks lead back to this screen, so trays and equipment can read, set or drop the held
// food and register the dishes they are building. Mouse moves keep the food under the pointer, and
// each change of the held food is passed on to the current customer manager. IsNextLayer decides
// which food a dish needs next, for the held food as well as for food lying on trays. PizzaShop
// adds its own combo meter and seeds the order channel before play starts.
constexpr int kMeterLayer = 255;

// The screen constructed last; it owns nothing, and the destructor clears it.
FPSGameScreen* currentScreen = nullptr;

struct CommandName {
    const wchar_t* name;
    const wchar_t* help;
};

// RegisterCommands registers these names and HandleCommand compares against the same spellings, so
// a name has to be changed in both places, "cutomer_hearts" included.
constexpr CommandName kCommands[] = {
    {L"served_plus", L"Combo power up counter"},
    {L"start_rush", L"Start Combo power up"},
    {L"cutomer_hearts", L"Accumulate Stop time power up"},
};

// The number of layers of a food: the target's own counts unless it is a holder
// whose layers are its add-ons.
int LayerCount(const FoodRef& food) {
    // No food counts as 0 layers, so a tray with nothing built yet starts at the bottom of its
    // target.
    return food ? food->GetStackHeight() : 0;
}

} // namespace

FPSGameScreen* FPSGameScreen::Current() {
    return currentScreen;
}

FPSGameScreen::FPSGameScreen(const std::wstring& name, DayServices services)
    : PlayingScreen(name, std::move(services)) {
    breakSlot = std::make_shared<BreakTime>();
    rushSlot = std::make_shared<ChainCombo>();
    // The callbacks capture this screen, so the service must not be used after the screen is gone;
    // the destructor takes it out for that reason.
    foodService.getHeldFood = [this] { return heldFood; };
    foodService.setHeldFood = [this](const FoodRef& food) { SetHeldFood(food); };
    foodService.dropHeldFood = [this] { ReleaseHeldFood(); };
    foodService.canHeldFoodGoBack = [this] { return CanHeldFoodGoBack(); };
    foodService.findTrayFood = [this] { return FindFoodForTrays(heldFood); };
    foodService.tutorialActive = [this] { return IsTutorialActive(); };
    foodService.registerTray = [this](FoodTray& tray, const FoodRef& current, const FoodRef& target) {
        RegisterTray(tray, current, target);
    };
    foodService.unregisterTray = [this](FoodTray& tray) { UnregisterTray(tray); };
    SetFoodServiceHost(&foodService);
    currentScreen = this;
}

FPSGameScreen::~FPSGameScreen() {
    trays.clear();
    heldFood.reset();
    // The next screen may be constructed before this one is destroyed. Host and current screen are
    // therefore cleared only while they are still this screen's, or the newer one would lose its
    // own.
    if (&TheFoodServiceHost() == &foodService)
        SetFoodServiceHost(nullptr);
    if (currentScreen == this)
        currentScreen = nullptr;
}

// --- Loading -----------------------------------------------------------------------------

CustomerManager* FPSGameScreen::SelectManager() {
    // Fetched before the selection, which changes what CurrentCustomerManager returns.
    CustomerManager* previous = CurrentCustomerManager();
    SelectCustomerManager(CustomerManagerKind());
    CustomerManager* shop = CurrentCustomerManager();
    // The old manager gives up its commands before the new one registers, so that shared names end
    // with the new one. If the manager stays the same, it is only registered again.
    if (previous && previous != shop)
        previous->UnregisterCommands();
    if (shop)
        shop->RegisterCommands();
    return shop;
}

void FPSGameScreen::LoadResources(const std::vector<std::string>& imagesToErase) {
    CustomerManager* shop = SelectManager();
    ParseManifest(L"Data/Resources/Customers/CustomerResources.xml");
    ParseManifest(L"Data/Resources/Customers/BubbleResources.xml");
    for (const wchar_t* group : {L"PowerUps", L"Food", L"Equipment", L"Bubbles"})
        LoadResourceGroup(group);
    // The shop's own groups carry the screen name, such as "FoodPizzaShop" and
    // "EquipmentPizzaShop".
    LoadResourceGroup(L"Food" + GetName());
    LoadResourceGroup(L"Equipment" + GetName());
    if (shop)
        shop->LoadBubbleTemplates();
    PlayingScreen::LoadResources(imagesToErase);
    // The heroine's portrait of the shop (its folder is named after the screen);
    // hidden until the intro dialog's button fades it in.
    AddIconCharacterToScene(L"");
}

std::wstring FPSGameScreen::ComboConfigPath() const {
    return L"Data/Resources/PowerUps/Config_ComboChainBonus_" + GetName() + L".xml";
}

bool FPSGameScreen::LoadProducts() {
    FoodManager& foods = FoodManager::Instance();
    // The shop's own foods, with its topping points.
    const std::wstring name = GetName();
    // The file in the Food folder is preferred; the one in the Screens folder is tried only when
    // that fails to load.
    if (!foods.LoadFoodDefinitionsFile(L"Data/Resources/Food/" + name + L"/FoodDefinition.xml"))
        foods.LoadFoodDefinitionsFile(L"Data/Resources/Screens/" + name + L"/FoodDefinition.xml");
    foods.LoadToppingMap(L"Data/Resources/Screens/" + name + L"/SSIPA_Map.xml");
    day->LoadScreenEquipment();
    // A meter whose configuration does not load is dropped altogether. HandleCommand checks for
    // the empty slot, so the shop then plays on without a combo.
    if (auto* combo = dynamic_cast<ProgressMeter*>(rushSlot.get())) {
        if (combo->LoadConfig(ComboConfigPath()))
            sceneObjects.Add(rushSlot, kMeterLayer);
        else
            rushSlot.reset();
    }
    PlaceBreakTime(kMeterLayer);
    day->CreateGoalLogos();
    return LoadDialogs();
}

void FPSGameScreen::LoadEquipmentTemplates(const std::wstring& path, bool keep) {
    EquipmentManager::Instance().LoadTemplates(path, TemplateScreen::FirstPersonGame, keep);
}

// --- Ticks and drawing ------------------------------------------------------------------------

void FPSGameScreen::KeepHeldFoodUnderMouse() {
    if (heldFood && manager && (!hasFocus || DialogsManager::Instance().IsDialogShown(std::wstring())))
        MoveHeldFood(manager->lastMouseX, manager->lastMouseY);
}

void FPSGameScreen::Update() {
    // Done before the pause check, so the food keeps following the mouse while the game is paused.
    KeepHeldFoodUnderMouse();
    if (TickPause())
        return;
    PlayingScreen::Update();
}

void FPSGameScreen::Draw(Graphics* g) {
    PlayingScreen::Draw(g);
    // A hidden food is still held; only its drawing is skipped, until the next mouse move shows it
    // again.
    if (heldFood && !heldFoodHidden)
        heldFood->Draw(g);
}

void FPSGameScreen::AddedToManager(WidgetManager* manager) {
    PlayingScreen::AddedToManager(manager);
    day->SetupCashLabels();
    day->SetCashDirty();
}

void FPSGameScreen::Deactivate() {
    PlayingScreen::Deactivate();
    RemoveIconCharacterFromScene();
    // The food is let go directly and not through ReleaseHeldFood, so the customer manager gets no
    // drop notice when the screen goes.
    heldFood.reset();
}

// --- Input ------------------------------------------------------------------------------------

bool FPSGameScreen::TakesClicks() const {
    // Clicks count only between intro and outro, and not while a command delay runs or outro
    // commands are waiting. KeyDown checks just the intro and the outro.
    return day->introStarted && !day->outroStarted && day->commandDelay == 0 && day->outroCommands.empty();
}

void FPSGameScreen::KeyDown(int keyCode) {
    if (day->introStarted && !day->outroStarted)
        PlayingScreen::KeyDown(keyCode);
}

void FPSGameScreen::MouseMove(int x, int y) {
    // The pointer is set first as the default; the checks further down replace it when something
    // is held or hovered.
    TheScreenEnvironment().SetCursor(kPointerCursor);
    heldFoodHidden = false;
    PlayingScreen::MouseMove(x, y);
    MoveHeldFood(x, y);
    // The piece that lights up is the one the hover found: the one a click takes.
    EquipmentManager::Instance().MarkBusyEquipment(hoveredObject);
    // A held food wins over the hover: the grab cursor stays even above a customer or a bubble.
    if (heldFood) {
        if (TheScreenEnvironment().GetCursor() != kGrabCursor)
            TheScreenEnvironment().SetCursor(kGrabCursor);
    } else if (dynamic_cast<const Customer*>(hoveredObject) || dynamic_cast<const Bubble*>(hoveredObject)) {
        TheScreenEnvironment().SetCursor(kHandCursor);
    }
}

void FPSGameScreen::MouseDown(int x, int y, int button, int clickCount) {
    if (TakesClicks())
        PlayingScreen::MouseDown(x, y, button, clickCount);
}

void FPSGameScreen::MouseDrag(int x, int y) {
    PlayingScreen::MouseDrag(x, y);
    MoveHeldFood(x, y);
}

// --- Commands ---------------------------------------------------------------------------------

void FPSGameScreen::RegisterCommands() {
    PlayingScreen::RegisterCommands();
    CommandListener& registry = CommandListener::Instance();
    for (const CommandName& entry : kCommands)
        registry.RegisterCommand(entry.name, this, entry.help);
}

void FPSGameScreen::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    const ParsedCommand command(name, argumentText);
    const std::wstring& n = command.Name();
    if (n == L"served_plus") {
        const std::wstring first = command.ArgOrEmpty(0);
        // The first argument names the action for the combo meter; without one the command does
        // nothing.
        if (!first.empty() && rushSlot)
            rushSlot->OnAction(first);
    } else if (n == L"start_rush") {
        // The cursor shops have no rush.
    } else if (n == L"cutomer_hearts") {
        if (breakSlot)
            breakSlot->AddPoint();
    } else {
        // Names not handled here go on to the base screen, so its commands keep working.
        PlayingScreen::HandleCommand(name, argumentText);
    }
}

void FPSGameScreen::SaveDayResult() {
    // A day whose goal was missed is not saved.
    if (day->IsGoalReached())
        PlayingScreen::SaveDayResult();
}

// --- The held food ------------------------------------------------------------------------------

bool FPSGameScreen::IsHoldingCookie() const {
    // The id is compared in lower case, so "Cookie" counts too.
    return heldFood && LowerCaseCopyW(heldFood->GetId()) == L"cookie";
}

void FPSGameScreen::MoveHeldFood(int x, int y) {
    // Stored even with an empty cursor, because SetHeldFood places a new food at this point
    // without waiting for a mouse move.
    cursorX = x;
    cursorY = y;
    if (!heldFood)
        return;
    // The point where the food was grabbed stays under the mouse.
    const Point& grab = heldFood->GetDragOffset();
    // The food's offsets lose their fraction before they are added. With the mouse at x 200, an
    // offset of 5.7 and a grab point of 30, the food lands at 200 + 5 - 30 = 175.
    heldFood->SetPosition(x + static_cast<int>(heldFood->GetMouseXOffset()) - grab.x,
                          y + static_cast<int>(heldFood->GetMouseYOffset()) - grab.y, true);
}

bool FPSGameScreen::IsHeldFoodInBusyMicrowave(const FoodRef& food) {
    // Goes from the food to its source tray and on to the tray's owner. A missing food, tray or
    // owner, or an owner that is no microwave, gives false.
    const std::shared_ptr<ShopFoodTray> tray = food ? ShopFoodTray::SourceOf(food) : nullptr;
    const auto* microwave = tray ? dynamic_cast<const Microwave*>(tray->GetOwner()) : nullptr;
    return microwave && microwave->IsBaking();
}

bool FPSGameScreen::CanHeldFoodGoBack() const {
    const std::shared_ptr<ShopFoodTray> tray = heldFood ? ShopFoodTray::SourceOf(heldFood) : nullptr;
    return !tray || (!tray->HasFood() && !IsHeldFoodInBusyMicrowave(heldFood));
}

void FPSGameScreen::SetHeldFood(const FoodRef& food) {
    // The food held before goes back to the tray it came from (the trays and
    // sources ask CanHeldFoodGoBack before they give another); refused by the
    // tray's rules now, it is put back as it was.
    if (heldFood && heldFood != food && !IsHeldFoodInBusyMicrowave(heldFood)) {
        const std::shared_ptr<ShopFoodTray> tray = ShopFoodTray::SourceOf(heldFood);
        if (tray && !tray->HasFood()) {
            bool taken = false;
            if (tray->TryAcceptFood(heldFood, taken)) {
                if (tray->GetOwner() && tray->GetOwner()->IsCooker())
                    heldFood->SetSmokeCarried(false);
            } else if (!tray->HasFood()) {
                tray->PutFood(heldFood);
            }
        }
    }
    heldFood = food;
    // An empty food clears the cursor without telling the customer manager; ReleaseHeldFood is the
    // way that does.
    if (!heldFood)
        return;
    heldFood->SetSmokeCarried(true);
    // Only a food with nothing below it switches to the drag image; one stacked on another keeps
    // the image it has.
    if (!heldFood->GetBelow())
        heldFood->SetImageState(Food::DragImage);
    MoveHeldFood(cursorX, cursorY);
    // Told only after heldFood is set, so that anything asking the food service during these calls
    // already gets the new food.
    if (CustomerManager* manager = CurrentCustomerManager()) {
        manager->SetPlacementDirty();
        manager->RefreshFoodHints();
        manager->OnFoodPicked(heldFood);
    }
}

void FPSGameScreen::ReleaseHeldFood() {
    if (!heldFood)
        return;
    CustomerManager* manager = CurrentCustomerManager();
    if (manager)
        manager->OnFoodDropped(heldFood);
    heldFood.reset();
    if (manager)
        manager->RefreshFoodHints();
}

// --- Trays assembling a dish ----------------------------------------------------------------------

void FPSGameScreen::RegisterTray(FoodTray& tray, const FoodRef& current, const FoodRef& target) {
    // Registering a tray again replaces its entry, while a call without a target leaves an
    // existing entry alone. The key is the tray's address, so a tray has to be unregistered before
    // it is destroyed.
    if (target)
        trays[&tray] = TrayFoods{current, target};
}

void FPSGameScreen::UnregisterTray(FoodTray& tray) {
    trays.erase(&tray);
}

bool FPSGameScreen::IsNextLayer(const FoodRef& food, const FoodRef& current, const FoodRef& target) {
    if (!food || !target)
        return false;
    // The height already built is also the index of the layer wanted next, as layers count from 0:
    // with 2 of 4 built, item 2 of the target is compared with the food.
    int built = LayerCount(current);
    const int needed = LayerCount(target);
    // For such a target an empty tray starts at 1, which skips item 0, the holder itself.
    if (!target->HasPizzaShopType() && target->HasAddon())
        ++built; // a holder's own layer is not built
    // A finished dish takes no further layer.
    if (built >= needed)
        return false;
    const FoodRef layer = GetStackItem(target, built);
    if (!layer)
        return false;
    if (layer->Matches(*food))
        return true;
    // Works one way only: a lower bun may stand in for an upper one, but this rule does not let an
    // upper bun replace a lower one.
    if (food->GetId() == L"LowerBun" && layer->GetId() == L"UpperBun")
        return true;
    // Foods of the same exchange group can replace each other. The empty group is ruled out, or
    // all foods without a group would match.
    return !food->GetExchangeGroup().empty() && food->GetExchangeGroup() == layer->GetExchangeGroup();
}

bool FPSGameScreen::CanHeldFoodGoOnATray() const {
    if (!heldFood || heldFood->IsCooked())
        return false;
    for (const auto& [tray, foods] : trays) {
        const Equipment* owner = tray->GetOwner();
        // A tray whose owner is busy is passed over; one without an owner counts as idle.
        if (owner && owner->IsBusy())
            continue;
        if (IsNextLayerForTray(foods.current, foods.target))
            return true;
    }
    return false;
}

FoodRef FPSGameScreen::FindFoodForTrays(const FoodRef& food) const {
    const std::shared_ptr<ShopFoodTray> source = ShopFoodTray::SourceOf(food);
    const Equipment* owner = source ? source->GetOwner() : nullptr;
    if (!owner)
        return nullptr;
    // Searches all trays of the equipment the given food came from, not just its own tray, and
    // returns the first lying food that some registered dish needs next.
    for (const auto& entry : owner->GetFoodTrays()) {
        const FoodRef lying = entry.second->GetFood();
        if (!lying || owner->IsBusy())
            continue;
        for (const auto& [tray, foods] : trays)
            if (IsNextLayer(lying, foods.current, foods.target))
                return lying;
    }
    return nullptr;
}

// --- The pizza shop -------------------------------------------------------------------------------

PizzaShop::PizzaShop(DayServices services) : FPSGameScreen(L"PizzaShop", std::move(services)) {
    // Replaces the ChainCombo made by the base constructor. LoadProducts configures the slot
    // later, so only this meter reads the pizza shop's file.
    rushSlot = std::make_shared<ComboChain>();
}

PizzaShop::~PizzaShop() = default;

std::wstring PizzaShop::ComboConfigPath() const {
    return L"Data/Resources/PowerUps/Config_ComboChainBonus_PizzaShop.xml";
}

void PizzaShop::StartLevelPlay() {
    // The day's orders repeat when the day is played again.
    const int dayId = day->currentSublevel ? day->currentSublevel->GetId() : 0;
    // Seeded before the base starts play, so that the first order already comes from the day's
    // sequence. Day 12 gives the seed 10012, and a day without a sublevel gives 10000.
    SeedRandomChannel(kOrderChannel, 1664525u, 1013904223u, 65536u, static_cast<uint32_t>(dayId + 10000));
    FPSGameScreen::StartLevelPlay();
}

void RegisterPizzaShopScreen(CSceneManager& manager) {
    // Each request builds a new shop, so no held food or tray entry carries over from an earlier
    // visit.
    manager.RegisterFactory("pizzashop", [](const std::wstring&) -> std::shared_ptr<ManagedScreen> {
        return std::make_shared<PlayingScreenEntry>(std::make_shared<PizzaShop>(),
                                                    ScreenKind::FirstPersonPlay);
    });
}

} // namespace Kit
