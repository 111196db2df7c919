#pragma once
#include "Framework/Graphics/Color.h"
#include "Framework/Widgets/WidgetContainer.h"

#include <string>
#include <vector>

namespace Kit {

class Image;

// An on-screen element of the widget tree: a rectangle with visibility, focus,
// hover and press state, a colour table, and the operations through which input,
// updates and drawing reach it. Mouse positions are in the widget's own
// coordinates. Buttons: 0 left, 1 right, 2 middle.
class Widget : public WidgetContainer {
public:
    Widget();
    ~Widget() override;

    virtual void OrderInManagerChanged();
    virtual void SetVisible(bool visible);
    virtual void SetColorsRgba(const int rows[][4], int count);
    virtual void SetColorsRgb(const int rows[][3], int count);
    virtual void SetColor(int index, const Color& color);
    virtual Color GetColorOr(int index, const Color& fallback) const;
    virtual const Color& GetColor(int index) const;
    virtual void SetDisabled(bool disabled);
    virtual void ShowFinger(bool on);
    virtual void ResizeRect(const Rect& rect);
    virtual void Resize(int x, int y, int width, int height);
    virtual void Move(int x, int y);
    virtual bool WantsFocus() const;
    virtual void DrawOverlayPriority(Graphics* g, int priority);
    virtual void DrawOverlay(Graphics* g);
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void KeyChar(wchar_t ch);
    virtual void KeyDown(int keyCode);
    virtual void KeyUp(int keyCode);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseMove(int x, int y);
    virtual void MouseDown(int x, int y, int button, int clickCount);
    virtual void MouseDownDispatch(int x, int y, int clickCode);
    virtual void MouseUp(int x, int y, int button, int clickCount);
    virtual void MouseUpDispatch(int x, int y, int clickCode);
    virtual void MouseRelease(int x, int y);
    virtual void MouseDrag(int x, int y);
    virtual void MouseWheel(int delta);
    virtual bool IsPointVisible(int x, int y);
    // Text in the drawing context's font; see Framework/Fonts/TextOutput.h. The
    // first two switch colour codes (^RRGGBB^) on for the call.
    virtual int WriteString(Graphics* g, const std::wstring& text, int x, int y, int width, int justification,
                            bool drawString, int offset, int length);
    virtual int WriteWordWrapped(Graphics* g, const Rect& rect, const std::wstring& text, int lineSpacing,
                                 int justification);
    virtual int GetWordWrappedHeight(Graphics* g, int width, const std::wstring& text, int lineSpacing);
    // A line centred in the widget's width with its baseline at y; returns the area written.
    virtual Rect WriteCenteredLine(Graphics* g, int y, const std::wstring& text);
    virtual Rect WriteCenteredLineShadowed(Graphics* g, int y, const std::wstring& text, const Color& main,
                                           const Color& shadow, const Point& offset);
    virtual int GetNumDigits(int number) const;
    virtual void WriteNumberFromStrip(Graphics* g, int number, int x, int y, Image* strip, int spacing);
    virtual bool Contains(int x, int y) const;
    virtual Rect GetInsetRect() const;

    bool visible = true;
    bool mouseVisible = true;
    bool disabled = false;
    bool hasFocus = false;
    bool isDown = false;
    bool isOver = false;
    bool hasTransparencies = false;
    std::vector<Color> colors;
    int insetLeft = 0;
    int insetTop = 0;
    int insetRight = 0;
    int insetBottom = 0;
    bool doFinger = false;
    bool wantsFocus = false;
    // Only looks at the program (the game's trace): it draws nothing, takes no
    // input, and what a replay checks of the widget tree passes over it.
    bool onlyWatches = false;
    Widget* tabPrev = nullptr;
    Widget* tabNext = nullptr;
};

// Button and count of a click code: 1 left, 2 left double, -1 right, -2 right
// double, 3 middle.
struct ClickButton {
    int button;
    int clickCount;
};
ClickButton ButtonOfClickCode(int clickCode);
// The held-button bit of a click code: 1 left, 2 right, 4 middle.
int ButtonBitOfClickCode(int clickCode);

} // namespace Kit
