// The fashion boutique: its stacks and cursor of lifted clothes, the day's stock
// and orders, the hint and the right-click return.
#include "Game/Screens/Play/FashionShop.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Bubble.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerManager.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerPrototype.h"
#include "Game/Customers/CustomerState.h"
#include "Game/Customers/ShopCustomer.h"
#include "Game/Equipment/FSBasket.h"
#include "Game/Heroine/CharacterManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Levels/Sublevel.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/PowerUps/ComboMeters.h"
#include "Game/Screens/ScreenServices.h"
#include "Game/Shell/RandomChannels.h"
#include "Game/Shell/ScreenManager.h"
#include "libCore/CommandListener.h"
#include "libCore/CommandString.h"
#include "libCore/ParsedCommand.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {
namespace {

// Runs the boutique screen from loading to the return of carried clothes. Loading reads the stacks
// onto the work spots, then fills the stock from the day's collections; customer orders are picked
// from the stock's pool and mark what they pick as reserved. Mouse input and commands move clothes
// between the stacks and the cursor, and a clothe the cursor hands back waits in pendingClothe
// until the next Update returns it to its stack. Stacks are looked up through two maps, by layer
// for the mouse and by work spot for commands. This pointer lets code outside the screen find the
// live shop.
FashionShop* currentShop = nullptr;

// Tells which hovered objects get the hand cursor. A null object fails each dynamic_cast and so
// gives false, which lets MouseMove pass hoveredObject unchecked.
bool IsHandObject(const ImageObject* object) {
    return dynamic_cast<const ClothesStack*>(object) || dynamic_cast<const Clothe*>(object) ||
           dynamic_cast<const Customer*>(object) || dynamic_cast<const Bubble*>(object) ||
           dynamic_cast<const FSBasket*>(object);
}

} // namespace

FashionShop* FashionShop::Current() {
    return currentShop;
}

// Makes the new shop both the clothes' host and the current shop at once, so the shop constructed
// last is the one that Current() and TheFashionShopHost() give.
FashionShop::FashionShop(DayServices services) : FPSGameScreen(L"FashionShop", std::move(services)) {
    rushSlot = std::make_shared<ComboTiming>();
    SetFashionShopHost(this);
    currentShop = this;
}

// Each registration is dropped only while it still points here. If a new shop was constructed
// before this one goes, the new one's registrations survive.
FashionShop::~FashionShop() {
    if (&TheFashionShopHost() == this)
        SetFashionShopHost(nullptr);
    if (currentShop == this)
        currentShop = nullptr;
}

std::wstring FashionShop::ComboConfigPath() const {
    return L"Data/Resources/PowerUps/Config_SpeedBonus_FashionShop.xml";
}

float FashionShop::GetClothePrice(const std::wstring& priceName) const {
    return ShopCustomerManager::Instance().GetPrice(priceName);
}

// --- Loading -------------------------------------------------------------------------------

void FashionShop::LoadResources(const std::vector<std::string>& imagesToErase) {
    // The order of the steps matters: LoadClotheStacks needs workSpots to place the stacks, and
    // StockTheDay works on the stacks that it has put into the stock.
    hint.Load(std::wstring(kFolder) + L"Hint/Hint.xml");
    FPSGameScreen::LoadResources(imagesToErase);
    ShopCustomerManager::Instance().LoadPrices();
    LoadClotheStacks();
    cursor.Load();
    StockTheDay();
    hint.CreateImage();
}

