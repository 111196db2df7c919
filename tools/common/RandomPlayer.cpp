#include "common/RandomPlayer.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/BookShop/BookShopScreens.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Screens/PowerUps/CustomClock.h"
#include "Game/Screens/Screen.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"
#include "Game/Screens/Town/ProgressScreen.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"
#include "Platform/WindowMessages.h"
#include "common/AnswerChecks.h"
#include "common/DayChecks.h"
#include "common/GameTool.h"
#include "common/TownChecks.h"
#include "common/TownMapPoints.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUICheckbox.h"
#include "libCore/controls/GUIEdit.h"
#include "libCore/controls/GUISlider.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <rapidcheck/state/gen/Commands.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <ostream>
#include <sstream>

namespace Game {

using DemoHarness::ScriptStep;
using namespace Platform;

namespace {

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
// The updates a click takes (the button goes up three updates after the move),
// and a little more for what it starts.
constexpr int ClickUpdates = 6;
// After the last move, the updates the checks still watch.
constexpr int Tail = 600;
// A run that has not reached the location's map by then has failed to start.
constexpr int StartLimit = 20000;
// The campaign's player clicking one point over and over is stuck, what it waits
// for not coming: StuckClicks of its last RecentClicks on the same point (the
// other few on what came meanwhile, a customer greeted). A stretch of Repeated
// clicks or more on one point in a row is counted in the figures.
constexpr size_t RecentClicks = 100;
constexpr size_t StuckClicks = 90;
constexpr long Repeated = 20;
// The random player standing idle: this many updates of its Play moves (the
// campaign's player going on) with no move taking effect. Honest play takes
// effect within a few hundred updates on the screens between days (each step
// waits CampaignPlayer::Pause for the one before), and a day with a clock moves
// every second by itself; the slowest honest stretch is a relaxed day between
// two payments, its customers coming, ordering and waiting for what the
// campaign's player makes them. The long runs' longest honest stretch is in the
// guide (docs/testing.md); the limit stands well above it, and below the 9,282
// updates the campaign's player stood on the map over a day it had kept.
constexpr long IdleLimit = 5000;

// The main menu's Players.
constexpr int MenuPlayersX = 512, MenuPlayersY = 330;
// Where the main menu is clicked on the way back to the location (its Play and
// then its Continue, one place) and the trophy room's Town map; the town map's
// places are those of TownMapPoints.h.
constexpr int MenuPlayX = 512, MenuPlayY = 276;
constexpr int TrophiesTownX = 512, TrophiesTownY = 720;

struct Area {
    int x, y, width, height;
    bool bookItem = false; // an item of a book shop's page
};

bool OnScreen(const Area& area) {
    return area.width > 0 && area.height > 0 && area.x < ScreenWidth && area.y < ScreenHeight &&
           area.x + area.width > 0 && area.y + area.height > 0;
}

// What a move that takes effect changes, as text: the screen, the dialogs shown,
// the location's cash, and on a day its phase, its accounts and its clock. A
// click on a control counts by what it changes: one that changes none of these
// (a drag let go on the map's Play, which stays) has taken no effect.
std::string WhatMovesChange(Kit::AppBase& app, const CampaignLocation& location) {
    std::wstring seen = ActiveScreenName(app);
    // The fader's veil is no dialog: Escape on a screen with no menu to open
    // brings it and takes it away, and nothing else.
    for (const auto& [name, dialog] : Kit::DialogsManager::Instance().GetDialogs())
        if (dialog && dialog->IsShown() && name != L"GameFader")
            seen += L"|" + name;
    std::string text = Kit::NarrowString(seen);
    if (Kit::PlayerManager::Instance().GetCurrentPlayer())
        text += "|cash " + std::to_string(Kit::PlayerManager::Instance().GetLocationMoney(location.id));
    if (const Kit::PlayingScreen* playing = Kit::CurrentPlayingScreen()) {
        const Kit::PlayingDay& day = playing->Day();
        text += "|day " + std::string(Kit::PlayingDay::PhaseName(day.GetPhase())) + " " +
                std::to_string(day.GetCash()) + " " + std::to_string(day.Bookings().size());
        if (playing->clock)
            text += " clock " + std::to_string(playing->clock->GetStepsLeft());
    }
    return text;
}

// What the mouse can take on the screen as it is, in a fixed order: the scene's
// objects, the trays of the day's pieces and the controls (buttons, check boxes,
// sliders, text boxes); while a dialog is up only the controls (the dialog's, and
// what stays clickable above it).
std::vector<Area> Things(Kit::AppBase& app) {
    std::vector<Area> things;
    const bool dialogUp = AnyDialogShown();
    if (Kit::Screen* screen = ActiveScreen(app); screen && !dialogUp) {
        std::deque<Kit::ImageObjectRef> objects;
        screen->sceneObjects.CollectObjects(objects);
        for (const Kit::ImageObjectRef& object : objects)
            if (object && object->IsVisible())
                things.push_back({object->GetX(), object->GetY(), object->GetWidth(), object->GetHeight()});
        if (Kit::CurrentPlayingScreen())
            for (const Kit::EquipmentRef& piece : Kit::EquipmentManager::Instance().GetEquipment())
                if (piece)
                    for (const auto& [index, tray] : piece->GetFoodTrays())
                        if (tray) {
                            const Kit::Rect& area = tray->GetRect();
                            things.push_back(
                                {piece->GetX() + area.x, piece->GetY() + area.y, area.width, area.height});
                        }
        // A book shop's items on the page it shows (a tap selects one; the Buy
        // button then trades it).
        if (auto* shop = dynamic_cast<Kit::RecipeShopScreenBase*>(screen))
            if (const Kit::RecipePage* page = shop->Book().GetCurrentPage())
                for (const Kit::RecipeContainerRef& item : page->GetItems())
                    if (item) {
                        const Kit::Rect& bounds = item->GetBounds();
                        things.push_back({item->GetLeftPos().x + bounds.x, item->GetLeftPos().y + bounds.y,
                                          bounds.width, bounds.height, true});
                    }
    }
    for (const Kit::Widget* widget : app.widgetManager->children)
        if ((dynamic_cast<const Kit::GUIButton*>(widget) || dynamic_cast<const Kit::GUICheckbox*>(widget) ||
             dynamic_cast<const Kit::GUISlider*>(widget) || dynamic_cast<const Kit::GUIEdit*>(widget)) &&
            widget->visible && !widget->disabled) {
            const Kit::Point at = widget->GetAbsPos();
            things.push_back({at.x, at.y, widget->width, widget->height});
        }
    things.erase(std::remove_if(things.begin(), things.end(), [](const Area& a) { return !OnScreen(a); }),
                 things.end());
    return things;
}

// A point of the thing (its middle moved by dx, dy hundredths of its half size),
// held on the screen; false when the screen shows nothing to take.
bool PointOf(Kit::AppBase& app, int thing, int dx, int dy, int& x, int& y, bool* bookItem = nullptr) {
    const std::vector<Area> things = Things(app);
    if (things.empty())
        return false;
    const Area& area = things[static_cast<size_t>(thing) % things.size()];
    if (bookItem)
        *bookItem = area.bookItem;
    x = std::clamp(area.x + area.width / 2 + area.width * dx / 200, 0, ScreenWidth - 1);
    y = std::clamp(area.y + area.height / 2 + area.height * dy / 200, 0, ScreenHeight - 1);
    return true;
}

// The dialogs the campaign's player answers itself: the day's intro and
// accounts, the town's way to a location, the shop's own (the repair, the book's
// buy) and the cards (their close).
bool CampaignsOwn(const std::wstring& name, const Kit::GUIDialog& dialog, bool inShop) {
    static const wchar_t* const own[] = {L"IntroDialog",    L"IntroDialog1", L"SuccessDialog",
                                         L"SuccessDialog1", L"PlayDialog",   L"ConfirmPlayCompleted"};
    for (const wchar_t* ownName : own)
        if (name == ownName)
            return true;
    if (dialog.GetControl(L"trophy_close") || dialog.GetControl(L"attract_close"))
        return true;
    return inShop && (name.find(L"EquipmentDialog") != std::wstring::npos || name == L"ConfirmBuyRecipe");
}

// The middle of the way out of a modal dialog that a careless move left up and
// the campaign's player does not answer (the day's menu, the options, the exit
// question, the save slots, a new player's name asked for, a lost day's card):
// its Resume, Cancel, Close, No, OK, Back or Restart.
bool DialogClose(Kit::AppBase& app, int& x, int& y, bool inShop = false) {
    for (Kit::GUIDialog* dialog : DialogsTakingTheMouse(app)) {
        if (!dialog->IsModal())
            continue;
        if (CampaignsOwn(dialog->GetName(), *dialog, inShop))
            return false;
        for (const wchar_t* way : {L"resume", L"cancel", L"close", L"no", L"ok", L"back", L"restart"})
            for (const auto& control : dialog->GetControls())
                if (control && control->widget && control->widget->visible &&
                    Kit::LowerCaseCopyW(control->name) == way) {
                    const Kit::Point at = control->widget->GetAbsPos();
                    x = at.x + control->widget->width / 2;
                    y = at.y + control->widget->height / 2;
                    return true;
                }
    }
    return false;
}

void Add(std::vector<ScriptStep>& records, const std::vector<ScriptStep>& more) {
    records.insert(records.end(), more.begin(), more.end());
}

// The keys a careless player presses, as a fixed case writes them; the function
// keys from F2 (F1 is the developer's console) as VK_F1 plus their number less one.
const struct {
    int key;
    const char* name;
} kKeyNames[] = {{VK_ESCAPE, "Platform::VK_ESCAPE"}, {VK_RETURN, "Platform::VK_RETURN"},
                 {VK_SPACE, "Platform::VK_SPACE"},   {VK_TAB, "Platform::VK_TAB"},
                 {VK_BACK, "Platform::VK_BACK"},     {VK_DELETE, "Platform::VK_DELETE"},
                 {VK_INSERT, "Platform::VK_INSERT"}, {VK_LEFT, "Platform::VK_LEFT"},
                 {VK_RIGHT, "Platform::VK_RIGHT"},   {VK_UP, "Platform::VK_UP"},
                 {VK_DOWN, "Platform::VK_DOWN"},     {VK_HOME, "Platform::VK_HOME"},
                 {VK_END, "Platform::VK_END"},       {VK_PRIOR, "Platform::VK_PRIOR"},
                 {VK_NEXT, "Platform::VK_NEXT"}};

std::string KeyName(int key) {
    for (const auto& named : kKeyNames)
        if (named.key == key)
            return named.name;
    if (key > VK_F1 && key <= VK_F12)
        return "Platform::VK_F1 + " + std::to_string(key - VK_F1);
    return std::to_string(key);
}

} // namespace

// Where the run is and what it went through; the moves' player.
class RandomRun {
public:
    RandomRun(const CampaignLocation& location, const Moves& moves) : location(location), moves(moves) {}

