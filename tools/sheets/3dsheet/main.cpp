// Draws the display test sheet twice, once in software and once through the 3-D
// renderer, compares the two pixel by pixel, prints the worst difference of every
// routine in every column, and writes both (and their difference) side by side.
//
//   kit_3dsheet [--png out.png] [--check] [--null]
//
// The renderer is SDL's for a window (SDL_RENDER_DRIVER chooses which; the machine
// offers no 3-D when SDL can only draw in software, as under its dummy video
// driver); --null takes the null platform's renderer, SDL's software renderer
// drawing in memory. --check makes the exit code 1 when a cell differs by more
// than its tolerance.
#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Display/DisplayHost.h"
#include "Framework/Graphics/Graphics.h"
#include "Platform/SettingsStore.h"
#include "Platform/System.h"
#include "common/DisplaySheet.h"
#include "common/PngWriter.h"
#include "common/SheetFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Kit;
using namespace Kit::Tools;

namespace {

constexpr int SheetWidth = 3 * (DisplaySheetLabelWidth + 4 * DisplaySheetCellSize) + 16;
constexpr int SheetHeight = DisplaySheetHeaderHeight + DisplaySheetRowsPerBlock * DisplaySheetCellSize + 8;

// How far the renderer may stray from the software path: the pixels of a cell
// lie within `channel` of the software pixel (per channel), except at most
// `share` of them, where the two rasterizers put an edge, a line or a sample point
// differently. A cell that differs by design is shown with the reason and left
// out of the verdict.
struct Tolerance {
    int channel;
    double share;
    const char* byDesign = nullptr;
};

// Parts of the wide picture are cut into several texture pieces by the renderer.
struct WidePicture {
    explicit WidePicture(DDInterface* display) : image(display) {
        const int w = 600, h = 40;
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t r = static_cast<uint32_t>(x * 255 / (w - 1));
                const uint32_t g = static_cast<uint32_t>(y * 255 / (h - 1));
                const uint32_t b = static_cast<uint32_t>(128 + 100 * std::sin(x / 40.0));
                pixels[static_cast<size_t>(y) * w + x] = 0xFF000000u | r << 16 | g << 8 | b;
            }
        image.SetBits(pixels.data(), w, h);
    }
    DDImage image;
};

DisplaySheetRoutines SheetRoutines(WidePicture& wide) {
    DisplaySheetRoutines routines = DisplayRoutines();
    routines.push_back({"BLT F CLIP", [](Graphics& g, DisplaySheetResources& r) {
                            g.DrawImageF(&r.sprite, -20.5f, 40.25f, Rect(0, 0, 64, 64));
                            g.DrawImageF(&r.sprite, 50.75f, -30.5f, Rect(0, 0, 64, 64));
                        }});
    routines.push_back({"PIECES", [&wide](Graphics& g, DisplaySheetResources&) {
                            g.DrawImageSrc(&wide.image, 4, 4, Rect(100, 0, 88, 40));
                            Triangle t[2] = {
                                {{{4, 50, 0, 0, 0}, {92, 50, 1, 0, 0}, {4, 90, 0, 1, 0}}},
                                {{{92, 50, 1, 0, 0}, {4, 90, 0, 1, 0}, {92, 90, 1, 1, 0}}},
                            };
                            g.DrawTrianglesTex(&wide.image, t, 2);
                        }});
    return routines;
}

// The tolerance of a routine in a column.
Tolerance ToleranceOf(const std::string& routine, const SheetColumn& column) {
    const bool additive = column.mode != DrawMode::Normal;
    // Whole-pixel copies and fills: only the rounding of the blend may differ.
    if (routine == "FILL" || routine == "BLT" || routine == "MIRROR" || routine == "BOX")
        return {8, 0.005};
    if (routine == "COVERAGE")
        return additive
                   ? Tolerance{8, 0.005, "the software path blends coverage spans normally in every mode"}
                   : Tolerance{8, 0.005};
    if (routine == "LINE AA")
        return {8, 0.08,
                additive ? "the software path draws no additive anti-aliased line on a surface"
                         : "the renderer draws anti-aliased lines as plain lines"};
    // The two rasterizers pick some other pixels along a slanted line.
    if (routine == "LINE")
        return {8, 0.08};
    // The software stretch blends the soft edge twice (through its picture of the
    // destination size), which darkens it.
    if (routine == "STRETCH")
        return {64, 0.02};
    // The nearest-pixel stretch of the software path samples one source pixel in
    // from the renderer's pixel centres.
    if (routine == "STRETCH FAST" || routine == "MIRROR STR")
        return {32, 0.15};
    // Filtered and turned draws: edges and sample points.
    return {32, 0.06};
}

