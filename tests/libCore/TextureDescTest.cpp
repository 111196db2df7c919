#include "libCore/TextureDesc.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using namespace Kit;

TEST(TextureDesc, ReadsIdAlphaManagedAndCellCounts) {
    struct Case {
        const char* xml;
        TextureDesc expected;
    };
    const Case cases[] = {
        {"<Image>IMAGE_BUTTON</Image>", {L"IMAGE_BUTTON", L"", 1, 1, true}},
        {"<Image alpha=\"IMAGE_MASK\" managed=\"false\" col=\"4\" row=\"2\">IMAGE_A</Image>",
         {L"IMAGE_A", L"IMAGE_MASK", 4, 2, false}},
        {"<Image col=\"0\" row=\"-3\" managed=\"TRUE\">X</Image>", {L"X", L"", 1, 1, true}},
        {"<Image managed=\"1\" col=\"0x3\" />", {L"", L"", 3, 1, false}},
    };
    for (const Case& c : cases) {
        TiXmlDocument doc;
        doc.Parse(c.xml);
        TextureDesc desc;
        desc.alphaImageId = L"stale";
        ASSERT_TRUE(ReadTextureDesc(doc.RootElement(), desc)) << c.xml;
        EXPECT_EQ(desc.imageId, c.expected.imageId) << c.xml;
        EXPECT_EQ(desc.alphaImageId, c.expected.alphaImageId) << c.xml;
        EXPECT_EQ(desc.columns, c.expected.columns) << c.xml;
        EXPECT_EQ(desc.rows, c.expected.rows) << c.xml;
        EXPECT_EQ(desc.managed, c.expected.managed) << c.xml;
    }
    TextureDesc desc;
    EXPECT_FALSE(ReadTextureDesc(nullptr, desc));
}

TEST(TextureDesc, GreyAlphaImageGivesTransparencyFromItsBlueByte) {
    uint32_t pixels[3] = {0xFF112233u, 0x00445566u, 0x80778899u};
    const uint32_t alpha[3] = {0xFF000000u, 0xFFFFFFFFu, 0x00808080u};
    CopyAlphaChannelBits(pixels, alpha, 3);
    EXPECT_EQ(pixels[0], 0x00112233u);
    EXPECT_EQ(pixels[1], 0xFF445566u);
    EXPECT_EQ(pixels[2], 0x80778899u);
}
