// A day in the pizza shop, played in the game itself by a player of its own: the
// game starts on the sample data, the developer console loads the pizza shop
// ("load_screen(PizzaShop)"), the intro's Start button opens the day, the player
// gives the customers the menu, builds each ordered pizza in the oven at the
// customer's place from the bowls, hands over the drinks and collects the money;
// the clock runs out, the accounts are shown and "Continue" stores the day.
//
//   kit_pizzademo --play [--day N]               the player's day (1 by default); exit code 0 when
//                                                customers were served and the goal is reached
//   kit_pizzademo --abandon [--day N]            a player who lays each ordered pizza's dough in its
//                                                oven and leaves it: exit code 0 when the day is lost
//                                                with the day's checks held
//   kit_pizzademo --click-ovens [--day N]        the first player, who also clicks each baking oven
//                                                (its mouth, its coaster's picture, its door's frame)
//                                                empty-handed: exit code 0 when the day is won with
//                                                the day's checks held
//   kit_pizzademo record-play <out.dmo> [--day N] the player's day recorded
//   kit_pizzademo replay [dayN] <file.dmo> <reference>
//                                                replay it headless twice against the checksum
//   kit_pizzademo window <file.dmo> [dayN]       the recorded day in a window (screenshot.sh)
//   kit_pizzademo --png <out.png> [--day N] [--at N]
//                                                the player's day headless, its frame at update N
//                                                (by default the day in full swing)
//   kit_pizzademo record town <out.dmo>          the run from the town map recorded: a returning
//                                                player (who won the bakery's first day) continues
//                                                from the main menu, goes from the bakery's map to
//                                                the town map and into the pizza shop, plays and
//                                                wins its first day, visits the component shop
//                                                from its map (buys what the book offers) and plays
//                                                the second day to its accounts; before Continue, the
//                                                main menu's High scores (eleven, on two pages)
//   kit_pizzademo replay town <file.dmo> <reference>
//   kit_pizzademo --png town <out.png> --at N   a frame of that run
//   kit_pizzademo --trace town [--to N]          that run headless, a line whenever the screen or
//                                                the dialogs shown change
//
// Run from the repository root (where Data/ is).
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerManager.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Program/GameProgram.h"
#include "Game/Progress/HighScores.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/BookShop/BookShopScreens.h"
#include "Game/Screens/Play/FPSGameScreen.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"
#include "Platform/Folders.h"
#include "Platform/WindowMessages.h"
#include "common/DayChecks.h"
#include "common/DemoHarness.h"
#include "common/GameTool.h"
#include "common/PizzaDay.h"
#include "common/TownMapPoints.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Game::ActiveScreen;
using Game::ActiveScreenName;

using DemoHarness::ScriptStep;

// The longest day with its intro and outro.
constexpr int kMaxPlayedUpdates = 30000;
// After the outro shows, the end of the player's run.
constexpr int kAfterOutro = 800;
// The picture of the day in play.
constexpr int kPictureUpdate = 4200;
constexpr int kOutroPictureDelay = 200;
constexpr int kIntroStartAt = Game::ShopDayDemo::kIntroStartAt;
Game::ShopDayDemo pizzaShop(1, L"PizzaShop", "pizza shop");

std::unique_ptr<Kit::AppBase> MakePizzaApp() {
    return Game::MakePizzaDayGame(pizzaShop.day);
}

DemoHarness::Program PizzaProgram() {
    return {MakePizzaApp, [](Kit::AppBase& app) { return pizzaShop.StateChecksum(app); },
            [](Kit::AppBase& app) { return pizzaShop.Describe(app); }, Game::MakeDayChecks};
}

// The start (the console loads the shop, the intro's Start), then the player's
// clicks; the run goes on up to some time after the outro.
DemoHarness::Player DayPlayer(const std::shared_ptr<Game::PizzaDayPlayer>& day) {
    const DemoHarness::Player script = DemoHarness::Scripted(pizzaShop.StartScript());
    return [script, day](Kit::AppBase& app, std::vector<ScriptStep>& records) {
        script(app, records);
        const bool outroShown = day->OutroAt() >= 0;
        day->AddRecords(app, records);
        if (!outroShown && day->OutroAt() >= 0)
            std::printf("%s\n", pizzaShop.Describe(app).c_str());
        return day->OutroAt() < 0 || app.updateCount < day->OutroAt() + kAfterOutro;
    };
}

