/*
 * Decides what the shop's book may trade and show: whether a price can be paid, where a piece goes
 * and what it replaces, which dialog fits and which pages open. The free functions keep no state
 * of their own and work on what the caller passes, chiefly a Ledger with the cash, the totals and
 * the map from spot to piece id. A visit starts with OpenVisit, passes through the trade functions
 * and is written back by SaveToPlayer. Trades make their checks before touching the ledger, so a
 * refusal leaves it as it was. Ids are compared in lower case, and -1 stands for no spot.
 */
#include "Game/Screens/BookShop/BookShopRules.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/EquipmentInfo.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Kit::BookShopRules {

namespace {

constexpr int kDayWithoutDay = 25; // what the pizza book offers without a day

bool Contains(const std::vector<std::wstring>& names, const std::wstring& name) {
    const std::wstring wanted = LowerCaseCopyW(name);
    return std::any_of(names.begin(), names.end(),
                       [&wanted](const std::wstring& n) { return LowerCaseCopyW(n) == wanted; });
}

} // namespace

// Cash counts in whole units: 9.99 truncates to 9, which pays a price of 9 but not one of 9.5. A
// negative or non-finite price is refused, so a purchase cannot add to the cash or turn it into
// NaN.
bool CanAfford(float cash, float price) {
    if (!std::isfinite(price) || price < 0 || !std::isfinite(cash))
        return false;
    return std::trunc(static_cast<double>(cash)) >= static_cast<double>(price);
}

// --- Catalogue ------------------------------------------------------------------------------

void Catalogue::Add(CatalogueItem item) {
    // Stored keys are lower case, and the lookups lower their argument to match; an item that
    // skipped this step could be missed.
    item.id = LowerCaseCopyW(item.id);
    item.group = LowerCaseCopyW(item.group);
    item.next = LowerCaseCopyW(item.next);
    auto same =
        std::find_if(items.begin(), items.end(), [&item](const CatalogueItem& i) { return i.id == item.id; });
    // An id occurs once: a second Add with the same id overwrites the first. New items go in at
    // their sorted place, because FirstOf relies on id order.
    if (same != items.end())
        *same = std::move(item);
    else
        items.insert(
            std::upper_bound(items.begin(), items.end(), item,
                             [](const CatalogueItem& a, const CatalogueItem& b) { return a.id < b.id; }),
            std::move(item));
}

Catalogue Catalogue::FromEquipmentManager(const EquipmentManager& manager) {
    Catalogue catalogue;
    for (const auto& [group, members] : manager.GetGroups()) {
        for (const auto& entry : members) {
            CatalogueItem item;
            item.id = entry.first;
            item.group = group;
            // A member without a description is still listed, with the default prices and no next
            // piece.
            if (const EquipmentInfo* info = manager.FindDescription(entry.first)) {
                item.next = info->next;
                item.price = info->price;
                item.sellPrice = info->sellPrice;
            }
            // Asked before adding, since Add would let a later group overwrite the item.
            if (!catalogue.Find(item.id)) // the first group (in name order) holds an id
                catalogue.Add(std::move(item));
        }
    }
    return catalogue;
}

// The pointer leads into the catalogue's own list, so use it before the next Add, which may
// overwrite or shift the items. Null means an unknown id.
const CatalogueItem* Catalogue::Find(const std::wstring& id) const {
    const std::wstring key = LowerCaseCopyW(id);
    for (const CatalogueItem& item : items)
        if (item.id == key)
            return &item;
    return nullptr;
}

std::wstring Catalogue::GroupOf(const std::wstring& id) const {
    const CatalogueItem* item = Find(id);
    return item ? item->group : std::wstring();
}

// An empty group name would match items without a group; BuildEquipmentOffers avoids that by
// taking its names from Groups, which leaves the empty one out.
std::wstring Catalogue::FirstOf(const std::wstring& group) const {
    const std::wstring key = LowerCaseCopyW(group);
    for (const CatalogueItem& item : items) // id order: the smallest id first
        if (item.group == key)
            return item.id;
    return std::wstring();
}

