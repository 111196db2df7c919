#pragma once

#include <functional>

namespace Kit {

// A stopwatch in steps of one update (0.01 s): while running, each Update adds a
// step, and at its duration it stops and calls its on-finish callback. Time is
// counted in whole updates, so a duration of 0.5 s ends on the 50th update.
class UpdateStopwatch {
public:
    void SetDuration(float seconds) { duration = seconds; }
    float GetDuration() const { return duration; }
    void SetOnFinish(std::function<void()> callback) { onFinish = std::move(callback); }

    // Running again from 0.
    void Restart();
    // Not running, at 0.
    void Stop();
    void Update();

    bool IsRunning() const { return running; }
    float GetTime() const { return static_cast<float>(ticks) * 0.01f; }

private:
    float duration = 0;
    int ticks = 0;
    bool running = false;
    std::function<void()> onFinish;
};

} // namespace Kit
