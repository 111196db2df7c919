// Every day of a location played in order in the game itself, headless, the way a
// player meets them: a new player on the location's progress map; Play, the shop
// between two days (a purchase when one is offered, then its Play), the day's
// intro and the day played to a win by the location's player, its accounts'
// Continue back to the map, and so on up to the last day, whose Continue plays the
// location's movie (skipped with Escape) and ends on the town map. The cards the
// maps show (trophies earned, shops unlocked) are closed on the way.
//
//   kit_campaign --play bakery|pizza|boutique [--days N]
//                      exit code 0 when every day of the location was won and the run
//                      came to the town map (after the ending, for the location whose
//                      last day ends the game); with --days, when the first N days
//                      were won in order (the run ends after the Nth day's accounts)
//
// Run from the repository root (where Data/ is).
#include "Game/Program/GameProgram.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/BookShop/BookShopScreens.h"
#include "Game/Screens/Screen.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"
#include "Platform/WindowMessages.h"
#include "common/BakeryPlayer.h"
#include "common/DemoHarness.h"
#include "common/FashionDay.h"
#include "common/GameTool.h"
#include "common/PizzaDay.h"
#include "libCore/CommandListener.h"
#include "libCore/CommandString.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Game::ActiveScreenName;

using namespace Platform;
using DemoHarness::Click;
using DemoHarness::ScriptStep;

// A location of the level definitions and how its days are played.
struct Location {
    const char* option;
    int id;
    const wchar_t* name;
    const wchar_t* shop;
};

const Location kLocations[] = {
    {"bakery", 0, L"Bakery", L"BakeryShopScreen"},
    {"pizza", 1, L"PizzaShop", L"PizzaShopScreen"},
    {"boutique", 2, L"FashionShop", L"CollectionShopScreen"},
};

// The day's player of the location: its records for this update, the update its
// accounts were shown at (-1 before) and whether the day's goal was reached.
struct DayPlayer {
    std::function<void(Kit::AppBase&, std::vector<ScriptStep>&)> addRecords;
    std::function<int()> outroAt;
    std::function<bool()> goalReached;
};

template <class T> DayPlayer MakeDayPlayer(int fromUpdate) {
    auto player = std::make_shared<T>(fromUpdate);
    return {
        [player](Kit::AppBase& app, std::vector<ScriptStep>& records) { player->AddRecords(app, records); },
        [player] { return player->OutroAt(); }, [player] { return player->GoalReached(); }};
}

// The places clicked: the progress map's and the shops' Play, the day intro's
// Start and the accounts' Continue, the book shop's Buy and its question's Yes.
constexpr int MapPlayX = 904, MapPlayY = 738;
constexpr int ShopPlayX = 904, ShopPlayY = 728;
constexpr int IntroStartX = 512, IntroStartY = 514;
constexpr int ContinueX = 512, ContinueY = 548;
constexpr int BookBuyX = 660, BookBuyY = 728;
constexpr int QuestionYesX = 432, QuestionYesY = 432;

// The pause before each click of the screens between days, so that every screen
// has come in and its dialogs have opened.
constexpr int Pause = 120;
// After the accounts showed, the wait before their Continue is clicked again.
constexpr int ContinueAgainAfter = 1000;
// After the town map is reached, the end of the run.
constexpr int TownStay = 200;
// Every day with its intro and outro, the shops and the movies.
constexpr int MaxUpdates = 400000;

// A new player who has seen the town and has the location revealed, on its first day.
void PreparePlayer(const Location& location) {
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    while (!players.HasNoPlayers())
        players.DeleteCurrentPlayer();
    players.CreatePlayer(L"Zo\u00eb");
    players.SetTownUpgrades({{L"Bakery", 2},
                             {L"FashionShop", location.id == 2 ? 2 : 0},
                             {L"PizzaShop", location.id == 1 ? 2 : 0}});
    players.SetCurrentLocationId(location.id);
    players.SetCurrentSublevelId(1);
}

// Asks for the location's progress map once the main menu is up (as the town map would).
class ScreenRequest : public Kit::Widget {
public:
    ScreenRequest(Kit::CSceneManager& screens, std::wstring location)
        : screens(screens), location(std::move(location)) {
        Resize(0, 0, 0, 0);
    }
    void Update() override {
        Kit::ManagedScreen* active = screens.GetActiveScreen();
        if (asked || !active || active->Name() != L"MainMenu")
            return;
        Kit::CommandListener::Instance().PostCommand(
            Kit::MakeCommandText(L"load_screen", {L"ProgressScreen", location, L"Continue"}));
        asked = true;
    }

private:
    Kit::CSceneManager& screens;
    std::wstring location;
    bool asked = false;
};

