#include "Game/Scene/ActionTimer.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Kit {

namespace {
constexpr float kStep = 0.01f; // one 10 ms tick
}

void ActionTimer::TimedCall::CheckFire(const ActionTimer& timer) {
    if (fired)
        return;
    bool due = false;
    if (timer.direction == Up)
        due = time <= timer.time;
    else if (timer.direction == Down)
        due = time >= timer.time;
    if (due)
        Fire();
}

void ActionTimer::TimedCall::Fire() {
    if (fired)
        return;
    // Marked before the call, so that a callback that re-arms the calls
    // (ResetTimedCalls for a new run) is not undone afterwards.
    fired = true;
    if (callback)
        callback();
}

void ActionTimer::Update() {
    if (paused || !running)
        return;
    FireDueCalls();
    switch (direction) {
    case Up:
        time = time + kStep;
        if (duration <= time) {
            time = duration;
            Finish();
        }
        break;
    case Down:
        time = time - kStep;
        if (time < 0) {
            time = 0;
            Finish();
        }
        break;
    default:
        break;
    }
}

void ActionTimer::Finish() {
    running = false;
    // The callback may start this timer again.
    if (onFinish)
        onFinish();
}

void ActionTimer::Start() {
    time = 0;
    cel = 0;
    paused = false;
    running = true;
    direction = Up;
}

void ActionTimer::StartCountDown() {
    time = duration;
    paused = false;
    running = true;
    direction = Down;
}

void ActionTimer::CountDownFromCurrent() {
    paused = false;
    running = true;
    direction = Down;
}

void ActionTimer::CountUpFromCurrent() {
    paused = false;
    running = true;
    direction = Up;
}

void ActionTimer::Stop() {
    running = false;
    paused = false;
    time = 0;
    cel = 0;
    direction = Stopped;
}

void ActionTimer::SetDuration(float seconds) {
    if (seconds >= 0)
        duration = seconds;
}

ActionTimer::TimedCall& ActionTimer::AddTimedCall(float dueTime) {
    timedCalls.emplace_back(dueTime);
    return timedCalls.back();
}

void ActionTimer::ResetTimedCalls() {
    for (TimedCall& call : timedCalls)
        call.fired = false;
}

void ActionTimer::ClearTimedCalls() {
    timedCalls.clear();
}

int ActionTimer::CurrentCel() {
    if (duration <= 0) {
        cel = 0;
        return cel;
    }
    const double value = std::trunc(static_cast<double>(celCount) * time / duration);
    cel = static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
    return cel;
}

void ActionTimer::FireDueCalls() {
    // The end is taken once: calls a callback appends wait for the next update. The
    // size is checked again on each step, so that a callback clearing the calls
    // ends the walk instead of reading freed calls.
    const size_t end = timedCalls.size();
    for (size_t i = 0; i < end && i < timedCalls.size(); ++i)
        timedCalls[i].CheckFire(*this);
}

void ActionTimer::FireAllPending() {
    const size_t end = timedCalls.size();
    for (size_t i = 0; i < end && i < timedCalls.size(); ++i)
        timedCalls[i].Fire();
    if (onFinish)
        onFinish();
}

} // namespace Kit
