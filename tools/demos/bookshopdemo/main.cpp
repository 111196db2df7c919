// The book shops between days on the game's own program, in a window, as a
// recorded demo replayed against its reference checksum, or as pictures of the
// played run. The pizza shop's visit: a player who won the pizza shop's first
// two days opens its component shop before the third; the book opens on its
// components, all of them the kitchen's, the pages turn forth and back, the mode
// button turns to the equipment, and the cola cooler's upgrade, the cola fridge,
// is bought through its dialog. With
// --collections, the boutique's visit: a player who won the boutique's first day
// opens its collection shop before the second; the book opens at the collection
// on sale (the free one is owned), turns back and forth, the collection is bought
// through the question, the next collection opens and the book turns to it, and
// on to the equipment.
//
//   kit_bookshopdemo [--collections] ...      the boutique's collection shop instead
//   kit_bookshopdemo                          open the window (run from the repository root)
//   kit_bookshopdemo record <out.dmo>         record the run on the null platform
//   kit_bookshopdemo replay <file.dmo> <reference>
//                                             replay it headless twice against the checksum
//   kit_bookshopdemo --png <out.png> [--at N] the run's frame at update N (default: the
//                                             dialog of a piece to buy, the README's picture)
//   kit_bookshopdemo --trace [--to N]         the run headless, a line whenever the screen,
//                                             the dialogs shown, the page or the cash change
#include "Game/Program/GameProgram.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/BookShop/BookShopScreens.h"
#include "Game/Shell/ScreenManager.h"
#include "Platform/WindowMessages.h"
#include "common/DayChecks.h"
#include "common/DemoHarness.h"
#include "common/GameTool.h"
#include "libCore/CommandListener.h"
#include "libCore/CommandString.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Game::ActiveScreenName;

using namespace Platform;
using DemoHarness::Click;
using DemoHarness::Join;
using DemoHarness::ScriptStep;

// The shop visited, its location and the day it comes before, what the player
// earned on each day before it, and whether the location and day are selected as
// the location's map selects them (the book's equipment section needs them).
struct ShopVisit {
    const wchar_t* screen;
    int location;
    int day;
    float earnedPerDay;
    bool selectsDay;
};
constexpr ShopVisit kPizzaVisit{L"PizzaShopScreen", 1, 3, 40, true};
constexpr ShopVisit kCollectionVisit{L"CollectionShopScreen", 2, 2, 150, false};
ShopVisit visit = kPizzaVisit;

// The demo's player, made afresh at every start: the shop's days before the visit won.
void PreparePlayer() {
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    while (!players.HasNoPlayers())
        players.DeleteCurrentPlayer();
    players.CreatePlayer(L"Zo\u00eb");
    const int boutique = visit.location == kCollectionVisit.location ? 2 : 0;
    players.SetTownUpgrades({{L"Bakery", 2}, {L"FashionShop", boutique}, {L"PizzaShop", 2}});
    players.SetCurrentLocationId(visit.location);
    for (int day = 1; day < visit.day; ++day) {
        players.SetCurrentSublevelId(day);
        players.SetSublevelResult(visit.location, day, visit.earnedPerDay, visit.earnedPerDay, false);
    }
    players.SetCurrentSublevelId(visit.day);
}

// The game with the demo's player, which asks for the shop once the main menu is
// up (as the progress map would).
std::unique_ptr<Kit::AppBase> MakeShopApp() {
    std::unique_ptr<Kit::GameApp> app = Game::MakeToolGame(PreparePlayer);
    Game::OnMainMenu(*app, [] {
        if (visit.selectsDay)
            Kit::LevelManager::Instance().SelectLevelAndSublevel(visit.location, visit.day);
        Kit::CommandListener::Instance().PostCommand(Kit::MakeCommandText(L"load_screen", {visit.screen}));
    });
    return app;
}

Kit::RecipeShopScreenBase* ActiveShop(Kit::AppBase& app) {
    return Game::ActiveScreenAs<Kit::RecipeShopScreenBase>(app);
}

