#pragma once

#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Rect.h"
#include "Game/Customers/CustomerEffect.h"
#include "Game/Scene/ActionTimer.h"

#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

// The short transformation played over a customer a mutator turns into another
// kind: the rows of a picture, one after the other over `animationTime` seconds,
// centred on the customer's position plus an offset; then it has finished and its
// customer drops it. The manager keeps the template ("Mutation.xml"); each
// transformed customer gets a copy (Customer::SetMutation), which starts at once.
class Mutation : public CustomerEffect {
public:
    static constexpr const wchar_t* kDefaultFile = L"Data/Resources/Customers/Mutation.xml";

    Mutation();
    Mutation(const Mutation& other);
    std::shared_ptr<CustomerEffect> CloneEffect() const override;

    // A "Mutation" root: "x", "y", "animationTime" (1), "imageID"; false without
    // the root.
    bool LoadElement(const TiXmlElement* root);
    // The picture by its id; its rows are the steps.
    void LoadImage();
    // From the first row again.
    void Start();
    void Update() override;
    void Draw(Graphics* g) override;
    bool IsFinished() const override { return finished; }

    // The row shown now: rows x time / length, cut toward zero; 0 for a length of
    // 0.
    int CurrentRow() const;
    const ActionTimer& GetTimer() const { return timer; }

private:
    Point offset;
    ActionTimer timer;
    std::wstring imageId;
    SharedImageRef image;
    bool finished = false;
};

} // namespace Kit
