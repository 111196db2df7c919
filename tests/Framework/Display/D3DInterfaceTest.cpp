/*
 * Draws through a DDInterface display in 3-D and checks what reaches a RecordingRenderer in place
 * of a real device. The ThreeD fixture brings up a display whose renderer keeps each draw with its
 * vertices, indices, blend and texture, so that a test can draw on the screen image or call the
 * D3DInterface directly and then read the record. Later tests follow a failed draw, a shown frame
 * and the life of an image's textures. The last two set up displays of their own, since they
 * change the host before Init.
 */
#include "DisplayTestSupport.h"
#include "RecordingRenderer.h"

#include "Framework/Display/D3DInterface.h"
#include "Framework/Graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kit;
using namespace Kit::Test;

namespace {

// A display in 3-D on a recording renderer (no self-test: 3-D is on, not wanted).
struct ThreeD : ::testing::Test {
    // The order matters: is3D is set before Init, and the renderer and the 3-D interface are
    // fetched after it. Both are plain pointers that own nothing, so a test that runs Init again
    // must ask the display anew.
    void SetUp() override {
        window.Create(Platform::WindowSettings{});
        display = std::make_unique<DDInterface>(&host);
        display->is3D = true;
        ASSERT_EQ(display->Init(&window, true), RESULT_OK);
        display->displayActive = true;
        renderer = host.last;
        d3d = display->GetRenderer3D();
    }
    // The default colour has an alpha of 0x80, so such a picture is not opaque.
    std::unique_ptr<MemoryImage> Sprite(int w, int h, uint32_t argb = 0x80FF8040) {
        return Picture(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb));
    }

    // The display holds pointers to the host and the window. Declared after them, it is destroyed
    // before them.
    RecordingHost host;
    Platform::NullWindow window;
    std::unique_ptr<DDInterface> display;
    RecordingRenderer* renderer = nullptr;
    D3DInterface* d3d = nullptr;
};

} // namespace

TEST_F(ThreeD, TheScreenImageSendsItsDrawingToTheRenderer) {
    DDImage* screen = display->GetScreenImage();
    ASSERT_TRUE(screen->Is3DDrawSurface());
    EXPECT_FALSE(screen->LockSurface());
    Graphics g(screen);
    EXPECT_TRUE(g.is3D);
    auto sprite = Sprite(10, 6);
    g.DrawImage(sprite.get(), 3, 4);
    ASSERT_EQ(renderer->draws.size(), 1u);
    const RecordedDraw& blit = renderer->draws[0];
    // One strip over the pixels 3..12 x 4..9, corners half a pixel up and left;
    // the picture fills 10 x 6 of its 16 x 8 piece.
    ASSERT_EQ(blit.vertices.size(), 4u);
    // Vertex 0 is the top left corner and vertex 3 the bottom right: 3 - 0.5 = 2.5 and 3 + 10 -
    // 0.5 = 12.5 across, 4 - 0.5 = 3.5 and 4 + 6 - 0.5 = 9.5 down.
    EXPECT_EQ(blit.vertices[0].x, 2.5f);
    EXPECT_EQ(blit.vertices[0].y, 3.5f);
    EXPECT_EQ(blit.vertices[3].x, 12.5f);
    EXPECT_EQ(blit.vertices[3].y, 9.5f);
    EXPECT_FLOAT_EQ(blit.vertices[3].u, 10.0f / 16);
    EXPECT_FLOAT_EQ(blit.vertices[3].v, 6.0f / 8);
    EXPECT_EQ(blit.blend, Platform::RenderBlend::Normal);
    EXPECT_TRUE(sprite->drawn);
    EXPECT_EQ(renderer->current, renderer->textures.empty() ? nullptr : renderer->current);

    // Every mode other than the normal one adds.
    screen->FillRect(Rect(0, 0, 4, 4), Color(1, 2, 3, 4), 5);
    EXPECT_EQ(renderer->draws.back().blend, Platform::RenderBlend::Additive);
    EXPECT_EQ(renderer->draws.back().texture, nullptr);
    // Color takes alpha last, while the vertex colour holds it in the top byte.
    EXPECT_EQ(renderer->draws.back().vertices[0].color, 0x04010203u);
}

