#pragma once
#include "Framework/Widgets/Widget.h"

#include <memory>

namespace Play {

// Builds the gallery of stock widgets (buttons, check box, slider, scroll bars,
// edit field, linked list columns, a movie and a dialog) with a log of every
// listener call, adds it to the container and returns it; the caller owns it.
// It starts folded up as a "Widget gallery" tab in the top-left corner.
std::unique_ptr<Kit::Widget> MakeGallery(Kit::WidgetContainer* parent);

} // namespace Play
