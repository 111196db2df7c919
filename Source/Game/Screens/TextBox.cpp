/*
 * Lays out, paints and fades boxes of word-wrapped text, and runs a box's command when its timer
 * ends. Reading an element goes in a fixed order: size, layout, colours, then Bake, since
 * LayoutText measures with the final width and Bake freezes whatever DrawText paints at that
 * moment. Draw shows the baked picture at the current alpha and falls back to DrawText while there
 * is none. A text, colour or margin changed after baking shows only after another Bake, and a new
 * text or margin also needs LayoutText first. The animated box overrides Bake to keep no picture
 * and paints live, with its text tied to the animation's frame.
 */
#include "Game/Screens/TextBox.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Screens/ScreenServices.h"
#include "libCore/CommandListener.h"
#include "libCore/Conversions.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>

namespace Kit {

namespace {

constexpr const char* kDefaultFont = "FONT_DEFAULT";
// Ticks of one fade step: 10 by default, 8 (a full fade in 400 ms) once read.
constexpr unsigned kFadeMs = 100;
constexpr unsigned kHintFadeMs = 80;

// Three or four numbers of an attribute as a colour (a fourth number is the
// alpha); false with fewer than three.
bool ReadColorList(const TiXmlElement* element, const char* name, Color& out) {
    std::wstring text;
    if (!GetXmlStringAttr(element, name, text))
        return false;
    // Only a list of exactly four numbers supplies the alpha: "10,20,30" gives 255, "10,20,30,128"
    // gives 128, and with five or more the extra numbers are ignored and the alpha is 255. On a
    // false return `out` is untouched, so the caller's colour stays.
    const std::vector<int> values = ParseIntListW(text);
    if (values.size() < 3)
        return false;
    out = Color(values[0], values[1], values[2], values.size() == 4 ? values[3] : 255);
    return true;
}

} // namespace

std::wstring StripAlignTags(const std::wstring& text) {
    // On the wide text itself: letters outside ASCII stay as they are.
    static const wchar_t* const tags[] = {L"^Align:Center^", L"^Align:Left^", L"^Align:Right^"};
    std::wstring out = text;
    for (const wchar_t* tag : tags) {
        const std::wstring needle(tag);
        // After the erase the rest of the text has moved up to `at`, so the search goes on from
        // the same index. Two tags in a row, as in "^Align:Left^^Align:Left^Hi", are both removed
        // this way.
        for (size_t at = out.find(needle); at != std::wstring::npos; at = out.find(needle, at))
            out.erase(at, needle.size());
    }
    return out;
}

ImageObjectTextBox::ImageObjectTextBox() : ImageObject(DesignArea()) {
    InitCommon();
}

ImageObjectTextBox::ImageObjectTextBox(const std::wstring& value, Font* boxFont, int boxWidth, int boxHeight)
    : ImageObject(DesignArea()) {
    InitCommon();
    // Bake fills the box with fillColor, so it has to start from the object's own colour and not
    // from the member's default, an opaque black.
    fillColor = GetColor();
    width = boxWidth;
    height = boxHeight;
    if (boxFont)
        font = boxFont;
    text = StripAlignTags(value);
    if (width < 1)
        width = (font ? font->StringWidth(text) : 0) + marginX;
    if (height < 1)
        height = (font ? font->GetHeight() : 0) + marginY;
    // The last step, because it measures the text with the font and width settled above. It also
    // sets the current alpha to 0, so a box made in code starts out invisible too.
    LayoutText();
}

ImageObjectTextBox::~ImageObjectTextBox() = default;

void ImageObjectTextBox::InitCommon() {
    font = TheScreenEnvironment().GetFont(kDefaultFont);
    SetDrawMode(SceneDraw::Image);
    SetFadeSpeed(true, kFadeMs);
    // Both constructors come through here, so each box has the callback in place before a command
    // can be read. The timer itself moves on only through Update.
    timedCommandTimer.SetOnFinish([this] { RunTimedCommand(); });
}

void ImageObjectTextBox::SetText(const std::wstring& value) {
    text = StripAlignTags(value);
}

void ImageObjectTextBox::SetColor(const Color& value) {
    ImageObject::SetColor(value);
    // Bake turns the base object's colour white when it is done, so fillColor is what remembers
    // the fill for the next bake. The other two colour setters keep it in step the same way.
    fillColor = GetColor();
}

void ImageObjectTextBox::SetRGB(int r, int g, int b) {
    ImageObject::SetRGB(r, g, b);
    fillColor = GetColor();
}

void ImageObjectTextBox::SetRGBA(int r, int g, int b, int a) {
    ImageObject::SetRGBA(r, g, b, a);
    fillColor = GetColor();
}

bool ImageObjectTextBox::LoadSubclassXml(const TiXmlElement* element) {
    if (!element)
        return false;
    const std::string tag = element->ValueStr();
    if (tag != "TextHint" && tag != "TextHintAni")
        return false;
    std::wstring id;
    if (!GetXmlStringAttr(element, "id", id) || id.empty())
        return false;
    SetSceneId(id);
    SetName(id);

    int fps = 12;
    GetXmlIntAttr(element, "fps", fps);
    textFps = fps;
    float timedTime = 0;
    GetXmlFloatAttr(element, "timed_time", timedTime);
    GetXmlStringAttr(element, "timed_cmd", timedCommand);
    timedCommandLoop = GetXmlBoolAttr(element, "timed_cmd_loop", false);
    // A negative time keeps the command but does not start the timer; RestartTimedCommand can
    // still start it. A command without "timed_time" gets a duration of 0.
    if (!timedCommand.empty() && timedTime >= 0) {
        timedCommandTimer.SetDuration(timedTime);
        timedCommandTimer.Start();
    }

    std::wstring textId;
    GetXmlStringAttr(element, "text", textId);
    if (textId.empty())
        return false;
    text = StripAlignTags(Texts().GetText(textId));

    std::wstring fontId = L"FONT_SYSTEM10";
    GetXmlStringAttr(element, "font", fontId);
    // The font from InitCommon stays in use when the named one is not found.
    if (Font* found = TheScreenEnvironment().GetFont(NarrowString(fontId)))
        font = found;
    std::wstring imageId;
    if (GetXmlStringAttr(element, "image", imageId) && !imageId.empty())
        backgroundImage = SceneImages().GetImage(NarrowString(imageId));
    std::wstring dimensions;
    if (GetXmlStringAttr(element, "dimensions", dimensions)) {
        const std::vector<int> size = ParseIntListW(dimensions);
        // With fewer than two numbers the size stays as it was, and LayoutText takes a missing
        // width or height from the background image, if there is one.
        if (size.size() >= 2) {
            width = size[0];
            height = size[1];
        }
    }
    GetXmlStringAttr(element, "seq", frameSequence);

    LayoutText();
    SetClickable(false);
    SetHoverable(false);
    Color color;
    // "font_color" sets the box's own colour and with it the fill, while the letters get theirs
    // from "color" below.
    if (ReadColorList(element, "font_color", color))
        SetColor(color);
    if (ReadColorList(element, "color", color))
        SetTextColor(color);
    SetCentered(GetXmlBoolAttr(element, "center", false));
    // Must follow the colours and the centring, which are painted into the picture. The call is
    // virtual, so an animated box drops its picture here instead.
    Bake();
    SetFadeSpeed(true, kHintFadeMs);

    // The first user value tells whether the element gave a fixed place: 1 with "locked_pos",
    // otherwise -1.
    UserValues()[0] = -1;
    int lockedX = 0;
    int lockedY = 0;
    if (GetXmlIntPairAttr(element, L"locked_pos", lockedX, lockedY)) {
        UserValues()[0] = 1;
        SetPosition(lockedX, lockedY, false);
    }
    return true;
}

int ImageObjectTextBox::MeasureText(int wrapWidth) const {
    if (!font || text.empty())
        return 0;
    // This Graphics has no picture behind it and serves only to measure. The wrap width is raised
    // to at least 1, since a box narrower than its two margins would pass a negative one.
    Graphics g;
    g.SetFont(font);
    return GetWordWrappedHeight(g, std::max(1, wrapWidth), text);
}

void ImageObjectTextBox::LayoutText() {
    // Old frames go first, so that a repeated layout does not add the background's frames a second
    // time.
    ClearAnimations();
    // Alpha 0 turns the shadow off, so a shadow colour has to be set after the layout, not before
    // it.
    shadowColor = Color(255, 255, 255, 0);
    if (backgroundImage) {
        if (width < 1)
            width = backgroundImage->GetCelWidth() + marginX;
        if (height < 1)
            height = backgroundImage->GetCelHeight() + marginY;
        AddAnimationFrames(backgroundImage, ParseIntListW(frameSequence), textFps);
    }
    // Half the font's height plus its descent: a font 20 high with a descent of 4 gives 14. Text
    // that is not centred is drawn this far below the top margin.
    baselineOffset = font ? font->GetHeight() / 2 + font->GetDescent() : 0;
    // The text may use the width between the margins: a box 100 wide with margins of 2 wraps at
    // 96. Centring relies on this height, so it is out of date after a change of text, font, width
    // or margin until the next layout.
    textHeight = MeasureText(width - 2 * marginX);
    SetPosition(GetX(), GetY(), true);
    SetCurrentAlpha(0);
}

void ImageObjectTextBox::WriteText(Graphics* g, int x, int y, int boxWidth, int boxHeight) {
    // Wrapped within the margins, as LayoutText measured it.
    if (centered)
        WriteWordWrapped(
            *g, Rect(x + marginX, y + (boxHeight - textHeight) / 2, boxWidth - 2 * marginX, boxHeight), text,
            -1, JustifyCenter);
    else
        DrawStringWordWrapped(*g, text, x + marginX, y + baselineOffset + marginY, boxWidth);
}

void ImageObjectTextBox::DrawText(Graphics* g) {
    if (!g)
        return;
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, 255));
    if (GetAnimationCount() > 0) {
        ImageObject::Draw(g);
    } else {
        g->SetColor(GetColor());
        g->FillRect(GetX(), GetY(), width, height);
        if (outlineThickness > 0) {
            g->SetColor(outlineColor);
            // Each pass draws a frame one pixel further in: for a box of 100 by 40 the sizes are
            // 99 by 39, 97 by 37 and so on. The second condition stops a thick outline in a small
            // box before a size turns negative; with a shorter side of 5 the last inset is 2.
            for (int inset = 0; inset < outlineThickness && 2 * inset < std::min(width, height); ++inset)
                g->DrawRect(GetX() + inset, GetY() + inset, width - 1 - 2 * inset, height - 1 - 2 * inset);
        }
    }
    if (font && !text.empty()) {
        g->SetFont(font);
        if (shadowColor.alpha != 0) {
            g->SetColor(shadowColor);
            WriteText(g, GetX() + 1, GetY() + 1, width, height);
        }
        g->SetColor(textColor);
        WriteText(g, GetX(), GetY(), width, height);
    }
    // The Graphics is shared with whatever is drawn next, which would otherwise be tinted with the
    // text's colour.
    g->SetColorizeImages(false);
    g->SetColor(Color(255, 255, 255, 255));
}

