// The whole game in one run, the way a new player meets it, decided as it goes
// from what the game shows: a first start (no player yet: the name typed into the
// main menu's new-player dialog, Play, New game, the intro movie skipped once it
// has started, the town map revealing the bakery); the bakery's first three days
// with its equipment shop between them (the pizza shop opens after the first, the
// boutique after the third); then each location the town map reveals next (one a
// visit: the boutique, then the pizza shop). The boutique's first two days with its
// collection shop after each, where every collection it sells and the player can
// pay for is bought (the summer collection after the first day, the evening one
// after the second: every collection owned earns a trophy); the pizza shop's first
// day and its component shop. The day after a location's last shop is begun and
// left through its menu, the main menu's Continue and the map's way back to the
// town. The game is saved into the first slot from the last location's map; the
// trophy room shows the new trophy; the main menu's High scores are looked at (an
// empty table: a score is kept once a player has finished every location), its
// Load game loads that slot, and the run ends on the town map with every location
// revealed.
//
//   kit_wholegame record <out.dmo>                    record the run on the null platform
//   kit_wholegame replay [--once] <file.dmo> <reference>
//                                                     replay it headless (twice, or once)
//                                                     against the checksum
//   kit_wholegame --trace [--to N]                    the run headless, a line whenever
//                                                     the screen or the dialogs shown change
//   kit_wholegame --png <out.png> --at N              the run's frame at update N
//
// Run from the repository root (where Data/ is). The game starts without its logos
// and title; every screen switch of a demo run lands between two updates, on the
// same update however fast the machine is.
#include "Game/Program/GameProgram.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/TrophyManager.h"
#include "Game/Screens/BookShop/BookShopScreens.h"
#include "Game/Screens/Screen.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"
#include "Platform/WindowMessages.h"
#include "common/CampaignPlayer.h"
#include "common/DayChecks.h"
#include "common/DemoHarness.h"
#include "common/GameTool.h"
#include "common/TownMapPoints.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Platform;
using DemoHarness::Click;
using DemoHarness::ScriptStep;
using Game::ActiveScreenName;
using Game::CampaignLocation;
using Game::CampaignPlayer;
using Game::DialogShown;

// The new player's name.
const wchar_t* const PlayerName = L"Zo\u00eb Baker";

// The main menu: the new-player dialog's OK, Play and on its second layer
// Continue, New game and Load game; a slot of the save slots (the first).
constexpr int NameOkX = 402, NameOkY = 432;
constexpr int MenuX = 512;
constexpr int PlayY = 276, ContinueY = 276, NewGameY = 330, LoadGameY = 384;
// The play menu's High scores, and the high-score dialog's Close.
constexpr int HighScoresY = 438, HighScoresCloseY = 582;
constexpr int SlotX = 512, SlotY = 235;
// The town map's Trophies and Main menu buttons.
constexpr int TownButtonsY = 720, TrophiesX = 120, TownMenuX = 904;
// A progress map: Town map and Save game; the save question's Yes and the slots'
// Close.
constexpr int MapButtonsY = 738, TownMapX = 120, SaveGameX = 512;
constexpr int SaveYesX = 412, SaveYesY = 442, SlotsCloseX = 512, SlotsCloseY = 574;
// The trophy room's Town map.
constexpr int RoomTownMapX = 512, RoomTownMapY = 720;
// The collection shop's button to the book's next page.
constexpr int BookNextX = 792, BookButtonsY = 658;
// A cursor-served day's Menu button, and its menu's Main menu.
constexpr int DayMenuX = 904, DayMenuY = 42, DayMainMenuX = 512, DayMainMenuY = 438;

// The pause before each click, so that every screen has come in and its dialogs
// have opened; a movie is skipped that long after it started.
constexpr int Pause = CampaignPlayer::Pause;
// How long the trophy room is looked at (its new trophy revealed), and the town
// map at the end.
constexpr int TrophyRoomStay = 400;
constexpr int TownStay = 200;
// Every day with its intro and outro, the shops and the movies.
constexpr int MaxUpdates = 200000;

// The days each location's run wins before its last shop and the way back to the
// town: the boutique's second day pays for its evening collection.
const int DaysToWin[3] = {3, 1, 2};

// What the main menu is visited for.
enum class MenuVisit { NewGame, Continue, Load };

