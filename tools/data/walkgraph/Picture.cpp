/*
 * Draws lines, discs, squares and small numbers into a block of RGB bytes and saves it as a PNG.
 * Every shape works out a coverage for each pixel and hands it to Blend, the one place that writes
 * pixels after construction and that drops those outside the picture. Shapes are mixed into what
 * is already there, so later ones lie over earlier ones.
 */
#include "Picture.h"

#include "common/PngWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace Kit {

// Sizes below 1 are raised to 1, so there is always a pixel: 0 x 5 becomes 1 x 5, 15 bytes.
Picture::Picture(int w, int h, Rgb background) : width(std::max(w, 1)), height(std::max(h, 1)) {
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = background.r;
        pixels[i + 1] = background.g;
        pixels[i + 2] = background.b;
    }
}

void Picture::Blend(int x, int y, Rgb colour, float coverage) {
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0.0f)
        return;
    coverage = std::min(coverage, 1.0f);
    std::uint8_t* p =
        &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    const std::uint8_t src[3] = {colour.r, colour.g, colour.b};
    // The difference is taken as a signed int, so it can darken as well: 200 towards 100 at
    // coverage 0.25 gives 175.
    for (int c = 0; c < 3; ++c)
        p[c] = static_cast<std::uint8_t>(std::lround(p[c] + (src[c] - p[c]) * coverage));
}

// Each pixel is covered by how far its centre lies inside the thick segment.
void Picture::Line(float x1, float y1, float x2, float y2, Rgb colour, float thickness) {
    const float half = thickness / 2.0f;
    // The box reaches one pixel past the half thickness because the soft edge ends half a pixel
    // outside it.
    const int left = static_cast<int>(std::floor(std::min(x1, x2) - half - 1));
    const int right = static_cast<int>(std::ceil(std::max(x1, x2) + half + 1));
    const int top = static_cast<int>(std::floor(std::min(y1, y2) - half - 1));
    const int bottom = static_cast<int>(std::ceil(std::max(y1, y2) + half + 1));
    const float dx = x2 - x1, dy = y2 - y1;
    const float lengthSquared = dx * dx + dy * dy;
    for (int y = std::max(top, 0); y <= std::min(bottom, height - 1); ++y)
        for (int x = std::max(left, 0); x <= std::min(right, width - 1); ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // The nearest point of the segment, 0 at its start and 1 at its end. Clamping rounds
            // the ends; a segment without length keeps 0 and becomes a dot.
            float t = lengthSquared > 0 ? ((px - x1) * dx + (py - y1) * dy) / lengthSquared : 0.0f;
            t = std::clamp(t, 0.0f, 1.0f);
            const float d = std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
            // With thickness 2, a centre 0.5 away is fully covered, 1 away half, 1.5 away not at
            // all.
            Blend(x, y, colour, half + 0.5f - d);
        }
}

// Uses the same soft edge as Line, but leaves clipping to Blend.
void Picture::Disc(float cx, float cy, float radius, Rgb colour) {
    for (int y = static_cast<int>(cy - radius - 1); y <= static_cast<int>(cy + radius + 1); ++y)
        for (int x = static_cast<int>(cx - radius - 1); x <= static_cast<int>(cx + radius + 1); ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            Blend(x, y, colour, radius + 0.5f - d);
        }
}

void Picture::Square(int x, int y, int size, Rgb colour) {
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i)
            Blend(x + i, y + j, colour, 1.0f);
}

// Each digit takes four cells, three of glyph and one of gap, so at scale 2 digits start 8 pixels
// apart. A minus sign is not drawn but keeps its place.
void Picture::Number(int x, int y, int value, Rgb colour, int scale) {
    // Rows of three bits, top row first, for the digits 0 to 9.
    static const std::uint8_t kFont[10][5] = {
        {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
        {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
    };
    const std::string digits = std::to_string(value);
    for (size_t n = 0; n < digits.size(); ++n) {
        if (digits[n] < '0' || digits[n] > '9')
            continue;
        const std::uint8_t* glyph = kFont[digits[n] - '0'];
        // Bit 4 is the left column: a row of 6 fills the left and middle cells.
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (glyph[row] & (4 >> col))
                    Square(x + (static_cast<int>(n) * 4 + col) * scale, y + row * scale, scale, colour);
    }
}

bool Picture::SavePng(const std::string& path, std::string& error) const {
    std::vector<std::uint32_t> argb(pixels.size() / 3);
    // Packed with full alpha on top, so the colour 1, 2, 3 becomes 0xFF010203.
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = 0xFF000000u | std::uint32_t(pixels[i * 3]) << 16 | std::uint32_t(pixels[i * 3 + 1]) << 8 |
                  pixels[i * 3 + 2];
    return Tools::WritePng(path, argb.data(), width, height, width, false, &error);
}

} // namespace Kit
