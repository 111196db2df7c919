#pragma once

#include "Game/Screens/Book/ItemPrice.h"
#include "Game/Screens/BookShop/RecipePhoto.h"

#include <memory>
#include <vector>

namespace Kit {

class Graphics;

// The price papers beside the photo of a book shop. Each shown item gets a new
// paper copied from the prototype (loaded from the book's layout) that fades in,
// while every older paper fades out; a paper leaves the list at the end of the
// tick in which its fade-out ended, so the list is never changed while it is
// walked.
class FlyingPrices : public ItemPriceOwner {
public:
    FlyingPrices() = default;
    FlyingPrices(const FlyingPrices&) = delete;
    FlyingPrices& operator=(const FlyingPrices&) = delete;

    ItemPrice& Prototype() { return prototype; }
    // The paper's colour: bought, then too dear for the cash in whole coins
    // (100 is affordable with 100.0 and not with 99.9), else affordable.
    static int StateFor(int price, bool bought, float cash);
    // Fades out every paper shown, then fades a new one in.
    void ShowItemPrice(int price, bool bought, float cash);
    void HideItemPrices();
    // The photo's item: no paper for a locked item, else its price.
    void ShowFor(const RecipePhoto::PriceInfo& info, float cash);
    // One tick of every paper, then the papers that faded out leave.
    void UpdateItemPrices();
    void DrawItemPrices(Graphics* g);
    void RetireItemPrice(ItemPrice* price) override;

    const std::vector<std::unique_ptr<ItemPrice>>& Live() const { return live; }

private:
    void RemoveRetiredItemPrices();

    ItemPrice prototype{*this};
    std::vector<std::unique_ptr<ItemPrice>> live;
    std::vector<ItemPrice*> retired;
};

} // namespace Kit
