#pragma once

#include "Game/Customers/BehaviourSupport.h"
#include "Game/Customers/UniqueDataRegistry.h"

#include <vector>

namespace Kit {

// "MenuHelper": the customer passes menus round. On entering it turns to the
// customers on its left (state 11) and, `leftTimer` seconds later, hands each of
// them still without a menu one; when that pose ends it does the same to its right
// (state 12, `rightTimer`); when that pose ends it takes a menu itself. A side with
// nobody on it is skipped at once; a customer level with it counts as on its right.
class MenuHelper : public UniqueData, public UDDummy<MenuHelper> {
public:
    MenuHelper();
    MenuHelper(const MenuHelper& other);

    // The next step: the left side, the right side, its own menu.
    void Action() override;
    // "leftTimer", "rightTimer" (0 each).
    bool Load(const TiXmlElement* element) override;
    bool OnUpdate() override;
    bool OnEnter() override {
        Action();
        return true;
    }
    // The end of a pose: the next step.
    bool OnNotify(int) override {
        Action();
        return true;
    }

    void GiveMenusLeft();
    void GiveMenusRight();
    // The others without a menu left of the owner; right of it (or level).
    std::vector<CustomerRef> FindLeft() const;
    std::vector<CustomerRef> FindRight() const;

    const ActionTimer& GetLeftTimer() const { return leftTimer; }
    const ActionTimer& GetRightTimer() const { return rightTimer; }

private:
    void BindCallbacks();
    std::vector<CustomerRef> FindSide(bool left) const;

    bool leftDone = false;
    bool rightDone = false;
    ActionTimer leftTimer;
    ActionTimer rightTimer;
};

} // namespace Kit
