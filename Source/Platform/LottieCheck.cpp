#include "Platform/LottieCheck.h"

#include <nlohmann/json.hpp>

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

struct Drawn {
    long layers = 0;
    long shapes = 0;
    long mattes = 0;
    long masks = 0;
    int compositions = 0; // depth of the compositions used inside
    void Add(const Drawn& other, long times = 1) {
        // Capped: only "over the limit" matters, and the sums stay far from overflow.
        layers = Capped(layers + other.layers * times, LottieLimits::MostLayers);
        shapes = Capped(shapes + other.shapes * times, LottieLimits::MostShapes);
        mattes = Capped(mattes + other.mattes * times, LottieLimits::MostMattes);
        masks = Capped(masks + other.masks * times, LottieLimits::MostMasks);
    }
    static long Capped(long count, long limit) { return std::min(count, limit + 1); }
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
                      {drawn.masks, LottieLimits::MostMasks, "masks"}};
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
        uint64_t pixels = 0;
        for (Json& asset : *list) {
            if (asset.contains("layers"))
                continue;
            const std::string id = *StringField(asset, "id");
            std::string bytes;
            if (!PictureBytes(asset, id, read, bytes, error) || !CheckPictureSize(bytes, id, pixels, error))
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
                                 std::string& error) {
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
        pixels += static_cast<uint64_t>(width) * height;
        if (pixels > LottieLimits::MostPicturePixels)
            return Fail(error, "the movie's pictures hold more than " +
                                   std::to_string(LottieLimits::MostPicturePixels) + " pixels together");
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
            if (const auto masks = layer.find("masksProperties"); masks != layer.end() && masks->is_array())
                own.masks = static_cast<long>(std::min<size_t>(masks->size(), LottieLimits::MostMasks + 1));
            drawn.Add(own);
            const long long kind = type->get<long long>();
            if (kind == Shape) {
                if (const auto shapes = layer.find("shapes"); shapes != layer.end()) {
                    long work = 0;
                    if (!CheckShapes(*shapes, name, work))
                        return false;
                    drawn.Add({0, work});
                }
            } else if (kind == Image || kind == Composition) {
                if (!CheckReference(layer, kind, name, level, drawn))
                    return false;
            }
        }
        return CheckParentChains(parents, owner);
    }

    // The shapes of a list, those inside groups included, as work: a repeater
    // multiplies the shapes before it in its list by its copies.
    bool CheckShapes(const Json& shapes, const std::string& owner, long& work) {
        if (!shapes.is_array())
            return true;
        for (const Json& shape : shapes) {
            work = Drawn::Capped(work + 1, LottieLimits::MostShapes);
            if (!shape.is_object())
                continue;
            const std::string* type = StringField(shape, "ty");
            const std::string kind = type ? *type : std::string();
            if (kind == "gr") {
                if (const auto items = shape.find("it"); items != shape.end()) {
                    long inside = 0;
                    if (!CheckShapes(*items, owner, inside))
                        return false;
                    work = Drawn::Capped(work + inside, LottieLimits::MostShapes);
                }
            } else if (kind == "rp") {
                double copies = 0;
                if (!CheckRepeater(shape, owner, copies))
                    return false;
                work =
                    Drawn::Capped(static_cast<long>(work * std::max(1.0, copies)), LottieLimits::MostShapes);
            }
            if ((kind == "st" || kind == "gs") && !CheckDashes(shape, owner))
                return false;
            if ((kind == "gf" || kind == "gs") && !CheckGradient(shape, owner))
                return false;
        }
        return true;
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

    // The dash pattern's dashes and gaps at their shortest, added up.
    bool CheckDashes(const Json& stroke, const std::string& owner) {
        const auto dashes = stroke.find("d");
        if (dashes == stroke.end() || !dashes->is_array())
            return true;
        bool patterned = false;
        double pattern = 0;
        for (const Json& dash : *dashes) {
            const std::string* role = dash.is_object() ? StringField(dash, "n") : nullptr;
            if (!role || (*role != "d" && *role != "g"))
                continue;
            patterned = true;
            const auto value = dash.find("v");
            const std::vector<double> values =
                value != dash.end() ? PropertyValues(*value) : std::vector<double>();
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
