/*
 * Does arithmetic on four-float colours channel by channel and converts between them and integer
 * colours, so that steps along a colour line keep their fractions until the final cut to whole
 * channels.
 */
#include "libCore/ColorVector.h"

#include <cmath>

namespace Kit {

float ColorVector::Length() const {
    return std::sqrt(red * red + green * green + blue * blue + alpha * alpha);
}

void ColorVector::Normalize() {
    // Taken once, before the divisions change the components it is built from: (3, 0, 4, 0) has
    // length 5 and becomes (0.6, 0, 0.8, 0).
    float length = Length();
    if (length == 0)
        return;
    red /= length;
    green /= length;
    blue /= length;
    alpha /= length;
}

void ColorVector::Add(const ColorVector& other) {
    red += other.red;
    green += other.green;
    blue += other.blue;
    alpha += other.alpha;
}

ColorVector ColorVectorSub(const ColorVector& a, const ColorVector& b) {
    return ColorVector(a.red - b.red, a.green - b.green, a.blue - b.blue, a.alpha - b.alpha);
}

ColorVector ColorVectorScale(const ColorVector& v, float s) {
    return ColorVector(v.red * s, v.green * s, v.blue * s, v.alpha * s);
}

ColorVector ColorVectorClamp(const ColorVector& v, float low, float high) {
    auto clamp = [&](float c) { return c < low ? low : (c > high ? high : c); };
    return ColorVector(clamp(v.red), clamp(v.green), clamp(v.blue), clamp(v.alpha));
}

Color MakeClampedColor(const ColorVector& v) {
    // The clamp comes before the cut, so 300.7 gives 255 and -4 gives 0, while 254.9 just loses
    // its fraction and gives 254.
    ColorVector c = ColorVectorClamp(v, 0.0f, 255.0f);
    // A channel that is not a number (NaN slips through the clamp) becomes 0.
    return Color(TruncToInt(c.red), TruncToInt(c.green), TruncToInt(c.blue), TruncToInt(c.alpha));
}

ColorVector ColorToFloats(const Color& color) {
    return ColorVector(static_cast<float>(color.red), static_cast<float>(color.green),
                       static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

int RoundToInt(float value) {
    return static_cast<int>(std::lround(value));
}

} // namespace Kit
