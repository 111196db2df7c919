/*
 * Draws a frame's steps through a Graphics and replaces what it can with pixels kept from earlier
 * frames. Draw first runs the whole list into the probe (Fingerprint), which also moves last
 * frame's entries out of the kept map into the steps. PlanReuse then settles which steps are put
 * back, left out or cut into parts, and the main loop carries that out from the bottom up. A
 * skipped step's drawing state comes from the fingerprint pass, so drawStep has to act alike on
 * both passes.
 */
#include "Framework/Graphics/DrawnStepCache.h"

#include "Framework/Graphics/DrawSignature.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/PictureCache.h"

#include <algorithm>
#include <cstdio>

namespace Kit {
namespace {

bool Covers(const Rect& outer, const Rect& inner) {
    return !outer.IsEmpty() && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width && inner.y + inner.height <= outer.y + outer.height;
}

// The drawing state a step leaves behind, taken from its fingerprint pass.
void TakeState(Graphics& g, const GraphicsState& after) {
    // The recorded state has a null destination, so the real one is saved around the assignment.
    // States pushed on g stay as they are.
    Image* destination = g.destination;
    static_cast<GraphicsState&>(g) = after;
    g.destination = destination;
}

// Calls draw(top, bottom) for each band of rows of [top, bottom) the target may
// have written since the point (all of them, in one band, for a point it does
// not know).
template <class Draw>
void ForRowsWrittenSince(const Image& target, const Image::WritePoint& point, int top, int bottom,
                         Draw&& draw) {
    for (int y = top; y < bottom;) {
        if (!target.RowWrittenSince(point, y)) {
            ++y;
            continue;
        }
        // A run of written rows goes out as one band: with rows 2, 3 and 6 of [0, 8) written, draw
        // gets (2, 4) and then (6, 7).
        int end = y + 1;
        while (end < bottom && target.RowWrittenSince(point, end))
            ++end;
        draw(y, end);
        y = end;
    }
}

} // namespace

// Cuts the area at the top and bottom of each hole that meets it, so that inside one band a hole
// spans the full height or is absent, then walks each band from left to right. The area (0, 0, 10,
// 10) with the hole (2, 3, 4, 5) has the edges 0, 3, 8, 10 and gives (0, 0, 10, 3), (0, 3, 2, 5),
// (6, 3, 4, 5) and (0, 8, 10, 2).
std::vector<Rect> RectMinusRects(const Rect& area, const std::vector<Rect>& holes) {
    std::vector<int> edges{area.y, area.y + area.height};
    for (const Rect& hole : holes)
        if (hole.Intersects(area))
            for (int y : {hole.y, hole.y + hole.height})
                edges.push_back(std::clamp(y, area.y, area.y + area.height));
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<Rect> parts;
    std::vector<std::pair<int, int>> covered;
    for (size_t band = 0; band + 1 < edges.size(); ++band) {
        const int top = edges[band], bottom = edges[band + 1];
        covered.clear();
        for (const Rect& hole : holes)
            if (hole.y <= top && hole.y + hole.height >= bottom && hole.Intersects(area))
                covered.emplace_back(std::max(hole.x, area.x),
                                     std::min(hole.x + hole.width, area.x + area.width));
        std::sort(covered.begin(), covered.end());
        int x = area.x;
        for (const auto& [left, right] : covered) {
            if (left > x)
                parts.emplace_back(x, top, left - x, bottom - top);
            // The max keeps a hole that ends inside an earlier, wider one from moving x back:
            // after the spans 0 to 8 and 2 to 5, x is still 8.
            x = std::max(x, right);
        }
        if (x < area.x + area.width)
            parts.emplace_back(x, top, area.x + area.width - x, bottom - top);
    }
    return parts;
}

DrawnStepCache::DrawnStepCache() = default;
DrawnStepCache::~DrawnStepCache() = default;

void DrawnStepCache::SetEnabled(bool on) {
    enabled = on;
    if (!on)
        Clear();
}

void DrawnStepCache::Clear() {
    kept.clear();
    reused = 0;
}

void DrawnStepCache::Draw(Graphics* g, size_t count, const std::function<StepKey(size_t)>& keyOf,
                          const std::function<void(size_t, Graphics*)>& drawStep) {
    reused = 0;
    Image* target = g ? g->destination : nullptr;
    // A fingerprint pass (the frame's, or a screen asking whether its scene
    // changed) draws as it is and leaves what is kept alone.
    if (!enabled || !target || target->IsDrawProbe() || target->Is3DDrawSurface() || g->is3D) {
        for (size_t i = 0; i < count; ++i)
            drawStep(i, g);
        return;
    }
    const GraphicsState start = *g;
    std::vector<Step> steps = Fingerprint(*g, count, keyOf, drawStep);
    PlanReuse(steps, target);

    std::unordered_map<StepKey, Kept> next;
    next.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // A put-back that fails falls through to the plain draw, since PlanReuse sets neither
        // hidden nor visibleParts on a step it marks for reuse.
        Step& step = steps[i];
        if (step.reuse && PutBack(step.kept, *target)) {
            TakeState(*g, step.after);
            ++reused;
        } else if (step.hidden) {
            TakeState(*g, step.after);
        } else if (!step.visibleParts.empty()) {
            DrawVisibleParts(step, i, g, drawStep, *target);
            TakeState(*g, step.after);
        } else {
            drawStep(i, g);
            MaybeKeep(step, *target);
        }
        // Updated only after MaybeKeep has run, because that compares this frame's look with last
        // frame's values still held in the entry.
        Kept& entry = step.kept;
        if (entry.seen && entry.lastSignature == step.look.signature && entry.lastUnder == step.under) {
            ++entry.steadyFrames;
        } else {
            entry.steadyFrames = 0;
        }
        entry.seen = true;
        entry.lastSignature = step.look.signature;
        entry.lastUnder = step.under;
        next[step.key] = std::move(step.kept);
    }
    kept.swap(next);
    if (checkingEverywhere.load(std::memory_order_relaxed) && reused > 0)
        CheckAgainstFullDraw(*g, start, steps, drawStep);
}

