/*
 * Renders the picture of a shop item, food or equipment, into an image of its own and animates the
 * change from the previous picture. ShowItem keeps the old picture, renders the new one and starts
 * one of two timers; Update advances the timer that the state selects, and its callback returns
 * the state to idle. Draw picks the still, fading or flying form by the same state. The layout and
 * the question mark have to be loaded before an item is shown, because both are baked into the
 * rendered picture.
 */
#include "Game/Screens/BookShop/RecipePhoto.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Food/Food.h"
#include "Game/Food/FoodManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Screens/Book/BookXml.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>

namespace Kit {

namespace {

constexpr float kTransitionSeconds = 0.3f;
const Color kWhite(255, 255, 255, 255);

// Ignores case by lowering both sides, so an owned id matches however either list or caller spells
// it.
bool ContainsLowerCase(const std::vector<std::wstring>& list, const std::wstring& name) {
    const std::wstring wanted = LowerCaseCopyW(name);
    return std::any_of(list.begin(), list.end(),
                       [&](const std::wstring& entry) { return LowerCaseCopyW(entry) == wanted; });
}

// A missing element leaves the point as it was, so a value set earlier stays in force.
void ReadPoint(const TiXmlElement* root, const char* name, Point& out) {
    if (const TiXmlElement* element = root->FirstChildElement(name))
        GetXmlPoint(element, out.x, out.y);
}

} // namespace

RecipePhoto::RecipePhoto(PlayerManager& players) : players(&players) {
    SetDurations(kTransitionSeconds);
    BindTimers();
}

RecipePhoto::RecipePhoto(const RecipePhoto& other) {
    *this = other;
}

// Members are copied by hand, so a new field has to be added here or copies will lose it. The copy
// constructor relies on this as well.
RecipePhoto& RecipePhoto::operator=(const RecipePhoto& other) {
    if (&other == this)
        return *this;
    players = other.players;
    itemName = other.itemName;
    fadeTimer = other.fadeTimer;
    flyTimer = other.flyTimer;
    foodAnchor = other.foodAnchor;
    equipmentAnchor = other.equipmentAnchor;
    exchangedFoodAnchor = other.exchangedFoodAnchor;
    exchangedAnchorGiven = other.exchangedAnchorGiven;
    imageRect = other.imageRect;
    previousImage = other.previousImage;
    currentImage = other.currentImage;
    frameImage = other.frameImage;
    state = other.state;
    photoPos = other.photoPos;
    flyPos = other.flyPos;
    questionImage = other.questionImage;
    questionImageId = other.questionImageId;
    questionPos = other.questionPos;
    priceInfo = other.priceInfo;
    lastAnchor = other.lastAnchor;
    BindTimers(); // the copied callbacks still addressed the other photo
    return *this;
}

// The callbacks capture this, so every object has to bind its own timers; a copied callback would
// end the transition of the photo it was copied from.
void RecipePhoto::BindTimers() {
    fadeTimer.SetOnFinish([this] { OnFadeDone(); });
    flyTimer.SetOnFinish([this] { OnFlyDone(); });
}

void RecipePhoto::SetDurations(float seconds) {
    fadeTimer.SetDuration(seconds);
    flyTimer.SetDuration(seconds);
}

bool RecipePhoto::LoadFromXml(const std::wstring& path) {
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document))
        return false;
    return LoadFromElement(document.RootElement());
}

bool RecipePhoto::LoadFromElement(const TiXmlElement* root) {
    // A missing root or another element name fails before anything is changed.
    if (!root || std::string(root->Value()) != "PhotoAnimation")
        return false;
    GetXmlPoint(root, photoPos.x, photoPos.y);
    if (const TiXmlElement* question = root->FirstChildElement("Question")) {
        GetXmlStringAttr(question, "imageID", questionImageId);
        GetXmlPoint(question, questionPos.x, questionPos.y);
    }
    ReadPoint(root, "FoodCentralBottomPos", foodAnchor);
    ReadPoint(root, "EquipmentCentralBottomPos", equipmentAnchor);
    // Without a point of its own, a recipe drawn as its finished food stands on the ordinary food
    // anchor, which therefore has to be read first.
    exchangedAnchorGiven = root->FirstChildElement("ExchangedFoodCentralPos") != nullptr;
    if (exchangedAnchorGiven)
        ReadPoint(root, "ExchangedFoodCentralPos", exchangedFoodAnchor);
    else
        exchangedFoodAnchor = foodAnchor;
    if (const TiXmlElement* rect = root->FirstChildElement("FoodImageRect")) {
        std::wstring text;
        GetXmlText(rect, text);
        ParseRect(text, imageRect);
    }
    ReadPoint(root, "FlyPosition", flyPos);
    return true;
}

