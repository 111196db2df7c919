/*
 * Runs the shop visited before a day is played: the player buys, sells, repairs and moves
 * equipment in a copy of the level's room. The ledger holds cash, placed, offered and broken
 * pieces; ShopRules decides each trade or swap on it, and the items map and scene are then brought
 * into line and the ledger saved to the player. PrepareVisit must fill the ledger before the room
 * is loaded, and LoadDialogs places the pieces. A press becomes either a click that opens a dialog
 * or a drag that ends in a flight, and mouse input is ignored while a piece flies.
 */
#include "Game/Screens/Shop/BakeryShopScreen.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Food/FoodManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/TrophyManager.h"
#include "Game/Scene/CursorNumbers.h"
#include "Game/Screens/Effects.h"
#include "Game/Screens/ScreenServices.h"
#include "Game/Screens/Shop/ShopDialogs.h"
#include "Particles/ParticleSystem.h"
#include "libCore/CommandListener.h"
#include "libCore/CommandString.h"
#include "libCore/CounterFormat.h"
#include "libCore/ParsedCommand.h"
#include "libCore/ShellServices.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUIImage.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <cmath>
#include <cstdio>
#include <iostream>

namespace Kit {

// Only the picture's outline counts, so a click on a transparent corner can reach the piece
// behind. The last two arguments play no part.
bool ShopItem::HitTest(int x, int y, int, int) {
    return HitTestOutline(x, y);
}

namespace {

// Besides the dragged piece and the arrow, SpotLayer gives this layer to keys that are no work
// spot.
constexpr int kTopLayer = 255;
// Pixels the pointer moves with the button held before a drag begins.
constexpr int kDragStart = 4;
// How long the "time to shop" banner stays before it fades.
constexpr int kBannerHoldMs = 800;
constexpr int kDragCursor = 2;
constexpr int kPressCursor = 12;
const Color kGhostTint{140, 222, 230, 120};

void Post(const std::wstring& text) {
    if (!text.empty())
        CommandListener::Instance().PostCommand(text, 0);
}

// Only the text is lowered, so the part must be passed in lower case or it never matches.
bool Mentions(const std::wstring& text, const wchar_t* part) {
    return LowerCaseCopyW(text).find(part) != std::wstring::npos;
}

// Gives null when the id is missing or its entry is null, so callers test the result. The copy can
// be moved, turned and played without touching the scene's own image. It starts out clickable and
// hoverable; a purely decorative copy must switch that off again.
ImageObjectRef CopyOfSceneImage(const std::map<std::wstring, ImageObjectRef>& images, const wchar_t* id,
                                const Rect& area) {
    auto found = images.find(id);
    if (found == images.end() || !found->second)
        return nullptr;
    auto copy = std::make_shared<ImageObject>(*found->second);
    copy->SetArea(area);
    copy->SetRotationDegrees(0);
    copy->SetClickable(true);
    copy->SetHoverable(true);
    copy->SetLoopRange(true);
    copy->Play();
    return copy;
}

} // namespace

BakeryShopScreen::BakeryShopScreen()
    : BakeryShopScreen(PlayerManager::Instance(), LevelManager::Instance()) {}

BakeryShopScreen::BakeryShopScreen(PlayerManager& players, LevelManager& levels)
    : Screen(L"BakeryShopScreen"), players(players), levels(levels) {
    // AddHeroineToScene reads this flag to make the heroine clickable and hoverable, so it has to
    // be set before the screen loads.
    shopScreen = true;
    // Without a current level the name stays empty, and the loading steps below then skip the room
    // and its equipment.
    if (const LevelRef& level = levels.GetCurrentLevel())
        levelScreen = level->GetName();
    const ScreenEnvironment& environment = TheScreenEnvironment();
    itemArea = Rect(0, 0, environment.DisplayWidth(), environment.DisplayHeight());
    arrowArea = itemArea;
}

BakeryShopScreen::~BakeryShopScreen() = default;

void BakeryShopScreen::Report(const std::string& line) {
    Note(line);
    std::cerr << "BakeryShopScreen: " << line << "\n";
}

// --- Loading -------------------------------------------------------------------------------

void SaveShopVisit(PlayerManager& players, const ShopRules::Ledger& ledger) {
    // The stored equipment is also the mark of a visit: OpenShopVisit takes a day with saved
    // screen equipment that is not yet earned as one to continue. The cash goes both into the new
    // record and into the location's money.
    players.BeginSublevelRecord(ledger.cash);
    players.SetScreenEquipment(ledger.screen);
    players.SetPossibleEquipment(ledger.possible);
    players.SetBrokenEquipment(ledger.broken);
    players.SetShopExpenses(ledger.spent, ledger.got);
    players.SetLocationMoney(ledger.cash);
}

// Needs a level of at least 0 and a day of at least 1; otherwise the ledger carries only the cash.
// The call also changes the player's records when the day starts afresh, so it is not a plain
// query.
ShopRules::Ledger OpenShopVisit(PlayerManager& players, const LevelManager& levels, int level, int day) {
    ShopRules::Ledger ledger;
    if (level >= 0 && day >= 1) {
        const bool earlierVisit =
            !players.GetScreenEquipment(day).empty() && !players.IsSublevelEarned(level, day);
        if (earlierVisit) {
            // A second visit before the day is played goes on from the first: its
            // purchases stay, and so do their costs (the cash has paid them).
            players.GetShopExpenses(ledger.spent, ledger.got, day);
        } else {
            // The day starts afresh: what an earlier run of it brought in or spent
            // in this shop goes back, and its record with it.
            players.SetSublevelResult(level, day, 0, 0, false);
            if (day > 1) {
                float spent = 0, got = 0;
                players.GetShopExpenses(spent, got, day);
                // Undoes the old trades: with 500 in hand, 120 spent and 30 got, the cash becomes
                // 500 + 120 - 30 = 590. The expenses must be read before RemoveSublevelRecord
                // below drops the day's record.
                players.SetLocationMoney(players.GetLocationMoney(-1) + spent - got);
            }
            players.RemoveSublevelRecord(level, day);
        }
        // Asked only after the branches above, so that a fresh start is worked out without the
        // removed record.
        DayEquipment start = levels.StartingEquipment(players, level, day);
        ledger.screen = std::move(start.screen);
        ledger.possible = std::move(start.possible);
        ledger.broken = std::move(start.broken);
    }
    // Read last, because the refund above may just have changed the location's money.
    ledger.cash = players.GetLocationMoney(-1);
    return ledger;
}

// The current day counts as coming, since id >= day includes it. Each entry pairs the day's
// automatic purchases with its own equipment. An unknown level gives an empty list, which Offers
// takes as no restriction at all.
std::vector<ShopRules::ComingDay> ComingDays(const LevelManager& levels, int level, int day) {
    std::vector<ShopRules::ComingDay> days;
    const LevelRef location = levels.GetLevel(level);
    if (!location)
        return days;
    for (const auto& [id, definition] : location->GetSublevels())
        if (id >= day && definition)
            days.push_back({definition->GetAutoBuyEquipment(), levels.GetDaysOwnEquipment(level, id)});
    return days;
}

void BakeryShopScreen::ReadArguments() {
    // Comes first because it may select a day and sets levelScreen, both of which are read below.
    // With no current day characterName is left alone, and LoadScreenFolder falls back to the
    // room's name if it is empty.
    PrepareVisit();
    shopName = levelScreen;
    if (const SublevelRef& day = levels.GetCurrentSublevel())
        characterName = day->GetMainCharacter();
}

void BakeryShopScreen::PrepareVisit() {
    // Must happen before the ledger is opened, which works from the current level and sublevel
    // ids.
    if (levels.GetCurrentLevel() && levels.GetCurrentLevelId() == -1)
        levels.SelectSublevelInCurrentLevel(1);
    if (const LevelRef& level = levels.GetCurrentLevel())
        levelScreen = level->GetName();
    // The level's equipment: descriptions, pictures and templates.
    EquipmentManager& equipment = EquipmentManager::Instance();
    const std::wstring folder = EquipmentFolderOf(levelScreen);
    // CopyInfo takes names, texts and prices from these descriptions, so they have to be loaded
    // before the first item is built.
    equipment.LoadDescriptions(folder + L"Description.xml");
    std::string lastGroup;
    TheScreenEnvironment().ParseResourcesFile(NarrowString(folder + L"resources.xml"), lastGroup);
    // The day's own pieces too, which its automatic purchases name (the shop sells
    // none of them: ComingDays).
    dayEquipmentFolder = DayEquipmentFolderOf(levelScreen, levels.GetCurrentSublevel().get());
    if (!dayEquipmentFolder.empty())
        TheScreenEnvironment().ParseResourcesFile(NarrowString(dayEquipmentFolder + L"resources.xml"),
                                                  lastGroup);

    ledger = OpenShopVisit(players, levels, levels.GetCurrentLevelId(), levels.GetCurrentSublevelId());
    // Worked out once per visit. Offers consults this list for free spots and for upgrades, so it
    // must match the level and day the ledger was opened for.
    comingDays = ComingDays(levels, levels.GetCurrentLevelId(), levels.GetCurrentSublevelId());
    screenEquipment = ledger.screen;
}

void BakeryShopScreen::LoadScreenFolder(const std::vector<std::string>& /*imagesToErase*/) {
    ScreenEnvironment& environment = TheScreenEnvironment();
    if (!levelScreen.empty()) {
        const std::string folder = ScreenFolderPath(levelScreen);
        std::string lastGroup;
        std::string interior;
        // The interior is used only when the level is known by name, the folder is not empty and
        // its resources.xml parses. In any other case the room keeps the scene images of its own
        // folder.
        if (levels.GetLevelIdByName(levelScreen) != -1) {
            const std::string candidate = NarrowString(levels.GetCurrentInteriorFolder());
            std::string ignored;
            if (!candidate.empty() && environment.ParseResourcesFile(candidate + "/resources.xml", ignored))
                interior = candidate;
        }
        environment.ParseResourcesFile(folder + "resources.xml", lastGroup);
        if (environment.LoadGroup(NarrowString(levelScreen))) {
            LoadLayout(sceneObjects, folder + "layout.xml");
            if (!interior.empty())
                LoadSceneImages(interior + "/sceneimages.xml", true);
            else
                LoadSceneImages(folder + "sceneimages.xml", false);
        } else {
            Report(folder + ": the resource group of the room did not load" + environment.ResourceError());
        }
        // The shared group and the level's own one are tried separately. A failure is reported but
        // does not stop the loading.
        for (const std::string& group : {std::string("Equipment"), "Equipment" + NarrowString(levelScreen)})
            if (!environment.LoadGroup(group))
                Report("the resource group \"" + group + "\" did not load" + environment.ResourceError());
    }
    if (characterName.empty())
        characterName = levelScreen;
    if (AddHeroineToScene(characterName) && heroine) {
        if (ImageObjectRef object = heroine->Object()) {
            // The click area is worked out from her position at this moment and is not updated
            // here afterwards. It also places the shoes dialog and the arrow.
            const int x = TruncToInt(object->GetXF());
            const int y = TruncToInt(object->GetYF());
            heroineArea = ShopRules::HeroineClickArea(x, y);
        }
    }
    // Done after the heroine is added, because adding her resets the areas of all scene objects.
    // LoadDialogs repeats it once the room's pieces are in.
    sceneObjects.SetAreaForAll(itemArea);

    const std::string own = ScreenFolderPath(GetName());
    std::string lastGroup;
    environment.ParseResourcesFile(own + "resources.xml", lastGroup);
    // The arrow and both suns are later copied out of sceneImages by id, so those copies have to
    // come after the scene images are loaded. Without this group the shop still opens, but a copy
    // whose id is missing is null.
    if (environment.LoadGroup("BakeryShopScreen"))
        LoadSceneImages(own + "sceneimages.xml", true);
    else
        Report(own + ": the shop's resource group did not load" + environment.ResourceError());

    // The effect exists even when the logo or the particle template is missing; it then simply has
    // less to show. It receives its own copy of template 10, not the shared template.
    timeToShopEffect = std::make_shared<CustomEffect>();
    if (SharedImageRef logo = environment.FindImage("ID_IMAGE_TIMETOSHOP_LOGO"))
        timeToShopEffect->AddAnimationWithOffset(logo, 0, 0, 1.0f, false);
    if (const Particles::ParticleSystem* banner = Game().GetParticleTemplate(10))
        timeToShopEffect->SetParticles(Particles::ParticleSystem::CopyOf(*banner));
    arrow = CopyOfSceneImage(sceneImages, L"ID_ANIM_ARROW", arrowArea);
    if (arrow) {
        // CopyOfSceneImage made the copy clickable. The arrow overlaps the piece it points at, so
        // it must not take the pointer from that piece.
        arrow->SetClickable(false);
        arrow->SetHoverable(false);
    }

    if (heroine) {
        if (ImageObjectRef object = heroine->Object()) {
            heroineSun = CopyOfSceneImage(sceneImages, L"ID_ANIM_SUN", arrowArea);
            if (heroineSun) {
                const Point centre = object->GetOpaqueCenter();
                heroineSun->CenterOpaqueAt(centre.x, centre.y, true);
                heroineSun->Update();
                // One layer below the heroine, so the sun shines from behind her: layer 12 gives
                // 11, and 0 stays 0. The sun remains clickable, and the mouse handlers pass a hit
                // on it to the heroine.
                sceneObjects.Add(heroineSun, object->GetLayer() > 0 ? object->GetLayer() - 1 : 0);
            }
        }
    }
}

bool BakeryShopScreen::LoadDialogs() {
    // Saved once as opened and again below, because PlaceEquipment may have filled an empty ledger
    // with the default equipment in between.
    SaveToPlayer();
    if (!levelScreen.empty()) {
        LoadRoomEquipment();
        sceneObjects.SetAreaForAll(itemArea);
    }
    SaveToPlayer();
    if (timeToShopEffect) {
        // Sound and hold time are set before Start, so that the banner begins with them.
        timeToShopEffect->SetSound("SOUND_TIMETOSHOP");
        timeToShopEffect->SetHoldMs(kBannerHoldMs);
        timeToShopEffect->Start(0, 0);
    }
    return Screen::LoadDialogs();
}

void BakeryShopScreen::LoadRoomEquipment() {
    // The pieces name the foods they take: the level's foods first.
    if (!FoodManager::Instance().LoadFoodDefinitionsFile(L"Data/Resources/Food/" + levelScreen +
                                                         L"/FoodDefinition.xml"))
        FoodManager::Instance().LoadDefaultFoodDefinitions();
    EquipmentManager& equipment = EquipmentManager::Instance();
    const std::wstring folder = EquipmentFolderOf(levelScreen);
    // A failed load is reported and the work goes on: CreateShopItem then reports each piece whose
    // template is missing and leaves its spot empty.
    if (!equipment.LoadTemplates(folder + L"Equipment.xml", TemplateScreen::ThirdPersonGame, false))
        Report("the room's equipment file " + NarrowString(folder) + "Equipment.xml did not load");
    if (!dayEquipmentFolder.empty() && !equipment.LoadTemplates(dayEquipmentFolder + L"Equipment.xml",
                                                                TemplateScreen::ThirdPersonGame, true))
        Report("the day's equipment file " + NarrowString(dayEquipmentFolder) + "Equipment.xml did not load");
    PlaceEquipment();
}

// --- Items -------------------------------------------------------------------------------------

int BakeryShopScreen::SpotLayer(int spot) const {
    // Shoes keys lie outside the work spots, so the bounds test is needed before the vector is
    // indexed.
    if (spot < 0 || spot >= static_cast<int>(workSpots.size()))
        return kTopLayer;
    return workSpots[static_cast<size_t>(spot)].layer;
}

// Gives the top left corner for a picture of this size. A TopLeft spot is that corner; otherwise
// the spot is the middle of the bottom edge, so spot (400, 300) and an 80 x 60 picture give (360,
// 240). An invalid spot gives (0, 0).
Point BakeryShopScreen::SpotPlacement(int spot, int width, int height) const {
    if (spot < 0 || spot >= static_cast<int>(workSpots.size()))
        return Point(0, 0);
    const WorkSpot& s = workSpots[static_cast<size_t>(spot)];
    if (s.orientation == WorkSpot::TopLeft)
        return Point(s.x, s.y);
    return Point(s.x - width / 2, s.y - height);
}

// With no coming days on the list everything may be offered. Otherwise ShopRules judges whether
// the piece is of use on that spot; held is passed through, and is true when the spot's upgrade is
// being asked about.
bool BakeryShopScreen::Offers(int spot, const std::wstring& id, bool held) const {
    return comingDays.empty() || ShopRules::IsUsefulOffer(workSpots, spot, id, comingDays, held);
}

ShopRules::FreeSpotOfferRule BakeryShopScreen::FreeSpotRule() const {
    // The rule captures this screen, so it may be used only while the screen lives.
    return [this](int spot, const std::wstring& id) { return Offers(spot, id); };
}

void BakeryShopScreen::PlaceEquipment() {
    EquipmentManager& equipment = EquipmentManager::Instance();
    // A visit without placed pieces starts from the screen's default equipment. LoadDialogs saves
    // afterwards, so the defaults reach the player too.
    if (ledger.screen.empty())
        ledger.screen = defaultEquipment;
    if (ledger.broken.count(ShopRules::ShoesKey(ledger.screen)) && heroine)
        heroine->ShowParticle(true);
    // The catalogue lets ShopRules plan the room without knowing the equipment manager. Group
    // names and ids are handed over in lower case, whatever the case in the data files.
    ShopRules::RoomCatalogue catalogue;
    catalogue.groupOf = [&equipment](const std::wstring& id) {
        return LowerCaseCopyW(equipment.FindTemplateGroup(id));
    };
    catalogue.firstOf = [&equipment](const std::wstring& group) {
        return LowerCaseCopyW(equipment.GetFirstTemplateInGroup(group));
    };
    catalogue.offers = FreeSpotRule();
    // While a piece is being dragged its home spot is left out of the plan; -1 skips none.
    const int skip = draggedItem ? originSpot : -1;
    for (const ShopRules::PlannedItem& planned :
         ShopRules::PlanRoom(workSpots, ledger.screen, ledger.possible, ledger.broken, catalogue, skip)) {
        ShopItemRef item = CreateShopItem(planned.id, planned.spot, planned.ghost, planned.broken);
        if (!item)
            continue;
        PutItem(planned.spot, item);
        if (LowerCaseCopyW(item->GetName()) == L"autoserver")
            ShowAutoserverSun(item);
        // An owned trash piece cannot be clicked or hovered, so it never opens a dialog. Its ghost
        // stays clickable, which is how it can be bought.
        if (!planned.ghost && LowerCaseCopyW(item->GetName()) == L"trash") {
            item->SetClickable(false);
            item->SetHoverable(false);
        }
    }
    // ApplyHeroineShoes reads screenEquipment, not the ledger, so the copy has to come first.
    screenEquipment = ledger.screen;
    ApplyHeroineShoes();
}

// Works on a clone, so marking it broken does not touch the template. The result is null when the
// id is unknown or no picture is found, and it is not yet in the room: PutItem does that, or a
// dialog just shows it.
ShopItemRef BakeryShopScreen::CreateShopItem(const std::wstring& id, int key, bool ghost, bool broken) {
    std::shared_ptr<Equipment> equipment = EquipmentManager::Instance().CloneTemplate(id);
    if (!equipment) {
        Report("no equipment \"" + NarrowString(id) + "\" for spot " + std::to_string(key));
        return nullptr;
    }
    // Set before the item is built, because BuildShopItem picks its picture by IsBroken.
    if (broken)
        equipment->SetBroken(true);
    ShopItemRef item = BuildShopItem(equipment, key, ghost);
    // BuildShopItem already sets this state for an ordinary broken piece. The line matters when
    // ghost is asked for as well: broken wins as the state.
    if (item && broken)
        item->state = ShopRules::ItemState::Broken;
    return item;
}

ShopItemRef BakeryShopScreen::BuildShopItem(const std::shared_ptr<Equipment>& equipment, int spot,
                                            bool ghost) {
    const bool broken = equipment->IsBroken();
    // The picture is sought in turn as the broken shop picture, the whole shop picture, then the
    // piece's own animation. If none exists there is no item.
    SharedImageRef picture = equipment->GetShopImage(broken);
    if (!picture && broken)
        picture = equipment->GetShopImage(false);
    if (!picture) {
        // Without a shop picture the piece shows its own picture (broken or not).
        const auto& animations = equipment->GetAnimations();
        // A piece with too few animations to reach BrokenPicture falls back to its first one,
        // which may in turn be missing; the next test covers that.
        const size_t index =
            broken && animations.size() > Equipment::BrokenPicture ? Equipment::BrokenPicture : 0;
        if (index < animations.size() && animations[index])
            picture = animations[index]->image;
    }
    if (!picture)
        return nullptr;
    auto item = std::make_shared<ShopItem>(itemArea);
    item->picture = picture;
    item->AddAnimationWithOffset(picture, 0, 0, 1.0f, false);
    // The placement depends on the picture's size, so the picture is added before the position is
    // worked out.
    const Point at = SpotPlacement(spot, item->GetWidth(), item->GetHeight());
    item->SetPosition(at.x, at.y, true);
    item->SetClickable(true);
    item->SetHoverable(true);
    item->state = broken ? ShopRules::ItemState::Broken : ShopRules::ItemState::Owned;
    if (ghost) {
        // The grey copy is drawn for the place where the item stands, so this follows SetPosition.
        // A ghost that moves later needs its copy built again, as EndItemDrag does.
        item->BuildGrayCopy(kGhostTint, 0, 0);
        item->SetDrawMode(SceneDraw::GrayCopy);
        item->state = ShopRules::ItemState::Ghost;
    }
    item->key = spot;
    item->itemId = equipment->GetId();
    // Looks the description up by itemId, so the id must be set first.
    CopyInfo(*item);
    item->Update();
    return item;
}

// Without a description the item keeps its default name, texts and prices. The name becomes the
// equipment group, not the id: spots, ghosts and the tests for "tv", "trash" and "autoserver" all
// compare that group.
void BakeryShopScreen::CopyInfo(ShopItem& item) const {
    const EquipmentInfo* info = EquipmentManager::Instance().FindDescription(LowerCaseCopyW(item.itemId));
    if (!info)
        return;
    item.SetName(info->group);
    item.next = info->next;
    item.desc = info->desc;
    item.text = info->text;
    item.repairText = info->textRepair;
    item.exchangeText = info->textExchange;
    // Prices from data below 0 count as 0: no trade pays the other way round.
    item.price = std::max(0, info->price);
    item.sellPrice = std::max(0, info->sellPrice);
    item.repairPrice = std::max(0, info->repair);
    item.sellBrokenPrice = std::max(0, info->sellBroken);
}

// Covers levels 1 to 5 and gives null for others or for a missing picture. Level 3 gets the id
// "shoes3" and the key kShoesKeyBase + 3. The icon is used only inside the shoes dialog and never
// enters the items map or the scene.
ShopItemRef BakeryShopScreen::GetShoesIcon(int level, bool broken) {
    if (level < 1 || level > 5)
        return nullptr;
    const std::string id =
        (broken ? "ID_IMAGE_SHOES_ICON_BROKEN_" : "ID_IMAGE_SHOES_ICON_") + std::to_string(level);
    SharedImageRef picture = TheScreenEnvironment().FindImage(id);
    if (!picture)
        return nullptr;
    auto item = std::make_shared<ShopItem>(itemArea);
    item->picture = picture;
    item->AddAnimationWithOffset(picture, 0, 0, 1.0f, false);
    item->Update();
    item->key = ShopRules::kShoesKeyBase + level;
    item->itemId = L"shoes" + std::to_wstring(level);
    item->state = broken ? ShopRules::ItemState::Broken : ShopRules::ItemState::Owned;
    CopyInfo(*item);
    return item;
}

// Whatever held the key leaves the room first, so a key never has two items in the scene. Passing
// null therefore empties the spot, which is also what happens when a new item could not be built.
void BakeryShopScreen::PutItem(int key, const ShopItemRef& item) {
    TakeItem(key);
    if (!item)
        return;
    item->key = key;
    items[key] = item;
    sceneObjects.Add(item, SpotLayer(key));
}

void BakeryShopScreen::TakeItem(int key) {
    auto found = items.find(key);
    if (found == items.end())
        return;
    // The sun belongs to the autoserver item and has to leave with it; otherwise it would shine
    // over an empty spot and still pass clicks to the old item.
    if (found->second == autoserverItem) {
        if (autoserverSun)
            sceneObjects.Erase(autoserverSun);
        autoserverSun.reset();
        autoserverItem.reset();
    }
    // hoveredObject is a plain pointer that does not keep the item alive, so it is cleared before
    // the last reference may go.
    if (hoveredObject == found->second.get())
        hoveredObject = nullptr;
    if (pressedItem == found->second.get() || grabItem == found->second.get())
        DropPress();
    sceneObjects.Erase(found->second);
    items.erase(found);
}

// There is at most one such sun: an earlier one is removed first. The item must already have its
// final position and key, since the sun takes its centre from the one and its layer from the
// other.
void BakeryShopScreen::ShowAutoserverSun(const ShopItemRef& item) {
    if (autoserverSun)
        sceneObjects.Erase(autoserverSun);
    autoserverSun = CopyOfSceneImage(sceneImages, L"ID_AUTOSERVER_ANIM_SUN", arrowArea);
    // Remembered even when the sun's image is missing, so that TakeItem still recognises the item.
    autoserverItem = item;
    if (!autoserverSun)
        return;
    const Point centre = item->GetOpaqueCenter();
    autoserverSun->CenterOpaqueAt(centre.x, centre.y, true);
    autoserverSun->Update();
    sceneObjects.Add(autoserverSun, SpotLayer(item->key));
}

// --- Life --------------------------------------------------------------------------------------

void BakeryShopScreen::AddedToManager(WidgetManager* manager) {
    Screen::AddedToManager(manager);
    RefreshCashLabel();
}

void BakeryShopScreen::Deactivate() {
    Screen::Deactivate();
    RemoveHeroineFromScene();
}

void BakeryShopScreen::UpdatePauseState() {
    // Only the exit question holds the shop still: its own dialogs do not.
    const bool exitShown = DialogsManager::Instance().IsDialogShown(L"ExitDialog");
    // The shop runs only while the window is active, the player is not leaving and the exit
    // question is down. updatedOnce keeps a pause from beginning before the first update, so an
    // inactive window at the start does not hold the shop before it has run once.
    if (TheScreenEnvironment().IsWindowActive() && !leaving && !exitShown) {
        if (paused)
            SetPaused(false);
    } else if (!paused && updatedOnce) {
        SetPaused(true);
    }
}

void BakeryShopScreen::Update() {
    // MouseDown starts the count at 1 and 0 means no press, so the press is dropped on update
    // number kPressTicks. This stands before the pause check so that a press also runs out while
    // paused. A press held too long no longer counts as a click, but can still become a drag.
    if (pressTicks > 0 && ++pressTicks > kPressTicks)
        DropPress();
    // Everything below stands still during a pause, including a flight, which goes on from the
    // same point later.
    if (TickPause())
        return;
    Screen::Update();
    RefreshCashLabel();
    if (flightItem)
        AdvanceFlight();
    if (timeToShopEffect)
        timeToShopEffect->Update();
    // The shop marks itself only when its look changes (the suns turn five times a
    // second): a screen marked at every update has its whole frame recorded and
    // compared at every update it draws, and the idle loop cannot tell when its
    // next change comes. Its buttons, labels and dialogs mark themselves.
    if (SceneLookChanged([this](Graphics* g) {
            if (timeToShopEffect)
                timeToShopEffect->Draw(g);
        }))
        MarkDirty();
}

void BakeryShopScreen::Draw(Graphics* g) {
    Screen::Draw(g);
    // Drawn after the base class, so the banner lies over the scene.
    if (timeToShopEffect)
        timeToShopEffect->Draw(g);
}

void BakeryShopScreen::RefreshCashLabel() {
    // Called at every update, so it returns at once unless the cash has changed since the labels
    // were last written.
    if (lastCash == ledger.cash)
        return;
    lastCash = ledger.cash;
    // Each layer that has a label named "cash" gets the new text; layers without one are passed
    // over.
    for (const LayerEntry& entry : GetLayers()) {
        Layer* layer = entry.layer.get();
        GUILabel* label = layer ? layer->GetLabel(L"cash") : nullptr;
        if (!label)
            continue;
        label->SetTextById(FormatAmount(Texts().GetText(L"ID_TEXT__SHOP_CASH"), ledger.cash));
    }
    MarkDirty();
}

// --- Mouse ---------------------------------------------------------------------------------------

ShopItemRef BakeryShopScreen::FindItem(const ImageObject* object) const {
    // Turns a plain scene pointer into the owning reference. The heroine, the suns and the drop
    // previews are not in items, so they give null and callers can tell them from real pieces.
    if (!object)
        return nullptr;
    for (const auto& [key, item] : items)
        if (item.get() == object)
            return item;
    return nullptr;
}

// Ends the click only. grabItem is left alone, so a button that is still held can go on to start a
// drag.
void BakeryShopScreen::DropPress() {
    pressedItem = nullptr;
    pressTicks = 0;
}

// Deliberately does not call the base class: a key press has no effect in this handler.
void BakeryShopScreen::KeyDown(int /*keyCode*/) {}

void BakeryShopScreen::MouseMove(int x, int y) {
    if (flightItem)
        return;
    Screen::MouseMove(x, y);
    // During a drag the cursor stays the one BeginItemDrag set.
    if (draggedItem)
        return;
    const bool onHeroine = heroineArea.ContainsPoint(x, y);
    if (hoveredObject && !onHeroine) {
        TheScreenEnvironment().SetCursor(kHandCursor);
        // Moving onto another object cancels the press, so a release there opens nothing. Over the
        // heroine's area this test is not reached, since that area has its own branch.
        if (pressedItem && pressedItem != hoveredObject)
            DropPress();
    } else {
        TheScreenEnvironment().SetCursor(onHeroine && heroine ? kHandCursor : kPointerCursor);
    }
}

void BakeryShopScreen::MouseDown(int x, int y, int button, int clickCount) {
    if (flightItem || draggedItem)
        return;
    Screen::MouseDown(x, y, button, clickCount);
    // The base call above has set pressedObject. Her area wins over pieces it overlaps, and a
    // press on a sun is turned into a press on the heroine or the autoserver it belongs to.
    ImageObject* pressed = pressedObject;
    ImageObject* heroineObject = heroine ? heroine->Object().get() : nullptr;
    if (heroineObject && (heroineArea.ContainsPoint(x, y) || (heroineSun && pressed == heroineSun.get())))
        pressed = heroineObject;
    else if (autoserverSun && pressed == autoserverSun.get())
        pressed = autoserverItem.get();
    if (!pressed) {
        grabItem = nullptr;
        return;
    }
    TheScreenEnvironment().SetCursor(kPressCursor);
    // MouseDrag measures from this point to tell a drag from a trembling click.
    pressPoint = Point(x, y);
    pressTicks = 1;
    // Two pointers with different lives: pressedItem decides the click and may time out, while
    // grabItem stays for a drag until the button comes up.
    pressedItem = grabItem = pressed;
}

void BakeryShopScreen::MouseUp(int x, int y, int button, int clickCount) {
    if (flightItem)
        return;
    // A release that ends a drag returns here, so it can never open a dialog too.
    if (draggedItem) {
        EndItemDrag();
        TheScreenEnvironment().SetCursor(kPointerCursor);
        grabItem = nullptr;
        DropPress();
        return;
    }
    Screen::MouseUp(x, y, button, clickCount);
    ImageObject* heroineObject = heroine ? heroine->Object().get() : nullptr;
    ImageObject* hit = heroineArea.ContainsPoint(x, y) ? nullptr : sceneObjects.HitTest(x, y);
    ImageObject* selected = nullptr;
    // The same redirection as in MouseDown. Both must agree, because SelectItem accepts only the
    // object that was recorded as pressed.
    if (heroineObject && (heroineArea.ContainsPoint(x, y) || (heroineSun && hit == heroineSun.get())))
        selected = heroineObject;
    else if (autoserverSun && hit == autoserverSun.get())
        selected = autoserverItem.get();
    else
        selected = hit;
    // Must run before DropPress, since SelectItem compares its argument with pressedItem.
    const bool opened = selected && SelectItem(selected);
    TheScreenEnvironment().SetCursor(opened ? kHandCursor : kPointerCursor);
    DropPress();
    grabItem = nullptr;
}

void BakeryShopScreen::MouseDrag(int x, int y) {
    if (flightItem || !grabItem)
        return;
    if (!draggedItem) {
        // A drag begins once the pointer really moves: a click that trembles stays a click.
        const int dx = x - pressPoint.x, dy = y - pressPoint.y;
        // Squares are compared, so no root is needed: a move of (3, 2) gives 13, below 16, and
        // stays a click; (4, 0) gives 16 and begins the drag. An open dialog blocks dragging.
        if (dialogOpen || dx * dx + dy * dy < kDragStart * kDragStart)
            return;
        Screen::MouseDrag(x, y);
        // The pointer must still be over the grabbed object when the threshold is passed. FindItem
        // lets only real pieces through, so the heroine and the suns cannot be dragged.
        if (sceneObjects.HitTest(x, y) == grabItem)
            if (ShopItemRef item = FindItem(grabItem))
                BeginItemDrag(item, x, y);
        return;
    }
    if (grabItem == draggedItem.get() && !Mentions(draggedItem->itemId, L"fridge")) {
        // The grab offset keeps the same point of the picture under the pointer.
        draggedItem->SetPosition(x - grabOffset.x, y - grabOffset.y, false);
        draggedItem->Update();
        DropPress();
    }
}

// --- Dragging and flying ----------------------------------------------------------------------------

void BakeryShopScreen::BeginItemDrag(const ShopItemRef& item, int x, int y) {
    // Only an owned piece that really holds its key in items can be dragged; ghosts and broken
    // pieces stay put. The count test comes before at(), which throws on a missing key.
    if (!item || item->state != ShopRules::ItemState::Owned || items.count(item->key) == 0 ||
        items.at(item->key) != item)
        return;
    const std::wstring name = LowerCaseCopyW(item->GetName());
    // These groups have a fixed place in the room.
    if (name == L"trash" || name == L"tv" || Mentions(item->itemId, L"fridge"))
        return;
    draggedItem = item;
    // A piece at (300, 200) grabbed at (320, 215) gives (20, 15), which MouseDrag subtracts again.
    grabOffset = Point(x - TruncToInt(item->GetXF()), y - TruncToInt(item->GetYF()));
    item->SetArea(arrowArea);
    item->SetHoverable(false);
    // Erased and added again to change its layer. The piece stays in items under its old key for
    // the whole drag, so the ledger and the map still agree if it flies home.
    sceneObjects.Erase(item);
    sceneObjects.Add(item, kTopLayer);
    // Until a drop spot is found, the piece is bound for the spot it came from.
    originSpot = targetSpot = item->key;
    TheScreenEnvironment().SetCursor(kDragCursor);
    ShowDropPreviews();
}

void BakeryShopScreen::ShowDropPreviews() {
    previews.clear();
    // Each preview is a ghost of the group's first piece, whatever level is being dragged. Without
    // such a piece the drag goes on with no previews.
    const std::wstring group = draggedItem->GetName();
    const std::wstring firstId = EquipmentManager::Instance().GetFirstTemplateInGroup(group);
    if (firstId.empty())
        return;
    std::map<int, ShopRules::ItemState> states;
    for (const auto& [spot, shown] : items)
        states[spot] = shown->state;
    for (int spot : ShopRules::DropPreviewSpots(workSpots, states, originSpot, group)) {
        ShopItemRef preview = CreateShopItem(firstId, spot, true, false);
        if (!preview)
            continue;
        // The spot's own item only leaves the scene, not the items map. It comes back through
        // HideDropPreview or the refresh in DropDraggedItem.
        sceneObjects.Erase(items.at(spot));
        sceneObjects.Add(preview, SpotLayer(spot));
        previews[spot] = preview;
    }
}

// The spot's own item takes its place again in the layer list.
void BakeryShopScreen::HideDropPreview(int spot) {
    auto found = previews.find(spot);
    if (found == previews.end())
        return;
    sceneObjects.Erase(found->second);
    previews.erase(found);
    // The spot may have no item any more, in which case only the preview goes.
    if (items.count(spot))
        sceneObjects.Add(items.at(spot), SpotLayer(spot));
}

int BakeryShopScreen::FindDropSpot() const {
    if (!draggedItem)
        return -1;
    const OpaqueBounds bounds = draggedItem->GetOpaqueBounds();
    const Point centre = draggedItem->GetOpaqueCenter();
    // The smaller of the two bounds limits how far a spot may be from the piece's centre.
    const int reach = std::min(bounds.right, bounds.bottom);
    const int w = draggedItem->GetWidth();
    const int h = draggedItem->GetHeight();
    std::vector<ShopRules::DropCandidate> candidates;
    for (int i = 0; i < static_cast<int>(workSpots.size()); ++i) {
        const WorkSpot& spot = workSpots[static_cast<size_t>(i)];
        if (i == originSpot || !spot.Allows(draggedItem->GetName()))
            continue;
        // The anchor is where the middle of this piece would lie on that spot. For an 80 x 60
        // picture a TopLeft spot at (100, 50) gives (140, 80), and any other spot at (400, 300)
        // gives (400, 270).
        const Point anchor = spot.orientation == WorkSpot::TopLeft ? Point(spot.x + w / 2, spot.y + h / 2)
                                                                   : Point(spot.x, spot.y - h / 2);
        candidates.push_back(ShopRules::DropCandidate{i, anchor});
    }
    const int found = ShopRules::NearestDropSpot(centre, reach, candidates);
    // A drop is always an exchange, so a spot without an item gives -1 and no farther spot is
    // tried.
    return found >= 0 && items.count(found) ? found : -1;
}

void BakeryShopScreen::EndItemDrag() {
    if (flightItem || !draggedItem)
        return;
    const int target = FindDropSpot();
    // Copied now because DropDraggedItem resets draggedItem, originSpot and targetSpot, and the
    // swap still needs the old values.
    const int origin = originSpot;
    ShopItemRef inHand = draggedItem;
    const bool originValid = origin >= 0 && origin < static_cast<int>(workSpots.size());
    // Both spots must hold an item and the origin must accept the group of the piece coming back.
    // Otherwise nothing changes in the ledger and the dragged piece flies home.
    if (target >= 0 && originValid && items.count(target) && items.count(origin) &&
        workSpots[static_cast<size_t>(origin)].Allows(items.at(target)->GetName())) {
        ShopItemRef other = items.at(target);
        // The piece going back flies from the room, not from behind a preview; and no
        // preview stays under the piece put down.
        HideDropPreview(target);
        // Set first, because DropDraggedItem puts the piece at targetSpot. It passes false since
        // the flight's landing does the full refresh.
        targetSpot = target;
        DropDraggedItem(false);
        const bool ghost = other->state == ShopRules::ItemState::Ghost;
        // A piece on sale is not sold on the spot left when a coming day puts its
        // own there: it leaves the room rather than change places, and the piece
        // put down stays where it is.
        const bool otherStays = ShopRules::Swap(ledger, origin, target, FreeSpotRule());
        items[target] = inHand;
        inHand->key = target;
        // The ledger has already been swapped, so items has to follow in either case. Dragging
        // from spot 3 to 5 puts the dragged piece under 5; the other goes under 3 or leaves the
        // room.
        if (!otherStays) {
            items.erase(origin);
            sceneObjects.Erase(other);
        } else {
            items[origin] = other;
            other->key = origin;
            if (ghost) {
                // A ghost keeps its grey copy drawn where it was made: made again at its new place.
                const Point at = SpotPlacement(origin, other->GetWidth(), other->GetHeight());
                // The ghost is moved to its new spot at once, so its flight below starts where it
                // ends.
                other->SetPosition(at.x, at.y, false);
                other->BuildGrayCopy(kGhostTint, 0, 0);
                other->SetDrawMode(SceneDraw::GrayCopy);
            }
            inHand = other; // the piece that goes back
        }
        screenEquipment = ledger.screen;
        SaveToPlayer();
        originSpot = targetSpot = otherStays ? origin : target;
    }
    // The piece to be flown takes the dragged piece's role, because the landing works through
    // draggedItem. After a swap that is the piece going back; if the other piece left the room, it
    // is the one put down, already at its spot.
    draggedItem = inHand;
    FlyItemToSpot(inHand, originSpot < 0 ? 0 : originSpot);
    DropPress();
}

// Puts draggedItem on targetSpot and ends the drag state. With refresh it also removes the
// previews and returns the hidden items to the scene; without it the caller must see to a later
// refreshing call. Does nothing without a dragged item or a target.
void BakeryShopScreen::DropDraggedItem(bool refresh) {
    if (!draggedItem || targetSpot < 0)
        return;
    ShopItemRef item = draggedItem;
    // Gives back the ordinary area and hovering that BeginItemDrag took away.
    item->SetArea(itemArea);
    const Point at = SpotPlacement(targetSpot, item->GetWidth(), item->GetHeight());
    item->SetPosition(at.x, at.y, false);
    item->Update();
    item->SetHoverable(true);
    item->SetDrawMode(item->state == ShopRules::ItemState::Ghost ? SceneDraw::GrayCopy : SceneDraw::Image);
    item->key = targetSpot;
    sceneObjects.Erase(item);
    sceneObjects.Add(item, SpotLayer(targetSpot));
    draggedItem.reset();
    originSpot = targetSpot = -1;
    if (!refresh)
        return;
    for (const auto& [key, preview] : previews)
        sceneObjects.Erase(preview);
    previews.clear();
    for (auto& [key, shown] : items) {
        sceneObjects.Erase(shown);
        sceneObjects.Add(shown, SpotLayer(key));
    }
}

// Expects draggedItem to be the same item, since the landing is left to DropDraggedItem. A second
// flight cannot begin while one is under way.
void BakeryShopScreen::FlyItemToSpot(const ShopItemRef& item, int spot) {
    if (!item || flightItem)
        return;
    DropPress();
    targetSpot = spot;
    const Point to = SpotPlacement(spot, item->GetWidth(), item->GetHeight());
    flight = std::make_unique<ShopRules::Flight>(item->GetXF(), item->GetYF(), static_cast<float>(to.x),
                                                 static_cast<float>(to.y));
    // Start and goal already coincide: the piece is set down at once, by the same refreshing path
    // as after a real flight.
    if (flight->Landed()) {
        flight.reset();
        DropDraggedItem(true);
        return;
    }
    // The item itself flies and lands on its own: the sparkle (particle template 7,
    // when the game has it) only follows it.
    flightItem = item;
    flightSpot = spot;
    SpawnScreenParticles(7, TruncToInt(item->GetXF()) + item->GetWidth() / 2,
                         TruncToInt(item->GetYF()) + item->GetHeight() / 2, 0);
}

void BakeryShopScreen::AdvanceFlight() {
    float x = 0, y = 0;
    // flight is not tested here. It is set together with flightItem, and Update calls this only
    // while flightItem is set.
    const bool landed = flight->Advance(x, y);
    flightItem->SetPositionF(x, y, false);
    flightItem->Update();
    if (!landed)
        return;
    // The flight's state is cleared before the piece is put down, and the target is restored from
    // flightSpot for DropDraggedItem.
    flightItem.reset();
    flight.reset();
    targetSpot = flightSpot;
    DropDraggedItem(true);
    DropPress();
}

// --- Selecting and dialogs ------------------------------------------------------------------------------

bool BakeryShopScreen::SelectItem(ImageObject* item) {
    if (flightItem || draggedItem)
        return false;
    // A click needs press and release on the same object. If the press timed out or was cancelled,
    // pressedItem is null and nothing opens.
    if (!item || item != pressedItem) {
        DropPress();
        return false;
    }
    ImageObject* heroineObject = heroine ? heroine->Object().get() : nullptr;
    if (item == heroineObject) {
        if (ShowShoesDialog() && arrow) {
            const Point centre = heroineObject->GetOpaqueCenter();
            // The arrow's lower edge reaches 20 pixels into her area: with the area at y = 200 and
            // an arrow 50 high, it stands at 170 and ends at 220.
            PlaceArrow(centre.x - arrow->GetWidth() / 2, heroineArea.y - arrow->GetHeight() + 20, 0);
        }
    } else if (ShopItemRef shopItem = FindItem(item)) {
        if (ShowEquipmentDialog(shopItem) && arrow) {
            const int x = TruncToInt(shopItem->GetXF()) + shopItem->GetWidth() / 2 - arrow->GetWidth() / 2;
            int y = TruncToInt(shopItem->GetYF()) + 20 - arrow->GetHeight();
            int rotation = 0;
            if (LowerCaseCopyW(shopItem->GetName()) == L"tv") {
                // The tv gets its arrow from below, turned by 180 degrees: at y = 100 with height
                // 80 and an arrow 50 high, y is 100 + 80 + 50 - 55 = 175.
                y = TruncToInt(shopItem->GetYF()) + shopItem->GetHeight() + arrow->GetHeight() - 55;
                rotation = 180;
            }
            PlaceArrow(x, y, rotation);
        } else if (!dialogOpen) {
            dialogItem.reset();
        }
    }
    DropPress();
    // The Show functions leave dialogItem set only when their dialog was filled, so it serves as
    // the sign of success here.
    if (dialogItem)
        dialogOpen = true;
    return dialogOpen;
}

// Callers make sure the arrow exists. It stays in the scene until CloseDialogs, and the Contains
// test keeps it from being added twice when it is merely moved.
void BakeryShopScreen::PlaceArrow(int x, int y, int rotation) {
    arrow->SetArea(arrowArea);
    arrow->SetPosition(x, y, false);
    arrow->SetRotationDegrees(rotation);
    arrow->SetUseTransform(rotation != 0);
    arrow->Update();
    if (!sceneObjects.Contains(arrow))
        sceneObjects.Add(arrow, kTopLayer);
}

bool BakeryShopScreen::ShowEquipmentDialog(const ShopItemRef& item) {
    if (!item || item->itemId.empty())
        return false;
    EquipmentManager& equipment = EquipmentManager::Instance();
    const std::wstring group = LowerCaseCopyW(equipment.FindTemplateGroup(item->itemId));
    // Counts how many pieces of this group stand in the room against how many the default
    // equipment has. ChooseEquipmentDialog gets both numbers along with the state. Shoes are left
    // out of the placed count, as they occupy no spot.
    int placed = 0, required = 0;
    for (const auto& entry : ledger.screen)
        if (entry.first < ShopRules::kShoesKeyBase &&
            LowerCaseCopyW(equipment.FindTemplateGroup(entry.second)) == group)
            ++placed;
    for (const auto& entry : defaultEquipment)
        if (LowerCaseCopyW(equipment.FindTemplateGroup(entry.second)) == group)
            ++required;
    // The upgrade is sold as a ghost is, where a coming day stands it.
    const bool upgrade = !item->next.empty() && Offers(item->key, item->next, true);
    const ShopRules::DialogSections sections =
        ShopRules::ChooseEquipmentDialog(item->state, upgrade, placed, required);
    dialogItem = item;
    shoesItem.reset();
    upgradeItem.reset();
    if (sections.offer) {
        // A ghost offers itself, an owned piece its next level. The item is built as neither ghost
        // nor broken, only to supply the dialog's picture, text and price.
        const std::wstring offer = item->state == ShopRules::ItemState::Ghost ? item->itemId : item->next;
        upgradeItem = CreateShopItem(offer, item->key, false, false);
    }
    // When there is nothing to show, or the offered piece cannot be built, the members are reset
    // again so that SelectItem does not take the dialog for open.
    if (!sections.Any() || (sections.offer && !upgradeItem)) {
        dialogItem.reset();
        upgradeItem.reset();
        return false;
    }
    const Rect rect(TruncToInt(item->GetXF()), TruncToInt(item->GetYF()), item->GetWidth(),
                    item->GetHeight());
    if (!FillAndShowDialog(sections, rect)) {
        dialogItem.reset();
        upgradeItem.reset();
        return false;
    }
    return true;
}

bool BakeryShopScreen::ShowShoesDialog() {
    if (!heroine)
        return false;
    // Never below 1, so a ledger without bought shoes is treated as level 1.
    const int level = std::max(1, ShopRules::ShoesKey(ledger.screen) - ShopRules::kShoesKeyBase);
    const bool broken = ledger.broken.count(ShopRules::kShoesKeyBase + level) > 0;
    const ShopRules::ShoesDialog choice = ShopRules::ChooseShoesDialog(level, broken);
    // In the repair case both icons are the broken pictures. Without the shown icon there is no
    // dialog.
    shoesItem = GetShoesIcon(choice.shownLevel, choice.sections.repair);
    if (!shoesItem)
        return false;
    dialogItem = shoesItem;
    upgradeItem.reset();
    if (choice.offerLevel > 0)
        upgradeItem = GetShoesIcon(choice.offerLevel, choice.sections.repair);
    if (!FillAndShowDialog(choice.sections, heroineArea)) {
        dialogItem.reset();
        shoesItem.reset();
        upgradeItem.reset();
        return false;
    }
    return true;
}

// Reads dialogItem, upgradeItem and shoesItem, so the caller sets them first and clears them if
// this returns false. Each section is filled only when its flag and its item are both there.
bool BakeryShopScreen::FillAndShowDialog(const ShopRules::DialogSections& sections, const Rect& itemRect) {
    const std::wstring name = ShopRules::DialogName(sections.dialog);
    GUIDialog* dialog = name.empty() ? nullptr : DialogsManager::Instance().GetDialog(name);
    if (!dialog) {
        if (!name.empty())
            Report("the dialog " + NarrowString(name) + " is missing");
        return false;
    }
    const Rect own = dialog->GetRect();
    const ScreenEnvironment& environment = TheScreenEnvironment();
    const Point at = ShopRules::PlaceDialog(own.width, own.height, itemRect, environment.DisplayWidth(),
                                            environment.DisplayHeight());
    dialog->Resize(at.x, at.y, own.width, own.height);

    const bool shoes = shoesItem != nullptr;
    // The exchange wording is used for shoes on a day that names a main character; in all other
    // cases the plain text is shown.
    const bool exchange =
        shoes && levels.GetCurrentSublevel() && !levels.GetCurrentSublevel()->GetMainCharacter().empty();
    auto itemText = [exchange](const ShopItem& item) { return exchange ? item.exchangeText : item.text; };
    if (sections.offer && upgradeItem) {
        // Too little cash disables the button, and the price label is told as well. ShopRules
        // still checks the trade itself later.
        const bool shortOfCash = !ShopRules::CanAfford(ledger.cash, upgradeItem->price);
        if (GUIButton* buy = dialog->GetButton(L"buy_upgrade"))
            buy->SetDisabled(shortOfCash);
        ShopDialogs::SetLabel(*dialog, L"upgrade_name", upgradeItem->desc);
        ShopDialogs::SetPicture(*dialog, L"upgrade_image", upgradeItem->picture);
        ShopDialogs::SetPriceLabel(*dialog, L"upgrade_price", upgradeItem->price, shortOfCash,
                                   upgradePriceColor);
        ShopDialogs::SetLabel(*dialog, L"upgrade_text", itemText(*upgradeItem));
    }
    if (sections.sale && dialogItem) {
        ShopDialogs::SetLabel(*dialog, L"sell_name", dialogItem->desc);
        ShopDialogs::SetPicture(*dialog, L"sell_image", dialogItem->picture);
        // A sale beside a repair section is that of a broken piece, so it shows the lower-row
        // data: the broken price and the repair text.
        ShopDialogs::SetPriceLabel(*dialog, L"sell_price",
                                   sections.repair ? dialogItem->sellBrokenPrice : dialogItem->sellPrice,
                                   false, upgradePriceColor);
        ShopDialogs::SetLabel(*dialog, L"sell_text",
                              sections.repair ? dialogItem->repairText : itemText(*dialogItem));
    }
    if (sections.repair && dialogItem) {
        const bool shortOfCash = !ShopRules::CanAfford(ledger.cash, dialogItem->repairPrice);
        if (GUIButton* repair = dialog->GetButton(L"repair_upgrade"))
            repair->SetDisabled(shortOfCash);
        ShopDialogs::SetLabel(*dialog, L"repair_name",
                              shoes && upgradeItem ? upgradeItem->desc : dialogItem->desc);
        ShopDialogs::SetPicture(*dialog, L"repair_image", dialogItem->picture);
        ShopDialogs::SetPriceLabel(*dialog, L"repair_price", dialogItem->repairPrice, shortOfCash,
                                   repairPriceColor);
        ShopDialogs::SetLabel(*dialog, L"repair_text", dialogItem->repairText);
    }
    openDialog = name;
    // The dialog is not shown directly: show_dialog comes back to HandleCommand, which posts
    // show_dlg for it.
    Post(MakeCommandText(L"show_dialog", {name}));
    return true;
}

// Resets the dialog state even when no name is given. Trades call it last, because it drops the
// items whose key, id and price they work with.
void BakeryShopScreen::CloseDialogs(const std::vector<std::wstring>& names) {
    for (const std::wstring& name : names)
        Post(MakeCommandText(L"hide_dlg", {name}));
    if (arrow)
        sceneObjects.Erase(arrow);
    dialogOpen = false;
    openDialog.clear();
    dialogItem.reset();
    upgradeItem.reset();
    shoesItem.reset();
    MarkDirty();
}

// --- Commands ----------------------------------------------------------------------------------------------

void BakeryShopScreen::RegisterCommands() {
    Screen::RegisterCommands();
    CommandListener& commands = CommandListener::Instance();
    commands.RegisterCommand(L"close_dialog", this, L"Close any Dialog");
    commands.RegisterCommand(L"show_dialog", this, L"Show any Dialog");
    commands.RegisterCommand(L"sell_item", this, L"Sell current item");
    commands.RegisterCommand(L"buy_upgrade", this, L"Buy current item");
    commands.RegisterCommand(L"repair_item", this, L"Repair current item");
    commands.RegisterCommand(L"sell_broken_item", this, L"Sell current broken item");
}

void BakeryShopScreen::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    const ParsedCommand command(name, argumentText);
    const std::wstring& n = command.Name();
    std::vector<std::wstring> dialogs;
    // For the four trade commands the arguments are the names of the dialogs to close afterwards.
    SplitCommandArgs(argumentText, dialogs);
    if (n == L"close_dialog") {
        CloseDialogs(dialogs);
    } else if (n == L"show_dialog") {
        if (!dialogs.empty())
            Post(MakeCommandText(L"show_dlg", {dialogs.front()}));
    } else if (n == L"load_game_screen") {
        // The shop's trophies once, when the player leaves for the day.
        if (TakeOnce(L"shop_trophies"))
            AwardTrophies();
        // The base class handles the command only after the trophies have been checked against the
        // finished room.
        Screen::HandleCommand(name, argumentText);
    } else if (n == L"buy_upgrade") {
        Buy(dialogs);
    } else if (n == L"sell_item") {
        Sell(dialogs, false);
    } else if (n == L"sell_broken_item") {
        Sell(dialogs, true);
    } else if (n == L"repair_item") {
        Repair(dialogs);
    } else {
        Screen::HandleCommand(name, argumentText);
    }
}

