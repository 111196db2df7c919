/*
 * Runs the two between-days shops that are laid out as a book: one selling pizza components, one
 * selling clothes collections, and both selling the location's equipment. A shared base screen
 * opens the player's visit as a ledger of cash and equipment, builds the pages, and passes
 * commands and clicks on to a book object that decides the trades. After each of them it brings
 * the photo, price box, buttons and cash label in line with the book's state. The order matters:
 * the level and day are read before pages are built, and the layout, descriptions, templates and
 * work spots are loaded before the equipment section. The two derived screens supply the pages of
 * the first section and their own kind of book.
 */
#include "Game/Screens/BookShop/BookShopScreens.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentInfo.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Food/Clothe.h"
#include "Game/Food/Food.h"
#include "Game/Food/FoodManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/TrophyManager.h"
#include "Game/Screens/ScreenEntry.h"
#include "Game/Screens/ScreenServices.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"
#include "Game/Screens/Shop/ShopDialogs.h"
#include "Game/Shell/ScreenManager.h"
#include "libCore/CommandListener.h"
#include "libCore/CommandString.h"
#include "libCore/CounterFormat.h"
#include "libCore/ParsedCommand.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <tinyxml.h>

#include <cmath>
#include <map>

namespace Kit {

namespace {

// The commands this screen registers for itself in RegisterCommands. HandleCommand offers them to
// the book first, and whatever the book declines goes on to the base screen.
const wchar_t* const kBookCommands[] = {L"show_next_page",  L"show_next_unlocked_page",
                                        L"show_prev_page",  L"buy_item",
                                        L"buy_dialog",      L"confirm_buy",
                                        L"sell_item",       L"change_mode",
                                        L"change_mode_eq",  L"change_mode_rc",
                                        L"close_dialog",    L"buy_upgrade",
                                        L"change_sell_mode"};

void Post(const std::wstring& text) {
    CommandListener::Instance().PostCommand(text, 0);
}

// A piece's name in the shop: its description's `Desc`, else its book name
// (`bookName`), else its id.
std::wstring EquipmentTitle(const std::wstring& id) {
    EquipmentManager& manager = EquipmentManager::Instance();
    const EquipmentInfo* info = manager.FindDescription(LowerCaseCopyW(id));
    if (info && !info->desc.empty())
        return Texts().GetText(info->desc); // a text id, or the title itself
    const EquipmentRef equipment = manager.FindTemplate(id);
    return equipment && !equipment->GetExtraName().empty() ? Texts().GetText(equipment->GetExtraName()) : id;
}

// Handed to both kinds of book as their trophy lookup. AwardTrophies skips ids of 0 or less, so a
// key without a trophy may come back as such a number.
int TrophyIdFor(const std::wstring& key) {
    return TrophyManager::Instance().FindTrophyIdByAwardedFor(key);
}

// The shop's own foods, read from their file without dropping the foods the other
// shops defined: the definitions of the file join those already there.
FoodManager::DefinitionMap LoadShopFoods(const std::wstring& path) {
    FoodManager& foods = FoodManager::Instance();
    // This has to be a copy taken before the load, because the load may replace the manager's
    // definitions. If a and b were there and the load leaves b and c, the loop below puts a back
    // and keeps the file's b, while the returned map still holds only b and c.
    const FoodManager::DefinitionMap before = foods.GetFoodDefinitions();
    if (!foods.LoadFoodDefinitionsFile(path))
        return {};
    FoodManager::DefinitionMap own = foods.GetFoodDefinitions();
    for (const auto& [id, food] : before)
        if (own.find(id) == own.end())
            foods.AddDefinition(food);
    return own;
}

} // namespace

// --- The book shop screen ------------------------------------------------------------------------

RecipeShopScreenBase::RecipeShopScreenBase(const std::wstring& screenId, PlayerManager& players,
                                           LevelManager& levels)
    : Screen(screenId), players(players), levels(levels) {
    shopScreen = true;
}

RecipeShopScreenBase::~RecipeShopScreenBase() = default;

// Must run before the pages are built: the level name picks the folders for equipment and layout,
// and level and day decide what is offered. Without a current level the ids come from the player's
// record, and a level name that stays empty means no equipment is loaded.
void RecipeShopScreenBase::ReadArguments() {
    // A level can be current without a chosen day, which shows as the id -1. The first sublevel is
    // then selected, so that the ids read below belong to a real day.
    if (levels.GetCurrentLevel() && levels.GetCurrentLevelId() == -1)
        levels.SelectSublevelInCurrentLevel(1);
    if (const LevelRef& current = levels.GetCurrentLevel()) {
        levelName = current->GetName();
        level = levels.GetCurrentLevelId();
        day = levels.GetCurrentSublevelId();
    } else {
        level = players.GetCurrentLocationId();
        day = players.GetCurrentSublevelId();
    }
    shopName = levelName;
    LoadEquipmentDescriptions();
    book->SetLedger(BookShopRules::OpenVisit(players, levels, level, day));
    book->SaveToPlayer(); // the day's record, which the purchases are written to
    // The book asks for a new equipment section through this callback. It captures the screen
    // itself, so it must not be called once the screen is gone.
    book->rebuildEquipment = [this] { BuildPages(); };
}

// The descriptions give titles, texts and the catalogue its entries, since the catalogue takes
// only templates that have one. They therefore have to be loaded before LoadDialogs fills the
// catalogue.
void RecipeShopScreenBase::LoadEquipmentDescriptions() {
    if (levelName.empty())
        return;
    const std::wstring folder = EquipmentFolderOf(levelName);
    EquipmentManager::Instance().LoadDescriptions(folder + L"Description.xml");
    LoadEquipmentPictures(NarrowString(folder));
    // A day with pieces of its own adds its folder's pictures.
    const std::wstring dayFolder = ShopDayEquipmentFolderOf(levelName, levels.GetCurrentSublevel().get());
    if (!dayFolder.empty())
        LoadEquipmentPictures(NarrowString(dayFolder));
}

// Parsing yields the group's name, which the load then needs, so the two steps cannot be swapped.
// A failure is only noted, and the shop opens without those pictures.
void RecipeShopScreenBase::LoadEquipmentPictures(const std::string& folder) {
    ScreenEnvironment& environment = TheScreenEnvironment();
    std::string group;
    if (!environment.ParseResourcesFile(folder + "resources.xml", group) || !environment.LoadGroup(group))
        Note(folder + "resources.xml: the equipment's pictures did not load" + environment.ResourceError());
    // Cleared on success and failure alike, so that an old error is not appended to the note of a
    // later load.
    environment.ClearResourceError();
}

// Loads the location's own layout for its work spots and default equipment, which this screen then
// lends to the book. BuildPages needs both the spots and the ledger's equipment, so it has to come
// afterwards.
void RecipeShopScreenBase::LoadLocationWorkSpots() {
    if (levelName.empty())
        return;
    SceneLayerList scratch; // the layout's layers are the day's, not the shop's
    if (!LoadLayout(scratch, "Data/Resources/Screens/" + NarrowString(levelName) + "/layout.xml"))
        Note("the layout of " + NarrowString(levelName) + " did not load: the shop sells no equipment");
    book->spots = workSpots;
    book->required = defaultEquipment;
    // A player with no equipment on record starts with what the layout sets up. Owned and required
    // are then equal, so a group with one default piece has one owned and one required: selling it
    // would leave 0, and CanSell refuses until another is bought.
    if (book->GetLedger().screen.empty())
        book->GetLedger().screen = defaultEquipment;
}

void RecipeShopScreenBase::LoadScreenFolder(const std::vector<std::string>& imagesToErase) {
    Screen::LoadScreenFolder(imagesToErase);
    if (!TheScreenEnvironment().LoadGroup("Book"))
        Note("the book's resource group did not load" + TheScreenEnvironment().ResourceError());
}

// The steps depend on each other: the layout gives the page size for the turning leaf and the page
// building, the catalogue and work spots feed the equipment offers, and the opening page can be
// chosen only when both sections exist. The result tells only whether the book's layout loaded;
// the other failures leave a note at most.
bool RecipeShopScreenBase::LoadDialogs() {
    Screen::LoadDialogs();
    const std::wstring folder = L"Data/Resources/Screens/" + GetName() + L"/";
    bool ok = layout.Load(folder + L"BookPages.xml", Creator(), &equipmentCreator, nullptr);
    TiXmlDocument document;
    // The same file is parsed a second time, because the price box and the price papers read their
    // settings straight from its elements.
    if (LoadXmlDocument(folder + L"BookPages.xml", document) && document.RootElement()) {
        priceBox.LoadFromXml(document.RootElement());
        // The photo and its price papers go together: without a usable ItemPrice element neither
        // is shown, even if the photo's own file is fine.
        photoShown =
            itemPrices.Prototype().LoadFromXml(document.RootElement()->FirstChildElement("ItemPrice"));
    }
    if (!ok)
        NoteUnusable(NarrowString(folder) + "BookPages.xml: the book's layout did not load");
    PageAnimation& turn = book->Turn();
    // Without the animation file no flipbook or meshes are made. The meshes take the largest page
    // size, so the layout has to be loaded by now.
    if (turn.Load(NarrowString(folder) + "PageAnimation.xml")) {
        turn.LoadFlipbook();
        turn.BuildMeshes(layout.maxPageSize);
    }
    book->SetFirstSection(BuildRecipePages());

    // The location's equipment, when it has a file of its own (otherwise the book
    // has no equipment section: the templates of another shop are not its own).
    if (!levelName.empty() &&
        EquipmentManager::Instance().LoadTemplates(EquipmentFolderOf(levelName) + L"Equipment.xml",
                                                   TemplateScreen::RecipeShop, false))
        book->catalogue = BookShopRules::Catalogue::FromEquipmentManager(EquipmentManager::Instance());
    LoadLocationWorkSpots();
    BuildPages();
    book->OpenAt(book->OpeningPage());
    if (photoShown && !photo.LoadFromXml()) {
        Note("the photo's file did not load: the shop shows no photo");
        photoShown = false;
    }
    if (photoShown) {
        photo.LoadPicture();
        // The first item is set directly, without the fly-out or cross-fade of ShowItem. Recording
        // the page here keeps the next FollowShownItem from taking the opening page for a page
        // change.
        photo.SetItem(book->CurrentItem());
        photoPage = book->CurrentPage();
        itemPrices.ShowFor(photo.GetPriceInfo(), book->GetLedger().cash);
    }
    UpdatePriceBox();
    ApplyButtons();
    return ok;
}

// Makes the whole equipment section anew from the ledger, so the offers follow what the player now
// owns. It runs once on loading and again whenever the book calls rebuildEquipment.
void RecipeShopScreenBase::BuildPages() {
    // Made once and kept across rebuilds; only its pages are built again. The describer goes back
    // to this screen, because the titles are painted with the first section's page creator.
    if (!equipmentBook) {
        equipmentBook = std::make_unique<BookPages>(layout);
        equipmentBook->SetDescriber([this](RecipeComponentCreator& block) { return RenderItemTitle(block); });
    }
    std::vector<BookPages::CreatorRef> creators;
    EquipmentManager& manager = EquipmentManager::Instance();
    // The bakery shop's one rule: nothing the coming days give or set up themselves.
    const std::vector<ShopRules::ComingDay> coming = ComingDays(levels, level, day);
    // The rule holds the list of coming days by reference, so it is good only within this call.
    // BuildEquipmentOffers uses it at once and it must not be stored.
    const BookShopRules::PurchaseOfferRule offers = [this, &coming](int spot, const std::wstring& id,
                                                                    bool held) {
        // With no coming days there is nothing to compare a piece with, so everything is offered.
        return coming.empty() || ShopRules::IsUsefulOffer(book->spots, spot, id, coming, held);
    };
    for (const std::wstring& id : BookShopRules::BuildEquipmentOffers(
             book->catalogue, book->GetLedger().screen, book->spots, offers)) {
        EquipmentRef clone = manager.CloneTemplate(id);
        if (!clone)
            continue;
        // Each block is a copy of the prototype read from the layout, so that every piece keeps
        // its own equipment while sharing the same look.
        auto block = std::make_shared<EquipmentComponentCreator>(equipmentCreator);
        block->SetEquipment(clone);
        creators.push_back(block);
    }
    equipmentBook->Build(creators, layout.maxPageSize.height);
    for (const std::wstring& name : equipmentBook->TooTall())
        Note("the equipment " + NarrowString(name) + " is taller than a page: it stands alone");
    std::vector<RecipePageRef> list;
    std::vector<int> all;
    for (int i = 0; i < equipmentBook->Count(); ++i) {
        list.push_back(equipmentBook->Page(i));
        all.push_back(i);
    }
    equipmentBook->KeepInView(all); // a few pages: all painted
    book->SetEquipmentSection(list);
}

// Paints a piece's name and text as a page picture. It gives null for a block without equipment,
// or when the first section's creator is no food creator, since only that one is used for painting
// words here. A piece without a description still gets a title, with an empty text.
SharedImageRef RecipeShopScreenBase::RenderItemTitle(RecipeComponentCreator& block) {
    const auto* item = dynamic_cast<EquipmentComponentCreator*>(&block);
    const auto* words = dynamic_cast<FoodComponentCreator*>(&Creator());
    if (!item || !item->GetEquipment() || !words)
        return nullptr;
    const Equipment& equipment = *item->GetEquipment();
    const EquipmentInfo* info =
        EquipmentManager::Instance().FindDescription(LowerCaseCopyW(equipment.GetId()));
    return words->RenderTextPage(EquipmentTitle(equipment.GetId()), info ? info->text : L"");
}

// Prefers the shop picture and falls back to the first animation's image. Null comes back for an
// unknown id or a piece with neither, so the caller has to allow for that.
SharedImageRef RecipeShopScreenBase::MakeEquipmentPicture(const std::wstring& id) const {
    EquipmentRef equipment = EquipmentManager::Instance().CloneTemplate(id);
    if (!equipment)
        return nullptr;
    equipment->ResolveResources();
    if (SharedImageRef picture = equipment->GetShopImage(false))
        return picture;
    const auto& animations = equipment->GetAnimations();
    return !animations.empty() && animations[0] ? animations[0]->image : nullptr;
}

// Greys the pictures of a page in place, so a bought component or collection changes without its
// page being built again. Equipment pages are left out: their look follows the ledger through
// BuildPages.
void RecipeShopScreenBase::RefreshPageImages(int index) {
    const RecipePage* page = book->Page(index);
    if (!page || book->IsEquipmentPage(index))
        return;
    for (const SharedImageRef& picture : {page->GetLeftImage(), page->GetRightImage()})
        if (picture)
            MakeGrey(*picture);
    MarkDirty();
}

RecipePageRef RecipeShopScreenBase::MakeWholePage(const std::wstring& name, const SharedImageRef& left,
                                                  const SharedImageRef& right, bool owned) {
    // What the player has shows in grey.
    if (owned)
        for (const SharedImageRef& picture : {left, right})
            if (picture)
                MakeGrey(*picture);
    auto page = std::make_shared<RecipePage>();
    page->SetName(name);
    // The mesh is made from a bare pointer, so the page is also given the shared references below
    // and holds the pictures for as long as it exists.
    page->SetLeftMesh(layout.LeftShape().ShapeMesh(left.get()));
    page->SetRightMesh(layout.RightShape().ShapeMesh(right.get()));
    page->SetLeftImage(left);
    page->SetRightImage(right);
    page->SetLeftPosition(layout.leftStartPos);
    page->SetRightPosition(layout.rightStartPos);
    return page;
}

// Owned state and price come from the book, the shortage from the whole-number rule of CanAfford:
// with 249.5 in cash a price of 249 is payable and 250 is marked as too dear.
void RecipeShopScreenBase::UpdatePriceBox() {
    const BookItemOffer offer = book->CurrentOffer();
    priceBox.SetState(offer.price, offer.owned,
                      !BookShopRules::CanAfford(book->GetLedger().cash, offer.price));
}

// Brings the photo and its prices to the item the book now shows, and does nothing when neither
// item nor page has changed. A trade sets `traded` to get past that check, because the cash behind
// the prices may have changed while the item stayed the same.
void RecipeShopScreenBase::FollowShownItem(bool traded) {
    if (!photoShown)
        return;
    const std::wstring item = book->CurrentItem();
    const int page = book->CurrentPage();
    if (!traded && item == photo.GetItemName() && page == photoPage)
        return;
    // Going from page 2 to page 3 lets the old photo fly out; choosing another item on page 3, or
    // trading the one shown, cross-fades.
    photo.ShowItem(item, page != photoPage ? RecipePhoto::FlyOut : RecipePhoto::CrossFade);
    photoPage = page;
    // Has to follow ShowItem, so that the price information read here is that of the new item.
    itemPrices.ShowFor(photo.GetPriceInfo(), book->GetLedger().cash);
}

// Copies the book's button state onto the main layer, and is cheap enough to run every frame. The
// two shops share one table, and a button that a layout lacks is simply passed over.
void RecipeShopScreenBase::ApplyButtons() {
    Layer* main = GetLayer(L"MainLayer");
    if (!main)
        return;
    const BookShop::Buttons& state = book->GetButtons();
    const std::pair<const wchar_t*, bool> enabled[] = {
        {L"PrevPage", state.prev},     {L"NextPage", state.next},    {L"BuyItem", state.buy},
        {L"PlayGame", state.play},     {L"ModeButton", state.modes}, {L"ModeButtonEq", state.modes},
        {L"ModeButtonRc", state.modes}};
    for (const auto& [name, on] : enabled)
        if (GUIButton* button = main->GetButton(name))
            button->SetDisabled(!on);
    if (GUIButton* buy = main->GetButton(L"BuyItem"))
        buy->SetTextById(state.buyText);
    UpdateModeButtons(*main);
    // The label is rewritten only when the amount differs from the one last shown. Comparing
    // floats exactly is right here, because shownCash is a plain copy of the ledger's value.
    if (shownCash != book->GetLedger().cash) {
        shownCash = book->GetLedger().cash;
        if (GUILabel* cash = main->GetLabel(L"game_cash"))
            cash->SetTextById(FormatAmount(Texts().GetText(L"ID_TEXT__SHOP_CASH"), shownCash));
    }
}

// ModeButton names the section it leads to, so its words change with the section shown, while the
// other two buttons keep theirs.
void RecipeShopScreenBase::UpdateModeButtons(Layer& main) {
    const bool equipment = book->GetButtons().equipmentSection;
    const std::pair<const wchar_t*, const std::wstring*> texts[] = {
        {L"ModeButton", equipment ? &layout.recipeModeText : &layout.equipmentModeText},
        {L"ModeButtonEq", &layout.equipmentModeText},
        {L"ModeButtonRc", &layout.recipeModeText}};
    // Remembers the section the texts were last written for, so they are set again only after a
    // switch.
    if (modeButtonsShown == static_cast<int>(equipment))
        return;
    modeButtonsShown = equipment;
    // An empty text in the layout leaves the button with the words it already has.
    for (const auto& [name, text] : texts)
        if (GUIButton* button = main.GetButton(name); button && !text->empty())
            button->SetTextById(*text);
}

void RecipeShopScreenBase::Update() {
    if (TickPause())
        return;
    Screen::Update();
    // Taken before the book moves on, so that comparing it with the look afterwards shows whether
    // this frame changed anything.
    const Look before = CurrentLook();
    book->Update();
    if (photoShown) {
        photo.Update();
        itemPrices.UpdateItemPrices();
    }
    // The turn ended in this frame. The leaf's pictures are no longer needed, and the price box,
    // hidden while a page turns, is filled for the new page before it is drawn again.
    if (before.turning && !book->IsPageTurning()) {
        leafFront.reset();
        leafBack.reset();
        UpdatePriceBox();
    }
    // The buttons follow the book's state after its update. In the test below, before.moving
    // counts as well, so the frame in which a turn or the photo comes to rest is still painted in
    // its final position.
    ApplyButtons();
    // The buttons and labels mark themselves; the pages, the leaf, the photo and
    // the price papers are drawn by the screen, which marks itself when they move.
    if (SceneLookChanged() || before.moving || !(CurrentLook() == before))
        MarkDirty();
}

// A snapshot of what the screen paints by itself: whether a page turns, whether the photo is
// moving, and how far each price paper has faded. Update compares two of them to decide on a
// repaint.
RecipeShopScreenBase::Look RecipeShopScreenBase::CurrentLook() const {
    Look look;
    look.turning = book->IsPageTurning();
    look.moving = look.turning || (photoShown && photo.GetState() != RecipePhoto::Idle);
    for (const auto& paper : itemPrices.Live())
        look.paperAlphas.push_back(paper->GetAlpha());
    return look;
}

// Painted from back to front: the base screen, the two page sides, the price box, the photo with
// its papers, and last the turning leaf, which has to cover all of them.
void RecipeShopScreenBase::Draw(Graphics* g) {
    Screen::Draw(g);
    const auto drawSide = [this, g](int index, bool left) {
        const RecipePage* page = book->Page(index);
        if (!page)
            return;
        if (book->IsEquipmentPage(index)) {
            if (left)
                page->Draw(g);
            else
                page->DrawSelectedRight(g);
        } else if (left) {
            page->DrawLeft(g);
        } else {
            page->DrawRight(g);
        }
    };
    // The sides are asked for separately, because the left and right halves may belong to
    // different pages. An index without a page draws nothing.
    drawSide(book->GetLeftPageIndex(), true);
    drawSide(book->GetRightPageIndex(), false);
    if (!book->IsPageTurning())
        priceBox.Draw(g);
    if (photoShown) {
        photo.Draw(g);
        itemPrices.DrawItemPrices(g);
    }
    book->Turn().Draw(g);
}

void RecipeShopScreenBase::TurnStarted(int from, int to, bool /*forward*/) {
    // The leaf carries the lower page's left side over and the higher page's right side back.
    const auto side = [this](int index, bool left) -> SharedImageRef {
        const RecipePage* page = book->Page(index);
        if (!page)
            return nullptr;
        if (book->IsEquipmentPage(index))
            return left ? page->GetImage() : page->GetShownRightImage();
        return left ? page->GetLeftImage() : page->GetRightImage();
    };
    // The turn animation receives bare pointers, so these members keep the two pictures alive
    // until Update drops them at the end of the turn.
    leafFront = side(from, true);
    leafBack = side(to, false);
    book->Turn().SetFrontImage(leafFront.get());
    book->Turn().SetBackImage(leafBack.get());
}

void RecipeShopScreenBase::MouseMove(int x, int y) {
    Screen::MouseMove(x, y);
    if (book->MouseMove(x, y)) {
        FollowShownItem();
        MarkDirty();
    }
}

void RecipeShopScreenBase::MouseDown(int x, int y, int button, int clickCount) {
    Screen::MouseDown(x, y, button, clickCount);
    // Checked after the base has handled the click, so dialogs still get their clicks while the
    // book underneath gets none.
    if (modalDialogShown)
        return;
    if (book->MouseDown(x, y, button, clickCount)) {
        FollowShownItem();
        UpdatePriceBox();
        ApplyButtons();
        MarkDirty();
    }
}

void RecipeShopScreenBase::RegisterCommands() {
    Screen::RegisterCommands();
    CommandListener& commands = CommandListener::Instance();
    for (const wchar_t* name : kBookCommands)
        commands.RegisterCommand(name, this, L"");
}

// Leaving for the day is caught first, then the book gets its turn, and the base screen takes the
// rest. After a command the book accepts, photo, price box and buttons are brought up to date
// together.
void RecipeShopScreenBase::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    const ParsedCommand command(name, argumentText);
    std::vector<std::wstring> arguments;
    SplitCommandArgs(argumentText, arguments);
    if (command.Name() == L"load_game_screen") {
        // The shop's trophies once, when the player leaves for the day.
        if (TakeOnce(L"shop_trophies"))
            AwardTrophies();
        Screen::HandleCommand(name, argumentText);
    } else if (book->HandleCommand(command.Name(), arguments)) {
        const std::wstring& verb = command.Name();
        // The component or collection just bought shows as the player's.
        if (verb == L"confirm_buy" && book->LastTrade() == BookShopRules::Trade::Done)
            RefreshPageImages(book->CurrentPage());
        FollowShownItem(verb == L"confirm_buy" || verb == L"sell_item" || verb == L"buy_upgrade");
        UpdatePriceBox();
        ApplyButtons();
    } else {
        Screen::HandleCommand(name, argumentText);
    }
}

