/*
 * Takes drawing calls and, instead of setting pixels, turns each into a fingerprint of its
 * arguments and a box of the pixels it may reach. A recorded method opens a CallScope, which
 * starts a fresh hash and box; the method then feeds them through Touch and the Add functions, and
 * the end of the scope appends the finished call to the list and folds its fingerprint into the
 * running hash of the whole image. A call made inside another adds to the outer one. Two such
 * lists can then be compared to find what changed between frames.
 */
#include "Framework/Graphics/DrawingCallRecorder.h"

#include "Framework/Graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kit {
namespace {

// Set by a call being recorded whose pixels may depend on its clip: a line or a
// polygon (cut to the clip before it is drawn), a blit at a fraction of a pixel,
// turned, transformed or in triangles (sampled from where the clip starts).
thread_local bool callDependsOnClip = false;

// The box of a span of points, a pixel wider on each side for the pixels that
// antialiasing and rounding reach.
Rect PointsBox(double left, double top, double right, double bottom, int margin) {
    // Keeps the casts to int defined, and leaves room for the margins: the widest box is
    // 2,000,000,000 plus a few pixels, still below the int maximum.
    const double limit = 1e9;
    const auto clampInt = [limit](double v) { return static_cast<int>(std::clamp(v, -limit, limit)); };
    // NaN would pass through the clamp and has no defined int value, so such points get a box that
    // covers any ordinary image.
    if (std::isnan(left) || std::isnan(top) || std::isnan(right) || std::isnan(bottom))
        return Rect(-1000000000, -1000000000, 2000000000, 2000000000);
    const int x0 = clampInt(std::floor(left)) - margin;
    const int y0 = clampInt(std::floor(top)) - margin;
    // The extra 1 makes the right edge exclusive. With left 2.3, right 5.6 and margin 1, x0 is 1
    // and x1 is 8: the pixels 1 to 7.
    const int x1 = clampInt(std::ceil(right)) + margin + 1;
    const int y1 = clampInt(std::ceil(bottom)) + margin + 1;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Call tags, so that two calls with equal arguments do not fingerprint alike.
enum Call : uint64_t {
    CallPolyFill = 1,
    CallFillRect,
    CallClearRect,
    CallLine,
    CallLineAA,
    CallScanLines,
    CallCoverage,
    CallBlt,
    CallBltF,
    CallRotated,
    CallStretch,
    CallMatrix,
    CallTriangles,
    CallMirror,
    CallStretchMirror,
};

// Whether a blit sets every pixel of its place to the picture's: a picture with
// neither alpha nor clear pixels, wholly inside the picture, drawn as it is. Its
// flags are brought up to date as the blit brings them.
bool CopiesOpaquePixels(Image* source, const Rect& sourceRect, const Color& color, int drawMode) {
    auto* picture = dynamic_cast<MemoryImage*>(source);
    // The cast also fails for a null source. Comparing the intersection with the rectangle itself
    // demands that no part of it hangs over the picture's edge.
    if (!picture || color != ColorWhite || drawMode != DrawMode::Normal || sourceRect.IsEmpty() ||
        IntersectRects(Rect(0, 0, picture->width, picture->height), sourceRect) != sourceRect)
        return false;
    picture->CommitBits();
    return !picture->HasAlpha() && !picture->HasTransparency();
}

} // namespace

// Memory images go by their serial, since an address can be taken again by a later image once the
// first is freed. Anything else, null included, goes by its address.
uint64_t PictureIdentity(const Image* image) {
    if (const auto* memory = dynamic_cast<const MemoryImage*>(image))
        return memory->GetSerial();
    return reinterpret_cast<uintptr_t>(image);
}

// The size matters although no pixels are held: Touch cuts boxes to it, and the coverage reader
// takes its limits from it.
DrawingCallRecorder::DrawingCallRecorder(int w, int h) {
    width = w;
    height = h;
}

DrawingCallRecorder::CallScope::CallScope(DrawingCallRecorder* image)
    : image(image), outerHash(image->hash), outerTouched(image->touched) {
    // A call made by another (a rectangle's outline by its fills) is part of it.
    if (image->callDepth++ > 0)
        return;
    // A call's fingerprint must depend on its own arguments alone, not on the calls before it;
    // otherwise one inserted call would change the keys of all that follow and the lists could no
    // longer be matched.
    image->hash = kFnvOffsetBasis;
    image->touched = Rect();
    image->opaque = false;
}

// An inner scope leaves hash and box as they are, so that what it added stays part of the
// outermost call.
DrawingCallRecorder::CallScope::~CallScope() {
    if (--image->callDepth > 0)
        return;
    const uint64_t call = image->hash;
    const Rect box = image->touched;
    // A call that can reach no pixel draws nothing. The key's lowest bit tells
    // whether the call's pixels may depend on its clip (ChangedRects.h).
    if (!box.IsEmpty())
        image->calls.push_back({(call & ~uint64_t{1}) | (callDependsOnClip ? 1u : 0u), box, image->opaque});
    // The flag outlives the call, being a variable of the thread; left set, it would mark the next
    // call as well.
    callDependsOnClip = false;
    image->opaque = false;
    // Puts back the image's running hash and adds the call to it as one word. Calls with an empty
    // box are added too, although they are not listed.
    image->hash = outerHash;
    image->Add(call);
    image->touched = outerTouched.IsEmpty() ? box
                     : box.IsEmpty()        ? outerTouched
                                            : outerTouched.BoundingUnion(box);
}

// A caller can note the length of the list, draw, and pass the noted length to get the box of what
// was drawn since. A start at or past the end gives an empty box.
Rect DrawingCallRecorder::BoxOfCallsFrom(size_t first) const {
    Rect box;
    for (size_t i = first; i < calls.size(); ++i)
        box = box.IsEmpty() ? calls[i].box : box.BoundingUnion(calls[i].box);
    return box;
}

void DrawingCallRecorder::Add(uint64_t value) {
    // FNV-1a over whole words, with a final mix per word so that nearby values spread.
    hash = FnvStep(hash, value);
    // Multiplication carries differences upwards only; the shift brings the high bits down into
    // the low ones.
    hash ^= hash >> 29;
}

// Hashes the bit pattern, so 0.0 and -0.0 count as different. Floats widen to double exactly, so
// equal bits stay equal.
void DrawingCallRecorder::AddFloat(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    Add(bits);
}

void DrawingCallRecorder::AddRect(const Rect& rect) {
    // The casts to uint32_t keep a negative low half from spreading its sign over the high half: x
    // = -1, y = 2 packs as 0x00000002FFFFFFFF.
    Add(static_cast<uint32_t>(rect.x) | static_cast<uint64_t>(static_cast<uint32_t>(rect.y)) << 32);
    Add(static_cast<uint32_t>(rect.width) | static_cast<uint64_t>(static_cast<uint32_t>(rect.height)) << 32);
}

void DrawingCallRecorder::AddColor(const Color& color) {
    // Sixteen bits for each channel keep values outside 0..255 apart from their neighbours: a red
    // of 300 is stored as 0x012C and does not reach green.
    Add(static_cast<uint64_t>(static_cast<uint16_t>(color.red)) |
        static_cast<uint64_t>(static_cast<uint16_t>(color.green)) << 16 |
        static_cast<uint64_t>(static_cast<uint16_t>(color.blue)) << 32 |
        static_cast<uint64_t>(static_cast<uint16_t>(color.alpha)) << 48);
}

void DrawingCallRecorder::Touch(const Rect& rect) {
    // A call wholly outside the image leaves the box empty, and so is not listed when its scope
    // ends.
    const Rect inside = IntersectRects(rect, Rect(0, 0, width, height));
    if (inside.IsEmpty())
        return;
    touched = touched.IsEmpty() ? inside : touched.BoundingUnion(inside);
}

void DrawingCallRecorder::AddSource(const Image* source) {
    Add(PictureIdentity(source));
    const auto* memory = dynamic_cast<const MemoryImage*>(source);
    if (!source)
        return;
    AddRect(Rect(source->celColumns, source->celRows, source->width, source->height));
    // The identity stays the same when a picture is redrawn in place; the change count is what
    // gives the same blit a new key then.
    if (memory)
        Add(static_cast<uint32_t>(memory->GetChangeCount()));
}

bool DrawingCallRecorder::PolyFill(const Point* vertices, int count, const Rect& clip, const Color& color,
                                   int drawMode, int offsetX, int offsetY, bool convex) {
    const CallScope call(this);
    callDependsOnClip = true;
    if (vertices && count > 0) {
        int left = vertices[0].x, top = vertices[0].y, right = left, bottom = top;
        for (int i = 1; i < count; ++i) {
            left = std::min(left, vertices[i].x);
            right = std::max(right, vertices[i].x);
            top = std::min(top, vertices[i].y);
            bottom = std::max(bottom, vertices[i].y);
        }
        // The offsets are added as doubles because the sum of two large ints could overflow.
        TouchWithin(PointsBox(static_cast<double>(left) + offsetX, static_cast<double>(top) + offsetY,
                              static_cast<double>(right) + offsetX, static_cast<double>(bottom) + offsetY, 1),
                    clip);
    }
    Add(CallPolyFill);
    // AddRect serves here as a way to hash up to four ints; the zeros are padding, not a size.
    for (int i = 0; vertices && i < count; ++i)
        AddRect(Rect(vertices[i].x, vertices[i].y, 0, 0));
    AddRect(clip);
    AddColor(color);
    AddRect(Rect(drawMode, offsetX, offsetY, convex ? 1 : 0));
    return true;
}

void DrawingCallRecorder::FillRect(const Rect& rect, const Color& color, int drawMode) {
    const CallScope call(this);
    Touch(rect);
    // Such a fill replaces what lies beneath it. This must follow the opening of the scope, which
    // resets the flag.
    opaque = color.alpha >= 255 && drawMode == DrawMode::Normal;
    Add(CallFillRect);
    AddRect(rect);
    AddColor(color);
    Add(static_cast<uint32_t>(drawMode));
}

// Opens no scope here, so recorded calls that the base method makes on this object are not
// gathered into one by this method.
void DrawingCallRecorder::DrawRect(const Rect& rect, const Color& color, int drawMode) {
    Image::DrawRect(rect, color, drawMode);
}

void DrawingCallRecorder::ClearRect(const Rect& rect) {
    const CallScope call(this);
    Touch(rect);
    Add(CallClearRect);
    AddRect(rect);
}

void DrawingCallRecorder::DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                                   int drawMode) {
    RecordLine(CallLine, x1, y1, x2, y2, color, drawMode);
}

