#pragma once

#include "Framework/Graphics/Color.h"
#include "Framework/Widgets/Widget.h"
#include "libCore/controls/FadeGUIRect.h"

#include <string>
#include <vector>

namespace Kit {

class GUIDialog;

// A full-window veil that darkens the screen while the game window is not the
// active window (or while its screen holds it dark) and lifts again when it is
// active: 0.8 s to the full veil of black at alpha 125, 0.01 s per tick. Done
// lightening, it goes behind every widget.
class ScreenFader : public Widget {
public:
    enum Direction : int { Darken = 0, Lighten = 1 };

    // The owner is redrawn with the veil; not owned, may be null.
    explicit ScreenFader(Widget* owner);

    // Ignored when not positive.
    virtual void SetDuration(float seconds);
    virtual float GetDuration() const { return duration; }
    // Only Darken or Lighten.
    virtual void Start(int direction);
    virtual void SetPaused(bool on) { paused = on; }
    virtual void Finish();
    virtual bool IsPaused() const { return paused; }
    virtual bool IsDone() const { return done; }
    // True unless lightening with a colour of no alpha (with the default colour:
    // always).
    virtual bool IsCovering() const;
    virtual void BringToFront();
    virtual void SendToBack();

    // Covers the whole window, then goes to the back.
    void AddedToManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;

    float GetProgress() const { return progress; }
    int GetDirection() const { return direction; }

    Color color{0, 0, 0, 125};
    // The owning screen keeps the veil while it leaves, even with the window active.
    bool holdDark = false;

protected:
    // The game window is the active window (the application's active flag; true
    // without an application).
    virtual bool IsApplicationActive() const;

private:
    Widget* owner;
    float progress = 0;
    float duration = 0.8f;
    bool paused = false;
    bool done = true;
    int direction = Darken;
    bool lastAppActive = true;
    bool lastHoldDark = false;
};

// Fades the rectangle "fade_rect" (a "GUIRECT" control) of a dialog to a dark veil
// and back, 5 colour steps per tick (alpha 0 to 100), showing the dialog for the
// fade and hiding it once clear again. Fade-ins nest: only the fade-out that matches
// the first fade-in lifts the veil, the others just post their commands. Commands
// that wait for a fade are posted when it completes, in the order they came.
// Without the dialog or its rectangle the timing and the commands work all the
// same and nothing is drawn. The screen updates it once per tick.
class GameFader : public FadeGUIRect {
public:
    explicit GameFader(const std::wstring& dialogName = L"GameFader");

    // Posts every waiting command, then: the veil or clear colour everywhere, the
    // dialog hidden once clear, no fade active.
    void JumpToEnd() override;
    virtual void Update() { Fader::Update(); }
    // Covers the screen; the command is posted now (runNow) or when the veil is
    // complete.
    virtual void FadeIn(const std::wstring& command, bool runNow);
    // Uncovers the screen and posts the command when clear; while fade-ins are
    // still nested, only posts the command at once.
    virtual void FadeOut(const std::wstring& command);

    bool IsActive() const { return active; }
    bool IsCovering() const { return covering; }
    int GetNesting() const { return nesting; }
    GUIDialog* GetDialog() const { return dialog; }
    Widget* GetRect() const { return rect; }

private:
    std::wstring dialogName;
    GUIDialog* dialog = nullptr;
    std::vector<std::wstring> pendingCommands;
    bool covering = false;
    ColorVector clearColor{0, 0, 0, 0};
    ColorVector veilColor{0, 0, 0, 100};
    bool active = false;
    int nesting = 0;
};

// The screen commands that wrap a command in a fade: "fadein_command(cmd)" covers
// and then posts cmd, "fadein_command_fast(cmd)" posts it at once and covers,
// "fadeout_command(cmd)" and "fadeout_command_fast(cmd)" uncover (or post at once
// while fades are nested). False for any other name.
bool RunFadeCommand(GameFader& fader, const std::wstring& name, const std::wstring& argumentText);

} // namespace Kit