std::unique_ptr<Kit::AppBase> MakeCampaignApp(const Location& location) {
    Game::ProgramOptions options;
    options.startScreens = false;
    std::unique_ptr<Kit::GameApp> app = Game::MakeGameApp(options);
    app->logProgress = false;
    app->Startup().Add(Kit::StartupStep::Progress, [&location] { PreparePlayer(location); });
    Game::AddToolWidget(*app, [&location](Kit::GameApp& game) {
        return std::make_unique<ScreenRequest>(game.Screens(), location.name);
    });
    return app;
}

bool Shown(const wchar_t* dialog) {
    Kit::GUIDialog* found = Kit::DialogsManager::Instance().GetDialog(dialog);
    return found && found->IsShown();
}

bool AnyDialogShown() {
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs())
        if (entry.second->IsShown())
            return true;
    return false;
}

// The middle of the close button of a card shown by a map or a shop (a trophy
// earned, a shop unlocked); false when none is shown.
bool CardClose(int& x, int& y) {
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs()) {
        if (!entry.second->IsShown())
            continue;
        for (const wchar_t* name : {L"trophy_close", L"attract_close"})
            if (Kit::GUIButton* button = entry.second->GetButton(name)) {
                const Kit::Point at = button->GetAbsPos();
                const Kit::Rect area = button->GetRect();
                x = at.x + area.width / 2;
                y = at.y + area.height / 2;
                return true;
            }
    }
    return false;
}

// The campaign's player: one step at a time, each waiting for the one before to
// take effect (a screen's arrival, a dialog opening or closing).
class CampaignPlayer {
public:
    CampaignPlayer(const Location& location, int dayLimit) : location(location), dayLimit(dayLimit) {}

    bool AddRecords(Kit::AppBase& app, std::vector<ScriptStep>& records) {
        const int now = app.updateCount;
        const std::wstring screen = ActiveScreenName(app);
        if (screen != lastScreen) {
            lastScreen = screen;
            arrivedAt = now;
            // A day whose accounts were shown is over once its screen has gone.
            if (day && day->outroAt() >= 0)
                day.reset();
            // The last day asked for is stored by its accounts' Continue: the run ends
            // as its screen goes.
            if (LimitReached())
                return false;
            repairAsked.clear();
            bookBuyAsked = false;
            std::printf("update %d: %s\n", now, Kit::NarrowString(screen).c_str());
        }
        int x = 0;
        int y = 0;
        if (day && day->outroAt() < 0) {
            // A card that comes up during the day (a trophy earned) holds the day
            // until it is closed.
            if (records.empty() && now >= nextStep && CardClose(x, y)) {
                ClickAt(records, now, x, y, "the card's close");
                return true;
            }
            day->addRecords(app, records);
            // A day lost ends the run: the campaign has failed.
            return day->outroAt() < 0 || EndDay(app);
        }
        if (day)
            day->addRecords(app, records); // the accounts' Continue
        if (screen == L"MovieLauncher")
            NoteMovie(app);
        if (screen == L"TownScreen")
            return now < arrivedAt + TownStay;
        if (!records.empty() || now < arrivedAt + Pause || now < nextStep)
            return true;
        if (CardClose(x, y)) {
            ClickAt(records, now, x, y, "the card's close");
        } else if (screen == L"ProgressScreen") {
            ClickAt(records, now, MapPlayX, MapPlayY, "the map's Play");
        } else if (screen == location.shop) {
            VisitShop(app, records, now);
        } else if (screen == L"MovieLauncher") {
            records.push_back({now, WM_KEYDOWN, VK_ESCAPE, 0, 0});
            records.push_back({now + 2, WM_KEYUP, VK_ESCAPE, 0, 0});
            nextStep = now + Pause;
        } else if (screen == location.name && day && day->outroAt() >= 0 &&
                   now > day->outroAt() + ContinueAgainAfter) {
            // The accounts still up (a card took the first click): Continue again.
            ClickAt(records, now, ContinueX, ContinueY, "the accounts' Continue");
        } else if (screen == location.name && (Shown(L"IntroDialog") || Shown(L"IntroDialog1"))) {
            ClickAt(records, now, IntroStartX, IntroStartY, "the intro's Start");
            StartDay(now + 4);
        }
        return true;
    }