void ImageObjectTextBox::Bake() {
    // A box without an area keeps no picture, so Draw paints it live. When only the new picture
    // cannot be made, the earlier one stays.
    if (width < 1 || height < 1) {
        baked.reset();
        return;
    }
    SharedImageRef picture = NewSceneImage(width, height);
    if (!picture)
        return;
    // No fade runs while the picture is made.
    SetAlpha(GetAlpha());
    // Goes to the base class directly, as the box's own SetColor would overwrite fillColor; the
    // same holds for the white set further down.
    ImageObject::SetColor(fillColor);
    const Point place = GetPosition();
    // DrawText paints at the object's position, so the box moves to the picture's corner for the
    // drawing and back to its place afterwards.
    SetXF(0);
    SetYF(0);
    {
        Graphics g(picture.get());
        DrawText(&g);
    }
    SetXF(static_cast<float>(place.x));
    SetYF(static_cast<float>(place.y));
    SetPosition(place.x, place.y, false);
    ImageObject::SetColor(Color(255, 255, 255, 255));
    picture->CommitBits();
    baked = picture;
    SetCurrentAlpha(0);
}

void ImageObjectTextBox::Draw(Graphics* g) {
    if (!g || GetAlpha() <= 0)
        return;
    if (baked) {
        g->SetColorizeImages(true);
        // White leaves the picture's colours as they are, so only the alpha takes effect and box
        // and text fade as one.
        g->SetColor(Color(255, 255, 255, GetAlpha()));
        g->DrawImage(baked.get(), GetX(), GetY());
        g->SetColorizeImages(false);
        g->SetColor(Color(255, 255, 255, 255));
        return;
    }
    DrawText(g);
}

