#pragma once

#include "Framework/Util/Rect.h"

#include <string>
#include <vector>

namespace Kit {

struct TMMessage;

// What the heroine's manager asks of the parts around it, each through a narrow
// interface: her walking figure, her portrait icon, the running screen (money,
// floating texts, the tutorial), the customers she serves and the work she does
// on arrival.

// The walking heroine on the shop's walk graph.
class HeroineFigure {
public:
    virtual ~HeroineFigure() = default;
    // Her configuration and animations of that figure name; false when they do not read.
    virtual bool LoadConfig(const std::wstring& name) = 0;
    virtual bool LoadAnimations(const std::wstring& name) = 0;
    virtual void Unload() = 0;
    // The standing pose.
    virtual void Stand() = 0;
    virtual void StartIdle() = 0;
    // The node she stands on; -1 while she moves.
    virtual int GetCurrentNode() const = 0;
    // Of the nodes, the one nearest to the node by the walk graph.
    virtual int PickNearestNode(int current, const std::vector<int>& nodes) const = 0;
    virtual int GetNodeNear(const Point& point) const = 0;
    // Each starts a walk and answers whether one started.
    virtual bool WalkToNode(int node) = 0;
    virtual bool WalkToPoint(const Point& point) = 0;
};

// The heroine's portrait in the shops served with the cursor.
class HeroineIcon {
public:
    virtual ~HeroineIcon() = default;
    virtual bool LoadResources(const std::wstring& name) = 0;
    virtual bool LoadConfig(const std::wstring& name) = 0;
    virtual void Unload() = 0;
    // A lower-cased state name ("happy", "angry").
    virtual void SetState(const std::wstring& state) = 0;
};

// The running screen: its day's money and the texts that rise from where it was
// earned, and its tutorial.
class HeroineScreen {
public:
    virtual ~HeroineScreen() = default;
    // The day's place is closed (the day is over): nothing is booked any more.
    virtual bool IsPlaceClosed() const = 0;
    virtual void AddMoney(float amount) = 0;
    virtual void AddTips(float amount) = 0;
    virtual void AddMoneyAndTips(float money, float tips) = 0;
    // A loss of the (positive) amount.
    virtual void LoseMoney(float amount) = 0;
    virtual void ShowFloatingText(const std::wstring& text, int x, int y, int alpha, int flag) = 0;
    virtual bool IsTutorialActive() const = 0;
    virtual bool TutorialAcceptsEvent(const std::wstring& event) = 0;
};

// Null while no screen runs.
HeroineScreen* GetHeroineScreen();
// The screen must outlive its installation; null removes it.
void SetHeroineScreen(HeroineScreen* screen);

// The customers she serves (the current customer manager) and what she does on
// arriving at a target (taking, putting and handing over products).
class HeroineWork {
public:
    virtual ~HeroineWork() = default;
    // The customer of that id: its centre and the walk nodes she serves it from;
    // false when it has gone.
    virtual bool FindCustomer(int id, Point& centre, std::vector<int>& nodes) = 0;
    virtual void DoCustomerTask(TMMessage& task) = 0;
    virtual void DoEquipmentTask(TMMessage& task) = 0;
};

} // namespace Kit