std::wstring Catalogue::UpgradingTo(const std::wstring& id) const {
    const std::wstring key = LowerCaseCopyW(id);
    // Without this test an empty id would match the first piece that has no upgrade, as its next
    // is empty too.
    if (key.empty())
        return std::wstring();
    for (const CatalogueItem& item : items)
        if (item.next == key)
            return item.id;
    return std::wstring();
}

std::vector<std::wstring> Catalogue::Groups() const {
    // The set removes repeats and puts the names in order.
    std::set<std::wstring> groups;
    for (const CatalogueItem& item : items)
        if (!item.group.empty())
            groups.insert(item.group);
    return std::vector<std::wstring>(groups.begin(), groups.end());
}

// --- Trades ---------------------------------------------------------------------------------

Trade BuyPriced(Ledger& ledger, float price) {
    // Nothing is changed when the cash falls short. Otherwise the price moves from cash to spent:
    // 50 in cash and a price of 20 leave 30, with spent up by 20.
    if (!CanAfford(ledger.cash, price))
        return Trade::ShortOfCash;
    ledger.cash -= price;
    ledger.spent += price;
    return Trade::Done;
}

int OwnedKey(const EquipmentMap& screen, const std::wstring& id) {
    const std::wstring wanted = LowerCaseCopyW(id);
    // Callers pass the result of UpgradingTo straight in, and that is empty when no piece leads to
    // the item; it then counts as not owned.
    if (wanted.empty())
        return -1;
    for (const auto& [key, owned] : screen)
        if (LowerCaseCopyW(owned) == wanted)
            return key;
    return -1;
}

PurchasePlace PurchasePlaceOf(const EquipmentMap& screen, const std::vector<WorkSpot>& spots,
                              const Catalogue& catalogue, const std::wstring& id) {
    PurchasePlace place;
    const CatalogueItem* item = catalogue.Find(id);
    if (!item || item->group.empty())
        return place;
    // Rejects -1 as well as a key beyond the list of spots, so the result of OwnedKey can be
    // passed in unchecked.
    const auto allows = [&spots, item](int k) {
        return k >= 0 && k < static_cast<int>(spots.size()) &&
               spots[static_cast<size_t>(k)].Allows(item->group);
    };
    // A piece that upgrades to this one gives up its spot, if that spot allows the group. If it
    // does not, replaced stays set while the search below looks for a free spot: an old piece on
    // spot 2 with spot 4 free gives replaced 2 and spot 4.
    place.replaced = OwnedKey(screen, catalogue.UpgradingTo(item->id));
    if (allows(place.replaced)) {
        place.spot = place.replaced;
        return place;
    }
    // The lowest free spot that allows the group wins. If there is none, the spot stays unset and
    // the purchase is refused.
    for (int k = 0; k < static_cast<int>(spots.size()); ++k)
        if (allows(k) && screen.count(k) == 0) {
            place.spot = k;
            break;
        }
    return place;
}

Trade BuyEquipmentByName(Ledger& ledger, const std::vector<WorkSpot>& spots, const Catalogue& catalogue,
                         const std::wstring& id) {
    const CatalogueItem* item = catalogue.Find(id);
    // A second copy of an owned piece is refused, as is a piece without a group, which no spot
    // could be matched to.
    if (!item || item->group.empty() || OwnedKey(ledger.screen, item->id) != -1)
        return Trade::Refused;
    const PurchasePlace place = PurchasePlaceOf(ledger.screen, spots, catalogue, item->id);
    if (place.spot == -1)
        return Trade::Refused;
    // Cash is checked last, so ShortOfCash means the purchase would otherwise have gone through.
    if (!CanAfford(ledger.cash, static_cast<float>(item->price)))
        return Trade::ShortOfCash;
    // The old piece goes before the new one is set, because both often share a key; erasing
    // afterwards would remove the new piece.
    if (place.replaced != -1)
        ledger.screen.erase(place.replaced);
    ledger.screen[place.spot] = item->id;
    ledger.cash -= static_cast<float>(item->price);
    ledger.spent += static_cast<float>(item->price);
    return Trade::Done;
}

