#include "Game/Equipment/FoodService.h"

namespace Kit {
namespace {

FoodServiceHost standInFoodHost;
FoodServiceHost* installedFoodHost = nullptr;

} // namespace

FoodServiceHost& TheFoodServiceHost() {
    return installedFoodHost ? *installedFoodHost : standInFoodHost;
}

void SetFoodServiceHost(FoodServiceHost* host) {
    installedFoodHost = host;
}

} // namespace Kit
