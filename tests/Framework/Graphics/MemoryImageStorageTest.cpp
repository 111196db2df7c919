/*
 * Checks how a picture keeps its pixels as it moves between three forms: plain ARGB words ending
 * in a guard word, a 256-colour palette with indices, and a premultiplied copy in the display's
 * format. Tests load pixels with SetBits, push the image into another form, then read it back and
 * compare. Reading through GetBits is itself a conversion: it rebuilds the ARGB block and ends the
 * palette form, so checks on the current form have to come before it. Other tests cover the
 * run-length bytes, the change count that marks caches as stale, and native copies prepared apart
 * from the image.
 */
#include "Framework/Graphics/ImageHost.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Graphics/NativeDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using namespace Kit;

namespace {

// Goes through GetBits, so calling it on a palettized or purged image rebuilds the ARGB block as a
// side effect. The copy stops at width * height and leaves the guard word out, which lets tests
// compare it directly with the pixels they put in.
std::vector<uint32_t> Pixels(MemoryImage& image) {
    uint32_t* bits = image.GetBits();
    return std::vector<uint32_t>(bits, bits + image.width * image.height);
}

std::vector<uint8_t> Row(const uint8_t* bytes, int count) {
    return std::vector<uint8_t>(bytes, bytes + count);
}

} // namespace

TEST(MemoryImageStorage, CreateGivesZeroedPixelsFollowedByTheGuardWord) {
    MemoryImage image;
    image.Create(4, 2);
    EXPECT_TRUE(image.HasTransparency());
    EXPECT_TRUE(image.HasAlpha());
    // Create alone makes no pixel block; the GetBits call below does. Until pixels are classified,
    // both alpha flags stand at true.
    EXPECT_FALSE(image.HasBits());
    uint32_t* bits = image.GetBits();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bits[i], 0u);
    // 4 x 2 gives 8 pixels at indices 0 to 7, so the guard is the ninth word.
    EXPECT_EQ(bits[8], GuardWord);
}

TEST(MemoryImageStorage, CommitBitsClassifiesAlpha) {
    // The two flags are independent. Transparency means some pixel has alpha 0, and alpha means
    // some pixel lies strictly between 0 and 255. Alphas 00, 80 and FF set both, FF and 00 set
    // only the first, and FE and 01 only the second.
    struct Case {
        std::vector<uint32_t> pixels;
        bool transparency, alpha;
    } cases[] = {
        {{0x00000000, 0x80FFFFFF, 0xFF000000}, true, true},
        {{0xFF000000, 0xFFFFFFFF, 0xFF123456}, false, false},
        {{0xFF000000, 0x00FFFFFF, 0xFF123456}, true, false},
        {{0xFE000000, 0x01FFFFFF, 0xFF123456}, false, true},
    };
    for (const Case& c : cases) {
        MemoryImage image;
        // No separate CommitBits call is made here: with true as the last argument the flags
        // already fit the pixels when SetBits returns.
        image.SetBits(c.pixels.data(), 3, 1, true);
        EXPECT_EQ(image.HasTransparency(), c.transparency);
        EXPECT_EQ(image.HasAlpha(), c.alpha);
        EXPECT_EQ(image.GetBits()[3], GuardWord);
    }
}

