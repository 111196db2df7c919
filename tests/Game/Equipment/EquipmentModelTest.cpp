/*
 * Tests equipment mostly as the factory builds it from short XML: picture slots, parts that move
 * along, customer indexes, trays and buttons on a tick, rush sparkles and shop pictures. The
 * fixture holds doubles for the images, the managers and the part makers, and Make wraps the XML
 * it is given in a Mixer. Setters and Update share the work: the broken picture, the offset of the
 * top images and the button scale change in Update, so the order of setter, tick and check matters
 * in these tests.
 */
#include "EquipmentTestSupport.h"

#include "Framework/Graphics/Graphics.h"
#include "Game/Equipment/EquipmentFactory.h"
#include "Game/Food/FoodManager.h"
#include "Particles/PsiBuilder.h"
#include "libCore/OwnSession.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace EquipmentTest;

// Particle templates by number, installed while it lives.
class Templates : public GameServices {
public:
    // Registers itself globally, and the destructor resets the global to null instead of restoring
    // an earlier object, so two of these must not overlap.
    Templates() { SetGameServices(this); }
    ~Templates() override { SetGameServices(nullptr); }
    bool ParticlesEnabled() const override { return true; }
    const Particles::ParticleSystem* GetParticleTemplate(int index) const override {
        return index == TPSEquipment::kRushParticleTemplate ? rush.get() : nullptr;
    }
    bool Is3DMode() const override { return false; }
    // Freed after the destructor body has run, so the global pointer is already cleared when the
    // template goes.
    std::unique_ptr<Particles::ParticleSystem> rush =
        Particles::Test::MakeEmitter(Particles::Test::QuietInfo());
};

class Model : public ::testing::Test {
protected:
    // Runs after the members are built, so session exists before the food that Make's XML refers
    // to is defined.
    void SetUp() override { FoodManager::Instance().AddDefinition(std::make_shared<Food>(L"Cookie")); }

    SessionTest::OwnSession session;

    // The parsed element belongs to document, a member, so it stays alive while the factory reads
    // it.
    EquipmentRef Make(const std::string& children, bool productMode = true) {
        return CreateEquipmentFromXml(
            ParseElement("<Mixer productType=\"cake\"><Food foodType=\"Cookie\"/>" + children + "</Mixer>",
                         document),
            productMode);
    }

    EquipmentImages images;
    FakeHost host;
    FakeBuilders builders;
    TiXmlDocument document;
};

TEST_F(Model, ABrokenEquipmentShowsItsBrokenPictureFromTheNextTick) {
    const EquipmentRef mixer =
        Make(R"(<Images><Image id="PIC"/><ImageHL id="HL"/><Animation id="ANIM" sequence="2,1"/>
                <ImageBroken id="BROKEN"/></Images>)");
    // Four pictures are given but five slots count: the missing red highlight keeps its place, so
    // the Working and BrokenPicture indexes still fit.
    ASSERT_EQ(mixer->GetAnimationCount(), 5);
    EXPECT_EQ(mixer->GetAnimationIndex(), Equipment::Picture);
    EXPECT_EQ(mixer->GetAnimationImage(Equipment::RedHighlight), nullptr); // an empty slot keeps the order
    EXPECT_EQ(mixer->GetAnimations()[Equipment::Working]->frames, (std::vector<int>{2, 1}));
    mixer->SetBroken(true);
    // SetBroken leaves the index alone; the next Update picks the slot, here and when the flag is
    // cleared again.
    EXPECT_EQ(mixer->GetAnimationIndex(), Equipment::Picture);
    mixer->Update();
    EXPECT_EQ(mixer->GetAnimationIndex(), Equipment::BrokenPicture);
    EXPECT_EQ(mixer->GetImage(), images.images["BROKEN"].get());
    mixer->SetBroken(false);
    mixer->Update();
    EXPECT_EQ(mixer->GetAnimationIndex(), Equipment::Picture);

    // With only a picture, the broken slot shows nothing.
    const EquipmentRef plain = Make(R"(<Images><Image id="PIC"/></Images>)");
    plain->SetBroken(true);
    plain->Update();
    // The surface records the calls made on it, so an empty list proves that nothing was drawn.
    SceneTest::RecordingImage surface(1024, 768);
    Graphics g(&surface);
    plain->Draw(&g);
    EXPECT_TRUE(surface.calls.empty());
}

TEST_F(Model, PartsMoveWithTheEquipment) {
    const EquipmentRef mixer = Make(R"(<Images><Image id="PIC" ox="5" oy="-6"/></Images>
        <TopImages><Image id="TOP"/></TopImages>
        <EqButtons><EqButton id="1" foodDefinition="Sponge" x="10" y="20"><Images><ButtonImage id="BTN"/>
          <HiliteImage id="BTN_HL"/></Images></EqButton></EqButtons>)");
    mixer->SetPosition(300, 200, true);
    // SetPosition places the top image at the bare position. The picture's offset (5, -6) comes in
    // with Update: 300 + 5 = 305 and 200 - 6 = 194.
    EXPECT_EQ(mixer->GetTopImages().front()->GetPosition(), Point(300, 200));
    mixer->Update();
    // The top images stand at the position plus the picture's offset.
    EXPECT_EQ(mixer->GetTopImages().front()->GetPosition(), Point(305, 194));
    // Sets x without the offset, so the top image lands on 50 rather than 55 and keeps y at 194.
    mixer->SetXF(50);
    EXPECT_EQ(mixer->GetTopImages().front()->GetPosition(), Point(50, 194));
    // Buttons follow when they are attached again.
    EXPECT_EQ(mixer->GetButtons().front()->GetPosition(), Point(10, 20));
    // Adds the button's own (10, 20) to the equipment's (50, 200), giving (60, 220); the picture's
    // offset has no part in it.
    mixer->ResetButtons();
    EXPECT_EQ(mixer->GetButtons().front()->GetPosition(), Point(60, 220));
}

