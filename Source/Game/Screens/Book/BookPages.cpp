#include "Game/Screens/Book/BookPages.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Screens/Book/BookLayout.h"
#include "Game/Screens/Book/BookXml.h"
#include "Game/Screens/Book/ComponentCreators.h"
#include "libCore/DistortionMesh.h"

#include <algorithm>

namespace Kit {

namespace {

// Draw states of a block: 1 normal, 2 hovered, 3 selected; 7, 8, 9 the same owned.
struct LookDraw {
    int look;
    int drawState;
};
const LookDraw kActiveLooks[] = {
    {RecipeContainer::Normal, 1}, {RecipeContainer::Hovered, 2}, {RecipeContainer::Selected, 3}};
const LookDraw kOwnedLooks[] = {{RecipeContainer::InactiveNormal, 7},
                                {RecipeContainer::InactiveHovered, 8},
                                {RecipeContainer::InactiveSelected, 9}};

// Block states: 0 purchasable, 1 locked, 2 bought; item states: 1, 0, 2.
int ItemState(int blockState) {
    return blockState == RecipeComponentCreator::Locked   ? RecipeContainer::Locked
           : blockState == RecipeComponentCreator::Bought ? RecipeContainer::NotPurchasable
                                                          : RecipeContainer::Purchasable;
}

// How tall a block stands: its height, or the rectangle a locked block measures
// (a locked block sizes its rectangle only).
int BlockHeight(const RecipeComponentCreator& block) {
    return std::max({block.GetHeight(), block.GetRect().height, 1});
}

// What a block covers on its page: its rectangle, at least as wide as the page's
// blocks (a title may reach past the block's pictures) and as tall as the block.
Rect BlockArea(const RecipeComponentCreator& block) {
    const Rect& r = block.GetRect();
    return Rect(r.x, r.y, std::max(r.width, block.GetMaxLength()), BlockHeight(block));
}

} // namespace

void BookPages::Build(const std::vector<CreatorRef>& creators, int pageBottom) {
    pages.clear();
    shared.clear();
    tooTall.clear();
    std::vector<CreatorRef> blocks;
    int y = 0;
    for (const CreatorRef& block : creators) {
        if (!block)
            continue;
        block->SetPosition(0, 0);
        if (block->GetRect().y + BlockHeight(*block) >= pageBottom)
            tooTall.push_back(block->GetRecipeName());
        block->SetPosition(0, y);
        if (!blocks.empty() && block->GetRect().y + BlockHeight(*block) >= pageBottom) {
            pages.push_back({MakePage(blocks), blocks});
            blocks.clear();
            block->SetPosition(0, 0);
        }
        blocks.push_back(block);
        y = block->GetRect().y + BlockHeight(*block);
    }
    if (!blocks.empty())
        pages.push_back({MakePage(blocks), blocks});
}

RecipePageRef BookPages::MakePage(const std::vector<CreatorRef>& blocks) const {
    auto page = std::make_shared<RecipePage>();
    const float pageWidth = static_cast<float>(layout.leftPageRect.width);
    const float pageHeight = static_cast<float>(layout.leftPageRect.height);
    std::deque<RecipeContainerRef> items;
    for (const CreatorRef& block : blocks) {
        auto item = std::make_shared<RecipeContainer>();
        const Rect area = BlockArea(*block);
        item->SetName(block->GetRecipeName());
        item->SetOutline(layout.LeftShape().AreaOutline(area, pageWidth, pageHeight));
        item->SetLeftPos(layout.leftStartPos);
        item->SetRightPos(layout.rightStartPos);
        item->SetLeftMesh(layout.LeftShape().AreaMesh(nullptr, area, pageWidth, pageHeight));
        // The description covers its box on the right page, bent as the page bends it.
        item->SetRightMesh(layout.RightShape().AreaMesh(nullptr, layout.descriptionTextRect,
                                                        static_cast<float>(layout.rightPageRect.width),
                                                        static_cast<float>(layout.rightPageRect.height)));
        item->SetState(ItemState(block->GetState()));
        // An equipment block is traded through its dialogs, whatever its state.
        item->SetSelectable(dynamic_cast<const EquipmentComponentCreator*>(block.get()) != nullptr);
        items.push_back(item);
    }
    page->SetItems(items);
    return page;
}

SharedImageRef BookPages::BlockPicture(RecipeComponentCreator& block, int drawState) {
    const std::wstring key = block.GetRecipeName() + L"#" + std::to_wstring(block.GetState()) + L"#" +
                             std::to_wstring(drawState) + L"#" + std::to_wstring(BlockArea(block).width) +
                             L"x" + std::to_wstring(BlockArea(block).height);
    if (SharedImageRef held = shared[key].lock())
        return held;
    const Rect area = BlockArea(block);
    SharedImageRef picture = NewBookPicture(area.width, area.height);
    if (!picture)
        return nullptr;
    Graphics g(picture.get());
    g.SetColorizeImages(true);
    g.Translate(-area.x, -area.y);
    block.Draw(&g, drawState);
    shared[key] = picture;
    return picture;
}

void BookPages::Paint(int i) {
    if (i < 0 || i >= Count())
        return;
    Entry& entry = pages[static_cast<size_t>(i)];
    // The flat page the leaf carries when the book turns: every block in its normal look.
    SharedImageRef flat = NewBookPicture(layout.maxPageSize.width, layout.maxPageSize.height);
    Graphics flatGraphics(flat.get());
    flatGraphics.SetColorizeImages(true);
    flatGraphics.SetColor(Color(255, 255, 255, 255));
    for (size_t n = 0; n < entry.blocks.size() && n < entry.page->GetItems().size(); ++n) {
        RecipeComponentCreator& block = *entry.blocks[n];
        RecipeContainer& item = *entry.page->GetItems()[n];
        if (block.GetState() == RecipeComponentCreator::Locked) {
            // A locked block looks the same under the mouse: one picture for every look.
            const SharedImageRef picture = BlockPicture(block, 1);
            for (int look = RecipeContainer::Hovered; look <= RecipeContainer::InactiveNormal; ++look)
                item.SetLookImage(look, picture);
            item.SetLeftImage(picture);
        } else {
            const auto& looks =
                block.GetState() == RecipeComponentCreator::Bought ? kOwnedLooks : kActiveLooks;
            for (const LookDraw& look : looks)
                item.SetLookImage(look.look, BlockPicture(block, look.drawState));
            if (block.GetState() != RecipeComponentCreator::Bought)
                item.SetLeftImage(item.GetLookImage(RecipeContainer::Normal));
        }
        item.UpdateLook();
        if (describe)
            item.SetRightImage(describe(block));
        const SharedImageRef normal =
            item.GetLookImage(item.IsInactive() ? RecipeContainer::InactiveNormal : RecipeContainer::Normal);
        if (normal)
            flatGraphics.DrawImage(normal.get(), block.GetRect().x, block.GetRect().y);
    }
    entry.page->SetImage(flat.get());
}

void BookPages::KeepInView(const std::vector<int>& inView) {
    for (int i = 0; i < Count(); ++i) {
        const bool wanted = std::find(inView.begin(), inView.end(), i) != inView.end();
        RecipePage& page = *pages[static_cast<size_t>(i)].page;
        if (!wanted && page.HasPictures())
            page.ReleasePictures();
        else if (wanted && !page.HasPictures())
            Paint(i);
    }
    // Entries whose pictures every item let go of.
    for (auto it = shared.begin(); it != shared.end();)
        it = it->second.expired() ? shared.erase(it) : std::next(it);
}

size_t BookPages::PictureBytes() const {
    std::map<const MemoryImage*, size_t> bytes;
    for (const Entry& entry : pages)
        entry.page->CollectPictures(bytes);
    return TotalPictureBytes(bytes);
}

} // namespace Kit
