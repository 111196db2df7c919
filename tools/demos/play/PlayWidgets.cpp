#include "PlayWidgets.h"

#include "Framework/Graphics/Graphics.h"

#include <algorithm>

namespace Play {
namespace {

Kit::Color Scaled(const Kit::Color& c, int percent) {
    auto channel = [percent](int v) { return std::min(255, v * percent / 100); };
    return Kit::Color(channel(c.red), channel(c.green), channel(c.blue), c.alpha);
}

} // namespace

ColorBox::ColorBox(const Kit::Color& color, bool movable) : color(color), movable(movable) {
    doFinger = true;
}

void ColorBox::Draw(Kit::Graphics* g) {
    Kit::Color fill = isDown ? Scaled(color, 60) : isOver ? Scaled(color, 140) : color;
    g->SetColor(fill);
    g->FillRect(0, 0, width, height);
    g->SetColor(isOver ? Kit::Color(255, 255, 255) : Kit::Color(30, 30, 30));
    g->DrawRect(0, 0, width - 1, height - 1);
    g->DrawRect(1, 1, width - 3, height - 3);
    // One small square per click, so presses can be seen without text.
    g->SetColor(Kit::Color(255, 255, 255));
    for (int i = 0; i < std::min(clicks, 12); ++i)
        g->FillRect(8 + i * 10, height - 14, 6, 6);
}

void ColorBox::MouseDown(int x, int y, int, int) {
    grabX = x;
    grabY = y;
    // A box picked up to be moved goes on top of the others.
    if (movable && parent)
        parent->BringToFront(this);
    MarkDirty();
}

void ColorBox::MouseUp(int, int, int button, int) {
    MarkDirty();
    // Released over the box: a click. (Release positions are relative to the box's
    // own x and y only, so the hover state is the reliable test for nested boxes.)
    if (button == 0 && isOver) {
        ++clicks;
        if (onClick)
            onClick();
    }
}

void ColorBox::MouseDrag(int x, int y) {
    if (movable)
        Move(this->x + x - grabX, this->y + y - grabY);
}

Panel::Panel(const Kit::Color& color) : color(color) {
    hasAlpha = color.alpha < 255;
    mouseVisible = true;
}

void Panel::Draw(Kit::Graphics* g) {
    g->SetColor(color);
    g->FillRect(0, 0, width, height);
}

void LevelBar::SetLevel(double newLevel) {
    newLevel = std::clamp(newLevel, 0.0, 1.0);
    if (newLevel != level) {
        level = newLevel;
        MarkDirty();
    }
}

void LevelBar::Draw(Kit::Graphics* g) {
    g->SetColor(Kit::Color(20, 20, 20));
    g->FillRect(0, 0, width, height);
    g->SetColor(color);
    g->FillRect(2, 2, static_cast<int>((width - 4) * level), height - 4);
}

} // namespace Play
