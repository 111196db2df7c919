/*
 * Shows a bakery customer's order by holding the very product objects the customer owns, not
 * pictures of them. RefreshOrder and ShowProducts both empty the list, fill it and end in
 * PlaceProducts, which moves and scales product i to food position i. DrawOrder and Update then
 * only walk that list, so an item taken off the order stays visible until the next refresh. The
 * offsets by type come from the template, so they must be loaded before products are placed.
 */
#include "Game/Customers/TPSBubble.h"

#include "Game/Customers/TPSCustomer.h"
#include "Game/Food/BakeryProduct.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

TPSBubble::TPSBubble(const TPSBubble& other) : Bubble() {
    Assign(other);
}

TPSBubble::~TPSBubble() = default;

std::shared_ptr<CustomerBubble> TPSBubble::CloneBubble() const {
    auto copy = std::make_shared<TPSBubble>(*this);
    copy->LoadImages();
    return copy;
}

void TPSBubble::Assign(const Bubble& other) {
    if (&other == this)
        return;
    Bubble::Assign(other);
    // A source of another bubble type gives only its common part, and this bubble's products and
    // offsets stay as they were. The product pointers are shared after copying, so placing them
    // through one bubble moves them for the other too.
    if (const auto* source = dynamic_cast<const TPSBubble*>(&other)) {
        orderProducts = source->orderProducts;
        productExceptions = source->productExceptions;
    }
}

bool TPSBubble::LoadTemplate(const TiXmlElement* element) {
    // A false here only means there are no exceptions, so it does not count against the result,
    // which is the common part's alone.
    LoadProductExceptions(element);
    return Bubble::LoadTemplate(element);
}

bool TPSBubble::LoadProductExceptions(const TiXmlElement* element) {
    // Emptied before the element is looked for, so a template without the list leaves no offsets
    // from an earlier load.
    productExceptions.clear();
    const TiXmlElement* list = element ? element->FirstChildElement("ProductExceptions") : nullptr;
    if (!list)
        return false;
    for (const TiXmlElement* child = list->FirstChildElement(); child; child = child->NextSiblingElement()) {
        int x = 0;
        int y = 0;
        GetXmlIntAttr(child, "x", x);
        GetXmlIntAttr(child, "y", y);
        const std::string type = child->Value();
        // The tag name is the type, widened character by character, which is right only for ASCII
        // names. A type listed twice keeps its last offset.
        productExceptions[std::wstring(type.begin(), type.end())] = Point(x, y);
    }
    return true;
}

Point TPSBubble::GetProductException(const std::wstring& type) const {
    const auto found = productExceptions.find(type);
    return found == productExceptions.end() ? Point(0, 0) : found->second;
}

void TPSBubble::ClearOrder() {
    Bubble::ClearOrder();
    orderProducts.clear();
}

void TPSBubble::RefreshOrder() {
    // Emptied first, so a bubble whose owner is missing or no bakery customer ends up with no
    // products.
    ClearOrder();
    if (const auto* owner = dynamic_cast<const TPSCustomer*>(GetOwner().get())) {
        const ProductOrder order = owner->GetCombinedProductOrder();
        orderProducts.assign(order.begin(), order.end());
    }
    PlaceProducts();
}

void TPSBubble::ShowProducts(const std::deque<ProductRef>& products) {
    ClearOrder();
    orderProducts = products;
    PlaceProducts();
}

void TPSBubble::PlaceProducts() {
    const std::deque<Rect>& places = GetFoodPositions();
    const std::vector<float>& scales = GetFoodScales();
    // Stops at the shorter list: with three products and two positions the third is not placed. An
    // empty entry still uses up its index, so those after it keep their places.
    for (size_t i = 0; i < orderProducts.size() && i < places.size(); ++i) {
        const ProductRef& product = orderProducts[i];
        if (!product)
            continue;
        const Rect& place = places[i];
        const auto* cake = AsBakeryProduct(product.get());
        // With the bubble at (100, 50), a place at (10, 20) and an offset of (3, -5), the product
        // goes to (113, 65). The centring of a "Cake" below works from the place alone, without
        // this offset.
        const Point offset = cake ? GetProductException(cake->GetConfiguration().type) : Point(0, 0);
        product->SetPositionF(GetXF() + static_cast<float>(place.x + offset.x),
                              GetYF() + static_cast<float>(place.y + offset.y), true);
        if (i < scales.size())
            product->SetScale(scales[i]);
        // A layer cake's tiers, icing and toppings fill its picture unevenly (a
        // plain cake only its lower part): what shows is centred, not the picture.
        if (cake && cake->GetConfiguration().type == L"Cake")
            product->CenterOpaqueAt(GetXF() + static_cast<float>(place.x) + place.width / 2.0f,
                                    GetYF() + static_cast<float>(place.y) + place.height / 2.0f, true);
        product->Update();
    }
}

void TPSBubble::DrawOrder(Graphics* g) {
    for (const ProductRef& product : orderProducts)
        if (product)
            product->Draw(g);
}

void TPSBubble::Update() {
    Bubble::Update();
    for (const ProductRef& product : orderProducts)
        if (product)
            product->Update();
}

Rect TPSBubble::GetProductBounds() const {
    Rect bounds;
    // The first rectangle is taken as it is, so the result does not depend on how a union treats
    // an empty one. Two products at (10, 10) sized 20x20 and (40, 15) sized 10x10 give (10, 10)
    // sized 40x20.
    bool first = true;
    for (const ProductRef& product : orderProducts) {
        if (!product)
            continue;
        const Rect r(product->GetX(), product->GetY(), product->GetWidth(), product->GetHeight());
        if (first) {
            bounds = r;
            first = false;
            continue;
        }
        bounds = bounds.BoundingUnion(r);
    }
    return bounds;
}

} // namespace Kit
