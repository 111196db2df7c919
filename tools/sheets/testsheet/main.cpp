// Draws a test sheet: every software drawing routine of MemoryImage, in the normal
// and the additive draw mode, unmodulated (white) and coloured, over a checkered
// background, and writes it as a PNG file for a person to look at.
//
//   kit_testsheet [output.png]
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "common/PngWriter.h"
#include "common/TestSheet.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace Kit;
using namespace Kit::Tools;

namespace {

// Lays out a grid with one row per drawing routine and one column per pair of draw mode and
// colour. Routines supplies labelled lambdas that draw in cell-local coordinates, and DrawSheetRow
// is given a row's lambda together with the columns. The sprite, frame and cel strip sit in one
// Resources object that is filled before the first row and shared by the rows, so a routine should
// leave its images unchanged. The canvas is checkered first, so that translucent and additive
// results show against it.
constexpr int CellSize = 112;
constexpr int LabelWidth = 120;
constexpr int HeaderHeight = 24;

// Four cels of a strip: a bar growing from left to right.
void MakeCels(MemoryImage& cels) {
    // The bars are 4, 8, 12 and 16 pixels wide, so none runs over into the next 16 pixel cel; cel
    // 2, for instance, fills columns 32 to 43.
    std::vector<uint32_t> pixels(64 * 16, 0x00000000);
    for (int cel = 0; cel < 4; ++cel)
        for (int y = 2; y < 14; ++y)
            for (int x = 0; x < 4 + cel * 4; ++x)
                pixels[y * 64 + cel * 16 + x] = 0xFF40C0FF;
    cels.SetBits(pixels.data(), 64, 16, true);
    cels.celColumns = 4;
}

void Checkerboard(MemoryImage& sheet) {
    uint32_t* bits = sheet.GetBits();
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
            bits[y * sheet.width + x] = ((x / 8 + y / 8) & 1) ? 0xFF606060 : 0xFF404040;
    // The pixels were written directly through the pointer, so the image has to be told.
    sheet.BitsChanged();
}

struct Resources {
    MemoryImage sprite, frame, cels;
};

using Routine = std::function<void(Graphics&, Resources&)>;

// The list order is the row order, and the sheet's height follows its length, so a new routine
// needs no other change. Shapes must stay inside the 112 pixel cell; the stretched sprites reach
// furthest, to 104.
std::vector<std::pair<std::string, Routine>> Routines() {
    return {
        {"FILL",
         [](Graphics& g, Resources&) {
             g.FillRect(8, 8, 60, 40);
             // The second rectangle keeps the column's colour but takes alpha 128, so the overlap
             // shows blending even where the column's colour is opaque.
             Color c = g.GetColor();
             g.SetColor(Color(c.red, c.green, c.blue, 128));
             g.FillRect(30, 30, 60, 50);
         }},
        {"RECT",
         [](Graphics& g, Resources&) {
             // Each square starts 8 pixels further in and is 16 smaller, which keeps them
             // concentric: from 90 pixels wide at 6 down to 42 at 30.
             for (int i = 0; i < 4; ++i)
                 g.DrawRect(6 + i * 8, 6 + i * 8, 90 - i * 16, 90 - i * 16);
         }},
        {"LINE",
         [](Graphics& g, Resources&) {
             for (int i = 0; i < 12; ++i) {
                 double a = i * 3.14159265 / 12;
                 g.DrawLine(48, 48, 48 + 44 * std::cos(a) * 1.0, 48 + 44 * std::sin(a));
                 g.DrawLine(48, 48, 48 - 44 * std::cos(a), 48 - 44 * std::sin(a));
             }
         }},
        {"LINE AA",
         [](Graphics& g, Resources&) {
             for (int i = 0; i < 12; ++i) {
                 // The extra 0.1 radian and the fractional start keep the spokes off the exact
                 // horizontal and vertical, where smoothing would show least.
                 double a = i * 3.14159265 / 12 + 0.1;
                 g.DrawLineAA(48.3, 48.6, 48 + 44 * std::cos(a), 48 + 44 * std::sin(a));
                 g.DrawLineAA(48.3, 48.6, 48 - 44 * std::cos(a), 48 - 44 * std::sin(a));
             }
         }},
        // A soft disc from coverage bytes, as fonts draw glyphs.
        {"COVERAGE", [](Graphics& g, Resources&) { DrawCoverageDisc(g, 80); }},
        {"BLT", [](Graphics& g, Resources& r) { g.DrawImage(&r.sprite, 8, 8); }},
        {"BLT F",
         [](Graphics& g, Resources& r) { g.DrawImageF(&r.sprite, 8.5f, 8.25f, Rect(0, 0, 64, 64)); }},
        {"ROTATED", [](Graphics& g, Resources& r) { g.DrawImageRotated(&r.sprite, 16, 16, 0.5); }},
        {"STRETCH FAST",
         [](Graphics& g, Resources& r) {
             g.SetFastStretch(true);
             g.DrawImageStretched(&r.sprite, 4, 4, 100, 70);
             g.DrawImageStretched(&r.sprite, 60, 72, 32, 32);
             // Switched back off because the STRETCH row draws the same two pictures without it,
             // for comparison.
             g.SetFastStretch(false);
         }},
        {"STRETCH",
         [](Graphics& g, Resources& r) {
             g.DrawImageStretched(&r.sprite, 4, 4, 100, 70);
             g.DrawImageStretched(&r.sprite, 60, 72, 32, 32);
         }},
        {"MATRIX",
         [](Graphics& g, Resources& r) {
             Transform2D m;
             m.Scale(1.3f, 0.8f);
             m.Rotate(0.6f);
             g.SetLinearBlend(true);
             g.DrawImageMatrix(&r.sprite, m, Rect(0, 0, 64, 64), 52, 52);
             g.SetLinearBlend(false);
         }},
        {"TRIANGLES",
         [](Graphics& g, Resources& r) {
             // The triangles share the edge from (100, 12) to (10, 100) with equal texture
             // coordinates, so they join into one picture; the first has a colour at each corner,
             // the second has 0.
             Triangle t[2] = {
                 {{{8, 8, 0, 0, 0xFFFF0000}, {100, 12, 1, 0, 0xFF00FF00}, {10, 100, 0, 1, 0xFF0000FF}}},
                 {{{100, 12, 1, 0, 0}, {10, 100, 0, 1, 0}, {96, 104, 1, 1, 0}}},
             };
             g.DrawTrianglesTex(&r.sprite, t, 2);
         }},
        {"BOX", [](Graphics& g, Resources& r) { g.DrawImageBoxWhole(Rect(8, 8, 90, 60), &r.frame); }},
        {"CELS",
         [](Graphics& g, Resources& r) {
             for (int cel = 0; cel < 4; ++cel)
                 g.DrawImageCel(&r.cels, 8, 8 + cel * 20, cel);
             g.DrawImageCelInRect(&r.cels, Rect(40, 8, 60, 90), 3);
         }},
    };
}

} // namespace