TEST_F(Model, CustomerIndexesStaySortedWithoutDuplicates) {
    Equipment equipment(L"Fryer");
    equipment.SetCustomerIndexes({3, 1, 3});
    EXPECT_EQ(equipment.GetCustomerIndexes(), (std::vector<int>{1, 3}));
    // A second call merges with what is there: 2 is added, 1 is already known and 3 stays although
    // it is not in the new list.
    equipment.SetCustomerIndexes({2, 1});
    EXPECT_EQ(equipment.GetCustomerIndexes(), (std::vector<int>{1, 2, 3}));
}

TEST_F(Model, TheProductSideTicksOnlyInProductMode) {
    for (bool productMode : {true, false}) {
        Equipment equipment(L"Mixer");
        equipment.SetProductMode(productMode);
        // Kept in a local as well, so that the tick count can be read after the equipment has
        // updated its tray.
        auto tray = std::make_shared<FakeProductTray>(&equipment, 0);
        equipment.AddProductTray(tray);
        equipment.Update();
        EXPECT_EQ(tray->ticks, productMode ? 1 : 0);
    }
}

TEST_F(Model, ButtonsShrinkBackWhenTheWorkEnds) {
    const EquipmentRef mixer =
        Make(R"(<EqButtons><EqButton id="1" foodDefinition="Sponge"><Images><ButtonImage id="BTN"/>
                <HiliteImage id="BTN_HL"/></Images></EqButton></EqButtons><ProductTrays><ProductTray/></ProductTrays>)");
    // The cast holds because the fixture's builders make every product tray a FakeProductTray.
    auto tray = std::static_pointer_cast<FakeProductTray>(mixer->GetTray(0));
    const EqButtonRef button = mixer->GetButtons().front();
    button->SetScale(1.35f);
    tray->working = true;
    mixer->Update();
    EXPECT_FLOAT_EQ(button->GetScale(), 1.35f);
    // The tray drops its working flag inside its own Update, so the work ends during the
    // equipment's tick, and that same tick must bring the scale back to 1.
    tray->endsOnTick = true;
    mixer->Update();
    EXPECT_FLOAT_EQ(button->GetScale(), 1.0f);
}

TEST_F(Model, RushSparklesRunRoundTheSilhouetteOfTheTemplate) {
    // Declared first so that it is installed before the equipment is made and outlives the local
    // references to it.
    Templates templates;
    const EquipmentRef mixer = Make(R"(<Images><Image id="PIC"/></Images>)");
    // The host looks templates up by this id; the clone's path depends on finding one, as the end
    // of the test shows.
    host.templates[L"Mixer"] = mixer;
    const EquipmentRef live = mixer->Clone();
    live->SetPosition(400, 300, true);
    ASSERT_NE(live->GetRushParticles(), nullptr);
    // A clone has its own particles, so running them on one piece does not touch the other.
    EXPECT_NE(live->GetRushParticles(), mixer->GetRushParticles());
    live->SetActive(true);
    const Particles::PointList& path = live->GetRushParticles()->GetPath().Points();
    ASSERT_GE(path.size(), 3u);
    // The picture covers x 400 to 440 and y 300 to 330; the bounds allow 5 pixels more on each
    // side.
    for (const Point& p : path) {
        // Round the 40 x 30 picture at (400, 300).
        EXPECT_GE(p.x, 395);
        EXPECT_LE(p.x, 445);
        EXPECT_GE(p.y, 295);
        EXPECT_LE(p.y, 335);
    }
    EXPECT_TRUE(live->GetRushParticles()->IsOnPath());
    for (int tick = 0; tick < 20; ++tick)
        live->Update();
    EXPECT_GT(live->GetRushParticles()->GetAliveCount(), 0);
    // Switching off removes the living particles at once, without another tick.
    live->SetActive(false);
    EXPECT_EQ(live->GetRushParticles()->GetAliveCount(), 0);

    // Without a template the sparkles have no path and stay where they are.
    host.templates.clear();
    const EquipmentRef other = mixer->Clone();
    other->SetActive(true);
    EXPECT_TRUE(other->GetRushParticles()->GetPath().Points().empty());
}

TEST_F(Model, ShopPicturesAreMadeOnFirstUse) {
    const EquipmentRef mixer =
        Make(R"(<Images><ImageShop id="SHOP"/><ImageBrokenShop id="SHOP_BROKEN"/></Images>)");
    EXPECT_EQ(mixer->GetShopImage(false), images.images["SHOP"]);
    EXPECT_EQ(mixer->GetShopImage(true), images.images["SHOP_BROKEN"]);
    const ImageObjectRef shop = mixer->LoadShopImage(true);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetImage(), images.images["SHOP_BROKEN"].get());
    // The flag differs but the same object comes back: it is made once and then kept.
    EXPECT_EQ(mixer->LoadShopImage(false), shop);
    EXPECT_EQ(mixer->LoadShopExchangeImage(false), nullptr); // no exchange picture
    EXPECT_EQ(Make("")->LoadShopImage(false), nullptr);
}

} // namespace
} // namespace Kit