void RecipeShopScreenBase::SaveToPlayer() {
    book->SaveToPlayer();
}

void RecipeShopScreenBase::AddAutoBuyEquipment() {
    // Without this a day that brings new equipment (the pizza shop's third) would
    // be laid out from the day before's, which the visit saves for it.
    if (const SublevelRef& next = levels.GetCurrentSublevel())
        CheckAutoBuyEquipment(*next);
    BookShopRules::Ledger& ledger = book->GetLedger();
    // An occupied spot is left alone, since emplace does not overwrite. If the player's own piece
    // stands on spot 3 and the day also names spot 3, the player's piece stays and the day's is
    // dropped.
    for (const auto& [index, name] :
         levels.GetAutoBuyEquipment(levels.GetCurrentLevelId(), levels.GetCurrentSublevelId()))
        ledger.screen.emplace(index, name);
}

// Asks the book for the trophies earned and posts a command for each one the player lacks. Id 12
// becomes add_trophy(12,1).
void RecipeShopScreenBase::AwardTrophies() {
    for (int id : book->CollectTrophies())
        if (id > 0 && !players.HasTrophy(id))
            Post(L"add_trophy(" + std::to_wstring(id) + L",1)");
    book->AwardShopTrophies();
}

// The dialog is shown by a posted command, not directly. False tells the caller that no such
// dialog exists, so it must not wait for an answer from one.
bool RecipeShopScreenBase::ShowDialog(const std::wstring& name) {
    if (!DialogsManager::Instance().GetDialog(name)) {
        Note("the dialog " + NarrowString(name) + " is missing: the shop goes on without it");
        return false;
    }
    Post(MakeCommandText(L"show_dlg", {name}));
    return true;
}

