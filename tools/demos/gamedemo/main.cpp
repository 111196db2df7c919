// The game's start as a recorded demo: the two logos (the first cut short with
// Escape), the title screen with its loading stars while the game loads, the
// main menu with the first player's name typed, its "Options" button opening the
// options dialog, the sound slider moved (heard at once) and "Cancel" (the sound
// goes back), the dialog again with the music slider moved and "OK" (kept),
// Escape opening the exit dialog, whose "No" closes it, and "load_screen" typed
// into the console switching to a screen made of data only behind the loading
// animation, then from it to another.
//
// Usage (run from the repository root, where Data/ is):
//   kit_gamedemo record <out.dmo>                  record the scripted run
//   kit_gamedemo replay <file.dmo> <reference>     replay it headless twice
//                                                  against the checksum
//   kit_gamedemo --png <out.png> [--at N]          the scripted run's frame at
//                                                  update N
#include "Game/Program/GameProgram.h"

#include "Framework/Widgets/WidgetManager.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"
#include "Game/Shell/SoundManager.h"
#include "Platform/WindowMessages.h"
#include "common/DayChecks.h"
#include "common/DemoHarness.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Platform;
using DemoHarness::Click;
using DemoHarness::Join;
using DemoHarness::Key;
using DemoHarness::ScriptStep;

// The main menu is up by this update, asking for the first player's name (the
// loading ends well before it).
constexpr int MenuUpdate = 1700;

// A slider's knob dragged sideways.
std::vector<ScriptStep> Drag(int at, int x, int y, int toX) {
    const int middle = (x + toX) / 2;
    return {{at, WM_MOUSEMOVE, 0, x, y},
            {at + 1, WM_LBUTTONDOWN, 0, x, y},
            {at + 3, WM_MOUSEMOVE, 1, middle, y},
            {at + 5, WM_MOUSEMOVE, 1, toX, y},
            {at + 7, WM_LBUTTONUP, 0, toX, y}};
}

// Places on the main menu and in the options dialog: the menu's "Options", the
// knobs of the sound and music sliders at their middle, and the dialog's buttons.
constexpr int OptionsX = 512;
constexpr int OptionsY = 438;
constexpr int KnobX = 582;
constexpr int SoundY = 216;
constexpr int MusicY = 263;
constexpr int OkX = 402;
constexpr int CancelX = 622;
constexpr int ButtonsY = 558;

std::vector<ScriptStep> Script() {
    std::vector<std::vector<ScriptStep>> parts = {
        // Escape cuts the studio's logo short.
        Key(60, VK_ESCAPE),
        // The first player's name, then the name dialog's OK.
        {{MenuUpdate, WM_CHAR, L'A', 0, 0},
         {MenuUpdate + 1, WM_CHAR, L'n', 0, 0},
         {MenuUpdate + 2, WM_CHAR, L'n', 0, 0}},
        Click(MenuUpdate + 20, 402, 432),
        // The main menu's "Options"; the sound slider dragged to the left is
        // heard at once; "Cancel" puts it back.
        Click(MenuUpdate + 100, OptionsX, OptionsY),
        Drag(MenuUpdate + 200, KnobX, SoundY, 500),
        Click(MenuUpdate + 240, CancelX, ButtonsY),
        // Again, the music slider to the right and "OK": it stays.
        Click(MenuUpdate + 360, OptionsX, OptionsY),
        Drag(MenuUpdate + 460, KnobX, MusicY, 660),
        Click(MenuUpdate + 500, OkX, ButtonsY),
        // Escape on the menu: the exit dialog; "No".
        Key(MenuUpdate + 620, VK_ESCAPE),
        Click(MenuUpdate + 720, 612, 444),
        // From the console, the town square (a screen of data only) loads behind
        // the loading animation; then its "Evening" button switches to the other.
        Key(MenuUpdate + 800, VK_F1),
        Key(MenuUpdate + 860, VK_F1),
        Click(MenuUpdate + 1400, 140, 718),
    };
    std::vector<ScriptStep> script = Join(parts);
    return DemoHarness::WithTypedLines(script, {{MenuUpdate + 820, L"load_screen(SampleSquare)"}});
}

constexpr int MaxRecordedUpdates = MenuUpdate + 2000;
constexpr int PictureUpdate = MenuUpdate + 210;

std::wstring ActiveScreenName() {
    Kit::ManagedScreen* active = Kit::TheSceneManager ? Kit::TheSceneManager->GetActiveScreen() : nullptr;
    return active ? active->Name() : L"(none)";
}

std::vector<std::wstring> ShownDialogs() {
    std::vector<std::wstring> shown;
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs())
        if (entry.second->IsShown())
            shown.push_back(entry.first);
    return shown;
}

// The volumes heard: a slider of the options dialog is heard before it is
// applied.
Kit::CSoundManager& SoundsOf(Kit::AppBase& app) {
    return static_cast<Kit::GameApp&>(app).Sounds();
}

// The widget tree (geometry, flags, order, focus, modal layers, mouse), the
// update count, the loaded flag, the active screen, the dialogs shown and the
// volumes applied and heard.
uint64_t StateChecksum(Kit::AppBase& app) {
    DemoHarness::Fnv fnv;
    DemoHarness::AddWidgetTree(fnv, *app.widgetManager);
    fnv.Add(app.updateCount);
    fnv.Add(app.loaded ? 1 : 0);
    for (wchar_t c : ActiveScreenName())
        fnv.Add(c);
    for (const std::wstring& name : ShownDialogs())
        for (wchar_t c : name)
            fnv.Add(c);
    fnv.Add(static_cast<int64_t>(app.GetSfxVolume() * 1000.0));
    fnv.Add(static_cast<int64_t>(app.GetMusicVolume() * 1000.0));
    fnv.Add(static_cast<int64_t>(SoundsOf(app).GetSfxVolume() * 1000.0));
    fnv.Add(static_cast<int64_t>(SoundsOf(app).GetMusicVolume() * 1000.0));
    return fnv.hash;
}

std::string Describe(Kit::AppBase& app) {
    std::string shown;
    for (const std::wstring& name : ShownDialogs())
        shown += " " + std::string(name.begin(), name.end());
    const std::wstring active = ActiveScreenName();
    char text[200];
    std::snprintf(
        text, sizeof(text),
        "update %d, loaded %d, screen %s, volumes %.2f %.2f, heard %.2f %.2f, shown:", app.updateCount,
        app.loaded ? 1 : 0, std::string(active.begin(), active.end()).c_str(), app.GetSfxVolume(),
        app.GetMusicVolume(), SoundsOf(app).GetSfxVolume(), SoundsOf(app).GetMusicVolume());
    return text + shown;
}

std::unique_ptr<Kit::AppBase> MakeApp() {
    return Game::MakeGameApp();
}

DemoHarness::Program GameProgram() {
    return {MakeApp, StateChecksum, Describe, Game::MakeDayChecks};
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "record" && argc == 3)
        return DemoHarness::Record(GameProgram(), Script(), argv[2], MaxRecordedUpdates);
    if (mode == "replay" && argc == 4)
        return DemoHarness::Replay(GameProgram(), argv[2], argv[3]);
    if (mode == "--png" && (argc == 3 || (argc == 5 && std::string(argv[3]) == "--at")))
        return DemoHarness::WritePicture(GameProgram(), Script(),
                                         argc == 5 ? std::atoi(argv[4]) : PictureUpdate, argv[2]);
    std::fprintf(stderr, "usage: kit_gamedemo record <out.dmo> | replay "
                         "<file.dmo> <reference> | --png <out.png> [--at N]\n");
    return 2;
}
