#pragma once
// The 3-D renderer of the display: while the display's 3-D flag is on, every
// drawing call aimed at the screen image (plain, clipped, stretched, mirrored,
// rotated and matrix blits, textured triangles, lines, filled rectangles and
// polygons) is drawn with the platform's renderer into a drawing target the size
// of the frame, from textures built from the images on demand (TextureData).
//
// A frame is one scene: the first drawing call begins it (BeginDraw binds the
// target), the display ends it before presenting. Every failed renderer call is
// recorded as "<call>: <reason>" (the display then turns 3-D off at its next
// redraw) and handed to the host, which keeps it in the settings.
//
// Positions follow the renderer's convention (pixel centres on whole numbers), so
// image corners are placed half a pixel up and left of the pixel they start on.
// Main thread only, except RemoveImageTextures, which any thread may call.
#include "Framework/Display/D3DVertices.h"
#include "Framework/Display/TextureData.h"
#include "Framework/Graphics/Color.h"
#include "Framework/Graphics/Image.h"
#include "Framework/Util/Matrix.h"
#include "Framework/Util/Rect.h"
#include "Platform/Renderer.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kit {

class DDInterface;
class MemoryImage;

class D3DInterface : public TextureErrorSink {
public:
    explicit D3DInterface(DDInterface* display);
    ~D3DInterface() override;
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    // Binds to the display's window and size and makes the renderer; false (with
    // the error text) when it cannot.
    bool InitFromDisplay();
    bool CreateDevice();
    // Begins the frame's scene once; false while the window is minimised or when
    // the drawing target cannot be bound (scene start failed).
    bool BeginDraw();
    void EndDraw();
    // Ends the scene, drops every texture and lets the renderer go.
    void Cleanup();
    void SetBlendMode(int drawMode) { blendMode = drawMode; }
    void SetLinearFilter(bool linear) { linearFilter = linear; }

    // --- Drawing (each begins the scene) -----------------------------------------------
    bool Blt(MemoryImage* image, float x, float y, const Rect& source, const Color& color, int drawMode,
             bool linear);
    bool BltClipF(MemoryImage* image, float x, float y, const Rect& source, const Rect& clip,
                  const Color& color, int drawMode);
    bool BltMirror(MemoryImage* image, float x, float y, const Rect& source, const Color& color, int drawMode,
                   bool linear);
    void StretchBlt(MemoryImage* image, const Rect& dest, const Rect& source, const Rect& clip,
                    const Color& color, int drawMode, bool fastStretch, bool mirror);
    void BltRotated(MemoryImage* image, float x, float y, const Rect& clip, const Color& color, int drawMode,
                    double angle, float centerX, float centerY, const Rect& source);
    // The general blit: the source rectangle's corners (from (0, 0), or centred on
    // the origin) through the matrix, then moved by (x, y).
    bool BltTransformed(MemoryImage* image, const Rect* clip, const Color& color, int drawMode,
                        const Rect& source, const Matrix3& matrix, bool linear, float x, float y,
                        bool centre);
    // Texture positions are fractions of the image; a vertex colour of 0 takes the
    // call's colour, any other is modulated by it. Nothing is drawn outside the
    // clip rectangle when one is given.
    void BltTrianglesTex(const Triangle* triangles, int count, const Color& color, int drawMode,
                         MemoryImage* image, float x, float y, bool linear, const Rect* clip = nullptr);
    bool DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    bool FillRect(const Rect& rect, const Color& color, int drawMode);
    // False for fewer than 3 points.
    bool FillPoly(const Point* points, int count, const Rect* clip, const Color& color, int drawMode,
                  int offsetX, int offsetY);

    // --- Textures --------------------------------------------------------------------
    // Makes the image's texture record or brings it up to date; true when it has
    // textures to draw with.
    bool CreateImageTextures(MemoryImage* image);
    void RemoveImageTextures(MemoryImage* image);
    // The image's pixels read back from its textures; false when it has none or
    // they are stale (or off the main thread).
    bool CopyTextureToBits(const MemoryImage& image, uint32_t* bits);

    // --- Frames --------------------------------------------------------------------
    // The frame drawn so far as width x height ARGB words.
    bool ReadFrame(uint32_t* argb);
    // Shows the frame in the window, with the cursor picture (when given) at
    // (cursorX, cursorY) over it. The frame itself keeps no cursor.
    bool PresentFrame(Image* cursor, int cursorX, int cursorY);

    bool IsReady() const { return renderer && target; }
    bool InScene() const { return inScene; }
    const std::string& GetErrorText() const { return errorText; }
    Platform::Renderer* GetRenderer() const { return renderer.get(); }
    size_t ImageCount() const { return images.size(); }

    // The last attempt to begin a frame found no renderer or could not bind the
    // drawing target; the application reads and clears it.
    bool sceneStartFailed = false;
    TextureLimits limits;
    int width = 640;
    int height = 480;

private:
    // True on failure, after recording "<call>: <reason>".
    bool D3DCheckResult(bool ok, const char* callText);
    void TextureCallFailed(const char* callText) override { D3DCheckResult(false, callText); }
    Platform::RenderBlend Blend() const;
    static uint32_t Pack(const Color& color);
    // Texture set-up shared by the image blits: begins the scene (unless drawing
    // to the window), builds the textures, sets blend and filter.
    bool PrepareImage(MemoryImage* image, int drawMode, bool linear, bool beginScene = true);
    void DrawStrip(Platform::RenderTexture* texture, const D3DVertex corners[4], const char* callText);
    void DrawFan(Platform::RenderTexture* texture, const VertexList& polygon, const char* callText);
    void DrawClippedPolygon(Platform::RenderTexture* texture, const Rect& clip, VertexList& polygon);
    // The piece walk of a blit: each part of the source rectangle placed at
    // origin + its offset (then through the matrix when one is given).
    void WalkBlt(TextureData& record, const Rect& source, float originX, float originY, const Matrix3* matrix,
                 float moveX, float moveY, const Rect* clip, uint32_t color);
    void DrawTriangleList(Platform::RenderTexture* texture, const std::vector<D3DVertex>& vertices);
    void ReleaseDeferred();

    DDInterface* display;
    std::unique_ptr<Platform::Renderer> renderer;
    std::unique_ptr<Platform::RenderTexture> target;
    bool inScene = false;
    int blendMode = 0;
    bool linearFilter = false;
    std::set<MemoryImage*> images;
    std::vector<std::unique_ptr<TextureData>> deferred;
    std::vector<int> indexScratch;
    std::string errorText;
};

} // namespace Kit
