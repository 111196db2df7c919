/*
 * Owns running emitters from their copying until they have finished. Both spawn methods get a copy
 * from CopyForSpawn and hand it to Adopt, which starts it and appends it to the list; UpdateAll
 * takes it out again. The list holds each emitter through a unique_ptr, so a pointer given out
 * stays valid while others come and go, and dies with its own emitter.
 */
#include "Particles/ParticleManager.h"

#include <algorithm>

namespace Particles {

ParticleManager::ParticleManager(float updateRate) : updateRate(updateRate) {
    // CopyForSpawn refuses a copy at this count, so the list does not have to grow later.
    systems.reserve(kMaxSystems);
}

ParticleManager::~ParticleManager() = default;

std::unique_ptr<ParticleSystem> ParticleManager::CopyForSpawn(const ParticleSystem* prototype) const {
    if (!prototype || !prototype->IsLoaded() || GetCount() >= kMaxSystems)
        return nullptr;
    return ParticleSystem::CopyOf(*prototype);
}

ParticleSystem* ParticleManager::Adopt(std::unique_ptr<ParticleSystem> system, float x, float y) {
    // A template that carries a path starts at its first point, in its own mode.
    system->StartOnPath(kPathKeepMode);
    if (!system->IsOnPath())
        system->StartAt(x, y);
    system->SetOffset(offset.x, offset.y);
    systems.push_back(std::move(system));
    // `system` is empty after the move, so the pointer is taken from the list.
    return systems.back().get();
}

ParticleSystem* ParticleManager::SpawnSystem(const ParticleSystem* prototype, float x, float y) {
    std::unique_ptr<ParticleSystem> system = CopyForSpawn(prototype);
    return system ? Adopt(std::move(system), x, y) : nullptr;
}

ParticleSystem* ParticleManager::SpawnSystemOnPath(const ParticleSystem* prototype, const PointList& points,
                                                   bool straight, bool closed, float seconds, int mode) {
    // Checked before the copy is made; points[0] is also needed below as the place for a copy that
    // is not on a path.
    if (points.size() < 2)
        return nullptr;
    std::unique_ptr<ParticleSystem> system = CopyForSpawn(prototype);
    if (!system)
        return nullptr;
    if (straight)
        system->SetLinePath(points, seconds, mode);
    else
        system->SetSplinePath(points, closed, seconds, mode);
    return Adopt(std::move(system), static_cast<float>(points[0].x), static_cast<float>(points[0].y));
}

// An emitter placed at a point is not on a path either, so the test for a finished path also asks
// for two points or more.
void ParticleManager::UpdateAll(float seconds) {
    for (size_t i = 0; i < systems.size();) {
        ParticleSystem& system = *systems[i];
        system.Update(seconds);
        // An emitter sent along its path once is over at the path's end: an
        // endless one would otherwise glow there for good (the edge sparkles of a
        // bonus stayed in the screen's corners to the day's end).
        if (system.GetPath().Points().size() >= 2 && !system.IsOnPath() &&
            system.GetAge() != ParticleSystem::kStoppedAge)
            system.Stop(false);
        // A stopped emitter stays while particles live. Erasing moves the next one to index i, so
        // i advances only when nothing was erased: if B of A, B, C goes, C is updated at index 1.
        if (system.GetAge() == ParticleSystem::kStoppedAge && system.GetAliveCount() == 0)
            systems.erase(systems.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void ParticleManager::RenderAll(Kit::Graphics* g) {
    for (const std::unique_ptr<ParticleSystem>& system : systems)
        system->Render(g);
}

// Compares addresses only and does not look into the emitter asked about, which may be gone
// already.
std::vector<std::unique_ptr<ParticleSystem>>::iterator ParticleManager::Find(const ParticleSystem* system) {
    return std::find_if(
        systems.begin(), systems.end(),
        [system](const std::unique_ptr<ParticleSystem>& held) { return held.get() == system; });
}

bool ParticleManager::IsAlive(const ParticleSystem* system) const {
    if (!system)
        return !systems.empty();
    // Find is not const, so the search is written out here.
    return std::any_of(systems.begin(), systems.end(), [system](const std::unique_ptr<ParticleSystem>& held) {
        return held.get() == system;
    });
}

void ParticleManager::MoveSystem(ParticleSystem* system, float x, float y, bool moveParticles) {
    if (system && Find(system) != systems.end())
        system->MoveEmitter(x, y, moveParticles);
}

void ParticleManager::KillSystem(ParticleSystem* system) {
    if (!system)
        return;
    auto held = Find(system);
    if (held != systems.end())
        systems.erase(held);
}

void ParticleManager::KillAll() {
    // The offset survives this and is given to emitters spawned later.
    systems.clear();
}

void ParticleManager::SetOffsetAll(float x, float y) {
    offset = Kit::Vec2(x, y);
    for (const std::unique_ptr<ParticleSystem>& system : systems)
        system->SetOffset(x, y);
}

void ParticleManager::GetOffset(float& x, float& y) const {
    x = offset.x;
    y = offset.y;
}

// Unlike the offset, the rate is not stored: emitters spawned later keep their template's.
void ParticleManager::SetEmissionAll(int particlesPerSecond) {
    for (const std::unique_ptr<ParticleSystem>& system : systems)
        system->SetEmissionRate(particlesPerSecond);
}

} // namespace Particles
