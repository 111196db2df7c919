#pragma once

#include "Game/Scene/ActionTimer.h"
#include "Game/Scene/ImageObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class Customer;

// The box next to a served customer into which it packs what it received: the
// product stands before a back wall for "waitTime" seconds, then the lid animation
// plays once with "SOUND_BOXIT" and the box goes idle. Pictures are chosen by the
// product's name (an entry of "Images" named so, else "Animation"; "<name>BackWall",
// else "BackWall"). When the lid closes, a food becomes the food its name defines
// in the food manager (a cake mix turning into its cake).
//
// A manager reads one template (LoadTemplate) and each customer gets a copy of it
// (Customer::SetBox), which it updates and draws with itself. The box refers to its
// customer weakly.
class Box : public ImageObject {
public:
    struct Entry {
        std::wstring imageId;
        std::vector<int> frames;
    };

    Box();
    Box(const Box& other);
    // Every setting but the previous product and the frame list (LoadAnimation
    // builds it); the wait timer bound to this box.
    void Assign(const Box& other);

    // The base move, then the anchor offset and the product's place.
    void SetPositionF(float x, float y, bool resize) override;
    void Draw(Graphics* g) override;
    void Update() override;

    // Back wall and product shown for the wait, the lid on cel 0.
    void StartWait();
    void Hide() { active = false; }
    void SetOwner(const std::weak_ptr<Customer>& customer);
    std::shared_ptr<Customer> GetOwner() const { return owner.lock(); }
    // A "BoxTemplate" file; false, with nothing changed, when it or its root is
    // missing.
    bool LoadTemplate(const std::wstring& path);
    bool LoadTemplateElement(const TiXmlElement* root);
    // A food already in the box stays as the previous product, drawn as well.
    void PutProduct(const ImageObjectRef& product, const std::wstring& name);
    void PlaceProduct();
    // The pictures of the product's name.
    void LoadAnimation();
    const std::wstring& GetBackWallImageId() const { return backWallImageId; }
    const std::wstring& GetAnimationImageId() const { return animationImageId; }
    void SetAnchor(const Point& point);
    bool IsActive() const { return active || waitTimer.IsRunning(); }
    // End of the wait: the lid closes.
    void Close();
    void ApplyExchange();

    const ImageObjectRef& GetProduct() const { return product; }
    const ImageObjectRef& GetPreviousProduct() const { return previousProduct; }
    const std::wstring& GetProductName() const { return productName; }
    bool IsExchanged() const { return exchanged; }
    int GetHideProductFrame() const { return hideProductFrame; }
    int GetBackWallFromFrame() const { return backWallFrom; }
    float GetWaitTime() const { return waitTimer.GetDuration(); }
    const ActionTimer& GetWaitTimer() const { return waitTimer; }
    const std::map<std::wstring, Entry>& GetEntries() const { return entries; }
    const std::vector<int>& GetFrames() const { return frames; }
    // Whether the back wall and products show on the lid's cel.
    bool ShowsProductAt(int cel) const;

private:
    bool MoveFoodProduct(const ImageObjectRef& item);
    const Entry* FindEntry(const std::wstring& name) const;

    Point anchorOffset;
    std::weak_ptr<Customer> owner;
    ImageObjectRef product;
    ImageObjectRef previousProduct;
    Point productPosition;
    Point exchangePosition;
    SharedImageRef backWallImage;
    Point backWallPosition;
    int hideProductFrame = -1;
    bool active = false;
    std::wstring backWallImageId = L"ID_IMAGE_BOX_BACK";
    std::wstring animationImageId = L"ID_IMAGE_BOX_ANIMATION";
    std::vector<int> frames;
    std::map<std::wstring, Entry> entries;
    ActionTimer waitTimer;
    bool exchanged = false;
    std::wstring productName;
    Point anchor;
    bool anchorSet = false;
    int backWallFrom = 0;
};

using BoxRef = std::shared_ptr<Box>;

} // namespace Kit
