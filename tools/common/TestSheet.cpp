/*
 * Draws a sheet of labelled cells for comparing drawing routines, and makes the sample pictures
 * and the disc to fill them with. Column labels and rows work out a column's place from the same
 * layout, so both need the same `left` and layout to line up. The pictures are built as 32-bit
 * pixels with alpha in the top byte.
 */
#include "common/TestSheet.h"

#include "common/SheetFont.h"

#include <algorithm>
#include <cmath>

namespace Kit::Tools {

namespace {

const Color LabelColor(230, 230, 230);

} // namespace

void DrawColumnLabels(Graphics& g, int left, const SheetLayout& layout,
                      const std::vector<SheetColumn>& columns) {
    g.SetColor(LabelColor);
    g.SetDrawMode(DrawMode::Normal);
    for (size_t c = 0; c < columns.size(); ++c)
        DrawLabel(g, left + layout.labelWidth + static_cast<int>(c) * layout.cellSize + 4, 8,
                  columns[c].label);
}

void DrawSheetRow(Graphics& g, int left, int top, const SheetLayout& layout, const std::string& name,
                  const std::vector<SheetColumn>& columns, const std::function<void(Graphics&)>& draw) {
    g.SetColor(LabelColor);
    g.SetDrawMode(DrawMode::Normal);
    DrawLabel(g, left + layout.labelIndent, top + layout.cellSize / 2 - 5, name);
    for (size_t c = 0; c < columns.size(); ++c) {
        // A fresh copy for each cell keeps its translation, clip, mode and colour, and whatever
        // `draw` changes, out of the next cell.
        Graphics cell(g);
        cell.Translate(left + layout.labelWidth + static_cast<int>(c) * layout.cellSize, top);
        cell.ClipRect(0, 0, layout.cellSize - 4, layout.cellSize - 4);
        cell.SetDrawMode(columns[c].mode);
        cell.SetColor(columns[c].color);
        cell.SetColorizeImages(true);
        draw(cell);
    }
}

// The size must be at least 2, since size - 1 is a divisor here.
void MakeSheetSprite(MemoryImage& sprite, int size, bool soft, float holeRadius) {
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
    float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x - c, y - c) / c;
            int a = 255;
            // Opaque up to three quarters of the radius, then falling to 0 at the rim: a distance
            // of 0.875 gives 0.125 * 4 * 255, cut to 127.
            if (soft)
                a = d > 1 ? 0 : d > 0.75f ? static_cast<int>((1 - d) * 4 * 255) : 255;
            // A sprite neither soft nor with a hole skips both alpha steps and stays an opaque
            // square.
            if (holeRadius > 0 && (d > 1 || d < holeRadius))
                a = 0;
            int r = 255 * x / (size - 1);
            int g = 255 * y / (size - 1);
            int b = 255 - r / 2;
            // Alpha is made unsigned before the shift, because 255 << 24 does not fit a signed
            // int.
            pixels[y * size + x] = static_cast<uint32_t>(a) << 24 | r << 16 | g << 8 | b;
        }
    sprite.SetBits(pixels.data(), size, size, true);
}

void MakeSheetFrame(MemoryImage& frame, uint32_t inside) {
    std::vector<uint32_t> pixels(9 * 9, inside);
    for (int i = 0; i < 9; ++i) {
        pixels[i] = pixels[8 * 9 + i] = pixels[i * 9] = pixels[i * 9 + 8] = 0xFFFFD040;
        pixels[9 + i] = pixels[7 * 9 + i] = 0xFFB08020;
    }
    frame.SetBits(pixels.data(), 9, 9, true);
}

void DrawCoverageDisc(Graphics& g, int size) {
    std::vector<uint8_t> coverage(static_cast<size_t>(size) * static_cast<size_t>(size));
    std::vector<Span> spans;
    // The fill goes straight to the destination image, which knows nothing of the cell's
    // translation, so it is added by hand.
    const int left = static_cast<int>(g.translateX) + 8;
    const int top = static_cast<int>(g.translateY) + 8;
    const float centre = (size - 1) / 2.0f;
    const float radius = static_cast<float>(size / 2);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x - centre, y - centre);
            // The clamp gives an edge one pixel wide, and x scales it from left to right. For size
            // 33 the centre pixel gets 255 * 16 / 32, cut to 127.
            coverage[y * size + x] =
                static_cast<uint8_t>(std::clamp(radius - d, 0.0f, 1.0f) * 255 * x / (size - 1));
        }
        // Spans run the full width; the zero coverage outside the disc is what shapes it.
        spans.push_back(Span{top + y, left, size});
    }
    g.destination->FillScanLinesWithCoverage(spans.data(), static_cast<int>(spans.size()), g.GetColor(),
                                             g.GetDrawMode(), coverage.data(), left, top, size, size);
}

} // namespace Kit::Tools
