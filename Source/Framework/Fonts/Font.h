#pragma once
#include "Framework/Graphics/Color.h"
#include "Framework/Util/Rect.h"

#include <climits>
#include <memory>
#include <string>

namespace Kit {

class Graphics;

// A font as the drawing context and the text output see it: four metrics and the
// measuring and drawing operations. Image fonts and system fonts implement it.
class Font {
public:
    Font() = default;
    virtual ~Font() = default;

    virtual int GetAscent() const { return ascent; }
    virtual int GetAscentPadding() const { return ascentPadding; }
    virtual int GetDescent() const { return Clamped((long long)height - ascent); }
    virtual int GetHeight() const { return height; }
    virtual int GetLineSpacingOffset() const { return lineSpacingOffset; }
    virtual int GetLineSpacing() const { return Clamped((long long)height + lineSpacingOffset); }

    virtual int StringWidth(const std::wstring& text);
    virtual int CharWidth(wchar_t c);
    // The previous character is ignored: measuring through here never kerns.
    virtual int CharWidthKern(wchar_t c, wchar_t previous);
    // x is the left edge, y the baseline.
    virtual void DrawString(Graphics& g, int x, int y, const std::wstring& text, const Color& color,
                            const Rect& clip);
    virtual std::unique_ptr<Font> Duplicate() const = 0;

    int ascent = 0;            // top of a line to the baseline
    int ascentPadding = 0;     // taken off the ascent for the first baseline of wrapped text
    int height = 0;            // line height of the glyphs
    int lineSpacingOffset = 0; // added to the height to give the line spacing

protected:
    // Metrics come from data files; sums of extreme values stay within int.
    static int Clamped(long long value) {
        return static_cast<int>(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
    }

    Font(const Font&) = default;
    Font& operator=(const Font&) = default;
};

} // namespace Kit