void DrawingCallRecorder::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color,
                                     int drawMode) {
    RecordLine(CallLineAA, x1, y1, x2, y2, color, drawMode);
}

void DrawingCallRecorder::RecordLine(uint64_t kind, double x1, double y1, double x2, double y2,
                                     const Color& color, int drawMode) {
    const CallScope call(this);
    callDependsOnClip = true;
    // The end points may come in either order, so the box sorts them; the key below takes them as
    // given, and a line drawn backwards gets another key.
    Touch(PointsBox(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), 2));
    Add(kind);
    for (double value : {x1, y1, x2, y2})
        AddFloat(value);
    AddColor(color);
    Add(static_cast<uint32_t>(drawMode));
}

void DrawingCallRecorder::FillScanLines(const Span* spans, int count, const Color& color, int drawMode) {
    const CallScope call(this);
    // Spans are one pixel high. The call keeps a single box round all of them, gaps included.
    for (int i = 0; spans && i < count; ++i)
        Touch(Rect(spans[i].x, spans[i].y, spans[i].width, 1));
    Add(CallScanLines);
    for (int i = 0; spans && i < count; ++i)
        AddRect(Rect(spans[i].x, spans[i].y, spans[i].width, 0));
    AddColor(color);
    Add(static_cast<uint32_t>(drawMode));
}

