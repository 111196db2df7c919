/*
 * Finds, reads and combines pictures by path, and supplies what the format readers share. GetImage
 * and LoadImageInto go through ReadFirst, which picks path readers from an extension table; these
 * run ReadFromPath, which opens the file and calls the handle reader of the format. Readers hand
 * over pixels through Deliver and note reasons through Refuse. A reason travels in a per-thread
 * ReadFailure: ReadFromPath empties it, then joins it to the file's name as text, and ReadFirst
 * decides which text remains.
 */
#include "Framework/Files/ImageLib.h"

#include <atomic>
#include <climits>

#include "Framework/Files/DiskPath.h"
#include "Framework/Files/ImageReaders.h"
#include "Framework/Files/PakInterface.h"
#include "Framework/Util/PixelPool.h"

namespace Kit {
namespace ImageLib {

namespace {

std::atomic<uint32_t> alphaColor{0xFFFFFF};
std::atomic<size_t> maxPixels{size_t(64) * 1024 * 1024};

// What the reads on this thread found: why the last one gave nothing (with the
// file's name), whether its file was there, and the reason the running reader
// noted.
struct ReadFailure {
    std::string text;
    bool fileFound = false;
    std::string reason;
};

ReadFailure& ThisThreadsFailure() {
    thread_local ReadFailure failure;
    return failure;
}

// The extensions a path without one is tried with, for a line.
const char kTriedExtensions[] = ".tga, .jpg, .png, .gif, .j2k, .jp2";

using PathReader = Image* (*)(const std::string&, Image*);

struct ExtensionReader {
    const char* extension;
    PathReader reader;
};

// The order counts only for a path without an extension: with map.tga and map.png both there,
// "map" gives the first here and the second through kLoadIntoOrder. The PathReader type selects
// the overloads that take a path.
const ExtensionReader kGetImageOrder[] = {
    {".tga", ReadTGA}, {".jpg", ReadJPEG},     {".png", ReadPNG},
    {".gif", ReadGIF}, {".j2k", ReadJPEG2000}, {".jp2", ReadJPEG2000},
};
const ExtensionReader kLoadIntoOrder[] = {
    {".png", ReadPNG}, {".jpg", ReadJPEG},     {".tga", ReadTGA},
    {".gif", ReadGIF}, {".j2k", ReadJPEG2000}, {".jp2", ReadJPEG2000},
};

// Splits a path into base and extension: the extension starts at the last '.'
// that comes after the last separator.
void SplitExtension(const std::string& path, std::string& base, std::string& extension) {
    const size_t separator = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    // "Data/map.png" gives "Data/map" and ".png", while the dot in "Data.v2/map" belongs to the
    // folder and leaves the extension empty.
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) {
        base = path.substr(0, dot);
        extension = path.substr(dot);
    } else {
        base = path;
        extension.clear();
    }
}

// "folder/_name.ext" for "folder/name.ext".
std::string UnderscoreBeforeName(const std::string& path) {
    const size_t separator = path.find_last_of("/\\");
    const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    return path.substr(0, nameStart) + "_" + path.substr(nameStart);
}

// The first file of the path's extension (or of any, in order) that reads. When
// none does, the failure names the first file there that was refused, else the
// missing file.
template <size_t N>
Image* ReadFirst(const ExtensionReader (&order)[N], const std::string& path, Image* target) {
    std::string base, extension;
    SplitExtension(path, base, extension);
    ReadFailure& failure = ThisThreadsFailure();
    std::string refusal;
    for (const ExtensionReader& item : order) {
        if (!extension.empty() && !EqualsNoCase(extension, item.extension))
            continue;
        // The table's spelling makes the file name, so "map.PNG" opens "map.png".
        if (Image* result = item.reader(base + item.extension, target))
            return result;
        // Each reader starts the failure afresh, so the first refusal is saved: a damaged map.jpg
        // is still reported after map.png turns out to be missing.
        if (failure.fileFound && refusal.empty())
            refusal = failure.text;
    }
    if (!refusal.empty())
        failure.text = refusal;
    else if (extension.empty())
        failure.text = path + ": no such file (with any of " + kTriedExtensions + ")";
    failure.fileFound = !refusal.empty();
    return nullptr;
}

// For "Data/map" this tries "Data/_map" and then "Data/map_", each with the six extensions.
// Passing false keeps GetImage from searching for a companion's companion without end. The caller
// owns the result.
Image* FindCompanion(const std::string& path) {
    if (Image* companion = GetImage(UnderscoreBeforeName(path), false))
        return companion;
    return GetImage(path + "_", false);
}

size_t PixelCount(const Image& image) {
    return size_t(image.width) * size_t(image.height);
}

bool FileExists(const std::string& name) {
    PakFilePtr file(OpenPakOrDiskFile(name, "rb", FileKind::Picture));
    return file != nullptr;
}

} // namespace

Image::~Image() {
    FreeBits();
}

bool Image::AllocateBits(int newWidth, int newHeight) {
    // The old pixels go first, so a failure below leaves the image empty.
    FreeBits();
    // Dividing instead of multiplying keeps the test itself from overflowing, and the - 1 leaves
    // room for the guard word, so (count + 1) * 4 fits size_t. A height of 0 skips the division.
    if (newWidth < 0 || newHeight < 0 ||
        (newHeight > 0 && size_t(newWidth) > (SIZE_MAX / 4 - 1) / size_t(newHeight)))
        return false;
    const size_t count = size_t(newWidth) * size_t(newHeight);
    // A size of 0 still allocates the guard word, so bits is not null after success.
    bits = static_cast<uint32_t*>(ThePixelPool().Allocate((count + 1) * sizeof(uint32_t)));
    if (!bits)
        return false;
    bits[count] = kGuardWord;
    width = newWidth;
    height = newHeight;
    return true;
}

void Image::FreeBits() {
    // Also called with null, for an image that has no pixels.
    ThePixelPool().Free(bits);
    bits = nullptr;
    width = 0;
    height = 0;
}

bool Image::GuardIntact() const {
    return bits && bits[size_t(width) * size_t(height)] == kGuardWord;
}

Image* Deliver(Image* target, Image& decoded) {
    Image* result = target ? target : new Image;
    // A target's old pixels move into decoded and are freed with it. Nothing touches the target
    // before this swap, which is how a failed read keeps the old picture. Without a target, the
    // caller owns the new Image.
    std::swap(result->width, decoded.width);
    std::swap(result->height, decoded.height);
    std::swap(result->bits, decoded.bits);
    return result;
}

bool SizeAllowed(uint64_t width, uint64_t height) {
    // Both sides are bounded first, so they fit an int and the product stays below 2^62 without
    // wrapping. 20000 x 20000 is 400000000, above the default 67108864.
    return width <= uint64_t(INT_MAX) && height <= uint64_t(INT_MAX) && width * height <= GetMaxPixels();
}

const std::string& LastReadFailure() {
    // Refers to this thread's own record, which the next read here overwrites; copy the text to
    // keep it.
    return ThisThreadsFailure().text;
}

void ClearReadFailure() {
    ThisThreadsFailure() = ReadFailure();
}

// The first reason wins, as it is the most specific: the PNG reader notes "cut short" and then
// raises a libpng error, whose handler calls Refuse again with a general text. The nullptr result
// lets a reader end with return Refuse(...).
std::nullptr_t Refuse(const std::string& reason) {
    std::string& noted = ThisThreadsFailure().reason;
    if (noted.empty())
        noted = reason;
    return nullptr;
}

bool RefusalNoted() {
    return !ThisThreadsFailure().reason.empty();
}

std::string SizeRefusal(uint64_t width, uint64_t height) {
    return "its header gives " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, beyond the limit of " + std::to_string(GetMaxPixels());
}

std::string MemoryRefusal(uint64_t width, uint64_t height) {
    return "no memory for its " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

Image* GetImage(const std::string& path, bool lookForAlpha) {
    Image* result = ReadFirst(kGetImageOrder, path, nullptr);
    if (!lookForAlpha)
        return result;
    // The companion's search would overwrite why the picture itself failed.
    const ReadFailure failure = ThisThreadsFailure();
    Image* companion = FindCompanion(path);
    if (!companion) {
        // Puts back the outcome of the picture itself: an empty text if it read, else its reason.
        ThisThreadsFailure() = failure;
        return result;
    }
    ThisThreadsFailure() = ReadFailure();
    if (result) {
        // A companion of another size is dropped, and the picture keeps the alpha it has.
        if (result->width == companion->width && result->height == companion->height)
            CopyAlpha(result->bits, companion->bits, PixelCount(*result));
        delete companion;
        return result;
    }
    // The companion alone: its grey becomes its own alpha, and a chosen alpha
    // colour replaces its colours.
    CopyAlpha(companion->bits, companion->bits, PixelCount(*companion));
    // A companion pixel 0xFF808080 is 0x80808080 by now; the alpha colour 0x0000FF turns it into
    // 0x800000FF. The mask lets a top byte in the setting have no effect.
    const uint32_t color = GetAlphaColor() & 0xFFFFFF;
    if (color != 0xFFFFFF) {
        for (size_t i = 0, n = PixelCount(*companion); i < n; ++i)
            companion->bits[i] = (companion->bits[i] & 0xFF000000u) | color;
    }
    return companion;
}

bool LoadImageInto(Image* image, const std::string& path, bool lookForAlpha) {
    if (!image)
        return false;
    // A failed read returns true as well, with the reason in LastReadFailure. It must not go on to
    // the companion, whose alpha would land on the image's old pixels.
    if (!ReadFirst(kLoadIntoOrder, path, image) || !lookForAlpha)
        return true;
    if (Image* companion = FindCompanion(path)) {
        if (image->width == companion->width && image->height == companion->height)
            CopyAlpha(image->bits, companion->bits, PixelCount(*image));
        delete companion;
    }
    // The picture read: a companion that is not there is no failure.
    ThisThreadsFailure() = ReadFailure();
    return true;
}

bool ImageExists(const std::string& path, bool lookForAlpha) {
    std::string base, extension;
    SplitExtension(path, base, extension);
    // The path's own extension is set aside here: "map.png" also counts as existing when only
    // map.jpg is there.
    for (const ExtensionReader& item : kGetImageOrder)
        if (FileExists(base + item.extension))
            return true;
    return lookForAlpha && (FileExists(UnderscoreBeforeName(path)) || FileExists(path + "_"));
}

void CopyAlpha(uint32_t* destination, const uint32_t* source, size_t count) {
    if (!destination || !source)
        return;
    // The shift drops all but the low byte: source 0xFF123440 and destination 0xFF102030 give
    // 0x40102030. Each pixel is read before it is written, so both may be the same array, as
    // GetImage uses it for a lone companion.
    for (size_t i = 0; i < count; ++i)
        destination[i] = (destination[i] & 0x00FFFFFFu) | (source[i] << 24);
}

void SetAlphaColor(uint32_t color) {
    alphaColor = color;
}
uint32_t GetAlphaColor() {
    return alphaColor;
}
void SetMaxPixels(size_t pixels) {
    maxPixels = pixels;
}
size_t GetMaxPixels() {
    return maxPixels;
}

// Opens the file, runs the handle reader on it and closes it again; a failure
// names the file and why.
Image* ReadFromPath(const std::string& path, Image* target, Image* (*reader)(PakHandle*, Image*)) {
    ReadFailure& failure = ThisThreadsFailure();
    // Without this a reason left from an earlier read would win in Refuse, and an old text would
    // survive a success.
    failure = ReadFailure();
    PakFilePtr file(OpenPakOrDiskFile(path, "rb", FileKind::Picture));
    if (!file) {
        failure.text = path + ": no such file";
        return nullptr;
    }
    // Lets ReadFirst tell a refused file from a missing one.
    failure.fileFound = true;
    Image* result = reader(file.get(), target);
    if (!result)
        failure.text = path + ": " + (failure.reason.empty() ? std::string("not readable") : failure.reason);
    // The reason is in text by now; emptied so that a reader called later on a bare handle can
    // note its own.
    failure.reason.clear();
    return result;
}

bool ReadRemaining(PakHandle* file, std::vector<uint8_t>& out) {
    // Finds the length by seeking to the end and back. Reading starts at the handle's position,
    // which need not be 0.
    const int start = TellPakOrDiskFile(file);
    SeekPakOrDiskFile(file, 0, SEEK_END);
    const int end = TellPakOrDiskFile(file);
    SeekPakOrDiskFile(file, start, SEEK_SET);
    if (start < 0 || end < start)
        return false;
    out.resize(size_t(end - start));
    // A short read counts as failure, though out has been resized by then.
    return ReadPakOrDiskFile(out.data(), 1, out.size(), file) == out.size();
}

// The third parameter's type picks the ReadTGA overload that takes a PakHandle, not this function,
// so there is no recursion. The same holds for the four below.
Image* ReadTGA(const std::string& path, Image* image) {
    return ReadFromPath(path, image, ReadTGA);
}
Image* ReadJPEG(const std::string& path, Image* image) {
    return ReadFromPath(path, image, ReadJPEG);
}
Image* ReadPNG(const std::string& path, Image* image) {
    return ReadFromPath(path, image, ReadPNG);
}
Image* ReadGIF(const std::string& path, Image* image) {
    return ReadFromPath(path, image, ReadGIF);
}
Image* ReadJPEG2000(const std::string& path, Image* image) {
    return ReadFromPath(path, image, ReadJPEG2000);
}

} // namespace ImageLib
} // namespace Kit
