/*
 * Holds together the parts of a kitchen equipment: trays, buttons, oil animations, top images,
 * recipe animations and a door, all ticked by Update and drawn in a fixed order by DrawBody. Parts
 * that point back to their equipment are cloned and attached anew on a copy, while loaded pictures
 * are shared. A button click reaches SendHeroine, which sends a command and marks a pending task.
 * SetBroken only sets a flag; the picture changes in the next Update. ResolveResources and
 * ResetForLevel look up the pictures the parts need before play.
 */
#include "Game/Equipment/Equipment.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/EquipmentInfo.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Equipment/Offsets.h"
#include "Game/Scene/Check.h"
#include "Game/Scene/SceneImages.h"
#include "Particles/EmitterPath.h"
#include "Particles/ParticleSystem.h"
#include "libCore/CommandListener.h"
#include "libCore/CommandString.h"
#include "libCore/Conversions.h"
#include "libCore/ShellServices.h"

#include <algorithm>

namespace Kit {
namespace {

// How long the rush sparkles take to run once round the silhouette.
constexpr float kSilhouetteSeconds = 2.5f;

} // namespace

Equipment::Equipment() = default;

Equipment::Equipment(const std::wstring& id) : TPSEquipment(id) {}

// The base starts empty, not copied, and CopyFromEquipment does all the work, so a new member has
// to be added there to survive Clone.
Equipment::Equipment(const Equipment& other) : TPSEquipment() {
    CopyFromEquipment(other);
}

Equipment::~Equipment() = default;

std::shared_ptr<Equipment> Equipment::Clone() const {
    return std::make_shared<Equipment>(*this);
}

void Equipment::HandleCommand(const std::wstring&, const std::wstring&) {}

// --- Copying --------------------------------------------------------------------------

void Equipment::CopyFromEquipment(const Equipment& other) {
    if (&other == this)
        return;
    // The heroine's errand belongs to the other equipment; the copy starts with none.
    pendingTask = false;
    CopyFrom(other);
    productMode = other.productMode;
    // The product side shared the other's trays: every tray becomes a copy of its
    // own, so no tray of this equipment still belongs to the other.
    CopyProductTrays(other);
    CopyStateFrom(other);
    SetSceneId(other.GetSceneId());

    // AddFoodTray makes this equipment the owner of each clone and files it under the clone's own
    // index.
    foodTrays.clear();
    for (const auto& entry : other.foodTrays)
        if (FoodTrayRef copy = entry.second->Clone())
            AddFoodTray(copy);

    flags = other.flags;
    customerIndexes = other.customerIndexes;
    // Both times are copied, normal and broken, so the copy can change between them later.
    SetWorkTime(other.GetNormalWorkTime());
    SetBrokenWorkTime(other.GetBrokenWorkTime());
    selected = other.selected;
    workSpot = other.workSpot;
    ovenTrayIndex = other.ovenTrayIndex;

    // Each top image is a separate object because MovePartsToPosition and UpdateTopImages move it
    // with its equipment; a shared one would be pulled between two places.
    topImages.clear();
    for (const ImageObjectRef& image : other.topImages)
        topImages.push_back(std::make_shared<ImageObject>(*image));

    // These pointers are shared with the other equipment, unlike the top images above.
    shopImage = other.shopImage;
    shopExchangeImage = other.shopExchangeImage;
    shopImages = other.shopImages;
    extraName = other.extraName;
    flowermate = other.flowermate;

    nextUpgrade = other.nextUpgrade;
    description = other.description;
    text = other.text;
    repairText = other.repairText;
    exchangeText = other.exchangeText;
    price = other.price;
    sellPrice = other.sellPrice;
    repairPrice = other.repairPrice;
    sellBrokenPrice = other.sellBrokenPrice;

    // Cloned one by one and attached here, so that no animation keeps working for the equipment it
    // came from. One that gives no clone is left out.
    oilAnimations.clear();
    for (const OilAnimationRef& animation : other.oilAnimations)
        if (OilAnimationRef copy = animation->Clone()) {
            copy->AttachTo(this);
            oilAnimations.push_back(std::move(copy));
        }

    CopyButtons(other.buttons);
    CopyRecipeAnimations(other);

    // The old door goes first, so an equipment copied from one without a door, or whose door gives
    // no clone, ends with none.
    ovenDoor.reset();
    if (other.ovenDoor && (ovenDoor = other.ovenDoor->Clone()))
        ovenDoor->AttachTo(this);
}

// The tray map is emptied before the clones are added. AddProductTray starts from the current map,
// so trays shared with the other equipment would otherwise remain under indexes that get no clone.
void Equipment::CopyProductTrays(const Equipment& other) {
    ProductTrayMap none;
    SetProductTrays(std::move(none));
    for (const auto& entry : other.GetProductTrays())
        if (ProductTrayRef copy = entry.second->Clone())
            AddProductTray(copy);
}

void Equipment::CopyButtons(const ButtonList& source) {
    buttons.clear();
    for (const EqButtonRef& button : source) {
        auto copy = std::make_shared<EqButton>(*button);
        // The copied button has no owner. Attaching sets it and places the button by this
        // equipment's position, so that position must already be set.
        copy->AttachTo(this);
        buttons.push_back(std::move(copy));
    }
}

void Equipment::CopyRecipeAnimations(const Equipment& other) {
    recipeAnimations.clear();
    for (const auto& entry : other.recipeAnimations) {
        auto copy = std::make_shared<ImageObject>(*entry.second);
        copy->SetPositionF(entry.second->GetXF(), entry.second->GetYF(), true);
        recipeAnimations[entry.first] = std::move(copy);
    }
}

// --- Shop data ------------------------------------------------------------------------------

void Equipment::ApplyDescription(const EquipmentInfo& info) {
    // The group from the shop entry becomes the scene name; the id is left as it is.
    SetName(info.group);
    nextUpgrade = info.next;
    description = info.desc;
    text = info.text;
    repairText = info.textRepair;
    exchangeText = info.textExchange;
    price = info.price;
    sellPrice = info.sellPrice;
    repairPrice = info.repair;
    sellBrokenPrice = info.sellBroken;
    SetWorkTime(info.timeToWork);
    SetBrokenWorkTime(info.timeToWorkBroken);
}

// --- The heroine ---------------------------------------------------------------------------------

bool Equipment::SendHeroine(const std::wstring& action, const std::wstring& argument,
                            const ImageObject& source) {
    // The task carries the middle of the source picture, such as the clicked button, not the
    // position of the equipment.
    const Point centre = GetObjectCenterPoint(source);
    // The argument order is fixed: the word equipment, the action, the place index, the argument,
    // the centre's x and y, then the layer of the work spot. A left click on a Sponge button at
    // place 2 gives equipment, create, 2, Sponge and the three numbers.
    const std::wstring command = MakeCommandText(
        L"mirel_command",
        {L"equipment", action, std::to_wstring(static_cast<unsigned>(positionIndex)), argument,
         std::to_wstring(centre.x), std::to_wstring(centre.y), std::to_wstring(workSpot.layer)});
    // Empty text means an argument held a separator. Nothing is sent and pendingTask keeps its
    // value.
    if (command.empty()) {
        ReportEquipmentProblem(L"equipment " + GetId() + L": the heroine's task \"" + action + L"\" for \"" +
                               argument + L"\" holds ( ) ; or , and is not sent");
        return false;
    }
    CommandListener::Instance().ExecuteCommand(command);
    pendingTask = true;
    // True says that the command was handed to the registry, not that the heroine has carried it
    // out.
    return true;
}

void Equipment::PostAngryIcon() {
    CommandListener::Instance().ExecuteCommand(L"icon_state(Angry)");
}

// --- Food trays ---------------------------------------------------------------------------------

FoodTrayRef Equipment::GetFoodTray(int index) const {
    // An unknown index gives null, and FoodTrayHasFood turns that into false.
    const auto it = foodTrays.find(index);
    return it == foodTrays.end() ? nullptr : it->second;
}

bool Equipment::FoodTrayHasFood(int index) const {
    const FoodTrayRef tray = GetFoodTray(index);
    return tray && tray->HasFood();
}

bool Equipment::AnyFoodTrayHasFood() const {
    return std::any_of(foodTrays.begin(), foodTrays.end(), [](const auto& e) { return e.second->HasFood(); });
}

bool Equipment::AllFoodTraysHaveFood() const {
    // Without any trays this is true, while AnyFoodTrayHasFood is then false; callers that need a
    // tray must check for one.
    return std::all_of(foodTrays.begin(), foodTrays.end(), [](const auto& e) { return e.second->HasFood(); });
}

bool Equipment::AnyFoodTrayCooking() const {
    return std::any_of(foodTrays.begin(), foodTrays.end(),
                       [](const auto& e) { return e.second->IsCooking(); });
}

void Equipment::AddFoodTray(const FoodTrayRef& tray) {
    if (!tray)
        return;
    // The tray keeps a pointer back to this equipment, which is why clones pass through here as
    // well.
    tray->SetOwner(this);
    // A tray with an index already in use replaces the earlier one; a null tray was turned away
    // above, so the map holds no null and the loops need no check.
    foodTrays[tray->GetIndex()] = tray;
}

void Equipment::ClearFoodTrayFoods() {
    for (const auto& entry : foodTrays)
        entry.second->ClearFood();
    // With the trays emptied, a task still marked as pending is dropped too.
    pendingTask = false;
}

void Equipment::UpdateFoodTrays() {
    for (const auto& entry : foodTrays)
        entry.second->Update();
}

void Equipment::AddProductTray(const ProductTrayRef& tray) {
    if (!tray)
        return;
    // Works on a copy of the map and hands the whole map back, so the base sees the change through
    // SetProductTrays. A tray with the same index is replaced.
    ProductTrayMap trays = GetProductTrays();
    trays[tray->GetIndex()] = tray;
    SetProductTrays(std::move(trays));
    tray->SetOwner(this);
}

// --- Customers ---------------------------------------------------------------------------------

void Equipment::AddCustomerIndex(int index) {
    // Appended as it comes, without sorting or a check for duplicates; the next SetCustomerIndexes
    // tidies the list.
    customerIndexes.push_back(index);
}

void Equipment::SetCustomerIndexes(const std::vector<int>& indexes) {
    // Adds to the indexes already there instead of replacing them: {3, 1} joined by {1, 2} becomes
    // {1, 2, 3}.
    customerIndexes.insert(customerIndexes.end(), indexes.begin(), indexes.end());
    std::sort(customerIndexes.begin(), customerIndexes.end());
    // std::unique removes only neighbouring duplicates, so the sort has to come first.
    customerIndexes.erase(std::unique(customerIndexes.begin(), customerIndexes.end()), customerIndexes.end());
}

// --- Buttons ------------------------------------------------------------------------------------

std::vector<std::wstring> Equipment::GetProductList() const {
    std::vector<std::wstring> names;
    // One name per button in button order; two buttons with the same recipe give it twice.
    for (const EqButtonRef& button : buttons)
        names.push_back(button->GetName());
    return names;
}

// Places the buttons again from the equipment's present position. MovePartsToPosition does not
// touch them, so this is what brings them along after a move.
void Equipment::ResetButtons() {
    for (const EqButtonRef& button : buttons)
        button->AttachTo(this);
}

void Equipment::ResetButtonScales() {
    for (const EqButtonRef& button : buttons)
        button->SetScale(1.0f);
}

void Equipment::UpdateButtons() {
    for (const EqButtonRef& button : buttons)
        button->Update();
}

void Equipment::DrawButtons(Graphics* g) {
    // If several buttons are grown, the last in the list wins. It is drawn twice, once in its turn
    // and once more over the rest.
    EqButton* onTop = nullptr;
    for (const EqButtonRef& button : buttons) {
        button->Draw(g);
        if (button->IsPulseActive() || button->GetScale() > 1.0f)
            onTop = button.get();
    }
    // The grown button lies over its neighbours.
    if (onTop)
        onTop->Draw(g);
}

// --- Pictures ------------------------------------------------------------------------------------

void Equipment::AddAnimationFromImageRef(const ImageRef& reference) {
    const SharedImageRef image = reference.Lock();
    if (!image) {
        // An empty slot keeps the later animations at their numbers.
        AddConfig(std::make_shared<ImageConfig>());
        return;
    }
    // A reference with a frame sequence becomes a playing animation of those frames; one without
    // it shows the image by its offset and scale alone.
    const std::vector<int> frames = ParseIntList(reference.sequence);
    if (!frames.empty())
        AddAnimationFull(image, reference.ox, reference.oy, reference.scale, frames, 12);
    else
        AddAnimationWithOffset(image, reference.ox, reference.oy, reference.scale, false);
}

void Equipment::SetupImages(const ImageRef& image, const ImageRef& highlight, const ImageRef& redHighlight,
                            const ImageRef& animation, const ImageRef& brokenImage) {
    ClearAnimations();
    // The order here fixes the animation numbers that selections such as Picture and BrokenPicture
    // depend on. A missing image still takes its slot.
    for (const ImageRef* reference : {&image, &highlight, &redHighlight, &animation, &brokenImage})
        AddAnimationFromImageRef(*reference);
    SelectAnimation(Picture);
}

// Null both for a tag the equipment does not have and for an image that cannot be found.
ImageObjectRef Equipment::MakeShopImage(const std::wstring& tag) const {
    const auto it = shopImages.find(tag);
    if (it == shopImages.end())
        return nullptr;
    const SharedImageRef image = SceneImages().GetImage(it->second.id);
    if (!image)
        return nullptr;
    auto object = std::make_shared<ImageObject>(DesignArea());
    object->AddAnimationWithOffset(image, it->second.ox, it->second.oy, it->second.scale, false);
    return object;
}

ImageObjectRef Equipment::LoadShopImage(bool brokenPicture) {
    // The first picture made is kept, and brokenPicture no longer matters after that. A null
    // result is not kept, so the next call tries again.
    if (!shopImage)
        shopImage = MakeShopImage(brokenPicture ? L"ImageBrokenShop" : L"ImageShop");
    return shopImage;
}

ImageObjectRef Equipment::LoadShopExchangeImage(bool brokenPicture) {
    if (!shopExchangeImage)
        shopExchangeImage = MakeShopImage(brokenPicture ? L"ImageBrokenShop" : L"ImageShopExchange");
    return shopExchangeImage;
}

SharedImageRef Equipment::GetShopImage(bool brokenPicture) const {
    auto resolve = [this](const wchar_t* tag) -> SharedImageRef {
        const auto it = shopImages.find(tag);
        return it == shopImages.end() ? nullptr : SceneImages().GetImage(it->second.id);
    };
    // Gives the bare image without offset or scale, and unlike LoadShopImage it stores nothing.
    SharedImageRef image = resolve(brokenPicture ? L"ImageBrokenShop" : L"ImageShop");
    // The exchange picture stands in only when there is no shop picture and no exchange object has
    // been made yet.
    if (!image && !shopExchangeImage)
        image = resolve(brokenPicture ? L"ImageBrokenShop" : L"ImageShopExchange");
    return image;
}

// --- Recipe animations -------------------------------------------------------------------------

void Equipment::StartRecipe(const std::wstring& name) {
    // Recipe animations and the active state exclude each other: nothing starts here while active,
    // and SetActive(true) stops those that run.
    if (IsActive())
        return;
    const auto it = recipeAnimations.find(name);
    if (it == recipeAnimations.end())
        return;
    // Stopped and paused first, so that a recipe chosen again while its animation plays starts
    // over.
    it->second->Stop();
    it->second->PauseAnimation();
    it->second->Play(false, 0);
}

void Equipment::StopRecipeAnimations() {
    for (const auto& entry : recipeAnimations) {
        entry.second->Stop();
        entry.second->PauseAnimation();
    }
}

void Equipment::UpdateRecipeAnimations() {
    for (const auto& entry : recipeAnimations)
        entry.second->Update();
}

void Equipment::DrawRecipeAnimations(Graphics* g) {
    // Idle animations stay in the map and are skipped here, so a recipe's picture shows only while
    // it plays.
    for (const auto& entry : recipeAnimations)
        if (entry.second->IsAnimationPlaying())
            entry.second->Draw(g);
}

// --- Entering a shop ------------------------------------------------------------------------------

bool Equipment::LoadKindParameters(const TiXmlElement*) {
    // The plain equipment has no parameters of its own and accepts any element, even null. Kinds
    // such as the drink machine override this to read theirs.
    return true;
}

void Equipment::ResolveResources() {
    for (const OilAnimationRef& animation : oilAnimations)
        animation->SetupImages();
    if (ovenDoor)
        ovenDoor->ResolveImages();
}

void Equipment::ResetForLevel() {
    // The call is virtual, so a derived kind runs its own tick here. A picture change left waiting
    // by SetBroken is applied by the base tick.
    Update();
    for (const EqStatusbarRef& bar : GetStatusbars())
        bar->ResolveImage();
    if (GetDoor())
        GetDoor()->ResolveImages();
    for (const OilAnimationRef& animation : oilAnimations)
        animation->SetupImages();
}

void Equipment::UpdateWorkSound() {
    // Only blenders have this pair of sounds. For a group named mixer the names become
    // SOUND_MIXER_DONE, which is played, and SOUND_MIXER_WORKING, which is stopped.
    if (!flags.blender)
        return;
    for (const OilAnimationRef& animation : oilAnimations)
        animation->Reset();
    const std::wstring group = UpperCaseCopyW(GetGroup());
    Sounds().PlaySound(L"SOUND_" + group + L"_DONE");
    Sounds().StopSound(NarrowString(L"SOUND_" + group + L"_WORKING"));
}

// --- Rush, broken, oil animations ---------------------------------------------------------------------

void Equipment::SetActive(bool on) {
    // Done before the group check, so recipe animations stop even for the groups that return
    // below.
    if (on)
        StopRecipeAnimations();
    const std::wstring& group = GetGroup();
    // These groups keep their state: neither switching on nor switching off reaches the base.
    if (group == L"trash" || group == L"tv" || group == L"displaystand")
        return;
    TPSEquipment::SetActive(on);
}

void Equipment::CreateWorkParticles() {
    TPSEquipment::CreateWorkParticles();
    Particles::ParticleSystem* particles = GetRushParticles();
    // Without rush particles there is nothing to lead round an outline, so the costly model is not
    // built.
    if (!particles)
        return;
    // A fresh copy of the template, drawn alone at the origin without its draw
    // offset, gives the silhouette the sparkles run round.
    const EquipmentRef model = TheEquipmentHost().CloneTemplate(GetId());
    if (!model)
        return;
    model->ResetButtons();
    model->ResolveResources();
    model->ResetForLevel();
    model->Update();
    // The negative position cancels the draw offset: with an offset of (-12, -40) the model stands
    // at (12, 40) and its picture begins at (0, 0), the corner of the silhouette image.
    model->SetPosition(-model->GetOffsetX(), -model->GetOffsetY(), true);
    model->Update();
    const int width = model->GetWidth();
    const int height = model->GetHeight();
    // A model without a picture has no size, and an image of that size could hold no outline.
    if (width <= 0 || height <= 0)
        return;
    const SharedImageRef silhouette = NewSceneImage(width, height);
    Graphics g(silhouette.get());
    // DrawPlain leaves out the sparkles, oil animations, status bars and recipe animations, so
    // passing effects do not alter the outline.
    model->DrawPlain(&g);
    // The outline was drawn at the origin, so the real position plus draw offset is passed to
    // bring the path back to where this equipment stands.
    particles->SetImageOutlinePath(silhouette.get(), AddOffset(GetX(), GetOffsetX()),
                                   AddOffset(GetY(), GetOffsetY()), kSilhouetteSeconds, Particles::kPathLoop,
                                   false);
}

void Equipment::SetBroken(bool on) {
    // A repair is shown on the next tick as well as a breakdown: the picture of a
    // repaired equipment would otherwise stay the broken one.
    justBroken = on || IsBroken();
    // Has to come after the flag is worked out, since IsBroken must still give the old state
    // there. Going from broken to repaired sets the flag; repairing an intact equipment does not.
    TPSEquipment::SetBroken(on);
}

void Equipment::StartOilAnimations(int trayIndex) {
    // Every animation is told the tray index and decides for itself whether it applies; the
    // position is set again so that it plays where the equipment now stands.
    for (const OilAnimationRef& animation : oilAnimations) {
        animation->StartCooking(trayIndex);
        animation->SetPosition(GetX(), GetY());
    }
}

void Equipment::StopOilAnimations(int trayIndex) {
    for (const OilAnimationRef& animation : oilAnimations) {
        animation->StopCooking(trayIndex);
        animation->SetPosition(GetX(), GetY());
    }
}

// --- Tick, drawing, position ------------------------------------------------------------------------

void Equipment::Update() {
    UpdateRushParticles();
    // Read before the trays are ticked, so that the check further down can notice the tick on
    // which the work ended.
    const bool wasWorking = IsAnyTrayWorking();
    if (justBroken) {
        SelectAnimation(IsBroken() ? BrokenPicture : Picture);
        justBroken = false;
    }
    // Food trays are ticked before the blender step, which therefore sees their state for this
    // tick.
    UpdateFoodTrays();
    if (IsBlender())
        PassBlenderDrink();
    ImageObject::Update();
    for (const OilAnimationRef& animation : oilAnimations)
        animation->Update();
    UpdateButtons();
    UpdateTopImages();
    // Product trays, their bars and their door are ticked only in product mode, while food trays
    // are ticked in both modes.
    if (productMode) {
        UpdateTrays();
        UpdateStatusbars();
        UpdateDoor();
    }
    // True only on the tick when the last working tray stops, so button scales are reset once and
    // not on every idle tick.
    if (wasWorking && !IsAnyTrayWorking())
        ResetButtonScales();
    UpdateRecipeAnimations();
    if (ovenDoor)
        ovenDoor->Update();
}

void Equipment::UpdateTopImages() {
    // Each tick puts the top images at the position plus the draw offset, in place of the bare
    // position that MovePartsToPosition gives them.
    const int x = AddOffset(GetX(), GetOffsetX());
    const int y = AddOffset(GetY(), GetOffsetY());
    for (const ImageObjectRef& image : topImages) {
        image->SetPosition(x, y, true);
        image->Update();
    }
}

void Equipment::DrawTopImages(Graphics* g) {
    for (const ImageObjectRef& image : topImages)
        image->Draw(g);
}

void Equipment::Draw(Graphics* g) {
    // Drawn first, so the sparkles lie behind the equipment's own picture.
    RenderRushParticles(g);
    DrawBody(g, true);
}

void Equipment::DrawPlain(Graphics* g) {
    DrawBody(g, false);
}

void Equipment::DrawBody(Graphics* g, bool withWorkParts) {
    // Food trays are drawn in two passes, those marked as under the equipment before its picture
    // and the others after it. In product mode neither pass runs and DrawTrays takes their place.
    if (!productMode)
        for (const auto& entry : foodTrays)
            if (entry.second->IsUnderEquipment())
                entry.second->Draw(g);
    ImageObject::Draw(g);
    // The result is kept so that the general DrawDoor near the end does not draw the same door a
    // second time.
    const bool doorDrawn = DrawFlowermateDoor(g);
    // The oven door is split in two: its base goes behind the trays and its glass over them, so
    // the food is seen through it.
    if (ovenDoor)
        ovenDoor->DrawBase(g);
    if (productMode)
        DrawTrays(g);
    else
        for (const auto& entry : foodTrays)
            if (!entry.second->IsUnderEquipment())
                entry.second->Draw(g);
    if (withWorkParts)
        for (const OilAnimationRef& animation : oilAnimations)
            animation->Draw(g);
    // For a flowermate the top images go under the glass, bars and buttons; for other equipment
    // they are drawn after those, near the end.
    if (flowermate)
        DrawTopImages(g);
    if (ovenDoor)
        ovenDoor->DrawGlass(g);
    if (withWorkParts)
        DrawStatusbars(g);
    DrawButtons(g);
    if (!doorDrawn)
        DrawDoor(g);
    if (!flowermate)
        DrawTopImages(g);
    if (withWorkParts)
        DrawRecipeAnimations(g);
}

// Reads the position back from the base, so it must be called after ImageObject has stored the new
// one. Top images take the fractional position, oil animations the whole-number one.
void Equipment::MovePartsToPosition() {
    for (const ImageObjectRef& image : topImages)
        image->SetPositionF(GetXF(), GetYF(), true);
    for (const OilAnimationRef& animation : oilAnimations)
        animation->SetPosition(GetX(), GetY());
}

void Equipment::SetPosition(int x, int y, bool resize) {
    ImageObject::SetPosition(x, y, resize);
    MovePartsToPosition();
}

void Equipment::SetPositionF(float x, float y, bool resize) {
    ImageObject::SetPositionF(x, y, resize);
    MovePartsToPosition();
}

// Moves the parts along one axis only, so their y stays as it was. The base is set first because
// the oil animations take the whole-number GetX that follows from it.
void Equipment::SetXF(float value) {
    ImageObject::SetXF(value);
    for (const ImageObjectRef& image : topImages)
        image->SetXF(value);
    for (const OilAnimationRef& animation : oilAnimations)
        animation->SetX(GetX());
}

void Equipment::SetYF(float value) {
    ImageObject::SetYF(value);
    for (const ImageObjectRef& image : topImages)
        image->SetYF(value);
    // Read after the base call for the same reason as in SetXF; before it, the oil animations
    // would get the old height.
    for (const OilAnimationRef& animation : oilAnimations)
        animation->SetY(GetY());
}

} // namespace Kit
