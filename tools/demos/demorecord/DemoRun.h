#pragma once
#include "common/DemoHarness.h"

#include <cstdint>
#include <string>

namespace DemoRun {

// The demonstration program for the demo harness.
DemoHarness::Program PlayProgram();

// A checksum of the state a run ends in: the widget tree's geometry, flags and
// order, the boxes' click counts, the focus, the modal layers, the mouse, the
// volumes and muting, the screen mode, the update count and the console's lines.
uint64_t StateChecksum(Kit::AppBase& app);
// A line on the state: volumes, muting, clicks of the boxes, modal layers, the
// console's lines.
std::string Describe(Kit::AppBase& app);

} // namespace DemoRun