void BakeryShopScreen::Buy(const std::vector<std::wstring>& dialogs) {
    if (!upgradeItem) {
        CloseDialogs(dialogs);
        return;
    }
    const bool shoes = shoesItem != nullptr;
    const int key = upgradeItem->key;
    // Shoes are entered by their group name, with "shoes" if that is empty, because
    // ApplyHeroineShoes looks for exactly that word. Other pieces are entered by their lower-case
    // id.
    const std::wstring bought =
        shoes ? LowerCaseCopyW(upgradeItem->GetName()) : LowerCaseCopyW(upgradeItem->itemId);
    lastTrade = ShopRules::Buy(ledger, key, bought.empty() ? std::wstring(L"shoes") : bought,
                               upgradeItem->price, shoes);
    // A refused trade only reports and closes the dialog; no item is replaced and nothing is
    // saved.
    if (lastTrade != ShopRules::Trade::Done) {
        Report("a purchase of " + NarrowString(upgradeItem->itemId) + " for " +
               std::to_string(upgradeItem->price) + " is refused: the cash is " +
               std::to_string(static_cast<long long>(std::trunc(ledger.cash))));
        CloseDialogs(dialogs);
        return;
    }
    Sounds().PlaySound(L"SOUND_BUYEQUIPMENT", false, -1);
    if (shoes) {
        screenEquipment = ledger.screen;
        ApplyHeroineShoes();
    } else {
        // Built from what the trade wrote into the ledger, so room and ledger show the same piece.
        // PutItem removes the ghost or the old level.
        PutItem(key, CreateShopItem(ledger.screen[key], key, false, false));
        if (items.count(key) && LowerCaseCopyW(items.at(key)->GetName()) == L"autoserver")
            ShowAutoserverSun(items.at(key));
    }
    screenEquipment = ledger.screen;
    // Saved after each trade, so a visit that is broken off can be continued with the purchase and
    // its cost.
    SaveToPlayer();
    CloseDialogs(dialogs);
}

