/*
 * Builds a test sheet: a table of named drawing routines, each drawn into a square cell once for
 * every column of draw mode and colour. DisplayRoutines supplies the routines as functions taking
 * a context and the shared pictures, and DrawDisplaySheet lays them out in blocks over a
 * checkerboard, handing one row at a time to DrawSheetRow. DisplaySheetCell computes the same
 * layout on its own, so that a caller can find a cell in the finished picture; the two must agree
 * on block width, gap and row height.
 */
#include "common/DisplaySheet.h"

#include <cmath>

namespace Kit::Tools {

DisplaySheetResources::DisplaySheetResources(DDInterface* display)
    : sprite(display), opaque(display), keyed(display), frame(display) {}

// Coordinates are relative to the cell and stay below its 96 pixels. The position in this list is
// the routine index DisplaySheetCell takes, so inserting an entry moves the cells of those after
// it.
DisplaySheetRoutines DisplayRoutines() {
    return {
        {"FILL",
         [](Graphics& g, DisplaySheetResources&) {
             g.FillRect(6, 6, 50, 36);
             // The second rectangle keeps the current red, green and blue and changes the alpha to
             // 128, so the overlap, x 26 to 56 and y 26 to 42, shows blending in the column's own
             // colour.
             Color c = g.GetColor();
             g.SetColor(Color(c.red, c.green, c.blue, 128));
             g.FillRect(26, 26, 60, 50);
         }},
        {"LINE",
         [](Graphics& g, DisplaySheetResources&) {
             for (int i = 0; i < 12; ++i) {
                 // Twelve angles 15 degrees apart, drawn both ways from the centre, give 24
                 // spokes. The extra 0.05 radians keeps them off the exact horizontal, vertical
                 // and diagonal.
                 double a = i * 3.14159265 / 12 + 0.05;
                 g.DrawLine(44, 44, 44 + 40 * std::cos(a), 44 + 40 * std::sin(a));
                 g.DrawLine(44, 44, 44 - 40 * std::cos(a), 44 - 40 * std::sin(a));
             }
         }},
        {"LINE AA",
         [](Graphics& g, DisplaySheetResources&) {
             for (int i = 0; i < 12; ++i) {
                 double a = i * 3.14159265 / 12 + 0.1;
                 g.DrawLineAA(44.3, 44.6, 44 + 40 * std::cos(a), 44 + 40 * std::sin(a));
                 g.DrawLineAA(44.3, 44.6, 44 - 40 * std::cos(a), 44 - 40 * std::sin(a));
             }
         }},
        {"COVERAGE", [](Graphics& g, DisplaySheetResources&) { DrawCoverageDisc(g, 72); }},
        {"BLT",
         [](Graphics& g, DisplaySheetResources& r) {
             g.DrawImage(&r.sprite, 4, 4);
             g.DrawImage(&r.opaque, 50, 50);
             g.DrawImage(&r.keyed, 50, 4);
         }},
        {"MIRROR",
         [](Graphics& g, DisplaySheetResources& r) {
             g.DrawImageMirror(&r.sprite, 4, 4, Rect(0, 0, 64, 64), true);
             g.DrawImageMirror(&r.keyed, 54, 54, Rect(0, 0, 40, 40), true);
         }},
        {"BLT F", [](Graphics& g,
                     DisplaySheetResources& r) { g.DrawImageF(&r.sprite, 8.5f, 8.25f, Rect(0, 0, 64, 64)); }},
        {"ROTATED",
         [](Graphics& g, DisplaySheetResources& r) { g.DrawImageRotated(&r.sprite, 14, 14, 0.5); }},
        {"STRETCH FAST",
         [](Graphics& g, DisplaySheetResources& r) {
             // Switched off again below, so that the setting does not stay behind in the context
             // for whatever is drawn next.
             g.SetFastStretch(true);
             g.DrawImageStretched(&r.sprite, 2, 2, 90, 60);
             g.DrawImageStretched(&r.opaque, 50, 62, 40, 28);
             g.SetFastStretch(false);
         }},
        {"STRETCH",
         [](Graphics& g, DisplaySheetResources& r) {
             g.DrawImageStretched(&r.sprite, 2, 2, 90, 60);
             g.DrawImageStretched(&r.opaque, 50, 62, 40, 28);
         }},
        {"MIRROR STR",
         [](Graphics& g, DisplaySheetResources& r) {
             g.SetFastStretch(true);
             g.DrawImageMirrorRect(&r.sprite, Rect(2, 2, 90, 60), Rect(0, 0, 64, 64), true);
             g.SetFastStretch(false);
         }},
        {"MATRIX",
         [](Graphics& g, DisplaySheetResources& r) {
             Transform2D m;
             // The scale is uneven, so swapping it with the rotation would give a different shape.
             m.Scale(1.2f, 0.8f);
             m.Rotate(0.6f);
             g.SetLinearBlend(true);
             g.DrawImageMatrix(&r.sprite, m, Rect(0, 0, 64, 64), 46, 46);
             g.SetLinearBlend(false);
         }},
        {"TRIANGLES",
         [](Graphics& g, DisplaySheetResources& r) {
             // The triangles share the edge from (88, 10) to (8, 88) and together cover one
             // four-sided area; the first carries a colour at each corner, the second passes 0.
             Triangle t[2] = {
                 {{{6, 6, 0, 0, 0xFFFF0000}, {88, 10, 1, 0, 0xFF00FF00}, {8, 88, 0, 1, 0xFF0000FF}}},
                 {{{88, 10, 1, 0, 0}, {8, 88, 0, 1, 0}, {86, 90, 1, 1, 0}}},
             };
             g.DrawTrianglesTex(&r.sprite, t, 2);
         }},
        {"BOX",
         [](Graphics& g, DisplaySheetResources& r) { g.DrawImageBoxWhole(Rect(6, 6, 80, 60), &r.frame); }},
    };
}

namespace {

void Checkerboard(Graphics& g, int width, int height) {
    g.SetDrawMode(DrawMode::Normal);
    for (int y = 0; y < height; y += 8)
        for (int x = 0; x < width; x += 8) {
            // The parity of the square's column plus its row picks the grey: (0, 0) gives 0 and
            // the dark one, (8, 0) gives 1 and the light one.
            g.SetColor(((x / 8 + y / 8) & 1) ? Color(96, 96, 96) : Color(64, 64, 64));
            g.FillRect(x, y, 8, 8);
        }
}

} // namespace

// The blockWidth sums in DisplaySheetCell and DrawDisplaySheet count four columns, so a change in
// the length of this list has to be made there too.
std::vector<SheetColumn> DisplaySheetColumns() {
    return {
        {"NORMAL", DrawMode::Normal, ColorWhite},
        {"NORM RGB", DrawMode::Normal, Color(255, 160, 60, 200)},
        {"ADD", DrawMode::Additive, ColorWhite},
        {"ADD RGB", DrawMode::Additive, Color(60, 160, 255, 200)},
    };
}

Rect DisplaySheetCell(size_t routine, size_t column) {
    const int blockWidth = DisplaySheetLabelWidth + 4 * DisplaySheetCellSize;
    // Routine 9 in column 2 falls in block 1, row 2: blocks are 72 + 4 * 96 + 8 = 464 apart, so
    // left is 464 + 72 + 192 = 728 and top is 24 + 2 * 96 = 216.
    const int block = static_cast<int>(routine) / DisplaySheetRowsPerBlock;
    const int left =
        block * (blockWidth + 8) + DisplaySheetLabelWidth + static_cast<int>(column) * DisplaySheetCellSize;
    const int top = DisplaySheetHeaderHeight +
                    static_cast<int>(routine % DisplaySheetRowsPerBlock) * DisplaySheetCellSize;
    return Rect(left, top, DisplaySheetCellSize, DisplaySheetCellSize);
}

void DrawDisplaySheet(Image* screen, DisplaySheetResources& resources, const DisplaySheetRoutines& routines) {
    const std::vector<SheetColumn> columns = DisplaySheetColumns();
    Graphics g(screen);
    Checkerboard(g, screen->width, screen->height);
    const SheetLayout layout{DisplaySheetLabelWidth, 2, DisplaySheetCellSize};
    const int blockWidth = DisplaySheetLabelWidth + 4 * DisplaySheetCellSize;
    for (size_t r = 0; r < routines.size(); ++r) {
        int block = static_cast<int>(r) / DisplaySheetRowsPerBlock;
        int left = block * (blockWidth + 8);
        int top =
            DisplaySheetHeaderHeight + static_cast<int>(r % DisplaySheetRowsPerBlock) * DisplaySheetCellSize;
        // The first row of a block also draws that block's column labels.
        if (r % DisplaySheetRowsPerBlock == 0)
            DrawColumnLabels(g, left, layout, columns);
        // The function captures the loop's variables by reference, so it may be called only during
        // this turn of the loop.
        DrawSheetRow(g, left, top, layout, routines[r].first, columns,
                     [&](Graphics& cell) { routines[r].second(cell, resources); });
    }
}

} // namespace Kit::Tools
