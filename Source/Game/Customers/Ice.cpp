/*
 * Freezes a customer under a fading picture and lets it melt again, all on one timer whose time
 * over duration is the opacity. Freeze counts up; its finish, OnFrozen, shows the stars and starts
 * the melt through Unfreeze, which counts down to OnMelted, where the customer is released. Every
 * change of direction also swaps the timer's finish callback, so the two must stay in step.
 * Loading reads only ids and numbers, and Assign looks the pictures up for each copy.
 */
#include "Game/Customers/Ice.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Customer.h"
#include "Game/Scene/ImageObject.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>

namespace Kit {

namespace {
constexpr int kStarFps = 12;
}

std::shared_ptr<CustomerEffect> Ice::CloneEffect() const {
    auto copy = std::make_shared<Ice>();
    copy->Assign(*this);
    return copy;
}

void Ice::Assign(const Ice& other) {
    if (&other == this)
        return;
    frozen = other.frozen;
    starsShown = other.starsShown;
    timeToFreazing = other.timeToFreazing;
    timeToUnfreeze = other.timeToUnfreeze;
    fadeTimer = other.fadeTimer;
    imageId = other.imageId;
    x = other.x;
    y = other.y;
    offset = other.offset;
    stars.clear();
    // The star objects are not shared: each copy plays its own, so the slot is copied with a null
    // object for LoadImages to fill.
    for (const Star& star : other.stars)
        stars.push_back(Star{star.imageId, star.sequence, star.offset, nullptr});
    // The copied timer still carries callbacks that capture the source ice, so they are bound
    // again to this one.
    BindCallbacks();
    LoadImages();
}

void Ice::BindCallbacks() {
    // The finish callback says where the fade is going; it is bound to this ice.
    if (!fadeTimer.IsRunning())
        fadeTimer.SetOnFinish(nullptr);
    else if (fadeTimer.GetDirection() == ActionTimer::Up)
        fadeTimer.SetOnFinish([this] { OnFrozen(); });
    else
        fadeTimer.SetOnFinish([this] { OnMelted(); });
}

// --- The file ---------------------------------------------------------------------

bool Ice::LoadDefault() {
    return LoadFile(kDefaultFile);
}

bool Ice::LoadFile(const std::wstring& path) {
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document))
        return false;
    // The root element belongs to the local document and dies with it, so LoadElement copies out
    // whatever it keeps.
    return LoadElement(document.RootElement());
}

bool Ice::LoadElement(const TiXmlElement* root) {
    if (!root || std::string(root->Value()) != "Ice")
        return false;
    GetXmlFloatAttr(root, "timeToUnfreaze", timeToUnfreeze);
    // The timer is given a new length only when the attribute is there; timeToUnfreeze reaches it
    // later, in Unfreeze.
    if (GetXmlFloatAttr(root, "timeToFreazing", timeToFreazing))
        fadeTimer.SetDuration(timeToFreazing);
    imageId.clear();
    GetXmlStringAttr(root, "imageID", imageId);
    offset = Point();
    GetXmlIntAttr(root, "x", offset.x);
    GetXmlIntAttr(root, "y", offset.y);
    LoadStars(root);
    // The pictures are looked up by each customer's copy: a template read once
    // holds none, so that it never outlives the display its pictures belong to.
    return true;
}

bool Ice::LoadStars(const TiXmlElement* root) {
    stars.clear();
    const TiXmlElement* list = root ? root->FirstChildElement("IceStars") : nullptr;
    // An ice without a star list is valid: LoadElement ignores this result and the ice simply has
    // no stars.
    if (!list)
        return false;
    for (const TiXmlElement* item = list->FirstChildElement("Star"); item;
         item = item->NextSiblingElement("Star")) {
        Star star;
        GetXmlIntAttr(item, "x", star.offset.x);
        GetXmlIntAttr(item, "y", star.offset.y);
        GetXmlStringAttr(item, "imageID", star.imageId);
        GetXmlStringAttr(item, "sequence", star.sequence);
        stars.push_back(std::move(star));
    }
    return true;
}

void Ice::LoadImages() {
    for (Star& star : stars) {
        star.object.reset();
        const SharedImageRef image =
            star.imageId.empty() ? nullptr : SceneImages().GetImage(NarrowString(star.imageId));
        if (!image)
            continue;
        auto object = std::make_shared<ImageObject>();
        // The object is stored only if its sequence was accepted; otherwise the slot stays null,
        // and updating and drawing pass over it.
        if (object->AddAnimationText(image, NarrowString(star.sequence).c_str(), kStarFps))
            star.object = std::move(object);
    }
    iceImage = imageId.empty() ? nullptr : SceneImages().GetImage(NarrowString(imageId));
}

