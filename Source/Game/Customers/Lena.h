#pragma once

#include "Game/Customers/UniqueDataRegistry.h"

#include <functional>
#include <memory>

namespace Kit {

class Lena;

// The shop's television as its fans see it: a fan registers while it is in the
// shop, and while any is registered the set keeps to the last one's favourite
// channel. The set refers to its fans weakly.
class FanTelevision {
public:
    virtual ~FanTelevision() = default;
    virtual void AddWatcher(const std::shared_ptr<Lena>& fan) = 0;
    virtual void RemoveWatcher(const Lena* fan) = 0;
};
// The running shop's first television; null when it has none.
using FanTelevisionFinder = std::function<FanTelevision*()>;
// Installed by the side that owns the televisions; null: no shop has one.
void SetFanTelevisionFinder(FanTelevisionFinder finder);
FanTelevision* FindFanTelevision();

// "Lena": a television fan. From her entry until she leaves, the shop's
// television keeps to her favourite channel: her kind's "tvPreferernce" (the
// day file's "favoriteChanelID" is required, but her customer's own preference
// replaces it once she is attached). Without a television she does nothing.
class Lena : public UniqueData, public UDDummy<Lena> {
public:
    Lena() : UniqueData(L"Lena") {}
    // Not registered anywhere.
    Lena(const Lena& other) : UniqueData(other), favoriteChanelID(other.favoriteChanelID) {}
    ~Lena() override;

    void SetOwner(const std::shared_ptr<Customer>& customer) override;
    // "favoriteChanelID" (required).
    bool Load(const TiXmlElement* element) override;
    void Deactivate() override;
    bool OnEnter() override;

    int GetFavoriteChannel() const { return favoriteChanelID; }
    bool IsWatching() const { return watching; }

private:
    void StopWatching();

    int favoriteChanelID = 0;
    bool watching = false;
};

} // namespace Kit
