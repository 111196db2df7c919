#pragma once

#include "Framework/Graphics/Color.h"
#include "Game/Scene/TimerCounter.h"

#include <cstdint>

namespace Kit {

// Colour and alpha of a scene object, with fade-in and fade-out: one alpha step
// per fade period (by default 51 every 5 ticks, 250 ms from 0 to 255).
class ColorManager {
public:
    virtual ~ColorManager() = default;

    // Takes the channels as they are; the alpha also becomes the fade-in target.
    virtual void SetColor(const Color& value);
    // The next four keep the low 8 bits of each value.
    virtual void SetRGB(int r, int g, int b);
    virtual void SetRGBA(int r, int g, int b, int a);
    // Stops both fades.
    virtual void SetAlpha(int a);
    // A running fade goes on from the new alpha.
    virtual void SetCurrentAlpha(int a);
    virtual void StartFadeIn();
    virtual void StartFadeOut();

    std::uint8_t GetAlpha() const { return static_cast<std::uint8_t>(color.alpha); }
    const Color& GetColor() const { return color; }
    int GetTargetAlpha() const { return targetAlpha; }
    bool IsFadingIn() const { return fadingIn; }
    bool IsFadingOut() const { return fadingOut; }
    int GetAlphaStep() const { return alphaStep; }
    int GetFadePeriod() const { return fadeTimer.GetPeriod(); }

    // Without keepStep the step goes back to 51; a time above 9 ms sets the fade
    // period (whole ticks, rounded down).
    void SetFadeSpeed(bool keepStep, unsigned ms);
    void SetAlphaStep(int step) { alphaStep = step; }
    // One tick of a running fade.
    void UpdateFade();

protected:
    Color color{255, 255, 255, 255};
    int targetAlpha = 255;
    bool fadingIn = false;
    bool fadingOut = false;
    TimerCounter fadeTimer = MakeFadeTimer();
    int alphaStep = 51;

private:
    static TimerCounter MakeFadeTimer() {
        TimerCounter timer;
        timer.SetPeriodTicks(5);
        return timer;
    }
};

} // namespace Kit
