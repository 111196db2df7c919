/*
 * Stocks a shop's stacks for a day and then hands out clothes for orders. Stocking flows from the
 * collections to a number of sets for each, is raised to a minimum, and ends with the sets being
 * spread over the stacks that accept their types. Orders draw from a pool, a list of the stacks'
 * free clothes that is separate from the stacks: taking a clothe shortens the pool and leaves its
 * stack alone. The pool has to be rebuilt after stocking to see the new clothes. Stocking and
 * picking use separate random channels, so the number of orders picked does not shift the stocking
 * draws.
 */
#include "Game/Screens/Fashion/FashionStock.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Shell/RandomChannels.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace Kit {
namespace {

bool SameText(const std::wstring& a, const std::wstring& b) {
    return LowerCaseCopyW(a) == LowerCaseCopyW(b);
}

// The result is used as an index, so count must be above 0; the callers check for empty lists
// first.
size_t Draw(int channel, size_t count) {
    return static_cast<size_t>(RandomIndex(channel, static_cast<uint32_t>(count)));
}

} // namespace

// --- Stocking ----------------------------------------------------------------------------------

bool FashionStock::ReadCount(const std::wstring& text, int& out) {
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    // No digits, a negative number or one above 100000 is refused. A number too long for a long is
    // covered as well, since wcstol then returns the largest or smallest long. On refusal out
    // keeps its old value.
    if (end == text.c_str() || value < 0 || value > 100000)
        return false;
    out = static_cast<int>(value);
    return true;
}

void FashionStock::StockDay(const std::map<std::wstring, std::wstring>& customization) {
    // Has to precede SpreadDemand and FillStacks, which both draw from this channel: the same
    // draws then follow for the same input.
    SeedRandomChannel(RandomChannel::FashionShopSeeded, PseudoRandGenerator::DefaultMultiplier,
                      PseudoRandGenerator::DefaultIncrement, PseudoRandGenerator::DefaultModulus, kStockSeed);
    demand.clear();
    for (const auto& entry : collectionClothes)
        demand[entry.first] = 1;
    for (const auto& [key, text] : customization) {
        int count = 0;
        if (!ReadCount(text, count))
            continue;
        // Collection keys must match exactly, while "min" is compared without letter case. A
        // collection whose key is itself "min" is taken as a collection.
        if (const auto sets = demand.find(key); sets != demand.end())
            sets->second = count;
        else if (LowerCaseCopyW(key) == L"min")
            clothesMin = count;
    }
    SpreadDemand();
    FillStacks();
}

// Two sets of a collection of 4 clothes and one set of a collection of 6 give 2 * 4 + 6 = 14.
int FashionStock::CountDemand() const {
    int total = 0;
    for (const auto& [key, names] : collectionClothes) {
        const auto sets = demand.find(key);
        const int count = sets != demand.end() && sets->second >= 1 ? sets->second : 1;
        total += count * static_cast<int>(names.size());
    }
    return total;
}

// Adds one set per pass and stops as soon as the minimum is met. With collections of 4 and 6
// clothes, one set each and a minimum of 25, the total goes 10, 14, 18, 24, 30: two more sets of
// the first, two more of the second. A minimum below 1 turns the spreading off.
void FashionStock::SpreadDemand() {
    if (clothesMin < 1 || collectionClothes.empty() || demand.empty() || CountDemand() >= clothesMin)
        return;
    const size_t collectionsCount = collectionClothes.size();
    for (int pass = 0; pass < kSpreadPasses; ++pass) {
        size_t n = 0;
        // "First" and "second" mean the map's key order. With a single collection, 1 % 1 is 0, so
        // passes 2 and 3 raise the first one again.
        if (pass >= 4)
            n = Draw(RandomChannel::FashionShopSeeded, collectionsCount);
        else if (pass >= 2)
            n = 1 % collectionsCount;
        // Demand can be changed from outside through Demand() and may hold fewer entries than
        // there are collections; the index must stay inside it for the advance below.
        if (n >= demand.size())
            n = 0;
        auto entry = demand.begin();
        std::advance(entry, static_cast<std::ptrdiff_t>(n));
        ++entry->second;
        if (CountDemand() >= clothesMin)
            return;
    }
}

