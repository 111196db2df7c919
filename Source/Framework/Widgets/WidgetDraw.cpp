// Drawing of the widget tree: a node draws itself, then its visible children, each
// on its own copy of the drawing context translated to the child's origin.
#include "Framework/Graphics/ChangedRects.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/Image.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Platform/ThreadTime.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Kit {

namespace {

// Whether the tree from `widget` holds the base modal widget, at which the flags
// of the widgets drawn after it change.
bool HoldsBaseModal(const WidgetContainer* widget, const WidgetManager& manager) {
    // Walks up from the base modal widget, so the cost is its depth in the tree; without one the
    // loop never runs.
    for (const WidgetContainer* node = manager.baseModalWidget; node; node = node->parent)
        if (node == widget)
            return true;
    return false;
}

} // namespace

void WidgetContainer::DrawOwn(Graphics* g) {
    if (!manager) {
        Draw(g);
        return;
    }
    const WidgetManager::DrawPass& pass = manager->drawPass;
    WidgetManager::DrawWork& work = manager->drawWork;
    if (pass.PassesOver(drawnReach.recording, drawnReach.ownBox, drawnReach.ownEnd)) {
        // A widget is skipped because its box misses the part being drawn or because later opaque
        // drawing hides it; the intersection tells the two apart for the counters.
        ++(IntersectRects(drawnReach.ownBox, pass.part).IsEmpty() ? work.outOfReach : work.covered);
        return;
    }
    // The calls numbered from here to the count after Draw are this widget's own: with 12 calls
    // before and 15 after, the box spans calls 12 to 14 and ownEnd becomes 15.
    const size_t first = pass.recorder ? pass.recorder->CallCount() : 0;
    Draw(g);
    if (pass.recorder) {
        ++work.recorded;
        drawnReach.recording = pass.recording;
        drawnReach.ownBox = pass.recorder->BoxOfCallsFrom(first);
        drawnReach.ownEnd = pass.recorder->CallCount();
    } else if (pass.passingOver) {
        ++work.inRects;
    }
}

void WidgetContainer::DrawTree(Widget* widget, WidgetFlagState* state, Graphics* g) {
    WidgetManager* owner = widget->manager;
    if (!owner) {
        widget->DrawAll(state, g);
        return;
    }
    const WidgetManager::DrawPass& pass = owner->drawPass;
    WidgetManager::DrawWork& work = owner->drawWork;
    DrawnReach& reach = widget->drawnReach;
    // A tree holding the base modal widget is walked even when nothing of it shows: DrawAll sets
    // aboveModal on meeting that widget, and skipping the walk would leave the widgets drawn
    // afterwards on belowFlags.
    if (pass.PassesOver(reach.recording, reach.treeBox, reach.treeEnd) && !HoldsBaseModal(widget, *owner)) {
        (IntersectRects(reach.treeBox, pass.part).IsEmpty() ? work.outOfReach : work.covered) +=
            reach.treeDraws;
        return;
    }
    const size_t first = pass.recorder ? pass.recorder->CallCount() : 0;
    // DrawOwn raises work.recorded for each Draw it records, so the difference after the walk is
    // what a later pass adds to its counters when it skips the tree at once.
    const int64_t drawsBefore = work.recorded;
    widget->DrawAll(state, g);
    if (pass.recorder) {
        reach.recording = pass.recording;
        reach.treeBox = pass.recorder->BoxOfCallsFrom(first);
        reach.treeEnd = pass.recorder->CallCount();
        reach.treeDraws = work.recorded - drawsBefore;
    }
}

