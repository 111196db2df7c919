// Reads arbitrary bytes as a container element of controls (with the sprite
// animations, actions and script commands found in it), shows the container in a
// widget manager, starts the picture and label effects (and again later), moves and clicks the mouse over it,
// runs a second of updates and draws it twice. The first byte picks the container's
// kind. Images and fonts come from small stand-ins; nothing is read from disk.
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Widgets/WidgetManager.h"
#include "fuzz/ControlsFuzzSupport.h"
#include "libCore/CommandListener.h"
#include "libCore/controls/Actions.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlReport.h"
#include "libCore/controls/GUIImage.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/controls/ScriptDepot.h"
#include "libCore/controls/SprAni.h"

#include <tinyxml.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace {

struct Setup {
    Setup() {
        Kit::TextureManager::Instance().SetImageFinder(&images);
        Kit::SetFontProvider(&fonts);
        Kit::SetControlProblemSink([](const std::wstring&) {});
    }
    Kit::FuzzSupport::ControlImages images;
    Kit::FuzzSupport::ControlFonts fonts;
};

void StartEffects(const Kit::ControlContainer& container, bool again) {
    for (const auto& control : container.GetControls()) {
        if (auto* image = control->WidgetAs<Kit::GUIImage>()) {
            if (again)
                image->RestartEffect();
            else
                image->StartEffect();
        }
        if (auto* label = control->WidgetAs<Kit::GUILabel>())
            label->StartArrivalEffect();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    if (size == 0)
        return 0;
    const int kind = data[0] % 2 ? Kit::ExtendedWidget::KindDialog : Kit::ExtendedWidget::KindLayer;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    TiXmlDocument document;
    document.Parse(text.c_str());
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return 0;

    Kit::SprAni animation;
    Kit::ReadSprAni(root, &animation);
    for (int time = 0; time < 50; ++time)
        animation.GetCel(time);
    Kit::ScriptDepot depot;
    depot.LoadScriptDepot(root->FirstChildElement("Commands"));
    Kit::ActionContext actions;
    Kit::LoadActions(root->FirstChildElement("Action"), &actions);

    Kit::WidgetManager manager(nullptr);
    manager.width = 320;
    manager.height = 240;
    {
        Kit::ControlContainer container(kind);
        container.LoadControls(root);
        manager.AddWidget(&container);
        StartEffects(container, false);
        const int points[][2] = {{5, 5}, {40, 30}, {120, 90}, {300, 200}};
        for (const auto& p : points) {
            manager.MouseMove(p[0], p[1]);
            manager.MouseDown(p[0], p[1], 1);
            manager.UpdateFrame();
            manager.MouseUp(p[0], p[1], 1);
        }
        Kit::MemoryImage screen;
        screen.Create(320, 240);
        for (int tick = 1; tick <= 100; ++tick) {
            manager.UpdateFrame();
            actions.Update();
            if (tick == 80)
                StartEffects(container, true);
            if (tick == 60 || tick == 100) {
                Kit::Graphics g(&screen);
                manager.DrawWidgetsTo(&g);
            }
        }
        container.SetVisible(false);
        container.MoveControlsBy(Kit::Point(3, -2));
        manager.RemoveWidget(&container);
    }
    Kit::CommandListener::Instance().Update();
    return 0;
}