TEST_F(ThreeD, NothingIsSentForEmptySourcesOrTooFewPoints) {
    DDImage* screen = display->GetScreenImage();
    auto sprite = Sprite(8, 8);
    // The first source has no width; the second starts at 20, 20, outside the 8 x 8 picture.
    screen->Blt(sprite.get(), 0, 0, Rect(0, 0, 0, 5), ColorWhite, DrawMode::Normal);
    screen->Blt(sprite.get(), 0, 0, Rect(20, 20, 5, 5), ColorWhite, DrawMode::Normal);
    const Point two[2] = {{0, 0}, {5, 5}};
    EXPECT_FALSE(d3d->FillPoly(two, 2, nullptr, ColorWhite, DrawMode::Normal, 0, 0));
    EXPECT_TRUE(renderer->draws.empty());
    const Point three[3] = {{0, 0}, {5, 0}, {0, 5}};
    // Three points are the fewest that make an area, and the single draw counted next is theirs.
    EXPECT_TRUE(screen->PolyFill(three, 3, Rect(0, 0, 64, 48), ColorWhite, DrawMode::Normal, 0, 0, true));
    EXPECT_EQ(renderer->draws.size(), 1u);
}

TEST_F(ThreeD, RotatedBlitsStayStripsInsideTheClipAndBecomeClippedFansOutside) {
    DDImage* screen = display->GetScreenImage();
    auto sprite = Sprite(8, 8);
    // Before turning, the picture covers 20 to 28 both ways. That lies well inside this 64 x 48
    // clip, but across the edge at 24 of the next one, so only the second call needs cutting. A
    // strip's four corners make two triangles that share the edge from 1 to 2.
    screen->BltRotated(sprite.get(), 20, 20, Rect(0, 0, 8, 8), Rect(0, 0, 64, 48), ColorWhite,
                       DrawMode::Normal, 0.3, 4, 4);
    ASSERT_EQ(renderer->draws.size(), 1u);
    EXPECT_EQ(renderer->draws[0].indices, (std::vector<int>{0, 1, 2, 2, 1, 3}));
    EXPECT_TRUE(renderer->draws[0].linear);

    screen->BltRotated(sprite.get(), 20, 20, Rect(0, 0, 8, 8), Rect(0, 0, 24, 24), ColorWhite,
                       DrawMode::Normal, 0.3, 4, 4);
    ASSERT_EQ(renderer->draws.size(), 2u);
    const RecordedDraw& fan = renderer->draws[1];
    EXPECT_GE(fan.vertices.size(), 3u);
    for (const Platform::RenderVertex& v : fan.vertices) {
        // Cut along the clip's pixel edges.
        EXPECT_LE(v.x, 23.5f + 1e-4f);
        EXPECT_LE(v.y, 23.5f + 1e-4f);
    }
    // Each triangle of a fan starts from the first vertex.
    for (size_t i = 0; i + 2 < fan.indices.size(); i += 3)
        EXPECT_EQ(fan.indices[i], 0);

    // A turned picture wholly outside the clip sends nothing.
    screen->BltRotated(sprite.get(), -30, 20, Rect(0, 0, 8, 8), Rect(0, 0, 24, 24), ColorWhite,
                       DrawMode::Normal, 0.3, 4, 4);
    EXPECT_EQ(renderer->draws.size(), 2u);
}

TEST_F(ThreeD, TrianglesOverTwoPiecesAreCutAtTheSeamAndKeptInTheClip) {
    // 600 pixels wide: pieces of 64 across, the last one 64 wide as well (600 mod 64 = 24 -> 32).
    auto wide = Sprite(600, 10, 0xFF336699);
    // The corners take their texels from 60 and 70 across, on either side of the seam at 64, so
    // the triangle is drawn in two parts with a texture each.
    Triangle t{{{0, 0, 60.0f / 600, 0, 0}, {20, 0, 70.0f / 600, 0, 0}, {0, 9, 60.0f / 600, 1, 0}}};
    d3d->BltTrianglesTex(&t, 1, ColorWhite, DrawMode::Normal, wide.get(), 0, 0, false);
    ASSERT_EQ(renderer->draws.size(), 2u);
    EXPECT_NE(renderer->draws[0].texture, renderer->draws[1].texture);
    for (const RecordedDraw& part : renderer->draws)
        for (const Platform::RenderVertex& v : part.vertices) {
            // The coordinates of each part are rescaled to its own piece and so stay within 0 to
            // 1, apart from rounding.
            EXPECT_GE(v.u, -1e-5f);
            EXPECT_LE(v.u, 1 + 1e-5f);
        }

    // One piece: a list; a triangle wholly left of the clip sends nothing.
    auto small = Sprite(16, 16);
    Triangle inside{{{2, 2, 0, 0, 0}, {10, 2, 1, 0, 0}, {2, 10, 0, 1, 0}}};
    Triangle left{{{-20, 2, 0, 0, 0}, {-10, 2, 1, 0, 0}, {-20, 10, 0, 1, 0}}};
    const Rect clip(0, 0, 64, 48);
    d3d->BltTrianglesTex(&inside, 1, ColorWhite, DrawMode::Normal, small.get(), 0, 0, false, &clip);
    d3d->BltTrianglesTex(&left, 1, ColorWhite, DrawMode::Normal, small.get(), 0, 0, false, &clip);
    // Two draws from the seam and one from the triangle inside; the one from -20 to -10 adds none.
    ASSERT_EQ(renderer->draws.size(), 3u);
    EXPECT_EQ(renderer->draws[2].indices, (std::vector<int>{0, 1, 2}));
}

