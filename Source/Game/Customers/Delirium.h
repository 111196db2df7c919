#pragma once

#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Rect.h"
#include "Game/Customers/CustomerEffect.h"
#include "Game/Scene/ActionTimer.h"

#include <deque>
#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

class Bubble;

// Pictures drawn over a customer's order bubble in place of its order, changing
// every few seconds (timeToSequence) in a shuffled order once the customer has
// its menu: every picture once per round, a new shuffle each round. With
// drawOrder the bubble's own order takes the first turn of each round (index 0),
// and index k shows picture k - 1.
//
// The customer manager keeps the templates (the dude's "FPSDelirium.xml" and the
// one "load_jack_delirium" names); a customer gets its copy through
// Customer::SetDelirium, its bubble draws it. Main thread only.
class Delirium : public CustomerEffect {
public:
    static constexpr const wchar_t* kDefaultFile = L"Data/Resources/Customers/FPSDelirium.xml";

    std::shared_ptr<CustomerEffect> CloneEffect() const override;
    // The pictures, place, timer and ids and the drawOrder flag; a copy starts
    // without owner, bubble or shuffled turns.
    void Assign(const Delirium& other);

    // A "Delirium" file; false (nothing changed) when it cannot be read or has no
    // "Delirium" root.
    bool Load(const std::wstring& path);
    bool LoadElement(const TiXmlElement* root);
    bool LoadDefault() { return Load(kDefaultFile); }
    void LoadImages();

    // After the customer took it: its bubble, pictures and first turn.
    void Attach();
    void SetBubble(const std::shared_ptr<Bubble>& value);

    void Update() override;
    void Draw(Graphics* g) override;

    // A new round of the turns, shuffled.
    void Shuffle();
    void NextImage();
    // The next turn, and the timer from zero.
    void Start();

    int GetCurrent() const { return current; }
    const std::deque<int>& GetTurnsLeft() const { return order; }
    size_t GetImageCount() const { return images.size(); }
    bool DrawsOrder() const { return drawOrder; }
    const ActionTimer& GetTimer() const { return sequenceTimer; }
    const std::deque<std::wstring>& GetImageIds() const { return imageIds; }

private:
    void TakeBubbleRect();

    std::deque<SharedImageRef> images;
    Point offset;
    ActionTimer sequenceTimer;
    std::deque<std::wstring> imageIds;
    std::weak_ptr<Bubble> bubble;
    bool drawOrder = false;
    std::deque<int> order;
    int current = 0;
    Rect bubbleRect;
};

} // namespace Kit
