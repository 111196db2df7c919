/*
 * Draws pictures, lines and polygons through a platform renderer into an off-screen target of the
 * display's size, which PresentFrame then copies to the window with the cursor on top.
 * InitFromDisplay has to succeed first; after that, drawing calls open the scene on demand through
 * BeginDraw. Picture draws pass through PrepareImage, which builds or refreshes the textures, and
 * then cut the picture into the parts its texture pieces hold. The texture records hang on the
 * images and are listed in a set guarded by the display's lock. Records released on another thread
 * wait in a deferred list until the next scene begins.
 */
#include "Framework/Display/D3DInterface.h"

#include "Framework/Display/DDInterface.h"
#include "Framework/Display/DisplayHost.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/CritSect.h"

#include <algorithm>
#include <cmath>

namespace Kit {
namespace {

// The strip of two triangles over four corners given as (left, top), (left,
// bottom), (right, top), (right, bottom).
constexpr int StripIndices[6] = {0, 1, 2, 2, 1, 3};

// The left and top edges belong to the clip, the right and bottom ones do not: x 10 with width 5
// takes 10 up to, but not including, 15.
bool Inside(const Rect& clip, const D3DVertex& v) {
    return v.x >= static_cast<float>(clip.x) && v.x < static_cast<float>(clip.x) + clip.width &&
           v.y >= static_cast<float>(clip.y) && v.y < static_cast<float>(clip.y) + clip.height;
}

// Two packed colours multiplied channel by channel.
uint32_t Modulate(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    // Adding 127 before dividing by 255 rounds to the nearest value, so 255 leaves the other
    // factor unchanged: (255 * 200 + 127) / 255 is 200. The result stays within 255 and cannot
    // spill into the next channel.
    for (int shift = 0; shift < 32; shift += 8)
        out |= ((((a >> shift) & 0xFF) * ((b >> shift) & 0xFF) + 127) / 255) << shift;
    return out;
}

// The cast is unchecked: textureData must be null or point to a TextureData, as
// CreateImageTextures stores it.
TextureData* RecordOf(const MemoryImage* image) {
    return static_cast<TextureData*>(image->textureData);
}

// The source rectangle cut to the image; the cut moves the destination with it.
bool CutSource(const MemoryImage& image, Rect& source, float& dx, float& dy) {
    // For an 8 by 8 image, a source at (-3, 0) of 10 by 10 is cut to (0, 0) of 7 by 8 and dx grows
    // by 3, so the remaining pixels land where they would have without the cut. When nothing
    // remains, the arguments are left unchanged.
    Rect cut = IntersectRects(source, Rect(0, 0, image.width, image.height));
    if (cut.width <= 0 || cut.height <= 0)
        return false;
    dx += static_cast<float>(cut.x - source.x);
    dy += static_cast<float>(cut.y - source.y);
    source = cut;
    return true;
}

} // namespace

D3DInterface::D3DInterface(DDInterface* display) : display(display) {}

// Cleanup takes the display's lock, so the display must outlive this object.
D3DInterface::~D3DInterface() {
    Cleanup();
}

// Alpha goes into the top byte, then red, green and blue. Clamping keeps a value out of range from
// spilling into its neighbour: alpha 255, red 300, green 0, blue -5 give 0xFFFF0000.
uint32_t D3DInterface::Pack(const Color& c) {
    auto channel = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return channel(c.alpha) << 24 | channel(c.red) << 16 | channel(c.green) << 8 | channel(c.blue);
}

Platform::RenderBlend D3DInterface::Blend() const {
    // Every mode other than the normal one adds.
    return blendMode == DrawMode::Normal ? Platform::RenderBlend::Normal : Platform::RenderBlend::Additive;
}

// True means failure, the reverse of ok, so calls can be chained with || and the first failure
// skips the rest. A failure is kept in errorText and told to the host when there is one.
bool D3DInterface::D3DCheckResult(bool ok, const char* callText) {
    if (ok)
        return false;
    errorText =
        std::string(callText) + ": " + (renderer ? renderer->LastError() : std::string("no renderer"));
    if (display && display->host)
        display->host->OnRendererError(errorText);
    return true;
}

// The size is taken over here; the target and the frame corners keep it until the next call.
bool D3DInterface::InitFromDisplay() {
    errorText.clear();
    width = display->width;
    height = display->height;
    return CreateDevice();
}

bool D3DInterface::CreateDevice() {
    renderer.reset();
    if (display->window && display->host)
        renderer = display->host->CreateRenderer(*display->window);
    if (!renderer) {
        errorText = "QueryInterface IID_IDirect3D7: no renderer for the window";
        return false;
    }
    if (renderer->Info().software && !(display->host && display->host->AcceptsSoftwareRenderer())) {
        // Also where 3-D was switched on without a self-test: a renderer on the
        // processor is slower than the program's own kernels.
        errorText = "Software renderer: " + renderer->Info().name;
        renderer.reset();
        return false;
    }
    target = renderer->CreateTarget(width, height);
    // The check reads the renderer's last error, so the renderer may be dropped only afterwards.
    if (D3DCheckResult(target != nullptr, "CreateDevice IID_IDirect3DHALDevice")) {
        renderer.reset();
        return false;
    }

    const Platform::RendererInfo& info = renderer->Info();
    // A maximum width of 0 falls back to square textures of 64 by 64.
    if (info.maxTextureWidth == 0) {
        limits.minWidth = limits.minHeight = limits.maxWidth = limits.maxHeight = 64;
        limits.maxAspect = 1;
    } else {
        // Larger maxima are cut to 1024, so 4096 becomes 1024 while 512 stays. The minima are at
        // least 1. A reported aspect of 0 becomes 65536, more than 1024 to 1 can reach, so it
        // restricts nothing.
        limits.maxWidth = std::min(info.maxTextureWidth, 1024);
        limits.maxHeight = std::min(std::max(info.maxTextureHeight, 1), 1024);
        limits.minWidth = std::max(info.minTextureWidth, 1);
        limits.minHeight = std::max(info.minTextureHeight, 1);
        limits.maxAspect = info.maxTextureAspect == 0 ? 65536 : info.maxTextureAspect;
    }
    // The renderer numbers its texel formats as the texture records do.
    limits.formats =
        static_cast<int>(info.texelFormats) & (TextureArgb8888 | TextureArgb4444 | TextureRgb565);
    linearFilter = false;

    // The whole frame, cleared to opaque black.
    if (D3DCheckResult(renderer->SetTarget(target.get()), "SetViewport") ||
        D3DCheckResult(renderer->Clear(0xFF000000), "Clear"))
        return false;
    return true;
}

// May be called before any draw: within an open scene it returns at once, without binding the
// target again. A minimized window refuses drawing even then.
bool D3DInterface::BeginDraw() {
    if (display->window && display->window->IsMinimized())
        return false;
    if (inScene)
        return true;
    // Records that other threads gave up are destroyed here, before the new scene uses the
    // renderer.
    ReleaseDeferred();
    if (!renderer || !target || !renderer->SetTarget(target.get())) {
        sceneStartFailed = true;
        return false;
    }
    sceneStartFailed = false;
    inScene = true;
    // A new scene starts unfiltered; PrepareImage sets the filter for the picture being drawn.
    linearFilter = false;
    return true;
}

// Closes the scene and forgets the last error, but presents nothing. Without an open scene the
// error text stays.
void D3DInterface::EndDraw() {
    if (!inScene)
        return;
    inScene = false;
    errorText.clear();
}

// The texture records and the target go before the renderer that made them.
void D3DInterface::Cleanup() {
    EndDraw();
    {
        CriticalSectionLock lock(display->GetLock());
        // The images outlive their records, so their pointers are cleared; a later draw then
        // builds a new record. The lock keeps RemoveImageTextures on another thread from releasing
        // the same record.
        for (MemoryImage* image : images) {
            delete RecordOf(image);
            image->textureData = nullptr;
        }
        images.clear();
    }
    ReleaseDeferred();
    target.reset();
    if (renderer)
        renderer->SetTarget(nullptr);
    renderer.reset();
}

void D3DInterface::ReleaseDeferred() {
    // Only the swap happens under the lock; the records are destroyed when this vector leaves the
    // function, so other threads do not wait for that.
    std::vector<std::unique_ptr<TextureData>> dropped;
    {
        CriticalSectionLock lock(display->GetLock());
        dropped.swap(deferred);
    }
}

// --- Textures --------------------------------------------------------------------

bool D3DInterface::CreateImageTextures(MemoryImage* image) {
    if (!image || !renderer)
        return false;
    // A copy made by another renderer goes first.
    if (image->textureData && RecordOf(image)->owner != this)
        image->textureData->DropTextures(*image);
    // Remembers that the record is new: the pixels are purged only after a first build, not after
    // a later rebuild.
    bool made = false;
    if (!image->textureData) {
        image->textureData = new TextureData(this);
        made = true;
        CriticalSectionLock lock(display->GetLock());
        // The set is how Cleanup finds the records it has to delete.
        images.insert(image);
    }
    TextureData& record = *RecordOf(image);
    // The textures are rebuilt when the size, the change count or the hints differ from those they
    // were built with; otherwise the upload is saved. A record without a format has no usable
    // textures, so building is tried again on the next call.
    if (record.format == TextureFormatNone || record.builtWidth != image->width ||
        record.builtHeight != image->height || record.changeCount != image->GetChangeCount() ||
        record.hints != image->textureHints)
        record.CreateTextures(*image, *renderer, limits, *this);
    // Now that the textures hold the picture, a picture meant to be purged lets its
    // pixels go.
    if (made && image->IsPurgeWanted() && record.format != TextureFormatNone)
        image->PurgeBits();
    return record.format != TextureFormatNone;
}

void D3DInterface::RemoveImageTextures(MemoryImage* image) {
    if (!image)
        return;
    // Declared outside the locked block, so that on the main thread the record is destroyed after
    // the lock is released.
    std::unique_ptr<TextureData> record;
    {
        // Under the lock: the main thread may be dropping every record at once.
        CriticalSectionLock lock(display->GetLock());
        if (!image->textureData)
            return;
        // A record made by another interface is listed in that interface's set, so its owner has
        // to remove it.
        D3DInterface* owner = RecordOf(image)->owner;
        if (owner != this) {
            owner->RemoveImageTextures(image);
            return;
        }
        record.reset(RecordOf(image));
        image->textureData = nullptr;
        images.erase(image);
        // Textures belong to the main thread's renderer: another thread leaves them
        // to be dropped at the next frame.
        if (!display->host || !display->host->IsMainThread())
            deferred.push_back(std::move(record));
    }
}

bool D3DInterface::CopyTextureToBits(const MemoryImage& image, uint32_t* bits) {
    TextureData* record = image.textureData ? RecordOf(&image) : nullptr;
    // Reading back uses the renderer, so it is refused outside the main thread and for records of
    // another interface.
    if (!record || record->owner != this || !renderer || !display->host || !display->host->IsMainThread())
        return false;
    return record->CopyToBits(image, bits, *this);
}

// --- Drawing -----------------------------------------------------------------------

void D3DInterface::DrawStrip(Platform::RenderTexture* texture, const D3DVertex corners[4],
                             const char* callText) {
    D3DCheckResult(renderer->DrawTriangles(texture, corners, 4, StripIndices, 6, Blend(), linearFilter),
                   callText);
}

void D3DInterface::DrawFan(Platform::RenderTexture* texture, const VertexList& polygon,
                           const char* callText) {
    // Fans out from corner 0: five corners give the triangles (0, 1, 2), (0, 2, 3) and (0, 3, 4).
    // That covers the shape exactly only when it is convex. Fewer than three corners draw nothing.
    const int n = static_cast<int>(polygon.Size());
    if (n < 3)
        return;
    // The index buffer is a member shared with DrawTriangleList; it is refilled for the call and
    // keeps its capacity between draws.
    indexScratch.clear();
    for (int i = 1; i + 1 < n; ++i) {
        indexScratch.push_back(0);
        indexScratch.push_back(i);
        indexScratch.push_back(i + 1);
    }
    D3DCheckResult(renderer->DrawTriangles(texture, polygon.Data(), n, indexScratch.data(),
                                           static_cast<int>(indexScratch.size()), Blend(), linearFilter),
                   callText);
}

void D3DInterface::DrawClippedPolygon(Platform::RenderTexture* texture, const Rect& clip,
                                      VertexList& polygon) {
    // The cut runs along the clip's pixel edges: the pixels inside are covered
    // whole, whatever the renderer's rule for pixels on an edge.
    Rect edges = clip;
    VertexList scratch;
    // Pixel n spans n - 0.5 to n + 0.5 here, so a clip at x 10 with width 5 cuts at 9.5 and 14.5
    // and keeps pixels 10 to 14.
    const float left = static_cast<float>(edges.x) - 0.5f;
    const float top = static_cast<float>(edges.y) - 0.5f;
    const float right = static_cast<float>(edges.x) + static_cast<float>(edges.width) - 0.5f;
    const float bottom = static_cast<float>(edges.y) + static_cast<float>(edges.height) - 0.5f;
    // The four cuts pass the shape back and forth between the two lists. Their even number leaves
    // the result in polygon, which is drawn below; the caller's corners are overwritten on the
    // way.
    ClipPolygonMin(VertexComponent::X, left, polygon, scratch);
    ClipPolygonMin(VertexComponent::Y, top, scratch, polygon);
    ClipPolygonMax(VertexComponent::X, right, polygon, scratch);
    ClipPolygonMax(VertexComponent::Y, bottom, scratch, polygon);
    if (polygon.Size() > 2)
        DrawFan(texture, polygon, "DrawPrimitive (Tri) 2");
}

// Common start of the picture draws. The scene is opened before the textures are built, and a
// failure leaves the blend mode and filter as they were. PresentFrame passes false for beginScene
// because it draws to the window, and BeginDraw would bind the off-screen target again.
bool D3DInterface::PrepareImage(MemoryImage* image, int drawMode, bool linear, bool beginScene) {
    if (!image || (beginScene && !BeginDraw()) || !CreateImageTextures(image))
        return false;
    image->drawn = true;
    SetBlendMode(drawMode);
    SetLinearFilter(linear);
    return true;
}

// Covers the source in bands from top to bottom and each band from left to right, one quad per
// texture part. The origin is where the source's top left corner lies; with a matrix it is in the
// matrix's input space, and the move is added after the transformation. The caller must have
// prepared the image, since the record's pieces are used directly.
void D3DInterface::WalkBlt(TextureData& record, const Rect& source, float originX, float originY,
                           const Matrix3* matrix, float moveX, float moveY, const Rect* clip,
                           uint32_t color) {
    const int endX = source.x + source.width;
    const int endY = source.y + source.height;
    float top = originY;
    for (int y = source.y; y < endY;) {
        float left = originX;
        int bandHeight = 0;
        for (int x = source.x; x < endX;) {
            TexturePart part = record.GetTexture(x, y, endX - x, endY - y);
            // An empty part would not advance x or y, so the loops could not end; the walk stops
            // instead.
            if (!part.piece || part.width <= 0 || part.height <= 0)
                return;
            // The band advances by the height of its last part, so the parts side by side in a
            // band have to be equally high.
            bandHeight = part.height;
            const float right = left + static_cast<float>(part.width);
            const float bottom = top + static_cast<float>(part.height);
            D3DVertex corners[4] = {{left, top, color, part.leftU, part.topV},
                                    {left, bottom, color, part.leftU, part.bottomV},
                                    {right, top, color, part.rightU, part.topV},
                                    {right, bottom, color, part.rightU, part.bottomV}};
            if (matrix) {
                for (D3DVertex& corner : corners) {
                    float tx, ty;
                    matrix->TransformPoint(corner.x, corner.y, tx, ty);
                    corner.x = tx + moveX;
                    corner.y = ty + moveY;
                }
            }
            Platform::RenderTexture* texture = part.piece->texture.get();
            bool allInside = !clip || std::all_of(std::begin(corners), std::end(corners),
                                                  [&](const D3DVertex& v) { return Inside(*clip, v); });
            if (allInside) {
                DrawStrip(texture, corners, matrix ? "DrawPrimitive (Tri) 3" : "DrawPrimitive (Tri) 1");
            } else {
                // The cut needs the corners in order around the edge. The strip order 0, 1, 2, 3
                // would cross over itself, hence 0, 1, 3, 2.
                VertexList polygon;
                for (int i : {0, 1, 3, 2})
                    polygon.Append(corners[i]);
                DrawClippedPolygon(texture, *clip, polygon);
            }
            x += part.width;
            left = right;
        }
        y += bandHeight;
        top += static_cast<float>(bandHeight);
    }
}

bool D3DInterface::Blt(MemoryImage* image, float x, float y, const Rect& source, const Color& color,
                       int drawMode, bool linear) {
    // x and y are copies, so the cut can shift them. Moving the corners by half a pixel puts texel
    // centres on pixel centres: x 20 with width 8 spans 19.5 to 27.5 and covers pixels 20 to 27.
    Rect cut = source;
    if (!image || !CutSource(*image, cut, x, y) || !PrepareImage(image, drawMode, linear))
        return false;
    WalkBlt(*RecordOf(image), cut, x - 0.5f, y - 0.5f, nullptr, 0, 0, nullptr, Pack(color));
    return true;
}

bool D3DInterface::BltTransformed(MemoryImage* image, const Rect* clip, const Color& color, int drawMode,
                                  const Rect& source, const Matrix3& matrix, bool linear, float x, float y,
                                  bool centre) {
    Rect cut = source;
    float offsetX = 0;
    float offsetY = 0;
    if (!image || !CutSource(*image, cut, offsetX, offsetY) || !PrepareImage(image, drawMode, linear))
        return false;
    // The parts sit in source space: from (0, 0), or centred on the origin.
    float originX = offsetX;
    float originY = offsetY;
    if (centre) {
        // Half of the uncut size is used, so cutting the source does not move its centre: a source
        // 40 wide that lost 4 columns on the left starts at 4 - 20 = -16.
        originX -= static_cast<float>(source.width) / 2;
        originY -= static_cast<float>(source.height) / 2;
    }
    const float a = centre ? 0.0f : 0.5f;
    WalkBlt(*RecordOf(image), cut, originX, originY, &matrix, x - a, y - a, clip, Pack(color));
    return true;
}

// The position goes into the matrix, so the move passed on is 0. The filter is on for this draw.
bool D3DInterface::BltClipF(MemoryImage* image, float x, float y, const Rect& source, const Rect& clip,
                            const Color& color, int drawMode) {
    return BltTransformed(image, &clip, color, drawMode, source, Matrix3::Translation(x, y), true, 0, 0,
                          false);
}

bool D3DInterface::BltMirror(MemoryImage* image, float x, float y, const Rect& source, const Color& color,
                             int drawMode, bool linear) {
    Transform2D m;
    // Shifting by the width first keeps the flipped picture at x: for width 10 the left edge goes
    // 0, -10, 10 and the right edge 10, 0, 0, so the result still covers x to x + 10.
    m.Translate(-static_cast<float>(source.width), 0);
    m.Scale(-1, 1);
    m.Translate(x, y);
    return BltTransformed(image, nullptr, color, drawMode, source, m, linear, 0, 0, false);
}

void D3DInterface::StretchBlt(MemoryImage* image, const Rect& dest, const Rect& source, const Rect& clip,
                              const Color& color, int drawMode, bool fastStretch, bool mirror) {
    // The sizes are divisors below, so an empty source is left out first.
    if (source.width <= 0 || source.height <= 0)
        return;
    float scaleX = static_cast<float>(dest.width) / static_cast<float>(source.width);
    const float scaleY = static_cast<float>(dest.height) / static_cast<float>(source.height);
    Transform2D m;
    // The shift is in source units, before the scaling. From 50 to 100 wide the scale becomes -2:
    // the left edge goes 0, -50, 100 and the right edge 50, 0, 0, which fills the destination
    // mirrored.
    if (mirror) {
        m.Translate(-static_cast<float>(source.width), 0);
        scaleX = -scaleX;
    }
    m.Scale(scaleX, scaleY);
    m.Translate(static_cast<float>(dest.x), static_cast<float>(dest.y));
    BltTransformed(image, &clip, color, drawMode, source, m, !fastStretch, 0, 0, false);
}

void D3DInterface::BltRotated(MemoryImage* image, float x, float y, const Rect& clip, const Color& color,
                              int drawMode, double angle, float centerX, float centerY, const Rect& source) {
    Transform2D m;
    // The pivot is given relative to the picture's top left corner. It is moved to the origin for
    // the turn and then back, so it ends at (x + centerX, y + centerY) whatever the angle.
    m.Translate(-centerX, -centerY);
    m.Rotate(static_cast<float>(angle));
    m.Translate(centerX + x, centerY + y);
    BltTransformed(image, &clip, color, drawMode, source, m, true, 0, 0, false);
}

void D3DInterface::DrawTriangleList(Platform::RenderTexture* texture,
                                    const std::vector<D3DVertex>& vertices) {
    // An empty list is allowed, so callers can flush without a test of their own.
    if (vertices.empty())
        return;
    // The vertices are already in drawing order, three to a triangle, so the indices simply count
    // up from 0.
    indexScratch.resize(vertices.size());
    for (size_t i = 0; i < indexScratch.size(); ++i)
        indexScratch[i] = static_cast<int>(i);
    D3DCheckResult(renderer->DrawTriangles(texture, vertices.data(), static_cast<int>(vertices.size()),
                                           indexScratch.data(), static_cast<int>(indexScratch.size()),
                                           Blend(), linearFilter),
                   "DrawPrimitive (TriList)");
}

// Texture coordinates run from 0 to 1 over the image. Scaling by maxU and maxV turns them into
// units of one full texture piece, so the whole part of a coordinate tells the column or row of
// its piece.
void D3DInterface::BltTrianglesTex(const Triangle* triangles, int count, const Color& color, int drawMode,
                                   MemoryImage* image, float x, float y, bool linear, const Rect* clip) {
    if (!triangles || count <= 0 || !PrepareImage(image, drawMode, linear))
        return;
    TextureData& record = *RecordOf(image);
    const uint32_t callColor = Pack(color);
    // A vertex with a colour of its own is modulated by the call's colour too, as
    // the software path does, so that a coloured or fading draw of a shaded mesh
    // looks the same in both.
    auto vertexOf = [&](const TriVertex& t) {
        // A vertex colour of 0 counts as none, and the call's colour is used alone.
        return D3DVertex{x + t.x, y + t.y, t.color != 0 ? Modulate(t.color, callColor) : callColor,
                         t.u * record.maxU, t.v * record.maxV};
    };

    if (record.maxU <= 1 && record.maxV <= 1) {
        // One piece holds the image: lists of up to 100 triangles, and the
        // triangles that leave the clip each cut to it.
        Platform::RenderTexture* texture = record.pieces[0].texture.get();
        std::vector<D3DVertex> list;
        for (int t = 0; t < count; ++t) {
            D3DVertex v[3] = {vertexOf(triangles[t].v[0]), vertexOf(triangles[t].v[1]),
                              vertexOf(triangles[t].v[2])};
            if (clip && !(Inside(*clip, v[0]) && Inside(*clip, v[1]) && Inside(*clip, v[2]))) {
                // The collected triangles are drawn before the cut one, so overlapping triangles
                // keep their order, which blending depends on.
                DrawTriangleList(texture, list);
                list.clear();
                VertexList polygon;
                for (const D3DVertex& corner : v)
                    polygon.Append(corner);
                DrawClippedPolygon(texture, *clip, polygon);
                continue;
            }
            list.insert(list.end(), std::begin(v), std::end(v));
            if (list.size() == 300) {
                DrawTriangleList(texture, list);
                list.clear();
            }
        }
        DrawTriangleList(texture, list);
        return;
    }

    // Across pieces: each triangle is cut into the pieces it touches.
    const float lastWidthScale = static_cast<float>(record.pieceWidth) /
                                 static_cast<float>(record.PieceAt(record.across - 1, 0).width);
    // The last column and row can have smaller textures than the others, so their coordinates need
    // stretching: with pieces 256 high and a last one of 64 the factor is 4, and 0.25 of a full
    // piece becomes 1, the end of the small texture.
    const float lastHeightScale = static_cast<float>(record.pieceHeight) /
                                  static_cast<float>(record.PieceAt(0, record.down - 1).height);
    for (int t = 0; t < count; ++t) {
        D3DVertex v[3] = {vertexOf(triangles[t].v[0]), vertexOf(triangles[t].v[1]),
                          vertexOf(triangles[t].v[2])};
        // The bounds start reversed, the minima at the far end and the maxima at 0, so that the
        // corners pull them into place.
        float minU = record.maxU, minV = record.maxV, maxU = 0, maxV = 0;
        for (const D3DVertex& corner : v) {
            minU = std::min(minU, corner.u);
            minV = std::min(minV, corner.v);
            maxU = std::max(maxU, corner.u);
            maxV = std::max(maxV, corner.v);
        }
        // For u from 0.5 to 2.0 the columns are floor(0.5) = 0 to ceil(2.0) - 1 = 1: a triangle
        // that ends exactly on a border does not count as touching the next piece. The limits keep
        // coordinates outside the image from naming a piece that does not exist.
        const int firstColumn = std::max(0, static_cast<int>(std::floor(minU)));
        const int lastColumn = std::min(record.across - 1, static_cast<int>(std::ceil(maxU)) - 1);
        const int firstRow = std::max(0, static_cast<int>(std::floor(minV)));
        const int lastRow = std::min(record.down - 1, static_cast<int>(std::ceil(maxV)) - 1);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                VertexList polygon;
                // A copy of the corner is changed, since the next piece starts again from the
                // original coordinates.
                for (D3DVertex corner : v) {
                    corner.u -= static_cast<float>(column);
                    corner.v -= static_cast<float>(row);
                    if (column == record.across - 1)
                        corner.u *= lastWidthScale;
                    if (row == record.down - 1)
                        corner.v *= lastHeightScale;
                    polygon.Append(corner);
                }
                // Within the piece's own coordinates, 0 to 1 is the share it holds; what is cut
                // off here is drawn from the neighbouring pieces.
                ClipToUnitTexCoords(polygon);
                // Fewer than three corners means that the triangle misses this piece, although its
                // bounds touch it.
                if (polygon.Size() <= 2)
                    continue;
                Platform::RenderTexture* texture = record.PieceAt(column, row).texture.get();
                if (clip)
                    DrawClippedPolygon(texture, *clip, polygon);
                else
                    DrawFan(texture, polygon, "DrawPrimitive (Tri) 4");
            }
        }
    }
}

