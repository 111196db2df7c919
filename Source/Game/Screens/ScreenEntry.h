#pragma once

#include "Game/Shell/ManagedScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace Kit {

class CSceneManager;
class Screen;

// A game screen as the screen manager handles it. LoadContent runs on the
// screen loader's thread: the launch arguments, the screen folder, the scene file
// "Data/Resources/Screens/<name>/<name>.xml" and, when that loaded, the dialogs.
class ScreenEntry : public ManagedScreen {
public:
    explicit ScreenEntry(std::shared_ptr<Screen> screen, ScreenKind kind = ScreenKind::Menu);
    ~ScreenEntry() override;

    AScene& Scene() override;
    const std::wstring& Name() const override;
    ScreenKind Kind() const override { return kind; }
    void SetArguments(const std::vector<std::wstring>& arguments) override;
    void SetGeneric(bool on) override;
    bool LoadContent(const std::wstring& previousScreen,
                     const std::vector<std::string>& releasedImages) override;
    void ClearSceneObjects() override;
    ActiveScreenQueue* ObjectQueue() override;
    Screen* GetScreen() override { return screen.get(); }
    bool IsVeilHeld() const override;

private:
    std::shared_ptr<Screen> screen;
    ScreenKind kind;
};

// The scene file of a screen: "Data/Resources/Screens/<name>/<name>.xml".
std::wstring ScreenScenePath(const std::wstring& name);

// Screens whose name has no class of their own become plain screens of their
// folder.
void RegisterPlainScreens(CSceneManager& manager);

} // namespace Kit