void DrawingCallRecorder::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color,
                                                    int drawMode, const uint8_t* coverage, int coverageX,
                                                    int coverageY, int coveragePitch, int) {
    const CallScope call(this);
    for (int i = 0; spans && i < count; ++i)
        Touch(Rect(spans[i].x, spans[i].y, spans[i].width, 1));
    Add(CallCoverage);
    AddColor(color);
    Add(static_cast<uint32_t>(drawMode));
    // Without usable coverage the key ends with the tag, colour and mode, and no byte is read.
    if (!spans || !coverage || count <= 0 || coveragePitch < 0)
        return;
    // The coverage is often a scratch buffer refilled for every text: its bytes
    // count, not its address. Read exactly the bytes a drawing image reads.
    for (int s = 0; s < count; ++s) {
        const Span& span = spans[s];
        AddRect(Rect(span.x, span.y, span.width, 0));
        if (span.y < 0 || span.y >= height)
            continue;
        // The row within the coverage buffer; a span above the buffer's first row has no bytes to
        // hash.
        const int64_t row = static_cast<int64_t>(span.y) - coverageY;
        if (row < 0)
            continue;
        // With span x -3 and width 10, coverageX 2, pitch 4 and a wide image, first is 2 and end
        // is min(7, 6) = 6: the buffer's bytes 0 to 3.
        int64_t first = std::max<int64_t>({span.x, 0, static_cast<int64_t>(coverageX)});
        int64_t end = std::min<int64_t>(static_cast<int64_t>(span.x) + span.width, width);
        // A pitch of 0 sets no limit on the right, and makes all rows read the same bytes.
        if (coveragePitch > 0)
            end = std::min<int64_t>(end, static_cast<int64_t>(coverageX) + coveragePitch);
        // Shifted so that it can be indexed by image column: column x is byte x - coverageX of the
        // row.
        const uint8_t* bytes = coverage + row * coveragePitch - coverageX;
        int64_t x = first;
        // Eight bytes go in as one word, copied because the address may be unaligned; 19 bytes
        // make two words and three single bytes.
        for (; x + 8 <= end; x += 8) {
            uint64_t word = 0;
            std::memcpy(&word, bytes + x, sizeof(word));
            Add(word);
        }
        for (; x < end; ++x)
            Add(bytes[x]);
    }
}

