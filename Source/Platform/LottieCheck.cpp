#include "Platform/LottieCheck.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

namespace Platform {
namespace {

using Json = nlohmann::json;

// The first pass reads the text as events: it stops at a nesting deeper than the
// limit before anything is built, and at a key an object repeats (rlottie and
// this check could take different copies of it).
class StructureReader : public nlohmann::json_sax<Json> {
public:
    std::string error;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        keys.emplace_back();
        return Enter();
    }
    bool key(string_t& name) override {
        if (keys.back().insert(name).second)
            return true;
        error = "an object repeats the key \"" + name + "\"";
        return false;
    }
    bool end_object() override {
        keys.pop_back();
        --depth;
        return true;
    }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override {
        --depth;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        error = "the movie is not well-formed JSON (at byte " + std::to_string(position) + ")";
        return false;
    }

private:
    bool Enter() {
        if (++depth <= LottieLimits::DeepestNesting)
            return true;
        error = "the movie nests deeper than " + std::to_string(LottieLimits::DeepestNesting) + " levels";
        return false;
    }

    int depth = 0;
    std::vector<std::unordered_set<std::string>> keys;
};

// Layer types rlottie knows: composition, solid, image, null, shape, text.
enum LayerType { Composition = 0, Solid, Image, Null, Shape, Text, LastLayerType = Text };

std::string LayerName(const Json& layer, size_t index) {
    std::string name = "layer " + std::to_string(index + 1);
    const auto nm = layer.find("nm");
    if (nm != layer.end() && nm->is_string())
        name += " (\"" + nm->get<std::string>() + "\")";
    return name;
}

const std::string* StringField(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get_ptr<const std::string*>() : nullptr;
}

std::string NumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The values an animated property takes: its "k" as a number or a list of
// numbers, or as keyframes with their start and end values.
std::vector<double> PropertyValues(const Json& property) {
    std::vector<double> values;
    auto add = [&values](const Json& value) {
        if (value.is_number())
            values.push_back(value.get<double>());
        else if (value.is_array())
            for (const Json& item : value)
                if (item.is_number())
                    values.push_back(item.get<double>());
    };
    const auto k = property.is_object() ? property.find("k") : property.end();
    if (k == property.end())
        return values;
    if (k->is_array() && !k->empty() && k->front().is_object()) {
        for (const Json& keyframe : *k)
            for (const char* key : {"s", "e"})
                if (const auto found = keyframe.find(key); found != keyframe.end())
                    add(*found);
    } else {
        add(*k);
    }
    return values;
}

// A picture file name a movie may use: relative, within its folder.
bool IsNameInFolder(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t slash = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = slash + 1;
    }
    return true;
}

std::string Base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
        if (left > 1)
            group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (left > 2)
            group |= static_cast<uint8_t>(bytes[i + 2]);
        text += digits[group >> 18 & 63];
        text += digits[group >> 12 & 63];
        text += left > 1 ? digits[group >> 6 & 63] : '=';
        text += left > 2 ? digits[group & 63] : '=';
    }
    return text;
}

bool FromBase64(const std::string& text, std::string& bytes) {
    bytes.clear();
    bytes.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int bits = 0;
    size_t end = text.size();
    while (end > 0 && text[end - 1] == '=' && text.size() - end < 2)
        --end;
    for (size_t i = 0; i < end; ++i) {
        const char c = text[i];
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else
            return false;
        group = group << 6 | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>(group >> bits & 0xFF);
        }
    }
    return true;
}

