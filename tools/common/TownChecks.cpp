#include "common/TownChecks.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/FoodGenerator.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/Player.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/BookShop/BookShopScreens.h"
#include "Game/Screens/BookShop/ShopBooks.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"
#include "common/AnswerChecks.h"
#include "common/GameTool.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/AScene.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <map>
#include <set>
#include <string>
#include <vector>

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

// The pieces of `base` and those of `added` on the spots `base` leaves free: a
// day's automatic purchases stand on their spots beside the player's pieces.
Kit::EquipmentMap OnFreeSpots(Kit::EquipmentMap base, const Kit::EquipmentMap& added) {
    for (const auto& [spot, id] : added)
        base.emplace(spot, id);
    return base;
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

// Blank as shown: only spaces and markup that shows nothing ("^ALIGN:CENTER^",
// a font or a colour; two carets write one, an image shows, an unclosed caret
// shows the rest).
bool Blank(const std::wstring& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'^') {
            if (!std::iswspace(text[i]))
                return false;
            continue;
        }
        const size_t close = text.find(L'^', i + 1);
        if (close == std::wstring::npos || close == i + 1 || text.compare(i + 1, 6, L"IMAGE:") == 0)
            return false;
        i = close;
    }
    return true;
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

// The pieces shown as the player's (owned or broken), by kind.
Counts OwnedOf(const Room& room) {
    Counts owned;
    for (const auto& [key, piece] : room)
        if (piece.second != static_cast<int>(ItemState::Ghost))
            ++owned[piece.first];
    return owned;
}

std::string Describe(const Room& room) {
    std::string text;
    static const char* const states[] = {"offered", "owned", "broken"};
    for (const auto& [key, piece] : room)
        text += (text.empty() ? "" : ", ") + std::to_string(key) + " " + Text(piece.first) + " " +
                states[piece.second];
    return text;
}

// What a book shop shows as the player's: its pieces by kind and the components
// or collections of its own section owned.
struct Holdings {
    Counts pieces;
    std::set<std::wstring> items;
    bool operator==(const Holdings& o) const { return pieces == o.pieces && items == o.items; }
    bool operator!=(const Holdings& o) const { return !(*this == o); }
};

std::string Describe(const Holdings& holdings) {
    std::string text;
    for (const auto& [id, count] : holdings.pieces)
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + Text(id);
    for (const std::wstring& item : holdings.items)
        text += (text.empty() ? "" : ", ") + Text(item);
    return text.empty() ? "nothing" : text;
}

// What `now` lacks of `before`, told; empty when it has it all.
std::string Lacking(const Holdings& before, const Holdings& now) {
    std::string text;
    for (const auto& [id, count] : before.pieces) {
        const auto found = now.pieces.find(id);
        const int has = found == now.pieces.end() ? 0 : found->second;
        if (has < count)
            text += (text.empty() ? "" : ", ") + std::to_string(count - has) + " " + Text(id);
    }
    for (const std::wstring& item : before.items)
        if (!now.items.count(item))
            text += (text.empty() ? "" : ", ") + Text(item);
    return text;
}

bool Contains(const std::vector<std::wstring>& keys, const std::wstring& key) {
    for (const std::wstring& k : keys)
        if (Kit::LowerCaseCopyW(k) == Kit::LowerCaseCopyW(key))
            return true;
    return false;
}

// The own section's item of a page: the page's shown item, or the page itself.
std::wstring PageItem(const Kit::RecipePage& page) {
    return page.GetItemCount() > 0 ? page.GetShownName() : page.GetName();
}

// The price a dialog's label shows ("$150"): its digits; -1 when it shows none.
double ShownPrice(const Kit::GUIDialog& dialog, const wchar_t* name) {
    const Kit::Control* control = dialog.GetControl(name);
    const auto* label = control ? control->WidgetAs<Kit::GUILabel>() : nullptr;
    if (!label || !label->visible)
        return -1;
    double price = -1;
    for (const wchar_t c : label->GetText())
        if (std::iswdigit(c))
            price = (price < 0 ? 0 : price * 10) + (c - L'0');
    return price;
}

// The foods the pieces give (their food generators: the pizza shop's bowls), in lower case.
std::set<std::wstring> FoodsGiven(const Kit::EquipmentMap& pieces) {
    std::set<std::wstring> foods;
    Kit::EquipmentManager& manager = Kit::EquipmentManager::Instance();
    for (const auto& [spot, id] : pieces)
        if (const auto* source = dynamic_cast<const Kit::FoodGenerator*>(manager.FindTemplate(id).get()))
            foods.insert(Kit::LowerCaseCopyW(source->GetFoodId()));
    return foods;
}

