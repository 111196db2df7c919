// Drawing an emitter's particles, and the clip polygon tests.

#include "Particles/ParticleSystem.h"

#include "Framework/Graphics/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Particles {

namespace {

// A colour channel 0..1 as a byte, clamped so that float error never spills
// into a neighbouring channel.
int ChannelByte(float value) {
    return std::clamp(Kit::TruncToInt(value * 255.0f), 0, 255);
}

// Farther than this from the origin (or larger) a particle is on no screen: a
// corrupt description can send particles there, and drawing them would take the
// integer rectangle arithmetic of the drawing code past its range.
constexpr float kFarAway = 1 << 20;

bool Drawable(float value) {
    return std::isfinite(value) && std::fabs(value) < kFarAway;
}

// Twice the signed area of the triangle (a, b, p): above 0 when p lies left of
// the line from a to b. Coordinates come from files: each difference needs 33
// bits and their products 66, so the products are taken in 128 bits.
__int128 IsLeft(const Kit::Point& a, const Kit::Point& b, int x, int y) {
    const __int128 abx = static_cast<int64_t>(b.x) - a.x;
    const __int128 aby = static_cast<int64_t>(b.y) - a.y;
    return abx * (static_cast<int64_t>(y) - a.y) - (static_cast<int64_t>(x) - a.x) * aby;
}

} // namespace

bool InsidePolygonWinding(const PointList& polygon, int x, int y) {
    if (polygon.size() < 3)
        return false;
    int winding = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Kit::Point& a = polygon[i];
        const Kit::Point& b = polygon[(i + 1) % polygon.size()];
        if (a.y <= y && y < b.y && IsLeft(a, b, x, y) > 0)
            ++winding;
        else if (b.y <= y && y < a.y && IsLeft(a, b, x, y) < 0)
            --winding;
    }
    return winding != 0;
}

bool InsidePolygonCrossing(const PointList& polygon, int x, int y) {
    if (polygon.size() < 3)
        return false;
    bool inside = false;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Kit::Point& a = polygon[i];
        const Kit::Point& b = polygon[(i + 1) % polygon.size()];
        if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y)) {
            const float t = (static_cast<float>(y) - static_cast<float>(a.y)) /
                            (static_cast<float>(b.y) - static_cast<float>(a.y));
            if (static_cast<float>(a.x) + t * (static_cast<float>(b.x) - static_cast<float>(a.x)) >
                static_cast<float>(x))
                inside = !inside;
        }
    }
    return inside;
}

void ParticleSystem::Render(Kit::Graphics* g) {
    if (!g || delayed || !sprite)
        return;
    const int oldMode = g->GetDrawMode();
    const int mode = additive ? Kit::DrawMode::Additive : Kit::DrawMode::Normal;
    if (oldMode != mode)
        g->SetDrawMode(mode);
    const bool oldColorize = g->GetColorizeImages();
    g->SetColorizeImages(true);
    const Kit::Color oldColor = g->GetColor();
    for (int i = 0; i < aliveCount; ++i)
        DrawParticle(*g, sprite, particles[static_cast<size_t>(i)]);
    g->SetColor(oldColor);
    g->SetColorizeImages(oldColorize);
    g->SetDrawMode(oldMode);
}

void ParticleSystem::DrawParticle(Kit::Graphics& g, Kit::Image* image, const Particle& p) {
    if (clipPolygon.size() >= 3 &&
        !InsidePolygonWinding(clipPolygon, Kit::TruncToInt(p.x + offset.x), Kit::TruncToInt(p.y + offset.y)))
        return;
    float centerX = p.x + offset.x;
    float centerY = p.y + offset.y;
    if (positionScale != 1.0f) {
        centerX = location.x + (p.x - location.x) * positionScale + offset.x;
        centerY = location.y + (p.y - location.y) * positionScale + offset.y;
    }
    const float scale = sizeScale * p.size;
    const float angle = p.age * p.spin;
    const float extent = scale * static_cast<float>(std::max(image->GetWidth(), image->GetHeight()));
    if (!Drawable(centerX) || !Drawable(centerY) || !Drawable(extent) || !std::isfinite(angle))
        return;
    g.SetColor(Kit::Color(ChannelByte(p.r), ChannelByte(p.g), ChannelByte(p.b), ChannelByte(p.a)));
    const Kit::Rect source = image->GetCelRect(image->GetAnimCel(Kit::TruncToInt(p.age * 100.0f)));

    if (g.is3D || !additive) {
        Kit::Transform transform;
        transform.RotateRadians(angle);
        transform.Scale(scale, scale);
        transform.Translate(centerX - p.x, centerY - p.y);
        if (g.is3D)
            g.DrawImageTransformF(image, transform, source, p.x, p.y);
        else
            g.DrawImageTransformSrc(image, transform, source, p.x, p.y);
        return;
    }
    // Software additive drawing: stretched, not turned.
    const float width = static_cast<float>(image->GetWidth()) * scale;
    const float height = static_cast<float>(image->GetHeight()) * scale;
    const Kit::Rect dest(Kit::TruncToInt(centerX - width * 0.5f), Kit::TruncToInt(centerY - height * 0.5f),
                         Kit::TruncToInt(width), Kit::TruncToInt(height));
    g.DrawImageStretchSrc(image, dest, source);
}

} // namespace Particles
