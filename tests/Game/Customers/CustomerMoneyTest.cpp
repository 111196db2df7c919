/*
 * Checks the money a customer leaves or costs the shop, by comparing the command, sound and
 * removal logs of a fake world with exact expected texts. A served customer leaves a price and a
 * tip; a click books them through TakeMoney, while CollectMoney hands them back as values, and
 * whichever comes first empties the money for the other. An angry exit posts a loss instead. The
 * logs are shared by everything that happens in one world, and Take empties the command log, so
 * each case builds its own world. The last tests drive Money alone: its picture and its highlight.
 */
#include "BubbleTestSupport.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Money.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Kit;
using namespace Kit::CustomerTest;

namespace {

struct MoneyWorld : World {
    MoneyWorld() { AddBubblePictures(pictures); }
    // A served customer at (0, 0), 10 x 20 (its money point, the middle of its bottom edge, (5, 20)), that
    // has left its money: `price` delivered, `hearts` kept at `tip` each.
    CustomerRef Paying(float price, int hearts, float tip) {
        // The second argument is the heart rate in seconds per heart; 100 is long enough that no
        // heart is lost to waiting during a test.
        CustomerRef customer = Waiting(hearts, 100);
        customer->GetProperties().tip = tip;
        customer->SetPosition(0, 0, true);
        customer->AddToOrderPrice(price);
        // The tip passed on is already multiplied out: 3 hearts at 2.5 give 7.5.
        customer->LeaveMoney(customer->GetOrderPrice(), customer->GetTip());
        // Drops what the setup itself posted and played, so that later checks see just the effects
        // of taking the money.
        commands.Take();
        sounds.log.clear();
        return customer;
    }
};

// Counts whole lines equal to the text; a line that merely contains it does not count.
int Count(const std::vector<std::wstring>& log, const std::wstring& text) {
    return static_cast<int>(std::count(log.begin(), log.end(), text));
}

} // namespace

TEST(CustomerMoney, TheMoneyBooksThePricePlusTheTipsOfTheHeartsKept) {
    struct Case {
        float price;
        int hearts;
        float tip;
        float dailyPrice; // 0: no daily special
        const wchar_t* booked;
    };
    const Case cases[] = {
        {40, 3, 2.5f, 0, L"mirel_command(40,earn_money_plus_tips,2,21,7.5)"},
        {12, 0, 2.5f, 0, L"mirel_command(12,earn_money_plus_tips,2,21,0)"},
        {0, 5, 1, 0, L"mirel_command(0,earn_money_plus_tips,2,21,5)"},
        {12.25f, 5, 0.5f, 0, L"mirel_command(12.25,earn_money_plus_tips,2,21,2.5)"},
        // A daily special pays the day's price, without tips.
        {40, 3, 2.5f, 30, L"mirel_command(30.000000,earn_money,2,21)"},
    };
    for (const Case& c : cases) {
        MoneyWorld world;
        // The price doubles as the switch, so this table cannot express a daily special that costs
        // 0.
        world.host.dailySpecial = c.dailyPrice > 0;
        world.host.dailyOrderPrice = c.dailyPrice;
        CustomerRef customer = world.Paying(c.price, c.hearts, c.tip);
        ASSERT_TRUE(customer->GetMoney());
        // The money keeps the ordinary price even on a daily special: in the last case it holds 40
        // and 7.5, and the day's 30 replaces them when it is taken.
        EXPECT_EQ(customer->GetMoney()->GetAmount(), c.price);
        EXPECT_EQ(customer->GetMoney()->GetTip(), static_cast<float>(c.hearts) * c.tip);

        customer->TakeMoney();
        const std::vector<std::wstring> log = world.commands.Take();
        EXPECT_EQ(Count(log, c.booked), 1) << NarrowString(c.booked);
        EXPECT_EQ(Count(log, L"served_plus(ACTION_MONEY_TAKEN)"), 1);
        EXPECT_EQ(Count(log, L"tutorial_notify(customer_click_money)"), 1);
        EXPECT_EQ(world.sounds.log, std::vector<std::string>{"play:SOUND_CASH"});
        // The host is told of the removal once; the test's own reference keeps the customer alive
        // for the check below.
        EXPECT_EQ(world.host.removed, std::vector<Customer*>{customer.get()});
        EXPECT_FALSE(customer->GetMoney());
    }
}

