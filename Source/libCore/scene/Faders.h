#pragma once

#include "Framework/Graphics/Color.h"
#include "Framework/Widgets/Widget.h"
#include "libCore/controls/FadeGUIRect.h"

#include <string>
#include <vector>

namespace Kit {

class AScene;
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
// fade and hiding it once clear again. Without the dialog or its rectangle the
// timing and the commands work all the same and nothing is drawn. The screen
// updates it once per tick.
//
// The veil stands for what a fade-in raised it for, not for a count of fades:
//   - a fade-in whose command opens dialogs by name ("show_dlg(X)",
//     "dlg_efx(X,show,...)") holds it for those dialogs while they are on their
//     way or up (a second fade-in for them adds nothing); a dialog that leaves by
//     any way, a fade-out or a plain "hide_dlg" (the day's menu before the exit
//     question), lets go of it;
//   - any other fade-in (a screen to load, a day's intro) holds it until a
//     fade-out that closes no dialog held by name.
// A fade-out posts its command at once while something still holds the veil;
// otherwise it lifts the veil and posts the command when clear. A veil that
// nothing holds any more lifts by itself, so that no dialog's way out can leave
// the screen dark under no dialog. Commands that wait for a fade are posted when
// it completes, in the order they came.
//
// What a fade-in asks for is on its way from that moment, and nothing under it
// takes a click: while something holds the veil its dialog mutes what lies below
// it (GUIDialog::standsInForModal), and a modal dialog it was raised for holds its
// place on the scene's stack until it comes (AScene::HoldPlaceFor; the dialogs
// below that place, over the veil, are muted too).
class GameFader : public FadeGUIRect {
public:
    explicit GameFader(const std::wstring& dialogName = L"GameFader");
    // Gives up the places it holds.
    ~GameFader() override;

    // Posts every waiting command, then: the veil or clear colour everywhere, the
    // dialog hidden once clear, no fade active.
    void JumpToEnd() override;
    // One step of the fade; a veil that nothing holds starts to lift.
    virtual void Update();
    // Covers the screen; the command is posted now (runNow) or when the veil is
    // complete. Nothing at all for a command that only opens dialogs the veil
    // holds already.
    virtual void FadeIn(const std::wstring& command, bool runNow);
    // Uncovers the screen and posts the command when clear; while something else
    // still holds the veil, only posts the command at once.
    virtual void FadeOut(const std::wstring& command);

    bool IsActive() const { return active; }
    bool IsCovering() const { return covering; }
    // Something holds the veil (a dialog of a fade-in on its way or up, or a
    // fade-in of another command).
    bool IsHeld() const { return !holders.empty() || otherHolds > 0; }
    // What holds the veil, counted.
    int GetNesting() const { return static_cast<int>(holders.size()) + otherHolds; }
    GUIDialog* GetDialog() const { return dialog; }
    Widget* GetRect() const { return rect; }

private:
    // A dialog a fade-in opens, holding the veil.
    struct Holder {
        std::wstring dialog;
        bool posted = false; // its fade-in's command has gone out
        int postedAt = 0;    // the fader's tick it went out at
        bool seenUp = false;
    };
    // Lets go of the dialogs that are gone: seen up and left, or not come within
    // a tick of the command that opens them (a command posted runs by the next).
    void ReleaseGoneDialogs();
    void Lift(const std::wstring& command);
    // What lies under what the veil stands for is muted: the veil's dialog mutes
    // what lies below it exactly while the veil is held (the scene's dialogs
    // stacked again when that changes while it is up), and each modal dialog it
    // holds for holds its place until it is up.
    void MuteWhatLiesUnder();
    void MuteWhileHeld();
    void HoldPlaces();

    std::wstring dialogName;
    GUIDialog* dialog = nullptr;
    std::vector<std::wstring> pendingCommands;
    std::vector<Holder> holders;
    // The dialogs whose places it holds, on that scene.
    std::vector<std::wstring> placesHeld;
    AScene* placesScene = nullptr;
    int otherHolds = 0;
    int ticks = 0;
    bool covering = false;
    ColorVector clearColor{0, 0, 0, 0};
    ColorVector veilColor{0, 0, 0, 100};
    bool active = false;
};

// The screen commands that wrap a command in a fade: "fadein_command(cmd)" covers
// and then posts cmd, "fadein_command_fast(cmd)" posts it at once and covers,
// "fadeout_command(cmd)" and "fadeout_command_fast(cmd)" uncover (or post at once
// while fades are nested). False for any other name.
bool RunFadeCommand(GameFader& fader, const std::wstring& name, const std::wstring& argumentText);

} // namespace Kit
