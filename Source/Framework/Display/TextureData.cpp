/*
 * Cuts an image into a grid of power-of-two texture pieces, fills them with converted texels and
 * reads them back on request. CreateTextures drives the work: it picks a texel format, lays out
 * the grid again when size, format or hints differ from the last build, then uploads the area
 * under each piece. GetTexture afterwards maps a source point to its piece and texture
 * coordinates. The recorded size and change count tell CopyToBits whether the textures still match
 * the image, and a format of none marks a build that failed.
 */
#include "Framework/Display/TextureData.h"

#include "Framework/Display/D3DInterface.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Kit {
namespace {

// Gives 1 for zero and negative input, and stops at 2^30 so that the shift cannot overflow an int.
int SmallestPowerOfTwoAtLeast(int n) {
    int c = 1;
    while (c < n && c < (1 << 30))
        c <<= 1;
    return c;
}

bool IsPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// Trades wasted texels against the number of pieces. 200 takes 256, since only 56 texels are
// wasted; 300 would waste 212 of 512, so it takes 256 and leaves 44 for an edge piece.
std::array<int, 1024> BuildSizeTable() {
    std::array<int, 1024> table{};
    for (int i = 0; i < 1024; ++i) {
        const int c = SmallestPowerOfTwoAtLeast(i);
        if (c - i <= 64) {
            table[i] = c;
            continue;
        }
        int d = c / 2;
        // Halves until the remainder suits an edge piece. 350 leaves 94 at both 256 and 128 and
        // settles on 64 with 30 left, while 384 stops at 256 because its remainder 128 is a power
        // of two. The search ends at 64 at the latest, where a remainder is below 64.
        while (d > 1) {
            const int r = i % d;
            if (r < 64 || IsPowerOfTwo(r))
                break;
            d /= 2;
        }
        table[i] = d;
    }
    return table;
}

Platform::TexelFormat TexelFormatOf(int format) {
    switch (format) {
    case TextureArgb4444:
        return Platform::TexelFormat::Argb4444;
    case TextureRgb565:
        return Platform::TexelFormat::Rgb565;
    default:
        return Platform::TexelFormat::Argb8888;
    }
}

int TexelBytesOf(int format) {
    return format == TextureArgb8888 ? 4 : format == TexturePalette8 ? 1 : 2;
}

// The copy through memcpy lets the texel sit at an address of any alignment; a size other than 4
// is written as two bytes.
void StoreTexel(uint8_t* at, uint32_t texel, int bytes) {
    if (bytes == 4) {
        std::memcpy(at, &texel, 4);
    } else {
        const uint16_t t = static_cast<uint16_t>(texel);
        std::memcpy(at, &t, 2);
    }
}

uint32_t LoadTexel(const uint8_t* at, int bytes) {
    if (bytes == 4) {
        uint32_t t;
        std::memcpy(&t, at, 4);
        return t;
    }
    uint16_t t;
    std::memcpy(&t, at, 2);
    return t;
}

} // namespace

int TextureSizeTable(int dimension) {
    static const std::array<int, 1024> table = BuildSizeTable();
    // Dimensions above 1023 share the last entry, 1024, so a larger image is cut into pieces of
    // that size when the limits allow more.
    return table[static_cast<size_t>(std::clamp(dimension, 0, 1023))];
}

