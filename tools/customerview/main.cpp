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
#include "Framework/Resources/ResourceManager.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerSandbox.h"
#include "Game/Customers/CustomerTemplate.h"
#include "Game/Scene/SceneImages.h"
#include "common/PngWriter.h"
#include "common/SheetFont.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Kit;

namespace {

// Both paths are relative, so they are found only after main has entered the root folder.
constexpr const char* kManifest = "Data/Resources/Customers/CustomerResources.xml";
constexpr const char* kTemplates = "Data/Resources/Customers/CustomerTemplates.xml";
constexpr int kPanelWidth = 200;
constexpr int kPanelHeight = 270;
// Panel paints its floor band from 4 pixels above this line down to the bottom edge: from y 236,
// 34 pixels high in a panel of 270.
constexpr int kFloorY = 240;
// Captions divide ticks by 100 to get seconds, so the run gives up at 60.00 S. A customer still
// there by then ends it with exit code 1 and no picture.
constexpr int kLastTick = 6000;

// The heart rate stays text because main pastes it into the console command as it was typed;
// nothing here checks that it is a number.
struct Options {
    std::string root = ".";
    std::string out = "tools/customerview/example.png";
    std::string customer = "Granny";
    std::string heartRate = "2";
};

void PrintUsage() {
    std::fprintf(stderr,
                 "usage: customerview [OUT.png] [--root DIR] [--customer NAME] [--heart-rate SECONDS]\n"
                 "  Shows one sample customer of DIR/Data (default: the current folder) from its\n"
                 "  arrival until it leaves angry (default: Granny, a heart every 2 s) and writes a\n"
                 "  strip of its moments to OUT.png (default tools/customerview/example.png).\n");
}

// An option's value is taken as it stands, even if it starts with a dash. An option that comes
// last without its value fails the length test, falls through to the dash test and is refused, as
// is an empty argument. Of several plain arguments the last one names the picture.
bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc)
            options.root = argv[++i];
        else if (arg == "--customer" && i + 1 < argc)
            options.customer = argv[++i];
        else if (arg == "--heart-rate" && i + 1 < argc)
            options.heartRate = argv[++i];
        else if (!arg.empty() && arg[0] != '-')
            options.out = arg;
        else
            return false;
    }
    return true;
}

// Prints the sounds the customer asks for, with the tick.
class PrintedSounds : public SoundService {
public:
    // Set by main before each update, since a sound request carries no time of its own. It is
    // still 0 for whatever is played before the loop starts.
    int tick = 0;
    void PlaySound(const std::wstring& alias, bool, int) override {
        if (!alias.empty())
            std::printf("tick %d: sound %s\n", tick, NarrowString(alias).c_str());
    }
    void PlaySoundNoPause(const std::string& alias, bool, int) override {}
    void StopSound(const std::string&, bool) override {}
    bool IsPlaying(const std::wstring&) const override { return false; }
    // Every alias is reported as present, so a caller that asks first still goes on to PlaySound
    // and its request is printed.
    bool HasAlias(const std::wstring&) const override { return true; }
    void PauseAll(bool) override {}
    void FadeOutAll(bool) override {}
    void FadeOutSounds(bool) override {}
};

// Prints the commands the customer sends to the rest of the game.
class PrintedCommands : public CommandHandler {
public:
    int tick = 0;
    // The object is its own registration: it handles these commands from construction until its
    // destructor takes it out of the registry, so it must outlive every update that may send one.
    PrintedCommands() {
        for (const wchar_t* name :
             {L"icon_state", L"tutorial_notify", L"activate_tutorial", L"cutomer_hearts", L"mirel_command"})
            CommandListener::Instance().RegisterCommand(name, this, L"");
    }
    ~PrintedCommands() override { CommandListener::Instance().UnregisterHandler(this); }
    void HandleCommand(const std::wstring& name, const std::wstring& args) override {
        std::printf("tick %d: command %s(%s)\n", tick, NarrowString(name).c_str(),
                    NarrowString(args).c_str());
    }
};

