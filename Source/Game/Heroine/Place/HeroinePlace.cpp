/*
 * Creates and tears down the one shared heroine and connects her to the character manager, the
 * work object and the screen. InstallHeroine builds them on its first call and later returns the
 * same figure; after ForgetHeroine it builds new ones.
 */
#include "Game/Heroine/Place/HeroinePlace.h"

#include "Game/Heroine/HeroineWork.h"

namespace Kit {

namespace {

std::unique_ptr<HeroineCharacters> installed;
std::unique_ptr<BakeryHeroineWork> installedWork;

} // namespace

HeroineCharacters::HeroineCharacters(CharacterManager& manager, std::shared_ptr<Character> figure)
    : manager(manager), place(std::make_shared<CharacterPlace>(std::move(figure))) {
    manager.SetFigures(place->Figure(), nullptr);
}

std::shared_ptr<ScreenCharacter> HeroineCharacters::Heroine() {
    // The heroine is offered only while the manager walks this very figure; another mode or figure
    // gives null.
    if (manager.GetMode() != CharacterManager::WalkingHeroine || manager.GetFigure() != place->Figure())
        return nullptr;
    return place;
}

const std::shared_ptr<Character>& InstallHeroine() {
    if (!installed) {
        CharacterManager& manager = CharacterManager::Instance();
        installed = std::make_unique<HeroineCharacters>(manager, std::make_shared<Character>());
        installedWork = std::make_unique<BakeryHeroineWork>(manager);
        manager.SetWork(installedWork.get());
        SetScreenCharacters(installed.get());
    }
    return installed->Figure();
}

void ForgetHeroine() {
    if (!installed)
        return;
    // The raw pointers handed out by InstallHeroine are withdrawn before the objects behind them
    // are destroyed below.
    SetScreenCharacters(nullptr);
    CharacterManager::Instance().SetWork(nullptr);
    CharacterManager::Instance().ClearCharacters();
    installedWork.reset();
    installed.reset();
}

} // namespace Kit
