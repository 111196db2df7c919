/*
 * Drives the tint of an order bubble from the progress of a countdown. Each tick turns elapsed
 * time into a speed, adds it to a running phase, and recolours the bubble only when the phase
 * crosses between the halves of a cycle.
 */
#include "Game/Customers/BubbleBlinker.h"

#include "Game/Customers/Bubble.h"
#include "Game/Scene/ActionTimer.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <cmath>

namespace Kit {

void UniqueDataBlinker::Assign(const UniqueDataBlinker& other) {
    if (&other == this)
        return;
    minFreq = other.minFreq;
    maxFreq = other.maxFreq;
    lit = other.lit;
    phase = other.phase;
    dev = other.dev;
}

bool UniqueDataBlinker::Load(const TiXmlElement* element) {
    const TiXmlElement* data = element ? element->FirstChildElement("BlinkData") : nullptr;
    if (!data)
        return false;
    GetXmlFloatAttr(data, "minFreq", minFreq);
    GetXmlFloatAttr(data, "maxFreq", maxFreq);
    GetXmlFloatAttr(data, "dev", dev);
    return true;
}

void UniqueDataBlinker::Tint(bool on) {
    if (bubble)
        bubble->SetColor(on ? bubble->GetBlinkColor() : Color(255, 255, 255, 255));
}

void UniqueDataBlinker::Update() {
    if (!timer || !bubble)
        return;
    // A stopped countdown still gets through while the bubble is lit, so a flash ends at its half
    // cycle and isn't cut short.
    if (timer->IsRunning() || lit) {
        if (!(dev > 0))
            return;
        const float time = timer->GetTime();
        const float duration = timer->GetDuration();
        if (time != duration || lit) {
            // A countdown of no length has no progress: it stands at its start.
            const float progress = duration > 0 ? time / duration : 0.0f;
            const float speed = minFreq + progress * (maxFreq - minFreq);
            // With speeds 1 to 5 and dev 2, halfway through the countdown the speed is 3, so the
            // phase grows 0.03 a tick and a cycle takes about 67 ticks.
            phase += speed * 0.01f;
            float position = 0;
            if (phase > 0) {
                const float turns = phase / dev;
                position = dev * (turns - std::floor(turns));
            }
            const bool now = position < dev * 0.5f;
            if (now != lit) {
                lit = now;
                Tint(lit);
            }
            return;
        }
    }
    lit = false;
    Tint(false);
}

} // namespace Kit
