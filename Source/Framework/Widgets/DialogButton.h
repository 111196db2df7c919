#pragma once
#include "Framework/Widgets/ButtonWidget.h"

namespace Kit {

// The button of dialogs: drawn from one stretchable component picture (whole, or
// a rectangle of it per state), its look and label shifted while pressed.
class DialogButton : public ButtonWidget {
public:
    DialogButton(Image* componentImage, int id, ButtonListener* listener);

    void Draw(Graphics* g) override;

    Image* componentImage;
    int translateX = 1;
    int translateY = 1;
    int textOffsetX = 0;
    int textOffsetY = 0;
};

// The arrow button at each end of a scroll bar, drawn in fixed colours.
// arrowType: 0 from the id (0 up or left, else down or right), 1 up, 2 down,
// 3 left, 4 right.
class ScrollbuttonWidget : public ButtonWidget {
public:
    ScrollbuttonWidget(int id, ButtonListener* listener, int arrowType);

    void Draw(Graphics* g) override;

    bool horizontal = false;
    int arrowType;
};

} // namespace Kit
