// The program scripts/play starts: for now it opens the window at the design size
// and shows a moving test pattern until the window is closed (or, headless, for
// KIT_HEADLESS_SECONDS seconds).
#include "Platform/Clock.h"
#include "Platform/Window.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main() {
    const int width = 1024;
    const int height = 768;
    auto window = Platform::CreateSdlWindow();
    if (!window->Open("Shop Town", width, height)) {
        std::fprintf(stderr, "Could not open the window.\n");
        return 1;
    }
    Platform::SteadyClock clock;
    const char* headless = std::getenv("KIT_HEADLESS_SECONDS");
    uint32_t limitMs = headless ? static_cast<uint32_t>(std::atoi(headless)) * 1000u : 0;
    uint32_t start = clock.Milliseconds();
    std::vector<uint32_t> pixels(width * height);
    for (uint32_t frame = 0; window->PumpEvents(); ++frame) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[y * width + x] = ((x + frame) & 0xFF) << 16 | ((y + frame) & 0xFF) << 8 | 0x60;
        window->Present(pixels.data(), width, height, width * 4);
        clock.Sleep(10);
        if (limitMs && clock.Milliseconds() - start >= limitMs)
            break;
    }
    return 0;
}
