/*
 * Keeps one picture in several interchangeable forms: ARGB pixels, a 256-entry palette with one
 * index a pixel, premultiplied words in the display's format, run lengths, and textures of the 3-D
 * back end. A form is made when it is first asked for, from another that exists, so the pixels can
 * be freed while a source for them remains. Code that writes through GetBits must call BitsChanged
 * afterwards, which drops the derived software copies and has CommitBits work out the transparency
 * flags again. With a palette, the native words are the converted palette entries, not pixels.
 */
#include "Framework/Graphics/MemoryImage.h"

#include "Framework/Graphics/BlendKernels.h"
#include "Framework/Graphics/ImageHost.h"
#include "Framework/Graphics/NativeDisplay.h"
#include "Framework/Graphics/PixelOps.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Kit {
namespace {

const NativeDisplay& FormatOf(const NativeDisplay* display) {
    return display ? *display : DefaultPixelFormat();
}

// Premultiplies one channel by (A + 1) / 256 and narrows it to the display's width.
uint32_t NativeChannel(uint32_t c, uint32_t a, uint32_t mask, int bits, int shift) {
    // A channel times (A + 1) fits in 16 bits, so the right shift keeps just the top bits the
    // display has room for. With c = 200 and a = 127, 200 * 128 = 25600, which gives 100 in an
    // 8-bit channel and 12 in a 5-bit one.
    return (((c * (a + 1)) >> (16 - bits)) << shift) & mask;
}

// Undoes NativeChannel: divides by (A + 1) and widens the channel back to 8 bits.
uint32_t ArgbChannel(uint32_t t, uint32_t a, uint32_t mask, int bits, int shift) {
    uint64_t m = mask;
    // The division can leave bits below the channel, so the mask is applied again before widening.
    // An 8-bit red of 100 at shift 16 with a = 127 is 0x640000; times 256 / 128 it is 0xC80000,
    // and the final shift by 24 gives 200. Bits dropped by NativeChannel do not come back, so the
    // round trip is not exact for every colour.
    uint64_t spread = (m & t) * 256 / (a + 1);
    return static_cast<uint32_t>(((m & spread) * 256) >> (shift + bits));
}

uint32_t ToNative(uint32_t argb, const NativeDisplay& f) {
    uint32_t a = argb >> 24;
    return (a << 24) | NativeChannel((argb >> 16) & 0xFF, a, f.redMask, f.redBits, f.redShift) |
           NativeChannel((argb >> 8) & 0xFF, a, f.greenMask, f.greenBits, f.greenShift) |
           NativeChannel(argb & 0xFF, a, f.blueMask, f.blueBits, f.blueShift);
}

// Eight bits a colour channel, red highest: ToNative is BlendKernels::Premultiply.
bool IsRgb8888(const NativeDisplay& f) {
    return f.redMask == 0xFF0000 && f.greenMask == 0xFF00 && f.blueMask == 0xFF;
}

uint32_t FromNative(uint32_t t, const NativeDisplay& f) {
    uint32_t a = t >> 24;
    return (a << 24) | (ArgbChannel(t, a, f.redMask, f.redBits, f.redShift) << 16) |
           (ArgbChannel(t, a, f.greenMask, f.greenBits, f.greenShift) << 8) |
           ArgbChannel(t, a, f.blueMask, f.blueBits, f.blueShift);
}

} // namespace

uint64_t MemoryImage::NextSerial() {
    // Atomic, so that threads creating images at the same time get different numbers; the first is
    // 1.
    static std::atomic<uint64_t> next{1};
    return next++;
}

MemoryImage::MemoryImage() = default;

MemoryImage::MemoryImage(ImageHost* host) : host(host) {}

ImageHost* MemoryImage::GetHost() const {
    // Looked up on each call, so an image without a host of its own follows later changes of the
    // default host.
    return host ? host : GetDefaultImageHost();
}

