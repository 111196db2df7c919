#pragma once

#include "Game/Heroine/Character.h"
#include "Game/Heroine/CharacterManager.h"
#include "Game/Heroine/IconCharacter.h"
#include "Game/Screens/Play/HeroinePose.h"
#include "Game/Screens/ScreenServices.h"

#include <memory>

namespace Kit {

// The heroine's figure as a screen places her: the screen's side of the figure
// (ScreenCharacter) over a Character, and her end-of-day pose and hands
// (HeroinePose). A pose ends her idle variants for the rest of the screen.
class CharacterPlace : public ScreenCharacter, public HeroinePose {
public:
    explicit CharacterPlace(std::shared_ptr<Character> figure) : figure(std::move(figure)) {}

    std::shared_ptr<ImageObject> Object() override { return figure; }
    void SetIdleAnimations(bool on) override { figure->SetIdleEnabled(on); }
    void SetStartSpot(unsigned char spot) override { figure->SetDefaultSpot(spot); }
    void BuildWalkGraph(const std::deque<Point>& nodes, const std::vector<std::vector<int>>& links) override {
        figure->BuildPaths(nodes, links);
    }
    // The broken-shoes effect: the screen turns it off with the broken flag when it
    // applies the player's shoes.
    void ShowParticle(bool on) override { figure->SetShoesBroken(on); }
    void SetShoesLevel(int level) override { figure->SetShoesLevel(level); }
    void ClearShoes() override { figure->ClearShoes(); }
    void LoadShoes() override { figure->LoadShoes(); }
    void SetInShop(bool) override {}

    void StopAnimation() override;
    void HoldAnimation(int index) override;
    void PlayAnimationOnce(int index) override;
    ProductRef TakeCarriedItem() override;
    Rect GetBounds() const override;

    const std::shared_ptr<Character>& Figure() const { return figure; }

private:
    std::shared_ptr<Character> figure;
};

// The heroine's portrait icon as a screen places it: a scene object and nothing
// of the walking figure's (no walk graph, shoes or idle variants).
class IconPlace : public ScreenCharacter {
public:
    explicit IconPlace(std::shared_ptr<IconCharacter> icon) : icon(std::move(icon)) {}

    std::shared_ptr<ImageObject> Object() override { return icon; }
    void SetIdleAnimations(bool) override {}
    void SetStartSpot(unsigned char) override {}
    void BuildWalkGraph(const std::deque<Point>&, const std::vector<std::vector<int>>&) override {}
    void ShowParticle(bool) override {}
    void SetShoesLevel(int) override {}
    void ClearShoes() override {}
    void LoadShoes() override {}
    void SetInShop(bool) override {}

    const std::shared_ptr<IconCharacter>& Icon() const { return icon; }

private:
    std::shared_ptr<IconCharacter> icon;
};

// The characters a screen asks for, as the heroine's manager keeps them: her
// walking figure and her portrait icon (each loaded through the manager) and the
// manager's tick.
class HeroineCharacters : public ScreenCharacters {
public:
    HeroineCharacters(CharacterManager& manager, std::shared_ptr<Character> figure,
                      std::shared_ptr<Kit::IconCharacter> icon = std::make_shared<Kit::IconCharacter>());

    bool LoadCharacter(const std::wstring& name) override { return manager.LoadCharacter(name); }
    bool LoadIconCharacter(const std::wstring& name) override { return manager.LoadIconCharacter(name); }
    void UnloadCharacters() override { manager.UnloadCharacters(); }
    void Update() override { manager.Update(); }
    // Null unless her walking figure is the manager's active one.
    std::shared_ptr<ScreenCharacter> Heroine() override;
    // Null unless her portrait icon is the manager's active one.
    std::shared_ptr<ScreenCharacter> IconCharacter() override;

    const std::shared_ptr<Character>& Figure() const { return place->Figure(); }
    const std::shared_ptr<Kit::IconCharacter>& Icon() const { return iconPlace->Icon(); }

private:
    CharacterManager& manager;
    std::shared_ptr<CharacterPlace> place;
    std::shared_ptr<IconPlace> iconPlace;
};

// The game's heroine: one figure made for the manager, given to it with the work
// she does on arrival, and offered to the screens. Called once at start-up (again
// it does nothing); the figure lives until ForgetHeroine.
const std::shared_ptr<Character>& InstallHeroine();
void ForgetHeroine();

} // namespace Kit
