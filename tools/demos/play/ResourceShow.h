#pragma once
#include "Framework/Widgets/Widget.h"
#include "Platform/DisplayModes.h"

#include <memory>

namespace Kit {
class AppBase;
}

namespace Play {

// A panel showing the resource manager at work: it reads the sample manifest,
// loads group "Init" one resource every few updates behind a progress bar, then
// gives the five cursor pictures to the application and shows the animated and
// alpha images, the image read on first use, a line in every font, and buttons
// that play the click sound, fade the music in and out and load or unload the
// second group. The caller adds it to a container and owns it.
std::unique_ptr<Kit::Widget> MakeResourceShow(Kit::AppBase& app);

// The same display whose cursor never shows pictures, so the display draws the
// custom cursor into the frames itself (screenshots then show it).
std::unique_ptr<Platform::DisplayDevice> WithSoftwareCursor(std::unique_ptr<Platform::DisplayDevice> device);

} // namespace Play
