/*
 * Carries a telephone order from the first ring to payment or failure. OfferCall stores the order
 * and starts ringing; AcceptProduct, called while the phone is not yet waiting, answers through
 * TakeOrder; when the talk timer ends the phone waits for the product and UpdatePatience takes
 * hearts away. The matching product is paid with tips for the hearts left, while running out of
 * hearts ends in FailCall. The talking and waiting flags and the ring timer together tell the
 * stage of the call. Customer numbers, orders and bubbles come from a replaceable PhoneServices
 * object.
 */
#include "Game/Equipment/Phone.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Equipment/ProductLoss.h"
#include "Game/Scene/ActiveScreenQueue.h"
#include "Game/Scene/Check.h"
#include "Game/Scene/CursorNumbers.h"
#include "Game/Scene/ImageRef.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/CommandListener.h"
#include "libCore/Conversions.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cwchar>

namespace Kit {
namespace {

// Seconds that one Update adds to the patience clock; it has to match the real tick, or hearts go
// at the wrong pace.
constexpr float kTick = 0.01f;

// Used while no services are installed, so callers of ThePhoneServices need no null check. Being
// local to the function, it is built at first use and does not depend on the order in which
// globals are set up.
PhoneServices& StandIn() {
    static PhoneServices services;
    return services;
}

PhoneServices*& Installed() {
    static PhoneServices* services = nullptr;
    return services;
}

// An amount of 25 for earn_money at (97, 201) gives "mirel_command( 25.000000,earn_money,97,201
// )".
std::wstring MoneyCommand(const wchar_t* what, float amount, int x, int y) {
    wchar_t text[128];
    std::swprintf(text, sizeof text / sizeof text[0], L"mirel_command( %f,%ls,%d,%d )",
                  static_cast<double>(amount), what, x, y);
    return text;
}

} // namespace

PhoneServices& ThePhoneServices() {
    return Installed() ? *Installed() : StandIn();
}

void SetPhoneServices(PhoneServices* services) {
    Installed() = services;
}

Phone::Phone(const std::wstring& id) : Equipment(id) {
    BindTimers();
}

Phone::Phone(const Phone& other) : Equipment(other.GetId()) {
    AssignFrom(other);
}

Phone::~Phone() {
    // The bubble's object sits in the screen's queue, apart from the phone, so it has to be taken
    // out before the phone goes.
    RemoveBubble();
}

EquipmentRef Phone::Clone() const {
    return std::make_shared<Phone>(*this);
}

void Phone::AssignFrom(const Phone& other) {
    if (&other == this)
        return;
    CopyFromEquipment(other);
    imageId = other.imageId;
    animationTimer = other.animationTimer;
    ringTimer = other.ringTimer;
    // Only the duration is taken, so a copy of a phone in the middle of an order does not have its
    // talk timer started.
    talkTimer.SetDuration(other.talkTimer.GetDuration());
    talking = other.talking;
    waiting = other.waiting;
    hearts = other.hearts;
    sequence = other.sequence;
    frameImages = other.frameImages;
    frameImageIds = other.frameImageIds;
    answerCommand = other.answerCommand;
    giveOrderCommand = other.giveOrderCommand;
    patienceClock = other.patienceClock;
    failCallTime = other.failCallTime;
    // The numbers are duplicated, not shared, so the two phones never read the same caller object.
    caller = other.caller ? std::make_shared<CallerNumbers>(*other.caller) : nullptr;
    // A copy rings, talks and shows its bubble on its own; the call stays with the other.
    BindTimers();
}

// The copied timers would call back into the phone they were copied from.
void Phone::BindTimers() {
    animationTimer.SetOnFinish([this] { OnAnimationEnd(); });
    ringTimer.SetOnFinish([this] { OnRingEnd(); });
    talkTimer.SetOnFinish([this] { OnOrderTold(); });
}

bool Phone::LoadKindParameters(const TiXmlElement* element) {
    Equipment::LoadKindParameters(element);
    if (!element)
        return false;
    float seconds = 10.0f;
    GetXmlFloatAttr(element, "ringTime", seconds);
    ringTimer.SetDuration(seconds);
    if (GetXmlFloatAttr(element, "failCallTime", failCallTime))
        animationTimer.SetDuration(failCallTime);
    const bool answer = GetXmlText(element->FirstChildElement("AnswerCommand"), answerCommand);
    const bool give = GetXmlText(element->FirstChildElement("GiveOrderCommand"), giveOrderCommand);
    if (!answer || !give || answerCommand.empty() || giveOrderCommand.empty())
        ReportEquipmentProblem(element, L"a phone needs AnswerCommand and GiveOrderCommand; a click on it "
                                        L"sends nobody");
    frameImageIds.clear();
    const TiXmlElement* images = element->FirstChildElement("Images");
    if (!images)
        return false;
    GetXmlStringAttr(images, "imageID", imageId);
    const TiXmlElement* frames = images->FirstChildElement("Sequence");
    if (!frames)
        return false;
    seconds = 2.0f;
    GetXmlFloatAttr(frames, "timeToSequence", seconds);
    animationTimer.SetDuration(seconds);
    std::wstring text;
    GetXmlStringAttr(frames, "sequence", text);
    sequence = ParseIntListW(text);
    animationTimer.SetCelCount(static_cast<int>(sequence.size()));
    // Comments and text between the frames are skipped, since they would shift the indices that
    // the sequence refers to.
    for (const TiXmlNode* node = frames->FirstChild(); node; node = node->NextSibling())
        if (node->ToElement())
            frameImageIds.push_back(WidenCString(node->Value()));
    return false;
}

void Phone::ResolveResources() {
    frameImages.clear();
    // An entry is added for every id, even when its picture is not found, so that sequence numbers
    // keep pointing at the right frame; Draw checks for the empty ones.
    for (const std::wstring& id : frameImageIds)
        frameImages.push_back(SceneImages().GetImage(NarrowString(id)));
    // The still picture is added to an emptied list, so resolving again at each level does not
    // pile up animations.
    ClearAnimations();
    ImageRef picture;
    picture.id = NarrowString(imageId);
    picture.image = imageId.empty() ? nullptr : SceneImages().GetImage(picture.id);
    AddAnimationFromImageRef(picture);
    SelectAnimation(Picture);
}

void Phone::ResetForLevel() {
    ResolveResources();
}

// --- A call ------------------------------------------------------------------------------------

bool Phone::OfferCall(const std::shared_ptr<CustomerPrototype>& prototype) {
    if (!prototype)
        return false;
    PhoneServices& services = ThePhoneServices();
    CallerNumbers numbers;
    // Without a caller there is nobody to wait on the line: no call.
    if (!services.FindCaller(services.GetDifficulty(*prototype), numbers)) {
        ReportEquipmentProblem(L"phone " + GetId() +
                               L": no phone customer or difficulty for the call; "
                               L"it is not offered");
        return false;
    }
    ProductRef wanted =
        services.BuildOrder(*prototype, EquipmentManager::Instance().CollectProductsByEquipment(false));
    if (!wanted)
        return false;
    orderList.clear();
    order = std::move(wanted);
    orderList.push_back(order);
    talking = false;
    waiting = false;
    caller = std::make_shared<CallerNumbers>(numbers);
    if (caller->heartRate <= 0)
        ReportEquipmentProblem(L"phone " + GetId() +
                               L": the caller's heartRate is not positive; a heart "
                               L"goes every tick");
    hearts = caller->startHearts;
    // A negative rate keeps the talk time of the call before.
    if (caller->menuRate >= 0)
        talkTimer.SetDuration(caller->menuRate);
    // Each call has its own patience.
    patienceClock = 0;
    // The animation and the ring start together, but only the ring timer decides how long the call
    // can be answered.
    animationTimer.Start();
    ringTimer.Start();
    RemoveBubble();
    Sounds().PlaySound(L"SOUND_PHONE");
    return true;
}

bool Phone::TakeOrder() {
    // Only a ringing phone can be answered; once the ring timer has stopped, this does nothing and
    // answers false.
    if (!ringTimer.IsRunning())
        return false;
    talking = true;
    animationTimer.Stop();
    ringTimer.Stop();
    talkTimer.Start();
    // The bubble appears with its full hearts while the order is still being told; they start to
    // go only when OnOrderTold sets waiting.
    CreateBubble();
    Sounds().StopSound("SOUND_PHONE");
    Sounds().PlaySound(L"SOUND_PHONEORDER");
    return true;
}

void Phone::OnAnimationEnd() {
    // Repeats the picture sequence for as long as the ring lasts: with a 10 s ring and a 2 s
    // sequence it plays about five times.
    if (ringTimer.IsRunning())
        animationTimer.Start();
}

void Phone::OnRingEnd() {
    if (!order)
        return;
    animationTimer.Stop();
    Sounds().StopSound("SOUND_PHONE");
}

void Phone::OnOrderTold() {
    talking = false;
    waiting = true;
}

void Phone::UpdatePatience() {
    if (!waiting || !caller)
        return;
    patienceClock += kTick;
    const int before = hearts;
    // A rate that is not positive would never end the loop: a heart a tick.
    const float rate = caller->heartRate > 0 ? caller->heartRate : kTick;
    // With a rate of 2 s a heart goes about every 200 ticks, and the remainder is carried over. A
    // rate shorter than a tick takes several at once: at 0.004 s the first tick removes two hearts
    // and keeps 0.002 s.
    while (rate <= patienceClock && hearts > 0) {
        --hearts;
        patienceClock -= rate;
        if (bubble)
            bubble->SyncHearts(hearts);
    }
    // Comparing with the count before the loop makes the warning come once, on the tick that
    // reaches the last heart. A caller who starts with one heart, or drops from two to none in one
    // tick, gets no warning.
    if (hearts == 1 && before > 1 && bubble) {
        Sounds().PlaySound(L"SOUND_ANGRY", true);
        bubble->StartFlashing();
    }
    if (hearts <= 0)
        FailCall();
}

void Phone::FailCall() {
    if (!order)
        return;
    // Clearing this keeps the next tick from failing the same call, and charging for it, again.
    waiting = false;
    RemoveBubble();
    // The price of the order is charged at the phone's centre, unless a daily special is on.
    if (!ThePhoneServices().HasDailySpecial()) {
        const Point centre = Centre();
        CommandListener::Instance().PostCommand(MakeLossCommand(order->GetPrice(), centre.x, centre.y));
    }
    animationTimer.Stop();
    ringTimer.Stop();
    talkTimer.Stop();
}

bool Phone::AcceptProduct(const ProductRef& product, int) {
    // Until the order has been told, whatever is brought is refused; the visit itself answers a
    // ringing phone.
    if (!waiting) {
        TakeOrder();
        return false;
    }
    if (!product)
        return true;
    if (!order || product->IsDifferentFrom(*order))
        return false;
    // The tip is per heart left: three hearts at a tip of 5 give 15. Payment comes before the
    // order is released below, because the price is read from it.
    Pay(order->GetPrice(), caller ? static_cast<float>(hearts) * caller->tip : 0.0f);
    const auto same = std::find_if(orderList.begin(), orderList.end(),
                                   [this](const ProductRef& item) { return item && item->IsSameAs(*order); });
    // One matching entry at most is removed, and the search has to run while the order is still
    // set, since it compares against it.
    if (same != orderList.end())
        orderList.erase(same);
    order.reset();
    // The call is over: the line waits for nothing until the next one rings.
    waiting = false;
    RemoveBubble();
    return true;
}

void Phone::Pay(float money, float tips) {
    Sounds().PlaySound(L"SOUND_CASH", true);
    const Point centre = Centre();
    // The two amounts get different offsets so that their positions do not coincide: for a centre
    // of (100, 200), money goes to (97, 201) and tips to (99, 197).
    CommandListener::Instance().ExecuteCommand(
        MoneyCommand(L"earn_money", money, centre.x - 3, centre.y + 1));
    CommandListener::Instance().ExecuteCommand(MoneyCommand(L"earn_tips", tips, centre.x - 1, centre.y - 3));
}

Point Phone::Centre() const {
    return GetObjectCenterPoint(*this);
}

// --- The bubble --------------------------------------------------------------------------------

void Phone::CreateBubble() {
    // An earlier bubble is taken off the screen first; overwriting the pointer alone would leave
    // its object in the queue.
    RemoveBubble();
    bubble = ThePhoneServices().MakeBubble(*this);
    if (!bubble)
        return;
    bubble->RefreshOrder();
    bubble->SyncHearts(hearts);
    WorkSpot spot;
    ActiveScreenQueue* screen = GetActiveScreenQueue();
    const ImageObjectRef object = bubble->Object();
    // Without a spot for it the call goes on unseen.
    if (!screen || !object || !ThePhoneServices().FindBubbleSpot(spot))
        return;
    // From here the screen's queue holds the object as well, and RemoveBubble has to undo that.
    screen->QueueAddObject(object, spot.layer);
    object->SetPositionF(static_cast<float>(spot.x), static_cast<float>(spot.y), true);
    object->SetMirrored(spot.flip);
}

void Phone::RemoveBubble() {
    if (!bubble)
        return;
    bubble->StopFlashing();
    // The object is reached through the bubble, so it must leave the queue before the bubble is
    // released.
    if (ActiveScreenQueue* screen = GetActiveScreenQueue())
        if (const ImageObjectRef object = bubble->Object())
            screen->QueueRemoveObject(object.get());
    bubble.reset();
}

// --- Mouse, tick, drawing ----------------------------------------------------------------------

bool Phone::TakesClickAt(int x, int y) {
    return HitTestPoint(x, y);
}

bool Phone::MouseDown(int x, int y, int, int) {
    if (!TakesClickAt(x, y))
        return false;
    // The click counts as taken even when no task goes out because the command is empty. It does
    // not change the call itself; that happens in AcceptProduct.
    TheEquipmentHost().SetCursor(kClickTakenCursor);
    SendAnswerTask();
    return true;
}

void Phone::SendAnswerTask() {
    const std::wstring& action = talking ? answerCommand : giveOrderCommand;
    if (!action.empty())
        SendHeroine(action, L"0", *this);
}

void Phone::Update() {
    Equipment::Update();
    // Patience runs before the talk timer, so the tick on which the order is fully told costs the
    // caller nothing; the clock starts with the next one.
    UpdatePatience();
    // The animation goes before the ring: if both end on one tick, a restart by OnAnimationEnd is
    // still stopped by OnRingEnd.
    animationTimer.Update();
    ringTimer.Update();
    talkTimer.Update();
}

void Phone::Draw(Graphics* g) {
    if (!animationTimer.IsRunning()) {
        Equipment::Draw(g);
        return;
    }
    const int cel = animationTimer.CurrentCel();
    // The cel is an index into the sequence, whose value is the frame: for the sequence 0, 1, 0,
    // 2, cel 3 shows frame 2. A bad cel, frame number or picture draws nothing for that tick, not
    // the still picture.
    if (cel < 0 || cel >= static_cast<int>(sequence.size()))
        return;
    const int frame = sequence[static_cast<size_t>(cel)];
    if (frame < 0 || frame >= static_cast<int>(frameImages.size()) ||
        !frameImages[static_cast<size_t>(frame)])
        return;
    g->SetColor(Color(255, 255, 255, 255));
    g->DrawImage(frameImages[static_cast<size_t>(frame)].get(), GetX(), GetY());
}

} // namespace Kit
