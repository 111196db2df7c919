// Reads arbitrary bytes as a dialog file (every child of the root a dialog) and as
// a scene file, then plays with them: a scene with a dialog layer shows each dialog
// (up to 12) by command, stacks and hides them, sends them keys, clicks and drags,
// changes them with "ctrl_change", runs every dialog effect on them and the fade
// commands, for a second of updates with two frames drawn; the scene read from the
// bytes is activated, scrolled, given its layer commands and updated. Images and
// fonts come from small stand-ins; nothing is read from disk.
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Widgets/WidgetManager.h"
#include "fuzz/ControlsFuzzSupport.h"
#include "libCore/CommandListener.h"
#include "libCore/controls/ControlReport.h"
#include "libCore/scene/AScene.h"
#include "libCore/scene/ActiveScene.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/Faders.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Keyboard.h"
#include "libCore/scene/Layer.h"

#include <tinyxml.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Setup {
    Setup() {
        Kit::TextureManager::Instance().SetImageFinder(&images);
        Kit::SetFontProvider(&fonts);
        Kit::SetControlProblemSink([](const std::wstring&) {});
        // Key bindings move the pointer through the widget manager of the run.
        Kit::SetPointerWarp([this](int x, int y) {
            if (manager)
                manager->MouseMove(x, y);
        });
    }
    Kit::FuzzSupport::ControlImages images;
    Kit::FuzzSupport::ControlFonts fonts;
    Kit::WidgetManager* manager = nullptr;
};

const char* const HostScene =
    "<Host><Layers><DlgName>SCENE_DIALOG</DlgName><DlgName>GameFader</DlgName></Layers>"
    "<InterfaceLayer><Dialog/></InterfaceLayer></Host>";

constexpr size_t MaxDialogs = 12;

void Run(const std::wstring& text) {
    Kit::CommandListener::Instance().ExecuteCommand(text, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    TiXmlDocument document;
    document.Parse(std::string(reinterpret_cast<const char*>(data), size).c_str());
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return 0;

    Kit::WidgetManager manager(nullptr);
    manager.width = 320;
    manager.height = 240;
    setup.manager = &manager;
    Kit::MemoryImage screen;
    screen.Create(320, 240);
    manager.image = &screen;
    {
        Kit::DialogsManager dialogs;
        dialogs.LoadDialogElements(root);
        TiXmlDocument hostDocument;
        hostDocument.Parse(HostScene);
        Kit::AScene host(L"Host");
        host.Load(hostDocument.RootElement());
        Kit::AScene* active = &host;
        Kit::SetActiveSceneSource([&active] { return active; });
        manager.AddWidget(&host);
        host.Activate(&manager);
        Kit::GameFader fader;

        std::vector<std::wstring> names;
        for (const auto& entry : dialogs.GetDialogs())
            if (names.size() < MaxDialogs)
                names.push_back(entry.first);
        const wchar_t* const effects[] = {
            L"mover,_,0,-40,10,10,9",    L"mover,_,5,5,_,_,_",         L"show,_,scale,40", L"hide,_,alpha,60",
            L"show,_,scroll,30,4,FALSE", L"show,_,water,4,4,30,5,0.2", L"hide,_,none"};
        size_t turn = 0;
        for (const std::wstring& name : names) {
            Run(L"show_dlg(" + name + L")");
            Kit::GUIDialog* dialog = dialogs.GetDialog(name);
            for (int key : {40, 40, 38, 13})
                dialog->KeyUp(key);
            dialog->KeyChar(L' ');
            dialog->MouseDown(2, 2, 0, 1);
            dialog->MouseDrag(500, -300);
            dialog->MouseUp(2, 2, 0, 1);
            Run(L"ctrl_change(" + name + L",_,MODAL,TRUE)");
            Run(L"dlg_efx(" + name + L"," + effects[turn++ % std::size(effects)] + L")");
            manager.UpdateFrame();
        }
        fader.FadeIn(L"", false);
        const int points[][2] = {{5, 5}, {40, 30}, {160, 120}, {300, 200}};
        for (const auto& p : points) {
            manager.MouseMove(p[0], p[1]);
            manager.MouseDown(p[0], p[1], 1);
            manager.UpdateFrame();
            manager.MouseUp(p[0], p[1], 1);
        }
        for (int tick = 1; tick <= 100; ++tick) {
            manager.UpdateFrame();
            fader.Update();
            Kit::CommandListener::Instance().Update();
            if (tick == 30)
                fader.FadeOut(L"");
            if (tick == 50 || tick == 100) {
                Kit::Graphics g(&screen);
                manager.DrawWidgetsTo(&g);
            }
        }
        for (const std::wstring& name : names)
            Run(L"dlg_show_hide(" + name + L")");
        dialogs.HideAllDialogs();

        // The bytes as a scene file.
        Kit::AScene scene(L"Fuzzed");
        scene.Load(root);
        active = &scene;
        host.Deactivate();
        manager.RemoveWidget(&host);
        manager.AddWidget(&scene);
        scene.Activate(&manager);
        scene.LoadDeferredLayers();
        scene.ScrollTo(Kit::Vec2(600, 500));
        scene.KeyDown(0x27);
        scene.KeyUp(80);
        scene.KeyChar(L'a');
        scene.HandleCommand(L"screen_show_layer",
                            scene.GetLayer(L"") ? scene.GetLayer(L"")->GetName() : L"x");
        for (int tick = 0; tick < 5; ++tick)
            manager.UpdateFrame();
        scene.HandleCommand(L"screen_hide_layers", L"");
        manager.UpdateFrame();
        Kit::Graphics g(&screen);
        manager.DrawWidgetsTo(&g);
        scene.UnloadDeferredLayers();
        scene.Deactivate();
        scene.RemoveAllDialogs();
        manager.RemoveWidget(&scene);
        Kit::SetActiveSceneSource(nullptr);
    }
    manager.image = nullptr;
    setup.manager = nullptr;
    manager.RemoveAllWidgets(false, true);
    Kit::CommandListener::Instance().Update();
    return 0;
}