// Rebuilds the stock's stacks and both lookup maps from XML. They are emptied first, so a failed
// load leaves no stacks from an earlier one.
bool FashionShop::LoadClotheStacks() {
    stock.Stacks().clear();
    stacksByLayer.clear();
    stacksByWorkspot.clear();
    // An interior with its own folder brings its own stack layout; without one the screen's
    // default file is read.
    const std::wstring& interior = LevelManager::Instance().GetCurrentInteriorFolder();
    const std::wstring path =
        interior.empty() ? std::wstring(kFolder) + L"ClotheStacks.xml" : interior + L"/ClotheStacks.xml";
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document))
        return false;
    const TiXmlElement* root = document.RootElement();
    // The list may be the root itself or sit one level below another root. If neither is there,
    // root becomes null and the loop below reads nothing, yet the load still counts as a success.
    if (root && std::string(root->Value()) != "ClotheStacks")
        root = root->FirstChildElement("ClotheStacks");
    for (const TiXmlElement* e = root ? root->FirstChildElement("ClotheStack") : nullptr; e;
         e = e->NextSiblingElement("ClotheStack")) {
        auto stack = std::make_shared<ClothesStack>();
        if (stack->LoadExtraFromXml(e))
            stock.Stacks().push_back(stack);
    }
    // A stack without a valid work spot is skipped here but stays in stock.Stacks(); it just gets
    // no position, no place in the scene and no map entry.
    for (const ClothesStackRef& stack : stock.Stacks()) {
        const int spot = stack->GetWorkspotId();
        if (spot < 0 || spot >= static_cast<int>(workSpots.size()))
            continue; // no such place: never shown
        const WorkSpot& place = workSpots[static_cast<size_t>(spot)];
        stack->SetWorkspotId(spot);
        stack->SetPosition(place.x, place.y, true);
        stack->ComputeViewPoints();
        sceneObjects.Add(stack, place.layer);
        // emplace keeps the first entry of a key, so each layer and each spot leads to one stack:
        // the first read from the file.
        stacksByLayer.emplace(place.layer, stack);
        stacksByWorkspot.emplace(spot, stack);
    }
    return true;
}

void FashionShop::ReadCollectionLimits(const TiXmlElement* root) {
    GetXmlIntAttr(root, "collections_max", collectionsMax);
    GetXmlIntAttr(root, "clothes_min", stock.ClothesMin());
}

// Reads just the limits from the root element. LoadCollections opens the same file again later for
// the collections themselves.
bool FashionShop::LoadCollectionLimits() {
    TiXmlDocument document;
    if (!LoadXmlDocument(std::wstring(kFolder) + L"Collections.xml", document) || !document.RootElement())
        return false;
    ReadCollectionLimits(document.RootElement());
    return true;
}

std::vector<std::wstring> FashionShop::CollectionsOnSale(std::vector<std::wstring> owned) {
    // The limit is read first: the screen has not read the collections yet.
    LoadCollectionLimits();
    // With a limit of 3 and five owned collections, 5 - 3 = 2 are erased from the front and the
    // three bought last remain. With a limit of 0 or less nothing is erased.
    if (collectionsMax > 0 && static_cast<int>(owned.size()) > collectionsMax)
        owned.erase(owned.begin(), owned.end() - collectionsMax); // the last bought stay
    return owned;
}

// Fills the stock's collections from the file, filtered by keys and, with openedOnly, by whether
// they are open. An empty key list lets every key through. The old collections are cleared before
// the file is opened, so after a failure none are left.
bool FashionShop::LoadCollections(const std::vector<std::wstring>& keys, bool openedOnly) {
    stock.Collections().clear();
    const std::string path = NarrowString(std::wstring(kFolder)) + "Collections.xml";
    TiXmlDocument document;
    if (!LoadXmlDocumentA(path, document) || !document.RootElement()) {
        // The day would run its whole clock without a customer: it is not played.
        NoteUnusable(path + ": the collections did not load; the day has no clothes to sell");
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    ReadCollectionLimits(root);
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        auto collection = std::make_shared<Collection>();
        std::string why;
        // One bad entry is noted and skipped; the remaining collections still load.
        if (!collection->LoadFromXml(e, &why)) {
            Note(path + ": " + why);
            continue;
        }
        if (openedOnly && !collection->IsOpened())
            continue;
        // A collection without a key is taken whatever keys were asked for. Keys are compared
        // without regard to case, but the entry is stored under the collection's own spelling, and
        // a later one with the same key replaces the earlier.
        bool wanted = keys.empty() || collection->GetKey().empty();
        for (const std::wstring& key : keys)
            wanted = wanted || LowerCaseCopyW(key) == LowerCaseCopyW(collection->GetKey());
        if (wanted)
            stock.Collections()[collection->GetKey()] = collection;
    }
    // Images are loaded only after the filtering, so collections that are not on sale cost no
    // image loading.
    for (auto& entry : stock.Collections())
        entry.second->LoadImages();
    return true;
}

