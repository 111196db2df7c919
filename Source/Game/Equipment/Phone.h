#pragma once

#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Scene/ActionTimer.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class CustomerPrototype;
class Phone;

// The numbers of a caller: the phone customer's own with the call's difficulty
// added.
struct CallerNumbers {
    int startHearts = 0;
    float heartRate = 0; // seconds a heart lasts while the caller waits
    float tip = 0;       // per heart left
    float menuRate = -1; // seconds the caller talks; negative keeps the phone's
};

// The speech bubble of a call as the phone drives it; the customers' side makes it.
class PhoneBubbleView {
public:
    virtual ~PhoneBubbleView() = default;
    // The scene object the screen shows.
    virtual ImageObjectRef Object() = 0;
    // The phone's order list and hearts shown anew.
    virtual void RefreshOrder() = 0;
    virtual void SyncHearts(int hearts) = 0;
    virtual void StartFlashing() = 0;
    virtual void StopFlashing() = 0;
};

// What the phone asks of the customers and the level: the caller's numbers, the
// order of a scheduled caller, its bubble and whether a lost call costs money. The
// stand-in knows no callers, so no call is ever offered.
class PhoneServices {
public:
    virtual ~PhoneServices() = default;
    // The numbers of the phone customer with the difficulty record of the id
    // added (nothing added for 0); false when the phone customer or the record is
    // missing.
    virtual bool FindCaller(int difficulty, CallerNumbers& caller) { return false; }
    // The scheduled caller's difficulty id (-1 when none).
    virtual int GetDifficulty(const CustomerPrototype&) { return -1; }
    // The product of the first entry of the caller's first order, made of what the
    // live equipment makes (`products`); empty when there is none.
    virtual ProductRef BuildOrder(const CustomerPrototype&,
                                  const EquipmentManager::ProductsByType& products) {
        return nullptr;
    }
    // A bubble showing the phone's order and hearts; empty when the shop has none.
    virtual std::shared_ptr<PhoneBubbleView> MakeBubble(Phone&) { return nullptr; }
    // The running screen's spot for the phone's bubble (a work spot allowing
    // "orderphone"); false without one.
    virtual bool FindBubbleSpot(WorkSpot&) { return false; }
    // The day is a daily-special day: a lost call costs nothing.
    virtual bool HasDailySpecial() { return false; }
};

PhoneServices& ThePhoneServices();
// Installs them; null puts the stand-in back. They must outlive their installation.
void SetPhoneServices(PhoneServices* services);

// The telephone (kind number 7): a scheduled phone customer rings it for
// `ringTime` seconds; a click sends the heroine, who answers it on arrival; the
// caller tells the order in a bubble at the screen's phone spot, then waits, its
// hearts draining one every `heartRate` seconds. The heroine brings the ordered
// product: it pays its price and a tip per heart left. When the hearts run out the
// call is lost and, unless the day is a daily-special day, the order's price is
// taken from the day's money. A call that rings out unanswered costs nothing.
//
//   <Phone ringTime="10" failCallTime="10"> <Phone/>
//     <AnswerCommand>answer</AnswerCommand> <GiveOrderCommand>getput</GiveOrderCommand>
//     <Images imageID="IMAGE_PHONE">
//       <Sequence timeToSequence="0.4"
//       sequence="0,1,0,2"><IMAGE_PHONE/><IMAGE_PHONE_LEFT/><IMAGE_PHONE_RIGHT/></Sequence>
//     </Images>
//   </Phone>
//
// Each call starts with a fresh patience clock and its caller's own numbers; a
// caller whose heartRate is not positive loses a heart every tick of waiting (the
// data is reported), and a call is not offered without a caller. Main thread.
class Phone : public Equipment, public PhoneLine {
public:
    explicit Phone(const std::wstring& id);
    Phone(const Phone& other);
    ~Phone() override;

    EquipmentRef Clone() const override;
    int GetKindNumber() const override { return static_cast<int>(EquipmentKind::Phone); }
    void AssignFrom(const Phone& other);

    // `ringTime`, `failCallTime`, the two task words and the pictures.
    bool LoadKindParameters(const TiXmlElement* element) override;
    void ResolveResources() override;
    void ResetForLevel() override;

    // PhoneLine: starts a call for the scheduled customer; false when it has no
    // order the shop can make or no caller.
    bool OfferCall(const std::shared_ptr<CustomerPrototype>& prototype) override;
    // Answers a ringing phone; false when it does not ring.
    bool TakeOrder();
    // The heroine at the phone: answers it while it rings or the caller talks
    // (false), delivers the order while the caller waits (true when delivered or
    // when she brought nothing; false for a wrong product). A product is taken
    // only as a waiting caller's order: before a call, after a delivery or a lost
    // call she keeps it (false).
    bool AcceptProduct(const ProductRef& product, int index) override;
    // A click on the phone sends the heroine.
    bool MouseDown(int x, int y, int button, int clickCount) override;
    bool TakesClickAt(int x, int y) override;
    void Update() override;
    void Draw(Graphics* g) override;

    const std::deque<ProductRef>& GetOrderList() const { return orderList; }
    const ProductRef& GetOrder() const { return order; }
    bool IsTalking() const { return talking; }
    bool IsWaiting() const { return waiting; }
    bool IsRinging() const { return ringTimer.IsRunning(); }
    int GetHearts() const { return hearts; }
    const std::shared_ptr<PhoneBubbleView>& GetBubble() const { return bubble; }
    const ActionTimer& GetTalkTimer() const { return talkTimer; }

private:
    void BindTimers();
    void SendAnswerTask();
    void CreateBubble();
    void RemoveBubble();
    void OnRingEnd();
    void OnAnimationEnd();
    void OnOrderTold();
    void UpdatePatience();
    void FailCall();
    void Pay(float money, float tips);
    Point Centre() const;

    std::wstring imageId;
    ActionTimer animationTimer;
    ActionTimer ringTimer;
    ActionTimer talkTimer;
    std::shared_ptr<CallerNumbers> caller;
    std::deque<ProductRef> orderList;
    ProductRef order;
    bool talking = true;
    bool waiting = false;
    int hearts = 0;
    std::vector<int> sequence;
    std::vector<SharedImageRef> frameImages;
    std::vector<std::wstring> frameImageIds;
    std::wstring answerCommand;
    std::wstring giveOrderCommand;
    float patienceClock = 0;
    float failCallTime = 10.0f;
    std::shared_ptr<PhoneBubbleView> bubble;
};

} // namespace Kit
