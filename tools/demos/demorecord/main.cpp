// kit_demorecord: records a scripted run of the demonstration program as a demo
// file, and replays demo files headless against a reference checksum.
//
//   kit_demorecord record <out.dmo>
//   kit_demorecord replay <file.dmo> <reference>
//
// Recording drives the program on the null platform: the script's window records
// are posted to the null window at fixed update counts and go through the
// program's own recording code. Replaying runs the demo twice, each time as fast
// as the machine allows (the clock moves only when the loop sleeps), and compares
// the final state's checksum of both runs with the reference; with
// KIT_DEMO_UPDATE_REFERENCE=1 it writes the reference instead.
#include "DemoRun.h"

#include "Platform/WindowMessages.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Platform;

using DemoHarness::ScriptStep;

// Boxes at (80 + 300 i, 120) and (80 + 300 i, 360), 200 x 150; the bottom row's
// volume buttons; Escape opens the exit panel (a modal layer) whose buttons lie at
// (352, 409) "leave" and (532, 409) "stay", 140 x 70.
const std::vector<ScriptStep> BaseScript = {
    {10, WM_MOUSEMOVE, 0, 150, 200},
    {14, WM_MOUSEMOVE, 0, 160, 205},
    {20, WM_LBUTTONDOWN, 0, 160, 205},
    // A drag, in small steps and one long jump.
    {22, WM_MOUSEMOVE, 1, 170, 210},
    {23, WM_MOUSEMOVE, 1, 185, 214},
    {24, WM_MOUSEMOVE, 1, 205, 220},
    {26, WM_MOUSEMOVE, 1, 260, 250},
    {27, WM_MOUSEMOVE, 1, 262, 251},
    {30, WM_LBUTTONUP, 0, 262, 251},
    // A click on a box of the second row, then a double click.
    {60, WM_MOUSEMOVE, 0, 180, 420},
    {61, WM_LBUTTONDOWN, 0, 180, 420},
    {63, WM_LBUTTONUP, 0, 180, 420},
    {64, WM_LBUTTONDBLCLK, 0, 180, 420},
    {66, WM_LBUTTONUP, 0, 180, 420},
    // Settings: music louder twice, effects quieter once.
    {80, WM_MOUSEMOVE, 0, 615, 690},
    {81, WM_LBUTTONDOWN, 0, 615, 690},
    {83, WM_LBUTTONUP, 0, 615, 690},
    {85, WM_LBUTTONDOWN, 0, 615, 690},
    {86, WM_LBUTTONUP, 0, 615, 690},
    {90, WM_MOUSEMOVE, 0, 685, 690},
    {91, WM_LBUTTONDOWN, 0, 685, 690},
    {93, WM_LBUTTONUP, 0, 685, 690},
    // Keys: M mutes, and a right click and the wheel over the backdrop.
    {110, WM_KEYDOWN, 'M', 0, 0},
    {110, WM_CHAR, 'm', 0, 0},
    {112, WM_KEYUP, 'M', 0, 0},
    {120, WM_MOUSEMOVE, 0, 40, 60},
    {121, WM_RBUTTONDOWN, 0, 40, 60},
    {122, WM_RBUTTONUP, 0, 40, 60},
    {124, WM_MOUSEWHEEL, static_cast<uint32_t>(-120) << 16, 40, 60},
    // The mouse leaves the window for a while and comes back.
    {130, 0, 0, -1, -1},
    {150, WM_MOUSEMOVE, 0, 700, 300},
    // The exit panel: a click on a box below it does nothing, "stay" closes it.
    {170, WM_KEYDOWN, VK_ESCAPE, 0, 0},
    {172, WM_KEYUP, VK_ESCAPE, 0, 0},
    {180, WM_MOUSEMOVE, 0, 150, 200},
    {181, WM_LBUTTONDOWN, 0, 150, 200},
    {182, WM_LBUTTONUP, 0, 150, 200},
    {190, WM_MOUSEMOVE, 0, 600, 440},
    {191, WM_LBUTTONDOWN, 0, 600, 440},
    {193, WM_LBUTTONUP, 0, 600, 440},
    // The developer console: F1 opens it (the typed lines follow below), F1 closes it.
    {196, WM_KEYDOWN, VK_F1, 0, 0},
    {197, WM_KEYUP, VK_F1, 0, 0},
    {214, WM_KEYDOWN, VK_F1, 0, 0},
    {215, WM_KEYUP, VK_F1, 0, 0},
    // Another drag of the first box, then the panel again and "leave".
    {220, WM_MOUSEMOVE, 0, 300, 260},
    {221, WM_LBUTTONDOWN, 0, 300, 260},
    {223, WM_MOUSEMOVE, 1, 320, 200},
    {225, WM_MOUSEMOVE, 1, 420, 150},
    {227, WM_LBUTTONUP, 0, 420, 150},
    // The console button opens the console again (a line is typed below); a click
    // on its second line copies that into the entry field.
    {230, WM_MOUSEMOVE, 0, 230, 33},
    {231, WM_LBUTTONDOWN, 0, 230, 33},
    {232, WM_LBUTTONUP, 0, 230, 33},
    {244, WM_MOUSEMOVE, 0, 100, 20},
    {245, WM_LBUTTONDOWN, 0, 100, 20},
    {246, WM_LBUTTONUP, 0, 100, 20},
    {250, WM_KEYDOWN, VK_ESCAPE, 0, 0},
    {251, WM_KEYUP, VK_ESCAPE, 0, 0},
    {260, WM_MOUSEMOVE, 0, 420, 440},
    {262, WM_LBUTTONDOWN, 0, 420, 440},
    {264, WM_LBUTTONUP, 0, 420, 440},
};

// Lines typed into the console, each character a key message of its own, then Enter.
const std::vector<DemoHarness::TypedLine> TypedLines = {
    {198, L"echo(hello_world)"}, {202, L"?"}, {206, L"cls"}, {209, L"echo(done)"}, {240, L"echo(again)"}};

constexpr int MaxRecordedUpdates = 2000;

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "record" && argc == 3)
        return DemoHarness::Record(DemoRun::PlayProgram(),
                                   DemoHarness::WithTypedLines(BaseScript, TypedLines), argv[2],
                                   MaxRecordedUpdates);
    if (mode == "replay" && argc == 4)
        return DemoHarness::Replay(DemoRun::PlayProgram(), argv[2], argv[3]);
    std::fprintf(stderr, "usage: kit_demorecord record <out.dmo>\n"
                         "       kit_demorecord replay <file.dmo> <reference>\n");
    return 2;
}
