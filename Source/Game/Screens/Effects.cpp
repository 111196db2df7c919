/*
 * Runs the short-lived visuals over a screen: a banner on a curve, a one-shot animation, a rising
 * money text and a particle trail behind the mouse. Each is driven by its Update, which moves it
 * on by one tick, and by its Draw, which shows the state that Update left. The two earning effects
 * queue themselves for removal on the active screen queue instead of deleting themselves, and a
 * handedOver flag keeps that to one request. The banner goes back to being invisible and can be
 * started again, while the trail stays and reacts to mouse, cursor and veil.
 */
#include "Game/Screens/Effects.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/WidgetFlags.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Scene/ActiveScreenQueue.h"
#include "Game/Screens/Screen.h"
#include "Game/Screens/ScreenServices.h"
#include "Particles/ParticleSystem.h"
#include "libCore/ShellServices.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace Kit {

namespace {

// Particle time per Update call: the particles advance by a fixed step, not by measured time, so
// their speed follows the tick rate.
constexpr float kEffectTickSeconds = 0.01f;

// One callback shared by all SimpleEffects. It is a function-local static, so it exists from its
// first use on, and it is empty until SetCashRefresh fills it; callers test it first.
SimpleEffect::CashRefresh& CashRefreshHook() {
    static SimpleEffect::CashRefresh refresh;
    return refresh;
}

// Without an active screen queue the request is dropped silently.
void QueueRemoval(const ImageObject* object) {
    if (ActiveScreenQueue* queue = GetActiveScreenQueue())
        queue->QueueRemoveObject(object);
}

} // namespace

// --- CustomEffect ----------------------------------------------------------------------

CustomEffect::CustomEffect() : ImageObject(DesignArea()) {
    SetUseTransform(true);
    // Qualified because virtual dispatch does not reach a derived class from a constructor.
    CustomEffect::Reset();
}

CustomEffect::~CustomEffect() = default;

void CustomEffect::SetParticles(std::unique_ptr<Particles::ParticleSystem> emitter) {
    particles = std::move(emitter);
}

// Puts the banner back into its idle state. Alpha 0 is what marks it as idle: Update and Draw both
// return at once on it. The flags started and soundPlayed are left alone here; Start clears them.
void CustomEffect::Reset() {
    phase = Flying;
    StopMoving();
    SetColor(Color(GetColor().red, GetColor().green, GetColor().blue, 255));
    SetAlpha(0);
    if (particles)
        particles->Stop(true);
}

void CustomEffect::Start(int x, int y) {
    Reset();
    started = false;
    soundPlayed = false;
    const int cx = TheScreenEnvironment().DisplayWidth() / 2 + x;
    const int cy = TheScreenEnvironment().DisplayHeight() / 2 + y;
    // Offsets from the start point, not from the previous point. In a 1024 x 768 window with x = 0
    // and y = 0 the curve begins at (512, 384), goes by (612, 384) and (512, 284), and ends at
    // (512, 434).
    const int offsets[][2] = {{0, 0},   {100, 0},  {0, -100}, {-100, 0}, {0, 200},
                              {200, 0}, {0, -100}, {-50, 0},  {0, 50}};
    std::vector<Vec2> points;
    for (const auto& offset : offsets) {
        float px = static_cast<float>(cx + offset[0]);
        float py = static_cast<float>(cy + offset[1]);
        // Without the transform the points move left and up by half the picture's size, so that
        // its middle follows the curve instead of its corner.
        if (!GetUseTransform()) {
            px -= static_cast<float>(GetWidth()) / 2;
            py -= static_cast<float>(GetHeight()) / 2;
        }
        points.emplace_back(px, py);
    }
    SetPositionF(points.front().x, points.front().y, true);
    StartSplinePath(points, 20, 20, false);
    if (particles) {
        particles->StartOnPath(3);
        particles->StartAt(GetXF(), GetYF());
    }
    timer.SetPeriodMs(20);
    timer.Reset();
    SetScale(startScale);
    StartFadeIn();
    // Has to come after Reset, which set alpha to 0: Update returns at alpha 0, so without this
    // first visible step the fade-in would never be advanced.
    SetCurrentAlpha(1);
}

