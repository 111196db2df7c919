/*
 * Keeps one shared, non-owning pointer to the installed host and hands out a default
 * FashionShopHost while that pointer is null.
 */
#include "Game/Food/FashionShopHost.h"

namespace Kit {
namespace {

FashionShopHost*& Installed() {
    static FashionShopHost* host = nullptr;
    return host;
}

} // namespace

FashionShopHost& TheFashionShopHost() {
    static FashionShopHost standIn;
    FashionShopHost* host = Installed();
    return host ? *host : standIn;
}

void SetFashionShopHost(FashionShopHost* host) {
    Installed() = host;
}

} // namespace Kit
