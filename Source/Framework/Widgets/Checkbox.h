#pragma once
#include "Framework/Graphics/Color.h"
#include "Framework/Util/Rect.h"
#include "Framework/Widgets/Listeners.h"
#include "Framework/Widgets/Widget.h"

namespace Kit {

class Image;

// A flag toggled by any click. Drawn from two pictures, from two rectangles of the
// unchecked picture, or, without pictures, as a box with a cross when checked.
class Checkbox : public Widget {
public:
    Checkbox(Image* unchecked, Image* checked, int id, CheckboxListener* listener);

    virtual void SetChecked(bool checked, bool tellListener);
    virtual bool IsChecked() const { return checked; }

    void Draw(Graphics* g) override;
    void MouseDown(int x, int y, int button, int clickCount) override;

    CheckboxListener* listener;
    int id;
    bool checked = false;
    Image* uncheckedImage;
    Image* checkedImage;
    Rect checkedRect;
    Rect uncheckedRect;
    Color outlineColor{255, 255, 255, 255};
    Color backgroundColor{80, 80, 80, 255};
    Color checkColor{255, 255, 0, 255};
};

// A value between 0 and 1 picked with a thumb dragged along a track, or by a click
// on the track (reported on release).
class Slider : public Widget {
public:
    Slider(Image* track, Image* thumb, int id, SliderListener* listener);

    // Clamps to [0, 1]; does not tell the listener.
    virtual void SetValue(double newValue);
    virtual bool ConstantTrue() const { return true; }

    void Draw(Graphics* g) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDownDispatch(int x, int y, int clickCode) override;
    void MouseRelease(int x, int y) override;
    void MouseDrag(int x, int y) override;

    // Top-left corner of the thumb.
    Point ThumbPosition() const;

    SliderListener* listener;
    double value = 0.0;
    int id;
    Image* trackImage;
    Image* thumbImage;
    bool dragging = false;
    int relX = 0;
    int relY = 0;
    bool horizontal = true;

private:
    bool OnThumb(int x, int y) const;
    void DrawTrack(Graphics* g);
};

} // namespace Kit