void CustomEffect::Update() {
    if (GetAlpha() == 0)
        return;
    if (particles)
        particles->Update(kEffectTickSeconds);
    // Until the 20 ms timer set in Start ticks, the banner stays where it is; its particles are
    // already updated above.
    if (!started) {
        if (timer.Tick())
            started = true;
        return;
    }
    ImageObject::Update();
    switch (phase) {
    case Flying: {
        // Off the spline the progress counts as 1, which gives the end values. On it, scales 0 to
        // 1 and a turn of 360 degrees give scale 0.25 and 90 degrees at progress 0.25.
        const float progress = IsOnSpline() ? GetSplineProgress() : 1.0f;
        if (turnDegrees != 0)
            SetRotationDegrees(static_cast<int>(progress * static_cast<float>(turnDegrees)));
        SetScale(startScale + (endScale - startScale) * progress);
        if (particles)
            particles->MoveEmitter(GetXF(), GetYF(), false);
        // Both the flight and the fade-in must be over, whichever takes longer. The banner then
        // snaps to scale 1, no rotation and full alpha, whatever end scale and turn were set, and
        // the same timer is reused for the hold.
        if (!IsFadingIn() && !IsFadingOut() && !IsMoving()) {
            SetScale(1.0f);
            SetRotationDegrees(0);
            SetAlpha(255);
            phase = Holding;
            timer.SetPeriodMs(static_cast<unsigned>(holdMs));
            timer.Reset();
            if (!sound.empty() && !soundPlayed) {
                // The alias is widened char by char, which suits plain ASCII names.
                Sounds().PlaySound(std::wstring(sound.begin(), sound.end()), false, -1);
                soundPlayed = true;
            }
        }
        break;
    }
    case Holding:
        if (timer.Tick()) {
            StartFadeOut();
            phase = Fading;
        }
        break;
    case Fading:
        // Faded out: at alpha 0 no later tick would come this far.
        if ((!IsFadingIn() && !IsFadingOut()) || GetAlpha() == 0)
            Reset();
        break;
    }
}

void CustomEffect::Draw(Graphics* g) {
    if (GetAlpha() == 0)
        return;
    if (particles)
        particles->Render(g);
    ImageObject::Draw(g);
}

// --- SimpleEffect ------------------------------------------------------------------------

SimpleEffect::SimpleEffect(const ImageObject& prototype) : ImageObject(DesignArea()) {
    CopyStateFrom(prototype);
    Play(false, 0);
}

SimpleEffect::~SimpleEffect() = default;

void SimpleEffect::SetCashRefresh(CashRefresh refresh) {
    CashRefreshHook() = std::move(refresh);
}

// The position is just stored here and used by the next Start, so set the emitter before starting
// the effect.
void SimpleEffect::SetParticles(std::shared_ptr<Particles::ParticleSystem> emitter, int x, int y) {
    particles = std::move(emitter);
    particleX = x;
    particleY = y;
}

// The emitter is shared with the other effect, not cloned: starting or stopping it through one
// shows in both. Clearing handedOver lets this effect ask for its removal anew.
void SimpleEffect::CopyFrom(const SimpleEffect& other) {
    if (&other == this)
        return;
    CopyStateFrom(other);
    particles = other.particles;
    particleX = other.particleX;
    particleY = other.particleY;
    handedOver = false;
}

void SimpleEffect::Start() {
    finished = false;
    stopped = false;
    if (particles)
        particles->StartAt(static_cast<float>(particleX), static_cast<float>(particleY));
    ++runningSimpleEffects;
}

bool SimpleEffect::Finish() {
    finished = true;
    stopped = true;
    return true;
}

