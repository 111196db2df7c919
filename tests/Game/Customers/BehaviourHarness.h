#pragma once

// A shop for the special behaviour tests: a customer manager of either seating,
// made current, with customer kinds whose pictures have the special poses, the
// bubble, lock sign, ice and delirium read from files served from memory, the
// behaviour kinds registered, and the sounds and commands recorded. Customers
// arrive through the manager from a day's entry with their behaviours written as
// XML, as the day files list them; Tick runs the manager, the customers and their
// bubbles as a playing screen does.

#include "BubbleTestSupport.h"
#include "Game/Customers/CustomerManagerSupport.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Kit::CustomerTest {

class BehaviourShop {
public:
    // Customer pictures are 40 x 60; the special poses last `specialSeconds`
    // (state 11) and `special2Seconds` (state 12). The seats are the pizza shop's
    // with `pizza`.
    explicit BehaviourShop(bool queue = false, int seats = 4, float specialSeconds = 0.4f,
                           float special2Seconds = 0.4f, bool pizza = false);
    ~BehaviourShop();

    // A customer of the kind made from an entry with these behaviours (the
    // children of its "UniqueData"), seated through the manager (in a fixed-seat
    // shop on `seat`) and entered; its placement done. Null when it found no seat.
    CustomerRef Arrive(const std::string& behaviours = "", int seat = -1, const std::string& kind = "Granny");
    // One tick of a playing screen: the manager, then every customer and bubble.
    void Tick(int count = 1);
    // Ticks until the test holds; the ticks taken, or -1 after `limit`.
    int TicksUntil(const std::function<bool()>& done, int limit = 3000);
    // The customer goes and leaves its money (worth `price`, tipping by its hearts).
    void LeaveWithMoney(Customer& customer, float price);

    bool Played(const std::string& alias) const;
    int CountPlayed(const std::string& alias) const;
    // The commands posted since the last call ("name(args)").
    std::vector<std::wstring> TakeCommands() { return commands.Take(); }

    CustomerManager& Manager() { return *world.manager; }

    ManagerWorld world;
    SceneTest::PostedCommands commands{L"mirel_command", L"start_rush", L"tutorial_notify",
                                       L"served_plus",   L"icon_state", L"cutomer_hearts"};
    std::map<std::wstring, std::string> files;
};

// The effect files the shop serves: ice (fades given), a delirium of the ids, a
// smoke element for a customer kind.
std::string IceXml(float timeToFreeze, float timeToUnfreeze, const std::string& stars = "");
std::string DeliriumXml(const std::vector<std::string>& ids, float timeToSequence, bool drawOrder = false);
std::string SmokeXml(float timeToSmoke, const std::string& sequence = "1,0,1,1", float timeToWinking = 2);

} // namespace Kit::CustomerTest