void RecipePhoto::LoadPicture() {
    frameImage = SceneImages().GetImage("ID_IMAGE_PICTURE");
    // Dropping the old image first means a layout without a question id, or with one that finds no
    // image, ends up with no question mark.
    questionImage.reset();
    if (!questionImageId.empty())
        if (const SharedImageRef question = SceneImages().GetImage(NarrowString(questionImageId)))
            questionImage = CopySceneImage(question.get());
}

// Both timers stop first, so a new item can interrupt a running transition; the picture that was
// arriving then becomes the one that leaves.
void RecipePhoto::ShowItem(const std::wstring& name, int kind) {
    fadeTimer.Stop();
    flyTimer.Stop();
    if (kind != CrossFade && kind != FlyOut)
        return;
    (kind == CrossFade ? fadeTimer : flyTimer).Start();
    // Has to happen before SetItem, which overwrites the current picture.
    previousImage = currentImage;
    // The kind is stored directly as the state, so CrossFade and FlyOut must keep the same values
    // as Fading and Flying.
    state = kind;
    SetItem(name);
}

// Changes the item without any transition. The picture and price are computed once here, so a
// later purchase or unlock shows only when the item is set again.
void RecipePhoto::SetItem(const std::wstring& name) {
    itemName = name;
    currentImage = RenderItemImage(name);
    UpdatePriceInfo(name);
}

void RecipePhoto::Update() {
    if (state == Fading)
        fadeTimer.Update();
    else if (state == Flying)
        flyTimer.Update();
}

void RecipePhoto::OnFadeDone() {
    state = Idle;
    fadeTimer.Stop();
}

void RecipePhoto::OnFlyDone() {
    state = Idle;
    flyTimer.Stop();
}

// A duration of zero or less counts as finished, which avoids a division by zero. The clamp
// absorbs a last tick that overshoots: 0.35 of 0.3 seconds gives 1.
float RecipePhoto::Progress(const ActionTimer& timer) {
    if (timer.GetDuration() <= 0)
        return 1.0f;
    return std::clamp(timer.GetTime() / timer.GetDuration(), 0.0f, 1.0f);
}

int RecipePhoto::FadeAlpha() const {
    return static_cast<int>(255.0f * Progress(fadeTimer));
}

Point RecipePhoto::FlyFramePosition() const {
    const float t = Progress(flyTimer);
    const float s = t <= 0.5f ? 2 * t : 2 * (1 - t);
    return Point(photoPos.x + static_cast<int>((flyPos.x - photoPos.x) * s),
                 photoPos.y + static_cast<int>((flyPos.y - photoPos.y) * s));
}

// The pictures swap just past half time, when the photo is at its farthest point.
bool RecipePhoto::FlyShowsNewPicture() const {
    return Progress(flyTimer) > 0.5f;
}

void RecipePhoto::Draw(Graphics* g) {
    if (state == Fading)
        DrawFade(g);
    else if (state == Flying)
        DrawFly(g);
    else
        DrawStatic(g);
}

void RecipePhoto::DrawStatic(Graphics* g) {
    if (frameImage)
        g->DrawImage(frameImage.get(), photoPos.x, photoPos.y);
    if (currentImage)
        g->DrawImage(currentImage.get(), photoPos.x + imageRect.x, photoPos.y + imageRect.y);
}

void RecipePhoto::DrawFade(Graphics* g) {
    // With either picture missing nothing is drawn, not even the frame, until the fade ends and
    // the still form takes over.
    if (!previousImage || !currentImage)
        return;
    // The caller's colorize mode is saved here and restored at the end; the colour itself is left
    // white.
    const bool colorize = g->GetColorizeImages();
    g->SetColorizeImages(true);
    g->SetColor(kWhite);
    if (frameImage)
        g->DrawImage(frameImage.get(), photoPos.x, photoPos.y);
    const int alpha = FadeAlpha();
    const int x = photoPos.x + imageRect.x;
    const int y = photoPos.y + imageRect.y;
    g->SetColor(Color(255, 255, 255, alpha));
    g->DrawImage(currentImage.get(), x, y);
    // The two strengths add up to 255: halfway through, the new picture has 127 and the old one
    // 128.
    g->SetColor(Color(255, 255, 255, 255 - alpha));
    g->DrawImage(previousImage.get(), x, y);
    g->SetColor(kWhite);
    g->SetColorizeImages(colorize);
}

