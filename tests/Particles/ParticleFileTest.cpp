#include "Particles/ParticleFile.h"
#include "Particles/ParticleSystem.h"
#include "PsiBuilder.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/SharedImages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Particles::Test {
namespace {

// Answers every sprite request with a fresh 1 x 1 image and notes the names.
class ParticleFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetSpriteLoader([this](const std::string& name) {
            requested.push_back(name);
            auto image = std::make_shared<Kit::MemoryImage>();
            image->Create(1, 1);
            return image;
        });
    }
    void TearDown() override { SetSpriteLoader(nullptr); }

    std::vector<std::string> requested;
};

TEST_F(ParticleFileTest, DescriptionIsReadFieldByField) {
    ParticleInfo info = QuietInfo();
    info.blendWord = 0xFFFDFFFF; // every bit but 17: additive
    info.emissionRate = -7;
    info.lifetime = 2.5f;
    info.particleLifeMin = 0.25f;
    info.particleLifeMax = 0.75f;
    info.direction = 1.5f;
    info.spread = 0.5f;
    info.relative = true;
    info.speedMin = 1;
    info.speedMax = 2;
    info.gravityMin = 3;
    info.gravityMax = 4;
    info.radialAccelMin = 5;
    info.radialAccelMax = 6;
    info.tangentialAccelMin = 7;
    info.tangentialAccelMax = 8;
    info.sizeStart = 9;
    info.sizeEnd = 10;
    info.sizeVariation = 0.1f;
    info.spinStart = 11;
    info.spinEnd = 12;
    info.spinVariation = 0.2f;
    info.colorStart = ParticleColor{0.1f, 0.2f, 0.3f, 0.4f};
    info.colorEnd = ParticleColor{0.5f, 0.6f, 0.7f, 0.8f};
    info.colorVariation = 0.3f;
    info.alphaVariation = 0.4f;
    const PsiBuilder file(info);
    ASSERT_EQ(file.bytes.size(), kParticleInfoSize);

    ParticleFileData data;
    ASSERT_TRUE(ParseParticleFile(file.bytes.data(), file.bytes.size(), true, data));
    const ParticleInfo& read = data.info;
    EXPECT_TRUE(data.additive);
    EXPECT_EQ(read.emissionRate, -7);
    EXPECT_EQ(read.lifetime, 2.5f);
    EXPECT_EQ(read.particleLifeMin, 0.25f);
    EXPECT_EQ(read.particleLifeMax, 0.75f);
    EXPECT_EQ(read.direction, 1.5f);
    EXPECT_EQ(read.spread, 0.5f);
    EXPECT_TRUE(read.relative); // byte 28, whatever the three padding bytes hold
    EXPECT_EQ(read.speedMin, 1);
    EXPECT_EQ(read.speedMax, 2);
    EXPECT_EQ(read.gravityMin, 3);
    EXPECT_EQ(read.gravityMax, 4);
    EXPECT_EQ(read.radialAccelMin, 5);
    EXPECT_EQ(read.radialAccelMax, 6);
    EXPECT_EQ(read.tangentialAccelMin, 7);
    EXPECT_EQ(read.tangentialAccelMax, 8);
    EXPECT_EQ(read.sizeStart, 9);
    EXPECT_EQ(read.sizeEnd, 10);
    EXPECT_EQ(read.sizeVariation, 0.1f);
    EXPECT_EQ(read.spinStart, 11);
    EXPECT_EQ(read.spinEnd, 12);
    EXPECT_EQ(read.spinVariation, 0.2f);
    EXPECT_EQ(read.colorStart.r, 0.1f);
    EXPECT_EQ(read.colorStart.a, 0.4f);
    EXPECT_EQ(read.colorEnd.g, 0.6f);
    EXPECT_EQ(read.colorEnd.b, 0.7f);
    EXPECT_EQ(read.colorVariation, 0.3f);
    EXPECT_EQ(read.alphaVariation, 0.4f);

    info.blendWord = 1u << 17; // only bit 17: normal
    ParticleFileData normal;
    const PsiBuilder normalFile(info);
    ASSERT_TRUE(ParseParticleFile(normalFile.bytes.data(), normalFile.bytes.size(), true, normal));
    EXPECT_FALSE(normal.additive);
}

// One file per record kind, each followed by a record the reader must still see.
TEST_F(ParticleFileTest, EachRecordKindTakesEffect) {
    PsiBuilder file(QuietInfo());
    file.Additive(true)
        .StartPosition(12.5f, -4)
        .Sprite(".\\Data\\Particles\\dot.png")
        .Points(kTagClipPolygon, {{0, 0}, {100, 0}})
        .Points(kTagClipPolygon, {{100, 100}})
        .Points(kTagPath, {{5, 6}, {7, 8}})
        .PathTiming(3, kPathBackAndForth)
        .U8(9) // unknown tag: skipped, the next byte is a tag again
        .Additive(false)
        .Additive(true);

    ParticleSystem system;
    ASSERT_TRUE(Load(system, file));
    EXPECT_TRUE(system.IsAdditive());
    float x = 0, y = 0;
    system.GetEmitterPosition(x, y);
    EXPECT_EQ(x, 12.5f);
    EXPECT_EQ(y, -4);
    EXPECT_EQ(requested, std::vector<std::string>{"Data\\Particles\\dot.png"});
    EXPECT_NE(system.GetSprite(), nullptr);
    EXPECT_EQ(system.GetClipPolygon(), (PointList{{0, 0}, {100, 0}, {100, 100}}));
    EXPECT_EQ(system.GetPath().Points(), (PointList{{5, 6}, {7, 8}}));
    EXPECT_EQ(system.GetPath().Seconds(), 3);
    EXPECT_EQ(system.GetPath().Mode(), kPathBackAndForth);

    // Without the records only the description counts.
    LoadOptions plain;
    plain.readExtensions = false;
    ASSERT_TRUE(Load(system, file, plain));
    EXPECT_FALSE(system.IsAdditive());
    EXPECT_TRUE(system.GetPath().Points().empty());
}

