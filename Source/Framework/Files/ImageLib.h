#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace Kit {
class PakHandle;

namespace ImageLib {

// A plain 32-bit image: width × height pixels 0xAARRGGBB, rows from the top,
// followed by one guard word 0x4BEEFADE. The base record of every image of the
// framework.
class Image {
public:
    static constexpr uint32_t kGuardWord = 0x4BEEFADE;

    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    virtual int GetWidth() { return width; }
    virtual int GetHeight() { return height; }
    virtual uint32_t* GetBits() { return bits; }

    // Replaces the pixels by width × height uninitialised ones plus the guard
    // word. False (image left empty) for negative or too large sizes.
    bool AllocateBits(int newWidth, int newHeight);
    void FreeBits();
    // Whether the guard word after the last pixel is intact.
    bool GuardIntact() const;

    int width = 0;
    int height = 0;
    uint32_t* bits = nullptr; // owned
};

// Why the last read of a picture on this thread (GetImage, LoadImageInto or a
// reader by path) gave nothing: the file's name and the reason, such as
// "Data/map.png: cut short" or "Data/map.png: its header gives 20000 x 20000
// pixels, beyond the limit of 67108864". Empty after a read that succeeded.
const std::string& LastReadFailure();
// Empties LastReadFailure, so that a caller whose picture was not read at all (a
// failure remembered from before) finds no other file's reason there.
void ClearReadFailure();

// Extension order ".tga", ".jpg", ".png", ".gif", ".j2k", ".jp2". A path without an
// extension tries each; with one only that one. lookForAlpha also reads an "_"
// companion file whose grey becomes the alpha. Null when nothing could be read.
Image* GetImage(const std::string& path, bool lookForAlpha = true);
// Fills image, trying ".png", ".jpg", ".tga", ".gif", ".j2k", ".jp2". False only
// when image is null; a path that matches no file leaves image unchanged.
bool LoadImageInto(Image* image, const std::string& path, bool lookForAlpha = true);
// Whether a file of any of the six extensions (or a companion) exists for the path.
bool ImageExists(const std::string& path, bool lookForAlpha = true);

// Single-format readers: the path names the file with its extension; the result
// goes into image when given, else into a new record. Null when the file is
// missing or not valid for the reader (a given image keeps its old pixels then).
Image* ReadTGA(const std::string& path, Image* image = nullptr);
Image* ReadJPEG(const std::string& path, Image* image = nullptr);
Image* ReadPNG(const std::string& path, Image* image = nullptr);
Image* ReadGIF(const std::string& path, Image* image = nullptr);
Image* ReadJPEG2000(const std::string& path, Image* image = nullptr);

// The same readers on an open handle (read from its current position; the handle
// stays open).
Image* ReadTGA(PakHandle* file, Image* image = nullptr);
Image* ReadJPEG(PakHandle* file, Image* image = nullptr);
Image* ReadPNG(PakHandle* file, Image* image = nullptr);
Image* ReadGIF(PakHandle* file, Image* image = nullptr);
Image* ReadJPEG2000(PakHandle* file, Image* image = nullptr);

// Each destination pixel's alpha byte = the source pixel's low (blue) byte.
void CopyAlpha(uint32_t* destination, const uint32_t* source, size_t count);

// The JPEG 2000 reader works only between these two calls (the application
// makes them at construction and shutdown).
void LoadJPEG2000Library();
void FreeJPEG2000Library();

// Process-wide reader settings. The alpha colour (default 0xFFFFFF) colours an
// image made from a companion file alone when it is not 0xFFFFFF.
void SetAlphaColor(uint32_t color);
uint32_t GetAlphaColor();
// Largest pixel count a reader accepts (default 64 M pixels); larger images are
// refused before anything is allocated.
void SetMaxPixels(size_t pixels);
size_t GetMaxPixels();
// Whether decoder messages (libjpeg) are written to stderr (default true).
void SetReportDecoderMessages(bool report);

} // namespace ImageLib
} // namespace Kit
