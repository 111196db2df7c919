#include "Game/Equipment/FoodService.h"

namespace Kit {
namespace {

FoodServiceHost standInHost;
FoodServiceHost* installedHost = nullptr;

} // namespace

FoodServiceHost& TheFoodServiceHost() {
    return installedHost ? *installedHost : standInHost;
}

void SetFoodServiceHost(FoodServiceHost* host) {
    installedHost = host;
}

} // namespace Kit
