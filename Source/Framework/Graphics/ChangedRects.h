#pragma once
#include "Framework/Graphics/DrawingCallRecorder.h"
#include "Framework/Util/Rect.h"

#include <cstddef>
#include <vector>

namespace Kit {

// Where a frame drawn by the calls `now` may differ from the one drawn by the
// calls `before` over it: the boxes of the calls of either that the other has not
// in the same order. Calls are matched in order, so that at a pixel outside every
// box returned both frames make the same calls in the same order.
std::vector<Rect> ChangedRects(const std::vector<DrawingCallRecorder::Call>& before,
                               const std::vector<DrawingCallRecorder::Call>& now);

// Whether a call's pixels may depend on its clip (the lowest bit of its key): such
// a call drawn in part by a rectangle may not give the part a whole draw gives.
inline bool DependsOnClip(const DrawingCallRecorder::Call& call) {
    return (call.key & 1u) != 0;
}

// The rectangles grown until every call that depends on its clip and reaches into
// one lies wholly inside it, merged as MergeRects does.
std::vector<Rect> TakeInClipDependentCalls(std::vector<Rect> rects,
                                           const std::vector<DrawingCallRecorder::Call>& calls,
                                           const Rect& frame, size_t most);

// The rectangles cut to the frame and joined into few that do not overlap (a
// pixel drawn twice by two passes of translucent drawing would blend twice):
// overlapping ones and ones that join with little waste become their bounding
// box, and more than `most` become a single one.
std::vector<Rect> MergeRects(std::vector<Rect> rects, const Rect& frame, size_t most);

} // namespace Kit
