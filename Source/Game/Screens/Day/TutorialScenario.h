/*
 * Adapts a Tutorial to the DayScenario interface, so that a day can play it without knowing its
 * type. The calls pass straight through to one Tutorial held by value, which keeps the progress;
 * the adapter adds no state of its own. Three calls change names on the way: LoadConfig,
 * PausesGamePlay and ReleaseGamePlay.
 */
#pragma once

#include "Game/Progress/Tutorial.h"
#include "Game/Screens/Day/DayStage.h"

namespace Kit {

// The game's Tutorial as the scenario player of a day.
class TutorialScenario : public DayScenario {
public:
    explicit TutorialScenario(CommandListener& registry) : tutorial(registry) {}

    bool LoadConfig(const std::wstring& path) override { return tutorial.LoadConfigW(path); }
    bool IsScenarioEmpty() const override { return tutorial.IsScenarioEmpty(); }
    void StartScenario() override { tutorial.StartScenario(); }
    bool IsRunning() const override { return tutorial.IsRunning(); }
    bool IsFinished() const override { return tutorial.IsFinished(); }
    bool IsLastStep() const override { return tutorial.IsLastStep(); }
    std::wstring GetNextStepMessage() const override { return tutorial.GetNextStepMessage(); }
    int GetStepTimeout() const override { return tutorial.GetStepTimeout(); }
    int GetStartDelay() const override { return tutorial.GetStartDelay(); }
    bool PausesGamePlay() const override { return tutorial.IsGamePlayPaused(); }
    void ReleaseGamePlay() override { tutorial.ClearGamePlayPause(); }
    std::wstring GetStepCommand() const override { return tutorial.GetStepCommand(); }
    bool OnEvent(const std::wstring& event) override { return tutorial.OnEvent(event); }
    bool MatchesCurrentStep(const std::wstring& event) const override {
        return tutorial.MatchesCurrentStep(event);
    }
    bool AllowsAction(const std::wstring& event) const override { return tutorial.AllowsAction(event); }
    // The screen deletes the scenario right after stopping it.
    void Stop() override {}
    void HideCurrentStep() override { tutorial.HideCurrentStep(); }

    // Gives direct access for what DayScenario does not offer. The reference points into this
    // object and is dead once the scenario is deleted.
    Tutorial& Get() { return tutorial; }

private:
    // A value, not a pointer: it is built with the adapter and destroyed with it, so Stop has
    // nothing to free.
    Tutorial tutorial;
};

} // namespace Kit
