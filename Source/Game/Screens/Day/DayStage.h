#pragma once

#include "Framework/Graphics/Color.h"
#include "Framework/Util/Rect.h"

#include <functional>
#include <string>

namespace Kit {

// The customer manager of the screen, as a day drives it.
class DayCustomers {
public:
    virtual ~DayCustomers() = default;
    virtual void Activate(bool on) = 0;
    virtual void SetScheduleLooping(bool on) = 0;
    virtual void StartArrivals() = 0;
    virtual void StopArrivals() = 0;
    // Customers present in the shop.
    virtual int GetCustomerCount() const = 0;
    // Customers served so far this day.
    virtual unsigned GetServedCount() const = 0;
    // The customers that held the shop still for a tutorial let go of it.
    virtual void RemoveScenarioHolders() = 0;
    // Someone may still come: a customer of the day's schedule has yet to
    // arrive (a looping schedule always has one), or a call is on the phone.
    virtual bool HasArrivalsLeft() const { return true; }
    // The shop has closed: the customers present hear it.
    virtual void ShopClosed() {}
    // Customers are present, and all they left is money on the counter.
    virtual bool IsOnlyMoneyLeft() const { return false; }
    // The money on the counter is taken, as a click on each would take it.
    virtual void TakeMoneyLeft() {}
};

// The tutorial scenario a screen runs during a day (the game's Tutorial, or a
// stand-in).
class DayScenario {
public:
    virtual ~DayScenario() = default;
    virtual bool LoadConfig(const std::wstring& path) = 0;
    virtual bool IsScenarioEmpty() const = 0;
    virtual void StartScenario() = 0;
    virtual bool IsRunning() const = 0;
    virtual bool IsFinished() const = 0;
    virtual bool IsLastStep() const = 0;
    // Empty on the last step.
    virtual std::wstring GetNextStepMessage() const = 0;
    // Seconds; 0: the step does not time out.
    virtual int GetStepTimeout() const = 0;
    virtual int GetStartDelay() const = 0;
    virtual bool PausesGamePlay() const = 0;
    // Play starts without waiting for the scenario's end.
    virtual void ReleaseGamePlay() = 0;
    // The current step's command; empty when it has none.
    virtual std::wstring GetStepCommand() const = 0;
    // The step ends when the event is the one it waits for.
    virtual bool OnEvent(const std::wstring& event) = 0;
    // The event is the one the current step waits for.
    virtual bool MatchesCurrentStep(const std::wstring& event) const = 0;
    // The heroine may carry out the event's action: it is the one the current step
    // waits for, or it ended a step gone by (a step closed by its message's button
    // leaves its action to the player).
    virtual bool AllowsAction(const std::wstring& event) const = 0;
    virtual void Stop() = 0;
    virtual void HideCurrentStep() = 0;
};

// The logos a day plays: at the start of a daily-special day, when the goal and
// when the super goal is crossed.
enum class DayLogo { DailySpecial = 0, Goal = 1, SuperGoal = 2 };

// What a playing day needs of the screen it runs on: its commands and sounds, its
// clock, closed sign, logos and meters, the controls of its head-up display (the
// scene's first layer) and of its dialogs, and its equipment files. The screen
// implements it; everything has a harmless default so that a screen (or a test)
// provides what it has. Controls are named; a control that is missing, or of
// another kind than the call expects, is skipped.
class DayStage {
public:
    virtual ~DayStage() = default;

    // --- Commands and sounds ---
    // Queued for a later tick of the command registry.
    virtual void PostCommand(const std::wstring& command) { (void)command; }
    // Run at once.
    virtual void ExecuteCommand(const std::wstring& command) { (void)command; }
    virtual void PlaySound(const std::wstring& alias) { (void)alias; }
    // All sounds but the music fade out.
    virtual void FadeOutSounds() {}
    // The screen's name (the name of its folder and of the location it plays).
    virtual std::wstring GetScreenName() const { return std::wstring(); }
    // A text of the string table by id (the id itself when it has none).
    virtual std::wstring LookupText(const std::wstring& id) const { return id; }
    // A line for the developer's log: what in the day's data could not be used.
    virtual void Report(const std::string& line) { (void)line; }

    // --- The screen ---
    virtual void FocusScreen() {}
    // The screen fader's veil, held over a screen being left, lifts.
    virtual void LiftFaderHold() {}
    virtual void SetArrowCursor() {}
    // The day's accounts come: the dialogs of work left under way (a station's,
    // not modal) go with the day, which leaves nothing but its accounts up.
    virtual void PutOffTheDaysWork() {}
    // The heroine's portrait of the cursor shops: hidden at once, faded in.
    virtual void HideIconCharacter() {}
    virtual void ShowIconCharacter() {}
    // The customer manager of the screen; null when it has none.
    virtual DayCustomers* GetCustomers() { return nullptr; }
    // Play is about to start (the screen queues what it wants run first), and has
    // started; once a day each.
    virtual void LevelPlayStarting() {}
    virtual void LevelPlayStarted() {}

