/*
 * Draws a looping animation with a changing alpha at an offset from its owner. One timer picks the
 * frame and the other the alpha: LoadXml gives them their durations, LoadImage their cel counts,
 * and Start sets both going. Update then has to be called to advance them, and Draw shows nothing
 * unless the frame timer runs.
 */
#include "Game/Food/FoodSmoke.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Scene/ImageObject.h"
#include "Game/Scene/ImagePixels.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

FoodSmoke::FoodSmoke(const FoodSmoke& other) {
    CopyFrom(other);
}

FoodSmoke::~FoodSmoke() = default;

void FoodSmoke::Update() {
    animationTimer.Update();
    alphaTimer.Update();
}

int FoodSmoke::CurrentAlpha() {
    // A smoke without a fade time shows at once (the timer has no progress to give).
    if (alphaTimer.GetDuration() <= 0)
        return 255;
    // The cel is used directly as the alpha, which is why LoadImage gives this timer 255 cels.
    return alphaTimer.CurrentCel();
}

int FoodSmoke::CurrentFrame() {
    return animationTimer.CurrentCel();
}

void FoodSmoke::Draw(Graphics* g) {
    if (!g || !owner || !animationTimer.IsRunning())
        return;
    const bool colorize = g->GetColorizeImages();
    const Color color = g->GetColor();
    g->SetColorizeImages(true);
    // White is meant to vary only the picture's transparency; the caller's colour state is put
    // back at the end.
    g->SetColor(Color(255, 255, 255, CurrentAlpha()));
    const int x = SumToInt(owner->GetX(), position.x);
    const int y = SumToInt(owner->GetY(), position.y);
    if (SharedImageRef picture = image.lock())
        g->DrawImageCel(picture.get(), x, y, CurrentFrame());
    g->SetColor(color);
    g->SetColorizeImages(colorize);
}

bool FoodSmoke::LoadXml(const TiXmlElement* element) {
    if (!element)
        return true;
    if (const TiXmlElement* animation = element->FirstChildElement("Animation")) {
        float seconds = 0;
        // A missing or negative time keeps the earlier duration, while 0 is accepted.
        if (GetXmlFloatAttr(animation, "timeToAlpha", seconds) && seconds >= 0)
            alphaTimer.SetDuration(seconds);
        if (GetXmlFloatAttr(animation, "timeToAnimation", seconds) && seconds >= 0)
            animationTimer.SetDuration(seconds);
        GetXmlStringAttr(animation, "imageID", imageID);
    }
    if (const TiXmlElement* place = element->FirstChildElement("Position"))
        GetXmlPoint(place, position.x, position.y);
    return true;
}

void FoodSmoke::CopyFrom(const FoodSmoke& other) {
    if (&other == this)
        return;
    owner = other.owner;
    animationTimer = other.animationTimer;
    alphaTimer = other.alphaTimer;
    image = other.image;
    imageID = other.imageID;
    position = other.position;
    // The callbacks capture this, so they are bound after the timers are assigned; each copy has
    // to act on its own timers.
    BindCallbacks();
}

void FoodSmoke::BindCallbacks() {
    animationTimer.SetOnFinish([this] { RestartAnimation(); });
    alphaTimer.SetOnFinish([this] { OnFadeFinished(); });
}

void FoodSmoke::LoadImage() {
    SharedImageRef picture = SceneImages().GetImage(NarrowString(imageID));
    image = picture;
    alphaTimer.SetCelCount(255);
    if (picture && picture->celRows >= 0)
        animationTimer.SetCelCount(picture->celRows);
}

void FoodSmoke::Start() {
    Reset();
    animationTimer.Start();
    alphaTimer.Start();
}

void FoodSmoke::Reset() {
    animationTimer.Stop();
    alphaTimer.Stop();
}

bool FoodSmoke::FadeOut() {
    // Starts from the alpha reached so far, so a smoke only half faded in does not jump to full
    // first.
    alphaTimer.CountDownFromCurrent();
    return true;
}

bool FoodSmoke::IsFadingOut() const {
    // Running alone is not enough, because Start sets the same timer going.
    return alphaTimer.IsRunning() && alphaTimer.GetDirection() == ActionTimer::Down;
}

// Bound to the end of the frame timer's run, which is what makes the frames loop.
void FoodSmoke::RestartAnimation() {
    animationTimer.Stop();
    animationTimer.Start();
}

} // namespace Kit
