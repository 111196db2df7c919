/*
 * Turns each fade step's colour into the fill of an optional rectangle.
 */
#include "libCore/controls/FadeGUIRect.h"

#include "Framework/Widgets/Widget.h"

namespace Kit {

void FadeGUIRect::ApplyColor(const ColorVector& color) {
    if (rect)
        rect->SetColor(0, MakeClampedColor(color));
}

} // namespace Kit