// The first difference between two records of a location, told; empty when
// they are the same.
std::string Difference(const Kit::LocationProgress& before, const Kit::LocationProgress& after) {
    if (std::fabs(before.money - after.money) > 0.005f)
        return "the cash " + Money(after.money) + ", " + Money(before.money) + " before";
    for (const auto& [day, record] : before.sublevels) {
        const auto found = after.sublevels.find(day);
        const std::string name = "day " + std::to_string(day);
        if (found == after.sublevels.end())
            return name + "'s record is gone";
        const Kit::SublevelProgress& now = found->second;
        if (now == record)
            continue;
        if (now.moneyEarned != record.moneyEarned || now.moneySpend != record.moneySpend ||
            now.moneyGet != record.moneyGet)
            return name + " earned " + Money(now.moneyEarned) + ", spent " + Money(now.moneySpend) +
                   ", took " + Money(now.moneyGet) + "; before " + Money(record.moneyEarned) + ", " +
                   Money(record.moneySpend) + ", " + Money(record.moneyGet);
        const auto pieces = [](const Kit::EquipmentMap& map) {
            std::string text;
            for (const auto& [spot, id] : map)
                text += (text.empty() ? "" : ", ") + std::to_string(spot) + " " + Text(id);
            return "{" + text + "}";
        };
        if (now.screenEquipment != record.screenEquipment)
            return name + "'s pieces " + pieces(now.screenEquipment) + "; before " +
                   pieces(record.screenEquipment);
        if (now.brokenEquipment != record.brokenEquipment)
            return name + "'s broken pieces " + pieces(now.brokenEquipment) + "; before " +
                   pieces(record.brokenEquipment);
        return name + "'s record (what it bought, its offers or its kitchen)";
    }
    for (const auto& [day, record] : after.sublevels)
        if (!before.sublevels.count(day))
            return "day " + std::to_string(day) + "'s record, which it had not";
    return before == after ? std::string() : "the location's record";
}

class TownChecks : public DemoHarness::RunCheck {
public:
    TownChecks(const CampaignLocation& location, ShopTrades* trades) : location(location), trades(trades) {}

    std::string AfterUpdate(Kit::AppBase& app) override {
        // The game ends (a quit, the window closed): what the player had goes
        // into the save, and the visit under way ends with the game.
        if (app.shutdown) {
            LeaveTheShops();
            if (const std::shared_ptr<Kit::Player>& player =
                    Kit::PlayerManager::Instance().GetCurrentPlayer())
                atTheEnd = std::make_unique<Kit::Player>(*player);
            return {};
        }
        if (&app != lastApp || app.updateCount < lastUpdate) {
            // The game started again from its save: time begins again.
            lastApp = &app;
            lastScreen.clear();
            screenSince = 0;
            clockSince = -1;
        }
        lastUpdate = app.updateCount;
        std::string fault = ReadBack();
        if (fault.empty())
            fault = Arrival(app);
        if (fault.empty())
            fault = Ledger();
        if (fault.empty())
            fault = Dialogs(app);
        if (fault.empty())
            fault = Clock(app);
        if (fault.empty())
            fault = Shop(app);
        return fault;
    }

private:
    // The game started again: the player it ended with, read back from the save
    // as it was (its location's record, its days, its cash, its save slots).
    std::string ReadBack() {
        if (!atTheEnd)
            return {};
        const std::shared_ptr<Kit::Player>& player = Kit::PlayerManager::Instance().GetCurrentPlayer();
        if (!player || player->GetName() != atTheEnd->GetName())
            return {};
        const std::unique_ptr<Kit::Player> before = std::move(atTheEnd);
        if (*player == *before)
            return {};
        const auto& was = before->GetProgress().locations;
        const auto& is = player->GetProgress().locations;
        const auto wasHere = was.find(location.id);
        const auto isHere = is.find(location.id);
        std::string difference;
        if (wasHere != was.end() && isHere != is.end())
            difference = Difference(wasHere->second, isHere->second);
        else if (wasHere != was.end())
            difference = "the location's record is gone";
        if (difference.empty())
            difference = "the player's record elsewhere (another location, the save slots, the trophies)";
        return "the game started again from its save has not what it ended with: " + difference;
    }

