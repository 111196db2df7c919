#pragma once
#include "Framework/Graphics/Image.h"
#include "Framework/Util/Fnv.h"

#include <cstdint>
#include <vector>

namespace Kit {

// What tells a picture apart from every other for the life of the process: a
// memory picture's serial (one made where a freed one lay is another picture),
// else the image's address (images that hold no pixels of their own).
uint64_t PictureIdentity(const Image* image);

// An image that draws nothing and records every drawing call made into it
// instead, in order (TakeCalls): each call's fingerprint (the call, its arguments, the
// source picture's identity with its pixels' change count, and the coverage bytes
// and vertices it reads) and the box of every pixel it might change (a call whose
// reach is hard to bound counts its whole clip). The widget manager finds where a
// frame changed from two frames' calls (ChangedRects.h). Signature() folds all the
// calls into one fingerprint: two passes over the same drawing code with equal
// signatures drew the same picture.
class DrawingCallRecorder : public Image {
public:
    // One drawing call: the fingerprint of the call alone and the box of every
    // pixel it may change (never empty); opaque when it sets every pixel of its box
    // to what does not depend on what lay there (an opaque fill, a blit of an opaque
    // picture as it is), so that nothing drawn before it shows inside the box.
    struct Call {
        uint64_t key = 0;
        Rect box;
        bool opaque = false;
        bool operator==(const Call& o) const { return key == o.key && box == o.box; }
        bool operator!=(const Call& o) const { return !(*this == o); }
    };

    DrawingCallRecorder(int width, int height);

    uint64_t Signature() const { return hash; }
    void Reset() {
        hash = kFnvOffsetBasis;
        touched = Rect();
        calls.clear();
    }
    // The calls since the last Reset that could reach a pixel, in the order made.
    std::vector<Call> TakeCalls() { return std::move(calls); }
    // How many calls are recorded so far, and the box of those from the one numbered first on.
    size_t CallCount() const { return calls.size(); }
    Rect BoxOfCallsFrom(size_t first) const;

    bool PolyFill(const Point* vertices, int count, const Rect& clip, const Color& color, int drawMode,
                  int offsetX, int offsetY, bool convex) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void DrawRect(const Rect& rect, const Color& color, int drawMode) override;
    void ClearRect(const Rect& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void FillScanLines(const Span* spans, int count, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                   const uint8_t* coverage, int coverageX, int coverageY, int coveragePitch,
                                   int reserved) override;
    void Blt(Image* source, int x, int y, const Rect& sourceRect, const Color& color, int drawMode) override;
    void BltF(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip, const Color& color,
              int drawMode) override;
    void BltRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                    const Color& color, int drawMode, double angle, float centerX, float centerY) override;
    void StretchBlt(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                    const Color& color, int drawMode, bool fastStretch) override;
    void BltMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                   const Color& color, int drawMode, const Rect& sourceRect, bool linearBlend) override;
    void BltTrianglesTex(Image* texture, const Triangle* triangles, int count, const Rect& clip,
                         const Color& color, int drawMode, float offsetX, float offsetY,
                         bool linearBlend) override;
    void BltMirror(Image* source, int x, int y, const Rect& sourceRect, const Color& color,
                   int drawMode) override;
    void StretchBltMirror(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                          const Color& color, int drawMode, bool fastStretch) override;

private:
    // Around each drawing call: the call is fingerprinted and boxed on its own,
    // recorded, and then added to the whole.
    class CallScope {
    public:
        explicit CallScope(DrawingCallRecorder* image);
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        DrawingCallRecorder* image;
        uint64_t outerHash;
        Rect outerTouched;
    };

    void Add(uint64_t value);
    void AddFloat(double value);
    void AddRect(const Rect& rect);
    void AddColor(const Color& color);
    // The image's identity (a picture's serial), size and the count of changes to its pixels.
    void AddSource(const Image* source);
    // Widens the touched box by the part of the rectangle inside the image.
    void Touch(const Rect& rect);
    void TouchWithin(const Rect& rect, const Rect& clip) { Touch(IntersectRects(rect, clip)); }
    // The calls that differ only in their kind (plain or smoothed lines, plain or
    // mirrored blits and stretches).
    void RecordLine(uint64_t kind, double x1, double y1, double x2, double y2, const Color& color,
                    int drawMode);
    void RecordBlt(uint64_t kind, const Image* source, int x, int y, const Rect& sourceRect,
                   const Color& color, int drawMode, bool opaqueCopy);
    void RecordStretch(uint64_t kind, const Image* source, const Rect& destRect, const Rect& sourceRect,
                       const Rect& clip, const Color& color, int drawMode, bool fastStretch);

    uint64_t hash = kFnvOffsetBasis;
    Rect touched;        // the box of the call being recorded
    bool opaque = false; // whether the call being recorded is opaque over its box
    std::vector<Call> calls;
    int callDepth = 0;
};

} // namespace Kit
