// The bakery's equipment shop between two days on the game's own program, in a
// window, as a recorded demo replayed against its reference checksum, or as
// pictures of the played run. The visit: a player who won the bakery's first day
// with money to spend opens the bakery's progress map, where Play leads into the
// shop; there the oven is upgraded, a second oven bought for the place in front of
// the counter, the upgraded oven dragged onto it (the two swap) and back, and the
// second oven sold again; Play then starts the second day, which the bakery player
// wins with the upgraded oven, and its accounts' Continue goes back to the map.
//
//   kit_shopdemo                          open the window (run from the repository root)
//   kit_shopdemo record <out.dmo>         record the run on the null platform
//   kit_shopdemo replay <file.dmo> <reference>
//                                         replay it headless twice against the checksum
//   kit_shopdemo --png <out.png> [--at N] the run's frame at update N (default: the shop's
//                                         upgrade dialog, the README's picture)
//   kit_shopdemo --trace [--to N]         the run headless, a line whenever the screen,
//                                         the dialogs shown or the shop's trades change
//   kit_shopdemo --previews               the drop previews checked headless: the oven
//                                         dragged shows a ghost on the free oven place,
//                                         gone once it is let go far away (it flies
//                                         back) and once it is put down there (a swap)
#include "Game/Program/GameProgram.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"
#include "Game/Shell/ScreenManager.h"
#include "Platform/WindowMessages.h"
#include "common/BakeryPlayer.h"
#include "common/DayChecks.h"
#include "common/DemoHarness.h"
#include "common/GameTool.h"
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

// The demo's player, made afresh at every start: the bakery's first day won.
void PreparePlayer() {
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    while (!players.HasNoPlayers())
        players.DeleteCurrentPlayer();
    players.CreatePlayer(L"Zo\u00eb");
    players.SetTownUpgrades({{L"Bakery", 2}, {L"FashionShop", 0}, {L"PizzaShop", 0}});
    players.SetCurrentLocationId(0);
    players.SetCurrentSublevelId(1);
    players.SetSublevelResult(0, 1, 900, 900, true);
}

// The game with the demo's player, which asks for the bakery's map once the main
// menu is up (as the console's load_screen would).
std::unique_ptr<Kit::AppBase> MakeShopApp() {
    std::unique_ptr<Kit::GameApp> app = Game::MakeToolGame(PreparePlayer);
    Game::LoadScreenOnMainMenu(*app, {L"ProgressScreen", L"Bakery", L"Continue"});
    return app;
}

Kit::BakeryShopScreen* ActiveShop(Kit::AppBase& app) {
    return Game::ActiveScreenAs<Kit::BakeryShopScreen>(app);
}

// A press, a move with the button held in `steps` steps, and the release there.
std::vector<ScriptStep> Drag(int at, int fromX, int fromY, int toX, int toY, int steps) {
    std::vector<ScriptStep> script{{at, WM_MOUSEMOVE, 0, fromX, fromY},
                                   {at + 1, WM_LBUTTONDOWN, 0, fromX, fromY}};
    for (int i = 1; i <= steps; ++i)
        script.push_back({at + 2 + i, WM_MOUSEMOVE, MK_LBUTTON, fromX + (toX - fromX) * i / steps,
                          fromY + (toY - fromY) * i / steps});
    script.push_back({at + 4 + steps, WM_LBUTTONUP, 0, toX, toY});
    return script;
}

// The places of the visit: the oven on the back wall (spot 2), the place in front
// of the counter (spot 25), the Buy and Sell buttons of the dialogs as they open
// beside those pieces, and Play.
constexpr int OvenX = 400, OvenY = 400;
constexpr int FrontX = 720, FrontY = 700;
constexpr int MapPlayX = 904, MapPlayY = 738;
constexpr int ShopPlayX = 904, ShopPlayY = 728;
// Beside the oven: BuyEquipmentDialog at (662, 114); beside the front place at (350, 114);
// SellBuyEquipmentDialog beside the front place at (50, 114). Buttons 50 in, 362 down
// (their pills from 366 to 414 down): y 488 is on them.
constexpr int BuyBesideOvenX = 812, ButtonY = 488;
constexpr int BuyBesideFrontX = 500;
constexpr int SellBesideFrontX = 200;

