#pragma once

#include "Game/Shell/GameStartup.h"

#include <memory>

namespace Kit {

class GameApp;
class ManagedScreen;
class StartScreen;
class TitleScreen;

// The game's start: the logo screen above the title screen, the loading
// animation of later screen switches, and the main menu, built on the loading
// thread behind the title and shown when loading ends (GameApp's loading thread
// drives it).
//
// The screens the loading thread touches are its own until loading ends: the
// main menu joins the screen manager's list on the main thread, and the logo
// and title screens leave the widget tree there too.
class GameStartScreens : public StartupScreens {
public:
    static constexpr const wchar_t* MainMenuName = L"MainMenu";

    // Without the logos and the title, the loading thread only builds the main
    // menu (and the loading animation), shown when loading ends.
    explicit GameStartScreens(GameApp& app, bool logosAndTitle = true);
    ~GameStartScreens() override;

    void CreateTitleScreen(GameApp& app) override;
    void StartLogoScreen(GameApp& app) override;
    bool HasLogoScreen() const override { return startScreen != nullptr; }

    bool LogosShown() override;
    void StartTitleScreen() override;
    bool LogoScreenFinished() override;
    void CreateLoadingAnimation() override;
    void BuildMainMenu() override;
    void SnapshotMainMenu() override;
    void StartTitleFadeOut() override;
    bool TitleFadedOut() override;

    void ActivateMainMenu() override;
    void DiscardStartScreens() override;

    StartScreen* GetStartScreen() const { return startScreen.get(); }
    TitleScreen* GetTitleScreen() const { return titleScreen.get(); }

private:
    void Discard(std::unique_ptr<StartScreen>& screen);
    void Discard(std::unique_ptr<TitleScreen>& screen);

    GameApp& app;
    bool logosAndTitle;
    std::unique_ptr<TitleScreen> titleScreen;
    std::unique_ptr<StartScreen> startScreen;
    std::shared_ptr<ManagedScreen> mainMenu;
};

// The title screen in the screen manager's factory table ("titlescreen"): a
// switch to it loads its folder (it has no scene file of its own) and shows the
// title with its stars lit as far as the game's loading has come.
void RegisterTitleScreen(GameApp& app);

} // namespace Kit
