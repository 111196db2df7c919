/*
 * Turns the layers of a FontData into positioned, coloured glyphs, and measures text by the same
 * layers. Changing the point size, scale or tags only clears layersReady; the next measuring or
 * drawing call passes through EnsurePrepared, where PrepareLayers picks the layers that apply and
 * computes the font's metrics. DrawStringEx works in two passes: it queues the glyphs of each
 * character into buckets by drawing order, then walks the buckets from low to high and draws. The
 * queue belongs to the whole process, so its lock spans both passes.
 */
#include "Framework/Fonts/ImageFont.h"

#include "Framework/Files/ImageLib.h"
#include "Framework/Fonts/FontHost.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/CritSect.h"
#include "Framework/Util/StringUtil.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Kit {
namespace {

// Truncation toward zero, held within the int range (descriptor values may be huge).
int TruncToInt(double value) {
    // The comparison is negated so that NaN, which compares false with everything, also enters
    // this branch and becomes 0.
    if (!(value > double(INT_MIN)))
        return std::isnan(value) ? 0 : INT_MIN;
    if (!(value < double(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(value);
}

int ClampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// One queued glyph.
struct GlyphEntry {
    Image* image = nullptr;
    int x = 0;
    int y = 0;
    Rect source;
    int drawMode = -1;
    Color color{0, 0, 0, 255};
    GlyphEntry* next = nullptr;
};

// The draw queue every image font shares: a fixed pool sorted into 256 buckets by
// drawing order, so that drawing allocates nothing. The lock is held for the whole
// draw of one string.
struct GlyphQueue {
    CriticalSectionObject lock;
    std::array<GlyphEntry, ImageFont::GlyphPoolSize> pool;
    // Entries handed out so far, which is also the index of the next one.
    int used = 0;
    std::array<GlyphEntry*, 256> heads{};
    std::array<GlyphEntry*, 256> tails{};

    void Clear() {
        // The pool keeps its old contents and Append resets only next, so the caller must set the
        // other fields of each entry.
        used = 0;
        heads.fill(nullptr);
        tails.fill(nullptr);
    }
    bool Full() const { return used >= ImageFont::GlyphPoolSize; }
    // Adds at the tail, so glyphs of one bucket are drawn in the order they were queued: by
    // character, then by layer. Neither limit is checked here: the caller must test Full() first
    // and pass a bucket from 0 to 255.
    GlyphEntry& Append(int bucket) {
        GlyphEntry& entry = pool[used++];
        entry.next = nullptr;
        if (tails[bucket])
            tails[bucket]->next = &entry;
        else
            heads[bucket] = &entry;
        tails[bucket] = &entry;
        return entry;
    }
};

// Glyphs placed this far out (by extreme descriptor values) can never be seen and
// would overflow the drawing arithmetic, so they are not drawn.
bool IsDrawablePosition(int x, int y) {
    constexpr int Limit = 1 << 29;
    return x > -Limit && x < Limit && y > -Limit && y < Limit;
}

GlyphQueue& TheGlyphQueue() {
    static GlyphQueue queue;
    return queue;
}

} // namespace

// --- ActiveFontLayer ---------------------------------------------------------------

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : baseLayer(other.baseLayer), image(other.image), scaledCharRects(other.scaledCharRects) {
    // The copy must point at its own pixels; the pointer taken from other would dangle once other
    // is gone.
    if (other.ownedImage) {
        ownedImage = std::make_unique<MemoryImage>(*other.ownedImage);
        image = ownedImage.get();
    }
}

ActiveFontLayer& ActiveFontLayer::operator=(const ActiveFontLayer& other) {
    if (this != &other) {
        // Duplicating the pixels first means that a failed allocation leaves this object as it
        // was.
        ActiveFontLayer copy(other);
        baseLayer = copy.baseLayer;
        ownedImage = std::move(copy.ownedImage);
        image = ownedImage ? ownedImage.get() : copy.image;
        scaledCharRects = copy.scaledCharRects;
    }
    return *this;
}

// Defined here because unique_ptr needs the complete MemoryImage type to delete it, and the header
// only declares that class.
ActiveFontLayer::~ActiveFontLayer() = default;

// --- ImageFont ---------------------------------------------------------------------

std::unique_ptr<ImageFont> ImageFont::ConstructFromFile(FontHost* host, const std::string& descriptorPath) {
    auto data = std::make_shared<FontData>();
    data->Load(host, descriptorPath);
    return std::make_unique<ImageFont>(std::move(data));
}

std::unique_ptr<ImageFont> ImageFont::ConstructFromImage(std::shared_ptr<Image> image,
                                                         const std::string& metricsPath) {
    auto data = std::make_shared<FontData>();
    data->LoadFromImage(std::move(image), metricsPath);
    return std::make_unique<ImageFont>(std::move(data));
}

// Prepares at once, so the metrics are already set before the first measuring or drawing call.
ImageFont::ImageFont(std::shared_ptr<FontData> fontData) : data(std::move(fontData)) {
    pointSize = data ? data->GetDefaultPointSize() : 0;
    PrepareLayers();
    layersReady = true;
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other), data(other.data), pointSize(other.pointSize), tags(other.tags),
      layersReady(other.layersReady), scale(other.scale) {
    // Stale layers are not copied, which saves duplicating scaled images that would be rebuilt
    // anyway; the copy prepares its own on first use. Copied baseLayer pointers stay valid because
    // both fonts share the same data.
    if (layersReady)
        activeLayers = other.activeLayers;
}

ImageFont::~ImageFont() = default;

std::unique_ptr<Font> ImageFont::Duplicate() const {
    return std::unique_ptr<Font>(new ImageFont(*this));
}

// Both size limits are inclusive: a range of 10 to 20 accepts 10 and 20. Tags can be compared
// exactly because both sides are held in upper case.
bool ImageFont::LayerApplies(const FontLayer& layer) const {
    if (pointSize < layer.minPointSize)
        return false;
    if (layer.maxPointSize != -1 && layer.maxPointSize < pointSize)
        return false;
    for (const std::string& tag : layer.requiredTags)
        if (std::find(tags.begin(), tags.end(), tag) == tags.end())
            return false;
    for (const std::string& tag : tags)
        if (std::find(layer.excludedTags.begin(), layer.excludedTags.end(), tag) != layer.excludedTags.end())
            return false;
    return true;
}

// Lays the scaled glyphs side by side in one strip, in character order, so each target's x is the
// sum of the widths before it. Sizes are cut toward zero: with multiplier 12 and divisor 10, a 7
// by 9 glyph becomes 8 by 10 (from 8.4 and 10.8).
void ImageFont::PrepareLayer(const FontLayer& layer, ActiveFontLayer& active, double multiplier,
                             double divisor) const {
    long long totalWidth = 0;
    int tallest = 0;
    for (int i = 0; i < 256; ++i) {
        const Rect& r = layer.charData[i].imageRect;
        // Negative sizes count as 0, so the running total never falls and the targets cannot
        // overlap.
        const int width = std::max(0, TruncToInt(r.width * multiplier / divisor));
        const int height = std::max(0, TruncToInt(r.height * multiplier / divisor));
        active.scaledCharRects[i] = Rect(ClampToInt(totalWidth), 0, width, height);
        totalWidth += width;
        tallest = std::max(tallest, height);
    }
    // A size beyond what any image may hold leaves the layer without glyph image.
    if (totalWidth > INT_MAX ||
        static_cast<unsigned long long>(totalWidth) * tallest > ImageLib::GetMaxPixels())
        return;
    auto image = std::make_unique<MemoryImage>();
    image->Create(static_cast<int>(totalWidth), tallest);
    if (layer.image) {
        Graphics g(image.get());
        for (int i = 0; i < 256; ++i) {
            const Rect& source = layer.charData[i].imageRect;
            const Rect& target = active.scaledCharRects[i];
            if (target.width > 0 && target.height > 0 && source.width > 0 && source.height > 0)
                g.DrawImageStretchSrc(layer.image.get(), target, source);
        }
    }
    image->Palletize();
    active.ownedImage = std::move(image);
    // After the early return above, image keeps its initial null: DrawStringEx then draws nothing
    // for the layer but still advances by its widths.
    active.image = active.ownedImage.get();
}

void ImageFont::PrepareLayers() {
    if (!data || !data->IsLoaded())
        return;
    activeLayers.clear();
    ascent = ascentPadding = height = lineSpacingOffset = 0;
    bool first = true;
    for (const FontLayer& layer : data->GetLayers()) {
        if (!LayerApplies(layer))
            continue;
        activeLayers.emplace_back();
        // Valid only until the next emplace_back. When the vector grows it copies the existing
        // elements, and the copy constructor keeps their image pointers right.
        ActiveFontLayer& active = activeLayers.back();
        // Points into the FontData's list, whose elements do not move; the shared data keeps them
        // alive.
        active.baseLayer = &layer;
        double multiplier = scale;
        double divisor = 1.0;
        // At its design size a layer can use its own image and rectangles directly, with no scaled
        // copy.
        if (scale == 1.0 && (layer.pointSize == 0 || layer.pointSize == pointSize)) {
            active.image = layer.image.get();
            for (int i = 0; i < 256; ++i)
                active.scaledCharRects[i] = layer.charData[i].imageRect;
        } else {
            // A layer designed for size 10, used at point size 15 and scale 2, is enlarged by 15 *
            // 2 / 10 = 3. A design size of 0 leaves scale as the only factor.
            if (layer.pointSize != 0) {
                divisor = layer.pointSize;
                multiplier = pointSize * scale;
            }
            PrepareLayer(layer, active, multiplier, divisor);
        }

        // Multiplier and divisor are both 1 for an unscaled layer, so its metrics pass through
        // unchanged.
        auto scaled = [&](int value) { return TruncToInt(value * multiplier / divisor); };
        ascent = std::max(ascent, scaled(layer.ascent));
        height = std::max(height, scaled(layer.height != 0 ? layer.height : layer.defaultHeight));
        const int padding = scaled(layer.ascentPadding);
        const int spacingOffset = scaled(layer.lineSpacingOffset);
        // The first layer sets both values outright. Starting from 0 instead, the minimum would
        // hide positive paddings and the maximum would hide negative line spacing offsets.
        ascentPadding = first ? padding : std::min(ascentPadding, padding);
        lineSpacingOffset = first ? spacingOffset : std::max(lineSpacingOffset, spacingOffset);
        first = false;
    }
}

void ImageFont::EnsurePrepared() {
    if (!layersReady)
        PrepareLayers();
    // Set even when PrepareLayers returned early for unloaded data, so that case is not retried on
    // each call.
    layersReady = true;
}

// Only marks the layers stale, so several changes in a row cost one preparation. Until then
// ascent, height and the active layers keep their old values.
void ImageFont::SetPointSize(int size) {
    pointSize = size;
    layersReady = false;
}

void ImageFont::SetScale(double value) {
    scale = value;
    layersReady = false;
}

int ImageFont::GetDefaultPointSize() const {
    return data ? data->GetDefaultPointSize() : 0;
}

bool ImageFont::AddTag(const std::string& tag) {
    if (HasTag(tag))
        return false;
    tags.push_back(UpperCaseCopy(tag));
    layersReady = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag) {
    auto found = std::find(tags.begin(), tags.end(), UpperCaseCopy(tag));
    if (found == tags.end())
        return false;
    // AddTag admits no duplicates, so erasing one entry removes the tag completely.
    tags.erase(found);
    layersReady = false;
    return true;
}

bool ImageFont::HasTag(const std::string& tag) const {
    return std::find(tags.begin(), tags.end(), UpperCaseCopy(tag)) != tags.end();
}

std::string ImageFont::GetDefine(const std::string& name) const {
    const DataElement* value = data ? data->GetDefine(name) : nullptr;
    return value ? DescParser::DataElementToString(*value) : std::string();
}

int ImageFont::CharWidthByte(uint8_t c) {
    return CharWidthKernByte(c, 0);
}

// Gives the largest advance among the active layers, and never less than 0. The kerning comes from
// the previous character's table, indexed by this one. Width and kerning are cut separately: at
// point size 15 on a layer designed for 10, width 7 gives 10 (from 10.5), kerning -1 plus spacing
// 2 gives 1 (from 1.5), and the advance is 11.
int ImageFont::CharWidthKernByte(uint8_t c, uint8_t previous) {
    EnsurePrepared();
    if (!data)
        return 0;
    const uint8_t character = data->MapChar(c);
    const uint8_t before = previous ? data->MapChar(previous) : 0;
    const double f = pointSize * scale;
    int widest = 0;
    for (const ActiveFontLayer& active : activeLayers) {
        const FontLayer& layer = *active.baseLayer;
        const long long kerning =
            before ? (long long)layer.charData[before].kerning[character] + layer.spacing : 0;
        int width;
        int pair;
        if (layer.pointSize == 0) {
            width = TruncToInt(layer.charData[character].width * scale);
            pair = before ? TruncToInt(kerning * scale) : 0;
        } else {
            width = TruncToInt(layer.charData[character].width * f / layer.pointSize);
            if (width == 0)
                width = TruncToInt(active.scaledCharRects[character].width * f / layer.pointSize);
            pair = before ? TruncToInt(kerning * f / layer.pointSize) : 0;
        }
        widest = std::max(widest, ClampToInt((long long)width + pair));
    }
    return widest;
}

int ImageFont::StringWidth(const std::wstring& text) {
    EnsurePrepared();
    long long width = 0;
    uint8_t previous = 0;
    for (wchar_t c : text) {
        // The cast drops the upper bits: 0x141 is measured as 0x41.
        const uint8_t byte = static_cast<uint8_t>(c);
        // A pair's kerning is counted here with its second character, whereas DrawStringEx adds it
        // after the first. The bytes go in unmapped, since the callee applies the character map.
        width += CharWidthKernByte(byte, previous);
        previous = byte;
    }
    return ClampToInt(width);
}

void ImageFont::DrawString(Graphics& g, int x, int y, const std::wstring& text, const Color& color,
                           const Rect& clip) {
    DrawStringEx(g, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::DrawStringEx(Graphics& g, int x, int y, const std::wstring& text, const Color& color,
                             const Rect& /*clip*/, std::vector<Rect>* glyphRects, int* widthOut) {
    GlyphQueue& queue = TheGlyphQueue();
    // Must come before Clear, or another thread's half-drawn string would lose its entries.
    CriticalSectionLock lock(queue.lock);
    queue.Clear();
    if (glyphRects)
        glyphRects->clear();
    if (!data || !data->IsLoaded()) {
        if (widthOut)
            *widthOut = 0;
        return;
    }
    EnsurePrepared();
    // Remembered so the caller's setting can be put back at the end, as its colour and draw mode
    // are.
    const bool colorizeImages = g.GetColorizeImages();
    g.SetColorizeImages(true);

    long long pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t character = data->MapChar(static_cast<uint8_t>(text[i]));
        const bool hasFollowing = i + 1 < text.size();
        const uint8_t following = hasFollowing ? data->MapChar(static_cast<uint8_t>(text[i + 1])) : 0;
        // Starting from pen means strongly negative kerning can stop the advance but cannot move
        // it backwards.
        long long advanceEnd = pen;
        for (const ActiveFontLayer& active : activeLayers) {
            // Once the pool is full, further characters neither queue glyphs nor advance pen, so
            // the reported width ends there too. With two active layers, 4096 entries last for
            // 2048 characters.
            if (queue.Full())
                break;
            const FontLayer& layer = *active.baseLayer;
            const FontCharData& charData = layer.charData[character];
            const Rect& scaledRect = active.scaledCharRects[character];
            const double s = layer.pointSize != 0 ? scale * pointSize / layer.pointSize : scale;
            const long long kerning =
                hasFollowing ? (long long)charData.kerning[following] + layer.spacing : 0;
            long long glyphX;
            long long glyphY;
            long long width;
            long long pair;
            if (s == 1.0) {
                glyphX = pen + charData.offsetX + layer.offsetX;
                // y is the baseline, and the glyph's top lies the ascent above it, shifted by the
                // offsets. With y 100, ascent 12 and a character offset of 2, the top is at 90.
                glyphY = (long long)y + charData.offsetY - layer.ascent + layer.offsetY;
                // A character with no width of its own advances by its glyph's width.
                width = charData.width != 0 ? charData.width : scaledRect.width;
                pair = kerning;
            } else {
                glyphX = pen + TruncToInt(((long long)charData.offsetX + layer.offsetX) * s);
                // The whole distance above the baseline is scaled and cut once, so rounding does
                // not add up. The same glyph at s = 1.5 has (12 - 2) * 1.5 = 15, which puts its
                // top at 85.
                glyphY = y - (long long)TruncToInt(
                                 ((long long)layer.ascent - charData.offsetY - layer.offsetY) * s);
                width = TruncToInt(charData.width * s);
                if (width == 0)
                    width = TruncToInt(scaledRect.width * s);
                pair = hasFollowing ? TruncToInt(kerning * s) : 0;
            }

            // Scales the given colour by the layer's multiplier, then adds the layer's constant,
            // capped at 255. Multiplier 128, given 200 and add 20 yield 100 + 20 = 120.
            auto channel = [](int multiply, int given, int add) {
                const long long value = (long long)multiply * given / 255 + add;
                return value >= 255 ? 255 : ClampToInt(value);
            };
            const Color glyphColor(channel(layer.colorMult.red, color.red, layer.colorAdd.red),
                                   channel(layer.colorMult.green, color.green, layer.colorAdd.green),
                                   channel(layer.colorMult.blue, color.blue, layer.colorAdd.blue),
                                   channel(layer.colorMult.alpha, color.alpha, layer.colorAdd.alpha));
            const long long order = (long long)charData.order + layer.baseOrder;
            // Order 0 falls in the middle bucket, 128. Orders of -128 and below share bucket 0,
            // and those of 127 and above share bucket 255.
            const int bucket = static_cast<int>(std::clamp<long long>(order + 128, 0, 255));

            GlyphEntry& entry = queue.Append(bucket);
            entry.image = active.image;
            entry.x = ClampToInt(glyphX);
            entry.y = ClampToInt(glyphY);
            entry.source = scaledRect;
            entry.drawMode = layer.drawMode;
            entry.color = glyphColor;
            if (glyphRects)
                glyphRects->push_back(Rect(entry.x, entry.y, scaledRect.width, scaledRect.height));
            // The layer reaching furthest decides where the next character starts, for all layers
            // alike.
            advanceEnd = std::max(advanceEnd, pen + width + pair);
        }
        // Brought back into int range for each character, so the sums of the next round cannot
        // overflow.
        pen = std::clamp<long long>(advanceEnd, INT_MIN, INT_MAX);
    }
    if (widthOut)
        *widthOut = ClampToInt(pen - x);

    const Color savedColor = g.GetColor();
    // Going through buckets across the whole string lets a higher-order glyph cover lower-order
    // ones of neighbouring characters as well as its own.
    for (GlyphEntry* head : queue.heads) {
        for (GlyphEntry* entry = head; entry; entry = entry->next) {
            g.SetColor(entry->color);
            // Saved and restored per glyph; otherwise one layer's mode would carry over to later
            // entries whose -1 asks for the context's mode.
            const int savedMode = g.GetDrawMode();
            if (entry->drawMode != -1)
                g.SetDrawMode(entry->drawMode);
            // Glyphs skipped here have already been counted in glyphRects and the width.
            if (entry->image && IsDrawablePosition(entry->x, entry->y))
                g.DrawImageSrc(entry->image, entry->x, entry->y, entry->source);
            g.SetDrawMode(savedMode);
        }
    }
    g.SetColor(savedColor);
    g.SetColorizeImages(colorizeImages);
}

} // namespace Kit
