#pragma once

#include <deque>
#include <functional>

namespace Kit {

// The stopwatch of one action of a scene object: a baking run, a door opening, a
// food's smoke fading. It counts a time in seconds up to a duration, or down from
// it to zero, in steps of 0.01 s, one step per Update; its holder calls Update from
// its own 10 ms tick, so a holder that stops updating freezes it. On the way it
// makes timed calls when the time passes their due times, and when the time runs
// out it calls its finish callback once.
//
// The steps are added in single precision, so a run ends on the update the float
// sum reaches its duration: a 1.0 s run on the 101st update, a 5 s run on the
// 500th. A timer is a value held by its owner; copying it copies its callbacks,
// which still address the holder they were bound to, so a copied holder binds
// them again (SetOnFinish, and ClearTimedCalls with new AddTimedCall).
class ActionTimer {
public:
    using Callback = std::function<void()>;
    enum Direction : int { Up = 0, Down = 1, Stopped = 2 };

    // A call made once per run, on the first update that begins at or past its
    // due time (at or below it on a downward run).
    class TimedCall {
    public:
        explicit TimedCall(float dueTime) : time(dueTime) {}
        // Makes the call when it is due against the timer and not made yet; a call
        // without a callback is marked made all the same.
        void CheckFire(const ActionTimer& timer);
        // Makes the call now unless made already.
        void Fire();

        Callback callback;
        bool fired = false;
        float time = 0;
    };

    // One step (see the class comment). Nothing while paused or not running.
    void Update();
    // Counts up from 0 (timed calls keep their state; ResetTimedCalls re-arms them).
    void Start();
    // Counts down from the duration.
    void StartCountDown();
    // Counts down from where the time stands (a fade turned back half-way).
    void CountDownFromCurrent();
    // Counts up from where the time stands (a fade turned round again).
    void CountUpFromCurrent();
    // Idle: time and cel 0, not running; the finish callback is not called.
    void Stop();
    void SetPaused(bool on) { paused = on; }
    // Moves the run to a time (a fade turned round part-way).
    void SetTime(float seconds) { time = seconds; }
    // A negative duration is ignored.
    void SetDuration(float seconds);
    // Appends a call due at the time; the reference stays valid while the timer
    // lives and no call is cleared, so the caller binds the callback through it.
    TimedCall& AddTimedCall(float dueTime);
    void ResetTimedCalls();
    void ClearTimedCalls();
    // celCount x time / duration, truncated toward zero, kept as the current cel.
    // A zero duration has no progress to show: cel 0.
    int CurrentCel();
    // Checks every call against the current time, front to back.
    void FireDueCalls();
    // Ends a run early: makes every call not made yet, whatever its due time, then
    // calls the finish callback. Time and state stay; Stop afterwards ends the run.
    void FireAllPending();

    void SetOnFinish(Callback callback) { onFinish = std::move(callback); }
    void SetCelCount(int count) { celCount = count; }
    int GetCelCount() const { return celCount; }
    int GetCel() const { return cel; }
    float GetTime() const { return time; }
    float GetDuration() const { return duration; }
    bool IsRunning() const { return running; }
    bool IsPaused() const { return paused; }
    Direction GetDirection() const { return direction; }
    const std::deque<TimedCall>& GetTimedCalls() const { return timedCalls; }

private:
    void Finish();

    Callback onFinish;
    float time = 0;
    float duration = 0;
    int celCount = 0;
    int cel = 0;
    bool running = false;
    bool paused = false;
    Direction direction = Stopped;
    // A deque keeps references to its calls valid as calls are appended.
    std::deque<TimedCall> timedCalls;
};

} // namespace Kit
