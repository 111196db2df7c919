/*
 * Checks the sign that locks a customer and the tint that makes a bubble blink, both of which
 * follow an ActionTimer. A locker belongs to a customer and collects keys: the first one locks,
 * the release of the last one opens, and the timer's progress sets the size and alpha of the sign.
 * The blinker tests advance a countdown and a bubble tick by tick and read whether the bubble is
 * lit and in which colour.
 */
#include "BubbleTestSupport.h"
#include "Framework/Graphics/Graphics.h"
#include "Game/Customers/CustomerLocker.h"
#include "Game/Scene/ActionTimer.h"

#include <gtest/gtest.h>

using namespace Kit;
using namespace Kit::CustomerTest;

namespace {

std::shared_ptr<CustomerLocker> LockerFrom(const char* xml) {
    TiXmlDocument doc;
    ParseXmlDocument(xml, doc);
    auto locker = std::make_shared<CustomerLocker>();
    locker->LoadElement(doc.RootElement());
    return locker;
}

const char* kLockerXml = "<CustomerLocker><Animation imageID=\"LOCK\" x=\"4\" y=\"5\" animationTime=\"0.5\" "
                         "maxZoom=\"2\"/></CustomerLocker>";

} // namespace

TEST(CustomerLocker, KeysLockOnceAndTheLastReleaseOpens) {
    World world;
    CustomerRef customer = world.Waiting();
    customer->CreateLocker(LockerFrom(kLockerXml));
    // The keys go to the locker the customer holds, fetched back from it, because that is the one
    // the customer's own state depends on.
    auto locker = std::dynamic_pointer_cast<CustomerLocker>(customer->GetLocker());
    ASSERT_TRUE(locker);

    locker->AddKey(1);
    locker->AddKey(1); // held once
    locker->AddKey(2);
    EXPECT_EQ(locker->GetKeys().size(), 2u);
    EXPECT_TRUE(customer->IsLocked());
    EXPECT_TRUE(customer->IsLeaving()); // a locked customer takes nothing
    EXPECT_FALSE(customer->GiveMenu());

    locker->RemoveKey(7); // not held: nothing
    // Key 1 was added twice but is held once, so one removal takes it away and key 2 alone keeps
    // the lock.
    locker->RemoveKey(1);
    EXPECT_TRUE(customer->IsLocked());
    locker->RemoveKey(2);
    EXPECT_FALSE(customer->IsLocked());
    EXPECT_EQ(locker->GetTimer().GetDirection(), ActionTimer::Down);
}

TEST(CustomerLocker, KeysNeedAnOwner) {
    auto locker = LockerFrom(kLockerXml);
    // No customer has taken this locker, so the key has no effect, while Lock below does not ask
    // for an owner.
    locker->AddKey(1);
    EXPECT_FALSE(locker->IsLocked());
    locker->Lock(); // directly: it locks
    EXPECT_TRUE(locker->IsLocked());
}

TEST(CustomerLocker, ReadsItsFile) {
    auto locker = LockerFrom(kLockerXml);
    EXPECT_EQ(locker->GetImageId(), L"LOCK");
    EXPECT_EQ(locker->GetTimer().GetDuration(), 0.5f);
    EXPECT_EQ(locker->GetMaxZoom(), 2.0f);
    // Without "DoubleBubbleAnimationPos" a double bubble's sign stands at the same place.
    EXPECT_EQ(locker->GetDoubleBubblePosition().x, 4);
    EXPECT_EQ(locker->GetDoubleBubblePosition().y, 5);

    TiXmlDocument doc;
    // The first has the animation under a wrong root name, the second the right root without an
    // animation: either fault alone makes the load fail.
    for (const char* bad : {"<Locker><Animation/></Locker>", "<CustomerLocker/>"}) {
        ASSERT_TRUE(ParseXmlDocument(bad, doc));
        CustomerLocker refused;
        EXPECT_FALSE(refused.LoadElement(doc.RootElement())) << bad;
    }
    EXPECT_FALSE(CustomerLocker().LoadFile(L"no/such/locker.xml"));
}

