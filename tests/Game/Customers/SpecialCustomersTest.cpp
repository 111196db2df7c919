#include "BehaviourHarness.h"
#include "Framework/Graphics/Graphics.h"
#include "Game/Customers/CustomerLocker.h"
#include "Game/Customers/CustomerSmoke.h"
#include "Game/Customers/Delirium.h"
#include "Game/Customers/Dude.h"
#include "Game/Customers/Freazer.h"
#include "Game/Customers/Ice.h"
#include "Game/Customers/MoneyGrabber.h"
#include "Game/Customers/Ninja.h"
#include "Game/Customers/OrderBehaviours.h"
#include "Game/Customers/UniqueDataRegistry.h"
#include "libCore/XmlHelpers.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace Kit;
using namespace Kit::CustomerTest;

namespace {

bool Posted(const std::vector<std::wstring>& commands, const std::wstring& start) {
    return std::any_of(commands.begin(), commands.end(),
                       [&start](const std::wstring& text) { return text.rfind(start, 0) == 0; });
}

std::wstring FrontItem(const Customer& customer) {
    const CustomerOrder order = customer.GetCurrentOrder();
    return order.empty() || !order.front() ? std::wstring() : order.front()->GetId();
}

// The customer's only order: the food.
void Order(Customer& customer, const wchar_t* food) {
    customer.ClearOrders();
    auto item = std::make_shared<Food>(food);
    item->SetPrice(2);
    customer.AddOrder(CustomerOrder{item});
}

void Lock(Customer& customer) {
    std::dynamic_pointer_cast<CustomerLocker>(customer.GetLocker())->Lock();
}

} // namespace

// --- Money grabber -------------------------------------------------------------------

// Both neighbours left their money: the grabber picks the left one (one seat
// lower), reaches over and takes it. The whole amount is cut before it is booked
// as a loss (8 + 4.75 books -12), the neighbour is removed unpaid, and the grabber
// has all its hearts.
TEST(MoneyGrabber, StealsTheLeftNeighboursMoney) {
    BehaviourShop shop;
    const CustomerRef left = shop.Arrive("", 0);
    const CustomerRef right = shop.Arrive("", 2);
    const CustomerRef grabber = shop.Arrive("<MoneyGrabber grabTimer=\"0.5\"/>", 1);
    grabber->SetHearts(2);
    right->SetState(CustomerState::Gone, false);
    right->LeaveMoney(3, 1);
    left->SetState(CustomerState::Gone, false);
    left->LeaveMoney(8, 4.75f);
    shop.Tick();
    const auto behaviour = grabber->FindUniqueData<MoneyGrabber>();
    EXPECT_EQ(behaviour->GetTarget(), left);
    EXPECT_TRUE(shop.Played("SOUND_ID_BLUEBUBBLE"));
    shop.TakeCommands();

    ASSERT_GT(shop.TicksUntil([&] { return !shop.Manager().HoldsCustomer(left.get()); }), 50);
    // The recorded command (its arguments without spaces).
    EXPECT_TRUE(Posted(shop.TakeCommands(), L"mirel_command(-12.000000,loose_money,"));
    EXPECT_TRUE(shop.Played("SOUND_ID_STEAL"));
    EXPECT_EQ(grabber->GetHearts(), 5);
    EXPECT_TRUE(shop.Manager().HoldsCustomer(right.get()));
}