    bool AddRecords(Kit::AppBase& app, std::vector<ScriptStep>& records);
    // The campaign's player, the main menu's and the town map's way back to the location.
    void GoOn(Kit::AppBase& app, std::vector<ScriptStep>& records);

    bool Started() const { return started; }
    // Why the run stopped by itself (the campaign's player stuck); empty when it did not.
    const std::string& Fault() const { return fault; }
    // At the end of a game (the run's, or one the player ended): the last
    // stretch of clicks counted.
    void End(int now) {
        EndStretch(now);
        updatesBefore += now;
    }
    // The game started again from its save: the move under way ended with the
    // game, and the new one begins on its first screen.
    void Restarted() {
        ++figures.restarts;
        moveEnds = 0;
        arrivedAt = 0;
        nextClick = 0;
        lastScreen.clear();
        campaign.reset();
        stretchX = stretchY = -1;
        recentClicks.clear();
        idleSeen.clear();
        idleUpdates = 0;
        idleCountedAt = -1;
    }
    // The move under way (its number from 1 and how it reads), if any.
    std::string MoveUnderWay() const {
        if (!active)
            return "before the first move";
        std::ostringstream text;
        text << "during move " << next << " of " << moves.size() << ", ";
        active->show(text);
        return text.str();
    }

    const CampaignLocation& location;
    RandomFigures figures;

private:
    // The moves' records of this update.
    bool NextRecords(Kit::AppBase& app, std::vector<ScriptStep>& records);
    void NoteScreen(Kit::AppBase& app);
    // After this update's records: whether a move took effect, against the
    // random player standing idle while the campaign's player goes on.
    void WatchIdle(Kit::AppBase& app);
    // The campaign's clicks of this update, against the stretch of clicks on one point.
    void NoteCampaignClicks(Kit::AppBase& app, const std::vector<ScriptStep>& records, size_t from);
    void EndStretch(int now);
    // In a shop, before the campaign's player goes on: a trade tried; false
    // once it is done.
    bool ShopErrand(Kit::AppBase& app, std::vector<ScriptStep>& records);
    // On the map of a location whose every day is won: a day picked in turn and
    // played again (the question's Replay); false elsewhere.
    bool ReplayWhenComplete(Kit::AppBase& app, std::vector<ScriptStep>& records);

