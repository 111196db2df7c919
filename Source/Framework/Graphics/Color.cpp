/*
 * Converts between packed words and four channels; alpha 0 does not survive the round trip:
 * 0x00102030 unpacks to alpha 255 and packs as 0xFF102030.
 */
#include "Framework/Graphics/Color.h"

namespace Kit {

const Color ColorWhite(255, 255, 255, 255);
const Color ColorBlack(0, 0, 0, 255);

Color::Color(uint32_t packed)
    : red((packed >> 16) & 0xFF), green((packed >> 8) & 0xFF), blue(packed & 0xFF), alpha(packed >> 24) {
    if (alpha == 0)
        alpha = 255;
}

uint32_t Color::ToInt() const {
    return (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(red) << 16) |
           (static_cast<uint32_t>(green) << 8) | static_cast<uint32_t>(blue);
}

} // namespace Kit
