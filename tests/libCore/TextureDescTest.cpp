/*
 * Checks the path from an XML element to a loaded texture. ReadTextureDesc fills a description,
 * and LoadTexture finds the image it names and merges an optional alpha image into that image's
 * pixels. The manager is a single shared instance, so the fixture gives it a fake finder before
 * each test and takes it away afterwards.
 */
#include "libCore/TextureDesc.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using namespace Kit;

TEST(TextureDesc, ReadsIdAlphaManagedAndCellCounts) {
    struct Case {
        const char* xml;
        TextureDesc expected;
    };
    // Counts below 1 become 1, so "0" and "-3" both read as 1, while "0x3" is read as hexadecimal
    // 3. "TRUE" counts as managed in any case, but "1" does not.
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
        // Left over on purpose: an element without an alpha attribute must clear the old id rather
        // than keep it.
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
    // The mask's own top byte plays no part: 0x00808080 still gives alpha 0x80. The colour bytes
    // of the target stay as they were.
    const uint32_t alpha[3] = {0xFF000000u, 0xFFFFFFFFu, 0x00808080u};
    CopyAlphaChannelBits(pixels, alpha, 3);
    EXPECT_EQ(pixels[0], 0x00112233u);
    EXPECT_EQ(pixels[1], 0xFF445566u);
    EXPECT_EQ(pixels[2], 0x80778899u);
}

#include "Framework/Graphics/MemoryImage.h"
#include "libCore/TextureManager.h"

#include <map>
#include <memory>

namespace {

struct FakeResources : ImageFinder {
    std::map<std::string, Image*> images;
    std::vector<std::string> asked;
    Image* FindImage(const std::string& id) override {
        asked.push_back(id);
        auto it = images.find(id);
        return it == images.end() ? nullptr : it->second;
    }
};

std::unique_ptr<MemoryImage> MakeImage(int width, int height, std::initializer_list<uint32_t> pixels) {
    auto image = std::make_unique<MemoryImage>();
    std::vector<uint32_t> bits(pixels);
    // Pads with zeros or cuts to width times height, so the buffer always matches the size passed
    // on.
    bits.resize(static_cast<size_t>(width * height));
    image->SetBits(bits.data(), width, height);
    return image;
}

struct TextureManagerTest : testing::Test {
    FakeResources resources;
    TextureManager& textures = TextureManager::Instance();
    void SetUp() override { textures.SetImageFinder(&resources); }
    void TearDown() override { textures.SetImageFinder(nullptr); }
};

} // namespace

TEST_F(TextureManagerTest, MergesTheAlphaImageOfTheSameSize) {
    auto image = MakeImage(2, 1, {0xFF102030u, 0xFF405060u});
    auto mask = MakeImage(2, 1, {0xFF000000u, 0xFFFFFFFFu});
    auto wrongSize = MakeImage(1, 1, {0xFF000000u});
    // The map only borrows these pointers; the local owners keep the images alive through the
    // test's loads.
    resources.images = {
        {"IMAGE_A", image.get()}, {"IMAGE_MASK", mask.get()}, {"IMAGE_SMALL", wrongSize.get()}};

    TextureDesc desc;
    desc.imageId = L"IMAGE_A";
    desc.alphaImageId = L"IMAGE_SMALL";
    EXPECT_EQ(textures.LoadTexture(desc), image.get());
    EXPECT_EQ(image->GetBits()[0], 0xFF102030u) << "an alpha image of another size changes nothing";

    desc.alphaImageId = L"IMAGE_MASK";
    // The merge changes the found image in place: mask blue 0x00 turns 0xFF102030 into 0x00102030,
    // and 0xFF leaves the second pixel opaque.
    EXPECT_EQ(textures.LoadTexture(desc), image.get());
    EXPECT_EQ(image->GetBits()[0], 0x00102030u);
    EXPECT_EQ(image->GetBits()[1], 0xFF405060u);
    EXPECT_TRUE(textures.IsManaged());

    desc.imageId = L"IMAGE_NONE";
    // Without the main image there is nothing to return, even though the alpha image exists.
    EXPECT_EQ(textures.LoadTexture(desc), nullptr);
    EXPECT_EQ(textures.FindImage(L"IMAGE_MASK"), mask.get());
    EXPECT_EQ(textures.FindImage(L""), nullptr);
    // Has no expectation: it passes by returning normally with a null target.
    CopyAlphaChannel(nullptr, mask.get());
}
