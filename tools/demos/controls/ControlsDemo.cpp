/*
 * Builds a layer of controls and a set of action-driven pictures from one XML file, puts them into
 * a widget manager and answers three console commands that act on them. The constructor registers
 * the commands, Load creates the widgets, and Show hands them to the manager and starts the
 * effects, so Load has to come before Show. Until Load has made the layer, Show and the commands
 * do nothing.
 */
#include "ControlsDemo.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/WidgetManager.h"
#include "libCore/CommandListener.h"
#include "libCore/ParsedCommand.h"
#include "libCore/TextureManager.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/Actions.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUIImage.h"
#include "libCore/controls/GUIPage.h"

#include <tinyxml.h>

namespace ControlsDemo {
namespace {

// A picture carrying timed actions, tinted by its colour 0 (which a "COLOR"
// action fades).
class Sprite : public Kit::ActionContext {
public:
    // Opaque white as colour 0 leaves the picture's own colours unchanged until an action fades
    // it. With no image the sprite is not resized here and Draw paints nothing.
    explicit Sprite(Kit::Image* image) : image(image) {
        SetColor(0, Kit::Color(255, 255, 255, 255));
        if (image)
            Resize(0, 0, image->GetWidth(), image->GetHeight());
        hasAlpha = true;
        flagsRemove |= Kit::WidgetFlagAllowMouse;
    }
    void Update() override {
        Kit::ActionContext::Update();
        // Redrawn on every update, since a timed action may have moved or faded the picture.
        MarkDirty();
    }
    void Draw(Kit::Graphics* g) override {
        if (!image)
            return;
        g->SetColorizeImages(true);
        g->SetColor(GetColor(0));
        g->DrawImage(image, 0, 0);
        // Switched off again so that whatever is drawn next with the same Graphics is not tinted.
        g->SetColorizeImages(false);
    }

private:
    Kit::Image* image;
};

} // namespace

Demo::Demo(Kit::CommandListener& registry, Kit::WidgetManager& manager)
    : registry(registry), manager(manager) {
    registry.RegisterCommand(L"show_page", this, L"show_page(index)");
    registry.RegisterCommand(L"replay_effects", this, L"replay_effects");
    registry.RegisterCommand(L"fireworks", this, L"fireworks(button_name)");
}

// The manager is given plain pointers while this object owns the widgets, so they are taken out of
// it here, before the members are destroyed.
Demo::~Demo() {
    registry.UnregisterHandler(this);
    for (const auto& sprite : sprites)
        manager.RemoveWidget(sprite.get());
    if (layer)
        manager.RemoveWidget(layer.get());
}

bool Demo::Load(std::string& error) {
    TiXmlDocument document;
    if (!Kit::LoadXmlDocumentA(DataFile, document)) {
        error = std::string("cannot read ") + DataFile;
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    layer = std::make_unique<Kit::ControlContainer>(Kit::ExtendedWidget::KindLayer);
    layer->LoadControls(root->FirstChildElement("Layer"));
    // Sprites keep their order in the file, which is also the order in which Show adds them, after
    // the layer.
    for (const TiXmlElement* element = root->FirstChildElement("Sprite"); element;
         element = element->NextSiblingElement("Sprite")) {
        std::wstring id;
        Kit::GetXmlStringAttr(element, "image", id);
        auto sprite = std::make_unique<Sprite>(Kit::TextureManager::Instance().FindImage(id));
        int x = 0;
        int y = 0;
        Kit::GetXmlIntAttr(element, "x", x);
        Kit::GetXmlIntAttr(element, "y", y);
        sprite->Move(x, y);
        Kit::LoadActions(element->FirstChildElement("Action"), sprite.get());
        sprites.push_back(std::move(sprite));
    }
    return true;
}

void Demo::Show() {
    if (!layer)
        return;
    manager.AddWidget(layer.get());
    for (const auto& sprite : sprites)
        manager.AddWidget(sprite.get());
    StartEffects();
}

// Uses the layer without a check: both callers return early when there is none.
void Demo::StartEffects() {
    for (const auto& control : layer->GetControls())
        if (auto* image = control->WidgetAs<Kit::GUIImage>())
            image->RestartEffect();
    if (auto* surprise = layer->GetControlWidget<Kit::GUIButton>(L"surprise")) {
        // Hidden first, so that a replay also starts from an invisible button.
        surprise->SetVisible(false);
        surprise->ShowWithEffect(20);
    }
}

void Demo::HandleCommand(const std::wstring& name, const std::wstring& arguments) {
    if (!layer)
        return;
    if (name == L"show_page") {
        Kit::ParsedCommand command(name, arguments);
        if (auto* pages = layer->GetControlWidget<Kit::GUIPage>(L"pages"))
            pages->SetActivePage(command.ArgInt(0, 0));
    } else if (name == L"replay_effects") {
        // The effects move their pictures: place the controls again first.
        layer->ResizeRect(layer->GetRect());
        StartEffects();
    } else if (name == L"fireworks") {
        Kit::ParsedCommand command(name, arguments);
        // A name that matches no button in the layer launches nothing.
        if (auto* button = layer->GetControlWidget<Kit::GUIButton>(command.Arg(0)))
            button->LaunchFireworks();
    }
}

} // namespace ControlsDemo
