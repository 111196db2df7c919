#pragma once
#include "Framework/Graphics/Graphics.h"
#include "Framework/Util/Rect.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Kit {

class DrawSignatureImage;

// The parts of an area outside every hole, as rectangles in bands from the top.
std::vector<Rect> RectMinusRects(const Rect& area, const std::vector<Rect>& holes);

// Draws a list of steps (a scene's objects, from the bottom up) and keeps the
// pixels a step left behind, to put them back the next time instead of drawing
// the step again.
//
// First every step is drawn into a fingerprint (DrawSignatureImage) from the
// drawing state it will start from: its calls, their arguments and pictures, and
// the box of every pixel they can reach. Kept pixels go back only when they are
// exactly what drawing would give: the step's fingerprint and box are those it
// was kept with, and so is everything below it in that box, down to an earlier
// step that covered the whole box with an opaque picture (a background). Below
// such a cover nothing that was on the destination before matters. The drawing
// state the step would have left is set as if it had drawn.
//
// A step is kept once it and what lies below it have drawn alike on two frames
// running, or as soon as it changes after a steady while, so a step that changes
// every frame costs its fingerprint only. Kept pixels are written back only
// where the destination does not hold them already. As what is put back is
// written whole, a step wholly inside a later step put back is not drawn, and an
// opaque picture (a background) is drawn only around them.
//
// Where the destination marks the rows written into it (the software screen),
// kept pixels go back only in the rows written since it last held them, and a
// background drawn around the same boxes as last time only in the rows written
// since it was drawn there.
// Only a destination that hands out its pixels (Image::CopyPixelsOut) keeps
// anything; fingerprint passes and the 3-D draw surface draw every step as it is.
class DrawnStepCache {
public:
    using StepKey = const void*;

    DrawnStepCache();
    ~DrawnStepCache();
    DrawnStepCache(const DrawnStepCache&) = delete;
    DrawnStepCache& operator=(const DrawnStepCache&) = delete;

    // Draws steps 0 to count - 1 through g in order. keyOf names a step from one
    // frame to the next (its object); drawStep draws step i through the given
    // context. Steps not drawn this time are forgotten.
    void Draw(Graphics* g, size_t count, const std::function<StepKey(size_t)>& keyOf,
              const std::function<void(size_t, Graphics*)>& drawStep);

    // Off: every step draws, nothing is kept.
    void SetEnabled(bool on);
    void Clear();

    // Steps put back rather than drawn in the last Draw.
    size_t LastReused() const { return reused; }

    // A check for the recorded runs: every frame that puts a step back is drawn
    // again in full over itself and compared; a difference is printed and
    // counted. Slow; off by default.
    static void SetCheckingEverywhere(bool on);
    static int CheckMismatches();
    static int CheckedFrames();

private:
    struct Look {
        uint64_t signature = 0;
        Rect touched;
        Rect cover;
    };
    struct Kept {
        bool valid = false;
        uint64_t signature = 0;
        uint64_t under = 0;
        Rect touched;
        std::vector<uint32_t> pixels;
        // The destination's writes when it last held these pixels.
        Image::WritePoint afterPixels;
        // What the step looked like the last time and how long it had looked so,
        // to keep only a step that tends to stay as it is.
        bool seen = false;
        uint64_t lastSignature = 0;
        uint64_t lastUnder = 0;
        int steadyFrames = 0;
        // The parts an opaque picture was last drawn in around steps put back, its
        // look then, and the destination's writes right after.
        std::vector<Rect> drawnParts;
        uint64_t partsSignature = 0;
        Image::WritePoint afterParts;
    };
    // A step of this frame: its look, what lies below it, the state it leaves, and
    // how it is drawn.
    struct Step {
        StepKey key = nullptr;
        Look look;
        GraphicsState after;
        Kept kept;
        bool grounded = false;
        uint64_t under = 0;
        bool reuse = false;
        // Wholly under a later step put back: not drawn at all.
        bool hidden = false;
        // Partly under one: not kept, since part of it may not have been drawn.
        bool underRestored = false;
        // An opaque picture drawn only in these parts, around later steps put back.
        std::vector<Rect> visibleParts;
    };

    std::vector<Step> Fingerprint(const Graphics& g, size_t count,
                                  const std::function<StepKey(size_t)>& keyOf,
                                  const std::function<void(size_t, Graphics*)>& drawStep);
    void PlanReuse(std::vector<Step>& steps, Image* target) const;
    // What lies below step i in its box, down to an opaque cover; false when no
    // earlier step covers the box.
    bool Below(const std::vector<Step>& steps, size_t i, Image* target, uint64_t& under) const;
    void MaybeKeep(Step& step, Image& target);
    bool PutBack(Kept& entry, Image& target);
    void DrawVisibleParts(Step& step, size_t i, Graphics* g,
                          const std::function<void(size_t, Graphics*)>& drawStep, const Image& target);
    void CheckAgainstFullDraw(Graphics& g, const GraphicsState& start, const std::vector<Step>& steps,
                              const std::function<void(size_t, Graphics*)>& drawStep);

    static std::atomic<bool> checkingEverywhere;
    static std::atomic<int> checkMismatches;
    static std::atomic<int> checkedFrames;

    bool enabled = true;
    size_t reused = 0;
    std::unique_ptr<DrawSignatureImage> probe;
    std::unordered_map<StepKey, Kept> kept;
};

} // namespace Kit
