#pragma once

namespace Kit {

// A line segment with a margin, turned into a clickable quadrilateral: two
// triangles with integer corners. The clothes stacks build one along their rail,
// move it with the stack by an offset and ask it on every click.
class HitQuad {
public:
    struct Corner {
        int x = 0;
        int y = 0;
        bool operator==(const Corner& o) const { return x == o.x && y == o.y; }
    };
    // Points on an edge, or on the line of an edge, count as inside.
    struct Triangle {
        Corner a, b, c;
        bool Contains(int x, int y) const;
    };

    // Every value zero, no corners, no offset: nothing is inside.
    void Clear();
    // Stores the segment; the corners and the offset stay as they were.
    void Init(float originX, float originY, float directionX, float directionY, float length, float margin);
    // The two triangles from the stored segment; the direction is made unit length.
    // A zero direction changes nothing (a quad that never had one stays invalid).
    // Returns the first triangle.
    const Triangle& ComputeCorners();
    // Subtracted from a tested point.
    void SetOffset(int x, int y) {
        offsetX = x;
        offsetY = y;
    }
    bool Contains(int x, int y) const;

    bool IsValid() const { return valid; }
    const Triangle& First() const { return first; }
    const Triangle& Second() const { return second; }
    float DirectionX() const { return directionX; }
    float DirectionY() const { return directionY; }

private:
    float originX = 0, originY = 0;
    float directionX = 0, directionY = 0;
    float length = 0;
    float margin = 0;
    Triangle first;
    Triangle second;
    bool valid = false;
    int offsetX = 0, offsetY = 0;
};

} // namespace Kit
