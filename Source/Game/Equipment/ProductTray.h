#pragma once

#include "Game/Equipment/Tray.h"
#include "Game/Food/Product.h"

#include <memory>
#include <string>

namespace Kit {

// A product tray as its equipment uses it: the place on a bakery equipment where a
// product is built and waits, running one work cycle at a time over the
// equipment's work time and making its product at the make time. The equipment
// forwards its product operations to its trays (TPSEquipment); the work cycle, the
// product building and the clicks are the tray's own and live in the class that
// implements this one, which the equipment factory makes through
// EquipmentBuilders::productTray.
class ProductTray : public Tray {
public:
    using Tray::Tray;

    // A new tray copied from this one (scene state, tray fields, work animation,
    // times and flags; not the product). It still names this tray's equipment as
    // owner until the equipment that stores it takes it over.
    virtual std::shared_ptr<ProductTray> Clone() const = 0;

    // Puts a product on the tray (or adds its components to the product there);
    // false when the tray does not take it.
    virtual bool PutProduct(const ProductRef& product) = 0;
    // Takes the product off (empty when there is none).
    virtual ProductRef TakeProduct() = 0;
    virtual void ClearProduct() = 0;
    virtual const ProductRef& GetProductRef() const = 0;
    bool HasProduct() const { return GetProductRef() != nullptr; }
    // A new product copied from the one on the tray; empty without one.
    virtual ProductRef CopyProduct() const = 0;
    // The product's name; empty without product.
    std::wstring GetProductName() const { return HasProduct() ? GetProductRef()->GetName() : std::wstring(); }
    // The product takes the special decoration (Product::ApplySpecialDecoration);
    // false without product.
    bool ApplySpecialDecoration(const SpecialCakeDecoration* decoration);
    // Whether the product carries its special decoration; false without product.
    bool HasSpecialDecoration() const { return HasProduct() && GetProductRef()->HasSpecialDecoration(); }
    // A new plain Product copied from the product (its picture, price and
    // decoration); empty without product.
    ProductRef CopyProductAsProduct() const;
    // A new cake copied from the product; empty without product or when it is no
    // composed bakery product.
    ProductRef CopyBakeryProduct() const;

    virtual bool IsWorking() const = 0;
    // Starts a cycle making the component (type, name), the working animation
    // showing animation `animationIndex`; nothing while working.
    virtual void StartWork(const std::wstring& componentType, const std::wstring& componentName,
                           int animationIndex) = 0;
    // Ends the running cycle on the next tick.
    virtual void CompleteWork() = 0;
    // While working: the cycle ends 0.01 s before its end, so on the next tick.
    virtual void FinishSoon() = 0;
    // The moment of the cycle, counted from its start, at which the product is made.
    virtual void SetMakeTime(float seconds) = 0;

    // A click at a screen point with a mouse button (0 left, 1 right); true when
    // the tray took it.
    virtual bool Click(int x, int y, int button) = 0;
    // The hover test: whether a left click at the point is taken by the tray
    // (the hand cursor shows there).
    virtual bool HoverTest(int x, int y) = 0;
    // A click on the tray's piece off every tray, given to this tray (the nearest):
    // as a click on the tray with the button, but the heroine's task names the
    // trays to choose from (TPSEquipment::TrayChoice). Whether it sent a task.
    virtual bool ClickForPiece(int /*button*/, const std::wstring& /*trayChoice*/) { return false; }
};

using ProductTrayRef = std::shared_ptr<ProductTray>;

} // namespace Kit
