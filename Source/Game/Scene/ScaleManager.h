#pragma once

#include "Game/Scene/TimerCounter.h"

#include <cstdint>

namespace Kit {

struct FloatRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

struct IntRect4 {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Scale, anchor and scaled rectangle of a scene object, with a pulse that swells
// and shrinks it a number of times. A base of every scene object.
class ScaleManager {
public:
    enum Anchor { TopLeft = 0, TopRight = 1, Centre = 2, BottomLeft = 3, BottomRight = 4 };

    virtual ~ScaleManager() = default;

    // Recomputes the scaled rectangle from the base rectangle, scale and anchor.
    void ApplyScale();
    // Ignored for a width or height of 0 or less.
    void SetBaseRect(const FloatRect& rect);
    // Ends a running pulse (back to the saved scale) before taking the new scale.
    void SetScale(float value);
    void SetAnchor(int value) { anchor = value; }

    // Starts (on) or stops a pulse; periodMs is the time of one whole pulse of
    // four phases; repeats 0 pulses without end.
    void StartPulse(bool on, int periodMs, float targetScale, std::uint8_t repeats);
    // One tick of a running pulse.
    void UpdatePulse();

    float GetScale() const { return scale; }
    int GetAnchor() const { return anchor; }
    const FloatRect& GetScaledRect() const { return scaledRect; }
    const IntRect4& GetScaledRectInt() const { return scaledRectInt; }
    const FloatRect& GetBaseRect() const { return baseRect; }
    bool IsPulseActive() const { return pulseActive; }
    int GetPulsePhase() const { return pulsePhase; }
    int GetPulseRepeats() const { return pulseRepeats; }

protected:
    float scale = 1.0f;
    int anchor = Centre;
    FloatRect scaledRect;
    IntRect4 scaledRectInt;
    FloatRect baseRect;
    bool pulseActive = false;
    std::uint8_t pulseRepeats = 0;
    std::uint8_t pulsePhase = 0;
    TimerCounter pulseTimer;
    float pulseTargetScale = 0;
    float pulseSavedScale = 0;
};

} // namespace Kit
