/*
 * Keeps the price papers in one owning list and removes them in two steps. Showing an item hides
 * the papers in the list before a fresh copy of the prototype joins them. A paper passed to
 * RetireItemPrice is only noted, and the update erases it after its loop.
 */
#include "Game/Screens/BookShop/FlyingPrices.h"

#include <algorithm>
#include <cmath>

namespace Kit {

int FlyingPrices::StateFor(int price, bool bought, float cash) {
    if (bought)
        return ItemPrice::Bought;
    return price > static_cast<int>(std::trunc(cash)) ? ItemPrice::NotAffordable : ItemPrice::Affordable;
}

void FlyingPrices::ShowItemPrice(int price, bool bought, float cash) {
    // Hiding comes before the push, or the new paper would be told to fade out too.
    HideItemPrices();
    auto paper = std::make_unique<ItemPrice>(prototype);
    paper->LoadResources();
    paper->SetPrice(price);
    paper->SetState(StateFor(price, bought, cash));
    paper->Show();
    live.push_back(std::move(paper));
}

void FlyingPrices::HideItemPrices() {
    for (const auto& paper : live)
        paper->Hide();
}

void FlyingPrices::ShowFor(const RecipePhoto::PriceInfo& info, float cash) {
    if (info.locked)
        HideItemPrices();
    else
        ShowItemPrice(info.price, info.owned, cash);
}

void FlyingPrices::UpdateItemPrices() {
    for (const auto& paper : live)
        paper->Update();
    RemoveRetiredItemPrices();
}

void FlyingPrices::DrawItemPrices(Graphics* g) {
    for (const auto& paper : live)
        paper->Draw(g);
}

void FlyingPrices::RetireItemPrice(ItemPrice* price) {
    retired.push_back(price);
}

void FlyingPrices::RemoveRetiredItemPrices() {
    for (ItemPrice* paper : retired) {
        const auto found = std::find_if(live.begin(), live.end(),
                                        [paper](const auto& entry) { return entry.get() == paper; });
        // The pointer is only compared, so a paper noted twice is simply not found the second
        // time.
        if (found != live.end())
            live.erase(found);
    }
    retired.clear();
}

} // namespace Kit
