/*
 * Plays the animation that belongs to the heroine's current state. Load fills one record per
 * state, ResolveImages turns the records into animations in the same order, and ApplyState selects
 * one by the state's number, so the enum, the records and the animations must keep one order.
 * ResolveImages has to follow Load, or the object goes on with the animations it had.
 */
#include "Game/Equipment/MirelAnimation.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/Conversions.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

// A second read starts the offset, picture id and frames afresh, but keeps the earlier fps and
// scale where the element does not give them.
bool MirelStateAnimation::Read(const TiXmlElement* element) {
    if (!element)
        return false;
    x = 0;
    y = 0;
    GetXmlIntAttr(element, "x", x);
    GetXmlIntAttr(element, "y", y);
    animationId.clear();
    GetXmlStringAttr(element, "animationID", animationId);
    GetXmlIntAttr(element, "fps", fps);
    GetXmlFloatAttr(element, "scale", scale);
    frames.clear();
    GetXmlText(element, frames);
    return true;
}

bool MirelStateAnimation::AddTo(ImageObject& object) const {
    const SharedImageRef picture =
        animationId.empty() ? nullptr : SceneImages().GetImage(NarrowString(animationId));
    if (!picture) {
        object.AddAnimation(nullptr, "", fps);
        return false;
    }
    object.AddAnimationFull(picture, x, y, scale, ParseIntListW(frames), fps);
    return true;
}

MirelAnimation::MirelAnimation() = default;

MirelAnimation::MirelAnimation(const MirelAnimation& other) : ImageObject(DesignArea()) {
    CopyFrom(other);
}

MirelAnimation::~MirelAnimation() = default;

MirelAnimation::State MirelAnimation::StateFromText(const std::wstring& text) {
    // The position in this list is the value of the state, so it must follow the order of the
    // enum.
    static const wchar_t* const names[kStateCount] = {L"idle", L"working", L"calling", L"loosing"};
    const std::wstring lower = LowerCaseCopyW(text);
    for (unsigned i = 0; i < kStateCount; ++i)
        if (lower == names[i])
            return static_cast<State>(i);
    return NoState;
}

bool MirelAnimation::Load(const TiXmlElement* element) {
    const TiXmlElement* list = element ? element->FirstChildElement("MirelAnimation") : nullptr;
    if (!list)
        return false;
    for (const TiXmlElement* child = list->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const State which = StateFromText(WidenCString(child->Value()));
        // NoState is 4, one past the last record, and must not be used as an index.
        if (which != NoState)
            records[which].Read(child);
    }
    return true;
}

void MirelAnimation::ResolveImages() {
    // Without this a second call would add its animations behind the old ones, and state 0 would
    // still select the old first one.
    ClearAnimations();
    for (const MirelStateAnimation& record : records)
        record.AddTo(*this);
    ApplyState();
}

void MirelAnimation::SetState(unsigned newState) {
    if (newState >= kStateCount)
        return;
    state = static_cast<State>(newState);
    ApplyState();
}

void MirelAnimation::ApplyState() {
    Stop();
    SelectAnimation(static_cast<int>(state));
    Play(false, 0);
}

void MirelAnimation::CopyFrom(const MirelAnimation& other) {
    if (&other == this)
        return;
    CopyStateFrom(other);
    state = other.state;
    records = other.records;
}

void MirelAnimation::Update() {
    ImageObject::Update();
    // The repeating of idle, working and calling is done here, by starting the ended animation
    // again.
    if (!IsAnimationPlaying() && state != Loosing)
        ApplyState();
}

} // namespace Kit