// Money of a neighbour held by ice, a lock or smoke is not grabbed.
TEST(MoneyGrabber, LeavesNeighboursThatAreHeldAlone) {
    const std::vector<std::function<void(Customer&)>> holds = {
        [](Customer& c) { c.Freeze(); }, [](Customer& c) { Lock(c); }, [](Customer& c) { c.StartSmoke(); }};
    for (size_t hold = 0; hold < holds.size(); ++hold) {
        BehaviourShop shop;
        const CustomerRef neighbour = shop.Arrive("", 0);
        neighbour->SetState(CustomerState::Gone, false);
        neighbour->LeaveMoney(5, 1);
        holds[hold](*neighbour);
        const CustomerRef grabber = shop.Arrive("<MoneyGrabber grabTimer=\"0.2\"/>", 1);
        shop.Tick(100);
        EXPECT_FALSE(grabber->FindUniqueData<MoneyGrabber>()->GetTarget()) << "hold " << hold;
        EXPECT_FALSE(shop.Played("SOUND_ID_STEAL")) << "hold " << hold;
    }
}

// Money the player collects while the grabber waits is gone: no theft, the
// target dropped. An owner that is itself held does not move its timers.
TEST(MoneyGrabber, ComesTooLateForCollectedMoneyAndWaitsWhileHeld) {
    BehaviourShop shop;
    const CustomerRef neighbour = shop.Arrive("", 0);
    const CustomerRef grabber = shop.Arrive("<MoneyGrabber grabTimer=\"0.5\"/>", 1);
    const auto behaviour = grabber->FindUniqueData<MoneyGrabber>();
    neighbour->SetState(CustomerState::Gone, false);
    neighbour->LeaveMoney(5, 1);
    shop.Tick(10);
    ASSERT_EQ(behaviour->GetTarget(), neighbour);

    Lock(*grabber);
    const float held = behaviour->GetGrabTimer().GetTime();
    shop.Tick(30);
    EXPECT_FLOAT_EQ(behaviour->GetGrabTimer().GetTime(), held);
    std::dynamic_pointer_cast<CustomerLocker>(grabber->GetLocker())->Unlock();

    neighbour->CollectMoney();
    shop.TakeCommands();
    shop.Tick(150);
    EXPECT_FALSE(behaviour->GetTarget());
    EXPECT_FALSE(Posted(shop.TakeCommands(), L"mirel_command("));
    EXPECT_FALSE(shop.Played("SOUND_ID_STEAL"));
}

// --- Rush starter and order copier ---------------------------------------------------

// Without attributes the rush starts a second after the entry, counted in the
// customer's ticks; the starter strikes its pose on entering.
TEST(SRStarter, StartsTheRushASecondAfterItsEntry) {
    BehaviourShop shop;
    const CustomerRef starter = shop.Arrive("<SRStarter/>", 0);
    EXPECT_EQ(starter->GetState(), CustomerState::Special);
    int ticks = 1;
    while (ticks < 200 && !Posted(shop.TakeCommands(), L"start_rush"))
        shop.Tick(), ++ticks;
    EXPECT_GE(ticks, 100);
    EXPECT_LE(ticks, 102);
}

// menuRate 3 and actionTime 2: five seconds after the copier got its menu, the
// customers that have their menu and order on their own order what it orders;
// one without the menu, one that takes anything and one whose order is in the
// oven keep theirs; a second menu does not start it again.
TEST(CopyOrder, OthersOrderWhatTheCopierOrdersAfterItsDelay) {
    BehaviourShop shop(false, 5);
    const CustomerRef copier = shop.Arrive("<CopyOrder actionTime=\"2\"/>", 0);
    const CustomerRef reader = shop.Arrive("", 1);
    const CustomerRef waiting = shop.Arrive("", 2);
    const CustomerRef wild = shop.Arrive("", 3);
    const CustomerRef baking = shop.Arrive("", 4);
    Order(*copier, L"Cake");
    for (const CustomerRef& other : {reader, waiting, wild, baking})
        Order(*other, L"Pie");
    copier->GetProperties().menuRate = 3;
    reader->GiveMenu();
    wild->GiveMenu();
    wild->SetAcceptsAnyFood(true);
    baking->GiveMenu();
    baking->SetOrderInEquipment();
    ASSERT_TRUE(copier->GiveMenu());
    EXPECT_FALSE(copier->GiveMenu());

    shop.Tick(495);
    EXPECT_EQ(FrontItem(*reader), L"Pie");
    shop.Tick(10);
    EXPECT_EQ(FrontItem(*reader), L"Cake");
    EXPECT_NE(reader->GetCurrentOrder().front(), copier->GetCurrentOrder().front());
    EXPECT_EQ(FrontItem(*waiting), L"Pie");
    EXPECT_EQ(FrontItem(*wild), L"Pie");
    EXPECT_EQ(FrontItem(*baking), L"Pie");
    EXPECT_EQ(FrontItem(*copier), L"Cake");
    EXPECT_EQ(shop.CountPlayed("SOUND_ID_MATCHORDER"), 1);
}

