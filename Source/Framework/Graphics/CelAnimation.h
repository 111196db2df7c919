#pragma once
#include <vector>

namespace Kit {

// Turns a time value into a cel index for an animated image. Usable by GetCel only
// after SetUp has computed the total time.
struct CelAnimation {
    enum Type : int { None = 0, Once = 1, PingPong = 2, Loop = 3 };

    int type = None;              // every type but Once repeats
    int frameDelay = 1;           // time units per frame without per-frame delays
    int frameCount = 1;           // frames in one cycle
    std::vector<int> frameDelays; // per-frame delays; entries below 1 become frameDelay
    std::vector<int> frameMap;    // cel of each frame; empty: frame i shows cel i
    int totalTime = 0;            // one cycle; set by SetUp

    // Fixes the frame count, builds the ping-pong map, applies the begin and end
    // delays and sums the cycle time.
    void SetUp(int celCount, int beginDelay, int endDelay);
    // Stores one frame's delay, growing the table as needed; SetUp recomputes the total.
    void SetFrameDelay(int index, int delay);
    int GetCel(int time) const;
};

} // namespace Kit