std::atomic<bool> DrawnStepCache::checkingEverywhere{false};
std::atomic<int> DrawnStepCache::checkMismatches{0};
std::atomic<int> DrawnStepCache::checkedFrames{0};

void DrawnStepCache::SetCheckingEverywhere(bool on) {
    checkingEverywhere = on;
}

int DrawnStepCache::CheckMismatches() {
    return checkMismatches.load();
}

int DrawnStepCache::CheckedFrames() {
    return checkedFrames.load();
}

// Copies the finished frame, runs every step again from the starting state through a second
// context, and compares the two. g's own state is left alone, but the target then holds the full
// redraw.
void DrawnStepCache::CheckAgainstFullDraw(Graphics& g, const GraphicsState& start,
                                          const std::vector<Step>& steps,
                                          const std::function<void(size_t, Graphics*)>& drawStep) {
    // Only a frame whose first step paints all of it can be drawn again from
    // scratch over itself.
    Image& target = *g.destination;
    const Rect whole(0, 0, target.GetWidth(), target.GetHeight());
    if (steps.empty() || steps.front().look.cover != whole)
        return;
    const size_t pixels = static_cast<size_t>(whole.width) * static_cast<size_t>(whole.height);
    std::vector<uint32_t> fromCache(pixels), drawn(pixels);
    if (!target.CopyPixelsOut(whole, fromCache.data()))
        return;
    // Drawn as a check, which must not change what the frame's marks say was
    // written: where it matches, it changed nothing.
    Graphics again(g);
    static_cast<GraphicsState&>(again) = start;
    target.PauseWriteMarks(true);
    for (size_t i = 0; i < steps.size(); ++i)
        drawStep(i, &again);
    target.PauseWriteMarks(false);
    if (!target.CopyPixelsOut(whole, drawn.data()))
        return;
    ++checkedFrames;
    if (drawn == fromCache)
        return;
    ++checkMismatches;
    for (size_t i = 0; i < pixels; ++i)
        if (drawn[i] != fromCache[i]) {
            std::fprintf(stderr,
                         "kept drawing differs from a full draw at (%zu, %zu): %08x instead of %08x\n",
                         i % static_cast<size_t>(whole.width), i / static_cast<size_t>(whole.width),
                         fromCache[i], drawn[i]);
            break;
        }
}

