#pragma once

#include "Particles/ParticleSystem.h"

#include <memory>
#include <vector>

namespace Particles {

// A holder of fire-and-forget emitters: its owner spawns copies of templates at a
// point or along a path, updates and draws all of them in one call each, and the
// manager deletes every emitter by itself once it has stopped and its last
// particle has died. An emitter whose path has ended (sent along it once) stops
// there, however long its template would emit. A returned emitter stays the manager's; ask IsAlive before
// using a kept pointer again. Main thread only.
class ParticleManager {
public:
    static constexpr int kMaxSystems = 100;

    // The rate is stored and reported; spawned emitters keep their template's.
    explicit ParticleManager(float updateRate = kTemplateStepsPerSecond);
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;
    ~ParticleManager();

    // A running copy of the template at (x, y), or at the first point of the
    // template's own path. Null when the template is null or not loaded, or when
    // 100 emitters are held.
    ParticleSystem* SpawnSystem(const ParticleSystem* prototype, float x, float y);
    // A running copy that travels along a path through the points: a straight
    // line from the first point to the second, or a spline through all of them.
    // Null as above, and with fewer than two points.
    ParticleSystem* SpawnSystemOnPath(const ParticleSystem* prototype, const PointList& points, bool straight,
                                      bool closed, float seconds, int mode);

    // Updates every emitter (in spawn order) and deletes the finished ones.
    void UpdateAll(float seconds);
    // Draws every emitter, older ones first.
    void RenderAll(Kit::Graphics* g);

    // Whether the manager holds the emitter; with null, whether it holds any.
    bool IsAlive(const ParticleSystem* system) const;
    // Moves a held emitter; others are left alone.
    void MoveSystem(ParticleSystem* system, float x, float y, bool moveParticles);
    // Deletes a held emitter at once, particles and all; null is ignored.
    void KillSystem(ParticleSystem* system);
    void KillAll();

    // Drawing offset of every held emitter and of those spawned later.
    void SetOffsetAll(float x, float y);
    void GetOffset(float& x, float& y) const;
    void SetEmissionAll(int particlesPerSecond);
    void SetUpdateRate(float rate) { updateRate = rate; }
    float GetUpdateRate() const { return updateRate; }
    int GetCount() const { return static_cast<int>(systems.size()); }
    // The emitters held, older ones first.
    const std::vector<std::unique_ptr<ParticleSystem>>& GetSystems() const { return systems; }

private:
    // The copy every spawn starts from; null when the template may not be copied.
    std::unique_ptr<ParticleSystem> CopyForSpawn(const ParticleSystem* prototype) const;
    // Starts the copy (on its path, else at the point), gives it the offset, keeps it.
    ParticleSystem* Adopt(std::unique_ptr<ParticleSystem> system, float x, float y);
    std::vector<std::unique_ptr<ParticleSystem>>::iterator Find(const ParticleSystem* system);

    float updateRate;
    Kit::Vec2 offset;
    std::vector<std::unique_ptr<ParticleSystem>> systems;
};

} // namespace Particles
