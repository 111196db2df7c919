#include "Framework/Fonts/RenderedTextCache.h"

#include <gtest/gtest.h>

using namespace Kit;

namespace {

std::unique_ptr<MemoryImage> PictureOf(int width, int height) {
    auto picture = std::make_unique<MemoryImage>();
    picture->Create(width, height);
    return picture;
}

RenderedTextCache::Key KeyOf(const wchar_t* text, int style = 0) {
    return RenderedTextCache::Key{text, 255, 255, 255, 255, style};
}

} // namespace

TEST(RenderedTextCache, KeepsTheMostRecentlyUsedWithinItsLimits) {
    RenderedTextCache cache(3, 100);
    MemoryImage* a = cache.Add(KeyOf(L"a"), PictureOf(5, 2));
    cache.Add(KeyOf(L"b"), PictureOf(5, 2));
    cache.Add(KeyOf(L"c"), PictureOf(5, 2));
    EXPECT_EQ(cache.Find(KeyOf(L"a")), a); // a is now the most recently used
    EXPECT_EQ(cache.Find(KeyOf(L"a", 1)), nullptr);
    RenderedTextCache::Key withColour = KeyOf(L"a");
    withColour.red = 254;
    EXPECT_EQ(cache.Find(withColour), nullptr);

    // A fourth picture pushes out the least recently used (b).
    cache.Add(KeyOf(L"d"), PictureOf(5, 2));
    EXPECT_EQ(cache.Size(), 3u);
    EXPECT_EQ(cache.Find(KeyOf(L"b")), nullptr);
    EXPECT_NE(cache.Find(KeyOf(L"c")), nullptr);

    // Over the pixel limit the oldest go too, but the newest always stays.
    cache.Add(KeyOf(L"e"), PictureOf(10, 8)); // c, d and e make 100 pixels
    EXPECT_EQ(cache.Size(), 3u);
    cache.Add(KeyOf(L"f"), PictureOf(10, 2)); // d goes for the count, c for the pixels
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Pixels(), 100u);
    EXPECT_EQ(cache.Find(KeyOf(L"c")), nullptr);
    EXPECT_NE(cache.Find(KeyOf(L"e")), nullptr);
    cache.Add(KeyOf(L"huge"), PictureOf(20, 20));
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(cache.Pixels(), 400u);

    // Adding a key again replaces its picture.
    MemoryImage* again = cache.Add(KeyOf(L"huge"), PictureOf(1, 1));
    EXPECT_EQ(cache.Find(KeyOf(L"huge")), again);
    EXPECT_EQ(cache.Pixels(), 1u);
}
