/*
 * Decides what the shop shows and what its trades do, on plain data handed in by the caller. A
 * Ledger carries the state: `screen` holds the owned pieces, `possible` the offers, and `broken`
 * marks owned pieces under the same keys. PlanRoom turns these maps into the pieces to show and
 * fills in the first offers; the trades then change the maps. A spot that comes free goes through
 * OfferOn, so the offer rule is asked in one place. Buy, Sell and Repair make their checks before
 * they touch the ledger.
 */
#include "Game/Screens/Shop/ShopRules.h"

#include "Framework/Util/StringUtil.h"
#include "libCore/CounterFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace Kit {
namespace ShopRules {

namespace {

constexpr int kDialogMargin = 10;

// The keys stand for one pair at different levels, so clearing all of them leaves room for the
// single pair the map should hold.
void EraseShoes(EquipmentMap& map) {
    for (int key = kFirstShoesKey; key <= kLastShoesKey; ++key)
        map.erase(key);
}

bool IsNegativeOrBad(int price) {
    return price < 0;
}

} // namespace

// The cash is cut to whole units: 99.9 does not pay a price of 100, 100.0 does. A negative price
// fails, and so does cash that is infinite or not a number. Comparing as double keeps large prices
// exact where float would round them.
bool CanAfford(float cash, int price) {
    if (IsNegativeOrBad(price) || !std::isfinite(cash))
        return false;
    return std::trunc(static_cast<double>(cash)) >= static_cast<double>(price);
}

std::wstring DialogName(ShopDialog dialog) {
    switch (dialog) {
    case ShopDialog::Buy:
        return L"BuyEquipmentDialog";
    case ShopDialog::SellBuy:
        return L"SellBuyEquipmentDialog";
    case ShopDialog::Sell:
        return L"SellEquipmentDialog";
    case ShopDialog::RepairSell:
        return L"RepairSellEquipmentDialog";
    case ShopDialog::Repair:
        return L"RepairEquipmentDialog";
    case ShopDialog::None:
        break;
    }
    return std::wstring();
}

DialogSections ChooseEquipmentDialog(ItemState state, bool hasUpgrade, int placed, int required) {
    // Starts as the case of an owned piece with an upgrade; the branches below change only what
    // differs from it.
    DialogSections s{ShopDialog::SellBuy, true, true, false};
    if (state == ItemState::Broken) {
        s.offer = false;
        s.repair = true;
        s.dialog = ShopDialog::RepairSell;
    } else if (state == ItemState::Owned && !hasUpgrade) {
        s.offer = false;
        s.dialog = ShopDialog::Sell;
    } else if (state == ItemState::Ghost) {
        s.sale = false;
        s.dialog = ShopDialog::Buy;
    }
    // The room keeps at least the pieces its layout starts with.
    if (required > 0 && required >= placed) {
        // With one piece placed and one required, a broken piece keeps only its repair, and an
        // owned one with an upgrade keeps only the offer, now in the Buy dialog.
        s.sale = false;
        s.dialog = s.repair ? ShopDialog::Repair : ShopDialog::Buy;
    }
    // Reached by an owned piece without an upgrade that the room cannot spare: offer and sale are
    // both gone.
    if (!s.Any())
        s.dialog = ShopDialog::None;
    return s;
}

ShoesDialog ChooseShoesDialog(int level, bool broken) {
    ShoesDialog d;
    // Level 1 has no key to mark as broken, so the flag is dropped before the branches look at it.
    broken = broken && level > 1;
    d.sections = DialogSections{ShopDialog::SellBuy, true, true, false};
    d.shownLevel = level;
    if (broken) {
        d.sections.dialog = ShopDialog::RepairSell;
        d.sections.repair = true;
        d.sections.offer = false;
    } else if (level <= 1) {
        d.sections.dialog = ShopDialog::Buy;
        d.sections.sale = false;
        d.shownLevel = 2;
    } else if (level > 4) {
        d.sections.offer = false;
        d.sections.dialog = ShopDialog::Sell;
    }
    // Whole shoes of level 3 offer 4, level 1 offers 2, and a broken pair of level 3 offers 3 for
    // its repair. A whole pair of level 5 leaves 0.
    if (d.sections.offer)
        d.offerLevel = (level <= 1 ? 1 : level) + 1;
    else if (d.sections.repair)
        d.offerLevel = level;
    return d;
}

Point PlaceDialog(int width, int height, const Rect& item, int areaWidth, int areaHeight) {
    const int centre = areaWidth / 2;
    int left = centre - width / 2;
    int top = (areaHeight / 2 - 20) - height / 2;
    // Only the horizontal overlap counts. A 300 x 200 dialog in 800 x 600 starts at (250, 180); an
    // item at x 350, 100 wide, overlaps it and has its middle at 400, so the dialog moves left to
    // 350 - 300 = 50.
    if (item.x + item.width > left && item.x < left + width) {
        if (item.x + item.width / 2 >= centre)
            left = item.x - width;
        else
            left = (centre - width / 2) + width;
        // To the right, a 300 wide dialog would start at 550 and end at 850, past the limit of
        // 790. It is pushed back to 490, where it may cover the item again, so it also moves above
        // or below it.
        if (left < kDialogMargin || left + width > areaWidth - kDialogMargin) {
            left = left < kDialogMargin ? kDialogMargin : areaWidth - kDialogMargin - width;
            if (item.y + item.height / 2 >= areaHeight / 2) {
                top = item.y - height;
                if (top < kDialogMargin)
                    top = kDialogMargin;
            } else {
                top = item.y + item.height;
                if (top > areaHeight - kDialogMargin - height)
                    top = areaHeight - kDialogMargin - height;
            }
        }
    }
    return Point(left, top);
}

float FlightSeconds(int distance) {
    if (distance <= 9)
        return -1.0f;
    if (distance > 599)
        return 0.3f;
    const float seconds = static_cast<float>(distance) / 1000.0f;
    return seconds < 0.01f ? 0.0f : seconds;
}

Flight::Flight(float fromX, float fromY, float toX, float toY)
    : fromX(fromX), fromY(fromY), toX(toX), toY(toY) {
    const double dx = static_cast<double>(toX) - fromX;
    const double dy = static_cast<double>(toY) - fromY;
    const float seconds = FlightSeconds(static_cast<int>(std::sqrt(dx * dx + dy * dy)));
    // A tick is a hundredth of a second: 250 pixels give 0.25 seconds and 25 ticks. A path too
    // short to fly gets 0 ticks, so Landed is true even before the first Advance.
    ticks = seconds <= 0 ? 0 : std::max(1, static_cast<int>(std::lround(seconds * 100.0f)));
}

// The position is worked out from the start and the tick count rather than added up, so rounding
// errors do not gather. Calls after the landing keep giving the end point, and 0 ticks go straight
// to t = 1 instead of dividing by zero.
bool Flight::Advance(float& x, float& y) {
    if (tick < ticks)
        ++tick;
    const float t = ticks == 0 ? 1.0f : static_cast<float>(tick) / static_cast<float>(ticks);
    x = fromX + (toX - fromX) * t;
    y = fromY + (toY - fromY) * t;
    return Landed();
}

// The point is the middle of the area: for (100, 200) it spans x 75 to 125 and y 95 to 305.
Rect HeroineClickArea(int x, int y) {
    return Rect(x - 25, y - 105, 50, 210);
}

std::vector<int> DropPreviewSpots(const std::vector<WorkSpot>& spots, const std::map<int, ItemState>& states,
                                  int origin, const std::wstring& group) {
    std::vector<int> found;
    for (const auto& [spot, state] : states) {
        if (spot == origin || spot < 0 || spot >= static_cast<int>(spots.size()) || state != ItemState::Ghost)
            continue;
        const WorkSpot& place = spots[static_cast<size_t>(spot)];
        // A spot with an empty allow list gets no preview, whatever Allows answers for it.
        if (!place.allow.empty() && place.Allows(group))
            found.push_back(spot);
    }
    return found;
}

int NearestDropSpot(const Point& centre, int reach, const std::vector<DropCandidate>& candidates) {
    // Squared distances keep the same order without a square root, and long long holds products
    // that int could overflow. A candidate exactly at the reach still counts: 30 and 40 pixels
    // away gives 2500, the limit for a reach of 50.
    const long long limit = static_cast<long long>(reach) * reach;
    long long best = std::numeric_limits<long long>::max();
    int found = -1;
    for (const DropCandidate& c : candidates) {
        const long long dx = c.anchor.x - centre.x;
        const long long dy = c.anchor.y - centre.y;
        const long long d = dx * dx + dy * dy;
        if (reach != 0 && d > limit)
            continue;
        if (d < best) {
            best = d;
            found = c.spot;
        }
    }
    return found;
}

bool IsUsefulOffer(const std::vector<WorkSpot>& spots, int spot, const std::wstring& id,
                   const std::vector<ComingDay>& days, bool held) {
    if (spot < 0 || spot >= static_cast<int>(spots.size()) || days.empty())
        return false;
    // The days' own ids are in lower case, so the id must be too, or the lookup would miss it.
    const std::wstring piece = LowerCaseCopyW(id);
    for (const ComingDay& day : days)
        if (day.own.count(piece))
            return false;
    if (!held && days.front().autoBuy.count(spot))
        return false;
    const WorkSpot& place = spots[static_cast<size_t>(spot)];
    // Places are compared by coordinates, not spot numbers. If spots 3 and 7 share a place and a
    // day puts its own piece on 7, that day is no use to an offer for 3, and another day has to be
    // found.
    auto standsOn = [&](const ComingDay& day) {
        for (const auto& [other, otherId] : day.autoBuy) {
            const bool samePlace = other >= 0 && other < static_cast<int>(spots.size()) &&
                                   spots[static_cast<size_t>(other)].x == place.x &&
                                   spots[static_cast<size_t>(other)].y == place.y;
            if (samePlace && day.own.count(LowerCaseCopyW(otherId)))
                return false;
        }
        return true;
    };
    return std::any_of(days.begin(), days.end(), standsOn);
}

// An unset rule takes any id but the empty one.
bool OfferOn(EquipmentMap& possible, int spot, const std::wstring& id, const FreeSpotOfferRule& offers) {
    if (id.empty() || (offers && !offers(spot, id))) {
        possible.erase(spot);
        return false;
    }
    possible[spot] = id;
    return true;
}

std::vector<PlannedItem> PlanRoom(const std::vector<WorkSpot>& spots, EquipmentMap& screen,
                                  EquipmentMap& possible, const EquipmentMap& broken,
                                  const RoomCatalogue& catalogue, int skipSpot) {
    std::vector<PlannedItem> planned;
    if (screen.empty())
        return planned;
    // Read once before the loops: OfferOn adds to `possible`, and asking again later would stop
    // the first offers after the first one made.
    const bool offersMade = !possible.empty();
    std::set<std::pair<int, int>> taken;
    auto place = [](const WorkSpot& spot) { return std::make_pair(spot.x, spot.y); };

    // Owned pieces first: they always stand where the player put them.
    for (int i = 0; i < static_cast<int>(spots.size()); ++i) {
        if (i == skipSpot)
            continue;
        auto owned = screen.find(i);
        if (owned == screen.end())
            continue;
        const std::wstring group = catalogue.groupOf ? catalogue.groupOf(owned->second) : std::wstring();
        // A piece left out here still blocks offers on its own spot, because the second loop skips
        // every spot found in `screen`. Its place is not taken, though, so another spot there may
        // show something.
        if (group.empty() || !spots[i].Allows(group))
            continue;
        planned.push_back(PlannedItem{i, owned->second, false, broken.count(i) > 0});
        taken.insert(place(spots[i]));
    }
    // Then the offers, on the places still free.
    for (int i = 0; i < static_cast<int>(spots.size()); ++i) {
        if (i == skipSpot || screen.count(i) || taken.count(place(spots[i])))
            continue;
        std::wstring id;
        if (!offersMade) {
            if (spots[i].allow.empty() || !catalogue.firstOf)
                continue;
            id = catalogue.firstOf(spots[i].allow.front());
        } else {
            auto offer = possible.find(i);
            if (offer == possible.end())
                continue;
            id = offer->second;
            const std::wstring group = catalogue.groupOf ? catalogue.groupOf(id) : std::wstring();
            if (group.empty() || !spots[i].Allows(group))
                continue;
        }
        // An empty id from firstOf ends here as well, since OfferOn refuses it.
        if (!OfferOn(possible, i, id, catalogue.offers))
            continue;
        planned.push_back(PlannedItem{i, id, true, broken.count(i) > 0});
        taken.insert(place(spots[i]));
    }
    return planned;
}

Trade Buy(Ledger& ledger, int key, const std::wstring& id, int price, bool shoes) {
    if (!CanAfford(ledger.cash, price))
        return Trade::ShortOfCash;
    if (id.empty())
        return Trade::Refused;
    ledger.spent += static_cast<float>(price);
    ledger.cash -= static_cast<float>(price);
    ledger.screen.erase(key);
    ledger.possible.erase(key);
    // The old pair sits under another key than the new one. Left in, a lower level would still be
    // the one ShoesKey finds.
    if (shoes)
        EraseShoes(ledger.screen);
    ledger.screen[key] = LowerCaseCopyW(id);
    return Trade::Done;
}

Trade Sell(Ledger& ledger, int key, int price, const std::wstring& ghost, bool shoes,
           const FreeSpotOfferRule& offers) {
    // A group with no piece to offer is not the shop's to trade in (rather than
    // pay and leave a spot nothing can come back to).
    if (price < 0 || (!shoes && ghost.empty()))
        return Trade::Refused;
    ledger.got += static_cast<float>(price);
    ledger.cash += static_cast<float>(price);
    // Shoes stand on no spot, so nothing is offered in their place and `ghost` may be empty.
    if (shoes) {
        EraseShoes(ledger.screen);
        EraseShoes(ledger.broken);
    } else {
        ledger.screen.erase(key);
        ledger.broken.erase(key);
        // The rule's answer does not affect the sale: when it refuses the ghost, the trade is
        // still Done and the spot just offers nothing.
        OfferOn(ledger.possible, key, LowerCaseCopyW(ghost), offers);
    }
    return Trade::Done;
}

Trade Repair(Ledger& ledger, int key, int price, bool shoes) {
    if (!CanAfford(ledger.cash, price))
        return Trade::ShortOfCash;
    ledger.spent += static_cast<float>(price);
    ledger.cash -= static_cast<float>(price);
    if (shoes) {
        // The worn pair is looked up in `screen`, so `key` plays no part for shoes.
        if (const int worn = ShoesKey(ledger.screen))
            ledger.broken.erase(worn);
    } else {
        ledger.broken.erase(key);
    }
    return Trade::Done;
}

// Sell already clears the broken mark, so a broken piece needs no steps of its own.
Trade SellBroken(Ledger& ledger, int key, int price, const std::wstring& ghost, bool shoes,
                 const FreeSpotOfferRule& offers) {
    return Sell(ledger, key, price, ghost, shoes, offers);
}

bool Swap(Ledger& ledger, int origin, int target, const FreeSpotOfferRule& offers) {
    const auto moved = ledger.screen.find(origin);
    const auto held = ledger.screen.find(target);
    const auto offered = ledger.possible.find(target);
    if (origin == target || moved == ledger.screen.end() ||
        (held == ledger.screen.end() && offered == ledger.possible.end()))
        return false;
    // Copied, because the writes and erases below change or remove the entry `moved` points to.
    const std::wstring piece = LowerCaseCopyW(moved->second);
    if (held != ledger.screen.end()) {
        // The player's two pieces change places, each in its state.
        const std::wstring other = LowerCaseCopyW(held->second);
        // Both marks are taken off before either is set again, so they cannot overwrite each
        // other. If only the origin was broken, the mark ends up on the target alone.
        const bool originBroken = ledger.broken.erase(origin) > 0;
        const bool targetBroken = ledger.broken.erase(target) > 0;
        ledger.screen[origin] = other;
        ledger.screen[target] = piece;
        if (targetBroken)
            ledger.broken[origin] = other;
        if (originBroken)
            ledger.broken[target] = piece;
        return true;
    }
    // Copied before the erase, which makes `offered` invalid.
    const std::wstring other = LowerCaseCopyW(offered->second);
    ledger.possible.erase(offered);
    ledger.screen.erase(origin);
    ledger.screen[target] = piece;
    if (ledger.broken.erase(origin) > 0)
        ledger.broken[target] = piece;
    // False here does not mean that nothing moved: the piece already stands on the target, and
    // only the offer was refused for the origin.
    return OfferOn(ledger.possible, origin, other, offers);
}

std::wstring PriceText(const std::wstring& format, int price) {
    return FormatAmount(format, static_cast<double>(price));
}

int ShoesKey(const EquipmentMap& screen) {
    for (int key = kFirstShoesKey; key <= kLastShoesKey; ++key)
        if (screen.count(key))
            return key;
    return 0;
}

TrophyCheck CheckTrophies(const EquipmentMap& screen, const EquipmentMap& possible,
                          const std::function<bool(const std::wstring& id)>& topOfLine) {
    TrophyCheck check;
    const int shoes = ShoesKey(screen);
    // Level 1 shoes have no key, so ShoesKey gives 0 and neither trophy can be earned with them.
    if (shoes >= 1) {
        // An autoserver still on offer does not stand in the way, but only as the last offer left.
        check.allPurchased = possible.empty() || (possible.size() == 1 &&
                                                  LowerCaseCopyW(possible.begin()->second) == L"autoserver");
    }
    // Leaving here ties the second trophy to the first.
    if (!check.allPurchased)
        return check;
    bool all = true;
    for (const auto& [key, id] : screen) {
        const std::wstring lower = LowerCaseCopyW(id);
        if (lower.empty() || lower == L"autoserver" || lower == L"shoes")
            continue;
        // Without `topOfLine` a piece counts as not fully upgraded, so the trophy is withheld.
        if (!topOfLine || !topOfLine(lower))
            all = false;
    }
    check.allUpgraded = all && shoes == kLastShoesKey;
    return check;
}

} // namespace ShopRules
} // namespace Kit