    // Every day of the location won, in order.
    bool AllWon() const {
        return days > 0 && static_cast<int>(won.size()) == (dayLimit > 0 ? std::min(dayLimit, days) : days);
    }
    bool LimitReached() const { return dayLimit > 0 && static_cast<int>(won.size()) >= dayLimit; }
    int Days() const { return days; }
    const std::vector<int>& Won() const { return won; }
    // The movies played, "group/movie" lower-cased, in order.
    const std::vector<std::wstring>& Movies() const { return movies; }

private:
    // The movie the movie screen plays now (a chain plays its movies in place).
    void NoteMovie(Kit::AppBase& app) {
        Kit::ManagedScreen* active = static_cast<Kit::GameApp&>(app).Screens().GetActiveScreen();
        const Kit::Screen* launcher = active ? active->GetScreen() : nullptr;
        if (!launcher || launcher->arguments.size() < 3)
            return;
        const std::wstring movie =
            Kit::LowerCaseCopyW(launcher->arguments[1]) + L"/" + Kit::LowerCaseCopyW(launcher->arguments[2]);
        if (movies.empty() || movies.back() != movie) {
            movies.push_back(movie);
            std::printf("update %d: the movie %s\n", app.updateCount, Kit::NarrowString(movie).c_str());
        }
    }

    void ClickAt(std::vector<ScriptStep>& records, int now, int x, int y, const char* what) {
        std::printf("update %d: click on %s at %d,%d\n", now, what, x, y);
        const std::vector<ScriptStep> click = Click(now, x, y);
        records.insert(records.end(), click.begin(), click.end());
        nextStep = now + Pause;
    }

    // The shop between two days: what the next day needs (in the bakery's shop a
    // broken piece repaired, as the day of the broken oven asks), in a book shop
    // the item the book opens on when it can be bought; then Play.
    void VisitShop(Kit::AppBase& app, std::vector<ScriptStep>& records, int now) {
        Kit::ManagedScreen* active = static_cast<Kit::GameApp&>(app).Screens().GetActiveScreen();
        Kit::Screen* screen = active ? active->GetScreen() : nullptr;
        if (auto* shop = dynamic_cast<Kit::BakeryShopScreen*>(screen)) {
            if (shop->IsDialogOpen()) {
                // The repair when it can be paid, else the way out.
                const Kit::GUIDialog* open = Kit::DialogsManager::Instance().GetDialog(shop->OpenDialog());
                for (const wchar_t* name : {L"repair_upgrade", L"close"}) {
                    const Kit::Control* control = open ? open->GetControl(name) : nullptr;
                    if (control && control->widget && !control->widget->disabled) {
                        ClickMiddle(records, now, *control->widget, Kit::NarrowString(name).c_str());
                        return;
                    }
                }
            }
            for (const auto& [key, item] : shop->Items())
                if (item && item->state == Kit::ShopRules::ItemState::Broken && !repairAsked.count(key)) {
                    repairAsked.insert(key);
                    ClickAt(records, now, item->GetX() + item->GetWidth() / 2,
                            item->GetY() + item->GetHeight() / 2, "a broken piece");
                    return;
                }
        } else if (auto* book = dynamic_cast<Kit::RecipeShopScreenBase*>(screen)) {
            if (AnyDialogShown() && bookBuyAsked) {
                ClickAt(records, now, QuestionYesX, QuestionYesY, "the question's Yes");
                return;
            }
            Kit::Layer* main = book->GetLayer(L"MainLayer");
            Kit::GUIButton* buy = main ? main->GetButton(L"BuyItem") : nullptr;
            if (!bookBuyAsked && buy && !buy->disabled) {
                bookBuyAsked = true;
                ClickAt(records, now, BookBuyX, BookBuyY, "the book's Buy");
                return;
            }
        }
        if (!AnyDialogShown())
            ClickAt(records, now, ShopPlayX, ShopPlayY, "the shop's Play");
    }

    void ClickMiddle(std::vector<ScriptStep>& records, int now, const Kit::Widget& widget, const char* what) {
        const Kit::Point at = widget.GetAbsPos();
        ClickAt(records, now, at.x + widget.width / 2, at.y + widget.height / 2, what);
    }

