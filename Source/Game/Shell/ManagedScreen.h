#pragma once

#include <string>
#include <vector>

namespace Kit {

class ActiveScreenQueue;
class AScene;
class Screen;

// What a screen is to the parts of the game that choose dialogs and options by
// the screen that runs: the exit and menu dialogs, and the relaxed-mode switch of
// the options dialog.
enum class ScreenKind {
    Menu,            // menus, maps, shops and every screen without a class of its own
    ThirdPersonPlay, // a day in a shop where the heroine walks (the bakery)
    FirstPersonPlay, // a day in a shop where the cursor carries the food
    FashionShop,     // a day in the fashion boutique
    Movie,           // the movie player
};

// A screen as the screen manager handles it. The screen classes live above the
// shell; each is handed to the manager wrapped in one of these by its factory.
//
// Life, as the manager drives it:
//   1. main thread: made by its factory, SetArguments;
//   2. the loader thread (or the caller of InitScreen), holding the resource
//      manager's lock: LoadContent reads the launch arguments, the screen folder,
//      the scene file "Data/Resources/Screens/<name>/<name>.xml" and, when that
//      loaded, the dialogs; false when the scene file did not load;
//   3. main thread: the scene joins the widget manager and is activated;
//   4. main thread: its "Unload" event, deactivation, and out of the widget
//      manager; then the manager lets go of it.
class ManagedScreen {
public:
    virtual ~ManagedScreen() = default;

    // The scene: the widget in the widget tree, its command handler, activation.
    virtual AScene& Scene() = 0;
    // The screen's name (its folder's name).
    virtual const std::wstring& Name() const = 0;
    virtual ScreenKind Kind() const { return ScreenKind::Menu; }
    // A day is played here and not yet over: closing the game now loses it.
    virtual bool IsDayUnfinished() const {
        return Kind() == ScreenKind::ThirdPersonPlay || Kind() == ScreenKind::FirstPersonPlay;
    }
    // The game closes: a day over and won keeps its result, as its Continue would;
    // a day not won gives back the shop visit before it, as its Again would.
    virtual void SettleDay() {}

    // The launch arguments, the screen's name first.
    virtual void SetArguments(const std::vector<std::wstring>& arguments) = 0;
    // A screen made without a class of its own (a plain screen of its folder).
    virtual void SetGeneric(bool) {}
    virtual bool LoadContent(const std::wstring& previousScreen,
                             const std::vector<std::string>& releasedImages) = 0;

    // The scene objects of the screen go (before its groups are unloaded).
    virtual void ClearSceneObjects() {}
    virtual void InitCompFoodGenerators() {}
    // The movie player stops its movie.
    virtual void StopMovie() {}
    // A fade-in's veil is held over the screen: a dialog is on its way in or up
    // under it, or the screen is being left (see GameFader).
    virtual bool IsVeilHeld() const { return false; }

    // Where scene objects queue themselves onto the running screen; null when the
    // screen takes none.
    virtual ActiveScreenQueue* ObjectQueue() { return nullptr; }
    // The game screen behind it, for code that knows the screen classes; null
    // for screens that are not one.
    virtual Screen* GetScreen() { return nullptr; }
};

} // namespace Kit