uint32_t BigEndian(const std::string& bytes, size_t at, int length) {
    uint32_t value = 0;
    for (int i = 0; i < length; ++i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// The width and height a PNG's header gives: its first chunk must be IHDR.
bool PngSize(const std::string& bytes, uint32_t& width, uint32_t& height) {
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, signature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    width = BigEndian(bytes, 16, 4);
    height = BigEndian(bytes, 20, 4);
    return true;
}

// The width and height of a JPEG's frame header, its segments walked from the
// start: each a marker (after any fill bytes) and its length, up to the first
// frame header. Anything else before it (data between segments, the image data,
// its end) and the picture is not read as one.
bool JpegSize(const std::string& bytes, uint32_t& width, uint32_t& height) {
    if (bytes.size() < 2 || static_cast<uint8_t>(bytes[0]) != 0xFF || static_cast<uint8_t>(bytes[1]) != 0xD8)
        return false;
    size_t at = 2;
    for (;;) {
        if (at >= bytes.size() || static_cast<uint8_t>(bytes[at]) != 0xFF)
            return false;
        while (at < bytes.size() && static_cast<uint8_t>(bytes[at]) == 0xFF)
            ++at;
        if (at >= bytes.size())
            return false;
        const uint8_t marker = static_cast<uint8_t>(bytes[at++]);
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (at + 2 > bytes.size())
            return false;
        const uint32_t length = BigEndian(bytes, at, 2);
        if (frame) {
            // Length, sample precision, height, width.
            if (at + 7 > bytes.size())
                return false;
            height = BigEndian(bytes, at + 3, 2);
            width = BigEndian(bytes, at + 5, 2);
            return true;
        }
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA || length < 2)
            return false;
        at += length;
    }
}

bool PictureSize(const std::string& bytes, uint32_t& width, uint32_t& height) {
    return PngSize(bytes, width, height) || JpegSize(bytes, width, height);
}

// The scans a decoder can find in a JPEG: every scan begins with the marker
// FF DA, which the image data never holds (its FF bytes are followed by 00), so
// counting the pair wherever it is bounds the scans, whatever lies between them.
uint64_t JpegScans(const std::string& bytes) {
    uint64_t scans = 0;
    for (size_t at = bytes.find('\xFF'); at != std::string::npos && at + 1 < bytes.size();
         at = bytes.find('\xFF', at + 1))
        if (static_cast<uint8_t>(bytes[at + 1]) == 0xDA)
            ++scans;
    return scans;
}

// The bytes a PNG's image data inflates to: its rows with a filter byte each,
// the rows of each of the seven passes when it is interlaced.
uint64_t PngImageBytes(const std::string& bytes, uint32_t width, uint32_t height) {
    // A header cut short decodes to nothing: its fields count at their largest.
    auto field = [&bytes](size_t at, uint8_t missing) {
        return at < bytes.size() ? static_cast<uint8_t>(bytes[at]) : missing;
    };
    const uint8_t depth = field(24, 16);
    const uint8_t colour = field(25, 6);
    const bool interlaced = field(28, 1) != 0;
    // Samples a pixel by colour type; an unknown type or depth counts at the largest.
    const int samples = colour == 0 || colour == 3 ? 1 : colour == 4 ? 2 : colour == 2 ? 3 : 4;
    const uint64_t bitsPerPixel = static_cast<uint64_t>(samples) * (depth <= 16 ? depth : 16);
    auto rows = [bitsPerPixel](uint64_t w, uint64_t h) {
        return w && h ? h * (1 + (w * bitsPerPixel + 7) / 8) : 0;
    };
    if (!interlaced)
        return rows(width, height);
    static const struct {
        uint32_t x, y, dx, dy;
    } passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& pass : passes)
        total += rows(width > pass.x ? (width - pass.x + pass.dx - 1) / pass.dx : 0,
                      height > pass.y ? (height - pass.y + pass.dy - 1) / pass.dy : 0);
    return total;
}

// Inflates a PNG's image data (its IDAT chunks, in order, up to IEND) without
// keeping it, as far as the rows it needs and no further: false, with the
// reason, when it holds more or is damaged.
bool PngDataWithin(const std::string& bytes, uint64_t most, std::string& reason) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        reason = "cannot be inflated";
        return false;
    }
    std::vector<unsigned char> out(64 << 10);
    bool ended = false, fine = true;
    for (size_t at = 8; fine && !ended && at + 8 <= bytes.size();) {
        const uint32_t length = BigEndian(bytes, at, 4);
        const std::string type = bytes.substr(at + 4, 4);
        const size_t data = at + 8;
        const size_t held = std::min<size_t>(length, bytes.size() - data);
        if (type == "IEND")
            break;
        if (type == "CgBI") {
            reason = "is an iPhone PNG, whose image data is not a zlib stream";
            fine = false;
            break;
        }
        if (type == "IDAT") {
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + data));
            stream.avail_in = static_cast<uInt>(held);
            while (stream.avail_in > 0 && !ended) {
                stream.next_out = out.data();
                stream.avail_out = static_cast<uInt>(out.size());
                const int result = inflate(&stream, Z_NO_FLUSH);
                if (stream.total_out > most) {
                    reason = "holds image data inflating to more than the " + std::to_string(most) +
                             " bytes of its rows";
                    fine = false;
                    break;
                }
                ended = result == Z_STREAM_END;
                if (result != Z_OK && !ended && result != Z_BUF_ERROR) {
                    reason = "holds damaged image data";
                    fine = false;
                    break;
                }
            }
        }
        if (held < length)
            break;
        at = data + length + 4;
    }
    inflateEnd(&stream);
    return fine;
}

