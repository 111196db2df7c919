// The options and the options dialog: filled from the application, read back,
// applied (display, volumes, settings written) only when changed, discarded with
// the sound back where it was, the tutorial hints shown again, and relaxed mode.
#include "Game/Shell/OptionsManager.h"

#include "Framework/Widgets/Checkbox.h"
#include "libCore/CommandListener.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cwchar>
#include <string>
#include <vector>

using namespace Kit;

namespace {

// The application as the options see it, with a desktop whose height decides
// whether a window is allowed.
class FakeApp : public OptionsHost {
public:
    // Reports the stored volume, which the preview calls leave alone; the dialog's sliders are
    // filled from it.
    double GetSfxVolume() const override { return sfx; }
    double GetMusicVolume() const override { return music; }
    // Sets the stored and the heard volumes together. The two previews below set only the heard
    // ones, so a test can tell a committed volume from one merely tried out.
    void ApplyVolumes(double s, double m) override {
        sfx = heardSfx = s;
        music = heardMusic = m;
    }
    void PreviewSfxVolume(double volume) override { heardSfx = volume; }
    void PreviewMusicVolume(double volume) override { heardMusic = volume; }
    bool Is3DMode() override { return is3D; }
    // Logs the request and leaves is3D as it is. The result is true only when the mode asked for
    // is already in place: with is3D false, asking for off gives true and asking for on gives
    // false.
    bool Set3DMode(bool on) override {
        log.push_back(on ? "3d on" : "3d off");
        return on == is3D;
    }
    bool IsFullScreen() override { return fullScreen; }
    // A request that may be refused: at a desktopHeight of 768 asking for a window leaves
    // fullScreen true, at 769 it becomes false. Asking for full screen is granted at any height.
    void RequestWindowMode(bool windowed) override {
        log.push_back(windowed ? "ask window" : "ask full screen");
        if (!windowed || desktopHeight > 768)
            fullScreen = !windowed;
    }
    // Switches without looking at the desktop height, and logs other words than RequestWindowMode,
    // so the log shows which of the two was called.
    void SwitchWindowMode(bool windowed) override {
        log.push_back(windowed ? "window" : "full screen");
        fullScreen = !windowed;
    }
    void WriteSettings() override { ++settingsWritten; }
    std::wstring ActiveScreenName() override { return screen; }
    void ResetSeenTutorials() override { ++tutorialResets; }

    double sfx = 0.5;
    double music = 0.5;
    double heardSfx = 0.5;
    double heardMusic = 0.5;
    bool is3D = false;
    bool fullScreen = true;
    // Tall enough for a window to be granted unless a test lowers it.
    int desktopHeight = 1080;
    int settingsWritten = 0;
    int tutorialResets = 0;
    std::wstring screen = L"MainMenu";
    std::vector<std::string> log;
};

// The control names here are the ones the tests look up, and the SliderVal entries name the
// commands that the discard test runs by hand.
const char* const MenuOptionXml = R"(<Dialogs><MenuOption rect="200 150 400 300" NoParticle="TRUE">
    <Slider name="sfx_volume" offset="20 20"><Width>200</Width><Height>20</Height>
      <Cmd><SliderVal>set_sound</SliderVal></Cmd></Slider>
    <Slider name="music_volume" offset="20 60"><Width>200</Width><Height>20</Height>
      <Cmd><SliderVal>set_music</SliderVal></Cmd></Slider>
    <Checkbox name="3d_mode" offset="20 100"><Width>20</Width><Height>20</Height></Checkbox>
    <Checkbox name="full_screen" offset="20 130"><Width>20</Width><Height>20</Height></Checkbox>
    <Checkbox name="tutorial" offset="20 160"><Width>20</Width><Height>20</Height></Checkbox>
    <Checkbox name="relaxed_mode" offset="20 190"><Width>20</Width><Height>20</Height></Checkbox>
    <Label name="relaxed_mode_label" offset="50 190"><Width>100</Width><Height>20</Height></Label>
    <Label name="relaxed_mode_note" offset="20 220"><Width>200</Width><Height>20</Height></Label>
  </MenuOption></Dialogs>)";

