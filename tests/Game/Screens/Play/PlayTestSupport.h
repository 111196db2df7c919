#pragma once
// The bakery screen under test: a town of three bakery days (Town of the day
// tests), the program around the screen (ScreenTest doubles), the real equipment
// manager's live list, a heroine that records her poses, and a bakery that
// records the commands it posts and runs instead of sending them.
#include "Game/Screens/Day/DayTestSupport.h"
#include "Game/Screens/ScreenTestSupport.h"

#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/ProductTray.h"
#include "Game/Screens/Play/Bakery.h"
#include "Game/Screens/Play/HeroinePose.h"
#include "libCore/OwnSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kit::PlayTest {

using ScreenTest::Narrow;

// A tray that holds what it is given.
class HoldingTray : public ProductTray {
public:
    HoldingTray(Equipment* owner, int index, const Rect& area) : ProductTray(index) {
        SetOwner(owner);
        SetRect(area);
    }
    std::shared_ptr<ProductTray> Clone() const override { return nullptr; }
    bool PutProduct(const ProductRef& p) override {
        product = p;
        return true;
    }
    ProductRef TakeProduct() override {
        ProductRef taken = product;
        product.reset();
        return taken;
    }
    void ClearProduct() override { product.reset(); }
    const ProductRef& GetProductRef() const override { return product; }
    ProductRef CopyProduct() const override { return product; }
    bool IsWorking() const override { return false; }
    void StartWork(const std::wstring&, const std::wstring&, int) override {}
    void CompleteWork() override {}
    void FinishSoon() override {}
    void SetMakeTime(float) override {}
    bool Click(int, int, int) override { return false; }
    bool HoverTest(int, int) override { return false; }
    void Update() override {}
    void Draw(Graphics*) override {}

    ProductRef product;
};

class PricedProduct : public Product {
public:
    explicit PricedProduct(float value) { price = value; }
};

// The heroine: her particle switch and poses, and what she carries.
class FakeHeroine : public ScreenCharacter, public HeroinePose {
public:
    std::shared_ptr<ImageObject> Object() override { return object; }
    void SetIdleAnimations(bool) override {}
    void SetStartSpot(unsigned char) override {}
    void BuildWalkGraph(const std::deque<Point>&, const std::vector<std::vector<int>>&) override {}
    void ShowParticle(bool on) override { log.push_back(on ? "particle on" : "particle off"); }
    void SetShoesLevel(int) override {}
    void ClearShoes() override {}
    void LoadShoes() override {}
    void SetInShop(bool) override {}
    void StopAnimation() override { log.push_back("stop"); }
    void HoldAnimation(int index) override { log.push_back("hold " + std::to_string(index)); }
    void PlayAnimationOnce(int index) override { log.push_back("play once " + std::to_string(index)); }
    ProductRef TakeCarriedItem() override {
        ProductRef taken = carried;
        carried.reset();
        return taken;
    }
    Rect GetBounds() const override { return Rect(100, 200, 40, 80); }

    std::shared_ptr<ImageObject> object = std::make_shared<ImageObject>();
    ProductRef carried;
    std::vector<std::string> log;
};

// The bakery with its commands recorded: posted ones as "post:", executed ones as
// "run:"; sounds as "sound:".
class RecordingBakery : public Bakery {
public:
    explicit RecordingBakery(DayServices services) : Bakery(std::move(services)) {}
    void PostCommand(const std::wstring& command) override { log.push_back("post:" + Narrow(command)); }
    void ExecuteCommand(const std::wstring& command) override { log.push_back("run:" + Narrow(command)); }
    void PlaySound(const std::wstring& alias) override { log.push_back("sound:" + Narrow(alias)); }
    bool Has(const std::string& line) const {
        for (const std::string& entry : log)
            if (entry == line)
                return true;
        return false;
    }
    int Count(const std::string& prefix) const {
        int count = 0;
        for (const std::string& entry : log)
            count += entry.compare(0, prefix.size(), prefix) == 0;
        return count;
    }
    std::vector<std::string> log;
};

class BakeryFixture : public ::testing::Test {
protected:
    void TearDown() override { bakery.reset(); }

    // The bakery of three days; `dayXml(day)` gives each day's children.
    void MakeTown(const std::function<std::string(int)>& dayChildren = nullptr) {
        town.AddLocation("Bakery", 0, 3);
        for (int day = 1; day <= 3; ++day)
            town.WriteDay("Bakery", day,
                          "<Sublevel id=\"" + std::to_string(day) + "\" name=\"D" + std::to_string(day) +
                              "\" time=\"60\" goal=\"100\" supergoal=\"150\">" +
                              (dayChildren ? dayChildren(day) : std::string()) + "</Sublevel>");
    }

    // The bakery as it loads day `day` (without its folder files).
    RecordingBakery& Load(int day = 1, std::vector<std::wstring> arguments = {L"Bakery"}) {
        if (town.definitions.empty())
            MakeTown();
        town.Load(0, day);
        bakery = std::make_unique<RecordingBakery>(town.Services());
        bakery->arguments = std::move(arguments);
        bakery->ReadArguments();
        bakery->Day().LoadLevelSettings();
        return *bakery;
    }

    // An equipment in the live list with one tray holding a product of the price
    // (none for 0).
    EquipmentRef AddEquipment(const std::wstring& id, const std::wstring& group, float price = 0,
                              const Rect& at = Rect(300, 200, 80, 60)) {
        auto equipment = std::make_shared<Equipment>(id);
        equipment->SetName(group);
        equipment->SetPosition(at.x, at.y, false);
        auto tray = std::make_shared<HoldingTray>(equipment.get(), 0, Rect(10, 20, 30, 10));
        if (price != 0)
            tray->product = std::make_shared<PricedProduct>(price);
        equipment->AddProductTray(tray);
        EquipmentManager::Instance().AddTemplate(equipment);
        EquipmentManager::Instance().AddEquipment(equipment);
        return equipment;
    }

    SessionTest::OwnSession session;
    ScreenTest::TestEnvironment environment;
    ScreenTest::TestSounds sounds;
    DayTest::Town town{"bakery"};
    std::unique_ptr<RecordingBakery> bakery;
};

} // namespace Kit::PlayTest
