#pragma once
#include <cstdint>

namespace Kit {

// A colour of four channels kept as ints. The channels are not clamped; every
// producer keeps them within 0..255.
struct Color {
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 255;

    Color() = default;
    Color(int red, int green, int blue) : red(red), green(green), blue(blue) {}
    Color(int red, int green, int blue, int alpha) : red(red), green(green), blue(blue), alpha(alpha) {}
    // 0xAARRGGBB. An alpha byte of 0 means opaque, so 0xRRGGBB values are opaque
    // colours and the packed form cannot express alpha 0.
    explicit Color(uint32_t packed);
    explicit Color(int packed) : Color(static_cast<uint32_t>(packed)) {}
    // Red, green and blue from three consecutive ints; opaque.
    explicit Color(const int* rgb) : red(rgb[0]), green(rgb[1]), blue(rgb[2]) {}

    // Shifts and ORs the whole channel values without masking: a channel above 255
    // spills into its neighbour's bits.
    uint32_t ToInt() const;

    bool operator==(const Color& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const Color& o) const { return !(*this == o); }
};

// Passed to image draws that are not modulated; every drawing path tests for it to
// take its plain path.
extern const Color ColorWhite;
extern const Color ColorBlack;

// How source pixels combine with the destination. Any other value draws nothing
// in the software blits.
namespace DrawMode {
enum : int {
    Normal = 0,   // alpha blending; destination alpha grows towards opaque
    Additive = 1, // colour added channel by channel, saturating; destination alpha kept
};
}

} // namespace Kit
