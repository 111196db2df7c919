/*
 * Wraps a Screen so that the scene manager can drive it, forwarding calls to the shared pointer it
 * holds. SetArguments only stores the launch arguments and LoadContent has the screen read them,
 * so they must be set before loading starts. RegisterPlainScreens hands the manager a factory that
 * builds such a wrapper around a plain Screen for a given name.
 */
#include "Game/Screens/ScreenEntry.h"

#include "Game/Screens/Screen.h"
#include "Game/Shell/ScreenManager.h"

namespace Kit {

ScreenEntry::ScreenEntry(std::shared_ptr<Screen> screen, ScreenKind kind)
    : screen(std::move(screen)), kind(kind) {}

ScreenEntry::~ScreenEntry() = default;

AScene& ScreenEntry::Scene() {
    return *screen;
}

const std::wstring& ScreenEntry::Name() const {
    return screen->GetName();
}

void ScreenEntry::SetArguments(const std::vector<std::wstring>& arguments) {
    screen->arguments = arguments;
}

void ScreenEntry::SetGeneric(bool on) {
    screen->genericScreen = on;
}

bool ScreenEntry::LoadContent(const std::wstring& /*previousScreen*/,
                              const std::vector<std::string>& releasedImages) {
    screen->ReadArguments();
    screen->LoadScreenFolder(releasedImages);
    // The scene file decides whether loading goes on: if it fails, the dialogs are left unloaded
    // and IsUnusable is not asked.
    if (!screen->LoadDocument(ScreenScenePath(screen->GetName())))
        return false;
    screen->LoadDialogs();
    // A screen missing a file it cannot work without is not shown: the player is told.
    return !screen->IsUnusable();
}

void ScreenEntry::ClearSceneObjects() {
    screen->ClearSceneObjects();
}

ActiveScreenQueue* ScreenEntry::ObjectQueue() {
    return screen.get();
}

bool ScreenEntry::IsVeilHeld() const {
    return screen && screen->IsVeilHeld();
}

std::wstring ScreenScenePath(const std::wstring& name) {
    return L"Data/Resources/Screens/" + name + L"/" + name + L".xml";
}

void RegisterPlainScreens(CSceneManager& manager) {
    manager.SetPlainScreenFactory([](const std::wstring& name) -> std::shared_ptr<ManagedScreen> {
        return std::make_shared<ScreenEntry>(std::make_shared<Screen>(name));
    });
}

} // namespace Kit
