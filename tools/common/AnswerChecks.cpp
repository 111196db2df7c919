#include "common/AnswerChecks.h"

#include "Framework/Util/Rect.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Screens/Screen.h"
#include "common/GameTool.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/DialogEffects.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/Faders.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace Game {

namespace {

// Updates (at 100 a second, the window's focus had) a clicked dialog button may
// take to answer, a dialog's opening or closing may last, and a veil may stay
// with nothing over it. A dialog's effect takes a fraction of a second, a fade
// a fifth, a screen's load about a second.
constexpr int kAnswerLimit = 500;
constexpr int kEffectLimit = 500;
constexpr int kVeilLimit = 1000;

// The fader's own dialog: the veil, not a dialog over it.
const wchar_t* const kFaderDialog = L"GameFader";

// The exit questions (the window's close button, Escape, a menu's Quit): their
// Yes ends the game, their No goes back to it.
bool IsExitQuestion(const std::wstring& dialog) {
    return dialog == L"ExitDialog" || dialog == L"ExitDialogShure";
}

// The dialogs and their effects on the screen's dialog layer, the one drawn on
// top last.
std::vector<Kit::Widget*> Stacked(Kit::AppBase& app) {
    Kit::Screen* screen = ActiveScreen(app);
    Kit::Layer* layer = screen ? screen->GetLayer(Kit::AScene::DialogLayerName) : nullptr;
    return layer ? layer->GetAttached() : std::vector<Kit::Widget*>();
}

// The dialogs' opening and closing effects under way on the screen, by the
// dialog they animate.
std::vector<std::wstring> RunningEffects(Kit::AppBase& app) {
    std::vector<std::wstring> running;
    for (Kit::Widget* widget : Stacked(app))
        if (auto* effect = dynamic_cast<Kit::BaseDlgEfx*>(widget); effect && !effect->effectFinished)
            running.push_back(effect->ownerName);
    return running;
}

bool Running(const std::vector<std::wstring>& effects, const std::wstring& dialog) {
    for (const std::wstring& name : effects)
        if (name == dialog)
            return true;
    return false;
}

// The fades a screen's veils are in: the fader's (its veil on or going, and
// whether it covers) and the screen's darkening (done, and its way).
struct Fades {
    bool veilActive = false;
    bool veilCovering = false;
    bool darkeningDone = true;
    int darkeningWay = 0;

