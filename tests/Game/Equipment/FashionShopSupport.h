/*
 * Keeps the shop's state in public fields, so a test sets the answers beforehand and reads the
 * effects afterwards. Cursor and pool are separate lists, and no method here moves clothes from
 * one to the other.
 */
#pragma once

// A fashion shop for the clothes, stacks and boutique equipment: a cursor list
// (newest first), the pool's changes and the prices, installed while it lives.

#include "Game/Food/Clothe.h"
#include "Game/Food/FashionShopHost.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace Kit::EquipmentTest {

class FakeFashionShop : public FashionShopHost {
public:
    // Becomes the global host; the destructor sets that to null, so one shop at a time.
    FakeFashionShop() { SetFashionShopHost(this); }
    ~FakeFashionShop() override { SetFashionShopHost(nullptr); }

    // A name without an entry costs 0.
    float GetClothePrice(const std::wstring& name) const override {
        const auto it = prices.find(name);
        return it == prices.end() ? 0.0f : it->second;
    }
    bool HasCustomerInteraction() const override { return interaction; }
    bool IsFashionShopActive() const override { return active; }
    bool IsPlayStarted() const override { return started; }
    bool IsTutorialRunning() const override { return tutorial; }
    ClotheList GetCursorClothes() const override { return cursor; }
    void SetCursorClothes(const ClotheList& clothes) override { cursor = clothes; }
    void ClearCursor() override { cursor.clear(); }
    // Inserts at the front: lifting A and then B leaves {B, A}.
    void TakeClotheToCursor(int x, int y, const ClotheRef& clothe) override {
        liftedAt.push_back({x, y});
        cursor.insert(cursor.begin(), clothe);
    }
    void AddClotheToCursor(const ClotheRef& clothe) override { cursor.insert(cursor.begin(), clothe); }
    // Just noted; PutBackCursorClothes does not look at it.
    void SuppressNextPutBack() override { suppressed = true; }
    // Counts the call even when the cursor is already empty.
    void PutBackCursorClothes() override {
        ++putBacks;
        cursor.clear();
    }
    void AddToPool(const ClotheRef& clothe) override { pool.push_back(clothe); }
    // Removes the first match, so a duplicate stays; an absent one changes nothing.
    void RemoveFromPool(const ClotheRef& clothe) override {
        const auto it = std::find(pool.begin(), pool.end(), clothe);
        if (it != pool.end())
            pool.erase(it);
    }

    std::map<std::wstring, float> prices;
    bool interaction = false;
    bool active = true;
    bool started = true;
    bool tutorial = false;
    bool suppressed = false;
    int putBacks = 0;
    ClotheList cursor;
    ClotheList pool;
    std::vector<std::pair<int, int>> liftedAt;
};

} // namespace Kit::EquipmentTest
