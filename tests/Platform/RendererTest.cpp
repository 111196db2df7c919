/*
 * Checks pixels, texel formats and device reports of the renderers by drawing and reading back.
 * The drawing tests share a small canvas that keeps its own target selected, so a draw goes into
 * that target and is judged by copying its pixels out again. The later tests create a window first
 * and then a renderer for it, from a null system and from SDL, and look at what was presented and
 * whether the renderer calls itself software. The last one feeds device names straight to the name
 * check.
 */
#include "Platform/Renderer.h"
#include "Platform/System.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Platform;

namespace {

// The target is smaller than the 64x64 renderer and stays selected from construction on, so draws
// and reads both work in the target's coordinates.
struct Canvas {
    explicit Canvas(int width = 16, int height = 16) : width(width), height(height) {
        renderer = CreateMemoryRenderer(64, 64);
        target = renderer->CreateTarget(width, height);
        renderer->SetTarget(target.get());
        // Opaque black is the background the tests expect wherever nothing was drawn.
        renderer->Clear(0xFF000000);
    }
    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> out(static_cast<size_t>(width) * height);
        // EXPECT, because gtest's ASSERT macros need a function returning void. If the read fails,
        // the test is marked failed and goes on with the zeros from the vector's construction. The
        // last argument is the row length in bytes.
        EXPECT_TRUE(renderer->ReadPixels(0, 0, width, height, out.data(), width * 4));
        return out;
    }
    // Reads the whole target back for each pixel asked, and x and y must lie inside it.
    uint32_t At(int x, int y) { return Pixels()[static_cast<size_t>(y) * width + x]; }
    // The quad covering pixels x..x+w-1, y..y+h-1 as a strip of two triangles.
    bool Quad(RenderTexture* texture, float x, float y, float w, float h, uint32_t color, RenderBlend blend,
              float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1, bool linear = false) {
        // Pixel centres lie on whole coordinates, so the corners are moved by half a pixel. With x
        // = 2 and w = 4 the quad spans 1.5 to 5.5 and covers the centres 2 to 5; at centre 2, u is
        // 0.5 / 4 = 0.125, the middle of the first of four texels.
        RenderVertex v[4] = {{x - 0.5f, y - 0.5f, color, u0, v0},
                             {x - 0.5f, y + h - 0.5f, color, u0, v1},
                             {x + w - 0.5f, y - 0.5f, color, u1, v0},
                             {x + w - 0.5f, y + h - 0.5f, color, u1, v1}};
        // The triangles share the edge from corner 1 to corner 2, and listing the second as 2, 1,
        // 3 makes both turn the same way.
        const int strip[6] = {0, 1, 2, 2, 1, 3};
        return renderer->DrawTriangles(texture, v, 4, strip, 6, blend, linear);
    }

    int width, height;
    // Declared before the target, so it is destroyed after it: members go in reverse order.
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<RenderTexture> target;
};

// The vector must hold at least w * h texels, since Upload gets only a pointer and the row length.
std::unique_ptr<RenderTexture> Texture(Renderer& r, int w, int h, const std::vector<uint32_t>& argb) {
    auto texture = r.CreateTexture(w, h, TexelFormat::Argb8888);
    EXPECT_TRUE(texture->Upload(0, 0, w, h, argb.data(), w * 4));
    return texture;
}

} // namespace

TEST(MemoryRenderer, ReportsItselfAndKeepsTexelsOfEveryFormat) {
    // As what it is when asked; by default it stands in for a 3-D device.
    EXPECT_FALSE(CreateMemoryRenderer(8, 8)->Info().software);
    auto renderer = CreateMemoryRenderer(8, 8, {}, true);
    ASSERT_TRUE(renderer);
    const RendererInfo& info = renderer->Info();
    EXPECT_EQ(info.name, "software");
    EXPECT_TRUE(info.software);
    // The formats are a bit mask, one TexelFormat value per bit tested.
    EXPECT_TRUE(info.texelFormats & static_cast<unsigned>(TexelFormat::Argb8888));
    EXPECT_GE(info.maxTextureWidth, 1024);
    EXPECT_FALSE(info.driverFile.empty());

    // Includes half-transparent and fully clear texels, which must come back bit for bit and not
    // multiplied by their alpha.
    const std::vector<uint32_t> argb8888 = {0x80FF4020, 0xFF123456, 0x00000000, 0xFFFFFFFF};
    const std::vector<uint16_t> rgb565 = {0xF81F, 0x07E0, 0x1234, 0xFFFF};
    const std::vector<uint16_t> argb4444 = {0x8421, 0xF0F0, 0x0FFF, 0x1234};
    struct Case {
        TexelFormat format;
        const void* texels;
    } cases[] = {{TexelFormat::Argb8888, argb8888.data()},
                 {TexelFormat::Rgb565, rgb565.data()},
                 {TexelFormat::Argb4444, argb4444.data()}};
    for (const Case& c : cases) {
        const int bytes = TexelBytes(c.format);
        auto texture = renderer->CreateTexture(2, 2, c.format);
        ASSERT_TRUE(texture);
        ASSERT_TRUE(texture->Upload(0, 0, 2, 2, c.texels, 2 * bytes));
        // Sized for the widest format, four texels of four bytes. The 0xEE filling makes a
        // ReadBack that claims success without writing fail the comparison.
        std::vector<uint8_t> back(4 * 4, 0xEE);
        ASSERT_TRUE(texture->ReadBack(back.data(), 2 * bytes));
        EXPECT_EQ(std::memcmp(back.data(), c.texels, 4 * bytes), 0) << static_cast<int>(c.format);
    }
}

