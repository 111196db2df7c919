#pragma once
#include "Framework/Fonts/Font.h"
#include "Framework/Fonts/FontData.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

class FontHost;
class Image;
class MemoryImage;

// A layer of the font's data prepared for the current point size and scale: it
// draws either from the layer's own image or from a scaled copy it owns.
class ActiveFontLayer {
public:
    ActiveFontLayer() = default;
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer& other);
    virtual ~ActiveFontLayer();

    const FontLayer* baseLayer = nullptr;
    Image* image = nullptr; // the layer's image or ownedImage
    std::unique_ptr<MemoryImage> ownedImage;
    std::array<Rect, 256> scaledCharRects;
};

// A bitmap font drawn from the layers of a FontData. Its point size, scale and tags
// select the layers that apply; those are prepared lazily (scaled glyph images are
// built once per change) and give the font its metrics. A string is drawn by
// queueing every glyph of every layer by drawing order first, so that for example
// all shadow glyphs go down before any face glyph. Text is taken one byte per
// character: the low 8 bits of each wide character, through the character map.
class ImageFont : public Font {
public:
    // Entries of the glyph queue shared by every image font of the process; a
    // string needing more is cut.
    static constexpr int GlyphPoolSize = 4096;

    // A font from a descriptor file; when the descriptor fails the font has no
    // layers and draws nothing (IsLoaded() is false).
    static std::unique_ptr<ImageFont> ConstructFromFile(FontHost* host, const std::string& descriptorPath);
    // A font from an image strip and its metrics file; point size 0.
    static std::unique_ptr<ImageFont> ConstructFromImage(std::shared_ptr<Image> image,
                                                         const std::string& metricsPath);
    explicit ImageFont(std::shared_ptr<FontData> data);
    ~ImageFont() override;

    std::unique_ptr<Font> Duplicate() const override;
    int StringWidth(const std::wstring& text) override;
    void DrawString(Graphics& g, int x, int y, const std::wstring& text, const Color& color,
                    const Rect& clip) override;

    virtual void PrepareLayers();
    // Draws and optionally reports each glyph's rectangle and the advance of the
    // whole string. The clip argument is not used: the context's clip applies.
    virtual void DrawStringEx(Graphics& g, int x, int y, const std::wstring& text, const Color& color,
                              const Rect& clip, std::vector<Rect>* glyphRects, int* widthOut);
    virtual int CharWidthByte(uint8_t c);
    // previous 0 means none: no kerning and no spacing.
    virtual int CharWidthKernByte(uint8_t c, uint8_t previous);
    virtual void SetPointSize(int size);
    virtual int GetPointSize() const { return pointSize; }
    virtual void SetScale(double value);
    virtual int GetDefaultPointSize() const;
    // Tags match without regard to case. AddTag is false when the tag is present.
    virtual bool AddTag(const std::string& tag);
    virtual bool RemoveTag(const std::string& tag);
    virtual bool HasTag(const std::string& tag) const;
    // A define of the descriptor in text form, or empty.
    virtual std::string GetDefine(const std::string& name) const;
    virtual void EnsurePrepared();

    bool IsLoaded() const { return data && data->IsLoaded(); }
    double GetScale() const { return scale; }
    const std::vector<ActiveFontLayer>& GetActiveLayers() const { return activeLayers; }
    const FontData& GetFontData() const { return *data; }

private:
    ImageFont(const ImageFont& other);
    void PrepareLayer(const FontLayer& layer, ActiveFontLayer& active, double multiplier,
                      double divisor) const;
    bool LayerApplies(const FontLayer& layer) const;

    std::shared_ptr<FontData> data;
    int pointSize = 0;
    std::vector<std::string> tags; // upper case
    bool layersReady = false;
    std::vector<ActiveFontLayer> activeLayers;
    double scale = 1.0;
};

} // namespace Kit