// Names the piece that leaves when a sale is made from this item's page: the item itself if owned,
// otherwise the owned piece that upgrades to it. With "a" on the screen and "b" as its next,
// asking for "b" gives "a". Empty means there is nothing to sell.
std::wstring SoldFor(const Catalogue& catalogue, const EquipmentMap& screen, const std::wstring& id) {
    int key = OwnedKey(screen, id);
    if (key == -1)
        key = OwnedKey(screen, catalogue.UpgradingTo(id));
    return key == -1 ? std::wstring() : LowerCaseCopyW(screen.at(key));
}

bool CanSell(const Catalogue& catalogue, const EquipmentMap& screen, const EquipmentMap& required,
             const std::wstring& id) {
    const std::wstring sold = SoldFor(catalogue, screen, id);
    if (sold.empty())
        return false;
    const std::wstring group = catalogue.GroupOf(sold);
    // Counts by group and not by id, so an upgraded piece still fills the place of the one the
    // layout requires. With two of a group on the screen and one required, 2 > 1 allows a sale;
    // after it 1 > 1 does not.
    const auto countIn = [&catalogue, &group](const EquipmentMap& map) {
        return std::count_if(map.begin(), map.end(),
                             [&](const auto& entry) { return catalogue.GroupOf(entry.second) == group; });
    };
    return countIn(screen) > countIn(required);
}

Trade SellEquipment(Ledger& ledger, const Catalogue& catalogue, const EquipmentMap& required,
                    const std::wstring& id) {
    if (!CanSell(catalogue, ledger.screen, required, id))
        return Trade::Refused;
    // The same search as in SoldFor, repeated because the key is needed here and not the name.
    // CanSell has passed, so one of the two lookups finds a key, and indexing the screen below
    // adds no empty entry.
    int key = OwnedKey(ledger.screen, id);
    if (key == -1)
        key = OwnedKey(ledger.screen, catalogue.UpgradingTo(id));
    const CatalogueItem* sold = catalogue.Find(ledger.screen[key]);
    // A piece the catalogue does not know leaves the screen for nothing.
    const float price = sold ? static_cast<float>(sold->sellPrice) : 0.0f;
    ledger.screen.erase(key);
    ledger.cash += price;
    ledger.got += price;
    return Trade::Done;
}

std::vector<std::wstring> BuildEquipmentOffers(const Catalogue& catalogue, const EquipmentMap& screen,
                                               const std::vector<WorkSpot>& spots,
                                               const PurchaseOfferRule& rule) {
    // A piece to buy, asked of the rule on the spot its purchase takes.
    const auto sold = [&](const std::wstring& id) {
        const PurchasePlace place = PurchasePlaceOf(screen, spots, catalogue, id);
        // Without a rule, or without a spot to ask it about, the piece is offered anyway;
        // BuyEquipmentByName still refuses one that has no spot.
        return !rule || place.spot == -1 || rule(place.spot, id, place.Held());
    };
    // A group with nothing on the screen is represented by its first piece alone, so the later
    // pieces of its chain appear only after that one is bought.
    std::set<std::wstring> ownedGroups;
    for (const auto& entry : screen)
        ownedGroups.insert(catalogue.GroupOf(entry.second));
    std::set<std::wstring> offers;
    for (const std::wstring& group : catalogue.Groups())
        if (ownedGroups.count(group) == 0) {
            const std::wstring first = catalogue.FirstOf(group);
            if (!first.empty() && sold(first))
                offers.insert(first);
        }
    for (const auto& entry : screen) {
        const CatalogueItem* owned = catalogue.Find(entry.second);
        if (!owned)
            continue;
        // An owned piece is shown as its upgrade, or as itself at the end of its chain. If "a"
        // leads to "b", the page is "b"; when the rule turns "b" down it stays "a", which can
        // still be looked at or sold.
        const std::wstring next = owned->next.empty() ? owned->id : owned->next;
        if (catalogue.Find(next))
            offers.insert(next == owned->id || sold(next) ? next : owned->id);
    }
    // Coming from a set, the offers are in id order without repeats, even when two owned pieces
    // lead to the same one.
    return std::vector<std::wstring>(offers.begin(), offers.end());
}

