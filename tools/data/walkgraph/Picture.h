#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kit {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// A small RGB drawing surface for looking at geometry: anti-aliased thick lines,
// discs, squares and digits, saved as PNG.
class Picture {
public:
    Picture(int width, int height, Rgb background);

    int Width() const { return width; }
    int Height() const { return height; }

    void Line(float x1, float y1, float x2, float y2, Rgb colour, float thickness = 1.0f);
    void Disc(float cx, float cy, float radius, Rgb colour);
    void Square(int x, int y, int size, Rgb colour);
    // A number in a 3 x 5 pixel font, each font pixel `scale` pixels wide.
    void Number(int x, int y, int value, Rgb colour, int scale = 2);

    // False (and the reason in error) when the file cannot be written.
    bool SavePng(const std::string& path, std::string& error) const;

private:
    void Blend(int x, int y, Rgb colour, float coverage);

    int width;
    int height;
    std::vector<std::uint8_t> pixels; // rows of r, g, b
};

} // namespace Kit
