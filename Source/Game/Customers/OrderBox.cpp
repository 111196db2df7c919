/*
 * Packs a product in three stages: waiting, closing and idle. The template supplies image entries
 * and offsets, PutProduct picks the pictures by product name, and StartWait shows the product
 * until the wait timer calls Close, which swaps a food for its defined form and plays the lid.
 * Update then drops the active flag once the lid has stopped. PlaceProduct is the shared step that
 * keeps the product in position, and it does nothing until the box itself has been positioned.
 */
#include "Game/Customers/OrderBox.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Food/Food.h"
#include "Game/Food/FoodManager.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <cwchar>

namespace Kit {

namespace {

// At this rate a lid of 24 frames plays for two seconds.
constexpr int kBoxFps = 12;

// Runs of "0123456789-", each read as a decimal number.
std::vector<int> ReadSequence(const std::wstring& text) {
    // Any character other than a digit or a minus ends a run, so "0, 1, 2" gives 0, 1, 2. A minus
    // does not mean a range: "3-5" is one run and reads as 3. A run such as "-1" is dropped.
    std::vector<int> numbers;
    std::wstring run;
    auto flush = [&] {
        if (run.empty())
            return;
        const long value = std::wcstol(run.c_str(), nullptr, 10);
        // A cel before the first stands for none.
        if (value >= 0 && value <= 0x7fffffff)
            numbers.push_back(static_cast<int>(value));
        run.clear();
    };
    for (wchar_t c : text) {
        if ((c >= L'0' && c <= L'9') || c == L'-')
            run += c;
        else
            flush();
    }
    // The last number has no separator after it, so it would be lost without this call.
    flush();
    return numbers;
}

Point ReadBoxPoint(const TiXmlElement* root, const char* name) {
    Point p;
    if (const TiXmlElement* child = root->FirstChildElement(name)) {
        GetXmlIntAttr(child, "x", p.x);
        GetXmlIntAttr(child, "y", p.y);
    }
    return p;
}

} // namespace

Box::Box() : ImageObject(DesignArea()) {
    waitTimer.SetOnFinish([this] { Close(); });
}

// Delegates to the default constructor so that the base is set up first, then takes over the
// settings through Assign.
Box::Box(const Box& other) : Box() {
    Assign(other);
}

void Box::Assign(const Box& other) {
    if (&other == this)
        return;
    CopyStateFrom(other);
    anchorOffset = other.anchorOffset;
    owner = other.owner;
    product = other.product;
    productPosition = other.productPosition;
    exchangePosition = other.exchangePosition;
    backWallImage = other.backWallImage;
    backWallPosition = other.backWallPosition;
    hideProductFrame = other.hideProductFrame;
    active = other.active;
    backWallImageId = other.backWallImageId;
    animationImageId = other.animationImageId;
    entries = other.entries;
    waitTimer = other.waitTimer;
    // The end of the wait must close this box, not the one the timer was copied from.
    waitTimer.SetOnFinish([this] { Close(); });
    exchanged = other.exchanged;
    productName = other.productName;
    anchor = other.anchor;
    anchorSet = other.anchorSet;
    backWallFrom = other.backWallFrom;
}

void Box::SetOwner(const std::weak_ptr<Customer>& customer) {
    // Assign leaves the frame list out, so a copied box builds its animation from the copied
    // entries here, when it is handed to its customer.
    LoadAnimation();
    owner = customer;
}

bool Box::LoadTemplate(const std::wstring& path) {
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document))
        return false;
    return LoadTemplateElement(document.RootElement());
}

bool Box::LoadTemplateElement(const TiXmlElement* root) {
    if (!root || std::string(root->Value()) != "BoxTemplate")
        return false;
    // Set back to the default first, so that a second template lacking the attribute does not
    // inherit the earlier value. -1 means the product is never hidden.
    hideProductFrame = -1;
    GetXmlIntAttr(root, "hideProductFrame", hideProductFrame);
    backWallFrom = 0;
    GetXmlIntAttr(root, "drawBackWallFrom", backWallFrom);
    float wait = 0;
    // A missing or negative waitTime leaves the timer's present duration as it is.
    if (GetXmlFloatAttr(root, "waitTime", wait) && wait >= 0)
        waitTimer.SetDuration(wait);
    entries.clear();
    if (const TiXmlElement* images = root->FirstChildElement("Images"))
        for (const TiXmlElement* child = images->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            // The element's own name is the key that LoadAnimation looks up. An element without an
            // imageID is skipped, and of two with the same name the later one wins.
            Entry entry;
            if (!GetXmlStringAttr(child, "imageID", entry.imageId))
                continue;
            std::wstring seq;
            GetXmlStringAttr(child, "seq", seq);
            entry.frames = ReadSequence(seq);
            const std::wstring name = WidenCString(child->Value());
            if (name == L"BackWall")
                backWallImageId = entry.imageId;
            entries[name] = entry;
        }
    backWallPosition = ReadBoxPoint(root, "BackWallPosition");
    productPosition = ReadBoxPoint(root, "ProductPosition");
    exchangePosition = ReadBoxPoint(root, "ExchangePosition");
    return true;
}

const Box::Entry* Box::FindEntry(const std::wstring& name) const {
    const auto found = entries.find(name);
    return found == entries.end() ? nullptr : &found->second;
}

