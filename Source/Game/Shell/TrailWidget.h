#pragma once

#include "Framework/Widgets/Widget.h"

namespace Kit {

// The widget that trails particles behind the mouse on every screen. A screen
// switch stops it (its particles go, nothing trails over the picture of the
// screen being left) and enables it again for the screen that comes.
class TrailWidget : public Widget {
public:
    virtual void Stop() = 0;
    virtual void Enable() = 0;
    // Under a dialog's dimming veil the trail neither trails nor shows.
    virtual void SetVeiled(bool /*veiled*/) {}
};

} // namespace Kit
