/*
 * Keeps the scaled rectangle in line with the base rectangle, scale and anchor, and runs a pulse
 * that varies the scale over time. ApplyScale writes the float and the integer rectangle together,
 * and the other methods call it after they change the scale. A pulse remembers the resting scale
 * in pulseSavedScale and returns to it when it ends.
 */
#include "Game/Scene/ScaleManager.h"

#include "Framework/Geometry/Geometry.h"

namespace Kit {

void ScaleManager::ApplyScale() {
    const float w = baseRect.width;
    const float h = baseRect.height;
    const float scaledW = w * scale;
    const float scaledH = h * scale;
    float x = baseRect.x;
    float y = baseRect.y;
    // SetAnchor only stores its value, so a new anchor shows at the next call of this method.
    switch (anchor) {
    case TopLeft:
        break;
    case TopRight:
        x = x - (scaledW - w);
        break;
    case Centre:
        // Base x 100, width 50 and scale 2 give x 75 here, and 50 when the right edge is held.
        x = x - (scaledW - w) / 2.0f;
        y = y - (scaledH - h) / 2.0f;
        break;
    case BottomLeft:
        y = y - (scaledH - h);
        break;
    case BottomRight:
        x = x - (scaledW - w);
        y = y - (scaledH - h);
        break;
    default:
        // An unknown anchor leaves the float rectangle as it is.
        scaledRectInt = {TruncToInt(scaledRect.x), TruncToInt(scaledRect.y), TruncToInt(scaledRect.width),
                         TruncToInt(scaledRect.height)};
        return;
    }
    scaledRect = {x, y, scaledW, scaledH};
    scaledRectInt = {TruncToInt(x), TruncToInt(y), TruncToInt(scaledW), TruncToInt(scaledH)};
}

void ScaleManager::SetBaseRect(const FloatRect& rect) {
    // Written as negations so that NaN is turned away too.
    if (!(rect.width > 0) || !(rect.height > 0))
        return;
    baseRect = rect;
    ApplyScale();
}

void ScaleManager::SetScale(float value) {
    // A pulse left running would overwrite the new scale at its next phase.
    if (pulseActive) {
        scale = pulseSavedScale;
        pulsePhase = 0;
        ApplyScale();
        pulseActive = false;
    }
    scale = value;
    ApplyScale();
}

void ScaleManager::StartPulse(bool on, int periodMs, float targetScale, std::uint8_t repeats) {
    // A period of 1000 ms gives four phases of 250 ms.
    if (on) {
        // A restarted pulse also restarts its phase timer, so a count left from a
        // longer period cannot skip past the new one.
        if (periodMs < 100)
            pulseTimer.SetPeriodTicks(2);
        else
            pulseTimer.SetPeriodMs(static_cast<unsigned>(periodMs / 4));
        // During a pulse the current scale may be an intermediate one, so the value saved first is
        // kept.
        if (!pulseActive)
            pulseSavedScale = scale;
        pulseActive = true;
        pulseTargetScale = targetScale;
        pulseRepeats = repeats;
    } else if (!pulseActive) {
        return;
    }
    pulsePhase = 0;
    scale = pulseSavedScale;
    ApplyScale();
    pulseActive = on;
}

void ScaleManager::UpdatePulse() {
    if (!pulseActive || !pulseTimer.Tick())
        return;
    if (pulsePhase == 3) {
        pulsePhase = 0;
        if (pulseRepeats != 0) {
            // Counted when phase 3 wraps to 0, so a count of 1 ends after one full pulse.
            --pulseRepeats;
            if (pulseRepeats == 0) {
                scale = pulseSavedScale;
                ApplyScale();
                pulseActive = false;
                return;
            }
        }
    } else {
        ++pulsePhase;
    }
    // From 1 to a target of 2 the phases 1, 2, 3 and 0 show 1.5, 2, 1.5 and 1.
    switch (pulsePhase) {
    case 1:
    case 3:
        scale = pulseSavedScale + (pulseTargetScale - pulseSavedScale) / 2.0f;
        break;
    case 2:
        scale = pulseTargetScale;
        break;
    default:
        scale = pulseSavedScale;
        break;
    }
    ApplyScale();
}

} // namespace Kit
