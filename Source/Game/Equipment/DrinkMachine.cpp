/*
 * Runs one drink at a time from command text to a finished product. CreateDrink starts
 * preparingTimer; its timed call starts the drink's animation near the end, and its finish
 * callback, FinishDrink, makes the product and fills tray 0. SelectRecipe does not call
 * CreateDrink directly but goes through the command registry, which calls HandleCommand on the
 * registered machine. Both timers hold callbacks bound to one object, so BindTimers must run again
 * after a copy or a change of duration. ResolveResources must have filled drinkImages before a
 * drink can be started.
 */
#include "Game/Equipment/DrinkMachine.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Equipment/Offsets.h"
#include "Game/Food/ProductManager.h"
#include "Game/Scene/ImageRef.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/CommandListener.h"
#include "libCore/ParsedCommand.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

DrinkMachine::DrinkMachine(const std::wstring& id) : Equipment(id) {
    BindTimers();
}

// The base gets only the id here; AssignFrom then copies the rest and binds the timers to the new
// machine. The copy is not registered for commands by this; its own ResetForLevel does that.
DrinkMachine::DrinkMachine(const DrinkMachine& other) : Equipment(other.GetId()) {
    AssignFrom(other);
}

// The registry was given a plain pointer to this machine, so the entry has to go before the object
// does.
DrinkMachine::~DrinkMachine() {
    UnregisterCommands();
}

EquipmentRef DrinkMachine::Clone() const {
    return std::make_shared<DrinkMachine>(*this);
}

void DrinkMachine::AssignFrom(const DrinkMachine& other) {
    if (&other == this)
        return;
    CopyFromEquipment(other);
    drink = other.drink; // shared with the other machine
    preparingTimer = other.preparingTimer;
    drinkAnimationTimer = other.drinkAnimationTimer;
    statusbarX = other.statusbarX;
    statusbarY = other.statusbarY;
    drinkX = other.drinkX;
    drinkY = other.drinkY;
    imageId = other.imageId;
    statusbarImageId = other.statusbarImageId;
    // The maps are copied, but the images they point to are shared, as are the bar's picture and
    // the current drink's.
    drinkAnimations = other.drinkAnimations;
    drinkImages = other.drinkImages;
    statusbarImage = other.statusbarImage;
    currentDrink = other.currentDrink;
    drinkImage = other.drinkImage;
    BindTimers();
}

// The copied timers would call back into the machine they were copied from.
void DrinkMachine::BindTimers() {
    preparingTimer.SetOnFinish([this] { FinishDrink(); });
    drinkAnimationTimer.SetOnFinish([] {});
    // BindTimers runs on construction, copying and loading. Without this clearing, a rebind would
    // add a second animation call beside the old one, still set for the old durations.
    preparingTimer.ClearTimedCalls();
    // The call is placed so that the animation fills the end of the preparation: with
    // preparingTime 3 and timeToAnimation 1 it comes after 2 seconds.
    preparingTimer.AddTimedCall(preparingTimer.GetDuration() - drinkAnimationTimer.GetDuration()).callback =
        [this] { StartDrinkAnimation(); };
}

bool DrinkMachine::LoadKindParameters(const TiXmlElement* element) {
    Equipment::LoadKindParameters(element);
    float seconds = 0;
    if (!element || !GetXmlFloatAttr(element, "preparingTime", seconds)) {
        ReportEquipmentProblem(element, L"a drink machine needs preparingTime; it makes no drinks");
        return false;
    }
    preparingTimer.SetDuration(seconds);
    if (!GetXmlStringAttr(element, "imageID", imageId)) {
        ReportEquipmentProblem(element, L"a drink machine needs imageID; it has no drinks");
        return false;
    }
    bool listed = false;
    if (const TiXmlElement* list = element->FirstChildElement("DrinkList")) {
        listed = true;
        // The variable still holds preparingTime. Clearing it makes an absent timeToAnimation mean
        // 0 rather than the whole preparation.
        seconds = 0;
        GetXmlFloatAttr(list, "timeToAnimation", seconds);
        drinkAnimationTimer.SetDuration(seconds);
        for (const TiXmlElement* entry = list->FirstChildElement(); entry;
             entry = entry->NextSiblingElement()) {
            std::wstring animation;
            // Entries are keyed by their element name, which is the drink name that commands use.
            // An entry without an animation is not a known drink, though its x and y still count.
            if (GetXmlStringAttr(entry, "animation", animation))
                drinkAnimations[WidenCString(entry->Value())] = animation;
            // Each entry moves the animation; the last one's place stays.
            drinkX = 0;
            drinkY = 0;
            GetXmlIntAttr(entry, "x", drinkX);
            GetXmlIntAttr(entry, "y", drinkY);
        }
    }
    bool barred = false;
    if (const TiXmlElement* bar = element->FirstChildElement("Statusbar")) {
        barred = true;
        GetXmlStringAttr(bar, "imageID", statusbarImageId);
        GetXmlIntAttr(bar, "x", statusbarX);
        GetXmlIntAttr(bar, "y", statusbarY);
    }
    // Both durations are known only now, and the moment of the animation call is worked out from
    // them.
    BindTimers();
    // A missing list or bar gives false, but what was read before stays in the machine.
    return listed && barred;
}