// A natural end takes two ticks. The first finds movement, animation and particles over and sets
// stopped; the next one enters the stopped branch, stops the emitter, queues the removal and
// refreshes the cash. The base class is updated first, so the end check sees this tick's movement.
void SimpleEffect::Update() {
    ImageObject::Update();
    if (finished)
        return;
    if (particles)
        particles->Update(kEffectTickSeconds);
    if (stopped) {
        // The effect may be updated again before the queue removes it; without this flag it would
        // be queued and the cash refreshed on each further tick.
        if (handedOver)
            return;
        handedOver = true;
        if (particles)
            particles->Stop(true);
        QueueRemoval(this);
        if (CashRefreshHook())
            CashRefreshHook()();
        return;
    }
    // An emitter with live particles holds the effect back even when its picture has come to rest.
    if (!IsMoving() && !IsAnimationPlaying() && (!particles || particles->GetAliveCount() == 0)) {
        stopped = true;
        --runningSimpleEffects;
    }
}

void SimpleEffect::Draw(Graphics* g) {
    ImageObject::Draw(g);
    if (particles)
        particles->Render(g);
}

// --- FlyingMoneyX --------------------------------------------------------------------------

FlyingMoneyX::FlyingMoneyX() : ImageObject(DesignArea()) {
    // The runtime's general generator: the sway of each text differs a little.
    swayAmplitude = 20 + std::rand() % 5;
}

FlyingMoneyX::~FlyingMoneyX() = default;

// Refusing zero and negative values keeps the division by lifetime in TextAlpha valid.
void FlyingMoneyX::SetLifetime(float value) {
    if (value > 0)
        lifetime = value;
}

// Keeps an own copy, because Draw combines these colour parts with the fading alpha from TextAlpha
// instead of the colour's own alpha.
void FlyingMoneyX::SetColor(const Color& value) {
    ImageObject::SetColor(value);
    textColor = value;
}

void FlyingMoneyX::Start() {
    if (lifetime == 0)
        return;
    t = 0;
    stopped = false;
    finished = false;
}

bool FlyingMoneyX::Finish() {
    t = 0;
    stopped = true;
    finished = true;
    return true;
}

void FlyingMoneyX::Update() {
    ImageObject::Update();
    if (stopped)
        return;
    // Time runs in steps of 0.1 per tick, so the default lifetime of 20 lasts about 200 ticks.
    t += 0.1f;
    if (t > lifetime)
        Finish();
    if (finished && !handedOver) {
        QueueRemoval(this);
        handedOver = true;
    }
}

// Derives the place from t alone; the object's own position stays the anchor. With the default
// speeds, amplitude 20, anchor (300, 200), a text 40 wide and a font 16 high, t = 1 gives a sway
// of about 14 and a rise of 6: x = 314 - 20 = 294, y = 194 - 16 = 178.
Point FlyingMoneyX::TextPlace() const {
    const int textWidth = font ? font->StringWidth(text) : 0;
    const int fontHeight = font ? font->GetHeight() : 0;
    const int x =
        static_cast<int>(std::sin(swayFrequency * t) * static_cast<float>(swayAmplitude) + GetXF()) -
        textWidth / 2;
    const int y = static_cast<int>(GetYF() - riseSpeed * t) - fontHeight;
    return Point(x, y);
}

// Falls in a straight line from 255 at t = 0: with lifetime 20, t = 5 gives 15 * 255 / 20 = 191.
int FlyingMoneyX::TextAlpha() const {
    return static_cast<int>((lifetime - t) * 255.0f / lifetime);
}

void FlyingMoneyX::Draw(Graphics* g) {
    // Without a font there is nothing to write.
    if (finished || !g || !font)
        return;
    const Point at = TextPlace();
    const int alpha = TextAlpha();
    g->SetFont(font);
    // A white copy one pixel to the right and down goes first, so that the coloured text lies over
    // it. White is set again at the end, so later drawing is not tinted by the text's colour or
    // alpha.
    g->SetColor(Color(255, 255, 255, alpha));
    DrawString(*g, text, at.x + 1, at.y + 1);
    g->SetColor(Color(textColor.red, textColor.green, textColor.blue, alpha));
    DrawString(*g, text, at.x, at.y);
    g->SetColor(Color(255, 255, 255, 255));
}

// --- MouseMoveEffect -----------------------------------------------------------------------