void ImageObjectTextBox::Update() {
    ImageObject::Update();
    timedCommandTimer.Update();
}

// A box of 20 by 60 has the ratio 3 and becomes 60 + 4 = 64 wide. With margins of 2 the text is
// then measured at 60, and if it comes out 24 high the box ends up 28 high. A baked picture is not
// renewed here.
void ImageObjectTextBox::WidenToFit() {
    if (width >= height || width <= 0)
        return;
    const double ratio = static_cast<double>(height) / static_cast<double>(width);
    width = static_cast<int>(width * ratio) + 4;
    textHeight = MeasureText(width - 2 * marginX);
    height = textHeight + 4;
    SetPosition(GetX(), GetY(), true);
}

void ImageObjectTextBox::RunTimedCommand() {
    // The command is posted to the listener only when ExecuteCommands returns false. A looping
    // timer starts again after the command has been handed over, so the delay counts from there.
    if (!ExecuteCommands(timedCommand))
        CommandListener::Instance().PostCommand(timedCommand);
    if (timedCommandLoop)
        timedCommandTimer.Start();
}

void ImageObjectTextBox::StopTimedCommand() {
    timedCommandTimer.Stop();
}

void ImageObjectTextBox::RestartTimedCommand() {
    if (!timedCommand.empty())
        timedCommandTimer.Start();
}