// A picture just read gives its pixels block to the image, which drops whatever
// forms it had; a block whose guard word is gone is copied instead.
TEST(MemoryImageStorage, TakeBitsTakesTheReadPixelsOverAndDropsTheOldForms) {
    for (bool guardIntact : {true, false}) {
        MemoryImage image;
        const uint32_t old[4] = {1, 2, 3, 4};
        image.SetBits(old, 2, 2, true);
        // Gives the image a native copy of the old 2 x 2 picture, so that the later HasNativeData
        // check shows TakeBits dropping it.
        image.GetNativeAlphaData(nullptr);
        ImageLib::Image decoded;
        ASSERT_TRUE(decoded.AllocateBits(3, 1));
        decoded.bits[0] = 0x80FFFFFF;
        decoded.bits[1] = 0xFF000000;
        decoded.bits[2] = 0x00000000;
        if (!guardIntact)
            decoded.bits[3] = 0;
        // Noted before TakeBits, because a successful takeover sets decoded.bits to null.
        // Comparing addresses afterwards tells a takeover from a copy, which the pixel values
        // alone could not.
        const uint32_t* block = decoded.bits;
        image.TakeBits(decoded);
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 1);
        EXPECT_FALSE(image.HasNativeData());
        EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0x80FFFFFF, 0xFF000000, 0}));
        EXPECT_EQ(image.GetBits()[3], GuardWord);
        EXPECT_EQ(image.GetBits() == block, guardIntact);
        // Ownership follows the guard: with it intact the image holds the block and decoded is
        // left empty; with it overwritten decoded keeps its block and the image has one of its
        // own, with a fresh guard word.
        EXPECT_EQ(decoded.bits == nullptr, guardIntact);
        image.CommitBits();
        EXPECT_TRUE(image.HasAlpha());
    }
}

TEST(MemoryImageStorage, ForcedModeSurvivesDrawing) {
    MemoryImage image;
    const uint32_t opaque[4] = {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000};
    image.SetBits(opaque, 2, 2, true);
    // Fixes both flags at false. From here CommitBits must not derive them from the pixels, even
    // if drawing or clearing leaves a pixel with alpha 0.
    image.SetImageMode(false, false);
    image.FillRect(Rect(0, 0, 2, 2), Color(255, 0, 0, 0), DrawMode::Normal);
    image.ClearRect(Rect(0, 0, 1, 1));
    image.CommitBits();
    EXPECT_FALSE(image.HasTransparency());
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_TRUE(image.IsForcedMode());
}

TEST(MemoryImageStorage, BitsChangedRaisesTheCountAndDropsCaches) {
    MemoryImage image;
    const uint32_t px[2] = {0xFF000000, 0x80808080};
    image.SetBits(px, 2, 1, true);
    // Read after SetBits, so only later changes count. The expected rise of exactly 1 also means
    // that making the native copy does not itself count as a change.
    int count = image.GetChangeCount();
    image.GetNativeAlphaData(nullptr);
    ASSERT_TRUE(image.HasNativeData());
    image.BitsChanged();
    EXPECT_EQ(image.GetChangeCount(), count + 1);
    EXPECT_FALSE(image.HasNativeData());
}

TEST(MemoryImageStorage, PaletteHoldsAtMost256Colours) {
    // Values on both sides of the limit: an index is one byte, so 256 colours fit and 257 do not.
    for (int colours : {1, 255, 256, 257}) {
        // 7919 is prime and shares no factor with these counts, so the first `colours` pixels
        // already hold that many different values, and 300 pixels are enough even for 257. The
        // value 256 times 0x010101 is 0x01010100, which under the alpha byte gives 0xFF010100, a
        // colour no smaller value produces.
        std::vector<uint32_t> pixels;
        for (int i = 0; i < 300; ++i)
            pixels.push_back(0xFF000000u | static_cast<uint32_t>((i * 7919) % colours) * 0x010101u);
        MemoryImage image;
        image.SetBits(pixels.data(), 30, 10, true);
        bool ok = image.Palletize();
        EXPECT_EQ(ok, colours <= 256) << colours;
        EXPECT_EQ(image.IsPalettized(), colours <= 256);
        // Success replaces the ARGB block with indices and palette; failure leaves the block in
        // place. This has to be checked before Pixels, which brings the ARGB form back and makes
        // the last check false for every count.
        EXPECT_EQ(image.HasBits(), colours > 256);
        EXPECT_EQ(Pixels(image), pixels) << colours; // identical pixels either way
        EXPECT_FALSE(image.IsPalettized());
    }
}

