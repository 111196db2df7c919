#include "common/CampaignPlayer.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Program/GameProgram.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/BookShop/BookShopScreens.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Screens/Screen.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"
#include "Game/Screens/Town/ProgressScreen.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"
#include "Platform/WindowMessages.h"
#include "common/BakeryPlayer.h"
#include "common/FashionDay.h"
#include "common/GameTool.h"
#include "common/PizzaDay.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <algorithm>
#include <cstdio>

namespace Game {

using namespace Platform;
using DemoHarness::Click;
using DemoHarness::ScriptStep;

const wchar_t* const kCampaignPlayerName = L"Zo\u00eb";

const CampaignLocation kCampaignLocations[3] = {
    {"bakery", 0, L"Bakery", L"BakeryShopScreen"},
    {"pizza", 1, L"PizzaShop", L"PizzaShopScreen"},
    {"boutique", 2, L"FashionShop", L"CollectionShopScreen"},
};

namespace {

// After the accounts showed, the wait before their Continue is clicked again.
constexpr int ContinueAgainAfter = 1000;
// After the town map is reached, the end of the run.
constexpr int TownStay = 200;
// After the intro's Start, the updates within which the intro has gone.
constexpr int IntroSettles = 400;

// What a bakery player owns from the first day on: its four pieces.
const Kit::EquipmentMap kBakeryFirstPieces = {
    {0, L"Fridge2"}, {1, L"Mixer"}, {2, L"Oven"}, {3, L"DisplayStand"}};

// A player who has seen the town and has the location revealed, on the first day
// to play: a new one on day 1, else one who has won the days before it (with the
// bakery's first pieces recorded on each).
void PreparePlayer(const CampaignLocation& location, int firstDay, float money) {
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    // A first day past the location's last counts on from its first again.
    if (const int days = Kit::LevelManager::Instance().GetSublevelCount(location.id); days > 0)
        firstDay = (std::max(firstDay, 1) - 1) % days + 1;
    while (!players.HasNoPlayers())
        players.DeleteCurrentPlayer();
    players.CreatePlayer(kCampaignPlayerName);
    players.SetTownUpgrades({{L"Bakery", 2},
                             {L"FashionShop", location.id == 2 ? 2 : 0},
                             {L"PizzaShop", location.id == 1 ? 2 : 0}});
    players.SetCurrentLocationId(location.id);
    for (int day = 1; day < firstDay; ++day) {
        players.SetCurrentSublevelId(day);
        players.BeginSublevelRecord(players.GetLocationMoney(-1));
        if (location.id == 0)
            players.SetScreenEquipment(kBakeryFirstPieces);
        players.SetSublevelResult(location.id, day, 40, 40, false);
    }
    players.SetCurrentSublevelId(firstDay);
    players.SetLocationMoney(players.GetLocationMoney(-1) + money);
}

} // namespace

// The day's player of the location: its records for this update, the update its
// accounts were shown at (-1 before) and whether the day's goal was reached.
struct CampaignPlayer::DayPlayer {
    std::function<void(Kit::AppBase&, std::vector<ScriptStep>&)> addRecords;
    std::function<int()> outroAt;
    std::function<bool()> goalReached;
};

namespace {

// A cursor shop's day is won when its goal is reached and what the day asked of the
// player was met (a break taken, the order hint seen).
bool MetTheDaysParts(const ShopDayPlayer& player) {
    return player.MetTheDaysParts();
}
bool MetTheDaysParts(const BakeryDayPlayer&) {
    return true;
}

template <class T> std::unique_ptr<CampaignPlayer::DayPlayer> MakeDayPlayer(int fromUpdate) {
    auto player = std::make_shared<T>(fromUpdate);
    return std::unique_ptr<CampaignPlayer::DayPlayer>(new CampaignPlayer::DayPlayer{
        [player](Kit::AppBase& app, std::vector<ScriptStep>& records) { player->AddRecords(app, records); },
        [player] { return player->OutroAt(); },
        [player] { return player->GoalReached() && MetTheDaysParts(*player); }});
}

} // namespace

bool DialogShown(const wchar_t* dialog) {
    Kit::GUIDialog* found = Kit::DialogsManager::Instance().GetDialog(dialog);
    return found && found->IsShown();
}

namespace {

bool IntroShown() {
    return DialogShown(L"IntroDialog") || DialogShown(L"IntroDialog1");
}

bool WonAccountsShown() {
    return DialogShown(L"SuccessDialog") || DialogShown(L"SuccessDialog1");
}

// The day's intro has been started: the day runs, or its lesson holds play back
// until the lesson lets it start.
bool DayBegun() {
    const Kit::PlayingScreen* playing = Kit::CurrentPlayingScreen();
    if (!playing)
        return false;
    const Kit::PlayingDay& day = playing->Day();
    return day.GetPhase() == Kit::PlayingDay::Phase::Running ||
           (day.GetPhase() == Kit::PlayingDay::Phase::Intro && day.tutorialActive && !IntroShown());
}

} // namespace

bool AnyDialogShown() {
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs())
        if (entry.second->IsShown())
            return true;
    return false;
}

