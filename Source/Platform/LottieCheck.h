#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform {

// rlottie trusts what it reads: an image layer without its picture makes it read
// through a null pointer, deep nesting overflows its recursive parser, and it
// draws as many shapes as a file holds. A movie is checked here before rlottie
// sees it: well-formed JSON without repeated keys, nested no deeper than
// DeepestNesting, its layers of known types naming assets that exist and
// parents in their own composition, and no more than MostLayers layers and
// MostShapes shapes drawn in a frame (a composition counts each time it is used).
struct LottieLimits {
    static constexpr int DeepestNesting = 64;
    static constexpr long MostLayers = 1000;
    static constexpr long MostShapes = 5000;
};

// False, with the reason in error, for a movie rlottie must not be given.
bool CheckLottieMovie(const uint8_t* data, size_t size, std::string& error);

} // namespace Platform