// An unknown or null collection gives an empty list, and names for which no clothe is made are
// skipped, so the result can be shorter than names.
ClotheList FashionStock::CreateCollectionClothes(const std::wstring& key,
                                                 const std::vector<std::wstring>& names) const {
    ClotheList made;
    const auto found = collections.find(key);
    if (found == collections.end() || !found->second)
        return made;
    for (const std::wstring& name : names)
        if (ClotheRef clothe = found->second->CreateClothe(name))
            made.push_back(clothe);
    return made;
}

std::vector<ClothesStackRef> FashionStock::GetStacksAccepting(const std::wstring& type) const {
    std::vector<ClothesStackRef> accepting;
    for (const ClothesStackRef& stack : stacks)
        if (!stack->IsFull() && stack->AcceptsType(type))
            accepting.push_back(stack);
    return accepting;
}

void FashionStock::FillStacks() {
    // A collection's first set goes up before any collection's second: the sets
    // beyond the first fill what room is left, and a stack full of one
    // collection's extra sets never shuts another collection out.
    std::vector<const ClotheNames::value_type*> firstSets;
    // Both lists point at entries of collectionClothes, which must not change while they are in
    // use. A demand of 3 puts the entry once into firstSets and twice into moreSets.
    std::vector<const ClotheNames::value_type*> moreSets;
    for (const auto& entry : collectionClothes) {
        const auto sets = demand.find(entry.first);
        const int count = sets == demand.end() ? 0 : sets->second;
        for (int i = 0; i < count; ++i)
            (i == 0 ? firstSets : moreSets).push_back(&entry);
    }
    for (std::vector<const ClotheNames::value_type*>* work : {&firstSets, &moreSets})
        while (!work->empty()) {
            // Drawing and erasing works through the list in random order, each entry once.
            const size_t pick = Draw(RandomChannel::FashionShopSeeded, work->size());
            const auto* entry = (*work)[pick];
            work->erase(work->begin() + static_cast<std::ptrdiff_t>(pick));
            PutSet(*entry);
        }
}

// Sorts the set's new clothes by type, then places one type after another. The inner loop relies
// on PutClothes taking what it places out of the group; what is left goes to another stack in the
// next round.
void FashionStock::PutSet(const ClotheNames::value_type& set) {
    std::map<std::wstring, ClotheList> byType;
    for (const ClotheRef& clothe : CreateCollectionClothes(set.first, set.second))
        byType[clothe->GetType()].push_back(clothe);
    for (auto& [type, group] : byType)
        while (!group.empty()) {
            // Asked anew each round, because the last PutClothes may have filled a stack.
            const std::vector<ClothesStackRef> candidates = GetStacksAccepting(type);
            if (candidates.empty())
                break; // the rest of the group finds no place
            std::vector<ClothesStackRef> empty;
            for (const ClothesStackRef& stack : candidates)
                if (stack->IsEmpty())
                    empty.push_back(stack);
            // As long as an accepting stack is empty the draw is among the empty ones, which
            // spreads the types out before stacks are shared.
            const std::vector<ClothesStackRef>& from = empty.empty() ? candidates : empty;
            from[Draw(RandomChannel::FashionShopSeeded, from.size())]->PutClothes(group);
        }
}

// --- Pool --------------------------------------------------------------------------------------

ClotheList FashionStock::GetAllFreeClothes() const {
    ClotheList free;
    for (const ClothesStackRef& stack : stacks) {
        const ClotheList own = stack->GetFreeClothes();
        free.insert(free.end(), own.begin(), own.end());
    }
    // Stable: equal prices keep the stacks' order, so a day picks the same way twice.
    std::stable_sort(free.begin(), free.end(),
                     [](const ClotheRef& a, const ClotheRef& b) { return a->GetPrice() < b->GetPrice(); });
    return free;
}

// Appends at the end whatever the price, so the cheapest-first order holds just after a rebuild.
// GetClothesForPrice does not depend on it, as it groups by price itself.
void FashionStock::AddToPool(const ClotheRef& clothe) {
    if (clothe)
        pool.push_back(clothe);
}

void FashionStock::RemoveFromPool(const ClotheRef& clothe) {
    const auto found = std::find(pool.begin(), pool.end(), clothe);
    if (found != pool.end())
        pool.erase(found);
}

void FashionStock::ReserveClothes(const ClotheList& list) {
    // erase returns the next element, so the iterator is advanced by hand only when the clothe
    // stays.
    for (auto it = pool.begin(); it != pool.end();) {
        if (std::find(list.begin(), list.end(), *it) == list.end()) {
            ++it;
            continue;
        }
        (*it)->SetReserved(true);
        it = pool.erase(it);
    }
}

