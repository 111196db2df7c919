#pragma once

#include "Game/Scene/ImageObject.h"
#include "Game/Scene/TimerCounter.h"
#include "Game/Screens/PowerUps/PowerUpServices.h"

#include <memory>
#include <string>

class TiXmlDocument;

namespace Kit {

// An object that shows a number of its animation images stacked in its own
// image: animations 0 to value - 1, each at its offset and scale.
class ProgressPoints : public ImageObject {
public:
    ProgressPoints();
    ~ProgressPoints() override;

    // value 0 (the picture changes at the next rebuild).
    void Reset() override;
    void SetValue(int value, bool rebuild);
    int GetValue() const { return value; }
    // Draws the first `value` animations (all of them when value is larger) into
    // the object's image, made at animation 0's size (32 x 32 without one) the
    // first time.
    void RebuildImage();

protected:
    int value = 0;
};

// The stop-the-clock power-up: each report of a customer's hearts
// (`cutomer_hearts`) adds a point up to the maximum; a click spends one on a break
// of `duration` seconds, during which every customer is on a break. The countdown
// waits while the logo shows. Animation 0 is the background, animations 1 to
// maximum one symbol per point.
//
// A day sets the maximum and the duration (its `BreakTime` element); the playing
// screen then gives the power-up its look and place and shows it. With a maximum
// of 0 it collects nothing.
class BreakTime : public ProgressPoints {
public:
    BreakTime();
    ~BreakTime() override;

    // value 0; a running pulse stops; not active.
    void Reset() override;
    void Draw(Graphics* g) override;
    void Update() override;
    // Takes the click when no break runs, a point is there and the object takes
    // the press: a break begins and the cursor becomes 12.
    bool MouseDown(int x, int y, int button, int clickCount) override;
    // The base test; over the object the cursor becomes the hand (1).
    bool HitTestIfHoverable(int x, int y) override;

    // One point (the `cutomer_hearts` command), up to the maximum.
    void AddPoint();
    // Spends a point on a break.
    void UseBreak();
    bool IsLogoEffectActive() const { return logo && logo->IsVisible(); }

    // The look and place from a power-up file: the tray (animation 0), one point's
    // picture for each of `maximum` points (set the maximum first) and the logo.
    // Hidden until the first point. False, with a message, when the file does not
    // read or has no tray picture: the power-up is then left out.
    bool LoadConfig(const std::wstring& path);
    bool LoadConfigDocument(const TiXmlDocument& document, const std::wstring& name);

    void SetHost(BreakTimeHost* host) { this->host = host; }
    void SetMaximum(int points) { maximum = points; }
    void SetDuration(int seconds) { duration = seconds; }
    int GetPoints() const { return points; }
    int GetMaximum() const { return maximum; }
    int GetDuration() const { return duration; }
    int GetRemaining() const { return remaining; }
    bool IsActive() const { return active; }
    LogoEffect* GetLogoEffect() const { return logo.get(); }

private:
    void Pulse();
    void FadeOutWhenEmpty();

    bool active = false;
    int duration = 0;
    int maximum = 0;
    int points = 0;
    bool beganEvent = false;
    bool endedEvent = false;
    int remaining = 0;
    TimerCounter countdown;
    std::unique_ptr<LogoEffect> logo;
    BreakTimeHost* host = nullptr;
};

} // namespace Kit
