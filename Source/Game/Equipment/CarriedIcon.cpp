/*
 * Keeps one shared, non-owning pointer to the current icon carrier, null until one is installed.
 */
#include "Game/Equipment/CarriedIcon.h"

namespace Kit {
namespace {

IconCarrier* currentCarrier = nullptr;

} // namespace

IconCarrier* CurrentIconCarrier() {
    return currentCarrier;
}

void SetCurrentIconCarrier(IconCarrier* carrier) {
    currentCarrier = carrier;
}

} // namespace Kit
