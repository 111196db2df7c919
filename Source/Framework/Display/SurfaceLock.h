#pragma once
// The lock the locked-surface routines of DDImage hold while they draw.
#include <climits>

#include "Framework/Display/DDImage.h"
#include "Framework/Display/SurfacePixels.h"

namespace Kit {
namespace SurfacePixels {

// Holds the image's surface locked for a routine; Valid() is false when the lock
// failed or the surface's depth is not drawn. The routine tells which rows it
// writes: all of them by default, rows [top, bottom) when it knows them before it
// draws, or each as it writes it (Wrote).
class SurfaceLock {
public:
    enum NotedLater { RowsNotedLater };

    explicit SurfaceLock(DDImage& image) : SurfaceLock(image, 0, INT_MAX) {}
    SurfaceLock(DDImage& image, int top, int bottom) : image(image), locked(image.LockSurface()) {
        Wrote(top, bottom);
    }
    SurfaceLock(DDImage& image, NotedLater) : image(image), locked(image.LockSurface()) {}
    ~SurfaceLock() {
        if (locked)
            image.UnlockSurface();
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;
    bool Valid() const { return locked && Target(image.GetLockedDesc()).Valid(); }
    Target Get() const { return Target(image.GetLockedDesc()); }
    void Wrote(int top, int bottom) {
        if (locked)
            image.NoteWrittenRows(top, bottom);
    }
    void Wrote(int row) { Wrote(row, row + 1); }

private:
    DDImage& image;
    bool locked;
};

} // namespace SurfacePixels
} // namespace Kit