void DrawingCallRecorder::Blt(Image* source, int x, int y, const Rect& sourceRect, const Color& color,
                              int drawMode) {
    // Opacity is worked out before the scope opens and handed over, since opening the scope clears
    // the flag.
    RecordBlt(CallBlt, source, x, y, sourceRect, color, drawMode,
              CopiesOpaquePixels(source, sourceRect, color, drawMode));
}

void DrawingCallRecorder::RecordBlt(uint64_t kind, const Image* source, int x, int y, const Rect& sourceRect,
                                    const Color& color, int drawMode, bool opaqueCopy) {
    const CallScope call(this);
    // The blit is not scaled, so the source rectangle's size is also the size of the place drawn.
    Touch(Rect(x, y, sourceRect.width, sourceRect.height));
    opaque = opaqueCopy;
    Add(kind);
    AddSource(source);
    AddRect(Rect(x, y, drawMode, 0));
    AddRect(sourceRect);
    AddColor(color);
}

void DrawingCallRecorder::BltF(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                               const Color& color, int drawMode) {
    const CallScope call(this);
    callDependsOnClip = true;
    // Widened to double before adding, as a float would round away small parts of a large sum.
    TouchWithin(PointsBox(x, y, static_cast<double>(x) + sourceRect.width,
                          static_cast<double>(y) + sourceRect.height, 1),
                clip);
    Add(CallBltF);
    AddSource(source);
    AddFloat(x);
    AddFloat(y);
    AddRect(sourceRect);
    // The clip is part of the key as well as of the box: the same blit under another clip may set
    // other pixels.
    AddRect(clip);
    AddColor(color);
    Add(static_cast<uint32_t>(drawMode));
}

void DrawingCallRecorder::BltRotated(Image* source, float x, float y, const Rect& sourceRect,
                                     const Rect& clip, const Color& color, int drawMode, double angle,
                                     float centerX, float centerY) {
    const CallScope call(this);
    callDependsOnClip = true;
    // Whatever the angle, the picture stays within the circle round its pivot
    // through its farthest corner.
    const double w = sourceRect.width, h = sourceRect.height;
    const double cx = centerX, cy = centerY;
    // For a 10 by 6 picture turned about (2, 3) the reaches are 8 and 3, and the radius is
    // sqrt(73), about 8.54.
    const double reachX = std::max(std::fabs(cx), std::fabs(w - cx));
    const double reachY = std::max(std::fabs(cy), std::fabs(h - cy));
    const double radius = std::sqrt(reachX * reachX + reachY * reachY);
    const double pivotX = static_cast<double>(x) + cx, pivotY = static_cast<double>(y) + cy;
    TouchWithin(PointsBox(pivotX - radius, pivotY - radius, pivotX + radius, pivotY + radius, 2), clip);
    Add(CallRotated);
    AddSource(source);
    // The angle enters the key but not the box: a turning picture keeps its box while its key
    // changes.
    for (double value : {static_cast<double>(x), static_cast<double>(y), angle, static_cast<double>(centerX),
                         static_cast<double>(centerY)})
        AddFloat(value);
    AddRect(sourceRect);
    AddRect(clip);
    AddColor(color);
    Add(static_cast<uint32_t>(drawMode));
}

