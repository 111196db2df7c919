#pragma once

#include "Game/Customers/BehaviourSupport.h"
#include "Game/Customers/UniqueDataRegistry.h"

namespace Kit {

// "FortuneTeller": no deed of its own. While one waits in the shop, the others
// skip the menu step (the manager's TriggerFortuneTeller); its own customer always
// waits for its menu.
class FortuneTeller : public UniqueData, public UDDummy<FortuneTeller> {
public:
    FortuneTeller() = default;
    FortuneTeller(const FortuneTeller& other) = default;
    bool Load(const TiXmlElement*) override { return true; }
};

// "Stuntman": a customer to be rescued; its action (a pose and five hearts) is run
// by a neighbouring fireman, nothing else starts it.
class Stuntman : public UniqueData, public UDDummy<Stuntman> {
public:
    static constexpr int kHearts = 5;

    Stuntman() = default;
    Stuntman(const Stuntman& other) = default;
    bool Load(const TiXmlElement*) override { return true; }
    void Action() override;
};

// "Cameraman": 0.3 s after entering it turns to a neighbour by seat and films it;
// when the film ends (half its shorter special pose later) the neighbour, still
// waiting, gains five hearts and jumps for joy.
class Cameraman : public UniqueData, public UDDummy<Cameraman> {
public:
    static constexpr float kTurnTime = 0.3f;
    static constexpr int kHearts = 5;

    Cameraman();
    Cameraman(const Cameraman& other);

    void Action() override;
    bool Load(const TiXmlElement*) override { return true; }
    bool OnUpdate() override;
    bool OnEnter() override;
    void FilmNeighbour();

    CustomerRef GetTarget() const { return target.lock(); }
    const ActionTimer& GetFilmTimer() const { return filmTimer; }

private:
    ActionTimer filmTimer;
    std::weak_ptr<Customer> target;
};

// "Fireman": waits beside a customer carrying a Stuntman (the left one first),
// its bubble blinking through its patience, poses towards it a pose's length before
// the end, and rescues it: the stuntman's action runs and both gain five hearts.
// Once. A stuntman seated beside it later starts the countdown then.
class Fireman : public UniqueData, public UDDummy<Fireman> {
public:
    static constexpr float kShortPose = 0.3f;
    static constexpr int kHearts = 5;

    Fireman();
    Fireman(const Fireman& other);

    void Action() override;
    // "patience" (0).
    bool Load(const TiXmlElement* element) override;
    void FindNeighbour() override;
    void SetBubble(const std::shared_ptr<CustomerBubble>& value) override;
    bool OnUpdate() override;
    bool OnEnter() override;
    // The turn towards the stuntman.
    void Pose();

    CustomerRef GetTarget() const { return target.lock(); }
    bool HasActed() const { return acted; }
    const ActionTimer& GetRescueTimer() const { return rescueTimer; }

private:
    void BindCallbacks();

    ActionTimer rescueTimer;
    std::weak_ptr<Customer> target;
    bool acted = false;
    float patience = 0;
};

// "Jack": never loses a heart and shows the shop's Jack delirium in its bubble
// (the file "load_jack_delirium" names), its order flagged as a delirium order. In
// the pizza shop he orders one raw food of the day's supplies instead of the order
// he came with (which he keeps when the shop has no raw food to give).
class Jack : public UniqueData, public UDDummy<Jack> {
public:
    Jack() : UniqueData(L"Jack") {}
    Jack(const Jack& other) = default;
    bool Load(const TiXmlElement*) override { return true; }
    bool OnEnter() override;
    bool OnChangeHearts(int delta) override { return delta >= 0; }
};

// Jack's order in the pizza shop: a copy of the food of one of the live food
// supplies that hand their food out raw and cook nothing, drawn on the customer
// behaviours' random channel, showing its raw look (also in the bubble for an
// eggplant or a chicken, whose bubble look is the cooked one). Empty when there
// is no such supply or its food has no definition.
FoodRef MakeJackOrder();

// The special pose that faces the neighbour: 11 when the owner stands left of it
// (less than a pixel to its right), otherwise 12.
int FacingPose(const Customer& owner, const Customer& neighbour);

} // namespace Kit