void RecipePhoto::DrawFly(Graphics* g) {
    const Point at = FlyFramePosition();
    if (frameImage)
        g->DrawImage(frameImage.get(), at.x, at.y);
    const SharedImageRef& picture = FlyShowsNewPicture() ? currentImage : previousImage;
    if (picture)
        g->DrawImage(picture.get(), at.x + imageRect.x, at.y + imageRect.y);
}

SharedImageRef RecipePhoto::RenderItemImage(const std::wstring& name) {
    if (imageRect.width <= 0 || imageRect.height <= 0)
        return nullptr;
    FoodManager& foods = FoodManager::Instance();
    // Names that are not recipes are tried as equipment, which gives no picture for an unknown
    // name.
    const FoodRef& recipe = foods.FindRecipe(name);
    if (!recipe)
        return RenderEquipmentImage(name);
    SharedImageRef picture = NewBookPicture(imageRect.width, imageRect.height);
    if (!picture)
        return picture;
    Graphics g(picture.get());
    const RecipeRecord& record = foods.GetRecipeRecord(name);
    // Unlocking is inclusive: a recipe with unlock sublevel 12 shows at 12 and is a question mark
    // at 11. UpdatePriceInfo uses the same test, so picture and price agree on what is locked.
    const bool unlocked = record.food && players->GetCurrentSublevelId() >= record.unlockSublevel;
    if (!unlocked) {
        if (questionImage)
            g.DrawImage(questionImage.get(), questionPos.x, questionPos.y);
        return picture;
    }
    // A recipe that has a food of its own id looks like that food.
    const FoodRef& definition = foods.GetFoodDefinition(name);
    // Works on a clone, because the image state and position set below must not reach the shared
    // definition.
    FoodRef food = CloneFood(definition ? definition : recipe);
    if (!food)
        return picture;
    lastAnchor = definition ? exchangedFoodAnchor : foodAnchor;
    // Each addon carries its own image state, so the whole chain is set to cooked.
    for (Food* part = food.get(); part; part = part->GetAddon().get())
        part->SetImageState(Food::CookedImage);
    // Measuring at the origin makes the bounds pure offsets, which the next step subtracts to put
    // the bottom centre on the anchor. With anchor (60, 90) and bounds at (-5, -10) sized 40 by
    // 30, the food goes to (45, 70), so it spans x 40 to 80 and ends at y 90.
    food->SetPosition(0, 0, true);
    const Rect bounds = food->GetBoundsWithAddon();
    food->SetPosition(lastAnchor.x - bounds.width / 2 - bounds.x, lastAnchor.y - bounds.height - bounds.y,
                      true);
    food->Update();
    food->Draw(&g);
    return picture;
}

SharedImageRef RecipePhoto::RenderEquipmentImage(const std::wstring& name) {
    if (imageRect.width <= 0 || imageRect.height <= 0 || !EquipmentManager::Instance().FindTemplate(name))
        return nullptr;
    EquipmentRef equipment = EquipmentManager::Instance().CloneTemplate(name);
    SharedImageRef picture = NewBookPicture(imageRect.width, imageRect.height);
    if (!equipment || !picture)
        return picture;
    equipment->ResolveResources();
    // The anchor is the bottom centre: a piece 80 wide and 50 high on anchor (100, 120) is placed
    // at (60, 70).
    equipment->SetPosition(equipmentAnchor.x - equipment->GetWidth() / 2,
                           equipmentAnchor.y - equipment->GetHeight(), true);
    Graphics g(picture.get());
    equipment->DrawPlain(&g);
    return picture;
}

// Returns false with the price info untouched when the name is no equipment, which sends the
// caller on to the recipe lookup. Equipment is never locked, and it counts as owned when it stands
// on any spot of the player's screen equipment.
bool RecipePhoto::UpdateEquipmentPriceInfo(const std::wstring& name) {
    const EquipmentRef& equipment = EquipmentManager::Instance().FindTemplate(name);
    if (!equipment)
        return false;
    priceInfo.price = equipment->GetPrice();
    priceInfo.locked = false;
    std::vector<std::wstring> owned;
    for (const auto& [spot, id] : players->GetScreenEquipment())
        owned.push_back(id);
    priceInfo.owned = ContainsLowerCase(owned, name);
    return true;
}

void RecipePhoto::UpdatePriceInfo(const std::wstring& name) {
    if (UpdateEquipmentPriceInfo(name))
        return;
    FoodManager& foods = FoodManager::Instance();
    priceInfo.price = foods.GetRecipeShopPrice(name);
    priceInfo.owned = ContainsLowerCase(players->GetBoughtRecipes(), name);
    const RecipeRecord& record = foods.GetRecipeRecord(name);
    priceInfo.locked = !(record.food && players->GetCurrentSublevelId() >= record.unlockSublevel);
}

} // namespace Kit
