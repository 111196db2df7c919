// The day's result and the success test's pieces.
#include "Game/Screens/Day/DayResult.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

TEST(DayResultTest, BalanceNeverBelowZeroAndTheGoalNeedsAPositiveBalance) {
    // The first case gives 200 + 30 - 40 - 20 = 170, which meets a goal of 170 and misses 171. In
    // the third, 10 - 50 would be -40 and is held at 0.
    struct Case {
        float money, tips, expenses, penalties, goal;
        float balance;
        bool reached;
    } cases[] = {
        {200, 30, 40, 20, 170, 170, true}, {200, 30, 40, 20, 171, 170, false},
        {10, 0, 50, 0, 0, 0, false}, // not negative, and lost even with no goal
        {0.5f, 0, 0, 0, 0, 0.5f, true},    {0, 0, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        DayResult result;
        result.Compute(c.money, c.tips, c.expenses, c.penalties);
        EXPECT_FLOAT_EQ(result.balance, c.balance) << c.money << " " << c.goal;
        EXPECT_FLOAT_EQ(result.total, c.balance);
        EXPECT_EQ(result.currentIncome, 0);
        EXPECT_EQ(result.cashToTown, 0);
        EXPECT_EQ(result.Reaches(c.goal), c.reached) << c.money << " " << c.goal;
    }
    // Compute is not called on this one, and a result that was never computed reaches no goal, not
    // even 0.
    DayResult invalid;
    EXPECT_FALSE(invalid.Reaches(0));
}

} // namespace
} // namespace Kit