void GetBestTextureDimensions(int& width, int& height, bool edge, int hints, const TextureLimits& limits) {
    if (!edge && !(hints & TextureHintMinSubdivide)) {
        width = width >= limits.maxWidth ? limits.maxWidth : TextureSizeTable(width);
        height = height >= limits.maxHeight ? limits.maxHeight : TextureSizeTable(height);
    } else {
        width = width >= limits.maxWidth ? limits.maxWidth : SmallestPowerOfTwoAtLeast(width);
        height = height >= limits.maxHeight ? limits.maxHeight : SmallestPowerOfTwoAtLeast(height);
    }
    // The minimum is applied before the aspect check, because raising one side can change the
    // ratio.
    width = std::max(width, limits.minWidth);
    height = std::max(height, limits.minHeight);
    // The wide type keeps the products below from overflowing.
    const long long aspect = limits.maxAspect;
    // Only the shorter side grows. With an aspect limit of 2, 512 x 64 becomes 512 x 128 and then
    // 512 x 256, where the ratio fits.
    if (height < width && width > aspect * height) {
        while (aspect * height < width && height < (1 << 30))
            height *= 2;
    } else if (width < height && height > aspect * width) {
        while (aspect * width < height && width < (1 << 30))
            width *= 2;
    }
}

// The dropped low bits are not rounded: 0xFF8040C0 becomes 0xF84C in 4-4-4-4 and 0x8218 in 5-6-5,
// which has no room for alpha.
uint32_t TexelFromArgb(uint32_t c, int format) {
    switch (format) {
    case TextureArgb4444:
        return ((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) | ((c >> 8) & 0x00F0) | ((c >> 4) & 0x000F);
    case TextureRgb565:
        return ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F);
    default:
        return c;
    }
}

// The low bits lost in the texel come back as zeros, so 0xF84C gives 0xF08040C0; 5-6-5 texels come
// back opaque.
uint32_t ArgbFromTexel(uint32_t t, int format) {
    switch (format) {
    case TextureArgb4444:
        return ((t & 0xF000) << 16) | ((t & 0x0F00) << 12) | ((t & 0x00F0) << 8) | ((t & 0x000F) << 4);
    case TextureRgb565:
        return 0xFF000000 | ((t & 0xF800) << 8) | ((t & 0x07E0) << 5) | ((t & 0x001F) << 3);
    default:
        return t;
    }
}

// The owner is a plain pointer used without a test, so it must still be alive when the image calls
// back through this record.
void TextureData::DropTextures(MemoryImage& image) {
    owner->RemoveImageTextures(&image);
}

bool TextureData::CopyTexturesToBits(const MemoryImage& image, uint32_t* bits) {
    return owner->CopyTextureToBits(image, bits);
}

// Reads the hints member, so CreateTextures stores the image's hints before calling. An image 300
// wide, with limits that allow 256, gets pieces of 256 and a right column of 64 for the remaining
// 44.
void TextureData::CreateTextureDimensions(int imageWidth, int imageHeight, const TextureLimits& limits) {
    int pw = imageWidth;
    int ph = imageHeight;
    GetBestTextureDimensions(pw, ph, false, hints, limits);
    pieceWidth = pw;
    pieceHeight = ph;

    int rightWidth = pw;
    int rightHeight = ph;
    if (imageWidth % pw != 0) {
        rightWidth = imageWidth % pw;
        GetBestTextureDimensions(rightWidth, rightHeight, true, hints, limits);
    }
    int bottomWidth = pw;
    int bottomHeight = ph;
    if (imageHeight % ph != 0) {
        bottomHeight = imageHeight % ph;
        GetBestTextureDimensions(bottomWidth, bottomHeight, true, hints, limits);
    }
    // The corner combines the right column's width with the bottom row's height, a pair whose
    // aspect has not been checked yet.
    int cornerWidth = rightWidth;
    int cornerHeight = bottomHeight;
    GetBestTextureDimensions(cornerWidth, cornerHeight, true, hints, limits);

    // Rounds up, so a partly covered last piece still counts: 300 over 256 gives 2.
    across = (imageWidth + pw - 1) / pw;
    down = (imageHeight + ph - 1) / ph;
    pieces.clear();
    pieces.resize(static_cast<size_t>(across) * down);
    for (TextureDataPiece& piece : pieces) {
        piece.width = pw;
        piece.height = ph;
    }
    // The order matters: the bottom row overwrites the right column's last piece, and the corner's
    // own size is written over both at the end.
    for (int row = 0; row < down; ++row) {
        PieceAt(across - 1, row).width = rightWidth;
        PieceAt(across - 1, row).height = rightHeight;
    }
    for (int column = 0; column < across; ++column) {
        PieceAt(column, down - 1).width = bottomWidth;
        PieceAt(column, down - 1).height = bottomHeight;
    }
    if (!pieces.empty()) {
        pieces.back().width = cornerWidth;
        pieces.back().height = cornerHeight;
    }
    maxU = static_cast<float>(imageWidth) / static_cast<float>(pw);
    maxV = static_cast<float>(imageHeight) / static_cast<float>(ph);
}

