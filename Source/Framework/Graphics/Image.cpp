/*
 * Gives the base image its behaviour: most drawing operations do nothing, so a derived image
 * overrides those it supports. DrawRect and FillScanLines do have bodies, which break their shape
 * into calls of the virtual FillRect, so overriding that one is enough to make them draw. The cel
 * methods share the image size and the grid counts to work out source rectangles.
 */
#include "Framework/Graphics/Image.h"

namespace Kit {

Image TheBlankImage;

Image::Image() = default;

// The library base is default-constructed rather than copied, and the drawn flag starts false in
// the copy.
Image::Image(const Image& other) : ImageLib::Image() {
    width = other.width;
    height = other.height;
    CopyCelLayout(other);
}

Image::~Image() = default;

bool Image::PolyFill(const Point*, int, const Rect&, const Color&, int, int, int, bool) {
    return false;
}

void Image::FillRect(const Rect&, const Color&, int) {}

// The side strips leave out the corner rows, so that a translucent colour is not blended twice
// there. For Rect(10, 20, 4, 3) the rows y = 20 and y = 23 are 5 wide, and the sides cover y = 21
// to 22.
void Image::DrawRect(const Rect& r, const Color& color, int drawMode) {
    FillRect(Rect(r.x, r.y, r.width + 1, 1), color, drawMode);
    FillRect(Rect(r.x, r.y + r.height, r.width + 1, 1), color, drawMode);
    FillRect(Rect(r.x, r.y + 1, 1, r.height - 1), color, drawMode);
    FillRect(Rect(r.x + r.width, r.y + 1, 1, r.height - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) {}

bool Image::CopyPixelsOut(const Rect&, uint32_t*) {
    return false;
}

bool Image::CopyPixelsIn(const Rect&, const uint32_t*) {
    return false;
}
void Image::DrawLine(double, double, double, double, const Color&, int) {}
void Image::DrawLineAA(double, double, double, double, const Color&, int) {}

void Image::FillScanLines(const Span* spans, int count, const Color& color, int drawMode) {
    for (int i = 0; i < count; ++i)
        FillRect(Rect(spans[i].x, spans[i].y, spans[i].width, 1), color, drawMode);
}

void Image::FillScanLinesWithCoverage(const Span*, int, const Color&, int, const uint8_t*, int, int, int,
                                      int) {}
void Image::Blt(Image*, int, int, const Rect&, const Color&, int) {}
void Image::BltF(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}
void Image::BltRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int, double, float,
                       float) {}
void Image::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}
void Image::BltMatrix(Image*, float, float, const Matrix3&, const Rect&, const Color&, int, const Rect&,
                      bool) {}
void Image::BltTrianglesTex(Image*, const Triangle*, int, const Rect&, const Color&, int, float, float,
                            bool) {}
void Image::BltMirror(Image*, int, int, const Rect&, const Color&, int) {}
void Image::StretchBltMirror(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

int Image::GetCelWidth() const {
    // Whole division: 100 pixels in 3 columns give cels of 33, and the last pixel column belongs
    // to none.
    return celColumns != 0 ? width / celColumns : 0;
}

int Image::GetCelHeight() const {
    return celRows != 0 ? height / celRows : 0;
}

Rect Image::GetCelRect(int cel) const {
    int w = GetCelWidth();
    int h = GetCelHeight();
    // A zero column count becomes 1 to avoid dividing by zero. With 25 x 30 cels in 4 columns, cel
    // 6 is column 2, row 1: Rect(50, 30, 25, 30).
    int columns = celColumns != 0 ? celColumns : 1;
    return Rect(w * (cel % columns), h * (cel / columns), w, h);
}

Rect Image::GetCelRectAt(int column, int row) const {
    int w = GetCelWidth();
    int h = GetCelHeight();
    return Rect(column * w, row * h, w, h);
}

void Image::CopyCelLayout(const Image& other) {
    celRows = other.celRows;
    celColumns = other.celColumns;
    // The animation is duplicated, so each image owns its own.
    animation = other.animation ? std::make_unique<CelAnimation>(*other.animation) : nullptr;
}

int Image::GetAnimCel(int time) const {
    return animation ? animation->GetCel(time) : 0;
}

} // namespace Kit
