/*
 * Draws text by turning the platform's coverage masks into pictures with alpha and handing those
 * to the graphics context. A draw picks the direct or the image route, asks RenderedText for the
 * picture, and renders it only when the calling thread's cache lacks it. Rendering paints the text
 * over white and over black and works colour and alpha out from the difference; plain text gets
 * the same result through a table. Scratch buffers and cached pictures belong to one thread, while
 * the opened system font is shared by the threads and by duplicates.
 */
#include "Framework/Fonts/SysFont.h"

#include "Framework/Fonts/SysFontHost.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Platform/SystemFont.h"

#include <algorithm>
#include <cmath>

namespace Kit {
namespace {

constexpr uint32_t RgbMask = 0x00FFFFFF;

// Blends one channel towards target by coverage / 255.
inline uint32_t BlendChannel(uint32_t pixel, int shift, int target, int coverage) {
    const int value = static_cast<int>((pixel >> shift) & 0xFF);
    // Adding 127 rounds to nearest; coverage 0 gives the pixel back and 255 gives the target
    // exactly.
    const int blended = (value * (255 - coverage) + target * coverage + 127) / 255;
    return static_cast<uint32_t>(blended) << shift;
}

// The pixel blended towards the colour by coverage / 255, its alpha kept.
inline uint32_t BlendTowards(uint32_t pixel, const Color& color, int coverage) {
    return (pixel & 0xFF000000u) | BlendChannel(pixel, 16, color.red, coverage) |
           BlendChannel(pixel, 8, color.green, coverage) | BlendChannel(pixel, 0, color.blue, coverage);
}

// The pixel with alpha that gives `onWhite` over white and `onBlack` over black.
uint32_t UnblendPixel(uint32_t onWhite, uint32_t onBlack) {
    // The background does not show through, so the pixel is opaque.
    if ((onWhite & RgbMask) == (onBlack & RgbMask))
        return onWhite | 0xFF000000u;
    if ((onWhite & RgbMask) == RgbMask && (onBlack & RgbMask) == 0)
        return 0;
    int alpha = 255;
    uint32_t pixel = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int w = static_cast<int>((onWhite >> shift) & 0xFF);
        const int b = static_cast<int>((onBlack >> shift) & 0xFF);
        // The background shows in the gap between w and b. A channel of 200 at coverage 128 gives
        // w = 227 and b = 100, so a = 128 and the value is 100 * 255 / 128 = 199, one off 200 from
        // rounding.
        const int a = b - w + 255;
        // A channel whose alpha comes out 0 (or below, from rounding) has no colour.
        const int value = a > 0 ? std::min(255, b * 255 / a) : 0;
        // The channels' alphas can differ by rounding, and the pixel has room for one: the
        // smallest is kept.
        alpha = std::min(alpha, std::max(a, 0));
        pixel |= static_cast<uint32_t>(value) << shift;
    }
    return pixel | static_cast<uint32_t>(alpha) << 24;
}

} // namespace

int SysFont::CharacterHeight(int pointSize, int dpi) {
    // 12 points at 96 dpi give 16 pixels; 10 points give 13.33, rounded to 13.
    return static_cast<int>(std::lround(static_cast<double>(pointSize) * dpi / 72.0));
}

SysFont::SysFont(const std::string& faceName, int pointSize, bool bold, bool italic, bool underline,
                 bool useDeviceResolution)
    : faceName(faceName), pointSize(pointSize), bold(bold), italic(italic), underline(underline) {
    int dpi = useDeviceResolution ? GetSysFontHost()->GetDeviceDpi() : ScreenDpi;
    if (dpi < 1)
        dpi = ScreenDpi;
    systemFont =
        Platform::SystemFont::Open(faceName, CharacterHeight(pointSize, dpi), bold, italic, underline);
    // When opening fails, text measures 0 and the drawing methods return early.
    if (systemFont) {
        ascent = systemFont->GetAscent();
        height = systemFont->GetHeight();
    }
}

// The opened system font is shared, while the lock and the thread states start out new: a mutex
// cannot be copied, and cached pictures stay with the font that made them.
SysFont::SysFont(const SysFont& other)
    : Font(), faceName(other.faceName), pointSize(other.pointSize), bold(other.bold), italic(other.italic),
      underline(other.underline), systemFont(other.systemFont) {
    ascent = other.ascent;
    height = other.height;
}