// The visit, counted from the shop's arrival.
std::vector<ScriptStep> VisitScript(int arrival) {
    const int a = arrival;
    return Join({
        {{a + 5, WM_MOUSEMOVE, 0, 600, 200}},
        // The oven's upgrade.
        Click(a + 220, OvenX, OvenY),
        Click(a + 320, BuyBesideOvenX, ButtonY),
        // A second oven for the front place.
        Click(a + 420, FrontX, FrontY),
        Click(a + 520, BuyBesideFrontX, ButtonY),
        // The upgraded oven onto the front place: the two swap; and back.
        Drag(a + 620, OvenX, OvenY, FrontX, FrontY + 5, 20),
        Drag(a + 760, FrontX, FrontY, OvenX, OvenY - 5, 20),
        // The second oven sold.
        Click(a + 900, FrontX, FrontY),
        Click(a + 1000, SellBesideFrontX, ButtonY),
        {{a + 1060, WM_MOUSEMOVE, 0, 700, 600}},
        Click(a + 1120, ShopPlayX, ShopPlayY),
    });
}

// The update of the README's picture: the oven's upgrade offered beside it.
constexpr int PictureUpdate = 430;
// The run ends that long after the map is back after the day.
constexpr int MapStay = 200;

bool Shown(const wchar_t* dialog) {
    Kit::GUIDialog* found = Kit::DialogsManager::Instance().GetDialog(dialog);
    return found && found->IsShown();
}

class VisitPlayer {
public:
    bool AddRecords(Kit::AppBase& app, std::vector<ScriptStep>& records) {
        const std::wstring screen = ActiveScreenName(app);
        auto append = [&records](const std::vector<ScriptStep>& steps) {
            records.insert(records.end(), steps.begin(), steps.end());
        };
        const int now = app.updateCount;
        if (mapAt < 0 && screen == L"ProgressScreen") {
            mapAt = now;
            append(Join({{{now + 5, WM_MOUSEMOVE, 0, 700, 700}}, Click(now + 120, MapPlayX, MapPlayY)}));
        } else if (shopAt < 0 && screen == L"BakeryShopScreen") {
            shopAt = now;
            append(VisitScript(now));
        } else if (shopAt >= 0 && dayAt < 0 && screen == L"Bakery" &&
                   (Shown(L"IntroDialog") || Shown(L"IntroDialog1"))) {
            dayAt = now;
            append(Click(now + 60, 512, 514));
            day = std::make_unique<Game::BakeryDayPlayer>(now + 64);
        } else if (day && day->OutroAt() >= 0 && backAt < 0 && screen == L"ProgressScreen") {
            backAt = now;
        }
        if (day)
            day->AddRecords(app, records);
        return backAt < 0 || now < backAt + MapStay;
    }

private:
    int mapAt = -1;
    int shopAt = -1;
    int dayAt = -1;
    int backAt = -1;
    std::unique_ptr<Game::BakeryDayPlayer> day;
};

DemoHarness::Player VisitPlayerOf() {
    auto player = std::make_shared<VisitPlayer>();
    return [player](Kit::AppBase& app, std::vector<ScriptStep>& records) {
        return player->AddRecords(app, records);
    };
}

// --- The drop previews ----------------------------------------------------------------------

// The oven dragged from its place, while the place in front of the counter still
// holds the ghost of an oven to buy: first let go far from every oven place (it
// flies back), then put down on the ghost (the two swap). While the oven is held
// the ghost's spot shows a preview in the ghost's place in the scene; once the
// piece in hand has landed no preview is left and the ghost is back in the scene.
class PreviewsCheck {
public:
    static constexpr int FrontSpot = 25;
    static constexpr int OvenSpot = 2;
    static constexpr int Steps = 20;
    // The drags, counted from the shop's arrival.
    static constexpr int AwayAt = 220;
    static constexpr int OntoAt = 420;
    static constexpr int Settle = 100; // updates after a release: the flight is over

