#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Platform {

// rlottie trusts what it reads: an image layer without its picture makes it read
// through a null pointer, deep nesting overflows its recursive parser and its
// tree of compositions, it opens any picture file a movie names, and it draws
// as many shapes, copies, dashes and mattes as a file asks for. A movie is
// checked here before rlottie sees it: well-formed JSON without repeated keys,
// nested no deeper than DeepestNesting, its layers of known types naming
// assets that exist and parents in their own composition, and what a frame
// draws within the limits below (a composition counts each time it is used).
struct LottieLimits {
    static constexpr int DeepestNesting = 64;
    static constexpr long MostLayers = 1000;
    // Shapes drawn in a frame, each repeater's copies counted.
    static constexpr long MostShapes = 5000;
    // Compositions inside compositions, the movie's own layers being the first.
    static constexpr int DeepestCompositions = 16;
    // Layers between a layer and the last of its parents.
    static constexpr int LongestParentChain = 64;
    // Each track matte draws into a picture of its own as large as the movie's.
    static constexpr long MostMattes = 8;
    static constexpr long MostMasks = 64;
    static constexpr double MostRepeaterCopies = 100;
    // A dash pattern (its dashes and gaps together) shorter than a pixel cuts a
    // stroke into more pieces than it has pixels.
    static constexpr double ShortestDashPattern = 1;
    static constexpr double MostGradientStops = 64;
    // Picture files a movie names, each and all together.
    static constexpr size_t LargestPictureFile = 4u << 20;
    static constexpr size_t LargestPictureFiles = 8u << 20;
    // A small file can hold a picture of any size, which rlottie decodes whole
    // (four bytes a pixel) on the thread that loads the movie: the sizes in the
    // pictures' headers are bounded, each side as a movie's and the pixels of all
    // pictures together (16 MiB decoded; a progressive JPEG of 4,096 x 4,096
    // held that thread 1.5 s on a busy core, one of 2,048 x 2,048 0.4 s).
    static constexpr uint32_t LargestPictureSide = 4096;
    static constexpr uint64_t MostPicturePixels = 2048u * 2048u;
    // Decoding also goes over a picture again for each scan of a JPEG (a
    // progressive one has about ten, and thousands fit in a small file, each
    // costing as much as the picture is large): every picture counts its pixels
    // once, a JPEG once a scan, and all together make at most this many passes
    // over the most pixels. A PNG's image data may inflate to no more than its
    // rows hold, as its header gives them.
    static constexpr uint64_t MostDecodingPasses = 16;
    // The points of the paths a frame draws: each path's vertices, a star's
    // corners, for each dash a dash pattern cuts two and as many again as a unit
    // holds of the dash at its shortest (however the shape is scaled, the
    // pattern is scaled with it), each repeated copy and each use of a
    // composition counted.
    static constexpr long MostPathPoints = 100000;
};

// Reads a picture file a movie names (a relative name checked to hold no ".."
// and no absolute path) into bytes; false, with the reason in error, when it
// cannot or must not be read.
using LottiePictureReader =
    std::function<bool(const std::string& name, std::string& bytes, std::string& error)>;

// False, with the reason in error, for a movie rlottie must not be given.
// Otherwise movie holds the text to give rlottie: the movie's own, or with each
// picture file it names read through readPicture and put in as a "data:"
// picture, so that rlottie opens no file. Without a reader, a movie that names
// picture files is refused. Every picture, inside the movie or read, is a PNG or
// a JPEG (the formats rlottie decodes) whose header gives its size; the movie
// handed over holds the bytes checked, written out again.
bool CheckLottieMovie(const uint8_t* data, size_t size, const LottiePictureReader& readPicture,
                      std::string& movie, std::string& error);

// Reads the regular file name inside folder: name is relative, its parts are
// neither empty nor "." or "..", no part is a link, and the file is read only
// when it is a regular file of at most largest bytes (a pipe, a device or a
// folder is never opened for reading, so none can hold the caller).
bool ReadFileInFolder(const std::string& folder, const std::string& name, size_t largest, std::string& bytes,
                      std::string& error);

} // namespace Platform
