#pragma once

#include "Framework/Graphics/Color.h"
#include "Framework/Widgets/Widget.h"
#include "Game/Scene/ImageObject.h"
#include "Game/Scene/TimerCounter.h"
#include "Game/Shell/TrailWidget.h"

#include <memory>
#include <string>

namespace Particles {
class ParticleSystem;
}

namespace Kit {

class Font;

// A logo or banner (goal reached, super goal, daily special) that flies in along a
// wobbling curve around the middle of the screen while it grows and may turn,
// holds 1.5 s at full size with its sound, then fades out. An emitter may trail
// it. Invisible and idle until Start, and again once faded out.
class CustomEffect : public ImageObject {
public:
    enum Phase : unsigned char { Flying = 0, Holding = 1, Fading = 2 };

    CustomEffect();
    ~CustomEffect() override;

    // From (x, y) relative to the middle of the window.
    void Start(int x, int y);
    void Reset() override;
    void Update() override;
    void Draw(Graphics* g) override;

    void SetSound(const std::string& alias) { sound = alias; }
    // The effect owns its emitter.
    void SetParticles(std::unique_ptr<Particles::ParticleSystem> emitter);
    Particles::ParticleSystem* GetParticles() const { return particles.get(); }
    void SetScales(float start, float end) {
        startScale = start;
        endScale = end;
    }
    void SetTurnDegrees(int degrees) { turnDegrees = degrees; }
    void SetHoldMs(int ms) { holdMs = ms; }
    Phase GetPhase() const { return phase; }

private:
    std::unique_ptr<Particles::ParticleSystem> particles;
    float startScale = 0.0f;
    float endScale = 1.0f;
    int turnDegrees = 0;
    int holdMs = 1500;
    TimerCounter timer;
    bool started = false;
    Phase phase = Flying;
    std::string sound;
    bool soundPlayed = false;
};

// A one-shot animation copied from a scene object (coins flying up when money is
// earned): it hands itself to the running screen for removal once its animation,
// its movement and its particles are over, and makes the screen refresh its cash.
class SimpleEffect : public ImageObject {
public:
    // The screen's side of an ended effect: its cash changed and is shown again.
    using CashRefresh = std::function<void()>;

    explicit SimpleEffect(const ImageObject& prototype);
    ~SimpleEffect() override;

    virtual void CopyFrom(const SimpleEffect& other);
    virtual void Start();
    virtual bool Finish();
    virtual void SetFinished(bool on) { finished = on; }
    virtual bool IsFinished() const { return finished; }
    virtual bool IsStopped() const { return stopped; }
    void Update() override;
    void Draw(Graphics* g) override;

    void SetParticles(std::shared_ptr<Particles::ParticleSystem> emitter, int x, int y);
    static void SetCashRefresh(CashRefresh refresh);

private:
    std::shared_ptr<Particles::ParticleSystem> particles;
    int particleX = 0;
    int particleY = 0;
    bool finished = false;
    bool stopped = false;
    bool handedOver = false;
};

// A money text (such as +25) that rises, sways left and right and fades out over
// two seconds, then hands itself to the running screen for removal.
class FlyingMoneyX : public ImageObject {
public:
    FlyingMoneyX();
    ~FlyingMoneyX() override;

    virtual void SetFont(Font* value) { font = value; }
    virtual void SetSwayAmplitude(int value) { swayAmplitude = value; }
    // Ignored when not positive.
    virtual void SetLifetime(float value);
    virtual void Start();
    virtual bool Finish();
    virtual void SetStopped(bool on) { stopped = on; }
    virtual bool IsStopped() const { return stopped; }
    virtual bool IsFinished() const { return finished; }
    virtual void SetText(const std::wstring& value) { text = value; }
    const std::wstring& GetText() const { return text; }
    virtual void SetSwayFrequency(float value) { swayFrequency = value; }
    virtual void SetRiseSpeed(float value) { riseSpeed = value; }
    // The colour is the text's colour.
    void SetColor(const Color& value) override;
    void Update() override;
    void Draw(Graphics* g) override;

    float GetTime() const { return t; }
    float GetLifetime() const { return lifetime; }
    const Color& GetTextColor() const { return textColor; }
    // Where and how opaque the text is drawn now.
    Point TextPlace() const;
    int TextAlpha() const;

private:
    Font* font = nullptr;
    Color textColor{0, 0, 0, 255};
    int swayAmplitude = 20;
    float lifetime = 20.0f;
    float t = 0;
    bool stopped = true;
    bool finished = true;
    std::wstring text;
    float swayFrequency = 0.785f;
    float riseSpeed = 6.0f;
    bool handedOver = false;
};

// A full-window widget that trails particles behind the mouse while it moves (not
// while cursor 11 shows); existing particles fade out when the mouse rests. They
// are not drawn while a modal dialog is shown, so that no trail crosses it. Under a
// dialog's dimming veil (SetVeiled, told by the screen's update) it stops and its
// particles go at once: the veil fades in before its dialog is shown. In the
// reduced window (no 1024 x 768 display) it also draws the cursor picture.
class MouseMoveEffect : public TrailWidget {
public:
    // The cursor during which no trail is drawn.
    static constexpr int kNoTrailCursor = 11;

    // A copy of the prototype is the emitter; null makes an effect that does
    // nothing.
    explicit MouseMoveEffect(const Particles::ParticleSystem* prototype);
    ~MouseMoveEffect() override;

    void Stop() override;
    void Enable() override { enabled = true; }
    void SetVeiled(bool on) override;
    bool IsEnabled() const { return enabled; }
    bool IsVeiled() const { return veiled; }
    bool IsEmitting() const { return emitting; }
    Particles::ParticleSystem* GetParticles() const { return particles.get(); }

    void Update() override;
    void Draw(Graphics* g) override;

private:
    std::unique_ptr<Particles::ParticleSystem> particles;
    int lastMouseX = -1;
    int lastMouseY = -1;
    bool enabled = true;
    bool emitting = false;
    bool veiled = false;
    bool particlesShown = false; // particles were alive after the last tick
};

} // namespace Kit
