#pragma once

// Doubles for the cake tests: a component table of four types (a, b, c, d) with
// three components each (p, q, r), whose pictures are 4 x 4 squares of a colour of
// their own; configurations written in a short form; each test with a game session
// of its own, so that it starts with empty tables.

#include "Framework/Util/StringUtil.h"
#include "Game/Food/BakeryProduct.h"
#include "Game/Food/BakeryProductData.h"
#include "Game/Food/ProductManager.h"
#include "Game/Scene/SceneTestSupport.h"
#include "libCore/Conversions.h"
#include "libCore/OwnSession.h"
#include "libCore/XmlHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <sstream>
#include <string>
#include <vector>

namespace Kit::CakeTest {

inline const char* const kTypes[] = {"a", "b", "c", "d"};
inline const char* const kNames[] = {"p", "q", "r"};
// Picture keys: the layer keys x, y, z and the names, for layers that take the
// picture under the previous component's name.
inline const char* const kKeys[] = {"x", "y", "z", "p", "q", "r"};

inline std::string ImageId(const std::string& type, const std::string& name, const std::string& key) {
    return "IMG_" + type + name + key;
}
// a:p 1, a:q 2, a:r 4; b ten times that, c a hundred, d a thousand.
inline int PriceOf(int type, int name) {
    static const int scale[] = {1, 10, 100, 1000};
    return scale[type] * (1 << name);
}
inline uint32_t ColorOf(int type, int name, int key) {
    return 0xff000000u | static_cast<uint32_t>((type + 1) << 20) | static_cast<uint32_t>((name + 1) << 12) |
           static_cast<uint32_t>((key + 1) << 4);
}

// Parses the text into the table loader; the test fails when it does not parse.
template <class Load> bool LoadText(const std::string& text, Load load) {
    TiXmlDocument document;
    EXPECT_TRUE(ParseXmlDocument(text, document)) << text;
    return load(document.RootElement());
}

// A configuration "Cake" of layers "a:x b:x ..." (each 4 x 4 at x = 4 * index), with
// orders "a=0 b=1", fixed or free, and AddCountOrder entries "b#1=2,3".
inline std::string ConfigXml(const std::string& id, const std::string& layers, const std::string& orders,
                             bool fixed, const std::string& counts = "") {
    std::ostringstream xml;
    std::istringstream layerWords(layers);
    std::string word;
    std::ostringstream objects;
    int index = 0;
    while (layerWords >> word) {
        const size_t colon = word.find(':');
        objects << "<Object type=\"" << word.substr(0, colon) << "\" image=\"" << word.substr(colon + 1)
                << "\" xdec=\"" << 4 * index << "\" ydec=\"0\"/>";
        ++index;
    }
    xml << "<Cake id=\"" << id << "\" width=\"" << 4 * index << "\" height=\"4\"><ImagesOrder>"
        << objects.str() << "</ImagesOrder><TypesOrder fixed=\"" << (fixed ? "true" : "false") << "\">";
    std::istringstream orderWords(orders);
    while (orderWords >> word) {
        const size_t eq = word.find('=');
        xml << "<" << word.substr(0, eq) << " order=\"" << word.substr(eq + 1) << "\"/>";
    }
    xml << "</TypesOrder><AddCountOrder>";
    std::istringstream countWords(counts);
    while (countWords >> word) {
        const size_t hash = word.find('#');
        const size_t eq = word.find('=');
        xml << "<" << word.substr(0, hash) << " count=\"" << word.substr(hash + 1, eq - hash - 1)
            << "\" indexes=\"" << word.substr(eq + 1) << "\"/>";
    }
    xml << "</AddCountOrder></Cake>";
    return xml.str();
}

// The three tables on the component set above, in the test's own session.
class CakeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::ostringstream xml;
        xml << "<BakeryComponents>";
        for (int t = 0; t < 4; ++t)
            for (int n = 0; n < 3; ++n) {
                xml << "<" << kTypes[t] << " name=\"" << kNames[n] << "\" price=\"" << PriceOf(t, n)
                    << "\"><Images>";
                for (int k = 0; k < 6; ++k) {
                    const std::string id = ImageId(kTypes[t], kNames[n], kKeys[k]);
                    const uint32_t color = ColorOf(t, n, k);
                    images.images[id] = SceneTest::MakeSheet(1, 1, 4, 4, [color](int, int) { return color; });
                    xml << "<" << kKeys[k] << " id=\"" << id << "\"/>";
                }
                xml << "</Images></" << kTypes[t] << ">";
            }
        xml << "</BakeryComponents>";
        ASSERT_TRUE(LoadText(xml.str(), [](const TiXmlElement* root) {
            return BakeryProductComponents::Instance().Load(root, ComponentFilter());
        }));
    }
    // Loads configurations (the XML of ConfigXml, one or more).
    static void UseConfigs(const std::string& configs) {
        ASSERT_TRUE(LoadText("<BakeryConfigs>" + configs + "</BakeryConfigs>", [](const TiXmlElement* root) {
            return BakeryProductConfiguration::Instance().Load(root);
        }));
    }

    // "type:name" to a component pair.
    static ComponentPair Pair(const std::string& text) {
        const size_t colon = text.find(':');
        return {WidenString(text.substr(0, colon)), WidenString(text.substr(colon + 1))};
    }

    // What each layer shows: "a.p.x" for the picture of a:p under key x, "-" for
    // none, joined by blanks.
    std::string Shown(const BakeryProduct& product) const {
        std::string out;
        for (const BakeryProduct::Layer& layer : product.GetLayers()) {
            std::string name = "-";
            for (const auto& entry : images.images)
                if (layer.image && entry.second == layer.image)
                    name = entry.first.substr(4, 1) + "." + entry.first.substr(5, 1) + "." +
                           entry.first.substr(6);
            out += (out.empty() ? "" : " ") + name;
        }
        return out;
    }

    // The product's components "a:p b:q".
    static std::string Listed(const BakeryProduct& product) {
        std::string out;
        for (const ComponentPair& pair : product.GetComponents())
            out += (out.empty() ? "" : " ") + NarrowString(pair.type) + ":" + NarrowString(pair.name);
        return out;
    }

    SessionTest::OwnSession session;
    SceneTest::MapSceneImages images;
};

} // namespace Kit::CakeTest
