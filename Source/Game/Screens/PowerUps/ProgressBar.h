#pragma once

#include "Framework/Graphics/Color.h"
#include "Game/Scene/ImageObject.h"

namespace Kit {

// A bar drawn into the object's own image: the background (animation 0, else a
// white 280 x 30 box) with the filled part of the filling (animation 1 at its
// offset, else a 253 x 9 box at 12, 11) over it. The image is made at the
// background's size on the first rebuild.
class ProgressBar : public ImageObject {
public:
    ProgressBar();
    ~ProgressBar() override;

    // The fill back to 0 (the picture changes at the next rebuild).
    void Reset() override;

    // The colour of the filled part when there is no filling picture (named apart
    // from ColorManager::SetColor, the object's own colour and alpha).
    void SetBarColor(int r, int g, int b, int a);
    // Stores the fill (0 to 1; outside values and NaN are kept within it) and
    // draws the bar again.
    void SetFill(float value);
    void RebuildImage();

    float GetFill() const { return fill; }
    const Color& GetBarColor() const { return barColor; }

protected:
    // Forgets the bar's image, so that the next rebuild makes one of the size of
    // the current background.
    void DropBarImage();

    float fill = 0;
    Color barColor{255, 255, 255, 255};
};

} // namespace Kit
