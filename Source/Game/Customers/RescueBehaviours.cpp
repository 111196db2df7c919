/*
 * Behaviours that help a seat neighbour or change their own customer's order. The cameraman films
 * a neighbour and cheers it up when the film ends; the fireman looks for a neighbour with the
 * Stuntman behaviour and triggers that behaviour's Action, which gives hearts to both. Each turns
 * towards its target partway through a timer, and holds the target weakly so that it can be
 * checked again before the effect. Jack acts once on entry, setting up a delirium and, in the
 * pizza shop, swapping the current order for an uncooked ingredient.
 */
#include "Game/Customers/RescueBehaviours.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerState.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/FoodGenerator.h"
#include "Game/Food/FoodManager.h"
#include "Game/Shell/RandomChannels.h"
#include "libCore/XmlHelpers.h"

#include <algorithm>

namespace Kit {

namespace {

// The shorter of the owner's two special poses, in seconds.
float ShorterPose(const Customer& owner) {
    // Timings are based on the shorter pose because the side the neighbour sits on, and with it
    // the pose, is not settled yet when they are computed.
    return std::min(owner.GetStateAnimationDuration(CustomerState::Special),
                    owner.GetStateAnimationDuration(CustomerState::Special2));
}

bool InShopAndWaiting(const Customer& customer) {
    return CurrentManagerHolds(&customer) && !customer.IsLeaving() && !customer.IsServed();
}

} // namespace

int FacingPose(const Customer& owner, const Customer& neighbour) {
    // An owner at 100 with a neighbour at 200 gives -100 and so Special; equal positions give
    // Special as well. The pirate maps its two poses the other way round.
    return owner.GetX() - neighbour.GetX() < 1 ? CustomerState::Special : CustomerState::Special2;
}

// --- Stuntman ----------------------------------------------------------------------

void Stuntman::Action() {
    if (const CustomerRef owner = GetOwner()) {
        // Called by the fireman on its target, so the pose and the hearts belong to the rescued
        // customer.
        owner->SetState(CustomerState::Special, true);
        owner->ChangeHearts(kHearts);
    }
}

// --- Cameraman ---------------------------------------------------------------------

Cameraman::Cameraman() {
    filmTimer.SetOnFinish([this] { Action(); });
}

Cameraman::Cameraman(const Cameraman& other) : UniqueData(other), filmTimer(other.filmTimer) {
    filmTimer.SetOnFinish([this] { Action(); });
    // Timed calls taken over from the other cameraman would run on that object; OnEnter adds this
    // one's own.
    filmTimer.ClearTimedCalls();
}

bool Cameraman::OnUpdate() {
    // The film runs on while its customer leaves.
    filmTimer.Update();
    return true;
}

bool Cameraman::OnEnter() {
    const CustomerRef owner = GetOwner();
    if (!owner)
        return true;
    // Poses of 2.0 and 1.6 seconds give a film of 0.8 seconds.
    filmTimer.SetDuration(ShorterPose(*owner) * 0.5f);
    // Without this, entering again would add a second turn to the same film.
    filmTimer.ClearTimedCalls();
    filmTimer.AddTimedCall(kTurnTime).callback = [this] { FilmNeighbour(); };
    filmTimer.Start();
    return true;
}

void Cameraman::FilmNeighbour() {
    const CustomerRef owner = GetOwner();
    if (!owner)
        return;
    const auto waiting = [](const Customer& customer) { return !customer.IsLeaving() && !customer.IsDone(); };
    const CustomerRef neighbour = FindSeatNeighbours(*owner, waiting).Preferred();
    target = neighbour;
    // With nobody to film, the timer is stopped and the owner keeps its pose.
    if (!neighbour) {
        filmTimer.Stop();
        return;
    }
    owner->SetState(FacingPose(*owner, *neighbour), true);
    PlayBehaviourSound(L"SOUND_ID_FILMING");
}

void Cameraman::Action() {
    const CustomerRef filmed = target.lock();
    // The neighbour was waiting when the film began but may have been served or have left since;
    // it then gets no hearts.
    if (!filmed || !InShopAndWaiting(*filmed))
        return;
    filmed->ChangeHearts(kHearts);
    filmed->SetState(CustomerState::Happy, true);
    target.reset();
}

// --- Fireman -----------------------------------------------------------------------

Fireman::Fireman() : UniqueData(L"Fireman") {
    BindCallbacks();
}

// Target and acted flag are copied too, so a copy of a fireman that has made its rescue makes no
// other.
Fireman::Fireman(const Fireman& other)
    : UniqueData(other), rescueTimer(other.rescueTimer), target(other.target), acted(other.acted),
      patience(other.patience) {
    BindCallbacks();
    // The pose call is bound again when the copy's customer enters.
    rescueTimer.ClearTimedCalls();
}

void Fireman::BindCallbacks() {
    rescueTimer.SetOnFinish([this] { Action(); });
}

bool Fireman::Load(const TiXmlElement* element) {
    if (!element)
        return false;
    // Kept beside the timer's duration because OnEnter works out the moment of the pose from it.
    patience = 0;
    GetXmlFloatAttr(element, "patience", patience);
    rescueTimer.SetDuration(patience);
    return true;
}

void Fireman::SetBubble(const std::shared_ptr<CustomerBubble>& value) {
    UniqueData::SetBubble(value);
    ShowCountdown(rescueTimer);
}

bool Fireman::OnUpdate() {
    const CustomerRef owner = GetOwner();
    // Unlike the cameraman's film, the rescue stands still once its customer is leaving.
    if (owner && owner->IsLeaving())
        return true;
    rescueTimer.Update();
    return true;
}

bool Fireman::OnEnter() {
    const CustomerRef owner = GetOwner();
    if (!owner)
        return true;
    // Places the pose so that the shorter one would end together with the countdown: a patience of
    // 5 and poses of 2 and 1.5 seconds give 3.5. A patience of 1 would give -0.5, so kShortPose is
    // used instead.
    float callTime = patience - ShorterPose(*owner);
    if (callTime <= 0)
        callTime = kShortPose;
    rescueTimer.ClearTimedCalls();
    rescueTimer.AddTimedCall(callTime).callback = [this] { Pose(); };
    return true;
}

void Fireman::FindNeighbour() {
    const CustomerRef owner = GetOwner();
    if (acted || !owner)
        return;
    // Only a neighbour that carries the Stuntman behaviour and is still staying qualifies.
    const auto stuntman = [](const Customer& customer) {
        return customer.FindUniqueData<Stuntman>() != nullptr && !IsLeavingState(customer.GetState()) &&
               !customer.IsDone();
    };
    // OnEnter only prepares the timer; the choice of neighbour is handed both the target and the
    // timer to work on.
    ChooseNeighbour(owner.get(), target, stuntman, rescueTimer, nullptr);
}

void Fireman::Pose() {
    const CustomerRef stuntman = target.lock();
    const CustomerRef owner = GetOwner();
    if (!stuntman || acted || !owner)
        return;
    owner->SetState(FacingPose(*owner, *stuntman), true);
    PlayBehaviourSound(L"SOUND_ID_FIREMAN");
}

void Fireman::Action() {
    const CustomerRef rescued = target.lock();
    // None of these early returns sets the acted flag, so a failed attempt leaves FindNeighbour
    // free to choose again.
    if (!rescued || acted || !CurrentManagerHolds(rescued.get()))
        return;
    const std::shared_ptr<Stuntman> stuntman = rescued->FindUniqueData<Stuntman>();
    if (!stuntman)
        return;
    stuntman->Action();
    // Set only after the stuntman has really been helped, which limits the fireman to one rescue.
    acted = true;
    if (const CustomerRef owner = GetOwner())
        owner->ChangeHearts(kHearts);
}

// --- Jack --------------------------------------------------------------------------

bool Jack::OnEnter() {
    const CustomerRef owner = GetOwner();
    if (!owner)
        return true;
    CustomerManager* manager = CurrentCustomerManager();
    // Without a current manager the delirium is set to null, yet the order is still marked as a
    // delirium order.
    owner->SetDelirium(manager ? manager->GetJackDeliriumTemplate() : nullptr);
    owner->SetDeliriumOrder(true);
    // The pizza shop's manager is the one that seats pizza customers.
    if (manager && manager->GetStyle().kind == CustomerBubbleKind::Pizza)
        if (const FoodRef item = MakeJackOrder()) {
            // The old order is dropped only once a replacement exists, so a failed MakeJackOrder
            // leaves the customer's order in place.
            owner->DropCurrentOrder();
            owner->PushOrderFront(CustomerOrder{item});
        }
    return true;
}

FoodRef MakeJackOrder() {
    std::vector<std::wstring> names;
    for (const EquipmentRef& equipment : EquipmentManager::Instance().CollectFoodGenerators()) {
        const auto* supply = dynamic_cast<const FoodGenerator*>(equipment.get());
        // Cookers and foods already cooked are left out, so what remains are the raw ingredients
        // the shop has at hand. Two generators of the same food put its name in the list twice.
        if (supply && !supply->IsCooker() && supply->GetFood() && !supply->GetFood()->IsCooked())
            names.push_back(supply->GetFoodId());
    }
    // Keeps the random choice below from being asked for an index into an empty list.
    if (names.empty())
        return nullptr;
    const std::wstring& name =
        names[RandomIndex(RandomChannel::CustomerBehaviours, static_cast<uint32_t>(names.size()))];
    // A clone, because the picture changes below must not reach the shared definition.
    FoodRef item = CloneFood(FoodManager::Instance().GetFoodDefinition(name));
    if (!item)
        return nullptr;
    // Lower-cased so that the two names match however the food id is capitalised.
    const std::wstring lower = LowerCaseCopyW(name);
    if (lower == L"eggplant" || lower == L"chicken")
        item->CopyAnimationSlot(Food::IconImage, Food::RawImage);
    item->SetImageState(Food::RawImage);
    return item;
}

} // namespace Kit