// --- The animated text box ------------------------------------------------------------

ImageObjectAnimatedTextBox::ImageObjectAnimatedTextBox() {
    SetDrawMode(SceneDraw::Image);
}

bool ImageObjectAnimatedTextBox::LoadExtraFromXml(const TiXmlElement* element) {
    const bool read = LoadSubclassXml(element);
    if (!element)
        return read;
    GetXmlRectAttr(element, L"text_rect", textRect);
    GetXmlIntAttr(element, "frame_idx_start", frameIdxStart);
    GetXmlIntAttr(element, "frame_idx_end", frameIdxEnd);
    // An end before the start is raised to it, so a start of 5 without an end shows the text on
    // frame 5 alone.
    if (frameIdxEnd < frameIdxStart)
        frameIdxEnd = frameIdxStart;
    return read;
}

void ImageObjectAnimatedTextBox::Bake() {
    baked.reset();
}

void ImageObjectAnimatedTextBox::Draw(Graphics* g) {
    if (!g || GetAlpha() <= 0)
        return;
    DrawText(g);
}

void ImageObjectAnimatedTextBox::DrawText(Graphics* g) {
    if (!g)
        return;
    ImageObject::Draw(g);
    const int frame = GetFrameIndex();
    if (frame < frameIdxStart || frame > frameIdxEnd || !font || text.empty())
        return;
    g->SetColorizeImages(true);
    g->SetFont(font);
    const int x = GetX();
    const int y = GetY();
    const bool inRect = textRect.width > 0 && textRect.height > 0;
    // The shadow is painted in the first pass so that the text lies on top of it.
    for (int pass = 0; pass < 2; ++pass) {
        const bool shadow = pass == 0;
        if (shadow && shadowColor.alpha == 0)
            continue;
        Color color = shadow ? shadowColor : textColor;
        // The text is not part of a picture here, so its alpha is scaled by the object's: 128 at
        // an object alpha of 128 gives 64.
        color.alpha = color.alpha * GetAlpha() / 255;
        g->SetColor(color);
        if (!inRect) {
            const int shift = shadow ? 1 : 0;
            WriteText(g, x + shift, y + shift, width, height);
        } else if (centered) {
            WriteWordWrapped(*g,
                             Rect(x + textRect.x, y + textRect.y + (textRect.height - textHeight) / 2,
                                  textRect.width, textRect.height),
                             text, -1, JustifyCenter);
        } else {
            DrawStringWordWrapped(*g, text, x + textRect.x, y + textRect.y + baselineOffset, textRect.width);
        }
    }
    g->SetColorizeImages(false);
    g->SetColor(Color(255, 255, 255, 255));
}

void ImageObjectAnimatedTextBox::Update() {
    ImageObjectTextBox::Update();
    // Holds on every tick without a running animation, so the box stays hidden until StartFadeIn
    // plays it again.
    if (!IsAnimationPlaying())
        StartFadeOut();
}

void ImageObjectAnimatedTextBox::StartFadeIn() {
    SetAlpha(255);
    Play(false, 0);
}

void ImageObjectAnimatedTextBox::StartFadeOut() {
    Stop();
    SetAlpha(0);
}

} // namespace Kit