MemoryImage::MemoryImage(const MemoryImage& other) : Image(other) {
    changeCount = other.changeCount;
    textureHints = other.textureHints;
    forcedMode = other.forcedMode;
    hasTransparency = other.hasTransparency;
    hasAlpha = other.hasAlpha;
    paletteBlitHint = other.paletteBlitHint;
    purgeWanted = other.purgeWanted;
    palettizeWanted = other.palettizeWanted;
    alphaDirty = other.alphaDirty;
    host = other.host;

    // The base copy constructor has already set the size this count depends on.
    int count = PixelCount();
    if (other.bits) {
        AllocatePixels();
        std::copy(other.bits, other.bits + count, bits);
    } else if (!other.palette) {
        // The other keeps only native data or textures: rebuild its pixels for the copy.
        AllocatePixels();
        other.BuildBitsInto(bits);
    }
    if (other.palette) {
        palette.reset(new uint32_t[256]);
        std::copy(other.palette.get(), other.palette.get() + 256, palette.get());
        colorIndices = MakePixelArray<uint8_t>(count);
        std::copy(other.colorIndices.get(), other.colorIndices.get() + count, colorIndices.get());
    }
    nativeFormat = other.nativeFormat;
    if (other.nativeData) {
        // The length must match the form: 256 converted entries with a palette, otherwise one word
        // a pixel.
        int words = other.palette ? 256 : count;
        nativeData = MakePixelArray<uint32_t>(words);
        std::copy(other.nativeData.get(), other.nativeData.get() + words, nativeData.get());
    }
    for (auto [from, to] :
         {std::pair{&other.rlAlphaData, &rlAlphaData}, std::pair{&other.rlAdditiveData, &rlAdditiveData}}) {
        if (*from) {
            *to = MakePixelArray<uint8_t>(count);
            std::copy(from->get(), from->get() + count, to->get());
        }
    }
}

MemoryImage::~MemoryImage() {
    // The back end's textures are tied to this object, so they are dropped while it is still
    // whole.
    Delete3DBuffers();
}

// Frees the old buffer, so pointers from earlier GetBits calls become invalid, and leaves the
// pixels for the caller to fill. The extra word after the last pixel holds the guard value;
// because of it even a 0 x 0 image gets a buffer.
uint32_t* MemoryImage::AllocatePixels() {
    ThePixelPool().Free(bits);
    bits = nullptr;
    int count = PixelCount();
    bits = NewPixels<uint32_t>(static_cast<size_t>(count) + 1);
    bits[count] = GuardWord;
    return bits;
}

size_t MemoryImage::HeldBytes() const {
    const size_t count = static_cast<size_t>(PixelCount());
    size_t bytes = 0;
    if (bits)
        bytes += (count + 1) * sizeof(uint32_t);
    if (palette)
        bytes += 256 * sizeof(uint32_t);
    if (colorIndices)
        bytes += count;
    if (nativeData)
        bytes += (palette ? 256 : count) * sizeof(uint32_t);
    if (rlAlphaData)
        bytes += count;
    if (rlAdditiveData)
        bytes += count;
    return bytes;
}

void MemoryImage::ReleaseBits() {
    ThePixelPool().Free(bits);
    bits = nullptr;
}

// Tries the sources from exact to derived: palette entries reproduce the pixels, while native
// words have lost precision. If the textures cannot supply the pixels either, the result is
// transparent black.
void MemoryImage::BuildBitsInto(uint32_t* out) const {
    int count = PixelCount();
    if (palette) {
        for (int i = 0; i < count; ++i)
            out[i] = palette[colorIndices[i]];
    } else if (nativeData) {
        for (int i = 0; i < count; ++i)
            out[i] = FromNative(nativeData[i], nativeFormat);
    } else if (!(textureData && textureData->CopyTexturesToBits(*this, out))) {
        std::fill(out, out + count, 0u);
    }
}

uint32_t* MemoryImage::GetBits() {
    if (bits)
        return bits;
    AllocatePixels();
    BuildBitsInto(bits);
    // The caller may write to the returned pixels, which would leave the indices out of step, so
    // the palette form is given up. Its native copy goes too, because it holds 256 words and would
    // now be read as one word a pixel.
    if (palette) {
        // Palettize-wanted stays so that ReInit can palettize again.
        colorIndices.reset();
        palette.reset();
        nativeData.reset();
    }
    return bits;
}

namespace {

bool InsideImage(const Rect& rect, int width, int height) {
    // Comparing with width - rect.x instead of adding x and width keeps a huge rectangle from
    // overflowing; x and y are known to be non-negative by then.
    return rect.width > 0 && rect.height > 0 && rect.x >= 0 && rect.y >= 0 && rect.width <= width - rect.x &&
           rect.height <= height - rect.y;
}

} // namespace

bool MemoryImage::CopyPixelsOut(const Rect& rect, uint32_t* out) {
    if (!out || !InsideImage(rect, width, height))
        return false;
    const uint32_t* pixels = GetBits();
    if (!pixels)
        return false;
    for (int row = 0; row < rect.height; ++row)
        std::memcpy(out + static_cast<size_t>(row) * rect.width,
                    pixels + static_cast<size_t>(rect.y + row) * width + rect.x,
                    static_cast<size_t>(rect.width) * 4);
    return true;
}