TEST(CustomerMoney, MoneyIsBookedOnce) {
    // Two clicks (or a click queued behind another).
    {
        MoneyWorld world;
        CustomerRef customer = world.Paying(20, 2, 1);
        EXPECT_TRUE(customer->MoneyMouseDown(1, 1, 1, 1));
        EXPECT_FALSE(customer->MoneyMouseDown(1, 1, 1, 1));
        customer->TakeMoney();
        // The log covers both presses and the direct call, so a count of 1 means the three
        // together booked 20 plus a tip of 2 x 1 once.
        const std::vector<std::wstring> log = world.commands.Take();
        EXPECT_EQ(Count(log, L"mirel_command(20,earn_money_plus_tips,2,21,2)"), 1);
        EXPECT_EQ(Count(log, L"served_plus(ACTION_MONEY_TAKEN)"), 1);
        EXPECT_EQ(world.host.removed.size(), 1u);
        EXPECT_EQ(customer->CollectMoney().price, 0.0f); // nothing left for the heroine
    }
    // Two tasks of the heroine.
    {
        MoneyWorld world;
        CustomerRef customer = world.Paying(20, 2, 1.5f);
        // Collecting returns the price and 2 x 1.5 = 3 as tip, empties the money and has the
        // customer removed; a second call yields zeros rather than failing.
        const Customer::MoneyTaken first = customer->CollectMoney();
        EXPECT_EQ(first.price, 20.0f);
        EXPECT_EQ(first.tip, 3.0f);
        const Customer::MoneyTaken second = customer->CollectMoney();
        EXPECT_EQ(second.price, 0.0f);
        EXPECT_EQ(second.tip, 0.0f);
        EXPECT_EQ(world.host.removed.size(), 1u);
        customer->TakeMoney(); // and no click books it afterwards
        // This log also spans both CollectMoney calls, so collecting does not post the served
        // action by itself either.
        EXPECT_EQ(Count(world.commands.Take(), L"served_plus(ACTION_MONEY_TAKEN)"), 0);
    }
}

TEST(CustomerMoney, RefusedTakingsLeaveTheMoney) {
    MoneyWorld world;
    CustomerRef customer = world.Paying(20, 2, 1);
    world.host.tutorialAllows = false;
    customer->TakeMoney();
    EXPECT_TRUE(customer->GetMoney());
    // Allowed again, so that the second refusal can come from the hook alone.
    world.host.tutorialAllows = true;
    customer->GetDelegate().AddTakeMoneyHook([] { return false; });
    customer->TakeMoney();
    EXPECT_TRUE(customer->GetMoney());
    // Nothing was taken from the log in between, so this holds for both refusals: no booking, no
    // served action and no tutorial notice.
    EXPECT_TRUE(world.commands.Take().empty());
    EXPECT_TRUE(world.host.removed.empty());
}

TEST(CustomerMoney, AnAngryExitLosesTheOpenOrder) {
    struct Case {
        bool dailySpecial;
        const wchar_t* lost; // null: nothing lost
    };
    const Case cases[] = {{false, L"mirel_command(-25.000000,loose_money,5,20)"}, {true, nullptr}};
    for (const Case& c : cases) {
        MoneyWorld world;
        world.host.dailySpecial = c.dailySpecial;
        CustomerRef customer = world.Waiting(1, 100);
        customer->SetPosition(0, 0, true);
        auto pie = std::make_shared<Food>(L"Pie");
        pie->SetPrice(10);
        auto tart = std::make_shared<Food>(L"Tart");
        tart->SetPrice(15);
        customer->AddOrder(CustomerOrder{pie, tart});
        // Takes the last heart, which sends the customer off angry; the loss is the sum of the
        // open items, 10 + 15 = 25, posted as a negative amount at the money point (5, 20).
        customer->ChangeHearts(-1);
        EXPECT_EQ(customer->GetState(), CustomerState::LeavingAngry);
        std::vector<std::wstring> losses;
        // Leaving angry posts other commands too, so the loss lines are picked out and compared as
        // a list, which also catches a second booking.
        for (const std::wstring& line : world.commands.Take())
            if (line.find(L"loose_money") != std::wstring::npos)
                losses.push_back(line);
        EXPECT_EQ(losses, c.lost ? std::vector<std::wstring>{c.lost} : std::vector<std::wstring>{});
    }
}