// The piece offered on a spot after a sale is the first of its group, not the level that was sold.
std::wstring BakeryShopScreen::GhostFor(const ShopItem& item) const {
    return LowerCaseCopyW(EquipmentManager::Instance().GetFirstTemplateInGroup(item.GetName()));
}

void BakeryShopScreen::Sell(const std::vector<std::wstring>& dialogs, bool broken) {
    if (!dialogItem) {
        CloseDialogs(dialogs);
        return;
    }
    const bool shoes = shoesItem != nullptr;
    const int key = dialogItem->key;
    // Shoes leave no ghost behind, so the name stays empty. For other pieces the trade is given
    // the ghost to offer on the freed spot.
    const std::wstring ghost = shoes ? std::wstring() : GhostFor(*dialogItem);
    const int price = broken ? dialogItem->sellBrokenPrice : dialogItem->sellPrice;
    lastTrade = broken ? ShopRules::SellBroken(ledger, key, price, ghost, shoes, FreeSpotRule())
                       : ShopRules::Sell(ledger, key, price, ghost, shoes, FreeSpotRule());
    if (lastTrade != ShopRules::Trade::Done) {
        Report("the sale of " + NarrowString(dialogItem->itemId) +
               " is refused: its group has no piece to offer in its place");
        CloseDialogs(dialogs);
        return;
    }
    if (shoes) {
        if (heroine)
            heroine->ShowParticle(false);
        screenEquipment = ledger.screen;
        ApplyHeroineShoes();
    } else if (ledger.possible.count(key)) {
        // The trade left an entry for this key in ledger.possible, so the freed spot shows that
        // piece as a ghost that can be bought or swapped.
        PutItem(key, CreateShopItem(ledger.possible.at(key), key, true, false));
    } else {
        TakeItem(key); // the coming day sets up its own piece there
    }
    // Kept equal to the ledger after each trade, since the base screen's code reads this map.
    screenEquipment = ledger.screen;
    SaveToPlayer();
    CloseDialogs(dialogs);
}