    bool AddRecords(Kit::AppBase& app, std::vector<ScriptStep>& records) {
        const std::wstring screen = ActiveScreenName(app);
        const int now = app.updateCount;
        if (mapAt < 0 && screen == L"ProgressScreen") {
            mapAt = now;
            const std::vector<ScriptStep> play =
                Join({{{now + 5, WM_MOUSEMOVE, 0, 700, 700}}, Click(now + 120, MapPlayX, MapPlayY)});
            records.insert(records.end(), play.begin(), play.end());
        } else if (shopAt < 0 && screen == L"BakeryShopScreen") {
            shopAt = now;
            const std::vector<ScriptStep> drags =
                Join({{{now + 5, WM_MOUSEMOVE, 0, 600, 200}},
                      Drag(now + AwayAt, OvenX, OvenY, 600, 150, Steps),
                      Drag(now + OntoAt, OvenX, OvenY, FrontX, FrontY + 5, Steps)});
            records.insert(records.end(), drags.begin(), drags.end());
        }
        if (shopAt < 0)
            return now < 3000;
        Kit::BakeryShopScreen* shop = ActiveShop(app);
        if (!shop) {
            Fail("the shop went away");
            return false;
        }
        // The player is asked more than once an update: each check runs once.
        const int t = now - shopAt;
        if (checks == 0 && t >= AwayAt + 2 + Steps)
            CheckHeld(*shop, t);
        else if (checks == 1 && t >= AwayAt + 4 + Steps + Settle)
            CheckLanded(*shop, "let go far away", false);
        else if (checks == 2 && t >= OntoAt + 2 + Steps)
            CheckHeld(*shop, t);
        else if (checks == 3 && t >= OntoAt + 4 + Steps + Settle)
            CheckLanded(*shop, "put down on the ghost", true);
        return checks < 4;
    }

    int Result() const {
        if (shopAt < 0)
            std::printf("FAIL: the shop never showed\n");
        const bool passed = shopAt >= 0 && failures == 0 && checks == 4;
        std::printf("%s: %d checks, %d failures\n", passed ? "PASS" : "FAIL", checks, failures);
        return passed ? 0 : 1;
    }

private:
    void Fail(const std::string& what) {
        ++failures;
        std::printf("FAIL: %s\n", what.c_str());
    }

    // The oven is in hand: one preview, on the front place, a ghost of an oven in
    // the ghost's place in the scene.
    void CheckHeld(Kit::BakeryShopScreen& shop, int t) {
        ++checks;
        const std::string when = "at " + std::to_string(t) + ": ";
        if (!shop.IsDragging())
            return Fail(when + "the oven is not in hand");
        const auto& previews = shop.DropPreviews();
        if (previews.size() != 1 || previews.count(FrontSpot) == 0)
            return Fail(when + std::to_string(previews.size()) + " previews, not one on spot 25");
        const Kit::ShopItemRef& preview = previews.at(FrontSpot);
        if (preview->state != Kit::ShopRules::ItemState::Ghost ||
            Kit::LowerCaseCopyW(preview->GetName()) != L"oven")
            Fail(when + "the preview is not an oven's ghost");
        if (!shop.sceneObjects.Contains(preview))
            Fail(when + "the preview is not in the scene");
        if (shop.sceneObjects.Contains(shop.Items().at(FrontSpot)))
            Fail(when + "the ghost stays in the scene beside its preview");
    }

    // The piece in hand has landed: no preview, every item of the room in the scene.
    void CheckLanded(Kit::BakeryShopScreen& shop, const std::string& how, bool swapped) {
        ++checks;
        const std::string when = how + ": ";
        if (shop.IsDragging() || shop.IsFlying())
            return Fail(when + "still in hand or flying");
        if (!shop.DropPreviews().empty())
            Fail(when + std::to_string(shop.DropPreviews().size()) + " previews left");
        for (const auto& [spot, item] : shop.Items())
            if (!shop.sceneObjects.Contains(item))
                Fail(when + "the item of spot " + std::to_string(spot) + " is not in the scene");
        const auto& owned = shop.GetLedger().screen;
        const int ovenAt = swapped ? FrontSpot : OvenSpot;
        if (owned.count(ovenAt) == 0 ||
            Kit::LowerCaseCopyW(owned.at(ovenAt)).find(L"oven") == std::wstring::npos)
            Fail(when + "the oven is not on spot " + std::to_string(ovenAt));
        const int ghostAt = swapped ? OvenSpot : FrontSpot;
        if (shop.Items().count(ghostAt) == 0 ||
            shop.Items().at(ghostAt)->state != Kit::ShopRules::ItemState::Ghost)
            Fail(when + "the ghost is not on spot " + std::to_string(ghostAt));
    }