bool ShownDialogButton(std::initializer_list<const wchar_t*> names, int& x, int& y) {
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs()) {
        if (!entry.second->IsShown())
            continue;
        for (const wchar_t* name : names)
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

bool CardClose(int& x, int& y) {
    return ShownDialogButton({L"trophy_close", L"attract_close"}, x, y);
}

std::unique_ptr<Kit::AppBase> MakeCampaignGame(const CampaignLocation& location, int firstDay, float money) {
    std::unique_ptr<Kit::GameApp> app =
        MakeToolGame([&location, firstDay, money] { PreparePlayer(location, firstDay, money); });
    LoadScreenOnMainMenu(*app, {L"ProgressScreen", location.name, L"Continue"});
    return app;
}

std::unique_ptr<Kit::AppBase> MakeGameFromItsSave() {
    return MakeToolGame();
}

std::string DescribeCampaign(Kit::AppBase& app, const CampaignLocation& location) {
    std::string text = "update " + std::to_string(app.updateCount) + ", screen " +
                       Kit::NarrowString(ActiveScreenName(app)) + ", day " +
                       std::to_string(Kit::PlayerManager::Instance().GetCurrentSublevelId());
    if (const std::shared_ptr<Kit::Player>& player = Kit::PlayerManager::Instance().GetCurrentPlayer()) {
        char money[64];
        std::snprintf(money, sizeof money, ", money %.2f, days earned",
                      static_cast<double>(player->GetLocationMoney(location.id)));
        text += ", player " + Kit::NarrowString(player->GetName()) + money;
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

CampaignPlayer::CampaignPlayer(const CampaignLocation& location, int dayLimit, int firstDay, bool replay)
    : location(location), dayLimit(dayLimit), firstDay(firstDay), replay(replay) {}

CampaignPlayer::~CampaignPlayer() = default;

bool CampaignPlayer::AddRecords(Kit::AppBase& app, std::vector<ScriptStep>& records) {
    const int now = app.updateCount;
    const std::wstring screen = ActiveScreenName(app);
    if (screen != lastScreen) {
        lastScreen = screen;
        arrivedAt = now;
        // A day is over once its screen has gone, whether or not its accounts
        // were seen: a careless hand may have answered them before the day's
        // player looked, and a day kept would take every later update.
        day.reset();
        // The last day asked for is stored by its accounts' Continue: the run ends
        // as its screen goes.
        if (Finished())
            return false;
        repairAsked.clear();
        bookBuyAsked = false;
        std::printf("update %d: %s\n", now, Kit::NarrowString(screen).c_str());
    }
    // A day whose accounts were shown is over too when a day begins on its screen:
    // between the campaign's moves another hand went on to the next day, or played
    // the same one again, and came back to a screen of the same name.
    if (day && day->outroAt() >= 0 && DayBegun())
        day.reset();
    // A day in play whose screen shows its intro again, well after the intro's
    // Start began it, was begun afresh by another hand: its intro is a new day's.
    if (day && day->outroAt() < 0 && now > dayFrom + IntroSettles && IntroShown())
        day.reset();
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
    } else if (screen == L"ProgressScreen" && replay && LimitReached()) {
        PickReplay(app, records, now);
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
        // A replay not won ends on its accounts, which have no Continue (they offer
        // the day again or the main menu): the day's checks have seen them up.
        if (replayed && !replayWon)
            return false;
        // The accounts still up (a card took the first click): Continue again.
        ClickAt(records, now, ContinueX, ContinueY, "the accounts' Continue");
    } else if (screen == location.name && !day && WonAccountsShown()) {
        // A won day's accounts up before this player came: the day was another
        // player's, whose Continue a dialog over the accounts took.
        ClickAt(records, now, ContinueX, ContinueY, "the accounts' Continue");
    } else if (screen == location.name && IntroShown()) {
        ClickAt(records, now, IntroStartX, IntroStartY, "the intro's Start");
        StartDay(now + 4);
    } else if (screen == location.name && !day && DayBegun()) {
        // A day begun by another hand (its intro's Start clicked) is played from here.
        StartDay(now);
    }
    return true;
}

bool CampaignPlayer::AllWon() const {
    const int asked = days - firstDay + 1;
    return days > 0 && static_cast<int>(won.size()) == (dayLimit > 0 ? std::min(dayLimit, asked) : asked) &&
           (!replay || replayed);
}

bool CampaignPlayer::LimitReached() const {
    return dayLimit > 0 && static_cast<int>(won.size()) >= dayLimit;
}

// The movie the movie screen plays now (a chain plays its movies in place).
void CampaignPlayer::NoteMovie(Kit::AppBase& app) {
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

void CampaignPlayer::ClickAt(std::vector<ScriptStep>& records, int now, int x, int y, const char* what) {
    std::printf("update %d: click on %s at %d,%d\n", now, what, x, y);
    const std::vector<ScriptStep> click = Click(now, x, y);
    records.insert(records.end(), click.begin(), click.end());
    nextStep = now + Pause;
}

// The shop between two days: what the next day needs (in the bakery's shop a
// broken piece repaired, as the day of the broken oven asks), in a book shop the
// item the book opens on when it can be bought; then Play.
void CampaignPlayer::VisitShop(Kit::AppBase& app, std::vector<ScriptStep>& records, int now) {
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
            // The Buy asked for a component or a collection: its question. On an
            // equipment page (where a careless tap may have left the book) it
            // opens the piece's dialog instead, whose Yes is elsewhere: closed.
            int x = 0, y = 0;
            if (!DialogShown(L"ConfirmBuyRecipe") && ShownDialogButton({L"close"}, x, y))
                ClickAt(records, now, x, y, "the dialog's close");
            else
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

void CampaignPlayer::ClickMiddle(std::vector<ScriptStep>& records, int now, const Kit::Widget& widget,
                                 const char* what) {
    const Kit::Point at = widget.GetAbsPos();
    ClickAt(records, now, at.x + widget.width / 2, at.y + widget.height / 2, what);
}

void CampaignPlayer::StartDay(int from) {
    dayFrom = from;
    currentDay = Kit::LevelManager::Instance().GetCurrentSublevelId();
    days = Kit::LevelManager::Instance().GetSublevelCount(location.id);
    day = location.id == 0   ? MakeDayPlayer<BakeryDayPlayer>(from)
          : location.id == 1 ? MakeDayPlayer<PizzaDayPlayer>(from)
                             : MakeDayPlayer<FashionDayPlayer>(from);
}

// Whether the day was won, the next in order; a replay goes on either way.
bool CampaignPlayer::EndDay(Kit::AppBase& app) {
    const bool goal = day->goalReached();
    std::printf("update %d: %s %d of %d %s\n", app.updateCount, replaying ? "the replay of day" : "day",
                currentDay, days, goal ? "won" : "not won");
    if (replaying) {
        replayed = true;
        replayWon = goal;
        return true;
    }
    if (!goal || currentDay != firstDay + static_cast<int>(won.size()))
        return false;
    won.push_back(currentDay);
    return true;
}

// On the map after the last day asked for: that day's icon, then the question's
// Replay.
bool CampaignPlayer::PickReplay(Kit::AppBase& app, std::vector<ScriptStep>& records, int now) {
    if (replaying)
        return false;
    if (const Kit::GUIDialog* question = Kit::DialogsManager::Instance().GetDialog(L"ConfirmReplaySublevel");
        question && question->IsShown()) {
        const Kit::Control* yes = question->GetControl(L"yes");
        if (!yes || !yes->widget)
            return false;
        ClickMiddle(records, now, *yes->widget, "the question's Replay");
        replaying = true;
        return true;
    }
    Kit::ManagedScreen* active = static_cast<Kit::GameApp&>(app).Screens().GetActiveScreen();
    const auto* map = dynamic_cast<const Kit::ProgressScreen*>(active ? active->GetScreen() : nullptr);
    if (!map || won.empty())
        return false;
    for (const auto& icon : map->DayIcons())
        if (icon && icon->day == won.back() && !icon->descText.empty()) {
            ClickAt(records, now, icon->GetX() + icon->GetWidth() / 2, icon->GetY() + icon->GetHeight() / 2,
                    "the last day's icon");
            return true;
        }
    return false;
}

} // namespace Game
