#pragma once

#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Color.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What a TextTestFont was asked to draw.
struct DrawnText {
    std::wstring text;
    int x;
    int y;
    uint32_t color;
    int fontWidth; // the drawing font's character width, to tell fonts apart
};

// A font of fixed metrics that writes down what it draws: every character is
// `charWidth` pixels wide (control characters 0) unless given a width of its own,
// pairs of characters may kern, and each StringWidth call counts the characters it
// measured. Copies share the log.
class TextTestFont : public Kit::Font {
public:
    explicit TextTestFont(int charWidth = 6, int lineHeight = 10, int baseline = 8)
        : charWidth(charWidth), log(std::make_shared<std::vector<DrawnText>>()) {
        ascent = baseline;
        height = lineHeight;
    }

    int StringWidth(const std::wstring& text) override {
        measuredChars += static_cast<long long>(text.size());
        int width = 0;
        wchar_t previous = 0;
        for (wchar_t c : text) {
            width += Width(c);
            auto kern = kerning.find({previous, c});
            if (kern != kerning.end())
                width += kern->second;
            previous = c;
        }
        return width;
    }
    void DrawString(Kit::Graphics&, int x, int y, const std::wstring& text, const Kit::Color& color,
                    const Kit::Rect&) override {
        log->push_back({text, x, y, color.ToInt(), charWidth});
    }
    std::unique_ptr<Kit::Font> Duplicate() const override { return std::make_unique<TextTestFont>(*this); }

    std::vector<DrawnText>& Drawn() { return *log; }

    int charWidth;
    std::map<wchar_t, int> widths;                      // characters of another width
    std::map<std::pair<wchar_t, wchar_t>, int> kerning; // added between the pair
    long long measuredChars = 0;
    std::shared_ptr<std::vector<DrawnText>> log;

private:
    int Width(wchar_t c) const {
        auto own = widths.find(c);
        if (own != widths.end())
            return own->second;
        return c < 32 ? 0 : charWidth;
    }
};
