// equipmentdemo: the bakery's sample equipment at work, headless, written as PNG
// frames. The mixer, the oven, the display stand and the fridge are read from
// Data/Resources/Equipment/Bakery (descriptions, equipment file, pictures) and
// stand as live copies of their templates; their products are the bakery's cakes
// (Data/Resources/Products/Bakery) made by the product manager's rules. A click on
// the mixer's Vanilla button sends the heroine, who starts the recipe: the whisk
// turns and the status bar runs over the work time, and the vanilla cake is made
// half-way. She carries it to the oven and starts baking; nobody takes it out, so
// the door stays open, the flame shows and the cake is charged at its price at
// W - 2d - f. A broken mixer shows its broken picture;
// in the rush sparkles run round each machine's silhouette and a second cake is
// baked on the next tick instead of burning.
//
// Frames go to the folder given (default tools/sheets/equipmentdemo): frame_1.png ...
// frame_6.png and example.png, all frames side by side with captions.

#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/BakeryProductRules.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/EquipmentFactory.h"
#include "Game/Equipment/EquipmentInfo.h"
#include "Game/Equipment/EquipmentParts.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Food/BakeryProduct.h"
#include "Game/Food/FoodManager.h"
#include "Game/Food/ProductManager.h"
#include "Particles/ParticleSystem.h"
#include "common/HeadlessTool.h"
#include "common/SheetFont.h"
#include "libCore/CommandListener.h"

#include <tinyxml.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Kit;

namespace {

constexpr const char* kFolder = "Data/Resources/Equipment/Bakery/";
constexpr const wchar_t* kProducts = L"Data/Resources/Products/Bakery/";
constexpr int kWidth = 640;
constexpr int kHeight = 330;

// The equipment manager's part: descriptions and templates.
class DemoHost : public EquipmentHost {
public:
    bool CheckTutorialEvent(const std::wstring&) override { return true; }
    const EquipmentInfo* FindDescription(const std::wstring& lowerId) const override {
        const auto it = descriptions.find(lowerId);
        return it == descriptions.end() ? nullptr : it->second.get();
    }
    std::shared_ptr<Equipment> CloneTemplate(const std::wstring& id) override {
        const auto it = templates.find(id);
        return it == templates.end() ? nullptr : it->second->Clone();
    }
    void SetCursor(int) override {}
    EquipmentInfoTable descriptions;
    std::map<std::wstring, EquipmentRef> templates;
};

// "type:name ..." of a cake's components.
std::string Components(const ProductRef& product) {
    std::string text;
    if (const BakeryProduct* cake = AsBakeryProduct(product.get()))
        for (const ComponentPair& c : cake->GetComponents())
            text += (text.empty() ? "" : " ") + NarrowString(c.type) + ":" + NarrowString(c.name);
    return text;
}

// The heroine, who does every task at once: create starts the recipe, getput
// takes the tray's product or puts hers down. Losses are printed.
class DemoHeroine : public CommandHandler {
public:
    DemoHeroine() { CommandListener::Instance().RegisterCommand(L"mirel_command", this, L""); }
    ~DemoHeroine() override { CommandListener::Instance().UnregisterHandler(this); }
    void HandleCommand(const std::wstring&, const std::wstring& args) override {
        if (args.rfind(L"equipment,", 0) != 0) {
            lastLoss = "mirel_command(" + NarrowString(args) + ")";
            return;
        }
        std::printf("task: %s\n", NarrowString(args).c_str());
        std::vector<std::wstring> parts;
        size_t start = 0;
        for (size_t comma; (comma = args.find(L',', start)) != std::wstring::npos; start = comma + 1)
            parts.push_back(args.substr(start, comma - start));
        parts.push_back(args.substr(start));
        const int index = std::stoi(parts[2]);
        if (index < 1 || index > static_cast<int>(live.size()))
            return;
        const EquipmentRef& at = live[static_cast<size_t>(index - 1)];
        if (parts[1] == L"create") {
            at->SelectRecipe(parts[3]);
        } else if (parts[1] == L"getput") {
            const int tray = std::stoi(parts[3]);
            if (carried && at->AcceptProduct(carried, tray))
                carried.reset();
            else if (!carried && at->CanGiveProduct(tray))
                carried = at->GiveProduct(tray);
        }
    }
    std::vector<EquipmentRef> live;
    ProductRef carried;
    std::string lastLoss;
};

void DrawShop(Graphics& g) {
    g.SetColor(Color(255, 246, 220));
    g.FillRect(0, 0, kWidth, kHeight);
    g.SetColor(Color(250, 214, 190));
    g.FillRect(0, 40, kWidth, 18);
    g.SetColor(Color(222, 196, 160));
    g.FillRect(0, 250, kWidth, kHeight - 250);
    g.SetColor(Color(74, 48, 33));
    g.FillRect(0, 248, kWidth, 3);
}

MemoryImage DrawFrame(const std::vector<EquipmentRef>& live, const std::string& caption) {
    MemoryImage frame;
    frame.Create(kWidth, kHeight);
    frame.Clear();
    Graphics g(&frame);
    DrawShop(g);
    for (const EquipmentRef& equipment : live)
        equipment->Draw(&g);
    const int w = static_cast<int>(caption.size()) * 8 + 8;
    g.SetColor(Color(255, 246, 220, 235));
    g.FillRect(8, 8, w, 18);
    g.SetColor(Color(74, 48, 33));
    g.DrawRect(8, 8, w, 18);
    Tools::DrawLabel(g, 12, 12, caption);
    return frame;
}

} // namespace

