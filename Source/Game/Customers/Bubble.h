#pragma once

#include "Framework/Graphics/Color.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Customers/BubbleBlinker.h"
#include "Game/Customers/CustomerBubble.h"
#include "Game/Customers/CustomerDelegate.h"
#include "Game/Customers/Heart.h"
#include "Game/Scene/ImageObject.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class ActionTimer;
class Bubble;
class CustomerLocker;

// The red flashing of a bubble whose customer is down to its last heart: the
// bubble shows its red picture in the first half of each of `flashCount` periods
// of `timeToFlashing` seconds and its normal (or highlighted) picture in the
// second half. At the end of a round it goes on while the customer keeps at most
// one heart, else it stops. One step of 0.01 s per tick, in single precision.
class FlashTimer {
public:
    explicit FlashTimer(Bubble* owner = nullptr) : owner(owner) {}
    virtual ~FlashTimer() = default;

    // Owner, elapsed, time to flashing, flash count, repeating and running.
    void Assign(const FlashTimer& other);
    void Update();
    // Ignored unless above 0.
    void SetTimeToFlashing(float seconds);
    // Ignored when negative.
    void SetFlashCount(int count);
    float GetElapsed() const { return elapsed; }
    float GetTimeToFlashing() const { return timeToFlashing; }
    int GetFlashCount() const { return flashCount; }
    void Start(bool repeat);
    // Not running; the bubble back on its normal picture.
    void Stop();
    bool IsRepeating() const { return repeating; }
    void SetRepeating(bool on) { repeating = on; }
    bool IsRunning() const { return running; }
    void SetOwner(Bubble* bubble) { owner = bubble; }
    // The child "FlashTimer": "timeToFlashing" (required), "flashCount"; true when
    // both were there.
    bool Load(const TiXmlElement* element);

    // The picture a flash shows `elapsed` seconds into a round: 2 (red) in the
    // first half of a period, else 1 when hovered or 0. A round with no period
    // (no flashes) shows the normal picture.
    static int FlashPicture(float elapsed, float timeToFlashing, int flashCount, bool hovered);

private:
    Bubble* owner = nullptr;
    float elapsed = 0;
    float timeToFlashing = 2.0f;
    int flashCount = 3;
    bool repeating = false;
    bool running = false;
};

// A plus sign drawn at several places over a bubble (the cursor shops' add-on
// marks); small or big, with the big one shifted.
class BubblePlus {
public:
    virtual ~BubblePlus() = default;
    void Assign(const BubblePlus& other) { *this = other; }
    // At the bubble's integer position plus each place.
    void Draw(Graphics* g, bool dragging);
    void ClearPositions() { positions.clear(); }
    void AddPosition(const Point& p) { positions.push_back(p); }
    const std::deque<Point>& GetPositions() const { return positions; }
    void SetBigShift(const Point& shift) { bigShift = shift; }
    void SetImage(const SharedImageRef& picture) { image = picture; }
    void SetBigImage(const SharedImageRef& picture) { bigImage = picture; }
    // The places of the children "Position"; false for null.
    bool Load(const TiXmlElement* element);
    void SetActive(bool on, bool isBig) {
        active = on;
        big = isBig;
    }
    bool IsActive() const { return active; }
    void SetOwner(Bubble* bubble) { owner = bubble; }
    void SetHideWhileDragging(bool on) { hideWhileDragging = on; }

private:
    SharedImageRef image;
    std::deque<Point> positions;
    bool active = false;
    Bubble* owner = nullptr;
    bool hideWhileDragging = false;
    bool big = false;
    SharedImageRef bigImage;
    Point bigShift;
};

