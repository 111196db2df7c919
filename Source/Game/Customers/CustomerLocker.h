#pragma once

#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Rect.h"
#include "Game/Customers/CustomerEffect.h"
#include "Game/Scene/ActionTimer.h"

#include <deque>
#include <string>

class TiXmlElement;

namespace Kit {

// The lock sign of a customer: while it is locked the customer takes no food,
// click or menu (Customer::IsLocked), and a lock picture grows and fades in over
// its bubble; unlocked, the picture shrinks and fades out over the same time.
// Locks are counted by keys: each holder locks with its own key once, and the
// locker opens when the last key is released.
//
// Each shop reads one template ("CustomerLocker" files) and every customer gets a
// copy of it as an effect (Customer::CreateLocker). The customer's bubble updates
// and draws it over itself; the locker refers to its customer weakly. Main thread
// only.
class CustomerLocker : public CustomerEffect {
public:
    std::shared_ptr<CustomerEffect> CloneEffect() const override;
    // Every field but the keys; the picture looked up again.
    void Assign(const CustomerLocker& other);

    // Drawn relative to the bubble at (x, y); nothing while open and still.
    void DrawAt(Graphics* g, int x, int y);
    // The grow and shrink animation, once per tick (from the bubble).
    void Update() override;
    bool HoldsCustomer() const override { return locked; }

    void Lock();
    void Unlock();
    // A key not held yet locks (again); a held one changes nothing.
    void AddKey(int key);
    // Releases the key; the last one opens the locker. A key not held changes
    // nothing.
    void RemoveKey(int key);
    // Drops every key; the locker stays as it is.
    void ClearKeys() { keys.clear(); }
    bool IsLocked() const { return locked; }
    // 0: the place over a single bubble, 1: over a double one; others ignored.
    void SetPositionKind(int kind);
    int GetPositionKind() const { return positionKind; }
    // Looks the picture up by its id.
    void LoadImage();

    // A "CustomerLocker" file: false (with the fields read so far kept) when it
    // cannot be read or has no root "CustomerLocker" or no child "Animation".
    bool LoadFile(const std::wstring& path);
    bool LoadElement(const TiXmlElement* root);
    // The common file, "Data/Resources/Customers/CustomerLocker.xml".
    bool Load();

    const ActionTimer& GetTimer() const { return lockTimer; }
    float GetZoom() const { return zoom; }
    float GetMaxZoom() const { return maxZoom; }
    const std::deque<int>& GetKeys() const { return keys; }
    const Point& GetPosition() const { return position; }
    const Point& GetDoubleBubblePosition() const { return doubleBubblePosition; }
    const Point& GetFpsPosition() const { return fpsPosition; }
    const std::wstring& GetImageId() const { return imageId; }

    // Progress of an animation time over its length, 0..1; a length of 0 or less
    // counts as done (1) while `locked` and as nothing (0) otherwise.
    static float Progress(float time, float length, bool locked);

private:
    ActionTimer lockTimer;
    float maxZoom = 1.0f;
    float zoom = 0;
    std::wstring imageId;
    SharedImageRef image;
    Point position;
    Point doubleBubblePosition;
    Point fpsPosition;
    bool locked = false;
    std::deque<int> keys;
    int positionKind = 0;
};

} // namespace Kit