// --- Dude ----------------------------------------------------------------------------

// The tip takes whole steps from minTips below maxTips; bounds less than one
// apart give minTips (no division by zero).
TEST(Dude, TipsWholeStepsBetweenItsBounds) {
    struct Case {
        const char* element;
        std::set<float> tips;
    };
    const Case cases[] = {
        {"<Dude minTips=\"2\" maxTips=\"5.9\"/>", {2, 3, 4}},
        {"<Dude/>", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"<Dude minTips=\"3\" maxTips=\"3.5\"/>", {3}},
        {"<Dude minTips=\"5\" maxTips=\"4.2\"/>", {5}},
    };
    RegisterUniqueDataKinds();
    for (const Case& test : cases) {
        TiXmlDocument document;
        ParseXmlDocument(test.element, document);
        const auto dude = std::dynamic_pointer_cast<Dude>(ReadUniqueData(*document.RootElement()));
        ASSERT_TRUE(dude);
        std::set<float> seen;
        for (int draw = 0; draw < 400; ++draw)
            seen.insert(dude->GetTip());
        EXPECT_EQ(seen, test.tips) << test.element;
    }
}

// Once entered the dude takes any food, shows the shop's delirium, keeps its
// hearts whatever happens and tips from its bounds; before it entered it is an
// ordinary customer.
TEST(Dude, TakesAnythingAndNeverLosesHearts) {
    BehaviourShop shop;
    auto before = std::make_shared<Customer>();
    before->SetUniqueDataList(shop.Arrive("<Dude minTips=\"7\" maxTips=\"8\"/>", 1)->GetUniqueDataList());
    EXPECT_FALSE(before->AcceptsAnyFood());

    const CustomerRef dude = shop.Arrive("<Dude minTips=\"7\" maxTips=\"8\"/>", 0);
    Order(*dude, L"Pie");
    EXPECT_TRUE(dude->AcceptsAnyFood());
    EXPECT_TRUE(dude->WantsFood(std::make_shared<Food>(L"Soup")));
    EXPECT_TRUE(dude->GetDelirium());
    dude->ChangeHearts(-3);
    dude->React(-2, L"Postman");
    EXPECT_EQ(dude->GetHearts(), 5);
    dude->SetHearts(3);
    dude->ChangeHearts(1);
    EXPECT_EQ(dude->GetHearts(), 4);
    EXPECT_FLOAT_EQ(dude->GetTip(), 7);
}

// --- Freezer -------------------------------------------------------------------------

