// The 3-D renderer on SDL's 2-D renderer: SDL_RenderGeometry for triangles, render
// targets for the drawing surface, SDL_RenderReadPixels for read-back.
#include "Platform/SdlRenderContext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace Platform {

// The one 32-bit format takes 4 bytes a texel and every other value 2, the same steps PackTexels
// takes through its output.
int TexelBytes(TexelFormat format) {
    return format == TexelFormat::Argb8888 ? 4 : 2;
}

namespace {

// A value outside the enumeration gets the 32-bit format, through the default label.
Uint32 SdlFormatOf(TexelFormat format) {
    switch (format) {
    case TexelFormat::Argb4444:
        return SDL_PIXELFORMAT_ARGB4444;
    case TexelFormat::Rgb565:
        return SDL_PIXELFORMAT_RGB565;
    case TexelFormat::Argb8888:
    default:
        return SDL_PIXELFORMAT_ARGB8888;
    }
}

SDL_BlendMode SdlBlendOf(RenderBlend blend) {
    switch (blend) {
    case RenderBlend::Additive:
        return SDL_BLENDMODE_ADD;
    case RenderBlend::Copy:
        return SDL_BLENDMODE_NONE;
    case RenderBlend::Normal:
    default:
        return SDL_BLENDMODE_BLEND;
    }
}

// Each cast keeps the low 8 bits of the shifted word: 0x80FF4020 gives red FF, green 40, blue 20
// and alpha 80.
SDL_Color SdlColorOf(uint32_t argb) {
    return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
                     static_cast<Uint8>(argb >> 24)};
}

// SDL puts pixel centres half a pixel in from whole numbers.
constexpr float CentreShift = 0.5f;

// ARGB words to texels of the format: each channel keeps its top bits.
void PackTexels(const uint32_t* argb, int count, TexelFormat format, uint8_t* out) {
    for (int i = 0; i < count; ++i) {
        const uint32_t c = argb[i];
        if (format == TexelFormat::Argb8888) {
            std::memcpy(out + 4 * i, &c, 4);
            continue;
        }
        // For example 0xFFFF8040 becomes 0xFC08 in 5-6-5 (31, 32, 8) and 0xFF84 in 4-4-4-4. The
        // low bits are cut off, not rounded, and 5-6-5 drops the alpha.
        uint16_t t =
            format == TexelFormat::Rgb565
                ? static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F))
                : static_cast<uint16_t>(((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) | ((c >> 8) & 0x00F0) |
                                        ((c >> 4) & 0x000F));
        // Copied bytewise because the output is a plain byte buffer that need not be aligned for
        // 16-bit words.
        std::memcpy(out + 2 * i, &t, 2);
    }
}

} // namespace

// Owns one SDL texture and stays listed in the shared context for as long as it lives, so that the
// context can take the SDL texture away before its renderer is destroyed. A null handle means
// lost: the object remains valid, but Upload and ReadBack then return false.
class SdlTexture : public RenderTexture {
public:
    SdlTexture(std::shared_ptr<SdlRenderContext> context, SDL_Texture* texture, int width, int height,
               TexelFormat format)
        : context(std::move(context)), texture(texture), width(width), height(height), format(format) {
        // The parameter of the same name was moved from in the initialiser list, so the member has
        // to be named through `this`.
        this->context->textures.insert(this);
    }
    // A lost texture has no handle left to destroy but is still listed, so the entry is erased
    // either way. The shared pointer keeps the list alive even when the window has already dropped
    // the context.
    ~SdlTexture() override {
        if (texture)
            SDL_DestroyTexture(texture);
        context->textures.erase(this);
    }
    // A copy would destroy the same SDL texture a second time, and its own address would be
    // missing from the context's list.
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    int Width() const override { return width; }
    int Height() const override { return height; }
    TexelFormat Format() const override { return format; }
    bool IsLost() const override { return texture == nullptr; }

    // The area must lie wholly inside the texture; nothing is clipped. At width 64, x = 60 with w
    // = 4 passes and w = 5 is refused. The texels must already be in the texture's format, with
    // the pitch in bytes.
    bool Upload(int x, int y, int w, int h, const void* texels, int pitch) override {
        if (!texture || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height)
            return false;
        SDL_Rect area{x, y, w, h};
        return SDL_UpdateTexture(texture, &area, texels, pitch) == 0;
    }