bool D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    if (!BeginDraw())
        return false;
    SetBlendMode(drawMode);
    const uint32_t packed = Pack(color);
    // The renderer draws both ends itself, so the last pixel needs no extra
    // segment (which would blend it twice).
    const D3DVertex points[2] = {{static_cast<float>(x1), static_cast<float>(y1), packed, 0, 0},
                                 {static_cast<float>(x2), static_cast<float>(y2), packed, 0, 0}};
    // The check answers true on failure, so it is negated into this method's true on success.
    return !D3DCheckResult(renderer->DrawLines(points, 2, Blend()), "DrawPrimitive (Line)");
}

bool D3DInterface::FillRect(const Rect& rect, const Color& color, int drawMode) {
    if (!BeginDraw())
        return false;
    SetBlendMode(drawMode);
    const uint32_t packed = Pack(color);
    // With the half-pixel shift, x 10 and width 5 span 9.5 to 14.5 and fill pixels 10 to 14. The
    // null texture below leaves the packed colour alone to fill them.
    const float left = static_cast<float>(rect.x) - 0.5f;
    const float top = static_cast<float>(rect.y) - 0.5f;
    const float right = left + static_cast<float>(rect.width);
    const float bottom = top + static_cast<float>(rect.height);
    const D3DVertex corners[4] = {{left, top, packed, 0, 0},
                                  {left, bottom, packed, 0, 0},
                                  {right, top, packed, 0, 0},
                                  {right, bottom, packed, 0, 0}};
    return !D3DCheckResult(renderer->DrawTriangles(nullptr, corners, 4, StripIndices, 6, Blend(), false),
                           "DrawPrimitive (Rect)");
}

