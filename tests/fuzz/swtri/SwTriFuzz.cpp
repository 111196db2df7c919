// Random strips, textures, colours and clips drawn into a destination inside a
// larger block: any change outside the clip rectangle aborts, and the sanitizers
// catch any access outside the block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Framework/SwTri/SwTri.h"

namespace {

class Input {
public:
    Input(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    uint8_t Byte() { return mPos < mSize ? mData[mPos++] : 0; }
    uint32_t Word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w |= uint32_t(Byte()) << (8 * i);
        return w;
    }
    // Either a small coordinate in quarter pixels or any float bit pattern
    // (NaN, infinities, huge values).
    float Coordinate(bool raw) {
        if (raw) {
            const uint32_t bits = Word();
            float f;
            std::memcpy(&f, &bits, sizeof(f));
            return f;
        }
        return float(int8_t(Byte())) / 4.0f;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

constexpr int kBorder = 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool initialised = false;
    if (!initialised) {
        Kit::SwTriInitDrawers();
        initialised = true;
    }
    Input in(data, size);
    static const int kFormats[] = {0x8888, 0x888, 0x565, 0x555};
    const uint8_t flags = in.Byte();
    const int format = kFormats[flags & 3];
    const bool linear = (flags & 4) != 0;
    const bool vertexColors = (flags & 8) != 0;
    const bool textured = (flags & 16) != 0;
    const int mode = (flags >> 5) & 3;
    const bool rawCoordinates = (flags & 128) != 0;
    const int pixelSize = (format == 0x565 || format == 0x555) ? 2 : 4;

    const int width = 1 + in.Byte() % 40;
    const int height = 1 + in.Byte() % 40;
    const Kit::Rect clip(in.Byte() % width, in.Byte() % height, 0, 0);
    Kit::Rect clipRect = clip;
    clipRect.width = int(in.Byte() % (width - clip.x + 1));
    clipRect.height = int(in.Byte() % (height - clip.y + 1));

    Kit::SwTriColor color;
    color.alpha = in.Byte();
    color.red = in.Byte();
    color.green = in.Byte();
    color.blue = in.Byte();
    if (in.Byte() & 1)
        color = Kit::SwTriColor{};

    std::vector<uint32_t> texels;
    Kit::SwTriTexture texture;
    if (textured) {
        texture.width = in.Byte() % 9; // 0 makes an empty texture
        texture.height = 1 + in.Byte() % 8;
        texels.resize(size_t(texture.width) * size_t(texture.height));
        for (uint32_t& t : texels)
            t = in.Word();
        texture.bits = texels.empty() ? nullptr : texels.data();
        texture.hasAlpha = (flags & 2) != 0;
        texture.hasTransparency = (in.Byte() & 1) != 0;
    }

    const int count = in.Byte() % 12;
    std::vector<Kit::SwTriVertex> vertices(static_cast<size_t>(count));
    for (Kit::SwTriVertex& v : vertices) {
        v.x = in.Coordinate(rawCoordinates) + float(width) / 2;
        v.y = in.Coordinate(rawCoordinates) + float(height) / 2;
        v.u = in.Coordinate(rawCoordinates) / 8.0f;
        v.v = in.Coordinate(rawCoordinates) / 8.0f;
        v.color = in.Word();
    }

    // The destination sits in a block with a border of kBorder pixels on every
    // side; every byte starts as a pattern that must survive outside the clip.
    const int pitch = (width + 2 * kBorder) * pixelSize + (flags & 1); // odd pitches too
    const int rows = height + 2 * kBorder;
    std::vector<uint8_t> block(size_t(pitch) * size_t(rows));
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i * 131 + 7);
    const std::vector<uint8_t> before = block;
    uint8_t* origin = block.data() + size_t(kBorder) * size_t(pitch) + size_t(kBorder) * size_t(pixelSize);

    Kit::SwTriDrawStripCore(vertices.data(), count, textured ? &texture : nullptr, color, mode, &clipRect,
                            origin, pitch, format, linear, vertexColors);

    // Rows of the destination lie the pitch rounded down to whole pixels apart.
    const ptrdiff_t stride = ptrdiff_t(pitch / pixelSize) * pixelSize;
    const ptrdiff_t originOffset = origin - block.data();
    for (size_t i = 0; i < block.size(); ++i) {
        if (block[i] == before[i])
            continue;
        const ptrdiff_t offset = ptrdiff_t(i) - originOffset;
        const ptrdiff_t rowOffset = ((offset % stride) + stride) % stride;
        const ptrdiff_t y = (offset - rowOffset) / stride;
        const ptrdiff_t x = rowOffset / pixelSize;
        const bool inClip = x >= clipRect.x && x < clipRect.x + clipRect.width && y >= clipRect.y &&
                            y < clipRect.y + clipRect.height;
        if (!inClip)
            std::abort();
    }
    return 0;
}