    // Draws the texture unchanged into a temporary target, reads that as 32-bit words and packs
    // them back into the texture's own format. The caller's buffer needs `height` rows of `pitch`
    // bytes, and is written only after the whole read succeeded.
    bool ReadBack(void* texels, int pitch) override {
        SDL_Renderer* renderer = context->renderer;
        if (!texture || !renderer)
            return false;
        // Copied whole into a 32-bit target and read from there: SDL reads only targets.
        SDL_Texture* previous = SDL_GetRenderTarget(renderer);
        SDL_Texture* scratch =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!scratch)
            return false;
        std::vector<uint32_t> argb(static_cast<size_t>(width) * height);
        // The chain stops at the first failure. Without blending the alpha is copied as it is,
        // white and opaque modulation leave the colours alone, and nearest sampling mixes no
        // neighbours. The blend mode and sampling are not put back, since DrawTriangles sets both
        // before each textured draw.
        bool read =
            SDL_SetRenderTarget(renderer, scratch) == 0 &&
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE) == 0 &&
            SDL_SetTextureColorMod(texture, 255, 255, 255) == 0 &&
            SDL_SetTextureAlphaMod(texture, 255) == 0 && SetSampling(false) &&
            SDL_RenderCopy(renderer, texture, nullptr, nullptr) == 0 &&
            SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4) == 0;
        // Put back on failure too, and before the scratch texture goes, so the caller goes on
        // drawing where it was. A null `previous` stands for the renderer's default target.
        SDL_SetRenderTarget(renderer, previous);
        SDL_DestroyTexture(scratch);
        if (!read)
            return false;
        // The words read are packed tightly, while the caller's rows may be padded, so each row
        // start is worked out from its own pitch.
        for (int row = 0; row < height; ++row)
            PackTexels(argb.data() + static_cast<size_t>(row) * width, width, format,
                       static_cast<uint8_t*>(texels) + static_cast<size_t>(row) * pitch);
        return true;
    }

    // Must run while the renderer still exists, because SDL destroys a renderer's remaining
    // textures with it and the handle would dangle. Calling it again does nothing.
    void Lose() {
        if (texture)
            SDL_DestroyTexture(texture);
        texture = nullptr;
    }

    SDL_Texture* Handle() const { return texture; }
    bool IsTarget() const { return target; }

    // Sets the texture's sampling. A renderer may apply it to the texture at once,
    // so the draws queued with the other sampling go out first.
    bool SetSampling(bool linear) {
        const int mode = linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
        if (mode == scaleMode)
            return true;
        SDL_RenderFlush(context->renderer);
        if (SDL_SetTextureScaleMode(texture, static_cast<SDL_ScaleMode>(mode)) != 0)
            return false;
        // Recorded only after SDL accepted it, so a failed change is tried again at the next call.
        scaleMode = mode;
        return true;
    }

    // Also serves as identity: the renderer accepts a texture only when both hold the same
    // context.
    std::shared_ptr<SdlRenderContext> context;
    SDL_Texture* texture;
    const int width;
    const int height;
    const TexelFormat format;
    bool target = false;
    // Held as an int so that -1 can mean "not set yet", which makes the first SetSampling reach
    // SDL whatever mode it asks for.
    int scaleMode = -1;
};

// The textures stay listed, since only their destructors erase them; the loop's iterators
// therefore remain valid. With the renderer null, later calls on a 3-D renderer sharing this
// context fail in Usable instead of reaching SDL.
void SdlRenderContext::Lose() {
    for (SdlTexture* texture : textures)
        texture->Lose();
    renderer = nullptr;
}

namespace {

// Unlike most C calls, dladdr returns 0 on failure; the result is then an empty string.
std::string LibraryFileOf(const void* symbol) {
    Dl_info info{};
    if (dladdr(symbol, &info) != 0 && info.dli_fname)
        return info.dli_fname;
    return {};
}

// sysconf gives -1 for a value it cannot tell, which makes the result 0. Both factors are widened
// before multiplying: 262144 pages of 4096 bytes give 1 GiB.
uint64_t PhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) : 0;
}

// A strip of two triangles over an axis-aligned rectangle, one colour, the texture
// mapped without turning, on whole texels: SDL copies such a rectangle exactly,
// where its triangle path may sample a texel off.
struct QuadCopy {
    SDL_FRect dest{};
    // In whole texels with positive width and height; mirroring is kept apart in `flip`. Left
    // unset when there is no texture.
    SDL_Rect source{};
    int flip = SDL_FLIP_NONE;
    uint32_t color = 0;
};

