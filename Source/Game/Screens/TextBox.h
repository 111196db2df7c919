#pragma once

#include "Framework/Graphics/Color.h"
#include "Game/Scene/ActionTimer.h"
#include "Game/Scene/ImageObject.h"

#include <string>

namespace Kit {

class Font;

// A scene object that shows a word-wrapped text in a box, filled with its colour
// or over a background animation, and can run a command after a delay. Screens
// make them from the "TextHint" elements of sceneimages.xml; they are invisible
// (alpha 0) until "show_hint" fades them in. The text is drawn once into a picture
// of the box (Bake) and that picture is shown.
class ImageObjectTextBox : public ImageObject {
public:
    ImageObjectTextBox();
    // A box for a text made in code: the font (or "FONT_DEFAULT"), the size (below
    // 1: the text's width + margin, the font's height + margin); laid out.
    ImageObjectTextBox(const std::wstring& text, Font* font, int width, int height);
    ~ImageObjectTextBox() override;

    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    void Draw(Graphics* g) override;
    void Update() override;
    // Reads a "TextHint" or "TextHintAni" element; false for any other element,
    // one without "id" and one without "text".
    bool LoadSubclassXml(const TiXmlElement* element) override;
    // The colour is also the fill colour.
    void SetColor(const Color& value) override;
    void SetRGB(int r, int g, int b) override;
    void SetRGBA(int r, int g, int b, int a) override;

    void SetFont(Font* value) { font = value; }
    Font* GetFont() const { return font; }
    // Without the alignment tags; no new layout.
    void SetText(const std::wstring& value);
    const std::wstring& GetText() const { return text; }
    void SetTextColor(const Color& value) { textColor = value; }
    const Color& GetTextColor() const { return textColor; }
    // Alpha 0: no shadow.
    void SetShadowColor(const Color& value) { shadowColor = value; }
    // A frame of that many pixels inside the filled box; 0: none.
    void SetOutline(const Color& color, int thickness) {
        outlineColor = color;
        outlineThickness = thickness;
    }
    const Color& GetFillColor() const { return fillColor; }
    void SetMargins(int x, int y) {
        marginX = x;
        marginY = y;
    }
    void SetCentered(bool on) { centered = on; }
    bool IsCentered() const { return centered; }
    int GetTextHeight() const { return textHeight; }
    // Draws the box into a picture of its size, shown from then on.
    virtual void Bake();
    const SharedImageRef& GetBakedImage() const { return baked; }
    // When narrower than high: about as wide as it was high, then as high as the
    // text needs.
    void WidenToFit();
    virtual void DrawText(Graphics* g);
    virtual void LayoutText();

    // The timed command: run when the timer finishes; again and again with loop.
    void RunTimedCommand();
    void StopTimedCommand();
    void RestartTimedCommand();
    const std::wstring& GetTimedCommand() const { return timedCommand; }
    const ActionTimer& GetTimedCommandTimer() const { return timedCommandTimer; }

protected:
    // The wrapped height of the text in a width, with the box's font.
    int MeasureText(int wrapWidth) const;
    // The text at the box's place (or into `box` when its size is positive).
    void WriteText(Graphics* g, int x, int y, int boxWidth, int boxHeight);

    SharedImageRef backgroundImage;
    Font* font = nullptr;
    std::wstring text;
    std::wstring frameSequence;
    int textFps = 12;
    Color textColor{0, 0, 0, 255};
    Color shadowColor{0, 0, 0, 255};
    Color fillColor{0, 0, 0, 255};
    Color outlineColor{0, 0, 0, 255};
    int outlineThickness = 0;
    int marginX = 2;
    int marginY = 2;
    bool centered = false;
    int baselineOffset = 0;
    int width = 0;
    int height = 0;
    int textHeight = 0;
    ActionTimer timedCommandTimer;
    std::wstring timedCommand;
    bool timedCommandLoop = false;
    SharedImageRef baked;

private:
    void InitCommon();
};

// A text box over a background animation that shows its text only while the
// animation is on frames start to end (drawn live, never baked), and hides
// itself when the animation ends.
class ImageObjectAnimatedTextBox : public ImageObjectTextBox {
public:
    ImageObjectAnimatedTextBox();

    void Update() override;
    // The text box's reading, then "text_rect", "frame_idx_start", "frame_idx_end".
    bool LoadExtraFromXml(const TiXmlElement* element) override;
    void Bake() override;
    void DrawText(Graphics* g) override;
    void Draw(Graphics* g) override;
    // Shown at once and played / stopped and hidden at once.
    void StartFadeIn() override;
    void StartFadeOut() override;

    int GetFrameStart() const { return frameIdxStart; }
    int GetFrameEnd() const { return frameIdxEnd; }
    const Rect& GetTextRect() const { return textRect; }

private:
    int frameIdxStart = 0;
    int frameIdxEnd = 0;
    Rect textRect;
};

// Removes every "^Align:Center^", "^Align:Left^" and "^Align:Right^" from the text,
// keeping every other character as it is.
std::wstring StripAlignTags(const std::wstring& text);

} // namespace Kit
