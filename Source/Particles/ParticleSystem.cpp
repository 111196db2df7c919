/*
 * Loads or copies an emitter's description, steps it through time and gives birth to its
 * particles. Loading and copying both start from Reset, so of the former effect only the pool's
 * allocated room remains. Update turns the owner's ticks into calls of Step, which ages the
 * emitter, advances its path, moves the live particles and then emits new ones. The live particles
 * fill the first aliveCount slots of the pool; later slots hold leftovers that births overwrite.
 */
#include "Particles/ParticleSystem.h"

#include "Framework/Files/PakInterface.h"
#include "Framework/Geometry/NaturalCubicSpline.h"
#include "Framework/Util/DebugOutput.h"
#include "Particles/ParticleRandom.h"
#include "Particles/Sprites.h"

#include <cmath>
#include <vector>

namespace Particles {

namespace {

// A quarter turn as the description's angles use it (pi / 2 in single precision).
constexpr float kQuarterTurn = 1.5707963705062866f;

float R(float min, float max) {
    return ParticleRandomFloat(min, max);
}

// A value between start and start + (end - start) * variation.
float Varied(float start, float end, float variation) {
    // Start 1, end 3 and variation 0.5 draw from 1 to 2. A variation of 0 gives start but still
    // uses up one draw.
    return R(start, start + (end - start) * variation);
}

// The change per second that takes value to end over the particle's life; none
// for a particle that dies at its next step anyway.
float PerSecond(float end, float value, float terminalAge) {
    // From 1 to 3 over a life of 4 seconds is 0.5 per second.
    return terminalAge > 0 ? (end - value) / terminalAge : 0.0f;
}

} // namespace

ParticleSystem::ParticleSystem() {
    Reset();
}

ParticleSystem::ParticleSystem(const std::string& fileName, const LoadOptions& options) {
    LoadFile(fileName, options);
}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::Reset() {
    info = ParticleInfo();
    sprite = nullptr;
    sharedSprite.reset();
    additive = false;
    loaded = false;
    velocityPerStep = false;
    location = prevLocation = offset = Kit::Vec2();
    positionScale = sizeScale = 1.0f;
    age = kStoppedAge;
    emissionResidue = 0;
    stepPeriod = 0;
    stepResidue = 0;
    // This count alone empties the pool. The vector keeps its slots for reuse.
    aliveCount = 0;
    trackBounds = false;
    bounds = Kit::FloatBox();
    startDelaySeconds = 0;
    delayTicks = -1;
    tickCount = 0;
    delayed = false;
    path = EmitterPath();
    clipPolygon.clear();
}

bool ParticleSystem::LoadFile(const std::string& fileName, const LoadOptions& options) {
    std::vector<uint8_t> bytes;
    if (!Kit::ReadWholeFile(fileName, bytes, Kit::FileKind::Data)) {
        Kit::WriteDebugOutput("Particles: " + fileName + " cannot be read; its effect shows nothing\n");
        LoadBytes(nullptr, 0, options); // the emitter ends up empty
        return false;
    }
    // A load can succeed and still note a problem; the effect is then kept and only the message is
    // shorter.
    std::string problem;
    const bool ok = LoadBytes(bytes.data(), bytes.size(), options, &problem);
    if (!ok)
        Kit::WriteDebugOutput("Particles: " + fileName + " is damaged (" + problem +
                              "); its effect shows nothing\n");
    else if (!problem.empty())
        Kit::WriteDebugOutput("Particles: " + fileName + " is damaged (" + problem + ")\n");
    return ok;
}

bool ParticleSystem::LoadBytes(const uint8_t* bytes, size_t size, const LoadOptions& options,
                               std::string* problem) {
    Reset();
    // Has to follow Reset, which sets the step period back to 0 and velocityPerStep to false.
    SetUpdateRate(options.stepsPerSecond);
    velocityPerStep = options.velocityPerStep;
    SeedParticleRandomOnce();
    ParticleFileData data;
    const bool parsed = ParseParticleFile(bytes, size, options.readExtensions, data);
    if (problem)
        *problem = data.problem;
    if (!parsed)
        return false;
    Apply(data, options);
    loaded = true;
    return true;
}

void ParticleSystem::Apply(const ParticleFileData& data, const LoadOptions& options) {
    info = data.info;
    additive = data.additive;
    SetSprite(options.sprite);
    if (data.hasStartPosition)
        location = prevLocation = Kit::Vec2(data.startX, data.startY);
    if (!data.spriteName.empty()) {
        // The shared pointer owns the image and sprite is a plain view of it, so both change
        // together. An empty result leaves sprite null even if the options gave one, and Render
        // then draws nothing.
        sharedSprite = LoadSprite(data.spriteName);
        sprite = sharedSprite.get();
    }
    clipPolygon = data.clipPolygon;
    path.AppendPoints(data.path);
    if (data.hasPathTiming)
        path.SetTiming(data.pathSeconds, data.pathMode);
}

std::unique_ptr<ParticleSystem> ParticleSystem::CopyOf(const ParticleSystem& prototype) {
    auto copy = std::make_unique<ParticleSystem>();
    copy->AssignFrom(prototype);
    return copy;
}

void ParticleSystem::AssignFrom(const ParticleSystem& prototype) {
    // Reset would otherwise wipe the description before it could be copied.
    if (this == &prototype)
        return;
    Reset();
    info = prototype.info;
    sprite = prototype.sprite;
    sharedSprite = prototype.sharedSprite;
    additive = prototype.additive;
    stepPeriod = prototype.stepPeriod;
    trackBounds = prototype.trackBounds;
    velocityPerStep = prototype.velocityPerStep;
    sizeScale = prototype.sizeScale;
    startDelaySeconds = prototype.startDelaySeconds;
    delayTicks = prototype.delayTicks;
    // A template whose delay is running passes on the rest of it: 20 of 50 ticks counted leaves
    // the copy 30 to wait.
    tickCount = prototype.tickCount;
    delayed = prototype.delayed;
    path = prototype.path;
    path.ResetMotion();
    clipPolygon = prototype.clipPolygon;
    SeedParticleRandomOnce();
    loaded = true;
}

void ParticleSystem::SetSprite(Kit::Image* image) {
    // Null keeps the present sprite, which lets Apply hand over the option unchecked.
    if (!image)
        return;
    sprite = image;
    sharedSprite.reset();
}

void ParticleSystem::SetUpdateRate(float stepsPerSecond) {
    // 20 steps per second give a period of 0.05; a period of 0 makes Update run one step of the
    // length it is given.
    stepPeriod = stepsPerSecond != 0 ? 1.0f / stepsPerSecond : 0.0f;
}

void ParticleSystem::Start() {
    // The endless age of -1 stays put, because Step advances only ages from 0 up, yet it differs
    // from kStoppedAge and so keeps emission going.
    age = info.lifetime == kEndlessAge ? kEndlessAge : 0.0f;
    stepResidue = 0;
}

void ParticleSystem::StartAt(float x, float y) {
    // Stopping comes first so that MoveEmitter sees a stopped emitter and jumps. Otherwise the
    // first births would be strewn along the line from the old place.
    Stop(false);
    MoveEmitter(x, y, false);
    Start();
}

void ParticleSystem::Stop(bool killParticles) {
    age = kStoppedAge;
    if (killParticles) {
        aliveCount = 0;
        bounds = Kit::FloatBox();
    }
}

void ParticleSystem::MoveEmitter(float x, float y, bool moveParticles) {
    if (moveParticles) {
        const float dx = x - location.x;
        const float dy = y - location.y;
        for (int i = 0; i < aliveCount; ++i) {
            particles[static_cast<size_t>(i)].x += dx;
            particles[static_cast<size_t>(i)].y += dy;
        }
        // The stretch on which the next particles are born shifts as a whole, keeping its length
        // and direction.
        prevLocation.x += dx;
        prevLocation.y += dy;
    } else {
        // A stopped emitter jumps: its next particles are born at the new place only.
        prevLocation = age == kStoppedAge ? Kit::Vec2(x, y) : location;
    }
    location = Kit::Vec2(x, y);
}

void ParticleSystem::SetOffset(float x, float y) {
    offset = Kit::Vec2(x, y);
}

void ParticleSystem::GetOffset(float& x, float& y) const {
    x = offset.x;
    y = offset.y;
}

void ParticleSystem::GetEmitterPosition(float& x, float& y) const {
    x = location.x;
    y = location.y;
}

Kit::FloatBox ParticleSystem::GetBounds() const {
    Kit::FloatBox scaled = bounds;
    scaled.x1 *= positionScale;
    scaled.y1 *= positionScale;
    scaled.x2 *= positionScale;
    scaled.y2 *= positionScale;
    return scaled;
}

void ParticleSystem::Update(float seconds) {
    if (delayed) {
        ++tickCount;
        // Delay is counted in calls, whatever their seconds. The call that ends it goes on to
        // simulate.
        if (delayTicks >= 0 && tickCount >= delayTicks)
            delayed = false;
        if (delayed)
            return;
    }
    if (stepPeriod == 0) {
        Step(seconds);
        return;
    }
    stepResidue += seconds;
    if (stepResidue >= stepPeriod) {
        // At most one step per call: time beyond it is dropped.
        Step(stepPeriod);
        // Only the remainder is kept: with a period of 0.05, a residue of 0.12 runs one step and
        // leaves about 0.02.
        while (stepResidue >= stepPeriod)
            stepResidue -= stepPeriod;
    }
}

void ParticleSystem::Step(float dt) {
    // Taken before the path moves the emitter: this step's births and accelerations use the old
    // place, and the path's new one counts from the next step.
    const Kit::Vec2 emitter = location;
    if (age >= 0) {
        age += dt;
        // Expiry is settled before emission, so the step that reaches the lifetime emits nothing:
        // a lifetime of 1 with steps of 0.25 emits in three steps. Live particles carry on.
        if (age >= info.lifetime)
            age = kStoppedAge;
    }
    if (path.IsMoving()) {
        Kit::Point target;
        if (path.Advance(dt, target))
            MoveEmitter(static_cast<float>(target.x), static_cast<float>(target.y), false);
    }
    // Cleared ahead of both passes below, since moved and newborn particles each extend the box.
    if (trackBounds)
        bounds = Kit::FloatBox();
    // Moving before emitting leaves newborns unaged and at their birth place until the next step.
    MoveParticles(dt, emitter);
    if (age != kStoppedAge)
        Emit(dt, emitter);
    prevLocation = emitter;
}

void ParticleSystem::MoveParticles(float dt, const Kit::Vec2& emitter) {
    for (int i = 0; i < aliveCount;) {
        Particle& p = particles[static_cast<size_t>(i)];
        p.age += dt;
        // If the dying particle is itself the last, it is copied onto itself and the loop ends, as
        // i then equals the lowered count.
        if (p.age >= p.terminalAge) {
            // The last live particle takes the slot, which is looked at again.
            p = particles[static_cast<size_t>(--aliveCount)];
            continue;
        }
        Kit::Vec2 u(p.x - emitter.x, p.y - emitter.y);
        // u points from the emitter to the particle, and (-u.y, u.x) is u turned a quarter. For a
        // particle at larger x and equal y, radial acceleration changes vx and tangential changes
        // vy.
        u.Normalize();
        p.vx += (u.x * p.radialAccel - u.y * p.tangentialAccel) * dt;
        p.vy += (u.y * p.radialAccel + u.x * p.tangentialAccel) * dt;
        p.vy += p.gravity * dt;
        // A velocity of 3 moves the particle 3 units in each step, 60 a second at 20 steps, so
        // here the step rate also sets the speed. The other branch moves it 3 units a second.
        if (velocityPerStep) {
            p.x += p.vx;
            p.y += p.vy;
        } else {
            p.x += p.vx * dt;
            p.y += p.vy * dt;
        }
        p.spin += p.spinDelta * dt;
        p.size += p.sizeDelta * dt;
        p.r += p.dr * dt;
        p.g += p.dg * dt;
        p.b += p.db * dt;
        p.a += p.da * dt;
        if (trackBounds)
            Kit::FRectExtendToPoint(bounds, p.x, p.y);
        ++i;
    }
}

void ParticleSystem::Emit(float dt, const Kit::Vec2& emitter) {
    const float needed = static_cast<float>(info.emissionRate) * dt + emissionResidue;
    const int count = Kit::TruncToInt(needed);
    // The fraction carries over: a rate of 30 with steps of 0.05 needs 1.5 particles, so births
    // alternate between 1 and 2. Births refused by a full pool are not carried over.
    emissionResidue = needed - static_cast<float>(count);
    for (int i = 0; i < count && aliveCount < kMaxParticles; ++i)
        EmitOne(emitter);
}

void ParticleSystem::EmitOne(const Kit::Vec2& emitter) {
    // Grows before the reference below is taken, because growth may move the vector's storage.
    if (static_cast<size_t>(aliveCount) == particles.size())
        particles.emplace_back();
    // The random draws happen in this order, one generator for every emitter.
    Particle& p = particles[static_cast<size_t>(aliveCount)];
    // The slot may hold a dead particle's values, so each field has to be assigned before this
    // method ends.
    p.age = 0;
    p.terminalAge = R(info.particleLifeMin, info.particleLifeMax);

    // One draw serves both axes and keeps the birth on the line between the two places; the draws
    // below then scatter it by up to 2 units on each axis.
    const float along = R(0, 1);
    p.x = prevLocation.x + (emitter.x - prevLocation.x) * along;
    p.y = prevLocation.y + (emitter.y - prevLocation.y) * along;
    p.x += R(-2, 2);
    p.y += R(-2, 2);

    // The spread is centred on the direction. Direction 0 without spread gives minus a quarter
    // turn, which is towards smaller y.
    float angle = info.direction - kQuarterTurn + R(0, info.spread) - info.spread * 0.5f;
    // Adds the bearing from the emitter back to its previous place and cancels the quarter turn
    // above, so direction 0 trails the movement: going from (0, 0) to (10, 0) sends particles
    // towards smaller x.
    if (info.relative)
        angle += std::atan2(prevLocation.y - emitter.y, prevLocation.x - emitter.x) + kQuarterTurn;
    const float speed = R(info.speedMin, info.speedMax);
    p.vx = std::cos(angle) * speed;
    p.vy = std::sin(angle) * speed;

    p.gravity = R(info.gravityMin, info.gravityMax);
    p.radialAccel = R(info.radialAccelMin, info.radialAccelMax);
    p.tangentialAccel = R(info.tangentialAccelMin, info.tangentialAccelMax);

    p.size = Varied(info.sizeStart, info.sizeEnd, info.sizeVariation);
    p.sizeDelta = PerSecond(info.sizeEnd, p.size, p.terminalAge);
    p.spin = Varied(info.spinStart, info.spinEnd, info.spinVariation);
    p.spinDelta = PerSecond(info.spinEnd, p.spin, p.terminalAge);

    const ParticleColor& from = info.colorStart;
    const ParticleColor& to = info.colorEnd;
    // Each channel has its own draw, so hues vary between particles as well as brightness.
    p.r = Varied(from.r, to.r, info.colorVariation);
    p.g = Varied(from.g, to.g, info.colorVariation);
    p.b = Varied(from.b, to.b, info.colorVariation);
    p.a = Varied(from.a, to.a, info.alphaVariation);
    p.dr = PerSecond(to.r, p.r, p.terminalAge);
    p.dg = PerSecond(to.g, p.g, p.terminalAge);
    p.db = PerSecond(to.b, p.b, p.terminalAge);
    p.da = PerSecond(to.a, p.a, p.terminalAge);

    if (trackBounds)
        Kit::FRectExtendToPoint(bounds, p.x, p.y);
    ++aliveCount;
}

void ParticleSystem::StartOnPath(int mode) {
    tickCount = 0;
    // 0.5 seconds become 50 ticks; anything under 0.01 truncates to 0 and means no delay.
    delayTicks = Kit::TruncToInt(startDelaySeconds * 100.0f);
    delayed = delayTicks > 0;
    // The mode changes even when the path is too short to travel; then the
    // emitter is left for its owner to start.
    if (path.Begin(mode)) {
        const Kit::Point& first = path.Points().front();
        // Runs even when a delay is armed; the age then waits at its starting value, as Update
        // returns before Step.
        StartAt(static_cast<float>(first.x), static_cast<float>(first.y));
    }
}

void ParticleSystem::UsePath(const PointList& points, float seconds, int mode) {
    // An empty list is how a failed builder shows here, and the present path then stays.
    if (points.empty())
        return;
    path.Set(points, seconds, mode);
}

void ParticleSystem::SetLinePath(const PointList& points, float seconds, int mode) {
    UsePath(LinePathPoints(points), seconds, mode);
}

void ParticleSystem::SetSplinePath(const PointList& points, bool closed, float seconds, int mode) {
    UsePath(SplinePathPoints(points, closed), seconds, mode);
}

void ParticleSystem::SetCirclePath(int radius, int centerX, int centerY, float seconds, int mode) {
    UsePath(CirclePathPoints(radius, centerX, centerY), seconds, mode);
}

void ParticleSystem::SetImageOutlinePath(Kit::Image* image, int x, int y, float seconds, int mode,
                                         bool randomStart) {
    const PointList outline = ImageOutlinePoints(image, x, y, randomStart);
    if (outline.size() < 3)
        return;
    UsePath(SplinePathPoints(outline, true), seconds, mode);
}

void ParticleSystem::ClearPath() {
    path.Clear();
}

} // namespace Particles
