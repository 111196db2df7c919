/*
 * Builds the main menu and the movie screen when the screen manager asks for them. Registration
 * hands the manager one factory per screen, and a request runs that factory, which makes a fresh
 * screen over the shared player and level managers and wraps it in an entry the manager can
 * handle. The movie's entry replaces content loading with the movie's own start.
 */
#include "Game/Screens/MainMenu/MenuScreens.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/MainMenu/MainMenu.h"
#include "Game/Screens/MainMenu/MovieLauncher.h"
#include "Game/Screens/ScreenEntry.h"
#include "Game/Shell/ScreenManager.h"
#include "libCore/controls/GUIEdit.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

namespace Kit {
namespace {

// The movie screen as the screen manager handles it: no folder and no scene
// file, only the movie's start from its arguments.
class MovieEntry : public ScreenEntry {
public:
    // The base is initialised before the member, so it is given the pointer while the parameter
    // still holds it; the move comes second.
    explicit MovieEntry(std::shared_ptr<MovieLauncher> movie)
        : ScreenEntry(movie, ScreenKind::Movie), movie(std::move(movie)) {}

    bool LoadContent(const std::wstring& /*previousScreen*/,
                     const std::vector<std::string>& /*releasedImages*/) override {
        // True even when no movie can be played: Start then marks the screen finished, and its
        // next Update goes on to the following screen.
        movie->LoadResources();
        return true;
    }
    void StopMovie() override { movie->StopMovie(); }

private:
    std::shared_ptr<MovieLauncher> movie;
};

} // namespace

void RegisterMainMenuScreens(CSceneManager& manager, std::function<bool()> isClosing, MovieHost movieHost) {
    manager.RegisterFactory("mainmenu", [isClosing](const std::wstring&) -> std::shared_ptr<ManagedScreen> {
        auto menu = std::make_shared<MainMenu>(PlayerManager::Instance(), LevelManager::Instance());
        menu->SetClosingCheck(isClosing);
        return std::make_shared<ScreenEntry>(menu);
    });
    manager.RegisterFactory(
        "movielauncher", [movieHost](const std::wstring& requested) -> std::shared_ptr<ManagedScreen> {
            // The requested name decides about recording, whatever its case: "MovieLauncherX"
            // gives false, "MovieLauncher" true.
            const bool record = LowerCaseCopyW(requested) != L"movielauncherx";
            return std::make_shared<MovieEntry>(
                std::make_shared<MovieLauncher>(PlayerManager::Instance(), record, movieHost));
        });
}

bool FocusPlayerNameField() {
    GUIDialog* dialog = DialogsManager::Instance().GetDialog(L"CreatePlayer");
    auto* field = dialog ? dialog->GetControlWidget<GUIEdit>(L"PlayerName") : nullptr;
    if (!field || !field->manager)
        return false;
    field->manager->SetFocus(field);
    return true;
}

} // namespace Kit
