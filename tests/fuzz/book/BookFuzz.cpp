// Reads arbitrary bytes as a book's layout file and as its page-turn file, and
// uses what loaded as a shop would: the page shapes' meshes bent and drawn, item
// outlines and meshes on them, list pages built from copies of the block
// template, painted, hovered, clicked and let go, a price paper copied, faded in
// and out and drawn, the component and collection pages rendered, and a page turn
// played and drawn. Every image id finds the same small picture.
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/DebugOutput.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Screens/Book/BookLayout.h"
#include "Game/Screens/Book/BookPages.h"
#include "Game/Screens/Book/ComponentCreators.h"
#include "Game/Screens/Book/ItemPrice.h"
#include "Game/Screens/Book/PageAnimation.h"
#include "libCore/DistortionMesh.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the picture files, so nothing is read from disk; an empty id still finds nothing,
// which keeps the no-picture case reachable.
class AnyIdImages : public Kit::SceneImageSource {
public:
    AnyIdImages() {
        picture = std::make_shared<Kit::MemoryImage>();
        std::vector<uint32_t> pixels(24 * 8, 0xc0ff8040u);
        picture->SetBits(pixels.data(), 24, 8, true);
        // Four cels across a 24 pixel strip, so each is 6 wide and 8 high.
        picture->celColumns = 4;
    }
    Kit::SharedImageRef GetImage(const std::string& id) override { return id.empty() ? nullptr : picture; }
    Kit::SharedImageRef picture;
};

class Shop : public Kit::ItemPriceOwner, public Kit::PageTurnOwner {
public:
    void RetireItemPrice(Kit::ItemPrice*) override { ++retired; }
    void SetCurrentPageIndex(int index) override { current = index; }
    void OnPageTurned() override {}
    int retired = 0;
    int current = 0;
};

// Renders only pictures a fuzzed size keeps small, so that runs stay quick.
bool Small(const Kit::Rect& r) {
    // Only the upper bound counts: 512 passes and 513 fails, while zero and negative sizes pass
    // too.
    return r.width <= 512 && r.height <= 512;
}

// Bends and draws each loaded page shape, then lays one item on it. The item's area is the
// description rectangle from the same file, so it may lie anywhere relative to the page.
void UseShapes(const Kit::BookLayout& layout, Kit::Graphics& g, Kit::MemoryImage& picture) {
    const Kit::Rect area = layout.descriptionTextRect;
    const float w = static_cast<float>(layout.maxPageSize.width),
                h = static_cast<float>(layout.maxPageSize.height);
    for (const Kit::BookPage& shape : layout.pages) {
        Kit::BookPage copy(shape);
        // Each shape gets its own copy, because `picture` is the one every image id shares and it
        // outlives the run.
        copy.SetMeshImage(std::make_shared<Kit::MemoryImage>(picture));
        copy.Draw(&g, 10, 10);
        copy.MapPicturePoint(w / 2, h / 3, w, h);
        Kit::RecipeContainer item;
        item.SetOutline(copy.AreaOutline(area, w, h));
        item.HitTest(100, 100);
        // The middle of the unbent area: x 20 and width 100 probe at 70. The fixed point before it
        // is tried whatever the area is.
        item.HitTest(area.x + area.width / 2, area.y + area.height / 2);
        if (auto mesh = copy.AreaMesh(&picture, area, w, h))
            mesh->Draw(&g, 0, 0);
    }
}

// Gives up before building anything if the page size, the left page or the template's longest
// length exceeds 512, since these come from the input and decide how much is painted.
void UsePages(const Kit::BookLayout& layout, const Kit::RecipeComponentCreator& prototype, Kit::Graphics& g) {
    if (!Small(layout.maxPageSize) || !Small(layout.leftPageRect) || prototype.GetMaxLength() > 512)
        return;
    std::vector<Kit::BookPages::CreatorRef> blocks;
    for (int i = 0; i < 5; ++i) {
        auto block = std::make_shared<Kit::RecipeComponentCreator>(prototype);
        // Growing blocks, from 40 x 30 up to 160 x 70, make the page builder place unequal sizes;
        // their states run 0, 1, 2, 0, 1.
        block->SetRect(Kit::Rect(0, 0, 40 + i * 30, 30 + i * 10));
        block->SetState(i % 3);
        blocks.push_back(block);
    }
    Kit::BookPages pages(layout);
    // A page 200 high leaves 140 for blocks; one of 60 or less would leave nothing or a negative
    // height, so it is raised to 1.
    pages.Build(blocks, std::max(layout.maxPageSize.height - 60, 1));
    for (int i = 0; i < pages.Count(); ++i) {
        pages.KeepInView({i});
        Kit::RecipePage& page = *pages.Page(i);
        page.MouseMove(layout.leftStartPos.x + 20, layout.leftStartPos.y + 20);
        // Pressed where the pointer already hovers; the next move takes it outside with no release
        // in between, and the page is drawn in that state.
        page.MouseDown(layout.leftStartPos.x + 20, layout.leftStartPos.y + 20);
        page.MouseMove(-5, -5);
        page.Draw(&g);
        page.DrawSelectedRight(&g);
    }
    pages.KeepInView({});
}

