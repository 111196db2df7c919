#pragma once
#include "Framework/Fonts/Font.h"
#include "Framework/Fonts/RenderedTextCache.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform {
class SystemFont;
}

namespace Kit {

class MemoryImage;

// A font of the system by face name and point size, measured and drawn as
// anti-aliased text through the platform's font service. Text is rendered into an
// image with alpha and drawn from there; on display surfaces an opaque colour is
// drawn as it is, otherwise the colour reaches the target multiplied by itself
// (white stays white) and its alpha sets the text's opacity.
class SysFont : public Font {
public:
    // Dots per inch that point sizes are converted at, unless the device's
    // resolution is asked for.
    static constexpr int ScreenDpi = 96;
    // Pixels each scratch buffer keeps between draws; larger draws grow them for
    // the one call only.
    static constexpr size_t ScratchCapacity = 4096;
    // The rendered texts a font keeps for each thread that draws with it, for
    // drawing them again: pictures and pixels.
    static constexpr size_t CachedTexts = 64;
    static constexpr size_t CachedTextPixels = 256 * 1024;

    // Point sizes are converted at 96 dots per inch, or at the screen's resolution
    // (the font host's) when useDeviceResolution is set.
    SysFont(const std::string& faceName, int pointSize, bool bold = false, bool italic = false,
            bool underline = false, bool useDeviceResolution = false);
    ~SysFont() override;

    // Character (em) height in pixels of a point size: pointSize x dpi / 72, rounded.
    static int CharacterHeight(int pointSize, int dpi = ScreenDpi);

    std::unique_ptr<Font> Duplicate() const override;
    int StringWidth(const std::wstring& text) override;
    void DrawString(Graphics& g, int x, int y, const std::wstring& text, const Color& color,
                    const Rect& clip) override;

    virtual int MeasureText(const std::wstring& text);
    // Opaque text on a display surface goes down directly; anything else through
    // an image. Nothing is drawn onto TheBlankImage, nor while the font host holds
    // text drawing (the display is being set up).
    virtual void DrawStringGdi(Graphics& g, int x, int y, const std::wstring& text, const Color& color,
                               const Rect& clip);
    virtual void DrawStringViaImage(Graphics& g, int x, int y, const std::wstring& text, const Color& color,
                                    const Rect& clip);
    // Renders the text into the image (its size must already be set) with alpha,
    // the cell's top at row 1; x and y are not used.
    virtual void RenderToImage(MemoryImage& image, int x, int y, const std::wstring& text,
                               const Color& color);

    const std::string& GetFaceName() const { return faceName; }
    // The family the system matched (DejaVu Sans when the face was not found).
    std::string GetMatchedFamily() const;
    int GetPointSize() const { return pointSize; }

    bool shadow = false;        // a black copy one pixel down and right, under the text
    bool simulatedBold = false; // the text (and shadow) again one pixel to the right

private:
    SysFont(const SysFont& other);
    // Renders the text (with shadow and simulated bold) in one colour into the
    // image with alpha, the cell's top at row 1 and the shadow shadowDrop rows lower.
    void Render(MemoryImage& image, const std::wstring& text, const Color& color, int shadowDrop);
    struct Scratch;
    // Render without shadow or simulated bold: one colour over nothing, so that
    // each pixel follows from its coverage alone (as Render's passes give it).
    void RenderInOnePass(Scratch& scratch, MemoryImage& image, const std::wstring& text, const Color& color);
    // Gives back what a large render grew the scratch buffers to.
    static void ShrinkScratch(Scratch& scratch, size_t used);
    void PaintMask(Scratch& scratch, int offsetX, int offsetY, const Color& color, int width, int height,
                   const std::wstring& text);
    // The picture DrawStringGdi (onSurface) or DrawStringViaImage draws for the
    // text: rendered the first time, then taken from the cache.
    MemoryImage& RenderedText(const std::wstring& text, const Color& color, bool onSurface);

    std::string faceName;
    int pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::shared_ptr<Platform::SystemFont> systemFont;
    // A font is shared by the screens' drawing and the loading thread's page
    // building. Each thread renders in scratch buffers and keeps rendered texts of
    // its own, so that no buffer or picture is used by two threads and no lock is
    // held while a text is drawn (the display's lock is taken under it).
    struct ThreadState;
    ThreadState& StateOfThisThread();
    std::mutex statesLock;
    std::map<std::thread::id, std::unique_ptr<ThreadState>> threadStates;
};

} // namespace Kit
