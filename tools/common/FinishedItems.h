#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit {
class ImageObject;
class PlayingDay;
class PlayingScreen;
} // namespace Kit

namespace Game {

// The ledger of a day's finished items, over every shop: the pizza shop's baked
// pizzas and drinks (cooked foods), cookies, the bakery's products and the
// boutique's clothes. After every update it finds each of them where it may be:
// on a piece of equipment (a tray, an oven, a clothes stack), in hand (the
// heroine's, or under the cursor) or in a served customer's box. An item that
// leaves those places is accounted in the same update by what happened in it: a
// customer served (an order item fulfilled, a treat eaten, its box filled), a
// bin's throw or a source's food put back into it, a product put onto another one, a machine's product
// replaced on its tray, a copy of it put elsewhere (a drink poured onto its coaster), its customer gone (what
// was set out for it is thrown away), burnt or withered behind a door (its price charged), or the shop's
// closing. So every item finished in a day ends served, binned or left over, each once. A fault names the
// update, the item, where it was and what the update did:
// - an item in two places at once (counted twice);
// - an item gone with nothing in the update to account for it (lost);
// - a baked item kept in its open oven after its customer went (the oven throws
//   it away as she goes; a few updates are allowed for that, not counting those
//   of a paused screen);
// - at closing, the ledger's sums disagree (finished is not served + binned +
//   left over).
class FinishedItems {
public:
    // Checks the update; an empty text when it holds.
    std::string AfterUpdate(const Kit::PlayingScreen& screen, const Kit::PlayingDay& day, int update);
    // A new day: an empty ledger.
    void Reset();

    struct Place {
        std::weak_ptr<const Kit::ImageObject> item;
        std::string name;
        std::string where;
        // The tray, stack or hand it lies on (an item replaced there by a new one
        // lives on in it).
        const void* spot = nullptr;
        bool served = false;
        // The seats of the equipment it lies on: the customers it is set out for.
        std::vector<int> seats;
        // On the shelf behind an oven's or a flower machine's door, where a product
        // left too long burns or withers and its price is charged.
        bool behindDoor = false;
        // Baked, in the open oven: it waits there for its seat's customer only.
        bool bakedInOven = false;
    };
    using Places = std::map<const Kit::ImageObject*, Place>;

    // What the ledger counted for the day.
    struct Sums {
        int finished = 0;
        int served = 0;
        int binned = 0;
        int merged = 0;
        int discarded = 0;
        int burnt = 0;
        int leftOver = 0;
    };

private:
    // What happened in an update that takes items out of play.
    struct Events {
        int served = 0;
        int binned = 0;
        int merged = 0;
        // The seats with a customer who still waits (not leaving).
        std::vector<int> waitingSeats;
    };
    // What a customer showed after the last update.
    struct CustomerLook {
        int orderItems = 0;
        int state = 0;
        const void* boxed = nullptr;
    };

    Events ServingsAndThrows();
    int Merges(const Places& now);
    std::string Account(const Places& now, Events events, int update, bool closing);
    std::string KeptForNobody(const Places& now, const Events& events, int update, bool paused);

    Places before;
    std::map<int, CustomerLook> customers;
    // Each bin's throws and each source's foods put back, after the last update.
    std::map<const void*, int> throws;
    // Each phone's order while its caller waits for it, after the last update.
    std::map<const void*, const void*> phones;
    std::map<const Kit::ImageObject*, size_t> components;
    // Updates each baked item has lain in its oven with nobody waiting at its seats.
    std::map<const Kit::ImageObject*, int> ovenWaits;
    Sums sums;
    bool closed = false;
};

} // namespace Game