void UsePrice(const Kit::ItemPrice& prototype, Kit::Graphics& g) {
    Kit::ItemPrice price(prototype);
    price.LoadResources();
    price.SetPrice(12);
    price.SetState(1);
    price.Show();
    // The tick counts are fixed instead of waiting for a fade to end, so the run finishes whatever
    // the file loaded.
    for (int tick = 0; tick < 30; ++tick)
        price.Update();
    price.Hide();
    for (int tick = 0; tick < 80; ++tick)
        price.Update();
    price.Draw(&g);
    price.GetPriceText();
}

void UseComponentPages(const TiXmlElement* root, Kit::Graphics& g) {
    // Null when the document has no root or no such child; both creators' `Load` are then handed
    // null and decide for themselves.
    const TiXmlElement* element = root ? root->FirstChildElement("ComponentCreator") : nullptr;
    Kit::FoodComponentCreator food;
    // The order matters: the rectangles are looked at only once `Load` has succeeded, and
    // rendering waits for both to be small.
    if (food.Load(element) && Small(food.GetLeftImageRect()) && Small(food.GetRightImageRect())) {
        if (auto left = food.RenderLeftImage())
            g.DrawImage(left.get(), 0, 0);
        food.RenderRightImage();
    }
    Kit::CollComponentCreator collection;
    if (collection.Load(element) && Small(collection.GetLeftImageRect())) {
        collection.RenderLeftImage();
        collection.RenderRightImage();
        collection.PositionsFor(4);
    }
}

void UseTurn(const TiXmlDocument& document, const Kit::BookLayout& layout, Shop& shop, Kit::Graphics& g,
             const Kit::SharedImageRef& flipbook, Kit::MemoryImage& picture) {
    Kit::PageAnimation turn(&shop);
    // The document is usually tried as a layout as well, so one that holds no page turn simply
    // ends here.
    if (!turn.LoadDocument(document))
        return;
    turn.SetFlipbook(flipbook);
    turn.BuildMeshes(layout.maxPageSize);
    turn.SetFrontImage(&picture);
    turn.SetBackImage(&picture);
    for (int direction = 0; direction < 2; ++direction) {
        turn.Start(direction);
        // The cap stops a turn that never finishes. Drawing on ticks 0, 10 and so on up to 110
        // gives at most 12 pictures per direction.
        for (int tick = 0; tick < 120 && turn.IsRunning(); ++tick) {
            turn.Update();
            if (tick % 10 == 0)
                turn.Draw(&g);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static AnyIdImages images;
    // A static initialiser runs once per process, so the log is redirected on the first input
    // only.
    static bool quiet = Kit::SetDebugLogFile("/dev/null");
    (void)quiet;
    Kit::SetSceneImageSource(&images);

    TiXmlDocument document;
    // The result is ignored on purpose of coverage: broken text goes on too, and the steps below
    // cope with a missing root.
    Kit::ParseXmlText(document, std::string(reinterpret_cast<const char*>(data), size));
    Kit::MemoryImage target;
    target.Create(320, 240);
    Kit::Graphics g(&target);

    // Declared before `price`, which is built on it, so it is destroyed after it.
    Shop shop;
    Kit::BookLayout layout;
    Kit::RecipeComponentCreator recipes;
    Kit::EquipmentComponentCreator equipment;
    Kit::ItemPrice price(shop);
    // One document fills the layout, both creators and the price; whatever it leaves out keeps its
    // constructed value and is used all the same.
    layout.LoadDocument(document, recipes, &equipment, &price);
    UseShapes(layout, g, *images.picture);
    UsePages(layout, recipes, g);
    UsePrice(price, g);
    UseComponentPages(document.RootElement(), g);
    UseTurn(document, layout, shop, g, images.picture, *images.picture);

    // Undoes the setting made at the start of this run; the next input sets it again.
    Kit::SetSceneImageSource(nullptr);
    return 0;
}
