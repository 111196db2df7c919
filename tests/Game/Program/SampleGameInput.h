#pragma once
// The sample game (SampleGame.h) driven through its null window as a person
// drives the game in a window: the mouse moved and clicked, keys pressed, text
// typed, one update after another.

#include "Game/Screens/Screen.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"
#include "Platform/System.h"
#include "Platform/WindowMessages.h"
#include "libCore/controls/Control.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Kit::SampleGame {

inline Screen* ActiveScreen(GameApp& app) {
    ManagedScreen* active = app.Screens().GetActiveScreen();
    return active ? active->GetScreen() : nullptr;
}

// A control of the named dialog, or with no dialog named of the active screen's
// layers (the first of that name); null when there is none.
inline Control* FindControl(GameApp& app, const std::wstring& dialogName, const std::wstring& name) {
    if (!dialogName.empty()) {
        GUIDialog* dialog = DialogsManager::Instance().GetDialog(dialogName);
        return dialog ? dialog->GetControl(name) : nullptr;
    }
    if (Screen* screen = ActiveScreen(app))
        for (const AScene::LayerEntry& entry : screen->GetLayers())
            if (Control* control = entry.layer->GetControl(name))
                return control;
    return nullptr;
}

class WindowInput {
public:
    explicit WindowInput(GameApp& app)
        : app(app), window(static_cast<Platform::NullSystem*>(app.GetSystem())->lastWindow) {}

    void Step(int updates = 1) {
        const int until = app.updateCount + updates;
        while (app.updateCount < until && !app.shutdown) {
            bool updated = false;
            app.UpdateAppStep(&updated);
        }
    }
    // Steps until `done` (asked before every update), at most `limit` updates.
    bool StepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !app.shutdown; ++i) {
            if (done())
                return true;
            Step();
        }
        return done();
    }
    // A window record; a mouse record also moves the window's mouse there.
    void Post(uint32_t message, uint32_t wParam = 0, int x = -1, int y = -1) {
        Platform::WindowMessage record;
        record.message = message;
        record.wParam = wParam;
        if (x >= 0) {
            record.lParam = Platform::MakePointParam(x, y);
            window->mouseX = x;
            window->mouseY = y;
            window->mouseInside = true;
        }
        window->Post(record);
    }
    // The mouse moves there, the button goes down the update after and up two
    // updates later (as DemoHarness::Click).
    void Click(int x, int y) {
        Post(Platform::WM_MOUSEMOVE, 0, x, y);
        Step();
        Post(Platform::WM_LBUTTONDOWN, 0, x, y);
        Step(2);
        Post(Platform::WM_LBUTTONUP, 0, x, y);
        Step();
    }
    // The middle of the control clicked (FindControl); false when it is not there.
    bool ClickControl(const std::wstring& dialogName, const std::wstring& name) {
        Control* control = FindControl(app, dialogName, name);
        if (!control || !control->widget)
            return false;
        const Point at = control->widget->GetAbsPos();
        Click(at.x + control->widget->width / 2, at.y + control->widget->height / 2);
        return true;
    }
    void Key(uint32_t key) {
        Post(Platform::WM_KEYDOWN, key);
        Step();
        Post(Platform::WM_KEYUP, key);
        Step();
    }
    // Ten characters a second, as a person types.
    void Type(const std::wstring& text) {
        for (wchar_t character : text) {
            Post(Platform::WM_CHAR, static_cast<uint32_t>(character));
            Step(10);
        }
    }

    GameApp& app;
    Platform::NullWindow* window;
};

} // namespace Kit::SampleGame
