// The day's tutorial scenario: started by the intro, stepped by "tutorial_notify"
// events and by its step timeouts, ended when it is done or the shop closes.
#include "Game/Screens/Day/PlayingDay.h"

namespace Kit {

// True means that a scenario is loaded, not that its first step shows: a start delay may still be
// running. A second tutorial is refused while one exists, and a replayed day has none.
bool PlayingDay::StartTutorial(const std::wstring& file) {
    if (tutorial || replayMode || !services.makeScenario)
        return false;
    tutorial = services.makeScenario();
    if (!tutorial)
        return false;
    if (tutorial->LoadConfig(file))
        tutorialActive = true;
    // Emptiness, not the result of LoadConfig, decides whether the scenario is kept. Dropping it
    // here lets a later call try another file.
    if (tutorial->IsScenarioEmpty()) {
        stage.Report("Tutorial " + std::string(file.begin(), file.end()) + ": no scenario to run");
        tutorial.reset();
        tutorialActive = false;
        return false;
    }
    int delay = tutorial->GetStartDelay();
    if (delay > 0) {
        tutorialTimer.Stop();
        tutorialTimer.SetDuration(static_cast<float>(delay));
        tutorialTimer.Start();
    } else {
        NextTutorialStep();
    }
    return true;
}

// Starts the scenario and does nothing once it runs; the steps after the first are reached through
// NotifyTutorial.
void PlayingDay::NextTutorialStep() {
    if (!tutorial || tutorial->IsScenarioEmpty() || tutorial->IsRunning())
        return;
    // An event can start the scenario before its delay is up, so the pending delay is cancelled.
    tutorialTimer.Stop();
    tutorial->StartScenario();
    int timeout = tutorial->GetStepTimeout();
    tutorialStepTimer.Stop();
    if (timeout > 0) {
        tutorialStepTimer.SetDuration(static_cast<float>(timeout));
        tutorialStepTimer.Start();
    }
    stage.SetHudVisible(L"skip_tutorial", true);
    stage.SetHudVisible(L"Menu", false);
}

// A timeout takes the same road as a player's action: the step's next message is posted as a
// tutorial_notify command, which leads back to NotifyTutorial. A last step without a message ends
// the tutorial instead.
bool PlayingDay::OnTutorialStepTimer() {
    if (!tutorial || !tutorial->IsRunning() || tutorial->IsFinished())
        return false;
    std::wstring next = tutorial->GetNextStepMessage();
    if (!next.empty())
        stage.PostCommand(L"tutorial_notify(" + next + L")");
    else if (tutorial->IsLastStep())
        stage.PostCommand(L"deactivate_tutorial_system");
    return true;
}

bool PlayingDay::NotifyTutorial(const std::wstring& event) {
    if (!tutorial)
        return false;
    // An event that comes during the start delay starts the scenario first, so that OnEvent meets
    // a running one.
    if (tutorialActive && !tutorial->IsRunning())
        NextTutorialStep();
    if (!tutorial->OnEvent(event))
        return false;
    int timeout = tutorial->GetStepTimeout();
    // A timeout of 5 sets the timer to 5 and restarts it, -1 restarts it with the duration it
    // already has, and 0 leaves it as it is.
    if (timeout != 0) {
        tutorialStepTimer.Stop();
        if (timeout > 0)
            tutorialStepTimer.SetDuration(static_cast<float>(timeout));
        tutorialStepTimer.Start();
    }
    // Tested before the step's command is read, so a finished scenario runs no further command.
    // The scenario object itself stays until EndTutorial.
    if (tutorial->IsFinished()) {
        tutorialActive = false;
        stage.PostCommand(L"deactivate_tutorial_system");
        return true;
    }
    std::wstring command = tutorial->GetStepCommand();
    // The lower-case copy serves only the comparisons; any other command is posted with its case
    // unchanged.
    std::wstring lower;
    for (wchar_t c : command)
        lower += static_cast<wchar_t>(c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c);
    if (lower == L"start_game_play") {
        if (tutorial->PausesGamePlay()) {
            StartLevelPlay();
            tutorial->ReleaseGamePlay();
        }
    } else if (lower == L"break_tutorial") {
        tutorialActive = false;
        stage.PostCommand(L"deactivate_tutorial_system");
    } else if (!command.empty()) {
        stage.PostCommand(command);
    }
    return true;
}

// Without a scenario the answer is false, not true, so callers should ask only while a tutorial is
// active.
bool PlayingDay::TutorialAcceptsEvent(const std::wstring& event) const {
    return tutorial && !tutorial->IsFinished() && tutorial->AllowsAction(event);
}

// Also works without a scenario: the timers are then stopped and the head-up display is put back
// all the same.
void PlayingDay::EndTutorial() {
    if (tutorial) {
        bool held = tutorial->PausesGamePlay();
        // Play starts first: StartLevelPlay runs while the scenario still exists.
        if (held)
            StartLevelPlay();
        // Both calls need the scenario, so they come before the reset.
        tutorial->Stop();
        tutorial->HideCurrentStep();
        tutorial.reset();
        // The customers who came in during the scenario and held the arrivals
        // back let go: the arrivals go on (unless the day has closed meanwhile)
        // and their patience runs again.
        if (DayCustomers* customers = stage.GetCustomers())
            customers->RemoveScenarioHolders();
    }
    tutorialTimer.Stop();
    tutorialStepTimer.Stop();
    tutorialActive = false;
    stage.SetHudVisible(L"skip_tutorial", false);
    stage.SetHudVisible(L"Menu", true);
}

} // namespace Kit