// --- Freezing and melting ---------------------------------------------------------

void Ice::Freeze() {
    // Set before the fade has begun, so the customer is held from this moment, even while the
    // picture is still invisible.
    frozen = true;
    fadeTimer.SetOnFinish([this] { OnFrozen(); });
    fadeTimer.CountUpFromCurrent();
}

void Ice::OnFrozen() {
    starsShown = true;
    Unfreeze(false);
}

void Ice::Unfreeze(bool fromCurrent) {
    fadeTimer.SetOnFinish([this] { OnMelted(); });
    if (fromCurrent) {
        // Time and length must be read before SetDuration changes them. Keeping their ratio keeps
        // the opacity from jumping: time 3 of 4 is 0.75, and with timeToFreazing 2 the time
        // becomes 1.5, alpha 191 before and after.
        const float time = fadeTimer.GetTime();
        const float length = fadeTimer.GetDuration();
        fadeTimer.SetDuration(timeToFreazing);
        // A fade of no length stands at its end.
        const float part = length > 0 ? time / length : 1.0f;
        fadeTimer.SetTime(std::clamp(part * timeToFreazing, 0.0f, fadeTimer.GetDuration()));
    } else {
        // The duration goes first, since the time is then set to it: the melt starts at full
        // opacity.
        fadeTimer.SetDuration(timeToUnfreeze);
        fadeTimer.SetTime(fadeTimer.GetDuration());
    }
    fadeTimer.CountDownFromCurrent();
}

void Ice::OnMelted() {
    // Stars and hold end before the owner is told, so by the time UnlockLocker runs HoldsCustomer
    // already returns false.
    starsShown = false;
    frozen = false;
    fadeTimer.SetOnFinish(nullptr);
    if (const std::shared_ptr<Customer> owner = GetOwner())
        owner->UnlockLocker();
}

// --- Place, update and drawing ----------------------------------------------------

void Ice::SetPosition(int left, int top) {
    x = left;
    y = top;
}

void Ice::UpdatePosition() {
    // Without an ice picture there is no size to place by, so the stars are not moved either.
    if (!iceImage)
        return;
    // The customer stands with its bottom centre on its spot.
    if (const std::shared_ptr<Customer> owner = GetOwner()) {
        // A customer at x 100 and 80 wide has its spot at 140; a picture 100 wide with offset 0
        // then starts at x 90. The stars follow below, as they are placed from this corner.
        const int spotX = owner->GetX() + owner->GetWidth() / 2;
        const int spotY = owner->GetY() + owner->GetHeight();
        x = spotX + offset.x - iceImage->width / 2;
        y = spotY + offset.y - iceImage->height;
    }
    for (const Star& star : stars)
        if (star.object)
            star.object->SetPosition(x + star.offset.x, y + star.offset.y, true);
}

void Ice::Update() {
    // The timer goes first: if the freeze completes in this tick, OnFrozen shows the stars and
    // they begin to play at once.
    fadeTimer.Update();
    UpdateStars();
}

void Ice::UpdateStars() {
    if (!starsShown)
        return;
    for (const Star& star : stars) {
        if (!star.object)
            continue;
        // A star whose animation has ended is started again, so it keeps twinkling as long as the
        // stars are shown.
        if (!star.object->IsAnimationPlaying()) {
            star.object->PauseAnimation();
            star.object->Play(false, 0);
        }
        star.object->Update();
    }
}

int Ice::GetAlpha() const {
    const float length = fadeTimer.GetDuration();
    if (!(length > 0))
        return 0;
    // Time 0.5 of 2 gives 63.75, cut to 63.
    return std::clamp(static_cast<int>(255.0f * fadeTimer.GetTime() / length), 0, 255);
}

void Ice::Draw(Graphics* g) {
    const int alpha = GetAlpha();
    if (!frozen || alpha == 0)
        return;
    // Colour and colorizing belong to the shared graphics and are put back at the end, or whatever
    // is drawn next would fade with the ice. The stars are drawn over the picture with the same
    // alpha.
    const Color savedColor = g->GetColor();
    const bool savedColorize = g->GetColorizeImages();
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, alpha));
    if (iceImage)
        g->DrawImage(iceImage.get(), x, y);
    DrawStars(g);
    g->SetColor(savedColor);
    g->SetColorizeImages(savedColorize);
}

void Ice::DrawStars(Graphics* g) {
    if (!starsShown)
        return;
    for (const Star& star : stars)
        if (star.object)
            star.object->Draw(g);
}

std::shared_ptr<ImageObject> Ice::GetStar(size_t slot) const {
    return slot < stars.size() ? stars[slot].object : nullptr;
}

} // namespace Kit