void WidgetContainer::DrawAll(WidgetFlagState* state, Graphics* g) {
    const int savedAbove = state->aboveFlags;
    const int savedBelow = state->belowFlags;
    // Both sets are changed, since aboveModal may switch midway through the children. With flags
    // 12 and flagsRemove 4 the result is 8: clipping stays on and Draw is not called.
    state->aboveFlags = ApplyOwnFlags(savedAbove);
    state->belowFlags = ApplyOwnFlags(savedBelow);
    // Puts the caller's flags back on either return, so siblings do not inherit this node's
    // changes. aboveModal is not restored: once the base modal widget is reached, it holds for the
    // rest of the traversal.
    struct Restore {
        WidgetFlagState* state;
        int above;
        int below;
        ~Restore() {
            state->aboveFlags = above;
            state->belowFlags = below;
        }
    } restore{state, savedAbove, savedBelow};

    if (clip && (state->Active() & WidgetFlagClip))
        g->ClipRect(0, 0, width, height);
    if (children.empty()) {
        if (state->Active() & WidgetFlagDraw)
            DrawOwn(g);
        return;
    }
    if (state->Active() & WidgetFlagDraw) {
        // Draw may change the context's state; the push and pop keep that from the children, which
        // start from copies of g.
        g->PushState();
        DrawOwn(g);
        g->PopState();
    }
    for (Widget* child : children) {
        if (!child->visible)
            continue;
        if (manager && child == manager->baseModalWidget)
            state->aboveModal = true;
        Graphics copy(*g);
        copy.Translate(child->x, child->y);
        DrawTree(child, state, &copy);
        child->dirty = false;
    }
}

void Widget::WriteNumberFromStrip(Graphics* g, int number, int px, int py, Image* strip, int spacing) {
    if (!strip)
        return;
    const int digitWidth = strip->GetWidth() / 10;
    const int stripHeight = strip->GetHeight();
    int divisor = 1;
    // Raises the divisor to the place of the leading digit: three digits give 100, so 407 is taken
    // apart as 4, 0 and 7.
    for (int digits = GetNumDigits(number); digits > 1; --digits)
        divisor *= 10;
    int advance = 0;
    for (; divisor > 0; divisor /= 10) {
        int digit = number / divisor % 10;
        Graphics cel(*g);
        // Clips to one cell and shifts the strip left until the wanted digit lies in it: with
        // cells 10 wide, digit 4 draws the strip 40 to the left. Each digit needs a fresh copy of
        // g, free of the previous clip.
        cel.ClipRect(px + advance, py, digitWidth, stripHeight);
        cel.DrawImage(strip, px + advance - digitWidth * digit, py);
        advance += digitWidth + spacing;
    }
}

// Looks at the direct children, hidden ones included, and no further down. Without a screen image
// there is nothing to draw to, so it reports false.
bool WidgetManager::AnyDirty() const {
    if (!image)
        return false;
    for (const Widget* widget : children)
        if (widget->dirty)
            return true;
    return false;
}

namespace {

// The whole of any destination.
const Rect kEverywhere(0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max());

std::atomic<bool> checkingChangedRects{false};
std::atomic<int> checkedFrames{0};
std::atomic<int> checkMismatches{0};
thread_local double checkMilliseconds = 0;

double ProcessorMilliseconds() {
    return Platform::CurrentThreadTimes().processorMs;
}

} // namespace

Rect WidgetManager::passClip = kEverywhere;

const Rect& WidgetManager::PassClip() {
    return passClip;
}

void WidgetManager::SetCheckingChangedRects(bool on) {
    checkingChangedRects = on;
}

int WidgetManager::ChangedRectsCheckedFrames() {
    return checkedFrames.load();
}

int WidgetManager::ChangedRectsMismatches() {
    return checkMismatches.load();
}

double WidgetManager::ChangedRectsCheckMilliseconds() {
    return checkMilliseconds;
}

// Brings the screen image up to date and tells whether it was drawn to. The order matters:
// FindChangedRects records the new frame first, and drawing by rectangles then uses that recording
// to pass over widgets.
bool WidgetManager::DrawScreen() {
    changedRects.clear();
    if (!AnyDirty())
        return false;
    const bool is3D = host && host->Is3DMode();
    FindChangedRects(is3D);
    // What is marked would draw the frame the image holds: nothing to draw.
    if (changedRects.empty()) {
        ClearVisibleMarks();
        return false;
    }
    ++drawWork.framesDrawn;
    if (is3D) {
        // The 3-D draw surface starts every frame afresh: it is drawn whole.
        DrawPart(Rect(0, 0, image->width, image->height), true, false);
    } else {
        const bool checkWanted = checkingChangedRects.load(std::memory_order_relaxed);
        const double copyStart = checkWanted ? ProcessorMilliseconds() : 0;
        // The check needs the pixels from before the rectangles are drawn; if this copy fails, the
        // frame is drawn unchecked.
        const bool checking = checkWanted && CopyFrame(checked.before);
        if (checkWanted)
            checkMilliseconds += ProcessorMilliseconds() - copyStart;
        for (const Rect& part : changedRects)
            DrawPart(part, false, frameRecorded);
        if (checking) {
            const double checkStart = ProcessorMilliseconds();
            CheckAgainstFullDraw();
            checkMilliseconds += ProcessorMilliseconds() - checkStart;
        }
    }
    ClearVisibleMarks();
    return true;
}

