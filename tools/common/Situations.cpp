/*
 * Builds the tests that tell whether a run has come to a given situation, each a description
 * paired with a function asked about the running app. Two of them look only at the present state;
 * the oven, dialog and main menu ones compare with what they saw at the call before, so they need
 * to be asked at every update. Names are captured as plain pointers, so the strings passed in must
 * outlive the situation.
 */
#include "common/Situations.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"
#include "common/CampaignPlayer.h"
#include "common/GameTool.h"

#include <memory>

namespace Game {

Situation ScreenBeforeDay(const wchar_t* screen, int day) {
    return {Kit::NarrowString(screen) + " before day " + std::to_string(day),
            [screen, day](Kit::AppBase& app) {
                return ActiveScreenName(app) == screen &&
                       Kit::PlayerManager::Instance().GetCurrentSublevelId() == day;
            }};
}

Situation OvenSoldInTheShopBefore(int day, int spot) {
    struct Seen {
        bool oven = false; // an oven of the player's on the spot, in the shop before the day
        float cash = 0;
    };
    // Held by a shared pointer so that the lambda, whose captures are const, can write to it, and
    // so that copies of the situation go on with the same memory.
    auto last = std::make_shared<Seen>();
    return {"the oven on spot " + std::to_string(spot) + " sold in the shop before day " +
                std::to_string(day),
            [day, spot, last](Kit::AppBase& app) {
                Kit::PlayerManager& players = Kit::PlayerManager::Instance();
                const auto* shop = ActiveScreenAs<Kit::BakeryShopScreen>(app);
                // Outside this shop and day the memory is cleared, so an oven and cash from an
                // earlier visit are never compared with the first look of a new one.
                if (!shop || !players.GetCurrentPlayer() || players.GetCurrentSublevelId() != day) {
                    *last = {};
                    return false;
                }
                const auto item = shop->Items().find(spot);
                // The id must begin with "oven" in lower case, so "Oven2" counts and an id with
                // the word further on does not. A ghost is no piece of the player's.
                const Seen now{item != shop->Items().end() && item->second &&
                                   item->second->state != Kit::ShopRules::ItemState::Ghost &&
                                   Kit::LowerCaseCopyW(item->second->itemId).rfind(L"oven", 0) == 0,
                               players.GetLocationMoney()};
                // Judged before the memory is overwritten. An oven gone while the cash rises from
                // 100 to 150 is a sale; gone with the cash unchanged, it is not.
                const bool sold = last->oven && !now.oven && now.cash > last->cash;
                *last = now;
                return sold;
            }};
}

Situation DialogUpAsTheAccountsCome(const wchar_t* dialog, const wchar_t* accounts) {
    auto upBefore = std::make_shared<bool>(false);
    auto accountsBefore = std::make_shared<bool>(false);
    return {"the dialog " + Kit::NarrowString(dialog) + " up as the accounts " + Kit::NarrowString(accounts) +
                " come or over them",
            [dialog, accounts, upBefore, accountsBefore](Kit::AppBase&) {
                const bool shown = DialogShown(accounts);
                const bool up = DialogShown(dialog);
                // With the dialog up at one update and replaced by the accounts at the next,
                // upBefore still makes this true. From the second update of the accounts on, only
                // a dialog up together with them counts.
                const bool reached = shown && (up || (!*accountsBefore && *upBefore));
                *upBefore = up;
                *accountsBefore = shown;
                return reached;
            }};
}

Situation CollectionHeldAsADayIsPlayedAgain(const wchar_t* collection, int day) {
    return {Kit::NarrowString(collection) + " held as day " + std::to_string(day) + " is played again",
            [collection, day](Kit::AppBase&) {
                const Kit::PlayingScreen* playing = Kit::CurrentPlayingScreen();
                Kit::PlayerManager& players = Kit::PlayerManager::Instance();
                // The playing screen and the player are tested before either is used further down.
                if (!playing || !playing->Day().replayMode || !players.GetCurrentPlayer() ||
                    Kit::LevelManager::Instance().GetCurrentSublevelId() != day)
                    return false;
                const int location = players.GetCurrentLocationId();
                const int days = Kit::LevelManager::Instance().GetSublevelCount(location);
                // Only later days are asked: for day 2 of 5 these are 3, 4 and 5, and for the last
                // day there are none, so the answer is false.
                for (int later = day + 1; later <= days; ++later)
                    for (const std::wstring& held : players.GetCollectionsAt(location, later))
                        if (Kit::LowerCaseCopyW(held) == Kit::LowerCaseCopyW(collection))
                            return true;
                return false;
            }};
}

Situation MainMenuComingInAfterARestart() {
    struct Seen {
        int lastUpdate = -1;
        bool restarted = false;
        int menuFrom = -1; // the update the main menu came in, -1 while another screen is up
    };
    auto seen = std::make_shared<Seen>();
    return {"the main menu coming in after a restart from the save", [seen](Kit::AppBase& app) {
                // A game started again counts its updates from 0 again.
                if (app.updateCount < seen->lastUpdate)
                    *seen = Seen{-1, true, -1};
                seen->lastUpdate = app.updateCount;
                if (ActiveScreenName(app) != L"MainMenu") {
                    // Leaving the menu forgets when it came in, so each return to it is timed
                    // anew.
                    seen->menuFrom = -1;
                    return false;
                }
                if (seen->menuFrom < 0)
                    seen->menuFrom = app.updateCount;
                // A menu that came in at update 700 counts up to 799. The restarted flag stays set
                // after the first restart.
                return seen->restarted && app.updateCount - seen->menuFrom < 100;
            }};
}

} // namespace Game
