/*
 * Shows an equipment's work as a strip of cels driven by a timer. SetProduct takes the owner's
 * current work time and starts the timer, Update ticks it, and Draw turns its progress into a cel.
 * The timer's finish callback is bound to one bar, so each copy binds its own.
 */
#include "Game/Equipment/EqStatusbar.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/Offsets.h"
#include "Game/Equipment/TPSEquipment.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

EqStatusbar::EqStatusbar(TPSEquipment* owner) : owner(owner) {
    BindTimer();
    RefreshDuration();
}

// The owner stays null, so the copy draws nothing until AttachTo, even if the copied timer is
// running.
EqStatusbar::EqStatusbar(const EqStatusbar& other) {
    BindTimer();
    CopyFrom(other);
}

void EqStatusbar::BindTimer() {
    timer.SetOnFinish([this] { Stop(); });
}

void EqStatusbar::CopyFrom(const EqStatusbar& other) {
    if (&other == this)
        return;
    imageId = other.imageId;
    image = other.image;
    // The copied timer's finish callback stops the other bar: bind it to this one.
    timer = other.timer;
    BindTimer();
    offsetX = other.offsetX;
    offsetY = other.offsetY;
    productName = other.productName;
}

void EqStatusbar::AttachTo(TPSEquipment* equipment) {
    owner = equipment;
    RefreshDuration();
}

void EqStatusbar::RefreshDuration() {
    if (owner)
        timer.SetDuration(owner->GetWorkTime()); // a negative time is ignored
}

bool EqStatusbar::Load(const TiXmlElement* element) {
    if (!element)
        return false;
    GetXmlStringAttr(element, "imageID", imageId);
    offsetX = offsetY = 0;
    GetXmlIntAttr(element, "x", offsetX);
    GetXmlIntAttr(element, "y", offsetY);
    GetXmlStringAttr(element, "productName", productName);
    return true;
}

void EqStatusbar::ResolveImage() {
    const SharedImageRef found = SceneImages().GetImage(NarrowString(imageId));
    // Held weakly: the bar does not keep the picture alive, and Draw has to lock it each time.
    image = found;
    if (found && found->celRows >= 0)
        timer.SetCelCount(found->celRows);
}

// A bar for "cake" ignores "Sponge" but starts for "Cake"; an empty name on either side matches. A
// refused name leaves a running bar as it was.
void EqStatusbar::SetProduct(const std::wstring& name) {
    if (!name.empty() && !productName.empty() && LowerCaseCopyW(name) != LowerCaseCopyW(productName))
        return;
    // The work time may have changed since the last run, so it is fetched again before the start.
    RefreshDuration();
    timer.Start();
}

void EqStatusbar::Stop() {
    timer.Stop();
}

void EqStatusbar::Update() {
    timer.Update();
}

void EqStatusbar::Draw(Graphics* g) {
    if (!owner || !timer.IsRunning())
        return;
    const SharedImageRef picture = image.lock();
    if (!picture)
        return;
    // A zero duration gives cel 0; the last cel is only passed through rounding
    // at the very end, so a cel outside the strip is never drawn.
    const int cel = timer.CurrentCel();
    const int cels = picture->celRows * picture->celColumns;
    // Cels count from 0, so a strip of 8 has 0 to 7 and cel 8 is already outside.
    if (cel < 0 || cel >= cels)
        return;
    g->DrawImageCel(picture.get(), AddOffset(owner->GetX(), offsetX), AddOffset(owner->GetY(), offsetY), cel);
}

} // namespace Kit
