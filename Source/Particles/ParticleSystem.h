#pragma once

#include "Framework/Geometry/Geometry.h"
#include "Particles/EmitterPath.h"
#include "Particles/ParticleFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kit {
class Graphics;
class Image;
} // namespace Kit

namespace Particles {

constexpr int kMaxParticles = 500;
// The step rate of the game's particle templates.
constexpr float kTemplateStepsPerSecond = 20.0f;

// One particle of an emitter's pool. Colours are 0..1; deltas are per second.
struct Particle {
    float x = 0, y = 0;
    float vx = 0, vy = 0;
    float gravity = 0;
    float radialAccel = 0;
    float tangentialAccel = 0;
    float spin = 0, spinDelta = 0;
    float size = 0, sizeDelta = 0;
    float r = 0, g = 0, b = 0, a = 0;
    float dr = 0, dg = 0, db = 0, da = 0;
    float age = 0;
    float terminalAge = 0;
};

// How an emitter is read from a particle file.
struct LoadOptions {
    Kit::Image* sprite = nullptr;                   // used when given; a sprite record replaces it
    float stepsPerSecond = kTemplateStepsPerSecond; // 0: one step per Update
    bool readExtensions = true;                     // the records after the description
    bool velocityPerStep = true;                    // particles move by their velocity once per step
};

// Finds the image a sprite record names. The default asks the application's
// shared images (or the framework's default store when there is no application).
using SpriteLoader = std::function<std::shared_ptr<Kit::Image>(const std::string& name)>;
// Null puts the default back.
void SetSpriteLoader(SpriteLoader loader);

// A particle emitter of at most 500 live particles. It emits at the rate of
// its description, moves its particles under gravity, radial and tangential
// acceleration, changes their size, spin and colour over their life and draws
// them with one sprite, blended normally or added. It may travel along a path of
// points while it emits and may confine its drawing to a clip polygon.
//
// The game reads its templates from particle files once; every emitter in play
// is a copy of a template (the copy constructor). Time: Update is called once per
// 10 ms tick with 0.01 and runs at most one simulation step of 1 / stepsPerSecond
// seconds when enough time has gathered. Main thread only.
class ParticleSystem {
public:
    // Emitter age while stopped (no emission) and while running without end.
    static constexpr float kStoppedAge = -2.0f;
    static constexpr float kEndlessAge = -1.0f;

    // An empty emitter that is not loaded.
    ParticleSystem();
    // Reads a particle file through the archive layer; IsLoaded tells whether
    // its description was complete.
    explicit ParticleSystem(const std::string& fileName, const LoadOptions& options = LoadOptions());
    ~ParticleSystem();
    // Emitters are not copied as values: a copy of a template is a fresh emitter.
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // A fresh emitter made from a template: its description, sprite, blend mode,
    // step rate, switches, size scale, start delay, path and clip polygon;
    // stopped, with no particles, at (0, 0), and loaded. Every emitter in play is
    // made this way.
    static std::unique_ptr<ParticleSystem> CopyOf(const ParticleSystem& prototype);
    // The same into this emitter.
    void AssignFrom(const ParticleSystem& prototype);

    // Replaces everything by what the file (or the bytes of one) holds. False,
    // leaving the emitter empty and not loaded, when the file cannot be opened or
    // is damaged (ParseParticleFile); a line names the file and what is wrong.
    bool LoadFile(const std::string& fileName, const LoadOptions& options = LoadOptions());
    // `problem`, when given, receives what was wrong with the bytes (ParseParticleFile).
    bool LoadBytes(const uint8_t* bytes, size_t size, const LoadOptions& options = LoadOptions(),
                   std::string* problem = nullptr);
    bool IsLoaded() const { return loaded; }

    // --- Running ---------------------------------------------------------------
    // Emits from now on, for the description's lifetime (or without end).
    void Start();
    // Stop, move there without moving the particles, start.
    void StartAt(float x, float y);
    // Ends emission; the live particles go on unless killed.
    void Stop(bool killParticles);
    // One tick of the owner (see the class comment). Waits out a start delay first.
    void Update(float seconds);
    // One simulation step of dt seconds.
    void Step(float dt);
    // Moves the emitter; with moveParticles the live particles move along.
    void MoveEmitter(float x, float y, bool moveParticles);