    Fades() = default;
    explicit Fades(Kit::AppBase& app) {
        Kit::Screen* screen = ActiveScreen(app);
        if (!screen)
            return;
        if (screen->gameFader) {
            veilActive = screen->gameFader->IsActive();
            veilCovering = screen->gameFader->IsCovering();
        }
        if (screen->screenFader) {
            darkeningDone = screen->screenFader->IsDone();
            darkeningWay = screen->screenFader->GetDirection();
        }
    }
    bool Lifting() const { return veilActive && !veilCovering; }
    // A fade that began since the look before: a veil that comes or goes, a
    // darkening started or turned.
    bool BegunSince(const Fades& before) const {
        return (veilActive && !before.veilActive) || veilCovering != before.veilCovering ||
               (!darkeningDone && (before.darkeningDone || darkeningWay != before.darkeningWay));
    }
};

// What a player sees of the dialogs and the screen: the screen, the dialogs
// shown with their texts, the effects under way, and how many fades began (the
// run's count). A dialog's answer changes it: a button that hides its dialog
// after a fade (the day's intro, its menu's Resume) answers with the fade.
std::string Seen(Kit::AppBase& app, long fadesBegun) {
    std::wstring seen = ActiveScreenName(app) + L"|fades " + std::to_wstring(fadesBegun) + L"|";
    Kit::DialogsManager& dialogs = Kit::DialogsManager::Instance();
    seen += std::to_wstring(dialogs.RegistryChanges());
    for (const auto& [name, dialog] : dialogs.GetDialogs()) {
        if (!dialog || !dialog->IsShown())
            continue;
        seen += L"|" + name;
        for (const auto& control : dialog->GetControls())
            if (const auto* label = control ? control->WidgetAs<Kit::GUILabel>() : nullptr;
                label && label->visible)
                seen += L":" + label->GetText();
    }
    for (const std::wstring& effect : RunningEffects(app))
        seen += L"|effect " + effect;
    return Kit::NarrowString(seen);
}

// The enabled button under the point of a dialog shown whole that takes the
// mouse, and its dialog's name; the dialog drawn on top first.
const Kit::Widget* DialogButtonAt(Kit::AppBase& app, int x, int y, std::wstring& dialogName,
                                  std::wstring& buttonName) {
    const std::vector<std::wstring> effects = RunningEffects(app);
    for (Kit::GUIDialog* dialog : DialogsTakingTheMouse(app)) {
        if (Running(effects, dialog->GetName()))
            continue;
        const Kit::Point at = dialog->GetAbsPos();
        const bool inside = x >= at.x && y >= at.y && x < at.x + dialog->width && y < at.y + dialog->height;
        for (const auto& control : dialog->GetControls()) {
            const Kit::Widget* button = control ? control->widget.get() : nullptr;
            if (!dynamic_cast<const Kit::GUIButton*>(button) || !button->visible || button->disabled)
                continue;
            const Kit::Point corner = button->GetAbsPos();
            if (x >= corner.x && y >= corner.y && x < corner.x + button->width &&
                y < corner.y + button->height) {
                dialogName = dialog->GetName();
                buttonName = control->name;
                return button;
            }
        }
        // A dialog takes the clicks on it: what lies under it does not answer.
        if (inside)
            return nullptr;
    }
    return nullptr;
}

// The veil over the screen, told; empty when there is none: the fader's (the
// dialogs' and the screens' fades) or the screen's darkening (the window's
// focus lost, or the screen leaving).
std::string Veil(Kit::AppBase& app) {
    Kit::Screen* screen = ActiveScreen(app);
    if (!screen)
        return {};
    if (screen->gameFader && screen->gameFader->IsCovering())
        return "the fader's veil (" + std::to_string(screen->gameFader->GetNesting()) + " fades in)";
    if (screen->screenFader && screen->screenFader->GetProgress() > 0)
        return std::string("the screen's darkening") + (screen->screenFader->holdDark ? " (held dark)" : "");
    return {};
}

// A dialog other than the fader's shown, or one's effect under way.
bool AnyDialogOverTheVeil(Kit::AppBase& app) {
    for (const auto& [name, dialog] : Kit::DialogsManager::Instance().GetDialogs())
        if (dialog && dialog->IsShown() && name != kFaderDialog)
            return true;
    return !RunningEffects(app).empty();
}

class AnswerChecks : public AnswerCheck {
public:
    explicit AnswerChecks(const Kit::AppBase* app = nullptr) : lastApp(app) {}
    void Input() override { inputPending = true; }
    long Answered() const override { return answered; }
    std::string AfterUpdate(Kit::AppBase& app) override {
        if (app.shutdown)
            return EndedBy(app);
        if (&app != lastApp || app.updateCount < lastUpdate) {
            // The game started again: nothing is awaited.
            const long answeredBefore = answered;
            *this = AnswerChecks(&app);
            answered = answeredBefore;
        }
        lastUpdate = app.updateCount;
        const Fades fades(app);
        if (fades.BegunSince(lastFades))
            ++fadesBegun;
        lastFades = fades;
        const bool focused = app.widgetManager->appHasFocus && app.active;
        if (focused)
            ++playedUpdates;
        // An input given for this update: what it changes is the input's.
        const bool input = std::exchange(inputPending, false);
        if (input)
            exitNoDialog.clear();
        std::string fault = Clicks(app, input);
        if (fault.empty())
            fault = QuitAwaited(input);
        if (fault.empty())
            fault = Effects(app);
        if (fault.empty())
            fault = Veils(app);
        return fault;
    }

private:
    // The game ended in this update: after the exit question's No, which goes
    // back to the game, with no input since, it is a fault. The No is a click
    // taken before, or one let go in this update on the button it pressed.
    std::string EndedBy(Kit::AppBase& app) const {
        if (inputPending)
            return {};
        const Kit::WidgetManager& manager = *app.widgetManager;
        const bool down = (manager.actualDownButtons & 1) != 0;
        const bool letGo =
            pressed && wasDown && !down && pressedArea.ContainsPoint(manager.lastMouseX, manager.lastMouseY);
        const std::wstring dialog = letGo ? pressedDialog : exitNoDialog;
        if (!IsExitQuestion(dialog) || (letGo && Kit::LowerCaseCopyW(pressedButton) != L"no"))
            return {};
        return "the game ended after a click on the dialog " + Kit::NarrowString(dialog) +
               "'s button No, with no input since";
    }

