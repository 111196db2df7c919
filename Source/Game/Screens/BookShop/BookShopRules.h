#pragma once

#include "Game/Scene/WorkSpot.h"
#include "Game/Screens/Shop/ShopRules.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kit {

class EquipmentManager;
class LevelManager;
class PlayerManager;

// The arithmetic of the book shops between days (the pizza shop's components,
// the boutique's collections, and the equipment both sell), apart from their
// pages and pictures: what a trade does to the cash and the equipment, what the
// equipment section offers, where the book opens and turns to, what a visit
// reads from and writes to the player, and what the day's book buys by itself.
namespace BookShopRules {

using ShopRules::EquipmentMap;
using ShopRules::Ledger;
using ShopRules::Trade;

// A price is affordable when it is at most the whole-number part of the cash
// (100 buys with 100.0, not with 99.9).
bool CanAfford(float cash, float price);

// One piece of equipment the location's shop knows.
struct CatalogueItem {
    std::wstring id;    // lower-cased
    std::wstring group; // lower-cased
    std::wstring next;  // the upgrade's id, lower-cased; empty at the top of the line
    int price = 0;
    int sellPrice = 0;
};

// The location's equipment in template order; ids are compared in lower case.
class Catalogue {
public:
    void Add(CatalogueItem item);
    // Every template with a description, in the manager's template order.
    static Catalogue FromEquipmentManager(const EquipmentManager& manager);