TEST(MemoryRenderer, QuadsCoverTheirPixelsAndMapTexelsOneToOne) {
    Canvas canvas;
    // Twelve different greys, from 0x000000 to 0xBBBBBB, so a texel drawn one place off shows up.
    std::vector<uint32_t> pixels(4 * 3);
    for (int i = 0; i < 12; ++i)
        pixels[i] = 0xFF000000 | static_cast<uint32_t>(i * 0x101010);
    auto texture = Texture(*canvas.renderer, 4, 3, pixels);
    ASSERT_TRUE(canvas.Quad(texture.get(), 2, 5, 4, 3, 0xFFFFFFFF, RenderBlend::Normal));
    // Mirrored: u runs right to left.
    ASSERT_TRUE(canvas.Quad(texture.get(), 9, 5, 4, 3, 0xFFFFFFFF, RenderBlend::Normal, 1, 0, 0, 1));
    std::vector<uint32_t> out = canvas.Pixels();
    // The range reaches one pixel beyond the quads on each side and takes in the gap at x = 6 to
    // 8, so spilling over an edge is caught as well as a missing pixel.
    for (int y = 4; y < 9; ++y)
        for (int x = 1; x < 14; ++x) {
            uint32_t expected = 0xFF000000;
            if (y >= 5 && y < 8 && x >= 2 && x < 6)
                expected = pixels[(y - 5) * 4 + (x - 2)];
            // Mirrored, x = 9 shows texel column 3 and x = 12 shows column 0.
            if (y >= 5 && y < 8 && x >= 9 && x < 13)
                expected = pixels[(y - 5) * 4 + (3 - (x - 9))];
            EXPECT_EQ(out[y * 16 + x], expected) << x << "," << y;
        }
}

TEST(MemoryRenderer, BlendsNormallyAdditivelyAndByCopying) {
    Canvas canvas;
    ASSERT_TRUE(canvas.Quad(nullptr, 0, 0, 16, 16, 0xFF404040, RenderBlend::Copy));
    // A single white texel leaves the vertex colour to decide the result.
    auto texture = Texture(*canvas.renderer, 1, 1, {0xFFFFFFFF});
    // Half-transparent red over grey; the same added; a copy that keeps its alpha.
    ASSERT_TRUE(canvas.Quad(texture.get(), 0, 0, 2, 2, 0x80FF0000, RenderBlend::Normal));
    ASSERT_TRUE(canvas.Quad(texture.get(), 4, 0, 2, 2, 0x80FF0000, RenderBlend::Additive));
    ASSERT_TRUE(canvas.Quad(nullptr, 8, 0, 2, 2, 0x80FF0000, RenderBlend::Copy));
    // Compares all four channels, alpha included, and allows a difference of 2 for rounding. The
    // casts to int keep a negative difference from wrapping.
    auto near = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 32; shift += 8) {
            int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
            if (d < -2 || d > 2)
                return false;
        }
        return true;
    };
    // Alpha 0x80 is about 0.502: red gives 255 * 0.502 + 64 * 0.498, about 160, and green 64 *
    // 0.498, about 32.
    EXPECT_PRED2(near, canvas.At(1, 1), 0xFF9F2020u);
    // Adding gives red 64 + 128 = 192 (0xC0), while green and blue keep their 0x40.
    EXPECT_PRED2(near, canvas.At(5, 1), 0xFFC04040u);
    EXPECT_EQ(canvas.At(9, 1), 0x80FF0000u);
}

