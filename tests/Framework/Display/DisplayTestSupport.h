#pragma once
#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Display/DisplayHost.h"

#include <cstring>
#include <memory>
#include <vector>

namespace Kit::Test {

// A display on the null platform with a window that only counts frames.
struct NullDisplay {
    explicit NullDisplay(Platform::PixelFormat format = Platform::PixelFormat::Xrgb8888(),
                         bool windowed = true, int width = 64, int height = 48) {
        host.width = width;
        host.height = height;
        host.nullDevice.format = format;
        window.Create(Platform::WindowSettings{});
        display = std::make_unique<DDInterface>(&host);
        result = display->Init(&window, windowed);
        display->displayActive = true;
    }
    BasicDisplayHost host;
    Platform::NullWindow window;
    std::unique_ptr<DDInterface> display;
    int result = -1;
};

inline uint32_t SurfacePixel(Platform::Surface& s, int x, int y) {
    if (s.Format().bitDepth == 16) {
        uint16_t v;
        std::memcpy(&v, s.Pixels() + y * s.Pitch() + x * 2, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, s.Pixels() + y * s.Pitch() + x * 4, 4);
    return v;
}

// A pixel of an image's surface; the unused top byte of 32-bit pixels is dropped.
inline uint32_t Raw(DDImage& image, int x, int y) {
    Platform::Surface& s = *image.GetSurface();
    uint32_t v = SurfacePixel(s, x, y);
    return s.Format().bitDepth == 32 ? v & 0xFFFFFF : v;
}

// An opaque image of one colour on the display, drawn on its surface from now on.
inline std::unique_ptr<DDImage> OpaqueTarget(DDInterface* display, int w, int h, uint32_t argb = 0xFF000000) {
    auto image = std::make_unique<DDImage>(display);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, argb);
    image->SetBits(pixels.data(), w, h);
    image->GenerateSurface();
    return image;
}

inline std::unique_ptr<MemoryImage> Picture(int w, int h, const std::vector<uint32_t>& pixels) {
    auto image = std::make_unique<MemoryImage>();
    image->SetBits(pixels.data(), w, h);
    return image;
}

} // namespace Kit::Test