// Fills the upgrade part and the sell part of the dialog before it is shown. Each part is filled
// only when the catalogue knows its id, so one routine serves buying, selling and trading up.
bool RecipeShopScreenBase::ShowEquipmentDialog(const BookShopRules::EquipmentDialog& trade) {
    GUIDialog* dialog = DialogsManager::Instance().GetDialog(trade.name);
    // A missing dialog goes through ShowDialog too, which notes it and returns false.
    if (!dialog)
        return ShowDialog(trade.name);
    const BookShopRules::Catalogue& catalogue = book->catalogue;
    const EquipmentManager& manager = EquipmentManager::Instance();
    const auto textOf = [&manager](const std::wstring& id) {
        const EquipmentInfo* info = manager.FindDescription(LowerCaseCopyW(id));
        return info ? info->text : std::wstring();
    };
    // The pictures are members so that they outlast this call while the dialog shows them. Those
    // of the previous dialog are released first, so a part not filled this time keeps none.
    upgradePicture.reset();
    sellPicture.reset();
    if (const BookShopRules::CatalogueItem* offered = catalogue.Find(trade.offered)) {
        const bool shortOfCash = !BookShopRules::CanAfford(book->GetLedger().cash, offered->price);
        if (GUIButton* buy = dialog->GetButton(L"buy_upgrade"))
            buy->SetDisabled(shortOfCash);
        upgradePicture = MakeEquipmentPicture(offered->id);
        ShopDialogs::SetLabel(*dialog, L"upgrade_name", EquipmentTitle(offered->id));
        ShopDialogs::SetPicture(*dialog, L"upgrade_image", upgradePicture);
        ShopDialogs::SetPriceLabel(*dialog, L"upgrade_price", offered->price, shortOfCash, upgradePriceColor);
        ShopDialogs::SetLabel(*dialog, L"upgrade_text", textOf(offered->id));
    }
    if (const BookShopRules::CatalogueItem* sold = catalogue.Find(trade.sold)) {
        sellPicture = MakeEquipmentPicture(sold->id);
        ShopDialogs::SetLabel(*dialog, L"sell_name", EquipmentTitle(sold->id));
        ShopDialogs::SetPicture(*dialog, L"sell_image", sellPicture);
        // A sale costs nothing, so its price is never marked as beyond the player's cash.
        ShopDialogs::SetPriceLabel(*dialog, L"sell_price", sold->sellPrice, false, sellPriceColor);
        ShopDialogs::SetLabel(*dialog, L"sell_text", textOf(sold->id));
    }
    return ShowDialog(trade.name);
}

