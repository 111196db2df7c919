#pragma once

#include "Framework/Util/Rect.h"
#include "Game/Scene/TimerCounter.h"
#include "libCore/CommandHandler.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TiXmlDocument;

namespace Kit {

class CommandListener;
class PlayerManager;

// One message of a tutorial: the dialog template it is built from, the text id of
// its label, where the dialog and its arrow go (-1: where the template puts them),
// the arrow's template (none when empty) and when it hides itself.
struct TutorialTemplate {
    std::wstring dlgName;
    std::wstring text;
    Point pos{-1, -1};
    Point arrowPos{-1, -1};
    bool autoHide = false;
    int autoHideSeconds = 0;
    std::wstring arrowName;
};

// One step of a scenario: the message (event) that ends the step before it, and
// the tutorial message shown while it is current.
struct TutorialStep {
    std::wstring message;
    std::wstring tutorial;
};

// Hint messages shown as small dialogs built from templates, each with an
// optional arrow dialog, a text and a button that closes it or sends a command;
// and a scenario, an ordered list of steps each showing one message and waiting
// for a game event before the next.
//
// Configuration file: any root element with the attributes `Templates` (the dialog
// template file, required) and `Scenario` (a scenario file, optional); each child
// element is one message named by its tag, with `DlgName`, `Text`, `Pos` ("x, y"),
// `ArrowName`, `ArrowPos` and `AutoHide` (seconds). Scenario file: a `Scenario`
// element with `start_delay` (seconds) and `pause_game_play` (TRUE), and `Action`
// children with `message`, `tutorial`, `timeout` (seconds) and `command`; an action
// with neither message nor command is left out.
//
// The step rule: the current step's message is shown; the step ends when the event
// named by the next step's message arrives, the last step when its own message
// arrives. The message's close button sends that awaited event
// ("tutorial_notify(event)"). While a screen's scenario runs, the heroine carries out
// only the actions its current step waits for and those of the steps gone by
// (AllowsAction): a step passed by its message's close button leaves its action to
// the player, whom a later step may need to have done it (a cake the lesson asks to
// be put on the rack is still on the mixer when its "take it" step was closed).
//
// A playing screen owns one for its day (shown as often as the scenario asks); the
// TutorialManager holds the game-wide messages, each shown once per player. Main
// thread only.
class Tutorial : public CommandHandler {
public:
    // Commands go to the registry; with `seenBy`, each message is shown once per
    // player of that player manager.
    explicit Tutorial(CommandListener& registry, PlayerManager* seenBy = nullptr);
    // The same with the player manager found when first needed, so that a tutorial
    // made before the players does not make them.
    Tutorial(CommandListener& registry, std::function<PlayerManager&()> findSeenBy);
    ~Tutorial() override;
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

    // Reads a configuration: false, with nothing changed, when the file does not
    // load; false after clearing everything when it has no root or its template
    // file does not load. The scenario and the auto-hide timers start afresh.
    bool LoadConfigW(const std::wstring& path);
    bool LoadConfig(const std::string& path);
    // Empties the messages, the scenario and the running steps; drops the templates.
    void Clear();
    // Every message shows again for the current player (only once-per-player ones).
    void ResetSeen();
    // False, with nothing changed, for an empty path, a file that does not load or
    // has no `Scenario`; else the scenario is replaced and the answer is whether it
    // has a step.
    bool LoadScenario(const std::wstring& path);
    bool IsScenarioEmpty() const { return steps.empty(); }

    // --- The scenario ---
    // False without steps; else it runs from its first step, which is shown.
    bool StartScenario();
    // When the event matches the current step: its message is hidden, the next step
    // becomes current and is shown; true. False otherwise.
    bool OnEvent(const std::wstring& event);
    bool IsCurrentStep(const std::wstring& message) const;
    // Whether the event ends the current step (see the step rule).
    bool MatchesCurrentStep(const std::wstring& event) const;
    // Whether the heroine may carry out the action of this event now: it ends the
    // current step, or it ended a step gone by. False once finished.
    bool AllowsAction(const std::wstring& event) const;
    // Some dialog is shown and every shown one is the current step's message or
    // its arrow.
    bool IsOnlyStepDialogShown() const;
    const std::wstring& GetStepTutorial() const;
    const std::wstring& GetStepMessage() const;
    // The message of the step after the current one; empty on the last.
    const std::wstring& GetNextStepMessage() const;
    bool IsFinished() const { return runningSteps.empty(); }
    bool IsLastStep() const { return runningSteps.size() == 1; }
    // Seconds; 0: the step does not time out.
    int GetStepTimeout() const;
    const std::wstring& GetStepCommand() const;
    void ShowCurrentStep();
    void HideCurrentStep();
    bool IsRunning() const { return running; }
    bool IsGamePlayPaused() const { return pausesGamePlay; }
    void ClearGamePlayPause() { pausesGamePlay = false; }
    int GetStartDelay() const { return startDelay; }

    // --- Messages ---
    // Builds and shows a known message: its dialog (registered under the message's
    // name) with its text, at its place, its arrow dialog at (x, y) or its own place,
    // and its close button sending `command` (or hiding the dialogs). A message to
    // be shown once per player is not shown again once seen; it counts as seen
    // only when its dialog was built. Answers whether it was shown.
    bool ShowMessage(const std::wstring& name, const std::wstring& command, int x, int y);
    bool ShowMessageAt(const std::wstring& name, int x, int y) { return ShowMessage(name, L"", x, y); }
    // Hides a known message and its arrow (an auto-hide timer keeps running).
    void HideMessage(const std::wstring& name);

    const std::map<std::wstring, TutorialTemplate>& GetTemplates() const { return templates; }
    const std::deque<TutorialStep>& GetSteps() const { return steps; }

    // "activate(name[,x,y])", "deactivate(name)", "reset".
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

protected:
    void Post(const std::wstring& command);
    // One tick of the auto-hide timers: the first (in name order) that runs out is
    // removed and its message asked to hide; later ones wait for the next tick.
    void TickAutoHide();

    // The player manager the messages are shown once per player of; null: none.
    PlayerManager* SeenBy() const;

    CommandListener& registry;
    PlayerManager* seenBy;
    std::function<PlayerManager&()> findSeenBy;
    // Off for one "activate_tutorial_multi".
    bool showOncePerPlayer;

private:
    std::map<std::wstring, TutorialTemplate> templates;
    std::unique_ptr<TiXmlDocument> templateDocument;
    std::deque<TutorialStep> steps;
    std::deque<int> stepTimeouts;
    std::deque<std::wstring> stepCommands;
    std::deque<TutorialStep> runningSteps;
    std::deque<int> runningTimeouts;
    std::deque<std::wstring> runningCommands;
    // The events that ended the running scenario's steps so far.
    std::set<std::wstring> passedEvents;
    int startDelay = 0;
    bool running = false;
    bool pausesGamePlay = false;
    std::map<std::wstring, TimerCounter> autoHideTimers;
};

} // namespace Kit
