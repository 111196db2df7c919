// The bakery: the heroine in the scene, her walks on floor clicks, the focus pause
// and the first-decoration dialog.
#include "Game/Screens/Play/Bakery.h"

#include "Game/Customers/Bubble.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/Money.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Food/SpecialCakeDecoration.h"
#include "Game/Heroine/CharacterManager.h"
#include "Game/Screens/Play/FPSGameScreen.h"
#include "Game/Screens/Play/FashionShop.h"
#include "Game/Screens/PowerUps/BreakTime.h"
#include "Game/Shell/ScreenManager.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/Faders.h"

#include <string>

namespace Kit {

// Adds the heroine to the walking screen and leaves the rest of play to TPSGameScreen.
// ReadArguments takes her name from the day's sublevel, LoadResources puts her into the scene and
// Deactivate takes her out again. A click goes through the base screen first, and one that hits
// nothing served becomes a posted walk command. The decoration steps run through two hooks filled
// in by RegisterPlayingScreens; while a hook is empty, its step does nothing.
Bakery::Bakery(DayServices services) : TPSGameScreen(L"Bakery", std::move(services)) {}

Bakery::~Bakery() {
    mainCharacter.clear();
}

void Bakery::ReadArguments() {
    TPSGameScreen::ReadArguments();
    // A day without a sublevel leaves the name as it was, which is empty on a new screen.
    if (day->currentSublevel)
        mainCharacter = day->currentSublevel->GetMainCharacter();
}

void Bakery::LoadResources(const std::vector<std::string>& imagesToErase) {
    TPSGameScreen::LoadResources(imagesToErase);
    AddHeroineToScene(mainCharacter);
}

void Bakery::Update() {
    if (TickPause())
        return;
    TPSGameScreen::Update();
}

void Bakery::KeyDown(int /*keyCode*/) {}

void Bakery::MouseDown(int x, int y, int button, int clickCount) {
    if (!TakesClicks())
        return;
    TPSGameScreen::MouseDown(x, y, button, clickCount);
    // Read after the base call, so that the test sees what this press hit.
    const ImageObject* pressed = pressedObject;
    const bool served =
        pressed && (dynamic_cast<const Customer*>(pressed) || dynamic_cast<const Equipment*>(pressed) ||
                    dynamic_cast<const Bubble*>(pressed) || dynamic_cast<const BreakTime*>(pressed) ||
                    dynamic_cast<const Money*>(pressed));
    // The first and second click of a quick series each send a walk, later ones none. A click at
    // 320, 410 posts "mirel_moveto(320,410)".
    if (served || clickCount >= 3)
        return;
    PostCommand(L"mirel_moveto(" + std::to_wstring(x) + L"," + std::to_wstring(y) + L")");
    ++walkCommands;
}

void Bakery::Deactivate() {
    TPSGameScreen::Deactivate();
    RemoveHeroineFromScene();
}

void Bakery::LevelPlayStarted() {
    TPSGameScreen::LevelPlayStarted();
    if (collectDecorations)
        collectDecorations();
}

bool Bakery::ShowFirstDecorationDialog(int kind) {
    // False means that nothing was opened: another kind than 9, no hook, or no decoration of that
    // name.
    if (kind != kFirstDecorationKind || !findDecoration)
        return false;
    std::shared_ptr<SpecialCakeDecoration> decoration = findDecoration(kFirstDecoration);
    if (!decoration)
        return false;
    decoration->ClearSegments();
    decoration->PrepareSegments();
    // The callback keeps a plain pointer to this screen, so the screen has to outlive it.
    decoration->GetCompletionCallback() = [this](SpecialCakeDecoration&) {
        return HideFirstDecorationDialog();
    };
    DialogsManager::Instance().ShowDialog(L"SDD", true);
    return true;
}

bool Bakery::HideFirstDecorationDialog() {
    DialogsManager::Instance().HideDialog(L"SDD");
    return true;
}

void RegisterPlayingScreens(CSceneManager& manager) {
    manager.RegisterFactory("bakery", [](const std::wstring&) -> std::shared_ptr<ManagedScreen> {
        auto bakery = std::make_shared<Bakery>();
        // The day's special cake decorations are the heroine's manager's.
        bakery->collectDecorations = [] { CharacterManager::Instance().CollectLevelDecorations(); };
        // The manager is looked up at each call, not when the screen is made.
        bakery->findDecoration = [](const std::wstring& name) {
            return CharacterManager::Instance().FindSpecialDecoration(name);
        };
        return std::make_shared<PlayingScreenEntry>(bakery, ScreenKind::ThirdPersonPlay);
    });
    RegisterPizzaShopScreen(manager);
    RegisterFashionShopScreen(manager);
}

} // namespace Kit