// The largest size among a property's values (its default when it has none).
double LargestValue(const Json& object, const char* key, double missing = 0) {
    const auto property = object.find(key);
    if (property == object.end())
        return missing;
    double largest = 0;
    for (double value : PropertyValues(*property))
        largest = std::max(largest, std::fabs(value));
    return largest;
}

// a times b, both at least 0: nothing times an endless size is nothing.
double Times(double a, double b) {
    return a == 0 || b == 0 ? 0 : a * b;
}

// The vertices of a path's value ({"v", "i", "o"}) and the length of its
// outline at most: the chords between its vertices (the closing one too) and
// twice its tangents, which bound the curves drawn through them.
struct PathSize {
    double points = 0;
    double length = 0;

    void Add(const Json& value) {
        if (!value.is_object())
            return;
        auto list = [&value](const char* key) -> const Json* {
            const auto found = value.find(key);
            return found != value.end() && found->is_array() ? &*found : nullptr;
        };
        const Json* const vertices = list("v");
        const Json* const in = list("i");
        const Json* const out = list("o");
        size_t count = 0;
        for (const Json* points : {vertices, in, out})
            count = std::max(count, points ? points->size() : 0);
        auto at = [](const Json* points, size_t i, int axis) {
            if (!points || i >= points->size() || !(*points)[i].is_array() ||
                (*points)[i].size() <= size_t(axis))
                return 0.0;
            const Json& value = (*points)[i][axis];
            return value.is_number() ? value.get<double>() : 0.0;
        };
        auto span = [&at](const Json* points, size_t i, const Json* others, size_t k) {
            return std::hypot(at(points, i, 0) - at(others, k, 0), at(points, i, 1) - at(others, k, 1));
        };
        double outline = 0;
        for (size_t i = 0; i < count; ++i)
            outline += span(vertices, (i + 1) % count, vertices, i) +
                       2 * (span(in, i, nullptr, 0) + span(out, i, nullptr, 0));
        points = std::max(points, static_cast<double>(count));
        // Endless coordinates make an endless outline, even when they cancel out.
        length = std::isnan(outline) ? HUGE_VAL : std::max(length, outline);
    }

    // A path property: one value, or keyframes with their start and end values.
    void AddProperty(const Json& property) {
        const auto k = property.is_object() ? property.find("k") : property.end();
        if (k == property.end())
            return;
        if (!k->is_array()) {
            Add(*k);
            return;
        }
        for (const Json& keyframe : *k) {
            Add(keyframe);
            for (const char* key : {"s", "e"}) {
                const auto found = keyframe.is_object() ? keyframe.find(key) : keyframe.end();
                if (found == keyframe.end())
                    continue;
                if (found->is_array())
                    for (const Json& value : *found)
                        Add(value);
                else
                    Add(*found);
            }
        }
    }
};

// How much a transform ("s" in percent, "sk" in degrees) can stretch a length.
double Stretch(const Json& transform) {
    double skew = 0;
    if (const auto found = transform.find("sk"); found != transform.end())
        for (double degrees : PropertyValues(*found))
            skew = std::max(skew, std::fabs(std::tan(degrees * M_PI / 180)));
    return LargestValue(transform, "s", 100) / 100 * (1 + skew);
}

// What a list of shapes draws, those inside groups included: its shapes, the
// points of its paths and the length of their outlines in the list's units
// (what the dashes of a stroke below them cut).
struct ShapeWork {
    double shapes = 0;
    double points = 0;
    double length = 0;
};

struct Drawn {
    long layers = 0;
    long shapes = 0;
    long mattes = 0;
    long masks = 0;
    long points = 0;
    int compositions = 0; // depth of the compositions used inside
    void Add(const Drawn& other) {
        // Capped: only "over the limit" matters, and the sums stay far from overflow.
        layers = Capped(layers + other.layers, LottieLimits::MostLayers);
        shapes = Capped(shapes + other.shapes, LottieLimits::MostShapes);
        mattes = Capped(mattes + other.mattes, LottieLimits::MostMattes);
        masks = Capped(masks + other.masks, LottieLimits::MostMasks);
        points = Capped(points + other.points, LottieLimits::MostPathPoints);
    }
    static long Capped(long count, long limit) { return std::min(count, limit + 1); }
    static long Capped(double count, long limit) {
        return count <= static_cast<double>(limit) ? static_cast<long>(count) : limit + 1;
    }
};