// The start (the console loads the shop, the intro's Start), then the player up to
// the outro, whose Continue it clicks; the day must end with customers served,
// their money booked, its goal reached and the day earned. With a path the run is
// recorded there as a demo. Exit code.
int PlayDay(const std::string& recordTo) {
    auto day = std::make_shared<Game::PizzaDayPlayer>(kIntroStartAt + 1);
    const DemoHarness::Player player = DayPlayer(day);
    bool won = false;
    uint64_t checksum = 0;
    const bool held = DemoHarness::RunPlayer(
        PizzaProgram(), player, kMaxPlayedUpdates, recordTo,
        [&](Kit::AppBase& app) {
            std::printf("%s\n", pizzaShop.Describe(app).c_str());
            won = day->GoalReached() && pizzaShop.DayEarned() && day->MetTheDaysParts();
            checksum = pizzaShop.StateChecksum(app);
        },
        DemoHarness::Painting::NowAndThen);
    if (!recordTo.empty())
        std::printf("live run %s\n", DemoHarness::Hex(checksum).c_str());
    std::printf("the day's goal %s\n", won ? "is reached" : "is not reached");
    if (!held)
        return 1;
    return won ? 0 : 1;
}

// The day of a player who lays the dough of every ordered pizza in its
// customer's oven and leaves it there: every customer leaves angry, and the
// day's checks see each dough go with its customer. Exit code 0 when the run
// held to the accounts and the goal was missed.
int AbandonDay() {
    auto day = std::make_shared<Game::PizzaDayPlayer>(kIntroStartAt + 1, true);
    bool lost = false;
    const bool held = DemoHarness::RunPlayer(
        PizzaProgram(), DayPlayer(day), kMaxPlayedUpdates, "",
        [&](Kit::AppBase& app) {
            std::printf("%s\n", pizzaShop.Describe(app).c_str());
            lost = day->OutroAt() >= 0 && !day->GoalReached();
        },
        DemoHarness::Painting::NowAndThen);
    std::printf("the day %s\n", lost ? "is lost, every pizza abandoned" : "did not end lost");
    return held && lost ? 0 : 1;
}

// The day of a player who also clicks each oven while it bakes: the oven keeps its
// pizza, which its customer takes when it is done, and the day is won as the
// first player's. Exit code 0 when the run held to the accounts and the goal was
// reached.
int ClickOvensDay() {
    auto day = std::make_shared<Game::PizzaDayPlayer>(kIntroStartAt + 1, false, true);
    bool won = false;
    const bool held = DemoHarness::RunPlayer(
        PizzaProgram(), DayPlayer(day), kMaxPlayedUpdates, "",
        [&](Kit::AppBase& app) {
            std::printf("%s\n", pizzaShop.Describe(app).c_str());
            won = day->GoalReached() && pizzaShop.DayEarned();
        },
        DemoHarness::Painting::NowAndThen);
    std::printf("the day's goal %s\n", won ? "is reached" : "is not reached");
    return held && won ? 0 : 1;
}

// The recorded day in a window: "shot day" while the day is played and "shot
// outro" once the accounts are shown, each followed by a pause in which the
// window keeps that frame (tools/demos/pizzademo/screenshot.sh takes it).
int PlayInWindow(const std::string& file) {
    int outroAt = -1;
    bool dayShot = false;
    bool outroShot = false;
    auto shot = [](const char* what) {
        std::printf("shot %s\n", what);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    };
    return DemoHarness::PlayInWindow(PizzaProgram(), file, [&](Kit::AppBase& app) {
        const Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen();
        if (!screen)
            return;
        if (!dayShot && app.updateCount >= kPictureUpdate &&
            screen->Day().GetPhase() == Kit::PlayingDay::Phase::Running) {
            dayShot = true;
            shot("day");
        }
        if (outroAt < 0 && screen->Day().GetPhase() == Kit::PlayingDay::Phase::Outro)
            outroAt = app.updateCount;
        if (!outroShot && outroAt >= 0 && app.updateCount >= outroAt + kOutroPictureDelay) {
            outroShot = true;
            shot("outro");
        }
    });
}

