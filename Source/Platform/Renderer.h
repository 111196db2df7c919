#pragma once
// The 3-D back end of the display: textured, coloured triangles blended into a
// texture the program draws its frames into, which can be read back and shown in
// the window.
//
// Positions are pixels with pixel centres on whole numbers: a rectangle from
// (x - 0.5, y - 0.5) to (x + w - 0.5, y + h - 0.5) covers exactly the pixels x to
// x + w - 1. Texture coordinates are fractions 0..1 of the texture's size. Colours
// are 0xAARRGGBB; a vertex colour modulates the texture (or is the colour, without
// one).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Platform {

class Window;

// Texel formats, numbered like the display's texture formats (bits of a set).
enum class TexelFormat : unsigned { Argb8888 = 1, Argb4444 = 2, Rgb565 = 4 };

int TexelBytes(TexelFormat format);

enum class RenderBlend {
    Normal,   // source alpha, one minus source alpha
    Additive, // source alpha, one
    Copy,     // the source replaces the target, alpha included
};

struct RenderVertex {
    float x = 0;
    float y = 0;
    uint32_t color = 0xFFFFFFFF;
    float u = 0;
    float v = 0;
};

struct RendererInfo {
    // Identifies the renderer, and so the graphics it runs on.
    std::string name;
    // The file of the library that draws; empty when unknown.
    std::string driverFile;
    int minTextureWidth = 1;
    int minTextureHeight = 1;
    int maxTextureWidth = 0;
    int maxTextureHeight = 0;
    // Largest width : height (or height : width) of a texture; 0 means no limit.
    int maxTextureAspect = 0;
    // The TexelFormat bits textures can be made in.
    unsigned texelFormats = 0;
    // Bytes textures may take; 0 when the renderer cannot say.
    uint64_t textureMemory = 0;
    // The device's own name where the renderer's name does not say it (OpenGL's
    // GL_RENDERER: "llvmpipe (LLVM 15.0.6, 256 bits)", a card's name); else empty.
    std::string device;
    // The renderer draws on the processor (SDL's software renderer, or OpenGL
    // through Mesa's llvmpipe, softpipe or swrast): no 3-D device.
    bool software = false;
};

// True for the names of the software rasterizers OpenGL may run on (Mesa's
// llvmpipe, softpipe and swrast, "Software Rasterizer"), in any letter case.
bool IsSoftwareRasterizerName(const std::string& deviceName);

class RenderTexture {
public:
    virtual ~RenderTexture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual TexelFormat Format() const = 0;
    // Writes texels in the texture's format into the area (x, y, width, height),
    // rows pitch bytes apart. False when it failed or the texture is lost.
    virtual bool Upload(int x, int y, int width, int height, const void* texels, int pitch) = 0;
    // Reads every texel back in the texture's format, rows pitch bytes apart.
    virtual bool ReadBack(void* texels, int pitch) = 0;
    // The renderer that made it is gone (its window was made again): it draws
    // nothing and reads nothing, and must be made again.
    virtual bool IsLost() const = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual const RendererInfo& Info() const = 0;

    // A texture to draw from; null when it cannot be made.
    virtual std::unique_ptr<RenderTexture> CreateTexture(int width, int height, TexelFormat format) = 0;
    // A 32-bit texture to draw into; null when it cannot be made.
    virtual std::unique_ptr<RenderTexture> CreateTarget(int width, int height) = 0;
    // Where drawing lands from now on: a target of this renderer, or null for the
    // window (in its logical size).
    virtual bool SetTarget(RenderTexture* target) = 0;
    virtual bool Clear(uint32_t argb) = 0;
    // Triangles of three indices each into the vertices, sampling the texture with
    // bilinear filtering or the nearest texel; a null texture fills with the vertex
    // colours.
    virtual bool DrawTriangles(RenderTexture* texture, const RenderVertex* vertices, int vertexCount,
                               const int* indices, int indexCount, RenderBlend blend, bool linear) = 0;
    // One-pixel lines joining the points, in the first point's colour; both ends
    // are drawn.
    virtual bool DrawLines(const RenderVertex* points, int count, RenderBlend blend) = 0;
    // Pixels of the current target as 0xAARRGGBB, rows pitch bytes apart.
    virtual bool ReadPixels(int x, int y, int width, int height, uint32_t* argb, int pitch) = 0;
    // Shows what was drawn into the window since the last present.
    virtual bool Present() = 0;
    // Why the last failing call failed.
    virtual std::string LastError() const = 0;
};

// SDL's software renderer drawing into memory of the given size, for tests and
// headless runs; Present hands the picture (0xAARRGGBB rows) to onPresent. As a
// stand-in for a 3-D device in tests it does not report itself as software unless
// `reportSoftware` is set.
std::unique_ptr<Renderer> CreateMemoryRenderer(
    int width, int height,
    std::function<void(const uint32_t* pixels, int width, int height, int pitchBytes)> onPresent = {},
    bool reportSoftware = false);

} // namespace Platform