    // --- Paths and the clip polygon ----------------------------------------------
    // Arms the start delay and, when the path has two points or more, starts at
    // its first point and travels along it (mode 3 keeps the current mode).
    void StartOnPath(int mode);
    // Paths built through a natural cubic spline sampled at 51 points. Each
    // leaves the old path as it was when it cannot build a new one (too few
    // points, a radius below 4, an image with fewer than 3 outline points).
    void SetLinePath(const PointList& points, float seconds, int mode);
    void SetSplinePath(const PointList& points, bool closed, float seconds, int mode);
    void SetCirclePath(int radius, int centerX, int centerY, float seconds, int mode);
    void SetImageOutlinePath(Kit::Image* image, int x, int y, float seconds, int mode, bool randomStart);
    void ClearPath();
    const EmitterPath& GetPath() const { return path; }
    bool IsOnPath() const { return path.IsMoving(); }
    // Particles are drawn only inside a polygon of three points or more.
    void SetClipPolygon(const PointList& points) { clipPolygon = points; }
    const PointList& GetClipPolygon() const { return clipPolygon; }
    // Seconds of Update calls to wait after StartOnPath before anything happens.
    void SetStartDelay(float seconds) { startDelaySeconds = seconds; }
    float GetStartDelay() const { return startDelaySeconds; }
    bool IsDelayed() const { return delayed; }

    // --- Drawing -----------------------------------------------------------------
    // Draws the live particles additively or normally, each modulated by its
    // colour; nothing while delayed or without a sprite.
    void Render(Kit::Graphics* g);
    // Not owned; the emitter keeps a shared sprite of a sprite record alive itself.
    void SetSprite(Kit::Image* image);
    Kit::Image* GetSprite() const { return sprite; }
    bool IsAdditive() const { return additive; }
    void SetAdditive(bool on) { additive = on; }
    void SetOffset(float x, float y);
    void GetOffset(float& x, float& y) const;
    void SetSizeScale(float scale) { sizeScale = scale; }
    float GetSizeScale() const { return sizeScale; }
    // Scales particle positions about the emitter when drawing.
    void SetPositionScale(float scale) { positionScale = scale; }
    float GetPositionScale() const { return positionScale; }

    // --- State -------------------------------------------------------------------
    void SetUpdateRate(float stepsPerSecond);
    void SetEmissionRate(int particlesPerSecond) { info.emissionRate = particlesPerSecond; }
    void SetTrackBounds(bool on) { trackBounds = on; }
    // The box round the live particles, scaled by the position scale.
    Kit::FloatBox GetBounds() const;
    int GetAliveCount() const { return aliveCount; }
    // Seconds since Start; kStoppedAge or kEndlessAge.
    float GetAge() const { return age; }
    void GetEmitterPosition(float& x, float& y) const;
    const ParticleInfo& GetInfo() const { return info; }
    const Particle* GetParticles() const { return particles.data(); }
    // The particles the emitter has room for: as many as it has had alive at
    // once, the room growing as it emits (a copy of a template starts with none).
    size_t GetPoolSize() const { return particles.size(); }

private:
    void Reset();
    void Apply(const ParticleFileData& data, const LoadOptions& options);
    void MoveParticles(float dt, const Kit::Vec2& emitter);
    void Emit(float dt, const Kit::Vec2& emitter);
    void EmitOne(const Kit::Vec2& emitter);
    void UsePath(const PointList& points, float seconds, int mode);
    void DrawParticle(Kit::Graphics& g, Kit::Image* image, const Particle& p);

    ParticleInfo info;
    Kit::Image* sprite = nullptr;             // not owned
    std::shared_ptr<Kit::Image> sharedSprite; // keeps a sprite record's image alive
    bool additive = false;
    bool loaded = false;
    bool velocityPerStep = false;
    Kit::Vec2 location;
    Kit::Vec2 prevLocation;
    Kit::Vec2 offset;
    float positionScale = 1.0f;
    float sizeScale = 1.0f;
    float age = kStoppedAge;
    float emissionResidue = 0;
    float stepPeriod = 0;
    float stepResidue = 0;
    // Grown as the emitter first needs the room, never shrunk: the many short
    // emitters a screen spawns (sparkles of a few dozen particles) would each
    // take and clear room for 500 at their spawn.
    std::vector<Particle> particles;
    int aliveCount = 0;
    bool trackBounds = false;
    Kit::FloatBox bounds;
    float startDelaySeconds = 0;
    int delayTicks = -1;
    int tickCount = 0;
    bool delayed = false;
    EmitterPath path;
    PointList clipPolygon;
};

// Whether (x, y) lies inside the closed polygon (the last point joins the first)
// by its winding number, and by the crossing rule. Both are false for fewer than
// three points.
bool InsidePolygonWinding(const PointList& polygon, int x, int y);
bool InsidePolygonCrossing(const PointList& polygon, int x, int y);

} // namespace Particles