void BakeryShopScreen::Repair(const std::vector<std::wstring>& dialogs) {
    if (!dialogItem) {
        CloseDialogs(dialogs);
        return;
    }
    const bool shoes = shoesItem != nullptr;
    const int key = dialogItem->key;
    lastTrade = ShopRules::Repair(ledger, key, dialogItem->repairPrice, shoes);
    if (lastTrade != ShopRules::Trade::Done) {
        Report("a repair of " + NarrowString(dialogItem->itemId) + " for " +
               std::to_string(dialogItem->repairPrice) + " is refused: the cash is " +
               std::to_string(static_cast<long long>(std::trunc(ledger.cash))));
        CloseDialogs(dialogs);
        return;
    }
    if (shoes) {
        if (heroine)
            heroine->ShowParticle(false);
        ApplyHeroineShoes();
    } else if (items.count(key)) {
        // The same id is built again without damage, with its whole picture. dialogItem still
        // holds the old item while PutItem takes it out of the room.
        PutItem(key, CreateShopItem(dialogItem->itemId, key, false, false));
    }
    screenEquipment = ledger.screen;
    SaveToPlayer();
    CloseDialogs(dialogs);
}

void BakeryShopScreen::AddAutoBuyEquipment() {
    if (const SublevelRef& next = levels.GetCurrentSublevel())
        CheckAutoBuyEquipment(*next);
    for (const auto& [index, name] :
         levels.GetAutoBuyEquipment(levels.GetCurrentLevelId(), levels.GetCurrentSublevelId()))
        ledger.screen.emplace(index, LowerCaseCopyW(name));
    // The automatic purchases above are added with emplace, which leaves an occupied key as it is:
    // a piece already standing on a spot wins over the day's automatic one.
    screenEquipment = ledger.screen;
}

