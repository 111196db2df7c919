/*
 * Turns the bytes of a particle file into a ParticleFileData. ParseParticleFile reads the fixed
 * description through ReadInfo, lets UnusableNumber refuse damaged values, and then, if asked,
 * passes one tag after another to ReadRecord. All of them share one ByteReader, whose position is
 * the only link between records, so each reader must consume exactly its own bytes. A bad
 * description fails the whole file, whereas trouble in the records only leaves a note in `problem`
 * and keeps what was read before.
 */
#include "Particles/ParticleFile.h"

#include "Framework/Util/ByteReader.h"

#include <cmath>
#include <cstring>

namespace Particles {

namespace {

using Kit::ByteReader;

ParticleColor ReadColor(ByteReader& in) {
    ParticleColor c;
    c.r = in.F32();
    c.g = in.F32();
    c.b = in.F32();
    c.a = in.F32();
    return c;
}

// Field order and widths are the file format: the reads and the skipped padding add up to 128
// bytes, which leaves the reader on the first record tag. The caller has checked the size, so the
// results of the single reads are not looked at.
void ReadInfo(ByteReader& in, ParticleInfo& info) {
    in.ReadU32(info.blendWord);
    int32_t rate = 0;
    in.ReadI32(rate);
    info.emissionRate = rate;
    info.lifetime = in.F32();
    info.particleLifeMin = in.F32();
    info.particleLifeMax = in.F32();
    info.direction = in.F32();
    info.spread = in.F32();
    uint8_t relative = 0;
    in.ReadU8(relative);
    info.relative = relative != 0;
    in.Skip(3); // padding after the one-byte flag
    info.speedMin = in.F32();
    info.speedMax = in.F32();
    info.gravityMin = in.F32();
    info.gravityMax = in.F32();
    info.radialAccelMin = in.F32();
    info.radialAccelMax = in.F32();
    info.tangentialAccelMin = in.F32();
    info.tangentialAccelMax = in.F32();
    info.sizeStart = in.F32();
    info.sizeEnd = in.F32();
    info.sizeVariation = in.F32();
    info.spinStart = in.F32();
    info.spinEnd = in.F32();
    info.spinVariation = in.F32();
    info.colorStart = ReadColor(in);
    info.colorEnd = ReadColor(in);
    info.colorVariation = in.F32();
    info.alphaVariation = in.F32();
}

// Appends up to `count` points, each only when its eight bytes are there.
void ReadPoints(ByteReader& in, int32_t count, std::vector<Kit::Point>& out) {
    for (int32_t i = 0; i < count; ++i) {
        if (in.Remaining() < 8)
            return;
        int32_t x = 0, y = 0;
        in.ReadI32(x);
        in.ReadI32(y);
        out.emplace_back(x, y);
    }
}

// One record after its tag byte; false when its payload is cut short (reading
// ends there, since the tag of the next record cannot be found).
bool ReadRecord(ByteReader& in, uint8_t tag, ParticleFileData& out) {
    switch (tag) {
    case kTagAdditive: {
        uint8_t flag = 0;
        if (!in.ReadU8(flag))
            return false;
        out.additive = flag != 0;
        return true;
    }
    case kTagStartPosition: {
        // Both floats are asked for together, so a short record cannot set x without y.
        if (in.Remaining() < 8)
            return false;
        in.ReadF32(out.startX);
        in.ReadF32(out.startY);
        out.hasStartPosition = true;
        return true;
    }
    case kTagSprite: {
        int32_t length = 0;
        if (!in.ReadI32(length))
            return false;
        // A negative length names nothing; a name longer than the field is
        // skipped whole rather than cut to a different file's name.
        if (length <= 0)
            return true;
        const size_t n = static_cast<size_t>(length);
        if (in.Remaining() < n)
            return false;
        const std::string raw(reinterpret_cast<const char*>(in.Here()), n);
        // The field is skipped before the name is judged, so a rejected name still leaves the
        // reader on the next tag.
        in.Skip(n);
        // Without a zero byte find gives npos, which is above the limit too. A 300-byte field with
        // its first zero at 20 is used; with the zero at 260, or with none, it is passed over.
        if (n > kMaxSpriteNameLength && raw.find('\0') > kMaxSpriteNameLength)
            return true;
        const std::string name = CleanSpriteName(raw);
        // A name that is empty after cleaning leaves the one from an earlier record in place.
        if (!name.empty())
            out.spriteName = name;
        return true;
    }
    case kTagClipPolygon:
    case kTagPath: {
        int32_t count = 0;
        if (!in.ReadI32(count))
            return false;
        // Points are appended, so several records of the same tag build up one list.
        ReadPoints(in, count, tag == kTagPath ? out.path : out.clipPolygon);
        return true;
    }
    case kTagPathTiming: {
        if (in.Remaining() < 8)
            return false;
        int32_t mode = 0;
        in.ReadF32(out.pathSeconds);
        in.ReadI32(mode);
        out.pathMode = mode;
        out.hasPathTiming = true;
        return true;
    }
    default:
        return true; // an unknown tag has no payload: the next byte is a tag again
    }
}

} // namespace

std::string CleanSpriteName(const std::string& raw) {
    std::string name = raw.substr(0, raw.find('\0'));
    // The search goes on from the place of the removal: ".\gfx\.\star.png" loses the pair at 0,
    // then the one at 4, and becomes "gfx\star.png".
    for (size_t at = name.find(".\\"); at != std::string::npos; at = name.find(".\\", at))
        name.erase(at, 2);
    return name;
}

namespace {

// The name of the first number of the description that no sound file holds, or null.
const char* UnusableNumber(const ParticleInfo& info) {
    // Both ends are compared instead of taking the absolute value, which would overflow for the
    // smallest int.
    if (info.emissionRate < -kLargestEmissionRate || info.emissionRate > kLargestEmissionRate)
        return "emission rate";
    const struct {
        float value;
        const char* name;
    } numbers[] = {
        {info.lifetime, "lifetime"},
        {info.particleLifeMin, "particle life"},
        {info.particleLifeMax, "particle life"},
        {info.direction, "direction"},
        {info.spread, "spread"},
        {info.speedMin, "speed"},
        {info.speedMax, "speed"},
        {info.gravityMin, "gravity"},
        {info.gravityMax, "gravity"},
        {info.radialAccelMin, "radial acceleration"},
        {info.radialAccelMax, "radial acceleration"},
        {info.tangentialAccelMin, "tangential acceleration"},
        {info.tangentialAccelMax, "tangential acceleration"},
        {info.sizeStart, "size"},
        {info.sizeEnd, "size"},
        {info.sizeVariation, "size variation"},
        {info.spinStart, "spin"},
        {info.spinEnd, "spin"},
        {info.spinVariation, "spin variation"},
        {info.colorStart.r, "colour"},
        {info.colorStart.g, "colour"},
        {info.colorStart.b, "colour"},
        {info.colorStart.a, "colour"},
        {info.colorEnd.r, "colour"},
        {info.colorEnd.g, "colour"},
        {info.colorEnd.b, "colour"},
        {info.colorEnd.a, "colour"},
        {info.colorVariation, "colour variation"},
        {info.alphaVariation, "alpha variation"},
    };
    // NaN needs the isfinite test, because a comparison with NaN is false. The limit itself is
    // still accepted, and the first bad entry in table order gives the name.
    for (const auto& number : numbers)
        if (!std::isfinite(number.value) || std::fabs(number.value) > kLargestParticleNumber)
            return number.name;
    return nullptr;
}

} // namespace

bool ParseParticleFile(const uint8_t* bytes, size_t size, bool readExtensions, ParticleFileData& out) {
    out = ParticleFileData();
    if (!bytes || size < kParticleInfoSize) {
        out.problem = "it is shorter than the " + std::to_string(kParticleInfoSize) + "-byte description";
        return false;
    }
    ByteReader in(bytes, size);
    ReadInfo(in, out.info);
    if (const char* name = UnusableNumber(out.info)) {
        // `name` points to a string literal, so it outlives this reset of the data it was found
        // in.
        out = ParticleFileData();
        out.problem = std::string("its ") + name + " is not a usable number";
        return false;
    }
    // This is the value from the blend word; an additive record read below replaces it.
    out.additive = out.info.IsAdditive();
    if (!readExtensions)
        return true;
    uint8_t tag = 0;
    // Each round consumes at least the tag byte, so the loop ends. The test for unknown tags
    // relies on kTagPathTiming being the highest tag, and must move along when one is added.
    while (in.ReadU8(tag)) {
        if (tag > kTagPathTiming && out.problem.empty())
            out.problem = "record tag " + std::to_string(tag) + " at byte " +
                          std::to_string(size - in.Remaining() - 1) + " is unknown; it is passed over";
        if (!ReadRecord(in, tag, out)) {
            // An earlier note is kept, so `problem` names the first trouble. Since it can be set
            // on success too, callers must go by the return value.
            if (out.problem.empty())
                out.problem = "its last record (tag " + std::to_string(tag) + ") is cut short";
            break;
        }
    }
    return true;
}

} // namespace Particles
