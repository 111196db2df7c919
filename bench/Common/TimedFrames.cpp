/*
 * Runs a game's frames inside the benchmark loop and turns their times and the app's own draw
 * statistics into counters. Those statistics run on for the app's whole life, so they are noted
 * before the loop and only the differences are reported.
 */
#include "Common/TimedFrames.h"

#include "Framework/App/AppBase.h"
#include "Framework/Display/DDImage.h"
#include "Framework/Widgets/WidgetManager.h"

#include <algorithm>

namespace Kit::Bench {

void TimeFrames(benchmark::State& state, Kit::AppBase& app, const FramePrepare& prepare,
                const FrameStep& frame) {
    const int drawsBefore = app.drawCount;
    // A copy, not a reference: the live object goes on counting during the loop.
    const WidgetManager::DrawWork workBefore = app.widgetManager->drawWork;
    int64_t frames = 0;
    std::map<std::string, int64_t> counts;
    double updateSeconds = 0;
    double drawSeconds = 0;
    for (auto _ : state) {
        prepare(frames, counts);
        double update = 0;
        double draw = 0;
        frame(update, draw);
        // Only the frame's own seconds count, not `prepare`. The benchmark has to be registered
        // with UseManualTime for this to be used.
        state.SetIterationTime(update + draw);
        updateSeconds += update;
        drawSeconds += draw;
        ++frames;
    }
    // At least 1, so that no frames cannot mean a division by zero. 0.5 s over 100 frames gives
    // 5000 us.
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["update_us"] = updateSeconds * 1e6 / n;
    state.counters["draw_us"] = drawSeconds * 1e6 / n;
    state.counters["drawn"] = (app.drawCount - drawsBefore) / n;
    state.counters["renderer3d"] = app.Is3DMode() ? 1 : 0;
    // Per frame drawn: the drawing calls recorded, and the widgets' Draw run while
    // recording and inside the changed rectangles, and passed over there.
    const WidgetManager::DrawWork& work = app.widgetManager->drawWork;
    // Frames that drew nothing are not in this divisor, unlike `n`.
    const double drawn = static_cast<double>(std::max<int64_t>(work.framesDrawn - workBefore.framesDrawn, 1));
    state.counters["calls_recorded"] = (work.callsRecorded - workBefore.callsRecorded) / drawn;
    state.counters["draws_recorded"] = (work.recorded - workBefore.recorded) / drawn;
    state.counters["draws_in_rects"] = (work.inRects - workBefore.inRects) / drawn;
    state.counters["draws_out_of_reach"] = (work.outOfReach - workBefore.outOfReach) / drawn;
    state.counters["draws_covered"] = (work.covered - workBefore.covered) / drawn;
    for (const auto& [name, total] : counts)
        state.counters[name] = static_cast<double>(total) / n;
    if (Kit::DDImage* screenImage = app.GetScreenImage()) {
        state.counters["width"] = screenImage->GetWidth();
        state.counters["height"] = screenImage->GetHeight();
    }
}

} // namespace Kit::Bench