bool TextureData::CreateTextures(MemoryImage& image, Platform::Renderer& renderer,
                                 const TextureLimits& limits, TextureErrorSink& errors) {
    image.DeleteSWBuffers();
    image.CommitBits();
    const int W = image.width;
    const int H = image.height;

    // An image without transparency or alpha takes 5-6-5 when it is offered, unless the 8888 hint
    // forbids it; the 4444 hint is looked at only when that choice was not made. 4-4-4-4 also
    // serves as the fallback when 8888 is not offered.
    int chosen = TextureArgb8888;
    if (!image.HasTransparency() && !image.HasAlpha() && (limits.formats & TextureRgb565) &&
        !(image.textureHints & TextureHintArgb8888))
        chosen = TextureRgb565;
    if (chosen == TextureArgb8888) {
        if (image.textureHints & TextureHintArgb4444) {
            if ((limits.formats & TextureArgb4444) || !(limits.formats & TextureArgb8888))
                chosen = TextureArgb4444;
        } else if (!(limits.formats & TextureArgb8888)) {
            chosen = TextureArgb4444;
        }
    }

    bool create = false;
    // When nothing differs, the existing textures stay and only their texels are uploaded again.
    if (builtWidth != W || builtHeight != H || format != chosen || hints != image.textureHints) {
        ReleaseTextures();
        format = chosen;
        hints = image.textureHints;
        CreateTextureDimensions(W, H, limits);
        create = true;
    }
    if (W <= 0 || H <= 0) {
        format = TextureFormatNone;
        return false;
    }

    TextureSource source;
    source.width = W;
    source.height = H;
    if (image.IsPalettized()) {
        source.palette = image.GetPalette();
        source.indices = image.GetColorIndices();
    } else {
        source.argb = image.GetBits();
    }
    // The loops visit the areas row by row, the order in which the pieces are stored, so a running
    // index is enough.
    size_t index = 0;
    for (int y = 0; y < H; y += pieceHeight) {
        for (int x = 0; x < W; x += pieceWidth, ++index) {
            TextureDataPiece& piece = pieces[index];
            if (create || !piece.texture) {
                piece.texture = renderer.CreateTexture(piece.width, piece.height, TexelFormatOf(format));
                if (!piece.texture) {
                    // No chosen format equals none, so the next call finds a difference and builds
                    // the whole grid anew.
                    format = TextureFormatNone;
                    return false;
                }
                textureBytes += piece.width * piece.height * TexelBytesOf(format);
            }
            CopyImageToTexture(source, *piece.texture, x, y, piece.width, piece.height, format, errors);
        }
    }
    builtWidth = W;
    builtHeight = H;
    changeCount = image.GetChangeCount();
    return true;
}

// Cuts the request at the piece's edge, so a caller covers a larger rectangle by asking again
// further on. With pieces of 256 and a last one of 64, x = 280 and width 100 give column 1, offset
// 24, a covered width of 40 and U from 0.375 to 1.
TexturePart TextureData::GetTexture(int x, int y, int width, int height) {
    TexturePart part;
    const int column = x / pieceWidth;
    const int row = y / pieceHeight;
    // The sign needs its own test, because division rounds toward zero and -5 / 64 would pass as
    // column 0.
    if (x < 0 || y < 0 || column >= across || row >= down)
        return part;
    TextureDataPiece& piece = PieceAt(column, row);
    const int ox = x % pieceWidth;
    const int oy = y % pieceHeight;
    const int right = std::min(ox + width, piece.width);
    const int bottom = std::min(oy + height, piece.height);
    part.piece = &piece;
    part.width = right - ox;
    part.height = bottom - oy;
    const float pw = static_cast<float>(piece.width);
    const float ph = static_cast<float>(piece.height);
    part.leftU = static_cast<float>(ox) / pw;
    part.topV = static_cast<float>(oy) / ph;
    part.rightU = static_cast<float>(right) / pw;
    part.bottomV = static_cast<float>(bottom) / ph;
    return part;
}