TEST(CustomerMoney, LeavingAngryWithAGivenLoss) {
    MoneyWorld world;
    CustomerRef customer = world.Waiting(3, 100);
    customer->SetPosition(0, 0, true);
    // The amount is passed in already negative and posted as given. The customer has no order and
    // still has its 3 hearts, so neither is needed for this exit.
    customer->LeaveAngryLosingMoney(-30);
    EXPECT_EQ(customer->GetState(), CustomerState::LeavingAngry);
    EXPECT_EQ(Count(world.commands.Take(), L"mirel_command(-30.000000,loose_money,5,20)"), 1);
}

TEST(CustomerMoney, AServedCustomerLeavesItsMoneyWhenItHasWalkedOff) {
    MoneyWorld world;
    CustomerRef customer = world.Waiting(4, 100);
    customer->GetProperties().tip = 0.5f;
    auto pie = std::make_shared<Food>(L"Pie");
    pie->SetPrice(8);
    customer->AddOrder(CustomerOrder{pie});
    BubbleRef bubble = GiveBubble(*customer, LoadedTemplate());
    customer->GiveMenu();
    ASSERT_TRUE(customer->ServeOrderItem(0));
    // The money appears some ticks after the last item is served, when the customer is gone. The
    // bound of 300 ticks, about 3 seconds at 100 ticks a second, ends the loop if it never does.
    for (int i = 0; i < 300 && !customer->GetMoney(); ++i)
        world.Tick(*customer);
    ASSERT_TRUE(customer->GetMoney());
    EXPECT_EQ(customer->GetState(), CustomerState::Gone);
    EXPECT_EQ(customer->GetMoney()->GetAmount(), 8.0f);
    // All 4 hearts are still there, as the walk is far shorter than the heart rate of 100 seconds:
    // 4 x 0.5 = 2.
    EXPECT_EQ(customer->GetMoney()->GetTip(), 2.0f);
    EXPECT_FALSE(customer->IsClickable());
    EXPECT_FALSE(bubble->IsClickable());
    EXPECT_GE(world.host.placements, 1);
}

TEST(Money, PictureByAmount) {
    struct Case {
        float amount;
        int level;
    };
    // The upper bounds belong to the lower level: 5 is still level 0 and 10 still level 1, and
    // anything above 10 stays at level 2.
    const Case cases[] = {{0, 0}, {5, 0}, {5.01f, 1}, {10, 1}, {10.01f, 2}, {1000, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(Money::PictureLevel(c.amount), c.level) << c.amount;

    MoneyWorld world;
    // With the tip counted, 105 would give level 2 instead of 0.
    Money money(5, 100); // the tip does not count
    ASSERT_TRUE(money.ChooseImage());
    money.SetPosition(0, 0, true);
    EXPECT_EQ(money.GetWidth(), 3);
    // An amount of 50 needs the level 2 pictures; lacking just the highlighted one is enough for
    // ChooseImage to fail.
    world.pictures.images.erase("IMAGE_MONEY_2_HL");
    Money big(50, 0);
    EXPECT_FALSE(big.ChooseImage());
}

TEST(Money, HighlightsUnderTheMouse) {
    MoneyWorld world;
    Money money(8, 0);
    money.ChooseImage();
    money.SetPosition(10, 10, true);
    EXPECT_FALSE(money.MouseOver(11, 11)); // the hover goes on below
    EXPECT_EQ(money.GetAnimationIndex(), 1);
    // Moving off the picture is what clears the highlight: the same call is made with a point
    // outside, and index 0 is the plain picture again.
    money.MouseOver(50, 50);
    EXPECT_EQ(money.GetAnimationIndex(), 0);
    EXPECT_FALSE(money.MouseDown(50, 50, 1, 1));
}
