#pragma once

#include "libCore/controls/ControlReaders.h"
#include "libCore/controls/GUIBase.h"

class TiXmlElement;

namespace Kit {

class ButtonListener;
class ControlContainer;
class Image;
struct Control;

// A bar showing a value in a range ("PROGRESSBAR"): filled along its direction
// (from the bottom when vertical) by the share of the position in the range,
// drawn from a back and a bar picture (as they are, or stretched by their thirds
// in the box render mode) or in colours. The mouse entering and leaving it is told
// to its container, which shows its hint.
//
// Colours: 0 back (grey), 1 bar (red), 2 outline (white), 3 (black).
class GUIProgressBar : public gui::GUIBase {
public:
    GUIProgressBar(int id, ButtonListener* listener);

    // The range and position as the "Value" element gives them: a minimum above the
    // maximum becomes the maximum, the position is clamped into the range.
    void SetRange(double newMinimum, double newMaximum, double newPosition);
    // The length of the fill along the bar.
    int FillLength() const;

    void Draw(Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;

    bool drawOutline = false;
    Image* backImage = nullptr; // not owned
    Image* barImage = nullptr;
    bool horizontal = true;
    int renderMode = RenderNormal;
    double maximum = 0;
    double position = 0;
    double minimum = 0;

private:
    ButtonListener* listener;
};

// Factory operations of "PROGRESSBAR".
void CreateProgressBar(Control* control, ControlContainer* listener);
bool LoadProgressBar(const TiXmlElement* element, Control* control);

} // namespace Kit