void RecipeShopScreenBase::HideDialog(const std::wstring& name) {
    Post(MakeCommandText(L"hide_dlg", {name}));
}

void RecipeShopScreenBase::PlaySound(const std::string& id) {
    Sounds().PlaySound(WidenString(id), false, -1);
}

// --- The pizza shop's components ---------------------------------------------------------------------

PizzaShopScreen::PizzaShopScreen() : PizzaShopScreen(PlayerManager::Instance(), LevelManager::Instance()) {}

PizzaShopScreen::PizzaShopScreen(PlayerManager& players, LevelManager& levels)
    : RecipeShopScreenBase(L"PizzaShopScreen", players, levels) {
    // Held by its concrete type until the trophy lookup is set, then handed to the base, which
    // works with it as the general book.
    auto components = std::make_unique<PizzaComponentBook>(*this, players);
    components->trophyId = TrophyIdFor;
    book = std::move(components);
}

// Loads the shop's foods, lets the book choose and order what is offered for this level and day,
// and makes one page for each. Foods without a shop name are not put forward at all.
std::vector<RecipePageRef> PizzaShopScreen::BuildComponentPages() {
    const FoodManager::DefinitionMap foods = LoadShopFoods(kFoods);
    std::vector<BookShopRules::Component> all;
    // The foods the shop sells have a shop name; the dough and the sauce are no components.
    for (const auto& [id, food] : foods)
        if (food && !food->GetShopScreenName().empty())
            all.push_back({food->GetId(), food->GetUnlockAfter(), food->GetShopPrice()});
    std::vector<RecipePageRef> pages;
    for (const BookShopRules::Component& component : Components().Prepare(all, level, day)) {
        FoodComponentCreator block(creator);
        block.SetFood(CloneFood(FoodManager::Instance().GetFoodDefinition(component.id)));
        // Ownership is asked after Prepare, so a component that Prepare recorded as bought already
        // shows in grey.
        pages.push_back(MakeWholePage(component.id, block.RenderLeftImage(), block.RenderRightImage(),
                                      players.IsComponentBought(component.id, -1, -1)));
    }
    return pages;
}

