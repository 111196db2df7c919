#include "Game/Customers/CustomerDelegate.h"
#include "Game/Customers/CustomerTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Kit;
using namespace Kit::CustomerTest;

// The answer is the AND of every hook's, and every hook runs whatever the others
// answered, in the order added.
TEST(CustomerDelegate, AnswersTheAndOfEveryHook) {
    struct Case {
        std::vector<bool> answers;
        bool expected;
    };
    const Case cases[] = {
        {{}, true},
        {{true}, true},
        {{false}, false},
        {{false, true}, false},
        {{true, true, false}, false},
        {{true, true, true}, true},
    };
    for (const Case& c : cases) {
        CustomerDelegate delegate;
        std::vector<int> ran;
        for (size_t i = 0; i < c.answers.size(); ++i) {
            const bool answer = c.answers[i];
            const int index = static_cast<int>(i);
            delegate.AddTakeFoodHook([&ran, answer, index](const FoodRef&) {
                ran.push_back(index);
                return answer;
            });
        }
        EXPECT_EQ(delegate.QueryTakeFood(nullptr), c.expected) << c.answers.size();
        std::vector<int> all;
        for (size_t i = 0; i < c.answers.size(); ++i)
            all.push_back(static_cast<int>(i));
        EXPECT_EQ(ran, all);
        // Every other list is still empty and answers yes.
        EXPECT_TRUE(delegate.QueryUpdate());
        EXPECT_TRUE(delegate.QueryReact(-1, L"x"));
    }
}

// Hooks that change their list while it is asked: the change counts from the next
// question, and a hook that clears the list still finishes safely.
TEST(CustomerDelegate, HooksMayChangeTheirListWhileAsked) {
    CustomerDelegate delegate;
    int added = 0;
    delegate.AddChangeHeartsHook([&](int) {
        delegate.AddChangeHeartsHook([&](int) {
            ++added;
            return false;
        });
        return true;
    });
    EXPECT_TRUE(delegate.QueryChangeHearts(1));
    EXPECT_EQ(added, 0);
    EXPECT_FALSE(delegate.QueryChangeHearts(1));
    EXPECT_EQ(added, 1);

    int cleared = 0;
    delegate.AddNotifyHook([&](int) {
        delegate.ClearAll();
        ++cleared;
        return false;
    });
    delegate.AddNotifyHook([&](int) {
        ++cleared;
        return true;
    });
    EXPECT_FALSE(delegate.QueryNotify(3));
    EXPECT_EQ(cleared, 2);
    EXPECT_TRUE(delegate.QueryNotify(3));
    EXPECT_TRUE(delegate.QueryChangeHearts(1));
}

// The customer asks before a hearts change: a "no" among two behaviours keeps the
// hearts, both having seen the change; after ResetHooks nobody is asked.
TEST(CustomerDelegate, BehavioursVetoACustomersHeartsChange) {
    World world;
    CustomerRef customer = world.Waiting(3);
    std::vector<int> seen;
    customer->GetDelegate().AddChangeHeartsHook([&](int delta) {
        seen.push_back(delta);
        return false;
    });
    customer->GetDelegate().AddChangeHeartsHook([&](int delta) {
        seen.push_back(delta * 10);
        return true;
    });
    customer->ChangeHearts(-1);
    EXPECT_EQ(customer->GetHearts(), 3);
    EXPECT_EQ(seen, (std::vector<int>{-1, -10}));

    customer->SetDelirium(std::make_shared<TestEffect>());
    customer->ResetHooks();
    EXPECT_FALSE(customer->GetDelirium());
    customer->ChangeHearts(-1);
    EXPECT_EQ(customer->GetHearts(), 2);
    EXPECT_EQ(seen.size(), 2u);
}