// The speech bubble over a waiting customer: first the menu request, then a
// question sign while the customer reads the menu, then the order; all the while
// the row of patience hearts. It shows its highlighted picture under the mouse,
// flashes red at the last heart (FlashTimer), blinks in a colour while a
// behaviour's countdown runs (UniqueDataBlinker) and carries the customer's lock
// sign. A click on it is a click on its customer. Nothing is shown once the order
// is served or the customer leaves.
//
// Pictures (animations): 0 normal, 1 highlighted, 2 red. A shop's bubble draws the
// order in DrawOrder; the base draws none. A manager reads one template per bubble
// file (LoadTemplate) and gives each customer a copy: Assign from the template,
// LoadImages, Customer::SetBubble, RefreshOrder.
//
// The customer owns its bubble; the bubble refers to it weakly (CustomerBubble), so
// a customer dropped with its bubble is freed. The bubble, its hearts, timers and
// blinker are updated by whoever draws the customers, once per 10 ms tick; main
// thread only.
class Bubble : public ImageObject, public CustomerBubble {
public:
    Bubble();
    Bubble(const Bubble& other);
    Bubble& operator=(const Bubble& other) {
        Assign(other);
        return *this;
    }
    ~Bubble() override;

    // A copy with its pictures looked up (a live bubble from a template).
    std::shared_ptr<CustomerBubble> CloneBubble() const override;
    // Picture state, owner, order, places, pictures, ids, the single flag, the blink
    // colour, the hearts (copies) with the etalon; the flash timer unless this
    // bubble's is running; the blinker's settings. Not the drag state, locker or
    // blink argument. Nothing for itself.
    virtual void Assign(const Bubble& other);

    // The owner followed by its children, each the child of the one before.
    std::vector<std::shared_ptr<Customer>> GetCustomers() const;

    // --- What it shows -------------------------------------------------------------
    void Draw(Graphics* g) override;
    void Update() override;
    virtual void DrawOrder(Graphics* g) {}
    virtual void DrawMenuRequest(Graphics* g);
    virtual void DrawQuestion(Graphics* g);
    virtual void DrawHearts(Graphics* g);
    virtual void DrawDelirium(Graphics* g);
    // Shows picture 0, 1 or 2 (a shop's bubble may show it its own way).
    virtual void SetAnimationState(int index);

    // --- Order -----------------------------------------------------------------------
    virtual void ClearOrder() { orderItems.clear(); }
    // The customer's combined order (its child's items, then its own current ones).
    void RefreshOrder() override;
    const CustomerOrder& GetOrderItems() const { return orderItems; }
    bool IsRefused() const { return refused; }
    void ClearRefused() { refused = false; }
    // Whether the bubble refuses the food (a shop's bubble checks it against the
    // order); the base takes anything, leaving the check to its customer.
    virtual bool CheckFood(const FoodRef& food, bool& complete);
    void AddFoodPosition(const Rect& place, float scale);
    void ClearFoodPositions();
    int GetFoodPositionCount() const { return static_cast<int>(foodPositions.size()); }
    const std::deque<Rect>& GetFoodPositions() const { return foodPositions; }
    const std::vector<float>& GetFoodScales() const { return foodScales; }
    // The union of the order items' rectangles; empty without items.
    Rect GetOrderBounds() const;
    // Whether an order item's add-on matches the held object, and its picture.
    void CheckDragTarget(ImageObject* held) { FindDragTarget(held); }
    void ClearDragTarget();
    virtual void FindDragTarget(ImageObject* held);
    void EnableDragCheck() { dragCheck = true; }
    bool IsDragMatch() const { return dragMatch; }
    bool IsDragCheckEnabled() const { return dragCheck; }
    Image* GetDragImage() const { return dragImage; }
    void StartOrderDisplay() override {}

    // --- The file ----------------------------------------------------------------------
    // A "Bubble" element: image ids, etalon heart, food, menu and question places,
    // hearts, blink colour. True; false only for null.
    virtual bool LoadTemplate(const TiXmlElement* element);
    // The three pictures and the menu and question pictures, by id.
    virtual void LoadImages();

