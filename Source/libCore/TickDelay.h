#pragma once

namespace Kit {

// A countdown in update ticks (10 ms each) for button animations. A delay of n ticks
// runs for n + 1 calls of Tick before it becomes idle.
class TickDelay {
public:
    enum State { Running = 0, Idle = 1, Paused = 2 };

    void Init(int ticks);
    void Start();
    // Continues a paused delay where it stopped; restarts an idle one.
    void Resume();
    void Pause();
    void Stop();
    void Tick();

    bool IsIdle() const { return state != Running; }
    bool HasLimit() const { return limit != 0; }
    int Count() const { return count; }
    State GetState() const { return state; }

private:
    int limit = 0;
    int count = 0;
    State state = Idle;
};

} // namespace Kit
