// The heroine and her portrait icon on a screen: the character manager loads and
// owns them; the screen places them among its scene objects with its walk graph,
// start spot and shoes.
#include "Game/Screens/Screen.h"
#include "Game/Screens/ScreenServices.h"

namespace Kit {

namespace {

// The layer of the portrait icon: above the scene.
constexpr int kIconLayer = 255;
// screenEquipment entries 1002 to 1005 named "shoes" give shoe levels 2 to 5.
constexpr int kFirstShoesIndex = 1002;
constexpr int kLastShoesIndex = 1005;

} // namespace

bool Screen::AddHeroineToScene(const std::wstring& characterName) {
    // The old reference goes before anything can fail, so each early return leaves heroine null
    // instead of pointing at the previous character.
    heroine.reset();
    ScreenCharacters* characters = TheScreenCharacters();
    if (!characters)
        return false;
    // The empty test short-circuits, so an empty name never reaches LoadCharacter. An empty name
    // and a failed load both lead to a second try under the screen's own name.
    bool loaded = !characterName.empty() && characters->LoadCharacter(characterName);
    if (!loaded)
        loaded = characters->LoadCharacter(GetName());
    if (!loaded)
        return false;
    heroine = characters->Heroine();
    ImageObjectRef object = heroine ? heroine->Object() : nullptr;
    if (!object) {
        heroine.reset();
        return false;
    }
    heroine->SetIdleAnimations(true);
    if (defaultCharacterSpot >= 0)
        heroine->SetStartSpot(static_cast<unsigned char>(defaultCharacterSpot));
    heroine->BuildWalkGraph(walkNodes, walkLinks);
    // The shoe level is read from screenEquipment, so that map has to be filled before the heroine
    // is added; a later change needs another ApplyHeroineShoes call.
    ApplyHeroineShoes();
    object->SetClickable(shopScreen);
    object->SetHoverable(shopScreen);
    heroine->SetInShop(shopScreen);
    sceneObjects.Add(object, SceneLayerList::kAutomatic);
    sceneObjects.ResetAreaForAll();
    return true;
}

void Screen::ApplyHeroineShoes() {
    if (!heroine)
        return;
    heroine->SetIdleAnimations(true);
    heroine->ShowParticle(false);
    // Level 1 stands when no entry matches. With "shoes" at index 1003 the loop stops there and
    // gives 1003 - 1000 = 3; the lowest matching index wins.
    int level = 1;
    for (int index = kFirstShoesIndex; index <= kLastShoesIndex; ++index) {
        auto found = screenEquipment.find(index);
        if (found != screenEquipment.end() && found->second == L"shoes") {
            level = index - 1000;
            break;
        }
    }
    heroine->SetShoesLevel(level);
    heroine->ClearShoes();
    heroine->LoadShoes();
}

void Screen::RemoveHeroineFromScene() {
    sceneObjects.ResetAreaForAll();
    ScreenCharacters* characters = TheScreenCharacters();
    if (!characters)
        return;
    // The character comes from the manager here, not from the heroine member. Her object leaves
    // the scene list before UnloadCharacters, because the manager gives null once she is unloaded.
    if (std::shared_ptr<ScreenCharacter> current = characters->Heroine()) {
        current->ShowParticle(false);
        if (ImageObjectRef object = current->Object()) {
            object->Stop();
            sceneObjects.Erase(object);
        }
    }
    characters->UnloadCharacters();
}

// The cleanup at the start unloads the manager's characters and resets heroine as well. A screen
// that wants both therefore adds the icon first and the heroine after it.
bool Screen::AddIconCharacterToScene(const std::wstring& characterName) {
    RemoveIconCharacterFromScene();
    ScreenCharacters* characters = TheScreenCharacters();
    if (!characters)
        return false;
    bool loaded = !characterName.empty() && characters->LoadIconCharacter(characterName);
    if (!loaded)
        loaded = characters->LoadIconCharacter(GetName());
    if (!loaded)
        return false;
    std::shared_ptr<ScreenCharacter> icon = characters->IconCharacter();
    ImageObjectRef object = icon ? icon->Object() : nullptr;
    if (!object)
        return false;
    object->SetClickable(false);
    object->SetHoverable(false);
    // The icon joins the scene with alpha 0, so its alpha has to be raised before it can be seen.
    object->SetCurrentAlpha(0);
    sceneObjects.Add(object, kIconLayer);
    return true;
}

void Screen::RemoveIconCharacterFromScene() {
    ScreenCharacters* characters = TheScreenCharacters();
    if (characters) {
        if (std::shared_ptr<ScreenCharacter> icon = characters->IconCharacter())
            if (ImageObjectRef object = icon->Object())
                sceneObjects.Erase(object);
        characters->UnloadCharacters();
    }
    heroine.reset();
}

} // namespace Kit
