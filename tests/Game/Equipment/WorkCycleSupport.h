#pragma once

// The bakery's work cycle under test: the real product trays and oven doors
// installed in the factory, a mixer and an oven read from XML, and a heroine that
// does her tasks at once.

#include "EquipmentTestSupport.h"

#include "Game/Equipment/BakeryProductTray.h"
#include "Game/Equipment/EquipmentFactory.h"
#include "Game/Equipment/EquipmentParts.h"
#include "Game/Equipment/OvenDoor.h"
#include "Game/Food/FoodManager.h"
#include "libCore/OwnSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Kit::EquipmentTest {

// A product with a price, which records the components added to it.
class PricedProduct : public Product {
public:
    explicit PricedProduct(float value) { price = value; }
    std::vector<std::wstring> components;
};

// Product rules that make priced products, add components by name and combine
// products whose components are all "cream".
class CycleRules : public FakeRules {
public:
    ProductRef CreateFromTemplate(const std::wstring& id) const override {
        return id == L"Pie" ? std::make_shared<PricedProduct>(9.0f) : nullptr;
    }
    bool HasTemplateWithComponent(const std::wstring& name) const override { return name != L"Loose"; }
    ProductRef CreateFromComponent(const std::wstring& type, const std::wstring& name) const override {
        auto made = std::make_shared<PricedProduct>(4.0f);
        made->components.push_back(type + L":" + name);
        return made;
    }
    bool AddComponent(const std::wstring& type, const std::wstring& name,
                      const ProductRef& product) const override {
        auto* priced = dynamic_cast<PricedProduct*>(product.get());
        if (!priced || name == L"Burnt")
            return false;
        priced->components.push_back(type + L":" + name);
        return true;
    }
    bool CombineProducts(const ProductRef& incoming, const ProductRef& onTray) const override {
        auto* in = dynamic_cast<PricedProduct*>(incoming.get());
        auto* there = dynamic_cast<PricedProduct*>(onTray.get());
        if (!in || !there)
            return false;
        for (const std::wstring& c : in->components)
            if (c != L"cream")
                return false;
        there->components.insert(there->components.end(), in->components.begin(), in->components.end());
        return true;
    }
};

// The heroine: every task is recorded and done at once on the equipment it names
// (create: the recipe; get: takes the tray's product into her hands; put: puts
// it down; getput: whichever fits). The losses posted arrive through Drain.
class InstantHeroine : public CommandHandler {
public:
    InstantHeroine() {
        CommandListener::Instance().Update(); // whatever earlier tests left queued
        CommandListener::Instance().RegisterCommand(L"mirel_command", this, L"");
        CommandListener::Instance().RegisterCommand(L"tutorial_notify", this, L"");
    }
    ~InstantHeroine() override { CommandListener::Instance().UnregisterHandler(this); }

    void HandleCommand(const std::wstring& name, const std::wstring& args) override {
        if (name == L"tutorial_notify") {
            notifications.push_back(args);
            return;
        }
        if (args.rfind(L"equipment,", 0) != 0) {
            losses.push_back(args);
            return;
        }
        tasks.push_back(args);
        std::vector<std::wstring> parts;
        size_t start = 0;
        for (size_t comma; (comma = args.find(L',', start)) != std::wstring::npos; start = comma + 1)
            parts.push_back(args.substr(start, comma - start));
        parts.push_back(args.substr(start));
        if (parts.size() != 7 || !find)
            return;
        const EquipmentRef at = find(std::stoi(parts[2]));
        if (!at)
            return;
        const std::wstring& action = parts[1];
        if (action == L"create") {
            at->SelectRecipe(parts[3]);
            return;
        }
        const int tray = static_cast<int>(std::wcstol(parts[3].c_str(), nullptr, 10));
        if ((action == L"get" || action == L"getput") && !carried && at->CanGiveProduct(tray)) {
            carried = at->GiveProduct(tray);
            return;
        }
        if ((action == L"put" || action == L"getput") && carried && at->AcceptProduct(carried, tray))
            carried.reset();
    }
    // Runs the posted commands.
    void Drain() { CommandListener::Instance().Update(); }

    std::function<EquipmentRef(int)> find;
    ProductRef carried;
    std::vector<std::wstring> tasks;
    std::vector<std::wstring> notifications;
    std::vector<std::wstring> losses;
};

// The number of 10 ms steps after which a float sum of 0.01 first reaches t.
inline int StepsToReach(float t) {
    float sum = 0;
    int steps = 0;
    while (sum < t) {
        sum += 0.01f;
        ++steps;
    }
    return steps;
}