// False is no error: it sends the draw down the triangle path. `quad` may be partly filled by then
// and must not be used.
bool FindQuad(const RenderVertex* v, int vertexCount, const int* indices, int indexCount,
              const SdlTexture* texture, QuadCopy& quad) {
    if (vertexCount != 4 || indexCount != 6)
        return false;
    int uses[4] = {0, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        // Checked before the index is used on the four counters.
        if (indices[i] < 0 || indices[i] > 3)
            return false;
        ++uses[indices[i]];
    }
    const float left = std::min({v[0].x, v[1].x, v[2].x, v[3].x});
    const float right = std::max({v[0].x, v[1].x, v[2].x, v[3].x});
    const float top = std::min({v[0].y, v[1].y, v[2].y, v[3].y});
    const float bottom = std::max({v[0].y, v[1].y, v[2].y, v[3].y});
    // Written as a negation so that a NaN, which compares false, is refused along with an empty
    // rectangle.
    if (!(left < right && top < bottom))
        return false;
    int corner[4] = {-1, -1, -1, -1}; // left-top, right-top, left-bottom, right-bottom
    for (int i = 0; i < 4; ++i) {
        // Exact comparison works here because the four edges are copies of the vertices' own
        // coordinates.
        if ((v[i].x != left && v[i].x != right) || (v[i].y != top && v[i].y != bottom) ||
            v[i].color != v[0].color)
            return false;
        // Bit 0 means right and bit 1 means bottom, so the right-bottom vertex gets 1 + 2 = 3.
        int c = (v[i].x == right ? 1 : 0) + (v[i].y == bottom ? 2 : 0);
        // Two vertices on one corner would leave another corner without any.
        if (corner[c] >= 0)
            return false;
        corner[c] = i;
    }
    // Both triangles together cover the rectangle: the two vertices used twice are
    // opposite corners.
    int twice[2] = {-1, -1};
    int n = 0;
    // Indices 0,1,2,2,1,3 give the uses 1,2,2,1, so vertices 1 and 2 form the shared diagonal. A
    // third vertex used twice falls through to the second test and is refused.
    for (int i = 0; i < 4; ++i) {
        if (uses[i] == 2 && n < 2)
            twice[n++] = i;
        else if (uses[i] != 1)
            return false;
    }
    if (n != 2 || v[twice[0]].x == v[twice[1]].x || v[twice[0]].y == v[twice[1]].y)
        return false;
    quad.color = v[0].color;
    // Shifted like the vertices of the triangle path, so both paths put a picture in the same
    // place: x from 10 to 74 becomes 10.5 with width 64.
    quad.dest = SDL_FRect{left + CentreShift, top + CentreShift, right - left, bottom - top};
    if (!texture)
        return true;
    const RenderVertex& lt = v[corner[0]];
    const RenderVertex& rt = v[corner[1]];
    const RenderVertex& lb = v[corner[2]];
    const RenderVertex& rb = v[corner[3]];
    // u may change only from left to right and v only from top to bottom. A quarter turn or a skew
    // breaks this and goes to the triangles.
    if (lt.u != lb.u || rt.u != rb.u || lt.v != rt.v || lb.v != rb.v)
        return false;
    // Accepts a position within a thousandth of a texel of a whole one: on a texture 64 wide, u =
    // 0.25 gives 16, while 0.26 gives 16.64 and is refused. The upper bound keeps the number
    // within the range of an int.
    auto whole = [](float f, int& out) {
        const float r = std::round(f);
        if (std::fabs(f - r) > 1e-3f || std::fabs(r) > 1e6f)
            return false;
        out = static_cast<int>(r);
        return true;
    };
    int u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    if (!whole(lt.u * texture->width, u0) || !whole(rt.u * texture->width, u1) ||
        !whole(lt.v * texture->height, v0) || !whole(lb.v * texture->height, v1))
        return false;
    if (u0 == u1 || v0 == v1)
        return false;
    // SDL's source rectangle needs a positive size, so a mirrored picture is turned into a flip: u
    // from 1 to 0 on 64 texels becomes 0..64 with the horizontal flip.
    if (u1 < u0) {
        std::swap(u0, u1);
        quad.flip |= SDL_FLIP_HORIZONTAL;
    }
    if (v1 < v0) {
        std::swap(v0, v1);
        quad.flip |= SDL_FLIP_VERTICAL;
    }
    if (u0 < 0 || v0 < 0 || u1 > texture->width || v1 > texture->height)
        return false;
    quad.source = SDL_Rect{u0, v0, u1 - u0, v1 - v0};
    return true;
}