// Chooses the day's collections, gathers their clothe names per collection key and hands the day's
// customization to the stock. The names must be complete before StockDay is called at the end.
void FashionShop::StockTheDay() {
    // Services given to the day take precedence over the global managers, so the shop can run on
    // another set of levels and players.
    const LevelManager& levels = Day().services.levels ? *Day().services.levels : LevelManager::Instance();
    PlayerManager& players = Day().services.players ? *Day().services.players : PlayerManager::Instance();
    // The day's own record: a day played again is not the last one recorded.
    const int dayId = levels.GetCurrentSublevelId();
    const int level = levels.GetLevelIdByName(GetName());
    // This is a reference into the stock: the names collected below land there directly, and
    // clearing it drops those of an earlier day.
    FashionStock::ClotheNames& onSale = stock.CollectionClothes();
    onSale.clear();
    std::vector<std::wstring> owned;
    // On day 1, or when the screen's name matches no level, owned stays empty and the branch for
    // free collections below is taken.
    if (dayId != 1 && level >= 0)
        owned = players.GetCollectionsAt(level, dayId);
    if (dayId == 1 || owned.empty()) {
        // The first day (or a day before any collection was bought): the open
        // collections priced 0, which the first day gives the player.
        LoadCollections({}, true);
        std::vector<std::wstring> free;
        for (const auto& [key, collection] : stock.Collections()) {
            if (collection->GetPrice() != 0.0f)
                continue;
            collection->GetClotheNames(onSale[key]);
            free.push_back(key);
        }
        // Only the first day writes the record. A later day that falls back to the free
        // collections leaves the player's record as it is.
        if (dayId == 1)
            players.SetCollectionsAt(level, dayId, free);
    } else {
        owned = CollectionsOnSale(std::move(owned));
        LoadCollections(owned, false);
        for (const std::wstring& key : owned)
            if (const auto found = stock.Collections().find(key); found != stock.Collections().end())
                found->second->GetClotheNames(onSale[key]);
    }
    // Without a current sublevel the stock still gets a valid, empty customization.
    const SublevelRef sublevel = levels.GetCurrentSublevel();
    stock.StockDay(sublevel ? sublevel->GetCustomization() : std::map<std::wstring, std::wstring>());
}

// The pool is rebuilt after the base has loaded its products, even when that load failed; the
// result returned is the base's own.
bool FashionShop::LoadProducts() {
    const bool loaded = FPSGameScreen::LoadProducts();
    stock.RebuildPool();
    return loaded;
}

void FashionShop::StartLevelPlay() {
    // The day's orders repeat when the day is played again.
    const int dayId = day->currentSublevel ? day->currentSublevel->GetId() : 0;
    // The seed depends on the day's id alone: day 3 gives 10003, and no sublevel gives 10000. It
    // is set before the base starts play, so any pick made during that start already draws from
    // the day's sequence.
    SeedRandomChannel(RandomChannel::FashionShopPicks, PseudoRandGenerator::DefaultMultiplier,
                      PseudoRandGenerator::DefaultIncrement, PseudoRandGenerator::DefaultModulus,
                      static_cast<uint32_t>(dayId + 10000));
    FPSGameScreen::StartLevelPlay();
}

void FashionShop::LevelPlayStarted() {
    FPSGameScreen::LevelPlayStarted();
    // The callback is optional. Calling an empty std::function throws, hence the check.
    if (collectDecorations)
        collectDecorations();
}

// --- Orders ----------------------------------------------------------------------------------

bool FashionShop::GenerateClotheOrder(const CustomerPrototype& entry, Customer& customer) {
    // Only a ShopCustomer can hold clothe orders; any other customer gets none and the answer is
    // false.
    auto* shopper = dynamic_cast<ShopCustomer*>(&customer);
    if (!shopper)
        return false;
    const auto priceOf = [](const std::wstring& name) {
        return ShopCustomerManager::Instance().GetPriceOrMinusOne(name);
    };
    const auto& wraps = entry.GetWrapFlags();
    bool any = false;
    size_t index = 0;
    for (const CustomerPrototype::Order& texts : entry.GetOrders()) {
        ClotheOrder order;
        // Each text adds at most one clothe, and a text that finds nothing is left out. The pick
        // is reserved at once, before the next text is looked up.
        for (const std::wstring& text : texts)
            if (const ClotheRef picked = stock.PickOrderClothe(text, priceOf)) {
                picked->SetReserved(true);
                order.push_back(picked);
            }
        if (!order.empty()) {
            shopper->PushClotheOrder(order, index < wraps.size() && wraps[index]);
            any = true;
        }
        // Counts orders that stayed empty too, because the wrap flags are matched by position. If
        // the second of three orders finds nothing, the third must still read wraps[2].
        ++index;
    }
    // This fallback is for entries that list no orders, not for listed orders that found nothing.
    // The pool is checked first because the picked clothe is used without a null check.
    if (entry.GetOrders().empty() && !stock.GetPool().empty()) {
        const ClotheRef picked = stock.TakeRandomPoolClothe();
        picked->SetReserved(true);
        shopper->PushClotheOrder({picked}, false);
        any = true;
    }
    return any;
}

