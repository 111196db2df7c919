#pragma once
// The lock the locked-surface routines of DDImage hold while they draw.
#include "Framework/Display/DDImage.h"
#include "Framework/Display/SurfacePixels.h"

namespace Kit {
namespace SurfacePixels {

// Holds the image's surface locked for a routine; Valid() is false when the lock
// failed or the surface's depth is not drawn.
class SurfaceLock {
public:
    explicit SurfaceLock(DDImage& image) : image(image), locked(image.LockSurface()) {}
    ~SurfaceLock() {
        if (locked)
            image.UnlockSurface();
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;
    bool Valid() const { return locked && Target(image.GetLockedDesc()).Valid(); }
    Target Get() const { return Target(image.GetLockedDesc()); }

private:
    DDImage& image;
    bool locked;
};

} // namespace SurfacePixels
} // namespace Kit