bool MemoryImage::CopyPixelsIn(const Rect& rect, const uint32_t* in) {
    if (!in || !InsideImage(rect, width, height))
        return false;
    uint32_t* pixels = GetBits();
    if (!pixels)
        return false;
    bool changed = false;
    // Every row is copied, but the change is counted only if some row differed, so writing back
    // identical pixels keeps the native copy and run lengths. A palette is given up either way, by
    // GetBits.
    for (int row = 0; row < rect.height; ++row)
        changed |= PixelOps::CopyRowIfDiffers(pixels + static_cast<size_t>(rect.y + row) * width + rect.x,
                                              in + static_cast<size_t>(row) * rect.width, rect.width);
    if (changed)
        BitsChanged();
    return true;
}

void MemoryImage::EnsureReadable() {
    // A palette image is already readable through its indices, and GetBits would throw that form
    // away.
    if (!palette)
        GetBits();
}

// Must follow every write to the pixels. The new change count also makes AdoptNativeCopy refuse
// words prepared from the earlier contents. Textures are not dropped here.
void MemoryImage::BitsChanged() {
    CountChange();
    alphaDirty = true;
    nativeData.reset();
    rlAlphaData.reset();
    rlAdditiveData.reset();
}

void MemoryImage::CommitBits() {
    // A mode forced by SetImageMode stands whatever the pixels contain.
    if (!alphaDirty || forcedMode)
        return;
    hasAlpha = false;
    auto examine = [this](const uint32_t* pixels, int count) {
        hasTransparency = false;
        for (int i = 0; i < count; ++i) {
            uint32_t a = pixels[i] >> 24;
            if (a == 0)
                hasTransparency = true;
            else if (a != 255)
                hasAlpha = true;
        }
    };
    // Scanning the palette's 256 entries replaces scanning every pixel. With neither form there is
    // nothing to examine, and the image counts as transparent without partial alpha.
    if (bits)
        examine(bits, PixelCount());
    else if (palette)
        examine(palette.get(), 256);
    else
        hasTransparency = true;
    alphaDirty = false;
}

void MemoryImage::SetImageMode(bool transparency, bool alpha) {
    forcedMode = true;
    hasTransparency = transparency;
    hasAlpha = alpha;
}

void MemoryImage::SetPaletteBlitHint(bool hint) {
    paletteBlitHint = hint;
}

void MemoryImage::SetBits(const uint32_t* pixels, int newWidth, int newHeight, bool commit) {
    // Passing the image its own buffer is a no-op: no change is counted and nothing is committed.
    if (pixels && pixels == bits)
        return;
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    palette.reset();
    colorIndices.reset();
    // A buffer of the same size is reused, so its address stays the same; a palette image has no
    // pixel buffer and gets a new one.
    if (!bits || newWidth != width || newHeight != height) {
        width = newWidth;
        height = newHeight;
        AllocatePixels();
    }
    int count = PixelCount();
    if (pixels)
        std::copy(pixels, pixels + count, bits);
    else
        std::fill(bits, bits + count, 0u);
    bits[count] = GuardWord;
    BitsChanged();
    if (commit)
        CommitBits();
}

void MemoryImage::TakeBits(ImageLib::Image& decoded) {
    uint32_t* pixels = decoded.bits;
    // The buffer can change hands only if it is the one GetBits reports and its guard word is
    // intact; otherwise the pixels are copied.
    if (!pixels || pixels != decoded.GetBits() || !decoded.GuardIntact()) {
        SetBits(decoded.GetBits(), decoded.GetWidth(), decoded.GetHeight(), false);
        return;
    }
    palette.reset();
    colorIndices.reset();
    ReleaseBits();
    bits = pixels;
    width = decoded.width;
    height = decoded.height;
    // Leaves the decoded image empty, so that the buffer has a single owner.
    decoded.bits = nullptr;
    decoded.width = 0;
    decoded.height = 0;
    BitsChanged();
}

// Sets the size without allocating; the buffer is made by the first GetBits.
void MemoryImage::Create(int newWidth, int newHeight) {
    ReleaseBits();
    // The other pixel forms belong to the old size.
    palette.reset();
    colorIndices.reset();
    hasTransparency = true;
    hasAlpha = true;
    width = std::max(newWidth, 0);
    height = std::max(newHeight, 0);
    BitsChanged();
}

