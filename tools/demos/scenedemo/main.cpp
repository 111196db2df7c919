// The scenes and dialogs demonstration: the town square with its toolbar, dialogs,
// dialog effects, faders and the developer console (F1), in a window; or a
// scripted run of it recorded as a demo, replayed against a reference checksum, or
// written as a picture.
//
//   kit_scenedemo                               open the window (run from the repository root)
//   kit_scenedemo record <out.dmo>              record the scripted run on the null platform
//   kit_scenedemo replay <file.dmo> <reference> replay it headless twice against the checksum
//   kit_scenedemo --png <out.png> [--at N]      the scripted run's frame at update N (560)
//
// The script: the welcome dialog slides in; the arrow keys walk the pointer to its
// buttons and space clicks "Close" (it shrinks away); the effects dialog opens and
// is dragged, then fades out and in; the console shows the modal question, under
// which a click on the square's "Bake" does nothing until "Stay" closes it; the
// toolbar's "Fade" covers and uncovers the square; nested fades typed in the
// console; the welcome dialog again and the effects dialog rippling away and back;
// the window loses and regains the focus (the veil comes and goes); the effects
// dialog moves over; "Leave?" and "Leave" fade to a new day.
#include "SquareApp.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Platform/WindowMessages.h"
#include "common/DemoHarness.h"
#include "libCore/scene/AScene.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/Faders.h"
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

std::vector<ScriptStep> Script() {
    std::vector<std::vector<ScriptStep>> parts = {
        {{10, WM_MOUSEMOVE, 0, 700, 640}},
        // The welcome dialog has arrived and has the keys: down twice, then space.
        Key(60, VK_DOWN),
        Key(66, VK_DOWN),
        {{72, WM_CHAR, ' ', 0, 0}},
        // The toolbar's "Effects", a drag of the dialog by its panel, "Fade out and in".
        Click(120, 314, 36),
        {{140, WM_MOUSEMOVE, 0, 100, 300},
         {141, WM_LBUTTONDOWN, 0, 100, 300},
         {143, WM_MOUSEMOVE, 1, 160, 320},
         {145, WM_MOUSEMOVE, 1, 240, 345},
         {147, WM_MOUSEMOVE, 1, 300, 360},
         {149, WM_LBUTTONUP, 0, 300, 360}},
        Click(180, 380, 420),
        // The console shows the modal question; "Bake" below it does nothing; "Stay".
        Key(290, VK_F1),
        Key(298, VK_F1),
        Click(305, 140, 718),
        Click(315, 412, 430),
        Click(330, 140, 718),
        // The toolbar's "Fade".
        Click(345, 718, 36),
        // Nested fades from the console.
        Key(398, VK_F1),
        Key(490, VK_F1),
        // The welcome dialog again; the effects dialog ripples away and back.
        Click(500, 112, 36),
        Key(512, VK_F1),
        Key(546, VK_F1),
        // The window loses the focus for a while.
        {{600, WM_ACTIVATEAPP, 0, 0, 0}, {700, WM_ACTIVATEAPP, 1, 0, 0}},
        // The toolbar's "Move effects", then "Leave?" and "Leave".
        Click(800, 516, 36),
        Click(860, 920, 36),
        Click(880, 612, 430),
    };
    std::vector<ScriptStep> script = Join(parts);
    return DemoHarness::WithTypedLines(script, {
                                                   {292, L"show_dlg(AreYouSure)"},
                                                   {400, L"fadein_command(echo(covered))"},
                                                   {430, L"fadein_command(echo(covered_twice))"},
                                                   {460, L"fadeout_command(echo(still_covered))"},
                                                   {475, L"fadeout_command(echo(uncovered))"},
                                                   {515, L"dlg_efx(Settings,hide,dlg_efx(Settings,show,_,"
                                                         L"water,10,10,2,12,0.8),water,10,10,2,12,0.8)"},
                                               });
}

constexpr int MaxRecordedUpdates = 1000;
constexpr int PictureUpdate = 560;

// The widget tree (geometry, flags, order, focus, modal layers, mouse), the update
// count, the scene's dialog stack by rank and name, the game fader's nesting and
// the console's lines.
uint64_t StateChecksum(Kit::AppBase& app) {
    DemoHarness::Fnv fnv;
    DemoHarness::AddWidgetTree(fnv, *app.widgetManager);
    fnv.Add(app.updateCount);
    if (Kit::AScene* scene = Square::SceneOf(app))
        for (const auto& entry : scene->GetDialogs()) {
            fnv.Add(entry.first);
            if (auto* named = dynamic_cast<const Kit::ExtendedWidget*>(entry.second))
                for (wchar_t c : named->GetName())
                    fnv.Add(c);
        }
    if (Kit::GameFader* fader = Square::FaderOf(app)) {
        fnv.Add(fader->GetNesting());
        fnv.Add(fader->IsActive() ? 1 : 0);
    }
    const std::vector<std::wstring> lines = Square::ConsoleLines(app);
    fnv.Add(static_cast<int64_t>(lines.size()));
    for (const std::wstring& line : lines)
        for (wchar_t c : line)
            fnv.Add(c);
    return fnv.hash;
}

std::string Describe(Kit::AppBase& app) {
    std::string shown;
    if (Kit::DialogsManager* dialogs = Square::DialogsOf(app))
        for (const auto& entry : dialogs->GetDialogs())
            if (entry.second->IsShown())
                shown += " " + std::string(entry.first.begin(), entry.first.end());
    std::string console;
    for (const std::wstring& line : Square::ConsoleLines(app))
        console += " [" + std::string(line.begin(), line.end()) + "]";
    char text[160];
    std::snprintf(text, sizeof(text), "update %d, modal layers %zu, mouse %d,%d, shown:", app.updateCount,
                  app.widgetManager->modalStack.size(), app.widgetManager->lastMouseX,
                  app.widgetManager->lastMouseY);
    return text + shown + ", console:" + console;
}

DemoHarness::Program SquareProgram() {
    return {Square::MakeSquareApp, StateChecksum, Describe};
}

// The console's lines, as the scripted run's picture reports them.
void PrintConsole(Kit::AppBase& app) {
    for (const std::wstring& line : Square::ConsoleLines(app))
        std::printf("console: %ls\n", line.c_str());
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "record" && argc == 3)
        return DemoHarness::Record(SquareProgram(), Script(), argv[2], MaxRecordedUpdates);
    if (mode == "replay" && argc == 4)
        return DemoHarness::Replay(SquareProgram(), argv[2], argv[3]);
    if (mode == "--png" && (argc == 3 || (argc == 5 && std::string(argv[3]) == "--at")))
        return DemoHarness::WritePicture(
            SquareProgram(), Script(), argc == 5 ? std::atoi(argv[4]) : PictureUpdate, argv[2], PrintConsole);
    if (argc == 1) {
        std::unique_ptr<Kit::AppBase> app = Square::MakeSquareApp();
        app->Init();
        app->Start();
        return 0;
    }
    std::fprintf(stderr, "usage: kit_scenedemo\n"
                         "       kit_scenedemo record <out.dmo>\n"
                         "       kit_scenedemo replay <file.dmo> <reference>\n"
                         "       kit_scenedemo --png <out.png> [--at N]\n");
    return 2;
}