    // --- Clock and closed sign ---
    virtual bool HasClock() const { return false; }
    // Builds the clock from the screen's clock images; false without them.
    virtual bool CreateClock() { return false; }
    virtual void StartClock(int seconds) { (void)seconds; }
    virtual void StopClock() {}
    virtual bool IsClockMoving() const { return false; }
    // The warning's particles and the clock's pulse.
    virtual void EmitClockWarning() {}
    virtual void SetClockDailySpecial() {}
    // Shows the closed sign moving along its path; false when the screen has none.
    virtual bool ShowClosedSign() { return false; }
    virtual bool IsClosedSignMoving() const { return false; }

    // --- Logos, meters and effects ---
    virtual bool HasLogo(DayLogo logo) const { return (void)logo, false; }
    virtual void StartLogo(DayLogo logo) { (void)logo; }
    // Still showing (alpha above 0).
    virtual bool IsLogoVisible(DayLogo logo) const { return (void)logo, false; }
    // Out of the scene and gone; it plays no more.
    virtual void ReleaseLogo(DayLogo logo) { (void)logo; }
    // Builds the three logos (the daily-special one only when asked).
    virtual void CreateLogos(bool dailySpecial) { (void)dailySpecial; }
    // Some meter still shows its logo effect.
    virtual bool IsMeterLogoActive() const { return false; }
    // Every meter reset, out of the scene and gone.
    virtual void ReleaseMeters() {}
    virtual bool IsHeroineAnimating() const { return false; }
    virtual int GetRunningEffects() const { return 0; }
    // Money the day loses when it closes (coins left lying and the like).
    virtual float CollectPenalties() { return 0; }
    // A floating money text queued into the scene at the layer.
    virtual void ShowFlyingMoney(float x, float y, const std::wstring& text, int layer, const Color& color) {
        (void)x, (void)y, (void)text, (void)layer, (void)color;
    }
    // Takes every money text off the screen: none goes on fading beside the
    // accounts.
    virtual void ClearMoneyTexts() {}
    // The money-up sparkle at (x, y); false when the screen has no such picture.
    virtual bool ShowMoneyUp(float x, float y, int layer) { return (void)x, (void)y, (void)layer, false; }

    // --- The head-up display ---
    virtual bool HasHudControl(const std::wstring& name) const { return (void)name, false; }
    // The text id of a label, which the counters use as their format's id.
    virtual std::wstring GetHudLabelTextId(const std::wstring& name) const {
        return (void)name, std::wstring();
    }
    virtual void SetHudLabelText(const std::wstring& name, const std::wstring& text) {
        (void)name, (void)text;
    }
    virtual void SetHudVisible(const std::wstring& name, bool visible) { (void)name, (void)visible; }
    virtual bool IsHudVisible(const std::wstring& name) const { return (void)name, false; }
    // Colour number 2 of a label; false when it is missing.
    virtual bool GetHudLabelColor(const std::wstring& name, Color& color) const {
        return (void)name, (void)color, false;
    }
    virtual void SetHudLabelColor(const std::wstring& name, const Color& color) { (void)name, (void)color; }

    // --- Dialogs ---
    // Shown with its controls built; false for a dialog the screen does not know.
    virtual bool ShowDialog(const std::wstring& dialog) { return (void)dialog, false; }
    virtual void HideDialog(const std::wstring& dialog) { (void)dialog; }
    virtual bool GetDialogRect(const std::wstring& dialog, Rect& rect) const {
        return (void)dialog, (void)rect, false;
    }
    // A "dlg_efx(dialog, effect, ...)" command text, parsed and run by the dialogs
    // manager.
    virtual void RunDialogEffect(const std::wstring& arguments) { (void)arguments; }
    // A label of the dialog shows the text id.
    virtual void SetDialogLabelTextId(const std::wstring& dialog, const std::wstring& label,
                                      const std::wstring& textId) {
        (void)dialog, (void)label, (void)textId;
    }
    // A label of the dialog shows the text.
    virtual void SetDialogLabelText(const std::wstring& dialog, const std::wstring& label,
                                    const std::wstring& text) {
        (void)dialog, (void)label, (void)text;
    }
    // Every label of that name (there may be several) gets the text that `make`
    // makes of its own text.
    virtual void RewriteDialogLabels(const std::wstring& dialog, const std::wstring& label,
                                     const std::function<std::wstring(const std::wstring& ownText)>& make) {
        (void)dialog, (void)label, (void)make;
    }
    // A control of the dialog of the named kind ("label", "button", "image").
    virtual void SetDialogControlVisible(const std::wstring& dialog, const std::wstring& control,
                                         bool visible) {
        (void)dialog, (void)control, (void)visible;
    }

    // --- Equipment and resources ---
    virtual void LoadEquipmentDescriptions(const std::wstring& path) { (void)path; }
    virtual void LoadEquipmentTemplates(const std::wstring& path, bool keep) { (void)path, (void)keep; }
    virtual void ParseManifest(const std::wstring& path) { (void)path; }
    virtual void LoadResourceGroup(const std::wstring& group) { (void)group; }
    // Places the equipment on the work spots once the templates are read; may queue
    // tutorial activations into the day's start commands.
    virtual void FillWorkSpotsWithEquipment() {}
};

} // namespace Kit
