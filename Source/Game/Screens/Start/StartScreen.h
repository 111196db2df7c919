#pragma once

#include "Game/Screens/Screen.h"
#include "Game/Screens/Start/LogoSequence.h"

#include <functional>

namespace Kit {

// The logo screen: the logos of the start (LogoSequence), above the title
// screen. It draws nothing itself: each logo is a widget of its own. The
// start-up's loading thread waits until every logo has been shown (IsDone: the
// title screen then starts) and until the last one has faded out (IsFinished).
class StartScreen : public Screen {
public:
    static constexpr int Order = 4; // above the title screen

    // `shuttingDown` answers whether the program is closing: the logos then end.
    StartScreen(TransitionHost& host, LogoImageLoader loadImage, std::function<bool()> shuttingDown);
    ~StartScreen() override;

    // Reads both logo lists and plays "MUSIC_START".
    void Start();
    // Every logo has been shown (any thread).
    bool IsDone() const { return sequence.AllLogosShown(); }
    // The last logo has faded out, or the program is closing (any thread).
    bool IsFinished() const override { return sequence.IsFinished(); }

    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics*) override {}

    const LogoSequence& Sequence() const { return sequence; }

private:
    LogoSequence sequence;
    std::function<bool()> shuttingDown;
};

} // namespace Kit