class MovieChecker {
public:
    MovieChecker(Json& root, const LottiePictureReader& readPicture) : root(root), readPicture(readPicture) {}

    bool Check(std::string& error) {
        if (!root.is_object())
            return Fail(error, "the movie is not a JSON object");
        if (!ReadAssets())
            return Fail(error, problem);
        const auto layers = root.find("layers");
        if (layers == root.end() || !layers->is_array())
            return Fail(error, "the movie has no layers");
        Drawn drawn;
        if (!CheckComposition(*layers, "the movie", 1, drawn))
            return Fail(error, problem);
        const struct {
            long count;
            long limit;
            const char* what;
        } totals[] = {{drawn.layers, LottieLimits::MostLayers, "layers"},
                      {drawn.shapes, LottieLimits::MostShapes, "shapes (each repeater's copies counted)"},
                      {drawn.mattes, LottieLimits::MostMattes, "track mattes"},
                      {drawn.masks, LottieLimits::MostMasks, "masks"},
                      {drawn.points, LottieLimits::MostPathPoints,
                       "path points (each dash and each repeated copy counted)"}};
        for (const auto& total : totals)
            if (total.count > total.limit)
                return Fail(error,
                            "the movie draws more than " + std::to_string(total.limit) + " " + total.what);
        return PutInPictures(error);
    }

    // Whether the movie was changed (its pictures put in) and must be written again.
    bool Changed() const { return changed; }

private:
    struct Asset {
        const Json* layers = nullptr; // null: a picture
        Drawn drawn;
        enum { Unchecked, Checking, Checked } state = Unchecked;
    };

    static bool Fail(std::string& error, const std::string& reason) {
        error = reason;
        return false;
    }
    bool Problem(const std::string& text) {
        problem = text;
        return false;
    }

    bool ReadAssets() {
        const auto list = root.find("assets");
        if (list == root.end())
            return true;
        if (!list->is_array())
            return Problem("the movie's assets are not a list");
        for (const Json& asset : *list) {
            const std::string* id = asset.is_object() ? StringField(asset, "id") : nullptr;
            if (!id)
                return Problem("an asset of the movie has no id");
            Asset entry;
            if (const auto layers = asset.find("layers"); layers != asset.end()) {
                if (!layers->is_array())
                    return Problem("asset \"" + *id + "\" has layers that are not a list");
                entry.layers = &*layers;
            } else if (!StringField(asset, "p")) {
                return Problem("asset \"" + *id + "\" is neither a composition nor a picture");
            }
            if (!assets.emplace(*id, entry).second)
                return Problem("two assets are named \"" + *id + "\"");
        }
        return true;
    }

    // Every picture is handed to rlottie inside the movie, as bytes this check
    // has read and looked at: a picture file the movie names is read here, and
    // rlottie never opens a file.
    bool PutInPictures(std::string& error) {
        const auto list = root.find("assets");
        if (list == root.end())
            return true;
        size_t read = 0;
        uint64_t pixels = 0, passes = 0;
        for (Json& asset : *list) {
            if (asset.contains("layers"))
                continue;
            const std::string id = *StringField(asset, "id");
            std::string bytes;
            if (!PictureBytes(asset, id, read, bytes, error) ||
                !CheckPictureSize(bytes, id, pixels, passes, error))
                return false;
            changed = true;
            asset["e"] = 1;
            asset["u"] = "";
            asset["p"] = "data:image/png;base64," + Base64(bytes);
        }
        return true;
    }

    // The bytes of a picture: inside the movie, or read from its file.
    bool PictureBytes(const Json& asset, const std::string& id, size_t& read, std::string& bytes,
                      std::string& error) {
        const std::string picture = *StringField(asset, "p");
        if (picture.compare(0, 5, "data:") == 0) {
            const size_t comma = picture.find(',');
            if (comma == std::string::npos || !FromBase64(picture.substr(comma + 1), bytes))
                return Fail(error, "picture \"" + id + "\" is not held in base64");
            return true;
        }
        const std::string* folder = StringField(asset, "u");
        const std::string name = (folder ? *folder : std::string()) + picture;
        if (!IsNameInFolder(name))
            return Fail(error, "picture \"" + id + "\" names the file \"" + name + "\"" +
                                   ", which is not inside the movie's folder");
        if (!readPicture)
            return Fail(error, "picture \"" + id + "\" names a file, and the movie has no folder");
        std::string reason;
        if (!readPicture(name, bytes, reason))
            return Fail(error, "picture \"" + id + "\" cannot be read: " + reason);
        read += bytes.size();
        if (read > LottieLimits::LargestPictureFiles)
            return Fail(error, "the movie's picture files are larger than " +
                                   std::to_string(LottieLimits::LargestPictureFiles) + " bytes together");
        return true;
    }

