/*
 * A test sets up a host, whose callback adjusts each new renderer before the display code receives
 * it, and the renderer then hands out textures that keep their texels in memory. Ownership goes to
 * the caller at each step, while the host and the renderer keep bare pointers for the test to look
 * through. Those pointers hold only as long as the new owner keeps the object, so a test must
 * inspect it before the display code lets it go. The failure flags are read when a call is made,
 * except that a texture takes its upload flag at creation.
 */
#pragma once
// A renderer that draws nothing and writes down every call, for tests of what the
// 3-D renderer, its textures and the self-test send: the textures keep their texels
// in memory, read-back answers with a picture the test sets, and any call can be
// made to fail.
#include "Framework/Display/DDInterface.h"
#include "Framework/Display/DisplayHost.h"
#include "Platform/Renderer.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kit::Test {

class RecordingTexture : public Platform::RenderTexture {
public:
    RecordingTexture(int w, int h, Platform::TexelFormat f)
        : w(w), h(h), f(f), texels(static_cast<size_t>(w) * h * Platform::TexelBytes(f), 0) {}
    int Width() const override { return w; }
    int Height() const override { return h; }
    Platform::TexelFormat Format() const override { return f; }
    bool IsLost() const override { return false; }
    // The whole rectangle is checked before a byte is copied, so a refused upload leaves the
    // texels and the count as they were. The pitch is the source's row step in bytes and may
    // exceed the bytes copied from each row.
    bool Upload(int x, int y, int uw, int uh, const void* data, int pitch) override {
        if (failUploads || x < 0 || y < 0 || x + uw > w || y + uh > h)
            return false;
        const int bytes = Platform::TexelBytes(f);
        for (int row = 0; row < uh; ++row)
            std::memcpy(&texels[(static_cast<size_t>(y + row) * w + x) * bytes],
                        static_cast<const uint8_t*>(data) + static_cast<size_t>(row) * pitch,
                        static_cast<size_t>(uw) * bytes);
        ++uploads;
        return true;
    }
    bool ReadBack(void* data, int pitch) override {
        const int bytes = Platform::TexelBytes(f);
        for (int row = 0; row < h; ++row)
            std::memcpy(static_cast<uint8_t*>(data) + static_cast<size_t>(row) * pitch,
                        &texels[static_cast<size_t>(row) * w * bytes], static_cast<size_t>(w) * bytes);
        return true;
    }
    // The texel's bytes land at the start of a zeroed word, so on a little-endian machine a 16-bit
    // texel comes back as its plain value. The caller must keep x and y inside the texture, as
    // nothing is checked here.
    uint32_t Texel(int x, int y) const {
        const int bytes = Platform::TexelBytes(f);
        uint32_t t = 0;
        std::memcpy(&t, &texels[(static_cast<size_t>(y) * w + x) * bytes], bytes);
        return t;
    }

    int w, h;
    Platform::TexelFormat f;
    // Rows lie one after another without padding and start as zeros, so a texel no upload reached
    // reads as 0.
    std::vector<uint8_t> texels;
    int uploads = 0;
    bool failUploads = false;
};

// Vertices and indices are copied, as the caller's arrays need only last for the call. The texture
// is a bare pointer and may outlive what it points to.
struct RecordedDraw {
    Platform::RenderTexture* texture;
    std::vector<Platform::RenderVertex> vertices;
    std::vector<int> indices;
    Platform::RenderBlend blend;
    bool linear;
};