// Can run again for each level: the animations and drinkImages are emptied before they are
// refilled, so nothing piles up.
void DrinkMachine::ResolveResources() {
    statusbarImage = SceneImageOf(statusbarImageId);
    ClearAnimations();
    ImageRef picture;
    picture.id = NarrowString(imageId);
    picture.image = SceneImageOf(imageId);
    AddAnimationFromImageRef(picture);
    SelectAnimation(Picture);
    drinkImages.clear();
    for (const auto& [name, id] : drinkAnimations)
        drinkImages[name] = SceneImageOf(id);
    // One cel per image row, so the timer's progress translates directly into a row of the bar.
    if (statusbarImage)
        preparingTimer.SetCelCount(statusbarImage->celRows);
}

void DrinkMachine::ResetForLevel() {
    RegisterCommands();
    ResolveResources();
}

void DrinkMachine::RegisterCommands() {
    // The registry keeps the first handler of a name.
    CommandListener::Instance().RegisterCommand(L"create_drink", this, L"create_drink(drinkName)");
}

void DrinkMachine::UnregisterCommands() {
    CommandListener::Instance().UnregisterHandler(this);
}

void DrinkMachine::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    const ParsedCommand command(name, argumentText);
    // A command without an argument is dropped here, so Arg(0) is read only when it exists.
    if (command.NameIs(L"create_drink") && command.HasAtLeastArgs(1))
        CreateDrink(command.Arg(0));
}

void DrinkMachine::CreateDrink(const std::wstring& drinkName) {
    if (preparingTimer.IsRunning())
        return; // one drink at a time
    // Known means listed in drinkImages. A listed drink whose picture was not found is still
    // prepared; Draw just shows no animation for it.
    const auto found = drinkImages.find(drinkName);
    if (found == drinkImages.end())
        return;
    currentDrink = drinkName;
    drinkImage = found->second;
    if (drinkImage)
        drinkAnimationTimer.SetCelCount(drinkImage->celRows);
    drinkAnimationTimer.ResetTimedCalls();
    drinkAnimationTimer.Stop();
    preparingTimer.ResetTimedCalls();
    preparingTimer.Start();
}

bool DrinkMachine::SelectRecipe(const std::wstring& recipe) {
    // Cleared before the checks, so a refusal also ends the heroine's task and leaves no pending
    // flag behind.
    SetPendingTask(false);
    // The recipe is pasted into command text below, so a name holding a separator would change how
    // that text is split.
    if (IsPreparing() || AnyTrayHasProduct() || recipe.empty() ||
        recipe.find_first_of(L"(),;") != std::wstring::npos)
        return false;
    const std::wstring event = RecipeEvent(recipe);
    if (!TheEquipmentHost().CheckTutorialEvent(event))
        return false;
    CommandListener::Instance().ExecuteCommand(L"create_drink(" + recipe + L")");
    // The command goes to whichever machine is registered for it. If that is another one, or the
    // drink is unknown, this machine is still idle and the recipe counts as refused.
    if (!IsPreparing())
        return false;
    SelectRecipeButton(recipe);
    AnnounceRecipe(recipe, event);
    return true;
}

void DrinkMachine::StartDrinkAnimation() {
    drinkAnimationTimer.CountUpFromCurrent();
}

void DrinkMachine::FinishDrink() {
    preparingTimer.Stop();
    drinkAnimationTimer.Stop();
    preparingTimer.ResetTimedCalls();
    ProductManager::Instance().CreateIfKnown(currentDrink, L"", drink);
    // Centred by half the width and lowered by the full height: for a machine at (100, 200) and a
    // drink of 40 by 60 this gives (120, 260).
    if (drink)
        drink->SetPosition(GetX() + drink->GetWidth() / 2, GetY() + drink->GetHeight(), true);
    // An occupied tray keeps its product; without a tray the drink is held only in the drink
    // member.
    const ProductTrayRef tray = GetTray(0);
    if (tray && !tray->HasProduct())
        if (ProductRef glass = TheProductRules().CreateFromComponent(currentDrink, currentDrink))
            tray->PutProduct(glass);
}

void DrinkMachine::Update() {
    Equipment::Update();
    // Ticked before the animation timer, so a finished preparation has stopped the animation
    // before that timer gets its turn.
    preparingTimer.Update();
    drinkAnimationTimer.Update();
}

void DrinkMachine::Draw(Graphics* g) {
    Equipment::Draw(g);
    // With 10 rows, cel 0 gives row 10, which is outside the strip and not drawn; cel 1 gives row
    // 9, and cel 9 gives row 1.
    if (preparingTimer.IsRunning() && statusbarImage) {
        // The bar runs backwards: past the last row (nothing) at the start.
        const int cel = statusbarImage->celRows - preparingTimer.CurrentCel();
        if (cel >= 0 && cel < statusbarImage->celRows)
            g->DrawImageCel(statusbarImage.get(), AddOffset(GetX(), statusbarX),
                            AddOffset(GetY(), statusbarY), cel);
    }
    if (drinkAnimationTimer.IsRunning() && drinkImage) {
        const int cel = drinkAnimationTimer.CurrentCel();
        if (cel >= 0 && cel < drinkImage->celRows)
            g->DrawImageCel(drinkImage.get(), AddOffset(GetX(), drinkX), AddOffset(GetY(), drinkY), cel);
    }
}

} // namespace Kit
