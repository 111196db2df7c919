// What an equipment does when the player points at it or clicks it, and when the
// heroine puts food on it or takes food from it.

#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentServices.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"

namespace Kit {
namespace {

// Passed to StartPulse for the button of a recipe that has just started; hovering passes 0
// instead, with the pulse switched off.
constexpr int kPulsePeriodMs = 850;

// Tells the tutorial that something has happened. CheckTutorialEvent is the other half: it is
// asked beforehand and can stop the action, so this is called only once the action has gone
// through.
void NotifyTutorial(const std::wstring& event) {
    CommandListener::Instance().PostCommand(L"tutorial_notify(" + event + L")");
}

} // namespace

// --- Recipes and buttons -------------------------------------------------------------

bool Equipment::SelectRecipe(const std::wstring& recipe) {
    // Cleared here and again at the end, whatever the calls between did to it: while it is set in
    // product mode, MouseMoveButtons leaves the buttons alone.
    pendingTask = false;
    if (!IsAnyTrayWorking())
        ResetButtonScales();
    SelectRecipeButton(recipe);
    const std::wstring event = RecipeEvent(recipe);
    // The order matters: when the tutorial refuses the event, the base class never sees the recipe
    // and nothing is started.
    const bool started = TheEquipmentHost().CheckTutorialEvent(event) && TPSEquipment::SelectRecipe(recipe);
    if (started)
        AnnounceRecipe(recipe, event);
    pendingTask = false;
    return started;
}

// Group "Oven", product type "Pizza" and recipe "Salami" give "equipment_oven_makes_pizza_salami";
// with an empty recipe the name ends after the product type.
std::wstring Equipment::RecipeEvent(const std::wstring& recipe) const {
    std::wstring event =
        L"equipment_" + LowerCaseCopyW(GetGroup()) + L"_makes_" + LowerCaseCopyW(GetProductType());
    if (!recipe.empty())
        event += L"_" + LowerCaseCopyW(recipe);
    return event;
}

// Names are compared without regard to case and the first match wins. A recipe that no button
// carries selects index 0.
void Equipment::SelectRecipeButton(const std::wstring& recipe) {
    const std::wstring lowerRecipe = LowerCaseCopyW(recipe);
    int selectedIndex = 0;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (LowerCaseCopyW(buttons[i]->GetName()) == lowerRecipe) {
            selectedIndex = static_cast<int>(i);
            break;
        }
    SetSelectedRecipeIndex(selectedIndex);
}

// Called only after the base class has accepted the recipe. The second sound is named after the
// group, so "Oven" plays SOUND_OVEN.
void Equipment::AnnounceRecipe(const std::wstring& recipe, const std::wstring& event) {
    NotifyTutorial(event);
    Sounds().PlaySound(L"SOUND_BUTTONPRESS");
    Sounds().PlaySound(L"SOUND_" + UpperCaseCopyW(GetGroup()));
    StartRecipe(recipe);
    const float grown = IsDrinkMachine() ? 1.25f : 1.35f;
    const float pulse = IsDrinkMachine() ? 1.3f : 1.4f;
    const std::wstring lowerRecipe = LowerCaseCopyW(recipe);
    // No break here: each button bearing the recipe's name grows, while SelectRecipeButton stops
    // at the first.
    for (const EqButtonRef& button : buttons)
        if (LowerCaseCopyW(button->GetName()) == lowerRecipe) {
            button->SetScale(grown);
            button->StartPulse(true, kPulsePeriodMs, pulse, 0);
        }
}

// True only in product mode with a button under the pointer. Outside that mode the buttons just
// learn where the pointer is.
bool Equipment::MouseMoveButtons(int x, int y) {
    if (!productMode) {
        for (const EqButtonRef& button : buttons)
            button->MouseOver(x, y);
        return false;
    }
    // Leaving early keeps the grown, pulsing button of the running recipe as it is; the loops
    // below would shrink it.
    if (IsAnyTrayWorking() || pendingTask)
        return false;
    // Two passes: the first updates the hover state and shrinks every button, the second grows the
    // first hovered one. With overlapping buttons only one ends up large.
    for (const EqButtonRef& button : buttons) {
        button->MouseOver(x, y);
        button->SetScale(1.0f);
    }
    for (const EqButtonRef& button : buttons)
        if (button->IsHovered()) {
            button->StartPulse(false, 0, 1.0f, 0);
            button->SetScale(IsDrinkMachine() ? 1.25f : 1.35f);
            return true;
        }
    return false;
}

// The first button that takes the click ends the search and is remembered in lastClickedButton.
bool Equipment::ClickButtons(int x, int y, int button) {
    for (const EqButtonRef& candidate : buttons)
        if (candidate->Click(x, y, button)) {
            lastClickedButton = candidate;
            pendingTask = false;
            return true;
        }
    return false;
}

// --- Mouse -----------------------------------------------------------------------------

bool Equipment::MouseDown(int x, int y, int button, int clickCount) {
    if (IgnoresMouse())
        return false;
    if (productMode) {
        if (ClickButtons(x, y, button))
            return true;
        // A click that missed the buttons forgets the last one before the trays get their turn.
        lastClickedButton.reset();
        // Anywhere else on the piece it works at the tray that suits.
        if (!ClickTrays(x, y, button) && !ClickOffTheTrays(x, y, button))
            return false;
        pendingTask = false;
        return true;
    }
    // The shops where the player carries food: a button takes the click with the
    // click count as its button; then the food on the cursor or a tray's food.
    return MouseDownFoodMode(x, y, clickCount);
}

bool Equipment::HitTest(int x, int y, int, int) {
    return HitTestOutline(x, y);
}

bool Equipment::ButtonAt(int x, int y) const {
    for (const EqButtonRef& button : buttons)
        if (button->HitTestPoint(x, y))
            return true;
    return false;
}

// Tells whether a click here would find something, without carrying it out. Product mode needs at
// least one product tray; otherwise a hit on a tray or on the piece counts only while ServesNow
// agrees.
bool Equipment::TakesClickAt(int x, int y) {
    if (IgnoresMouse())
        return false;
    if (ButtonAt(x, y))
        return true;
    if (productMode)
        return !GetProductTrays().empty() && (HitTestTrays(x, y) || HitTestPoint(x, y));
    bool overTray = false;
    for (const auto& entry : foodTrays)
        overTray = overTray || entry.second->HitTest(x, y);
    return (overTray || HitTestPoint(x, y)) && ServesNow();
}

bool Equipment::HitTestIfHoverable(int x, int y) {
    if (IgnoresMouse())
        return false;
    // Kept in its own variable because the call also updates hover and scale; written straight
    // into the condition below, it would be skipped whenever TakesClickAt said yes.
    const bool overButton = MouseMoveButtons(x, y);
    const bool result = TakesClickAt(x, y) || overButton;
    if (result && productMode)
        TheEquipmentHost().SetCursor(1);
    ShowSelection();
    if (!productMode)
        for (const auto& entry : foodTrays)
            entry.second->MouseOverFood(x, y);
    return result;
}

void Equipment::ShowSelection() {
    if (IsBroken())
        return;
    // Highlight is chosen only when there is more than one animation to choose from. Cursor 12 is
    // left in place.
    if (IsBusy() && GetAnimationCount() > 1) {
        SelectAnimation(Highlight);
        if (TheEquipmentHost().GetCursor() != 12)
            TheEquipmentHost().SetCursor(1);
    } else if (GetAnimationIndex() != Picture) {
        SelectAnimation(Picture);
    }
}

// --- Food -------------------------------------------------------------------------------

bool Equipment::AcceptFood(const FoodRef& food, bool& takenByCustomer, int trayIndex) {
    const FoodTrayRef tray = GetFoodTray(trayIndex);
    if (!tray)
        return false;
    pendingTask = false;
    const std::wstring event = L"equipment_" + LowerCaseCopyW(GetGroup()) + L"_accepts_food";
    if (!TheEquipmentHost().CheckTutorialEvent(event))
        return false;
    // The tray is asked last, after the tutorial has agreed, because a yes here means the food has
    // changed hands.
    if (!tray->TryAcceptFood(food, takenByCustomer))
        return false;
    NotifyTutorial(event);
    return true;
}

FoodRef Equipment::GiveFood(int trayIndex) {
    const FoodTrayRef tray = GetFoodTray(trayIndex);
    if (!tray)
        return nullptr;
    const std::wstring event = L"equipment_" + LowerCaseCopyW(GetGroup()) + L"_gives_food";
    if (!TheEquipmentHost().CheckTutorialEvent(event))
        return nullptr;
    // The food leaves the tray at this point, so whatever can refuse has to come before it.
    FoodRef food = tray->TakeFood();
    if (!food)
        return nullptr;
    // Food from a cooker is marked cooked on its way out, before the caller gets it.
    if (IsCooker())
        food->SetCooked();
    NotifyTutorial(event);
    return food;
}

// One willing tray is enough. A compulsory piece refuses all food, whatever its trays allow.
bool Equipment::CanAcceptFood(const std::wstring& foodId, bool cooked) const {
    if (IsCompulsory())
        return false;
    for (const auto& entry : foodTrays)
        if (entry.second->AllowsFoodId(foodId, cooked))
            return true;
    return false;
}

bool Equipment::CanAcceptFoodItem(const FoodRef& food) const {
    return food && CanAcceptFood(food->GetId(), food->IsCooked());
}

} // namespace Kit
