#pragma once

#include "Framework/Util/Rect.h"
#include "Game/Scene/ImageObject.h"

#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class Graphics;

// The small looping animation the fashion shop shows over every clothe a
// customer wants when the customer asks for a hint.
//
//   <Hint x="0" y="-10" scale="1.0" hintTime="2.0">
//     <Animation>IMAGE_HINT</Animation> <Sequence>0 1 2 3 2 1</Sequence>
//   </Hint>
class HintAnimation {
public:
    static constexpr const wchar_t* kDefaultPath = L"Data/Resources/Screens/FashionShop/Hint/Hint.xml";
    static constexpr int kFps = 12;

    // False when the file does not read (an empty id: the hint shows nothing).
    bool Load(const std::wstring& path = kDefaultPath);
    bool LoadFromXml(const TiXmlElement* root);
    // The configured object, with the picture when the resources have it.
    void CreateImage();
    // One copy of the hint centred on each point; an empty list removes them all.
    void ShowAt(const std::vector<Point>& points);
    // Each copy steps once; one that stopped starts again (the hint loops).
    void Update();
    void Draw(Graphics* g);

    float GetHintTime() const { return hintTime; }
    const std::wstring& GetAnimationId() const { return animationId; }
    const std::vector<int>& GetFrames() const { return frames; }
    const std::vector<ImageObjectRef>& GetShown() const { return shown; }

    // Every run of digits and minus signs in the text is one number.
    static std::vector<int> ReadNumbers(const std::wstring& text);

private:
    std::wstring animationId;
    ImageObjectRef prototype;
    std::vector<ImageObjectRef> shown;
    Point offset;
    std::vector<int> frames;
    float scale = 1.0f;
    float hintTime = 2.0f;
};

} // namespace Kit
