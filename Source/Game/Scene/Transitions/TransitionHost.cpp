#include "Game/Scene/Transitions/TransitionHost.h"

#include "Framework/App/AppBase.h"
#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Util/CritSect.h"

#include <algorithm>

namespace Kit {

AppBase* AppTransitionHost::App() const {
    return app ? app : TheAppBase;
}

int AppTransitionHost::GetWidth() const {
    return App() ? App()->width : 0;
}

int AppTransitionHost::GetHeight() const {
    return App() ? App()->height : 0;
}

std::unique_ptr<MemoryImage> AppTransitionHost::CaptureScreen() {
    AppBase* a = App();
    if (!a || !a->display)
        return nullptr;
    // The main loop draws whole frames under this lock, so the copy never sees
    // half a frame, whichever thread asks.
    CriticalSectionLock lock(a->display->GetLock());
    DDImage* screen = a->GetScreenImage();
    if (!screen || screen->GetWidth() <= 0 || screen->GetHeight() <= 0)
        return nullptr;
    // The pixels as they are (read back from the drawing surface), not drawn onto
    // the copy, which would blend them.
    std::unique_ptr<MemoryImage> copy = NewImage(screen->GetWidth(), screen->GetHeight());
    const uint32_t* pixels = screen->GetBits();
    std::copy_n(pixels, static_cast<size_t>(screen->GetWidth()) * static_cast<size_t>(screen->GetHeight()),
                copy->GetBits());
    copy->BitsChanged();
    return copy;
}

std::unique_ptr<MemoryImage> AppTransitionHost::NewImage(int width, int height) {
    std::unique_ptr<MemoryImage> image(App() ? App()->GetSharedImages().NewImage() : new MemoryImage());
    image->Create(width, height);
    return image;
}

int AppTransitionHost::GetCursor() const {
    return App() ? App()->GetCursor() : 0;
}

void AppTransitionHost::SetCursor(int number) {
    if (App())
        App()->SetCursor(number);
}

AppTransitionHost& TheTransitionHost() {
    static AppTransitionHost host;
    return host;
}

} // namespace Kit