    // The size rlottie would decode the picture to, from its header, within the
    // limits. An empty picture decodes to nothing.
    static bool CheckPictureSize(const std::string& bytes, const std::string& id, uint64_t& pixels,
                                 uint64_t& passes, std::string& error) {
        if (bytes.empty())
            return true;
        uint32_t width = 0, height = 0;
        if (!PictureSize(bytes, width, height))
            return Fail(error, "picture \"" + id + "\" is neither a PNG nor a JPEG picture");
        const uint32_t side = LottieLimits::LargestPictureSide;
        if (width > side || height > side)
            return Fail(error, "picture \"" + id + "\" is " + std::to_string(width) + " x " +
                                   std::to_string(height) + " pixels, more than " + std::to_string(side) +
                                   " pixels a side");
        const uint64_t own = static_cast<uint64_t>(width) * height;
        pixels += own;
        if (pixels > LottieLimits::MostPicturePixels)
            return Fail(error, "the movie's pictures hold more than " +
                                   std::to_string(LottieLimits::MostPicturePixels) + " pixels together");
        return CheckDecodingWork(bytes, id, width, height, own, passes, error);
    }

    // What decoding the picture goes through: its scans, for a JPEG, each over
    // the whole picture, and a PNG's image data, inflated here as far as its
    // rows go.
    static bool CheckDecodingWork(const std::string& bytes, const std::string& id, uint32_t width,
                                  uint32_t height, uint64_t pixels, uint64_t& passes, std::string& error) {
        const bool png = bytes[0] != '\xFF';
        const uint64_t scans = png ? 1 : std::max<uint64_t>(1, JpegScans(bytes));
        passes += pixels * scans;
        const uint64_t most = LottieLimits::MostDecodingPasses * LottieLimits::MostPicturePixels;
        if (passes > most)
            return Fail(error, "the movie's pictures take more than " +
                                   std::to_string(LottieLimits::MostDecodingPasses) +
                                   " passes over the most pixels to decode (picture \"" + id + "\" is " +
                                   std::to_string(width) + " x " + std::to_string(height) + " pixels in " +
                                   std::to_string(scans) + (scans == 1 ? " scan)" : " scans)"));
        std::string reason;
        if (png && !PngDataWithin(bytes, PngImageBytes(bytes, width, height), reason))
            return Fail(error, "picture \"" + id + "\" " + reason);
        return true;
    }

    // The layers of one composition, and what they draw with the compositions
    // they use; level 1 is the movie's own.
    bool CheckComposition(const Json& layers, const std::string& owner, int level, Drawn& drawn) {
        if (layers.size() > static_cast<size_t>(LottieLimits::MostLayers))
            return Problem(owner + " has more than " + std::to_string(LottieLimits::MostLayers) + " layers");
        std::map<long long, long long> parents; // a layer's "ind" -> its parent's, or -1
        for (size_t i = 0; i < layers.size(); ++i) {
            const Json& layer = layers[i];
            const std::string name = owner + "'s " + LayerName(layer, i);
            if (!layer.is_object())
                return Problem(name + " is not an object");
            const auto type = layer.find("ty");
            if (type == layer.end() || !type->is_number_integer() || type->get<long long>() < 0 ||
                type->get<long long>() > LastLayerType)
                return Problem(name + " is of an unknown type");
            if (!CheckParent(layer, name, parents))
                return false;
            Drawn own;
            own.layers = 1;
            if (const auto matte = layer.find("tt"); matte != layer.end() && *matte != 0)
                own.mattes = 1;
            if (const auto masks = layer.find("masksProperties"); masks != layer.end() && masks->is_array()) {
                own.masks = static_cast<long>(std::min<size_t>(masks->size(), LottieLimits::MostMasks + 1));
                for (const Json& mask : *masks) {
                    PathSize path;
                    if (const auto outline = mask.is_object() ? mask.find("pt") : mask.end();
                        outline != mask.end())
                        path.AddProperty(*outline);
                    own.points =
                        Drawn::Capped(own.points + Drawn::Capped(path.points, LottieLimits::MostPathPoints),
                                      LottieLimits::MostPathPoints);
                }
            }
            drawn.Add(own);
            const long long kind = type->get<long long>();
            if (kind == Shape) {
                if (const auto shapes = layer.find("shapes"); shapes != layer.end()) {
                    ShapeWork work;
                    if (!CheckShapes(*shapes, name, work))
                        return false;
                    Drawn shapesDrawn;
                    shapesDrawn.shapes = Drawn::Capped(work.shapes, LottieLimits::MostShapes);
                    shapesDrawn.points = Drawn::Capped(work.points, LottieLimits::MostPathPoints);
                    drawn.Add(shapesDrawn);
                }
            } else if (kind == Image || kind == Composition) {
                if (!CheckReference(layer, kind, name, level, drawn))
                    return false;
            }
        }
        return CheckParentChains(parents, owner);
    }