TEST(CustomerLocker, GrowsAndFadesInAboutItsCentre) {
    World world;
    world.pictures.images["LOCK"] = SceneTest::MakeSolidSheet(1, 1, 10, 10);
    CustomerRef customer = world.Waiting();
    customer->CreateLocker(LockerFrom(kLockerXml));
    auto locker = std::dynamic_pointer_cast<CustomerLocker>(customer->GetLocker());
    locker->LoadImage();
    locker->AddKey(1);
    // The key has started the timer, and 25 updates of 0.01 make 0.25 of the 0.5 seconds, a
    // progress of 0.5. The zoom is then 0.5 x 2 = 1, so the picture keeps its 10 x 10 and starts 5
    // left of and above its centre (109, 210).
    for (int i = 0; i < 25; ++i)
        locker->Update();
    SceneTest::RecordingImage surface(300, 300);
    Graphics g(&surface);
    locker->DrawAt(&g, 100, 200);
    ASSERT_EQ(surface.calls.size(), 1u);
    // Half-way: zoom 1 of 2, alpha 127, centred on (4 + 5 + 100, 5 + 5 + 200).
    EXPECT_EQ(surface.calls[0].dest, Rect(104, 205, 10, 10));
    EXPECT_EQ(surface.calls[0].color.alpha, 127);
}

TEST(CustomerLocker, Progress) {
    struct Case {
        float time;
        float length;
        bool locked;
        float progress;
    };
    // Progress is time over length whether locked or not, as 0.5 of 0.5 gives 1 when unlocked. The
    // lock decides only where the length is 0 and there is nothing to divide by.
    const Case cases[] = {
        {0.25f, 0.5f, true, 0.5f},
        {0.5f, 0.5f, false, 1.0f},
        {0.0f, 0.0f, true, 1.0f},
        {0.0f, 0.0f, false, 0.0f}, // no animation time: full while locked
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomerLocker::Progress(c.time, c.length, c.locked), c.progress)
            << c.time << "/" << c.length << (c.locked ? " locked" : "");
}

TEST(UniqueDataBlinker, FlashesFasterTowardsTheEndOfTheCountdown) {
    World world;
    Bubble bubble = LoadedTemplate();
    ActionTimer countdown;
    countdown.SetDuration(4.0f);
    countdown.Start();
    bubble.StartBlink(&countdown, 3);
    EXPECT_EQ(bubble.GetBlinkArgument(), 3);

    // Count the changes of tint in the first and the last second.
    int changesEarly = 0, changesLate = 0;
    // Holds the state last seen, so a tick counts only when the tint flips. The 400 ticks cover
    // the 4 seconds; flips in ticks 100 to 299 are followed but not counted.
    bool lit = false;
    for (int tick = 0; tick < 400; ++tick) {
        countdown.Update();
        bubble.Update();
        if (bubble.GetBlinker().IsLit() == lit)
            continue;
        lit = !lit;
        if (tick < 100)
            ++changesEarly;
        else if (tick >= 300)
            ++changesLate;
    }
    EXPECT_GT(changesLate, changesEarly);
    bubble.StopBlink();
    EXPECT_EQ(bubble.GetBlinkArgument(), 0);
}

TEST(UniqueDataBlinker, EdgeCases) {
    World world;
    // A countdown of no length shows nothing: its time is its duration.
    {
        Bubble bubble = LoadedTemplate();
        ActionTimer countdown;
        countdown.Start();
        bubble.StartBlink(&countdown);
        bubble.Update();
        EXPECT_FALSE(bubble.GetBlinker().IsLit());
        EXPECT_EQ(bubble.GetColor(), Color(255, 255, 255, 255));
    }
    // dev of 0: never tinted.
    {
        Bubble bubble = LoadedTemplate();
        bubble.GetBlinker().dev = 0;
        ActionTimer countdown;
        countdown.SetDuration(2.0f);
        countdown.Start();
        bubble.StartBlink(&countdown);
        for (int i = 0; i < 50; ++i)
            bubble.Update();
        EXPECT_FALSE(bubble.GetBlinker().IsLit());
    }
    // Stopped while lit: it finishes the lit half, then stays white.
    {
        Bubble bubble = LoadedTemplate();
        ActionTimer countdown;
        countdown.SetDuration(10.0f);
        countdown.Start();
        bubble.StartBlink(&countdown);
        // A single tick of a running countdown is enough to light the bubble, so the blinking
        // begins with its lit half.
        countdown.Update();
        bubble.Update();
        ASSERT_TRUE(bubble.GetBlinker().IsLit());
        EXPECT_EQ(bubble.GetColor(), Color(200, 255, 255, 255));
        countdown.Stop();
        bubble.Update();
        EXPECT_TRUE(bubble.GetBlinker().IsLit());
        // The limit keeps a tint that never goes out from hanging the test; the check after the
        // loop then reports it. The further 200 updates show that no new flash begins.
        for (int i = 0; i < 200 && bubble.GetBlinker().IsLit(); ++i)
            bubble.Update();
        EXPECT_FALSE(bubble.GetBlinker().IsLit());
        for (int i = 0; i < 200; ++i)
            bubble.Update();
        EXPECT_FALSE(bubble.GetBlinker().IsLit());
        EXPECT_EQ(bubble.GetColor(), Color(255, 255, 255, 255));
    }
}