// "--png <out.png> [--day N] [--at N]": the player's day up to the update.
int WriteDayPicture(int argc, char** argv) {
    int at = kPictureUpdate;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--day")
            pizzaShop.day = std::atoi(argv[i + 1]);
        else if (option == "--at")
            at = std::atoi(argv[i + 1]);
        else
            return 2;
    }
    if (argc % 2 == 0 || pizzaShop.day < 1 || at < 1)
        return 2;
    return DemoHarness::WritePicture(
        PizzaProgram(), DayPlayer(std::make_shared<Game::PizzaDayPlayer>(kIntroStartAt + 1)), at, argv[2]);
}

// --- The run from the town map ----------------------------------------------------------------

using DemoHarness::Click;
using namespace Platform;

constexpr int kPizzaLevel = 1;

// The returning player's save, written where the game reads it before the game's
// start-up reads it, by a player manager of the tool's own (as kit_savefile writes
// one): she won the bakery's first day, which opened the pizza shop, and stands on
// the bakery's second.
void WriteReturningPlayerSave(const Kit::GameConfig& config) {
    Kit::HSDB scores;
    Kit::PlayerManager saves(scores);
    Kit::SaveFileSettings settings;
    settings.debug = config.saveDebug;
    settings.rootFolder = Platform::UserDataFolder();
    settings.folder = Kit::NarrowString(config.savePath);
    settings.fileName = Kit::NarrowString(config.saveFile);
    saves.SetSaveFileSettings(settings);
    saves.CreatePlayer(L"Zo\u00eb");
    saves.SetTownUpgrades({{L"Bakery", 2}, {L"FashionShop", 0}, {L"PizzaShop", 2}});
    saves.SetSublevelResult(0, 1, 120, 140, false);
    saves.SetCurrentLocationId(0);
    saves.SetCurrentSublevelId(2);
    // The high scores of this computer: eleven players who finished the game
    // before (a page of ten and one more), on a day of their own.
    scores.SetDateSource([] { return Kit::CalendarDate{12, 5, 2026}; });
    const wchar_t* const earlier[] = {L"Ada", L"Bruno", L"Cleo", L"Dev",  L"Elif", L"Femi",
                                      L"Gus", L"Hana",  L"Ivo",  L"June", L"Kit"};
    int points = 2900;
    for (const wchar_t* name : earlier) {
        scores.AddLocalCareerScore(name, points);
        points -= 170;
    }
    if (!saves.SavePlayers())
        std::fprintf(stderr, "kit_pizzademo: the returning player's save was not written\n");
}

std::unique_ptr<Kit::AppBase> MakeTownApp() {
    std::unique_ptr<Kit::GameApp> app = Game::MakeToolGame();
    Kit::GameApp* game = app.get();
    app->Startup().Add(Kit::StartupStep::SaveSlots, [game] { WriteReturningPlayerSave(game->Config()); });
    return app;
}

std::string ShownDialogs() {
    std::string shown;
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs())
        if (entry.second->IsShown())
            shown += " " + Kit::NarrowString(entry.first);
    return shown;
}

bool Shown(const wchar_t* dialog) {
    Kit::GUIDialog* found = Kit::DialogsManager::Instance().GetDialog(dialog);
    return found && found->IsShown();
}

// The middle of a named button of a dialog shown; false when none has it.
bool ShownButton(std::initializer_list<const wchar_t*> names, int& x, int& y) {
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs()) {
        if (!entry.second->IsShown())
            continue;
        for (const wchar_t* name : names)
            if (Kit::GUIButton* button = entry.second->GetButton(name)) {
                const Kit::Point at = button->GetAbsPos();
                x = at.x + button->width / 2;
                y = at.y + button->height / 2;
                return true;
            }
    }
    return false;
}