// Unlike the random pick in GenerateClotheOrder, this one may meet an empty pool; the caller then
// gets null and must check for it.
ClotheRef FashionShop::DrawFromPool() {
    const ClotheRef picked = stock.TakeRandomPoolClothe();
    if (picked)
        picked->SetReserved(true);
    return picked;
}

// --- Ticks and drawing ------------------------------------------------------------------------

void FashionShop::Update() {
    // While paused nothing below runs: the cursor stands still and a pending clothe keeps waiting.
    if (TickPause())
        return;
    PlayingScreen::Update();
    cursor.Update();
    // Puts the clothe that AddClothe returned back at its own index in its stack. The field is
    // emptied before the insertion, so the same clothe is not inserted again on the next tick.
    if (const ClotheRef pushed = std::move(pendingClothe)) {
        pendingClothe.reset();
        if (ClothesStack* stack = pushed->GetStack())
            stack->InsertClothe(pushed, pushed->GetIndex());
    }
    if (levelRunning && day->currentSublevel && day->currentSublevel->ShowsOrderHints())
        UpdateOrderHint();
    if (hintVisible)
        hint.Update();
}

void FashionShop::Draw(Graphics* g) {
    // The scene comes first, then the carried clothes over it, and the hint on top of both.
    PlayingScreen::Draw(g);
    cursor.Draw(g);
    if (hintVisible)
        hint.Draw(g);
}

// --- Input ------------------------------------------------------------------------------------

void FashionShop::MouseMove(int x, int y) {
    ScreenEnvironment& environment = TheScreenEnvironment();
    // The pointer is the default for each move; the checks below change it to the hand.
    // hoveredObject is read only after the base has handled the move.
    environment.SetCursor(kPointerCursor);
    PlayingScreen::MouseMove(x, y);
    if (IsHandObject(hoveredObject))
        environment.SetCursor(kHandCursor);
    // Goes from the highest layer down and stops at the first hit, so where stacks on layers 2 and
    // 5 overlap, the one on layer 5 takes the hover.
    for (auto it = stacksByLayer.rbegin(); it != stacksByLayer.rend(); ++it)
        if (it->second->HoverClothe(x, y)) {
            environment.SetCursor(kHandCursor);
            break;
        }
    cursor.MoveTo(x, y);
}

void FashionShop::MouseDown(int x, int y, int button, int clickCount) {
    if (!TakesClicks())
        return;
    PlayingScreen::MouseDown(x, y, button, clickCount);
    // pressedObject is read after the base has handled the click, so a press on an object does not
    // send the clothes back. During a tutorial the player keeps them.
    if (button == 1 && !pressedObject && !IsTutorialActive())
        PutBackCursorClothes();
}

// --- The cursor's clothes -----------------------------------------------------------------------

void FashionShop::TakeClotheToCursor(int x, int y, const ClotheRef& clothe) {
    if (!clothe)
        return;
    Sounds().PlaySound(clothe->GetSound(), true);
    clothe->ShowView(ClotheView::Drag);
    clothe->Update();
    // Whatever the cursor gives back in exchange is kept for the next Update, which returns it to
    // its stack. The cursor then moves to the given point so the clothe appears there.
    pendingClothe = cursor.AddClothe(clothe, 0);
    cursor.MoveTo(x, y);
}

// Does the same as TakeClotheToCursor without a position: the cursor stays where it is.
void FashionShop::AddClotheToCursor(const ClotheRef& clothe) {
    if (!clothe)
        return;
    Sounds().PlaySound(clothe->GetSound(), true);
    pendingClothe = cursor.AddClothe(clothe, 0);
    clothe->ShowView(ClotheView::Drag);
    clothe->Update();
}

void FashionShop::PutBackCursorClothes() {
    // The request to suppress holds for one call: that call clears the flag and leaves the carried
    // clothes alone, and the next one puts them back.
    if (suppressNextPutBack) {
        suppressNextPutBack = false;
        return;
    }
    if (!cursor.IsEmpty()) {
        for (const ClotheRef& clothe : cursor.GetClothes())
            if (ClothesStack* stack = clothe->GetStack())
                stack->InsertClothe(clothe, clothe->GetIndex());
        // Played once for the whole load, however many clothes go back, and not at all when the
        // cursor is empty.
        Sounds().PlaySound(L"SOUND_PUTBACK", true);
    }
    cursor.Clear();
}