class WholeGamePlayer {
public:
    bool AddRecords(Kit::AppBase& app, std::vector<ScriptStep>& records) {
        const int now = app.updateCount;
        const std::wstring screen = ActiveScreenName(app);
        if (screen != lastScreen) {
            lastScreen = screen;
            arrivedAt = now;
            step = 0;
            std::printf("update %d: %s\n", now, Kit::NarrowString(screen).c_str());
            buyAsked = boughtOnPage = buyingDone = false;
            if (campaign && screen == Location().shop)
                shopAfterDays = static_cast<int>(campaign->Won().size());
        }
        if (Delegated(screen)) {
            if (!campaign->AddRecords(app, records)) {
                failed = true;
                return false;
            }
            return true;
        }
        if (screen == L"TownScreen" && loaded && now >= arrivedAt + TownStay)
            return false;
        if (!records.empty() || now < arrivedAt + Pause || now < nextStep)
            return true;
        int x = 0;
        int y = 0;
        if (Game::CardClose(x, y) || TutorialClose(x, y)) {
            // A card (a trophy earned, a location opened) or a first-visit message is
            // no step of the screen's own.
            ClickAt(records, now, x, y, "the card's or the message's close");
            --step;
            return true;
        }
        if (screen == L"MainMenu")
            OnMainMenu(records, now);
        else if (screen == L"MovieLauncher")
            SkipMovie(records, now);
        else if (screen == L"TownScreen")
            OnTown(records, now);
        else if (screen == L"TrophyRoom")
            OnTrophyRoom(records, now);
        else if (screen == L"ProgressScreen")
            OnMap(records, now);
        else if (screen == L"CollectionShopScreen")
            OnCollectionShop(app, records, now);
        else if (campaign && screen == Location().name)
            LeaveDay(records, now);
        return true;
    }

    bool Failed() const { return failed; }
    bool Loaded() const { return loaded; }
    bool TrophyRoomSeen() const { return trophyRoomSeen; }
    // The days won by the location's day players, by location id.
    const std::vector<std::vector<int>>& Won() const { return won; }

private:
    const CampaignLocation& Location() const { return Game::kCampaignLocations[location]; }

    // Whether the location's campaign plays this screen: its days up to the last one
    // this run wins, the shops between them, and in the pizza shop and the boutique
    // the map once more up to their shop (the boutique's collection shop is this
    // player's own).
    bool Delegated(const std::wstring& screen) const {
        if (!campaign || screen == L"TownScreen" || screen == L"MainMenu" ||
            screen == L"CollectionShopScreen")
            return false;
        const bool daysDone = static_cast<int>(campaign->Won().size()) >= DaysToWin[location];
        if (!daysDone)
            return true;
        if (screen == L"ProgressScreen")
            return location > 0 && shopAfterDays != static_cast<int>(campaign->Won().size());
        return screen == Location().shop;
    }

    void ClickAt(std::vector<ScriptStep>& records, int now, int x, int y, const char* what) {
        std::printf("update %d: click on %s at %d,%d\n", now, what, x, y);
        const std::vector<ScriptStep> click = Click(now, x, y);
        records.insert(records.end(), click.begin(), click.end());
        nextStep = now + Pause;
        ++step;
    }

    void SkipMovie(std::vector<ScriptStep>& records, int now) {
        std::printf("update %d: Escape\n", now);
        records.push_back({now, WM_KEYDOWN, VK_ESCAPE, 0, 0});
        records.push_back({now + 2, WM_KEYUP, VK_ESCAPE, 0, 0});
        nextStep = now + Pause;
    }

