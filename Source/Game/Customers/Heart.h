#pragma once

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Rect.h"

#include <deque>
#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

class Bubble;
class Graphics;

// One heart of the patience row drawn on an order bubble. It is hidden, appearing,
// shown or disappearing: a lost heart plays its disappear animation, a regained one
// its appear animation (each a strip of cels stacked in rows). The bubble owns its
// hearts, updates them once per tick and draws them at its own integer position;
// a heart refers to its bubble without owning it.
//
// A new heart holds the default pictures. Load reads ids only; the pictures follow
// the ids when a heart is copied (the copy looks them up again), which is how the
// hearts of a live bubble, copies of a loaded template, show the file's pictures.
class Heart {
public:
    enum State : int { Shown = 0, Hidden = 1, Appearing = 2, Disappearing = 3 };

    Heart();
    Heart(const Heart& other);
    Heart& operator=(const Heart& other) {
        Assign(other);
        return *this;
    }
    virtual ~Heart() = default;

    void SetOwner(Bubble* bubble) { owner = bubble; }
    Bubble* GetOwner() const { return owner; }
    // Every field, pictures included; nothing for itself.
    void Assign(const Heart& other);
    void Draw(Graphics* g);
    // One tick of the running animation: 0.01 s in single precision; at its length
    // the heart is shown (hidden).
    void Update();
    // Above 3 is ignored; otherwise the time starts again from 0.
    void SetState(unsigned state);
    int GetState() const { return state; }
    float GetTime() const { return time; }
    float GetAppearTime() const { return appearTime; }
    float GetDisappearTime() const { return disappearTime; }
    const Point& GetPosition() const { return position; }
    // False only for a null element.
    bool Load(const TiXmlElement* element);
    // Hidden or disappearing: appearing from the first cel. Nothing otherwise.
    void Appear();
    // Shown or appearing: disappearing from the first cel. Nothing otherwise.
    void Disappear();
    // The three pictures by their ids (a missing one stays empty).
    void LoadImages();
    // The animation times and offsets of the other heart.
    void CopyAnimation(const Heart& other);

    const std::wstring& GetNormalImageId() const { return normalImageId; }
    const std::wstring& GetAppearImageId() const { return appearImageId; }
    const std::wstring& GetDisappearImageId() const { return disappearImageId; }
    Image* GetNormalImage() const { return normalImage.get(); }
    Image* GetAppearImage() const { return appearImage.get(); }

    // The cel of an animation strip of `rows` rows `time` seconds into `length`:
    // -1 (nothing to draw) for a length of 0 or less.
    static int AnimationCel(int rows, float time, float length);

private:
    void DrawNormal(Graphics* g);
    void DrawAnimation(Graphics* g, Image* image, float length, const Point& offset);
    Point BasePosition() const;

    SharedImageRef normalImage;
    SharedImageRef appearImage;
    SharedImageRef disappearImage;
    Point position;
    int state = Hidden;
    Bubble* owner = nullptr;
    float time = 0;
    float appearTime = 1.0f;
    float disappearTime = 1.0f;
    Point appearOffset;
    Point disappearOffset;
    std::wstring normalImageId = L"IMAGE_BUBBLES_HEART";
    std::wstring appearImageId = L"IMAGE_BUBBLES_HEART_APPEAR";
    std::wstring disappearImageId = L"IMAGE_BUBBLES_HEART_DISAPPEAR";
};

using HeartRef = std::shared_ptr<Heart>;
using HeartRow = std::deque<HeartRef>;

// The hearts of a "Hearts" element, one per child "Heart" in document order; empty
// for null.
HeartRow ReadHearts(const TiXmlElement* hearts);
// A default heart, read from the bubble element's child "EtalonHeart" when there is
// one.
Heart MakeEtalonHeart(const TiXmlElement* bubble);

} // namespace Kit