TEST(MemoryImageStorage, PaletteIndicesFollowFirstAppearance) {
    const uint32_t px[6] = {0xFF0000FF, 0x00000000, 0xFF0000FF, 0x80FF0000, 0x00000000, 0x7F000000};
    uint8_t indices[6];
    uint32_t palette[256] = {};
    ASSERT_TRUE(BuildPalette(px, 6, indices, palette));
    // A new colour takes the next free index and a repeated one reuses its own: blue gets 0, clear
    // gets 1, blue again 0, half red 2, clear again 1, half black 3. Alpha is part of the colour
    // and is kept in the palette entry.
    EXPECT_EQ(Row(indices, 6), (std::vector<uint8_t>{0, 1, 0, 2, 1, 3}));
    EXPECT_EQ(palette[0], 0xFF0000FFu);
    EXPECT_EQ(palette[2], 0x80FF0000u);
    EXPECT_EQ(palette[3], 0x7F000000u);
    EXPECT_TRUE(BuildPalette(px, 0, indices, palette)); // no pixels succeeds
}

TEST(MemoryImageStorage, RunLengthAlphaBytes) {
    MemoryImage image;
    const uint32_t row[6] = {0x00000000, 0x00FFFFFF, 0xFF000000, 0x80000000, 0x80101010, 0x80FFFFFF};
    image.SetBits(row, 6, 1, true);
    // Each byte tells how many pixels of the run remain, counting its own, so a drawer may start
    // in mid-row. Runs go by alpha and ignore colour: two clear pixels give 2, 1, one opaque gives
    // 1, and three at 0x80 give 3, 2, 1.
    EXPECT_EQ(Row(image.GetRLAlphaData(), 6), (std::vector<uint8_t>{2, 1, 1, 3, 2, 1}));

    // The same from the palette form.
    MemoryImage indexed;
    indexed.SetBits(row, 6, 1, true);
    ASSERT_TRUE(indexed.Palletize());
    EXPECT_EQ(Row(indexed.GetRLAlphaData(), 6), (std::vector<uint8_t>{2, 1, 1, 3, 2, 1}));

    // One pixel wide: every byte is 1.
    MemoryImage column;
    // The first two pixels have the same alpha but lie in different rows, so they do not join into
    // a run.
    const uint32_t col[4] = {0xFF000000, 0xFF000000, 0x00000000, 0x80000000};
    column.SetBits(col, 1, 4, true);
    EXPECT_EQ(Row(column.GetRLAlphaData(), 4), (std::vector<uint8_t>{1, 1, 1, 1}));

    // Runs are capped at 255 and restart in each row.
    std::vector<uint32_t> wide(600, 0xFF000000);
    MemoryImage long_;
    // Two opaque rows of 300. Pixel 0 has 300 left and is capped to 255, pixel 45 has exactly 300
    // - 45 = 255, and pixel 46 has 254. Pixel 299 ends its row with 1 although pixel 300 is just
    // as opaque.
    long_.SetBits(wide.data(), 300, 2, true);
    const uint8_t* runs = long_.GetRLAlphaData();
    EXPECT_EQ(runs[0], 255);
    EXPECT_EQ(runs[45], 255);
    EXPECT_EQ(runs[46], 254);
    EXPECT_EQ(runs[299], 1);
    EXPECT_EQ(runs[300], 255);
}

TEST(MemoryImageStorage, RunLengthAdditiveBytesSplitOnZeroColour) {
    MemoryImage image;
    const uint32_t row[5] = {0xFF000000, 0x00000000, 0xFF000001, 0x80100000, 0x00000000};
    image.SetBits(row, 5, 1, true);
    // Here a run ends where the colour changes between zero and non-zero. The first two pixels are
    // both black despite alphas FF and 00, giving 2, 1; the next two both have some colour, giving
    // 2, 1; the last is black again.
    EXPECT_EQ(Row(image.GetRLAdditiveData(nullptr), 5), (std::vector<uint8_t>{2, 1, 2, 1, 1}));
}