    // The shapes of a list, those inside groups included, as work: a repeater
    // multiplies what is before it in its list by its copies, a stroke's dash
    // pattern cuts the paths before it into dashes, and a group's transform
    // stretches its paths for the strokes below it.
    bool CheckShapes(const Json& shapes, const std::string& owner, ShapeWork& work) {
        if (!shapes.is_array())
            return true;
        for (const Json& shape : shapes) {
            work.shapes += 1;
            if (!shape.is_object())
                continue;
            const std::string* type = StringField(shape, "ty");
            const std::string kind = type ? *type : std::string();
            if (kind == "gr") {
                if (const auto items = shape.find("it"); items != shape.end()) {
                    ShapeWork inside;
                    if (!CheckShapes(*items, owner, inside))
                        return false;
                    work.shapes += inside.shapes;
                    work.points += inside.points;
                    work.length += Times(inside.length, GroupStretch(*items));
                }
            } else if (kind == "rp") {
                double copies = 0;
                if (!CheckRepeater(shape, owner, copies))
                    return false;
                copies = std::max(1.0, copies);
                work.shapes = Times(work.shapes, copies);
                work.points = Times(work.points, copies);
                work.length = Times(work.length, CopiesStretch(shape, copies));
            } else {
                AddOutline(shape, kind, work);
            }
            double pattern = 0, dashPoints = 0;
            if ((kind == "st" || kind == "gs") && !CheckDashes(shape, owner, pattern, dashPoints))
                return false;
            if (pattern > 0)
                work.points += Times(dashPoints, std::ceil(work.length / pattern));
            if (!(work.shapes <= LottieLimits::MostShapes) || !(work.points <= LottieLimits::MostPathPoints))
                return true; // over a limit already: the caller says which
            if ((kind == "gf" || kind == "gs") && !CheckGradient(shape, owner))
                return false;
        }
        return true;
    }

    // The points and outline of a path, a rectangle, an ellipse or a star.
    static void AddOutline(const Json& shape, const std::string& kind, ShapeWork& work) {
        if (kind == "sh") {
            PathSize path;
            if (const auto outline = shape.find("ks"); outline != shape.end())
                path.AddProperty(*outline);
            work.points += path.points;
            work.length += path.length;
        } else if (kind == "rc" || kind == "el") {
            // Rounded corners: eight points at most; around it: twice its width and height.
            work.points += 8;
            work.length += 4 * LargestValue(shape, "s");
        } else if (kind == "sr") {
            // An outer and an inner point for each of its points, each roundness
            // stretching the curves between them.
            const double points = LargestValue(shape, "pt");
            const double radii = LargestValue(shape, "or") + LargestValue(shape, "ir");
            const double roundness = (LargestValue(shape, "os") + LargestValue(shape, "is")) / 100;
            work.points += 2 * points;
            work.length += Times(Times(2 * points, radii), 1 + roundness);
        }
    }

    // The stretch of a group's transform (its last item of type "tr").
    static double GroupStretch(const Json& items) {
        double stretch = 1;
        for (const Json& item : items)
            if (item.is_object() && StringField(item, "ty") && *StringField(item, "ty") == "tr")
                stretch = Stretch(item);
        return stretch;
    }

    // A repeater's copy n is stretched by its transform n times: the lengths of
    // all copies together, the original's being 1.
    static double CopiesStretch(const Json& repeater, double copies) {
        const auto transform = repeater.find("tr");
        const double stretch =
            transform != repeater.end() && transform->is_object() ? Stretch(*transform) : 1;
        if (stretch <= 1)
            return copies;
        if (std::isinf(stretch))
            return stretch;
        return (std::pow(stretch, copies) - 1) / (stretch - 1);
    }

