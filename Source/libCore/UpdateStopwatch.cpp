#include "libCore/UpdateStopwatch.h"

#include <cmath>

namespace Kit {

void UpdateStopwatch::Restart() {
    ticks = 0;
    running = true;
}

void UpdateStopwatch::Stop() {
    ticks = 0;
    running = false;
}

void UpdateStopwatch::Update() {
    if (!running)
        return;
    ++ticks;
    // Whole updates, so that 0.01 s added up does not fall a step short.
    if (static_cast<double>(ticks) < std::round(static_cast<double>(duration) * 100.0))
        return;
    running = false;
    if (onFinish)
        onFinish();
}

} // namespace Kit
