#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Kit {

class Clothe;
using ClotheRef = std::shared_ptr<Clothe>;
using ClotheList = std::vector<ClotheRef>;

// What the clothes, their stacks, the boutique's equipment and its customers ask
// of the fashion shop screen and of the shop's customer manager. The fashion shop
// installs an implementation while it runs; until then (and in tests that
// install nothing) a stand-in answers as no fashion shop: no prices, nothing on
// the cursor, no customer busy, play not started, and every change is ignored.
class FashionShopHost {
public:
    virtual ~FashionShopHost() = default;

    // --- The shop's customer manager -------------------------------------------------
    // The price of a name in the shop's price table; 0 for a name it lacks.
    virtual float GetClothePrice(const std::wstring& /*priceName*/) const { return 0.0f; }
    // A customer holds an interaction in progress: clicks on the stacks wait.
    virtual bool HasCustomerInteraction() const { return false; }

    // --- The screen ---------------------------------------------------------------
    virtual bool IsFashionShopActive() const { return false; }
    // The day's play has started (the intro dialog closed).
    virtual bool IsPlayStarted() const { return false; }
    virtual bool IsTutorialRunning() const { return false; }

    // --- The cursor's clothes (newest first) -----------------------------------------
    virtual ClotheList GetCursorClothes() const { return {}; }
    virtual void SetCursorClothes(const ClotheList& /*clothes*/) {}
    virtual void ClearCursor() {}
    // Lifts the clothe onto the cursor at the point; what the full cursor pushed out
    // goes back to its stack at the next tick.
    virtual void TakeClotheToCursor(int /*x*/, int /*y*/, const ClotheRef& /*clothe*/) {}
    virtual void AddClotheToCursor(const ClotheRef& /*clothe*/) {}
    // The next right-click return does nothing (a customer has just taken clothes).
    virtual void SuppressNextPutBack() {}
    // The right-click return: every carried clothe back onto its stack.
    virtual void PutBackCursorClothes() {}

    // --- The clothes in play (the pool orders are picked from) -----------------------
    virtual void AddToPool(const ClotheRef& /*clothe*/) {}
    virtual void RemoveFromPool(const ClotheRef& /*clothe*/) {}
    // A clothe of the pool drawn at random, taken out of it and kept for an order;
    // empty when the pool is.
    virtual ClotheRef DrawFromPool() { return nullptr; }
};

FashionShopHost& TheFashionShopHost();
// Installs an implementation; null puts the stand-in back. It must outlive its
// installation.
void SetFashionShopHost(FashionShopHost* host);

} // namespace Kit