    bool CheckRepeater(const Json& repeater, const std::string& owner, double& copies) {
        const auto count = repeater.find("c");
        if (count == repeater.end())
            return true;
        for (double value : PropertyValues(*count))
            copies = std::max(copies, value);
        if (copies > LottieLimits::MostRepeaterCopies)
            return Problem(owner + " repeats a shape more than " +
                           NumberText(LottieLimits::MostRepeaterCopies) + " times");
        return true;
    }

    // The dash pattern's dashes and gaps at their shortest, added up (0 without
    // one), and the points each time it is drawn costs: two a dash, and as many
    // again as a unit holds of the dash at its shortest, as rlottie's time and
    // memory for a dash grow as it shortens (a dash of 0.00001 took 21 s and
    // 381 MiB for 224 dashes; none at all costs nothing more).
    bool CheckDashes(const Json& stroke, const std::string& owner, double& pattern, double& dashPoints) {
        const auto dashes = stroke.find("d");
        if (dashes == stroke.end() || !dashes->is_array())
            return true;
        bool patterned = false;
        for (const Json& dash : *dashes) {
            const std::string* role = dash.is_object() ? StringField(dash, "n") : nullptr;
            if (!role || (*role != "d" && *role != "g"))
                continue;
            patterned = true;
            const auto value = dash.find("v");
            const std::vector<double> values =
                value != dash.end() ? PropertyValues(*value) : std::vector<double>();
            if (*role == "d") {
                double shortestDrawn = HUGE_VAL;
                for (double length : values)
                    if (length > 0)
                        shortestDrawn = std::min(shortestDrawn, length);
                dashPoints += 2 + 1 / shortestDrawn;
            }
            const double shortest = values.empty() ? 0 : *std::min_element(values.begin(), values.end());
            if (!(shortest >= 0)) // a negative length stands for none
                pattern = -1;
            if (pattern >= 0)
                pattern += shortest;
        }
        if (patterned && !(pattern >= LottieLimits::ShortestDashPattern))
            return Problem(owner + " has a dash pattern shorter than " +
                           NumberText(LottieLimits::ShortestDashPattern) + " pixel");
        return true;
    }

    bool CheckGradient(const Json& gradient, const std::string& owner) {
        const auto colors = gradient.find("g");
        if (colors == gradient.end() || !colors->is_object())
            return true;
        const auto stops = colors->find("p");
        if (stops != colors->end() && (!stops->is_number() || !(stops->get<double>() >= 0) ||
                                       stops->get<double>() > LottieLimits::MostGradientStops))
            return Problem(owner + " has a gradient of more than " +
                           NumberText(LottieLimits::MostGradientStops) + " stops");
        return true;
    }

    bool CheckReference(const Json& layer, long long kind, const std::string& name, int level, Drawn& drawn) {
        const std::string* id = StringField(layer, "refId");
        const auto found = id ? assets.find(*id) : assets.end();
        const bool composition = found != assets.end() && found->second.layers;
        if (found == assets.end() || composition != (kind == Composition))
            return Problem(name + " names a missing " + (kind == Composition ? "composition" : "picture") +
                           (id ? " \"" + *id + "\"" : std::string()));
        if (!composition)
            return true;
        Asset& asset = found->second;
        if (asset.state == Asset::Checking)
            return Problem("composition \"" + *id + "\" contains itself");
        const std::string deeper = "compositions nest deeper than " +
                                   std::to_string(LottieLimits::DeepestCompositions) + " levels (at \"" +
                                   *id + "\")";
        // Checked no deeper than the limit, so that a long chain of compositions
        // does not run this check out of stack either.
        if (level >= LottieLimits::DeepestCompositions)
            return Problem(deeper);
        if (asset.state == Asset::Unchecked) {
            asset.state = Asset::Checking;
            if (!CheckComposition(*asset.layers, "composition \"" + *id + "\"", level + 1, asset.drawn))
                return false;
            asset.state = Asset::Checked;
        }
        // Checked once, at the level it was first used: its depth counts again here.
        if (level + 1 + asset.drawn.compositions > LottieLimits::DeepestCompositions)
            return Problem(deeper);
        drawn.compositions = std::max(drawn.compositions, asset.drawn.compositions + 1);
        drawn.Add(asset.drawn);
        return true;
    }