void MemoryImage::Clear() {
    uint32_t* pixels = GetBits();
    std::fill(pixels, pixels + PixelCount(), 0u);
    BitsChanged();
}

void MemoryImage::DeleteSWBuffers() {
    // The native words may be the only source of the pixels, so these are rebuilt before the words
    // are dropped.
    if (!bits && !colorIndices)
        GetBits();
    nativeData.reset();
    rlAlphaData.reset();
    rlAdditiveData.reset();
}

void MemoryImage::DeleteNativeData() {
    if (!bits && !colorIndices)
        GetBits();
    nativeData.reset();
    // The additive runs are computed from the native words and go with them; the alpha runs depend
    // on alpha alone and stay.
    rlAdditiveData.reset();
}

void MemoryImage::Delete3DBuffers() {
    GetHost()->Remove3DData(this);
    // A host that does not reach the renderer leaves the copy to drop itself.
    if (textureData)
        textureData->DropTextures(*this);
}

void MemoryImage::DeleteExtraBuffers() {
    DeleteSWBuffers();
    Delete3DBuffers();
}

void MemoryImage::ReInit() {
    // Palettizing comes first, so that a native copy made by PurgeBits needs 256 words instead of
    // one a pixel.
    if (palettizeWanted)
        Palletize();
    if (purgeWanted)
        PurgeBits();
}

namespace {

bool SameFormat(const NativeDisplay& a, const NativeDisplay& b) {
    return a.bitDepth == b.bitDepth && a.redMask == b.redMask && a.greenMask == b.greenMask &&
           a.blueMask == b.blueMask;
}

// The premultiplied words of `count` ARGB pixels in the display's format.
PixelArray<uint32_t> MakeNativeWords(const uint32_t* pixels, int count, const NativeDisplay& format) {
    // At least one word is allocated, so an empty image also gets a non-null array, which the null
    // tests elsewhere take as already made.
    PixelArray<uint32_t> words = MakePixelArray<uint32_t>(static_cast<size_t>(std::max(count, 1)));
    if (IsRgb8888(format)) {
        // The usual display's format, a row kernel's work.
        BlendKernels::Premultiply(words.get(), pixels, count);
    } else {
        for (int i = 0; i < count; ++i)
            words[i] = ToNative(pixels[i], format);
    }
    return words;
}

// One pixel's word of MakeNativeWords.
uint32_t MakeNativeWord(uint32_t pixel, const NativeDisplay& format) {
    if (!IsRgb8888(format))
        return ToNative(pixel, format);
    // Goes through the same kernel as the full conversion, so a word patched on its own matches
    // its neighbours.
    uint32_t word = 0;
    BlendKernels::Premultiply(&word, &pixel, 1);
    return word;
}

// One counter per thread, so no locking is needed and a thread sees only the copies it made
// itself.
thread_local uint64_t largeNativeCopiesMade = 0;

} // namespace

// Patches the native copy word by word instead of having the whole picture converted again. The
// copy is moved out first because BitsChanged would free it, and put back afterwards. The run
// lengths are still dropped, since the pixels have changed class.
void MemoryImage::ClearAlphaOf(const int* indices, size_t count) {
    if (count == 0 || PixelCount() == 0)
        return;
    uint32_t* pixels = GetBits();
    // A palette's copy holds 256 words, not the pixels: it is made again.
    PixelArray<uint32_t> kept = palette ? PixelArray<uint32_t>() : std::move(nativeData);
    const NativeDisplay format = nativeFormat;
    const size_t pixelCount = static_cast<size_t>(PixelCount());
    // Scattered pixels of a big picture each miss the cache: the words a few
    // pixels ahead are asked for while these are changed.
    constexpr size_t Ahead = 16;
    for (size_t k = 0; k < count; ++k) {
        if (k + Ahead < count) {
            // A negative index turns into a huge unsigned value, so the range test rejects it as
            // well.
            const size_t next = static_cast<size_t>(indices[k + Ahead]);
            if (next < pixelCount) {
                __builtin_prefetch(pixels + next, 1);
                if (kept)
                    __builtin_prefetch(kept.get() + next, 1);
            }
        }
        const size_t i = static_cast<size_t>(indices[k]);
        // Indices outside the image are skipped; a repeated one does no harm, as clearing alpha
        // twice gives the same word.
        if (indices[k] < 0 || i >= pixelCount)
            continue;
        pixels[i] &= 0x00FFFFFFu;
        if (kept)
            kept[i] = MakeNativeWord(pixels[i], format);
    }
    BitsChanged();
    if (kept) {
        nativeData = std::move(kept);
        nativeFormat = format;
    }
}