std::vector<DrawnStepCache::Step>
DrawnStepCache::Fingerprint(const Graphics& g, size_t count, const std::function<StepKey(size_t)>& keyOf,
                            const std::function<void(size_t, Graphics*)>& drawStep) {
    Image* target = g.destination;
    if (!probe || probe->GetWidth() != target->GetWidth() || probe->GetHeight() != target->GetHeight())
        probe = std::make_unique<DrawSignatureImage>(target->GetWidth(), target->GetHeight());
    // One context runs through every step as the real one will: each step starts
    // from the state the one before left.
    Graphics context(g);
    context.destination = probe.get();
    std::vector<Step> steps(count);
    for (size_t i = 0; i < count; ++i) {
        // Without the reset, one step's calls would run into the next step's signature and boxes.
        probe->Reset();
        drawStep(i, &context);
        Step& step = steps[i];
        step.key = keyOf(i);
        step.look = Look{probe->Signature(), probe->Touched(), probe->OpaqueCover()};
        step.after = context;
        step.after.destination = nullptr;
        // The entry is moved, which spares copying its pixels, so each step of a frame needs a key
        // of its own.
        if (auto found = kept.find(step.key); found != kept.end())
            step.kept = std::move(found->second);
    }
    return steps;
}

void DrawnStepCache::PlanReuse(std::vector<Step>& steps, Image* target) const {
    bool anyReuse = false;
    for (size_t i = 0; i < steps.size(); ++i) {
        Step& step = steps[i];
        // A step that touches nothing skips Below, keeps under at 0 and is not marked for reuse,
        // so it simply runs again.
        step.grounded = !step.look.touched.IsEmpty() && Below(steps, i, target, step.under);
        const Kept& kept = step.kept;
        step.reuse = step.grounded && kept.valid && kept.signature == step.look.signature &&
                     kept.under == step.under && kept.touched == step.look.touched;
        anyReuse = anyReuse || step.reuse;
    }
    if (!anyReuse)
        return;
    // What is put back is written whole, so nothing needs drawing inside it first:
    // a step wholly inside a later step put back is left out, and an opaque
    // picture (a background) is drawn only around the later steps put back.
    uint32_t pixel = 0;
    // Reading is tried on one pixel before any step is hidden, because a hidden step leaves a gap
    // that only a later put-back fills.
    if (!target->CopyPixelsOut(Rect(0, 0, 1, 1), &pixel)) {
        for (Step& step : steps)
            step.reuse = false;
        return;
    }
    std::vector<Rect> restoredAbove;
    // Going from the top down, restoredAbove holds just the boxes of steps later than i, the ones
    // that will be written over it.
    for (size_t i = steps.size(); i-- > 0;) {
        Step& step = steps[i];
        if (step.reuse) {
            restoredAbove.push_back(step.look.touched);
            continue;
        }
        if (step.look.touched.IsEmpty())
            continue;
        step.hidden = std::any_of(restoredAbove.begin(), restoredAbove.end(),
                                  [&](const Rect& r) { return Covers(r, step.look.touched); });
        // Kept pixels under a later step put back may hold what was left out there.
        step.underRestored = std::any_of(restoredAbove.begin(), restoredAbove.end(),
                                         [&](const Rect& r) { return r.Intersects(step.look.touched); });
        // An opaque cover equal to the touched box lets any part be drawn alone. Other steps
        // partly under a put-back are drawn whole. The parts come out empty when several boxes
        // together hide what no single one does.
        if (!step.hidden && step.underRestored && step.look.cover == step.look.touched) {
            step.visibleParts = RectMinusRects(step.look.touched, restoredAbove);
            if (step.visibleParts.empty())
                step.hidden = true;
        }
    }
}

