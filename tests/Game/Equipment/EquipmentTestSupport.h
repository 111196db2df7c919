#pragma once

// Doubles for the equipment tests: pictures by id, the managers around the
// equipment, product trays, food trays and doors that record what the equipment
// asks of them, the makers installed while a test runs, and the reports and
// heroine tasks collected.

#include "Game/Equipment/EqDoor.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/EquipmentInfo.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Equipment/FoodTray.h"
#include "Game/Equipment/ProductTray.h"
#include "Game/Scene/SceneTestSupport.h"
#include "libCore/CommandListener.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit::EquipmentTest {

using SceneTest::MakeSolidSheet;

// 40 x 30 pictures; "BAR4" a status-bar strip of 4 rows, "BAR0" one without rows;
// "HOLED" a 20 x 20 button whose left half is clear.
class EquipmentImages : public SceneTest::MapSceneImages {
public:
    EquipmentImages() {
        for (const char* id :
             {"PIC", "HL", "RED", "WORK", "BROKEN", "TOP", "SHOP", "SHOP_BROKEN", "BTN", "BTN_HL"})
            images[id] = MakeSolidSheet(1, 1, 40, 30);
        images["ANIM"] = MakeSolidSheet(1, 4, 40, 30);
        images["BAR4"] = MakeSolidSheet(1, 4, 60, 8);
        images["BAR0"] = MakeSolidSheet(1, 1, 60, 8);
        images["BAR0"]->celRows = 0;
        images["HOLED"] =
            SceneTest::MakeSheet(1, 1, 20, 20, [](int x, int) { return x < 10 ? 0u : 0xffffffffu; });
    }
};

// The managers: tutorial answers, descriptions, templates and the cursor.
class FakeHost : public EquipmentHost {
public:
    FakeHost() { SetEquipmentHost(this); }
    ~FakeHost() override { SetEquipmentHost(nullptr); }
    bool CheckTutorialEvent(const std::wstring& event) override {
        events.push_back(event);
        return allowEvents;
    }
    const EquipmentInfo* FindDescription(const std::wstring& lowerId) const override {
        const auto it = descriptions.find(lowerId);
        return it == descriptions.end() ? nullptr : it->second.get();
    }
    std::shared_ptr<Equipment> CloneTemplate(const std::wstring& id) override {
        const auto it = templates.find(id);
        return it == templates.end() ? nullptr : it->second->Clone();
    }
    void SetCursor(int number) override { cursors.push_back(number); }
    bool IsTutorialRunning() const override { return tutorialRunning; }
    bool IsBakeryScreenActive() const override { return bakeryScreen; }
    bool HoldsItem() const override { return holdingItem; }
    void DropHeldItem() override { holdingItem = false; }

    bool tutorialRunning = false;
    bool bakeryScreen = false;
    bool holdingItem = false;
    bool allowEvents = true;
    std::vector<std::wstring> events;
    EquipmentInfoTable descriptions;
    std::map<std::wstring, EquipmentRef> templates;
    std::vector<int> cursors;
};

// A composed product of a type with components of types.
class TypedProduct : public Product {
public:
    TypedProduct(std::wstring type, std::vector<std::wstring> components)
        : type(std::move(type)), components(std::move(components)) {}
    std::wstring type;
    std::vector<std::wstring> components;
};

// Product rules over TypedProduct; the recipes it knows and its answer to adding.
class FakeRules : public ProductRules {
public:
    FakeRules() { SetProductRules(this); }
    ~FakeRules() override { SetProductRules(nullptr); }
    std::wstring ConfigurationType(const Product& product) const override {
        const auto* typed = dynamic_cast<const TypedProduct*>(&product);
        return typed ? typed->type : std::wstring();
    }
    std::vector<std::wstring> ComponentTypes(const Product& product) const override {
        const auto* typed = dynamic_cast<const TypedProduct*>(&product);
        return typed ? typed->components : std::vector<std::wstring>();
    }
    ProductRef ProductForRecipe(const std::wstring& recipe) const override {
        return recipe == L"Unknown" ? nullptr
                                    : std::make_shared<TypedProduct>(L"cake", std::vector<std::wstring>{});
    }
    bool CanAddComponent(const std::wstring& type, const std::wstring& recipe,
                         const ProductRef& product) const override {
        asked.push_back(type + L"/" + recipe + (product ? L"/product" : L"/none"));
        return allowAdding;
    }
    bool allowAdding = true;
    mutable std::vector<std::wstring> asked;
};

// A product tray that holds what it is given and records what it is told.
class FakeProductTray : public ProductTray {
public:
    explicit FakeProductTray(Equipment* owner) : ProductTray(owner) {}
    FakeProductTray(Equipment* owner, int index) : ProductTray(index) { SetOwner(owner); }
    FakeProductTray(const FakeProductTray& other) : ProductTray(0) {
        CopyFrom(other);
        working = other.working;
        makeTime = other.makeTime;
    }
    std::shared_ptr<ProductTray> Clone() const override { return std::make_shared<FakeProductTray>(*this); }
    bool PutProduct(const ProductRef& p) override {
        if (refusePut)
            return false;
        log.push_back("put");
        product = p;
        return true;
    }
    ProductRef TakeProduct() override {
        log.push_back("take");
        ProductRef taken = product;
        product.reset();
        return taken;
    }
    void ClearProduct() override { product.reset(); }
    const ProductRef& GetProductRef() const override { return product; }
    ProductRef CopyProduct() const override {
        return product ? std::make_shared<Product>(*product) : nullptr;
    }
    bool IsWorking() const override { return working; }
    void StartWork(const std::wstring& type, const std::wstring& name, int animation) override {
        working = true;
        log.push_back("start " + Narrow(type) + " " + Narrow(name) + " " + std::to_string(animation));
    }
    void CompleteWork() override { log.push_back("complete"); }
    void FinishSoon() override { log.push_back("finish soon"); }
    void SetMakeTime(float seconds) override { makeTime = seconds; }
    bool Click(int, int, int) override { return false; }
    bool HoverTest(int, int) override { return false; }
    void Update() override {
        ++ticks;
        if (endsOnTick)
            working = false;
    }
    void Draw(Graphics*) override { log.push_back("draw"); }

