#pragma once

#include "Framework/Resources/SharedImages.h"

#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

class Graphics;

// The icon a customer's order bubble draws for a food: an element of the icon
// prototype file, named like the food, with its picture's `imageID`.
class FoodPrototype {
public:
    FoodPrototype() = default;
    FoodPrototype(const FoodPrototype& other) { CopyFrom(other); }
    FoodPrototype& operator=(const FoodPrototype&) = delete;
    virtual ~FoodPrototype() = default;

    virtual void CopyFrom(const FoodPrototype& other);
    // The name is the element's; false for a null element or one without `imageID`.
    virtual bool LoadXml(const TiXmlElement* element);
    const std::wstring& GetName() const { return name; }
    const std::wstring& GetImageId() const { return imageID; }
    // Looks the picture up by id (done by the prototype's users, not on load).
    virtual void LoadImage();
    // The whole picture with its bottom centre at (x, y); nothing without one.
    virtual void Draw(Graphics* g, int x, int y) const;

private:
    std::wstring name;
    std::wstring imageID;
    std::weak_ptr<MemoryImage> image;
};

using FoodPrototypeRef = std::shared_ptr<FoodPrototype>;

} // namespace Kit
