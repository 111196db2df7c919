/*
 * Owns the screens of the game's start and carries out the steps that the start-up asks for. The
 * title and logo screens are made and put into the widget manager; the main menu is built apart
 * from the screen manager and handed over only in ActivateMainMenu. BuildMainMenu must come before
 * SnapshotMainMenu and ActivateMainMenu, and the snapshot before the title's fade-out, which
 * uncovers it. A screen that was not made counts as done in each query, so waiting for it ends at
 * once.
 */
#include "Game/Screens/Start/GameStartScreens.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/CritSect.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Scene/Transitions/LoadingAnimation.h"
#include "Game/Screens/ScreenEntry.h"
#include "Game/Screens/Start/StartScreen.h"
#include "Game/Screens/Start/TitleScreen.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/GameResourceManager.h"

namespace Kit {

namespace {

// A title screen made by a switch: its folder, then its stars.
class TitleScreenEntry : public ScreenEntry {
public:
    // The base class is set up before the member, so it gets its copy of the pointer before the
    // move empties the parameter.
    explicit TitleScreenEntry(std::shared_ptr<TitleScreen> screen)
        : ScreenEntry(screen), title(std::move(screen)) {}

    // Begin must follow the folder's load, because it looks for the stars among the loaded images.
    // There is no failure path here: the answer is true whatever the folder held.
    bool LoadContent(const std::wstring& /*previousScreen*/,
                     const std::vector<std::string>& releasedImages) override {
        title->ReadArguments();
        title->LoadScreenFolder(releasedImages);
        title->Begin();
        return true;
    }

private:
    std::shared_ptr<TitleScreen> title;
};

} // namespace

void RegisterTitleScreen(GameApp& game) {
    game.Screens().RegisterFactory(
        "titlescreen", [&game](const std::wstring&) -> std::shared_ptr<ManagedScreen> {
            // The progress function keeps a reference to the game, so the game must outlive each
            // title screen made here.
            auto title = std::make_shared<TitleScreen>([&game] { return game.GetLoadingThreadProgress(); });
            title->versionText = game.Config().fullVersionText;
            return std::make_shared<TitleScreenEntry>(std::move(title));
        });
}

GameStartScreens::GameStartScreens(GameApp& app, bool logosAndTitle)
    : app(app), logosAndTitle(logosAndTitle) {}

// The widget manager was given plain pointers to both screens, so they leave it before they are
// freed.
GameStartScreens::~GameStartScreens() {
    Discard(startScreen);
    Discard(titleScreen);
    mainMenu.reset();
}

// The title joins the widget manager before its folder is loaded. Until StartTitleScreen has run,
// its Update only marks it dirty and its Draw shows nothing of the title.
void GameStartScreens::CreateTitleScreen(GameApp& game) {
    if (!logosAndTitle)
        return;
    titleScreen = std::make_unique<TitleScreen>([&game] { return game.GetLoadingThreadProgress(); });
    titleScreen->versionText = game.Config().fullVersionText;
    titleScreen->Resize(0, 0, game.width, game.height);
    titleScreen->SetDisabled(true);
    if (game.widgetManager)
        game.widgetManager->AddWidget(titleScreen.get());
}

void GameStartScreens::StartLogoScreen(GameApp& game) {
    if (!logosAndTitle)
        return;
    startScreen = std::make_unique<StartScreen>(
        TheTransitionHost(),
        [&game](const std::string& path) { return std::unique_ptr<Image>(game.GetImage(path, true)); },
        [&game] { return game.shutdown.load(); });
    startScreen->Resize(0, 0, game.width, game.height);
    // Start reads the logo lists, and this must come before the widget is added: the sequence
    // begins its first logo on being added, and only if it has one.
    startScreen->Start();
    if (game.widgetManager)
        game.widgetManager->AddWidget(startScreen.get());
    startScreen->MarkDirty();
}

bool GameStartScreens::LogosShown() {
    return !startScreen || startScreen->IsDone();
}

void GameStartScreens::StartTitleScreen() {
    if (!titleScreen)
        return;
    // The resources' lock is held for the whole load of the title's folder and its font look-up.
    CriticalSectionLock hold(app.Resources().GetLock());
    titleScreen->Start();
}

bool GameStartScreens::LogoScreenFinished() {
    return !startScreen || startScreen->IsFinished();
}

void GameStartScreens::CreateLoadingAnimation() {
    {
        // Its big pictures' copies in the display's format are made here, off the
        // main thread, and go into the pictures as the main menu shows: every
        // switch's fade draws them, and keeps them (GameApp::SetLoadingAnimation).
        CriticalSectionLock hold(app.Resources().GetLock());
        // The setting is switched back under the same lock, so a load that waits for this lock
        // does not find it on.
        app.Resources().SetPrepareNativeCopies(true);
        app.Resources().LoadGroup("Loading");
        app.Resources().SetPrepareNativeCopies(false);
    }
    auto animation = std::make_unique<LoadingAnimation>(TheTransitionHost());
    animation->Load();
    app.SetLoadingAnimation(std::move(animation));
}

// The menu is made and set up but not yet in the screen manager's list. If none could be made, the
// later steps find null and do nothing.
void GameStartScreens::BuildMainMenu() {
    mainMenu = app.Screens().MakeScreen(MainMenuName);
    if (mainMenu)
        app.Screens().InitScreenNoArgs(*mainMenu);
}

void GameStartScreens::SnapshotMainMenu() {
    Screen* menu = mainMenu ? mainMenu->GetScreen() : nullptr;
    if (titleScreen && menu)
        titleScreen->SnapshotScreen(*menu, app.width, app.height);
}

void GameStartScreens::StartTitleFadeOut() {
    if (titleScreen)
        titleScreen->StartFadeOut();
}

// A title that was never started would never fade, since its Update returns before the fade step;
// it must count as faded out or the wait would not end. The end of a fade clears the started flag
// as well.
bool GameStartScreens::TitleFadedOut() {
    return !titleScreen || !titleScreen->IsStarted() || titleScreen->IsFadedOut();
}

// The menu must be in the list before it is shown by name. Dropping our pointer afterwards makes a
// second call do nothing.
void GameStartScreens::ActivateMainMenu() {
    if (!mainMenu)
        return;
    app.Screens().AddScreen(mainMenu);
    app.Screens().ShowScreen(MainMenuName);
    mainMenu.reset();
}

void GameStartScreens::DiscardStartScreens() {
    Discard(startScreen);
    Discard(titleScreen);
}

// The pointer is null afterwards, so the destructor can call this again after DiscardStartScreens.
void GameStartScreens::Discard(std::unique_ptr<StartScreen>& screen) {
    if (!screen)
        return;
    if (screen->manager)
        screen->manager->RemoveWidget(screen.get());
    screen.reset();
}

// Unlike the logo screen, the title is deactivated first, while it is still in the widget manager.
void GameStartScreens::Discard(std::unique_ptr<TitleScreen>& screen) {
    if (!screen)
        return;
    screen->Deactivate();
    if (screen->manager)
        screen->manager->RemoveWidget(screen.get());
    screen.reset();
}

} // namespace Kit
