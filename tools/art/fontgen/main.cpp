// Draws the sample bitmap fonts from DejaVu Sans through the platform's system
// font service:
//   SampleFont.txt + SampleFace.png + SampleShadow.png: a layered font descriptor,
//       a white face over a soft shadow, DejaVu Sans Bold at 24 pixels (18 points);
//   StripFont.png + StripFontMetrics.txt: an image strip of lower-case letters,
//       digits and punctuation in gold, with its metrics file (capitals are drawn
//       with the lower-case glyphs).
// Usage: kit_fontgen [output folder]   (default Data/Fonts)
#include "Platform/SystemFont.h"
#include "common/PngWriter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int LayeredPixels = 24;
// Only written into the descriptor, while the drawing goes by LayeredPixels, so the two have to
// change together: at 96 dots an inch, 24 * 72 / 96 = 18.
constexpr int LayeredPoints = 18;
// The blur spreads ink one pixel past the glyph and drops what falls outside the cell, so this has
// to exceed the overhang by at least one.
constexpr int Pad = 3; // room around each glyph for overhang and shadow
constexpr int SheetWidth = 512;
constexpr int StripPixels = 16;

// The corner (x, y) is a place on the sheet. The width takes in Pad on both sides and the advance
// does not: width = advance + 2 * Pad.
struct Cell {
    int code;
    int x, y, width, height;
    int advance;
};

// The coverage of one character in a cell of its own, pen at (Pad, Pad + ascent).
std::vector<uint8_t> RenderCell(Platform::SystemFont& font, wchar_t c, int width, int height) {
    std::vector<uint8_t> mask(size_t(width) * height, 0);
    font.RenderText(std::wstring(1, c), Pad, Pad + font.GetAscent(), mask.data(), width, height, width);
    return mask;
}

// A 3 x 3 box blur of a mask, strengthened so that the shadow stays dark.
std::vector<uint8_t> SoftShadow(const std::vector<uint8_t>& mask, int width, int height) {
    // A buffer apart from the mask, since each pixel reads neighbours that must still hold their
    // unblurred values.
    std::vector<uint8_t> out(mask.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    // Neighbours outside the cell count as empty, yet the divisor stays 9, so ink
                    // fades towards the cell's edge.
                    if (sx >= 0 && sy >= 0 && sx < width && sy < height)
                        sum += mask[size_t(sy) * width + sx];
                }
            // Twice the average of the nine. A lone full pixel gives 255 * 2 / 9 = 56, three give
            // 170, and five would give 283, which the cast would wrap to 27 without the limit.
            out[size_t(y) * width + x] = uint8_t(std::min(255, sum * 2 / 9));
        }
    return out;
}

// A character as a descriptor string.
std::string Quoted(int code) {
    // An apostrophe would end a single-quoted string, so it alone goes between double quotes.
    if (code == '\'')
        return "\"'\"";
    if (code == '\\')
        return "'\\\\'";
    return "'" + std::string(1, char(code)) + "'";
}

bool WriteText(const std::string& path, const std::string& text) {
    // Binary mode keeps each newline a single byte on every platform. The folder has to exist: a
    // failed open leaves the stream failed, and the result is then false.
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

// Joins items into lines of at most 100 characters, indented.
std::string Wrapped(const std::vector<std::string>& items) {
    std::string text = "(";
    size_t lineLength = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        // The separator belongs to the item, so the length test counts it too; the last item
        // closes the bracket instead.
        std::string item = items[i] + (i + 1 < items.size() ? ", " : ")");
        if (lineLength + item.size() > 100) {
            text.pop_back(); // the blank after the comma
            text += "\n    ";
            lineLength = 4;
        }
        text += item;
        lineLength += item.size();
    }
    // With no items the loop never adds the closing bracket, so the empty list is spelled out.
    return items.empty() ? "()" : text;
}

