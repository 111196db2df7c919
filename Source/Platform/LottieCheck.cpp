#include "Platform/LottieCheck.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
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

// Shapes in a list, those inside groups included.
long CountShapes(const Json& shapes) {
    if (!shapes.is_array())
        return 0;
    long count = 0;
    for (const Json& shape : shapes) {
        ++count;
        if (shape.is_object())
            if (const auto items = shape.find("it"); items != shape.end())
                count += CountShapes(*items);
    }
    return count;
}

struct Drawn {
    long layers = 0;
    long shapes = 0;
    void Add(const Drawn& other, long times = 1) {
        // Capped: only "over the limit" matters, and the sums stay far from overflow.
        layers = std::min(layers + other.layers * times, LottieLimits::MostLayers + 1);
        shapes = std::min(shapes + other.shapes * times, LottieLimits::MostShapes + 1);
    }
};

class MovieChecker {
public:
    explicit MovieChecker(const Json& root) : root(root) {}

    bool Check(std::string& error) {
        if (!root.is_object())
            return Fail(error, "the movie is not a JSON object");
        if (!ReadAssets())
            return Fail(error, problem);
        const auto layers = root.find("layers");
        if (layers == root.end() || !layers->is_array())
            return Fail(error, "the movie has no layers");
        Drawn drawn;
        if (!CheckComposition(*layers, "the movie", drawn))
            return Fail(error, problem);
        if (drawn.layers > LottieLimits::MostLayers)
            return Fail(error,
                        "the movie draws more than " + std::to_string(LottieLimits::MostLayers) + " layers");
        if (drawn.shapes > LottieLimits::MostShapes)
            return Fail(error,
                        "the movie draws more than " + std::to_string(LottieLimits::MostShapes) + " shapes");
        return true;
    }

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

    // The layers of one composition, and what they draw with the compositions they use.
    bool CheckComposition(const Json& layers, const std::string& owner, Drawn& drawn) {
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
            drawn.Add({1, 0});
            const long long kind = type->get<long long>();
            if (kind == Shape) {
                if (const auto shapes = layer.find("shapes"); shapes != layer.end())
                    drawn.Add({0, CountShapes(*shapes)});
            } else if (kind == Image || kind == Composition) {
                if (!CheckReference(layer, kind, name, drawn))
                    return false;
            }
        }
        return CheckParentChains(parents, owner);
    }

    bool CheckReference(const Json& layer, long long kind, const std::string& name, Drawn& drawn) {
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
        if (asset.state == Asset::Unchecked) {
            asset.state = Asset::Checking;
            if (!CheckComposition(*asset.layers, "composition \"" + *id + "\"", asset.drawn))
                return false;
            asset.state = Asset::Checked;
        }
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

    // Every parent is a layer of the same composition, and no layer is its own ancestor.
    bool CheckParentChains(const std::map<long long, long long>& parents, const std::string& owner) {
        for (const auto& [self, parent] : parents) {
            if (parent == -1)
                continue;
            if (!parents.count(parent))
                return Problem(owner + "'s layer number " + std::to_string(self) +
                               " names a missing parent " + std::to_string(parent));
            long long at = parent;
            for (size_t steps = 0; at != -1; ++steps) {
                if (at == self || steps > parents.size())
                    return Problem(owner + "'s layer number " + std::to_string(self) +
                                   " is its own ancestor");
                const auto next = parents.find(at);
                at = next == parents.end() ? -1 : next->second;
            }
        }
        return true;
    }

    const Json& root;
    std::map<std::string, Asset> assets;
    std::string problem;
};

} // namespace

bool CheckLottieMovie(const uint8_t* data, size_t size, std::string& error) {
    const uint8_t* end = data + size;
    StructureReader reader;
    if (!Json::sax_parse(data, end, &reader)) {
        error = reader.error.empty() ? "the movie is not well-formed JSON" : reader.error;
        return false;
    }
    // Nesting is bounded now: building the document is safe.
    const Json root = Json::parse(data, end, nullptr, false);
    if (root.is_discarded()) {
        error = "the movie is not well-formed JSON";
        return false;
    }
    return MovieChecker(root).Check(error);
}

} // namespace Platform