MouseMoveEffect::MouseMoveEffect(const Particles::ParticleSystem* prototype) {
    ScreenEnvironment& environment = TheScreenEnvironment();
    Resize(0, 0, environment.DisplayWidth(), environment.DisplayHeight());
    flagsRemove = WidgetFlagAllowMouse | WidgetFlagAllowFocus;
    zOrder = 7;
    // With no prototype, or with particles switched off now, no emitter is made, and Update and
    // Draw then return early for the life of the widget.
    if (prototype && Game().ParticlesEnabled()) {
        particles = Particles::ParticleSystem::CopyOf(*prototype);
        particles->SetUpdateRate(0);
    }
}

MouseMoveEffect::~MouseMoveEffect() = default;

// Drops the live particles at once and disables Update until Enable is called. The window is
// marked dirty a last time if particles were showing, since no later tick would wipe them off.
void MouseMoveEffect::Stop() {
    emitting = false;
    if (particles)
        particles->Stop(true);
    enabled = false;
    if (particlesShown)
        MarkDirtyFull();
    particlesShown = false;
}

void MouseMoveEffect::SetVeiled(bool on) {
    // Acts on the change alone, so the screen can call it on each update. Lifting the veil just
    // clears the flag; the next Update takes up the trail.
    if (on == veiled)
        return;
    veiled = on;
    if (!veiled || !particles)
        return;
    // The stars go with the veil's first step, not as they would fade out.
    emitting = false;
    particles->Stop(true);
    if (particlesShown)
        MarkDirtyFull();
    particlesShown = false;
}

void MouseMoveEffect::Update() {
    if (!enabled || !particles || !Game().ParticlesEnabled())
        return;
    if (veiled) {
        // The mouse moves on under the veil: where it rests when the veil lifts is
        // no movement.
        lastMouseX = manager ? manager->lastMouseX : lastMouseX;
        lastMouseY = manager ? manager->lastMouseY : lastMouseY;
        return;
    }
    if (TheScreenEnvironment().GetCursor() != kNoTrailCursor) {
        const int mx = manager ? manager->lastMouseX : lastMouseX;
        const int my = manager ? manager->lastMouseY : lastMouseY;
        // At rest the emitter stops with false, which lets the live particles fade out; the veil
        // and Stop pass true and drop them.
        if (mx == lastMouseX && my == lastMouseY) {
            if (emitting)
                particles->Stop(false);
            emitting = false;
        } else {
            lastMouseX = mx;
            lastMouseY = my;
            // The emitter sits a little right of and below the mouse position: a mouse at (100,
            // 100) emits at (118, 120). The first move after a rest starts the emitter there,
            // further moves shift it.
            const float ex = static_cast<float>(mx + 18);
            const float ey = static_cast<float>(my + 20);
            if (emitting)
                particles->MoveEmitter(ex, ey, false);
            else
                particles->StartAt(ex, ey);
            emitting = true;
        }
    } else {
        if (emitting)
            particles->Stop(false);
        emitting = false;
    }
    particles->Update(kEffectTickSeconds);
    // The trail is drawn over the screen: what lies below is drawn again with it
    // (marked whole), also on the tick the last particle dies.
    const bool shown = particles->GetAliveCount() > 0;
    // The previous tick's state counts too: when the last particle has died, one more full redraw
    // removes its picture.
    if (shown || particlesShown)
        MarkDirtyFull();
    particlesShown = shown;
}

void MouseMoveEffect::Draw(Graphics* g) {
    if (!g || !particles || !Game().ParticlesEnabled() ||
        TheScreenEnvironment().GetCursor() == kNoTrailCursor)
        return;
    // The trail belongs to the screen: a modal dialog above it (a question, the
    // save slots, the menu) is not drawn over. The particles go on moving.
    if (!veiled && (!manager || !manager->baseModalWidget))
        particles->Render(g);
    // In the reduced window the display draws no cursor: the trail draws it.
    ScreenEnvironment& environment = TheScreenEnvironment();
    if (environment.IsDesignSizeAvailable())
        return;
    if (Image* cursor = environment.DisplayCursorImage()) {
        // The cursor picture is placed with its corner 30 pixels left of and above the mouse
        // position.
        const int mx = manager ? manager->lastMouseX : lastMouseX;
        const int my = manager ? manager->lastMouseY : lastMouseY;
        g->DrawImage(cursor, mx - 30, my - 30);
    }
}

} // namespace Kit
