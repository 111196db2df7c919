/*
 * Animates and draws one heart of a bubble as a small state machine. Appear and Disappear start a
 * transition, Update counts its time and settles it into Shown or Hidden, and Draw picks the
 * picture for the current state. Time is shared by both transitions and goes back to 0 at each
 * state change. Loading fills ids, offsets and lengths, while LoadImages turns the ids into
 * pictures, so it has to run after the ids change.
 */
#include "Game/Customers/Heart.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Bubble.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/ControlReaders.h"

#include <tinyxml.h>

namespace Kit {

namespace {

// An animation child ("AppearHeart", "DisappearHeart"): when it is there, its id
// and offset are taken (an absent attribute empties the id, zeroes the offset) and
// its length when given.
void ReadAnimation(const TiXmlElement* child, std::wstring& id, Point& offset, float& length) {
    // Without the child, the id, offset and length keep the values they had, so the defaults
    // survive.
    if (!child)
        return;
    id.clear();
    GetXmlStringAttr(child, "imageID", id);
    offset = Point();
    GetXmlIntAttr(child, "x", offset.x);
    GetXmlIntAttr(child, "y", offset.y);
    offset = ClampCoordinates(offset);
    GetXmlFloatAttr(child, "animationTime", length);
}

} // namespace

Heart::Heart() {
    LoadImages();
}

// The ids start empty because Assign overwrites them at once. LoadImages must come second: it
// replaces the pictures Assign copied with the ones the copied ids name.
Heart::Heart(const Heart& other) : normalImageId(), appearImageId(), disappearImageId() {
    Assign(other);
    LoadImages();
}

void Heart::Assign(const Heart& other) {
    if (&other == this)
        return;
    normalImage = other.normalImage;
    appearImage = other.appearImage;
    disappearImage = other.disappearImage;
    position = other.position;
    state = other.state;
    // The copy points at the same bubble as its source until SetOwner gives it another one.
    owner = other.owner;
    time = other.time;
    appearTime = other.appearTime;
    disappearTime = other.disappearTime;
    appearOffset = other.appearOffset;
    disappearOffset = other.disappearOffset;
    normalImageId = other.normalImageId;
    appearImageId = other.appearImageId;
    disappearImageId = other.disappearImageId;
}

void Heart::LoadImages() {
    normalImage = SceneImageOf(normalImageId);
    appearImage = SceneImageOf(appearImageId);
    disappearImage = SceneImageOf(disappearImageId);
}

bool Heart::Load(const TiXmlElement* element) {
    if (!element)
        return false;
    position = Point();
    GetXmlIntAttr(element, "x", position.x);
    GetXmlIntAttr(element, "y", position.y);
    // Positions from data stay within the coordinate range, so that drawing
    // arithmetic on them cannot overflow.
    position = ClampCoordinates(position);
    // A missing child keeps the present id, but a child without imageID leaves the id empty.
    if (const TiXmlElement* normal = element->FirstChildElement("NormalHeart")) {
        normalImageId.clear();
        GetXmlStringAttr(normal, "imageID", normalImageId);
    }
    ReadAnimation(element->FirstChildElement("AppearHeart"), appearImageId, appearOffset, appearTime);
    ReadAnimation(element->FirstChildElement("DisappearHeart"), disappearImageId, disappearOffset,
                  disappearTime);
    return true;
}

// The parameter is unsigned, so a negative number arrives as a huge one and is ignored too.
// Setting the state the heart already has still restarts its time.
void Heart::SetState(unsigned value) {
    if (value > Disappearing)
        return;
    state = static_cast<int>(value);
    time = 0;
}

void Heart::Appear() {
    // A heart that is just disappearing turns round here, but starts at the first cel of the other
    // strip, not at a matching point. Repeated calls do not restart a running animation.
    if (state != Shown && state != Appearing)
        SetState(Appearing);
}

void Heart::Disappear() {
    if (state != Hidden && state != Disappearing)
        SetState(Disappearing);
}

// Ids, pictures, state and elapsed time stay, so an animation already running goes on against the
// new length.
void Heart::CopyAnimation(const Heart& other) {
    appearTime = other.appearTime;
    disappearTime = other.disappearTime;
    appearOffset = other.appearOffset;
    disappearOffset = other.disappearOffset;
}

void Heart::Update() {
    if (state != Appearing && state != Disappearing)
        return;
    // A length of 1 takes about 100 ticks. With a length of 0 or less the first tick already ends
    // the animation.
    time += 0.01f;
    const float length = state == Appearing ? appearTime : disappearTime;
    if (time >= length)
        SetState(state == Appearing ? Shown : Hidden);
}

int Heart::AnimationCel(int rows, float time, float length) {
    // Written as a negation so that a NaN length is turned away as well, before the division.
    if (!(length > 0))
        return -1;
    // With 10 rows, time 0.25 and length 1 this is 2.5, cut to row 2.
    const int cel = static_cast<int>(static_cast<float>(rows) * time / length);
    // The animation ends when the time reaches its length, so only a time set from
    // outside could pass the last row.
    return cel < 0 ? 0 : (cel >= rows ? rows - 1 : cel);
}

Point Heart::BasePosition() const {
    // A heart without a bubble is drawn relative to the origin.
    if (!owner)
        return Point();
    return Point(static_cast<int>(owner->GetDrawX()), static_cast<int>(owner->GetDrawY()));
}

void Heart::Draw(Graphics* g) {
    switch (state) {
    case Shown:
        DrawNormal(g);
        break;
    case Appearing:
        DrawAnimation(g, appearImage.get(), appearTime, appearOffset);
        break;
    case Disappearing:
        DrawAnimation(g, disappearImage.get(), disappearTime, disappearOffset);
        break;
    // A hidden heart draws nothing.
    default:
        break;
    }
}

void Heart::DrawNormal(Graphics* g) {
    if (!normalImage)
        return;
    const Point base = BasePosition();
    g->DrawImage(normalImage.get(), base.x + position.x, base.y + position.y);
}

void Heart::DrawAnimation(Graphics* g, Image* image, float length, const Point& offset) {
    if (!image)
        return;
    const int cel = AnimationCel(image->celRows, time, length);
    if (cel < 0)
        return;
    const Point base = BasePosition();
    // The animation offset is added to the heart's own place: base 100, offset -5 and position 20
    // give x 115. The strip has its cels in column 0, so only the row changes.
    g->DrawImageCel(image, base.x + offset.x + position.x, base.y + offset.y + position.y, 0, cel);
}

HeartRow ReadHearts(const TiXmlElement* hearts) {
    HeartRow row;
    if (!hearts)
        return row;
    for (const TiXmlElement* child = hearts->FirstChildElement("Heart"); child;
         child = child->NextSiblingElement("Heart")) {
        auto heart = std::make_shared<Heart>();
        if (!heart->Load(child))
            break;
        row.push_back(heart);
    }
    return row;
}

Heart MakeEtalonHeart(const TiXmlElement* bubble) {
    Heart heart;
    // When the bubble has no such child, Load gets null and returns before touching anything, so
    // the heart keeps its defaults.
    if (bubble)
        heart.Load(bubble->FirstChildElement("EtalonHeart"));
    return heart;
}

} // namespace Kit