int main(int argc, char** argv) {
    Tools::ToolOptions options;
    options.out = "tools/sheets/equipmentdemo";
    if (const int exit = Tools::StartTool(argc, argv, "equipmentdemo",
                                          "usage: equipmentdemo [OUT_FOLDER] [--root DIR]\n", options))
        return exit;
    Tools::ToolResources resources("equipmentdemo");
    if (!resources.Load(std::string(kFolder) + "resources.xml", {"EquipmentBakery"}) ||
        !resources.Load("Data/Properties/resources.xml", {"Food", "Products"}))
        return 1;
    // The rush sparkles' particle template, read from Data/Particles.
    Tools::ParticleTemplates game("equipmentdemo", {TPSEquipment::kRushParticleTemplate});
    DemoHost host;
    SetEquipmentHost(&host);
    BakeryProductRules rules;
    SetProductRules(&rules);
    if (!ProductManager::Instance().LoadProductFolder(kProducts, ComponentFilter())) {
        std::fprintf(stderr, "equipmentdemo: cannot read the bakery's products\n");
        return 1;
    }
    SetEquipmentProblemSink(
        [](const std::wstring& report) { std::printf("report: %s\n", NarrowString(report).c_str()); });
    InstallEquipmentParts();
    if (!FoodManager::Instance().LoadDefaultFoodDefinitions()) {
        std::fprintf(stderr, "equipmentdemo: cannot read the bakery's foods\n");
        return 1;
    }

    if (!LoadEquipmentDescriptions(WidenCString(kFolder) + L"Description.xml", host.descriptions)) {
        std::fprintf(stderr, "equipmentdemo: cannot read the descriptions\n");
        return 1;
    }
    TiXmlDocument file;
    const std::string equipmentFile = std::string(kFolder) + "Equipment.xml";
    if (!LoadXmlDocument(file, equipmentFile) || !file.RootElement()) {
        std::fprintf(stderr, "equipmentdemo: cannot read %s\n", equipmentFile.c_str());
        return 1;
    }
    std::vector<std::wstring> order;
    std::string names;
    for (const TiXmlNode* node = file.RootElement()->FirstChild(); node; node = node->NextSibling())
        if (EquipmentRef made = CreateEquipmentFromXml(node, true)) {
            order.push_back(made->GetId());
            names += " " + NarrowString(made->GetId());
            host.templates[made->GetId()] = made;
        }
    std::printf("templates:%s\n", names.c_str());

    // The shop: live copies numbered as the equipment manager numbers them.
    DemoHeroine heroine;
    const int places[][2] = {{30, 120}, {180, 110}, {350, 140}, {520, 90}};
    for (size_t i = 0; i < order.size() && i < 4; ++i) {
        EquipmentRef live = host.templates[order[i]]->Clone();
        live->SetPosition(places[i][0], places[i][1], true);
        live->ResetButtons();
        live->ResolveResources();
        live->ResetForLevel();
        live->SetIndex(static_cast<int>(i) + 1);
        heroine.live.push_back(live);
    }
    if (heroine.live.size() != 4) {
        std::fprintf(stderr, "equipmentdemo: the bakery needs its four machines\n");
        return 1;
    }
    const EquipmentRef mixer = heroine.live[0];
    const EquipmentRef oven = heroine.live[1];
    int tick = 0;
    auto run = [&](int until, const std::function<void()>& each) {
        while (tick < until) {
            ++tick;
            for (const EquipmentRef& e : heroine.live)
                e->Update();
            CommandListener::Instance().Update();
            if (each)
                each();
        }
    };
    std::vector<MemoryImage> frames;

    // 1. The shop; the mouse over the Vanilla button.
    const EqButtonRef& vanilla = mixer->GetButtons().front();
    const int buttonX = vanilla->GetX() + vanilla->GetWidth() / 2;
    const int buttonY = vanilla->GetY() + vanilla->GetHeight() / 2;
    mixer->HitTestIfHoverable(buttonX, buttonY);
    frames.push_back(DrawFrame(heroine.live, "LIVE COPIES - VANILLA BUTTON HOVERED"));

    // 2. The click sends the heroine; the mixer works, its bar runs.
    mixer->MouseDown(buttonX, buttonY, 0, 1);
    bool reportedMade = false;
    run(200, [&] {
        if (!reportedMade && mixer->TrayHasProduct(0)) {
            reportedMade = true;
            std::printf("tick %d: mixer made %s\n", tick, Components(mixer->GetTrayProduct(0)).c_str());
        }
    });
    frames.push_back(DrawFrame(heroine.live, "MIXER WORKS - WHISK AND STATUS BAR"));
    bool mixed = false;
    run(400, [&] {
        if (!mixed && !mixer->IsAnyTrayWorking()) {
            mixed = true;
            std::printf("tick %d: mixer done\n", tick);
        }
    });

    // 3. She carries the cake to the oven and starts baking.
    auto clickTray = [](const EquipmentRef& e) {
        const Rect& r = e->GetTray(0)->GetRect();
        e->MouseDown(e->GetX() + r.x + r.width / 2, e->GetY() + r.y + r.height / 2, 0, 1);
    };
    clickTray(mixer);
    clickTray(oven);
    const EqButtonRef& bake = oven->GetButtons().front();
    oven->MouseDown(bake->GetX() + bake->GetWidth() / 2, bake->GetY() + bake->GetHeight() / 2, 0, 1);
    const int bakeStart = tick;
    run(bakeStart + 100, nullptr);
    frames.push_back(DrawFrame(heroine.live, "BAKING - THE DOOR STAYS OPEN"));

    // 4. Nobody takes it out: it burns at W - 2d - f and is charged.
    bool burnt = false;
    run(bakeStart + 530, [&] {
        if (!burnt && !oven->TrayHasProduct(0)) {
            burnt = true;
            std::printf("tick %d: oven burnt the cake: %s\n", tick, heroine.lastLoss.c_str());
        }
    });
    frames.push_back(DrawFrame(heroine.live, "LEFT TOO LONG - FLAME AND LOSS"));
    run(bakeStart + 900, nullptr);

    // 5. A broken mixer.
    mixer->SetBroken(true);
    run(tick + 1, nullptr);
    std::printf("broken mixer shows picture %d\n", mixer->GetAnimationIndex());
    frames.push_back(DrawFrame(heroine.live, "BROKEN MIXER - ITS BROKEN PICTURE"));
    mixer->SetBroken(false);
    run(tick + 1, nullptr);

    // 6. The rush: a second cake bakes on the next tick instead of burning.
    heroine.carried = rules.CreateFromComponent(L"Cake", L"Chocolate");
    clickTray(oven);
    oven->MouseDown(bake->GetX() + bake->GetWidth() / 2, bake->GetY() + bake->GetHeight() / 2, 0, 1);
    run(tick + 50, nullptr);
    for (const EquipmentRef& e : heroine.live)
        e->SetActive(true);
    const Particles::ParticleSystem* sparkles = oven->GetRushParticles();
    std::printf("rush: sparkles on a path of %zu points\n",
                sparkles ? sparkles->GetPath().Points().size() : 0);
    run(tick + 1, nullptr);
    if (!oven->IsAnyTrayWorking())
        std::printf("tick %d: oven done, cake kept: %s\n", tick, Components(oven->GetTrayProduct(0)).c_str());
    run(tick + 40, nullptr);
    frames.push_back(DrawFrame(heroine.live, "RUSH - SPARKLES ROUND THE SILHOUETTES"));

    const std::string examplePath = Tools::WriteFrames("equipmentdemo", options.out, frames, 2);
    if (examplePath.empty())
        return 1;
    std::printf("frames: %zu and %s\n", frames.size(), examplePath.c_str());
    heroine.live.clear();
    host.templates.clear();
    SetEquipmentProblemSink(nullptr);
    SetProductRules(nullptr);
    ProductManager::Instance().Reset();
    SetEquipmentHost(nullptr);
    return 0;
}
