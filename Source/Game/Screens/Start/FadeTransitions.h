#pragma once

#include "Framework/Graphics/Color.h"
#include "Game/Scene/Transitions/Transitions.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class Font;
class Image;

// One line of text on a logo.
struct LogoText {
    std::wstring text;
    std::wstring fontId = L"FONT_SYSTEM6";
    // Looked up when the logo is read: drawing holds the display's lock, and a
    // look-up then would wait for the resources' lock, which a loading thread
    // may hold while it waits for the display's.
    Font* font = nullptr;
    int x = 10;
    int y = 10; // the baseline
    Color color{100, 100, 100, 255};
    bool shadow = false;
    Color shadowColor{180, 180, 180, 255};
    // Shown only until the logo starts fading out ("Press Escape to skip").
    bool skipNote = false;
};

// Reads an image file for a logo; null when it cannot be read.
using LogoImageLoader = std::function<std::unique_ptr<Image>(const std::string& path)>;

// One logo of the start: full-window pictures and texts that fade in over the
// picture of the logo before, stay, and fade out, on a background colour of their
// own. Read from a "Logo" element:
//
//   <Logo back_color="r g b" back_color_fade="true">
//     <Image path="..." x="" y="" width="" height=""/>   one or more
//     <Text string="" x="" y="" font="" color="" shadow="true" shadow_color=""
//           is_skip_note="true"/>
//     <Fade in="ms" pause="ms" out="ms"/>               1.5 s, 3 s, 1.5 s without it
//     <Skipable/>                                       Escape cuts the hold short
//   </Logo>
//
// Escape (while skippable) moves the counter on to the end of the hold, so the
// fade-out starts at once; skipping the fade-in still tells the owner that the logo
// was shown.
class FadeTransitions : public TransitionImageFade {
public:
    // Ticks of 10 ms: the end of the fade-in, of the hold and of the fade-out.
    static constexpr int DefaultFadeInEnd = 150;
    static constexpr int DefaultPauseEnd = 450;
    static constexpr int DefaultFadeOutEnd = 600;

    explicit FadeTransitions(TransitionHost& host);

    // False when the element has no Image, an Image has no path, or an image file
    // cannot be read; true otherwise (also for no element).
    bool LoadStep(const TiXmlElement* element, const LogoImageLoader& loadImage);

    void KeyDown(int keyCode) override;
    void DrawBackground(Graphics* g) override;
    void Draw(Graphics* g) override;
    bool WantsFocus() const override { return true; }
    // The picture of the logo before goes once this one covers it.
    void DropSnapshot() { snapshot.reset(); }

    // "r g b" with any separators; false (colour unchanged) with fewer than three numbers.
    static bool ParseColor(const char* text, Color& color);

    bool HasBackColor() const { return hasBackColor; }
    const Color& GetBackColor() const { return backColor; }
    bool BackColorFades() const { return backColorFades; }
    bool IsSkipable() const { return skipable; }
    const std::vector<LogoText>& GetTexts() const { return texts; }
    // A skip note is drawn only before the hold ends.
    bool IsTextShown(const LogoText& text) const;

private:
    Color backColor{0, 0, 0, 255};
    bool hasBackColor = false;
    bool backColorFades = false;
    std::vector<LogoText> texts;
    bool skipable = true;
};

} // namespace Kit