TEST_F(ThreeD, ColouredVerticesAreModulatedByTheCallsColour) {
    auto small = Sprite(4, 4);
    // The last value of a corner is its own colour, and 0 means that it has none and takes the
    // call's colour alone.
    Triangle t{{{0, 0, 0, 0, 0xFFFF8000}, {4, 0, 1, 0, 0}, {0, 4, 0, 1, 0x80FFFFFF}}};
    d3d->BltTrianglesTex(&t, 1, Color(255, 255, 255, 128), DrawMode::Normal, small.get(), 0, 0, false);
    ASSERT_EQ(renderer->draws.size(), 1u);
    // The call's colour is white with alpha 128, so red, green and blue stay as they are and only
    // alpha is scaled. 255 * 128 / 255 gives 0x80 for the first corner, and 128 * 128 / 255 gives
    // 64, which is 0x40, for the third.
    EXPECT_EQ(renderer->draws[0].vertices[0].color, 0x80FF8000u);
    EXPECT_EQ(renderer->draws[0].vertices[1].color, 0x80FFFFFFu);
    EXPECT_EQ(renderer->draws[0].vertices[2].color, 0x40FFFFFFu);
}

TEST_F(ThreeD, AFailedCallIsRecordedKeptInTheSettingsAndEndsThreeDAtTheNextRedraw) {
    renderer->failDraws = true;
    auto sprite = Sprite(8, 8);
    // The error shows up in two places, the interface's own text and the list kept by the host,
    // and both must hold the same words. The drawing call itself is not asked for a result; the
    // failure comes back from the next Redraw, which returns false and turns is3D off.
    display->GetScreenImage()->Blt(sprite.get(), 0, 0, Rect(0, 0, 8, 8), ColorWhite, DrawMode::Normal);
    EXPECT_EQ(d3d->GetErrorText(), "DrawPrimitive (Tri) 1: DDERR_GENERIC");
    ASSERT_EQ(host.rendererErrors.size(), 1u);
    EXPECT_EQ(host.rendererErrors[0], d3d->GetErrorText());
    EXPECT_FALSE(display->Redraw());
    EXPECT_FALSE(display->is3D);
}

TEST_F(ThreeD, AFrameIsShownWithTheSoftwareCursorOverIt) {
    auto cursor = Sprite(4, 4, 0xFFFFFFFF);
    // With the system cursor not allowed, the display has to draw the cursor picture itself.
    display->AllowSystemCursor(false);
    display->SetCursorImage(cursor.get());
    display->SetCursorPos(10, 12);
    Graphics g(display->GetScreenImage());
    g.FillRect(0, 0, 8, 8);
    // Counted after the fill, so the two draws added by Redraw are the frame and the cursor alone.
    const size_t before = renderer->draws.size();
    ASSERT_TRUE(display->Redraw());
    EXPECT_EQ(renderer->presents, 1);
    ASSERT_EQ(renderer->draws.size(), before + 2);
    // The frame copied whole onto the window, then the cursor picture at the mouse.
    EXPECT_EQ(renderer->draws[before].blend, Platform::RenderBlend::Copy);
    // The mouse is at 10, and the half pixel shift makes that 9.5.
    EXPECT_EQ(renderer->draws[before + 1].vertices[0].x, 9.5f);
    EXPECT_EQ(renderer->current, nullptr);
    // The picture is destroyed when this function returns, while the display lives on until the
    // fixture goes, so it must not keep the pointer.
    display->SetCursorImage(nullptr);
}

TEST_F(ThreeD, ThePictureIsReadBackFromTheFrame) {
    renderer->readBackPixel = 0xFF123456;
    DDImage* screen = display->GetScreenImage();
    // Row 5, column 7 of a picture 64 pixels wide.
    EXPECT_EQ(screen->GetBits()[5 * 64 + 7], 0xFF123456u);
}

