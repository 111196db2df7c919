#pragma once

#include "Game/Customers/Bubble.h"
#include "Game/Food/FoodPrototype.h"
#include "Game/Scene/ActionTimer.h"

#include <deque>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class Equipment;

// The bubble of the shops served by hand: an order is a list of dishes, each shown
// component by component (a pizza's dough, sauce, cheese and topping) in the
// bubble's food places, with plus signs between the components of a dish and a
// big plus between dishes. A component already delivered on a tray in front of
// the customer gets a tick; a wrong one a cross. A dish that is one food of a
// pizza-shop type counts itself as its first component.
//
// Besides the common part of the "Bubble" element (Bubble::LoadTemplate):
//   <Images><PlusImage imageID="IMAGE_PLUS" bigPlusImageID="IMAGE_PLUS_BIG"/></Images>
//   <Pluses><BigPlusShift x="0" y="-2"/><Plus><Position x="40" y="20"/></Plus>...</Pluses>
//   <OrderPrototypes waitTime="1.5"><SinglePrototype><Position x="40" y="30"/></SinglePrototype>
//     <DoublePrototype><FirstPosition x="30" y="40"/><SecondPosition x="90" y="40"/>
//       <PlusPosition x="56" y="20"/></DoublePrototype></OrderPrototypes>
// While the order timer runs, an order of one or two dishes with icons in the food
// manager's icon list (FoodIconPrototypes.xml) shows those icons instead of its
// components. Ticks are "IMAGE_BUBBLES_CHECK", crosses "IMAGE_BUBBLES_WRONG".
//
// The bubble lights up (picture 1) while the cursor carries a dish it wants, and
// the equipment serving its seat alone shows the bubble's picture with it: lit,
// and red while the bubble flashes. While the cursor carries a drink some drink
// of the order wants, the first drink component shows the drink's bubble
// pictogram and the pluses of drinks hide.
class FPSBubble : public Bubble {
public:
    enum Status { Waiting = 0, Delivered = 1, Wrong = 2 };

    FPSBubble();
    FPSBubble(const FPSBubble& other);
    ~FPSBubble() override;

    std::shared_ptr<CustomerBubble> CloneBubble() const override;
    void Assign(const Bubble& other) override;

    bool LoadTemplate(const TiXmlElement* element) override;
    void LoadImages() override;

    // The components, statuses and pluses of the customer's order.
    void RefreshOrder() override;
    void ClearOrder() override;
    // Matches the food's components against the first dish of its kind (food or
    // drink): each match ticks its component, the first mismatch crosses it and
    // refuses the food. `complete` when the whole dish is there.
    bool CheckFood(const FoodRef& food, bool& complete) override;
    // The component rows back to waiting.
    void ClearStatuses();
    bool IsRowComplete(size_t row) const;
    bool SetStatus(int value, size_t row, size_t column);
    const std::deque<std::deque<FoodRef>>& GetComponents() const { return components; }
    const std::vector<std::vector<int>>& GetStatuses() const { return statuses; }
    const std::deque<BubblePlus>& GetPluses() const { return pluses; }

    // With food on the cursor, a click on the bubble of a customer that has read
    // the menu offers the food to the equipment serving that customer's seat
    // alone (the first that takes it); otherwise a click on the customer.
    bool MouseDown(int x, int y, int button, int clickCount) override;
    // Some dish of the order has an add-on that matches the cursor's food with
    // the foods stacked on it; dishes without add-ons never do.
    bool IsHeldFoodWanted() const;
    // Lit while hovered, over its customer, while the cursor carries a wanted dish
    // or while the seat's equipment is busy; never takes the mouse.
    bool HitTestIfHoverable(int x, int y) override;
    // The picture, passed on to the seat's equipment (see the class).
    void SetAnimationState(int index) override;
    // A drink of the order that the held drink matches (or a drink whose add-on
    // does) gives the drag image: the held drink's bubble pictogram.
    void FindDragTarget(ImageObject* held) override;

    // Shows the dish pictures for the order timer's time first.
    void StartOrderDisplay() override;
    bool IsShowingDishes() const { return orderTimer.IsRunning(); }
    void Update() override;
    void DrawOrder(Graphics* g) override;
    // The dish icons of the order's ids, up to the first id without one.
    void SetPrototypes(const std::vector<std::wstring>& ids);
    const std::deque<FoodPrototypeRef>& GetPrototypes() const { return prototypes; }

protected:
    // The dish icons while the order timer runs: one at the single position, two
    // at the double layout's with the big plus between; false when none is drawn.
    virtual bool DrawPrototypes(Graphics* g);
    const Point& GetSinglePosition() const { return singlePosition; }

private:
    void LoadOrderPrototypes(const TiXmlElement* element);
    // The equipment serving the customer's seat alone.
    std::deque<std::shared_ptr<Equipment>> OrderSlots() const;
    void DrawComponents(Graphics* g);
    void ActivatePluses(size_t start, size_t count, bool hideWhileDragging, bool big);
    void ResetStatusRow(size_t row);
    static std::deque<FoodRef> ComponentsOf(const FoodRef& item);

    std::deque<std::deque<FoodRef>> components;
    std::vector<std::vector<int>> statuses;
    std::wstring plusImageId;
    std::wstring bigPlusImageId;
    std::deque<BubblePlus> pluses;
    SharedImageRef bigPlusImage;
    // Looked up as the bubble loads, not as it is drawn under the display's lock.
    SharedImageRef tickImage;
    SharedImageRef wrongImage;
    Point singlePosition;
    Point firstPosition;
    Point secondPosition;
    Point plusPosition;
    ActionTimer orderTimer;
    std::deque<FoodPrototypeRef> prototypes;
};

// The pizza shop's bubble: while the order timer runs it shows the picture of the
// first ordered pizza when ready. While the pizza bakes the customer's patience is
// held and the bubble stays, with its hearts and the order's parts (the baked
// pizza's ticked, a drink still wanted).
class PizzaBubble : public FPSBubble {
public:
    PizzaBubble();
    PizzaBubble(const PizzaBubble& other);
    ~PizzaBubble() override;

    std::shared_ptr<CustomerBubble> CloneBubble() const override;
    void Assign(const Bubble& other) override;
    void RefreshOrder() override;
    // The order is in the oven (or out of it again).
    void SetInOven(bool on);
    bool IsInOven() const { return inOven; }

protected:
    // The dish icons, else the first pizza's ready picture while the order timer
    // runs.
    bool DrawPrototypes(Graphics* g) override;

private:
    SharedImageRef readyImage;
    bool inOven = false;
};

} // namespace Kit
