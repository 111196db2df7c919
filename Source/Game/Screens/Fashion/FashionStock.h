#pragma once

#include "Game/Equipment/ClothesStack.h"
#include "Game/Food/Clothe.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Kit {

// The fashion shop's clothes for a day: the stacks, the collections on sale, how
// many full sets of each go onto the stacks, and the pool from which the
// customers' orders are picked (the free clothes on the stacks, cheapest first).
// Random draws come from the shop's two channels: channel 0 (seeded with 9 when a
// day is stocked) spreads and places the sets, channel 1 picks orders; so a
// replayed day stocks the same stacks and picks the same orders.
class FashionStock {
public:
    // The most clothes a price group offers to pick from.
    static constexpr size_t kPriceGroupPick = 5;
    static constexpr int kSpreadPasses = 100;
    static constexpr unsigned kStockSeed = 9;

    using ClotheNames = std::map<std::wstring, std::vector<std::wstring>>;
    // The price of a name in the shop's price table; -1 when it has none.
    using PriceLookup = std::function<float(const std::wstring&)>;

    std::vector<ClothesStackRef>& Stacks() { return stacks; }
    const std::vector<ClothesStackRef>& Stacks() const { return stacks; }
    std::map<std::wstring, CollectionRef>& Collections() { return collections; }
    ClotheNames& CollectionClothes() { return collectionClothes; }
    std::map<std::wstring, int>& Demand() { return demand; }
    int& ClothesMin() { return clothesMin; }

    // --- Stocking a day ----------------------------------------------------------------
    // The day's stock from the collections on sale (CollectionClothes): a set of
    // each, the day's own numbers (a collection's key: its sets; "min", any
    // letter case: the fewest clothes; a text that is no whole number changes
    // nothing), raised to that minimum and put on the stacks. Channel 0 is seeded
    // first: the same day is stocked alike every time.
    void StockDay(const std::map<std::wstring, std::wstring>& customization);
    // A whole decimal number of the text, 0 to 100,000; false for anything else.
    static bool ReadCount(const std::wstring& text, int& out);
    // Clothes the stacks will receive: every collection's clothes times its sets.
    int CountDemand() const;
    // Raises the sets until the stacks receive at least clothesMin clothes (at most
    // 100 passes): the first collection twice, the second twice, then random ones.
    void SpreadDemand();
    // Copies of every set onto the stacks that take their types, empty stacks
    // first; every collection's first set before any further set; clothes no
    // stack takes (or has room for) are left out.
    void FillStacks();
    // The stacks that are not full and take the type, in order.
    std::vector<ClothesStackRef> GetStacksAccepting(const std::wstring& type) const;
    ClotheList CreateCollectionClothes(const std::wstring& key, const std::vector<std::wstring>& names) const;

    // --- The pool ----------------------------------------------------------------------
    // The free clothes of every stack, cheapest first.
    ClotheList GetAllFreeClothes() const;
    void RebuildPool() { pool = GetAllFreeClothes(); }
    const ClotheList& GetPool() const { return pool; }
    void AddToPool(const ClotheRef& clothe);
    // The first entry that is that very clothe.
    void RemoveFromPool(const ClotheRef& clothe);
    // Pool clothes in the list become reserved and leave the pool.
    void ReserveClothes(const ClotheList& list);
    // A few clothes of one price (see the source).
    ClotheList GetClothesForPrice(float price) const;
    // One of the list drawn on channel 1, taken out of the pool.
    ClotheRef TakeRandomClothe(const ClotheList& list);
    ClotheRef TakeRandomPoolClothe() { return TakeRandomClothe(pool); }
    // The first pool clothe of that name, letter case aside.
    ClotheRef TakePoolClotheByName(const std::wstring& name);
    // A random pool clothe of that colour, letter case aside.
    ClotheRef TakePoolClotheByColor(const std::wstring& colour);
    // The clothe for one item of an order: the text is a price name (a clothe of
    // that price) or a clothe name (that clothe, else one of the cheapest).
    ClotheRef PickOrderClothe(const std::wstring& text, const PriceLookup& priceOf);

    bool AnyStackHasClothes() const;
    // The stacks holding the wanted clothes' twins, as the hint shows them: the
    // centres of the matched clothes; empty when none matched.
    std::vector<Point> FindHintPoints(const ClotheList& wanted) const;

private:
    // One set's clothes, each type onto the stacks that take it.
    void PutSet(const ClotheNames::value_type& set);

    std::vector<ClothesStackRef> stacks;
    std::map<std::wstring, CollectionRef> collections;
    ClotheNames collectionClothes;
    std::map<std::wstring, int> demand;
    int clothesMin = -1;
    ClotheList pool;
};

} // namespace Kit