class RecordingRenderer : public Platform::Renderer {
public:
    RecordingRenderer() {
        info.name = "recorder";
        // A file written after the driver-age rule's year.
        info.driverFile = "/proc/self/exe";
        info.maxTextureWidth = info.maxTextureHeight = 1024;
        info.texelFormats = 1 | 4;
        info.textureMemory = 256u << 20;
    }
    const Platform::RendererInfo& Info() const override { return info; }
    std::unique_ptr<Platform::RenderTexture> CreateTexture(int w, int h, Platform::TexelFormat f) override {
        if (failTextures)
            return nullptr;
        auto texture = std::make_unique<RecordingTexture>(w, h, f);
        // The flag is copied here, so setting it on the renderer later does not reach textures
        // already made; set it on the texture itself for that.
        texture->failUploads = failUploads;
        textures.push_back(texture.get());
        return texture;
    }
    std::unique_ptr<Platform::RenderTexture> CreateTarget(int w, int h) override {
        if (failTargets)
            return nullptr;
        // Targets are not added to the textures list and do not take over the upload flag.
        return std::make_unique<RecordingTexture>(w, h, Platform::TexelFormat::Argb8888);
    }
    bool SetTarget(Platform::RenderTexture* target) override {
        // The target is noted even when the call then reports failure.
        current = target;
        return !failSetTarget;
    }
    bool Clear(uint32_t) override { return true; }
    bool DrawTriangles(Platform::RenderTexture* texture, const Platform::RenderVertex* v, int n,
                       const int* idx, int ni, Platform::RenderBlend blend, bool linear) override {
        // The draw is recorded before the result is decided, so a failed draw still shows in the
        // list.
        draws.push_back({texture, std::vector<Platform::RenderVertex>(v, v + n),
                         std::vector<int>(idx, idx + ni), blend, linear});
        return !failDraws;
    }
    bool DrawLines(const Platform::RenderVertex* p, int n, Platform::RenderBlend) override {
        lines.emplace_back(p, p + n);
        return true;
    }
    // The whole rectangle is filled with one colour, whatever its position. With a sequence of two
    // values, the first two reads get those and the third gets readBackPixel. The pitch is in
    // bytes, hence the division by 4 to step in pixels.
    bool ReadPixels(int, int, int w, int h, uint32_t* argb, int pitch) override {
        uint32_t pixel = readBackPixel;
        if (reads < readBackSequence.size())
            pixel = readBackSequence[reads];
        ++reads;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                argb[static_cast<size_t>(y) * (pitch / 4) + x] = pixel;
        return true;
    }
    bool Present() override {
        ++presents;
        return true;
    }
    std::string LastError() const override { return "DDERR_GENERIC"; }

    Platform::RendererInfo info;
    Platform::RenderTexture* current = nullptr;
    std::vector<RecordingTexture*> textures;
    std::vector<RecordedDraw> draws;
    std::vector<std::vector<Platform::RenderVertex>> lines;
    // What read-back answers: the sequence one read after another, then the pixel.
    uint32_t readBackPixel = 0xFF000000;
    std::vector<uint32_t> readBackSequence;
    size_t reads = 0;
    int presents = 0;
    bool failTextures = false;
    bool failUploads = false;
    bool failTargets = false;
    bool failSetTarget = false;
    bool failDraws = false;
};

// A display host that hands out recording renderers (the last one stays
// reachable) and keeps the self-test's verdict in a memory store.
class RecordingHost : public BasicDisplayHost {
public:
    RecordingHost() {
        width = 64;
        height = 48;
        // The base is given a pointer to a member of this object, so the store lasts exactly as
        // long as the host.
        settings = &store;
    }
    std::unique_ptr<Platform::Renderer> CreateRenderer(Platform::Window&) override {
        if (noRenderer)
            return nullptr;
        auto renderer = std::make_unique<RecordingRenderer>();
        // This runs before the caller gets the renderer, so a test can change its limits or
        // failure flags in time for the first call.
        configure(*renderer);
        last = renderer.get();
        ++made;
        return renderer;
    }

    Platform::MemorySettingsStore store;
    RecordingRenderer* last = nullptr;
    // The default does nothing, but it must be there: calling an empty std::function throws.
    std::function<void(RecordingRenderer&)> configure = [](RecordingRenderer&) {};
    bool noRenderer = false;
    int made = 0;
};

} // namespace Kit::Test
