#pragma once

namespace Kit {

// The accounts of one finished day, as the outro shows them and the progress stores
// them. Zero and invalid until computed.
struct DayResult {
    float money = 0;
    float tips = 0;
    float expenses = 0;
    float penalties = 0;
    // money + tips - expenses - penalties, or 0 when that is not positive.
    float balance = 0;
    float currentIncome = 0;
    float total = 0;
    float cashToTown = 0;
    bool valid = false;

    // Stores the four inputs, the balance and the total (the balance); every other
    // number is 0; valid.
    void Compute(float orderMoney, float tipMoney, float spent, float lost);
    // Back to zero and invalid.
    void Clear() { *this = DayResult(); }
    // Valid, a balance that is not 0 and at least the value.
    bool Reaches(float value) const { return valid && balance != 0 && balance >= value; }
    // The other's balance is below this one's.
    bool IsBetterThan(const DayResult& other) const { return other.balance < balance; }
};

} // namespace Kit
