// Draws a contact sheet of the software triangle rasterizer into a PNG: a sprite
// with soft alpha rotated and scaled with nearest and bilinear sampling, tinted,
// faded, vertex-shaded and added, over a checkerboard.
//
//   kit_swtrisheet [output.png]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Framework/SwTri/SwTri.h"
#include "common/PngWriter.h"

namespace {

// Builds one 48 by 48 sprite in memory and draws it eight times with the same turn and scale but
// different sampling, colour, shading and mode. MakeSprite paints the pixels, Corners works out
// four vertices for a panel, and the main loop hands them to the rasterizer, which writes straight
// into the sheet's pixel vector. The drawers are initialised before the first draw, and the
// finished sheet goes out as a PNG.
constexpr int kSprite = 48;
// At scale 2.2 the sprite is 105.6 pixels wide with a diagonal of 149.3, so it fits a panel at any
// angle.
constexpr int kPanel = 150;
constexpr int kColumns = 4;
constexpr int kRows = 2;

// A disc with a soft rim, a diagonal stripe pattern and an arrow pointing right,
// so that rotation and filtering both show.
std::vector<uint32_t> MakeSprite() {
    std::vector<uint32_t> pixels(size_t(kSprite) * kSprite);
    const double centre = (kSprite - 1) / 2.0;
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const double dx = x - centre, dy = y - centre;
            const double r = std::sqrt(dx * dx + dy * dy) / centre;
            // Opaque up to three quarters of the radius, then a linear fall to zero at the rim: r
            // = 0.9 gives 0.4, stored as 102.
            double alpha = r < 0.75 ? 1.0 : (r < 1.0 ? (1.0 - r) / 0.25 : 0.0);
            // Both ramps stay within a byte (red ends at 196, green at 207), which the unmasked
            // shifts below rely on.
            uint32_t red = 40 + uint32_t(160 * x / kSprite), green = 90 + uint32_t(120 * y / kSprite),
                     blue = 200;
            if (((x + y) / 6) % 2 == 0) {
                red = red * 3 / 4;
                green = green * 3 / 4;
            }
            const bool shaft = dy > -3 && dy < 3 && dx > -16 && dx < 8;
            const bool head = dx >= 8 && dx < 18 && std::fabs(dy) < (18 - dx);
            if (shaft || head) {
                red = 255;
                green = 240;
                blue = 60;
                alpha = 1.0;
            }
            const uint32_t a = uint32_t(alpha * 255 + 0.5);
            pixels[size_t(y) * kSprite + size_t(x)] = (a << 24) | (red << 16) | (green << 8) | blue;
        }
    return pixels;
}

struct Panel {
    const char* label;
    bool linear;
    Kit::SwTriColor color;
    bool shaded;
    int mode;
};

// The sprite's corners rotated by `degrees`, scaled, and centred on (cx, cy),
// placed as the matrix draw places them (half a pixel up and left).
void Corners(Kit::SwTriVertex* v, double cx, double cy, double degrees, double scale) {
    const double angle = degrees * 3.14159265358979 / 180.0;
    const double c = std::cos(angle) * scale, s = std::sin(angle) * scale;
    const double half = kSprite / 2.0;
    // Strip order: the two triangles share the edge from top right to bottom left, and the entries
    // of uv and shades must follow the same order.
    const double corner[4][2] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // The last corner has alpha 0x40, so shaded panels fade towards the sprite's bottom right.
    const uint32_t shades[4] = {0xFFFF4040, 0xFF40FF40, 0xFF4040FF, 0x40FFFFFF};
    for (int i = 0; i < 4; ++i) {
        v[i].x = float(cx + c * corner[i][0] - s * corner[i][1] - 0.5);
        v[i].y = float(cy + s * corner[i][0] + c * corner[i][1] - 0.5);
        v[i].u = uv[i][0];
        v[i].v = uv[i][1];
        v[i].color = shades[i];
    }
}

} // namespace

int main(int argc, char** argv) {
    const char* output = argc > 1 ? argv[1] : "swtrisheet.png";
    Kit::SwTriInitDrawers();
    const int width = kPanel * kColumns, height = kPanel * kRows;
    std::vector<uint32_t> sheet(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            sheet[size_t(y) * size_t(width) + size_t(x)] = ((x / 10 + y / 10) % 2) ? 0xFF505050 : 0xFF707070;

    const std::vector<uint32_t> sprite = MakeSprite();
    Kit::SwTriTexture texture;
    texture.bits = sprite.data();
    texture.width = kSprite;
    texture.height = kSprite;
    texture.hasAlpha = true;
    texture.hasTransparency = true;

    // The table must keep kColumns * kRows entries: a shorter list would leave null labels for
    // printf.
    const Panel panels[kColumns * kRows] = {
        {"nearest", false, {}, false, 0},
        {"bilinear", true, {}, false, 0},
        {"tinted", true, {255, 255, 150, 60}, false, 0},
        {"faded", true, {110, 255, 255, 255}, false, 0},
        {"vertex-shaded", true, {}, true, 0},
        {"vertex-shaded, nearest", false, {}, true, 0},
        {"additive", true, {}, false, 1},
        {"tinted, faded, shaded", true, {170, 255, 200, 120}, true, 0},
    };
    for (int i = 0; i < kColumns * kRows; ++i) {
        const int px = (i % kColumns) * kPanel, py = (i / kColumns) * kPanel;
        Kit::SwTriVertex v[4];
        Corners(v, px + kPanel / 2.0, py + kPanel / 2.0, 30.0, 2.2);
        // The turned corners reach about 72 pixels from the panel's centre and the clip 71, so the
        // clip keeps the drawing off the 4 pixel border.
        const Kit::Rect clip(px + 4, py + 4, kPanel - 8, kPanel - 8);
        // The row pitch is in bytes here, but in pixels in WritePng below.
        Kit::SwTriDrawStripCore(v, 4, &texture, panels[i].color, panels[i].mode, &clip, sheet.data(),
                                width * 4, Kit::SwTriFormat888, panels[i].linear, panels[i].shaded);
        std::printf("panel %d: %s\n", i + 1, panels[i].label);
    }
    if (!Kit::Tools::WritePng(output, sheet.data(), width, height, width, false)) {
        std::fprintf(stderr, "cannot write %s\n", output);
        return 1;
    }
    std::printf("wrote %s (%d x %d)\n", output, width, height);
    return 0;
}
