#pragma once
#include "Framework/Util/Rect.h"
#include "Framework/Widgets/Listeners.h"
#include "Framework/Widgets/Widget.h"

#include <memory>
#include <string>

namespace Kit {

class Font;
class Image;

// A push button drawn from pictures (one per state, or rectangles of one picture)
// or, without pictures, as a bevelled box. A press is reported at once; the release
// only when the mouse is still over the button, so moving off before releasing
// cancels the click. The over picture can fade in and out.
//
// Colours: 0 label, 1 label under the mouse, 5..7 bevel, 8 face.
class ButtonWidget : public Widget {
public:
    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;

    virtual void DrawButtonImage(Graphics* g, Image* image, const Rect& source, int x, int y);
    // Keeps a copy of the font.
    virtual void SetFont(Font* newFont);
    virtual bool IsButtonDown() const;

    void Update() override;
    void Draw(Graphics* g) override;
    void SetDisabled(bool disabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;

    bool HasNormalImage() const { return buttonImage || normalRect.width != 0; }
    bool HasOverImage() const { return overImage || overRect.width != 0; }
    bool HasDownImage() const { return downImage || downRect.width != 0; }
    bool HasDisabledImage() const { return disabledImage || disabledRect.width != 0; }

    int id;
    std::wstring label;
    int labelJustify = 0; // 0 centred, 1 right, other values left
    std::unique_ptr<Font> font;
    Image* buttonImage = nullptr;
    Image* overImage = nullptr;
    Image* downImage = nullptr;
    Image* disabledImage = nullptr;
    Rect normalRect;
    Rect overRect;
    Rect downRect;
    Rect disabledRect;
    bool inverted = false;
    bool btnNoDraw = false;
    bool frameNoDraw = false;
    ButtonListener* listener;
    double overAlpha = 0.0;
    double overAlphaSpeed = 0.0;
    double overAlphaFadeInSpeed = 0.0;

protected:
    // Makes the default label font when there is a label and no font.
    void EnsureFont(int pointSize, int charSet);
    // Marks dirty when the hover change shows on screen.
    void MarkDirtyIfHoverShows();
    // Label position for the current font (0, 0 without one).
    Point LabelPosition(int ascentPaddingTaken) const;

private:
    void DrawBevelled(Graphics* g, bool pressed, Point label);
    void DrawPictures(Graphics* g, bool pressed, Point label);
};

} // namespace Kit