// Buffers a render paints in: the text over white and over black, and one pass's
// coverage.
struct SysFont::Scratch {
    std::vector<uint32_t> onWhite;
    std::vector<uint32_t> onBlack;
    std::vector<uint8_t> mask;
};

struct SysFont::ThreadState {
    Scratch scratch;
    RenderedTextCache renderedTexts{CachedTexts, CachedTextPixels};
};

SysFont::~SysFont() = default;

SysFont::ThreadState& SysFont::StateOfThisThread() {
    // A thread's state stays where it is while other threads add theirs; a thread
    // that ends leaves it to the next thread given the same id.
    std::lock_guard<std::mutex> lock(statesLock);
    std::unique_ptr<ThreadState>& state = threadStates[std::this_thread::get_id()];
    if (!state)
        state = std::make_unique<ThreadState>();
    return *state;
}

std::unique_ptr<Font> SysFont::Duplicate() const {
    // The copy constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<Font>(new SysFont(*this));
}

std::string SysFont::GetMatchedFamily() const {
    return systemFont ? systemFont->GetFamilyName() : std::string();
}

int SysFont::StringWidth(const std::wstring& text) {
    return MeasureText(text);
}

int SysFont::MeasureText(const std::wstring& text) {
    return systemFont ? systemFont->MeasureText(text) : 0;
}

void SysFont::DrawString(Graphics& g, int x, int y, const std::wstring& text, const Color& color,
                         const Rect& clip) {
    DrawStringGdi(g, x, y, text, color, clip);
}

void SysFont::DrawStringGdi(Graphics& g, int x, int y, const std::wstring& text, const Color& color,
                            const Rect& clip) {
    if (g.destination == &TheBlankImage || !systemFont || GetSysFontHost()->IsTextDrawingPaused())
        return;
    if (color.alpha < 255 || !g.destination->IsDisplaySurface()) {
        DrawStringViaImage(g, x, y, text, color, clip);
        return;
    }
    // Opaque text on a display surface: the colour itself, the shadow one pixel
    // right and down, limited to the clip rectangle as well as the context's.
    MemoryImage& image = RenderedText(text, ColorWhite, true);
    g.PushState();
    g.clipRect = IntersectRects(g.clipRect, clip);
    // The picture was rendered in white, so one cache entry serves every opaque colour; a black
    // shadow stays black when multiplied.
    g.SetColorizeImages(true);
    g.SetColor(color);
    // The picture's baseline is at row 1 + ascent, so the text's baseline lands at y + 1.
    g.DrawImage(&image, x, y - ascent);
    g.PopState();
}

void SysFont::DrawStringViaImage(Graphics& g, int x, int y, const std::wstring& text, const Color& color,
                                 const Rect& /*clip*/) {
    // The colour is rendered into the picture and applied again when drawn, so a channel of 128
    // arrives as about 64. Rendering ignores color.alpha; it takes effect through SetColor.
    MemoryImage& image = RenderedText(text, color, false);
    const bool colorizeImages = g.GetColorizeImages();
    const Color savedColor = g.GetColor();
    g.SetColorizeImages(true);
    g.SetColor(color);
    g.DrawImage(&image, x, y - ascent);
    g.SetColor(savedColor);
    g.SetColorizeImages(colorizeImages);
}

MemoryImage& SysFont::RenderedText(const std::wstring& text, const Color& color, bool onSurface) {
    // shadow and simulatedBold are public and may change between draws, so they are part of the
    // key: a surface text with shadow has style 3.
    const int style = (onSurface ? 1 : 0) | (shadow ? 2 : 0) | (simulatedBold ? 4 : 0);
    RenderedTextCache::Key key{text, color.red, color.green, color.blue, color.alpha, style};
    RenderedTextCache& renderedTexts = StateOfThisThread().renderedTexts;
    if (MemoryImage* cached = renderedTexts.Find(key))
        return *cached;
    auto image = std::make_unique<MemoryImage>();
    if (onSurface) {
        // The two extra columns hold a bold text's shadow, painted at offsets 1 and 2; the two
        // extra rows are the empty top row and the shadow's drop.
        image->Create(MeasureText(text) + 2, height + 2);
        Render(*image, text, color, 1);
    } else {
        image->Create(MeasureText(text), height + 1);
        RenderToImage(*image, 0, 0, text, color);
    }
    return *renderedTexts.Add(key, std::move(image));
}

