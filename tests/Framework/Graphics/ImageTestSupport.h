/*
 * Builds small images from given pixels and reads their pixels back, row by row, for the drawing
 * tests.
 */
#pragma once
#include "Framework/Graphics/MemoryImage.h"

#include <memory>
#include <vector>

namespace Kit::Test {

// An image of one repeated pixel; with commit the transparency flags follow the pixels.
inline std::unique_ptr<MemoryImage> Solid(int width, int height, uint32_t pixel, bool commit = true) {
    auto image = std::make_unique<MemoryImage>();
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, pixel);
    image->SetBits(pixels.data(), width, height, commit);
    return image;
}

inline std::unique_ptr<MemoryImage> FromPixels(int width, int height, const std::vector<uint32_t>& pixels) {
    auto image = std::make_unique<MemoryImage>();
    image->SetBits(pixels.data(), width, height, true);
    return image;
}

// There is no range check; the caller keeps x and y inside the image.
inline uint32_t At(MemoryImage& image, int x, int y) {
    return image.GetBits()[y * image.width + x];
}

// The extra element is the guard word right behind the last pixel, so comparing snapshots also
// reveals a write one past the end.
inline std::vector<uint32_t> Snapshot(MemoryImage& image) {
    uint32_t* bits = image.GetBits();
    return std::vector<uint32_t>(bits, bits + image.width * image.height + 1);
}

} // namespace Kit::Test