TEST(MemoryRenderer, TurnedTrianglesAndLinesDraw) {
    Canvas canvas;
    // All texels are equal, so linear filtering cannot change the colour wherever the triangle
    // samples.
    auto texture = Texture(*canvas.renderer, 2, 2, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
    RenderVertex tri[3] = {{2, 1, 0xFFFFFFFF, 0, 0}, {12, 4, 0xFFFFFFFF, 1, 0}, {5, 12, 0xFFFFFFFF, 0, 1}};
    const int list[3] = {0, 1, 2};
    ASSERT_TRUE(canvas.renderer->DrawTriangles(texture.get(), tri, 3, list, 3, RenderBlend::Normal, true));
    EXPECT_EQ(canvas.At(6, 5), 0xFFFF0000u);
    // Left of and below every corner of the triangle.
    EXPECT_EQ(canvas.At(1, 13), 0xFF000000u);

    // Row 14 lies below the triangle's lowest corner at 12. Both end points are drawn: x = 10 is
    // green, x = 11 is not.
    RenderVertex line[2] = {{1, 14, 0xFF00FF00}, {10, 14, 0xFF00FF00}};
    ASSERT_TRUE(canvas.renderer->DrawLines(line, 2, RenderBlend::Normal));
    EXPECT_EQ(canvas.At(1, 14), 0xFF00FF00u);
    EXPECT_EQ(canvas.At(10, 14), 0xFF00FF00u);
    EXPECT_EQ(canvas.At(11, 14), 0xFF000000u);
}

TEST(MemoryRenderer, TexturesAreLostWithTheirRenderer) {
    auto renderer = CreateMemoryRenderer(8, 8);
    auto texture = renderer->CreateTexture(2, 2, TexelFormat::Argb8888);
    ASSERT_FALSE(texture->IsLost());
    // The texture's owner may outlive the renderer; from here on it reports itself lost and
    // refuses uploads.
    renderer.reset();
    EXPECT_TRUE(texture->IsLost());
    const uint32_t texels[4] = {};
    EXPECT_FALSE(texture->Upload(0, 0, 2, 2, texels, 8));
}

TEST(NullSystem, RendererPresentsIntoTheNullWindow) {
    NullSystem system;
    std::unique_ptr<Window> window = system.NewWindow();
    WindowSettings settings;
    settings.logicalWidth = 32;
    settings.logicalHeight = 24;
    ASSERT_TRUE(window->Create(settings));
    auto renderer = system.NewRenderer(*window);
    ASSERT_TRUE(renderer);
    // A null target selects the window's own picture, which Present then hands over.
    ASSERT_TRUE(renderer->SetTarget(nullptr));
    ASSERT_TRUE(renderer->Clear(0xFF336699));
    ASSERT_TRUE(renderer->Present());
    // The cast is unchecked and relies on NullSystem making its windows as NullWindow.
    auto* nullWindow = static_cast<NullWindow*>(window.get());
    EXPECT_EQ(nullWindow->presentCount, 1);
    // The mask leaves alpha out of the comparison.
    EXPECT_EQ(nullWindow->lastPixel & 0xFFFFFF, 0x336699u);

    // Concerns renderers asked for from now on, which come back null.
    system.renderersFail = true;
    EXPECT_FALSE(system.NewRenderer(*window));
}

TEST(SdlSystem, ARendererForAWindowSdlDrawsInSoftwareSaysSo) {
    // Under the dummy video driver SDL draws windows with its software renderer.
    auto system = CreateSdlSystem();
    std::unique_ptr<Window> window = system->NewWindow();
    ASSERT_TRUE(window->Create(WindowSettings{}));
    auto renderer = system->NewRenderer(*window);
    ASSERT_TRUE(renderer);
    EXPECT_TRUE(renderer->Info().software);
    EXPECT_EQ(renderer->Info().name, "software");
    // The renderer goes before the window it draws into.
    renderer.reset();
    window->Destroy();
}

TEST(NullSystem, RenderersReportSoftwareUnlessTheyStandInForADevice) {
    NullSystem system;
    std::unique_ptr<Window> window = system.NewWindow();
    ASSERT_TRUE(window->Create(WindowSettings{}));
    EXPECT_TRUE(system.NewRenderer(*window)->Info().software);
    system.softwareRenderers = false;
    EXPECT_FALSE(system.NewRenderer(*window)->Info().software);
}

// Names come in differing letter case, and LLVM in a name decides nothing, as a hardware device
// may mention it too. An empty name counts as hardware.
TEST(Renderer, SoftwareRasterizersAreKnownByTheirDeviceNames) {
    const struct {
        const char* device;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"Gallium 0.4 on softpipe", true},
        {"Mesa DRI Intel(R) HD Graphics 620 (KBL GT2)", false},
        {"Software Rasterizer", true},
        {"SWRAST", true},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSoftwareRasterizerName(c.device), c.software) << c.device;
}