// The freezer turns to its target (state 12 when it stands right of it, 11
// otherwise) the length of its shorter pose before its patience ends, and the
// target freezes when it ends; with neighbours on both seats the left one.
TEST(Freazer, ReachesAndFreezesOnTime) {
    struct Case {
        float patience, special, special2;
        int freezerSeat, targetSeat;
        int reachTicks, freezeTicks, pose;
    };
    const Case cases[] = {
        {5, 1.2f, 0.8f, 1, 0, 420, 500, CustomerState::Special2},
        {0.5f, 1, 1, 0, 1, 30, 50, CustomerState::Special},
        {1, 0.4f, 0.4f, 1, 0, 60, 100, CustomerState::Special2},
    };
    for (const Case& test : cases) {
        BehaviourShop shop(false, 4, test.special, test.special2);
        const CustomerRef target = shop.Arrive("", test.targetSeat);
        const CustomerRef other = shop.Arrive("", 2);
        const CustomerRef freezer =
            shop.Arrive("<Freazer patience=\"" + std::to_string(test.patience) + "\"/>", test.freezerSeat);
        EXPECT_EQ(freezer->FindUniqueData<Freazer>()->GetTarget(), target);
        const int reach = shop.TicksUntil([&] { return freezer->GetState() == test.pose; });
        EXPECT_NEAR(reach, test.reachTicks, 3) << test.patience;
        EXPECT_TRUE(shop.Played("SOUND_ID_FREEZE"));
        const int freeze = reach + shop.TicksUntil([&] { return target->IsFrozen(); });
        EXPECT_NEAR(freeze, test.freezeTicks, 3) << test.patience;
        EXPECT_FALSE(other->IsFrozen());
        EXPECT_TRUE(target->IsLocked());
    }
}

// A customer in smoke as the freezer enters: nobody freezes, and half a second
// later that customer's smoke ends and it has a heart more.
TEST(Freazer, ClearsSmokeInsteadOfFreezing) {
    BehaviourShop shop;
    const CustomerRef smoking = shop.Arrive("", 0);
    smoking->SetHearts(3);
    smoking->StartSmoke();
    const CustomerRef freezer = shop.Arrive("<Freazer patience=\"1\"/>", 1);
    EXPECT_TRUE(freezer->FindUniqueData<Freazer>()->IsDone());
    const int ticks = shop.TicksUntil([&] { return !smoking->IsSmoking(); });
    EXPECT_NEAR(ticks, 50, 3);
    EXPECT_EQ(smoking->GetHearts(), 4);
    EXPECT_FALSE(smoking->IsLocked());
    shop.Tick(200);
    EXPECT_FALSE(smoking->IsFrozen());
}

// --- Ice -----------------------------------------------------------------------------

// timeToFreazing 1, timeToUnfreeze 4: full after a second, when the stars come;
// then it fades out over four seconds, the customer frozen (and locked) until the
// end.
TEST(Ice, FreezesFullyThenMeltsSlowly) {
    BehaviourShop shop;
    const CustomerRef customer = shop.Arrive("", 0);
    customer->Freeze();
    const auto ice = std::dynamic_pointer_cast<Ice>(customer->GetIce());
    ASSERT_TRUE(ice);
    shop.Tick(50);
    EXPECT_NEAR(ice->GetAlpha(), 127, 3);
    EXPECT_FALSE(ice->AreStarsShown());
    shop.Tick(51);
    EXPECT_TRUE(ice->AreStarsShown());
    EXPECT_GE(ice->GetAlpha(), 250);
    EXPECT_TRUE(ice->GetStar(0)->IsAnimationPlaying());
    const int melt = shop.TicksUntil([&] { return !customer->IsFrozen(); });
    EXPECT_NEAR(melt, 400, 3);
    EXPECT_FALSE(ice->AreStarsShown());
    EXPECT_FALSE(customer->IsLocked());
}

// A freeze turned back at a quarter melts from that picture (alpha 63) in about
// a quarter second; one ended from full (a customer leaving angry) takes the
// whole melt time.
TEST(Ice, MeltsFromWhereItStandsOrFromFull) {
    BehaviourShop shop;
    const CustomerRef customer = shop.Arrive("", 0);
    const auto ice = std::dynamic_pointer_cast<Ice>(customer->GetIce());
    customer->Freeze();
    shop.Tick(25);
    customer->Unfreeze(true);
    EXPECT_NEAR(ice->GetAlpha(), 63, 2);
    EXPECT_NEAR(shop.TicksUntil([&] { return !customer->IsFrozen(); }), 25, 2);

    customer->Freeze();
    shop.Tick(10);
    customer->Unfreeze(false);
    EXPECT_EQ(ice->GetAlpha(), 255);
    EXPECT_NEAR(shop.TicksUntil([&] { return !customer->IsFrozen(); }), 400, 3);
}

