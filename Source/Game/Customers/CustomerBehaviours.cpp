// A customer's special behaviours and the effects they put on customers: ice,
// smoke, the lock sign and particles.

#include "Game/Customers/AttentionBehaviours.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerHost.h"
#include "Game/Customers/CustomerLocker.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerSmoke.h"
#include "Game/Customers/Freazer.h"
#include "Game/Customers/Ice.h"
#include "Game/Customers/MoneyGrabber.h"
#include "Game/Customers/UniqueDataRegistry.h"
#include "Particles/ParticleSystem.h"
#include "libCore/ShellServices.h"

#include <algorithm>

namespace Kit {

// --- Behaviours ------------------------------------------------------------------

void Customer::AddUniqueData(const std::shared_ptr<UniqueData>& behaviour) {
    if (!behaviour)
        return;
    // shared_from_this needs a shared pointer that already owns the customer, so behaviours cannot
    // be added from a constructor. The owner is set before the behaviour is listed, so a listed
    // one has its owner.
    behaviour->SetOwner(shared_from_this());
    behaviours.push_back(behaviour);
    // A VIP is never kept locked.
    if (HasVip())
        UnlockLocker();
}

void Customer::RemoveUniqueData(const std::shared_ptr<UniqueData>& behaviour) {
    // Compares pointers, not kinds or contents: a clone of a listed behaviour is not found, and an
    // unlisted one is ignored.
    const auto found = std::find(behaviours.begin(), behaviours.end(), behaviour);
    if (found != behaviours.end())
        behaviours.erase(found);
}

void Customer::SetUniqueDataList(const UniqueDataList& list) {
    behaviours.clear();
    // Each prototype is cloned because a behaviour has one owner and its own running state;
    // sharing it would tie several customers together. Null entries are skipped.
    for (const std::shared_ptr<UniqueData>& prototype : list)
        if (prototype)
            AddUniqueData(CloneUniqueData(*prototype));
}

void Customer::ClearUniqueData() {
    behaviours.clear();
    deliriumOrder = false;
    acceptsAnyFood = false;
}

void Customer::TickBehaviours() {
    // Freeze and StartSmoke close the lock, so a customer with a lock sign has its behaviours
    // paused by those effects as well.
    if (patienceHold || onBreak || IsLocked())
        return;
    // The loop runs over a copy because a behaviour may add or remove behaviours while it is
    // called, which would invalidate the iterators of the real list. The copy also keeps each one
    // alive for the round, so one removed midway is still called. The loops below do the same.
    for (const std::shared_ptr<UniqueData>& behaviour : UniqueDataList(behaviours))
        behaviour->Tick();
}

void Customer::StartBehaviours() {
    for (const std::shared_ptr<UniqueData>& behaviour : UniqueDataList(behaviours))
        behaviour->Start();
}

void Customer::ShopClosed() {
    for (const std::shared_ptr<UniqueData>& behaviour : UniqueDataList(behaviours))
        behaviour->ShopClosed();
    if (child)
        child->ShopClosed();
}

void Customer::FindNeighbours() {
    for (const std::shared_ptr<UniqueData>& behaviour : UniqueDataList(behaviours))
        behaviour->FindNeighbour();
}

void Customer::RetargetBehaviours() {
    for (const std::shared_ptr<UniqueData>& behaviour : UniqueDataList(behaviours)) {
        if (auto grabber = std::dynamic_pointer_cast<MoneyGrabber>(behaviour))
            grabber->FindTarget();
        else if (auto freezer = std::dynamic_pointer_cast<Freazer>(behaviour))
            freezer->FindTarget();
    }
}

bool Customer::HasFreazer() const {
    return FindUniqueData<Freazer>() != nullptr;
}

bool Customer::HasVip() const {
    return FindUniqueData<Vip>() != nullptr;
}

bool Customer::HasDCWatcher() const {
    return FindUniqueData<DCWatcher>() != nullptr;
}

// --- Locks by key ----------------------------------------------------------------

void Customer::LockWithKey(int key) {
    // The sign is made before the VIP test, so a customer with a VIP can gain a sign here but no
    // key.
    if (!locker) {
        CustomerManager* manager = CurrentCustomerManager();
        if (!manager || !manager->GetLockerTemplate())
            return;
        CreateLocker(manager->GetLockerTemplate());
    }
    if (HasVip())
        return;
    if (auto lock = std::dynamic_pointer_cast<CustomerLocker>(locker))
        lock->AddKey(key);
}

void Customer::ReleaseLockKey(int key) {
    if (HasVip())
        return;
    if (auto lock = std::dynamic_pointer_cast<CustomerLocker>(locker))
        lock->RemoveKey(key);
}

void Customer::LockIfVipWaiting() {
    if (HasVip())
        return;
    const CustomerRef self = shared_from_this();
    // Each VIP of each other customer is asked in turn: with two VIPs in the shop, LockNewcomer
    // runs twice on this customer.
    for (const CustomerRef& other : CurrentCustomers())
        if (other && other != self)
            for (const std::shared_ptr<UniqueData>& behaviour : UniqueDataList(other->behaviours))
                if (auto vip = std::dynamic_pointer_cast<Vip>(behaviour))
                    vip->LockNewcomer(*this);
}

void Customer::NotifyVipLeaving() {
    if (const std::shared_ptr<Vip> vip = FindUniqueData<Vip>())
        vip->ReleaseOthers();
}

bool Customer::CopyOrderFrom(const Customer& other) {
    if (&other == this || other.IsLeaving() || other.IsServed())
        return false;
    const CustomerOrder model = other.GetCurrentOrder();
    // The number of orders stays the same and only their contents change: three waiting orders and
    // a model of two foods give three orders of two foods each. Items are cloned, so serving one
    // order leaves the others and the model customer untouched.
    for (CustomerOrder& order : orders) {
        order.clear();
        for (const FoodRef& item : model)
            order.push_back(CloneFood(item));
    }
    if (child)
        return child->CopyOrderFrom(other);
    if (!HasParent() && bubble)
        bubble->RefreshOrder();
    RefreshBubble();
    return true;
}

// --- Ice -------------------------------------------------------------------------

void Customer::Freeze() {
    // Without ice only this block is skipped; the lock still closes and the child still runs its
    // own Freeze.
    if (auto frost = std::dynamic_pointer_cast<Ice>(ice)) {
        frost->LoadImages();
        frost->UpdatePosition();
        frost->Freeze();
    }
    if (auto lock = std::dynamic_pointer_cast<CustomerLocker>(locker))
        lock->Lock();
    if (child)
        child->Freeze();
}

void Customer::Unfreeze(bool fromCurrent) {
    if (auto frost = std::dynamic_pointer_cast<Ice>(ice))
        frost->Unfreeze(fromCurrent);
    // Called straight after the melting is started, without waiting for it to finish, and also
    // when there is no ice.
    UnlockLocker();
    if (child)
        child->Unfreeze(fromCurrent);
}

void Customer::RestartIce() {
    if (auto frost = std::dynamic_pointer_cast<Ice>(ice))
        frost->UpdatePosition();
    if (child)
        child->RestartIce();
}

// --- Smoke -----------------------------------------------------------------------

void Customer::StartSmoke() {
    if (auto puff = std::dynamic_pointer_cast<CustomerSmoke>(smoke))
        puff->Start();
    // The same lock sign serves smoke, ice and the VIP keys, so a change to how one of them closes
    // or opens it affects the others.
    if (auto lock = std::dynamic_pointer_cast<CustomerLocker>(locker))
        lock->Lock();
    if (child)
        child->StartSmoke();
}

void Customer::StopSmoke() {
    if (auto puff = std::dynamic_pointer_cast<CustomerSmoke>(smoke))
        puff->Stop();
    UnlockLocker();
    if (child)
        child->StopSmoke();
}

void Customer::UnlockLocker() {
    // The cast gives null for a missing locker too, so it doubles as the null check.
    if (auto lock = std::dynamic_pointer_cast<CustomerLocker>(locker))
        lock->Unlock();
}

// --- Particles -------------------------------------------------------------------

void Customer::StartParticles(int id) {
    const Particles::ParticleSystem* prototype = Game().GetParticleTemplate(id);
    if (!prototype)
        return;
    // The template stays unchanged, and the customer holds one system at a time: a second call
    // replaces the first.
    particles = Particles::ParticleSystem::CopyOf(*prototype);
    if (!particles)
        return;
    // Over the middle of the bubble, where the order is shown.
    float x = static_cast<float>(GetX() + GetWidth() / 2);
    float y = static_cast<float>(GetY());
    // A bubble at x 100, y 40, sized 60 by 50, puts the particles at 130, 65. Without a bubble
    // they start at the middle of the customer's top edge.
    if (const auto shown = std::dynamic_pointer_cast<ImageObject>(bubble)) {
        x = static_cast<float>(shown->GetX() + shown->GetWidth() / 2);
        y = static_cast<float>(shown->GetY() + shown->GetHeight() / 2);
    }
    particles->StartAt(x, y);
}

} // namespace Kit