// --- The boutique's collections ---------------------------------------------------------------------

namespace {

// A clothes collection of the boutique on its page of the book.
class ShopCollection : public BookCollection {
public:
    explicit ShopCollection(CollectionRef collection) : collection(std::move(collection)) {
        // The parameter hides the member of the same name and has just been moved from, so this->
        // is needed to reach the collection. Loading the images here means they are requested
        // before any page is painted from them.
        for (const auto& [name, clothe] : this->collection->GetClothes())
            if (clothe)
                clothe->LoadImages();
    }
    std::wstring GetName() const override { return collection->GetName(); }
    std::wstring GetText() const override { return collection->GetText(); }
    std::wstring GetShopImageId() const override { return collection->GetShopImageId(); }
    Point GetImageOffset() const override { return collection->GetImageOffset(); }
    // Builds a fresh list in the order of the collection's own container and leaves out empty
    // entries, so callers need no null check.
    std::vector<std::shared_ptr<ImageObject>> GetClothes() const override {
        std::vector<std::shared_ptr<ImageObject>> list;
        for (const auto& [name, clothe] : collection->GetClothes())
            if (clothe)
                list.push_back(clothe);
        return list;
    }

private:
    CollectionRef collection;
};

} // namespace

// A missing or unreadable file gives an empty list, and an element that does not load is logged
// and skipped, so one bad entry does not cost the others.
std::vector<CollectionShopScreen::Entry> CollectionShopScreen::LoadCollections(const std::wstring& path) {
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document) || !document.RootElement())
        return {};
    // Keyed by id, which sets the page order whatever the order in the file: ids 3, 1, 2 become
    // pages 1, 2, 3. When an id appears twice, the later element replaces the earlier one.
    std::map<int, CollectionRef> byId;
    for (const TiXmlElement* element = document.RootElement()->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        auto collection = std::make_shared<Collection>();
        std::string why;
        if (collection->LoadFromXml(element, &why))
            byId[collection->GetId()] = collection;
        else
            WriteDebugOutput(NarrowString(path) + ": " + why + "\n");
    }
    std::vector<Entry> entries;
    for (const auto& [id, collection] : byId)
        entries.push_back({{collection->GetKey(), collection->GetShopPrice(), collection->IsOpened()},
                           std::make_shared<ShopCollection>(collection)});
    return entries;
}