TEST(MemoryImageStorage, NativeDataIsPremultiplied) {
    MemoryImage image;
    const uint32_t px[3] = {0xFF808080, 0x80808080, 0x00FFFFFF};
    image.SetBits(px, 3, 1, true);
    const uint32_t* native = image.GetNativeAlphaData(nullptr);
    // Each channel becomes channel * (alpha + 1) >> 8. At alpha 255 that is a multiplication by
    // 256 and a shift by 8, so opaque colours stay exact; at alpha 0 even 255 * 1 >> 8 is 0.
    EXPECT_EQ(native[0], 0xFF808080u);
    EXPECT_EQ(native[1], 0x80404040u); // 128 * 129 >> 8 = 64
    EXPECT_EQ(native[2], 0x00000000u);

    NativeDisplay rgb565;
    rgb565.SetPixelFormat(16, 0xF800, 0x07E0, 0x001F);
    EXPECT_EQ(rgb565.redBits, 5);
    EXPECT_EQ(rgb565.greenShift, 5);
    MemoryImage small;
    const uint32_t white = 0xFFFFFFFF;
    small.SetBits(&white, 1, 1, true);
    // For a 16-bit display the word keeps alpha in its top byte and the packed 5-6-5 colour in its
    // low 16 bits, so white is FF, an empty byte, then FFFF.
    EXPECT_EQ(small.GetNativeAlphaData(&rgb565)[0], 0xFF00FFFFu);
}

// Clearing pixels' alpha changes the copy in the display's format in place: it
// matches a copy made afresh from the changed pixels, in every format, and a
// big picture's copy is not made again.
TEST(MemoryImageStorage, ClearAlphaOfChangesTheNativeCopyInPlace) {
    NativeDisplay rgb565;
    rgb565.SetPixelFormat(16, 0xF800, 0x07E0, 0x001F);
    const NativeDisplay* formats[] = {nullptr, &rgb565};
    constexpr int Width = 512, Height = 256; // 512 KiB: a big picture
    // The OR keeps every alpha at 0x80 or more, so no pixel starts out clear, and the multiplier
    // scatters the colours so that a misplaced write would show.
    std::vector<uint32_t> px(Width * Height);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = (i % 3 == 0 ? 0x80000000u : 0xFF000000u) | uint32_t(i * 2654435761u >> 8);
    // Index 7 comes twice and must do no further harm the second time; -1 and Width * Height lie
    // just outside the picture at either end.
    const int cleared[] = {0, 7, Width * Height - 1, -1, Width * Height, 7};
    for (const NativeDisplay* format : formats) {
        MemoryImage image;
        image.SetBits(px.data(), Width, Height, true);
        image.GetNativeAlphaData(format);
        const int changes = image.GetChangeCount();
        // Taken after the image has made its first copy, so that one is not counted. Below, only
        // the fresh image may add to the count.
        const uint64_t copies = MemoryImage::LargeNativeCopiesMadeOnThisThread();
        image.ClearAlphaOf(cleared, std::size(cleared));
        // One change for the whole list, not one for each index.
        EXPECT_EQ(image.GetChangeCount(), changes + 1);
        // Only the alpha byte goes to zero; the colour bits remain in the ARGB pixels, while the
        // premultiplied copy has to lose its colour as well.
        std::vector<uint32_t> expected = px;
        for (int i : {0, 7, Width * Height - 1})
            expected[size_t(i)] &= 0x00FFFFFFu;
        EXPECT_EQ(Pixels(image), expected) << "indices outside the picture are passed over";
        MemoryImage fresh;
        fresh.SetBits(expected.data(), Width, Height, true);
        const uint32_t* want = fresh.GetNativeAlphaData(format);
        const uint32_t* got = image.GetNativeAlphaData(format);
        EXPECT_TRUE(std::equal(got, got + px.size(), want)) << (format ? "565" : "8888");
        EXPECT_EQ(MemoryImage::LargeNativeCopiesMadeOnThisThread(), copies + 1) << "only the fresh one's";
    }
}

TEST(MemoryImageStorage, PurgeKeepsNativeDataAndGetBitsRestoresOpaquePixels) {
    MemoryImage image;
    // All four pixels are opaque on purpose: premultiplying leaves them exact, so the ARGB block
    // can be rebuilt from the native copy without loss.
    const uint32_t px[4] = {0xFF102030, 0xFFFFFFFF, 0xFF000000, 0xFF7F8081};
    image.SetBits(px, 2, 2, true);
    image.PurgeBits();
    EXPECT_FALSE(image.HasBits());
    EXPECT_TRUE(image.HasNativeData());
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>(px, px + 4));
    EXPECT_TRUE(image.HasNativeData()); // the native data stays

    // ReInit purges again because a purge was wanted.
    image.ReInit();
    EXPECT_FALSE(image.HasBits());
}