    void OnMainMenu(std::vector<ScriptStep>& records, int now) {
        if (!named && Kit::PlayerManager::Instance().HasNoPlayers()) {
            // The new-player dialog asks for a name.
            std::printf("update %d: the name typed\n", now);
            int at = now;
            for (const wchar_t* c = PlayerName; *c; ++c)
                records.push_back({at++, WM_CHAR, static_cast<uint32_t>(*c), 0, 0});
            const std::vector<ScriptStep> ok = Click(at + 10, NameOkX, NameOkY);
            records.insert(records.end(), ok.begin(), ok.end());
            nextStep = at + 10 + Pause;
            named = true;
            return;
        }
        if (step == 0) {
            ClickAt(records, now, MenuX, PlayY, "the main menu's Play");
        } else if (menuVisit == MenuVisit::Load) {
            // The high scores (none yet), then Load game and its slot.
            const int ys[] = {HighScoresY, HighScoresCloseY, LoadGameY, SlotY};
            const char* what[] = {"High scores", "the high scores' Close", "Load game", "the saved slot"};
            const int i = step - 1;
            if (i >= 4)
                return;
            ClickAt(records, now, i == 3 ? SlotX : MenuX, ys[i], what[i]);
            loaded = i == 3;
        } else if (step == 1) {
            ClickAt(records, now, MenuX, menuVisit == MenuVisit::NewGame ? NewGameY : ContinueY,
                    menuVisit == MenuVisit::NewGame ? "New game" : "Continue");
        }
    }

    void OnTown(std::vector<ScriptStep>& records, int now) {
        if (loaded)
            return;
        if (!campaign && played.size() < 3) {
            // The next location the town has revealed (one a visit): its place, the
            // play dialog's Play, the question's Yes.
            if (step == 0 && !NextRevealed(location))
                return;
            const Game::TownPoint at[] = {Game::kTownBuildings[location], Game::kTownPlay, Game::kTownYes};
            const char* what[] = {Location().option, "the play dialog's Play", "the question's Yes"};
            const int i = step;
            ClickAt(records, now, at[i].x, at[i].y, what[i]);
            if (i == 2) {
                campaign = std::make_unique<CampaignPlayer>(Location(), 0);
                shopAfterDays = -1;
            }
            return;
        }
        if (step > 0)
            return;
        if (!trophyRoomSeen) {
            ClickAt(records, now, TrophiesX, TownButtonsY, "the town's Trophies");
        } else {
            ClickAt(records, now, TownMenuX, TownButtonsY, "the town's Main menu");
            menuVisit = MenuVisit::Load;
        }
    }

