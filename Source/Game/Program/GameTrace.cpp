#include "Game/Program/GameTrace.h"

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
#include "Game/Food/Food.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/BookShop/BookShopScreens.h"
#include "Game/Screens/Play/FPSGameScreen.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Screens/PowerUps/CustomClock.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"
#include "Game/Screens/Town/ProgressScreen.h"
#include "Game/Shell/GameApp.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/AScene.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <algorithm>
#include <cstdlib>

namespace Game {

namespace {

std::string Centre(const Kit::ImageObject& object) {
    return std::to_string(object.GetX() + object.GetWidth() / 2) + "," +
           std::to_string(object.GetY() + object.GetHeight() / 2);
}

} // namespace

GameTrace::GameTrace(Kit::GameApp& game, std::FILE* file) : game(game), file(file) {
    Resize(0, 0, 0, 0);
    // A traced replay ends in the state of one without the trace.
    onlyWatches = true;
}

GameTrace::~GameTrace() {
    if (file)
        std::fclose(file);
}

std::unique_ptr<GameTrace> GameTrace::FromEnvironment(Kit::GameApp& game) {
    const char* path = std::getenv("KIT_GAME_TRACE");
    if (!path || !*path)
        return nullptr;
    std::FILE* file = std::fopen(path, "w");
    if (!file)
        return nullptr;
    return std::make_unique<GameTrace>(game, file);
}

void GameTrace::Note(const std::string& what) {
    std::fprintf(file, "update %d: %s\n", game.updateCount, what.c_str());
    std::fflush(file);
}

void GameTrace::Update() {
    // Before the start-up's loading is over, and while a screen loads, other
    // threads build the dialogs and screens looked at here.
    if (!game.loaded)
        return;
    // A click that switches screens shows at once as the load it starts, though
    // the screen itself comes only when loaded.
    const bool loadingNow = game.Screens().IsLoading();
    if (loadingNow && !loading)
        Note("loading a screen");
    loading = loadingNow;
    Kit::ManagedScreen* active = game.Screens().GetActiveScreen();
    if (!active)
        return;
    NoteChange(screen, active->Name(), [&] { return "screen " + Kit::AsciiForLog(active->Name()); });
    TraceProgressMap(*active);
    TraceShop(*active);
    TraceBookShop(*active);
    // A screen's menus are its interface layers, one shown at a time.
    const Kit::Layer* shownLayer = active->Scene().GetCurrentLayer();
    static const std::wstring noLayer;
    const std::wstring& layerName = shownLayer ? shownLayer->GetName() : noLayer;
    NoteChange(layer, layerName, [&] {
        const std::string text = Kit::AsciiForLog(layerName);
        return "layer " + (text.empty() ? std::string("none") : text);
    });
    const std::wstring playerName = Kit::PlayerManager::Instance().GetCurrentPlayerName();
    NoteChange(player, playerName, [&] { return "player " + Kit::AsciiForLog(playerName); });
    TraceDialogs();
    TraceDay();
}

void GameTrace::TraceDialogs() {
    const Kit::DialogsManager& manager = Kit::DialogsManager::Instance();
    const DialogChanges now{&manager, manager.RegistryChanges(), Kit::ExtendedWidget::ShownChanges()};
    if (dialogsLooked && now == dialogsSeen)
        return;
    dialogsSeen = now;
    dialogsLooked = true;
    for (const auto& [name, dialog] : manager.GetDialogs()) {
        const bool shown = dialog && dialog->IsShown();
        auto last = dialogs.find(name);
        const bool wasShown = last != dialogs.end() && last->second;
        if (shown != wasShown)
            Note("dialog " + Kit::AsciiForLog(name) + (shown ? " shown" : " hidden"));
        // A question the game words as it asks (the exit question), as it reads.
        const Kit::GUILabel* question =
            shown && !wasShown ? dialog->GetControlWidget<Kit::GUILabel>(L"question") : nullptr;
        if (question)
            Note("dialog " + Kit::AsciiForLog(name) + " asks: " + Kit::AsciiForLog(question->GetText()));
        dialogs[name] = shown;
    }
}

// The days a progress map offers, with the points to click: the next day, and
// the played ones that can be picked for a replay (icon centres).
void GameTrace::TraceProgressMap(Kit::ManagedScreen& active) {
    auto* map = dynamic_cast<Kit::ProgressScreen*>(active.GetScreen());
    if (!map) {
        mapDays.clear();
        return;
    }
    std::string text = "map " + Kit::AsciiForLog(map->LevelName()) + ": day " +
                       std::to_string(map->CurrentDay()) + " of " + std::to_string(map->DayCount()) +
                       " next, played";
    int lastDay = 0;
    for (const auto& icon : map->DayIcons())
        // A day's icon is a back and a front picture, one place.
        if (icon && icon->day > 0 && icon->day != lastDay && !icon->descText.empty()) {
            lastDay = icon->day;
            text += " " + std::to_string(icon->day) + " at " +
                    std::to_string(icon->GetX() + icon->GetWidth() / 2) + "," +
                    std::to_string(icon->GetY() + icon->GetHeight() / 2);
        }
    NoteChangedText(mapDays, text);
}

// The equipment shop between days: its cash and the pieces on its floor, each
// owned, broken, offered (a ghost) or fixed in place, with the centre to click, and the dialog open
// on one: "shop Bakery: cash 210, owned oven1 at 400,390, ghost trash at 180,600".
void GameTrace::TraceShop(Kit::ManagedScreen& active) {
    auto* shop = dynamic_cast<Kit::BakeryShopScreen*>(active.GetScreen());
    if (!shop) {
        shopRoom.clear();
        shopDialog.clear();
        return;
    }
    static const char* const kStates[] = {"ghost", "owned", "broken"};
    std::string text = "shop " + Kit::AsciiForLog(shop->LevelScreenName()) + ": cash " +
                       std::to_string(static_cast<int>(shop->GetLedger().cash));
    for (const auto& [key, item] : shop->Items())
        if (item)
            // A piece that takes no click (the owned bin) is "fixed".
            text += ", " +
                    std::string(item->IsClickable() ? kStates[static_cast<int>(item->state)] : "fixed") +
                    " " + Kit::AsciiForLog(item->itemId) + " at " +
                    std::to_string(item->GetX() + item->GetWidth() / 2) + "," +
                    std::to_string(item->GetY() + item->GetHeight() / 2);
    NoteChangedText(shopRoom, text);
    std::string dialog = "closed";
    if (shop->IsDialogOpen()) {
        dialog = Kit::AsciiForLog(shop->OpenDialog());
        // Its Close button, the way out without a trade.
        const Kit::GUIDialog* open = Kit::DialogsManager::Instance().GetDialog(shop->OpenDialog());
        const Kit::Control* close = open ? open->GetControl(L"close") : nullptr;
        if (close && close->widget) {
            const Kit::Point at = close->widget->GetAbsPos();
            dialog += ", close at " + std::to_string(at.x + close->widget->width / 2) + "," +
                      std::to_string(at.y + close->widget->height / 2);
        }
    }
    NoteChange(shopDialog, dialog, [&dialog] { return "shop dialog " + dialog; });
}

// The book shops between days: the page open once a turn has ended, the item it
// shows, the cash and what the player owns of the shop's own section; on an
// equipment page its pieces with what the buy button does with each and where
// it stands: "book PizzaShopScreen: page 3 of 8, item Pepperoni, cash 40, owned
// Cheese+Dough" or "..., equipment: ColaFridge upgrade at 250,300 PizzaBin sell at ...".
void GameTrace::TraceBookShop(Kit::ManagedScreen& active) {
    auto* shop = dynamic_cast<Kit::RecipeShopScreenBase*>(active.GetScreen());
    if (!shop) {
        bookPage.clear();
        return;
    }
    const Kit::BookShop& book = shop->Book();
    if (book.IsPageTurning())
        return;
    std::string text = "book " + Kit::AsciiForLog(active.Name()) + ": page " +
                       std::to_string(book.CurrentPage() + 1) + " of " + std::to_string(book.PageCount()) +
                       ", item " + Kit::AsciiForLog(book.CurrentItem()) + ", cash " +
                       std::to_string(static_cast<int>(book.GetLedger().cash));
    std::string owned;
    for (int i = 0; i < book.FirstEquipmentPage(); ++i) {
        const Kit::RecipePage* page = book.Page(i);
        if (page && book.OfferOf(i, page->GetName()).owned)
            owned += (owned.empty() ? "" : "+") + Kit::AsciiForLog(page->GetName());
    }
    text += ", owned " + (owned.empty() ? std::string("none") : owned);
    const Kit::RecipePage* page = book.GetCurrentPage();
    if (page && book.IsEquipmentPage(book.CurrentPage())) {
        static const char* const kActions[] = {"buy", "upgrade", "sell"};
        text += ", equipment:";
        for (const Kit::RecipeContainerRef& item : page->GetItems()) {
            const Kit::Rect& bounds = item->GetBounds();
            const Kit::Point& at = item->GetLeftPos();
            const auto action =
                Kit::BookShopRules::ActionFor(book.catalogue, book.GetLedger().screen, item->GetName());
            text += " " + Kit::AsciiForLog(item->GetName()) + " " + kActions[static_cast<int>(action)] +
                    " at " + std::to_string(at.x + bounds.x + bounds.width / 2) + "," +
                    std::to_string(at.y + bounds.y + bounds.height / 2);
        }
    }
    NoteChangedText(bookPage, text);
}

void GameTrace::TraceDay() {
    Kit::PlayingScreen* playing = Kit::CurrentPlayingScreen();
    if (!playing) {
        phase.clear();
        playingDay.clear();
        effects = "none";
        clockFiveSeconds = -1;
        return;
    }
    // Which day of which location is on the screen: "playing Bakery day 5 (Odd customers)".
    const Kit::SublevelRef& day = playing->Day().currentSublevel;
    const std::string dayText = day ? Kit::AsciiForLog(playing->GetName()) + " day " +
                                          std::to_string(day->GetId()) + " (" +
                                          Kit::AsciiForLog(day->GetName()) + ")"
                                    : Kit::AsciiForLog(playing->GetName()) + " without a day";
    NoteChange(playingDay, dayText, [&dayText] { return "playing " + dayText; });
    const std::string now = Kit::PlayingDay::PhaseName(playing->Day().GetPhase());
    NoteChange(phase, now, [&now] { return "day " + now; });
    if (playing->clock && playing->clock->IsRunning()) {
        // The clock steps ten times a second; its marks are the seconds left
        // rounded up to five.
        const int fiveSeconds = (playing->clock->GetStepsLeft() / 10 + 4) / 5;
        NoteChange(clockFiveSeconds, fiveSeconds,
                   [fiveSeconds] { return "clock " + std::to_string(fiveSeconds * 5) + " s left"; });
    }
    if (const Kit::CustomerManager* manager = Kit::CurrentCustomerManager()) {
        const int present = static_cast<int>(manager->GetCustomerCount());
        if (present > customers)
            Note("customer arrived (" + std::to_string(present) + " in the shop)");
        customers = present;
        const int servedNow = manager->GetServedCount();
        NoteChange(served, servedNow,
                   [servedNow] { return "customers served " + std::to_string(servedNow); });
        const std::string effectsNow = CustomerEffects(*manager);
        NoteChange(effects, effectsNow, [&effectsNow] { return "customer effects: " + effectsNow; });
        TraceCustomers(*manager);
    }
}

// The customers whose bubbles show the menu card, with the points to click (a
// shop served with the cursor hands it over on a click), whatever state they show
// meanwhile (moved to a freed seat, upset, ordering without it), those who were
// handed it (a customer kept waiting orders without it, so only this line shows
// that a click handed it), and each one who has ordered.
void GameTrace::TraceCustomers(const Kit::CustomerManager& manager) {
    std::string wanted;
    std::string given;
    int nowOrdering = 0;
    for (const Kit::CustomerRef& customer : manager.GetCustomers()) {
        if (!customer)
            continue;
        const int state = customer->GetState();
        nowOrdering += state == Kit::CustomerState::WaitingForOrder ? 1 : 0;
        if (customer->WaitsForMenu() && customer->IsClickable())
            wanted += " " + Centre(*customer);
        if (customer->IsMenuGiven() && !customer->IsDone())
            given += " " + Centre(*customer);
    }
    NoteChange(menusWanted, wanted, [&wanted] {
        return "menu wanted" + (wanted.empty() ? std::string(" by nobody") : " at" + wanted);
    });
    NoteChange(menusGiven, given, [&given] {
        return "menu given" + (given.empty() ? std::string(" to nobody") : " at" + given);
    });
    if (nowOrdering > ordering)
        Note("customer ordered (" + std::to_string(nowOrdering) + " waiting for their order)");
    ordering = nowOrdering;
    std::string money;
    for (const Kit::CustomerRef& customer : manager.GetCustomers())
        if (customer && customer->GetMoney())
            money += " " + Centre(*customer->GetMoney());
    NoteChange(moneyLeft, money,
               [&money] { return "money" + (money.empty() ? std::string(" taken") : " left at" + money); });
    TracePizzaOrder(manager);
}

// The pizza shop: the food on the cursor, and for the first customer waiting for
// a pizza (by seat) the layer it needs next, as its bubble shows it, with the bowl
// that gives it and the oven that builds it: "order seat 1: next Cheese from
// 300,600 to 420,380", or "order seat 1: baking". A customer who ordered a cookie
// is handed it on a click on its oven, from the cookie oven once one is baked:
// "order seat 2: next Cookie from 505,140 to 660,490"; Jack takes the raw food he
// wants from its bowl into his oven's mouth: "order seat 3: next Basil from
// 358,697 to 858,494 (Jack)".
void GameTrace::TracePizzaOrder(const Kit::CustomerManager& manager) {
    Kit::FPSGameScreen* shop = Kit::FPSGameScreen::Current();
    if (!shop) {
        held.clear();
        pizzaOrder.clear();
        return;
    }
    const Kit::FoodRef& food = shop->GetHeldFood();
    const std::string holding = food ? Kit::AsciiForLog(food->GetId()) : "nothing";
    NoteChange(held, holding, [&holding] { return "cursor holds " + holding; });
    Kit::FoodServiceHost& service = Kit::TheFoodServiceHost();
    const Kit::EquipmentManager& equipment = Kit::EquipmentManager::Instance();
    std::string order;
    for (const Kit::CustomerRef& customer : manager.GetCustomers()) {
        if (!order.empty())
            break;
        if (!customer || customer->GetState() != Kit::CustomerState::WaitingForOrder || customer->IsServed())
            continue;
        const int seat = customer->GetSeatIndex();
        for (const Kit::EquipmentRef& oven : equipment.GetEquipment()) {
            if (!oven || !oven->GetOvenDoor() || !order.empty())
                continue;
            const auto& seats = oven->GetCustomerIndexes();
            const Kit::FoodTrayRef tray = oven->GetFoodTray(0);
            if (!tray || std::find(seats.begin(), seats.end(), seat) == seats.end())
                continue;
            if (oven->GetOvenDoor()->GetFood()) {
                order = "order seat " + std::to_string(seat) + ": baking";
                continue;
            }
            for (const Kit::FoodRef& ordered : service.GetOrderFoods(seat)) {
                if (ordered && customer->IsJackCustomer()) {
                    order = JackOrder(seat, *oven, *ordered);
                    continue;
                }
                if (ordered && ordered->IsCookie()) {
                    order = CookieOrder(seat, *oven);
                    continue;
                }
                for (const Kit::EquipmentRef& source : equipment.GetEquipment()) {
                    const auto* bowl = dynamic_cast<const Kit::FoodGenerator*>(source.get());
                    if (!order.empty() || !bowl || !ordered || ordered->IsDrink() ||
                        !Kit::FPSGameScreen::IsNextLayer(bowl->GetFood(), tray->GetFood(), ordered))
                        continue;
                    order = "order seat " + std::to_string(seat) + ": next " +
                            Kit::AsciiForLog(bowl->GetFoodId()) + " from " + Centre(*source) + " to " +
                            TrayCentre(*oven, *tray);
                }
            }
        }
    }
    NoteChange(pizzaOrder, order, [&order] { return order.empty() ? std::string("order none") : order; });
}

// The middle of a tray of the equipment, "x,y".
std::string GameTrace::TrayCentre(const Kit::Equipment& equipment, const Kit::FoodTray& tray) {
    const Kit::Rect& area = tray.GetRect();
    return std::to_string(equipment.GetX() + area.x + area.width / 2) + "," +
           std::to_string(equipment.GetY() + area.y + area.height / 2);
}

// The bowl that gives the raw food Jack wants, to the seat's oven; empty when no
// bowl gives it.
std::string GameTrace::JackOrder(int seat, const Kit::Equipment& oven, const Kit::Food& wanted) {
    for (const Kit::EquipmentRef& source : Kit::EquipmentManager::Instance().GetEquipment()) {
        const auto* bowl = dynamic_cast<const Kit::FoodGenerator*>(source.get());
        const Kit::FoodRef food = bowl ? bowl->GetFood() : nullptr;
        if (!food || food->GetId() != wanted.GetId() || food->IsCooked() != wanted.IsCooked())
            continue;
        return "order seat " + std::to_string(seat) + ": next " + Kit::AsciiForLog(wanted.GetId()) +
               " from " + Centre(*source) + " to " + TrayCentre(oven, *oven.GetFoodTray(0)) + " (Jack)";
    }
    return std::string();
}

// A baked cookie lying in a cookie oven, to the seat's oven; empty while none is.
std::string GameTrace::CookieOrder(int seat, const Kit::Equipment& oven) {
    for (const Kit::EquipmentRef& source : Kit::EquipmentManager::Instance().GetEquipment()) {
        const Kit::FoodTrayRef tray = source ? source->GetFoodTray(0) : nullptr;
        const Kit::FoodRef lying = tray ? tray->GetFood() : nullptr;
        if (!lying || !lying->IsCookie() || tray->IsCooking() || source->GetOvenDoor())
            continue;
        return "order seat " + std::to_string(seat) + ": next Cookie from " + TrayCentre(*source, *tray) +
               " to " + TrayCentre(oven, *oven.GetFoodTray(0));
    }
    return std::string();
}

// What holds or marks the special customers, by kind: "ice 1, lock 2", or "none".
std::string GameTrace::CustomerEffects(const Kit::CustomerManager& manager) {
    int ice = 0, smoke = 0, lock = 0, delirium = 0, couple = 0, mutation = 0;
    for (const Kit::CustomerRef& customer : manager.GetCustomers()) {
        if (!customer)
            continue;
        ice += customer->IsFrozen() ? 1 : 0;
        smoke += customer->IsSmoking() ? 1 : 0;
        lock += customer->IsLocked() ? 1 : 0;
        delirium += customer->GetDelirium() ? 1 : 0;
        couple += customer->GetChild() ? 1 : 0;
        mutation += customer->GetMutation() ? 1 : 0;
    }
    std::string text;
    for (const auto& [name, count] : {std::pair<const char*, int>{"ice", ice},
                                      {"smoke", smoke},
                                      {"lock", lock},
                                      {"delirium", delirium},
                                      {"couple", couple},
                                      {"mutation", mutation}})
        if (count > 0)
            text += (text.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(count);
    return text.empty() ? "none" : text;
}

} // namespace Game
