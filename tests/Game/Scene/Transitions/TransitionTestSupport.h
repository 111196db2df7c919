#pragma once

// A transition host for tests: a window of a given size whose screen shows a
// picture the test chooses, images in memory, a cursor that records its changes
// and random numbers from a list; and a callback that counts its calls.

#include "Framework/Graphics/MemoryImage.h"
#include "Game/Scene/Transitions/TransitionHost.h"
#include "Game/Scene/Transitions/Transitions.h"

#include <deque>
#include <memory>
#include <vector>

namespace Kit::TransitionTest {

// A width x height picture whose pixel (x, y) is pixel(x, y).
template <typename Pixel> std::unique_ptr<MemoryImage> MakePicture(int width, int height, Pixel pixel) {
    std::vector<uint32_t> bits(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = pixel(x, y);
    auto image = std::make_unique<MemoryImage>();
    image->SetBits(bits.data(), width, height, true);
    return image;
}

inline std::unique_ptr<MemoryImage> MakeSolid(int width, int height, uint32_t color) {
    return MakePicture(width, height, [color](int, int) { return color; });
}

class FakeHost : public TransitionHost {
public:
    FakeHost(int width, int height) : width(width), height(height) {
        screen = MakeSolid(width, height, 0xFF336699);
    }
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    std::unique_ptr<MemoryImage> CaptureScreen() override {
        ++captures;
        cursorsAtCapture.push_back(cursor);
        if (!screen)
            return nullptr;
        return std::make_unique<MemoryImage>(*screen);
    }
    std::unique_ptr<MemoryImage> NewImage(int w, int h) override {
        auto image = std::make_unique<MemoryImage>();
        image->Create(w, h);
        return image;
    }
    int GetCursor() const override { return cursor; }
    void SetCursor(int number) override { cursor = number; }
    // The listed numbers first, then counting up from 0.
    uint32_t NextRandom() override {
        if (!randoms.empty()) {
            const uint32_t next = randoms.front();
            randoms.pop_front();
            return next;
        }
        return counter++;
    }

    int width;
    int height;
    std::unique_ptr<MemoryImage> screen; // what CaptureScreen copies; null: no display
    int cursor = 0;
    int captures = 0;
    std::vector<int> cursorsAtCapture;
    std::deque<uint32_t> randoms;
    uint32_t counter = 0;
};

class CountingCallback : public TransitionCallback {
public:
    void TransitionShown(Transitions*) override { ++shown; }
    void TransitionFinished(Transitions*) override { ++finished; }
    int shown = 0;
    int finished = 0;
};

// Updates until the transition is no longer active; the number of updates, or -1
// when it is still active after `limit` updates.
inline int UpdatesUntilInactive(Transitions& t, int limit = 10000) {
    for (int n = 1; n <= limit; ++n) {
        t.Update();
        if (!t.IsActive())
            return n;
    }
    return -1;
}

inline uint32_t PixelAt(MemoryImage& image, int x, int y) {
    return image
        .GetBits()[static_cast<size_t>(y) * static_cast<size_t>(image.GetWidth()) + static_cast<size_t>(x)];
}

} // namespace Kit::TransitionTest
