#pragma once

class TiXmlElement;

namespace Kit {

class ActionTimer;
class Bubble;

// Tints an order bubble in its blink colour while a behaviour's countdown runs,
// slowly at first and faster towards the end: the flashing speed goes from minFreq
// at the start of the countdown to maxFreq at its end, and one flash cycle (tinted
// the first half, white the second) lasts dev / speed seconds. It only reads the
// countdown (not owned); a lit blinker finishes its half cycle once the countdown
// stops. The bubble owns its blinker and updates it once per tick.
class UniqueDataBlinker {
public:
    explicit UniqueDataBlinker(Bubble* bubble = nullptr) : bubble(bubble) {}
    // Copies the speeds, the phase and the lit flag; not the bubble or the timer.
    UniqueDataBlinker(const UniqueDataBlinker& other) { Assign(other); }
    UniqueDataBlinker& operator=(const UniqueDataBlinker& other) {
        Assign(other);
        return *this;
    }
    virtual ~UniqueDataBlinker() = default;

    void Assign(const UniqueDataBlinker& other);
    void SetBubble(Bubble* value) { bubble = value; }
    // The countdown to show; it must outlive its showing (ClearTimer).
    void SetTimer(const ActionTimer* countdown) { timer = countdown; }
    // No countdown; the tint stays as it is.
    void ClearTimer() { timer = nullptr; }
    void Update();
    // "BlinkData" of the element: "minFreq", "maxFreq", "dev" (absent ones kept);
    // false without the element or its child.
    bool Load(const TiXmlElement* element);
    bool IsLit() const { return lit; }
    void ResetPhase() { phase = 0; }
    float GetPhase() const { return phase; }

    float minFreq = 1.0f;
    float maxFreq = 5.0f;
    float dev = 2.0f;

private:
    void Tint(bool on);

    Bubble* bubble = nullptr;
    const ActionTimer* timer = nullptr;
    bool lit = false;
    float phase = 0;
};

} // namespace Kit