CollectionShopScreen::CollectionShopScreen()
    : CollectionShopScreen(PlayerManager::Instance(), LevelManager::Instance(),
                           [] { return LoadCollections(); }) {}

// The collections come from a function given by the caller, so the screen can run on another list
// than the one read from the file. It is called when the pages are built, not here.
CollectionShopScreen::CollectionShopScreen(PlayerManager& players, LevelManager& levels, Source source)
    : RecipeShopScreenBase(L"CollectionShopScreen", players, levels), source(std::move(source)) {
    auto collections = std::make_unique<CollectionBook>(*this, players);
    collections->trophyId = TrophyIdFor;
    book = std::move(collections);
}

void CollectionShopScreen::LoadScreenFolder(const std::vector<std::string>& imagesToErase) {
    RecipeShopScreenBase::LoadScreenFolder(imagesToErase);
    ScreenEnvironment& environment = TheScreenEnvironment();
    std::string group;
    // The resource file is parsed before its group is loaded, and the group is asked for by its
    // fixed name, not by the one the parse returns.
    if (!environment.ParseResourcesFile("Data/Resources/Screens/FashionShop/resources.xml", group) ||
        !environment.LoadGroup("FashionShop"))
        Note("the boutique's pictures did not load (the collections show no pictures)" +
             environment.ResourceError());
    environment.ClearResourceError();
}

