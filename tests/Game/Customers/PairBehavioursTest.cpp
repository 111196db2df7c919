// The behaviours that tie a customer to something else in the shop: the twiners
// who come together as a couple, and the television fan.
#include "BehaviourHarness.h"
#include "Game/Customers/Lena.h"
#include "Game/Customers/Twiner.h"
#include "Game/Customers/UniqueDataRegistry.h"
#include "libCore/XmlHelpers.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Kit;
using namespace Kit::CustomerTest;

namespace {

const char* kGrannyTwiner = "<Twiner linkWith=\"Postman\" waitTime=\"0.5\"/>";
// The one that joins gives its hearts.
const char* kPostmanTwiner = "<Twiner linkWith=\"GRANNY\" waitTime=\"0.5\" hearts=\"2\"/>";

} // namespace

// The first twiner finds nobody and does not wait; the second pairs both on
// entering and waits (its clicks refused); then it becomes the first one's child:
// the first cheers with two more hearts, the cupid sound plays, and the second's
// seat is emptied while the seats keep their places.
TEST(Twiner, TheSecondJoinsTheFirstAsItsChild) {
    BehaviourShop shop;
    const CustomerRef granny = shop.Arrive(kGrannyTwiner, 0);
    EXPECT_FALSE(granny->FindUniqueData<Twiner>()->GetLinkTimer().IsRunning());
    granny->SetHearts(2);
    const CustomerRef postman = shop.Arrive(kPostmanTwiner, 2, "Postman");
    const auto twiner = postman->FindUniqueData<Twiner>();
    EXPECT_EQ(twiner->GetPartner(), granny);
    EXPECT_TRUE(twiner->GetLinkTimer().IsRunning());
    EXPECT_FALSE(twiner->OnClick());
    const size_t seats = shop.Manager().GetCustomers().size();
    EXPECT_EQ(shop.Manager().GetCustomerCount(), 2u);

    EXPECT_NEAR(shop.TicksUntil([&] { return granny->GetChild() == postman; }), 50, 2);
    EXPECT_EQ(postman->GetParent(), granny);
    EXPECT_EQ(granny->GetHearts(), 4);
    EXPECT_EQ(granny->GetState(), CustomerState::Special);
    EXPECT_TRUE(shop.Played("SOUND_ID_CUPID_LINK"));
    EXPECT_FALSE(postman->GetBubble());
    shop.Tick();
    EXPECT_EQ(shop.Manager().GetCustomers().size(), seats);
    EXPECT_EQ(shop.Manager().GetCustomerCount(), 1u);
    EXPECT_EQ(shop.Manager().GetCustomerAt(0), granny);
    EXPECT_FALSE(shop.Manager().GetCustomerAt(2));
    EXPECT_TRUE(shop.Manager().HoldsCustomer(postman.get()));
}

// In the bakery's queue the pair comes together the same way and its parent shows
// the double bubble.
TEST(Twiner, PairsInTheQueueWithTheDoubleBubble) {
    BehaviourShop shop(true);
    const CustomerRef granny = shop.Arrive(kGrannyTwiner);
    const CustomerRef postman = shop.Arrive(kPostmanTwiner, -1, "Postman");
    const CustomerBubbleRef single = granny->GetBubble();
    ASSERT_GT(shop.TicksUntil([&] { return granny->GetChild() == postman; }), 0);
    EXPECT_NE(granny->GetBubble(), single);
    shop.Tick();
    EXPECT_EQ(shop.Manager().GetCustomerCount(), 1u);
}

// While either of the pair is frozen when the wait ends, the wait starts again;
// a partner that has gone leaves the twiner on its own, clickable again.
TEST(Twiner, WaitsAgainWhileHeldAndStaysAloneWhenItsPartnerWent) {
    BehaviourShop shop;
    const CustomerRef granny = shop.Arrive(kGrannyTwiner, 0);
    const CustomerRef postman = shop.Arrive(kPostmanTwiner, 2, "Postman");
    const auto twiner = postman->FindUniqueData<Twiner>();
    granny->Freeze();
    shop.Tick(60);
    EXPECT_FALSE(granny->GetChild());
    EXPECT_TRUE(twiner->GetLinkTimer().IsRunning());
    shop.Manager().RemoveCustomer(granny.get());
    shop.Tick(60);
    EXPECT_FALSE(twiner->GetLinkTimer().IsRunning());
    EXPECT_FALSE(postman->GetParent());
    EXPECT_TRUE(twiner->OnClick());
}

// A twiner without "linkWith" and a fan without "favoriteChanelID" are refused.
TEST(Twiner, ElementsWithoutTheirRequiredAttributeAreRefused) {
    RegisterUniqueDataKinds();
    for (const char* xml : {"<Twiner waitTime=\"1\"/>", "<Lena/>"}) {
        TiXmlDocument document;
        ParseXmlDocument(xml, document);
        EXPECT_FALSE(ReadUniqueData(*document.RootElement())) << xml;
    }
}

// --- The television fan --------------------------------------------------------------

namespace {

class FakeTelevision : public FanTelevision {
public:
    void AddWatcher(const std::shared_ptr<Lena>& fan) override { fans.push_back(fan); }
    void RemoveWatcher(const Lena* fan) override {
        const auto found = std::find_if(fans.begin(), fans.end(), [fan](const std::weak_ptr<Lena>& entry) {
            return entry.lock().get() == fan;
        });
        if (found != fans.end())
            fans.erase(found);
    }
    std::vector<std::weak_ptr<Lena>> fans;
};

} // namespace

// The fan registers with the shop's television when she enters, with her own
// preference for a channel, and goes off its list when she leaves. A shop without
// a television lets her enter all the same.
TEST(Lena, WatchesTheShopsTelevisionWhileSheIsThere) {
    BehaviourShop shop;
    shop.Arrive("<Lena favoriteChanelID=\"7\"/>", 0);
    FakeTelevision tv;
    SetFanTelevisionFinder([&tv] { return &tv; });
    const CustomerRef fan = shop.Arrive("<Lena favoriteChanelID=\"7\"/>", 1);
    ASSERT_EQ(tv.fans.size(), 1u);
    const auto lena = fan->FindUniqueData<Lena>();
    EXPECT_EQ(tv.fans.front().lock(), lena);
    EXPECT_EQ(lena->GetFavoriteChannel(), fan->GetProperties().tvPreference);
    fan->LeaveAngry();
    fan->Deactivate();
    EXPECT_TRUE(tv.fans.empty());
    SetFanTelevisionFinder(nullptr);
}
