/*
 * Puts pictures on the framework's scroll bar and its arrow buttons, leaving the scrolling itself
 * to the base class. The constructor swaps in arrows that can carry pictures, loading fills in
 * looks and size, and the input methods pass on to the base class unless the bar is disabled.
 * MakeListScrollbar builds such a bar beside a list, which listens to it directly.
 */
#include "libCore/controls/GUIScrollbar.h"

#include "Framework/Graphics/Graphics.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlReaders.h"
#include "libCore/controls/GUIButton.h"

#include <tinyxml.h>

#include <algorithm>

namespace Kit {

void GUIScrollbutton::Draw(Graphics* g) {
    if (HasNormalImage())
        ButtonWidget::Draw(g);
    else
        ScrollbuttonWidget::Draw(g);
}

GUIScrollbar::GUIScrollbar(int id, ScrollListener* listener) : ScrollbarWidget(id, listener) {
    // The base class brings its own arrows. They must leave the container before the assignments
    // below delete them, or it would keep pointers to dead widgets. The replacements report to
    // this bar under ids 0 and 1.
    RemoveWidget(upButton.get());
    RemoveWidget(downButton.get());
    upButton = std::make_unique<GUIScrollbutton>(0, this);
    downButton = std::make_unique<GUIScrollbutton>(1, this);
    upButton->SetDisabled(true);
    downButton->SetDisabled(true);
    AddWidget(upButton.get());
    AddWidget(downButton.get());
}

// The arrows are widgets of their own and must be hidden separately; the bar itself stays visible
// and relies on its methods checking the flag.
void GUIScrollbar::SetThumbDisabled(bool off) {
    thumbDisabled = off;
    upButton->SetVisible(!off);
    downButton->SetVisible(!off);
    MarkDirty();
}

// A 0 from the base class means no thumb and is kept. Otherwise a vertical bar with a 16 x 24
// thumb rectangle answers 24, whatever the proportional size.
int GUIScrollbar::GetThumbSize() const {
    const int size = ScrollbarWidget::GetThumbSize();
    if (size == 0 || !thumbImage)
        return size;
    return horizontal ? thumbRect.width : thumbRect.height;
}

void GUIScrollbar::Draw(Graphics* g) {
    if (thumbDisabled)
        return;
    if (!thumbImage) {
        ScrollbarWidget::Draw(g);
        return;
    }
    if (backgroundImage) {
        // A square as long as the bar is thick stays free at each end for the arrows, and a
        // thinner picture is centred across the bar. A vertical bar of 20 x 200 with a background
        // 12 wide draws it at x 4, y 20, sized 12 x 160.
        if (horizontal) {
            const int d = std::min(backgroundRect.height, height);
            const int y = d < height ? (height - d) / 2 : 0;
            g->DrawImageBox(backgroundRect, Rect(height, y, width - 2 * height, d), backgroundImage);
        } else {
            const int d = std::min(backgroundRect.width, width);
            const int x = d < width ? (width - d) / 2 : 0;
            g->DrawImageBox(backgroundRect, Rect(x, width, d, height - 2 * width), backgroundImage);
        }
    }
    const int size = GetThumbSize();
    if (size == 0)
        return;
    const int position = GetThumbPosition();
    if (horizontal)
        g->DrawImageBox(thumbRect, Rect(position, 0, size, height), thumbImage);
    else
        g->DrawImageBox(thumbRect, Rect(0, position, width, size), thumbImage);
}

void GUIScrollbar::MouseDown(int mx, int my, int button, int clickCount) {
    if (!thumbDisabled)
        ScrollbarWidget::MouseDown(mx, my, button, clickCount);
}

// The base class goes first so that this arrow layout is the one that stays. A horizontal 200 x 20
// bar gets 20 x 20 arrows at x 0 and x 180.
void GUIScrollbar::Resize(int nx, int ny, int w, int h) {
    ScrollbarWidget::Resize(nx, ny, w, h);
    if (horizontal) {
        upButton->Resize(0, 0, h, h);
        downButton->Resize(w - h, 0, h, h);
    } else {
        upButton->Resize(0, 0, w, w);
        downButton->Resize(0, h - w, w, w);
    }
}

void GUIScrollbar::OnButtonPress(int buttonId) {
    if (!thumbDisabled)
        ScrollbarWidget::OnButtonPress(buttonId);
}

void GUIScrollbar::OnButtonHeld(int buttonId) {
    if (!thumbDisabled)
        ScrollbarWidget::OnButtonHeld(buttonId);
}

void CreateScrollbar(Control* control, ControlContainer* listener) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUIScrollbar>(control->id, listener);
}

bool LoadScrollbar(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* bar = control->WidgetAs<GUIScrollbar>();
    if (!bar)
        return false;
    bool horizontal = bar->horizontal;
    ReadBoolChild(element, "Horizontal", horizontal);
    // The direction has to be set before Resize, which places the arrows by it.
    bar->SetHorizontal(horizontal);
    int w = bar->width;
    int h = bar->height;
    ReadCoordinateChild(element, "Width", w);
    ReadCoordinateChild(element, "Height", h);
    ReadImageElement(element->FirstChildElement("Thumb"), bar->thumbImage, bar->thumbRect);
    ReadImageElement(element->FirstChildElement("Bkg"), bar->backgroundImage, bar->backgroundRect);
    ReadButtonLook(element->FirstChildElement("ButtonUp"), *bar->upButton);
    ReadButtonLook(element->FirstChildElement("ButtonDown"), *bar->downButton);
    bar->Resize(bar->x, bar->y, w, h); // after the button looks, which size the buttons
    bool thumbDisabled = false;
    if (ReadBoolChild(element, "ThumbDisable", thumbDisabled))
        bar->SetThumbDisabled(thumbDisabled);
    ReadInteractiveSettings(element, *bar);
    ReadControlEventMap(element->FirstChildElement("Snd"), control->sounds);
    return true;
}

GUIScrollbar* MakeListScrollbar(const TiXmlElement* listElement, Control& listControl, ScrollListener* list) {
    const TiXmlElement* element = listElement ? listElement->FirstChildElement("Scrollbar") : nullptr;
    if (!element || !listControl.widget)
        return nullptr;
    auto sub = std::make_unique<Control>();
    sub->id = NextControlId();
    sub->widget = std::make_unique<GUIScrollbar>(sub->id, list);
    LoadScrollbar(element, sub.get());
    auto* bar = sub->WidgetAs<GUIScrollbar>();
    const Widget& owner = *listControl.widget;
    // The bar keeps its own thickness and only its length follows the list, which must already be
    // placed and sized. A list at (10, 20) of 100 x 60 puts a vertical bar at (110, 20), 60 high.
    // The sums are made in long long so that they cannot overflow before being clamped.
    if (bar->horizontal) {
        sub->offset = Point(listControl.offset.x,
                            ClampCoordinate(static_cast<long long>(listControl.offset.y) + owner.height));
        bar->Resize(bar->x, bar->y, owner.width, bar->height);
    } else {
        sub->offset = Point(ClampCoordinate(static_cast<long long>(listControl.offset.x) + owner.width),
                            listControl.offset.y);
        bar->Resize(bar->x, bar->y, bar->width, owner.height);
    }
    listControl.subControls.push_back(std::move(sub));
    return bar;
}

} // namespace Kit