// Reaches SDL through the shared context and checks before each operation that its renderer is
// still there. Failures return false or null and leave their reason in `lastError`.
class SdlRenderer : public Renderer {
public:
    SdlRenderer(std::shared_ptr<SdlRenderContext> context,
                std::function<void(const uint32_t*, int, int, int)> onPresent, SDL_Surface* memory)
        : context(std::move(context)), onPresent(std::move(onPresent)), memory(memory) {
        SDL_RendererInfo sdl{};
        if (this->context->renderer && SDL_GetRendererInfo(this->context->renderer, &sdl) == 0) {
            info.name = sdl.name ? sdl.name : "";
            // SDL's OpenGL renderers ("opengl", "opengles2") run on the context
            // they made current.
            if (info.name.rfind("opengl", 0) == 0)
                info.device = OpenGlDeviceName();
            // OpenGL drawn by the processor is flagged as accelerated by SDL, so the device name
            // is asked as well. This has to be settled before the format loop below, which leaves
            // out 5-6-5 for software.
            info.software = (sdl.flags & SDL_RENDERER_SOFTWARE) != 0 || IsSoftwareRasterizerName(info.device);
            // SDL reports 0 when it sets no limit.
            info.maxTextureWidth = sdl.max_texture_width > 0 ? sdl.max_texture_width : 16384;
            info.maxTextureHeight = sdl.max_texture_height > 0 ? sdl.max_texture_height : 16384;
            for (Uint32 i = 0; i < sdl.num_texture_formats; ++i) {
                if (sdl.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888)
                    info.texelFormats |= static_cast<unsigned>(TexelFormat::Argb8888);
                else if (sdl.texture_formats[i] == SDL_PIXELFORMAT_ARGB4444)
                    info.texelFormats |= static_cast<unsigned>(TexelFormat::Argb4444);
                else if (sdl.texture_formats[i] == SDL_PIXELFORMAT_RGB565 && !info.software)
                    // SDL's software renderer stretches 16-bit textures with linear
                    // filtering from the wrong part of the texture: it gets 32-bit ones.
                    info.texelFormats |= static_cast<unsigned>(TexelFormat::Rgb565);
            }
        }
        // The address of any SDL function leads to the file that holds SDL's code.
        info.driverFile = LibraryFileOf(reinterpret_cast<const void*>(&SDL_CreateRenderer));
        // Textures live in memory SDL manages; the machine's memory is what backs them.
        info.textureMemory = PhysicalMemory();
    }

    // A renderer drawing into memory says whether it stands in for a 3-D device.
    void MarkSoftware(bool on) { info.software = on; }

    // On a window the renderer belongs to the window, and nothing is destroyed here. In memory
    // both belong to this object: the pointer is saved first because Lose clears it, then
    // textures, renderer and surface go in that order, as the renderer draws into the surface's
    // pixels.
    ~SdlRenderer() override {
        if (!memory)
            return;
        SDL_Renderer* renderer = context->renderer;
        context->Lose();
        if (renderer)
            SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(memory);
    }

    const RendererInfo& Info() const override { return info; }

    std::unique_ptr<RenderTexture> CreateTexture(int width, int height, TexelFormat format) override {
        return Make(width, height, format, SDL_TEXTUREACCESS_STATIC);
    }

    std::unique_ptr<RenderTexture> CreateTarget(int width, int height) override {
        return Make(width, height, TexelFormat::Argb8888, SDL_TEXTUREACCESS_TARGET);
    }

    // Null selects the default target again: the window, or the memory surface.
    bool SetTarget(RenderTexture* target) override {
        if (!Usable())
            return false;
        SDL_Texture* handle = nullptr;
        if (target) {
            auto* texture = dynamic_cast<SdlTexture*>(target);
            if (!texture || !texture->Handle() || !texture->IsTarget() || texture->context != context)
                return Fail("not a drawing target of this renderer");
            handle = texture->Handle();
        }
        return Check(SDL_SetRenderTarget(context->renderer, handle));
    }

    // Replaces every pixel of the current target, alpha included, without blending. The draw
    // colour it leaves behind does no harm, as fills and lines set their own first.
    bool Clear(uint32_t argb) override {
        if (!Usable())
            return false;
        const SDL_Color c = SdlColorOf(argb);
        return Check(SDL_SetRenderDrawColor(context->renderer, c.r, c.g, c.b, c.a)) &&
               Check(SDL_RenderClear(context->renderer));
    }