    // The cash against the days' records and the shops' trades.
    std::string Ledger() {
        const std::shared_ptr<Kit::Player>& player = Kit::PlayerManager::Instance().GetCurrentPlayer();
        if (!player)
            return {};
        const auto& locations = player->GetProgress().locations;
        const auto found = locations.find(location.id);
        if (found == locations.end()) {
            // No record of the location: a new game over the one in progress (or a
            // player who never came here); the ledger begins with the next record.
            ledgerKnown = false;
            return {};
        }
        const double base = LedgerBase(found->second);
        if (!ledgerKnown || player->GetName() != ledgerPlayer) {
            // Another player's ledger (a second player), or the first look.
            if (std::getenv("KIT_RANDOM_VERBOSE"))
                std::fprintf(stderr, "the ledger of %s begins at %s\n", Text(player->GetName()).c_str(),
                             Money(base).c_str());
            ledgerKnown = true;
            ledgerPlayer = player->GetName();
            ledgerBase = base;
            ForgetTheShops();
            return {};
        }
        if (std::fabs(base - ledgerBase) < 0.005)
            return {};
        // A save slot loaded: the player's game is the slot's copy, and its
        // ledger begins from there.
        for (const auto& [slot, copy] : player->GetSlots()) {
            const auto saved = copy.locations.find(location.id);
            if (saved != copy.locations.end() && saved->second == found->second) {
                ledgerBase = base;
                ForgetTheShops();
                return {};
            }
        }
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

    // Titles and texts of the dialogs shown; nothing over the day's accounts.
    std::string Dialogs(Kit::AppBase& app) {
        if (std::string fault = OverTheAccounts(app); !fault.empty())
            return fault;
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

    // A dialog that is not modal drawn over the day's accounts (one of the day's
    // work left up, as the decorating dialog was) takes the clicks meant for them.
    std::string OverTheAccounts(Kit::AppBase& app) const {
        const Kit::PlayingScreen* playing = Kit::CurrentPlayingScreen();
        if (!playing || !playing->Day().accountsShown)
            return {};
        std::vector<std::wstring> above;
        for (const Kit::GUIDialog* dialog : DialogsTakingTheMouse(app)) {
            const std::wstring& name = dialog->GetName();
            if (name == L"SuccessDialog" || name == L"SuccessDialog1" || name == L"FailedDialog") {
                if (above.empty())
                    return {};
                return "the dialog " + Text(above.front()) + " is up over the day's accounts " + Text(name);
            }
            above.push_back(name);
        }
        return {};
    }

    // A screen on its way in, or none at all, for long. A screen has come once it
    // shows (its scene is in the widget tree): the manager makes a loaded screen
    // the active one when its load ends, before the screen is shown.
    std::string Arrival(Kit::AppBase& app) {
        Kit::ManagedScreen* active = static_cast<Kit::GameApp&>(app).Screens().GetActiveScreen();
        const auto& shown = app.widgetManager->children;
        const bool showing = active && std::find(shown.begin(), shown.end(), &active->Scene()) != shown.end();
        const std::wstring screen = showing  ? active->Name()
                                    : active ? L"unshown " + active->Name()
                                             : L"none";
        if (screen != lastScreen) {
            lastScreen = screen;
            screenSince = app.updateCount;
        }
        if (!showing && app.updateCount - screenSince > kArrivalLimit && screenSince > 0)
            return "no screen has come for " + std::to_string(app.updateCount - screenSince) +
                   " updates (the active one: " + Text(screen) + ")";
        return {};
    }

    // A running day's clock standing still while no modal dialog or lesson asks the
    // player. A relaxed day (started with the intro's relaxed button) has no clock.
    std::string Clock(Kit::AppBase& app) {
        const Kit::PlayingScreen* playing = Kit::CurrentPlayingScreen();
        if (!playing || playing->Day().GetPhase() != Kit::PlayingDay::Phase::Running ||
            playing->Day().relaxedMode || playing->Day().tutorialActive ||
            Kit::DialogsManager::Instance().IsAnyModalShown()) {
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
        auto* book = dynamic_cast<Kit::RecipeShopScreenBase*>(active ? active->GetScreen() : nullptr);
        if (!book && inBookVisit) {
            bookLeft[bookDay] = bookHeld;
            inBookVisit = false;
        }
        if (book)
            return Book(app, *book);
        const auto* shop = dynamic_cast<const Kit::BakeryShopScreen*>(active ? active->GetScreen() : nullptr);
        if (!shop || shop->Items().empty()) {
            if (inShop)
                roomLeft[shopDay] = leftRoom;
            inShop = false;
            // A day played and not won (the shop before it comes again) gives its
            // visit back: the shop starts afresh, its trades paid back, and the
            // room left is no longer the measure.
            const auto* playing =
                dynamic_cast<const Kit::PlayingScreen*>(active ? active->GetScreen() : nullptr);
            if (playing && playing->Day().introStarted) {
                roomLeft.clear();
                if (!playing->Day().replayMode)
                    playedSince.insert(Kit::PlayerManager::Instance().GetCurrentSublevelId());
            }
            return {};
        }
        const int day = Kit::PlayerManager::Instance().GetCurrentSublevelId();
        const Room room = RoomOf(*shop);
        const Kit::ShopRules::Ledger& ledger = shop->GetLedger();
        const std::string before = "the shop before day " + std::to_string(day);
        if (!inShop) {
            if (std::getenv("KIT_RANDOM_VERBOSE"))
                std::fprintf(stderr, "update %d: the shop before day %d shows %s\n", app.updateCount, day,
                             Describe(room).c_str());
            inShop = true;
            shopDay = day;
            lastSpent = ledger.spent;
            lastGot = ledger.got;
            lastCash = ledger.cash;
            lastRoom = room;
            lastOwned = OwnedOf(room);
            lastRecord = ledger.screen;
            lastBrokenRecord = ledger.broken;
            shownBuy = shownSell = shownRepair = -1;
            const auto left = roomLeft.find(day);
            if (left != roomLeft.end() && left->second != room)
                return "the shop before day " + std::to_string(day) + " shows " + Describe(room) +
                       "; it was left with " + Describe(left->second);
        }
        if (std::getenv("KIT_RANDOM_VERBOSE") && room != leftRoom)
            std::fprintf(stderr, "update %d: the shop before day %d now shows %s\n", app.updateCount, day,
                         Describe(room).c_str());
        leftRoom = room;
        const Counts owned = OwnedOf(room);
        Counts& bought = boughtBefore[day];
        if (std::string fault = BakeryTrade(before, room, owned, ledger, bought); !fault.empty())
            return fault;
        Kit::LevelManager& levels = Kit::LevelManager::Instance();
        const std::set<std::wstring> nextDaysOwn = DaysOwn(location.id, day);
        const Kit::EquipmentMap& nextDaysPieces = levels.GetAutoBuyEquipment(location.id, day);
        // What the player has going into the day (PiecesHad, with no layout of its
        // own), and the day's automatic purchases on the spots the day before left
        // free, beside the player's pieces of the same kind.
        Counts had = PiecesHad(day, {});
        const std::shared_ptr<Kit::Player>& player = Kit::PlayerManager::Instance().GetCurrentPlayer();
        if (player && day > 1)
            had =
                Most(had, Without(CountsOf(OnFreeSpots(player->GetScreenEquipment(day - 1), nextDaysPieces)),
                                  nextDaysOwn));
        for (const auto& [key, piece] : room) {
            if (piece.second == static_cast<int>(ItemState::Ghost) && nextDaysOwn.count(piece.first))
                return before + " (spot " + std::to_string(key) + ") offers " + Text(piece.first) +
                       ", a piece day " + std::to_string(day) + " brings of its own";
            // A second piece of a kind the player has (an oven beside the first) is
            // for sale; one the day puts on that spot itself is not.
            const auto brought = nextDaysPieces.find(key);
            if (piece.second == static_cast<int>(ItemState::Ghost) && brought != nextDaysPieces.end() &&
                Kit::LowerCaseCopyW(brought->second) == piece.first)
                return before + " (spot " + std::to_string(key) + ") offers " + Text(piece.first) +
                       ", which day " + std::to_string(day) + " puts there itself";
        }
        for (const auto& [id, count] : owned) {
            const int hadOf = had.count(id) ? had.at(id) : 0;
            const int boughtOf = bought.count(id) ? bought.at(id) : 0;
            if (count > hadOf + boughtOf)
                return before + " shows " + std::to_string(count) + " " + Text(id) +
                       " as the player's; the day before had " + std::to_string(hadOf) + ", bought since " +
                       std::to_string(boughtOf);
        }
        return {};
    }

    // The bakery shop's trade of this update, against the prices its dialog showed
    // at the update before: a purchase or an upgrade charges its buy price, a
    // repair its repair price, a sale pays its sell price; the cash moves by what
    // the trades came to; a piece that came, went or was mended was paid for. What
    // a priced trade made the player's is added to `bought`.
    std::string BakeryTrade(const std::string& before, const Room& room, const Counts& owned,
                            const Kit::ShopRules::Ledger& ledger, Counts& bought) {
        const double paid = static_cast<double>(ledger.spent) - lastSpent;
        const double took = static_cast<double>(ledger.got) - lastGot;
        const double moved = static_cast<double>(ledger.cash) - lastCash;
        bool came = false;
        bool went = false;
        for (const auto& [id, count] : owned)
            came = came || count > (lastOwned.count(id) ? lastOwned.at(id) : 0);
        for (const auto& [id, count] : lastOwned)
            went = went || count > (owned.count(id) ? owned.at(id) : 0);
        bool mended = false;
        for (const auto& [key, piece] : room) {
            const auto was = lastRoom.find(key);
            mended = mended || (was != lastRoom.end() && was->second.first == piece.first &&
                                was->second.second == static_cast<int>(ItemState::Broken) &&
                                piece.second == static_cast<int>(ItemState::Owned));
        }
        const auto same = [](double a, double b) { return std::fabs(a - b) < 0.005; };
        std::string fault;
        if (paid > 0.005 && !same(paid, shownBuy) && !same(paid, shownRepair))
            fault = before + " charged " + Money(paid) + "; the price shown was " + Money(shownBuy) +
                    (shownRepair >= 0 ? ", the repair's " + Money(shownRepair) : "");
        else if (took > 0.005 && !same(took, shownSell))
            fault = before + " paid " + Money(took) + " for a sale; the price shown was " + Money(shownSell);
        else if (!same(moved, took - paid))
            fault =
                before + " moved the cash by " + Money(moved) + "; its trades came to " + Money(took - paid);
        else if (came && !same(paid, shownBuy))
            fault = before + " shows a piece more as the player's (" + Describe(room) + ") for " +
                    Money(paid) + "; the price shown was " + Money(shownBuy);
        else if (went && !came && !same(took, shownSell))
            fault = before + " shows a piece fewer as the player's (" + Describe(room) + ") for " +
                    Money(took) + "; the price shown was " + Money(shownSell);
        else if (mended && !came && !same(paid, shownRepair))
            fault = before + " shows a piece mended (" + Describe(room) + ") for " + Money(paid) +
                    "; the repair's price shown was " + Money(shownRepair);
        if (fault.empty())
            fault = WhatTheTradeBrought(before, room, ledger, paid, took, came, went, mended);
        if (paid > 0.005) {
            for (const auto& [id, count] : owned)
                if (const int had = lastOwned.count(id) ? lastOwned.at(id) : 0; count > had)
                    bought[id] += count - had;
            if (trades)
                ++(same(paid, shownRepair) && mended ? trades->repairs : trades->purchases)[location.id];
        }
        if (took > 0.005 && trades)
            ++trades->sales[location.id];
        lastSpent = ledger.spent;
        lastGot = ledger.got;
        lastCash = ledger.cash;
        lastRoom = room;
        lastOwned = owned;
        lastRecord = ledger.screen;
        lastBrokenRecord = ledger.broken;
        // The prices the dialog shows now, for a trade of the next update.
        shownBuy = shownSell = shownRepair = -1;
        for (const wchar_t* name : {L"BuyEquipmentDialog", L"SellBuyEquipmentDialog", L"SellEquipmentDialog",
                                    L"RepairSellEquipmentDialog", L"RepairEquipmentDialog"})
            if (const Kit::GUIDialog* dialog = Kit::DialogsManager::Instance().GetDialog(name);
                dialog && dialog->IsShown()) {
                shownBuy = ShownPrice(*dialog, L"upgrade_price");
                shownSell = ShownPrice(*dialog, L"sell_price");
                shownRepair = ShownPrice(*dialog, L"repair_price");
            }
        return fault;
    }

    // What a trade paid for came, and what a sale was paid for went: a purchase or
    // an upgrade puts a piece of the player's on a spot (or shoes) where the room
    // and the visit's record showed another or none, a repair mends a broken one,
    // a sale takes one away. The room shows the spots' pieces, the record the
    // shoes as well.
    std::string WhatTheTradeBrought(const std::string& before, const Room& room,
                                    const Kit::ShopRules::Ledger& ledger, double paid, double took, bool came,
                                    bool went, bool mended) const {
        bool gained = false, gainedShoes = false, lost = false, lostShoes = false, repaired = false,
             repairedShoes = false;
        for (const auto& [key, id] : ledger.screen) {
            const auto was = lastRecord.find(key);
            if (was == lastRecord.end() || Kit::LowerCaseCopyW(was->second) != Kit::LowerCaseCopyW(id))
                (key >= Kit::ShopRules::kShoesKeyBase ? gainedShoes : gained) = true;
        }
        for (const auto& [key, id] : lastRecord)
            if (!ledger.screen.count(key))
                (key >= Kit::ShopRules::kShoesKeyBase ? lostShoes : lost) = true;
        for (const auto& [key, id] : lastBrokenRecord)
            if (!ledger.broken.count(key) && ledger.screen.count(key))
                (key >= Kit::ShopRules::kShoesKeyBase ? repairedShoes : repaired) = true;
        const bool bought = gainedShoes || (gained && came);
        const bool mendedOne = repairedShoes || (repaired && mended);
        const bool sold = lostShoes || (lost && went);
        const auto record = [&ledger]() {
            std::string text;
            for (const auto& [key, id] : ledger.screen)
                text += (text.empty() ? "" : ", ") + std::to_string(key) + " " + Text(id) +
                        (ledger.broken.count(key) ? " broken" : "");
            return text;
        };
        if (paid > 0.005 && !bought && !mendedOne)
            return before + " charged " + Money(paid) + " and brought nothing: the room shows " +
                   Describe(room) + ", the visit's record " + record();
        if (took > 0.005 && !sold)
            return before + " paid " + Money(took) + " for a sale that took nothing: the room shows " +
                   Describe(room) + ", the visit's record " + record();
        return {};
    }

    // What the player had going into `day`: the pieces of the day before (its
    // record and its automatic purchases) and the day's own automatic purchases,
    // less the pieces each of those days brings of its own (they stand on that day
    // alone), and at least the layout's own pieces.
    Counts PiecesHad(int day, const Kit::EquipmentMap& layout) const {
        Kit::LevelManager& levels = Kit::LevelManager::Instance();
        Counts had = Most(CountsOf(layout), Without(CountsOf(levels.GetAutoBuyEquipment(location.id, day)),
                                                    DaysOwn(location.id, day)));
        const std::shared_ptr<Kit::Player>& player = Kit::PlayerManager::Instance().GetCurrentPlayer();
        if (player && day > 1)
            had = Most(had, Without(Most(CountsOf(player->GetScreenEquipment(day - 1)),
                                         CountsOf(levels.GetAutoBuyEquipment(location.id, day - 1))),
                                    DaysOwn(location.id, day - 1)));
        return had;
    }

    // A book shop (the pizza shop's components, the boutique's collections, and
    // the equipment both sell): what it shows as the player's is what the player
    // had and bought, the cash a trade moves is the price shown, nothing bought
    // goes between visits and days, and nothing offered is the player's already
    // or comes with the day.
    std::string Book(Kit::AppBase& app, Kit::RecipeShopScreenBase& shop) {
        Kit::BookShop& book = shop.Book();
        const Kit::BookShopRules::Ledger& ledger = book.GetLedger();
        Kit::PlayerManager& players = Kit::PlayerManager::Instance();
        Kit::LevelManager& levels = Kit::LevelManager::Instance();
        const int day = players.GetCurrentSublevelId();
        const std::string before = "the " + Text(location.shop) + " before day " + std::to_string(day);
        const Kit::EquipmentMap& nextDaysPieces = levels.GetAutoBuyEquipment(location.id, day);
        const std::set<std::wstring> nextDaysOwn = DaysOwn(location.id, day);
        auto* components = dynamic_cast<Kit::PizzaComponentBook*>(&book);
        auto* collections = dynamic_cast<Kit::CollectionBook*>(&book);

        Holdings held;
        held.pieces = CountsOf(ledger.screen);
        std::vector<std::wstring> offered;
        for (int page = 0; page < book.FirstEquipmentPage(); ++page) {
            const Kit::RecipePage* shown = book.Page(page);
            if (!shown)
                continue;
            const std::wstring item = PageItem(*shown);
            const Kit::BookItemOffer offer = book.OfferOf(page, item);
            if (offer.owned)
                held.items.insert(Kit::LowerCaseCopyW(item));
            else if (!offer.locked)
                offered.push_back(Kit::LowerCaseCopyW(item));
        }

        if (!inBookVisit || bookDay != day) {
            // The day was played since the last visit before it, and not won: its
            // visit was given back, and what it bought and was left with with it.
            if (playedSince.erase(day) > 0) {
                bookBought.erase(day);
                bookLeft.erase(day);
            }
            inBookVisit = true;
            bookDay = day;
            bookSpent = ledger.spent;
            bookGot = ledger.got;
            bookHeld = held;
            shownBuy = shownSell = -1;
            if (std::getenv("KIT_RANDOM_VERBOSE"))
                std::fprintf(stderr, "update %d: %s shows %s\n", app.updateCount, before.c_str(),
                             Describe(held).c_str());
            // The shop's Play adds the day's automatic purchases to what it was
            // left with: the day's own pieces among them stand on that day alone.
            auto left = bookLeft.find(day);
            if (left != bookLeft.end()) {
                Holdings kept = left->second;
                kept.pieces = Without(kept.pieces, nextDaysOwn);
                if (kept != held)
                    return before + " shows " + Describe(held) + " as the player's; it was left with " +
                           Describe(kept);
            }
            const auto dayBefore = bookLeft.find(day - 1);
            if (left == bookLeft.end() && dayBefore != bookLeft.end()) {
                Holdings carried = dayBefore->second;
                carried.pieces = Without(carried.pieces, DaysOwn(location.id, day - 1));
                const std::string lost = Lacking(carried, held);
                if (!lost.empty())
                    return before + " shows " + Describe(held) + " as the player's; the shop before day " +
                           std::to_string(day - 1) + " was left with " + Describe(dayBefore->second) + ": " +
                           lost + " gone";
            }
        }

        // A trade of this update: the price it moved the cash by is the one shown.
        Holdings& bought = bookBought[day];
        if (trades && ledger.spent > bookSpent + 0.005f)
            ++trades->purchases[location.id];
        if (trades && ledger.got > bookGot + 0.005f)
            ++trades->sales[location.id];
        if (ledger.spent > bookSpent + 0.005f) {
            const double paid = static_cast<double>(ledger.spent) - bookSpent;
            if (std::fabs(paid - shownBuy) > 0.005)
                return before + " charged " + Money(paid) + " for a purchase; the price shown was " +
                       Money(shownBuy);
            for (const auto& [id, count] : held.pieces)
                if (count > bookHeld.pieces[id])
                    bought.pieces[id] += count - bookHeld.pieces[id];
            for (const std::wstring& item : held.items)
                if (!bookHeld.items.count(item))
                    bought.items.insert(item);
        }
        if (ledger.got > bookGot + 0.005f) {
            const double paid = static_cast<double>(ledger.got) - bookGot;
            if (std::fabs(paid - shownSell) > 0.005)
                return before + " paid " + Money(paid) + " for a sale; the price shown was " +
                       Money(shownSell);
        }
        // What a purchase paid for came (a component, a collection, a piece or its
        // upgrade), and what a sale was paid for went.
        if (ledger.spent > bookSpent + 0.005f && Lacking(held, bookHeld).empty())
            return before + " charged " + Money(static_cast<double>(ledger.spent) - bookSpent) +
                   " and brought nothing: it shows " + Describe(held) + " as the player's, as before";
        if (ledger.got > bookGot + 0.005f && Lacking(bookHeld, held).empty())
            return before + " paid " + Money(static_cast<double>(ledger.got) - bookGot) +
                   " for a sale that took nothing: it shows " + Describe(held) +
                   " as the player's, as before";
        if (std::getenv("KIT_RANDOM_VERBOSE") && held != bookHeld)
            std::fprintf(stderr, "update %d: %s now shows %s (spent %s, took %s)\n", app.updateCount,
                         before.c_str(), Describe(held).c_str(), Money(ledger.spent).c_str(),
                         Money(ledger.got).c_str());
        bookSpent = ledger.spent;
        bookGot = ledger.got;
        bookHeld = held;
        shownBuy = shownSell = -1;
        Kit::DialogsManager& dialogs = Kit::DialogsManager::Instance();
        if (const Kit::GUIDialog* dialog = dialogs.GetDialog(L"ConfirmBuyRecipe");
            dialog && dialog->IsShown())
            shownBuy = shop.GetPriceBox().GetPrice();
        for (const wchar_t* name : {L"BuyEquipmentDialog", L"SellBuyEquipmentDialog", L"SellEquipmentDialog"})
            if (const Kit::GUIDialog* dialog = dialogs.GetDialog(name); dialog && dialog->IsShown()) {
                shownBuy = ShownPrice(*dialog, L"upgrade_price");
                shownSell = ShownPrice(*dialog, L"sell_price");
            }

        // Owned: what the player had, and what was bought before the day.
        const Counts had = PiecesHad(day, book.required);
        for (const auto& [id, count] : held.pieces) {
            const auto boughtOf = bought.pieces.find(id);
            const int hadOf = had.count(id) ? had.at(id) : 0;
            if (count > hadOf + (boughtOf == bought.pieces.end() ? 0 : boughtOf->second))
                return before + " shows " + std::to_string(count) + " " + Text(id) +
                       " as the player's; the day before had " + std::to_string(hadOf) + ", bought since " +
                       std::to_string(boughtOf == bought.pieces.end() ? 0 : boughtOf->second);
        }
        // The components or collections the day starts with: the free ones and
        // those of the day before.
        std::set<std::wstring> carried;
        for (int page = 0; page < book.FirstEquipmentPage(); ++page)
            if (const Kit::RecipePage* shown = book.Page(page)) {
                const std::wstring item = PageItem(*shown);
                const bool dayBefore =
                    day > 1 &&
                    ((components && players.IsComponentBought(item, location.id, day - 1)) ||
                     (collections && Contains(players.GetCollectionsAt(location.id, day - 1), item)));
                if (book.OfferOf(page, item).price == 0 || dayBefore)
                    carried.insert(Kit::LowerCaseCopyW(item));
            }
        for (const std::wstring& item : held.items)
            if (!carried.count(item) && !bought.items.count(item))
                return before + " shows " + Text(item) +
                       " as the player's, neither free, nor the day before's, nor bought since";

        // Offered: nothing the player has or the coming day brings. A component is
        // had when a piece of the coming day's kitchen gives its food; a collection
        // when the player owns it (the day's stock is drawn from the collections
        // owned: no day brings one of its own).
        for (const std::wstring& item : offered) {
            if (carried.count(item))
                return before + " offers " + Text(item) + ", which the player has from the day before";
            if (components) {
                Kit::EquipmentMap kitchen = ledger.screen;
                for (const auto& [key, id] : nextDaysPieces)
                    kitchen.emplace(key, id);
                if (FoodsGiven(kitchen).count(item))
                    return before + " offers " + Text(item) + ", which a piece of day " +
                           std::to_string(day) + "'s kitchen gives";
            }
        }
        for (int page = book.FirstEquipmentPage(); page < book.PageCount(); ++page) {
            const Kit::RecipePage* shown = book.Page(page);
            if (!shown)
                continue;
            for (const Kit::RecipeContainerRef& entry : shown->GetItems()) {
                const std::wstring id = entry ? Kit::LowerCaseCopyW(entry->GetName()) : std::wstring();
                if (id.empty() || Kit::BookShopRules::OwnedKey(ledger.screen, id) != -1)
                    continue; // the player's, for sale
                if (nextDaysOwn.count(id))
                    return before + " offers " + Text(id) + ", a piece day " + std::to_string(day) +
                           " brings of its own";
                for (const auto& [key, piece] : nextDaysPieces)
                    if (Kit::LowerCaseCopyW(piece) == id)
                        return before + " offers " + Text(id) + ", which day " + std::to_string(day) +
                               " puts on spot " + std::to_string(key) + " itself";
                // A model below one the player has in its line.
                const Kit::BookShopRules::CatalogueItem* step = book.catalogue.Find(id);
                for (int guard = 0; step && !step->next.empty() && guard < 16; ++guard) {
                    if (Kit::BookShopRules::OwnedKey(ledger.screen, step->next) != -1)
                        return before + " offers " + Text(id) + ", below the player's " + Text(step->next);
                    step = book.catalogue.Find(step->next);
                }
            }
        }
        return {};
    }

    // The visits under way end (their room and holdings kept as left).
    void LeaveTheShops() {
        if (inShop)
            roomLeft[shopDay] = leftRoom;
        inShop = false;
        if (inBookVisit)
            bookLeft[bookDay] = bookHeld;
        inBookVisit = false;
    }

    // What the shops were left with and bought belongs to another game (another
    // player's, or one a save slot replaced).
    void ForgetTheShops() {
        inShop = inBookVisit = false;
        roomLeft.clear();
        boughtBefore.clear();
        bookBought.clear();
        bookLeft.clear();
    }

    const CampaignLocation& location;
    ShopTrades* trades;
    const Kit::AppBase* lastApp = nullptr;
    int lastUpdate = 0;
    std::unique_ptr<Kit::Player> atTheEnd;
    bool ledgerKnown = false;
    std::wstring ledgerPlayer;
    double ledgerBase = 0;
    std::wstring lastScreen;
    int screenSince = 0;
    int clockSince = -1;
    int clockCount = 0;
    // The days played (not replayed) since their shop's last visit.
    std::set<int> playedSince;
    bool inShop = false;
    float lastSpent = 0;
    float lastGot = 0;
    float lastCash = 0;
    Room lastRoom;
    // The visit's record of the player's pieces (the shoes among them) and of the
    // broken ones, as the update before left them.
    Kit::EquipmentMap lastRecord;
    Kit::EquipmentMap lastBrokenRecord;
    // The repair price the bakery shop's dialog showed (its buy and sell prices
    // are kept with the book shops').
    double shownRepair = -1;
    int shopDay = 0;
    Room leftRoom;
    std::map<int, Room> roomLeft;
    Counts lastOwned;
    std::map<int, Counts> boughtBefore;
    // The book shops: the visit under way, what it showed at the last update and
    // the prices its dialogs showed, what was bought before each day and what
    // each day's shop was left with.
    bool inBookVisit = false;
    int bookDay = 0;
    float bookSpent = 0;
    float bookGot = 0;
    double shownBuy = -1;
    double shownSell = -1;
    Holdings bookHeld;
    std::map<int, Holdings> bookBought;
    std::map<int, Holdings> bookLeft;
};

} // namespace

std::unique_ptr<DemoHarness::RunCheck> MakeTownChecks(const CampaignLocation& location, ShopTrades* trades) {
    return std::make_unique<TownChecks>(location, trades);
}

} // namespace Game