void TextureData::ReleaseTextures() {
    // Destroying the pieces also destroys the textures they own.
    pieces.clear();
    textureBytes = 0;
}

// The bits must hold the built width times height. A failed read returns at once and leaves the
// pieces already copied in place.
bool TextureData::CopyToBits(const MemoryImage& image, uint32_t* bits, TextureErrorSink& errors) {
    if (changeCount != image.GetChangeCount() || builtWidth != image.width || builtHeight != image.height ||
        format == TextureFormatNone || !bits)
        return false;
    const int bytes = TexelBytesOf(format);
    std::vector<uint8_t> texels;
    for (int row = 0; row < down; ++row) {
        for (int column = 0; column < across; ++column) {
            TextureDataPiece& piece = PieceAt(column, row);
            const int pitch = piece.width * bytes;
            texels.resize(static_cast<size_t>(pitch) * piece.height);
            if (!piece.texture || !piece.texture->ReadBack(texels.data(), pitch)) {
                errors.TextureCallFailed("Lock Texture");
                return false;
            }
            const int x0 = column * pieceWidth;
            const int y0 = row * pieceHeight;
            // Leaves out the padding of edge pieces, which lies outside the image.
            const int w = std::min(piece.width, builtWidth - x0);
            const int h = std::min(piece.height, builtHeight - y0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    bits[static_cast<size_t>(y0 + y) * builtWidth + x0 + x] = ArgbFromTexel(
                        LoadTexel(&texels[static_cast<size_t>(y) * pitch + x * bytes], bytes), format);
        }
    }
    return true;
}

bool CopyImageToTexture(const TextureSource& source, Platform::RenderTexture& texture, int x, int y, int w,
                        int h, int format, TextureErrorSink& errors) {
    // For a piece of 64 at x = 256 in an image 300 wide, 44 columns are covered and 45 uploaded.
    const int coveredWidth = std::min(w, source.width - x);
    const int coveredHeight = std::min(h, source.height - y);
    if (coveredWidth <= 0 || coveredHeight <= 0)
        return true;
    // One more column and row repeat the last ones, so that filtering at the
    // area's edge finds its own texels.
    const int uploadWidth = std::min(coveredWidth + (coveredWidth < w ? 1 : 0), texture.Width());
    const int uploadHeight = std::min(coveredHeight + (coveredHeight < h ? 1 : 0), texture.Height());
    const int bytes = TexelBytesOf(format);
    const int pitch = uploadWidth * bytes;
    std::vector<uint8_t> texels(static_cast<size_t>(pitch) * uploadHeight);
    for (int row = 0; row < uploadHeight; ++row) {
        const int sy = y + std::min(row, coveredHeight - 1);
        uint8_t* out = &texels[static_cast<size_t>(row) * pitch];
        for (int column = 0; column < uploadWidth; ++column) {
            // Clamping to the last covered column makes the extra one a copy of it, and keeps the
            // read inside the source.
            const int sx = x + std::min(column, coveredWidth - 1);
            StoreTexel(out + column * bytes, TexelFromArgb(source.At(sx, sy), format), bytes);
        }
    }
    if (!texture.Upload(0, 0, uploadWidth, uploadHeight, texels.data(), pitch)) {
        errors.TextureCallFailed("Lock Texture");
        return false;
    }
    return true;
}

} // namespace Kit