EquipmentAction ActionFor(const Catalogue& catalogue, const EquipmentMap& screen, const std::wstring& id) {
    // Ownership is asked first, because an owned piece can also be one that another upgrades to.
    if (OwnedKey(screen, id) != -1)
        return EquipmentAction::Sell;
    if (!catalogue.UpgradingTo(id).empty())
        return EquipmentAction::Upgrade;
    return EquipmentAction::Buy;
}

EquipmentDialog DialogFor(const Catalogue& catalogue, const EquipmentMap& screen,
                          const EquipmentMap& required, const std::wstring& id) {
    EquipmentDialog dialog;
    const CatalogueItem* item = catalogue.Find(id);
    if (!item)
        return dialog;
    // The two names choose the dialog. With "a" owned, "b" as its next and a piece to spare,
    // asking for "b" gives sold "a" and offered "b", so the dialog that does both. Without a piece
    // to spare sold stays empty and the plain buy dialog is chosen. An owned piece that must stay
    // gets no name, and BookShop then turns the buy button off.
    if (CanSell(catalogue, screen, required, id))
        dialog.sold = SoldFor(catalogue, screen, id);
    if (OwnedKey(screen, id) == -1)
        dialog.offered = item->id;
    if (!dialog.offered.empty())
        dialog.name = dialog.sold.empty() ? L"BuyEquipmentDialog" : L"SellBuyEquipmentDialog";
    else if (!dialog.sold.empty())
        dialog.name = L"SellEquipmentDialog";
    return dialog;
}

// --- Pages ----------------------------------------------------------------------------------

int OpeningPage(const std::vector<bool>& pageHasBuyable, int fallback) {
    // Counts down with i one above the index, since an unsigned index could not go below 0 to end
    // the loop. For yes, yes, no the answer is 1.
    for (size_t i = pageHasBuyable.size(); i > 0; --i)
        if (pageHasBuyable[i - 1])
            return static_cast<int>(i - 1);
    return fallback;
}

int NextAvailablePage(int current, int sectionEnd, const std::vector<bool>& available, bool anywhere) {
    const int count = static_cast<int>(available.size());
    // Past the section and not allowed to search anywhere, the current page is handed back, which
    // a caller reads as no turn.
    if (sectionEnd != 0 && !anywhere && current >= sectionEnd)
        return current;
    const int end = std::min(sectionEnd, count);
    // Starts after the current page, or at page 0 when coming from beyond the section. With a
    // section end of 3, five pages and pages 0 and 2 available, page 0 leads to 2, page 2 leads to
    // 5 for none, and page 4 with anywhere set leads to 0.
    for (int i = (current < sectionEnd ? current : -1) + 1; i < end; ++i)
        if (available[static_cast<size_t>(i)])
            return i;
    return count;
}

// --- Visits ---------------------------------------------------------------------------------

Ledger OpenVisit(PlayerManager& players, const LevelManager& levels, int level, int day) {
    Ledger ledger;
    if (level >= 0 && day >= 1) {
        float earned = 0, points = 0;
        const bool recorded = players.GetSublevelResult(level, day, earned, points);
        // Coming back to a day that is recorded but not yet earned continues its spent and got
        // totals; otherwise they keep their starting values. The earned and points values are read
        // because the call fills them, and are not used further.
        if (recorded && !players.IsSublevelEarned(level, day))
            players.GetShopExpenses(ledger.spent, ledger.got, day);
        ledger.screen = levels.StartingEquipment(players, level, day).screen;
    }
    ledger.cash = players.GetLocationMoney(-1);
    return ledger;
}

