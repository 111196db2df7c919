#pragma once

#include "Framework/Util/Rect.h"
#include "Game/Scene/WorkSpot.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kit {

// The arithmetic of the bakery's equipment shop, apart from its pictures: which
// dialog an item opens, where the dialog stands, how long an item flies, where a
// dragged item lands, which items the room shows, what each trade does to the
// money and the equipment maps, and which trophies the room earns.
namespace ShopRules {

using EquipmentMap = std::map<int, std::wstring>;

// The state number of a shop item.
enum class ItemState { Ghost = 0, Owned = 1, Broken = 2 };

// The heroine's shoes sit in the screen equipment under 1000 + their level (2 to 5;
// level 1 has no entry).
constexpr int kShoesKeyBase = 1000;
constexpr int kFirstShoesKey = 1002;
constexpr int kLastShoesKey = 1005;

// A price is affordable when it is at most the whole-number part of the cash.
bool CanAfford(float cash, int price);

enum class ShopDialog { None, Buy, SellBuy, Sell, RepairSell, Repair };
// "BuyEquipmentDialog", ...; empty for None.
std::wstring DialogName(ShopDialog dialog);

struct DialogSections {
    ShopDialog dialog = ShopDialog::None;
    bool offer = false;
    bool sale = false;
    bool repair = false;
    bool Any() const { return offer || sale || repair; }
};

// The dialog of a piece of equipment. `placed` and `required` count the pieces of
// its group in the screen equipment and in the layout's default equipment: the
// shop never sells below what the room needs.
DialogSections ChooseEquipmentDialog(ItemState state, bool hasUpgrade, int placed, int required);

struct ShoesDialog {
    DialogSections sections;
    int shownLevel = 0; // the shoes the dialog is about
    int offerLevel = 0; // the shoes offered (a purchase, or the broken pair to repair); 0 none
};
// The heroine's dialog for shoes of level 1 to 5; broken counts from level 2.
ShoesDialog ChooseShoesDialog(int level, bool broken);

// Where a dialog of width x height opens for an item's rectangle on the dialog
// area (800 x 600 by default, the screen's size in the game): centred (20 pixels
// above the middle), moved beside the item it would cover, and above or below it
// when beside does not fit; 10 pixels from the area's edges.
Point PlaceDialog(int width, int height, const Rect& item, int areaWidth = 800, int areaHeight = 600);

// Seconds an item flies over a path of `distance` whole pixels; below 0 when the
// path is too short to fly (the item is put down at once).
float FlightSeconds(int distance);

// An item flying back to its spot: it moves itself there in a straight line over
// the flight's time (a sparkle may follow it, but the landing never waits for
// one). A path too short to fly lands at once.
class Flight {
public:
    Flight(float fromX, float fromY, float toX, float toY);
    // One 10 ms tick; true once the item has landed. The position is the item's.
    bool Advance(float& x, float& y);
    bool Landed() const { return tick >= ticks; }
    int Ticks() const { return ticks; }

private:
    float fromX, fromY, toX, toY;
    int ticks = 0;
    int tick = 0;
};

// Where a click counts as a click on the heroine standing at (x, y).
Rect HeroineClickArea(int x, int y);

struct DropCandidate {
    int spot = -1;
    Point anchor;
};
// The nearest candidate to `centre` within `reach` (any distance when reach is 0),
// the first one on a tie; -1 for none.
int NearestDropSpot(const Point& centre, int reach, const std::vector<DropCandidate>& candidates);

// The spots that show a drop preview while a piece of `group` is dragged from
// `origin`: those holding a ghost (`states`, by spot) whose allow list takes the group.
std::vector<int> DropPreviewSpots(const std::vector<WorkSpot>& spots, const std::map<int, ItemState>& states,
                                  int origin, const std::wstring& group);

// What stands on one spot of the room.
struct PlannedItem {
    int spot = -1;
    std::wstring id;
    bool ghost = false;
    bool broken = false;
};

// Whether a piece is offered for a spot the player leaves free: the shop's one
// rule (IsUsefulOffer) as the shop asks it; every piece when unset.
using FreeSpotOfferRule = std::function<bool(int spot, const std::wstring& id)>;

struct RoomCatalogue {
    // Equipment id to its group (empty for an unknown id).
    std::function<std::wstring(const std::wstring& id)> groupOf;
    // Group to its first equipment id (empty when the group has none).
    std::function<std::wstring(const std::wstring& group)> firstOf;
    FreeSpotOfferRule offers;
};

// A day the shop's purchases will stand on: what it sets up by itself (its
// automatic purchases, by spot) and which of those are its own pieces (ids in
// lower case), which stand on that day alone.
struct ComingDay {
    EquipmentMap autoBuy;
    std::set<std::wstring> own;
};

// Whether the shop before the first of `days` (the coming day, then the later
// ones) offers `id` for `spot`: never a day's own piece (it is no player's to
// keep), nor a piece for a spot the coming day fills by itself (it would be given
// anyway), and only a piece that stands on one of the days (on a day whose own
// piece stands at the same place, the player's stays out). Every way a spot
// comes to offer a piece asks it: the visit's start, a sale, a swap, an upgrade.
// `held`: the player's piece stands on the spot (the offer is its upgrade), which
// the coming day, setting up only the spots left free, leaves where it is.
bool IsUsefulOffer(const std::vector<WorkSpot>& spots, int spot, const std::wstring& id,
                   const std::vector<ComingDay>& days, bool held = false);

// Puts `id` on offer on the free `spot` where the rule takes it, else takes any
// offer off the spot (the coming day sets up its own piece there, or no day has
// a use for it). True when the spot offers the piece.
bool OfferOn(EquipmentMap& possible, int spot, const std::wstring& id, const FreeSpotOfferRule& offers);

// The items of the room, spot by spot: the owned piece, else (with no offers yet)
// the first piece of the spot's first allowed group, which becomes an offer, else
// the offered ghost. A spot whose place another item already takes shows nothing
// more (the bakery's days put some pieces in each other's place). `skipSpot` is
// left out (the spot of an item in the player's hand). Fills `possible` with the
// offers it made; an offer the catalogue no longer makes leaves it.
std::vector<PlannedItem> PlanRoom(const std::vector<WorkSpot>& spots, EquipmentMap& screen,
                                  EquipmentMap& possible, const EquipmentMap& broken,
                                  const RoomCatalogue& catalogue, int skipSpot = -1);

// The money and equipment a visit changes, as saved to the player.
struct Ledger {
    float cash = 0;
    float spent = 0;
    float got = 0;
    EquipmentMap screen;
    EquipmentMap possible;
    EquipmentMap broken;
};

enum class Trade { Done, ShortOfCash, Refused };

// Each trade checks what it needs itself, whatever the dialog's buttons showed:
// a purchase or a repair the cash cannot pay, or a sale of a piece whose group
// has no piece to offer in its place, changes nothing. `key` is the spot (or
// shoes key), `id` the piece bought, `ghost` the piece of the group a sale puts
// on offer on the spot it leaves, where the rule takes it (OfferOn).
Trade Buy(Ledger& ledger, int key, const std::wstring& id, int price, bool shoes);
Trade Sell(Ledger& ledger, int key, int price, const std::wstring& ghost, bool shoes,
           const FreeSpotOfferRule& offers);
Trade Repair(Ledger& ledger, int key, int price, bool shoes);
Trade SellBroken(Ledger& ledger, int key, int price, const std::wstring& ghost, bool shoes,
                 const FreeSpotOfferRule& offers);

// The player's piece on `origin` put down on `target`: what stands there, the
// player's own (owned or broken, and so it stays), goes to `origin`; an offer
// goes there where the rule takes it (OfferOn), else leaves the room. True when
// the target's piece went to `origin`. Nothing changes without the player's
// piece on `origin` or anything on `target`.
bool Swap(Ledger& ledger, int origin, int target, const FreeSpotOfferRule& offers);

// A price as a dialog shows it: the text of data with one numeric conversion
// ("$%d"); a text with anything else ("%s", "%n", two conversions) is shown as it
// is, never handed to printf.
std::wstring PriceText(const std::wstring& format, int price);

// The first shoes key in the screen equipment; 0 for none.
int ShoesKey(const EquipmentMap& screen);

struct TrophyCheck {
    bool allPurchased = false;
    bool allUpgraded = false;
};
// `topOfLine` tells whether an owned id has no upgrade (false for an unknown id).
TrophyCheck CheckTrophies(const EquipmentMap& screen, const EquipmentMap& possible,
                          const std::function<bool(const std::wstring& id)>& topOfLine);

} // namespace ShopRules
} // namespace Kit
