/*
 * Runs the day's clock as a small state machine: Start queues the slide into place, Update moves
 * the state on and turns the hand by one step per timer tick, and Stop queues the slide out. The
 * flag running and the state are separate: running says that a day is being timed, while the state
 * decides what is drawn and how Update treats a movement. SetPosition has to come before Start,
 * since both slides aim at the anchor it stores.
 */
#include "Game/Screens/PowerUps/CustomClock.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Particles/ParticleSystem.h"

#include <algorithm>
#include <climits>

namespace Kit {
namespace {

constexpr unsigned kStepMs = 100;
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
// Slide-in: 6 px every 50 ms; slide-out: 4 px every 30 ms.
constexpr int kAppearStepMs = 50;
constexpr int kAppearSpeed = 6;
constexpr int kLeaveStepMs = 30;
constexpr int kLeaveSpeed = 4;
// Where the warning burst starts, from the clock's top-left corner.
constexpr int kWarningX = 39;
constexpr int kWarningY = 54;
// Start computes seconds * 10 + 1; at this cap of 214748364 seconds that is 2147483641, which
// still fits a 32-bit int.
constexpr int kLongestDaySeconds = (INT_MAX - 1) / 10;

} // namespace

CustomClock::CustomClock(int width, int height, const Particles::ParticleSystem* particleTemplate,
                         const Rect& area)
    : ImageObject(width, height, area) {
    stepTimer.SetPeriodMs(kStepMs);
    if (particleTemplate)
        particles = Particles::ParticleSystem::CopyOf(*particleTemplate);
}

CustomClock::~CustomClock() = default;

// Because the state is kept, a clock whose steps run out in place stays on view with its hand at
// 0.
void CustomClock::Reset() {
    angle = 0;
    running = false;
    angleStep = 0;
    stepsLeft = 0;
    stepTimer.SetPeriodMs(kStepMs);
}

void CustomClock::SetPosition(int x, int y, bool resize) {
    const int height = GetHeight();
    if (height < 1)
        return;
    anchorX = x;
    anchorY = y;
    // With y 20 and a height of 100 the clock waits at y -80.
    ImageObject::SetPosition(x, y - height, resize);
}

void CustomClock::Start(int seconds) {
    // Runs before the length is checked, so a call with 0 seconds also ends a run in progress.
    Reset();
    if (seconds < 1)
        return;
    // The day's length comes from data: keep its step count within the int range.
    seconds = std::min(seconds, kLongestDaySeconds);
    // A 60-second day gets 601 steps of 0.6 degrees: 600 make the full turn, and the extra one
    // ends the run even if rounding leaves the angle just short of -360.
    stepsLeft = seconds * 10 + 1;
    running = true;
    state = Appearing;
    angleStep = 360.0f / static_cast<float>(seconds * 10);
    ClearPathPoints();
    QueueWalkTo(anchorX, anchorY, 0, 0, kAppearStepMs, kAppearSpeed);
    // Already in place (started again while shown): nothing to slide, so the
    // hand starts at once instead of waiting for a movement that never ends.
    if (!IsMoving())
        state = Running;
}

void CustomClock::EmitWarning() {
    if (particles)
        particles->StartAt(static_cast<float>(GetX() + kWarningX), static_cast<float>(GetY() + kWarningY));
}

void CustomClock::Stop() {
    if (!running)
        return;
    if (particles)
        particles->Stop(false);
    // running stays true during the slide out, because Update handles Leaving only while it is
    // set; the Reset after the slide clears it. The hand stands still meanwhile.
    state = Leaving;
    ClearPathPoints();
    const int height = GetHeight();
    QueueWalkTo(anchorX, anchorY - height, 0, height, kLeaveStepMs, kLeaveSpeed);
    if (!IsMoving()) {
        state = Hidden;
        Reset();
    }
}

void CustomClock::StepHand() {
    --stepsLeft;
    if (angleStep <= 0) {
        Reset();
        return;
    }
    angle -= angleStep;
    if (angle <= -360.0f)
        angle = 0;
    if (stepsLeft == 0)
        Reset();
}

void CustomClock::Update() {
    if (state != Hidden) {
        ImageObject::Update();
        if (running) {
            switch (state) {
            case Appearing:
                if (TakeMoveFinished())
                    state = Running;
                // The hand counts the day from its start, also while the face
                // slides in: it reads 0 when the day's time is up.
                if (stepTimer.Tick())
                    StepHand();
                break;
            case Running:
                if (stepTimer.Tick())
                    StepHand();
                break;
            case Leaving:
                if (TakeMoveFinished()) {
                    state = Hidden;
                    Reset();
                }
                break;
            default:
                break;
            }
        } else if (angle > 0 || stepsLeft != 0) {
            Reset();
        }
    }
    // Outside the state test, so a burst keeps advancing while the clock is hidden, although Draw
    // then shows nothing.
    if (particles)
        particles->Update(0.01f);
}

void CustomClock::Draw(Graphics* g) {
    if (!g || state == Hidden)
        return;
    const float x = GetXF();
    const float y = GetYF();
    g->TranslateF(x, y);
    DrawFace(g);
    // The shift is undone before the particles are drawn, because EmitWarning already adds the
    // clock's position to theirs.
    g->TranslateF(-x, -y);
    if (particles)
        particles->Render(g);
}

void CustomClock::DrawFace(Graphics* g) {
    const auto& configs = GetAnimations();
    if (!configs.empty() && configs[0]->image)
        g->DrawImage(configs[0]->image.get(), configs[0]->offsetX, configs[0]->offsetY);
    if (configs.size() > 1 && configs[1]->image) {
        const ImageConfig& hand = *configs[1];
        const int w = hand.image->GetWidth();
        const int h = hand.image->GetHeight();
        const Rect whole(0, 0, w, h);
        g->DrawImageRotatedCore(hand.image.get(), static_cast<float>(hand.offsetX),
                                static_cast<float>(hand.offsetY), angle * kDegreesToRadians,
                                static_cast<float>(w) / 2.0f, static_cast<float>(h), &whole);
    }
}

} // namespace Kit
