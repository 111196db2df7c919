#pragma once

#include "Game/Food/Food.h"
#include "Game/Food/Product.h"

#include <deque>
#include <functional>
#include <string>

namespace Kit {

class Graphics;

using CustomerOrder = std::deque<FoodRef>;

// One list of hooks of a customer's delegate. Asking the list runs every hook in
// the order it was added, with the same arguments, and answers the AND of their
// answers: a "no" does not stop the others, so every behaviour sees the event. An
// empty list answers yes. A hook may add or clear hooks while the list is asked;
// the change counts from the next question.
template <typename... Args> class CustomerHookList {
public:
    using Hook = std::function<bool(Args...)>;

    void Add(Hook hook) { hooks.push_back(std::move(hook)); }
    void Clear() { hooks.clear(); }
    size_t Size() const { return hooks.size(); }

    bool Query(Args... args) const {
        const std::deque<Hook> asked = hooks;
        bool answer = true;
        for (const Hook& hook : asked)
            if (hook)
                answer = hook(args...) && answer;
        return answer;
    }

private:
    std::deque<Hook> hooks;
};

// Where special behaviours veto or extend what their customer does. At fourteen
// points (drawing, the tick, an order, a food, a mouse press, a click, the money,
// the menu, the entrance, a reaction, the box, the end of an animation, a product,
// a hearts change) the customer asks its delegate and goes on only when every hook
// of that point agrees (the end of an animation goes on either way). A behaviour
// adds one hook to each list when it is attached; hooks are never removed one by
// one, only a whole list or all of them. Each customer has its own delegate; a
// copied customer starts with an empty one.
class CustomerDelegate {
public:
    bool QueryDraw(Graphics* g) const { return drawHooks.Query(g); }
    bool QueryUpdate() const { return updateHooks.Query(); }
    bool QueryAddOrder(const CustomerOrder& order) const { return addOrderHooks.Query(order); }
    bool QueryTakeFood(const FoodRef& food) const { return takeFoodHooks.Query(food); }
    bool QueryMouseDown(int x, int y, int button, int clickCount) const {
        return mouseDownHooks.Query(x, y, button, clickCount);
    }
    bool QueryClick() const { return clickHooks.Query(); }
    bool QueryTakeMoney() const { return takeMoneyHooks.Query(); }
    bool QueryGiveMenu() const { return giveMenuHooks.Query(); }
    bool QueryEnter() const { return enterHooks.Query(); }
    bool QueryReact(int delta, const std::wstring& text) const { return reactHooks.Query(delta, text); }
    bool QueryBoxServed() const { return boxServedHooks.Query(); }
    bool QueryNotify(int state) const { return notifyHooks.Query(state); }
    bool QueryTakeProduct(const ProductRef& product) const { return takeProductHooks.Query(product); }
    bool QueryChangeHearts(int delta) const { return changeHeartsHooks.Query(delta); }

    void AddDrawHook(std::function<bool(Graphics*)> hook) { drawHooks.Add(std::move(hook)); }
    void AddUpdateHook(std::function<bool()> hook) { updateHooks.Add(std::move(hook)); }
    void AddAddOrderHook(std::function<bool(const CustomerOrder&)> hook) {
        addOrderHooks.Add(std::move(hook));
    }
    void AddTakeFoodHook(std::function<bool(const FoodRef&)> hook) { takeFoodHooks.Add(std::move(hook)); }
    void AddMouseDownHook(std::function<bool(int, int, int, int)> hook) {
        mouseDownHooks.Add(std::move(hook));
    }
    void AddClickHook(std::function<bool()> hook) { clickHooks.Add(std::move(hook)); }
    void AddTakeMoneyHook(std::function<bool()> hook) { takeMoneyHooks.Add(std::move(hook)); }
    void AddGiveMenuHook(std::function<bool()> hook) { giveMenuHooks.Add(std::move(hook)); }
    void AddEnterHook(std::function<bool()> hook) { enterHooks.Add(std::move(hook)); }
    void AddReactHook(std::function<bool(int, const std::wstring&)> hook) { reactHooks.Add(std::move(hook)); }
    void AddBoxServedHook(std::function<bool()> hook) { boxServedHooks.Add(std::move(hook)); }
    void AddNotifyHook(std::function<bool(int)> hook) { notifyHooks.Add(std::move(hook)); }
    void AddTakeProductHook(std::function<bool(const ProductRef&)> hook) {
        takeProductHooks.Add(std::move(hook));
    }
    void AddChangeHeartsHook(std::function<bool(int)> hook) { changeHeartsHooks.Add(std::move(hook)); }

    void ClearAddOrderHooks() { addOrderHooks.Clear(); }
    void ClearTakeFoodHooks() { takeFoodHooks.Clear(); }
    void ClearDrawHooks() { drawHooks.Clear(); }
    void ClearUpdateHooks() { updateHooks.Clear(); }
    void ClearMouseDownHooks() { mouseDownHooks.Clear(); }
    void ClearClickHooks() { clickHooks.Clear(); }
    void ClearTakeMoneyHooks() { takeMoneyHooks.Clear(); }
    void ClearGiveMenuHooks() { giveMenuHooks.Clear(); }
    void ClearEnterHooks() { enterHooks.Clear(); }
    void ClearReactHooks() { reactHooks.Clear(); }
    void ClearBoxServedHooks() { boxServedHooks.Clear(); }
    void ClearNotifyHooks() { notifyHooks.Clear(); }
    void ClearTakeProductHooks() { takeProductHooks.Clear(); }
    void ClearChangeHeartsHooks() { changeHeartsHooks.Clear(); }
    // Every list emptied.
    void ClearAll();

private:
    CustomerHookList<const CustomerOrder&> addOrderHooks;
    CustomerHookList<const FoodRef&> takeFoodHooks;
    CustomerHookList<Graphics*> drawHooks;
    CustomerHookList<> updateHooks;
    CustomerHookList<int, int, int, int> mouseDownHooks;
    CustomerHookList<> clickHooks;
    CustomerHookList<> takeMoneyHooks;
    CustomerHookList<> giveMenuHooks;
    CustomerHookList<> enterHooks;
    CustomerHookList<int, const std::wstring&> reactHooks;
    CustomerHookList<> boxServedHooks;
    CustomerHookList<int> notifyHooks;
    CustomerHookList<const ProductRef&> takeProductHooks;
    CustomerHookList<int> changeHeartsHooks;
};

} // namespace Kit
