#pragma once
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"

#include <functional>
#include <string>
#include <vector>

namespace Kit::Tools {

// A column of a test sheet: every routine is drawn in it with this draw mode and
// colour (images colourised).
struct SheetColumn {
    const char* label;
    int mode;
    Color color;
};

// Where the cells of a test sheet stand: a label column, then square cells.
struct SheetLayout {
    int labelWidth;  // width of the routine names' column
    int labelIndent; // the routine name's distance from the row's left edge
    int cellSize;    // a cell's side; each routine may draw 4 pixels less
};

// The column names at the top of the sheet, over the cells of a block starting at `left`.
void DrawColumnLabels(Graphics& g, int left, const SheetLayout& layout,
                      const std::vector<SheetColumn>& columns);

// One routine's row: its name, then a cell per column, each translated to the
// cell, clipped to it and set to the column's draw mode and colour, drawn by `draw`.
void DrawSheetRow(Graphics& g, int left, int top, const SheetLayout& layout, const std::string& name,
                  const std::vector<SheetColumn>& columns, const std::function<void(Graphics&)>& draw);

// A round sprite of size x size pixels: a colour gradient, red to the right and
// green downwards; a soft alpha edge when soft; with holeRadius above 0 transparent
// outside the disc and inside holeRadius (as a share of the disc's radius).
void MakeSheetSprite(MemoryImage& sprite, int size, bool soft, float holeRadius);

// A 9 x 9 frame for nine-piece boxes: a bright double border around `inside`.
void MakeSheetFrame(MemoryImage& frame, uint32_t inside);

// A soft disc `size` pixels wide at (8, 8) of the cell, filled as fonts fill glyphs:
// a span per row with a coverage byte per pixel, fading in from left to right.
void DrawCoverageDisc(Graphics& g, int size);

} // namespace Kit::Tools
