#pragma once

#include "Framework/Geometry/Geometry.h"
#include "Framework/Graphics/Color.h"

namespace Kit {

// Four floats red, green, blue, alpha (0 to 255 each when it holds a colour), used
// to move colours along straight lines.
struct ColorVector {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;

    ColorVector() = default;
    ColorVector(float red, float green, float blue, float alpha)
        : red(red), green(green), blue(blue), alpha(alpha) {}

    float Length() const;
    // Unit length; a zero vector stays as it is.
    void Normalize();
    void Add(const ColorVector& other);

    bool operator==(const ColorVector& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
};

ColorVector ColorVectorSub(const ColorVector& a, const ColorVector& b);
ColorVector ColorVectorScale(const ColorVector& v, float s);
ColorVector ColorVectorClamp(const ColorVector& v, float low, float high);
// The colour of v clamped to 0..255, each channel cut to an int.
Color MakeClampedColor(const ColorVector& v);
ColorVector ColorToFloats(const Color& color);

// Half away from zero: 2.5 gives 3, -2.5 gives -3.
int RoundToInt(float value);

} // namespace Kit