// Where the run clicks (the game's 1024 x 768 window).
constexpr int kMenuX = 512, kMenuY = 276;             // the main menu's Play, then Continue
constexpr int kHighScoresY = 438;                     // the play menu's High scores
constexpr int kScoresNextX = 704, kScoresNextY = 526; // the high-score dialog's next page
constexpr int kScoresCloseY = 582;                    // and its Close
constexpr int kTownMapX = 120, kTownMapY = 738;       // a progress map's Town map
constexpr int kMapPlayX = 904, kMapPlayY = 738;       // a progress map's Play
constexpr int kShopPlayX = 904, kShopPlayY = 728;     // the component shop's Play
constexpr int kBookBuyX = 660, kBookBuyY = 728;       // the book's Buy
constexpr int kQuestionYesX = 432, kQuestionYesY = 432;
constexpr int kIntroStartX = 512, kIntroStartY = 514;

// The pause before each click between days, so that every screen has come in and
// its dialogs have opened.
constexpr int kPause = 120;
// The run ends that long after the second day's accounts came up (before their
// Continue), with the pizza shop's screen still there.
constexpr int kSecondDayOutroStay = 200;
constexpr int kTownRunUpdates = 60000;

// The run's player: one step at a time, each waiting for the one before to take
// effect (a screen's arrival, a dialog opening or closing); the days are played by
// the pizza player.
class TownRunPlayer {
public:
    bool AddRecords(Kit::AppBase& app, std::vector<ScriptStep>& records) {
        const int now = app.updateCount;
        const std::wstring screen = ActiveScreenName(app);
        if (screen != lastScreen) {
            lastScreen = screen;
            arrivedAt = now;
            steps = 0;
            if (day && day->OutroAt() >= 0)
                day.reset();
            std::printf("update %d: %s%s\n", now, Kit::NarrowString(screen).c_str(), ShownDialogs().c_str());
        }
        int x = 0;
        int y = 0;
        if (day) {
            // A card that comes up during the day (a trophy earned) is closed.
            if (day->OutroAt() < 0 && records.empty() && now >= nextStep &&
                ShownButton({L"trophy_close", L"attract_close"}, x, y)) {
                ClickAt(records, now, x, y, "the card's close");
                return true;
            }
            day->AddRecords(app, records);
            if (daysPlayed == 2 && day->OutroAt() >= 0)
                return now < day->OutroAt() + kSecondDayOutroStay;
            return true;
        }
        if (!records.empty() || now < arrivedAt + kPause || now < nextStep)
            return true;
        if (ShownButton({L"trophy_close", L"attract_close"}, x, y)) {
            ClickAt(records, now, x, y, "the card's close");
        } else if (screen == L"MainMenu" && steps < 5) {
            // Play, the high scores (their second page, Close), Continue.
            const int xs[] = {kMenuX, kMenuX, kScoresNextX, kMenuX, kMenuX};
            const int ys[] = {kMenuY, kHighScoresY, kScoresNextY, kScoresCloseY, kMenuY};
            const char* what[] = {"Play", "High scores", "the high scores' next page",
                                  "the high scores' Close", "Continue"};
            if (Shown(L"HighScoreDialog"))
                PrintScoreRows();
            ClickAt(records, now, xs[steps], ys[steps], what[steps]);
        } else if (screen == L"ProgressScreen" && steps == 0) {
            if (Kit::LevelManager::Instance().GetCurrentLevelId() == kPizzaLevel)
                ClickAt(records, now, kMapPlayX, kMapPlayY, "the map's Play");
            else
                ClickAt(records, now, kTownMapX, kTownMapY, "the map's Town map");
        } else if (screen == L"TownScreen" && steps < 3) {
            const Game::TownPoint at[] = {Game::kTownBuildings[kPizzaLevel], Game::kTownPlay, Game::kTownYes};
            const char* what[] = {"the pizza shop", "the play dialog's Play", "the question's Yes"};
            ClickAt(records, now, at[steps].x, at[steps].y, what[steps]);
        } else if (screen == L"PizzaShopScreen") {
            VisitShop(app, records, now);
        } else if (screen == L"PizzaShop" && (Shown(L"IntroDialog") || Shown(L"IntroDialog1"))) {
            ClickAt(records, now, kIntroStartX, kIntroStartY, "the intro's Start");
            day = std::make_unique<Game::PizzaDayPlayer>(now + 4);
            ++daysPlayed;
        }
        return true;
    }

private:
    static void PrintScoreRows() {
        Kit::GUIDialog* dialog = Kit::DialogsManager::Instance().GetDialog(L"HighScoreDialog");
        for (int row = 0; dialog && row < Kit::HSDB::kRowsPerPage; ++row)
            if (auto* label = dialog->GetControlWidget<Kit::GUILabel>(L"hspos_" + std::to_wstring(row)))
                if (!label->GetText().empty())
                    std::printf("  high score row %d: %s\n", row, Kit::AsciiForLog(label->GetText()).c_str());
    }