void Box::LoadAnimation() {
    ClearAnimations();
    frames.clear();
    // For a product named "Cake" this tries "Cake" and then "Animation", and below "CakeBackWall"
    // and then "BackWall". If neither is found the image id already held stays in use; the
    // built-in ids apply only to an empty one.
    const Entry* animation = FindEntry(productName);
    if (!animation)
        animation = FindEntry(L"Animation");
    if (animation) {
        animationImageId = animation->imageId;
        frames = animation->frames;
    }
    const Entry* wall = FindEntry(productName + L"BackWall");
    if (!wall)
        wall = FindEntry(L"BackWall");
    if (wall)
        backWallImageId = wall->imageId;
    if (animationImageId.empty())
        animationImageId = L"ID_IMAGE_BOX_ANIMATION";
    if (backWallImageId.empty())
        backWallImageId = L"ID_IMAGE_BOX_BACK";
    backWallImage = SceneImages().GetImage(NarrowString(backWallImageId));
    // An empty frame list plays the whole strip.
    AddAnimationFull(SceneImages().GetImage(NarrowString(animationImageId)), 0, 0, 1.0f, frames, kBoxFps);
    if (GetAnimationCount() > 0)
        SelectAnimation(0);
}

void Box::SetPositionF(float x, float y, bool resize) {
    ImageObject::SetPositionF(x, y, resize);
    // The offset uses the anchor held at this moment, so SetAnchor has to come before the move to
    // count. With the anchor at (200, 100), a move to (150.7, 90.2) truncates the position and
    // gives (50, 10).
    anchorOffset = Point(anchor.x - static_cast<int>(x), anchor.y - static_cast<int>(y));
    // It is the first move, not SetAnchor, that lets PlaceProduct start working.
    anchorSet = true;
    PlaceProduct();
}

void Box::SetAnchor(const Point& point) {
    anchor = point;
}

void Box::PutProduct(const ImageObjectRef& item, const std::wstring& name) {
    // Only a food is kept as the previous product; anything else is simply replaced, and an
    // earlier previous product then stays.
    if (std::dynamic_pointer_cast<Food>(product))
        previousProduct = product;
    product = item;
    // The name must be stored before LoadAnimation, which chooses the pictures by it.
    productName = name;
    LoadAnimation();
    exchanged = false;
    PlaceProduct();
}

bool Box::MoveFoodProduct(const ImageObjectRef& item) {
    // A food on its way into the box moves on; one standing still is put there.
    if (!std::dynamic_pointer_cast<Food>(item) || !item->IsMoving())
        return false;
    item->UpdateMovement();
    return true;
}

void Box::PlaceProduct() {
    if (!anchorSet || !product)
        return;
    const float baseX = GetXF() + static_cast<float>(productPosition.x);
    const float baseY = GetYF() + static_cast<float>(productPosition.y);
    // The exchange offset is added to the product offset. For a box at (100, 50) with offsets (10,
    // 20) and (3, -4), the product stands at (110, 70) before the exchange and at (113, 66) after
    // it.
    if (exchanged) {
        product->SetPositionF(baseX + static_cast<float>(exchangePosition.x),
                              baseY + static_cast<float>(exchangePosition.y), false);
        return;
    }
    if (!MoveFoodProduct(product))
        product->SetPositionF(baseX, baseY, false);
}

void Box::StartWait() {
    exchanged = false;
    active = true;
    waitTimer.Start();
    Stop();
    SetCel(0);
}

void Box::Close() {
    Stop();
    active = true;
    // Cleared so that the product is placed at its unexchanged spot first; ApplyExchange sets the
    // flag again if the food has a definition.
    exchanged = false;
    PlaceProduct();
    ApplyExchange();
    SetCel(0);
    Play();
    Sounds().PlaySound(L"SOUND_BOXIT", true, -1);
}

void Box::ApplyExchange() {
    const auto food = std::dynamic_pointer_cast<Food>(product);
    const FoodRef& definition = food ? FoodManager::Instance().GetFoodDefinition(productName) : NullFood();
    if (!food || !definition) {
        exchangePosition = productPosition;
        return;
    }
    // The same object is turned into the defined food, so whoever holds a reference to the product
    // sees the change. Its current animation index is then selected again on the new definition.
    food->CopyDefinitionFrom(*definition);
    food->SelectAnimation(food->GetAnimationIndex());
    food->Update();
    exchanged = true;
    PlaceProduct();
}

void Box::Update() {
    // Comes before the active test because the end of the wait calls Close, which activates the
    // box.
    waitTimer.Update();
    if (!active)
        return;
    ImageObject::Update();
    if (product)
        product->Update();
    // The lid is stopped during the wait, so the timer has to be checked too or the box would go
    // idle before closing.
    if (!IsAnimationPlaying() && !waitTimer.IsRunning())
        active = false;
}

bool Box::ShowsProductAt(int cel) const {
    // The upper bound is exclusive: with drawBackWallFrom 2 and hideProductFrame 5, the product
    // shows on cels 2, 3 and 4.
    return hideProductFrame == -1 || (cel >= backWallFrom && cel < hideProductFrame);
}

void Box::Draw(Graphics* g) {
    if (!active && !waitTimer.IsRunning())
        return;
    if (ShowsProductAt(GetCel())) {
        if (backWallImage)
            g->DrawImage(backWallImage.get(), GetX() + backWallPosition.x, GetY() + backWallPosition.y);
        if (product)
            product->Draw(g);
        if (previousProduct)
            previousProduct->Draw(g);
    }
    // During a wait of some length the lid is left out; otherwise it is drawn last, over the wall
    // and products.
    if (!(waitTimer.IsRunning() && waitTimer.GetDuration() > 0))
        ImageObject::Draw(g);
}

} // namespace Kit