void DrawingCallRecorder::StretchBlt(Image* source, const Rect& destRect, const Rect& sourceRect,
                                     const Rect& clip, const Color& color, int drawMode, bool fastStretch) {
    RecordStretch(CallStretch, source, destRect, sourceRect, clip, color, drawMode, fastStretch);
}

void DrawingCallRecorder::RecordStretch(uint64_t kind, const Image* source, const Rect& destRect,
                                        const Rect& sourceRect, const Rect& clip, const Color& color,
                                        int drawMode, bool fastStretch) {
    const CallScope call(this);
    // Leaves callDependsOnClip unset, unlike the turned and transformed blits, so a stretch's key
    // has its lowest bit clear.
    TouchWithin(destRect, clip);
    Add(kind);
    AddSource(source);
    AddRect(destRect);
    AddRect(sourceRect);
    AddRect(clip);
    AddColor(color);
    AddRect(Rect(drawMode, fastStretch ? 1 : 0, 0, 0));
}

void DrawingCallRecorder::BltMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                                    const Color& color, int drawMode, const Rect& sourceRect,
                                    bool linearBlend) {
    const CallScope call(this);
    callDependsOnClip = true;
    // The matrix is not used to find a tighter box. Too large a box merely costs extra drawing,
    // while one too small would miss changed pixels.
    Touch(clip);
    Add(CallMatrix);
    AddSource(source);
    AddFloat(x);
    AddFloat(y);
    for (const auto& row : matrix.m)
        for (float value : row)
            AddFloat(value);
    AddRect(clip);
    AddColor(color);
    AddRect(sourceRect);
    AddRect(Rect(drawMode, linearBlend ? 1 : 0, 0, 0));
}

void DrawingCallRecorder::BltTrianglesTex(Image* texture, const Triangle* triangles, int count,
                                          const Rect& clip, const Color& color, int drawMode, float offsetX,
                                          float offsetY, bool linearBlend) {
    const CallScope call(this);
    callDependsOnClip = true;
    if (triangles && count > 0) {
        // Starts from a real vertex rather than from zero, which would stretch the box to the
        // origin.
        double left = triangles[0].v[0].x, top = triangles[0].v[0].y, right = left, bottom = top;
        for (int i = 0; i < count; ++i)
            for (const TriVertex& v : triangles[i].v) {
                left = std::min<double>(left, v.x);
                right = std::max<double>(right, v.x);
                top = std::min<double>(top, v.y);
                bottom = std::max<double>(bottom, v.y);
            }
        TouchWithin(PointsBox(left + offsetX, top + offsetY, right + offsetX, bottom + offsetY, 2), clip);
    }
    Add(CallTriangles);
    AddSource(texture);
    for (int i = 0; triangles && i < count; ++i)
        for (const TriVertex& v : triangles[i].v) {
            // Texture coordinates and vertex colours do not move the box but do change the pixels,
            // so they belong in the key.
            for (float value : {v.x, v.y, v.u, v.v})
                AddFloat(value);
            Add(v.color);
        }
    AddRect(clip);
    AddColor(color);
    AddFloat(offsetX);
    AddFloat(offsetY);
    AddRect(Rect(drawMode, linearBlend ? 1 : 0, count, 0));
}

void DrawingCallRecorder::BltMirror(Image* source, int x, int y, const Rect& sourceRect, const Color& color,
                                    int drawMode) {
    // Passes false for the opaque copy: a mirrored blit is not marked opaque, even for a picture
    // without alpha.
    RecordBlt(CallMirror, source, x, y, sourceRect, color, drawMode, false);
}

void DrawingCallRecorder::StretchBltMirror(Image* source, const Rect& destRect, const Rect& sourceRect,
                                           const Rect& clip, const Color& color, int drawMode,
                                           bool fastStretch) {
    // Differs from a plain stretch by its tag alone, which keeps the two from matching when their
    // arguments are equal.
    RecordStretch(CallStretchMirror, source, destRect, sourceRect, clip, color, drawMode, fastStretch);
}

} // namespace Kit
