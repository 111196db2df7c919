#include "Framework/Graphics/ChangedRects.h"

#include <algorithm>
#include <cstdint>

namespace Kit {
namespace {

// How far ahead a call is looked for when the two lists part: further apart, the
// calls between count as changed.
constexpr size_t kLookAhead = 48;
// Two rectangles are joined when their bounding box wastes at most this many
// pixels beyond the two: small gaps cost less than a drawing pass of their own.
constexpr int64_t kJoinWaste = 64 * 64;

int64_t Area(const Rect& r) {
    return r.IsEmpty() ? 0 : static_cast<int64_t>(r.width) * r.height;
}

// The distance to the first call equal to `call` in `calls` after `from`; 0 when
// none lies within the look-ahead.
size_t FindAhead(const std::vector<DrawingCallRecorder::Call>& calls, size_t from,
                 const DrawingCallRecorder::Call& call) {
    for (size_t step = 1; step <= kLookAhead && from + step < calls.size(); ++step)
        if (calls[from + step] == call)
            return step;
    return 0;
}

bool ShouldJoin(const Rect& a, const Rect& b) {
    if (a.Intersects(b))
        return true;
    const Rect both = a.BoundingUnion(b);
    return Area(both) - Area(a) - Area(b) <= kJoinWaste;
}

} // namespace

std::vector<Rect> ChangedRects(const std::vector<DrawingCallRecorder::Call>& before,
                               const std::vector<DrawingCallRecorder::Call>& now) {
    std::vector<Rect> changed;
    size_t i = 0;
    size_t j = 0;
    while (i < before.size() && j < now.size()) {
        if (before[i] == now[j]) {
            ++i;
            ++j;
            continue;
        }
        // Either calls went (the new call comes later in the old list) or came
        // (the old call comes later in the new list): the shorter way round.
        const size_t gone = FindAhead(before, i, now[j]);
        const size_t came = FindAhead(now, j, before[i]);
        if (gone && (!came || gone <= came)) {
            for (size_t k = 0; k < gone; ++k)
                changed.push_back(before[i + k].box);
            i += gone;
        } else if (came) {
            for (size_t k = 0; k < came; ++k)
                changed.push_back(now[j + k].box);
            j += came;
        } else {
            changed.push_back(before[i++].box);
            changed.push_back(now[j++].box);
        }
    }
    for (; i < before.size(); ++i)
        changed.push_back(before[i].box);
    for (; j < now.size(); ++j)
        changed.push_back(now[j].box);
    return changed;
}

std::vector<Rect> MergeRects(std::vector<Rect> rects, const Rect& frame, size_t most) {
    std::vector<Rect> merged;
    for (const Rect& r : rects) {
        const Rect inside = IntersectRects(r, frame);
        if (!inside.IsEmpty())
            merged.push_back(inside);
    }
    // Joining is quadratic: a great many rectangles become their bounding box at once.
    constexpr size_t kMostToJoin = 1024;
    if (merged.size() > kMostToJoin)
        most = 0;
    // Each rectangle, once it stops growing, has been held against every other;
    // one that grows later is held against every other again.
    for (size_t a = 0; most > 0 && a < merged.size(); ++a) {
        bool grew = true;
        while (grew) {
            grew = false;
            for (size_t b = 0; b < merged.size(); ++b) {
                if (b == a || !ShouldJoin(merged[a], merged[b]))
                    continue;
                merged[a] = merged[a].BoundingUnion(merged[b]);
                merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(b));
                if (b < a)
                    --a;
                grew = true;
                break;
            }
        }
    }
    if (merged.size() > std::max<size_t>(most, 1)) {
        Rect box = merged.front();
        for (const Rect& r : merged)
            box = box.BoundingUnion(r);
        merged.assign(1, box);
    }
    return merged;
}

std::vector<Rect> TakeInClipDependentCalls(std::vector<Rect> rects,
                                           const std::vector<DrawingCallRecorder::Call>& calls,
                                           const Rect& frame, size_t most) {
    rects = MergeRects(std::move(rects), frame, most);
    for (bool grew = true; grew;) {
        grew = false;
        for (const DrawingCallRecorder::Call& call : calls) {
            if (!DependsOnClip(call))
                continue;
            const Rect box = IntersectRects(call.box, frame);
            for (const Rect& r : rects)
                if (r.Intersects(box) && IntersectRects(r, box) != box) {
                    rects.push_back(box);
                    grew = true;
                    break;
                }
        }
        if (grew)
            rects = MergeRects(std::move(rects), frame, most);
    }
    return rects;
}

} // namespace Kit
