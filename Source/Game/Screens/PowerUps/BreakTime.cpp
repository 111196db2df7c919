/*
 * Draws a power-up as a stack of images and runs the timed break that one collected point buys.
 * AddPoint raises the count and redraws the stack; MouseDown passes a click to UseBreak, which
 * spends a point and sets the state and event flags. Update then tells the host about the start or
 * end of the break and counts its seconds down. The value drawn is points + 1, because the tray
 * takes animation 0.
 */
#include "Game/Screens/PowerUps/BreakTime.h"

#include "Framework/Geometry/Geometry.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Scene/CursorNumbers.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"

#include <algorithm>

namespace Kit {
namespace {

constexpr int kDefaultSize = 32;
constexpr int kBreakCursor = 12;

} // namespace

// --- ProgressPoints ----------------------------------------------------------------

ProgressPoints::ProgressPoints() : ImageObject(DesignArea()) {
    SetDrawMode(SceneDraw::Image | SceneDraw::RenderTarget);
}

ProgressPoints::~ProgressPoints() = default;

void ProgressPoints::Reset() {
    value = 0;
}

void ProgressPoints::SetValue(int newValue, bool rebuild) {
    value = newValue;
    if (rebuild)
        RebuildImage();
}

void ProgressPoints::RebuildImage() {
    // The image is made once and kept, so animations changed later are still drawn into a picture
    // of the size chosen at the first rebuild.
    if (!GetRenderTarget()) {
        MemoryImage* first = GetAnimationImage(0);
        SharedImageRef target = first ? NewSceneImage(first->GetWidth(), first->GetHeight())
                                      : NewSceneImage(kDefaultSize, kDefaultSize);
        if (!target)
            return;
        SetRenderTarget(target);
    }
    MemoryImage* target = GetRenderTarget().get();
    target->Clear();
    Graphics g(target);
    g.SetColor(Color(255, 255, 255, 255));
    // A full meter (value equal to the number of animations) draws every image.
    const int count = std::min(value, GetAnimationCount());
    // With value 3 and five animations this draws 0, 1 and 2, later ones over earlier ones; a
    // negative value draws none.
    for (int i = 0; i < count; ++i) {
        const ImageConfig& config = *GetAnimations()[static_cast<size_t>(i)];
        if (config.image)
            g.DrawImageStretched(config.image.get(), config.offsetX, config.offsetY,
                                 TruncToInt(static_cast<float>(config.image->GetWidth()) * config.scale),
                                 TruncToInt(static_cast<float>(config.image->GetHeight()) * config.scale));
    }
    target->BitsChanged();
    target->CommitBits();
}

// --- BreakTime ---------------------------------------------------------------------

BreakTime::BreakTime() {
    countdown.SetPeriodMs(1000);
    logo = MakeLogoEffect();
}

BreakTime::~BreakTime() = default;

// Points, remaining and the event flags are left alone. The value drops to 0 without a rebuild, so
// the picture drawn last stays.
void BreakTime::Reset() {
    ProgressPoints::Reset();
    if (active)
        StartPulse(false, 250, 1.2f, 0);
    active = false;
}

void BreakTime::Draw(Graphics* g) {
    ImageObject::Draw(g);
    if (logo)
        logo->Draw(g);
}

void BreakTime::Pulse() {
    StartPulse(true, 400, 1.05f, 1);
}

void BreakTime::FadeOutWhenEmpty() {
    if (points < 1)
        StartFadeOut();
}

void BreakTime::AddPoint() {
    if (points >= maximum)
        return;
    // True whenever the count leaves zero, so also after the last point was spent.
    if (points == 0)
        CommandListener::Instance().PostCommand(L"activate_tutorial(TutorialFirstTimeBreakTime)");
    Sounds().PlaySound(L"SOUND_BREAK_TIME_ADD");
    ++points;
    // Going from 2 to 3 points sets value 4: the tray and three symbols.
    SetValue(points + 1, true);
    if (GetAlpha() == 0)
        StartFadeIn();
    else
        Pulse();
}

bool BreakTime::MouseDown(int x, int y, int button, int clickCount) {
    if (remaining != 0 || points <= 0 || !ImageObject::MouseDown(x, y, button, clickCount))
        return false;
    Sounds().PlaySound(L"SOUND_BREAK_TIME_CLICK");
    UseBreak();
    if (host)
        host->SetCursor(kBreakCursor);
    return true;
}

bool BreakTime::HitTestIfHoverable(int x, int y) {
    const bool hit = ImageObject::HitTestIfHoverable(x, y);
    if (hit && host)
        host->SetCursor(kHandCursor);
    return hit;
}

void BreakTime::UseBreak() {
    if (points < 1)
        return;
    Pulse();
    --points;
    SetValue(points + 1, true);
    // Must come before active is set, which it would clear, and after the redraw, whose picture it
    // keeps.
    Reset();
    remaining = duration;
    active = true;
    beganEvent = true;
    // A click can arrive after the last second was counted but before Update reported the end.
    // Dropping that pending end means the host hears only of the new start.
    endedEvent = false;
    countdown.Reset();
    if (logo)
        logo->Start(0, 150);
}

void BreakTime::Update() {
    ImageObject::Update();
    if (beganEvent) {
        beganEvent = false;
        if (host)
            host->SetBreakForAll(true);
        Sounds().PlaySound(L"SOUND_BREAK_TIME");
    }
    if (endedEvent) {
        endedEvent = false;
        if (host)
            host->SetBreakForAll(false);
        Sounds().StopSound("SOUND_BREAK_TIME");
    }
    if (logo)
        logo->Update();
    // The logo test comes first so that Tick is not called while the logo shows.
    if (!IsLogoEffectActive() && remaining > 0 && countdown.Tick()) {
        --remaining;
        if (remaining == 0) {
            Reset();
            // The flag is tested further up, so the host hears of the end at the next Update.
            endedEvent = true;
            Pulse();
            FadeOutWhenEmpty();
        }
    }
    if (remaining == 0 && active) {
        Reset();
        FadeOutWhenEmpty();
    }
}

} // namespace Kit