    // The exit question's Yes clicked: the game ends within the answer's time and
    // before the player's next input.
    std::string QuitAwaited(bool input) {
        if (quitClickedAt < 0)
            return {};
        const long since = playedUpdates - quitClickedAt;
        if (!input && since <= kAnswerLimit)
            return {};
        quitClickedAt = -1;
        return "the dialog " + Kit::NarrowString(quitDialog) + "'s button Yes was clicked " +
               std::to_string(since) + " updates ago and the game goes on" +
               (input ? " at the player's next input" : "");
    }

    // A click on a dialog's button, and its answer.
    std::string Clicks(Kit::AppBase& app, bool input) {
        // Unanswered when the update before this one ended, and the player has
        // gone on: what this update changes is the new input's, not the click's.
        if (waiting && input)
            return Unanswered(app, " before the player's next input");
        const Kit::WidgetManager& manager = *app.widgetManager;
        const bool down = (manager.actualDownButtons & 1) != 0;
        const int x = manager.lastMouseX;
        const int y = manager.lastMouseY;
        if (down && !wasDown) {
            // The button seen under the mouse took the press (a dialog that came
            // with the press, under a mouse pressed on what opened it, did not).
            pressed = DialogButtonAt(app, x, y, pressedDialog, pressedButton);
            // Nor does a dialog whose veil lifts: it is on its way out (a second
            // click on the day's Start as the first one's fade runs).
            if (pressed != manager.lastDownWidget || lastFades.Lifting())
                pressed = nullptr;
            if (pressed)
                pressedArea = Kit::Rect(pressed->GetAbsPos().x, pressed->GetAbsPos().y, pressed->width,
                                        pressed->height);
            pressedSeen = Seen(app, fadesBegun);
        } else if (!down && wasDown && pressed && !waiting) {
            std::wstring dialog, button;
            // A button takes no second click within its cooldown.
            const bool again =
                pressed == lastClicked && app.updateCount - lastClickAt <= Kit::GUIButton::DefaultCooldown;
            if (!again && (DialogButtonAt(app, x, y, dialog, button) == pressed ||
                           Seen(app, fadesBegun) != pressedSeen)) {
                lastClicked = pressed;
                lastClickAt = app.updateCount;
                if (std::getenv("KIT_RANDOM_VERBOSE"))
                    std::fprintf(stderr, "update %d: a click on the dialog %ls's button %ls\n",
                                 app.updateCount, pressedDialog.c_str(), pressedButton.c_str());
                waiting = true;
                clickedAt = playedUpdates;
                clickedDialog = pressedDialog;
                clickedButton = pressedButton;
                before = pressedSeen;
                if (IsExitQuestion(clickedDialog) && Kit::LowerCaseCopyW(clickedButton) == L"yes") {
                    quitClickedAt = playedUpdates;
                    quitDialog = clickedDialog;
                }
                if (IsExitQuestion(clickedDialog) && Kit::LowerCaseCopyW(clickedButton) == L"no")
                    exitNoDialog = clickedDialog;
            }
            pressed = nullptr;
        }
        wasDown = down;
        if (!waiting)
            return {};
        const std::string now = Seen(app, fadesBegun);
        if (now != before) {
            waiting = false;
            ++answered;
            return {};
        }
        if (playedUpdates - clickedAt > kAnswerLimit)
            return Unanswered(app, "");
        return {};
    }

