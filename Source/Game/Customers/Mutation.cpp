/*
 * Plays the rows of a picture once over its owner, driven by one timer: Start clears the finished
 * flag and starts the clock, Update advances it, Draw turns its time into a row, and the timer's
 * end sets the flag. LoadElement must come before LoadImage, which looks the picture up by the id
 * read there. Without an owner the clock stands still and nothing is drawn.
 */
#include "Game/Customers/Mutation.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Customer.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

Mutation::Mutation() {
    timer.SetDuration(1.0f);
    timer.SetOnFinish([this] { finished = true; });
}

Mutation::Mutation(const Mutation& other)
    : CustomerEffect(other), offset(other.offset), timer(other.timer), imageId(other.imageId),
      image(other.image), finished(other.finished) {
    // The callback captures `this`; the copy needs one that sets its own flag.
    timer.SetOnFinish([this] { finished = true; });
}

std::shared_ptr<CustomerEffect> Mutation::CloneEffect() const {
    return std::make_shared<Mutation>(*this);
}

bool Mutation::LoadElement(const TiXmlElement* root) {
    if (!root || std::string(root->Value()) != "Mutation")
        return false;
    GetXmlIntAttr(root, "x", offset.x);
    GetXmlIntAttr(root, "y", offset.y);
    float seconds = 1.0f;
    GetXmlFloatAttr(root, "animationTime", seconds);
    timer.SetDuration(seconds);
    GetXmlStringAttr(root, "imageID", imageId);
    return true;
}

void Mutation::LoadImage() {
    image = imageId.empty() ? nullptr : SceneImages().GetImage(NarrowString(imageId));
}

void Mutation::Start() {
    finished = false;
    timer.Start();
}

void Mutation::Update() {
    if (GetOwner())
        timer.Update();
}

int Mutation::CurrentRow() const {
    const float length = timer.GetDuration();
    if (!image || !(length > 0))
        return 0;
    // With 8 rows and a length of 1 second, 0.5 gives row 4 and 0.99 row 7. A time equal to the
    // length gives 8, one past the last row, which Draw skips.
    return static_cast<int>(static_cast<float>(image->celRows) * timer.GetTime() / length);
}

void Mutation::Draw(Graphics* g) {
    const std::shared_ptr<Customer> owner = GetOwner();
    if (!owner || !image || finished)
        return;
    const int row = CurrentRow();
    if (row < 0 || row >= image->celRows)
        return;
    const int width = image->GetCelWidth();
    const int height = image->GetCelHeight();
    // With no offset, a cel of 60 by 80 on an owner at 200, 300 is drawn from 170, 260.
    g->DrawImageCel(image.get(), owner->GetX() + offset.x - width / 2, owner->GetY() + offset.y - height / 2,
                    0, row);
}

} // namespace Kit