    const Moves& moves;
    size_t next = 0;
    const Move* active = nullptr;
    int moveEnds = -1;
    bool started = false;
    std::unique_ptr<CampaignPlayer> campaign;
    std::wstring lastScreen;
    int arrivedAt = 0;
    int nextClick = 0;
    bool outroSeen = false;
    int shopErrands = 0;
    int errandStep = 0;
    int replays = 0;
    // The updates of the games before this one (the game started again).
    long updatesBefore = 0;
    // The campaign's clicks on one point in a row: where, how many, since when.
    int stretchX = -1, stretchY = -1;
    long stretchClicks = 0;
    int stretchSince = 0;
    std::string stretchWhere;
    std::deque<std::pair<int, int>> recentClicks;
    // What moves change, as last seen; the updates the campaign's player went on
    // since the last move took effect, and when that was; the update counted
    // last.
    std::string idleSeen;
    long idleUpdates = 0;
    int idleSince = 0;
    int idleCountedAt = -1;
    std::string fault;
};

void RandomRun::NoteScreen(Kit::AppBase& app) {
    const std::wstring screen = ActiveScreenName(app);
    if (screen == lastScreen)
        return;
    if (screen == location.shop)
        ++figures.shopVisits;
    errandStep = 0;
    lastScreen = screen;
    arrivedAt = app.updateCount;
    if (screen == L"MainMenu" || screen == L"TownScreen")
        campaign.reset(); // the day it played, if any, is over
}

bool RandomRun::AddRecords(Kit::AppBase& app, std::vector<ScriptStep>& records) {
    const bool more = NextRecords(app, records);
    if (started && fault.empty())
        WatchIdle(app);
    return more;
}

void RandomRun::WatchIdle(Kit::AppBase& app) {
    const int now = app.updateCount;
    const std::string seen = WhatMovesChange(app, location);
    const bool effect = seen != idleSeen;
    idleSeen = seen;
    if (effect) {
        idleUpdates = 0;
        idleSince = now;
        return;
    }
    // The other moves may leave the game alone (a wait, a tap beside everything);
    // the campaign's player, going on, may not for long. An update is counted
    // once, however often the run is asked for its records in it.
    if (!active || !active->GoesOn() || now >= moveEnds || idleCountedAt == now)
        return;
    idleCountedAt = now;
    figures.longestIdle = std::max(figures.longestIdle, ++idleUpdates);
    if (idleUpdates >= IdleLimit && !Things(app).empty())
        fault = "the random player has gone on for " + std::to_string(idleUpdates) +
                " updates of its Play moves since update " + std::to_string(idleSince) +
                " with no move taking effect (no screen came, no dialog came or went, the cash and the "
                "day stood still)";
}

bool RandomRun::NextRecords(Kit::AppBase& app, std::vector<ScriptStep>& records) {
    NoteScreen(app);
    figures.updates = updatesBefore + app.updateCount;
    if (const Kit::PlayingScreen* playing = Kit::CurrentPlayingScreen();
        playing && playing->Day().GetPhase() == Kit::PlayingDay::Phase::Outro && !outroSeen) {
        outroSeen = true;
        ++figures.days;
    } else if (!playing || playing->Day().GetPhase() != Kit::PlayingDay::Phase::Outro) {
        outroSeen = false;
    }
    if (!started) {
        // The moves begin on the location's map, once it has come in.
        started = lastScreen == L"ProgressScreen" && app.updateCount >= arrivedAt + CampaignPlayer::Pause;
        return app.updateCount < StartLimit;
    }
    if (!fault.empty())
        return false;
    if (app.updateCount < moveEnds) {
        if (active)
            active->Go(app, *this, records);
        return true;
    }
    // One hand on the mouse: the next move waits for the last one's clicks to end
    // (the campaign's player may have begun one as its stretch ended).
    if (!records.empty())
        return true;
    if (next == moves.size())
        return app.updateCount < moveEnds + Tail;
    active = moves[next++].get();
    ++figures.moves;
    if (std::getenv("KIT_RANDOM_VERBOSE"))
        std::fprintf(stderr, "update %d: %s\n", app.updateCount, MoveUnderWay().c_str());
    moveEnds = app.updateCount + active->Start(app, *this, records);
    return true;
}

// On the main menu, when a second player a careless move made (or picked) is
// the current one: the players' list, the run's player in it, and back. False
// while the run's player is the current one and the list is closed.
bool BackToTheRunsPlayer(Kit::AppBase& app, int& x, int& y) {
    Kit::Screen* menu = ActiveScreen(app);
    Kit::Layer* list = menu ? menu->GetLayer(L"Player") : nullptr;
    // The list is open while its Back is in the widget tree (a hidden layer
    // takes its controls out).
    const Kit::GUIButton* back = list ? list->GetButton(L"Back") : nullptr;
    const bool listOpen = back && back->visible && back->manager;
    if (Kit::PlayerManager::Instance().GetCurrentPlayerName() == kCampaignPlayerName) {
        if (!listOpen)
            return false;
        const Kit::Point at = back->GetAbsPos();
        x = at.x + back->width / 2;
        y = at.y + back->height / 2;
        return true;
    }
    if (!listOpen) {
        x = MenuPlayersX, y = MenuPlayersY;
        return true;
    }
    for (const auto& control : list->GetControls())
        if (const auto* entry = control ? control->WidgetAs<Kit::GUIButton>() : nullptr;
            entry && entry->visible && entry->manager && entry->label == kCampaignPlayerName) {
            const Kit::Point at = entry->GetAbsPos();
            x = at.x + entry->width / 2;
            y = at.y + entry->height / 2;
            return true;
        }
    return false;
}

void RandomRun::GoOn(Kit::AppBase& app, std::vector<ScriptStep>& records) {
    const int now = app.updateCount;
    const std::wstring& screen = lastScreen;
    const bool menuOrTown = screen == L"MainMenu" || screen == L"TownScreen" || screen == L"TrophyRoom";
    if (!menuOrTown) {
        if (ShopErrand(app, records))
            return;
        // A dialog a careless move left up is closed first, as a player going on
        // would: the campaign's player knows only its own.
        if (ReplayWhenComplete(app, records))
            return;
        if (int x = 0, y = 0; DialogClose(app, x, y, screen == location.shop)) {
            if (records.empty() && now >= nextClick) {
                const size_t before = records.size();
                Add(records, DemoHarness::Click(now, x, y));
                nextClick = now + CampaignPlayer::Pause;
                NoteCampaignClicks(app, records, before);
            }
            return;
        }
        if (!campaign)
            campaign = std::make_unique<CampaignPlayer>(location, 0);
        // A campaign player that has ended (a day lost or out of its order) gives
        // way to a new one.
        const size_t before = records.size();
        if (!campaign->AddRecords(app, records))
            campaign.reset();
        NoteCampaignClicks(app, records, before);
        return;
    }
    if (!records.empty() || now < arrivedAt + CampaignPlayer::Pause || now < nextClick)
        return;
    int x = MenuPlayX;
    int y = MenuPlayY;
    if (CardClose(x, y)) {
    } else if (DialogClose(app, x, y)) {
    } else if (screen == L"MainMenu" && BackToTheRunsPlayer(app, x, y)) {
    } else if (screen == L"TrophyRoom") {
        x = TrophiesTownX, y = TrophiesTownY;
    } else if (screen == L"TownScreen" && DialogShown(L"ConfirmPlayCompleted")) {
        x = kTownYes.x, y = kTownYes.y;
    } else if (screen == L"TownScreen" && DialogShown(L"PlayDialog")) {
        x = kTownPlay.x, y = kTownPlay.y;
    } else if (screen == L"TownScreen") {
        x = kTownBuildings[location.id].x, y = kTownBuildings[location.id].y;
    }
    if (std::getenv("KIT_RANDOM_VERBOSE"))
        std::fprintf(stderr, "update %d: the way back to the location clicks %d,%d on %ls\n", now, x, y,
                     screen.c_str());
    Add(records, DemoHarness::Click(now, x, y));
    nextClick = now + CampaignPlayer::Pause;
}

void RandomRun::NoteCampaignClicks(Kit::AppBase& app, const std::vector<ScriptStep>& records, size_t from) {
    const int now = app.updateCount;
    for (size_t i = from; i < records.size(); ++i) {
        const ScriptStep& step = records[i];
        if (step.message != WM_LBUTTONDOWN)
            continue;
        if (step.x != stretchX || step.y != stretchY) {
            EndStretch(now);
            stretchX = step.x;
            stretchY = step.y;
            stretchSince = now;
            if (std::getenv("KIT_RANDOM_VERBOSE"))
                stretchWhere = DescribeCampaign(app, location);
        }
        ++stretchClicks;
        recentClicks.push_back({step.x, step.y});
        if (recentClicks.size() > RecentClicks)
            recentClicks.pop_front();
        const auto same = static_cast<size_t>(
            std::count(recentClicks.begin(), recentClicks.end(), std::make_pair(step.x, step.y)));
        if (same >= StuckClicks && fault.empty())
            fault = "the campaign's player has clicked at " + std::to_string(step.x) + "," +
                    std::to_string(step.y) + " " + std::to_string(same) + " times of its last " +
                    std::to_string(recentClicks.size()) + " clicks (" + std::to_string(stretchClicks) +
                    " in a row since update " + std::to_string(stretchSince) +
                    "): what it waits for does not come";
    }
}

void RandomRun::EndStretch(int now) {
    if (stretchClicks >= Repeated) {
        ++figures.repeatedStretches;
        figures.repeatedUpdates += now - stretchSince;
        if (std::getenv("KIT_RANDOM_VERBOSE"))
            std::fprintf(stderr,
                         "update %d: the campaign's player clicked at %d,%d %ld times in a row since %s\n",
                         now, stretchX, stretchY, stretchClicks, stretchWhere.c_str());
    }
    stretchClicks = 0;
}

bool RandomRun::ReplayWhenComplete(Kit::AppBase& app, std::vector<ScriptStep>& records) {
    const auto* map = dynamic_cast<const Kit::ProgressScreen*>(ActiveScreen(app));
    if (!map || map->DayCount() < 1)
        return false;
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    for (int day = 1; day <= map->DayCount(); ++day)
        if (!players.IsSublevelEarned(location.id, day))
            return false;
    for (const auto& [name, dialog] : Kit::DialogsManager::Instance().GetDialogs())
        if (dialog && dialog->IsShown() && dialog->IsModal() && name != L"ConfirmReplaySublevel")
            return false; // closed first, or a card the campaign's player closes
    const int now = app.updateCount;
    if (!records.empty() || now < arrivedAt + CampaignPlayer::Pause || now < nextClick)
        return true;
    int x = 0;
    int y = 0;
    if (DialogShown(L"ConfirmReplaySublevel")) {
        if (!ShownDialogButton({L"yes"}, x, y))
            return false;
    } else {
        const int day = replays++ % map->DayCount() + 1;
        const auto& icons = map->DayIcons();
        const auto icon =
            std::find_if(icons.begin(), icons.end(), [day](const auto& i) { return i && i->day == day; });
        if (icon == icons.end())
            return false;
        x = (*icon)->GetX() + (*icon)->GetWidth() / 2;
        y = (*icon)->GetY() + (*icon)->GetHeight() / 2;
    }
    const size_t before = records.size();
    Add(records, DemoHarness::Click(now, x, y));
    nextClick = now + CampaignPlayer::Pause;
    NoteCampaignClicks(app, records, before);
    return true;
}

namespace {

// The middle of a widget, as a click of the records.
void ClickMiddle(std::vector<ScriptStep>& records, int now, const Kit::Widget& widget) {
    const Kit::Point at = widget.GetAbsPos();
    Add(records, DemoHarness::Click(now, at.x + widget.width / 2, at.y + widget.height / 2));
}

// In a dialog up in a shop: a trade (its buy, upgrade, sell, repair or yes)
// chosen by the visit, or its way out on every fourth visit and when it offers
// none. False when no shop dialog is up.
bool ClickTrade(Kit::AppBase& app, std::vector<ScriptStep>& records, int now, int visit) {
    for (Kit::GUIDialog* dialog : DialogsTakingTheMouse(app)) {
        std::vector<const Kit::Widget*> trades;
        const Kit::Widget* wayOut = nullptr;
        for (const auto& control : dialog->GetControls()) {
            const Kit::Widget* widget = control ? control->widget.get() : nullptr;
            if (!dynamic_cast<const Kit::GUIButton*>(widget) || !widget->visible || widget->disabled)
                continue;
            const std::wstring name = Kit::LowerCaseCopyW(control->name);
            if (name == L"buy_upgrade" || name == L"sell" || name == L"repair_upgrade" || name == L"yes")
                trades.push_back(widget);
            else if (name == L"close" || name == L"no" || name == L"cancel")
                wayOut = widget;
        }
        const Kit::Widget* chosen = trades.empty() || (visit % 4 == 3 && wayOut)
                                        ? wayOut
                                        : trades[static_cast<size_t>(visit / 2) % trades.size()];
        if (chosen) {
            ClickMiddle(records, now, *chosen);
            return true;
        }
    }
    return false;
}

} // namespace

// The errand of the n-th shop visit, a trade tried before the campaign's player
// goes on, each step waiting for the one before to take effect. In a book shop:
// to the equipment section on every other visit, else to the book's own pages
// (its mode button), a tap on the n-th item of the page it opens on, its Buy (or
// Sell, Upgrade), and in the dialog that opens a trade or the way out. In the
// bakery's shop: a tap on its n-th piece (on every third visit the heroine, for
// her shoes) and in its dialog a trade or the way out.
bool RandomRun::ShopErrand(Kit::AppBase& app, std::vector<ScriptStep>& records) {
    Kit::Screen* screen = ActiveScreen(app);
    auto* book = dynamic_cast<Kit::RecipeShopScreenBase*>(screen);
    auto* bakery = dynamic_cast<Kit::BakeryShopScreen*>(screen);
    if ((!book && !bakery) || errandStep >= 4)
        return false;
    const int now = app.updateCount;
    if (!records.empty() || now < arrivedAt + CampaignPlayer::Pause || now < nextClick)
        return true;
    nextClick = now + CampaignPlayer::Pause;
    if (errandStep == 0)
        ++shopErrands;
    if (bakery) {
        if (errandStep++ == 0) {
            std::vector<Kit::ShopItemRef> pieces;
            for (const auto& [key, item] : bakery->Items())
                if (item)
                    pieces.push_back(item);
            if (shopErrands % 3 == 0 && bakery->HeroineArea().width > 0) {
                const Kit::Rect& heroine = bakery->HeroineArea();
                Add(records,
                    DemoHarness::Click(now, heroine.x + heroine.width / 2, heroine.y + heroine.height / 2));
            } else if (!pieces.empty()) {
                const Kit::ShopItemRef& piece = pieces[static_cast<size_t>(shopErrands * 7) % pieces.size()];
                Add(records, DemoHarness::Click(now, piece->GetX() + piece->GetWidth() / 2,
                                                piece->GetY() + piece->GetHeight() / 2));
            }
        } else {
            ClickTrade(app, records, now, shopErrands);
            errandStep = 4;
        }
        return true;
    }
    Kit::Layer* main = book->GetLayer(L"MainLayer");
    Kit::BookShop& pages = book->Book();
    if (std::getenv("KIT_RANDOM_VERBOSE"))
        std::fprintf(stderr, "update %d: the book shop's errand, step %d, on page %d (%ls)\n", now,
                     errandStep, pages.CurrentPage(), pages.CurrentItem().c_str());
    switch (errandStep++) {
    case 0:
        if (Kit::GUIButton* mode = main ? main->GetButton(L"ModeButton") : nullptr;
            mode && pages.IsEquipmentPage(pages.CurrentPage()) != (shopErrands % 2 == 0) && !mode->disabled &&
            mode->visible)
            ClickMiddle(records, now, *mode);
        return true;
    case 1:
        if (const Kit::RecipePage* page = pages.GetCurrentPage(); page && page->GetItemCount() > 0) {
            const Kit::RecipeContainerRef& item = page->GetItems()[shopErrands % page->GetItemCount()];
            const Kit::Rect& bounds = item->GetBounds();
            Add(records, DemoHarness::Click(now, item->GetLeftPos().x + bounds.x + bounds.width / 2,
                                            item->GetLeftPos().y + bounds.y + bounds.height / 2));
        }
        return true;
    case 2:
        if (Kit::GUIButton* buy = main ? main->GetButton(L"BuyItem") : nullptr;
            buy && !buy->disabled && buy->visible)
            ClickMiddle(records, now, *buy);
        else
            errandStep = 4;
        return true;
    default:
        ClickTrade(app, records, now, shopErrands);
        return true;
    }
}

namespace {

class TapMove : public Move {
public:
    TapMove(int thing, int dx, int dy, bool right) : thing(thing), dx(dx), dy(dy), right(right) {}
    int Start(Kit::AppBase& app, RandomRun&, std::vector<ScriptStep>& records) const override {
        int x = 0;
        int y = 0;
        bool bookItem = false;
        if (!PointOf(app, thing, dx, dy, x, y, &bookItem))
            return 1;
        const int now = app.updateCount;
        if (bookItem && !right && dx < 0) {
            // Half the taps on a book's item are double clicks: one on an item
            // to buy asks for it.
            Add(records, DemoHarness::Click(now, x, y));
            Add(records, {{now + 4, WM_LBUTTONDBLCLK, 0, x, y}, {now + 5, WM_LBUTTONUP, 0, x, y}});
            return ClickUpdates + 2;
        }
        if (right)
            Add(records, {{now, WM_MOUSEMOVE, 0, x, y},
                          {now + 1, WM_RBUTTONDOWN, 0, x, y},
                          {now + 3, WM_RBUTTONUP, 0, x, y}});
        else
            Add(records, DemoHarness::Click(now, x, y));
        return ClickUpdates;
    }
    void show(std::ostream& os) const override {
        if (right)
            os << "RightTap(" << thing << ")";
        else
            os << "Tap(" << thing << ", " << dx << ", " << dy << ")";
    }

private:
    int thing, dx, dy;
    bool right;
};

class TapAtMove : public Move {
public:
    TapAtMove(int x, int y) : x(x), y(y) {}
    int Start(Kit::AppBase& app, RandomRun&, std::vector<ScriptStep>& records) const override {
        Add(records, DemoHarness::Click(app.updateCount, x, y));
        return ClickUpdates;
    }
    void show(std::ostream& os) const override { os << "TapAt(" << x << ", " << y << ")"; }

private:
    int x, y;
};

// Pressed on one thing, carried over a few updates and let go on another.
class DragMove : public Move {
public:
    static constexpr int Steps = 8;
    DragMove(int from, int to) : from(from), to(to) {}
    int Start(Kit::AppBase& app, RandomRun&, std::vector<ScriptStep>& records) const override {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!PointOf(app, from, 0, 0, x0, y0) || !PointOf(app, to, 0, 0, x1, y1))
            return 1;
        const int now = app.updateCount;
        Add(records, {{now, WM_MOUSEMOVE, 0, x0, y0}, {now + 1, WM_LBUTTONDOWN, 0, x0, y0}});
        for (int i = 1; i <= Steps; ++i)
            records.push_back(
                {now + 1 + i, WM_MOUSEMOVE, 1, x0 + (x1 - x0) * i / Steps, y0 + (y1 - y0) * i / Steps});
        records.push_back({now + Steps + 3, WM_LBUTTONUP, 0, x1, y1});
        return Steps + ClickUpdates;
    }
    void show(std::ostream& os) const override { os << "Drag(" << from << ", " << to << ")"; }

private:
    int from, to;
};

class PressMove : public Move {
public:
    explicit PressMove(int key) : key(key) {}
    int Start(Kit::AppBase& app, RandomRun&, std::vector<ScriptStep>& records) const override {
        Add(records, DemoHarness::Key(app.updateCount, static_cast<uint32_t>(key)));
        return ClickUpdates;
    }
    void show(std::ostream& os) const override { os << "Press(" << KeyName(key) << ")"; }

private:
    int key;
};

class WaitMove : public Move {
public:
    explicit WaitMove(int updates) : updates(updates) {}
    int Start(Kit::AppBase&, RandomRun&, std::vector<ScriptStep>&) const override { return updates; }
    void show(std::ostream& os) const override { os << "Wait(" << updates << ")"; }

private:
    int updates;
};

class PlayMove : public Move {
public:
    explicit PlayMove(int updates) : updates(updates) {}
    int Start(Kit::AppBase& app, RandomRun& run, std::vector<ScriptStep>& records) const override {
        run.GoOn(app, records);
        return updates;
    }
    void Go(Kit::AppBase& app, RandomRun& run, std::vector<ScriptStep>& records) const override {
        run.GoOn(app, records);
    }
    bool GoesOn() const override { return true; }
    void show(std::ostream& os) const override { os << "Play(" << updates << ")"; }

private:
    int updates;
};

// A click on the named button of a dialog that takes the mouse (a fixed case's
// way to a dialog's trade or answer).
class ButtonMove : public Move {
public:
    explicit ButtonMove(std::string name) : name(std::move(name)) {}
    int Start(Kit::AppBase& app, RandomRun&, std::vector<ScriptStep>& records) const override {
        for (Kit::GUIDialog* dialog : DialogsTakingTheMouse(app))
            for (const auto& control : dialog->GetControls())
                if (control && control->widget && control->widget->visible &&
                    Kit::NarrowString(Kit::LowerCaseCopyW(control->name)) == name) {
                    ClickMiddle(records, app.updateCount, *control->widget);
                    return ClickUpdates;
                }
        return 1;
    }
    void show(std::ostream& os) const override { os << "Button(\"" << name << "\")"; }

private:
    std::string name;
};

// Pressed on a thing and held there a while before it is let go.
class HoldMove : public Move {
public:
    HoldMove(int thing, int updates) : thing(thing), updates(updates) {}
    int Start(Kit::AppBase& app, RandomRun&, std::vector<ScriptStep>& records) const override {
        int x = 0, y = 0;
        if (!PointOf(app, thing, 0, 0, x, y))
            return 1;
        const int now = app.updateCount;
        Add(records, {{now, WM_MOUSEMOVE, 0, x, y},
                      {now + 1, WM_LBUTTONDOWN, 0, x, y},
                      {now + 1 + updates, WM_LBUTTONUP, 0, x, y}});
        return updates + ClickUpdates;
    }
    void show(std::ostream& os) const override { os << "Hold(" << thing << ", " << updates << ")"; }

private:
    int thing, updates;
};

// Two clicks on a thing in quick succession, the second a double click.
class DoubleTapMove : public Move {
public:
    explicit DoubleTapMove(int thing) : thing(thing) {}
    int Start(Kit::AppBase& app, RandomRun&, std::vector<ScriptStep>& records) const override {
        int x = 0, y = 0;
        if (!PointOf(app, thing, 0, 0, x, y))
            return 1;
        const int now = app.updateCount;
        Add(records, DemoHarness::Click(now, x, y));
        Add(records, {{now + 4, WM_LBUTTONDBLCLK, 0, x, y}, {now + 5, WM_LBUTTONUP, 0, x, y}});
        return ClickUpdates + 2;
    }
    void show(std::ostream& os) const override { os << "DoubleTap(" << thing << ")"; }

private:
    int thing;
};

// Letters typed as a keyboard sends them (the key down, its character, the key
// up): '\b' is Backspace, '\r' Return.
class TypeMove : public Move {
public:
    explicit TypeMove(std::string text) : text(std::move(text)) {}
    int Start(Kit::AppBase& app, RandomRun&, std::vector<ScriptStep>& records) const override {
        int at = app.updateCount;
        for (const char c : text) {
            const uint32_t key = c == '\b' ? VK_BACK
                                 : c == '\r'
                                     ? VK_RETURN
                                     : static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(c)));
            Add(records, {{at, WM_KEYDOWN, key, 0, 0},
                          {at, WM_CHAR,
                           static_cast<uint32_t>(c == '\b'   ? 8
                                                 : c == '\r' ? 13
                                                             : c),
                           0, 0},
                          {at + 1, WM_KEYUP, key, 0, 0}});
            at += 2;
        }
        return at - app.updateCount + ClickUpdates;
    }
    void show(std::ostream& os) const override {
        os << "Type(\"";
        for (const char c : text)
            os << (c == '\b' ? "\\b" : c == '\r' ? "\\r" : std::string(1, c));
        os << "\")";
    }