// A pool of 5 or fewer is offered whole, whatever the price. Otherwise one price group is chosen,
// and up to 5 different clothes of it are drawn. The pool itself is not changed.
ClotheList FashionStock::GetClothesForPrice(float price) const {
    if (pool.size() <= kPriceGroupPick)
        return pool;
    std::map<float, ClotheList> groups;
    for (const ClotheRef& clothe : pool)
        groups[clothe->GetPrice()].push_back(clothe);
    float chosen = price;
    if (groups.find(price) == groups.end()) {
        const float lowest = groups.begin()->first, highest = groups.rbegin()->first;
        // A price without a group of its own goes to the lowest or the highest group, whichever is
        // nearer, and to the lowest on a tie; groups in between are not considered. With groups
        // 10, 20 and 50, a price of 40 gives 50, since 10 is less than 30.
        chosen = std::fabs(price - highest) < std::fabs(price - lowest) ? highest : lowest;
    }
    // A copy, so that the draws below can erase what they picked; this keeps one clothe from being
    // drawn twice.
    ClotheList group = groups[chosen];
    if (group.size() <= kPriceGroupPick)
        return group;
    ClotheList drawn;
    while (drawn.size() < kPriceGroupPick) {
        const size_t pick = Draw(RandomChannel::FashionShopPicks, group.size());
        drawn.push_back(group[pick]);
        group.erase(group.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    return drawn;
}

ClotheRef FashionStock::TakeRandomClothe(const ClotheList& list) {
    if (list.empty())
        return nullptr;
    // Copied, not bound by reference: the list may be the pool itself, and the removal below would
    // shift its elements.
    const ClotheRef picked = list[Draw(RandomChannel::FashionShopPicks, list.size())];
    RemoveFromPool(picked);
    return picked;
}

ClotheRef FashionStock::TakePoolClotheByName(const std::wstring& name) {
    if (name.empty())
        return nullptr;
    for (const ClotheRef& clothe : pool)
        if (SameText(clothe->GetClotheName(), name)) {
            // The loop variable refers to an element of the pool, so the clothe is copied before
            // the erase, and the loop is left right after it.
            const ClotheRef found = clothe;
            RemoveFromPool(found);
            return found;
        }
    return nullptr;
}

// An empty colour or one without a match leaves the list empty, which gives null and uses up no
// random draw.
ClotheRef FashionStock::TakePoolClotheByColor(const std::wstring& colour) {
    ClotheList matching;
    if (!colour.empty())
        for (const ClotheRef& clothe : pool)
            if (SameText(clothe->GetColorName(), colour))
                matching.push_back(clothe);
    return TakeRandomClothe(matching);
}

ClotheRef FashionStock::PickOrderClothe(const std::wstring& text, const PriceLookup& priceOf) {
    const float price = priceOf ? priceOf(text) : -1.0f;
    // A negative price, or no lookup at all, means the text is not a price name and is tried as a
    // clothe name. Failing that, price 0 leads to the cheapest group, or to the whole pool when it
    // holds 5 clothes or fewer. Null comes back just when the pool is empty.
    if (price < 0.0f) {
        if (ClotheRef named = TakePoolClotheByName(text))
            return named;
        return TakeRandomClothe(GetClothesForPrice(0.0f));
    }
    return TakeRandomClothe(GetClothesForPrice(price));
}

bool FashionStock::AnyStackHasClothes() const {
    return std::any_of(stacks.begin(), stacks.end(), [](const ClothesStackRef& s) { return !s->IsEmpty(); });
}

std::vector<Point> FashionStock::FindHintPoints(const ClotheList& wanted) const {
    ClotheList remaining = wanted;
    std::vector<Point> points;
    for (const ClothesStackRef& stack : stacks) {
        if (remaining.empty())
            break;
        // Each match adds the middle of the clothe: one at (100, 200) and 40 x 60 in size gives
        // (120, 230).
        for (const ClotheRef& clothe : stack->MatchClothes(remaining))
            points.emplace_back(clothe->GetX() + clothe->GetWidth() / 2,
                                clothe->GetY() + clothe->GetHeight() / 2);
    }
    return points;
}

} // namespace Kit