void SaveToPlayer(PlayerManager& players, const Ledger& ledger) {
    // The day is the player's current one and not one passed in, so the player must still be on
    // the day the visit was opened for.
    const int level = players.GetCurrentLocationId();
    const int day = players.GetCurrentSublevelId();
    // A day already earned does not have its record begun again.
    if (!players.IsSublevelEarned(level, day))
        players.BeginSublevelRecord(ledger.cash);
    players.SetScreenEquipment(ledger.screen);
    players.SetShopExpenses(ledger.spent, ledger.got);
    players.SetLocationMoney(ledger.cash);
}

// --- Components -----------------------------------------------------------------------------

std::vector<Component> OfferedComponents(const std::vector<Component>& all, int day) {
    const int today = day == -1 ? kDayWithoutDay : day;
    std::vector<Component> offered;
    for (const Component& c : all)
        if (c.unlockAfter < today)
            offered.push_back(c);
    std::stable_sort(offered.begin(), offered.end(),
                     [](const Component& a, const Component& b) { return a.unlockAfter < b.unlockAfter; });
    return offered;
}

std::vector<std::wstring> AutoBuyComponents(PlayerManager& players, const std::vector<Component>& offered,
                                            int location, int day) {
    std::vector<std::wstring> bought;
    for (const Component& c : offered) {
        // Day 1 has no day before it, so only free components are taken then.
        const bool before = day > 1 && players.IsComponentBought(c.id, location, day - 1);
        if (!before && c.price != 0.0f)
            continue;
        // Added just once, though the returned list also names components the player already had.
        if (!players.IsComponentBought(c.id, -1, -1))
            players.AddBoughtComponent(c.id);
        bought.push_back(c.id);
    }
    return bought;
}

bool AllComponentsBought(const PlayerManager& players, const std::vector<std::wstring>& shopComponents) {
    // all_of is true for an empty list, so a shop without components would otherwise count as
    // complete.
    if (shopComponents.empty())
        return false;
    return std::all_of(shopComponents.begin(), shopComponents.end(),
                       [&players](const std::wstring& id) { return players.IsComponentBought(id, -1, -1); });
}

// --- Collections ----------------------------------------------------------------------------

std::vector<std::wstring> CarryCollections(PlayerManager& players, const std::vector<CollectionPage>& pages,
                                           int location, int day) {
    std::vector<std::wstring> owned =
        day > 1 ? players.GetCollectionsAt(location, day - 1) : std::vector<std::wstring>();
    // What an earlier visit of the same day bought stays: it was paid for once.
    const std::vector<std::wstring>& boughtToday = players.GetCollectionsAt(location, day);
    // The lists are joined in a separate vector before SetCollectionsAt replaces the day's entry.
    // A key held on both days appears twice in what is passed on.
    owned.insert(owned.end(), boughtToday.begin(), boughtToday.end());
    for (const CollectionPage& page : pages)
        if (page.price == 0.0f)
            owned.push_back(page.key);
    players.SetCollectionsAt(location, day, owned);
    return players.GetCollectionsAt(location, day);
}

int CountUnlockedPages(const std::vector<CollectionPage>& pages, const std::vector<std::wstring>& owned) {
    // unlocked becomes the one-based position of the last page that is opened or owned. Of four
    // pages with the first two owned, both counts are 2, so a third opens; if the third is already
    // opened but not owned, 2 differs from 3 and nothing is added. With none opened or owned, 0
    // equals 0 and the first page opens.
    int unlocked = 0;
    int ownedPages = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        const bool has = Contains(owned, pages[i].key);
        if (has)
            ++ownedPages;
        if (pages[i].opened || has)
            unlocked = static_cast<int>(i) + 1;
    }
    // Every collection up to the last unlocked one owned: the next one opens.
    if (ownedPages == unlocked && unlocked < static_cast<int>(pages.size()))
        ++unlocked;
    return unlocked;
}

bool AllCollectionsOwned(const std::vector<CollectionPage>& pages, const std::vector<std::wstring>& owned) {
    // A shop without collections does not count as having them all.
    return !pages.empty() && std::all_of(pages.begin(), pages.end(), [&owned](const CollectionPage& page) {
        return Contains(owned, page.key);
    });
}

} // namespace Kit::BookShopRules