private:
    std::string text;
};

// The window's close button: the game asks, or ends and is started again.
class CloseWindowMove : public Move {
public:
    int Start(Kit::AppBase& app, RandomRun& run, std::vector<ScriptStep>& records) const override {
        ++run.figures.windowCloses;
        records.push_back({app.updateCount, WM_CLOSE, 0, 0, 0});
        return ClickUpdates;
    }
    void show(std::ostream& os) const override { os << "CloseWindow()"; }
};

// The game quit: the window closed and the question it asks answered Yes; the
// game ends and is started again from its save.
class QuitMove : public Move {
public:
    static constexpr int Updates = 300;
    int Start(Kit::AppBase& app, RandomRun& run, std::vector<ScriptStep>& records) const override {
        ++run.figures.windowCloses;
        records.push_back({app.updateCount, WM_CLOSE, 0, 0, 0});
        return Updates;
    }
    void Go(Kit::AppBase& app, RandomRun&, std::vector<ScriptStep>& records) const override {
        int x = 0, y = 0;
        Kit::DialogsManager& dialogs = Kit::DialogsManager::Instance();
        if (records.empty() &&
            (dialogs.IsDialogShown(L"ExitDialog") || dialogs.IsDialogShown(L"ExitDialogShure")) &&
            ShownDialogButton({L"Yes"}, x, y))
            Add(records, DemoHarness::Click(app.updateCount, x, y));
    }
    void show(std::ostream& os) const override { os << "Quit()"; }
};

