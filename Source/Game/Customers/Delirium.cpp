/*
 * Shows a changing picture at a customer's bubble, picking turns from a shuffled queue of indices.
 * Attach connects a copy to its owner's bubble, loads the pictures and takes the first turn;
 * Update then runs the timer, whose finish calls Start for the next turn. Draw only reads the
 * current index and follows the bubble's position, drawing nothing once the bubble is gone.
 */
#include "Game/Customers/Delirium.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Bubble.h"
#include "Game/Customers/Customer.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <cstdlib>
#include <utility>

namespace Kit {

std::shared_ptr<CustomerEffect> Delirium::CloneEffect() const {
    auto copy = std::make_shared<Delirium>();
    copy->Assign(*this);
    return copy;
}

void Delirium::Assign(const Delirium& other) {
    if (&other == this)
        return;
    images = other.images;
    offset = other.offset;
    sequenceTimer = other.sequenceTimer;
    // The callback must capture this object; one bound to the source would advance the source's
    // turns instead.
    sequenceTimer.SetOnFinish([this] { Start(); });
    imageIds = other.imageIds;
    drawOrder = other.drawOrder;
}

bool Delirium::Load(const std::wstring& path) {
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document))
        return false;
    return LoadElement(document.RootElement());
}

bool Delirium::LoadElement(const TiXmlElement* root) {
    if (!root || std::string(root->Value()) != "Delirium")
        return false;
    float seconds = 5.0f;
    GetXmlFloatAttr(root, "timeToSequence", seconds);
    sequenceTimer.SetDuration(seconds);
    drawOrder = GetXmlBoolAttr(root, "drawOrder", false);
    offset = Point();
    GetXmlIntAttr(root, "x", offset.x);
    GetXmlIntAttr(root, "y", offset.y);
    imageIds.clear();
    // An element contributes its tag name and a text node its text, in document order; comments
    // are passed over.
    for (const TiXmlNode* child = root->FirstChild(); child; child = child->NextSibling())
        if (child->ToElement() || child->ToText())
            imageIds.push_back(WidenString(child->ValueStr()));
    sequenceTimer.SetOnFinish([this] { Start(); });
    return true;
}

void Delirium::LoadImages() {
    images.clear();
    // An empty id keeps a null slot, so indices still match imageIds; its turn draws nothing.
    for (const std::wstring& id : imageIds)
        images.push_back(id.empty() ? nullptr : SceneImages().GetImage(NarrowString(id)));
}

void Delirium::Attach() {
    const std::shared_ptr<Customer> owner = GetOwner();
    bubble = owner ? std::dynamic_pointer_cast<Bubble>(owner->GetBubble()) : nullptr;
    // Must come before Start, because the shuffle counts the loaded pictures.
    LoadImages();
    TakeBubbleRect();
    Start();
}

void Delirium::SetBubble(const std::shared_ptr<Bubble>& value) {
    bubble = value;
    TakeBubbleRect();
}

void Delirium::TakeBubbleRect() {
    if (!drawOrder)
        return;
    if (const std::shared_ptr<Bubble> shown = bubble.lock())
        bubbleRect = shown->GetOrderBounds();
}

void Delirium::Shuffle() {
    order.clear();
    for (int index = 0; index < static_cast<int>(images.size()); ++index)
        order.push_back(index);
    // Drawn from the runtime's generator, as the shops' other picks are.
    for (size_t last = order.size(); last > 1; --last)
        std::swap(order[last - 1], order[static_cast<size_t>(std::rand()) % last]);
}

void Delirium::NextImage() {
    if (order.empty())
        Shuffle();
    // Still empty after a shuffle means there are no pictures; the current index stays as it was.
    if (order.empty())
        return;
    current = order.front();
    order.pop_front();
}

void Delirium::Start() {
    NextImage();
    sequenceTimer.Start();
}

void Delirium::Update() {
    const std::shared_ptr<Customer> owner = GetOwner();
    // Until the menu is given the first turn stays up, since only this call moves the timer.
    if (owner && owner->IsMenuGiven())
        sequenceTimer.Update();
}

void Delirium::Draw(Graphics* g) {
    const std::shared_ptr<Bubble> shown = bubble.lock();
    if (!shown)
        return;
    const float x = shown->GetDrawX() + static_cast<float>(offset.x);
    const float y = shown->GetDrawY() + static_cast<float>(offset.y);
    const auto picture = [this](int index) -> Image* {
        // The sign is tested before the cast, which would turn a negative index into a huge one.
        return index >= 0 && static_cast<size_t>(index) < images.size()
                   ? images[static_cast<size_t>(index)].get()
                   : nullptr;
    };
    if (!drawOrder) {
        if (Image* image = picture(current))
            g->DrawImage(image, static_cast<int>(x), static_cast<int>(y));
        return;
    }
    if (current > 0) {
        if (Image* image = picture(current - 1))
            g->DrawImage(image, static_cast<int>(x), static_cast<int>(y));
        return;
    }
    // The bubble's own order once more, centred on the place.
    TakeBubbleRect();
    // For x = 200 and order bounds starting at 10 with width 60, dx is 200 - 30 - 10 = 160. The
    // order then spans 170 to 230, centred on 200.
    const int dx = static_cast<int>(x) - bubbleRect.width / 2 - bubbleRect.x;
    const int dy = static_cast<int>(y) - bubbleRect.height / 2 - bubbleRect.y;
    g->Translate(dx, dy);
    shown->DrawOrder(g);
    // Undoes the shift so that whatever is drawn next keeps its place.
    g->Translate(-dx, -dy);
}

} // namespace Kit
