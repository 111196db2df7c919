/*
 * Plays a copied animation once as an object of the running screen: PlayOneShotAnimation queues a
 * wrapper around the copy, and the wrapper's Update steps it until it stops playing, then queues
 * the wrapper's own removal.
 */
#include "Game/Food/FoodAnimation.h"

#include "Game/Scene/ActiveScreenQueue.h"

namespace Kit {

FoodAnimation::FoodAnimation() : ImageObject(DesignArea()) {}

void FoodAnimation::CopyFrom(const FoodAnimation& other) {
    if (&other == this)
        return;
    CopyStateFrom(other);
    inner = other.inner;
}

void FoodAnimation::Draw(Graphics* g) {
    if (inner)
        inner->Draw(g);
}

void FoodAnimation::Update() {
    if (!inner)
        return;
    inner->Update();
    if (inner->IsAnimationPlaying())
        return;
    if (ActiveScreenQueue* queue = GetActiveScreenQueue())
        queue->QueueRemoveObject(this);
    // With inner gone, later Updates return at the top, so the removal is not queued twice.
    inner.reset();
}

void PlayOneShotAnimation(const ImageObjectRef& object, int layer) {
    if (!object)
        return;
    ActiveScreenQueue* queue = GetActiveScreenQueue();
    if (!queue)
        return;
    auto shown = std::make_shared<FoodAnimation>();
    auto inner = std::make_shared<ImageObject>(*object);
    inner->SetPosition(object->GetX(), object->GetY(), true);
    inner->PauseAnimation();
    inner->Stop();
    inner->Play(false, 0);
    shown->SetInner(inner);
    queue->QueueAddObject(shown, layer);
}

} // namespace Kit
