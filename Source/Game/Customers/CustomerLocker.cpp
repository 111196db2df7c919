/*
 * Drives a lock that is held by integer keys and shown as a picture that grows and fades in. The
 * first key locks and the release of the last one unlocks; both only turn the direction of one
 * timer, which Update advances. DrawAt reads that timer and derives both the zoom and the opacity
 * from its progress, so no separate animation state has to be kept in step. LoadElement fills a
 * template from XML, and CloneEffect makes further lockers from it through Assign.
 */
#include "Game/Customers/CustomerLocker.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>

namespace Kit {

std::shared_ptr<CustomerEffect> CustomerLocker::CloneEffect() const {
    auto copy = std::make_shared<CustomerLocker>();
    copy->Assign(*this);
    return copy;
}

void CustomerLocker::Assign(const CustomerLocker& other) {
    if (&other == this)
        return;
    // The copy starts without an owner, so AddKey and RemoveKey do nothing on it until one is set.
    SetOwner(std::weak_ptr<Customer>());
    lockTimer = other.lockTimer;
    // The copied timer would otherwise still carry the finish callback set on the source.
    lockTimer.SetOnFinish(nullptr);
    maxZoom = other.maxZoom;
    zoom = other.zoom;
    imageId = other.imageId;
    image = other.image;
    position = other.position;
    doubleBubblePosition = other.doubleBubblePosition;
    fpsPosition = other.fpsPosition;
    locked = other.locked;
    positionKind = other.positionKind;
}

void CustomerLocker::LoadImage() {
    image = imageId.empty() ? nullptr : SceneImages().GetImage(NarrowString(imageId));
}

void CustomerLocker::Update() {
    lockTimer.Update();
}

void CustomerLocker::Lock() {
    locked = true;
    // Counting goes on from the time reached, so locking halfway through the fade out grows the
    // picture from there without a jump.
    lockTimer.CountUpFromCurrent();
}

void CustomerLocker::Unlock() {
    locked = false;
    lockTimer.CountDownFromCurrent();
}

void CustomerLocker::AddKey(int key) {
    // A repeated key must not be stored twice, since RemoveKey erases one entry and the locker
    // would then stay locked.
    if (GetOwner() == nullptr || std::find(keys.begin(), keys.end(), key) != keys.end())
        return;
    keys.push_back(key);
    Lock();
}

void CustomerLocker::RemoveKey(int key) {
    if (GetOwner() == nullptr)
        return;
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end())
        return;
    keys.erase(found);
    if (keys.empty())
        Unlock();
}

void CustomerLocker::SetPositionKind(int kind) {
    if (kind == 0 || kind == 1)
        positionKind = kind;
}

float CustomerLocker::Progress(float time, float length, bool locked) {
    // Written as a negated comparison so that a NaN length also ends here and is never divided by.
    if (!(length > 0))
        return locked ? 1.0f : 0.0f;
    return std::clamp(time / length, 0.0f, 1.0f);
}

void CustomerLocker::DrawAt(Graphics* g, int x, int y) {
    if (!(lockTimer.IsRunning() || locked) || !image)
        return;
    const float progress = Progress(lockTimer.GetTime(), lockTimer.GetDuration(), locked);
    // With maxZoom 1 and a time of 0.25 over a length of 0.5, progress is 0.5: the zoom is 0.5 and
    // alpha is 127.
    zoom = maxZoom * progress;
    const int alpha = std::clamp(static_cast<int>(progress * 255.0f), 0, 255);
    if (alpha == 0)
        return;
    // The colour settings are shared by whatever draws next, so they are put back at the end.
    const Color savedColor = g->GetColor();
    const bool savedColorize = g->GetColorizeImages();
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, alpha));
    const int w = image->width;
    const int h = image->height;
    const int zoomedW = static_cast<int>(zoom * static_cast<float>(w));
    const int zoomedH = static_cast<int>(zoom * static_cast<float>(h));
    const Point& place = positionKind == 1 ? doubleBubblePosition : position;
    // The picture shrinks around its own centre: a width of 64 at zoom 0.5 is drawn 32 wide,
    // starting 32 - 16 = 16 to the right of the place.
    if (zoomedW > 0 && zoomedH > 0)
        g->DrawImageStretched(image.get(), place.x + w / 2 + x - zoomedW / 2,
                              place.y + h / 2 + y - zoomedH / 2, zoomedW, zoomedH);
    g->SetColor(savedColor);
    g->SetColorizeImages(savedColorize);
}

bool CustomerLocker::Load() {
    return LoadFile(L"Data/Resources/Customers/CustomerLocker.xml");
}

bool CustomerLocker::LoadFile(const std::wstring& path) {
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document))
        return false;
    return LoadElement(document.RootElement());
}

bool CustomerLocker::LoadElement(const TiXmlElement* root) {
    if (!root || std::string(root->Value()) != "CustomerLocker")
        return false;
    const TiXmlElement* animation = root->FirstChildElement("Animation");
    if (!animation)
        return false;
    imageId.clear();
    GetXmlStringAttr(animation, "imageID", imageId);
    position = Point();
    GetXmlIntAttr(animation, "x", position.x);
    GetXmlIntAttr(animation, "y", position.y);
    float seconds = 0;
    if (GetXmlFloatAttr(animation, "animationTime", seconds))
        lockTimer.SetDuration(seconds);
    float span = 1.0f;
    if (GetXmlFloatAttr(animation, "maxZoom", span) && span >= 0)
        maxZoom = span;
    // The single place is the fallback; the double one replaces it only when both of its
    // coordinates can be read.
    doubleBubblePosition = position;
    if (const TiXmlElement* place = root->FirstChildElement("DoubleBubbleAnimationPos")) {
        Point read;
        if (GetXmlIntAttr(place, "x", read.x) && GetXmlIntAttr(place, "y", read.y))
            doubleBubblePosition = read;
    }
    fpsPosition = Point();
    if (const TiXmlElement* place = root->FirstChildElement("FPSPosition")) {
        GetXmlIntAttr(place, "x", fpsPosition.x);
        GetXmlIntAttr(place, "y", fpsPosition.y);
    }
    LoadImage();
    return true;
}

} // namespace Kit
