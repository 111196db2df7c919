#pragma once

#include "Framework/Widgets/DialogButton.h"
#include "Framework/Widgets/ScrollbarWidget.h"

class TiXmlElement;

namespace Kit {

class ControlContainer;
struct Control;

// An arrow button of a scroll bar: drawn from its pictures when it has them,
// else as the framework's drawn arrow.
class GUIScrollbutton : public ScrollbuttonWidget {
public:
    GUIScrollbutton(int id, ButtonListener* listener) : ScrollbuttonWidget(id, listener, 0) {}
    void Draw(Graphics* g) override;
};

// A scroll bar ("SCROLLBAR") drawn from a thumb and a background picture, both
// stretchable boxes, with arrow buttons that can have pictures of their own. With
// "ThumbDisable" it keeps its place but shows nothing and takes no input.
class GUIScrollbar : public ScrollbarWidget {
public:
    GUIScrollbar(int id, ScrollListener* listener);

    // Hides the whole bar's drawing and input, arrows included.
    void SetThumbDisabled(bool off);
    bool IsThumbDisabled() const { return thumbDisabled; }

    // The framework's proportional size; with a thumb picture, the picture's
    // length instead (while there is a thumb at all).
    int GetThumbSize() const override;
    void Draw(Graphics* g) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    // Sizes the bar and lays its arrow buttons out at its ends.
    void Resize(int x, int y, int width, int height) override;
    using ScrollbarWidget::OnButtonPress;
    using Widget::Resize;
    void OnButtonPress(int buttonId) override;
    void OnButtonHeld(int buttonId) override;

    Image* thumbImage = nullptr; // not owned
    Rect thumbRect;
    Image* backgroundImage = nullptr;
    Rect backgroundRect;

private:
    bool thumbDisabled = false;
};

// Factory operations of "SCROLLBAR".
void CreateScrollbar(Control* control, ControlContainer* listener);
bool LoadScrollbar(const TiXmlElement* element, Control* control);

// The scroll bar of a list control from the element's "Scrollbar" child: a
// sub-control with the next id whose listener is the list itself, placed under
// the list (horizontal) or to its right (vertical) and laid out along it. Null
// without such a child.
GUIScrollbar* MakeListScrollbar(const TiXmlElement* listElement, Control& listControl, ScrollListener* list);

} // namespace Kit