// The points become one fan around the first of them, so only a convex outline is filled exactly.
// A failed draw is reported through D3DCheckResult and does not change the result.
bool D3DInterface::FillPoly(const Point* points, int count, const Rect* clip, const Color& color,
                            int drawMode, int offsetX, int offsetY) {
    if (!points || count < 3)
        return false;
    if (!BeginDraw())
        return false;
    SetBlendMode(drawMode);
    const uint32_t packed = Pack(color);
    VertexList polygon;
    for (int i = 0; i < count; ++i)
        polygon.Append(D3DVertex{static_cast<float>(offsetX + points[i].x),
                                 static_cast<float>(offsetY + points[i].y), packed, 0, 0});
    if (clip)
        DrawClippedPolygon(nullptr, *clip, polygon);
    else
        DrawFan(nullptr, polygon, "DrawPrimitive (FillPoly)");
    return true;
}

// --- Frames --------------------------------------------------------------------

bool D3DInterface::ReadFrame(uint32_t* argb) {
    // Opening the scene makes sure that the target is bound, so the pixels come from the frame and
    // not from the window. argb must have room for width * height values; the row pitch is passed
    // in bytes, 4 for a pixel.
    if (!argb || !BeginDraw())
        return false;
    return !D3DCheckResult(renderer->ReadPixels(0, 0, width, height, argb, width * 4), "ReadPixels");
}

