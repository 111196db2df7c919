/*
 * Runs the recipe book on its own, without the game's shell. Load must succeed first: it installs
 * the global services, reads resources, recipes and layout, and builds the pages. Mouse calls then
 * go to the current page and refresh its price tag, while a page turn swaps in two prepared leaf
 * pictures. Update drives the tags and the turn, and Draw paints whichever state holds. Mouse
 * input and new turns are ignored while a leaf is moving.
 */
#include "common/SampleBook.h"

#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Food/Food.h"
#include "Game/Food/FoodManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Shell/GameResourceManager.h"
#include "Game/Shell/TextManager.h"
#include "libCore/CounterFormat.h"
#include "libCore/FontManager.h"
#include "libCore/FrameworkBindings.h"
#include "libCore/ShellServices.h"

#include <algorithm>

namespace Kit::Tools {

namespace {

constexpr const char* kManifest = "Data/Properties/resources.xml";
constexpr const char* kStrings = "Data/Resources/Strings.xml";
constexpr const wchar_t* kBookPages = L"Data/Resources/Screens/Book/BookPages.xml";
constexpr const char* kPageAnimation = "Data/Resources/Screens/Book/PageAnimation.xml";
constexpr const wchar_t* kPizzaDefinitions = L"Data/Resources/Screens/PizzaShop/FoodDefinition.xml";
constexpr const wchar_t* kPlayer = L"Bookworm";
constexpr int kDay = 3;
constexpr int kLooksPerItem = 7;
const Color kInk(74, 48, 33, 255);
const Color kPaper(255, 245, 219, 255);

} // namespace

SampleBook::SampleBook() = default;

// The global hooks hold pointers to objects this book owns, so they are cleared before the members
// are destroyed. TheResourceManager is cleared only if it is still this book's, so a manager
// installed since then stays in place.
SampleBook::~SampleBook() {
    SetTextService(nullptr);
    SetSceneImageSource(nullptr);
    BindCoreToResources(nullptr);
    if (TheResourceManager == resources.get())
        TheResourceManager = nullptr;
}

// Each step leans on the ones before it, so the order matters. On failure it returns false with
// the reason in error; services already installed stay so until the destructor clears them.
bool SampleBook::Load() {
    images = std::make_unique<SharedImageStore>();
    resources = std::make_unique<CResourceManager>(images.get());
    TheResourceManager = resources.get();
    // The conditions short-circuit: the first group that fails ends the loading, and error takes
    // the manager's own text.
    if (!resources->ParseResourcesFile(kManifest) || !resources->LoadGroup("Init") ||
        !resources->LoadGroup("Food") || !resources->LoadGroup("Book")) {
        error = resources->GetErrorText();
        return false;
    }
    BindCoreToResources(resources.get());
    sceneImages = std::make_unique<ResourceSceneImages>(*resources);
    SetSceneImageSource(sceneImages.get());
    texts = std::make_unique<TextManager>();
    texts->LoadStrings(kStrings);
    SetTextService(texts.get());

    FoodManager& foods = FoodManager::Instance();
    if (!foods.LoadRecipes() || !foods.LoadDefaultFoodDefinitions() ||
        !foods.LoadFoodDefinitionsFile(kPizzaDefinitions)) {
        error = "cannot read the recipes and foods";
        return false;
    }
    // The player manager is a shared instance that can outlive this book, so the player is created
    // only if absent. The day is set after selecting, so that it goes to this player.
    PlayerManager& players = PlayerManager::Instance();
    if (!players.PlayerExists(kPlayer))
        players.CreatePlayer(kPlayer);
    players.SelectPlayer(kPlayer);
    players.SetCurrentSublevelId(kDay);

    // The prototype must exist before the layout is loaded, which receives it; ShowPriceOfShown
    // later copies it for each tag. It also refers to this book, so the book must stay at the same
    // address.
    pricePrototype = std::make_unique<ItemPrice>(*this);
    if (!layout.Load(kBookPages, recipeCreator, &equipmentCreator, pricePrototype.get())) {
        error = "cannot read the book's layout";
        return false;
    }
    recipeCreator.SetPlusImage(SceneImages().GetImage("ID_IMAGE_PLUS"));
    if (!turn.Load(kPageAnimation)) {
        error = "cannot read the page turn";
        return false;
    }
    turn.LoadFlipbook();
    turn.BuildMeshes(layout.maxPageSize);
    desk = SceneImages().GetImage("ID_IMAGE_BOOK_DESK");

    std::vector<BookPages::CreatorRef> blocks;
    // The recipes by the day they open, then by name.
    std::vector<std::pair<int, std::wstring>> order;
    for (const auto& [id, record] : foods.GetRecipes())
        if (record.food && !record.food->GetRecipeBookName().empty()) // a recipe the book names
            order.emplace_back(record.unlockSublevel, id);
    std::sort(order.begin(), order.end());
    for (const auto& entry : order) {
        // Each block starts as a copy of recipeCreator, so whatever the layout and the plus image
        // set on it above has to be there by now. A block left without a recipe by SetRecipe is
        // dropped and not counted in itemCount.
        auto block = std::make_shared<RecipeComponentCreator>(recipeCreator);
        block->SetRecipe(entry.second);
        if (block->GetRecipe())
            blocks.push_back(block);
    }
    itemCount = static_cast<int>(blocks.size());
    pages = std::make_unique<BookPages>(layout);
    // The describer is set before Build so that it is there when pages are made. It captures this,
    // so pages must not be used after the book is gone.
    pages->SetDescriber([this](RecipeComponentCreator& block) { return Describe(block); });
    pages->Build(blocks, layout.maxPageSize.height - 60);
    if (pages->Count() == 0) {
        error = "the book has no pages";
        return false;
    }
    pages->KeepInView({currentPage});
    return true;
}

// Draws the title, the parts joined as "a, b", and one status line. Returns null when no picture
// could be made, and an undrawn picture when the block has no recipe.
SharedImageRef SampleBook::Describe(RecipeComponentCreator& block) const {
    const Rect& box = layout.descriptionTextRect;
    SharedImageRef picture = NewSceneImage(box.width, box.height);
    const auto& recipe = block.GetRecipe();
    if (!picture || !recipe)
        return picture;
    Graphics g(picture.get());
    g.SetColor(kInk);
    g.SetFont(GetFontById(L"FONT_CREAMPUF18"));
    DrawString(g, block.GetTitle(), 0, 30);
    std::wstring parts;
    for (const auto& part : block.GetPartImages())
        parts += (parts.empty() ? L"" : L", ") + part->GetId();
    g.SetFont(GetFontById(L"FONT_SYSTEM8"));
    WriteWordWrapped(g, Rect(0, 50, box.width, 120), L"Made of " + parts + L".");
    const int price = FoodManager::Instance().GetRecipeShopPrice(recipe->GetId());
    std::wstring line;
    // The order decides which line wins: a locked recipe shows its opening day even if it costs
    // nothing, and an owned one says so before its price is looked at.
    if (block.GetState() == RecipeComponentCreator::Locked)
        line = FormatCounter(Texts().GetText(L"ID_TEXT__BOOK_LOCKED"),
                             FoodManager::Instance().GetRecipeRecord(recipe->GetId()).unlockSublevel);
    else if (block.GetState() == RecipeComponentCreator::Bought)
        line = Texts().GetText(L"ID_TEXT__BOOK_OWNED");
    else if (price == 0)
        line = Texts().GetText(L"ID_TEXT__BOOK_FREE");
    else
        line = FormatCounter(Texts().GetText(L"ID_TEXT__BOOK_PRICE_LINE"), price);
    DrawString(g, line, 0, 200);
    return picture;
}

// Middle of the n-th item, the page's left position added to the item's bounds. An item at (40,
// 60) with bounds (10, 0, 100, 50) gives (100, 85). Returns (-1, -1) when there is no such item.
Point SampleBook::ItemCentre(int n) const {
    const RecipeContainerRef item = Current().GetItemAt(n);
    if (!item)
        return Point(-1, -1);
    const Rect& b = item->GetBounds();
    return Point(item->GetLeftPos().x + b.x + b.width / 2, item->GetLeftPos().y + b.y + b.height / 2);
}

// Keeps the tag in step with the item shown, comparing names so that repeated mouse moves over one
// item do not restart it. Old tags are only hidden here; they stay in the list until Update
// removes the retired ones.
void SampleBook::ShowPriceOfShown() {
    RecipeContainer* shown = Current().GetShownItem();
    const std::wstring name = shown ? shown->GetName() : std::wstring();
    if (name == shownName)
        return;
    // Remembered before the early return below, so a locked item, which gets no tag, is not
    // handled again on every move.
    shownName = name;
    for (auto& price : prices)
        price->Hide();
    if (!shown || shown->GetState() == RecipeContainer::Locked)
        return;
    auto price = std::make_unique<ItemPrice>(*pricePrototype);
    price->LoadResources();
    const int cost = FoodManager::Instance().GetRecipeShopPrice(name);
    price->SetPrice(cost);
    // A free recipe is the player's already.
    price->SetState(shown->GetState() == RecipeContainer::NotPurchasable || cost == 0
                        ? ItemPrice::Bought
                        : ItemPrice::Affordable);
    price->Show();
    prices.push_back(std::move(price));
}

void SampleBook::MouseMove(int x, int y) {
    if (!IsTurning() && Current().MouseMove(x, y))
        ShowPriceOfShown();
}

void SampleBook::MouseDown(int x, int y) {
    if (!IsTurning() && Current().MouseDown(x, y))
        ShowPriceOfShown();
}

SharedImageRef SampleBook::PaperWith(const MemoryImage* content, const Rect& at) const {
    SharedImageRef paper = NewSceneImage(layout.maxPageSize.width, layout.maxPageSize.height);
    Graphics g(paper.get());
    g.SetColor(kPaper);
    g.FillRect(0, 0, paper->width, paper->height);
    if (content) {
        g.SetColor(Color(255, 255, 255, 255));
        g.DrawImage(const_cast<MemoryImage*>(content), at.x, at.y);
    }
    return paper;
}

// Prepares both leaf sides and the pages beneath, then starts the animation. Both pages must be in
// view before their pictures are fetched.
void SampleBook::StartTurn(int from, int to, int direction) {
    pages->KeepInView({from, to});
    const RecipePage& fromPage = *pages->Page(from);
    const RecipePage& toPage = *pages->Page(to);
    // The leaf shows a left page while it lies left of the spine (the frames before
    // the change) and a right page beyond it.
    const bool forward = direction == PageAnimation::Backward;
    // The lower page always lies under the left and the higher under the right. Going 2 to 3, the
    // leaf carries 3's left side and 2's right side; going 3 back to 2 gives the same leaf, and
    // leftPage is 2 and rightPage 3 both times. Only the direction differs.
    const RecipePage& leftSide = forward ? toPage : fromPage;
    const RecipePage& rightSide = forward ? fromPage : toPage;
    leafFront = PaperWith(leftSide.GetImage().get(), Rect());
    leafBack = PaperWith(rightSide.GetShownRightImage().get(), layout.descriptionTextRect);
    // Under the leaf: the left page stays until the leaf lands, the right page is revealed.
    leftPage = forward ? from : to;
    rightPage = forward ? to : from;
    turn.SetFromPage(forward ? from : to);
    turn.SetToPage(forward ? to : from);
    turn.SetFrontImage(leafFront.get());
    turn.SetBackImage(leafBack.get());
    for (auto& price : prices)
        price->Hide();
    // Forgetting the name makes ShowPriceOfShown build a new tag after the turn, even if the same
    // item is shown.
    shownName.clear();
    turnTicks = 0;
    turn.Start(direction);
}

// Passes PageAnimation::Backward, the direction StartTurn treats as forward. Returns false during
// a turn or on the last page: with 4 pages, page 2 is the last that can turn.
bool SampleBook::TurnForward() {
    if (IsTurning() || currentPage + 1 >= PageCount())
        return false;
    StartTurn(currentPage, currentPage + 1, PageAnimation::Backward);
    return true;
}

bool SampleBook::TurnBackward() {
    if (IsTurning() || currentPage == 0)
        return false;
    StartTurn(currentPage, currentPage - 1, PageAnimation::Forward);
    return true;
}

// Ends a turn. The animation's raw image pointers are cleared before the leaf pictures are
// released, so it never holds a dangling one. currentPage must already be the page landed on, as
// the view and the price follow it.
void SampleBook::OnPageTurned() {
    pages->KeepInView({currentPage});
    turn.SetFrontImage(nullptr);
    turn.SetBackImage(nullptr);
    leafFront.reset();
    leafBack.reset();
    ShowPriceOfShown();
}

void SampleBook::Update() {
    for (auto& price : prices)
        price->Update();
    if (turn.IsRunning()) {
        ++turnTicks;
        turn.Update();
    }
    // Retired tags are destroyed only after the loop over prices, because erasing the element a
    // range-for stands on would invalidate its iterator. They are matched by address.
    for (ItemPrice* gone : retired)
        prices.remove_if([gone](const std::unique_ptr<ItemPrice>& p) { return p.get() == gone; });
    retired.clear();
}

// Paints from back to front: desk, pages, price tags, then the moving leaf over all of them. A
// missing desk picture is skipped.
void SampleBook::Draw(Graphics* g) const {
    g->SetColor(Color(255, 255, 255, 255));
    if (desk)
        g->DrawImage(desk.get(), 0, 0);
    if (IsTurning()) {
        pages->Page(leftPage)->Draw(g);
        pages->Page(rightPage)->DrawSelectedRight(g);
    } else {
        Current().Draw(g);
        Current().DrawSelectedRight(g);
    }
    for (const auto& price : prices)
        price->Draw(g);
    turn.Draw(g);
}

MemoryImage SampleBook::DrawFrame() const {
    MemoryImage frame;
    frame.Create(kWidth, kHeight);
    frame.SetImageMode(false, false); // opaque, as the screen is
    Graphics g(&frame);
    Draw(&g);
    return frame;
}

// Brings all pages into view to measure their pictures together, then narrows the view to the
// current page again.
size_t SampleBook::PictureBytesAllPages() {
    std::vector<int> all(static_cast<size_t>(PageCount()));
    for (int i = 0; i < PageCount(); ++i)
        all[static_cast<size_t>(i)] = i;
    pages->KeepInView(all);
    const size_t bytes = pages->PictureBytes();
    pages->KeepInView({currentPage});
    return bytes;
}

// An estimate for comparison: every item having kLooksPerItem pictures of a full left page at 4
// bytes a pixel. With a 400 by 500 page and 10 items that is 800,000 * 7 * 10 = 56,000,000 bytes.
// The casts come before the multiplications so that they are not done in int.
size_t SampleBook::PageSizedPictureBytes() const {
    const size_t page =
        static_cast<size_t>(layout.leftPageRect.width) * static_cast<size_t>(layout.leftPageRect.height) * 4u;
    return static_cast<size_t>(itemCount) * kLooksPerItem * page;
}

} // namespace Kit::Tools