class OptionsTest : public ::testing::Test {
protected:
    // Sets only these three fields of the record. The others keep their defaults, among them
    // tutorial, which the first test expects to be on.
    OptionsTest() {
        TiXmlDocument document;
        document.Parse(MenuOptionXml);
        dialogs.CreateDialogAs(document.RootElement(), L"MenuOption", L"MenuOption");
        options.RegisterCommands();
        OptionsRecord start;
        start.sfxVolume = 0.5;
        start.musicVolume = 0.5;
        start.is3D = false;
        options.SetOptions(start);
    }

    GUIDialog& Dialog() { return *dialogs.GetDialog(L"MenuOption"); }
    // The result is dereferenced unchecked, so the name must belong to a control of this type in
    // MenuOptionXml. The same goes for Box.
    Slider& SliderNamed(const wchar_t* name) { return *Dialog().GetControlWidget<Slider>(name); }
    Checkbox& Box(const wchar_t* name) { return *Dialog().GetControlWidget<Checkbox>(name); }
    // Runs the command and one update after it, so a test can check the outcome as soon as this
    // returns.
    void Run(const std::wstring& text) {
        commands.ExecuteCommand(text);
        commands.Update(); // what the commands posted
    }

    CommandListener commands;
    DialogsManager dialogs;
    FakeApp app;
    // Must stay declared after app and commands: members are built in declaration order and
    // destroyed in reverse, so both outlive the object that is given them.
    OptionsMng options{app, commands};
};

} // namespace

TEST_F(OptionsTest, TheDialogShowsTheApplicationAndRelaxedModeOnlyOnTheShopsDays) {
    app.sfx = 0.25;
    app.music = 0.75;
    app.fullScreen = false;
    struct Case {
        const wchar_t* screen;
        bool relaxedShown;
    };
    // The shop names come in different letter cases on purpose, since the match must not depend on
    // case. An empty screen name counts as no shop.
    for (const Case& c : {Case{L"MainMenu", false}, Case{L"bakery", true}, Case{L"PIZZASHOP", true},
                          Case{L"FashionShop", true}, Case{L"", false}}) {
        app.screen = c.screen;
        Run(L"prepare_options_dlg");
        // The label and the note must come and go with the checkbox, or text would stay behind
        // without its control.
        for (const wchar_t* name : {L"relaxed_mode", L"relaxed_mode_label", L"relaxed_mode_note"})
            EXPECT_EQ(Dialog().GetControl(name)->widget->visible, c.relaxedShown)
                << std::string(c.screen, c.screen + wcslen(c.screen)) << " "
                << std::string(name, name + wcslen(name));
    }
    EXPECT_DOUBLE_EQ(SliderNamed(L"sfx_volume").value, 0.25);
    EXPECT_DOUBLE_EQ(SliderNamed(L"music_volume").value, 0.75);
    EXPECT_FALSE(Box(L"3d_mode").IsChecked());
    EXPECT_FALSE(Box(L"full_screen").IsChecked());
    EXPECT_TRUE(Box(L"tutorial").IsChecked());
    // Opening the dialog leaves both records equal, so nothing counts as edited yet.
    EXPECT_EQ(options.GetOptions(), options.GetSavedOptions());
}

TEST_F(OptionsTest, ApplyingWithoutAChangeTouchesNothing) {
    Run(L"prepare_options_dlg");
    Run(L"get_new_options");
    Run(L"apply_options");
    EXPECT_TRUE(app.log.empty());
    EXPECT_EQ(app.settingsWritten, 0);
}

