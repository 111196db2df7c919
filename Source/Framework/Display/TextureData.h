#pragma once
// An image's copy in the 3-D renderer's textures: the image cut into a grid of
// texture pieces whose sizes suit the renderer's limits and waste little memory,
// each in one texel format, uploaded from the image's pixels and able to give them
// back.
#include "Framework/Graphics/MemoryImage.h"
#include "Platform/Renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kit {

class D3DInterface;

// Texture format codes (bits of a set).
enum TextureFormatCode : int {
    TextureFormatNone = 0,
    TextureArgb8888 = 1,
    TextureArgb4444 = 2,
    TextureRgb565 = 4,
    TexturePalette8 = 8, // never offered: the renderer has no palettised textures
};

// An image's texture hints (its load options).
enum TextureHint : int {
    TextureHintMinSubdivide = 1,
    TextureHintArgb4444 = 4,
    TextureHintArgb8888 = 8,
};

// What the renderer's textures may be: sizes, width : height, formats.
struct TextureLimits {
    int minWidth = 64;
    int minHeight = 64;
    int maxWidth = 64;
    int maxHeight = 64;
    int maxAspect = 1;
    int formats = 0; // TextureFormatCode bits
};

// Where the texture work reports a failed renderer call ("Lock Texture",
// "Texture Unlock").
class TextureErrorSink {
public:
    virtual ~TextureErrorSink() = default;
    virtual void TextureCallFailed(const char* callText) = 0;
};

// The regular piece size for an image dimension of 0 to 1023 pixels: the power of
// two when it lies within 64 above the dimension, else the largest power of two
// that leaves a remainder under 64 texels or one that is itself a power of two.
int TextureSizeTable(int dimension);

// One piece size for an image of width x height. Edge pieces (and images that ask
// for few pieces) take the smallest power of two instead of the table's size.
void GetBestTextureDimensions(int& width, int& height, bool edge, int hints, const TextureLimits& limits);

// Texel of the format from an ARGB word (each channel keeps its top bits), and back.
uint32_t TexelFromArgb(uint32_t argb, int format);
uint32_t ArgbFromTexel(uint32_t texel, int format);

struct TextureDataPiece {
    std::unique_ptr<Platform::RenderTexture> texture;
    int width = 0;
    int height = 0;
};

// The part of a piece under a source rectangle's corner.
struct TexturePart {
    TextureDataPiece* piece = nullptr;
    int width = 0; // covered size, at most what was asked
    int height = 0;
    float leftU = 0, topV = 0, rightU = 0, bottomV = 0;
};

struct TextureData final : TextureCopy {
    explicit TextureData(D3DInterface* owner) : owner(owner) {}
    ~TextureData() = default;
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;

    // TextureCopy: through the renderer that owns the record.
    void DropTextures(MemoryImage& image) override;
    bool CopyTexturesToBits(const MemoryImage& image, uint32_t* bits) override;

    D3DInterface* owner;
    std::vector<TextureDataPiece> pieces; // row by row, across x down
    int builtWidth = 0;
    int builtHeight = 0;
    int across = 0;
    int down = 0;
    int pieceWidth = 64;
    int pieceHeight = 64;
    int changeCount = 0;
    int textureBytes = 0;
    float maxU = 0; // the image's extent in piece units
    float maxV = 0;
    int format = TextureFormatNone; // none: not built, or the build failed
    int hints = 0;

    // Piece sizes and grid for an image of that size.
    void CreateTextureDimensions(int imageWidth, int imageHeight, const TextureLimits& limits);
    // Chooses the format, makes the pieces when the size, format or hints changed,
    // and uploads the pixels. False (format none) when a texture could not be made.
    bool CreateTextures(MemoryImage& image, Platform::Renderer& renderer, const TextureLimits& limits,
                        TextureErrorSink& errors);
    // The piece under source point (x, y) and how much of width x height it covers.
    TexturePart GetTexture(int x, int y, int width, int height);
    TextureDataPiece& PieceAt(int column, int row) {
        return pieces[static_cast<size_t>(row) * across + column];
    }
    void ReleaseTextures();
    // Reads the textures back into the image's width x height pixels; false when
    // the record is stale or a piece cannot be read.
    bool CopyToBits(const MemoryImage& image, uint32_t* bits, TextureErrorSink& errors);
};

// An image's pixels as the textures read them: ARGB words, or index bytes into a
// colour table.
struct TextureSource {
    const uint32_t* argb = nullptr;
    const uint32_t* palette = nullptr;
    const uint8_t* indices = nullptr;
    int width = 0;
    int height = 0;

    uint32_t At(int x, int y) const {
        const size_t i = static_cast<size_t>(y) * width + x;
        return palette ? palette[indices[i]] : argb[i];
    }
};

// Converts the source's area (x, y, w, h), cut to the source, into the texture;
// the texels right of and below the area repeat its last column and row when the
// piece is larger. False when the upload failed.
bool CopyImageToTexture(const TextureSource& source, Platform::RenderTexture& texture, int x, int y, int w,
                        int h, int format, TextureErrorSink& errors);

} // namespace Kit
