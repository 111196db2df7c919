#pragma once

#include "Game/Customers/BehaviourSupport.h"
#include "Game/Customers/UniqueDataRegistry.h"

namespace Kit {

// "Twiner": one half of a couple. Entering, the customer looks for a customer of
// the kind `linkWith` names that carries a twiner without a partner; finding one,
// both are partners and the newcomer's bubble blinks through `waitTime` (clicks on
// it are refused meanwhile). When the wait ends and both are free (neither in
// smoke, frozen nor locked), the newcomer joins the other as its child customer:
// one order bubble for both (the double bubble in the bakery), the other cheers
// and gains `hearts`, and the cupid sound plays. While either is held the wait
// starts again; a partner that has gone leaves the twiner on its own.
class Twiner : public UniqueData, public UDDummy<Twiner> {
public:
    Twiner();
    // No partner in the copy.
    Twiner(const Twiner& other);

    // The end of the wait: the pair joins.
    void Action() override;
    // "linkWith" (required), "waitTime" (2), "hearts" (1).
    bool Load(const TiXmlElement* element) override;
    bool OnUpdate() override {
        linkTimer.Update();
        return true;
    }
    bool OnClick() override { return !linkTimer.IsRunning(); }
    bool OnEnter() override {
        TryLink();
        return true;
    }

    bool HasPartner() const { return !partner.expired(); }
    CustomerRef GetPartner() const { return partner.lock(); }
    void SetPartner(const CustomerRef& customer) { partner = customer; }
    // The candidate, of the wanted kind, with a free twiner of its own and no
    // child, becomes this twiner's partner and it this one's.
    bool TryLinkWith(const CustomerRef& candidate);
    void TryLink();
    const std::wstring& GetLinkWith() const { return linkWith; }
    const ActionTimer& GetLinkTimer() const { return linkTimer; }

    // The first twiner of the customer; null when none.
    static std::shared_ptr<Twiner> FindTwiner(const Customer& customer);
    // Held by the shop (itself or as a child), not done, not leaving.
    static bool CanLink(const Customer& customer);
    // Held by the shop and neither in smoke, frozen nor locked.
    static bool IsFree(const Customer& customer);

private:
    void Join(const CustomerRef& owner, const CustomerRef& other);

    std::wstring linkWith;
    std::weak_ptr<Customer> partner;
    ActionTimer linkTimer;
    int hearts = 1;
};

} // namespace Kit