// Each star keeps its own place: a star without a picture leaves its slot empty
// and the stars after it keep their offsets. A fade of no length draws nothing.
TEST(Ice, StarsKeepTheirSlotsAndAZeroFadeIsSafe) {
    SceneTest::MapSceneImages pictures;
    pictures.images["ICE"] = SceneTest::MakeSolidSheet(1, 1, 50, 70);
    pictures.images["STAR"] = SceneTest::MakeSolidSheet(4, 1, 8, 8);
    TiXmlDocument document;
    ParseXmlDocument(IceXml(0, 0,
                            "<Star imageID=\"STAR\" x=\"1\" y=\"2\" sequence=\"0,1\"/>"
                            "<Star imageID=\"NONE\" x=\"3\" y=\"4\" sequence=\"0,1\"/>"
                            "<Star imageID=\"STAR\" x=\"5\" y=\"6\" sequence=\"0,1\"/>"),
                     document);
    Ice ice;
    ASSERT_TRUE(ice.LoadElement(document.RootElement()));
    ice.LoadImages();
    ice.SetPosition(100, 200);
    ice.UpdatePosition();
    ASSERT_EQ(ice.GetStarSlotCount(), 3u);
    EXPECT_FALSE(ice.GetStar(1));
    EXPECT_EQ(ice.GetStar(2)->GetX(), 105);
    EXPECT_EQ(ice.GetStar(2)->GetY(), 206);
    ice.Freeze();
    EXPECT_EQ(ice.GetAlpha(), 0);
    SceneTest::RecordingImage surface(1024, 768);
    Graphics g(&surface);
    ice.Draw(&g);
    ice.Update();
    ice.Draw(&g);
    EXPECT_TRUE(surface.calls.empty());
}

// --- Smoke ---------------------------------------------------------------------------

// Steps 1, 0, 1, 1 over a two-second blink: each of the first three steps lasts
// two thirds of a second, the last is never reached and the cycle repeats.
// Without steps or a blink length there is no step to show.
TEST(CustomerSmoke, BlinksThroughItsSteps) {
    struct Case {
        std::string sequence;
        float blink;
        int ticks;
        int step;
    };
    const Case cases[] = {{"1,0,1,1", 2, 50, 0},  {"1,0,1,1", 2, 70, 1},  {"1,0,1,1", 2, 140, 2},
                          {"1,0,1,1", 2, 199, 2}, {"1,0,1,1", 2, 201, 0}, {"", 2, 30, -1},
                          {"1,0", 0, 1, -1}};
    for (const Case& test : cases) {
        TiXmlDocument document;
        ParseXmlDocument(SmokeXml(6, test.sequence, test.blink), document);
        CustomerSmoke smoke;
        ASSERT_TRUE(smoke.Load(document.RootElement()));
        smoke.Start();
        for (int tick = 0; tick < test.ticks; ++tick)
            smoke.Update();
        EXPECT_EQ(smoke.CurrentStep(), test.step) << test.sequence << " after " << test.ticks;
    }
}

TEST(CustomerSmoke, RefusesAnElementWithoutStepsOrPicture) {
    for (const char* xml :
         {"<Smoke><Image imageID=\"SMOKE\"/></Smoke>", "<Smoke><Sequence>1</Sequence></Smoke>"}) {
        TiXmlDocument document;
        ParseXmlDocument(xml, document);
        EXPECT_FALSE(CustomerSmoke().Load(document.RootElement())) << xml;
    }
}

// --- Ninja ---------------------------------------------------------------------------

