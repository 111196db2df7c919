/*
 * Runs a customer from entering to leaving. Each tick advances the patience clock, takes a heart
 * when it runs out, and updates the effects and frames; when an animation ends, the next state is
 * chosen from the one that ended, the menu, the order and the hearts. A click passes the hit test
 * and the delegate before it can hand over the menu. A customer may have a child, which shares its
 * status stack and extends its clickable area. Effects and bubbles refer back to their customer
 * through weak_from_this, so the customer must already be held by a shared_ptr when they are
 * attached.
 */
#include "Game/Customers/Customer.h"

#include "Framework/App/AppBase.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Bubble.h"
#include "Game/Customers/CustomerHost.h"
#include "Game/Customers/CustomerSmoke.h"
#include "Game/Customers/Delirium.h"
#include "Game/Customers/Money.h"
#include "Game/Customers/Mutation.h"
#include "Game/Customers/OrderBox.h"
#include "Game/Customers/UniqueData.h"
#include "Game/Scene/CursorNumbers.h"
#include "Particles/ParticleSystem.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"

namespace Kit {

namespace {

// Templates stay untouched: each customer gets a clone bound to itself. A null template gives
// null, which is how the setters below remove an effect.
CustomerEffectRef OwnedCopy(const CustomerEffectRef& effectTemplate, const CustomerWeakRef& owner) {
    if (!effectTemplate)
        return nullptr;
    CustomerEffectRef copy = effectTemplate->CloneEffect();
    if (copy)
        copy->SetOwner(owner);
    return copy;
}

} // namespace

Customer::Customer() : ImageObject(DesignArea()) {
    SetClickable(true);
}

Customer::~Customer() = default;

CustomerRef Customer::Clone() const {
    // The shared_ptr must exist before CopyFrom runs, because weak_from_this is empty until then
    // and the cloned bubble and smoke would get no owner.
    auto copy = std::make_shared<Customer>();
    copy->CopyFrom(*this);
    return copy;
}

void Customer::CopyFrom(const Customer& other) {
    if (&other == this)
        return;
    CopyStateFrom(other);
    // Dishes go through CloneFood one by one, so the copy's orders are lists of its own.
    orders.clear();
    for (const CustomerOrder& order : other.orders) {
        CustomerOrder copy;
        for (const FoodRef& item : order)
            copy.push_back(CloneFood(item));
        orders.push_back(std::move(copy));
    }
    properties = other.properties;
    // A new stack for the copy, unlike SetChild, where parent and child share one. The source must
    // have a stack, as it is dereferenced unchecked.
    statusStack = std::make_shared<CustomerStatusStack>(*other.statusStack);
    stateAnimations = other.stateAnimations;
    stateAnimationIndex = other.stateAnimationIndex;
    CopyValuesFrom(other);
    bubble.reset();
    if (other.bubble) {
        bubble = other.bubble->CloneBubble();
        if (bubble)
            bubble->SetOwner(weak_from_this());
    }
    SetSmoke(other.smoke);
    SetUniqueDataList(other.behaviours);
}

void Customer::CopyValuesFrom(const Customer& other) {
    menuGiven = other.menuGiven;
    // The clock is carried over as it stands: a copy taken 3 seconds into a heart's wait has those
    // 3 seconds behind it too.
    patienceClock = other.patienceClock;
    orderPrice = other.orderPrice;
    seatIndex = other.seatIndex;
    patienceHeldByBehaviour = other.patienceHeldByBehaviour;
    sound = other.sound;
    orderJustDone = other.orderJustDone;
    heartsEverLost = other.heartsEverLost;
    mutated = other.mutated;
    done = other.done;
    patienceHold = other.patienceHold;
    onBreak = other.onBreak;
}

// A template without properties leaves the present ones in place, while animations, smoke, sound
// and name are replaced regardless.
void Customer::TakeTemplate(const CustomerTemplate& kind) {
    if (kind.properties)
        SetProperties(*kind.properties);
    SetAnimations(kind.animations);
    SetSmoke(kind.smoke);
    SetSound(kind.sound);
    SetTemplateName(kind.name);
}

void Customer::SetProperties(const CustomerProperties& record) {
    properties = record;
}

void Customer::AddProperties(const CustomerProperties& record) {
    properties.Add(record);
}

// Links one way only; the child learns of its parent through SetParent.
void Customer::SetChild(const CustomerRef& customer) {
    child = customer;
    if (child)
        child->SetStatusStack(statusStack);
}

void Customer::SetParent(const CustomerRef& customer) {
    parent = customer;
}

void Customer::CopyParentMenuFlag() {
    const CustomerRef owner = GetParent();
    if (owner && !child)
        menuGiven = owner->IsMenuGiven();
}

// --- The scene object -------------------------------------------------------------

void Customer::Update() {
    // The box goes on closing after its customer has left.
    if (box)
        box->Update();
    // Frozen or smoking customers skip the delegate's question, so a hook can't stop their clocks
    // and effects.
    const bool heldStill = IsFrozen() || IsSmoking();
    if (!heldStill && !delegate.QueryUpdate())
        return;
    if (IsNoUpdate())
        return;
    flashTimer.Update();
    properties.clock += 0.01f;
    const bool patienceStands = patienceHold || patienceHeldByBehaviour || onBreak;
    if (!patienceStands)
        patienceClock += 0.01f;
    if (!IsAnimationPlaying())
        OnAnimationStopped();
    // A held patience loses nothing, whatever the heart rate.
    if (!patienceStands && !(properties.heartRate > patienceClock)) {
        // With a heart rate of 5 the clock gains 0.01 a tick, so a heart goes about every 500
        // ticks. Restarting from 0 gives the next heart its full wait; a hold merely pauses the
        // clock where it is.
        patienceClock = 0;
        ChangeHearts(-1);
    }
    // Each effect is held while it updates: it may take itself off the customer.
    if (CustomerEffectRef e = ice)
        e->Update();
    if (CustomerEffectRef e = smoke)
        e->Update();
    if (heldStill)
        UpdateHoldingFrames();
    else
        ImageObject::Update();
    if (CustomerEffectRef e = mutation) {
        e->Update();
        // The update may have put another mutation in place, so only the one that was updated and
        // has finished is dropped.
        if (e->IsFinished() && mutation == e)
            mutation.reset();
    }
    if (CustomerEffectRef e = delirium)
        e->Update();
    if (particles)
        particles->Update(0.01f);
}

void Customer::OnAnimationStopped() {
    // Remembered up front, because the SetState calls below change the state while later checks
    // still ask which animation ended. A customer with a parent leaves the status stack, the host,
    // the money and the next order to the one without.
    const int ended = GetState();
    const bool alone = !HasParent();
    if (alone)
        statusStack->OnAnimationEnd(*this);
    if (ended == CustomerState::WaitingForMenu || menuGiven)
        SetState(CustomerState::WaitingForOrder, false);
    if ((ended == CustomerState::Happy || ended == CustomerState::Upset || ended == CustomerState::Eating) &&
        menuGiven && GetState() == CustomerState::WaitingForMenu)
        SetState(CustomerState::WaitingForOrder, false);

    if (ended == CustomerState::LeavingAngry) {
        if (alone)
            if (CustomerHost* host = CurrentCustomerHost())
                host->RemoveCustomer(*this);
        SetNoUpdate();
    } else if (ended == CustomerState::LeavingServed && alone) {
        // Gone takes the customer's picture off the screen; the money is left before updates stop
        // for good.
        SetState(CustomerState::Gone, false);
        LeaveMoney(GetOrderPrice(), GetTip());
        SetNoUpdate();
    } else if (alone && orderJustDone) {
        // The next order: the menu is read again first.
        if (!mutated)
            SetState(CustomerState::ReadingMenu, false);
        // Cleared at once so the next order is started only once. A mutated customer skips reading
        // the menu but still gets its bubble refreshed.
        orderJustDone = false;
        if (bubble)
            bubble->RefreshOrder();
    }

    // Being served overrides whatever state was chosen above. The check on the ended state keeps
    // the leaving animation from starting over.
    const bool served = IsServed();
    if (served && ended != CustomerState::LeavingServed)
        SetState(CustomerState::LeavingServed, false);
    else if (GetHearts() == 1 && alone && !served)
        SetState(CustomerState::Upset, true);
}

void Customer::Draw(Graphics* g) {
    if (!delegate.QueryDraw(g))
        return;
    if (GetState() != CustomerState::Gone) {
        ImageObject::Draw(g);
        // The list holds its own references, so an effect lasts through the loop. The box below is
        // outside the state check and is still drawn once the customer is gone.
        for (const CustomerEffectRef& effect : {ice, smoke, mutation})
            if (effect)
                effect->Draw(g);
        if (particles)
            particles->Render(g);
    }
    if (box)
        box->Draw(g);
}

bool Customer::HitTest(int x, int y, int threshold, int unused) {
    if (ImageObject::HitTest(x, y, threshold, unused))
        return true;
    return child && child->HitTest(x, y, threshold, unused);
}

bool Customer::MouseDown(int x, int y, int button, int clickCount) {
    if (IsLeaving())
        return false;
    // The delegate is asked before the hit test, so it also hears of clicks that miss the
    // customer.
    if (!delegate.QueryMouseDown(x, y, button, clickCount))
        return false;
    if (!IsClickable() || !HitTest(x, y, 0, -1))
        return false;
    if (TheAppBase)
        TheAppBase->SetCursor(kClickTakenCursor);
    OnClick();
    // The click counts as taken even when OnClick does nothing, for instance on a locked customer.
    return true;
}

bool Customer::HitTestIfHoverable(int x, int y) {
    if (IsLeaving())
        return false;
    return HitTest(x, y, 0, -1);
}

bool Customer::Enter() {
    // A refusal comes before any effect: no sound, no tutorial command, and the click and hover
    // flags stay as they were.
    if (!delegate.QueryEnter())
        return false;
    Sounds().PlaySound(sound, true, -1);
    LockIfVipWaiting();
    CommandListener& commands = CommandListener::Instance();
    commands.PostCommand(L"tutorial_notify(customer_enters)");
    if (!properties.tutorialDialog.empty())
        commands.PostCommand(L"activate_tutorial(" + properties.tutorialDialog + L")");
    SetClickable(true);
    SetHoverable(true);
    SkipMenuIfAllowed();
    return true;
}

void Customer::OnClick() {
    if (!delegate.QueryClick() || IsLocked())
        return;
    CustomerHost* host = CurrentCustomerHost();
    if (host && !host->TutorialAllows(L"customer_give_menu"))
        return;
    // The tutorial hears of the menu only if it was really handed over.
    if (GiveMenu())
        CommandListener::Instance().PostCommand(L"tutorial_notify(customer_give_menu)");
}

// --- Bubble and effects -----------------------------------------------------------

void Customer::SetBubble(const CustomerBubbleRef& newBubble) {
    bubble = newBubble;
    if (bubble)
        bubble->SetOwner(weak_from_this());
    if (auto effect = std::dynamic_pointer_cast<Delirium>(delirium))
        effect->SetBubble(std::dynamic_pointer_cast<Bubble>(bubble));
    // Delirium and the behaviours are each handed the new bubble, so none keeps working on the old
    // one. The loop runs over a copy of the list, which lets a behaviour change the original
    // meanwhile.
    for (const std::shared_ptr<UniqueData>& behaviour : UniqueDataList(behaviours))
        behaviour->SetBubble(bubble);
}

void Customer::SetSmoke(const CustomerEffectRef& smokeTemplate) {
    smoke = OwnedCopy(smokeTemplate, weak_from_this());
    if (auto puff = std::dynamic_pointer_cast<CustomerSmoke>(smoke))
        puff->LoadImage();
    // The child gets the template, not this customer's copy, and so makes a puff bound to itself.
    // Null clears both.
    if (child)
        child->SetSmoke(smokeTemplate);
}

void Customer::SetIce(const CustomerEffectRef& iceTemplate) {
    ice = OwnedCopy(iceTemplate, weak_from_this());
    if (child)
        child->SetIce(iceTemplate);
}

void Customer::SetMutation(const CustomerEffectRef& mutationTemplate) {
    mutation = OwnedCopy(mutationTemplate, weak_from_this());
    if (auto effect = std::dynamic_pointer_cast<Mutation>(mutation)) {
        effect->LoadImage();
        // Starts as soon as it is set, after the owner and picture are in place; Update drops it
        // when finished.
        effect->Start();
    }
}

void Customer::SetDelirium(const CustomerEffectRef& deliriumTemplate) {
    delirium = OwnedCopy(deliriumTemplate, weak_from_this());
    if (auto effect = std::dynamic_pointer_cast<Delirium>(delirium))
        effect->Attach();
}

void Customer::CreateLocker(const CustomerEffectRef& lockerTemplate) {
    // The first locker stays; later calls change nothing.
    if (!locker)
        locker = OwnedCopy(lockerTemplate, weak_from_this());
}

void Customer::ResetHooks() {
    SetDelirium(nullptr);
    delegate.ClearAll();
}

void Customer::Deactivate() {
    for (const std::shared_ptr<UniqueData>& behaviour : UniqueDataList(behaviours))
        behaviour->Deactivate();
    SetClickable(false);
    SetHoverable(false);
    if (bubble)
        bubble->Deactivate();
    // The child only stops taking clicks and hovers; its own behaviours and bubble are left alone.
    if (child) {
        child->SetClickable(false);
        child->SetHoverable(false);
    }
}

} // namespace Kit