// The window loses the focus (another window taken) for a while, and gets it back.
class BlurMove : public Move {
public:
    explicit BlurMove(int updates) : updates(updates) {}
    int Start(Kit::AppBase& app, RandomRun& run, std::vector<ScriptStep>& records) const override {
        ++run.figures.focusLosses;
        const int now = app.updateCount;
        Add(records, {{now, WM_ACTIVATEAPP, 0, 0, 0}, {now + updates, WM_ACTIVATEAPP, 1, 0, 0}});
        return updates + ClickUpdates;
    }
    void show(std::ostream& os) const override { os << "Blur(" << updates << ")"; }

private:
    int updates;
};

using MoveCommand = rc::state::Command<RandomModel, RandomRun>;
using CommandRef = std::shared_ptr<const MoveCommand>;

template <class T, class... Args> CommandRef Make(Args... args) {
    return std::make_shared<const T>(args...);
}

// An offset from a thing's middle: shrinks to the middle.
rc::Gen<int> Offset() {
    return rc::gen::map(rc::gen::pair(rc::gen::inRange(0, 101), rc::gen::arbitrary<bool>()),
                        [](const std::pair<int, bool>& v) { return v.second ? -v.first : v.first; });
}

rc::Gen<int> ThingNumber() {
    return rc::gen::inRange(0, 64);
}

