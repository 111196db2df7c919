// customerview: one sample customer on the customer sandbox, headless, from the
// command "show_customer(name,heartRate)" run through the command registry as the
// developer console runs it. The customer comes from the data (the templates of
// Data/Resources/Customers/CustomerTemplates.xml, their sequence files and the
// pictures of group "Customers" of CustomerResources.xml) and waits for a menu
// nobody brings: it idles, loses a heart every heartRate seconds, shrugs at the
// last heart and leaves angry at none. The run prints what happens on which tick
// and writes a strip of pictures of its moments as a PNG.

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerSandbox.h"
#include "Game/Customers/CustomerTemplate.h"
#include "common/HeadlessTool.h"
#include "common/SheetFont.h"
#include "libCore/CommandListener.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Kit;

namespace {

constexpr const char* kTemplates = "Data/Resources/Customers/CustomerTemplates.xml";
constexpr int kPanelWidth = 200;
constexpr int kPanelHeight = 270;
constexpr int kFloorY = 240;
constexpr int kLastTick = 6000;

const char* StateName(int state) {
    static const char* const kNames[] = {"HAPPY",    "IDLE",    "UPSET",    "MENU",    "EATING",
                                         "DRINKING", "LEAVING", "ANGRY",    "WAITING", "ARRIVED",
                                         "GONE",     "SPECIAL", "SPECIAL2", "NONE"};
    return state >= 0 && state <= 13 ? kNames[state] : "?";
}

// One moment of the run: the sandbox drawn into a panel with a caption.
MemoryImage Panel(CustomerSandbox& sandbox, int tick, const std::string& caption) {
    return Tools::StripPanel(
        kPanelWidth, kPanelHeight, kFloorY, [&sandbox](Graphics* g) { sandbox.Draw(g); }, tick, 8, caption);
}

} // namespace

int main(int argc, char** argv) {
    Tools::ToolOptions options;
    options.out = "tools/sheets/customerview/example.png";
    options.values = {{"--customer", "Granny"}, {"--heart-rate", "2"}};
    if (const int exit = Tools::StartTool(
            argc, argv, "customerview",
            "usage: customerview [OUT.png] [--root DIR] [--customer NAME] [--heart-rate SECONDS]\n"
            "  Shows one sample customer of DIR/Data (default: the current folder) from its\n"
            "  arrival until it leaves angry (default: Granny, a heart every 2 s) and writes a\n"
            "  strip of its moments to OUT.png (default tools/sheets/customerview/example.png).\n",
            options))
        return exit;

    Tools::ToolResources resources("customerview");
    if (!resources.Load("Data/Resources/Customers/CustomerResources.xml", {"Customers"}))
        return 1;
    Tools::ToolSounds sounds(true);
    // The commands the customer sends to the rest of the game.
    Tools::PrintedCommands commands(
        {L"icon_state", L"tutorial_notify", L"activate_tutorial", L"cutomer_hearts", L"mirel_command"});

    TiXmlDocument document;
    CustomerTemplateMap templates;
    CustomerDataProblems problems;
    if (!LoadXmlDocumentA(kTemplates, document) ||
        !ReadCustomerTemplates(document, templates, kTemplates, &problems)) {
        std::fprintf(stderr, "customerview: cannot read %s\n", kTemplates);
        return 1;
    }
    for (const std::string& line : problems)
        std::fprintf(stderr, "customerview: %s\n", line.c_str());

    CustomerSandbox sandbox(templates, kPanelWidth / 2, kFloorY);
    sandbox.RegisterCommands();
    const std::wstring command = WidenString("show_customer(" + options.values["--customer"] + "," +
                                             options.values["--heart-rate"] + ")");
    std::printf("console: %s\n", NarrowString(command).c_str());
    CommandListener::Instance().ExecuteCommand(command);
    for (const std::string& line : sandbox.GetMessages())
        std::printf("%s\n", line.c_str());
    if (!sandbox.GetCustomer())
        return 1;

    // The moments: arrived; each heart lost; the shrug at the last heart; leaving
    // angry; the stage empty again.
    std::vector<MemoryImage> panels;
    int hearts = sandbox.GetCustomer()->GetHearts();
    int state = sandbox.GetCustomer()->GetState();
    int snapAt = 60;
    std::string snapCaption = "ARRIVED - IDLE";
    int removedAt = 0;
    for (int tick = 1; tick <= kLastTick && !removedAt; ++tick) {
        sounds.tick = tick;
        commands.tick = tick;
        sandbox.Update();
        CommandListener::Instance().Update();
        const CustomerRef& customer = sandbox.GetCustomer();
        if (!customer) {
            removedAt = tick;
            std::printf("tick %d: removed\n", tick);
            panels.push_back(Panel(sandbox, tick, "GONE"));
            break;
        }
        if (customer->GetHearts() != hearts) {
            hearts = customer->GetHearts();
            std::printf("tick %d: hearts %d\n", tick, hearts);
            snapAt = tick + (hearts == 1 ? 35 : hearts == 0 ? 30 : 20);
            snapCaption = hearts == 1   ? "ONE HEART - SHRUG"
                          : hearts == 0 ? "NO HEARTS - LEAVES"
                                        : "HEARTS " + std::to_string(hearts);
        }
        if (customer->GetState() != state) {
            state = customer->GetState();
            std::printf("tick %d: state %d %s\n", tick, state, StateName(state));
        }
        if (tick == snapAt)
            panels.push_back(Panel(sandbox, tick, snapCaption));
    }
    if (!removedAt) {
        std::fprintf(stderr, "customerview: the customer was still there after %d ticks\n", kLastTick);
        return 1;
    }

    if (!Tools::WriteStrip("customerview", options.out, panels))
        return 1;
    std::printf("picture: %s (%zu moments)\n", options.out.c_str(), panels.size());
    return 0;
}