    void ClickAt(std::vector<ScriptStep>& records, int now, int x, int y, const char* what) {
        std::printf("update %d: click on %s at %d,%d\n", now, what, x, y);
        const std::vector<ScriptStep> click = Click(now, x, y);
        records.insert(records.end(), click.begin(), click.end());
        nextStep = now + kPause;
        ++steps;
    }

    // The component shop: the component the book opens on when it can be bought
    // (through the question's Yes), then Play.
    void VisitShop(Kit::AppBase& app, std::vector<ScriptStep>& records, int now) {
        auto* book = dynamic_cast<Kit::RecipeShopScreenBase*>(ActiveScreen(app));
        bool dialogShown = !ShownDialogs().empty();
        if (book && dialogShown && bookBuyAsked && !bookBought) {
            bookBought = true;
            ClickAt(records, now, kQuestionYesX, kQuestionYesY, "the question's Yes");
            return;
        }
        Kit::Layer* main = book ? book->GetLayer(L"MainLayer") : nullptr;
        Kit::GUIButton* buy = main ? main->GetButton(L"BuyItem") : nullptr;
        if (!bookBuyAsked && buy && !buy->disabled) {
            bookBuyAsked = true;
            ClickAt(records, now, kBookBuyX, kBookBuyY, "the book's Buy");
            return;
        }
        if (!dialogShown && !shopLeft) {
            shopLeft = true;
            ClickAt(records, now, kShopPlayX, kShopPlayY, "the shop's Play");
        }
    }

    std::unique_ptr<Game::PizzaDayPlayer> day;
    int daysPlayed = 0;
    std::wstring lastScreen;
    int arrivedAt = 0;
    int nextStep = 0;
    int steps = 0;
    bool bookBuyAsked = false;
    bool bookBought = false;
    bool shopLeft = false;
};

DemoHarness::Player TownRun() {
    auto player = std::make_shared<TownRunPlayer>();
    return [player](Kit::AppBase& app, std::vector<ScriptStep>& records) {
        return player->AddRecords(app, records);
    };
}

// The pizza day's state (the widget tree, the update count, the day's phase, cash
// and balance, the player's money and days earned), the active screen and the
// dialogs shown, the customers (there, served, lost), the food on the cursor and
// the components the player has for the second day.
uint64_t TownChecksum(Kit::AppBase& app) {
    const uint64_t day = pizzaShop.StateChecksum(app);
    DemoHarness::Fnv fnv;
    fnv.Note("the checksum of the widget tree, the pizza day and the player's progress above");
    fnv.Add(static_cast<int64_t>(day));
    fnv.Note("the active screen, the dialogs shown");
    for (wchar_t c : ActiveScreenName(app))
        fnv.Add(c);
    for (char c : ShownDialogs())
        fnv.Add(c);
    if (const Kit::CustomerManager* customers = Kit::CurrentCustomerManager()) {
        fnv.Note("customers there, served, lost");
        fnv.Add(static_cast<int64_t>(customers->GetCustomerCount()));
        fnv.Add(customers->GetServedCount());
        fnv.Add(customers->GetLostCount());
    }
    if (auto* shop = dynamic_cast<Kit::FPSGameScreen*>(ActiveScreen(app))) {
        fnv.Note("the food on the cursor");
        for (wchar_t c : shop->IsHoldingFood() ? shop->GetHeldFood()->GetName() : std::wstring(L"-"))
            fnv.Add(c);
    }
    fnv.Note("the second day's components");
    for (const std::wstring& id : Kit::PlayerManager::Instance().GetBoughtComponentsData(kPizzaLevel, 2))
        for (wchar_t c : id)
            fnv.Add(c);
    return fnv.hash;
}