rc::Gen<CommandRef> GenMove() {
    using namespace rc;
    return gen::weightedOneOf<CommandRef>({
        {30, gen::map(gen::tuple(ThingNumber(), Offset(), Offset()),
                      [](const std::tuple<int, int, int>& t) {
                          return Make<TapMove>(std::get<0>(t), std::get<1>(t), std::get<2>(t), false);
                      })},
        {3, gen::map(ThingNumber(), [](int thing) { return Make<TapMove>(thing, 0, 0, true); })},
        {8, gen::map(gen::pair(gen::inRange(0, ScreenWidth), gen::inRange(0, ScreenHeight)),
                     [](const std::pair<int, int>& p) { return Make<TapAtMove>(p.first, p.second); })},
        {8, gen::map(gen::pair(ThingNumber(), ThingNumber()),
                     [](const std::pair<int, int>& p) { return Make<DragMove>(p.first, p.second); })},
        {6, gen::map(gen::weightedElement<int>({{6, VK_ESCAPE}, {1, VK_RETURN}, {1, VK_SPACE}, {1, VK_TAB}}),
                     [](int key) { return Make<PressMove>(key); })},
        {10, gen::map(gen::inRange(1, 400), [](int updates) { return Make<WaitMove>(updates); })},
        {30, gen::map(gen::inRange(200, 5000), [](int updates) { return Make<PlayMove>(updates); })},
        // What a player does besides.
        {2, gen::map(gen::elementOf(std::vector<int>{VK_BACK, VK_DELETE, VK_INSERT, VK_LEFT, VK_RIGHT, VK_UP,
                                                     VK_DOWN, VK_HOME, VK_END, VK_PRIOR, VK_NEXT, VK_F1 + 1,
                                                     VK_F1 + 4, VK_F1 + 10, VK_F12}),
                     [](int key) { return Make<PressMove>(key); })},
        {2, gen::map(gen::container<std::string>(gen::weightedElement<char>(
                         {{8, 'a'}, {4, 'o'}, {4, 'z'}, {2, ' '}, {2, '7'}, {3, '\b'}, {2, '\r'}})),
                     [](const std::string& text) { return Make<TypeMove>(text.substr(0, 12)); })},
        {2, gen::map(gen::pair(ThingNumber(), gen::inRange(20, 300)),
                     [](const std::pair<int, int>& p) { return Make<HoldMove>(p.first, p.second); })},
        {2, gen::map(ThingNumber(), [](int thing) { return Make<DoubleTapMove>(thing); })},
        {1, gen::just(Make<CloseWindowMove>())},
        {1, gen::just(Make<QuitMove>())},
        {1, gen::map(gen::inRange(10, 600), [](int updates) { return Make<BlurMove>(updates); })},
    });
}

