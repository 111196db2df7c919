/*
 * Counts update ticks in the Running state only; a limit of 0 never starts.
 */
#include "libCore/TickDelay.h"

namespace Kit {

void TickDelay::Init(int ticks) {
    limit = ticks;
    count = 0;
    state = Idle;
}

void TickDelay::Start() {
    state = Idle;
    if (limit != 0) {
        count = 0;
        state = Running;
    }
}

void TickDelay::Resume() {
    if (state == Running || limit == 0)
        return;
    // A finished delay is idle with its count still above the limit; without the reset it would
    // end on the next tick.
    if (state != Paused)
        count = 0;
    state = Running;
}

void TickDelay::Pause() {
    if (state != Idle)
        state = Paused;
}

void TickDelay::Stop() {
    count = 0;
    state = Idle;
}

void TickDelay::Tick() {
    if (state != Running)
        return;
    if (++count > limit)
        state = Idle;
}

} // namespace Kit