TEST_F(OptionsTest, ApplyingSwitchesTheDisplaySetsTheVolumesAndWritesTheSettings) {
    struct Case {
        int desktopHeight;
        bool fullScreenAfter;
    };
    // A window is refused on a desktop of 768 pixels or less.
    for (const Case& c : {Case{768, true}, Case{769, false}}) {
        // Both rounds share one application, so what the first left behind is set back here,
        // except the volume.
        app.desktopHeight = c.desktopHeight;
        app.fullScreen = true;
        app.log.clear();
        app.settingsWritten = 0;
        Run(L"prepare_options_dlg");
        // In the second round the application is already at 0.9, so this is no edit there and the
        // full_screen box alone makes the records differ.
        SliderNamed(L"sfx_volume").SetValue(0.9);
        Box(L"full_screen").SetChecked(false, true);
        Run(L"get_new_options");
        Run(L"apply_options");
        // 3D mode was not edited, yet it is sent along, ahead of the window request. The window
        // goes through the request that can be refused.
        EXPECT_EQ(app.log, (std::vector<std::string>{"3d off", "ask window"}));
        EXPECT_DOUBLE_EQ(app.sfx, 0.9);
        EXPECT_DOUBLE_EQ(app.heardSfx, 0.9);
        EXPECT_EQ(app.settingsWritten, 1);
        // The record follows what the application ended up with, not what was ticked: at 768 the
        // box was cleared, the window is refused, and both record and box return to full screen.
        EXPECT_EQ(options.GetOptions().fullScreen, c.fullScreenAfter);
        EXPECT_EQ(options.GetSavedOptions(), options.GetOptions());
        EXPECT_EQ(Box(L"full_screen").IsChecked(), c.fullScreenAfter);
    }
}

TEST_F(OptionsTest, DiscardingPutsTheSoundBackEvenAfterAPreviewAlone) {
    struct Case {
        const char* name;
        bool readFirst; // "get_new_options" before "discard_options"
    };
    for (const Case& c : {Case{"cancel after a preview", false}, Case{"read, then cancel", true}}) {
        SCOPED_TRACE(c.name);
        app.log.clear();
        Run(L"prepare_options_dlg");
        SliderNamed(L"sfx_volume").SetValue(0.1);
        SliderNamed(L"music_volume").SetValue(0.2);
        Run(L"set_sound");
        Run(L"set_music");
        EXPECT_DOUBLE_EQ(app.heardSfx, 0.1);
        EXPECT_DOUBLE_EQ(app.heardMusic, 0.2);
        EXPECT_DOUBLE_EQ(app.sfx, 0.5); // a preview changes neither record nor the application
        // Reading moves the edits into the current record, so it differs from the saved one.
        // Without it only the controls and the heard sound have changed.
        if (c.readFirst) {
            Box(L"full_screen").SetChecked(false, true);
            Run(L"get_new_options");
        }
        Run(L"discard_options");
        // The sound must return in both cases, so discarding cannot depend on the records being
        // different.
        EXPECT_DOUBLE_EQ(app.heardSfx, 0.5);
        EXPECT_DOUBLE_EQ(app.heardMusic, 0.5);
        // The controls are refilled too, not just the records.
        EXPECT_DOUBLE_EQ(SliderNamed(L"sfx_volume").value, 0.5);
        EXPECT_TRUE(Box(L"full_screen").IsChecked());
        EXPECT_TRUE(app.fullScreen);
        EXPECT_EQ(app.settingsWritten, 0);
        // The display is switched back only when the records differed.
        EXPECT_EQ(app.log.size(), c.readFirst ? 2u : 0u);
    }
}

TEST_F(OptionsTest, SwitchingTheTutorialOnShowsTheSeenHintsAgain) {
    OptionsRecord off = options.GetOptions();
    off.tutorial = false;
    options.SetOptions(off);
    Run(L"prepare_options_dlg");
    Box(L"tutorial").SetChecked(true, true);
    Run(L"get_new_options");
    // The hints are reset as the dialog is read, without waiting for "apply_options".
    EXPECT_EQ(app.tutorialResets, 1);
    // Off again: nothing is forgotten.
    Box(L"tutorial").SetChecked(false, true);
    Run(L"get_new_options");
    EXPECT_EQ(app.tutorialResets, 1);
}

TEST_F(OptionsTest, RelaxedModeCommitsThePendingEditsAndWritesTheSettings) {
    Run(L"prepare_options_dlg");
    SliderNamed(L"music_volume").SetValue(0.3);
    Run(L"get_new_options");
    // No "apply_options" runs in this test: this call alone must carry the 0.3 read from the
    // slider into the saved record, with a single write of the settings.
    options.SetRelaxedMode(true);
    EXPECT_TRUE(options.IsRelaxedMode());
    EXPECT_EQ(options.GetSavedOptions(), options.GetOptions());
    EXPECT_DOUBLE_EQ(options.GetSavedOptions().musicVolume, 0.3);
    EXPECT_EQ(app.settingsWritten, 1);
}
