#pragma once

#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Rect.h"
#include "Game/Scene/ActionTimer.h"

#include <string>

class TiXmlElement;

namespace Kit {

class Graphics;
class PlayerManager;

// The framed photo of the selected item beside the book: the cooked recipe (a
// question picture while the recipe is locked) or the equipment. When the item
// changes the photo cross-fades to the new picture (a click, a hover, a sale) or
// flies out to a corner and back with it (a page turn); either takes 0.3 s (the
// timer's float steps end it on the shop's 31st tick). It also tells the price of the item and whether it is
// locked or owned, for the shop's price paper.
class RecipePhoto {
public:
    enum State : int { Fading = 0, Flying = 1, Idle = 2 };
    enum Show : int { CrossFade = 0, FlyOut = 1 };
    static constexpr const wchar_t* kFile = L"Data/Resources/Screens/RecipeShopScreen/PhotoAnimation.xml";

    struct PriceInfo {
        int price = 0;
        bool locked = false;
        bool owned = false;
    };

    explicit RecipePhoto(PlayerManager& players);
    RecipePhoto(const RecipePhoto& other);
    RecipePhoto& operator=(const RecipePhoto& other);
    ~RecipePhoto() = default;

    // The photo's places and sizes; false when the file does not parse or has no
    // "PhotoAnimation" root. A missing element keeps its field.
    bool LoadFromXml(const std::wstring& path = kFile);
    bool LoadFromElement(const TiXmlElement* root);
    // The frame "ID_IMAGE_PICTURE" and a copy of the question picture.
    void LoadPicture();

    // A new item: the transition starts from the picture shown now. Another kind
    // only stops a running transition.
    void ShowItem(const std::wstring& name, int kind);
    // The item and its picture at once, without a transition.
    void SetItem(const std::wstring& name);
    // One 10 ms tick of the running transition.
    void Update();
    void Draw(Graphics* g);

    // The strength of the new picture in a cross-fade, 0..255 (the old one has the
    // rest). A fade that lasts no time is at full strength.
    int FadeAlpha() const;
    // Where the frame stands during a fly-out and whether it carries the new
    // picture (on the way back) or the old one (on the way out). A flight that
    // lasts no time is home with the new picture.
    Point FlyFramePosition() const;
    bool FlyShowsNewPicture() const;

    int GetState() const { return state; }
    const std::wstring& GetItemName() const { return itemName; }
    const SharedImageRef& GetCurrentImage() const { return currentImage; }
    const SharedImageRef& GetPreviousImage() const { return previousImage; }
    const PriceInfo& GetPriceInfo() const { return priceInfo; }
    const ActionTimer& GetFadeTimer() const { return fadeTimer; }
    const ActionTimer& GetFlyTimer() const { return flyTimer; }
    const Point& GetPhotoPos() const { return photoPos; }
    const Point& GetFlyPos() const { return flyPos; }
    const Rect& GetImageRect() const { return imageRect; }
    const Point& GetFoodAnchor() const { return foodAnchor; }
    const Point& GetExchangedFoodAnchor() const { return exchangedFoodAnchor; }
    // The anchor the last recipe picture stood on.
    const Point& GetLastAnchor() const { return lastAnchor; }
    void SetDurations(float seconds);

private:
    void BindTimers();
    void OnFadeDone();
    void OnFlyDone();
    void DrawStatic(Graphics* g);
    void DrawFade(Graphics* g);
    void DrawFly(Graphics* g);
    // The photo's progress through a timer, 0..1; 1 for a timer without duration.
    static float Progress(const ActionTimer& timer);
    SharedImageRef RenderItemImage(const std::wstring& name);
    SharedImageRef RenderEquipmentImage(const std::wstring& name);
    void UpdatePriceInfo(const std::wstring& name);
    bool UpdateEquipmentPriceInfo(const std::wstring& name);

    PlayerManager* players;
    std::wstring itemName;
    ActionTimer fadeTimer;
    ActionTimer flyTimer;
    Point foodAnchor;
    Point equipmentAnchor;
    Point exchangedFoodAnchor;
    bool exchangedAnchorGiven = false;
    Rect imageRect;
    SharedImageRef previousImage;
    SharedImageRef currentImage;
    SharedImageRef frameImage;
    int state = Idle;
    Point photoPos;
    Point flyPos;
    SharedImageRef questionImage;
    std::wstring questionImageId;
    Point questionPos;
    PriceInfo priceInfo;
    Point lastAnchor;
};

} // namespace Kit
