/*
 * Checks how colours are read from XML as one packed value, as element text or as separate
 * channels, and how they convert to and from float vectors. The XML comes from a shared data file,
 * so the expected colours change with it.
 */
#include "libCore/XmlColor.h"
#include "libCore/ColorVector.h"
#include "libCore/XmlHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using namespace Kit;

TEST(XmlColor, PackedValuesTakeAlphaFromTheTopByte) {
    TiXmlDocument doc;
    ASSERT_TRUE(LoadXmlDocumentA(std::string(KIT_TEST_DATA_DIR) + "/core/colors.xml", doc));
    const TiXmlElement* values = FindXmlElementByPath(doc.RootElement(), L"Values");
    struct Case {
        const wchar_t* name;
        Color color;
    };
    const Case cases[] = {
        {L"translucent", Color(255, 255, 255, 128)},
        {L"noalpha", Color(255, 255, 255, 0)},
        {L"red", Color(255, 0, 0, 255)},
        {L"upper", Color(0, 0, 0, 0)},
        {L"negative", Color(255, 255, 255, 255)},
    };
    for (const Case& c : cases) {
        // This start value matches none of the expected colours, so a reader that returns true
        // without writing fails.
        Color out(1, 2, 3, 4);
        EXPECT_TRUE(GetXmlColorValueAttr(values, c.name, out)) << c.name;
        EXPECT_EQ(out, c.color) << c.name;
    }
    // None of the three failing reads may write to it.
    Color untouched(1, 2, 3, 4);
    EXPECT_FALSE(GetXmlColorValueAttr(values, L"empty", untouched));
    EXPECT_FALSE(GetXmlColorValueAttr(values, L"missing", untouched));
    EXPECT_FALSE(GetXmlColorValueAttr(static_cast<const TiXmlElement*>(nullptr), L"red", untouched));
    EXPECT_EQ(untouched, Color(1, 2, 3, 4));

    Color text;
    EXPECT_TRUE(GetXmlColorText(doc.RootElement()->FirstChildElement("Text"), text));
    EXPECT_EQ(text, Color(0, 0, 128, 127));
    EXPECT_FALSE(GetXmlColorText(doc.RootElement()->FirstChildElement("NoText"), text));

    Color channels;
    const Color fallback(7, 8, 9, 200);
    EXPECT_TRUE(GetXmlColorAttrs(doc.RootElement()->FirstChildElement("Channels"), channels, fallback));
    EXPECT_EQ(channels, Color(10, 0, 0, 200));
    // Null counts as read here and gives the whole fallback, whereas GetXmlColorValueAttr returns
    // false for null.
    EXPECT_TRUE(GetXmlColorAttrs(static_cast<const TiXmlNode*>(nullptr), channels, fallback));
    EXPECT_EQ(channels, fallback);
}

TEST(XmlColor, ColorVectorConversions) {
    // Values are clamped to 0..255 and fractions cut, not rounded: 254.5 gives 254.
    EXPECT_EQ(MakeClampedColor(ColorVector(-3, 12.9f, 300, 254.5f)), Color(0, 12, 255, 254));
    EXPECT_EQ(ColorToFloats(Color(1, 2, 3, 4)), ColorVector(1, 2, 3, 4));
}
