#pragma once
#include "Framework/Widgets/Widget.h"

#include <functional>

namespace Play {

// A coloured box that lights up under the mouse, darkens while pressed and can be
// dragged around when movable.
class ColorBox : public Kit::Widget {
public:
    ColorBox(const Kit::Color& color, bool movable);

    void Draw(Kit::Graphics* g) override;
    void MouseEnter() override { MarkDirty(); }
    void MouseLeave() override { MarkDirty(); }
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    std::function<void()> onClick;
    int clicks = 0;

private:
    Kit::Color color;
    bool movable;
    int grabX = 0;
    int grabY = 0;
};

// A flat background or veil; with alpha below 255 it shades what lies under it.
class Panel : public Kit::Widget {
public:
    explicit Panel(const Kit::Color& color);
    void Draw(Kit::Graphics* g) override;

private:
    Kit::Color color;
};

// A horizontal bar showing a level between 0 and 1.
class LevelBar : public Kit::Widget {
public:
    explicit LevelBar(const Kit::Color& color) : color(color) {}
    void SetLevel(double level);
    void Draw(Kit::Graphics* g) override;

private:
    Kit::Color color;
    double level = 0;
};

} // namespace Play