// A hidden widget keeps its mark, as its change has not been drawn yet.
void WidgetManager::ClearVisibleMarks() {
    for (Widget* widget : children)
        if (widget->visible)
            widget->dirty = false;
}

void WidgetManager::DrawVisibleWidgets(const Graphics& g, bool is3D) {
    WidgetFlagState state = MakeFlagState();
    Graphics screen(g);
    // Moves mouseDestRect's corner to the image's origin: with its x at 80, a widget at 100 is
    // drawn at column 20.
    screen.Translate(-mouseDestRect.x, -mouseDestRect.y);
    for (Widget* widget : children) {
        if (widget == baseModalWidget)
            state.aboveModal = true;
        if (!widget->visible)
            continue;
        Graphics copy(screen);
        copy.SetFastStretch(!is3D);
        copy.SetLinearBlend(is3D);
        copy.Translate(widget->x, widget->y);
        DrawTree(widget, &state, &copy);
    }
}

namespace {

// The number of the last opaque call that covers the whole part (0 for none): no
// call before it shows in the part.
size_t LastCoveringCall(const std::vector<DrawingCallRecorder::Call>& calls, const Rect& part) {
    // Searches from the end, so the latest covering call wins: where calls 1 and 3 of five both
    // cover the part, the answer is 3. A covering call 0 also gives 0, which fits, since nothing
    // precedes it.
    for (size_t i = calls.size(); i-- > 0;)
        if (calls[i].opaque && IntersectRects(calls[i].box, part) == part)
            return i;
    return 0;
}

} // namespace

// passOver requires that drawnFrame and the widgets' reaches come from the recording of this very
// frame. The pass state and passClip return to their resting values at the end.
void WidgetManager::DrawPart(const Rect& part, bool is3D, bool passOver) {
    Graphics g(image);
    g.clipRect = IntersectRects(g.clipRect, part);
    passClip = g.clipRect;
    if (passOver) {
        drawPass.passingOver = true;
        drawPass.part = g.clipRect;
        drawPass.coveredBefore = LastCoveringCall(drawnFrame.calls, g.clipRect);
    }
    DrawVisibleWidgets(g, is3D);
    drawPass.passingOver = false;
    passClip = kEverywhere;
}

bool WidgetManager::CopyFrame(std::vector<uint32_t>& pixels) {
    const Rect whole(0, 0, image->width, image->height);
    pixels.resize(static_cast<size_t>(whole.width) * static_cast<size_t>(whole.height));
    return !pixels.empty() && image->CopyPixelsOut(whole, pixels.data());
}