// The factory with the real parts, and the pictures of the door and the flame, in
// a game session of the test's own.
class BakeryFixture : public ::testing::Test {
protected:
    BakeryFixture() : savedBuilders(TheEquipmentBuilders()) {
        InstallEquipmentParts();
        for (int i = 0; i < 5; ++i)
            images.images["DOOR" + std::to_string(i)] = MakeSolidSheet(1, 1, 40, 10 + i);
        images.images["FLAME"] = MakeSolidSheet(1, 4, 20, 20);
        FoodManager::Instance().AddDefinition(std::make_shared<Food>(L"Cookie"));
        host.descriptions[L"mixer"] = Description(L"mixer", L"mixer", 100, 2.0f, 6.0f);
        host.descriptions[L"oven"] = Description(L"oven", L"oven", 200, 10.0f, 20.0f);
        heroine.find = [this](int index) -> EquipmentRef {
            for (const EquipmentRef& e : live)
                if (e->GetIndex() == index)
                    return e;
            return nullptr;
        };
    }
    ~BakeryFixture() override { TheEquipmentBuilders() = savedBuilders; }

    // A live copy of the template an element describes, placed and numbered as
    // the equipment manager does.
    EquipmentRef Place(const std::string& xml, int x, int y) {
        TiXmlDocument document;
        const EquipmentRef made = CreateEquipmentFromXml(ParseElement(xml, document), true);
        if (!made)
            return nullptr;
        EquipmentRef copy = made->Clone();
        copy->SetPosition(x, y, true);
        copy->ResetButtons();
        copy->ResetForLevel();
        WorkSpot spot;
        spot.layer = 3;
        copy->SetWorkSpot(spot);
        live.push_back(copy);
        copy->SetIndex(static_cast<int>(live.size()));
        return copy;
    }

    EquipmentRef Mixer(const std::string& more = "") {
        return Place(R"(<Mixer productType="cake"><Food foodType="Cookie"/>
            <Images><Image id="PIC"/><ImageHL id="HL"/></Images>
            <EqButtons><EqButton id="1" foodDefinition="Sponge" x="0" y="-40"><LeftClickCommand>create</LeftClickCommand>
              <Images><ButtonImage id="BTN"/><HiliteImage id="BTN_HL"/></Images></EqButton>
            <EqButton id="2" foodDefinition="Chocolate" x="50" y="-40"><LeftClickCommand>create</LeftClickCommand>
              <Images><ButtonImage id="BTN"/><HiliteImage id="BTN_HL"/></Images></EqButton></EqButtons>
            <WorkingAnimation id="ANIM"/>
            <ProductTrays><ProductTray id="0" x="4" y="6" width="30" height="20" scale="0.5" mDefaultScale="1">
              <ProductOffset x="2" y="3"/><LeftClickCommand>getput</LeftClickCommand></ProductTray></ProductTrays>
            )" + more + "</Mixer>",
                     100, 200);
    }

    EquipmentRef Oven(const std::string& doorTime = "0.5", const std::string& timeToFlame = "2") {
        return Place(R"(<Oven productType="cake"><Food foodType="Cookie"/>
            <Images><Image id="PIC"/></Images>
            <EqButtons><EqButton id="1" foodDefinition="Bake" y="-40"><LeftClickCommand>create</LeftClickCommand>
              <Images><ButtonImage id="BTN"/><HiliteImage id="BTN_HL"/></Images></EqButton></EqButtons>
            <ProductTrays><ProductTray id="0" width="40" height="30"><LeftClickCommand>getput</LeftClickCommand>
              </ProductTray></ProductTrays>
            <Door x="0" y="5"><Images doorTime=")" +
                         doorTime + R"("><DOOR0/><DOOR1/><DOOR2/><DOOR3/><DOOR4/></Images>
              <Flame imageID="FLAME" x="3" y="4" timeToFlame=")" +
                         timeToFlame + R"("/></Door>
            </Oven>)",
                     300, 200);
    }

    static OvenDoor& DoorOf(const EquipmentRef& equipment) {
        return dynamic_cast<OvenDoor&>(*equipment->GetDoor());
    }
    static BakeryProductTray& TrayOf(const EquipmentRef& equipment, int index = 0) {
        return dynamic_cast<BakeryProductTray&>(*equipment->GetTray(index));
    }
    static void Tick(const EquipmentRef& equipment, int ticks = 1) {
        for (int i = 0; i < ticks; ++i)
            equipment->Update();
    }

    SessionTest::OwnSession session;
    EquipmentBuilders savedBuilders;
    EquipmentImages images;
    FakeHost host;
    CycleRules rules;
    SceneTest::RecordingSounds sounds;
    InstantHeroine heroine;
    std::vector<EquipmentRef> live;
};

} // namespace Kit::EquipmentTest