// The position in the table is the state's number, so the order must follow the customer's states:
// 6 gives LEAVING, 13 gives NONE, and anything outside 0 to 13 gives a question mark instead of
// reading past the table.
const char* StateName(int state) {
    static const char* const kNames[] = {"HAPPY",    "IDLE",    "UPSET",    "MENU",    "EATING",
                                         "DRINKING", "LEAVING", "ANGRY",    "WAITING", "ARRIVED",
                                         "GONE",     "SPECIAL", "SPECIAL2", "NONE"};
    return state >= 0 && state <= 13 ? kNames[state] : "?";
}

// One moment of the run: the sandbox drawn into a panel with a caption.
struct Panel {
    MemoryImage image;
    // The picture is taken at once, in the constructor, so it keeps the moment while the sandbox
    // moves on. The floor is painted before the sandbox so that the customer stands in front of
    // it, the frame and labels after it so that they stay on top. Tick 160 is labelled 1.60 S.
    Panel(CustomerSandbox& sandbox, int tick, const std::string& caption) {
        image.Create(kPanelWidth, kPanelHeight);
        Graphics g(&image);
        g.SetColor(Color(255, 246, 220));
        g.FillRect(0, 0, kPanelWidth, kPanelHeight);
        g.SetColor(Color(214, 196, 170));
        g.FillRect(0, kFloorY - 4, kPanelWidth, kPanelHeight - kFloorY + 4);
        sandbox.Draw(&g);
        g.SetColor(Color(74, 48, 33));
        g.DrawRect(0, 0, kPanelWidth - 1, kPanelHeight - 1);
        char time[32];
        std::snprintf(time, sizeof time, "%.2f S", tick / 100.0);
        Tools::DrawLabel(g, 8, 8, time);
        Tools::DrawLabel(g, 8, kPanelHeight - 20, caption);
    }
};

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage();
        return 2;
    }
    // Made absolute before the current folder changes, so that a relative picture path, the
    // default one included, still counts from the folder the tool was started in and not from the
    // root.
    const std::string out = std::filesystem::absolute(options.out).string();
    std::error_code error;
    // With an error code passed in, a folder that cannot be entered is reported below instead of
    // throwing.
    std::filesystem::current_path(options.root, error);
    if (error) {
        std::fprintf(stderr, "customerview: cannot enter %s\n", options.root.c_str());
        return 1;
    }

    ResourceManager resources;
    if (!resources.ParseResourcesFile(kManifest) || !resources.LoadGroup("Customers")) {
        std::fprintf(stderr, "customerview: %s: %s\n", kManifest, resources.GetErrorText().c_str());
        return 1;
    }
    ResourceSceneImages images(resources);
    SetSceneImageSource(&images);
    PrintedSounds sounds;
    SetSoundService(&sounds);
    // Created before the customer is shown, so that commands sent on its arrival already find a
    // handler.
    PrintedCommands commands;

    TiXmlDocument document;
    CustomerTemplateMap templates;
    CustomerDataProblems problems;
    if (!LoadXmlDocumentA(kTemplates, document) ||
        !ReadCustomerTemplates(document, templates, kTemplates, &problems)) {
        std::fprintf(stderr, "customerview: cannot read %s\n", kTemplates);
        return 1;
    }
    // Problems found in templates that could still be read are only printed; the run goes on with
    // what was read.
    for (const std::string& line : problems)
        std::fprintf(stderr, "customerview: %s\n", line.c_str());

    CustomerSandbox sandbox(templates, kPanelWidth / 2, kFloorY);
    // Must come before ExecuteCommand below, which needs show_customer to be in the registry.
    sandbox.RegisterCommands();
    // With the default options this is show_customer(Granny,2).
    const std::wstring command =
        WidenString("show_customer(" + options.customer + "," + options.heartRate + ")");
    std::printf("console: %s\n", NarrowString(command).c_str());
    CommandListener::Instance().ExecuteCommand(command);
    for (const std::string& line : sandbox.GetMessages())
        std::printf("%s\n", line.c_str());
    // Tested after the sandbox's messages are printed, so they still come out when no customer was
    // made, and before the first use of the customer below.
    if (!sandbox.GetCustomer())
        return 1;

    // The moments: arrived; each heart lost; the shrug at the last heart; leaving
    // angry; the stage empty again.
    std::vector<std::unique_ptr<Panel>> panels;
    // The starting values are the baseline for the loop, which prints and pictures only changes
    // from them.
    int hearts = sandbox.GetCustomer()->GetHearts();
    int state = sandbox.GetCustomer()->GetState();
    // Only one picture is pending at a time. This first one is due at tick 60; a heart lost before
    // then overwrites both tick and caption, and the arrival is not pictured.
    int snapAt = 60;
    std::string snapCaption = "ARRIVED - IDLE";
    // Zero means not removed yet; ticks start at 1, so it cannot be mistaken for a real one.
    int removedAt = 0;
    for (int tick = 1; tick <= kLastTick && !removedAt; ++tick) {
        // Both printers get the tick before the updates, because they print from inside them.
        sounds.tick = tick;
        commands.tick = tick;
        sandbox.Update();
        CommandListener::Instance().Update();
        // Fetched again after each update, which may have taken the customer away. The empty case
        // has to leave the loop before hearts and state are read.
        const CustomerRef& customer = sandbox.GetCustomer();
        if (!customer) {
            removedAt = tick;
            std::printf("tick %d: removed\n", tick);
            // The empty stage is pictured at once rather than through snapAt, so a picture still
            // pending at this tick is dropped.
            panels.push_back(std::make_unique<Panel>(sandbox, tick, "GONE"));
            break;
        }
        if (customer->GetHearts() != hearts) {
            hearts = customer->GetHearts();
            std::printf("tick %d: hearts %d\n", tick, hearts);
            // The delay lets the reaction to the loss get under way before it is pictured: a drop
            // to one heart at tick 400 is taken at 435, a drop to none at 600 at 630, other
            // changes 20 ticks later.
            snapAt = tick + (hearts == 1 ? 35 : hearts == 0 ? 30 : 20);
            snapCaption = hearts == 1   ? "ONE HEART - SHRUG"
                          : hearts == 0 ? "NO HEARTS - LEAVES"
                                        : "HEARTS " + std::to_string(hearts);
        }
        if (customer->GetState() != state) {
            state = customer->GetState();
            std::printf("tick %d: state %d %s\n", tick, state, StateName(state));
        }
        // A plain equality is enough, since snapAt is set at least 20 ticks ahead and the loop
        // visits every tick.
        if (tick == snapAt)
            panels.push_back(std::make_unique<Panel>(sandbox, tick, snapCaption));
    }
    if (!removedAt) {
        std::fprintf(stderr, "customerview: the customer was still there after %d ticks\n", kLastTick);
        return 1;
    }

    MemoryImage strip;
    // There is at least one panel here, because a removed customer has added the GONE one. Five
    // moments make a strip of 1000 x 270.
    const int width = kPanelWidth * static_cast<int>(panels.size());
    strip.Create(width, kPanelHeight);
    Graphics g(&strip);
    for (size_t i = 0; i < panels.size(); ++i)
        g.DrawImage(&panels[i]->image, static_cast<int>(i) * kPanelWidth, 0);
    if (!Tools::WritePng(out, strip.GetBits(), width, kPanelHeight, width, false)) {
        std::fprintf(stderr, "customerview: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("picture: %s (%zu moments)\n", out.c_str(), panels.size());
    // Both services are locals of main, so the global pointers to them are cleared before they go
    // out of scope.
    SetSoundService(nullptr);
    SetSceneImageSource(nullptr);
    return 0;
}
