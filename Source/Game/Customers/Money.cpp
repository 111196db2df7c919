/*
 * Picks a cash picture by the amount, swaps it for its highlight while the mouse is on it, and
 * turns a click into a call to the owner. ChooseImage has to succeed before the hover works,
 * because MouseOver relies on index 0 being the normal picture and index 1 the highlight. The
 * owner is locked at the moment of the click, so a click after the customer has gone is still
 * consumed but takes nothing.
 */
#include "Game/Customers/Money.h"

#include "Framework/App/AppBase.h"
#include "Game/Customers/Customer.h"
#include "Game/Scene/CursorNumbers.h"
#include "Game/Scene/SceneImages.h"

#include <string>

namespace Kit {

Money::Money(float amount, float tip) : ImageObject(DesignArea()), amount(amount), tip(tip) {
    SetClickable(true);
}

Money::Money(const Money& other) : ImageObject(other), amount(other.amount), tip(other.tip) {}

void Money::Assign(const Money& other) {
    if (&other == this)
        return;
    CopyStateFrom(other);
    amount = other.amount;
    tip = other.tip;
}

int Money::PictureLevel(float value) {
    if (value <= 5.0f)
        return 0;
    // The upper bounds belong to the smaller picture: 5 gives 0, 5.5 and 10 give 1, 10.5 gives 2.
    return value <= 10.0f ? 1 : 2;
}

bool Money::ChooseImage() {
    ClearAnimations();
    const std::string id = "IMAGE_MONEY_" + std::to_string(PictureLevel(amount));
    for (const std::string& name : {id, id + "_HL"}) {
        const SharedImageRef picture = SceneImages().GetImage(name);
        // On failure the old pictures are already cleared, and the normal one may stand there
        // without its highlight.
        if (!picture || !AddAnimationWithOffset(picture, 0, 0, 1.0f, false))
            return false;
    }
    SelectAnimation(0);
    return true;
}

bool Money::MouseOver(int x, int y) {
    if (HitTest(x, y, 0, -1)) {
        if (TheAppBase)
            TheAppBase->SetCursor(kHandCursor);
        if (GetAnimationIndex() != 1)
            SelectAnimation(1);
    } else if (GetAnimationIndex() != 0) {
        SelectAnimation(0);
    }
    return false;
}

bool Money::MouseDown(int x, int y, int, int) {
    if (!HitTest(x, y, 0, -1))
        return false;
    if (TheAppBase)
        TheAppBase->SetCursor(kClickTakenCursor);
    if (const std::shared_ptr<Customer> customer = GetOwner())
        customer->TakeMoney();
    return true;
}

} // namespace Kit