    // --- Hearts --------------------------------------------------------------------------
    // The first min(count, row) hearts appear, the rest disappear.
    void SyncHearts(int count) override;
    // With the owner's heart count; nothing without an owner.
    void SyncHearts();
    void UpdateHearts();
    void ApplyEtalonHeart();
    void SetHeartsOwner();
    // Copies of the hearts, with the etalon's timing.
    void SetHearts(const HeartRow& row);
    const HeartRow& GetHearts() const { return hearts; }
    const Heart& GetEtalonHeart() const { return etalonHeart; }

    // --- Flashing and blinking ---------------------------------------------------------
    // A non-zero count keeps flashing while the customer has at most one heart.
    void StartFlashing(int repeat) override;
    void StopFlashing() override;
    bool IsFlashing() const override;
    void SetFlashRepeating(bool on) override;
    bool IsFlashRepeating() const;
    FlashTimer& GetFlashTimer() { return *flashTimer; }
    void SetFlashTimer(const FlashTimer& timer);
    // Shows the countdown (not owned; it must outlive StopBlink) in the blink colour.
    void StartBlink(const ActionTimer* countdown, int argument = 0);
    void StopBlink();
    int GetBlinkArgument() const { return blinkArgument; }
    const Color& GetBlinkColor() const { return blinkColor; }
    UniqueDataBlinker& GetBlinker() { return *blinker; }

    // --- Mouse ---------------------------------------------------------------------------
    // A click on the bubble is a click on its customer; none while it leaves.
    bool MouseDown(int x, int y, int button, int clickCount) override;
    bool HitTestIfHoverable(int x, int y) override;
    bool IsHovered() const { return hovered; }
    // Takes no more clicks or hovers.
    void Deactivate() override;

    // --- Locker and placing -------------------------------------------------------------
    // The lock sign drawn over the bubble; without one set, the owner's locker.
    void SetLocker(const std::shared_ptr<CustomerLocker>& value) { locker = value; }
    std::shared_ptr<CustomerLocker> GetLocker() const;
    // Single bubble (true) or double bubble of a pair: the lock sign's place.
    void SetSingle(bool on);
    bool IsSingle() const { return single; }
    float GetDrawX() const { return static_cast<float>(GetX()); }
    float GetDrawY() const { return static_cast<float>(GetY()); }
    const Point& GetMenuPosition() const { return menuPosition; }
    const Point& GetQuestionPosition() const { return questionPosition; }
    const std::wstring& GetNormalImageId() const { return normalImageId; }
    const std::wstring& GetHighlightImageId() const { return highlightImageId; }
    const std::wstring& GetRedImageId() const { return redImageId; }
    const std::wstring& GetMenuImageId() const { return menuImageId; }
    const std::wstring& GetQuestionImageId() const { return questionImageId; }
    Image* GetMenuImage() const { return menuImage.get(); }
    Image* GetQuestionImage() const { return questionImage.get(); }

protected:
    void OwnerChanged() override { SyncHearts(); }
    // A drag match showing the held object's bubble pictogram (animation 7), or
    // its current picture when it has none.
    void SetDragMatch(ImageObject& held);
    // Whether the pointer counts as over the bubble (the flash timer's calm picture).
    void SetHoveredState(bool on) { hovered = on; }

private:
    CustomerOrder orderItems;
    bool refused = false;
    std::deque<Rect> foodPositions;
    std::vector<float> foodScales;
    SharedImageRef menuImage;
    SharedImageRef questionImage;
    Point menuPosition;
    Point questionPosition;
    bool hovered = false;
    HeartRow hearts;
    std::wstring normalImageId;
    std::wstring highlightImageId;
    std::wstring redImageId;
    std::wstring menuImageId;
    std::wstring questionImageId;
    std::unique_ptr<FlashTimer> flashTimer;
    bool dragMatch = false;
    bool dragCheck = false;
    Image* dragImage = nullptr;
    std::weak_ptr<CustomerLocker> locker;
    bool single = true;
    int blinkArgument = 0;
    std::unique_ptr<UniqueDataBlinker> blinker;
    Color blinkColor{0, 0, 0, 255};
    Heart etalonHeart;
};

using BubbleRef = std::shared_ptr<Bubble>;

} // namespace Kit