// The book gets the complete list before any page is made, so that ownership is settled when the
// pages ask for it. Without a source the list is empty and so is the section.
std::vector<RecipePageRef> CollectionShopScreen::BuildCollectionPages() {
    std::vector<Entry> entries = source ? source() : std::vector<Entry>();
    std::vector<BookShopRules::CollectionPage> list;
    for (const Entry& entry : entries)
        list.push_back(entry.page);
    Collections().Prepare(list, level, day);
    std::vector<RecipePageRef> pages;
    for (const Entry& entry : entries) {
        CollComponentCreator block(creator);
        block.SetCollection(entry.collection);
        // The number of pages made so far is also this entry's position, because every entry adds
        // exactly one page: the first asks for offer 0, the second for offer 1. Skipping an entry
        // in this loop would shift all later ones.
        pages.push_back(
            MakeWholePage(entry.page.key, block.RenderLeftImage(), block.RenderRightImage(),
                          Collections().OfferOf(static_cast<int>(pages.size()), entry.page.key).owned));
    }
    return pages;
}

// --- Registration ----------------------------------------------------------------------------------------

void RegisterBookShopScreens(CSceneManager& manager) {
    // The factories ignore their argument and make a new screen on every call, so each visit reads
    // its state afresh from the player's record. The keys are the screen ids in lower case.
    manager.RegisterFactory("pizzashopscreen", [](const std::wstring&) -> std::shared_ptr<ManagedScreen> {
        return std::make_shared<ScreenEntry>(std::make_shared<PizzaShopScreen>());
    });
    manager.RegisterFactory(
        "collectionshopscreen", [](const std::wstring&) -> std::shared_ptr<ManagedScreen> {
            return std::make_shared<ScreenEntry>(std::make_shared<CollectionShopScreen>());
        });
}

} // namespace Kit