// The buttons under the book and the question's Buy.
constexpr int PrevX = 232, ModeX = 512, NextX = 792, ButtonsY = 658;
constexpr int BuyX = 660, BuyY = 728;
constexpr int YesX = 432, YesY = 432;
// The cola fridge on the first equipment page, and the buy button of its dialog.
constexpr int FridgeX = 299, FridgeY = 401;
constexpr int UpgradeX = 512, UpgradeY = 508;

// A click of a visit, at its update counted from the shop's arrival.
struct VisitClick {
    int after;
    int x;
    int y;
};

// The book turned back and forth (forth and back in the pizza shop), then the
// buy through its dialog: the collection's question, the cola fridge's buy dialog
// in the equipment section.
const std::vector<VisitClick> kCollectionClicks{{100, PrevX, ButtonsY}, {250, NextX, ButtonsY},
                                                {400, BuyX, BuyY},      {500, YesX, YesY},
                                                {650, NextX, ButtonsY}, {800, NextX, ButtonsY}};
const std::vector<VisitClick> kPizzaClicks{{100, NextX, ButtonsY}, {250, PrevX, ButtonsY},
                                           {400, ModeX, ButtonsY}, {550, FridgeX, FridgeY},
                                           {650, BuyX, BuyY},      {750, UpgradeX, UpgradeY}};

// The visit, counted from the shop's arrival: the mouse brought over the shop,
// the visit's clicks, and the mouse moved off the book again.
std::vector<ScriptStep> VisitScript(int arrival) {
    const bool collections = visit.location == kCollectionVisit.location;
    std::vector<std::vector<ScriptStep>> parts{{{arrival + 5, WM_MOUSEMOVE, 0, 600, 200}}};
    for (const VisitClick& click : collections ? kCollectionClicks : kPizzaClicks)
        parts.push_back(Click(arrival + click.after, click.x, click.y));
    parts.push_back({{arrival + (collections ? 880 : 850), WM_MOUSEMOVE, 0, 600, 200}});
    return Join(parts);
}

// The update of the README's picture: the dialog of a piece to buy over the book.
constexpr int PictureUpdate = 720;
constexpr int VisitLength = 900;

class VisitPlayer {
public:
    bool AddRecords(Kit::AppBase& app, std::vector<ScriptStep>& records) {
        const int now = app.updateCount;
        if (shopAt < 0 && ActiveScreenName(app) == visit.screen) {
            shopAt = now;
            const std::vector<ScriptStep> visit = VisitScript(now);
            records.insert(records.end(), visit.begin(), visit.end());
        }
        return shopAt < 0 || now < shopAt + VisitLength;
    }

private:
    int shopAt = -1;
};

DemoHarness::Player VisitPlayerOf() {
    auto player = std::make_shared<VisitPlayer>();
    return [player](Kit::AppBase& app, std::vector<ScriptStep>& records) {
        return player->AddRecords(app, records);
    };
}

constexpr int MaxRecordedUpdates = 5000;

std::string Narrow(std::wstring text) {
    std::replace(text.begin(), text.end(), L'\n', L' ');
    return Kit::AsciiForLog(text);
}

std::string ShownDialogs() {
    std::string shown;
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs())
        if (entry.second->IsShown())
            shown += " " + Narrow(entry.first);
    return shown;
}

// The components or collections the player has for the day.
std::vector<std::wstring> Bought() {
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    if (visit.location == kCollectionVisit.location)
        return players.GetCollectionsAt(visit.location, visit.day);
    const auto& components = players.GetBoughtComponentsData(visit.location, visit.day);
    return std::vector<std::wstring>(components.begin(), components.end());
}

std::string BoughtComponents() {
    std::string text;
    for (const std::wstring& id : Bought())
        text += " " + Narrow(id);
    return text;
}