// Works in two passes: the first measures and places the cells, which settles the sheet's height,
// and the second draws into them.
bool MakeLayeredFont(const std::string& folder) {
    auto font = Platform::SystemFont::Open("DejaVu Sans", LayeredPixels, true, false, false);
    if (!font)
        return false;
    const int cellHeight = font->GetHeight() + 2 * Pad;
    std::vector<Cell> cells;
    int x = 0, y = 0;
    for (int code = 32; code <= 126; ++code) {
        const int advance = font->MeasureText(std::wstring(1, wchar_t(code)));
        const int width = advance + 2 * Pad;
        // A cell is never split between rows. At x = 500 a cell 20 wide would end at 520, past
        // 512, so it starts the next row; one ending exactly at 512 stays.
        if (x + width > SheetWidth) {
            x = 0;
            y += cellHeight;
        }
        cells.push_back({code, x, y, width, cellHeight, advance});
        x += width;
    }
    // y is the top of the last row, which still needs its own height.
    const int sheetHeight = y + cellHeight;
    std::vector<uint32_t> face(size_t(SheetWidth) * sheetHeight, 0);
    std::vector<uint32_t> shadow(face.size(), 0);
    for (const Cell& cell : cells) {
        const std::vector<uint8_t> mask = RenderCell(*font, wchar_t(cell.code), cell.width, cell.height);
        const std::vector<uint8_t> soft = SoftShadow(mask, cell.width, cell.height);
        for (int row = 0; row < cell.height; ++row)
            for (int column = 0; column < cell.width; ++column) {
                const size_t source = size_t(row) * cell.width + column;
                const size_t target = size_t(cell.y + row) * SheetWidth + cell.x + column;
                // Coverage goes into the alpha byte and the colour stays white even where alpha is
                // 0: a mask value of 128 gives 0x80FFFFFF.
                face[target] = uint32_t(mask[source]) << 24 | 0xFFFFFF;
                // White as well; the dark colour comes from the descriptor's LayerSetColorMult.
                shadow[target] = uint32_t(soft[source]) << 24 | 0xFFFFFF;
            }
    }

    // Parallel lists: the descriptor pairs them by position, so each cell must add exactly one
    // entry to all four.
    std::vector<std::string> chars, rects, widths, offsets;
    for (const Cell& cell : cells) {
        chars.push_back(Quoted(cell.code));
        rects.push_back("(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ", " +
                        std::to_string(cell.width) + ", " + std::to_string(cell.height) + ")");
        // The advance, not the cell's width, or the padding would push the letters apart.
        widths.push_back(std::to_string(cell.advance));
        // Undoes the padding RenderCell puts before the pen, so the glyph lands where the text's
        // pen stands.
        offsets.push_back("(" + std::to_string(-Pad) + ", " + std::to_string(-Pad) + ")");
    }
    std::ostringstream d;
    // Lists are defined before the layer commands that name them, and Shadow is made from Face
    // once Face is fully set. Both sheets share one cell layout, so one image map serves both. The
    // kerning values are fixed, not measured, and match the pairs by position: 'To', the ninth,
    // gets -3. Another pixel size needs them looked at again.
    d << "# Sample layered font: DejaVu Sans Bold at " << LayeredPixels << " pixels (" << LayeredPoints
      << " points),\n# a white face over a soft shadow. Made by tools/art/fontgen; regenerate, do not "
         "edit.\n\n"
      << "SetDefaultPointSize " << LayeredPoints << ";\n\n"
      << "Define Chars " << Wrapped(chars) << ";\n\n"
      << "Define Cells " << Wrapped(rects) << ";\n\n"
      << "Define Widths " << Wrapped(widths) << ";\n\n"
      << "Define Offsets " << Wrapped(offsets) << ";\n\n"
      << "CreateLayer Face;\n"
      << "LayerSetImage Face 'SampleFace.png';\n"
      << "LayerSetPointSize Face " << LayeredPoints << ";\n"
      << "LayerSetCharOffsets Face Chars Offsets;\n"
      << "LayerSetImageMap Face Chars Cells;\n"
      << "LayerSetCharWidths Face Chars Widths;\n"
      << "LayerSetAscent Face " << font->GetAscent() << ";\n"
      << "LayerSetHeight Face " << font->GetHeight() << ";\n"
      << "LayerSetKerningPairs Face ('AV', 'VA', 'AW', 'WA', 'AY', 'YA', 'AT', 'TA', 'To', 'Te', 'Ta', 'LT', "
         "'Yo', 'Wa', 'P.', 'F.', 'r.', 'y.')\n"
      << "    (-2, -2, -1, -1, -2, -2, -2, -2, -3, -2, -2, -2, -2, -1, -3, -2, -1, -1);\n\n"
      << "# The shadow: the same glyphs, darker, two pixels down and right, drawn first.\n"
      << "CreateLayerFrom Shadow Face;\n"
      << "LayerSetImage Shadow 'SampleShadow.png';\n"
      << "LayerSetColorMult Shadow (0, 0, 0, 0.7);\n"
      << "LayerSetOffset Shadow (2, 2);\n"
      << "LayerSetBaseOrder Shadow -1;\n";
    // Stops at the first failure; files already written stay in the folder.
    return Kit::Tools::WritePng(folder + "/SampleFace.png", face.data(), SheetWidth, sheetHeight,
                                SheetWidth) &&
           Kit::Tools::WritePng(folder + "/SampleShadow.png", shadow.data(), SheetWidth, sheetHeight,
                                SheetWidth) &&
           WriteText(folder + "/SampleFont.txt", d.str());
}

