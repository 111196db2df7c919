#pragma once

#include "libCore/CommandHandler.h"

#include <memory>
#include <string>
#include <vector>

namespace Kit {
class CommandListener;
class ControlContainer;
class WidgetManager;
class Widget;
} // namespace Kit

namespace ControlsDemo {

// The controls demonstration: the layer of Data/Resources/Demo/Controls.xml (its
// buttons, a page control, picture effects) and its sprites with timed actions,
// shown in a widget manager. Its commands: "show_page(n)" turns the page control
// to page n, "replay_effects" plays the picture effects and the popping button
// again, "fireworks(name)" launches the fireworks of the named button. The
// images, fonts and particle templates come through the core library's lookups.
class Demo : public Kit::CommandHandler {
public:
    static constexpr const char* DataFile = "Data/Resources/Demo/Controls.xml";

    Demo(Kit::CommandListener& registry, Kit::WidgetManager& manager);
    ~Demo() override;
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // False (with the reason) when the data file cannot be read.
    bool Load(std::string& error);
    // Shows the layer and the sprites and starts the effects.
    void Show();

    Kit::ControlContainer* Layer() const { return layer.get(); }
    void HandleCommand(const std::wstring& name, const std::wstring& arguments) override;

private:
    void StartEffects();

    Kit::CommandListener& registry;
    Kit::WidgetManager& manager;
    std::unique_ptr<Kit::ControlContainer> layer;
    std::vector<std::unique_ptr<Kit::Widget>> sprites;
};

} // namespace ControlsDemo