    std::string Unanswered(Kit::AppBase& app, const std::string& when) const {
        return "the dialog " + Kit::NarrowString(clickedDialog) + "'s button " +
               Kit::NarrowString(clickedButton) + " was clicked " +
               std::to_string(playedUpdates - clickedAt) + " updates ago and nothing answered" + when +
               " (the screen and the dialogs: " + Seen(app, fadesBegun) + ")";
    }

    // A dialog's opening or closing that does not end.
    std::string Effects(Kit::AppBase& app) {
        const std::vector<std::wstring> effects = RunningEffects(app);
        if (effects.empty()) {
            effectSince = -1;
            return {};
        }
        if (effectSince < 0 || effects != lastEffects) {
            effectSince = playedUpdates;
            lastEffects = effects;
        }
        if (playedUpdates - effectSince > kEffectLimit)
            return "the opening or closing of the dialog " + Kit::NarrowString(effects.front()) +
                   " has lasted " + std::to_string(playedUpdates - effectSince) +
                   " updates (the screen and the dialogs: " + Seen(app, fadesBegun) + ")";
        return {};
    }

    // A veil with nothing over it that does not lift.
    std::string Veils(Kit::AppBase& app) {
        const std::wstring screen = ActiveScreenName(app);
        const std::string veil = Veil(app);
        if (veil.empty() || AnyDialogOverTheVeil(app) || screen != veilScreen) {
            veilSince = -1;
            veilScreen = screen;
            return {};
        }
        if (veilSince < 0)
            veilSince = playedUpdates;
        if (playedUpdates - veilSince > kVeilLimit)
            return veil + " has covered " + Kit::NarrowString(screen) + " for " +
                   std::to_string(playedUpdates - veilSince) + " updates with no dialog over it";
        return {};
    }

    const Kit::AppBase* lastApp = nullptr;
    int lastUpdate = 0;
    bool inputPending = false;
    Fades lastFades;
    long fadesBegun = 0;
    long playedUpdates = 0;
    bool wasDown = false;
    const Kit::Widget* pressed = nullptr;
    Kit::Rect pressedArea;
    std::wstring pressedDialog, pressedButton;
    std::string pressedSeen;
    const Kit::Widget* lastClicked = nullptr;
    int lastClickAt = 0;
    bool waiting = false;
    long clickedAt = 0;
    std::wstring clickedDialog, clickedButton;
    std::string before;
    long effectSince = -1;
    std::vector<std::wstring> lastEffects;
    long veilSince = -1;
    std::wstring veilScreen;
    long answered = 0;
    // The exit question's Yes clicked, awaiting the game's end; its No clicked,
    // with no input since.
    long quitClickedAt = -1;
    std::wstring quitDialog;
    std::wstring exitNoDialog;
};

} // namespace

std::vector<Kit::GUIDialog*> DialogsTakingTheMouse(Kit::AppBase& app) {
    std::vector<Kit::GUIDialog*> taking;
    const std::vector<Kit::Widget*> stacked = Stacked(app);
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) {
        auto* dialog = dynamic_cast<Kit::GUIDialog*>(*it);
        if (!dialog || !dialog->IsShown() || !dialog->visible)
            continue;
        taking.push_back(dialog);
        if (dialog->IsModal())
            break;
    }
    return taking;
}

std::unique_ptr<AnswerCheck> MakeAnswerChecks() {
    return std::make_unique<AnswerChecks>();
}

} // namespace Game