void WidgetManager::CheckAgainstFullDraw() {
    const std::vector<uint32_t>& before = checked.before;
    std::vector<uint32_t>& byRects = checked.byRects;
    if (!CopyFrame(byRects))
        return;
    // The same frame drawn whole over the frame before it; it stays on the image,
    // as it is the one drawn by rectangles where the two agree.
    const Rect whole(0, 0, image->width, image->height);
    // Widgets draw over what is there, so the full draw must start from the same old pixels as the
    // drawing by rectangles did.
    if (!image->CopyPixelsIn(whole, before.data()))
        return;
    // Every widget, passing over none: the check holds what the rectangles passed over too.
    DrawPart(whole, false, false);
    // Compared a band of rows at a time: a third whole frame is not kept, and a
    // copy per row cost more than the comparing.
    constexpr int BandRows = 64;
    const size_t rowPixels = static_cast<size_t>(whole.width);
    std::vector<uint32_t>& inFull = checked.inFullBand;
    inFull.resize(rowPixels * BandRows);
    ++checkedFrames;
    for (int top = 0; top < whole.height; top += BandRows) {
        const int rows = std::min(BandRows, whole.height - top);
        if (!image->CopyPixelsOut(Rect(0, top, whole.width, rows), inFull.data()))
            return;
        const uint32_t* expected = byRects.data() + static_cast<size_t>(top) * rowPixels;
        const size_t count = static_cast<size_t>(rows) * rowPixels;
        if (std::memcmp(inFull.data(), expected, count * sizeof(uint32_t)) == 0)
            continue;
        size_t i = 0;
        // memcmp found a difference among these pixels, so the search stops before the end. With
        // rows of 320, index 650 is x 10 in the third row of the band.
        while (inFull[i] == expected[i])
            ++i;
        ++checkMismatches;
        const int x = static_cast<int>(i % rowPixels);
        const int y = top + static_cast<int>(i / rowPixels);
        std::fprintf(stderr,
                     "frame %lld drawn by its changed rectangles differs from a full draw at (%d, %d): %08x "
                     "instead of %08x; the rectangles:",
                     static_cast<long long>(drawWork.framesDrawn), x, y, expected[i], inFull[i]);
        for (const Rect& r : changedRects)
            std::fprintf(stderr, " (%d, %d, %d x %d)", r.x, r.y, r.width, r.height);
        std::fprintf(stderr, "\n");
        return;
    }
}

std::vector<DrawingCallRecorder::Call> WidgetManager::RecordFrameCalls(bool is3D) {
    if (!callRecorder || callRecorder->width != image->width || callRecorder->height != image->height)
        callRecorder = std::make_unique<DrawingCallRecorder>(image->width, image->height);
    callRecorder->Reset();
    drawPass.recorder = callRecorder.get();
    ++drawPass.recording;
    Graphics g(callRecorder.get());
    DrawVisibleWidgets(g, is3D);
    // With the pointer still set, later passes would take themselves for recordings and overwrite
    // the reaches.
    drawPass.recorder = nullptr;
    drawWork.callsRecorded += static_cast<int64_t>(callRecorder->CallCount());
    return callRecorder->TakeCalls();
}

void WidgetManager::FindChangedRects(bool is3D) {
    const Rect frame(0, 0, image->width, image->height);
    frameRecorded = false;
    if (!compareFrames) {
        // Forgets the last frame, so that comparing, once switched on again, starts with a whole
        // draw and not against an outdated list.
        drawnFrame = DrawnFrame{};
        changedRects.assign(1, frame);
        return;
    }
    std::vector<DrawingCallRecorder::Call> calls = RecordFrameCalls(is3D);
    frameRecorded = true;
    // The image by its serial: a new screen image where a freed one lay holds
    // none of the frame.
    const uint64_t imageIdentity = PictureIdentity(image);
    // The comparison holds only where the image still has the known frame, drawn in the same mode;
    // otherwise the whole frame counts as changed.
    if (drawnFrame.known && drawnFrame.image == imageIdentity && drawnFrame.is3D == is3D)
        changedRects =
            TakeInClipDependentCalls(ChangedRects(drawnFrame.calls, calls), calls, frame, kMostChangedRects);
    else
        changedRects.assign(1, frame);
    // Stored before the drawing starts: DrawPart looks for covering calls in drawnFrame.calls,
    // which must be the new frame's.
    drawnFrame = DrawnFrame{true, imageIdentity, is3D, std::move(calls)};
}

// With drawnFrame forgotten, the next frame drawn is drawn whole, even if its calls match the last
// ones.
void WidgetManager::MarkAllDirty() {
    drawnFrame = DrawnFrame{};
    WidgetContainer::MarkAllDirty();
}

void WidgetManager::DrawWidgetsTo(Graphics* g) {
    WidgetFlagState state = MakeFlagState();
    for (Widget* widget : children) {
        if (!widget->visible)
            continue;
        Graphics copy(*g);
        copy.SetFastStretch(true);
        copy.Translate(widget->x, widget->y);
        widget->DrawAll(&state, &copy);
    }
}

} // namespace Kit