void SysFont::RenderToImage(MemoryImage& image, int /*x*/, int /*y*/, const std::wstring& text,
                            const Color& color) {
    Render(image, text, color, 0);
}

void SysFont::Render(MemoryImage& image, const std::wstring& text, const Color& color, int shadowDrop) {
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    // A text that measures 0 gives the image route a picture without columns.
    if (w < 1 || h < 1 || !systemFont)
        return;
    const size_t count = size_t(w) * h;
    Scratch& scratch = StateOfThisThread().scratch;
    if (!shadow && !simulatedBold) {
        RenderInOnePass(scratch, image, text, color);
        return;
    }
    std::vector<uint32_t>& onWhite = scratch.onWhite;
    std::vector<uint32_t>& onBlack = scratch.onBlack;
    // The buffers still hold the previous render, so each pixel is set anew.
    onWhite.assign(count, 0xFFFFFFFFu);
    onBlack.assign(count, 0xFF000000u);
    // The shadow goes first, so that the text covers it.
    if (shadow) {
        PaintMask(scratch, 1, shadowDrop, ColorBlack, w, h, text);
        if (simulatedBold)
            PaintMask(scratch, 2, shadowDrop, ColorBlack, w, h, text);
    }
    PaintMask(scratch, 0, 0, color, w, h, text);
    if (simulatedBold)
        PaintMask(scratch, 1, 0, color, w, h, text);
    for (size_t i = 0; i < count; ++i)
        onWhite[i] = UnblendPixel(onWhite[i], onBlack[i]);
    image.SetBits(onWhite.data(), w, h, true);
    // Has to follow SetBits, which reads the buffer: shrinking may move it.
    ShrinkScratch(scratch, count);
}

void SysFont::RenderInOnePass(Scratch& scratch, MemoryImage& image, const std::wstring& text,
                              const Color& color) {
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    const size_t count = size_t(w) * h;
    std::vector<uint8_t>& mask = scratch.mask;
    mask.assign(count, 0);
    systemFont->RenderText(text, 0, 1 + ascent, mask.data(), w, h, w);
    // What the pass over white and black and their unblending give a pixel of
    // each coverage.
    uint32_t byCoverage[256];
    // Coverage has 256 values, so each is worked out once and the pixels are looked up. Black at
    // coverage 128 is 127 over white and 0 over black, giving 0x80000000.
    for (int coverage = 0; coverage < 256; ++coverage)
        byCoverage[coverage] = UnblendPixel(BlendTowards(0xFFFFFFFFu, color, coverage),
                                            BlendTowards(0xFF000000u, color, coverage));
    std::vector<uint32_t>& pixels = scratch.onWhite;
    pixels.resize(count);
    for (size_t i = 0; i < count; ++i)
        pixels[i] = byCoverage[mask[i]];
    image.SetBits(pixels.data(), w, h, true);
    ShrinkScratch(scratch, count);
}

void SysFont::ShrinkScratch(Scratch& scratch, size_t used) {
    if (used <= ScratchCapacity)
        return;
    // A one-pass render leaves onBlack alone, so its size may be below the limit; the minimum
    // keeps resize from growing it.
    for (std::vector<uint32_t>* buffer : {&scratch.onWhite, &scratch.onBlack}) {
        buffer->resize(std::min(buffer->size(), ScratchCapacity));
        buffer->shrink_to_fit();
    }
}

// Draws the text in one colour over both scratch buffers, left edge at offsetX and
// the top of the cell at row 1 + offsetY, the way text is drawn onto a white and
// onto a black bitmap.
void SysFont::PaintMask(Scratch& scratch, int offsetX, int offsetY, const Color& color, int width, int height,
                        const std::wstring& text) {
    std::vector<uint8_t>& mask = scratch.mask;
    mask.assign(size_t(width) * height, 0);
    systemFont->RenderText(text, offsetX, 1 + offsetY + ascent, mask.data(), width, height, width);
    for (size_t i = 0; i < mask.size(); ++i) {
        const int coverage = mask[i];
        if (coverage == 0)
            continue;
        // Both buffers get the same blend, so they differ only by what still shows of their
        // backgrounds.
        for (std::vector<uint32_t>* buffer : {&scratch.onWhite, &scratch.onBlack})
            (*buffer)[i] = BlendTowards((*buffer)[i], color, coverage);
    }
}

} // namespace Kit
