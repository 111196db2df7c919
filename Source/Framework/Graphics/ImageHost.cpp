/*
 * Holds the process-wide default host behind an atomic pointer, so one thread can replace it while
 * others read it.
 */
#include "Framework/Graphics/ImageHost.h"

#include <atomic>

namespace Kit {
namespace {

ImageHost theNullHost;
std::atomic<ImageHost*> theDefaultHost{&theNullHost};

} // namespace

ImageHost* GetDefaultImageHost() {
    return theDefaultHost.load();
}

void SetDefaultImageHost(ImageHost* host) {
    theDefaultHost.store(host ? host : &theNullHost);
}

// Only the depth and colour masks are carried over, so the result does not depend on the display's
// lifetime.
NativeDisplay DefaultHostFormat() {
    const NativeDisplay* display = GetDefaultImageHost()->GetDisplay();
    const NativeDisplay& from = display ? *display : DefaultPixelFormat();
    NativeDisplay format;
    format.SetPixelFormat(from.bitDepth, from.redMask, from.greenMask, from.blueMask);
    return format;
}

} // namespace Kit
