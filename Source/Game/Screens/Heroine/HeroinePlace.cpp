/*
 * Connects the heroine's figure and portrait icon to the interfaces the screens use, and owns the
 * single installed set of them. InstallHeroine creates the characters and her work, then hands
 * plain pointers to the manager and the screens; ForgetHeroine takes those pointers back before it
 * destroys the objects. Poses build on each other: playing first holds, and holding first stops.
 */
#include "Game/Screens/Heroine/HeroinePlace.h"

#include "Game/Heroine/HeroineWork.h"

namespace Kit {

namespace {

std::unique_ptr<HeroineCharacters> installed;
std::unique_ptr<BakeryHeroineWork> installedWork;

} // namespace

void CharacterPlace::StopAnimation() {
    figure->SetIdleEnabled(false);
    figure->Stop();
    figure->SetLoopRange(false);
}

void CharacterPlace::HoldAnimation(int index) {
    StopAnimation();
    // An index out of range still leaves the figure stopped, with its idle variants off.
    if (index < 0 || index >= figure->GetAnimationCount())
        return;
    figure->SelectAnimation(index);
    figure->SetDirectionFrame(index);
    figure->SetFrameIndex(0);
}

void CharacterPlace::PlayAnimationOnce(int index) {
    HoldAnimation(index);
    if (index >= 0 && index < figure->GetAnimationCount())
        figure->Play();
}

ProductRef CharacterPlace::TakeCarriedItem() {
    // Only a product leaves her hands here; anything else stays carried.
    ProductRef product = std::dynamic_pointer_cast<Product>(figure->GetCarriedItem());
    if (product)
        figure->TakeCarriedItem();
    return product;
}

Rect CharacterPlace::GetBounds() const {
    return Rect(figure->GetX(), figure->GetY(), figure->GetWidth(), figure->GetHeight());
}

HeroineCharacters::HeroineCharacters(CharacterManager& manager, std::shared_ptr<Character> figure,
                                     std::shared_ptr<Kit::IconCharacter> icon)
    : manager(manager), place(std::make_shared<CharacterPlace>(std::move(figure))),
      iconPlace(std::make_shared<IconPlace>(std::move(icon))) {
    // The constructor arguments have been moved from by now, so the figures are read back from the
    // places.
    manager.SetFigures(place->Figure(), iconPlace->Icon());
}

std::shared_ptr<ScreenCharacter> HeroineCharacters::Heroine() {
    // The mode alone is not enough: the manager's figure must also be the very one this place
    // wraps.
    if (manager.GetMode() != CharacterManager::WalkingHeroine || manager.GetFigure() != place->Figure())
        return nullptr;
    return place;
}

std::shared_ptr<ScreenCharacter> HeroineCharacters::IconCharacter() {
    if (manager.GetMode() != CharacterManager::PortraitIcon || !iconPlace->Icon())
        return nullptr;
    return iconPlace;
}

const std::shared_ptr<Character>& InstallHeroine() {
    if (!installed) {
        CharacterManager& manager = CharacterManager::Instance();
        installed = std::make_unique<HeroineCharacters>(manager, std::make_shared<Character>());
        installedWork = std::make_unique<BakeryHeroineWork>(manager);
        manager.SetWork(installedWork.get());
        SetScreenCharacters(installed.get());
    }
    // The reference points into the installed object, so it must not be used after ForgetHeroine.
    return installed->Figure();
}

void ForgetHeroine() {
    if (!installed)
        return;
    // The screens and the manager hold plain pointers to these objects, so both are cleared before
    // the resets; the other order would leave them pointing at freed memory.
    SetScreenCharacters(nullptr);
    CharacterManager::Instance().SetWork(nullptr);
    CharacterManager::Instance().ClearCharacters();
    installedWork.reset();
    installed.reset();
}

} // namespace Kit
