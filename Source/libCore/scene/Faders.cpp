/*
 * Two veils darken the window: one follows the window's active state, the other is raised and
 * lifted by commands. The first moves a single progress value up or down per update, and drawing
 * derives the alpha from it. The second keeps dialogs by name and a count of other holds; commands
 * change these, the base fader steps the colour, and JumpToEnd settles the end colour and posts
 * the commands that waited. A fade that goes ahead first brings the muting and the reserved stack
 * places in line with what is held.
 */
#include "libCore/scene/Faders.h"

#include "Framework/App/AppBase.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "libCore/CommandListener.h"
#include "libCore/CommandString.h"
#include "libCore/ParsedCommand.h"
#include "libCore/scene/AScene.h"
#include "libCore/scene/ActiveScene.h"
#include "libCore/scene/DialogEffects.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <algorithm>

namespace Kit {
namespace {

// At the default duration of 0.8 s a full fade takes about 80 updates, however much real time lies
// between them.
constexpr float TickSeconds = 0.01f;

Rect WindowArea(const WidgetManager* manager) {
    if (TheAppBase)
        return Rect(0, 0, TheAppBase->width, TheAppBase->height);
    return manager ? Rect(0, 0, manager->width, manager->height) : Rect();
}

void Post(const std::wstring& command) {
    if (!command.empty())
        CommandListener::Instance().PostCommand(command, 0);
}

// The dialogs a command text opens ("show_dlg", "dlg_efx" with "show") or closes
// ("hide_dlg", "dlg_efx" with another show or hide effect), by name.
std::vector<std::wstring> DialogsNamedBy(const std::wstring& text, bool opening) {
    // Only the command name is lowered here. The dialog names are later compared as the command
    // gives them, so their case matters to the holders.
    std::vector<std::wstring> names;
    for (const QueuedCommand& queued : SplitCommandString(text)) {
        const ParsedCommand command(LowerCaseCopyW(queued.name), queued.argumentText);
        if (command.HasNoArgs())
            continue;
        const ShowHideEffect effect =
            command.NameIs(L"dlg_efx") ? ShowHideEffectOf(command) : ShowHideEffect::None;
        if (opening ? command.NameIs(L"show_dlg") || effect == ShowHideEffect::Shows
                    : command.NameIs(L"hide_dlg") || effect == ShowHideEffect::Hides)
            names.push_back(command.Arg(0));
    }
    return names;
}

std::vector<std::wstring> DialogsOpenedBy(const std::wstring& text) {
    return DialogsNamedBy(text, true);
}

std::vector<std::wstring> DialogsClosedBy(const std::wstring& text) {
    return DialogsNamedBy(text, false);
}

} // namespace

// --- ScreenFader ----------------------------------------------------------------------------

ScreenFader::ScreenFader(Widget* owner) : owner(owner) {}

void ScreenFader::SetDuration(float seconds) {
    // Draw divides by the duration, so zero and negative values are kept out.
    if (seconds > 0)
        duration = seconds;
}

void ScreenFader::Start(int newDirection) {
    if (newDirection != Darken && newDirection != Lighten)
        return;
    paused = false;
    done = false;
    direction = newDirection;
}

// With progress at zero the next draw has no veil left, even if the fade was darkening.
void ScreenFader::Finish() {
    done = true;
    progress = 0;
}

bool ScreenFader::IsCovering() const {
    return !(direction == Lighten && color.alpha <= 0);
}

void ScreenFader::BringToFront() {
    if (manager)
        manager->BringToFront(this);
}

void ScreenFader::SendToBack() {
    if (manager)
        manager->BringToBack(this);
}

bool ScreenFader::IsApplicationActive() const {
    return TheAppBase ? TheAppBase->active : true;
}

void ScreenFader::AddedToManager(WidgetManager* newManager) {
    const Rect area = WindowArea(newManager);
    Resize(area.x, area.y, area.width, area.height);
    // This comes before SendToBack, which does nothing while there is no manager.
    Widget::AddedToManager(newManager);
    SendToBack();
}

void ScreenFader::Update() {
    Widget::Update();
    const bool appActive = IsApplicationActive();
    // Only a change of either state starts a fade, so a finished one is not restarted on every
    // update. Either an inactive window or holdDark is enough for Darken.
    if (appActive != lastAppActive || holdDark != lastHoldDark) {
        BringToFront();
        Start(appActive && !holdDark ? Lighten : Darken);
        lastAppActive = appActive;
        lastHoldDark = holdDark;
    }
    if (done || paused)
        return;
    MarkDirty();
    if (owner)
        owner->MarkDirty();
    if (direction == Darken) {
        // The test comes before the step, so progress can pass the duration by part of a tick. The
        // next update sets it back and ends the fade; until then Draw clamps the ratio.
        if (progress < duration) {
            progress += TickSeconds;
        } else {
            done = true;
            progress = duration;
        }
    } else {
        if (progress > 0) {
            progress -= TickSeconds;
        } else {
            SendToBack();
            progress = 0;
            done = true;
        }
    }
}

void ScreenFader::Draw(Graphics* g) {
    if (duration <= 0)
        return;
    // At progress 0.4 of 0.8 the strength is 0.5, and an alpha of 125 becomes 62 with the fraction
    // cut off.
    const float strength = std::clamp(progress / duration, 0.0f, 1.0f);
    Color veil = color;
    veil.alpha = static_cast<int>(static_cast<float>(color.alpha) * strength);
    const Rect area = WindowArea(manager);
    g->SetColor(veil);
    g->SetColorizeImages(true);
    g->FillRect(0, 0, area.width, area.height);
    g->SetColorizeImages(false);
}

// --- GameFader ----------------------------------------------------------------------------------

GameFader::GameFader(const std::wstring& name)
    : FadeGUIRect(nullptr, ColorVector(0, 0, 0, 0), ColorVector(0, 0, 0, 100), 5), dialogName(name) {
    dialog = DialogsManager::Instance().GetDialog(name);
    if (dialog) {
        dialog->wantsFocus = false;
        Control* control = dialog->GetControl(L"fade_rect");
        if (control && control->type == ControlRect && control->widget)
            rect = control->widget.get();
    }
    // The base constructor got both end colours. They are kept here, and the fader then rests on
    // the clear one, with done set so that no fade runs yet.
    clearColor = from;
    veilColor = to;
    to = clearColor;
    current = clearColor;
    done = true;
}

void GameFader::Update() {
    Fader::Update();
    ++ticks;
    ReleaseGoneDialogs();
    MuteWhatLiesUnder();
    // Lift clears covering and sets active, so this starts one lift and not one per tick. A fade
    // still running is left to finish first.
    if (covering && !active && !IsHeld())
        Lift(std::wstring());
}

// The scene is not owned: it has to be alive here if places are still held on it.
GameFader::~GameFader() {
    if (placesScene)
        for (const std::wstring& name : placesHeld)
            placesScene->ReleasePlaceOf(name);
}

void GameFader::MuteWhatLiesUnder() {
    MuteWhileHeld();
    HoldPlaces();
}

// Compares the places wanted now with those already held: places no longer wanted are released,
// new ones are taken, and the rest stay untouched. Only modal dialogs that are not up yet want
// one.
void GameFader::HoldPlaces() {
    DialogsManager& dialogs = DialogsManager::Instance();
    std::vector<std::wstring> asked;
    for (const Holder& holder : holders) {
        const GUIDialog* dialog = dialogs.GetDialog(holder.dialog);
        if (dialog && dialog->IsModal() && !dialogs.IsDialogUp(holder.dialog))
            asked.push_back(holder.dialog);
    }
    for (auto it = placesHeld.begin(); it != placesHeld.end();) {
        if (std::find(asked.begin(), asked.end(), *it) != asked.end()) {
            ++it;
            continue;
        }
        // (A dialog that came took its place: there is none to give up.)
        if (placesScene)
            placesScene->ReleasePlaceOf(*it);
        it = placesHeld.erase(it);
    }
    AScene* scene = GetActiveScene();
    // Held places belong to one scene. If another becomes active, nothing is taken there until the
    // list has emptied.
    if (!scene || (placesScene && scene != placesScene && !placesHeld.empty()))
        return;
    for (const std::wstring& name : asked)
        if (std::find(placesHeld.begin(), placesHeld.end(), name) == placesHeld.end()) {
            scene->HoldPlaceFor(name);
            placesHeld.push_back(name);
            placesScene = scene;
        }
}

void GameFader::MuteWhileHeld() {
    GUIDialog* veil = DialogsManager::Instance().GetDialog(dialogName);
    const bool held = IsHeld();
    // Acts only on a change, so the dialogs are not restacked every tick. A veil that is not shown
    // needs no restacking, just the flag.
    if (!veil || veil->standsInForModal == held)
        return;
    veil->standsInForModal = held;
    if (veil->IsShown())
        if (AScene* scene = GetActiveScene())
            scene->RestackDialogs();
}

void GameFader::ReleaseGoneDialogs() {
    DialogsManager& dialogs = DialogsManager::Instance();
    holders.erase(std::remove_if(holders.begin(), holders.end(),
                                 [&](Holder& holder) {
                                     if (dialogs.IsDialogUp(holder.dialog)) {
                                         holder.seenUp = true;
                                         return false;
                                     }
                                     // A dialog whose command went out at tick 7 is kept at tick 8
                                     // and dropped at tick 9 if it never came up. One that was
                                     // seen up goes as soon as it is down. A command still waiting
                                     // for the veil keeps its holder.
                                     return holder.posted && (holder.seenUp || ticks - holder.postedAt > 1);
                                 }),
                  holders.end());
}

void GameFader::FadeIn(const std::wstring& command, bool runNow) {
    ReleaseGoneDialogs();
    const std::vector<std::wstring> opened = DialogsOpenedBy(command);
    const auto held = [this](const std::wstring& name) {
        return std::any_of(holders.begin(), holders.end(), [&](const Holder& h) { return h.dialog == name; });
    };
    // The test for empty is needed because all_of is true for an empty list, and a command that
    // opens no dialog must still fade.
    if (!opened.empty() && std::all_of(opened.begin(), opened.end(), held))
        return;
    if (opened.empty())
        ++otherHolds;
    // The check runs again for each name, so a dialog named twice is added once. If A is held and
    // the command opens A and B, only B is added, but the whole command is posted.
    for (const std::wstring& name : opened)
        if (!held(name))
            holders.push_back({name, runNow, ticks, false});
    active = true;
    if (runNow)
        Post(command);
    else if (!command.empty())
        pendingCommands.push_back(command);
    // Done before the dialog is shown, so that a veil not yet up already has its flag when it
    // joins the stack.
    MuteWhatLiesUnder();
    DialogsManager::Instance().ShowDialog(dialogName, true);
    // Starting from the present colour lets a half-lifted veil darken again without a jump.
    from = current;
    to = veilColor;
    covering = true;
    done = false;
}

void GameFader::FadeOut(const std::wstring& command) {
    ReleaseGoneDialogs();
    const std::vector<std::wstring> closed = DialogsClosedBy(command);
    const size_t before = holders.size();
    holders.erase(std::remove_if(holders.begin(), holders.end(),
                                 [&](const Holder& h) {
                                     return std::find(closed.begin(), closed.end(), h.dialog) != closed.end();
                                 }),
                  holders.end());
    // A fade-out that closes no dialog held by name ends another fade-in's hold
    // (a fade-out without its fade-in counts as the last one).
    if (holders.size() == before && otherHolds > 0)
        --otherHolds;
    MuteWhatLiesUnder();
    // With A and B held, a fade-out that hides A leaves B, so the veil stays and the command need
    // not wait.
    if (IsHeld()) {
        Post(command);
        return;
    }
    Lift(command);
}

// Commands of a fade-in cut short stay in the queue and go out before this one. Update passes an
// empty text, which queues nothing.
void GameFader::Lift(const std::wstring& command) {
    active = true;
    if (!command.empty())
        pendingCommands.push_back(command);
    from = current;
    to = clearColor;
    covering = false;
    done = false;
}

void GameFader::JumpToEnd() {
    Fader::JumpToEnd();
    const ColorVector color = covering ? veilColor : clearColor;
    if (!covering)
        DialogsManager::Instance().HideDialog(dialogName);
    from = to = current = color;
    std::vector<std::wstring> waiting;
    // The queue is emptied before anything is posted, so a command added meanwhile waits for its
    // own fade.
    waiting.swap(pendingCommands);
    // The waiting commands go out together just below, so every holder still unposted starts its
    // wait at this tick.
    for (Holder& holder : holders)
        if (!holder.posted) {
            holder.posted = true;
            holder.postedAt = ticks;
        }
    for (const std::wstring& command : waiting)
        Post(command);
    active = false;
}

// Names are compared as given and must arrive in lower case. Both fade-out names do the same
// thing.
bool RunFadeCommand(GameFader& fader, const std::wstring& name, const std::wstring& argumentText) {
    const ParsedCommand command(name, argumentText);
    if (name == L"fadein_command")
        fader.FadeIn(command.Arg(0), false);
    else if (name == L"fadein_command_fast")
        fader.FadeIn(command.Arg(0), true);
    else if (name == L"fadeout_command" || name == L"fadeout_command_fast")
        fader.FadeOut(command.Arg(0));
    else
        return false;
    return true;
}

} // namespace Kit
