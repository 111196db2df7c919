#pragma once

#include "Framework/Resources/SharedImages.h"
#include "Game/Screens/Book/RecipePage.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

struct BookLayout;
class RecipeComponentCreator;

// The list pages of a book, built from block creators, with their pictures kept
// bounded: a page holds pictures only while it is in view (KeepInView), and they
// are painted again when it comes back. An item's pictures are the size of its
// block, not of the page, one per look it can show (three at most: normal,
// hovered, selected; a locked item shows one picture for all), plus its
// description; items that show the same block in the same look share one picture.
class BookPages {
public:
    using CreatorRef = std::shared_ptr<RecipeComponentCreator>;
    // The picture of the right page for an item (its description); may be null.
    using Describe = std::function<SharedImageRef(RecipeComponentCreator&)>;

    explicit BookPages(const BookLayout& layout) : layout(layout) {}

    void SetDescriber(Describe value) { describe = std::move(value); }
    // Lays the blocks out one under the other from the page's top; a block whose
    // bottom would reach pageBottom starts the next page (one too tall for an empty
    // page stands alone on its own). The pages are built without pictures.
    void Build(const std::vector<CreatorRef>& creators, int pageBottom);
    // The blocks of the last build that reach pageBottom even on an empty page (each
    // stands alone on its page, cut at the bottom), by name: the shop reports them.
    const std::vector<std::wstring>& TooTall() const { return tooTall; }
    int Count() const { return static_cast<int>(pages.size()); }
    const RecipePageRef& Page(int i) const { return pages[static_cast<size_t>(i)].page; }
    const std::vector<CreatorRef>& Blocks(int i) const { return pages[static_cast<size_t>(i)].blocks; }

    // The pages given keep (or get) their pictures, every other page lets them go.
    void KeepInView(const std::vector<int>& inView);
    // Paints the page's pictures now (its items' looks, descriptions and its flat picture).
    void Paint(int i);
    // The bytes of the distinct pictures the pages hold.
    size_t PictureBytes() const;

private:
    struct Entry {
        RecipePageRef page;
        std::vector<CreatorRef> blocks;
    };
    RecipePageRef MakePage(const std::vector<CreatorRef>& blocks) const;
    // The block in one draw state, from the shared pictures when an item holds it.
    SharedImageRef BlockPicture(RecipeComponentCreator& block, int drawState);

    const BookLayout& layout;
    Describe describe;
    std::vector<Entry> pages;
    std::vector<std::wstring> tooTall;
    std::map<std::wstring, std::weak_ptr<MemoryImage>> shared;
};

} // namespace Kit