int main(int argc, char** argv) {
    const char* output = argc > 1 ? argv[1] : "testsheet.png";
    Resources resources;
    MakeSheetSprite(resources.sprite, 64, true, 0.2f); // soft edge, a transparent hole
    MakeSheetFrame(resources.frame, 0xC0203040);
    MakeCels(resources.cels);

    // A fifth column would also need the factor 4 in the sheet's width changed.
    const std::vector<SheetColumn> columns = {
        {"NORMAL", DrawMode::Normal, ColorWhite},
        {"NORMAL RGB", DrawMode::Normal, Color(255, 160, 60, 200)},
        {"ADD", DrawMode::Additive, ColorWhite},
        {"ADD RGB", DrawMode::Additive, Color(60, 160, 255, 200)},
    };
    auto routines = Routines();
    MemoryImage sheet;
    // Fourteen routines give a sheet of 568 by 1592 pixels.
    sheet.Create(LabelWidth + CellSize * 4, HeaderHeight + CellSize * static_cast<int>(routines.size()));
    Checkerboard(sheet);
    sheet.SetImageMode(false, false); // an opaque canvas, like the screen

    Graphics g(&sheet);
    const SheetLayout layout{LabelWidth, 4, CellSize};
    DrawColumnLabels(g, 0, layout, columns);
    for (size_t r = 0; r < routines.size(); ++r) {
        int top = HeaderHeight + static_cast<int>(r) * CellSize;
        DrawSheetRow(g, 0, top, layout, routines[r].first, columns,
                     [&](Graphics& cell) { routines[r].second(cell, resources); });
    }
    if (!WritePng(output, sheet.GetBits(), sheet.width, sheet.height, sheet.width)) {
        std::fprintf(stderr, "cannot write %s\n", output);
        return 1;
    }
    std::printf("wrote %s (%d x %d)\n", output, sheet.width, sheet.height);
    return 0;
}