// Between two waiting neighbours the ninja waits its patience, strikes its pose
// and, its action time later, the left neighbour goes up in smoke; six seconds
// on the smoke has cleared and the customer is back, unlocked.
TEST(Ninja, SmokesTheLeftNeighbour) {
    BehaviourShop shop;
    const CustomerRef left = shop.Arrive("", 0);
    const CustomerRef right = shop.Arrive("", 2);
    const CustomerRef ninja = shop.Arrive("<Ninja patience=\"1\" action=\"0.5\"/>", 1);
    EXPECT_EQ(ninja->FindUniqueData<Ninja>()->GetTarget(), left);
    const int ticks = shop.TicksUntil([&] { return left->IsSmoking(); });
    EXPECT_NEAR(ticks, 150, 3);
    EXPECT_TRUE(shop.Played("SOUND_ID_NINJASMOKE"));
    EXPECT_TRUE(left->IsLocked());
    EXPECT_FALSE(right->IsSmoking());
    EXPECT_NEAR(shop.TicksUntil([&] { return !left->IsSmoking(); }), 600, 3);
    EXPECT_FALSE(left->IsLocked());
}

// A ninja whose target has gone, or whose order was finished with a box, strikes
// nobody.
TEST(Ninja, StrikesNobodyWhenItsTargetWentOrItWasServed) {
    for (const bool served : {false, true}) {
        BehaviourShop shop;
        const CustomerRef neighbour = shop.Arrive("", 0);
        const CustomerRef ninja = shop.Arrive("<Ninja patience=\"1\" action=\"0.5\"/>", 1);
        shop.Tick(30);
        if (served)
            ninja->OnBoxServed();
        else
            shop.Manager().RemoveCustomer(neighbour.get());
        shop.Tick(300);
        EXPECT_FALSE(neighbour->IsSmoking()) << served;
        EXPECT_FALSE(ninja->FindUniqueData<Ninja>()->HasActed()) << served;
    }
}

// On entering the ninja thaws the first frozen customer only.
TEST(Ninja, ThawsTheFirstFrozenCustomerOnEntering) {
    BehaviourShop shop;
    const CustomerRef first = shop.Arrive("", 0);
    const CustomerRef second = shop.Arrive("", 3);
    first->Freeze();
    second->Freeze();
    shop.Tick(20);
    shop.Arrive("<Ninja patience=\"10\"/>", 1);
    EXPECT_NEAR(shop.TicksUntil([&] { return !first->IsFrozen(); }), 20, 3);
    EXPECT_TRUE(second->IsFrozen());
}

// --- Delirium ------------------------------------------------------------------------

// A dude's bubble shows the delirium's pictures in turn, every picture once per
// round in a new order, and only once the dude has its menu; a negative time per
// picture leaves it at 0: a new picture every tick.
TEST(Delirium, ShowsEachPictureOncePerRoundAfterTheMenu) {
    BehaviourShop shop;
    shop.files[L"Data/Resources/Customers/FPSDelirium.xml"] = DeliriumXml({"WILD1", "WILD2", "WILD3"}, -2);
    shop.Manager().LoadDudeDeliriumTemplate();
    const CustomerRef dude = shop.Arrive("<Dude/>", 0);
    const auto delirium = std::dynamic_pointer_cast<Delirium>(dude->GetDelirium());
    ASSERT_TRUE(delirium);
    EXPECT_FLOAT_EQ(delirium->GetTimer().GetDuration(), 0);
    const int first = delirium->GetCurrent();
    shop.Tick(50);
    EXPECT_EQ(delirium->GetCurrent(), first);

    dude->GiveMenu();
    // To the end of the round under way, then whole rounds of three ticks.
    while (!delirium->GetTurnsLeft().empty())
        shop.Tick();
    for (int round = 0; round < 4; ++round) {
        std::set<int> shown;
        for (int turn = 0; turn < 3; ++turn) {
            shop.Tick();
            shown.insert(delirium->GetCurrent());
        }
        EXPECT_EQ(shown, (std::set<int>{0, 1, 2})) << "round " << round;
    }
}
