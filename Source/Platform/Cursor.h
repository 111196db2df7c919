#pragma once
// The mouse cursor of the window system: one of the system shapes, the program's
// two built-in hands, or a colour picture of the program's own.
#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

enum class SystemCursor {
    Arrow,
    PointingHand, // built in: index finger up, hot spot (11, 4)
    OpenHand,     // built in: hot spot (15, 10)
    IBeam,
    No,
    SizeAll,
    SizeNESW,
    SizeNS,
    SizeNWSE,
    SizeWE,
    Wait,
    Hidden,
};

class MouseCursor {
public:
    virtual ~MouseCursor() = default;
    virtual void ShowSystem(SystemCursor shape) = 0;
    // Shows width x height pixels 0xAARRGGBB as the cursor with its hot spot;
    // false when the window system cannot (the caller then draws it itself).
    virtual bool ShowPicture(const uint32_t* argb, int width, int height, int hotX, int hotY) = 0;
};

// Records what it was asked to show. Pictures are refused unless acceptPictures
// is set, so that the display draws its cursor itself.
class NullMouseCursor : public MouseCursor {
public:
    void ShowSystem(SystemCursor shape) override {
        current = shape;
        showingPicture = false;
    }
    bool ShowPicture(const uint32_t* argb, int width, int height, int, int) override {
        if (!acceptPictures || !argb || width <= 0 || height <= 0)
            return false;
        picture.assign(argb, argb + static_cast<size_t>(width) * height);
        pictureWidth = width;
        pictureHeight = height;
        showingPicture = true;
        ++pictureCount;
        return true;
    }

    bool acceptPictures = false;
    SystemCursor current = SystemCursor::Arrow;
    bool showingPicture = false;
    std::vector<uint32_t> picture;
    int pictureWidth = 0;
    int pictureHeight = 0;
    int pictureCount = 0;
};

// The two built-in hands as 32 x 32 monochrome masks (4 bytes a row, top bit
// leftmost): a pixel is drawn where the AND mask bit is 0, white where the XOR bit
// is also 1 and black where it is 0.
struct MonochromeCursor {
    uint8_t andMask[128];
    uint8_t xorMask[128];
    int hotX;
    int hotY;
};
const MonochromeCursor& PointingHandCursor();
const MonochromeCursor& OpenHandCursor();

} // namespace Platform

namespace Platform {
// The cursor through SDL2 (system shapes, the built-in hands, colour pictures).
std::unique_ptr<MouseCursor> CreateSdlMouseCursor();
} // namespace Platform