    // The middle of the close button of a first-visit message shown; false when none is.
    static bool TutorialClose(int& x, int& y) {
        for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs()) {
            Kit::GUIButton* button =
                entry.second->IsShown() ? entry.second->GetButton(L"close_this") : nullptr;
            if (!button)
                continue;
            const Kit::Point at = button->GetAbsPos();
            x = at.x + button->width / 2;
            y = at.y + button->height / 2;
            return true;
        }
        return false;
    }

    // The first location the town shows revealed that this run has not played yet.
    bool NextRevealed(int& next) const {
        const std::map<std::wstring, int>& town = Kit::PlayerManager::Instance().GetTownUpgrades();
        for (const CampaignLocation& candidate : Game::kCampaignLocations) {
            const auto level = town.find(candidate.name);
            if (level != town.end() && level->second == 2 &&
                std::find(played.begin(), played.end(), candidate.id) == played.end()) {
                next = candidate.id;
                return true;
            }
        }
        return false;
    }

    void OnTrophyRoom(std::vector<ScriptStep>& records, int now) {
        if (step > 0 || now < arrivedAt + TrophyRoomStay)
            return;
        ClickAt(records, now, RoomTownMapX, RoomTownMapY, "the trophy room's Town map");
        trophyRoomSeen = true;
    }

    // The map once the location's days and shop are done: in the last location the
    // game saved into the first slot first; then back to the town.
    void OnMap(std::vector<ScriptStep>& records, int now) {
        if (campaign && played.size() == 2 && !saved) {
            const int xs[] = {SaveGameX, SlotX, SaveYesX, SlotsCloseX};
            const int ys[] = {MapButtonsY, SlotY, SaveYesY, SlotsCloseY};
            const char* what[] = {"Save game", "the first slot", "the question's Yes", "the slots' Close"};
            ClickAt(records, now, xs[step], ys[step], what[step]);
            saved = step == 4;
            if (saved)
                step = 0;
            return;
        }
        if (step > 0)
            return;
        ClickAt(records, now, TownMapX, MapButtonsY, "the map's Town map");
        if (campaign) {
            won[static_cast<size_t>(location)] = campaign->Won();
            played.push_back(location);
            campaign.reset();
        }
    }

    // The collection shop: every collection it sells bought in turn (the book turns
    // to the next as one is bought), then Play.
    void OnCollectionShop(Kit::AppBase& app, std::vector<ScriptStep>& records, int now) {
        auto* book = Game::ActiveScreenAs<Kit::RecipeShopScreenBase>(app);
        if (Game::AnyDialogShown()) {
            if (buyAsked) {
                ClickAt(records, now, Game::QuestionYesX, Game::QuestionYesY, "the question's Yes");
                boughtOnPage = true;
            }
            buyAsked = false;
            return;
        }
        // A Buy that asked nothing: nothing more to buy.
        if (buyAsked)
            buyingDone = true;
        buyAsked = false;
        Kit::Layer* main = book ? book->GetLayer(L"MainLayer") : nullptr;
        Kit::GUIButton* buy = main ? main->GetButton(L"BuyItem") : nullptr;
        if (!buyingDone && buy && !buy->disabled) {
            ClickAt(records, now, Game::BookBuyX, Game::BookBuyY, "the book's Buy");
            buyAsked = true;
            return;
        }
        if (boughtOnPage) {
            // The collection just bought opened the next one: its page.
            ClickAt(records, now, BookNextX, BookButtonsY, "the book's next page");
            boughtOnPage = false;
            return;
        }
        ClickAt(records, now, Game::ShopPlayX, Game::ShopPlayY, "the shop's Play");
    }

    // The day after the shop: begun, and left through its menu to the main menu.
    void LeaveDay(std::vector<ScriptStep>& records, int now) {
        if (step == 0) {
            ClickAt(records, now, Game::IntroStartX, Game::IntroStartY, "the intro's Start");
        } else if (step == 1) {
            ClickAt(records, now, DayMenuX, DayMenuY, "the day's Menu");
        } else if (step == 2) {
            ClickAt(records, now, DayMainMenuX, DayMainMenuY, "the menu's Main menu");
            menuVisit = MenuVisit::Continue;
        }
    }

    std::unique_ptr<CampaignPlayer> campaign;
    // The location played now, and those played before in order.
    int location = 0;
    std::vector<int> played;
    // The days won when the location's shop was last visited.
    int shopAfterDays = -1;
    std::vector<std::vector<int>> won = std::vector<std::vector<int>>(3);
    std::wstring lastScreen;
    int arrivedAt = 0;
    int nextStep = 0;
    int step = 0;
    bool named = false;
    MenuVisit menuVisit = MenuVisit::NewGame;
    bool buyAsked = false;
    bool boughtOnPage = false;
    bool buyingDone = false;
    bool saved = false;
    bool trophyRoomSeen = false;
    bool loaded = false;
    bool failed = false;
};

// The game as it starts without its logos and title, and without a player: each
// run (a replay runs in a process of its own, or twice in one) starts as a first
// start.
std::unique_ptr<Kit::AppBase> MakeWholeGameApp() {
    return Game::MakeToolGame([] {
        Kit::PlayerManager& players = Kit::PlayerManager::Instance();
        while (!players.HasNoPlayers())
            players.DeleteCurrentPlayer();
    });
}

void AddText(DemoHarness::Fnv& fnv, const std::wstring& text) {
    for (wchar_t c : text)
        fnv.Add(c);
}

// The widget tree, the update count and the active screen, and the player's
// progress: the days earned and the money of each location, the trophies, the town
// map, the collections, the saved slots; and the dialogs shown.
uint64_t StateChecksum(Kit::AppBase& app) {
    DemoHarness::Fnv fnv;
    DemoHarness::AddWidgetTree(fnv, *app.widgetManager);
    fnv.Note("update, screen");
    fnv.Add(app.updateCount);
    AddText(fnv, ActiveScreenName(app));
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    fnv.Note("player, location, day");
    AddText(fnv, players.GetCurrentPlayerName());
    fnv.Add(players.GetCurrentLocationId());
    fnv.Add(players.GetCurrentSublevelId());
    Kit::LevelManager& levels = Kit::LevelManager::Instance();
    for (const CampaignLocation& location : Game::kCampaignLocations) {
        fnv.Note(std::string("days earned, money in cents: ") + location.option);
        for (int day = 1; day <= levels.GetSublevelCount(location.id); ++day)
            if (players.IsSublevelEarned(location.id, day))
                fnv.Add(day);
        fnv.Add(static_cast<int64_t>(players.GetLocationMoney(location.id) * 100.0f + 0.5f));
    }
    fnv.Note("trophies had, new, opened");
    for (const auto& [id, trophy] : Kit::TrophyManager::Instance().GetTrophies())
        if (players.HasTrophy(id))
            fnv.Add(id);
    for (int id : players.GetNewTrophies())
        fnv.Add(id);
    for (int id : players.GetOpenedTrophies())
        fnv.Add(id);
    fnv.Note("town");
    for (const auto& [name, level] : players.GetTownUpgrades()) {
        AddText(fnv, name);
        fnv.Add(level);
    }
    fnv.Note("collections, saved slots");
    for (const std::wstring& key : players.GetCollections())
        AddText(fnv, key);
    fnv.Add(players.GetSavedSlotCount());
    fnv.Note("dialogs shown");
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs())
        if (entry.second->IsShown())
            AddText(fnv, entry.first);
    return fnv.hash;
}

