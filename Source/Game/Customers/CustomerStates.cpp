// The customer's states and the animations that show them.

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/MersenneTwister.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerHost.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"

namespace Kit {

namespace {

// Happy, idle and upset animations start after a random delay below this, so that
// customers side by side do not move in step.
constexpr int kStartDelaySpreadMs = 500;

} // namespace

int Customer::GetState() const {
    return statusStack->Top();
}

int Customer::GetBottomState() const {
    return statusStack->Bottom();
}

void Customer::SetStatusStack(const std::shared_ptr<CustomerStatusStack>& stack) {
    if (stack)
        statusStack = stack;
}

void Customer::SetState(int state, bool oneShot) {
    const int current = GetState();
    if (current == CustomerState::ReadingMenu) {
        if (state != CustomerState::ReadingMenu && state != CustomerState::Eating &&
            state != CustomerState::Happy && bubble)
            bubble->StartOrderDisplay();
    } else if (current == CustomerState::LeavingServed || current == CustomerState::LeavingAngry) {
        // Already leaving: only the step to gone goes on.
        SetDone(true);
        Deactivate();
        if (state != CustomerState::Gone)
            return;
    }

    const bool accepted = statusStack->Push(state, oneShot);
    if (accepted) {
        // Paused but counted as playing, so that the update does not take the pause
        // for the end of the new state's animation before the host starts it.
        PauseAnimation();
        SetFrameIndex(0);
        MarkPlaying();
        RequestStateAnimation(state);
        if (state == CustomerState::WaitingForMenu) {
            menuGiven = false;
        } else if (state == CustomerState::LeavingAngry) {
            CommandListener::Instance().ExecuteCommand(L"icon_state(Angry)");
            Deactivate();
        } else if (state == CustomerState::LeavingServed) {
            CommandListener::Instance().ExecuteCommand(L"icon_state(Happy)");
            Deactivate();
        }
    }
    if (state == CustomerState::WaitingForOrder)
        if (CustomerHost* host = CurrentCustomerHost())
            host->CustomerWaitsForOrder(*this);
    // A refused state (the customer is gone) makes no sound.
    if (accepted && state != current && !HasParent())
        PlayStateSound(state);
}

void Customer::PlayStateSound(int state) {
    const wchar_t* alias = nullptr;
    switch (state) {
    case CustomerState::Upset:
        alias = L"SOUND_ANGRY";
        break;
    case CustomerState::Eating:
        if (!properties.noEatingSound)
            alias = L"SOUND_COOKIEEAT";
        break;
    case CustomerState::LeavingServed:
        alias = L"SOUND_CUSTOMER_HAPPYLEAVING";
        break;
    case CustomerState::LeavingAngry:
        alias = L"SOUND_CUSTOMER_LEAVEANGRY";
        break;
    default:
        break;
    }
    if (alias)
        Sounds().PlaySound(alias, true, -1);
}

void Customer::RequestStateAnimation(int state) {
    if (CustomerHost* host = CurrentCustomerHost())
        host->QueueStateAnimation(weak_from_this(), state);
}

void Customer::NotifyAnimationEnd(int state) {
    delegate.QueryNotify(state);
}

void Customer::SetAnimations(const CustomerAnimationMap& animations) {
    // Copies, so that the picture paths found here stay out of the template.
    stateAnimations.clear();
    for (const auto& [state, animation] : animations)
        if (animation)
            stateAnimations[state] = std::make_shared<CustomerAnimation>(*animation);
    ClearAnimations();
    stateAnimationIndex.clear();
    int next = 0;
    for (const auto& [state, animation] : stateAnimations) {
        SharedImageRef image = SceneImages().GetImage(NarrowString(animation->GetImageId()));
        // A missing picture gives its state no animation; the states after it keep
        // their own.
        if (!image)
            continue;
        if (!image->filePath.empty())
            animation->SetImagePath(WidenString(image->filePath));
        if (!AddAnimationFull(image, animation->GetX(), animation->GetY(), animation->GetScale(),
                              animation->GetFrames(), animation->GetFps()))
            continue;
        stateAnimationIndex[state] = next++;
    }
}

bool Customer::PlayStateAnimation(int state) {
    if (state == CustomerState::WaitingForOrder || state == CustomerState::WaitingForMenu)
        state = CustomerState::Idle;
    const auto found = stateAnimationIndex.find(state);
    if (found == stateAnimationIndex.end())
        return false;
    Stop();
    SelectAnimation(found->second);
    const bool spread =
        state == CustomerState::Happy || state == CustomerState::Idle || state == CustomerState::Upset;
    Play(false, spread ? NextRandom() % kStartDelaySpreadMs : 0);
    if (CustomerHost* host = CurrentCustomerHost())
        host->RefreshPlacement();
    if (child)
        child->PlayStateAnimation(state);
    return true;
}

float Customer::GetStateAnimationDuration(int state) const {
    const auto found = stateAnimationIndex.find(state);
    if (found == stateAnimationIndex.end())
        return 0;
    return static_cast<float>(GetAnimationDurationMs(found->second)) / 1000.0f;
}

} // namespace Kit