    bool DrawTriangles(RenderTexture* texture, const RenderVertex* vertices, int vertexCount,
                       const int* indices, int indexCount, RenderBlend blend, bool linear) override {
        if (!Usable())
            return false;
        // Nothing to draw counts as success, and `lastError` stays as it was.
        if (vertexCount <= 0 || indexCount <= 0 || !vertices || !indices)
            return true;
        SDL_Renderer* renderer = context->renderer;
        SdlTexture* sdlTexture = nullptr;
        if (texture) {
            sdlTexture = dynamic_cast<SdlTexture*>(texture);
            if (!sdlTexture || !sdlTexture->Handle() || sdlTexture->context != context)
                return Fail("texture lost or of another renderer");
            SDL_Texture* handle = sdlTexture->Handle();
            // The result of SetSampling is turned into SDL's 0 or -1 so that Check stores SDL's
            // error text for it too.
            if (!Check(SDL_SetTextureBlendMode(handle, SdlBlendOf(blend))) ||
                !Check(sdlTexture->SetSampling(linear) ? 0 : -1))
                return false;
        } else if (!Check(SDL_SetRenderDrawBlendMode(renderer, SdlBlendOf(blend)))) {
            return false;
        }
        QuadCopy quad;
        // The blend mode is already set here, on the texture or on the renderer, so both paths
        // below share it.
        if (FindQuad(vertices, vertexCount, indices, indexCount, sdlTexture, quad)) {
            const SDL_Color c = SdlColorOf(quad.color);
            if (!sdlTexture)
                return Check(SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a)) &&
                       Check(SDL_RenderFillRectF(renderer, &quad.dest));
            SDL_Texture* handle = sdlTexture->Handle();
            // A copied rectangle has no vertex colours, so its single colour is applied as
            // modulation of the texture.
            bool drawn = Check(SDL_SetTextureColorMod(handle, c.r, c.g, c.b)) &&
                         Check(SDL_SetTextureAlphaMod(handle, c.a)) &&
                         Check(SDL_RenderCopyExF(renderer, handle, &quad.source, &quad.dest, 0.0, nullptr,
                                                 static_cast<SDL_RendererFlip>(quad.flip)));
            // Undone even when the copy failed, so that the colour does not stay on the texture.
            SDL_SetTextureColorMod(handle, 255, 255, 255);
            SDL_SetTextureAlphaMod(handle, 255);
            return drawn;
        }
        // The buffer is a member so that its memory is reused from draw to draw.
        sdlVertices.resize(static_cast<size_t>(vertexCount));
        for (int i = 0; i < vertexCount; ++i) {
            const RenderVertex& v = vertices[i];
            // SDL refuses texture positions outside 0..1, which clipping can miss by
            // a rounding error.
            sdlVertices[i] = SDL_Vertex{SDL_FPoint{v.x + CentreShift, v.y + CentreShift}, SdlColorOf(v.color),
                                        SDL_FPoint{std::clamp(v.u, 0.0f, 1.0f), std::clamp(v.v, 0.0f, 1.0f)}};
        }
        return Check(SDL_RenderGeometry(renderer, sdlTexture ? sdlTexture->Handle() : nullptr,
                                        sdlVertices.data(), vertexCount, indices, indexCount));
    }

    // Joins successive points, so n points give n - 1 lines, all in the colour of the first point.
    // The positions go to SDL without CentreShift.
    bool DrawLines(const RenderVertex* points, int count, RenderBlend blend) override {
        if (!Usable())
            return false;
        if (count <= 0 || !points)
            return true;
        SDL_Renderer* renderer = context->renderer;
        const SDL_Color c = SdlColorOf(points[0].color);
        linePoints.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            linePoints[i] = SDL_FPoint{points[i].x, points[i].y};
        if (!Check(SDL_SetRenderDrawBlendMode(renderer, SdlBlendOf(blend))) ||
            !Check(SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a)))
            return false;
        // A single point makes no line, and SDL's line call would draw nothing for it.
        if (count == 1)
            return Check(SDL_RenderDrawPointF(renderer, linePoints[0].x, linePoints[0].y));
        return Check(SDL_RenderDrawLinesF(renderer, linePoints.data(), count));
    }

    // Reads from the current target, converted to ARGB words; the pitch is in bytes.
    bool ReadPixels(int x, int y, int width, int height, uint32_t* argb, int pitch) override {
        if (!Usable())
            return false;
        SDL_Rect area{x, y, width, height};
        return Check(SDL_RenderReadPixels(context->renderer, &area, SDL_PIXELFORMAT_ARGB8888, argb, pitch));
    }

    bool Present() override {
        if (!Usable())
            return false;
        // Must come before the hand-over: it carries out the draws still queued, which otherwise
        // would be missing from the surface's pixels.
        SDL_RenderPresent(context->renderer);
        // The callback gets the surface's own memory, not a copy; later draws change it, and it is
        // freed with this renderer.
        if (onPresent && memory)
            onPresent(static_cast<const uint32_t*>(memory->pixels), memory->w, memory->h, memory->pitch);
        return true;
    }

    // The reason for the latest failure; a later success does not clear it.
    std::string LastError() const override { return lastError; }

