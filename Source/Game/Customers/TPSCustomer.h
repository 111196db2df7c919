#pragma once

#include "Game/Customers/Customer.h"
#include "Game/Food/Product.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

namespace Kit {

using ProductOrder = std::deque<ProductRef>;

// The customer of the bakery, where the heroine serves. It keeps its own queue of
// orders of products (the front one current, shown in its bubble); a click on it
// sends the heroine to it ("want_menu" before the menu was given, "get" after),
// a click on its money sends her to collect it ("get_the_money"), and when she
// arrives with a product TakeProduct checks it against the current order: an
// ordered product is taken off the order into the box with the happy sound, a
// treat is eaten, anything else is refused (her manager gives it back to her).
// In a couple the parent answers clicks and deliveries for both.
class TPSCustomer : public Customer {
public:
    TPSCustomer() = default;
    ~TPSCustomer() override;

    CustomerRef Clone() const override;
    // The customer part only: orders are not copied.
    void AssignFrom(const Customer& other);

    // --- Orders ----------------------------------------------------------------
    void PushProductOrder(const ProductOrder& order) { productOrders.push_back(order); }
    void PushProductOrderFront(const ProductOrder& order) { productOrders.push_front(order); }
    int GetProductOrderCount() const { return static_cast<int>(productOrders.size()); }
    const std::deque<ProductOrder>& GetProductOrders() const { return productOrders; }
    // The shared empty item when the queue is empty or the index is past the end.
    const ProductRef& GetProductOrderItem(int index) const;
    // The parent's answer in a couple; the shared empty order past the end.
    const ProductOrder& GetProductOrder(int index) const;
    // The current order's items followed by the child's.
    ProductOrder GetCombinedProductOrder() const;
    // A copy of the current order (empty when there is none).
    ProductOrder GetCurrentProductOrder() const;
    ProductOrder GetChildProductOrder() const;

    int GetOrderItemCount() const override;
    bool IsCurrentOrderDone() const override;
    bool IsServed() const override;
    void DropCurrentOrder() override;
    // Every product order becomes copies of the other bakery customer's current
    // one (the child's, in a pair).
    bool CopyOrderFrom(const Customer& other) override;
    // Minus the price of the current order's items, with the child's.
    float GetLostMoney() const override;

    // --- Serving ---------------------------------------------------------------
    // The heroine delivers a product; true when the customer takes it.
    bool TakeProduct(const ProductRef& product);
    // Serves the current order's item (item 0 for an index past the end) as a new
    // copy, as if the heroine had brought it.
    bool ServeOrderItem(int index) override;
    // A new cake copied from an order item; empty for anything else.
    static ProductRef MakeServedProduct(const ProductRef& item);
    // The first item of the order the product matches (and its decoration name);
    // the order's size when none does.
    static size_t FindOrderItem(const ProductOrder& order, const Product& product, std::wstring& name);
    // The first delivery matching an ordered item that asks for a special
    // decoration (named `decoration`) shows the decoration: the item takes it, as
    // the shop's decorating station offers its pieces, and the delivery is
    // refused. False, and nothing changes, without a product or item, for an item
    // decorated already, without a decorating station in the shop or a
    // decoration of that name.
    static bool RevealSpecialDecoration(const ProductRef& given, const ProductRef& item,
                                        const std::wstring& decoration);
    bool IsLeavingState() const;

    // --- Clicks ----------------------------------------------------------------
    void OnClick() override;
    void TakeMoney() override;

    // The bubble shows the current order again.
    void RefreshProductBubble();
    void RefreshBubble() override { RefreshProductBubble(); }

    // The product template an ordered item was made from (a mutated customer's
    // order is made again from it); empty when not known.
    void RememberItemTemplate(const ProductRef& item, const std::wstring& templateId);
    std::wstring GetItemTemplate(const ProductRef& item) const;

private:
    bool SucceedDelivery(const ProductRef& product);

    std::deque<ProductOrder> productOrders;
    // By the item itself: an item that has gone matches no new one.
    std::map<std::weak_ptr<Product>, std::wstring, std::owner_less<std::weak_ptr<Product>>> itemTemplates;
};

using TPSCustomerRef = std::shared_ptr<TPSCustomer>;

} // namespace Kit