uint64_t MemoryImage::LargeNativeCopiesMadeOnThisThread() {
    return largeNativeCopiesMade;
}

// Returns the cached words while the format matches. The pointer holds only until the next change
// of the pixels, the format or the palette form.
uint32_t* MemoryImage::GetNativeAlphaData(const NativeDisplay* display) {
    const NativeDisplay& format = FormatOf(display);
    if (nativeData) {
        if (SameFormat(format, nativeFormat))
            return nativeData.get();
        // Made for another display: the pixels are read back from it when it is
        // their only copy, and the copy made again.
        if (!bits && !palette)
            GetBits();
        nativeData.reset();
        rlAdditiveData.reset();
    }
    CommitBits();
    // The old words are gone by now, so the GetBits call below cannot decode them with the new
    // masks.
    nativeFormat.SetPixelFormat(format.bitDepth, format.redMask, format.greenMask, format.blueMask);
    // A big picture's copy made here in its first frame holds that frame up; the
    // game's screen loads make theirs ahead (PrepareNativeCopy).
    nativeData = palette ? MakeNativeWords(palette.get(), 256, format)
                         : MakeNativeWords(GetBits(), PixelCount(), format);
    if (!palette && static_cast<size_t>(PixelCount()) * sizeof(uint32_t) >= LargeNativeCopyBytes)
        ++largeNativeCopiesMade;
    return nativeData.get();
}

MemoryImage::PreparedNativeCopy MemoryImage::PrepareNativeCopy(const NativeDisplay* display) const {
    // Being const, this cannot rebuild missing pixels and returns an empty copy, which
    // AdoptNativeCopy refuses.
    if (!palette && !bits)
        return PreparedNativeCopy();
    PreparedNativeCopy copy = palette ? PrepareNativeCopyOf(palette.get(), 256, display)
                                      : PrepareNativeCopyOf(bits, PixelCount(), display);
    // These two stamps record which contents and which form the words came from.
    // PrepareNativeCopyOf does not set them, so anyone calling it directly must do so before
    // adoption.
    copy.changeCount = changeCount;
    copy.fromPalette = palette != nullptr;
    return copy;
}

MemoryImage::PreparedNativeCopy MemoryImage::PrepareNativeCopyOf(const uint32_t* pixels, int count,
                                                                 const NativeDisplay* display) {
    PreparedNativeCopy copy;
    const NativeDisplay& format = FormatOf(display);
    copy.format.SetPixelFormat(format.bitDepth, format.redMask, format.greenMask, format.blueMask);
    copy.words = MakeNativeWords(pixels, count, format);
    return copy;
}

bool MemoryImage::AdoptNativeCopy(PreparedNativeCopy&& copy) {
    // Refuses words made before a change of the pixels or for the other form, whose length would
    // be wrong, and keeps a native copy that already exists. The display format is not compared
    // here: GetNativeAlphaData checks it on use and converts again if it differs.
    const bool wanted = copy.words && !nativeData && copy.changeCount == changeCount &&
                        copy.fromPalette == (palette != nullptr) && (palette || bits);
    // Taken from the caller even when refused, so the words are then freed on return.
    PreparedNativeCopy taken = std::move(copy);
    if (!wanted)
        return false;
    CommitBits();
    nativeFormat = taken.format;
    nativeData = std::move(taken.words);
    return true;
}

// Each entry tells how many pixels of the same class follow in its row, itself included, so a
// blitter can handle them as one run. Alphas 0, 0, 255, 255, 255, 128 give 2, 1, 3, 2, 1, 1.
PixelArray<uint8_t> MemoryImage::BuildRunLengths(bool additive, const NativeDisplay* display) {
    // The class of each pixel: alpha 0 / 255 / other, or native colour zero / not.
    const uint32_t* source;
    bool indexed = palette != nullptr;
    if (additive)
        source = GetNativeAlphaData(display);
    else if (indexed)
        source = palette.get();
    else if (nativeData)
        source = nativeData.get();
    else
        source = GetBits();
    auto classOf = [additive](uint32_t word) {
        if (additive)
            return (word & 0xFFFFFF) != 0 ? 1 : 0;
        uint32_t a = word >> 24;
        return a == 0 ? 0 : a == 255 ? 1 : 2;
    };

    int count = PixelCount();
    PixelArray<uint8_t> runs = MakePixelArray<uint8_t>(static_cast<size_t>(std::max(count, 1)));
    for (int y = 0; y < height; ++y) {
        int rowStart = y * width;
        int run = 0;
        int runClass = -1;
        // Going right to left, each count is its right neighbour's plus one. Starting afresh on
        // each row keeps runs from crossing the edge.
        for (int x = width - 1; x >= 0; --x) {
            int i = rowStart + x;
            int c = classOf(indexed ? source[colorIndices[i]] : source[i]);
            run = c == runClass ? run + 1 : 1;
            runClass = c;
            // Longer runs are capped to fit a byte: in a run of 300 the first 46 entries hold 255,
            // and a reader looks again after each jump.
            runs[i] = static_cast<uint8_t>(std::min(run, 255));
        }
    }
    return runs;
}

