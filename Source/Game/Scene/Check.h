#pragma once

#include "Framework/Graphics/Color.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Rect.h"
#include "Game/Scene/ImageObject.h"

#include <string>

namespace Kit {

// The small sign that shows where the heroine has been sent: one prototype is
// configured from "Data/Resources/Check/Check.xml" and every task copies it and
// places the copy at the point of the click. The sign is drawn centred on its
// point at its own scale, white or tinted with its alphed colour.
class Check : public ImageObject {
public:
    static constexpr const char* kConfigPath = "Data/Resources/Check/Check.xml";

    Check();
    Check(const Check& other);
    ~Check() override;

    // The scene-object state and every setting of the sign (the image is shared).
    void CopyFrom(const Check& other);

    void Show() { shown = true; }
    void Hide() { shown = false; }
    bool IsShown() const { return shown; }

    // Reads the image id, the scale and the alphed colour; false when the file
    // does not load, has no root "Check" or no "Image" child with a non-empty id.
    bool LoadConfig(const std::string& path = kConfigPath);
    // Looks the image up by its id; shows the sign when it is found.
    void LoadImage();
    const SharedImageRef& GetImageRef() const { return signImage; }
    const std::wstring& GetImageId() const { return imageId; }

    // The point the sign is centred on (not the scene object's position).
    using ImageObject::SetPosition;
    void SetPosition(int x, int y) { signPoint = Point(x, y); }
    void SetPositionFromPoint(const Point& point) { signPoint = point; }
    const Point& GetPositionRef() const { return signPoint; }

    // The sign's own drawing scale.
    float GetScale() const { return signScale; }
    void SetScale(float value) { signScale = value; }

    // 0 drawn white, 1 drawn with the alphed colour; other modes are ignored.
    void SetColorMode(int mode);
    int GetColorMode() const { return colorMode; }
    const Color& GetAlphedColor() const { return alphedColor; }

    void Draw(Graphics* g) override;

private:
    std::wstring imageId;
    SharedImageRef signImage;
    Point signPoint;
    float signScale = 1.0f;
    bool shown = false;
    int colorMode = 0;
    Color alphedColor{0, 0, 0, 255};
};

// The centre of the object's drawn rectangle, truncated towards zero: where a
// click on equipment or a customer sends the heroine and puts the sign.
Point GetObjectCenterPoint(const ImageObject& object);

} // namespace Kit