TEST_F(ParticleFileTest, SpriteNames) {
    struct Case {
        std::string raw;
        std::string loaded; // empty: no request
    };
    const Case cases[] = {
        {".\\Data\\dot.png", "Data\\dot.png"},
        {"Data\\.\\dot.png", "Data\\dot.png"},
        {std::string("dot.png\0junk", 12), "dot.png"},
        {".\\", ""},
        {std::string("\0dot.png", 8), ""},
        {std::string(259, 'a'), std::string(259, 'a')},
        {std::string(300, 'b'), ""},                                      // longer than the field
        {std::string("short.png") + std::string(291, '\0'), "short.png"}, // a padded field
    };
    for (const Case& c : cases) {
        requested.clear();
        ParticleSystem system;
        ASSERT_TRUE(Load(system, PsiBuilder(QuietInfo()).Sprite(c.raw).Additive(true)));
        EXPECT_EQ(requested,
                  c.loaded.empty() ? std::vector<std::string>() : std::vector<std::string>{c.loaded})
            << c.raw.size();
        EXPECT_TRUE(system.IsAdditive()) << "the record after the name is read";
    }
}

// Counts and lengths are never trusted beyond the bytes that are there.
TEST_F(ParticleFileTest, UntrustedCountsAndLengths) {
    ParticleSystem system;
    // A negative name length names nothing; reading goes on with the next byte.
    ASSERT_TRUE(Load(system, PsiBuilder(QuietInfo()).U8(kTagSprite).I32(-5).Additive(true)));
    EXPECT_TRUE(requested.empty());
    EXPECT_TRUE(system.IsAdditive());
    // A name longer than the rest of the file, or a huge one: nothing.
    ASSERT_TRUE(Load(system, PsiBuilder(QuietInfo()).U8(kTagSprite).I32(0x7fffffff).Text("dot.png")));
    EXPECT_TRUE(requested.empty());
    // Negative point counts add nothing and reading goes on.
    ASSERT_TRUE(Load(
        system, PsiBuilder(QuietInfo()).U8(kTagPath).I32(-1).U8(kTagClipPolygon).I32(-100).Additive(true)));
    EXPECT_TRUE(system.GetPath().Points().empty());
    EXPECT_TRUE(system.GetClipPolygon().empty());
    EXPECT_TRUE(system.IsAdditive());
    // A count far beyond the file: the points that are there, no more.
    ASSERT_TRUE(Load(
        system, PsiBuilder(QuietInfo()).U8(kTagPath).I32(0x7fffffff).I32(1).I32(2).I32(3).I32(4).I32(5)));
    EXPECT_EQ(system.GetPath().Points(), (PointList{{1, 2}, {3, 4}}));
}

// A record cut short changes nothing, wherever the file ends.
TEST_F(ParticleFileTest, ShortFiles) {
    const PsiBuilder whole = PsiBuilder(QuietInfo()).StartPosition(3, 4).PathTiming(2, kPathLoop);
    for (size_t size = 0; size < whole.bytes.size(); ++size) {
        ParticleSystem system;
        const bool loaded = system.LoadBytes(whole.bytes.data(), size);
        EXPECT_EQ(loaded, size >= kParticleInfoSize) << size;
        EXPECT_EQ(system.IsLoaded(), loaded) << size;
        float x = 0, y = 0;
        system.GetEmitterPosition(x, y);
        const bool hasPosition = size >= kParticleInfoSize + 9;
        EXPECT_EQ(x, hasPosition ? 3 : 0) << size;
        EXPECT_EQ(system.GetPath().Mode(), kPathOnce) << size; // the timing record is never complete
    }
    ParticleSystem missing("no such file.psi");
    EXPECT_FALSE(missing.IsLoaded());
}

// The sample templates the game ships all load, with a sprite that exists.
TEST(SampleTemplates, AllThirtyTwoLoadWithTheirSprites) {
    const std::string root = std::string(KIT_SOURCE_DIR) + "/";
    SetSpriteLoader([&root](const std::string& name) -> std::shared_ptr<Kit::Image> {
        std::string path = root + name;
        for (char& c : path)
            if (c == '\\')
                c = '/';
        return std::shared_ptr<Kit::Image>(Kit::GetDefaultSharedImageStore().GetImage(path, true));
    });
    for (int n = 1; n <= 32; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "Data/Particles/particle%02d.psi", n);
        ParticleSystem system(root + name);
        EXPECT_TRUE(system.IsLoaded()) << name;
        EXPECT_NE(system.GetSprite(), nullptr) << name;
        EXPECT_GT(system.GetInfo().emissionRate, 0) << name;
    }
    SetSpriteLoader(nullptr);
}

} // namespace
} // namespace Particles::Test
