#pragma once

#include "libCore/CommandHandler.h"

#include <string>

namespace Kit {

class CommandListener;
class GUIDialog;

// One set of the player's options.
struct OptionsRecord {
    double sfxVolume = 0.0;   // 0 to 1
    double musicVolume = 0.0; // 0 to 1
    bool is3D = true;
    bool fullScreen = true;
    bool tutorial = true;
    bool relaxedMode = false;

    bool operator==(const OptionsRecord& other) const {
        return sfxVolume == other.sfxVolume && musicVolume == other.musicVolume && is3D == other.is3D &&
               fullScreen == other.fullScreen && tutorial == other.tutorial &&
               relaxedMode == other.relaxedMode;
    }
    bool operator!=(const OptionsRecord& other) const { return !(*this == other); }
};

// What the options ask of the application (the game application; tests give
// their own).
class OptionsHost {
public:
    virtual ~OptionsHost() = default;
    // The volumes the application keeps (the last applied).
    virtual double GetSfxVolume() const = 0;
    virtual double GetMusicVolume() const = 0;
    // The application keeps these volumes and the sound plays at them.
    virtual void ApplyVolumes(double sfx, double music) = 0;
    // Only the sound plays at this volume (a slider being moved).
    virtual void PreviewSfxVolume(double volume) = 0;
    virtual void PreviewMusicVolume(double volume) = 0;
    virtual bool Is3DMode() = 0;
    // False when the display stays in its old mode.
    virtual bool Set3DMode(bool on) = 0;
    // Not windowed (or a full-screen window).
    virtual bool IsFullScreen() = 0;
    // The game's request, which refuses a window on a small desktop.
    virtual void RequestWindowMode(bool windowed) = 0;
    // The switch without that check.
    virtual void SwitchWindowMode(bool windowed) = 0;
    virtual void WriteSettings() = 0;
    // The running screen's name; empty when none.
    virtual std::wstring ActiveScreenName() = 0;
    // The tutorial hints the player has seen show again.
    virtual void ResetSeenTutorials() = 0;
};

// The player's options: the current record, which the options dialog "MenuOption"
// edits, and the saved record, the state last applied. The dialog has the sliders
// "sfx_volume" and "music_volume", the check boxes "3d_mode" and "full_screen",
// and may have the check boxes "tutorial" and "relaxed_mode" (shown only on the
// playing screens of the bakery, the pizza shop and the fashion shop, together
// with the controls "relaxed_mode_label" and "relaxed_mode_note" when there are
// any). Showing a dialog shows all its controls: the dialog prepares itself again
// as it shows ("prepare_options_dlg" on its "Show" event).
//
// Commands (their arguments are ignored): "prepare_options_dlg" fills the dialog
// from the application; "set_sound" and "set_music" let a slider be heard without
// changing either record; "set_tutorial" shows the seen hints again when the box is
// on; "get_new_options" reads the dialog; "apply_options" applies a changed record
// (display, 3-D, volumes, settings written); "discard_options" goes back to the
// saved record and to the volumes last applied.
class OptionsMng : public CommandHandler {
public:
    static constexpr const wchar_t* DialogName = L"MenuOption";

    OptionsMng(OptionsHost& host, CommandListener& commands);
    ~OptionsMng() override;
    OptionsMng(const OptionsMng&) = delete;
    OptionsMng& operator=(const OptionsMng&) = delete;

    void RegisterCommands();
    const OptionsRecord& GetOptions() const { return current; }
    const OptionsRecord& GetSavedOptions() const { return saved; }
    // Both records take these values.
    void SetOptions(const OptionsRecord& options);
    void ApplyOptions();
    void ReadDialog();
    void DiscardOptions();
    void PrepareDialog();
    bool IsRelaxedMode() const { return current.relaxedMode; }
    // Also commits every other pending edit as saved, and writes the settings.
    void SetRelaxedMode(bool on);

    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

private:
    GUIDialog* Dialog() const;

    OptionsHost& host;
    CommandListener& commands;
    bool registered = false;
    OptionsRecord current;
    OptionsRecord saved;
};

// The game's options; null outside their life.
extern OptionsMng* TheOptions;

} // namespace Kit
