/*
 * Carries the player's options between the options dialog, the host that puts them into effect,
 * and two records: the current values and the last saved ones. Commands drive it: preparing fills
 * the dialog and makes both records equal, reading the dialog changes only the current record, and
 * applying or discarding then settles the difference. The dialog must therefore be read before its
 * options are applied. The sound and music commands only let a slider be heard and leave both
 * records alone.
 */
#include "Game/Shell/OptionsManager.h"

#include "Framework/Util/StringUtil.h"
#include "libCore/CommandListener.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/GUICheckbox.h"
#include "libCore/controls/GUISlider.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

namespace Kit {

OptionsMng* TheOptions = nullptr;

namespace {

const wchar_t* const SfxSlider = L"sfx_volume";
const wchar_t* const MusicSlider = L"music_volume";
const wchar_t* const Mode3DBox = L"3d_mode";
const wchar_t* const FullScreenBox = L"full_screen";
const wchar_t* const TutorialBox = L"tutorial";
const wchar_t* const RelaxedBox = L"relaxed_mode";
// What the dialog says of relaxed mode, when it has them.
const wchar_t* const RelaxedTexts[] = {L"relaxed_mode_label", L"relaxed_mode_note"};

// The screens on which relaxed mode can be switched: the days of the shops.
bool OffersRelaxedMode(const std::wstring& screenName) {
    // Lower-casing makes the match independent of letter case, so "Bakery" counts as "bakery".
    const std::wstring name = LowerCaseCopyW(screenName);
    return name == L"bakery" || name == L"pizzashop" || name == L"fashionshop";
}

Slider* SliderOf(GUIDialog* dialog, const wchar_t* name) {
    return dialog ? dialog->GetControlWidget<Slider>(name) : nullptr;
}

Checkbox* BoxOf(GUIDialog* dialog, const wchar_t* name) {
    return dialog ? dialog->GetControlWidget<Checkbox>(name) : nullptr;
}

// A missing dialog or slider leaves the value untouched, so an option the dialog does not show
// keeps its setting; ReadBox works the same way.
void ReadSlider(GUIDialog* dialog, const wchar_t* name, double& value) {
    if (Slider* slider = SliderOf(dialog, name))
        value = slider->value;
}

void ReadBox(GUIDialog* dialog, const wchar_t* name, bool& value) {
    if (Checkbox* box = BoxOf(dialog, name))
        value = box->IsChecked();
}

void ShowInSlider(GUIDialog* dialog, const wchar_t* name, double value) {
    if (Slider* slider = SliderOf(dialog, name))
        slider->SetValue(value);
}

void ShowInBox(GUIDialog* dialog, const wchar_t* name, bool value) {
    if (Checkbox* box = BoxOf(dialog, name))
        box->SetChecked(value, true);
}

} // namespace

OptionsMng::OptionsMng(OptionsHost& host, CommandListener& commands) : host(host), commands(commands) {
    TheOptions = this;
}

OptionsMng::~OptionsMng() {
    // Set only by RegisterCommands, so a manager that never registered does not unregister either.
    if (registered)
        commands.UnregisterHandler(this);
    if (TheOptions == this)
        TheOptions = nullptr;
}

void OptionsMng::RegisterCommands() {
    for (const wchar_t* name : {L"get_new_options", L"discard_options", L"apply_options",
                                L"prepare_options_dlg", L"set_sound", L"set_music", L"set_tutorial"})
        commands.RegisterCommand(name, this, L"");
    registered = true;
}

// Looked up anew on each call and null without a dialogs manager; the helpers above accept that
// null.
GUIDialog* OptionsMng::Dialog() const {
    return TheDialogsManager ? TheDialogsManager->GetDialog(DialogName) : nullptr;
}

// Filling both records leaves no difference for ApplyOptions to act on; nothing is passed to the
// host here.
void OptionsMng::SetOptions(const OptionsRecord& options) {
    current = options;
    saved = options;
}

// Volumes, 3D mode and full screen come fresh from the host and replace what the current record
// held, while the tutorial and relaxed-mode values stay as they are. The result is the state a
// later discard returns to.
void OptionsMng::PrepareDialog() {
    current.sfxVolume = host.GetSfxVolume();
    current.musicVolume = host.GetMusicVolume();
    current.is3D = host.Is3DMode();
    current.fullScreen = host.IsFullScreen();
    saved = current;

    GUIDialog* dialog = Dialog();
    ShowInSlider(dialog, SfxSlider, current.sfxVolume);
    ShowInSlider(dialog, MusicSlider, current.musicVolume);
    ShowInBox(dialog, Mode3DBox, current.is3D);
    ShowInBox(dialog, FullScreenBox, current.fullScreen);
    ShowInBox(dialog, TutorialBox, current.tutorial);
    // The box gets its value even where it is hidden, so that ReadDialog reads the same setting
    // back. Finding it also proves that the dialog exists, which the loop below relies on.
    if (Checkbox* relaxed = BoxOf(dialog, RelaxedBox)) {
        const bool offered = OffersRelaxedMode(host.ActiveScreenName());
        relaxed->SetChecked(current.relaxedMode, true);
        relaxed->SetVisible(offered);
        // Its label and note come and go with it.
        for (const wchar_t* name : RelaxedTexts)
            if (Control* text = dialog->GetControl(name); text && text->widget)
                text->widget->SetVisible(offered);
    }
}

void OptionsMng::ReadDialog() {
    GUIDialog* dialog = Dialog();
    ReadSlider(dialog, SfxSlider, current.sfxVolume);
    ReadSlider(dialog, MusicSlider, current.musicVolume);
    ReadBox(dialog, Mode3DBox, current.is3D);
    ReadBox(dialog, FullScreenBox, current.fullScreen);
    if (Checkbox* tutorial = BoxOf(dialog, TutorialBox)) {
        // Switched on: the hints seen already show again.
        if (!current.tutorial && tutorial->IsChecked())
            commands.PostCommand(L"set_tutorial");
        // Stored only after the comparison above, which needs the old value: only a change from
        // off to on posts the command.
        current.tutorial = tutorial->IsChecked();
    }
    ReadBox(dialog, RelaxedBox, current.relaxedMode);
}

void OptionsMng::ApplyOptions() {
    // With a saved effects volume of 0.5 and a slider read at 0.8 the records differ and
    // everything below runs; if they are equal, not even the settings are written.
    if (current == saved)
        return;
    host.Set3DMode(current.is3D);
    // The host is told whether to run in a window, hence the negation: full screen on passes
    // false.
    host.RequestWindowMode(!current.fullScreen);
    current.is3D = host.Is3DMode();
    // The volumes must reach the host before PrepareDialog, which reads them back and would
    // otherwise restore the old ones. Settings are written after it, when both records hold what
    // the host reports.
    host.ApplyVolumes(current.sfxVolume, current.musicVolume);
    PrepareDialog();
    host.WriteSettings();
    saved = current;
}

void OptionsMng::DiscardOptions() {
    if (current != saved) {
        current = saved;
        host.Set3DMode(saved.is3D);
        host.SwitchWindowMode(!saved.fullScreen);
    }
    // The sound goes back to the volumes last applied also when the records
    // agree: a slider that was only moved and heard changed neither of them.
    host.PreviewSfxVolume(host.GetSfxVolume());
    host.PreviewMusicVolume(host.GetMusicVolume());
    // Comes last because it refills the controls from the host, which has to be back at the saved
    // modes by then.
    PrepareDialog();
}

void OptionsMng::SetRelaxedMode(bool on) {
    current.relaxedMode = on;
    // The saved record takes the switch too, so a later discard does not undo it.
    saved = current;
    host.WriteSettings();
}

void OptionsMng::HandleCommand(const std::wstring& name, const std::wstring&) {
    if (name == L"get_new_options") {
        ReadDialog();
    } else if (name == L"discard_options") {
        DiscardOptions();
    } else if (name == L"apply_options") {
        ApplyOptions();
    } else if (name == L"prepare_options_dlg") {
        PrepareDialog();
    } else if (name == L"set_sound") {
        // Uses the slider's position directly, without storing it, so that DiscardOptions can
        // return to the host's volume.
        if (Slider* slider = SliderOf(Dialog(), SfxSlider))
            host.PreviewSfxVolume(slider->value);
    } else if (name == L"set_music") {
        if (Slider* slider = SliderOf(Dialog(), MusicSlider))
            host.PreviewMusicVolume(slider->value);
    } else if (name == L"set_tutorial") {
        Checkbox* tutorial = BoxOf(Dialog(), TutorialBox);
        // The box is read again here, so the command does nothing while it is unticked or absent,
        // whoever posted it.
        if (tutorial && tutorial->IsChecked())
            host.ResetSeenTutorials();
    }
}

} // namespace Kit
