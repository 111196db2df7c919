#pragma once

#include "Game/Scene/ImageObject.h"
#include "Game/Scene/TimerCounter.h"

#include <cstdint>
#include <memory>

namespace Particles {
class ParticleSystem;
}

namespace Kit {

// The clock of a playing day: a face with a hand that turns once, anticlockwise
// from 0 down to -360 degrees, over the day's length. It slides down into place
// when started and turns in steps of 100 ms from then on (while it slides in
// too, so that it reads 0 when the day's time is up), bursts particles at
// the end-of-day warning and slides up out of view when stopped.
//
// Animation 0 is the face and animation 1 the hand, each drawn at its offset; the
// hand turns about the middle of its bottom edge. Set the images with
// AddAnimationWithOffset, then SetPosition with the point the clock's top edge
// rests on when shown.
//
// The screen: CustomClock(faceWidth, faceHeight, template 16), the two images,
// SetPosition; Start(seconds of the day) when not running; EmitWarning (with its
// sound and a ScaleManager pulse) 10 s before the end while running; Stop when
// the shop closes; Update every tick and Draw every frame.
class CustomClock : public ImageObject {
public:
    enum State : std::uint8_t { Hidden = 0, Appearing = 1, Running = 2, Leaving = 3 };

    // A clock of the face's size; with a template, its particle system is a copy
    // of it (not firing until the warning).
    CustomClock(int width, int height, const Particles::ParticleSystem* particleTemplate,
                const Rect& area = DesignArea());
    ~CustomClock() override;

    // Angle 0, not running, no steps left, step timer back to 100 ms; the state
    // stays (position, images and the like are untouched).
    void Reset() override;
    // (x, y) becomes the anchor and the clock is placed one face height above it,
    // ready to slide down; nothing while the face has no height.
    void SetPosition(int x, int y, bool resize) override;
    void Draw(Graphics* g) override;
    void Update() override;
    // The face at its offset and the hand turned by the angle, at the origin.
    virtual void DrawFace(Graphics* g);

    // Starts a day of that many seconds: seconds x 10 steps turn the hand once
    // and one more step ends the run. Below 1 second the clock stays stopped.
    void Start(int seconds);
    // Places the particle system at (x + 39, y + 54) of the clock and fires it.
    void EmitWarning();
    // A running clock slides up out of view, then hides; nothing otherwise.
    void Stop();

    bool IsRunning() const { return running; }
    State GetState() const { return state; }
    float GetAngle() const { return angle; }
    float GetAngleStep() const { return angleStep; }
    int GetStepsLeft() const { return stepsLeft; }
    int GetAnchorX() const { return anchorX; }
    int GetAnchorY() const { return anchorY; }
    // Set at the start of a day with a daily special (kept for the screen).
    void SetDailySpecial(bool on) { dailySpecial = on; }
    bool IsDailySpecial() const { return dailySpecial; }
    const Particles::ParticleSystem* GetParticles() const { return particles.get(); }

private:
    void StepHand();

    TimerCounter stepTimer;
    float angleStep = 0;
    int stepsLeft = 0;
    bool running = false;
    float angle = 0;
    State state = Hidden;
    int anchorX = 0;
    int anchorY = 0;
    bool dailySpecial = false;
    std::unique_ptr<Particles::ParticleSystem> particles;
};

} // namespace Kit
