/*
 * Stands between the screens and the rest of the program: a screen's question goes to the
 * application object or the resource manager, and a fixed fallback answers when that object does
 * not exist. The environment, the customer managers and the characters are each reached through a
 * file-wide pointer with a getter and a setter. Only the environment has a default to fall back
 * on; the other two getters can return null, so their callers must test the result.
 */
#include "Game/Screens/ScreenServices.h"

#include "Framework/App/AppBase.h"
#include "Framework/Display/DDInterface.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/GameResourceManager.h"

namespace Kit {

namespace {

ScreenEnvironment defaultEnvironment;
// These are plain pointers that own nothing. Whoever installs an object takes it out again, by
// setting null, before destroying it.
ScreenEnvironment* installedEnvironment = nullptr;
ScreenCustomerManagers* installedCustomers = nullptr;
ScreenCharacters* installedCharacters = nullptr;

} // namespace

int ScreenEnvironment::GetCursor() const {
    return TheAppBase ? TheAppBase->GetCursor() : 0;
}

void ScreenEnvironment::SetCursor(int number) {
    if (TheAppBase)
        TheAppBase->SetCursor(number);
}

bool ScreenEnvironment::IsWindowActive() const {
    return TheAppBase ? TheAppBase->active : true;
}

int ScreenEnvironment::DisplayWidth() const {
    return TheAppBase ? TheAppBase->width : 1024;
}

int ScreenEnvironment::DisplayHeight() const {
    return TheAppBase ? TheAppBase->height : 768;
}

bool ScreenEnvironment::IsDesignSizeAvailable() const {
    return TheAppBase ? TheAppBase->IsDesignSizeAvailable() : true;
}

Image* ScreenEnvironment::DisplayCursorImage() const {
    return TheAppBase && TheAppBase->display ? TheAppBase->display->cursorImage : nullptr;
}

void ScreenEnvironment::EraseSharedImages(const std::vector<std::string>& names) {
    if (TheAppBase)
        TheAppBase->EraseSharedImages(names);
}

void ScreenEnvironment::DeleteNativeImageData() {
    if (TheAppBase)
        TheAppBase->DeleteNativeImageData();
}

bool ScreenEnvironment::ParseResourcesFile(const std::string& path, std::string& lastGroup) {
    // Cleared before the first check, so a failed call cannot leave the group of an earlier
    // manifest in the caller's string.
    lastGroup.clear();
    if (!TheResourceManager)
        return false;
    if (!TheResourceManager->ParseResourcesFile(path))
        return false;
    lastGroup = TheResourceManager->GetLastParsedGroup();
    return true;
}

bool ScreenEnvironment::LoadGroup(const std::string& group) {
    return TheResourceManager && TheResourceManager->LoadGroup(group);
}

std::string ScreenEnvironment::ResourceError() const {
    if (!TheResourceManager || TheResourceManager->GetErrorText().empty())
        return {};
    // The leading ": " lets a caller append the result straight to its message: "the room did not
    // load" stays whole when there is no error text.
    return ": " + TheResourceManager->GetErrorText();
}

void ScreenEnvironment::ClearResourceError() {
    if (TheResourceManager)
        TheResourceManager->ClearError();
}

SharedImageRef ScreenEnvironment::FindImage(const std::string& id) {
    return TheResourceManager ? TheResourceManager->FindImage(id) : SharedImageRef();
}

Font* ScreenEnvironment::GetFont(const std::string& id) {
    // Once the application exists its answer is final, even a null one. The resource manager is
    // asked only when there is no application.
    if (TheAppBase)
        return TheAppBase->GetFont(id);
    return TheResourceManager ? TheResourceManager->FindFont(id) : nullptr;
}

void ScreenEnvironment::SetMouseTrailVeiled(bool veiled) {
    // A dynamic_cast of a null pointer gives null, so this one test covers both a missing
    // application and one that is not a GameApp.
    auto* game = dynamic_cast<GameApp*>(TheAppBase);
    if (TrailWidget* trail = game ? game->GetMouseTrail() : nullptr)
        trail->SetVeiled(veiled);
}

ScreenEnvironment& TheScreenEnvironment() {
    return installedEnvironment ? *installedEnvironment : defaultEnvironment;
}

void SetScreenEnvironment(ScreenEnvironment* environment) {
    installedEnvironment = environment;
}

ScreenCustomerManagers* TheScreenCustomers() {
    return installedCustomers;
}

void SetScreenCustomers(ScreenCustomerManagers* managers) {
    installedCustomers = managers;
}

ScreenCharacters* TheScreenCharacters() {
    return installedCharacters;
}

void SetScreenCharacters(ScreenCharacters* characters) {
    installedCharacters = characters;
}

} // namespace Kit
