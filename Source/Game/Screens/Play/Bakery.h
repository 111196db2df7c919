#pragma once

#include "Game/Screens/Play/TPSGameScreen.h"

#include <functional>
#include <memory>
#include <string>

namespace Kit {

class CSceneManager;
class SpecialCakeDecoration;

// The bakery's playing screen: the walking-heroine screen with the heroine herself.
// She enters the scene while the screen loads (with the day's figure) and leaves
// it when the screen goes; a click on the floor during play sends her walking
// there ("mirel_moveto(x,y)"); the screen pauses with the application's focus;
// the arrow keys do nothing here.
class Bakery : public TPSGameScreen {
public:
    static constexpr int kFirstDecorationKind = 9;
    static constexpr const wchar_t* kFirstDecoration = L"MyFirstDecoration";

    explicit Bakery(DayServices services = DayServices::Program());
    ~Bakery() override;

    void ReadArguments() override;
    void LoadResources(const std::vector<std::string>& imagesToErase) override;
    void Update() override;
    void KeyDown(int keyCode) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void Deactivate() override;
    // The level's special cake decorations are collected once play has started.
    void LevelPlayStarted() override;

    bool ShowFirstDecorationDialog(int kind);
    bool HideFirstDecorationDialog();

    // The special cake decorations of the level, collected when play starts, and
    // one of them by name (the heroine's manager answers; none by default).
    std::function<void()> collectDecorations;
    std::function<std::shared_ptr<SpecialCakeDecoration>(const std::wstring&)> findDecoration;

    std::wstring mainCharacter;
    // Walks the clicks sent (what the screen posted, for the developer).
    int walkCommands = 0;
};

// Registers the playing screens' classes with the screen manager's factory.
void RegisterPlayingScreens(CSceneManager& manager);

} // namespace Kit
