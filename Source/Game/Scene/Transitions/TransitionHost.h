#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

namespace Kit {

class AppBase;
class MemoryImage;

// What screen transitions and the loading animation need of the application: the
// window's size, pictures of the screen, new images to copy pictures into, the
// mouse cursor and the random numbers that pick a transition and order the
// dissolve. The product uses AppTransitionHost; tests give their own.
class TransitionHost {
public:
    virtual ~TransitionHost() = default;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // A new image holding what the display's drawing surface shows now, copied
    // under the display's lock (safe from the loading thread); null without a
    // display.
    virtual std::unique_ptr<MemoryImage> CaptureScreen() = 0;
    // A new transparent width x height image of the kind the display draws fastest.
    virtual std::unique_ptr<MemoryImage> NewImage(int width, int height) = 0;
    virtual int GetCursor() const = 0;
    virtual void SetCursor(int number) = 0;
    // A 32-bit random number.
    virtual uint32_t NextRandom() = 0;
};

// The host on an application object, or with null on whichever object
// TheAppBase is at each call (0 x 0 and no pictures while there is none). Random
// numbers come from a private generator with a fixed seed (so recorded demos
// replay the same transitions) unless the program installs its own source.
class AppTransitionHost : public TransitionHost {
public:
    explicit AppTransitionHost(AppBase* app = nullptr) : app(app) {}
    int GetWidth() const override;
    int GetHeight() const override;
    std::unique_ptr<MemoryImage> CaptureScreen() override;
    std::unique_ptr<MemoryImage> NewImage(int width, int height) override;
    int GetCursor() const override;
    void SetCursor(int number) override;
    uint32_t NextRandom() override { return randomSource ? randomSource() : generator(); }

    // Null goes back to the private generator.
    void SetRandomSource(std::function<uint32_t()> source) { randomSource = std::move(source); }

private:
    AppBase* App() const;

    AppBase* app;
    std::mt19937 generator;
    std::function<uint32_t()> randomSource;
};

// The host on the process's application object (TheAppBase), made on first use.
AppTransitionHost& TheTransitionHost();

} // namespace Kit