struct Display {
    Display(Platform::System* system, Platform::Window* window, bool threeD, Platform::SettingsStore* store) {
        host.width = SheetWidth;
        host.height = SheetHeight;
        host.system = system;
        host.want3D = threeD;
        // The sheet compares whatever renderer the window has with the software path.
        host.acceptSoftwareRenderer = true;
        host.settings = store;
        display = std::make_unique<DDInterface>(&host);
        display->is3D = threeD;
        result = display->Init(window, true);
        display->displayActive = true;
    }
    BasicDisplayHost host;
    std::unique_ptr<DDInterface> display;
    int result = -1;
};

std::vector<uint32_t> DrawSheet(DDInterface& display) {
    DisplaySheetResources resources(&display);
    MakeSheetSprite(resources.sprite, 64, true, 0.25f);
    MakeSheetSprite(resources.opaque, 40, false, 0);
    MakeSheetSprite(resources.keyed, 40, false, 0.25f);
    MakeSheetFrame(resources.frame, 0xFF203040);
    WidePicture wide(&display);
    CriticalSectionLock lock(display.GetLock());
    DDImage* screen = display.GetScreenImage();
    screen->LockSurface();
    DrawDisplaySheet(screen, resources, SheetRoutines(wide));
    screen->UnlockSurface();
    const uint32_t* bits = screen->GetBits();
    return std::vector<uint32_t>(bits, bits + static_cast<size_t>(screen->width) * screen->height);
}

int ChannelDifference(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift : {16, 8, 0})
        worst = std::max(
            worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

// Software | renderer | difference (times four), each under its label.
std::vector<uint32_t> ContactSheet(const std::vector<uint32_t>& software,
                                   const std::vector<uint32_t>& rendered, const std::string& rendererName,
                                   int& width, int& height) {
    const int labelHeight = 16;
    width = 3 * SheetWidth + 16;
    height = SheetHeight + labelHeight;
    MemoryImage sheet;
    sheet.Create(width, height);
    uint32_t* out = sheet.GetBits();
    std::fill(out, out + static_cast<size_t>(width) * height, 0xFF202020u);
    for (int y = 0; y < SheetHeight; ++y)
        for (int x = 0; x < SheetWidth; ++x) {
            const size_t i = static_cast<size_t>(y) * SheetWidth + x;
            const size_t row = static_cast<size_t>(y + labelHeight) * width;
            out[row + x] = software[i] | 0xFF000000u;
            out[row + SheetWidth + 8 + x] = rendered[i] | 0xFF000000u;
            const int d = std::min(255, 4 * ChannelDifference(software[i], rendered[i]));
            out[row + 2 * (SheetWidth + 8) + x] = 0xFF000000u | static_cast<uint32_t>(d) << 16 |
                                                  static_cast<uint32_t>(d) << 8 | static_cast<uint32_t>(d);
        }
    sheet.BitsChanged();
    Graphics g(&sheet);
    g.SetColor(Color(255, 255, 255));
    DrawLabel(g, 4, 4, "SOFTWARE");
    std::string name = "RENDERER " + rendererName;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    DrawLabel(g, SheetWidth + 12, 4, name);
    DrawLabel(g, 2 * (SheetWidth + 8) + 4, 4, "DIFFERENCE X4");
    const uint32_t* bits = sheet.GetBits();
    return std::vector<uint32_t>(bits, bits + static_cast<size_t>(width) * height);
}

} // namespace

