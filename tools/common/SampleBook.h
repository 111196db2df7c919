#pragma once

// The sample book (Data/Resources/Screens/Book) staged headless as a shop shows
// it: its layout, the pizza recipes as blocks on its pages for a player on day 3
// (the Ortolana, of day 4, is locked), the description of each recipe on the right page, the
// price paper of the shown recipe, the page turn, and one frame of it all drawn as
// the shop draws it (the desk, the pages, the prices, the turning leaf). Used by
// bookview and bench_book; run from the repository root.
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Screens/Book/BookLayout.h"
#include "Game/Screens/Book/BookPages.h"
#include "Game/Screens/Book/ComponentCreators.h"
#include "Game/Screens/Book/ItemPrice.h"
#include "Game/Screens/Book/PageAnimation.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

class CResourceManager;
class TextManager;
class ResourceSceneImages;
class SharedImageStore;

namespace Tools {

class SampleBook : public ItemPriceOwner, public PageTurnOwner {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    SampleBook();
    ~SampleBook() override;
    SampleBook(const SampleBook&) = delete;
    SampleBook& operator=(const SampleBook&) = delete;

    // Loads everything and builds the pages; false with the reason in `error`.
    bool Load();
    std::string error;

    // --- The book as the shop drives it -----------------------------------------------
    int PageCount() const { return pages->Count(); }
    int CurrentPage() const { return currentPage; }
    RecipePage& Current() const { return *pages->Page(currentPage); }
    // The screen point over item n of the current page (its outline's middle).
    Point ItemCentre(int n) const;
    // Hover and click as the shop handles them: the shown item's price paper comes.
    void MouseMove(int x, int y);
    void MouseDown(int x, int y);
    // Turns from the current page to the next (or back), the leaf carrying the page left.
    bool TurnForward();
    bool TurnBackward();
    // One 10 ms tick: prices fade, the leaf turns, finished prices go.
    void Update();
    void Draw(Graphics* g) const;
    MemoryImage DrawFrame() const;
    bool IsTurning() const { return turn.IsRunning(); }
    int TurnTicks() const { return turnTicks; }

    // --- Memory -----------------------------------------------------------------------
    size_t PictureBytesInView() const { return pages->PictureBytes(); }
    // Every page painted at once (what a book that never lets go would hold).
    size_t PictureBytesAllPages();
    // Seven page-sized pictures per item, every page at once.
    size_t PageSizedPictureBytes() const;

    void SetCurrentPageIndex(int index) override { currentPage = index; }
    void OnPageTurned() override;
    void RetireItemPrice(ItemPrice* price) override { retired.push_back(price); }

private:
    void ShowPriceOfShown();
    SharedImageRef Describe(RecipeComponentCreator& block) const;
    // The leaf's pictures: paper with the page's content on it.
    SharedImageRef PaperWith(const MemoryImage* content, const Rect& at) const;
    void StartTurn(int from, int to, int direction);

    std::unique_ptr<SharedImageStore> images;
    std::unique_ptr<CResourceManager> resources;
    std::unique_ptr<ResourceSceneImages> sceneImages;
    std::unique_ptr<TextManager> texts;

    BookLayout layout;
    RecipeComponentCreator recipeCreator;
    EquipmentComponentCreator equipmentCreator;
    std::unique_ptr<ItemPrice> pricePrototype;
    std::unique_ptr<BookPages> pages;
    PageAnimation turn{this};
    SharedImageRef desk;
    SharedImageRef leafFront;
    SharedImageRef leafBack;
    std::list<std::unique_ptr<ItemPrice>> prices;
    std::vector<ItemPrice*> retired;
    std::wstring shownName;
    int currentPage = 0;
    int leftPage = 0;  // drawn on the left while a leaf turns
    int rightPage = 0; // drawn on the right while a leaf turns
    int turnTicks = 0;
    int itemCount = 0;
};

} // namespace Tools
} // namespace Kit