private:
    bool Usable() {
        if (context->renderer)
            return true;
        return Fail("the renderer is gone");
    }
    bool Check(int sdlResult) {
        if (sdlResult == 0)
            return true;
        return Fail(SDL_GetError());
    }
    // Copies the text, since SDL may overwrite its error buffer at the next failure. Returns false
    // so that callers can return the call itself.
    bool Fail(const char* why) {
        lastError = why ? why : "failed";
        return false;
    }

    // Shared by CreateTexture and CreateTarget; null on failure. Once wrapped, the SDL handle
    // belongs to the SdlTexture.
    std::unique_ptr<RenderTexture> Make(int width, int height, TexelFormat format, int access) {
        if (!Usable())
            return nullptr;
        if (width <= 0 || height <= 0) {
            Fail("empty texture");
            return nullptr;
        }
        SDL_Texture* handle =
            SDL_CreateTexture(context->renderer, SdlFormatOf(format), access, width, height);
        if (!handle) {
            Fail(SDL_GetError());
            return nullptr;
        }
        auto texture = std::make_unique<SdlTexture>(context, handle, width, height, format);
        // SetTarget relies on this mark, because SDL can draw only into textures created with
        // target access.
        texture->target = access == SDL_TEXTUREACCESS_TARGET;
        return texture;
    }

    std::shared_ptr<SdlRenderContext> context;
    std::function<void(const uint32_t*, int, int, int)> onPresent;
    // Null when drawing on a window. When set, this object owns both the surface and the context's
    // renderer.
    SDL_Surface* memory;
    RendererInfo info;
    std::string lastError;
    std::vector<SDL_Vertex> sdlVertices;
    std::vector<SDL_FPoint> linePoints;
};

} // namespace

std::string OpenGlDeviceName() {
    if (!SDL_GL_GetCurrentContext())
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    // Looked up at run time through SDL, so the program needs no link to OpenGL; a failed lookup
    // gives an empty name.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(GlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

std::unique_ptr<Renderer> CreateSdlRenderer(std::shared_ptr<SdlRenderContext> context,
                                            std::function<void(const uint32_t*, int, int, int)> onPresent,
                                            SDL_Surface* memory, bool reportSoftware) {
    auto renderer = std::make_unique<SdlRenderer>(std::move(context), std::move(onPresent), memory);
    // Replaces what the constructor found, which for SDL's software renderer is software. The
    // texel formats were chosen before this and stay without 5-6-5 even when `reportSoftware` is
    // false.
    if (memory)
        renderer->MarkSoftware(reportSoftware);
    return renderer;
}

// Looks for a known name anywhere in the text, ignoring case, so "llvmpipe (LLVM 15.0.6, 256
// bits)" matches. An empty name does not count as software.
bool IsSoftwareRasterizerName(const std::string& deviceName) {
    std::string lower = deviceName;
    // The unsigned parameter matters: tolower is undefined for negative values, which a plain char
    // may hold for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* rasterizer : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(rasterizer) != std::string::npos)
            return true;
    return false;
}

// Null when the size is not positive or SDL fails. Each failure frees what was made so far; after
// the last step the returned renderer owns both the surface and the SDL renderer.
std::unique_ptr<Renderer> CreateMemoryRenderer(
    int width, int height,
    std::function<void(const uint32_t* pixels, int width, int height, int pitchBytes)> onPresent,
    bool reportSoftware) {
    if (width <= 0 || height <= 0)
        return nullptr;
    // The 32-bit ARGB format is what lets Present hand the pixels on as ARGB words without
    // converting them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    auto context = std::make_shared<SdlRenderContext>();
    context->renderer = renderer;
    return CreateSdlRenderer(std::move(context), std::move(onPresent), surface, reportSoftware);
}

} // namespace Platform
