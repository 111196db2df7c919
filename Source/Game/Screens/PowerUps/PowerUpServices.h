#pragma once

#include "Framework/Resources/SharedImages.h"

#include <functional>
#include <memory>

namespace Particles {
class ParticleSystem;
}

namespace Kit {

class Graphics;

// What the power-ups ask of the rest of the game, each through a narrow interface
// so that the meters can be driven tick by tick without a screen: the logo effect
// a meter shows when its reward begins, the equipment a rush switches, and the
// customers and cursor of the break power-up.

// The logo (a banner that flies in, holds and fades out) a meter shows when its
// reward begins. The screen layer's logo effect implements it; the game installs a
// maker for it (SetLogoEffectMaker). Coordinates of Start are relative to the
// middle of the screen.
class LogoEffect {
public:
    virtual ~LogoEffect() = default;
    virtual void ClearImages() = 0;
    // Appends a picture drawn at (offsetX, offsetY) at `scale`.
    virtual void AddImage(const SharedImageRef& image, int offsetX, int offsetY, float scale) = 0;
    // The emitter that trails the logo; null leaves it without particles.
    virtual void SetParticles(std::unique_ptr<Particles::ParticleSystem> particles) = 0;
    virtual void Start(int x, int y) = 0;
    // One 10 ms tick.
    virtual void Update() = 0;
    virtual void Draw(Graphics* g) = 0;
    // Showing (alpha above 0).
    virtual bool IsVisible() const = 0;
};

using LogoEffectMaker = std::function<std::unique_ptr<LogoEffect>()>;
// Installed once at start-up, before the first meter is made; an empty maker
// (the default) leaves meters without a logo.
void SetLogoEffectMaker(LogoEffectMaker maker);
// A new logo effect from the installed maker; null without one.
std::unique_ptr<LogoEffect> MakeLogoEffect();

// The rush state of the live equipment (the equipment manager's all-active switch).
class RushEquipment {
public:
    virtual ~RushEquipment() = default;
    virtual void SetAllEquipmentActive(bool on) = 0;
    virtual bool IsAllEquipmentActive() const = 0;
};

// What a break changes outside the power-up: every live customer of the current
// customer manager is told that a break is on or over, and the application's
// mouse cursor (1 the hand, 12 the break cursor).
class BreakTimeHost {
public:
    virtual ~BreakTimeHost() = default;
    virtual void SetBreakForAll(bool on) = 0;
    virtual void SetCursor(int number) = 0;
};

} // namespace Kit
