#pragma once
#include "Framework/Graphics/Graphics.h"

#include <string>

// A tiny 3 x 5 pixel font for the labels of the test sheet: upper-case letters,
// digits, blank, '-', '.', '/' and '+'. Each pixel is drawn as a 2 x 2 fill.
void DrawLabel(Kit::Graphics& g, int x, int y, const std::string& text);