    bool CheckParent(const Json& layer, const std::string& name, std::map<long long, long long>& parents) {
        const auto index = layer.find("ind");
        const auto parent = layer.find("parent");
        if (parent != layer.end() && !parent->is_number_integer())
            return Problem(name + " has a parent that is not a layer number");
        if (index == layer.end()) {
            if (parent != layer.end())
                return Problem(name + " has a parent but no number of its own");
            return true;
        }
        if (!index->is_number_integer())
            return Problem(name + " has a number that is not a whole number");
        const long long self = index->get<long long>();
        if (!parents.emplace(self, parent != layer.end() ? parent->get<long long>() : -1).second)
            return Problem(name + " repeats layer number " + std::to_string(self));
        return true;
    }

    // Every parent is a layer of the same composition, no layer is its own
    // ancestor, and no chain of parents is longer than the limit. Each layer's
    // chain is walked once: the lengths found are kept for the layers below.
    bool CheckParentChains(const std::map<long long, long long>& parents, const std::string& owner) {
        std::map<long long, long> lengths; // a layer's number -> the parents above it
        for (const auto& [self, parent] : parents) {
            std::vector<long long> walked;
            std::set<long long> onWalk;
            long long at = self;
            long above = -1;
            while (above < 0) {
                if (const auto known = lengths.find(at); known != lengths.end()) {
                    above = known->second + 1;
                    break;
                }
                if (!onWalk.insert(at).second)
                    return Problem(owner + "'s layer number " + std::to_string(at) + " is its own ancestor");
                walked.push_back(at);
                const long long next = parents.at(at);
                if (next == -1) {
                    above = 0;
                    break;
                }
                if (!parents.count(next))
                    return Problem(owner + "'s layer number " + std::to_string(at) +
                                   " names a missing parent " + std::to_string(next));
                at = next;
            }
            // above: the chain's length above the last layer walked.
            for (auto layer = walked.rbegin(); layer != walked.rend(); ++layer, ++above) {
                if (above > LottieLimits::LongestParentChain)
                    return Problem(owner + " has a chain of parents longer than " +
                                   std::to_string(LottieLimits::LongestParentChain) + " layers");
                lengths[*layer] = above;
            }
        }
        return true;
    }

    Json& root;
    const LottiePictureReader& readPicture;
    std::map<std::string, Asset> assets;
    std::string problem;
    bool changed = false;
};

} // namespace

bool CheckLottieMovie(const uint8_t* data, size_t size, const LottiePictureReader& readPicture,
                      std::string& movie, std::string& error) {
    const uint8_t* end = data + size;
    StructureReader reader;
    if (!Json::sax_parse(data, end, &reader)) {
        error = reader.error.empty() ? "the movie is not well-formed JSON" : reader.error;
        return false;
    }
    // Nesting is bounded now: building the document is safe.
    Json root = Json::parse(data, end, nullptr, false);
    if (root.is_discarded()) {
        error = "the movie is not well-formed JSON";
        return false;
    }
    MovieChecker checker(root, readPicture);
    if (!checker.Check(error))
        return false;
    movie = checker.Changed() ? root.dump() : std::string(reinterpret_cast<const char*>(data), size);
    return true;
}

namespace {

// Closes a descriptor when it goes.
struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};

} // namespace

bool ReadFileInFolder(const std::string& folder, const std::string& name, size_t largest, std::string& bytes,
                      std::string& error) {
    bytes.clear();
    if (!IsNameInFolder(name)) {
        error = "the name is not inside the folder";
        return false;
    }
    auto directory = std::make_unique<Descriptor>(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory->fd < 0) {
        error = "the folder cannot be opened";
        return false;
    }
    // Part by part, no link followed: the file stays inside the folder.
    size_t start = 0;
    for (size_t slash; (slash = name.find('/', start)) != std::string::npos; start = slash + 1) {
        const std::string part = name.substr(start, slash - start);
        auto next = std::make_unique<Descriptor>(
            ::openat(directory->fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next->fd < 0) {
            error = "\"" + part + "\" is not a folder";
            return false;
        }
        directory = std::move(next);
    }
    const std::string file = name.substr(start);
    struct stat info;
    // Looked at before it is opened: opening a pipe waits for a writer.
    if (::fstatat(directory->fd, file.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        error = "it is missing";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "it is not a regular file";
        return false;
    }
    // Non-blocking and without links, in case the name was swapped since.
    const Descriptor opened(
        ::openat(directory->fd, file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (opened.fd < 0 || ::fstat(opened.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "it is not a regular file";
        return false;
    }
    if (static_cast<uint64_t>(info.st_size) > largest) {
        error = "it is larger than " + std::to_string(largest) + " bytes";
        return false;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(opened.fd, &bytes[done], bytes.size() - done);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return true;
}

} // namespace Platform
