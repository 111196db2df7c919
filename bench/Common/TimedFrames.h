#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Kit {
class AppBase;
} // namespace Kit

namespace Kit::Bench {

// Before a timed frame: keeps the game busy (the frame's number given) and adds
// what it shows this frame to the counts, by name.
using FramePrepare = std::function<void(int64_t frame, std::map<std::string, int64_t>& counts)>;
// One frame; the seconds of its update and of its draw.
using FrameStep = std::function<void(double& update, double& draw)>;

// The timed frames of a busy-frame benchmark on the game `app`, an update and a
// draw each (the iteration's time): the counters give their mean times, whether
// it drew, on what and at what size, the mean of each count per frame, and per
// frame drawn the drawing calls recorded (calls_recorded) and the widgets' Draw
// run while recording (draws_recorded) and inside the changed rectangles
// (draws_in_rects), or passed over there as out of reach (draws_out_of_reach) or
// under an opaque call (draws_covered): WidgetManager::DrawWork.
void TimeFrames(benchmark::State& state, Kit::AppBase& app, const FramePrepare& prepare,
                const FrameStep& frame);

} // namespace Kit::Bench
