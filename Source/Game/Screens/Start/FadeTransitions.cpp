/*
 * Reads one logo from XML and draws it at the fade's current alpha. LoadStep hands the pictures
 * and the three end ticks to the base class, which keeps the tick count, and keeps the texts and
 * the background colour here. On drawing, the captured picture comes first, then the background
 * fill, then the base class's drawing, then the texts. KeyDown works on the same tick count, so a
 * skip changes what the next drawing shows and which notes are still visible.
 */
#include "Game/Screens/Start/FadeTransitions.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/Image.h"
#include "Framework/Util/StringUtil.h"
#include "Platform/WindowMessages.h"
#include "libCore/Conversions.h"
#include "libCore/FontManager.h"
#include <tinyxml.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace Kit {

namespace {

// An int attribute; false (value untouched) when absent or not a number.
bool ReadInt(const TiXmlElement* element, const char* name, int& value) {
    const char* text = element->Attribute(name);
    if (!text)
        return false;
    int read = 0;
    if (!TryStringToInt(text, read))
        return false;
    value = read;
    return true;
}

// A position read as a pair when x is there (y 0 when it is not); otherwise the
// position stays.
void ReadPosition(const TiXmlElement* element, int& x, int& y) {
    // A y without an x is ignored. An x that is there but is not a number still moves the
    // position, to 0.
    if (!element->Attribute("x"))
        return;
    int readX = 0;
    int readY = 0;
    ReadInt(element, "x", readX);
    ReadInt(element, "y", readY);
    x = readX;
    y = readY;
}

// Only lower-case "true" counts here, and a missing attribute is false; back_color_fade is read
// without regard to case instead.
bool IsExactlyTrue(const char* text) {
    return text && std::strcmp(text, "true") == 0;
}

} // namespace

FadeTransitions::FadeTransitions(TransitionHost& host) : TransitionImageFade(host) {
    SetTicks(DefaultFadeInEnd, DefaultPauseEnd, DefaultFadeOutEnd);
}

// Everything but a digit is a separator, a minus sign too, and text after the third number is not
// read. "300, -20 7" gives 255, 20, 7.
bool FadeTransitions::ParseColor(const char* text, Color& color) {
    if (!text)
        return false;
    int numbers[3] = {0, 0, 0};
    int count = 0;
    const char* p = text;
    while (*p && count < 3) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) {
            ++p;
            continue;
        }
        long value = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            // The check stops the number from overflowing where long has 32 bits: the largest
            // value let through, 214748363, becomes at most 2147483639. Further digits are passed
            // over, and the result is cut to 255 below anyway.
            if (value < INT_MAX / 10)
                value = value * 10 + (*p - '0');
            ++p;
        }
        numbers[count++] = static_cast<int>(value > 255 ? 255 : value);
    }
    if (count < 3)
        return false;
    color = Color(numbers[0], numbers[1], numbers[2], 255);
    return true;
}

