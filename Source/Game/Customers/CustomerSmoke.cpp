/*
 * Freezes a customer for a while, tinted and on its first frame, and blinks a picture over it.
 * Start saves the owner's status stack before forcing it to idle, and Stop puts the stack back, so
 * the customer resumes what it was doing. One timer limits the whole effect and ends it through
 * Stop; the other restarts itself, and its position picks the step of the sequence that decides
 * whether Draw shows the picture. LoadImage has to follow Load before anything can be drawn.
 */
#include "Game/Customers/CustomerSmoke.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/BehaviourSupport.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerHost.h"
#include "Game/Customers/CustomerState.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/Conversions.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

namespace {

// A missing element leaves the colour as it was.
void ReadColor(const TiXmlElement* element, Color& color) {
    if (!element)
        return;
    GetXmlIntAttr(element, "red", color.red);
    GetXmlIntAttr(element, "green", color.green);
    GetXmlIntAttr(element, "blue", color.blue);
    GetXmlIntAttr(element, "alpha", color.alpha);
}

} // namespace

std::shared_ptr<CustomerEffect> CustomerSmoke::CloneEffect() const {
    auto copy = std::make_shared<CustomerSmoke>();
    copy->Assign(*this);
    return copy;
}

// Copies the timers as well, so a copy of a running effect carries on from the same point. The
// owner is not copied here.
void CustomerSmoke::Assign(const CustomerSmoke& other) {
    if (&other == this)
        return;
    sequence = other.sequence;
    winkTimer = other.winkTimer;
    smokeTimer = other.smokeTimer;
    image = other.image;
    imageId = other.imageId;
    offset = other.offset;
    smokeColor = other.smokeColor;
    normalColor = other.normalColor;
    savedStack = other.savedStack;
    // Must follow the copying of the timers: their callbacks have to call this object and not the
    // one copied from.
    BindCallbacks();
}

void CustomerSmoke::BindCallbacks() {
    winkTimer.SetOnFinish([this] { OnWinkEnd(); });
    smokeTimer.SetOnFinish([this] { Stop(); });
}

bool CustomerSmoke::Load(const TiXmlElement* element) {
    const TiXmlElement* steps = element ? element->FirstChildElement("Sequence") : nullptr;
    const TiXmlElement* picture = element ? element->FirstChildElement("Image") : nullptr;
    // Checked before anything is changed, so a failed load leaves the effect as it was.
    if (!steps || !picture)
        return false;
    float seconds = 6.0f;
    GetXmlFloatAttr(element, "timeToSmoke", seconds);
    smokeTimer.SetDuration(6.0f);
    smokeTimer.SetDuration(seconds);
    sequence.clear();
    // GetText gives null for an element without text, and a std::string must not be built from
    // null.
    const char* text = steps->GetText();
    for (int step : ParseIntListW(WidenString(std::string(text ? text : ""))))
        sequence.push_back(step != 0);
    seconds = 2.0f;
    GetXmlFloatAttr(steps, "timeToWinking", seconds);
    winkTimer.SetDuration(2.0f);
    winkTimer.SetDuration(seconds);
    imageId.clear();
    GetXmlStringAttr(picture, "imageID", imageId);
    // The offset starts from zero on every load, while the two colours keep their former values
    // when their elements are absent.
    offset = Point();
    GetXmlIntAttr(picture, "x", offset.x);
    GetXmlIntAttr(picture, "y", offset.y);
    ReadColor(element->FirstChildElement("NormalColor"), normalColor);
    ReadColor(element->FirstChildElement("SmokeColor"), smokeColor);
    BindCallbacks();
    return true;
}

void CustomerSmoke::LoadImage() {
    image = imageId.empty() ? nullptr : SceneImages().GetImage(NarrowString(imageId));
}

void CustomerSmoke::Start() {
    // Restarting while the effect runs first gives the customer its real status back; otherwise
    // the forced idle state would be saved in its place.
    Stop();
    winkTimer.Start();
    smokeTimer.Start();
    const std::shared_ptr<Customer> owner = GetOwner();
    if (!owner)
        return;
    owner->SetColor(smokeColor);
    // Has to be copied before the next line changes the state.
    savedStack = *owner->GetStatusStack();
    owner->SetState(CustomerState::Idle, false);
    owner->SetFrameIndex(0);
}

// Also runs when nothing was started: the timers, the locker and the colour are reset each time,
// but the status is restored only if Start has saved one.
void CustomerSmoke::Stop() {
    winkTimer.Stop();
    smokeTimer.Stop();
    const std::shared_ptr<Customer> owner = GetOwner();
    if (!owner)
        return;
    owner->UnlockLocker();
    owner->SetColor(normalColor);
    if (!savedStack)
        return;
    const CustomerStatusStack held = *savedStack;
    // Cleared before the owner is touched, so a second Stop finds nothing to restore.
    savedStack.reset();
    // A customer that started to leave meanwhile goes on leaving.
    if (IsLeavingState(owner->GetState()))
        return;
    *owner->GetStatusStack() = held;
    // The restored stack needs its animation asked for again, since the customer has been held on
    // the idle frame.
    owner->RequestStateAnimation(owner->GetState());
}

void CustomerSmoke::OnWinkEnd() {
    winkTimer.Start();
}

void CustomerSmoke::Update() {
    // The smoke timer goes first, so when it runs out Stop has halted the blinking before that
    // timer's turn comes.
    smokeTimer.Update();
    winkTimer.Update();
    // The owner's own animation may have moved on since the last tick; it is put back to the first
    // frame.
    if (smokeTimer.IsRunning())
        if (const std::shared_ptr<Customer> owner = GetOwner())
            if (owner->GetFrameIndex() != 0)
                owner->SetFrameIndex(0);
}

// Gives -1 when no step applies: an empty sequence or a duration that is not positive.
int CustomerSmoke::CurrentStep() const {
    const float length = winkTimer.GetDuration();
    if (sequence.empty() || !(length > 0))
        return -1;
    // Five steps over 2 seconds have a span of 4, so time 1.0 gives step 2 and the last step comes
    // only at time 2.0. A single step gives 0 throughout.
    const float span = static_cast<float>(sequence.size() - 1);
    const int step = static_cast<int>(span * winkTimer.GetTime() / length);
    return step >= 0 && static_cast<size_t>(step) < sequence.size() ? step : -1;
}

void CustomerSmoke::Draw(Graphics* g) {
    if (!IsSmoking() || !image)
        return;
    const int step = CurrentStep();
    if (step < 0 || !sequence[static_cast<size_t>(step)])
        return;
    const std::shared_ptr<Customer> owner = GetOwner();
    if (!owner)
        return;
    // The drawing state is shared with whatever is drawn next, so it is put back afterwards.
    const Color savedColor = g->GetColor();
    const bool savedColorize = g->GetColorizeImages();
    g->SetColor(Color(255, 255, 255, 255));
    g->SetColorizeImages(true);
    g->DrawImage(image.get(), owner->GetX() + offset.x, owner->GetY() + offset.y);
    g->SetColor(savedColor);
    g->SetColorizeImages(savedColorize);
}

} // namespace Kit
