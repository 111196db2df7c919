#pragma once

#include "Game/Screens/Screen.h"
#include "Game/Screens/Town/MouseTrack.h"

namespace Kit {

// A test screen for mouse gestures: a click starts the gesture of
// "Data/Resources/Screens/MouseTracker/TrackExample.xml", which the mouse then has
// to follow within its time; a prompt says what to do.
class MouseTracker : public Screen {
public:
    static constexpr const char* kTrackFile = "Data/Resources/Screens/MouseTracker/TrackExample.xml";

    MouseTracker();
    ~MouseTracker() override;

    // Reads the track file and sets the completion callback.
    void StartScreen();
    void Update() override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;

    MouseTrack& Track() { return track; }
    // "Move through line" while a gesture is active, else "Click to start".
    const wchar_t* Prompt() const;

    // Switches the cursor's mouse trail (installed by the game).
    static void SetTrailSwitch(std::function<void(bool on)> callback);

private:
    MouseTrack track;
};

} // namespace Kit
