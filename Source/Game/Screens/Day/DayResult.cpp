/*
 * Turns a day's amounts into its result: 50 + 10 - 80 - 5 is below zero, so balance and total are
 * 0.
 */
#include "Game/Screens/Day/DayResult.h"

namespace Kit {

void DayResult::Compute(float orderMoney, float tipMoney, float spent, float lost) {
    Clear();
    money = orderMoney;
    tips = tipMoney;
    expenses = spent;
    penalties = lost;
    float sum = money + tips - expenses - penalties;
    balance = sum > 0 ? sum : 0;
    total = balance;
    valid = true;
}

} // namespace Kit