bool FadeTransitions::LoadStep(const TiXmlElement* element, const LogoImageLoader& loadImage) {
    if (!element)
        return true;
    // Without a readable colour the fade attribute is not looked at either, and DrawBackground
    // then fills nothing.
    if (ParseColor(element->Attribute("back_color"), backColor)) {
        hasBackColor = true;
        const char* fades = element->Attribute("back_color_fade");
        backColorFades = fades && LowerCaseCopy(fades) == "true";
    }

    const TiXmlElement* image = element->FirstChildElement("Image");
    if (!image)
        return false;
    for (; image; image = image->NextSiblingElement("Image")) {
        const char* path = image->Attribute("path");
        if (!path)
            return false;
        // A failure here leaves the pictures of earlier Image elements in place, so the caller
        // must drop the whole logo, as LogoSequence::LoadLogoList does.
        std::unique_ptr<Image> picture = loadImage ? loadImage(path) : nullptr;
        if (!picture)
            return false;
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        ReadPosition(image, x, y);
        ReadInt(image, "width", w);
        ReadInt(image, "height", h);
        // A size counts only as a pair: width="200" without a height is passed on as 0 by 0.
        if (w < 1 || h < 1)
            w = h = 0;
        AddImage(std::move(picture), x, y, w, h);
    }

    for (const TiXmlElement* line = element->FirstChildElement("Text"); line;
         line = line->NextSiblingElement("Text")) {
        LogoText text;
        if (const char* string = line->Attribute("string"))
            text.text = Utf8ToWide(string);
        ReadPosition(line, text.x, text.y);
        if (const char* font = line->Attribute("font"))
            text.fontId = WidenString(font);
        ParseColor(line->Attribute("color"), text.color);
        ParseColor(line->Attribute("shadow_color"), text.shadowColor);
        text.shadow = IsExactlyTrue(line->Attribute("shadow"));
        text.skipNote = IsExactlyTrue(line->Attribute("is_skip_note"));
        text.font = GetFontById(text.fontId);
        texts.push_back(std::move(text));
    }

    // Each end counts on from the one before; one not given keeps its default.
    int fadeInEnd = GetFadeInTicks();
    int pauseEnd = GetHoldEndTick();
    int fadeOutEnd = GetEndTick();
    // The file gives lengths in milliseconds, the counter needs end ticks of 10 ms. With in="1000"
    // pause="2000" out="500" the ends are 100, 300 and 350. With in="1000" alone they are 100, 450
    // and 600, so the hold grows longer while the whole stays the same length.
    if (const TiXmlElement* fade = element->FirstChildElement("Fade")) {
        int milliseconds = 0;
        if (ReadInt(fade, "in", milliseconds))
            fadeInEnd = milliseconds / 10;
        if (ReadInt(fade, "pause", milliseconds))
            pauseEnd = fadeInEnd + milliseconds / 10;
        if (ReadInt(fade, "out", milliseconds))
            fadeOutEnd = pauseEnd + milliseconds / 10;
    }
    SetTicks(fadeInEnd, pauseEnd, fadeOutEnd);
    // The member starts out true, but a logo read from an element can be skipped only if that
    // element has the Skipable child.
    skipable = element->FirstChildElement("Skipable") != nullptr;
    return true;
}

// Escape works only before the hold ends; from then on the fade-out is already running, and
// setting the tick would turn it back to its start.
void FadeTransitions::KeyDown(int keyCode) {
    if (keyCode != Platform::VK_ESCAPE || !skipable || !IsActive())
        return;
    const int tick = GetTick();
    if (tick >= GetHoldEndTick())
        return;
    // This must be worked out before SetTick moves the counter. A skip during the hold tells the
    // owner nothing, since the end of the fade-in has already done so.
    const bool fadeInSkipped = tick < GetFadeInTicks();
    SetTick(GetHoldEndTick());
    MarkDirty();
    // The owner still hears that the logo was shown (the last one lets the start
    // go on), which the fade-in's end would have told.
    if (fadeInSkipped)
        NotifyShown();
}

bool FadeTransitions::IsTextShown(const LogoText& text) const {
    return !text.text.empty() && (!text.skipNote || GetTick() < GetHoldEndTick());
}

// The fill lies over the captured picture. An opaque fill hides that picture at once; one that
// fades takes the logo's alpha and covers it little by little.
void FadeTransitions::DrawBackground(Graphics* g) {
    if (MemoryImage* picture = GetSnapshot())
        g->DrawImageStretched(picture, 0, 0, width, height);
    if (hasBackColor) {
        Color fill = backColor;
        if (backColorFades)
            fill.alpha = GetAlpha();
        // Colorizing is off for the plain fill only; it and the white colour are set again so that
        // the images drawn next are not tinted by the background.
        g->SetColorizeImages(false);
        g->SetColor(fill);
        g->FillRect(0, 0, width, height);
        g->SetColorizeImages(true);
        g->SetColor(ColorWhite);
    }
}

// The texts go over the base class's pictures. The alpha stored in each text's colours is replaced
// by the fade's, so that texts and shadows come and go with the logo. The shadow is drawn first,
// one pixel to the right and down, so that the text covers it.
void FadeTransitions::Draw(Graphics* g) {
    TransitionImageFade::Draw(g);
    const int alpha = GetAlpha();
    for (const LogoText& line : texts) {
        Font* font = line.font;
        if (!font || !IsTextShown(line))
            continue;
        g->SetFont(font);
        if (line.shadow) {
            Color shadow = line.shadowColor;
            shadow.alpha = alpha;
            g->SetColor(shadow);
            DrawString(*g, line.text, line.x + 1, line.y + 1);
        }
        Color color = line.color;
        color.alpha = alpha;
        g->SetColor(color);
        DrawString(*g, line.text, line.x, line.y);
    }
    // The last text's colour and alpha must not stay behind for whatever is drawn next with this
    // Graphics.
    g->SetColor(ColorWhite);
}

} // namespace Kit