    const CatalogueItem* Find(const std::wstring& id) const;
    std::wstring GroupOf(const std::wstring& id) const;
    // The group's first model; empty for an unknown group.
    std::wstring FirstOf(const std::wstring& group) const;
    // The model whose upgrade is `id`; empty when nothing upgrades to it.
    std::wstring UpgradingTo(const std::wstring& id) const;
    // Every group once, sorted.
    std::vector<std::wstring> Groups() const;

private:
    std::vector<CatalogueItem> items;
};

// A recipe, a component or a collection bought for `price`: it checks the cash
// itself, whatever the button showed.
Trade BuyPriced(Ledger& ledger, float price);

// A model bought, or an upgrade bought for the model it replaces: the cash must
// pay it and a work spot must take its group. The upgrade takes the spot of the
// model it replaces when that spot allows it, otherwise the first free spot that
// does (a spot with another piece on it is never written over).
Trade BuyEquipmentByName(Ledger& ledger, const std::vector<WorkSpot>& spots, const Catalogue& catalogue,
                         const std::wstring& id);
// A sale of the owned model `id`, or of the owned model that the offered `id`
// upgrades: exactly that one piece goes, for its sell price. Nothing owned to
// sell, or a piece the shop's layout needs (see CanSell): refused, nothing changes.
Trade SellEquipment(Ledger& ledger, const Catalogue& catalogue, const EquipmentMap& required,
                    const std::wstring& id);
// The owned piece that a sale of `id` would take: `id` itself when owned, else
// the owned model that `id` upgrades; empty for none.
std::wstring SoldFor(const Catalogue& catalogue, const EquipmentMap& screen, const std::wstring& id);
// The shop keeps at least the pieces of every group that its layout starts with
// (`required`, the layout's default equipment): a sale that would leave fewer is
// not offered. Without a piece to sell, false.
bool CanSell(const Catalogue& catalogue, const EquipmentMap& screen, const EquipmentMap& required,
             const std::wstring& id);

// The key of the owned piece `id` (letter case ignored); -1 for none.
int OwnedKey(const EquipmentMap& screen, const std::wstring& id);

// Where a purchase of `id` goes (BuyEquipmentByName): `spot`, the spot of the
// owned model it upgrades (`replaced`, which leaves the room wherever the purchase
// goes) when that spot allows it, otherwise the first free spot that does; -1 for
// none (or an unknown id).
struct PurchasePlace {
    int spot = -1;
    int replaced = -1;
    // The purchase stands where the model it upgrades stood.
    bool Held() const { return spot != -1 && spot == replaced; }
};
PurchasePlace PurchasePlaceOf(const EquipmentMap& screen, const std::vector<WorkSpot>& spots,
                              const Catalogue& catalogue, const std::wstring& id);

// Whether a piece is sold for the spot its purchase takes: the bakery shop's one
// rule (ShopRules::IsUsefulOffer), `held` when the player's piece it upgrades
// stands there. Every piece when unset.
using PurchaseOfferRule = std::function<bool(int spot, const std::wstring& id, bool held)>;

// What the equipment section offers, in id order: the first model of every group
// the player has nothing of, and for every owned piece its upgrade, each where
// the rule takes it on the spot its purchase takes (a piece that no spot takes is
// listed, and its purchase refused); for every owned piece whose upgrade is not
// offered (at the top of its line) the piece itself, for sale.
std::vector<std::wstring> BuildEquipmentOffers(const Catalogue& catalogue, const EquipmentMap& screen,
                                               const std::vector<WorkSpot>& spots = {},
                                               const PurchaseOfferRule& offers = {});

// The buy button's words on an equipment item.
enum class EquipmentAction { Buy, Upgrade, Sell };
EquipmentAction ActionFor(const Catalogue& catalogue, const EquipmentMap& screen, const std::wstring& id);
// The dialog an equipment item opens, with the piece it offers and the piece it
// sells: "BuyEquipmentDialog" for a model to buy (or an upgrade whose lower model
// cannot be sold), "SellBuyEquipmentDialog" for an upgrade of an owned model,
// "SellEquipmentDialog" for an owned piece; no dialog for an unknown id or an
// owned piece that cannot be sold.
struct EquipmentDialog {
    std::wstring name;
    std::wstring offered; // empty: no upgrade part
    std::wstring sold;    // empty: no sell part
};
EquipmentDialog DialogFor(const Catalogue& catalogue, const EquipmentMap& screen,
                          const EquipmentMap& required, const std::wstring& id);

// The page the book opens at: the last page with an item to buy, else `fallback`.
int OpeningPage(const std::vector<bool>& pageHasBuyable, int fallback);
// The next available page after `current` within the first section (pages below
// `sectionEnd`), without wrapping; `available.size()` for none. In the second
// section the answer is `current` unless `anywhere`.
int NextAvailablePage(int current, int sectionEnd, const std::vector<bool>& available, bool anywhere);

// --- A visit on the player's record ---------------------------------------------------------

// The money and equipment a visit starts with, for day `day` of location
// `level`. A visit before the day is played goes on from an earlier visit of the
// same day: its purchases stay, paid once (nothing bought is thrown away, on the
// first day neither). A day already won keeps what it earned. The equipment is
// the player's (LevelManager::StartingEquipment without the day's own pieces).
Ledger OpenVisit(PlayerManager& players, const LevelManager& levels, int level, int day);
// The visit into the current day's record: its start money (not for a day won,
// whose result stays), the screen equipment, what the visit spent and took, and
// the location's money.
void SaveToPlayer(PlayerManager& players, const Ledger& ledger);

// --- The pizza shop's components ----------------------------------------------------------------

struct Component {
    std::wstring id;
    int unlockAfter = 0;
    float price = 0;
};
// The components offered on `day` (-1: no day, every component unlocking before
// day 25), those unlocking after an earlier day only, by their unlock day (the
// given order kept between equals).
std::vector<Component> OfferedComponents(const std::vector<Component>& all, int day);
// What the day's book has bought before the player buys anything: every free
// component and every component bought by the end of the previous day, each
// written once to the current day's record. Returns the ids, in offer order.
std::vector<std::wstring> AutoBuyComponents(PlayerManager& players, const std::vector<Component>& offered,
                                            int location, int day);
// Every one of the shop's components is bought on the current day (each counted once).
bool AllComponentsBought(const PlayerManager& players, const std::vector<std::wstring>& shopComponents);

// --- The boutique's collections -------------------------------------------------------------------

struct CollectionPage {
    std::wstring key;
    float price = 0;
    bool opened = false; // unlocked by the collection's own rule
};
// The collections the current day starts with: the previous day's, those an
// earlier visit of the same day bought, then every free one. Returns the keys owned.
std::vector<std::wstring> CarryCollections(PlayerManager& players, const std::vector<CollectionPage>& pages,
                                           int location, int day);
// The collection pages open to the player: up to the last opened or owned one,
// and one more when every one of those is owned (never past the last page).
int CountUnlockedPages(const std::vector<CollectionPage>& pages, const std::vector<std::wstring>& owned);
bool AllCollectionsOwned(const std::vector<CollectionPage>& pages, const std::vector<std::wstring>& owned);

} // namespace BookShopRules
} // namespace Kit
