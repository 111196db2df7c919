#include "common/TownChecks.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/Player.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"
#include "common/GameTool.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace Game {

namespace {

using Kit::ShopRules::ItemState;

// Updates (at 100 a second) a screen may take to come in, and a running day's
// clock may stand still while no dialog is up.
constexpr int kArrivalLimit = 3000;
constexpr int kStillClockLimit = 6000;

std::string Text(const std::wstring& text) {
    return Kit::NarrowString(text);
}

std::string Money(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The cash less what every day's record earned, plus what its shops spent, less
// what they took: what the location started with.
double LedgerBase(const Kit::LocationProgress& progress) {
    double base = progress.money;
    for (const auto& [day, record] : progress.sublevels)
        base -= static_cast<double>(record.moneyEarned) - record.moneySpend + record.moneyGet;
    return base;
}

// Pieces by id (lower case), with how many of each.
using Counts = std::map<std::wstring, int>;

Counts CountsOf(const Kit::EquipmentMap& pieces) {
    Counts counts;
    for (const auto& [spot, id] : pieces)
        ++counts[Kit::LowerCaseCopyW(id)];
    return counts;
}

// Of each id, the most either has.
Counts Most(Counts a, const Counts& b) {
    for (const auto& [id, count] : b)
        a[id] = std::max(a[id], count);
    return a;
}

Counts Without(Counts a, const std::set<std::wstring>& ids) {
    for (const std::wstring& id : ids)
        a.erase(id);
    return a;
}

// The pieces a day brings of its own, in lower case.
std::set<std::wstring> DaysOwn(int location, int day) {
    std::set<std::wstring> own;
    for (const std::wstring& id : Kit::LevelManager::Instance().GetDaysOwnEquipment(location, day))
        own.insert(Kit::LowerCaseCopyW(id));
    return own;
}

// A text id shown because no text was found for it ("ID_TEXT__...").
bool IsTextId(const std::wstring& text) {
    if (text.size() < 4 || text.compare(0, 3, L"ID_") != 0)
        return false;
    for (const wchar_t c : text)
        if (!(c == L'_' || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')))
            return false;
    return true;
}

bool IsTitle(const std::wstring& name) {
    return name == L"title" || name == L"header" ||
           (name.size() > 5 && name.compare(name.size() - 5, 5, L"_name") == 0);
}

bool Blank(const std::wstring& text) {
    return text.find_first_not_of(L" \t\r\n") == std::wstring::npos;
}

// Each spot's piece and state, as the bakery's shop shows it.
using Room = std::map<int, std::pair<std::wstring, int>>;

Room RoomOf(const Kit::BakeryShopScreen& shop) {
    Room room;
    for (const auto& [key, item] : shop.Items())
        if (item)
            room[key] = {Kit::LowerCaseCopyW(item->itemId), static_cast<int>(item->state)};
    return room;
}

std::string Describe(const Room& room) {
    std::string text;
    static const char* const states[] = {"offered", "owned", "broken"};
    for (const auto& [key, piece] : room)
        text += (text.empty() ? "" : ", ") + std::to_string(key) + " " + Text(piece.first) + " " +
                states[piece.second];
    return text;
}

class TownChecks : public DemoHarness::RunCheck {
public:
    explicit TownChecks(const CampaignLocation& location) : location(location) {}

    std::string AfterUpdate(Kit::AppBase& app) override {
        std::string fault = Arrival(app);
        if (fault.empty())
            fault = Ledger();
        if (fault.empty())
            fault = Dialogs();
        if (fault.empty())
            fault = Clock(app);
        if (fault.empty())
            fault = Shop(app);
        return fault;
    }

private:
    // The cash against the days' records and the shops' trades.
    std::string Ledger() {
        const std::shared_ptr<Kit::Player>& player = Kit::PlayerManager::Instance().GetCurrentPlayer();
        if (!player)
            return {};
        const auto& locations = player->GetProgress().locations;
        const auto found = locations.find(location.id);
        if (found == locations.end())
            return {};
        const double base = LedgerBase(found->second);
        if (!ledgerKnown) {
            ledgerKnown = true;
            ledgerBase = base;
            return {};
        }
        if (std::fabs(base - ledgerBase) < 0.005)
            return {};
        std::string records;
        for (const auto& [day, record] : found->second.sublevels)
            records += " day " + std::to_string(day) + ": earned " + Money(record.moneyEarned) + ", spent " +
                       Money(record.moneySpend) + ", took " + Money(record.moneyGet) + ";";
        const std::string fault = "the cash " + Money(found->second.money) + " moved by " +
                                  Money(base - ledgerBase) +
                                  " without a day's accounts or a shop's trade (the records:" + records + ")";
        ledgerBase = base;
        return fault;
    }

    // Titles and texts of the dialogs shown.
    std::string Dialogs() {
        for (const auto& [name, dialog] : Kit::DialogsManager::Instance().GetDialogs()) {
            if (!dialog || !dialog->IsShown())
                continue;
            for (const auto& control : dialog->GetControls()) {
                const auto* label = control ? control->WidgetAs<Kit::GUILabel>() : nullptr;
                if (!label || !label->visible)
                    continue;
                if (IsTitle(control->name) && Blank(label->GetText()))
                    return "the dialog " + Text(name) + " shows its " + Text(control->name) + " blank";
                if (IsTextId(label->GetText()))
                    return "the dialog " + Text(name) + " shows the text id " + Text(label->GetText()) +
                           " in its " + Text(control->name) + ", no text found for it";
            }
        }
        return {};
    }

    // A screen on its way in, or none at all, for long.
    std::string Arrival(Kit::AppBase& app) {
        const std::wstring screen = ActiveScreenName(app);
        if (screen != lastScreen) {
            lastScreen = screen;
            screenSince = app.updateCount;
        }
        if (screen == L"none" && app.updateCount - screenSince > kArrivalLimit && screenSince > 0)
            return "no screen has come for " + std::to_string(app.updateCount - screenSince) + " updates";
        return {};
    }

    // A running day's clock standing still while no modal dialog or lesson asks the player.
    std::string Clock(Kit::AppBase& app) {
        const Kit::PlayingScreen* playing = Kit::CurrentPlayingScreen();
        if (!playing || playing->Day().GetPhase() != Kit::PlayingDay::Phase::Running ||
            playing->Day().tutorialActive || Kit::DialogsManager::Instance().IsAnyModalShown()) {
            clockSince = -1;
            return {};
        }
        const int count = playing->Day().levelTimer.GetCount();
        if (clockSince < 0 || count != clockCount) {
            clockSince = app.updateCount;
            clockCount = count;
            return {};
        }
        if (app.updateCount - clockSince > kStillClockLimit)
            return "the day's clock has stood at " + std::to_string(count) + " for " +
                   std::to_string(app.updateCount - clockSince) +
                   " updates with no modal dialog up and no lesson on";
        return {};
    }

    // The bakery's shop: what it shows as the player's, what it offers and its room.
    std::string Shop(Kit::AppBase& app) {
        Kit::ManagedScreen* active = static_cast<Kit::GameApp&>(app).Screens().GetActiveScreen();
        const auto* shop = dynamic_cast<const Kit::BakeryShopScreen*>(active ? active->GetScreen() : nullptr);
        if (!shop || shop->Items().empty()) {
            if (inShop)
                roomLeft[shopDay] = leftRoom;
            inShop = false;
            return {};
        }
        const int day = Kit::PlayerManager::Instance().GetCurrentSublevelId();
        const Room room = RoomOf(*shop);
        const float spent = shop->GetLedger().spent;
        if (!inShop) {
            if (std::getenv("KIT_RANDOM_VERBOSE"))
                std::fprintf(stderr, "update %d: the shop before day %d shows %s\n", app.updateCount, day,
                             Describe(room).c_str());
            inShop = true;
            shopDay = day;
            lastSpent = spent;
            lastOwned.clear();
            const auto left = roomLeft.find(day);
            if (left != roomLeft.end() && left->second != room)
                return "the shop before day " + std::to_string(day) + " shows " + Describe(room) +
                       "; it was left with " + Describe(left->second);
        }
        if (std::getenv("KIT_RANDOM_VERBOSE") && room != leftRoom)
            std::fprintf(stderr, "update %d: the shop before day %d now shows %s\n", app.updateCount, day,
                         Describe(room).c_str());
        leftRoom = room;
        // What a priced trade of this update made the player's: bought.
        Counts owned;
        for (const auto& [key, piece] : room)
            if (piece.second != static_cast<int>(ItemState::Ghost))
                ++owned[piece.first];
        Counts& bought = boughtBefore[day];
        if (spent > lastSpent + 0.005f)
            for (const auto& [id, count] : owned)
                if (count > lastOwned[id])
                    bought[id] += count - lastOwned[id];
        lastSpent = spent;
        lastOwned = owned;
        Kit::LevelManager& levels = Kit::LevelManager::Instance();
        const std::set<std::wstring> nextDaysOwn = DaysOwn(location.id, day);
        const Kit::EquipmentMap& nextDaysPieces = levels.GetAutoBuyEquipment(location.id, day);
        // What the player has going into the day: the pieces of the day before (its
        // record and its automatic purchases) and the day's own automatic purchases,
        // less the pieces each of those days brings of its own (they stand on that
        // day alone).
        Counts had = Without(CountsOf(nextDaysPieces), nextDaysOwn);
        const std::shared_ptr<Kit::Player>& player = Kit::PlayerManager::Instance().GetCurrentPlayer();
        if (player && day > 1)
            had = Most(had, Without(Most(CountsOf(player->GetScreenEquipment(day - 1)),
                                         CountsOf(levels.GetAutoBuyEquipment(location.id, day - 1))),
                                    DaysOwn(location.id, day - 1)));
        const std::string before = "the shop before day " + std::to_string(day);
        for (const auto& [key, piece] : room) {
            // A second piece of a kind the player has (an oven beside the first) is
            // for sale; one the day puts on that spot itself is not.
            const auto brought = nextDaysPieces.find(key);
            if (piece.second == static_cast<int>(ItemState::Ghost) && brought != nextDaysPieces.end() &&
                Kit::LowerCaseCopyW(brought->second) == piece.first)
                return before + " (spot " + std::to_string(key) + ") offers " + Text(piece.first) +
                       ", which day " + std::to_string(day) + " puts there itself";
        }
        for (const auto& [id, count] : owned)
            if (count > had[id] + bought[id])
                return before + " shows " + std::to_string(count) + " " + Text(id) +
                       " as the player's; the day before had " + std::to_string(had[id]) + ", bought since " +
                       std::to_string(bought[id]);
        return {};
    }

    const CampaignLocation& location;
    bool ledgerKnown = false;
    double ledgerBase = 0;
    std::wstring lastScreen;
    int screenSince = 0;
    int clockSince = -1;
    int clockCount = 0;
    bool inShop = false;
    float lastSpent = 0;
    int shopDay = 0;
    Room leftRoom;
    std::map<int, Room> roomLeft;
    Counts lastOwned;
    std::map<int, Counts> boughtBefore;
};

} // namespace

std::unique_ptr<DemoHarness::RunCheck> MakeTownChecks(const CampaignLocation& location) {
    return std::make_unique<TownChecks>(location);
}

} // namespace Game
