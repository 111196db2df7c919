#pragma once

#include "Game/Heroine/HeroineServices.h"
#include "Game/Heroine/HeroineTask.h"

#include <string>

namespace Kit {

class Character;
class CharacterManager;
class Equipment;

// What the heroine does when she has walked to the target of the task at the
// head of her queue (the heroine's manager calls it, then pops the task):
//
// At equipment, by the task's action: take a product from a tray (get), put the
// carried one down (put), put it down and start work (put_create), take or put
// whichever fits (getput), start work (create), swap what she carries with the
// tray's product (change, change_create). The tutorial may forbid taking, and
// while a tutorial runs only the first froster that took a product takes more.
//
// At a customer of the bakery: the menu (want_menu), the carried product
// (get: a refused product goes back into her hands with the wrong sound), and the
// money (get_the_money), booked on the running screen.
//
// Main thread, inside the screen's tick.
class BakeryHeroineWork : public HeroineWork {
public:
    explicit BakeryHeroineWork(CharacterManager& manager) : manager(manager) {}

    bool FindCustomer(int id, Point& centre, std::vector<int>& nodes) override;
    void DoCustomerTask(TMMessage& task) override;
    void DoEquipmentTask(TMMessage& task) override;

private:
    Character* Figure() const;
    void AnswerPhone(Equipment& phone, Character& heroine);

    CharacterManager& manager;
};

} // namespace Kit