// Every check of a random run: the day's, the town's, then whether what the
// player waits for comes.
class RandomRunChecks : public DemoHarness::RunCheck {
public:
    // With `endThere` the run ends as it comes to the situation.
    RandomRunChecks(const CampaignLocation& location, ShopTrades& trades, const Situation* aim, bool endThere)
        : day(MakeDayChecks()), town(MakeTownChecks(location, &trades)), answers(MakeAnswerChecks()),
          aim(aim), endThere(endThere) {}
    // The situation the run was to reach, when one was asked for and not reached.
    bool Missed() const { return aim && !reached; }
    bool EndedThere() const { return endThere && reached; }
    // The game started again from its save: the day's checks, which watch one
    // game's screens, begin afresh; the town's hold across the two.
    void Restarted() { day = MakeDayChecks(); }
    long DialogAnswers() const { return answers->Answered(); }
    std::string AfterUpdate(Kit::AppBase& app) override {
        if (Missed() && aim->reached(app)) {
            reached = true;
            std::printf("update %d: the run has come to %s\n", app.updateCount, aim->name.c_str());
            if (endThere)
                return "the run has come to " + aim->name;
        }
        std::string fault = day->AfterUpdate(app);
        if (fault.empty())
            fault = town->AfterUpdate(app);
        return fault.empty() ? answers->AfterUpdate(app) : fault;
    }
    // The records the run hands the game before this update: its inputs.
    void BeforeUpdate(int update, const std::vector<ScriptStep>& records) {
        for (const ScriptStep& record : records)
            if (record.atUpdate <= update && IsInput(record.message)) {
                answers->Input();
                return;
            }
    }

private:
    // What a player gives the game, as against the mouse moved or a button or key
    // let go.
    static bool IsInput(uint32_t message) {
        return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN ||
               message == WM_KEYDOWN || message == WM_CHAR || message == WM_CLOSE ||
               message == WM_ACTIVATEAPP;
    }

    std::unique_ptr<DemoHarness::RunCheck> day;
    std::unique_ptr<DemoHarness::RunCheck> town;
    std::unique_ptr<AnswerCheck> answers;
    const Situation* aim;
    bool endThere;
    bool reached = false;
};

std::string Listed(const Moves& moves) {
    std::ostringstream text;
    text << "{";
    for (size_t i = 0; i < moves.size(); ++i) {
        text << (i % 6 == 0 ? "\n    " : " ");
        moves[i]->show(text);
        text << (i + 1 < moves.size() ? "," : "");
    }
    text << "}";
    return text.str();
}

} // namespace

MoveRef Tap(int thing, int dx, int dy) {
    return std::make_shared<const TapMove>(thing, dx, dy, false);
}
MoveRef RightTap(int thing) {
    return std::make_shared<const TapMove>(thing, 0, 0, true);
}
MoveRef TapAt(int x, int y) {
    return std::make_shared<const TapAtMove>(x, y);
}
MoveRef Drag(int from, int to) {
    return std::make_shared<const DragMove>(from, to);
}
MoveRef Press(int key) {
    return std::make_shared<const PressMove>(key);
}
MoveRef Wait(int updates) {
    return std::make_shared<const WaitMove>(updates);
}
MoveRef Play(int updates) {
    return std::make_shared<const PlayMove>(updates);
}
MoveRef Button(const std::string& name) {
    return std::make_shared<const ButtonMove>(name);
}
MoveRef Hold(int thing, int updates) {
    return std::make_shared<const HoldMove>(thing, updates);
}
MoveRef DoubleTap(int thing) {
    return std::make_shared<const DoubleTapMove>(thing);
}
MoveRef Type(const std::string& text) {
    return std::make_shared<const TypeMove>(text);
}
MoveRef CloseWindow() {
    return std::make_shared<const CloseWindowMove>();
}
MoveRef Quit() {
    return std::make_shared<const QuitMove>();
}
MoveRef Blur(int updates) {
    return std::make_shared<const BlurMove>(updates);
}

void showValue(const Career& career, std::ostream& os) {
    os << "Career{" << career.firstDay << ", " << career.money << "}";
}

rc::Gen<Career> GenCareer() {
    // A new player most often; else a later day (counted on from the first again
    // past the location's last), with or without cash to spend in its shops.
    return rc::gen::construct<Career>(
        rc::gen::weightedElement<int>({{4, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}}),
        rc::gen::weightedElement<int>({{3, 0}, {1, 200}, {1, 600}, {1, 2000}}));
}