std::string DescribeTown(Kit::AppBase& app) {
    std::string text = pizzaShop.Describe(app) + ", day 2 components:";
    for (const std::wstring& id : Kit::PlayerManager::Instance().GetBoughtComponentsData(kPizzaLevel, 2))
        text += " " + Kit::NarrowString(id);
    if (auto* shop = dynamic_cast<Kit::FPSGameScreen*>(ActiveScreen(app)))
        text += shop->IsHoldingFood() ? ", holding " + Kit::NarrowString(shop->GetHeldFood()->GetName())
                                      : ", holding nothing";
    return text + ", dialogs:" + ShownDialogs();
}

DemoHarness::Program TownProgram() {
    return {MakeTownApp, TownChecksum, DescribeTown, Game::MakeDayChecks};
}

int TraceTown(int toUpdate) {
    return DemoHarness::Trace(TownProgram(), TownRun(), toUpdate, [](Kit::AppBase& app) {
        const Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen();
        return Kit::NarrowString(ActiveScreenName(app)) + ShownDialogs() +
               (screen ? std::string(" ") + Kit::PlayingDay::PhaseName(screen->Day().GetPhase()) : "");
    });
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--play" && pizzaShop.ParseDayOption(argc, argv, 2))
        return PlayDay("");
    if (mode == "--abandon" && pizzaShop.ParseDayOption(argc, argv, 2))
        return AbandonDay();
    if (mode == "--click-ovens" && pizzaShop.ParseDayOption(argc, argv, 2))
        return ClickOvensDay();
    if (mode == "record-play" && argc >= 3 && pizzaShop.ParseDayOption(argc, argv, 3))
        return PlayDay(argv[2]);
    if (mode == "record" && argc == 4 && std::string(argv[2]) == "town")
        return DemoHarness::Record(TownProgram(), TownRun(), argv[3], kTownRunUpdates);
    if (mode == "replay" && argc == 5 && std::string(argv[2]) == "town")
        return DemoHarness::Replay(TownProgram(), argv[3], argv[4]);
    if (mode == "--png" && argc == 6 && std::string(argv[2]) == "town" && std::string(argv[4]) == "--at")
        return DemoHarness::WritePicture(TownProgram(), TownRun(), std::atoi(argv[5]), argv[3]);
    if (mode == "--trace" && argc >= 3 && std::string(argv[2]) == "town")
        return TraceTown(argc == 5 && std::string(argv[3]) == "--to" ? std::atoi(argv[4]) : kTownRunUpdates);
    if (mode == "replay" && argc == 4)
        return DemoHarness::Replay(PizzaProgram(), argv[2], argv[3]);
    if (mode == "replay" && argc == 5 && pizzaShop.ParseDay(argv[2]))
        return DemoHarness::Replay(PizzaProgram(), argv[3], argv[4]);
    if (mode == "window" && (argc == 3 || (argc == 4 && pizzaShop.ParseDay(argv[3]))))
        return PlayInWindow(argv[2]);
    if (mode == "--png" && argc >= 3) {
        const int code = WriteDayPicture(argc, argv);
        if (code != 2)
            return code;
    }
    std::fprintf(stderr,
                 "usage: kit_pizzademo --play [--day N] | --abandon [--day N] | --click-ovens [--day N] |\n"
                 "       record-play <out.dmo> [--day N] |\n"
                 "       replay [dayN] <file.dmo> <reference> | window <file.dmo> [dayN] |\n"
                 "       --png <out.png> [--day N] [--at N] | record town <out.dmo> |\n"
                 "       replay town <file.dmo> <reference> | --trace town [--to N]\n");
    return 2;
}