uint8_t* MemoryImage::GetRLAlphaData() {
    CommitBits();
    if (!rlAlphaData)
        rlAlphaData = BuildRunLengths(false, nullptr);
    return rlAlphaData.get();
}

uint8_t* MemoryImage::GetRLAdditiveData(const NativeDisplay* display) {
    // The runs follow the native copy, which follows the display's format.
    GetNativeAlphaData(display);
    if (!rlAdditiveData) {
        CommitBits();
        rlAdditiveData = BuildRunLengths(true, display);
    }
    return rlAdditiveData.get();
}

// Frees the pixels only when something can rebuild them: textures in 3-D mode, otherwise the
// native copy made here. The wish is recorded even on an early return, so that ReInit tries again.
void MemoryImage::PurgeBits() {
    purgeWanted = true;
    if (GetHost()->Is3DMode()) {
        if (!textureData)
            return;
    } else {
        if (!bits && !colorIndices)
            return;
        GetNativeAlphaData(GetHost()->GetDisplay());
    }
    ReleaseBits();
    if (textureData) {
        colorIndices.reset();
        palette.reset();
    }
}

bool MemoryImage::Palletize() {
    // Has the flags worked out from the real pixels while they exist; later the zero-filled unused
    // palette entries would count as transparent.
    CommitBits();
    if (palette)
        return true;
    const uint32_t* pixels = GetBits();
    int count = PixelCount();
    colorIndices = MakePixelArray<uint8_t>(static_cast<size_t>(std::max(count, 1)));
    palette.reset(new uint32_t[256]());
    if (BuildPalette(pixels, count, colorIndices.get(), palette.get())) {
        // Only now, since BuildPalette was reading this buffer. The native words are one a pixel
        // and would be misread as converted palette entries.
        ReleaseBits();
        nativeData.reset();
        palettizeWanted = true;
        return true;
    }
    // Too many colours: the pixels are untouched, and ReInit will not try again.
    colorIndices.reset();
    palette.reset();
    palettizeWanted = false;
    return false;
}

int MemoryImage::RasterizerFormat() const {
    // Only a forced mode gives 0x888; an image merely found to be opaque by CommitBits still gets
    // 0x8888.
    return forcedMode && !hasTransparency && !hasAlpha ? 0x888 : 0x8888;
}

// Numbers colours in order of first appearance: pixels 5, 3, 5, 9 give the palette 5, 3, 9 and
// indices 0, 1, 0, 2, while the sorted table reads 3, 5, 9 with indices 1, 0, 2.
bool BuildPalette(const uint32_t* pixels, int count, uint8_t* indices, uint32_t* palette) {
    // The colours seen so far sorted by value, each with its index, for bisection.
    uint32_t sortedColors[256];
    uint8_t sortedIndices[256];
    int known = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t color = pixels[i];
        int lo = 0;
        int hi = known;
        // Ends at the first entry not below the colour, which is either its match or the place to
        // insert it.
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (sortedColors[mid] < color)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < known && sortedColors[lo] == color) {
            indices[i] = sortedIndices[lo];
            continue;
        }
        // The 257th distinct colour fails with both outputs partly written, so the caller must
        // discard them.
        if (known == 256)
            return false;
        std::memmove(sortedColors + lo + 1, sortedColors + lo, (known - lo) * sizeof(uint32_t));
        std::memmove(sortedIndices + lo + 1, sortedIndices + lo, known - lo);
        sortedColors[lo] = color;
        sortedIndices[lo] = static_cast<uint8_t>(known);
        palette[known] = color;
        indices[i] = static_cast<uint8_t>(known);
        ++known;
    }
    return true;
}

} // namespace Kit