TEST(MemoryImageStorage, ReInitPalettizesAgainAfterTheBitsWereRebuilt) {
    MemoryImage image;
    const uint32_t px[4] = {0xFF102030, 0xFF102030, 0x00000000, 0x80102030};
    image.SetBits(px, 2, 2, true);
    ASSERT_TRUE(image.Palletize());
    image.GetBits(); // back to ARGB; the wish to palettize stays
    EXPECT_FALSE(image.IsPalettized());
    image.ReInit();
    EXPECT_TRUE(image.IsPalettized());
    // The same RGB occurs with alpha FF and with 80, so an exact match needs separate palette
    // entries for the two.
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>(px, px + 4));
}

TEST(MemoryImageStorage, CopyDuplicatesEveryPixelForm) {
    const uint32_t px[4] = {0xFF102030, 0x00000000, 0x80102030, 0xFFFFFFFF};
    MemoryImage argb;
    argb.SetBits(px, 2, 2, true);
    argb.GetRLAlphaData();
    // Copied while the source also holds run-length bytes. The copy must have its own full block,
    // guard word at index 4 included, and the same flags.
    MemoryImage argbCopy(argb);
    EXPECT_EQ(Pixels(argbCopy), std::vector<uint32_t>(px, px + 4));
    EXPECT_EQ(argbCopy.GetBits()[4], GuardWord);
    EXPECT_TRUE(argbCopy.HasTransparency());
    EXPECT_TRUE(argbCopy.HasAlpha());

    MemoryImage indexed;
    indexed.SetBits(px, 2, 2, true);
    indexed.Palletize();
    MemoryImage indexedCopy(indexed);
    // Asked before Pixels, which would turn the copy back to ARGB.
    EXPECT_TRUE(indexedCopy.IsPalettized());
    EXPECT_EQ(Pixels(indexedCopy), std::vector<uint32_t>(px, px + 4));

    const uint32_t opaque[2] = {0xFF102030, 0xFF405060};
    MemoryImage purged;
    purged.SetBits(opaque, 2, 1, true);
    purged.PurgeBits();
    MemoryImage purgedCopy(purged);
    // Copying must not rebuild the source's ARGB block just to read it.
    EXPECT_FALSE(purged.HasBits()); // the original stays purged
    EXPECT_EQ(Pixels(purgedCopy), std::vector<uint32_t>(opaque, opaque + 2));
}

TEST(MemoryImageStorage, PurgeInThreeDModeWaitsForTextures) {
    struct ThreeDHost : ImageHost {
        bool Is3DMode() override { return true; }
        int removed = 0;
        void Remove3DData(MemoryImage*) override { ++removed; }
    } host;
    {
        // The inner scope destroys the image while host still exists, since the destructor calls
        // back into it and the count is read afterwards.
        MemoryImage image(&host);
        const uint32_t px[1] = {0xFF102030};
        image.SetBits(px, 1, 1, true);
        image.PurgeBits(); // no textures yet: the bits stay
        EXPECT_TRUE(image.HasBits());
        EXPECT_FALSE(image.HasNativeData());
        image.DeleteExtraBuffers();
        // A count of exactly 1 also shows that neither SetBits nor the purge asked the host to
        // remove anything.
        EXPECT_EQ(host.removed, 1);
    }
    EXPECT_EQ(host.removed, 2); // the destructor drops the textures too
}

TEST(MemoryImageStorage, CreateDropsTheOldPaletteForm) {
    MemoryImage image;
    const uint32_t px[4] = {0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030};
    image.SetBits(px, 2, 2, true);
    ASSERT_TRUE(image.Palletize());
    // A different size from the old picture: 15 pixels against 4 stored indices, so leftover
    // palette data could not describe the new one.
    image.Create(5, 3);
    EXPECT_FALSE(image.IsPalettized());
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>(15, 0u));
}