// The widget tree, the update count, the active screen, the location's money, the
// components of the day, the page and the dialogs shown.
uint64_t StateChecksum(Kit::AppBase& app) {
    DemoHarness::Fnv fnv;
    DemoHarness::AddWidgetTree(fnv, *app.widgetManager);
    fnv.Add(app.updateCount);
    for (wchar_t c : ActiveScreenName(app))
        fnv.Add(c);
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    fnv.Add(static_cast<int64_t>(players.GetLocationMoney(visit.location) * 100));
    for (const std::wstring& id : Bought())
        for (wchar_t c : id)
            fnv.Add(c);
    if (Kit::RecipeShopScreenBase* shop = ActiveShop(app))
        fnv.Add(shop->Book().CurrentPage());
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs())
        if (entry.second->IsShown())
            for (wchar_t c : entry.first)
                fnv.Add(c);
    return fnv.hash;
}

std::string Describe(Kit::AppBase& app) {
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    std::string text = "update " + std::to_string(app.updateCount) + ", screen " +
                       Narrow(ActiveScreenName(app)) + ", money " +
                       std::to_string(static_cast<long long>(players.GetLocationMoney(visit.location))) +
                       ", bought" + BoughtComponents();
    if (Kit::RecipeShopScreenBase* shop = ActiveShop(app))
        text += ", page " + std::to_string(shop->Book().CurrentPage()) + " of " +
                std::to_string(shop->Book().PageCount()) + " (" + Narrow(shop->Book().CurrentItem()) + ")" +
                (shop->Book().IsPageTurning() ? ", turning" : "") + ", price box '" +
                Narrow(shop->GetPriceBox().GetShownText()) + "'";
    return text + ", dialogs:" + ShownDialogs();
}

DemoHarness::Program ShopProgram() {
    return {MakeShopApp, StateChecksum, Describe, Game::MakeDayChecks};
}

int Trace(int toUpdate) {
    return DemoHarness::Trace(ShopProgram(), VisitPlayerOf(), toUpdate, [](Kit::AppBase& app) {
        std::string key = Narrow(ActiveScreenName(app)) + ShownDialogs() + BoughtComponents();
        if (Kit::RecipeShopScreenBase* shop = ActiveShop(app))
            key += " page " + std::to_string(shop->Book().CurrentPage()) +
                   (shop->Book().IsPageTurning() ? " turn" : "");
        return key;
    });
}

int Usage() {
    std::fprintf(stderr, "usage: kit_bookshopdemo [--collections] ...\n"
                         "       kit_bookshopdemo\n"
                         "       kit_bookshopdemo record <out.dmo>\n"
                         "       kit_bookshopdemo replay <file.dmo> <reference>\n"
                         "       kit_bookshopdemo --png <out.png> [--at N]\n"
                         "       kit_bookshopdemo --trace [--to N]\n");
    return 2;
}

} // namespace

int RunProgram(int argc, char** argv) {
    // --collections, wherever it stands, visits the boutique's shop.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::string(argv[i]) == "--collections")
            visit = kCollectionVisit;
        else
            rest.push_back(argv[i]);
    }
    argc = static_cast<int>(rest.size());
    argv = rest.data();
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "record" && argc == 3)
        return DemoHarness::Record(ShopProgram(), VisitPlayerOf(), argv[2], MaxRecordedUpdates);
    if (mode == "replay" && argc == 4)
        return DemoHarness::Replay(ShopProgram(), argv[2], argv[3]);
    if (mode == "--png" && (argc == 3 || (argc == 5 && std::string(argv[3]) == "--at")))
        return DemoHarness::WritePicture(ShopProgram(), VisitPlayerOf(),
                                         argc == 5 ? std::atoi(argv[4]) : PictureUpdate, argv[2]);
    if (mode == "--trace" && (argc == 2 || (argc == 4 && std::string(argv[2]) == "--to")))
        return Trace(argc == 4 ? std::atoi(argv[3]) : MaxRecordedUpdates);
    if (argc == 1) {
        std::unique_ptr<Kit::AppBase> app = MakeShopApp();
        app->Init();
        app->Start();
        return 0;
    }
    return Usage();
}

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return RunProgram(argc, argv);
}
