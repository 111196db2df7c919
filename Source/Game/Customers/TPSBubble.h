#pragma once

#include "Game/Customers/Bubble.h"
#include "Game/Food/Product.h"

#include <deque>
#include <map>
#include <string>

namespace Kit {

// The order bubble of the bakery's customers: the ordered products themselves,
// product i at food position i at that position's scale, moved by the offset its
// type has in "ProductExceptions"; a layer cake then with the middle of its
// visible pixels, as drawn, on the middle of its place. The products are the
// customer's own, so a change of its order shows after RefreshOrder.
class TPSBubble : public Bubble {
public:
    TPSBubble() = default;
    TPSBubble(const TPSBubble& other);
    ~TPSBubble() override;

    std::shared_ptr<CustomerBubble> CloneBubble() const override;
    void Assign(const Bubble& other) override;

    // The product exceptions, then the common part of the bubble file.
    bool LoadTemplate(const TiXmlElement* element) override;
    // Empties the exceptions first; false (none) without the element.
    bool LoadProductExceptions(const TiXmlElement* element);
    // (0, 0) for a type without exception.
    Point GetProductException(const std::wstring& type) const;

    void ClearOrder() override;
    // The owner's combined product order, placed.
    void RefreshOrder() override;
    void DrawOrder(Graphics* g) override;
    void Update() override;
    const std::deque<ProductRef>& GetOrderProducts() const { return orderProducts; }
    // The union of the products' rectangles; empty without products.
    Rect GetProductBounds() const;

protected:
    // Shows these products as the order, placed.
    void ShowProducts(const std::deque<ProductRef>& products);

private:
    void PlaceProducts();

    std::deque<ProductRef> orderProducts;
    std::map<std::wstring, Point> productExceptions;
};

} // namespace Kit
