#pragma once

namespace Kit {

// An integer rectangle; the right edge x + width and the bottom edge y + height lie
// outside it. Negative sizes are stored as given.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    Rect() = default;
    Rect(int x, int y, int width, int height) : x(x), y(y), width(width), height(height) {}

    Rect& Assign(const Rect& other) { return *this = other; }
    Rect BoundingUnion(const Rect& other) const;
    // No pixel inside: a width or height of 0 or less.
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool ContainsPoint(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    // True only for a positive common area: rectangles that merely touch do not intersect.
    bool Intersects(const Rect& other) const {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
               other.y < y + height;
    }
    bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

struct Point {
    int x = 0;
    int y = 0;
    Point() = default;
    Point(int x, int y) : x(x), y(y) {}
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
};

// The (left, top, right, bottom) form window-system calls take.
struct WinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

WinRect RectToWinRect(const Rect& r);

// The common area. Rectangles that only touch give a zero-sized rectangle on the
// shared edge; disjoint ones give (0, 0, 0, 0).
Rect IntersectRects(const Rect& a, const Rect& b);

} // namespace Kit
