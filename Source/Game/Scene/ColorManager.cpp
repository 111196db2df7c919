/*
 * Keeps an object's colour and walks its alpha towards a goal, one alphaStep per period of
 * fadeTimer. The start calls only switch a flag and reset the timer; UpdateFade, called once a
 * tick, does the moving and clears the flag itself.
 */
#include "Game/Scene/ColorManager.h"

namespace Kit {

void ColorManager::SetColor(const Color& value) {
    color = value;
    targetAlpha = value.alpha;
}

void ColorManager::SetRGB(int r, int g, int b) {
    // The mask wraps and does not clamp: 256 becomes 0 and -1 becomes 255.
    color.red = r & 0xff;
    color.green = g & 0xff;
    color.blue = b & 0xff;
}

void ColorManager::SetRGBA(int r, int g, int b, int a) {
    SetRGB(r, g, b);
    color.alpha = a & 0xff;
    targetAlpha = color.alpha;
}

void ColorManager::SetAlpha(int a) {
    fadingIn = false;
    fadingOut = false;
    color.alpha = a & 0xff;
    targetAlpha = color.alpha;
}

void ColorManager::SetCurrentAlpha(int a) {
    // targetAlpha is left alone, so a running fade-in still ends at the earlier target.
    color.alpha = a & 0xff;
}

void ColorManager::StartFadeIn() {
    fadingIn = true;
    fadingOut = false;
    fadeTimer.Reset();
}

void ColorManager::StartFadeOut() {
    fadingOut = true;
    fadingIn = false;
    fadeTimer.Reset();
}

void ColorManager::SetFadeSpeed(bool keepStep, unsigned ms) {
    if (!keepStep)
        alphaStep = 51;
    if (ms > 9)
        fadeTimer.SetPeriodMs(ms);
}

void ColorManager::UpdateFade() {
    if (fadingIn) {
        // The end is noticed one call after the alpha got there, so the flag outlives the last
        // step by a tick.
        if (color.alpha >= targetAlpha) {
            fadingIn = false;
        } else if (fadeTimer.Tick()) {
            color.alpha += alphaStep;
            if (color.alpha > targetAlpha)
                color.alpha = targetAlpha;
        }
    } else if (fadingOut) {
        if (color.alpha < 1) {
            fadingOut = false;
        } else if (fadeTimer.Tick()) {
            color.alpha -= alphaStep;
            if (color.alpha < 0)
                color.alpha = 0;
        }
    }
}

} // namespace Kit
