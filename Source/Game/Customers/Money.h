#pragma once

#include "Game/Scene/ImageObject.h"

#include <memory>

namespace Kit {

class Customer;

// The cash a served customer leaves on its seat: a picture that grows with the
// amount (three sizes) and is highlighted under the mouse. A click on it hands over
// to the customer that left it, which takes the money (Customer::TakeMoney). The
// amount and tip are the customer's order price and tip when it left; they choose
// the picture only, what reaches the day's cash is asked of the customer when the
// money is taken. The customer owns its money; the money refers to it weakly.
class Money : public ImageObject {
public:
    Money(float amount = 0, float tip = 0);
    // The picture state, amount and tip; not the owner.
    Money(const Money& other);
    void Assign(const Money& other);

    void SetOwner(const std::weak_ptr<Customer>& customer) { owner = customer; }
    std::shared_ptr<Customer> GetOwner() const { return owner.lock(); }
    float GetAmount() const { return amount; }
    float GetTip() const { return tip; }

    // The picture of the amount (0: up to 5, 1: up to 10, 2: above), the normal
    // one as picture 0 and its highlight as picture 1; false when one is missing.
    bool ChooseImage();
    // The hover: the hand cursor and the highlight over an opaque pixel, the normal
    // picture elsewhere. Always false, so the hover goes on below.
    bool MouseOver(int x, int y);
    // A click on an opaque pixel: the owner takes the money; true.
    bool MouseDown(int x, int y, int button, int clickCount) override;

    // 0, 1 or 2 for an amount; the tip does not count.
    static int PictureLevel(float amount);

private:
    float amount = 0;
    float tip = 0;
    std::weak_ptr<Customer> owner;
};

using MoneyRef = std::shared_ptr<Money>;

} // namespace Kit