void BakeryShopScreen::SaveToPlayer() {
    SaveShopVisit(players, ledger);
}

std::set<int> BakeryShopScreen::CollectTrophies() const {
    std::set<int> ids;
    const ShopRules::TrophyCheck check =
        ShopRules::CheckTrophies(ledger.screen, ledger.possible, [](const std::wstring& id) {
            // A piece counts as fully upgraded when its description exists and names no next
            // level; an unknown id does not count.
            const EquipmentInfo* info = EquipmentManager::Instance().FindDescription(id);
            return info && info->next.empty();
        });
    TrophyManager& trophies = TrophyManager::Instance();
    auto add = [&ids, &trophies](const wchar_t* key) {
        const int id = trophies.FindTrophyIdByAwardedFor(key);
        // Only ids above 0 are taken as real trophies, so an unknown key adds nothing.
        if (id > 0)
            ids.insert(id);
    };
    if (check.allPurchased)
        add(L"BAKERYSHOPSCREEN_ALL_ITEMS_PURCHASED");
    if (check.allUpgraded)
        add(L"BAKERYSHOPSCREEN_ALL_EQUPOMENT_UPGRADED");
    return ids;
}

void BakeryShopScreen::AwardTrophies() {
    const std::set<int> ids = CollectTrophies();
    for (int id : ids) {
        // A trophy the player already has is neither added nor announced again.
        if (players.HasTrophy(id))
            continue;
        players.AddTrophyNotify(id);
        // For trophy 12 the command reads add_trophy(12,1).
        Post(L"add_trophy(" + std::to_wstring(id) + L",1)");
    }
    SaveToPlayer();
}

} // namespace Kit