// Looks down for the nearest earlier step whose opaque cover holds the whole box, then hashes that
// step and each one between that meets the box. Steps beside the box are left out, so a change in
// them does not spoil kept pixels. The hash starts from the target's identity and size, which ties
// kept pixels to one target.
bool DrawnStepCache::Below(const std::vector<Step>& steps, size_t i, Image* target, uint64_t& under) const {
    const Rect& box = steps[i].look.touched;
    size_t ground = i;
    for (size_t j = i; j-- > 0;)
        if (Covers(steps[j].look.cover, box)) {
            ground = j;
            break;
        }
    if (ground == i)
        return false;
    uint64_t hash = MixHash<uint64_t>(PictureIdentity(target), {static_cast<uint64_t>(target->GetWidth()),
                                                                static_cast<uint64_t>(target->GetHeight())});
    for (size_t j = ground; j < i; ++j) {
        if (j != ground && !steps[j].look.touched.Intersects(box))
            continue;
        const Rect& r = steps[j].look.touched;
        hash = MixHash<int64_t>(MixHash<uint64_t>(hash, {steps[j].look.signature}),
                                {r.x, r.y, r.width, r.height});
    }
    under = hash;
    return true;
}

void DrawnStepCache::DrawVisibleParts(Step& step, size_t i, Graphics* g,
                                      const std::function<void(size_t, Graphics*)>& drawStep,
                                      const Image& target) {
    Kept& entry = step.kept;
    // The same picture drawn in the same parts as last time draws the same pixels:
    // a row nothing wrote since still holds them.
    const bool asLastTime =
        entry.partsSignature == step.look.signature && entry.drawnParts == step.visibleParts;
    const Image::WritePoint since = asLastTime ? entry.afterParts : Image::WritePoint{};
    for (const Rect& part : step.visibleParts)
        ForRowsWrittenSince(target, since, part.y, part.y + part.height, [&](int top, int bottom) {
            g->PushState();
            // PopState undoes what the step changed, so each band starts from the same state. The
            // clip is only narrowed, and a step that clips further through ClipRect stays inside
            // its band.
            g->clipRect = IntersectRects(g->clipRect, Rect(part.x, top, part.width, bottom - top));
            drawStep(i, g);
            g->PopState();
        });
    entry.drawnParts = step.visibleParts;
    entry.partsSignature = step.look.signature;
    // Read after the loop, so that the bands' own writes do not count as later ones next time.
    entry.afterParts = target.WritesSoFar();
}

bool DrawnStepCache::PutBack(Kept& entry, Image& target) {
    const Rect& box = entry.touched;
    bool putBack = true;
    ForRowsWrittenSince(target, entry.afterPixels, box.y, box.y + box.height, [&](int top, int bottom) {
        // The pixels lie row by row without padding: for a box 50 wide at y = 20, a band starting
        // at row 22 begins at pixel 2 * 50 = 100.
        const size_t first = static_cast<size_t>(top - box.y) * static_cast<size_t>(box.width);
        putBack =
            putBack && target.CopyPixelsIn(Rect(box.x, top, box.width, bottom - top), &entry.pixels[first]);
    });
    // After a failed copy it is unknown which rows hold the kept pixels, so a default point makes
    // the next put-back write them all.
    entry.afterPixels = putBack ? target.WritesSoFar() : Image::WritePoint{};
    return putBack;
}

// Runs right after the step has drawn and before any later one does, so the copy holds the box
// with everything below already blended in. That is why under is stored beside the step's own
// signature.
void DrawnStepCache::MaybeKeep(Step& step, Image& target) {
    Kept& entry = step.kept;
    // Cleared first, so that each early return leaves an entry PlanReuse will not use.
    entry.valid = false;
    // Steady now, or changed after a steady while: worth keeping. A step that
    // changes every frame is never kept.
    const bool same =
        entry.seen && entry.lastSignature == step.look.signature && entry.lastUnder == step.under;
    // steadyFrames still holds last frame's count here: a step alike on frames 1, 2 and 3 has 2,
    // so its change on frame 4 is kept at once.
    const bool steady = same || (entry.seen && entry.steadyFrames >= 2);
    if (!step.grounded || !steady || step.underRestored)
        return;
    const Rect& box = step.look.touched;
    entry.pixels.resize(static_cast<size_t>(box.width) * static_cast<size_t>(box.height));
    if (!target.CopyPixelsOut(box, entry.pixels.data())) {
        entry.pixels.clear();
        return;
    }
    entry.valid = true;
    entry.afterPixels = target.WritesSoFar();
    entry.signature = step.look.signature;
    entry.under = step.under;
    entry.touched = box;
}

} // namespace Kit
