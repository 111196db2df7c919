#pragma once

#include "Framework/Util/Rect.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Particles {

// A colour as four floats 0..1.
struct ParticleColor {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};

// The description of an emitter: the first 128 bytes of a particle file.
// Speeds are pixels per second, or pixels per step for an emitter that moves its
// particles by their velocity once per step; gravity and the accelerations add to
// the velocity per second of simulated time.
struct ParticleInfo {
    uint32_t blendWord = 0; // bit 17 clear: additive drawing
    int emissionRate = 0;   // particles per second
    float lifetime = 0;     // seconds the emitter emits; -1 endless
    float particleLifeMin = 0;
    float particleLifeMax = 0;
    float direction = 0;   // radians, 0 up the screen, growing clockwise
    float spread = 0;      // radians, centred on the direction
    bool relative = false; // the direction turns with the emitter's movement
    float speedMin = 0;
    float speedMax = 0;
    float gravityMin = 0;
    float gravityMax = 0;
    float radialAccelMin = 0;
    float radialAccelMax = 0;
    float tangentialAccelMin = 0;
    float tangentialAccelMax = 0;
    float sizeStart = 0; // scale of the sprite at birth
    float sizeEnd = 0;
    float sizeVariation = 0; // 0..1
    float spinStart = 0;     // radians per second of age
    float spinEnd = 0;
    float spinVariation = 0;
    ParticleColor colorStart;
    ParticleColor colorEnd;
    float colorVariation = 0; // 0..1, red, green and blue
    float alphaVariation = 0;

    bool IsAdditive() const { return (blendWord & (1u << 17)) == 0; }
};

constexpr size_t kParticleInfoSize = 128;
// The longest sprite name a file may hold.
constexpr size_t kMaxSpriteNameLength = 259;

// Record tags of the extension records that follow the description.
enum ParticleRecordTag : uint8_t {
    kTagAdditive = 0,      // 1 byte: non-zero draws additively (overrides the blend word)
    kTagStartPosition = 1, // f32 x, f32 y
    kTagSprite = 2,        // i32 n, n bytes of file name
    kTagClipPolygon = 3,   // i32 n, n x (i32 x, i32 y)
    kTagPath = 4,          // i32 n, n x (i32 x, i32 y)
    kTagPathTiming = 5,    // f32 seconds, i32 mode
};

// Everything a particle file says, as read.
struct ParticleFileData {
    ParticleInfo info;
    bool additive = false; // from the blend word, or the last additive record
    bool hasStartPosition = false;
    float startX = 0;
    float startY = 0;
    std::string spriteName; // the last usable sprite name; empty for none
    std::vector<Kit::Point> clipPolygon;
    std::vector<Kit::Point> path;
    bool hasPathTiming = false;
    float pathSeconds = 0;
    int pathMode = 0;
    // What was wrong with the file: why it was refused, or the first record that
    // was passed over (the file still loads). Empty for a sound file.
    std::string problem;
};

// The largest number a description holds in magnitude (speeds in pixels per
// second, sizes, seconds, colours); a larger one, or one that is not finite, is
// only ever damage.
constexpr float kLargestParticleNumber = 1e6f;
// The most particles an emitter makes a second (a negative rate makes none).
constexpr int kLargestEmissionRate = 100000;

// Reads the description and, when asked, the extension records from the bytes
// of a particle file (little-endian, field by field). False, with the reason in
// `problem`, when fewer than 128 bytes are given or the description holds a number
// that is not finite, larger than kLargestParticleNumber or an emission rate
// beyond kLargestEmissionRate either way. Records are read until a tag byte cannot be
// read; a record whose payload is cut short changes nothing, an unknown tag is
// skipped (the first such is named in `problem`), and counts and lengths are
// never trusted beyond the bytes that are there.
bool ParseParticleFile(const uint8_t* bytes, size_t size, bool readExtensions, ParticleFileData& out);

// The name a sprite record names: the bytes up to the first zero, with every
// ".\" removed.
std::string CleanSpriteName(const std::string& raw);

} // namespace Particles
