/*
 * Builds a shop book's pages from the lists handed to Prepare and tells for a page what its item
 * costs and whether the player has it. Prepare must run first: offers, purchases and trophies all
 * work from the lists it stores. Ownership is asked from the player's records each time, so a
 * purchase shows in the next offer. Offers for equipment pages come from the base class.
 */
#include "Game/Screens/BookShop/ShopBooks.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Progress/PlayerManager.h"

#include <algorithm>

namespace Kit {

namespace {

bool Owns(const std::vector<std::wstring>& owned, const std::wstring& key) {
    const std::wstring wanted = LowerCaseCopyW(key);
    return std::any_of(owned.begin(), owned.end(),
                       [&wanted](const std::wstring& k) { return LowerCaseCopyW(k) == wanted; });
}

} // namespace

// --- Pizza components ----------------------------------------------------------------------------

const std::vector<BookShopRules::Component>&
PizzaComponentBook::Prepare(const std::vector<BookShopRules::Component>& list, int location, int day) {
    // The full list is kept beside the offered one because the trophy asks for every component,
    // not only today's.
    all = list;
    offered = BookShopRules::OfferedComponents(all, day);
    BookShopRules::AutoBuyComponents(players, offered, location, day);
    return offered;
}

// Looks only among the offered components, so one not on offer gives null and cannot be bought.
// The pointer is good until the next Prepare.
const BookShopRules::Component* PizzaComponentBook::Find(const std::wstring& id) const {
    const std::wstring wanted = LowerCaseCopyW(id);
    for (const BookShopRules::Component& c : offered)
        if (LowerCaseCopyW(c.id) == wanted)
            return &c;
    return nullptr;
}

BookItemOffer PizzaComponentBook::OfferOf(int page, const std::wstring& item) const {
    if (IsEquipmentPage(page))
        return BookShop::OfferOf(page, item);
    BookItemOffer offer;
    if (const BookShopRules::Component* c = Find(item)) {
        offer.price = c->price;
        offer.locked = false;
        offer.owned = players.IsComponentBought(c->id, -1, -1);
    }
    return offer;
}

bool PizzaComponentBook::Purchase(int page, const std::wstring& item) {
    if (IsEquipmentPage(page) || !Find(item))
        return false;
    // The id comes from the list, so the records get its spelling whatever the letter case of
    // item.
    players.AddBoughtComponent(Find(item)->id);
    return true;
}

std::set<int> PizzaComponentBook::CollectTrophies() const {
    std::vector<std::wstring> ids;
    for (const BookShopRules::Component& c : all)
        ids.push_back(c.id);
    if (!trophyId || !BookShopRules::AllComponentsBought(players, ids))
        return {};
    return {trophyId(L"PIZZASHOPSCREEN_ALL_ITEMS_PURCHASED")};
}

// --- Collections ------------------------------------------------------------------------------------

void CollectionBook::Prepare(const std::vector<BookShopRules::CollectionPage>& list, int location, int day) {
    collections = list;
    unlocked = BookShopRules::CountUnlockedPages(
        collections, BookShopRules::CarryCollections(players, collections, location, day));
}

BookItemOffer CollectionBook::OfferOf(int page, const std::wstring& item) const {
    if (IsEquipmentPage(page))
        return BookShop::OfferOf(page, item);
    BookItemOffer offer;
    // Page and item must belong together; otherwise the offer keeps its default values.
    if (page < 0 || page >= static_cast<int>(collections.size()) ||
        LowerCaseCopyW(collections[static_cast<size_t>(page)].key) != LowerCaseCopyW(item))
        return offer;
    offer.price = collections[static_cast<size_t>(page)].price;
    // With 3 unlocked, pages 0 to 2 are open and page 3 is the first locked one.
    offer.locked = page >= unlocked;
    offer.owned = Owns(players.GetCollections(), item);
    return offer;
}

bool CollectionBook::IsPageAvailable(int page) const {
    if (page >= unlocked || IsEquipmentPage(page) || page >= static_cast<int>(collections.size()))
        return false;
    return !Owns(players.GetCollections(), collections[static_cast<size_t>(page)].key);
}

bool CollectionBook::Purchase(int page, const std::wstring& item) {
    if (IsEquipmentPage(page) || page >= static_cast<int>(collections.size()))
        return false;
    // The page alone decides what is bought. Taking the larger count below means a purchase can
    // open pages but not close one.
    players.AddCollection(collections[static_cast<size_t>(page)].key);
    // Every collection open so far owned: the next one opens.
    unlocked = std::max(unlocked, BookShopRules::CountUnlockedPages(collections, players.GetCollections()));
    (void)item;
    return true;
}

void CollectionBook::ShowNextPage() {
    // With 3 pages open, page 2 is the last: 2 + 1 >= 3 leads to the equipment, not to a locked
    // page.
    if (!IsEquipmentPage(CurrentPage()) && CurrentPage() + 1 >= unlocked)
        SetMode(1);
    else
        BookShop::ShowNextPage();
}

void CollectionBook::ShowPrevPage() {
    // Where the equipment starts at page 0 there is no collection to return to.
    if (CurrentPage() == FirstEquipmentPage() && CurrentPage() > 0) {
        SetMode(0); // back to the first collection still to buy
        return;
    }
    BookShop::ShowPrevPage();
}

std::set<int> CollectionBook::CollectTrophies() const {
    // An unset lookup is tested first, because calling an empty std::function throws.
    if (!trophyId || !BookShopRules::AllCollectionsOwned(collections, players.GetCollections()))
        return {};
    return {trophyId(L"FASHIONSHOPSCREEN_ALL_ITEMS_PURCHASED")};
}

} // namespace Kit
