#pragma once
#include "Framework/Graphics/Graphics.h"

#include <string>

namespace Kit::Tools {

// A tiny 3 x 5 pixel font for the labels of the test sheets: upper-case letters,
// digits, blank, '-', '.', '/' and '+'. Each pixel is drawn as a 2 x 2 fill.
void DrawLabel(Graphics& g, int x, int y, const std::string& text);

} // namespace Kit::Tools