// A copy in the display's format made apart from the image (by the loading
// thread) is the one the image would make, and is installed only while the image
// still wants it: not over a copy made meanwhile, nor after the pixels changed or
// went into another form.
TEST(MemoryImageStorage, APreparedNativeCopyIsAdoptedOnlyWhileThePixelsAreAsItWasMadeFrom) {
    NativeDisplay rgb565;
    rgb565.SetPixelFormat(16, 0xF800, 0x07E0, 0x001F);
    const uint32_t px[4] = {0xFF808080, 0x80808080, 0x00FFFFFF, 0xFFFFFFFF};
    const auto nothing = [](MemoryImage&) {};
    struct Case {
        const char* name;
        const NativeDisplay* display;
        bool palettized;
        void (*meanwhile)(MemoryImage&);
        bool adopted;
    } cases[] = {
        {"8888", nullptr, false, nothing, true},
        {"565", &rgb565, false, nothing, true},
        {"palette", nullptr, true, nothing, true},
        {"pixels changed", nullptr, false, [](MemoryImage& image) { image.BitsChanged(); }, false},
        {"copy made meanwhile", nullptr, false, [](MemoryImage& image) { image.GetNativeAlphaData(nullptr); },
         false},
        {"palettized since", nullptr, false, [](MemoryImage& image) { image.Palletize(); }, false},
    };
    for (const Case& c : cases) {
        MemoryImage image;
        image.SetBits(px, 2, 2, true);
        if (c.palettized)
            image.Palletize();
        // Copied before anything is prepared, so it makes its own native copy later and serves as
        // an independent reference, in the palette form too when the case asks for it.
        MemoryImage expected(image);
        MemoryImage::PreparedNativeCopy copy = image.PrepareNativeCopy(c.display);
        ASSERT_TRUE(copy.words) << c.name;
        c.meanwhile(image);
        // Kept because copy gives up its block in the std::move below. Getting this same address
        // back from GetNativeAlphaData proves the block was installed, not made again.
        const uint32_t* made = copy.words.get();
        EXPECT_EQ(image.AdoptNativeCopy(std::move(copy)), c.adopted) << c.name;
        if (!c.adopted)
            continue;
        EXPECT_EQ(image.GetNativeAlphaData(c.display), made) << c.name;
        // A palettized image's native copy holds one word for each of the 256 palette entries, not
        // one for each pixel. That is also why a copy made from four ARGB pixels cannot serve an
        // image palettized since.
        const int count = c.palettized ? 256 : 4;
        const uint32_t* want = expected.GetNativeAlphaData(c.display);
        EXPECT_EQ(std::vector<uint32_t>(made, made + count), std::vector<uint32_t>(want, want + count))
            << c.name;
    }
}

// A large picture's copy adopted is not made again at its first draw: the count
// of large copies made on the thread stays.
TEST(MemoryImageStorage, OnlyLargeCopiesMadeAtADrawAreCounted) {
    const int side = 512; // 1 MiB of pixels
    std::vector<uint32_t> pixels(static_cast<size_t>(side) * side, 0xFF336699);
    MemoryImage prepared, drawn, small;
    prepared.SetBits(pixels.data(), side, side, true);
    drawn.SetBits(pixels.data(), side, side, true);
    small.SetBits(pixels.data(), 16, 16, true);
    const uint64_t before = MemoryImage::LargeNativeCopiesMadeOnThisThread();
    // Prepared and adopted on this very thread, yet not counted: the count is for large copies
    // that GetNativeAlphaData has to make itself. The 16 x 16 picture, 1 KiB, is made there but is
    // too small to count.
    ASSERT_TRUE(prepared.AdoptNativeCopy(prepared.PrepareNativeCopy(nullptr)));
    prepared.GetNativeAlphaData(nullptr);
    small.GetNativeAlphaData(nullptr);
    EXPECT_EQ(MemoryImage::LargeNativeCopiesMadeOnThisThread(), before);
    drawn.GetNativeAlphaData(nullptr);
    EXPECT_EQ(MemoryImage::LargeNativeCopiesMadeOnThisThread(), before + 1);
}
