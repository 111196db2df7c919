/*
 * Keeps one program-wide maker for logo effects and calls it for each new logo, giving null while
 * the maker is empty.
 */
#include "Game/Screens/PowerUps/PowerUpServices.h"

#include "Particles/ParticleSystem.h"

namespace Kit {
namespace {

LogoEffectMaker& Maker() {
    static LogoEffectMaker maker;
    return maker;
}

} // namespace

void SetLogoEffectMaker(LogoEffectMaker maker) {
    Maker() = std::move(maker);
}

std::unique_ptr<LogoEffect> MakeLogoEffect() {
    return Maker() ? Maker()() : nullptr;
}

} // namespace Kit
