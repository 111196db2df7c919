#include "Framework/Fonts/RenderedTextCache.h"

#include <functional>

namespace Kit {

bool RenderedTextKey::operator==(const RenderedTextKey& other) const {
    return text == other.text && red == other.red && green == other.green && blue == other.blue &&
           alpha == other.alpha && style == other.style;
}

size_t RenderedTextKeyHash::operator()(const RenderedTextKey& key) const {
    size_t hash = std::hash<std::wstring>()(key.text);
    for (int value : {key.red, key.green, key.blue, key.alpha, key.style})
        hash = hash * 1099511628211ull ^ static_cast<size_t>(static_cast<unsigned>(value));
    return hash;
}

} // namespace Kit