    static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    ProductRef product;
    bool working = false;
    bool refusePut = false;
    float makeTime = -1;
    bool endsOnTick = false; // the cycle ends on the next tick
    int ticks = 0;
    std::vector<std::string> log;
};

// A food tray that holds a flag for food.
class FakeFoodTray : public FoodTray {
public:
    explicit FakeFoodTray(Equipment* owner) : FoodTray(owner) {}
    FakeFoodTray(const FakeFoodTray& other) : FoodTray(0) {
        CopyFrom(other);
        food = other.food;
    }
    std::shared_ptr<FoodTray> Clone() const override { return std::make_shared<FakeFoodTray>(*this); }
    bool IsUnderEquipment() const override { return false; }
    bool HasFood() const override { return food; }
    bool IsCooking() const override { return false; }
    void ClearFood() override { food = false; }
    void Update() override {}
    void Draw(Graphics*) override {}
    bool food = false;
};

// A door that is open or closed as set, and records what it is told.
class FakeDoor : public EqDoor {
public:
    explicit FakeDoor(bool flowermate = false) : flowermate(flowermate) {}
    std::shared_ptr<EqDoor> Clone() const override {
        auto copy = std::make_shared<FakeDoor>(flowermate);
        copy->closed = closed;
        return copy;
    }
    bool LoadFromEquipment(const TiXmlElement* element) override {
        return element && element->FirstChildElement(flowermate ? "FlowermateDoor" : "Door");
    }
    void AttachTo(TPSEquipment* equipment) override { owner = equipment; }
    void ResolveImages() override { log.push_back("resolve"); }
    void Update() override {}
    void Draw(Graphics*) override {}
    void StartWork() override { log.push_back("start"); }
    void Close() override { log.push_back("close"); }
    bool IsClosed() const override { return closed; }
    void FinishWork() override { log.push_back("finish"); }
    bool IsFlowermateDoor() const override { return flowermate; }
    bool CloseAndReschedule() override {
        log.push_back("reschedule");
        return reschedules;
    }

    bool flowermate = false;
    bool closed = false;
    bool reschedules = true;
    TPSEquipment* owner = nullptr;
    std::vector<std::string> log;
};

// Installs makers of the doubles while it lives (and a plain kind for Trash).
class FakeBuilders {
public:
    FakeBuilders() : saved(TheEquipmentBuilders()) {
        EquipmentBuilders& b = TheEquipmentBuilders();
        b.productTray = [](Equipment* owner) { return std::make_shared<FakeProductTray>(owner); };
        b.foodTray = [](Equipment* owner) { return std::make_shared<FakeFoodTray>(owner); };
        b.door = [](TPSEquipment*) { return std::make_shared<FakeDoor>(false); };
        b.flowermateDoor = [](TPSEquipment*) { return std::make_shared<FakeDoor>(true); };
    }
    ~FakeBuilders() { TheEquipmentBuilders() = saved; }

private:
    EquipmentBuilders saved;
};

// The equipment reports made while it lives.
class Reports {
public:
    Reports() {
        SetEquipmentProblemSink([this](const std::wstring& report) { lines.push_back(report); });
    }
    ~Reports() { SetEquipmentProblemSink(nullptr); }
    // Whether some report holds the text.
    bool Has(const std::wstring& text) const {
        for (const std::wstring& line : lines)
            if (line.find(text) != std::wstring::npos)
                return true;
        return false;
    }
    std::vector<std::wstring> lines;
};

// The heroine's tasks executed while it lives, as their argument texts.
class HeroineTasks : public CommandHandler {
public:
    HeroineTasks() { CommandListener::Instance().RegisterCommand(L"mirel_command", this, L""); }
    ~HeroineTasks() override { CommandListener::Instance().UnregisterHandler(this); }
    void HandleCommand(const std::wstring&, const std::wstring& arguments) override {
        tasks.push_back(arguments);
    }
    std::vector<std::wstring> tasks;
};

// The first element of a parsed text (the document is kept by the caller).
inline const TiXmlElement* ParseElement(const std::string& text, TiXmlDocument& document) {
    return ParseXmlDocument(text, document) ? document.RootElement() : nullptr;
}

// A description of an id.
inline EquipmentInfoRef Description(const std::wstring& id, const std::wstring& group, int price, float work,
                                    float broken) {
    auto info = std::make_shared<EquipmentInfo>();
    info->id = id;
    info->group = group;
    info->price = info->sellPrice = info->repair = info->sellBroken = price;
    info->timeToWork = work;
    info->timeToWorkBroken = broken;
    return info;
}

} // namespace Kit::EquipmentTest
