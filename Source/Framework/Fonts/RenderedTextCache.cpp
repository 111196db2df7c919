/*
 * Equality and hash of the cache key take in the same six fields, so keys that compare equal also
 * hash alike, as the lookup requires.
 */
#include "Framework/Fonts/RenderedTextCache.h"

#include <functional>

namespace Kit {

bool RenderedTextKey::operator==(const RenderedTextKey& other) const {
    return text == other.text && red == other.red && green == other.green && blue == other.blue &&
           alpha == other.alpha && style == other.style;
}

size_t RenderedTextKeyHash::operator()(const RenderedTextKey& key) const {
    return MixHash(std::hash<std::wstring>()(key.text), {key.red, key.green, key.blue, key.alpha, key.style});
}

} // namespace Kit