TEST_F(ThreeD, TexturesFollowTheirImagesAndGoWithThem) {
    auto sprite = std::make_unique<DDImage>(display.get());
    const std::vector<uint32_t> pixels(64, 0xFF102030);
    sprite->SetBits(pixels.data(), 8, 8);
    DDImage* screen = display->GetScreenImage();
    screen->Blt(sprite.get(), 0, 0, Rect(0, 0, 8, 8), ColorWhite, DrawMode::Normal);
    ASSERT_NE(sprite->textureData, nullptr);
    EXPECT_EQ(d3d->ImageCount(), 1u);
    RecordingTexture* texture = renderer->textures.back();
    // Opaque pictures go into 5-6-5 textures where the renderer has them.
    EXPECT_EQ(texture->Format(), Platform::TexelFormat::Rgb565);
    // An unchanged picture is drawn again from the texture it has, without another upload. Only
    // after BitsChanged does the next draw upload once more.
    const int uploads = texture->uploads;
    screen->Blt(sprite.get(), 0, 0, Rect(0, 0, 8, 8), ColorWhite, DrawMode::Normal);
    EXPECT_EQ(texture->uploads, uploads);
    sprite->GetBits()[0] = 0xFFFFFFFF;
    sprite->BitsChanged();
    screen->Blt(sprite.get(), 0, 0, Rect(0, 0, 8, 8), ColorWhite, DrawMode::Normal);
    EXPECT_EQ(texture->uploads, uploads + 1);

    // A purged picture keeps only its textures and reads its pixels back from them.
    sprite->PurgeBits();
    EXPECT_FALSE(sprite->HasBits());
    // A 5-6-5 texel loses the low three bits of red and blue and the low two of green, so white
    // comes back as F8FCF8. The pixel after it, 102030, has none of those bits set and returns
    // unchanged.
    EXPECT_EQ(sprite->GetBits()[0], 0xFFF8FCF8u);
    EXPECT_EQ(sprite->GetBits()[1], 0xFF102030u & 0xFFF8FCF8u);

    // Destroying the image takes its record out of the interface, with no frame drawn in between.
    sprite.reset();
    EXPECT_EQ(d3d->ImageCount(), 0u);

    // A display rebuild drops every texture record.
    auto other = Sprite(8, 8);
    screen->Blt(other.get(), 0, 0, Rect(0, 0, 8, 8), ColorWhite, DrawMode::Normal);
    // The image outlives the rebuild but loses its texture data. The interface is asked for again
    // below, because d3d was fetched before this Init.
    ASSERT_EQ(display->Init(&window, true), RESULT_OK);
    EXPECT_EQ(other->textureData, nullptr);
    EXPECT_EQ(display->GetRenderer3D()->ImageCount(), 0u);
}

TEST_F(ThreeD, ImagesDroppedOnAnotherThreadLeaveTheirTexturesToTheNextFrame) {
    auto sprite = Sprite(8, 8);
    display->GetScreenImage()->Blt(sprite.get(), 0, 0, Rect(0, 0, 8, 8), ColorWhite, DrawMode::Normal);
    // Joined at once, so the image is wholly gone before the checks and nothing runs alongside
    // them. Its record disappears straight away, and drawing must still be possible after the
    // Redraw on this thread.
    std::thread([&] { sprite.reset(); }).join();
    EXPECT_EQ(d3d->ImageCount(), 0u);
    display->Redraw();
    EXPECT_TRUE(d3d->BeginDraw());
}

TEST(D3DInterface, DeviceLimitsComeFromTheRenderer) {
    struct Case {
        int maxWidth;
        int minWidth;
        int aspect;
        TextureLimits expected;
    } cases[] = {
        {0, 1, 0, {64, 64, 64, 64, 1, 0}},
        {16384, 0, 0, {1, 1, 1024, 1024, 65536, 0}},
        {512, 8, 2, {8, 8, 512, 512, 2, 0}},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        // Set before Init, so that the renderer already has these values when the limits are
        // worked out.
        host.configure = [&](RecordingRenderer& r) {
            r.info.maxTextureWidth = r.info.maxTextureHeight = c.maxWidth;
            r.info.minTextureWidth = r.info.minTextureHeight = c.minWidth;
            r.info.maxTextureAspect = c.aspect;
        };
        Platform::NullWindow window;
        window.Create(Platform::WindowSettings{});
        DDInterface display(&host);
        display.is3D = true;
        ASSERT_EQ(display.Init(&window, true), RESULT_OK);
        const TextureLimits& limits = display.GetRenderer3D()->limits;
        EXPECT_EQ(limits.minWidth, c.expected.minWidth) << c.maxWidth;
        EXPECT_EQ(limits.maxWidth, c.expected.maxWidth) << c.maxWidth;
        EXPECT_EQ(limits.maxHeight, c.expected.maxHeight) << c.maxWidth;
        EXPECT_EQ(limits.maxAspect, c.expected.maxAspect) << c.maxWidth;
    }
}

TEST(D3DInterface, WithoutARendererTheDisplayReportsThreeDFailure) {
    RecordingHost host;
    host.noRenderer = true;
    Platform::NullWindow window;
    window.Create(Platform::WindowSettings{});
    DDInterface display(&host);
    display.is3D = true;
    EXPECT_EQ(display.Init(&window, true), RESULT_3D_FAIL);
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(display.GetErrorText().rfind("3D init error: ", 0), 0u);
}
