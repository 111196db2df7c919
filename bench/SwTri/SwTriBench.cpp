// A 256 x 256 sprite with soft alpha, rotated by 30 degrees and scaled by 1.5,
// drawn onto a 1024 x 768 image: the rasterizer with nearest and bilinear
// sampling against pixman's transformed OVER composite of the same images.
// The rate counted is destination pixels of the sprite per second (its area,
// 384 x 384), the same for both.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Framework/SwTri/SwTri.h"

namespace {

constexpr int kSprite = 256;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr double kAngle = 30.0 * 3.14159265358979323846 / 180.0;
constexpr double kScale = 1.5;
constexpr double kSpritePixels = kSprite * kScale * kSprite * kScale;

// A disc with a soft rim and some texture inside; transparent corners.
std::vector<uint32_t> MakeSprite() {
    std::vector<uint32_t> pixels(size_t(kSprite) * kSprite);
    const double centre = (kSprite - 1) / 2.0;
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const double r = std::hypot(x - centre, y - centre) / centre;
            const double alpha = r < 0.8 ? 1.0 : (r < 1.0 ? (1.0 - r) / 0.2 : 0.0);
            const uint32_t a = uint32_t(alpha * 255 + 0.5);
            const uint32_t red = uint32_t(x), green = uint32_t(y), blue = uint32_t((x ^ y) & 0xFF);
            pixels[size_t(y) * kSprite + size_t(x)] = (a << 24) | (red << 16) | (green << 8) | blue;
        }
    return pixels;
}

const std::vector<uint32_t>& Sprite() {
    static const std::vector<uint32_t> sprite = MakeSprite();
    return sprite;
}

std::vector<uint32_t> Background() {
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[size_t(y) * kWidth + size_t(x)] =
                0xFF000000u | uint32_t((x * 7) & 0xFF) << 16 | uint32_t(y & 0xFF);
    return pixels;
}

void SwTriSprite(benchmark::State& state, bool linear, int format) {
    Kit::SwTriInitDrawers();
    std::vector<uint32_t> destination = Background();
    Kit::SwTriTexture texture;
    texture.bits = Sprite().data();
    texture.width = kSprite;
    texture.height = kSprite;
    texture.hasAlpha = true;
    texture.hasTransparency = true;

    // The matrix draw's four corners: centred on the origin, rotated and scaled,
    // moved to the middle of the image, less half a pixel.
    const double c = std::cos(kAngle) * kScale, s = std::sin(kAngle) * kScale, half = kSprite / 2.0;
    const double corners[4][2] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    Kit::SwTriVertex vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = Kit::SwTriVertex{float(kWidth / 2.0 + c * corners[i][0] - s * corners[i][1] - 0.5),
                                       float(kHeight / 2.0 + s * corners[i][0] + c * corners[i][1] - 0.5),
                                       uv[i][0], uv[i][1], 0xFFFFFFFFu};
    const Kit::Rect clip(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        Kit::SwTriDrawStripCore(vertices, 4, &texture, Kit::SwTriColor{}, 0, &clip, destination.data(),
                                kWidth * 4, format, linear, false);
        benchmark::ClobberMemory();
    }
    state.counters["pixels/s"] =
        benchmark::Counter(kSpritePixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

void PixmanSprite(benchmark::State& state, pixman_filter_t filter) {
    // pixman works on premultiplied pixels.
    std::vector<uint32_t> premultiplied(Sprite());
    for (uint32_t& p : premultiplied) {
        const uint32_t a = p >> 24;
        auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
        p = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
    }
    std::vector<uint32_t> destination = Background();
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, premultiplied.data(), kSprite * 4);
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, destination.data(), kWidth * 4);

    // Destination to source: undo the move to the centre, the rotation and the
    // scale, then move the sprite's centre back to its middle.
    const double c = std::cos(kAngle) / kScale, s = std::sin(kAngle) / kScale;
    const double cx = kWidth / 2.0, cy = kHeight / 2.0, half = kSprite / 2.0;
    pixman_f_transform_t inverse;
    inverse.m[0][0] = c;
    inverse.m[0][1] = s;
    inverse.m[0][2] = half - c * cx - s * cy;
    inverse.m[1][0] = -s;
    inverse.m[1][1] = c;
    inverse.m[1][2] = half + s * cx - c * cy;
    inverse.m[2][0] = 0;
    inverse.m[2][1] = 0;
    inverse.m[2][2] = 1;
    pixman_transform_t transform;
    pixman_transform_from_pixman_f_transform(&transform, &inverse);
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(source, filter, nullptr, 0);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_NONE);

    // The bounding box of the rotated sprite.
    const double extent = half * kScale * (std::cos(kAngle) + std::sin(kAngle)) + 1;
    const int x0 = int(cx - extent), y0 = int(cy - extent), size = int(2 * extent) + 1;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, x0, y0, 0, 0, x0, y0, size, size);
        benchmark::ClobberMemory();
    }
    state.counters["pixels/s"] =
        benchmark::Counter(kSpritePixels * double(state.iterations()), benchmark::Counter::kIsRate);
    pixman_image_unref(source);
    pixman_image_unref(target);
}

} // namespace

BENCHMARK_CAPTURE(SwTriSprite, nearest_8888, false, Kit::SwTriFormat8888)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SwTriSprite, bilinear_8888, true, Kit::SwTriFormat8888)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SwTriSprite, nearest_888, false, Kit::SwTriFormat888)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SwTriSprite, bilinear_888, true, Kit::SwTriFormat888)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PixmanSprite, nearest, PIXMAN_FILTER_NEAREST)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PixmanSprite, bilinear, PIXMAN_FILTER_BILINEAR)->Unit(benchmark::kMicrosecond);