std::string ShownDialogs() {
    std::string shown;
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs())
        if (entry.second->IsShown())
            shown += " " + Kit::AsciiForLog(entry.first);
    return shown;
}

std::string Describe(Kit::AppBase& app) {
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    Kit::LevelManager& levels = Kit::LevelManager::Instance();
    std::string text = "update " + std::to_string(app.updateCount) + ", screen " +
                       Kit::AsciiForLog(ActiveScreenName(app)) + ", player " +
                       Kit::AsciiForLog(players.GetCurrentPlayerName());
    if (players.GetCurrentPlayer()) {
        for (const CampaignLocation& location : Game::kCampaignLocations) {
            char money[64];
            std::snprintf(money, sizeof money, ", %s: money %.2f, days earned", location.option,
                          static_cast<double>(players.GetLocationMoney(location.id)));
            text += money;
            for (int day = 1; day <= levels.GetSublevelCount(location.id); ++day)
                if (players.IsSublevelEarned(location.id, day))
                    text += " " + std::to_string(day);
        }
        text += ", trophies";
        for (const auto& [id, trophy] : Kit::TrophyManager::Instance().GetTrophies())
            if (players.HasTrophy(id))
                text += " " + std::to_string(id);
        text += ", town";
        for (const auto& [name, level] : players.GetTownUpgrades())
            text += " " + Kit::AsciiForLog(name) + "=" + std::to_string(level);
        text += ", saved slots " + std::to_string(players.GetSavedSlotCount());
    }
    return text + ", dialogs:" + ShownDialogs();
}

// Where the whole run ends, as the game shows it: every location's days won in
// order (the first ones, as many as the run wins there, none after them), a
// trophy, a saved slot, the town map with every location revealed. Empty when
// all of it holds; otherwise what does not.
std::string WholeRunEndFault(Kit::AppBase& app) {
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    Kit::LevelManager& levels = Kit::LevelManager::Instance();
    std::string fault;
    for (size_t i = 0; i < 3; ++i) {
        const CampaignLocation& location = Game::kCampaignLocations[i];
        std::string won;
        bool inOrder = true;
        for (int day = 1; day <= levels.GetSublevelCount(location.id); ++day) {
            const bool earned = players.IsSublevelEarned(location.id, day);
            if (earned)
                won += " " + std::to_string(day);
            inOrder = inOrder && earned == (day <= DaysToWin[i]);
        }
        if (!inOrder)
            fault += std::string(fault.empty() ? "" : "; ") + location.option + ": days won" +
                     (won.empty() ? " none" : won) + " where the run wins days 1 to " +
                     std::to_string(DaysToWin[i]);
    }
    auto add = [&fault](bool holds, const char* what) {
        if (!holds)
            fault += std::string(fault.empty() ? "" : "; ") + what;
    };
    add(!players.GetOpenedTrophies().empty() || !players.GetNewTrophies().empty(), "no trophy");
    add(players.GetSavedSlotCount() > 0, "no saved slot");
    add(ActiveScreenName(app) == L"TownScreen", "not on the town map");
    bool revealed = true;
    for (const auto& [name, level] : players.GetTownUpgrades())
        revealed = revealed && level > 0;
    add(revealed, "a location not revealed");
    return fault;
}