bool MakeStripFont(const std::string& folder) {
    auto font = Platform::SystemFont::Open("DejaVu Sans", StripPixels, false, false, false);
    if (!font)
        return false;
    std::string characters;
    for (char c = 'a'; c <= 'z'; ++c)
        characters += c;
    // This order is both the order of glyphs along the strip and that of the lines in the metrics
    // file.
    characters += "0123456789.,:;!?'\"-+()&";
    const int height = font->GetHeight();
    std::vector<int> advances;
    int total = 0;
    for (char c : characters) {
        advances.push_back(font->MeasureText(std::wstring(1, wchar_t(c))));
        total += advances.back();
    }
    // One row with no padding, exactly as wide as the summed advances.
    std::vector<uint8_t> mask(size_t(total) * height, 0);
    font->RenderText(std::wstring(characters.begin(), characters.end()), 0, font->GetAscent(), mask.data(),
                     total, height, total);
    // Gold, lighter at the top.
    std::vector<uint32_t> strip(mask.size());
    for (int row = 0; row < height; ++row) {
        // For a height of 20, green and blue go from 236 and 140 in row 0 to 181 and 80 in row 10.
        // As row stays below height, neither can go negative and spill into the other channels
        // when packed.
        const int red = 255, green = 236 - row * 110 / height, blue = 140 - row * 120 / height;
        for (int column = 0; column < total; ++column) {
            const size_t i = size_t(row) * total + column;
            strip[i] = uint32_t(mask[i]) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue);
        }
    }
    std::ostringstream metrics;
    // The blank has no place in the strip, so its width goes on the first line, along with the
    // ascent.
    metrics << font->MeasureText(L" ") << " " << font->GetAscent() << "\n";
    for (size_t i = 0; i < characters.size(); ++i)
        metrics << characters[i] << " " << advances[i] << "\n";
    return Kit::Tools::WritePng(folder + "/StripFont.png", strip.data(), total, height, total) &&
           WriteText(folder + "/StripFontMetrics.txt", metrics.str());
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Fonts";
    // The strip font is not tried once the layered one has failed. A font that cannot be opened
    // ends here too, with the same message.
    if (!MakeLayeredFont(folder) || !MakeStripFont(folder)) {
        std::fprintf(stderr, "kit_fontgen: could not write the fonts into %s\n", folder.c_str());
        return 1;
    }
    std::printf(
        "wrote SampleFont.txt, SampleFace.png, SampleShadow.png, StripFont.png, StripFontMetrics.txt to %s\n",
        folder.c_str());
    return 0;
}
