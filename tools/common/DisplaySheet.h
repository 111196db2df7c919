#pragma once
// The display test sheet: drawing routines of the display's screen image, each in
// the normal and the additive draw mode, white and coloured, drawn through the
// drawing context onto a checkerboard. kit_ddsheet presents it; kit_3dsheet draws
// it in software and through the 3-D renderer and compares the two.
#include "Framework/Display/DDImage.h"
#include "Framework/Graphics/Graphics.h"
#include "common/TestSheet.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Kit::Tools {

constexpr int DisplaySheetCellSize = 96;
constexpr int DisplaySheetLabelWidth = 72;
constexpr int DisplaySheetHeaderHeight = 24;
constexpr int DisplaySheetRowsPerBlock = 7;

// The pictures the routines draw, made on the display.
struct DisplaySheetResources {
    explicit DisplaySheetResources(DDInterface* display);
    DDImage sprite; // soft alpha edge and a hole: memory-side data, run lengths
    DDImage opaque; // no transparency: copied between surfaces
    DDImage keyed;  // transparent holes, no alpha levels: colour-keyed surface copies
    DDImage frame;
};

using DisplaySheetRoutine = std::function<void(Graphics&, DisplaySheetResources&)>;
using DisplaySheetRoutines = std::vector<std::pair<std::string, DisplaySheetRoutine>>;

// Every routine of the display's screen image, in sheet order.
DisplaySheetRoutines DisplayRoutines();

// The columns: normal and additive, white and coloured.
std::vector<SheetColumn> DisplaySheetColumns();

// The sheet's routines, in blocks of seven rows, on a checkerboard.
void DrawDisplaySheet(Image* screen, DisplaySheetResources& resources, const DisplaySheetRoutines& routines);

// Where a routine's cell in a column stands on the sheet.
Rect DisplaySheetCell(size_t routine, size_t column);

} // namespace Kit::Tools
