/*
 * Ties a fan to the shop's television: OnEnter registers her, and Deactivate or the destructor
 * takes her off. The television is reached through an installed finder and asked for anew each
 * time, so no pointer to it is kept.
 */
#include "Game/Customers/Lena.h"

#include "Game/Customers/Customer.h"
#include "libCore/XmlHelpers.h"

#include <utility>

namespace Kit {

namespace {
// A local static is built on first use, so the finder can be installed even during static
// initialization.
FanTelevisionFinder& Finder() {
    static FanTelevisionFinder finder;
    return finder;
}
} // namespace

void SetFanTelevisionFinder(FanTelevisionFinder finder) {
    Finder() = std::move(finder);
}

FanTelevision* FindFanTelevision() {
    return Finder() ? Finder()() : nullptr;
}

Lena::~Lena() {
    StopWatching();
}

void Lena::SetOwner(const std::shared_ptr<Customer>& customer) {
    UniqueData::SetOwner(customer);
    if (customer)
        favoriteChanelID = customer->GetProperties().tvPreference;
}

bool Lena::Load(const TiXmlElement* element) {
    return element && GetXmlIntAttr(element, "favoriteChanelID", favoriteChanelID);
}

bool Lena::OnEnter() {
    if (FanTelevision* tv = FindFanTelevision()) {
        // shared_from_this needs her to be held by a shared_ptr already.
        tv->AddWatcher(std::static_pointer_cast<Lena>(shared_from_this()));
        watching = true;
    }
    return true;
}

void Lena::Deactivate() {
    UniqueData::Deactivate();
    StopWatching();
}

void Lena::StopWatching() {
    // The shop's set of now: a set that went meanwhile held her weakly anyway.
    if (!watching)
        return;
    // Cleared first, so the destructor after Deactivate does not unregister her twice.
    watching = false;
    if (FanTelevision* tv = FindFanTelevision())
        tv->RemoveWatcher(this);
}

} // namespace Kit