int main(int argc, char** argv) {
    const char* pngPath = nullptr;
    bool check = false;
    bool useNull = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--png") && i + 1 < argc) {
            pngPath = argv[++i];
        } else if (!std::strcmp(argv[i], "--check")) {
            check = true;
        } else if (!std::strcmp(argv[i], "--null")) {
            useNull = true;
        } else {
            std::fprintf(stderr, "usage: kit_3dsheet [--png out.png] [--check] [--null]\n");
            return 2;
        }
    }
    std::unique_ptr<Platform::System> system;
    if (useNull)
        system = std::make_unique<Platform::NullSystem>();
    else
        system = Platform::CreateSdlSystem();
    std::unique_ptr<Platform::Window> window = system->NewWindow();
    Platform::WindowSettings settings;
    settings.title = "Software and 3-D renderer";
    settings.clientWidth = settings.logicalWidth = SheetWidth;
    settings.clientHeight = settings.logicalHeight = SheetHeight;
    if (!window->Create(settings)) {
        std::fprintf(stderr, "cannot open a window\n");
        return 1;
    }

    Platform::NullWindow softwareWindow;
    softwareWindow.Create(settings);
    Platform::MemorySettingsStore store;
    Display software(system.get(), &softwareWindow, false, nullptr);
    Display rendered(system.get(), window.get(), true, &store);
    if (software.result != RESULT_OK || rendered.result != RESULT_OK) {
        std::fprintf(stderr, "display: %s %s\n", GetDisplayResultName(rendered.result).c_str(),
                     rendered.display->GetErrorText().c_str());
        return 1;
    }
    const D3DTester* tester = rendered.display->GetTester();
    if (tester)
        std::printf("self-test: renderer \"%s\", failure \"%s\", warning \"%s\"\n",
                    tester->description.c_str(), tester->failureReason.c_str(), tester->warning.c_str());
    if (!rendered.display->is3D || !rendered.display->GetRenderer3D()->IsReady()) {
        std::fprintf(stderr, "3-D is off: %s\n", tester ? tester->failureReason.c_str() : "no self-test");
        return 1;
    }
    const std::string rendererName = rendered.display->GetRenderer3D()->GetRenderer()->Info().name;

    const std::vector<uint32_t> softwarePixels = DrawSheet(*software.display);
    const std::vector<uint32_t> renderedPixels = DrawSheet(*rendered.display);
    if (!rendered.display->GetRenderer3D()->GetErrorText().empty())
        std::fprintf(stderr, "renderer: %s\n", rendered.display->GetRenderer3D()->GetErrorText().c_str());

    WidePicture names(rendered.display.get());
    const DisplaySheetRoutines routines = SheetRoutines(names);
    const std::vector<SheetColumn> columns = DisplaySheetColumns();
    std::printf(
        "renderer \"%s\" beside the software path: worst channel difference per cell, and the share of\n"
        "pixels beyond the routine's tolerance (at most that share may stray)\n",
        rendererName.c_str());
    std::printf("%-13s %-9s %6s %9s %10s\n", "routine", "column", "worst", "beyond", "tolerance");
    bool allWithin = true;
    int overallWorst = 0;
    for (size_t r = 0; r < routines.size(); ++r) {
        for (size_t c = 0; c < columns.size(); ++c) {
            const Tolerance tolerance = ToleranceOf(routines[r].first, columns[c]);
            const Rect cell = DisplaySheetCell(r, c);
            int worst = 0;
            int beyond = 0;
            for (int y = cell.y; y < cell.y + cell.height; ++y)
                for (int x = cell.x; x < cell.x + cell.width; ++x) {
                    const size_t i = static_cast<size_t>(y) * SheetWidth + x;
                    const int d = ChannelDifference(softwarePixels[i], renderedPixels[i]);
                    worst = std::max(worst, d);
                    beyond += d > tolerance.channel;
                }
            const double share = static_cast<double>(beyond) / (cell.width * cell.height);
            const bool within = share <= tolerance.share;
            if (tolerance.byDesign) {
                std::printf("%-13s %-9s %6d %8.2f%%   differs by design: %s\n", routines[r].first.c_str(),
                            columns[c].label, worst, 100 * share, tolerance.byDesign);
                continue;
            }
            allWithin = allWithin && within;
            overallWorst = std::max(overallWorst, worst);
            std::printf("%-13s %-9s %6d %8.2f%% %4d/%4.1f%%%s\n", routines[r].first.c_str(), columns[c].label,
                        worst, 100 * share, tolerance.channel, 100 * tolerance.share,
                        within ? "" : "  BEYOND");
        }
    }
    std::printf("worst difference over the compared cells: %d; %s\n", overallWorst,
                allWithin ? "every cell within its tolerance" : "some cells beyond their tolerance");

    if (pngPath) {
        int width = 0, height = 0;
        const std::vector<uint32_t> sheet =
            ContactSheet(softwarePixels, renderedPixels, rendererName, width, height);
        std::string error;
        if (!WritePng(pngPath, sheet.data(), width, height, width, false, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return check && !allWithin ? 1 : 0;
}
