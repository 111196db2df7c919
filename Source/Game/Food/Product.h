#pragma once

#include "Game/Scene/ImageObject.h"

#include <memory>
#include <string>

namespace Kit {

class SpecialCakeDecoration;

// Everything equipment makes, trays hold, the heroine carries and customers order
// and pay for: a scene object with a price. Foods (Food) and composed cakes derive
// from it. Products are shared (ProductRef); a plain Product is only ever made as a
// copy of another.
class Product : public ImageObject {
public:
    // A product over the design area with no price, name or flags.
    Product();
    // Takes the other's scene-object state, price, decoration name and whether the
    // decoration was applied; the tray flag starts clear in every copy.
    Product(const Product& other);
    Product& operator=(const Product&) = delete;
    ~Product() override;

    // Whether the other is the same product: never for a plain product or a food
    // (foods match by Food::Matches); composed products compare their components.
    virtual bool IsSameAs(const Product& other) const;
    // The negation of this->IsSameAs(other).
    bool IsDifferentFrom(const Product& other) const { return !IsSameAs(other); }
    // What the product is worth: a sale pays it, a lost product costs it. A food
    // adds the price of what is stacked on it.
    virtual float GetPrice() const { return price; }
    // Takes the other's state as the copy constructor does; the tray flag of this
    // product keeps its value. Nothing when the other is this product.
    virtual void CopyFrom(const Product& other);

    // Set by the product tray on the product it holds.
    void SetTrayFlag(bool on) { trayFlag = on; }
    bool GetTrayFlag() const { return trayFlag; }
    // The name of the special decoration the product is to carry (empty: none).
    // These hide the scene object's own name, which products do not use.
    void SetName(const std::wstring& value) { name = value; }
    const std::wstring& GetName() const { return name; }
    // Marks the named decoration applied: false, and nothing changes, when the
    // product names none. Composed products also add the decoration's component.
    virtual bool ApplySpecialDecoration(const SpecialCakeDecoration* decoration);
    bool HasSpecialDecoration() const { return specialDecorationApplied; }

protected:
    float price = 0;

private:
    bool trayFlag = false;
    std::wstring name;
    bool specialDecorationApplied = false;
};

using ProductRef = std::shared_ptr<Product>;

} // namespace Kit
