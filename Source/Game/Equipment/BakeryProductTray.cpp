/*
 * Runs the timed making of a product on a piece of equipment and passes clicks on to the heroine.
 * StartWork arms a cycle, each Update adds 10 ms to the elapsed time, and the made flag lets
 * MakeProduct run once before EndCycle resets the state and reports the finish. Products are
 * changed through the product rules, then placed relative to the owner. An owner has to be set
 * before tasks can be sent, and the scene object handed over with a task is refreshed from the
 * owner's position beforehand.
 */
#include "Game/Equipment/BakeryProductTray.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Equipment/Offsets.h"
#include "Game/Equipment/ProductLoss.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>

namespace Kit {
namespace {

// Lower-casing lets callers compare with lower-case literals. Without an owner the result is empty
// and matches no station.
std::wstring GroupOf(const Equipment* owner) {
    return owner ? LowerCaseCopyW(owner->GetGroup()) : std::wstring();
}

// The work time in whole milliseconds for stretching an animation, held within
// the int range (a time from data may be anything).
int WorkMilliseconds(float seconds) {
    const double ms = static_cast<double>(seconds) * 1000.0;
    // The negated test also catches NaN, for which a plain ms <= 0 would be false.
    if (!(ms > 0))
        return 0;
    // The limit is tested before the cast, because converting a double outside the int range is
    // undefined. A time of 1.5 seconds gives 1500.
    return ms >= INT_MAX ? INT_MAX : static_cast<int>(ms);
}

} // namespace

BakeryProductTray::BakeryProductTray(Equipment* owner)
    : ProductTray(owner), place(ImageObject::DesignArea()) {}

BakeryProductTray::BakeryProductTray(const BakeryProductTray& other)
    : ProductTray(0), place(ImageObject::DesignArea()) {
    place.CopyStateFrom(other.place);
    Tray::CopyFrom(other);
    // The animation is duplicated, not shared, so that playing or moving it on one tray leaves the
    // other alone.
    workAnimation = other.workAnimation ? std::make_shared<ImageObject>(*other.workAnimation) : nullptr;
    workAnimationX = other.workAnimationX;
    workAnimationY = other.workAnimationY;
    workTime = other.workTime;
    elapsed = other.elapsed;
    working = other.working;
    productOffsetX = other.productOffsetX;
    productOffsetY = other.productOffsetY;
    trayFlag = other.trayFlag;
    made = other.made;
    makeTime = other.makeTime;
}

BakeryProductTray::~BakeryProductTray() = default;

std::shared_ptr<ProductTray> BakeryProductTray::Clone() const {
    return std::make_shared<BakeryProductTray>(*this);
}

// --- Reading and the owner ----------------------------------------------------------

bool BakeryProductTray::Load(const TiXmlElement* element) {
    if (!element)
        return false;
    if (const TiXmlElement* pos = element->FirstChildElement("WorkAnimationPos")) {
        workAnimationX = workAnimationY = 0;
        GetXmlIntAttr(pos, "x", workAnimationX);
        GetXmlIntAttr(pos, "y", workAnimationY);
    }
    // The product offset goes back to zero when its element is absent, while the work point above
    // keeps its former values in that case.
    productOffsetX = productOffsetY = 0;
    if (const TiXmlElement* offset = element->FirstChildElement("ProductOffset")) {
        GetXmlIntAttr(offset, "x", productOffsetX);
        GetXmlIntAttr(offset, "y", productOffsetY);
    }
    return Tray::Load(element);
}

void BakeryProductTray::SetOwner(Equipment* equipment) {
    // The base call comes first because the placing below reads the owner through GetOwner. A null
    // owner is stored too, and the work time and animation then stay as they were.
    Tray::SetOwner(equipment);
    if (!equipment)
        return;
    workTime = equipment->GetWorkTime();
    workAnimation = equipment->GetWorkingAnimation();
    if (workAnimation)
        MoveToWorkPoint(*workAnimation);
    MoveRecipeAnimationsToWorkPoint();
    RefreshPlace();
}

void BakeryProductTray::RefreshPlace() {
    const Equipment* owner = GetOwner();
    if (!owner)
        return;
    // The tray's rectangle is relative to its equipment, so the screen place goes stale when the
    // equipment moves; the click methods therefore call this first.
    const Rect& r = GetRect();
    place.SetRect(AddOffset(owner->GetX(), r.x), AddOffset(owner->GetY(), r.y), r.width, r.height);
}

void BakeryProductTray::MoveToWorkPoint(ImageObject& object) const {
    const Equipment* owner = GetOwner();
    if (!owner)
        return;
    object.SetPositionF(owner->GetXF() + static_cast<float>(workAnimationX),
                        owner->GetYF() + static_cast<float>(workAnimationY), true);
}

void BakeryProductTray::MoveRecipeAnimationsToWorkPoint() {
    if (const Equipment* owner = GetOwner())
        for (const auto& entry : owner->GetRecipeAnimations())
            MoveToWorkPoint(*entry.second);
}

// --- The product ------------------------------------------------------------------

bool BakeryProductTray::PutProduct(const ProductRef& incoming) {
    // The flag is cleared even when the product is then refused.
    trayFlag = false;
    if (!incoming)
        return false;
    if (!product) {
        product = incoming;
        product->SetScale(GetScale());
        PositionProduct();
        return true;
    }
    if (GroupOf(GetOwner()) == L"flowermate")
        return false;
    product->SetScale(GetScale());
    // Combining changes the product already on the tray. On refusal it stays where it is and the
    // caller keeps the incoming one.
    if (!TheProductRules().CombineProducts(incoming, product))
        return false;
    PositionProduct();
    return true;
}

ProductRef BakeryProductTray::TakeProduct() {
    trayFlag = false;
    ProductRef taken = std::move(product);
    product.reset();
    // The tray's own scale is undone as the product leaves; an empty tray gives null.
    if (taken)
        taken->SetScale(GetDefaultScale());
    return taken;
}

ProductRef BakeryProductTray::CopyProduct() const {
    return product ? TheProductRules().CopyProduct(*product) : nullptr;
}

bool BakeryProductTray::MakeProduct(const std::wstring& templateId) {
    // An oven in rush mode keeps the product it bakes: the rush only ends the
    // cycle early, it does not throw the cake away and charge it.
    const ProductRules& rules = TheProductRules();
    // Only an unknown template or a refused add turns this false.
    bool result = true;
    if (!templateId.empty()) {
        // The new product goes into a local first, so a failed creation leaves the old one on the
        // tray. This local hides the member flag of the same name.
        if (ProductRef made = rules.CreateFromTemplate(templateId))
            product = std::move(made);
        else
            result = false;
    } else if (product) {
        if (GroupOf(GetOwner()) != L"flowermate") {
            result = rules.AddComponent(componentType, componentName, product);
        } else {
            // A new arrangement replaces the one still there, which is lost.
            if (rules.HasTemplateWithComponent(componentName))
                PostProductLoss(*product);
            if (ProductRef made = rules.CreateFromComponent(componentType, componentName))
                product = std::move(made);
        }
    } else {
        product = rules.CreateFromComponent(componentType, componentName);
    }
    if (product) {
        PositionProduct();
        product->SetScale(GetScale());
        product->Update();
    }
    return result;
}

void BakeryProductTray::PositionProduct() {
    if (!product)
        return;
    const Equipment* owner = GetOwner();
    const Rect& r = GetRect();
    // Three parts add up: with the owner at 100, a product offset of 10 and a rectangle at 20, the
    // product stands at 130. Without an owner the first part is 0.
    const float x =
        (owner ? owner->GetXF() : 0.0f) + static_cast<float>(productOffsetX) + static_cast<float>(r.x);
    const float y =
        (owner ? owner->GetYF() : 0.0f) + static_cast<float>(productOffsetY) + static_cast<float>(r.y);
    product->SetPositionF(x, y, true);
    product->Update();
}

void BakeryProductTray::SetTrayFlag() {
    if (product)
        product->SetTrayFlag(true);
    trayFlag = true;
}

bool BakeryProductTray::GetTrayFlag() const {
    return product && product->GetTrayFlag();
}

// --- The work cycle -------------------------------------------------------------------

void BakeryProductTray::SetTexts(const std::wstring& type, const std::wstring& name) {
    componentType = type;
    componentName = name;
}

void BakeryProductTray::StartWork(const std::wstring& type, const std::wstring& name, int animationIndex) {
    if (working)
        return;
    Equipment* owner = GetOwner();
    // The work time is read again for each cycle, since the owner's may have changed since
    // SetOwner. A time of zero starts nothing.
    if (owner)
        workTime = owner->GetWorkTime();
    if (workTime == 0)
        return;
    SetTexts(type, name);
    elapsed = 0;
    working = true;
    // Clearing this flag arms the single MakeProduct call of the cycle.
    made = false;
    if (workAnimation) {
        PlayWorkAnimation(*workAnimation, animationIndex);
        MoveToWorkPoint(*workAnimation);
    } else if (owner && owner->GetWorkingAnimation()) {
        // A tray that has no animation yet makes its own copy of the owner's and keeps it for
        // later cycles.
        workAnimation = std::make_shared<ImageObject>(*owner->GetWorkingAnimation());
        MoveToWorkPoint(*workAnimation);
        PlayWorkAnimation(*workAnimation, animationIndex);
    }
    MoveRecipeAnimationsToWorkPoint();
}

void BakeryProductTray::PlayWorkAnimation(ImageObject& animation, int animationIndex) {
    // The choice of animation comes first, since the fitting and the restart below are meant for
    // it.
    animation.SelectAnimation(animationIndex);
    animation.FitAnimationToDuration(animation.GetFrameCount(), WorkMilliseconds(workTime));
    animation.Stop();
    animation.Play(false, 0);
}

void BakeryProductTray::FinishSoon() {
    // This leaves about one tick to go, so the cycle still ends through Update and EndCycle with
    // the product made.
    if (working)
        elapsed = workTime - 0.01f;
}

void BakeryProductTray::Update() {
    if (product)
        product->Update();
    if (!working)
        return;
    if (workAnimation)
        workAnimation->Update();
    elapsed += 0.01f;
    // With a make time of 1.5 and a work time of 3 the product appears halfway through; a make
    // time of 0 makes it on the first tick.
    if (!made && makeTime <= elapsed) {
        made = true;
        MakeProduct(std::wstring());
    }
    const Equipment* owner = GetOwner();
    // An active owner ends the cycle at once, however much time is left.
    if (elapsed < workTime && !(owner && owner->IsActive()))
        return;
    EndCycle();
}

void BakeryProductTray::EndCycle() {
    // This covers a make time that the cycle never reached, either because it lies past the work
    // time or because the cycle was cut short.
    if (!made) {
        made = true;
        MakeProduct(std::wstring());
    }
    // The state is reset before the owner is checked, so a tray without an owner also becomes free
    // for a new cycle.
    working = false;
    elapsed = 0;
    const Equipment* owner = GetOwner();
    if (!owner)
        return;
    const std::wstring group = LowerCaseCopyW(owner->GetGroup());
    // The sound name takes the group in upper case and the command below takes it in lower case:
    // an oven stops SOUND_OVEN and posts equipment_oven_work_finished.
    Sounds().StopSound(NarrowString(L"SOUND_" + UpperCaseCopyW(owner->GetGroup())));
    if (group == L"oven")
        Sounds().PlaySound(L"SOUND_CAKEREADY");
    else if (group == L"flowermate")
        Sounds().PlaySound(L"SOUND_FLOWERREADY");
    CommandListener::Instance().PostCommand(L"tutorial_notify(equipment_" + group + L"_work_finished)");
}

void BakeryProductTray::Draw(Graphics* g) {
    if (product)
        product->Draw(g);
    if (working && workAnimation)
        workAnimation->Draw(g);
}

// --- Mouse -------------------------------------------------------------------------------

bool BakeryProductTray::Click(int x, int y, int button) {
    RefreshPlace();
    // On the tray itself the result is that of SendHeroine, so it is false without an owner; on
    // the product below, the press counts as taken either way.
    if (Tray::HitTest(x, y)) {
        TheEquipmentHost().SetCursor(12);
        if (button == 0)
            return SendHeroine(GetLeftClickCommand());
        if (button == 1)
            return SendHeroine(GetRightClickCommand());
    }
    // Another button on the tray still looks at the product: a press on the
    // product is taken whatever the button, and only 0 and 1 send a task.
    if (!product || !product->HitTest(x, y))
        return false;
    TheEquipmentHost().SetCursor(12);
    if (button == 0)
        SendHeroine(GetLeftClickCommand());
    else if (button == 1)
        SendHeroine(GetRightClickCommand());
    return true;
}

bool BakeryProductTray::HoverTest(int x, int y) {
    const bool over = Tray::HitTest(x, y) || (product && product->HitTest(x, y));
    if (over)
        TheEquipmentHost().SetCursor(1);
    return over;
}

bool BakeryProductTray::ClickForPiece(int button, const std::wstring& trayChoice) {
    // There is no hit test here: the caller has already decided that the press belongs to this
    // tray.
    if (button != 0 && button != 1)
        return false;
    RefreshPlace();
    TheEquipmentHost().SetCursor(12);
    return SendHeroine(button == 0 ? GetLeftClickCommand() : GetRightClickCommand(), trayChoice);
}

bool BakeryProductTray::SendHeroine(const std::wstring& command, const std::wstring& argument) {
    Equipment* owner = GetOwner();
    if (!owner)
        return false;
    // Without an argument the tray names itself by number, so tray 2 sends "2".
    owner->SendHeroine(command, argument.empty() ? std::to_wstring(GetIndex()) : argument, place);
    return true;
}

} // namespace Kit