// The checks of every day it plays, and at its end WholeRunEndFault.
class WholeRunCheck : public DemoHarness::RunCheck {
public:
    std::string AfterUpdate(Kit::AppBase& app) override { return days->AfterUpdate(app); }
    std::string AtEnd(Kit::AppBase& app) override { return WholeRunEndFault(app); }

private:
    std::unique_ptr<DemoHarness::RunCheck> days = Game::MakeDayChecks();
};

DemoHarness::Program WholeGameProgram() {
    return {MakeWholeGameApp, StateChecksum, Describe, [] { return std::make_unique<WholeRunCheck>(); },
            Game::DescribeSwitchCosts};
}

// Whether the run went the whole way: every day it played won in order, the trophy
// room seen, the game loaded and the town map reached with every location revealed.
bool WentTheWholeWay(Kit::AppBase& app, const WholeGamePlayer& player) {
    bool days = true;
    for (size_t i = 0; days && i < 3; ++i)
        days = static_cast<int>(player.Won()[i].size()) == DaysToWin[i];
    bool revealed = true;
    for (const auto& [name, level] : Kit::PlayerManager::Instance().GetTownUpgrades())
        revealed = revealed && level > 0;
    const bool trophy = !Kit::PlayerManager::Instance().GetOpenedTrophies().empty() ||
                        !Kit::PlayerManager::Instance().GetNewTrophies().empty();
    std::printf(
        "days won in order %s, trophy %s, trophy room %s, loaded %s, town map %s, every location %s\n",
        days ? "yes" : "no", trophy ? "yes" : "no", player.TrophyRoomSeen() ? "yes" : "no",
        player.Loaded() ? "yes" : "no", ActiveScreenName(app) == L"TownScreen" ? "yes" : "no",
        revealed ? "revealed" : "not revealed");
    return !player.Failed() && days && trophy && player.TrophyRoomSeen() && player.Loaded() &&
           ActiveScreenName(app) == L"TownScreen" && revealed;
}

DemoHarness::Player PlayerOf(const std::shared_ptr<WholeGamePlayer>& player) {
    return [player](Kit::AppBase& app, std::vector<ScriptStep>& records) {
        return player->AddRecords(app, records);
    };
}

// Records the run; exit code 0 when it went the whole way.
int Record(const std::string& out) {
    auto player = std::make_shared<WholeGamePlayer>();
    const DemoHarness::Program program = WholeGameProgram();
    bool whole = false;
    const bool held =
        DemoHarness::RunPlayer(program, PlayerOf(player), MaxUpdates, out, [&](Kit::AppBase& app) {
            std::printf("%s\n", Describe(app).c_str());
            std::printf("live run %s\n", DemoHarness::Hex(StateChecksum(app)).c_str());
            whole = WentTheWholeWay(app, *player);
        });
    return whole && held ? 0 : 1;
}

int Trace(int toUpdate) {
    auto player = std::make_shared<WholeGamePlayer>();
    return DemoHarness::Trace(
        WholeGameProgram(), PlayerOf(player), toUpdate,
        [](Kit::AppBase& app) { return Kit::AsciiForLog(ActiveScreenName(app)) + ShownDialogs(); },
        [&player](Kit::AppBase& app) { WentTheWholeWay(app, *player); });
}

int Usage() {
    std::fprintf(stderr, "usage: kit_wholegame record <out.dmo>\n"
                         "       kit_wholegame replay [--once] <file.dmo> <reference>\n"
                         "       kit_wholegame --trace [--to N]\n"
                         "       kit_wholegame --png <out.png> --at N\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "record" && argc == 3)
        return Record(argv[2]);
    if (mode == "replay" && argc == 4)
        return DemoHarness::Replay(WholeGameProgram(), argv[2], argv[3]);
    if (mode == "replay" && argc == 5 && std::string(argv[2]) == "--once")
        return DemoHarness::Replay(WholeGameProgram(), argv[3], argv[4], 1);
    if (mode == "--trace" && (argc == 2 || (argc == 4 && std::string(argv[2]) == "--to")))
        return Trace(argc == 4 ? std::atoi(argv[3]) : MaxUpdates);
    if (mode == "--png" && argc == 5 && std::string(argv[3]) == "--at")
        return DemoHarness::WritePicture(WholeGameProgram(), PlayerOf(std::make_shared<WholeGamePlayer>()),
                                         std::atoi(argv[4]), argv[2]);
    return Usage();
}
