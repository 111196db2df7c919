/*
 * Keeps one replaceable draw function in a local static, built on first use; while it is empty,
 * bounds 5 and 2 give 2.
 */
#include "Game/Food/FoodRandom.h"

#include <algorithm>

namespace Kit {

namespace {
RandomRangeDraw& InstalledDraw() {
    static RandomRangeDraw draw;
    return draw;
}
} // namespace

void SetFoodTemplateRandom(RandomRangeDraw draw) {
    InstalledDraw() = std::move(draw);
}

uint32_t FoodTemplateRandomInRange(uint32_t a, uint32_t b) {
    const RandomRangeDraw& draw = InstalledDraw();
    return draw ? draw(a, b) : std::min(a, b);
}

} // namespace Kit
