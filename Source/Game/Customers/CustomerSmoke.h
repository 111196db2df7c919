#pragma once

#include "Framework/Graphics/Color.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Rect.h"
#include "Game/Customers/CustomerEffect.h"
#include "Game/Customers/CustomerStatusStack.h"
#include "Game/Scene/ActionTimer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

// A puff of smoke that takes a customer out of play for a while: the customer is
// tinted the smoke colour and held on its first frame, a smoke picture blinks
// over it by a sequence of on and off steps, and its lock sign closes so that
// nobody serves it. When the smoke ends (timeToSmoke) the customer gets back its
// tint, its states and an open lock.
//
// A customer kind's "Smoke" element is the template; every customer of the kind
// gets a copy (Customer::SetSmoke) that it updates and draws. Main thread only.
class CustomerSmoke : public CustomerEffect {
public:
    std::shared_ptr<CustomerEffect> CloneEffect() const override;
    // Everything; the held states copied, the timers bound to this smoke.
    void Assign(const CustomerSmoke& other);

    // A "Smoke" element: false without its "Sequence" or "Image" child.
    bool Load(const TiXmlElement* element);
    // Looks the picture up by its id.
    void LoadImage();

    void Update() override;
    void Draw(Graphics* g) override;
    bool HoldsCustomer() const override { return IsSmoking(); }

    void Start();
    void Stop();
    bool IsSmoking() const { return smokeTimer.IsRunning(); }

    // The step of the blink cycle now: steps - 1 over the cycle, truncated; -1
    // when the cycle has no steps or no length (nothing is drawn then).
    int CurrentStep() const;
    const Color& GetSmokeColor() const { return smokeColor; }
    const Color& GetNormalColor() const { return normalColor; }
    const std::vector<bool>& GetSequence() const { return sequence; }
    const ActionTimer& GetSmokeTimer() const { return smokeTimer; }
    const ActionTimer& GetWinkTimer() const { return winkTimer; }

private:
    void BindCallbacks();
    void OnWinkEnd();

    std::vector<bool> sequence;
    ActionTimer winkTimer;
    SharedImageRef image;
    std::wstring imageId;
    Point offset;
    Color smokeColor{0, 0, 0, 255};
    Color normalColor{255, 255, 255, 255};
    ActionTimer smokeTimer;
    // The customer's states while it smokes, given back at the end.
    std::optional<CustomerStatusStack> savedStack;
};

} // namespace Kit
