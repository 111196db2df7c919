/*
 * Lays out the bytes of a particle file and feeds them to a ParticleSystem. Constructing a
 * PsiBuilder writes the whole description from a ParticleInfo, so every later call appends behind
 * it, in call order. The writers return the builder, which lets records be chained, and the larger
 * ones are built from U8, U32 and Text. Load and MakeEmitter hand the collected bytes to
 * LoadBytes; no file on disk is involved.
 */
#pragma once

// Writes particle files byte by byte for the tests, the way the sample
// generator does: the 128-byte description, then tagged records.

#include "Particles/ParticleFile.h"
#include "Particles/ParticleSystem.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Particles::Test {

class PsiBuilder {
public:
    explicit PsiBuilder(const ParticleInfo& info) { Info(info); }

    PsiBuilder& U8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Shifts instead of copying memory, so the low byte comes first on any host: 1u << 17 becomes
    // 00 00 02 00.
    PsiBuilder& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    PsiBuilder& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    PsiBuilder& F32(float v) {
        uint32_t raw = 0;
        // Copies the bit pattern; a cast to uint32_t would convert the value and lose the
        // fraction.
        std::memcpy(&raw, &v, sizeof raw);
        return U32(raw);
    }
    PsiBuilder& Text(const std::string& text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }

    PsiBuilder& Additive(bool on) { return U8(kTagAdditive).U8(on ? 1 : 0); }
    PsiBuilder& StartPosition(float x, float y) { return U8(kTagStartPosition).F32(x).F32(y); }
    PsiBuilder& Sprite(const std::string& name) {
        // The length goes before the characters and no terminating zero is written.
        return U8(kTagSprite).I32(static_cast<int32_t>(name.size())).Text(name);
    }
    PsiBuilder& Points(uint8_t tag, const PointList& points) {
        U8(tag).I32(static_cast<int32_t>(points.size()));
        for (const Kit::Point& p : points)
            I32(p.x).I32(p.y);
        return *this;
    }
    PsiBuilder& PathTiming(float seconds, int32_t mode) { return U8(kTagPathTiming).F32(seconds).I32(mode); }

    std::vector<uint8_t> bytes;

private:
    void Info(const ParticleInfo& i) {
        U32(i.blendWord).I32(i.emissionRate).F32(i.lifetime).F32(i.particleLifeMin).F32(i.particleLifeMax);
        // The flag and three padding bytes fill four, so speedMin starts at offset 32. A field
        // added, dropped or moved here shifts everything behind it, tagged records included.
        F32(i.direction).F32(i.spread).U8(i.relative ? 1 : 0).U8(0xAB).U8(0xCD).U8(0xEF); // padding is junk
        F32(i.speedMin).F32(i.speedMax).F32(i.gravityMin).F32(i.gravityMax);
        F32(i.radialAccelMin).F32(i.radialAccelMax).F32(i.tangentialAccelMin).F32(i.tangentialAccelMax);
        F32(i.sizeStart)
            .F32(i.sizeEnd)
            .F32(i.sizeVariation)
            .F32(i.spinStart)
            .F32(i.spinEnd)
            .F32(i.spinVariation);
        // Start colour at offset 88, end colour at 104; the two variations then end the
        // description at 128.
        for (const ParticleColor& c : {i.colorStart, i.colorEnd})
            F32(c.r).F32(c.g).F32(c.b).F32(c.a);
        F32(i.colorVariation).F32(i.alphaVariation);
    }
};

// A plain description the tests change field by field: 100 particles a second
// for ever, particles living exactly one second, standing still, white.
inline ParticleInfo QuietInfo() {
    ParticleInfo info;
    info.blendWord = 1u << 17; // normal blending
    info.emissionRate = 100;
    info.lifetime = -1;
    info.particleLifeMin = info.particleLifeMax = 1;
    info.sizeStart = info.sizeEnd = 1;
    info.colorStart = info.colorEnd = ParticleColor{1, 1, 1, 1};
    return info;
}

// Loads the emitter from the builder's bytes; false when it did not load.
inline bool Load(ParticleSystem& system, const PsiBuilder& file, const LoadOptions& options = LoadOptions()) {
    return system.LoadBytes(file.bytes.data(), file.bytes.size(), options);
}

// The result of Load is dropped and the emitter returned either way, so a test about a refused
// file has to call Load itself.
inline std::unique_ptr<ParticleSystem> MakeEmitter(const PsiBuilder& file,
                                                   const LoadOptions& options = LoadOptions()) {
    auto system = std::make_unique<ParticleSystem>();
    Load(*system, file, options);
    return system;
}

inline std::unique_ptr<ParticleSystem> MakeEmitter(const ParticleInfo& info,
                                                   const LoadOptions& options = LoadOptions()) {
    return MakeEmitter(PsiBuilder(info), options);
}

} // namespace Particles::Test