    void StartDay(int from) {
        currentDay = Kit::LevelManager::Instance().GetCurrentSublevelId();
        days = Kit::LevelManager::Instance().GetSublevelCount(location.id);
        day = std::make_unique<DayPlayer>(location.id == 0   ? MakeDayPlayer<Game::BakeryDayPlayer>(from)
                                          : location.id == 1 ? MakeDayPlayer<Game::PizzaDayPlayer>(from)
                                                             : MakeDayPlayer<Game::FashionDayPlayer>(from));
    }

    // Whether the day was won, the next in order.
    bool EndDay(Kit::AppBase& app) {
        const bool goal = day->goalReached();
        std::printf("update %d: day %d of %d %s\n", app.updateCount, currentDay, days,
                    goal ? "won" : "not won");
        if (!goal || currentDay != static_cast<int>(won.size()) + 1)
            return false;
        won.push_back(currentDay);
        return true;
    }

    const Location& location;
    int dayLimit;
    std::unique_ptr<DayPlayer> day;
    std::wstring lastScreen;
    int arrivedAt = 0;
    int nextStep = 0;
    std::set<int> repairAsked;
    bool bookBuyAsked = false;
    int currentDay = 0;
    int days = 0;
    std::vector<int> won;
    std::vector<std::wstring> movies;
};

std::string Describe(Kit::AppBase& app, const Location& location) {
    std::string text =
        "update " + std::to_string(app.updateCount) + ", screen " + Kit::NarrowString(ActiveScreenName(app));
    if (const std::shared_ptr<Kit::Player>& player = Kit::PlayerManager::Instance().GetCurrentPlayer()) {
        char money[64];
        std::snprintf(money, sizeof money, ", money %.2f, days earned",
                      static_cast<double>(player->GetLocationMoney(location.id)));
        text += money;
        const int days = Kit::LevelManager::Instance().GetSublevelCount(location.id);
        for (int d = 1; d <= days; ++d)
            if (player->IsSublevelEarned(location.id, d))
                text += " " + std::to_string(d);
    }
    text += ", dialogs shown:";
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs())
        if (entry.second->IsShown())
            text += " " + Kit::NarrowString(entry.first);
    return text;
}

// Plays the location's days; exit code.
int Play(const Location& location, int dayLimit) {
    DemoHarness::Program program{[&location] { return MakeCampaignApp(location); }, nullptr,
                                 [&location](Kit::AppBase& app) { return Describe(app, location); }};
    CampaignPlayer player(location, dayLimit);
    const DemoHarness::Player steps = [&player](Kit::AppBase& app, std::vector<ScriptStep>& records) {
        return player.AddRecords(app, records);
    };
    bool ended = false;
    bool earned = false;
    bool endsGame = false;
    DemoHarness::RunPlayer(program, steps, MaxUpdates, "", [&](Kit::AppBase& app) {
        std::printf("%s\n", Describe(app, location).c_str());
        ended = ActiveScreenName(app) == L"TownScreen";
        endsGame = location.id == Kit::LevelManager::Instance().GetEndingLevelId();
        earned = true;
        const std::shared_ptr<Kit::Player>& progress = Kit::PlayerManager::Instance().GetCurrentPlayer();
        for (int d = 1; d <= static_cast<int>(player.Won().size()); ++d)
            earned = earned && progress && progress->IsSublevelEarned(location.id, d);
    });
    // The last day of the last location ends the game: its ending is the last movie
    // of the run; no other location's last day plays it.
    const std::vector<std::wstring>& movies = player.Movies();
    const bool ending = !movies.empty() && movies.back() == L"main/outro";
    const bool movieRight = player.LimitReached() || ending == endsGame;
    if (!movieRight)
        std::printf("%s: the ending %s\n", location.option, endsGame ? "was not played" : "was played");
    const bool ok = player.AllWon() && earned && (ended || player.LimitReached()) && movieRight;
    std::printf("%s: %zu of %d days won in order%s\n", location.option, player.Won().size(), player.Days(),
                ended ? ", then the town map" : ", the town map not reached");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool limited = argc == 5 && std::string(argv[3]) == "--days" && std::atoi(argv[4]) > 0;
    if ((argc == 3 || limited) && std::string(argv[1]) == "--play")
        for (const Location& location : kLocations)
            if (location.option == std::string(argv[2]))
                return Play(location, limited ? std::atoi(argv[4]) : 0);
    std::fprintf(stderr, "usage: kit_campaign --play bakery|pizza|boutique [--days N]\n");
    return 2;
}
