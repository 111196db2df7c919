#pragma once

#include "Game/Screens/BookShop/BookShop.h"

#include <functional>

namespace Kit {

// The trophy id awarded for a key ("PIZZASHOPSCREEN_ALL_ITEMS_PURCHASED"); 0 or
// less for none.
using TrophyLookup = std::function<int(const std::wstring& key)>;

// The pizza shop's book: one page per component offered on the day (named with
// the component's id), bought with the location's money. Free components and
// those bought by the end of the day before are the player's when the book
// opens; buying every component of the shop earns its trophy.
class PizzaComponentBook : public BookShop {
public:
    PizzaComponentBook(Host& host, PlayerManager& players) : BookShop(host, players) {}

    // Every component of the shop (its food definitions) and the day; keeps those
    // offered and buys the day's own. Returns the components offered, one per page.
    const std::vector<BookShopRules::Component>& Prepare(const std::vector<BookShopRules::Component>& all,
                                                         int location, int day);
    const std::vector<BookShopRules::Component>& Offered() const { return offered; }

    BookItemOffer OfferOf(int page, const std::wstring& item) const override;
    bool Purchase(int page, const std::wstring& item) override;
    std::set<int> CollectTrophies() const override;

    TrophyLookup trophyId;

private:
    const BookShopRules::Component* Find(const std::wstring& id) const;

    std::vector<BookShopRules::Component> all;
    std::vector<BookShopRules::Component> offered;
};

// The boutique's book: one page per clothes collection, unlocked one past the
// last owned (or opened), then the equipment. The day starts with the day
// before's collections and the free ones; "next" on the last unlocked collection
// goes on to the equipment, "previous" on the first equipment page back to the
// collections. Owning every collection earns its trophy.
class CollectionBook : public BookShop {
public:
    CollectionBook(Host& host, PlayerManager& players) : BookShop(host, players) {}

    // The collections in page order; carries the owned ones into the day.
    void Prepare(const std::vector<BookShopRules::CollectionPage>& list, int location, int day);
    int UnlockedPageCount() const { return unlocked; }

    BookItemOffer OfferOf(int page, const std::wstring& item) const override;
    bool IsPageAvailable(int page) const override;
    bool Purchase(int page, const std::wstring& item) override;
    void ShowNextPage() override;
    void ShowPrevPage() override;
    std::set<int> CollectTrophies() const override;

    TrophyLookup trophyId;

private:
    std::vector<BookShopRules::CollectionPage> collections;
    int unlocked = 0;
};

} // namespace Kit