    int mapAt = -1;
    int shopAt = -1;
    int checks = 0;
    int failures = 0;
};

constexpr int MaxRecordedUpdates = 30000;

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

std::string Maps(const std::map<int, std::wstring>& map) {
    std::string text;
    for (const auto& [key, id] : map)
        text += " " + std::to_string(key) + "=" + Narrow(id);
    return text;
}

// The widget tree, the update count, the active screen, and the player's money
// and equipment of the second day.
uint64_t StateChecksum(Kit::AppBase& app) {
    DemoHarness::Fnv fnv;
    DemoHarness::AddWidgetTree(fnv, *app.widgetManager);
    fnv.Add(app.updateCount);
    for (wchar_t c : ActiveScreenName(app))
        fnv.Add(c);
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    fnv.Add(static_cast<int64_t>(players.GetLocationMoney(0) * 100));
    fnv.Add(players.GetCurrentSublevelId());
    for (const auto* map : {&players.GetScreenEquipment(2), &players.GetPossibleEquipment(2)})
        for (const auto& [key, id] : *map) {
            fnv.Add(key);
            for (wchar_t c : id)
                fnv.Add(c);
        }
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs())
        if (entry.second->IsShown())
            for (wchar_t c : entry.first)
                fnv.Add(c);
    return fnv.hash;
}

std::string Describe(Kit::AppBase& app) {
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    std::string text =
        "update " + std::to_string(app.updateCount) + ", screen " + Narrow(ActiveScreenName(app)) +
        ", money " + std::to_string(static_cast<long long>(players.GetLocationMoney(0))) + ", day 2 owns" +
        Maps(players.GetScreenEquipment(2)) + ", offers" + Maps(players.GetPossibleEquipment(2));
    if (Kit::BakeryShopScreen* shop = ActiveShop(app))
        text += ", shop cash " + std::to_string(static_cast<long long>(shop->GetLedger().cash)) + ", spent " +
                std::to_string(static_cast<long long>(shop->GetLedger().spent)) + ", got " +
                std::to_string(static_cast<long long>(shop->GetLedger().got)) +
                (shop->IsDragging() ? ", dragging" : "") + (shop->IsFlying() ? ", flying" : "");
    return text + ", dialogs:" + ShownDialogs();
}

DemoHarness::Program ShopProgram() {
    return {MakeShopApp, StateChecksum, Describe, Game::MakeDayChecks};
}

int CheckPreviews() {
    auto check = std::make_shared<PreviewsCheck>();
    DemoHarness::RunPlayer(
        ShopProgram(),
        [check](Kit::AppBase& app, std::vector<ScriptStep>& records) {
            return check->AddRecords(app, records);
        },
        MaxRecordedUpdates, {}, nullptr);
    return check->Result();
}

int Trace(int toUpdate) {
    return DemoHarness::Trace(ShopProgram(), VisitPlayerOf(), toUpdate, [](Kit::AppBase& app) {
        std::string key = Narrow(ActiveScreenName(app)) + ShownDialogs();
        if (Kit::BakeryShopScreen* shop = ActiveShop(app))
            key += Maps(shop->GetLedger().screen) + (shop->IsDragging() ? " drag" : "") +
                   (shop->IsFlying() ? " fly" : "");
        return key;
    });
}

int Usage() {
    std::fprintf(stderr, "usage: kit_shopdemo\n"
                         "       kit_shopdemo record <out.dmo>\n"
                         "       kit_shopdemo replay <file.dmo> <reference>\n"
                         "       kit_shopdemo --png <out.png> [--at N]\n"
                         "       kit_shopdemo --trace [--to N]\n"
                         "       kit_shopdemo --previews\n");
    return 2;
}

} // namespace

int RunProgram(int argc, char** argv) {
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
    if (mode == "--previews" && argc == 2)
        return CheckPreviews();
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
