#pragma once

#include "Framework/Graphics/Color.h"
#include "Framework/Resources/SharedImages.h"

#include <string>

class TiXmlElement;

namespace Kit {

// The book's colours: "red", "green", "blue", "alpha" attributes, a missing one
// taking that channel of the default, every channel kept within 0..255. False
// (and nothing changes) without the element.
bool ReadBookColor(const TiXmlElement* element, Color& out, const Color& missingChannels);

// A new transparent picture for the book. Sizes come from data: each side is
// kept within 1..kMaxBookPictureSide.
constexpr int kMaxBookPictureSide = 2048;
SharedImageRef NewBookPicture(int width, int height);

} // namespace Kit