// Differs from PutBackCursorClothes in that it neither obeys nor clears suppressNextPutBack, so
// the clothes go back in any case.
void FashionShop::ReturnCursorClothesToStacks() {
    // Each one that knows its stack goes back; one that does not is no reason to
    // lose the others.
    for (const ClotheRef& clothe : cursor.GetClothes())
        if (ClothesStack* stack = clothe->GetStack())
            stack->InsertClothe(clothe, clothe->GetIndex());
    cursor.Clear();
}

bool FashionShop::ShowHint(const ClotheList& wanted) {
    // The points are looked up before anything changes, so a failed search leaves the hint as it
    // was.
    const std::vector<Point> points = stock.FindHintPoints(wanted);
    if (points.empty())
        return false;
    hintVisible = true;
    hint.ShowAt(points);
    return true;
}

namespace {

// The order of the customer who came first among those waiting for their clothes;
// empty when nobody waits.
ClotheList FirstWaitingOrder() {
    const CustomerManager* manager = CurrentCustomerManager();
    if (!manager)
        return {};
    // The lowest id stands for the first to come. If 4 is already served while 6 and 9 wait, the
    // order of 6 is returned, whatever their place in the list.
    const ShopCustomer* first = nullptr;
    for (const CustomerRef& customer : manager->GetCustomers()) {
        auto* shopper = dynamic_cast<const ShopCustomer*>(customer.get());
        if (shopper && shopper->GetState() == CustomerState::WaitingForOrder && !shopper->IsServed() &&
            !shopper->IsLeaving() && !shopper->GetCurrentClotheOrder().empty() &&
            (!first || shopper->GetId() < first->GetId()))
            first = shopper;
    }
    if (!first)
        return {};
    const ClotheOrder& order = first->GetCurrentClotheOrder();
    return ClotheList(order.begin(), order.end());
}

} // namespace

// Runs each tick but acts only when the wanted clothes differ from the last ones, so a standing
// hint is not started anew every time.
void FashionShop::UpdateOrderHint() {
    ClotheList wanted = FirstWaitingOrder();
    if (wanted == hintedOrder)
        return;
    // Remembered before the search, so an order with no twin on the stacks is not searched for
    // again until the order changes.
    hintedOrder = std::move(wanted);
    if (!hintedOrder.empty() && ShowHint(hintedOrder))
        return;
    hint.ShowAt({});
    hintVisible = false;
}

// --- Commands ---------------------------------------------------------------------------------

void FashionShop::RegisterCommands() {
    FPSGameScreen::RegisterCommands();
    CommandListener& registry = CommandListener::Instance();
    registry.RegisterCommand(L"click_stack", this, L" ");
    registry.RegisterCommand(L"start_fashion_play", this, L"Start Fasionshop Game Play");
}

void FashionShop::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    const ParsedCommand command(name, argumentText);
    if (command.Name() == L"click_stack") {
        // The click counts only if the argument reads as a number below the count of work spots. A
        // spot without a stack is not in the map, and the command then ends without effect.
        int spot = -1;
        if (FashionStock::ReadCount(command.ArgOrEmpty(0), spot) && spot < static_cast<int>(workSpots.size()))
            if (const auto found = stacksByWorkspot.find(spot); found != stacksByWorkspot.end())
                found->second->ClickStack(0);
        return;
    }
    // Accepted without further action and not passed to the base, which gets only the commands
    // that neither check here matches.
    if (command.Name() == L"start_fashion_play")
        return;
    FPSGameScreen::HandleCommand(name, argumentText);
}

// Each request builds a new shop. The decoration callback is set before the shop is wrapped in its
// entry, so it is in place by the time play starts.
void RegisterFashionShopScreen(CSceneManager& manager) {
    manager.RegisterFactory("fashionshop", [](const std::wstring&) -> std::shared_ptr<ManagedScreen> {
        auto shop = std::make_shared<FashionShop>();
        shop->collectDecorations = [] { CharacterManager::Instance().CollectLevelDecorations(); };
        return std::make_shared<PlayingScreenEntry>(shop, ScreenKind::FirstPersonPlay);
    });
}

} // namespace Kit