bool D3DInterface::PresentFrame(Image* cursor, int cursorX, int cursorY) {
    if (!renderer || !target)
        return false;
    // The scene ends even if a step below fails, so the next BeginDraw binds the off-screen target
    // again.
    inScene = false;
    if (D3DCheckResult(renderer->SetTarget(nullptr), "SetRenderTarget") ||
        D3DCheckResult(renderer->Clear(0xFF000000), "Clear"))
        return false;
    const float right = static_cast<float>(width) - 0.5f;
    const float bottom = static_cast<float>(height) - 0.5f;
    // The whole target maps onto the whole window, corner to corner, and white leaves its colours
    // unchanged. The copy mode is passed directly, so the blend mode of the last draw has no
    // influence.
    const D3DVertex frame[4] = {{-0.5f, -0.5f, 0xFFFFFFFF, 0, 0},
                                {-0.5f, bottom, 0xFFFFFFFF, 0, 1},
                                {right, -0.5f, 0xFFFFFFFF, 1, 0},
                                {right, bottom, 0xFFFFFFFF, 1, 1}};
    if (D3DCheckResult(renderer->DrawTriangles(target.get(), frame, 4, StripIndices, 6,
                                               Platform::RenderBlend::Copy, false),
                       "Present"))
        return false;
    // Gives null for no cursor and for an image of another kind; the frame is then presented
    // without a picture.
    auto* picture = dynamic_cast<MemoryImage*>(cursor);
    // The cursor goes onto the window only. The target keeps the frame without it, so ReadFrame
    // does not return it and moving it leaves no trace in the frame.
    if (picture && PrepareImage(picture, DrawMode::Normal, false, false))
        WalkBlt(*RecordOf(picture), Rect(0, 0, picture->width, picture->height),
                static_cast<float>(cursorX) - 0.5f, static_cast<float>(cursorY) - 0.5f, nullptr, 0, 0,
                nullptr, 0xFFFFFFFF);
    return !D3DCheckResult(renderer->Present(), "Present");
}

} // namespace Kit
