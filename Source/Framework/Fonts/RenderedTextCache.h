#pragma once
#include "Framework/Graphics/PictureCache.h"

#include <cstddef>
#include <string>

namespace Kit {

// What a font's rendered text is found by: the text, its colour and the way it was
// rendered.
struct RenderedTextKey {
    std::wstring text;
    int red = 0, green = 0, blue = 0, alpha = 0;
    int style = 0; // the font's own flags for how the picture was made
    bool operator==(const RenderedTextKey& other) const;
};

struct RenderedTextKeyHash {
    size_t operator()(const RenderedTextKey& key) const;
};

// The pictures of the texts a font has rendered, so that a text drawn frame after
// frame is rendered once.
using RenderedTextCache = PictureCache<RenderedTextKey, RenderedTextKeyHash>;

} // namespace Kit