rc::Gen<Moves> GenMoves(int count) {
    // RapidCheck's command sequences: a run shrinks by leaving moves out and by
    // making each one smaller (a thing nearer the first, a point nearer the middle).
    const auto sequence =
        rc::state::gen::commands(RandomModel{}, [](const RandomModel&) { return GenMove(); });
    return rc::gen::map(rc::gen::resize(count, sequence),
                        [](const rc::state::Commands<MoveCommand>& commands) {
                            Moves moves;
                            for (const CommandRef& command : commands)
                                moves.push_back(std::static_pointer_cast<const Move>(command));
                            return moves;
                        });
}

void RandomFigures::Add(const RandomFigures& other) {
    runs += other.runs;
    moves += other.moves;
    updates += other.updates;
    days += other.days;
    shopVisits += other.shopVisits;
    repeatedStretches += other.repeatedStretches;
    repeatedUpdates += other.repeatedUpdates;
    restarts += other.restarts;
    windowCloses += other.windowCloses;
    focusLosses += other.focusLosses;
    dialogAnswers += other.dialogAnswers;
    longestIdle = std::max(longestIdle, other.longestIdle);
    for (int location = 0; location < 3; ++location) {
        trades.purchases[location] += other.trades.purchases[location];
        trades.sales[location] += other.trades.sales[location];
        trades.repairs[location] += other.trades.repairs[location];
    }
}

namespace {

// One run on a fresh game in this process: the first fault, empty when none. A
// game that ends by the player's hand (its Quit, the window closed) is started
// again from its save, as a player starts it again, and the run goes on there.
std::string PlayHere(const CampaignLocation& location, const Career& career, const Moves& moves,
                     const Situation* aim, bool endThere, RandomFigures& figures) {
    RandomRun run(location, moves);
    RandomRunChecks checks(location, run.figures.trades, aim, endThere);
    const std::string scratch = DemoHarness::ScratchFolder();
    std::string where;
    bool held = true;
    for (bool first = true;; first = false) {
        DemoHarness::HeadlessRun game(
            first ? MakeCampaignGame(location, career.firstDay, static_cast<float>(career.money))
                  : MakeGameFromItsSave(),
            scratch, DemoHarness::Painting::NowAndThen);
        Kit::AppBase& app = game.App();
        // Stepped as a recording steps, as DemoHarness::RunPlayer does.
        app.demoRecording = true;
        game.Begin();
        bool over = false;
        held = DemoHarness::Play(
            game,
            [&run, &over, &checks](Kit::AppBase& app, std::vector<ScriptStep>& records) {
                over = !run.AddRecords(app, records);
                checks.BeforeUpdate(app.updateCount, records);
                return !over;
            },
            1 << 30, &checks);
        where = DescribeCampaign(app, location);
        if (std::getenv("KIT_RANDOM_VERBOSE"))
            std::fprintf(stderr, "the game ends at %s\n", where.c_str());
        run.End(app.updateCount);
        app.demoRecording = false;
        if (!held || over || !app.shutdown || !run.Started())
            break;
        run.Restarted();
        checks.Restarted();
    }
    std::filesystem::remove_all(scratch);
    run.figures.dialogAnswers = checks.DialogAnswers();
    figures = run.figures;
    figures.runs = 1;
    if (!run.Started())
        return "the location's map never came: " + where;
    if (!run.Fault().empty())
        return run.Fault() + ", at " + where;
    if (checks.EndedThere())
        return "the run has come to " + aim->name + " " + run.MoveUnderWay() + ", at " + where;
    if (!held)
        return "a check failed (its line above) " + run.MoveUnderWay() + ", at " + where;
    return checks.Missed() && !endThere ? "the run never came to " + aim->name + ": it ended at " + where
                                        : std::string();
}

// Each run is a child process of its own: a fault the sanitizers find ends the
// child, not the search, so that RapidCheck shrinks it as any other; and every
// run starts from the game's first state.
std::string PlayInAChild(const CampaignLocation& location, const Career& career, const Moves& moves,
                         const Situation* aim, bool endThere, RandomFigures* figures) {
    int channel[2];
    if (pipe(channel) != 0)
        return "no pipe for the run";
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0)
        return "no child process for the run";
    if (child == 0) {
        close(channel[0]);
        RandomFigures played;
        const std::string fault = PlayHere(location, career, moves, aim, endThere, played);
        const std::string message =
            std::string(reinterpret_cast<const char*>(&played), sizeof played) + fault;
        for (size_t sent = 0; sent < message.size();) {
            const ssize_t n = write(channel[1], message.data() + sent, message.size() - sent);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(0);
    }
    close(channel[1]);
    std::string message;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (message.size() < sizeof(RandomFigures)) {
        if (WIFSIGNALED(status))
            return "the game ended by signal " + std::to_string(WTERMSIG(status)) + " (its report above)";
        return "the game ended with exit code " + std::to_string(WEXITSTATUS(status)) + " (its report above)";
    }
    RandomFigures played;
    std::memcpy(&played, message.data(), sizeof played);
    if (figures)
        figures->Add(played);
    return message.substr(sizeof played);
}

} // namespace

std::string PlayMoves(const CampaignLocation& location, const Moves& moves, RandomFigures* figures) {
    return PlayMoves(location, Career{}, moves, figures);
}

std::string PlayMoves(const CampaignLocation& location, const Career& career, const Moves& moves,
                      RandomFigures* figures) {
    return PlayInAChild(location, career, moves, nullptr, false, figures);
}

std::string PlayMovesTo(const Situation& situation, const CampaignLocation& location, const Career& career,
                        const Moves& moves) {
    return PlayInAChild(location, career, moves, &situation, false, nullptr);
}

bool CheckRandomRuns(const CampaignLocation& location, uint64_t seed, int runs, int moves,
                     RandomFigures* figures, std::string* failure, bool shrink, const Situation* until) {
    rc::detail::TestParams params;
    params.seed = seed;
    params.maxSuccess = runs;
    params.maxSize = moves;
    params.disableShrinking = !shrink;
    rc::detail::TestMetadata metadata;
    metadata.id = std::string("random player, ") + location.option;
    metadata.description = metadata.id;
    const auto result = rc::detail::checkTestable(
        [&] {
            const Career career = *GenCareer();
            const Moves played = *GenMoves(moves);
            const std::string fault =
                PlayInAChild(location, career, played, until, until != nullptr, figures);
            if (!fault.empty() && std::getenv("KIT_RANDOM_VERBOSE"))
                std::fprintf(stderr, "%zu moves: %s\n", played.size(), fault.c_str());
            if (!fault.empty())
                RC_FAIL(fault + "\ncareer: " + rc::toString(career) + "\nmoves: " + Listed(played));
        },
        metadata, params);
    std::ostringstream message;
    rc::detail::printResultMessage(result, message);
    if (failure)
        *failure = message.str();
    return result.template is<rc::detail::SuccessResult>();
}

} // namespace Game
