/*
 * Checks that pictures of each supported format decode to the expected 0xAARRGGBB pixels, and that
 * damaged or oversized ones are refused with a reason. A test makes the file's bytes with the
 * fixtures, writes them to a temporary folder or an archive, reads them back through ImageLib and
 * compares the result with the source pixels mapped to what the format can hold. The alpha colour,
 * the message switch, the JPEG 2000 library and the shared archive interface are state of the
 * whole process, so a test that changes one of the first three sets it back before it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Fixtures/FileFixtures.h"
#include "Framework/Files/ImageLib.h"
#include "Framework/Files/PakBuilder.h"
#include "Framework/Files/PakInterface.h"
#include "Platform/Jpeg2000.h"

using namespace Kit;
using namespace Kit::Fixtures;
using ImageLib::Image;

namespace {

using ImagePtr = std::unique_ptr<Image>;
using Pixels = std::vector<uint32_t>;

// Copies width x height pixels out of the image, so the result outlives it. Both factors are
// widened before they are multiplied, which keeps the product out of int range limits.
Pixels PixelsOf(Image* image) {
    return Pixels(image->bits, image->bits + size_t(image->width) * size_t(image->height));
}

// Takes a plain function pointer, so the conversions below can be passed by name; the input stays
// unchanged and serves several expectations.
Pixels Map(const Pixels& in, uint32_t (*f)(uint32_t)) {
    Pixels out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = f(in[i]);
    return out;
}

uint32_t Opaque(uint32_t p) {
    return p | 0xFF000000u;
}
// The blue byte times 0x010101 repeats it in red, green and blue: 0xFF3080C0 gives 0xFFC0C0C0.
// This mirrors how the fixtures choose the grey of a picture.
uint32_t GreyOfBlue(uint32_t p) {
    return 0xFF000000u | (p & 0xFF) * 0x010101u;
}
// Gives what a Palette4 picture should decode to. The low 4 bits times 17 spread 0 to 15 over 0 to
// 255, so index 5 becomes 85 and the pixel 0xFF555555. Index 3 would be 51, or 0x33, and keeps
// that colour but with alpha 0.
uint32_t PaletteGrey(uint32_t p) {
    return (p & 15) == 3 ? (0x333333u) : 0xFF000000u | (p & 15) * 17 * 0x010101u;
}

class ImageTest : public ::testing::Test {
protected:
    // Neither side is a multiple of 8, so JPEG blocks and interlace passes end in partly filled
    // rows and columns, and a mix-up of width and height shows.
    static constexpr int W = 13, H = 11;
    Pixels rgba = Pattern(W, H, true);
    // Formats without alpha decode to alpha 255, so the expected pixels are made opaque before
    // they are compared.
    Pixels rgb = Map(Pattern(W, H, false), Opaque);
    TempFolder temp;

    // Writes the file and returns its full name, ready to hand to a reader. In gives the name
    // alone, for files that should be missing or are asked for under another spelling or
    // extension.
    std::string Put(const std::string& name, const Bytes& bytes) { return temp.Write(name, bytes); }
    std::string In(const std::string& name) const { return temp.Path() + "/" + name; }
};

TEST_F(ImageTest, LosslessFormatsDecodeExactly) {
    // Each row pairs a file with what its format can keep: grey kinds lose all but blue, the
    // palette kind keeps 4 bits, and the 16-bit and interlaced kinds must return the very same
    // 8-bit pixels.
    const struct {
        const char* file;
        Bytes bytes;
        Pixels expected;
    } cases[] = {
        {"a.tga", MakeTGA(W, H, rgba), rgba},
        {"rgba.png", MakePNG(W, H, rgba, PngKind::RGBA8), rgba},
        {"rgb.png", MakePNG(W, H, rgb, PngKind::RGB8), rgb},
        {"grey.png", MakePNG(W, H, rgba, PngKind::Gray8), Map(rgba, GreyOfBlue)},
        {"palette.png", MakePNG(W, H, rgba, PngKind::Palette4), Map(rgba, PaletteGrey)},
        {"deep.png", MakePNG(W, H, rgba, PngKind::RGBA16), rgba},
        {"deepgrey.png", MakePNG(W, H, rgba, PngKind::Gray16), Map(rgba, GreyOfBlue)},
        {"interlaced.png", MakePNG(W, H, rgba, PngKind::RGBA8, true), rgba},
        {"deepinterlaced.png", MakePNG(W, H, rgba, PngKind::RGBA16, true), rgba},
    };
    for (const auto& c : cases) {
        // The second argument false turns off the search for a companion alpha file, so the pixels
        // come from this file alone.
        ImagePtr image(ImageLib::GetImage(Put(c.file, c.bytes), false));
        ASSERT_NE(image, nullptr) << c.file;
        EXPECT_EQ(image->width, W);
        EXPECT_EQ(image->height, H);
        EXPECT_EQ(PixelsOf(image.get()), c.expected) << c.file;
        EXPECT_TRUE(image->GuardIntact()) << c.file;
    }
}

TEST_F(ImageTest, JpegColourAndGrey) {
    // One flat colour leaves JPEG little detail to lose, so a tolerance of 4 per channel is
    // enough. The grey picture further down has a pattern and is allowed 12.
    const Pixels flat(size_t(W) * H, 0xFF3080C0u);
    for (bool progressive : {false, true}) {
        ImagePtr colour(ImageLib::ReadJPEG(Put("c.jpg", MakeJPEG(W, H, flat, false, progressive))));
        ASSERT_NE(colour, nullptr);
        for (uint32_t p : PixelsOf(colour.get())) {
            EXPECT_EQ(p >> 24, 0xFFu);
            EXPECT_NEAR(int(p >> 16 & 0xFF), 0x30, 4);
            EXPECT_NEAR(int(p >> 8 & 0xFF), 0x80, 4);
            EXPECT_NEAR(int(p & 0xFF), 0xC0, 4);
        }
    }
    ImagePtr grey(ImageLib::ReadJPEG(Put("g.jpg", MakeJPEG(W, H, rgba, true))));
    ASSERT_NE(grey, nullptr);
    const Pixels pixels = PixelsOf(grey.get());
    for (size_t i = 0; i < pixels.size(); ++i) {
        EXPECT_EQ(pixels[i], GreyOfBlue(pixels[i])) << i; // opaque and r = g = b
        EXPECT_NEAR(int(pixels[i] & 0xFF), int(rgba[i] & 0xFF), 12);
    }
}

TEST_F(ImageTest, TgaDescriptorRules) {
    EXPECT_EQ(ImageLib::ReadTGA(Put("a.tga", MakeTGA(W, H, rgba, 24, 0x28))), nullptr);
    EXPECT_EQ(ImageLib::ReadTGA(Put("b.tga", MakeTGA(W, H, rgba, 32, 0x08))), nullptr); // bottom-up
    Bytes cut = MakeTGA(W, H, rgba);
    // A single missing byte is enough for a refusal: the reader does not fill up the last pixel.
    cut.pop_back();
    EXPECT_EQ(ImageLib::ReadTGA(Put("c.tga", cut)), nullptr);
    // Ten bytes are fewer than the 18 of a TGA header, so there are no sizes to read.
    EXPECT_EQ(ImageLib::ReadTGA(Put("d.tga", Bytes(10, 0))), nullptr);
    // A picture of 0 x 0 is valid: the result is an image without pixels, not null, and so can be
    // told from a failure.
    ImagePtr empty(ImageLib::ReadTGA(Put("e.tga", MakeTGA(0, 0, {}))));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->GuardIntact());
}

TEST_F(ImageTest, GifTransparencyFramesAndInterlace) {
    Pixels palette(8);
    for (int i = 0; i < 8; ++i)
        palette[size_t(i)] = uint32_t(i) * 0x102030u;
    GifFrame first{W, H, {}, false, 5};
    // 7 and 8 share no factor, so the indices run through the whole table: 0, 7, 6, 5 and so on.
    // Pixel 3 is thus the first with the transparent index 5.
    for (int i = 0; i < W * H; ++i)
        first.indices.push_back(uint8_t(i * 7 % 8));
    // Holds index 1 everywhere, so the comparison below would fail at pixel 0 if this frame were
    // drawn over the first.
    GifFrame second{W, H, std::vector<uint8_t>(size_t(W) * H, 1), false, -1};
    ImagePtr image(ImageLib::ReadGIF(Put("anim.gif", MakeGIF(palette, 3, {first, second}, 3))));
    ASSERT_NE(image, nullptr);
    const Pixels pixels = PixelsOf(image.get());
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t index = first.indices[i];
        // A transparent pixel is 0 as a whole: the colour of its table entry is dropped, not kept
        // with alpha 0.
        EXPECT_EQ(pixels[i], index == 5 ? 0u : 0xFF000000u | palette[index]) << i;
    }

    // Row y of an interlaced image holds index y: rows arrive 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    GifFrame interlaced{4, 10, {}, true, -1};
    // The indices are listed in picture order from the top, and the test expects index y back in
    // row y.
    for (int y = 0; y < 10; ++y)
        interlaced.indices.insert(interlaced.indices.end(), 4, uint8_t(y));
    Pixels ramp(16);
    for (int i = 0; i < 16; ++i)
        ramp[size_t(i)] = uint32_t(i);
    ImagePtr rows(ImageLib::ReadGIF(Put("interlaced.gif", MakeGIF(ramp, 4, {interlaced}, 4))));
    ASSERT_NE(rows, nullptr);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(rows->bits[y * 4 + 3], 0xFF000000u | uint32_t(y)) << y;

    // A large image with a minimum code size of 8 exercises code growth and table resets.
    GifFrame big{200, 150, {}, false, -1};
    Pixels grey(256);
    for (int i = 0; i < 256; ++i)
        grey[size_t(i)] = uint32_t(i) * 0x010101u;
    // Taking the sum modulo 251 keeps the indices inside the 256-entry table, while the steps of
    // 31 per pixel and the extra shift per row avoid long equal runs, which LZW would pack into
    // few codes.
    for (int i = 0; i < 200 * 150; ++i)
        big.indices.push_back(uint8_t((i * 31 + i / 200 * 17) % 251));
    ImagePtr large(ImageLib::ReadGIF(Put("big.gif", MakeGIF(grey, 8, {big}, 8))));
    ASSERT_NE(large, nullptr);
    for (size_t i = 0; i < big.indices.size(); ++i)
        ASSERT_EQ(large->bits[i], 0xFF000000u | grey[big.indices[i]]) << i;
}

TEST_F(ImageTest, GifEdgeData) {
    Pixels palette = {0x111111, 0x222222};
    GifFrame frame{W, H, std::vector<uint8_t>(size_t(W) * H, 1), false, -1};
    const Bytes good = MakeGIF(palette, 1, {frame}, 2);
    // Five bytes stop one short of the six-byte signature.
    EXPECT_EQ(ImageLib::ReadGIF(Put("no.gif", Bytes(good.begin(), good.begin() + 5))), nullptr);
    Bytes notGif = good;
    // Turns the signature GIF89a into GIF90a, so a check of the first three letters alone would
    // let it through.
    notGif[3] = '9';
    notGif[4] = '0';
    EXPECT_EQ(ImageLib::ReadGIF(Put("x.gif", notGif)), nullptr);
    // Index 3 lies beyond a 2-entry table: opaque black.
    GifFrame outside{2, 1, {3, 1}, false, -1};
    ImagePtr image(ImageLib::ReadGIF(Put("o.gif", MakeGIF(palette, 1, {outside}, 2))));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(image.get()), (Pixels{0xFF000000u, 0xFF222222u}));
    // Image data cut short leaves the rest transparent.
    Bytes cut(good.begin(), good.end() - 8);
    // The last 8 bytes hold the end of the compressed data besides the file's trailer, so early
    // pixels are decoded and the last one never arrives.
    image.reset(ImageLib::ReadGIF(Put("cut.gif", cut)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bits[0], 0xFF222222u);
    EXPECT_EQ(image->bits[W * H - 1], 0u);
}

// The library is loaded and freed for the whole process. Freed, even an intact file gives null;
// loaded, both forms decode. The images are compared after the library is freed again, so their
// pixels must not depend on it. Alpha is not kept, hence the opaque expectation for a source with
// alpha.
TEST_F(ImageTest, Jpeg2000NeedsTheCodec) {
    Put("pic.j2k", MakeJ2K(W, H, rgba, false));
    Put("box.jp2", MakeJ2K(W, H, rgb, true));
    ImageLib::FreeJPEG2000Library();
    EXPECT_EQ(ImageLib::GetImage(In("pic"), false), nullptr);
    ImageLib::LoadJPEG2000Library();
    ImagePtr code(ImageLib::GetImage(In("pic"), false));
    ImagePtr box(ImageLib::GetImage(In("box.jp2"), false));
    ImageLib::FreeJPEG2000Library();
    ASSERT_NE(code, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(PixelsOf(code.get()), Map(rgba, Opaque));
    EXPECT_EQ(PixelsOf(box.get()), rgb);
}

TEST_F(ImageTest, ExtensionSearchOrder) {
    const Pixels red(size_t(W) * H, 0xFFFF0000u), green(size_t(W) * H, 0xFF00FF00u);
    Put("both.tga", MakeTGA(W, H, red));
    Put("both.png", MakePNG(W, H, green, PngKind::RGBA8));
    // The two entry points search in different orders when the name has no extension: GetImage
    // takes the TGA before the PNG, LoadImageInto the PNG before the TGA. Red and green tell which
    // file was read.
    ImagePtr got(ImageLib::GetImage(In("both"), false));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->bits[0], 0xFFFF0000u); // TGA first
    Image into;
    EXPECT_TRUE(ImageLib::LoadImageInto(&into, In("both"), false));
    EXPECT_EQ(into.bits[0], 0xFF00FF00u); // PNG first

    got.reset(ImageLib::GetImage(In("both.PNG"), false));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->bits[0], 0xFF00FF00u);
    // An extension in the name is binding: neither an unknown one, nor a known one without its
    // file, falls back to the TGA or PNG of the same name.
    for (const char* other : {"both.bmp", "both.jpeg", "missing", "both.jpg"})
        EXPECT_EQ(ImageLib::GetImage(In(other), false), nullptr) << other;

    // A missing file still returns true and leaves the target's pixels as they were, so true does
    // not prove that something was loaded. A null target is what returns false here.
    EXPECT_TRUE(ImageLib::LoadImageInto(&into, In("missing"), false)); // unchanged
    EXPECT_EQ(into.bits[0], 0xFF00FF00u);
    EXPECT_FALSE(ImageLib::LoadImageInto(nullptr, In("both"), false));
    // The existence check looks past the extension: both.bmp counts as there because other files
    // named both exist, although GetImage refuses that name.
    EXPECT_TRUE(ImageLib::ImageExists(In("both.bmp"), false));
    EXPECT_FALSE(ImageLib::ImageExists(In("missing"), false));
}

TEST_F(ImageTest, CompanionAlphaFiles) {
    const Pixels colour(size_t(W) * H, 0xFF112233u);
    // 13 x 11 is 143 pixels, fewer than 256, so each pixel has an alpha of its own and a shift by
    // even one pixel is noticed.
    Pixels mask(size_t(W) * H);
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = 0xFF000000u | uint32_t(i % 256) * 0x010101u;
    Put("img/pic.png", MakePNG(W, H, colour, PngKind::RGB8));
    Put("img/_pic.png", MakePNG(W, H, mask, PngKind::Gray8));
    ImagePtr image(ImageLib::GetImage(In("img/pic.png")));
    ASSERT_NE(image, nullptr);
    for (size_t i = 0; i < mask.size(); ++i)
        ASSERT_EQ(image->bits[i], (uint32_t(i % 256) << 24) | 0x112233u) << i;
    Image into;
    ASSERT_TRUE(ImageLib::LoadImageInto(&into, In("img/pic")));
    EXPECT_EQ(into.bits[5], 0x05112233u);

    // The second companion form: the whole path followed by "_".
    Put("img/other.gif",
        MakeGIF({0x445566}, 1, {GifFrame{W, H, std::vector<uint8_t>(size_t(W) * H, 0), false, -1}}, 2));
    // The companion need not share the picture's format: here a PNG gives the alpha of a GIF.
    Put("img/other_.png", MakePNG(W, H, mask, PngKind::Gray8));
    image.reset(ImageLib::GetImage(In("img/other")));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bits[7], 0x07445566u);

    // A companion of another size is ignored.
    Put("img/odd.png", MakePNG(W, H, colour, PngKind::RGB8));
    // One column wider than the picture. The colours must come through with their own alpha of
    // 255, not with a mask that is out of step.
    Put("img/_odd.png", MakePNG(W + 1, H, Pattern(W + 1, H, false), PngKind::Gray8));
    image.reset(ImageLib::GetImage(In("img/odd.png")));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bits[0], 0xFF112233u);

    // A companion alone is a grey image whose alpha is its grey; a chosen alpha
    // colour replaces the colours.
    Put("img/_lone.png", MakePNG(W, H, mask, PngKind::Gray8));
    image.reset(ImageLib::GetImage(In("img/lone.png")));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bits[9], 0x09090909u);
    // The alpha colour stays set for the whole process, so white is put back right after the read,
    // before a failing check or another test could meet the changed one.
    ImageLib::SetAlphaColor(0xFF8000);
    image.reset(ImageLib::GetImage(In("img/lone.png")));
    ImageLib::SetAlphaColor(0xFFFFFF);
    EXPECT_EQ(image->bits[9], 0x09FF8000u);
    EXPECT_TRUE(ImageLib::LoadImageInto(&into, In("img/lone.png")));
    EXPECT_EQ(into.bits[5], 0x05112233u); // not used without a colour image
    // A lone companion counts as an existing image as long as companions are searched for; with
    // false the same name does not exist.
    EXPECT_TRUE(ImageLib::ImageExists(In("img/lone.png")));
    EXPECT_FALSE(ImageLib::ImageExists(In("img/lone.png"), false));
}

TEST_F(ImageTest, ReadsThroughTheArchive) {
    PakBuilder builder;
    builder.AddEntry("KitImageTest\\Art\\Logo.png", MakePNG(W, H, rgba, PngKind::RGBA8));
    builder.AddEntry("KitImageTest\\Art\\Photo.jpg", MakeJPEG(W, H, rgb, false));
    // The archive joins the shared interface, which other tests use too, so the entries lie under
    // a folder name of their own. The names below differ from the stored ones in case, slashes and
    // extension and must still find them.
    ASSERT_TRUE(GetSharedPakInterface().AddPakFile(Put("images.pak", builder.Build())));
    ImagePtr logo(ImageLib::GetImage("kitimagetest/art/logo", false));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(PixelsOf(logo.get()), rgba);
    ImagePtr photo(ImageLib::GetImage("KITIMAGETEST\\ART\\PHOTO.JPG", false));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->width, W);
}

TEST_F(ImageTest, BrokenFilesFailCleanly) {
    ImageLib::LoadJPEG2000Library();
    // The broken files below would fill the output with the decoders' complaints. The switch holds
    // for the whole process and is set back at the end.
    ImageLib::SetReportDecoderMessages(false);
    const struct {
        const char* ext;
        Bytes bytes;
    } formats[] = {
        {"png", MakePNG(W, H, rgba, PngKind::RGBA8, true)},
        {"jpg", MakeJPEG(W, H, rgb, false, true)},
        {"gif", MakeGIF({1, 2}, 1, {GifFrame{W, H, std::vector<uint8_t>(size_t(W) * H, 1), true, 0}}, 2)},
        {"tga", MakeTGA(W, H, rgba)},
        {"j2k", MakeJ2K(W, H, rgba, false)},
        {"jp2", MakeJ2K(W, H, rgba, true)},
    };
    for (const auto& format : formats) {
        // Every cut and a flipped byte at many places: a clean null or an image, never a crash.
        for (size_t length = 0; length < format.bytes.size(); length += 1 + length / 8) {
            // The step grows with the length: 0 to 8 one by one, then 10, 12, 14, 16, 19 and so
            // on. Headers are thus cut at nearly every byte while long files stay quick. The
            // extension is kept because it chooses the decoder.
            const std::string name = Put(std::string("cut.") + format.ext,
                                         Bytes(format.bytes.begin(), format.bytes.begin() + long(length)));
            ImagePtr image(ImageLib::GetImage(name, false));
            if (image) {
                EXPECT_TRUE(image->GuardIntact()) << format.ext << " cut at " << length;
            }
        }
        for (size_t at = 0; at < format.bytes.size(); at += 1 + at / 6) {
            Bytes flipped = format.bytes;
            // XOR with a value other than 0 changes the byte whatever it was, so no round tests
            // the intact file by chance.
            flipped[at] ^= 0xA5;
            ImagePtr image(ImageLib::GetImage(Put(std::string("flip.") + format.ext, flipped), false));
            if (image) {
                EXPECT_TRUE(image->GuardIntact()) << format.ext << " flipped at " << at;
            }
        }
    }
    // A PNG cut in its header is refused.
    const Bytes png = MakePNG(W, H, rgba, PngKind::RGBA8);
    // The signature takes 8 bytes and the header chunk 25, so 40 bytes end 7 bytes into the next
    // chunk.
    EXPECT_EQ(ImageLib::ReadPNG(Put("short.png", Bytes(png.begin(), png.begin() + 40))), nullptr);
    EXPECT_EQ(ImageLib::ReadJPEG(Put("empty.jpg", Bytes())), nullptr);
    ImageLib::SetReportDecoderMessages(true);
    ImageLib::FreeJPEG2000Library();
}

// A PNG whose header claims another size (its checksum made anew, so that only the
// size is wrong).
Bytes WithPngSize(Bytes png, uint32_t width, uint32_t height) {
    // The header chunk holds the width at bytes 16 to 19 and the height at 20 to 23, highest byte
    // first: 20000 is 0x4E20 and becomes 00 00 4E 20.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = uint8_t(width >> (24 - 8 * i));
        png[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    // PNG's CRC-32, bit by bit. Subtracting the lowest bit from 0 gives a mask of all ones or all
    // zeros, so the polynomial is applied just when a 1 is shifted out. The result goes to bytes
    // 29 to 32, right behind the data it covers.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) { // the chunk's type and its 13 bytes
        crc ^= png[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i)
        png[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return png;
}

// An odd size rounds down. Applied three times, as for the JPEG below, it leaves about an eighth
// of the file.
Bytes FirstHalf(const Bytes& bytes) {
    return Bytes(bytes.begin(), bytes.begin() + long(bytes.size() / 2));
}

// A picture that cannot be read says which file and why, whatever its kind: the
// line of a resource group that fails is made of it.
TEST_F(ImageTest, ARefusedPictureNamesItsFileAndWhy) {
    ImageLib::LoadJPEG2000Library();
    ImageLib::SetReportDecoderMessages(false);
    const Bytes png = MakePNG(W, H, rgba, PngKind::RGBA8);
    // The limit of 67108864 is 8192 x 8192. 20000 x 20000 is 400000000 and well past it; 65535 x
    // 65535 is 4294836225, which no longer fits a signed 32-bit number, so the product must be
    // taken in a wider type to be reported rightly.
    const struct {
        const char* name;
        Bytes bytes;
        const char* why;
    } cases[] = {
        {"huge.png", WithPngSize(png, 20000, 20000),
         "its header gives 20000 x 20000 pixels, beyond the limit of 67108864"},
        {"widest.png", WithPngSize(png, 65535, 65535),
         "its header gives 65535 x 65535 pixels, beyond the limit of 67108864"},
        {"half.png", FirstHalf(png), "cut short"},
        {"text.png", ToBytes("a text file, not a picture"), "damaged, or not a PNG (Not a PNG file)"},
        {"header.jpg", FirstHalf(FirstHalf(FirstHalf(MakeJPEG(W, H, rgb, false)))),
         "damaged, or not a JPEG ("},
        {"empty.jpg", Bytes(), "damaged, or not a JPEG ("},
        {"short.tga", FirstHalf(MakeTGA(W, H, rgba)), "cut short: "},
        {"grey.tga", MakeTGA(W, H, rgba, 24, 0x20), "not an uncompressed 32-bit TGA"},
        {"text.gif", ToBytes("GIF? no"), "not a GIF"},
        {"half.gif",
         FirstHalf(MakeGIF({1, 2}, 1, {GifFrame{W, H, std::vector<uint8_t>(size_t(W) * H, 1), true, 0}}, 2)),
         "cut short"},
        {"text.j2k", ToBytes("not a code stream"), ""},
    };
    for (const auto& c : cases) {
        const std::string path = Put(c.name, c.bytes);
        ImagePtr image(ImageLib::GetImage(path, true));
        EXPECT_EQ(image, nullptr) << c.name;
        // A match at position 0 means that the message starts with the path and the reason; the
        // decoder's own words may follow. The size check after it demands some reason even where
        // the table leaves it empty.
        EXPECT_EQ(ImageLib::LastReadFailure().rfind(path + ": " + c.why, 0), 0u)
            << c.name << ": " << ImageLib::LastReadFailure();
        EXPECT_GT(ImageLib::LastReadFailure().size(), path.size() + 2) << c.name;
    }
    // Without an extension: the first file there that was refused, else every kind tried.
    Put("cut.png", FirstHalf(png));
    EXPECT_EQ(ImageLib::GetImage(In("cut"), true), nullptr);
    // The search passes .tga and .jpg, which do not exist, and reports the .png it found and
    // refused. The next case has no file at all and lists the kinds in the order they are tried.
    EXPECT_EQ(ImageLib::LastReadFailure(), In("cut.png") + ": cut short");
    EXPECT_EQ(ImageLib::GetImage(In("none"), true), nullptr);
    EXPECT_EQ(ImageLib::LastReadFailure(),
              In("none") + ": no such file (with any of .tga, .jpg, .png, .gif, .j2k, .jp2)");
    EXPECT_EQ(ImageLib::GetImage(In("none.png"), true), nullptr);
    EXPECT_EQ(ImageLib::LastReadFailure(), In("none.png") + ": no such file");
    // A read that succeeds leaves nothing.
    ImagePtr good(ImageLib::GetImage(Put("good.png", png), true));
    // The read before this one failed and left a message, so the empty text below shows that
    // success clears it.
    EXPECT_NE(good, nullptr);
    EXPECT_EQ(ImageLib::LastReadFailure(), "");
    ImageLib::SetReportDecoderMessages(true);
    ImageLib::FreeJPEG2000Library();
}

// 102 bytes of code stream that declare a 3 x 196669 picture in tiles of 5 rows:
// 39334 tiles, which the decoder would build before it reads a single pixel.
const char kManyTiles[] =
    "\xFF\x4F\xFF\x51\x00\x2F\x00\x00\x00\x00\x00\x03\x00\x03\x00\x3D\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x40\x00\x07\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00\x03\x07\x01\x01\x07\x01\x01"
    "\x07\x01\x01\xFF\x52\x00\x0C\x00\x00\x00\x01\x00\x02\x04\x04\x00\x01\xFF\x5C\x00\x0A\x40\x40\x6F"
    "\x32\x2E\x35\x2E\x30\xFF\x90\x00\x0A\x00\x3A\x00\x00\x00\x00\x00\x01\xFF\x93\xDF\x80\x30\x08\x40"
    "\x9A\x45\x4A\x5F\xDF\x80";

// The same picture in one-pixel tiles: the tile sizes of the code stream's header
// (inside the JP2 box when there is one) become 1 x 1.
Bytes InOnePixelTiles(Bytes file) {
    static const uint8_t header[] = {0xFF, 0x4F, 0xFF, 0x51};
    // Finds the start of the code stream by its first two markers, which the file must contain.
    // The tile width lies 2 bytes of start marker and 22 bytes of size segment further on: marker,
    // length, capabilities, two picture sizes and two offsets.
    auto at = std::search(file.begin(), file.end(), std::begin(header), std::end(header));
    const size_t tileWidth = size_t(at - file.begin()) + 2 + 22;
    // Width and height of a tile are two four-byte numbers with the highest byte first, so bytes 3
    // and 7 become 1 and the others 0.
    for (size_t i = 0; i < 8; ++i)
        file[tileWidth + i] = i % 4 == 3 ? 1 : 0;
    return file;
}

TEST(Jpeg2000Sizes, TheHeaderIsCheckedAgainstThePixelLimitBeforeDecoding) {
    const Pixels pixels = Pattern(8, 8, false);
    // The limit bounds tiles as well as pixels, one tile for each 128 x 128 = 16384 pixels it
    // allows. The first case has just 590007 pixels, but its 39334 tiles exceed the 4096 that 64
    // << 20 permits. An 8 x 8 picture in one-pixel tiles has 64, refused where 4 are allowed and
    // decoded where exactly 64 are.
    const struct {
        const char* name;
        Bytes file;
        size_t maxPixels;
        bool decodes;
    } cases[] = {
        {"many tiles", Bytes(kManyTiles, kManyTiles + sizeof(kManyTiles) - 1), size_t(64) << 20, false},
        {"at the limit", MakeJ2K(8, 8, pixels, false), 64, true},
        {"above the limit", MakeJ2K(8, 8, pixels, false), 63, false},
        {"JP2 at the limit", MakeJ2K(8, 8, pixels, true), 64, true},
        // 64 tiles where the limit allows 4.
        {"JP2 in small tiles", InOnePixelTiles(MakeJ2K(8, 8, pixels, true)), 4 * 128 * 128, false},
        {"in small tiles", InOnePixelTiles(MakeJ2K(8, 8, pixels, false)), 64 * 128 * 128, true},
    };
    for (const auto& c : cases) {
        Platform::Jpeg2000Image image;
        std::string error;
        EXPECT_EQ(Platform::DecodeJpeg2000(c.file.data(), c.file.size(), c.maxPixels, image, error),
                  c.decodes)
            << c.name << ": " << error;
        if (!c.decodes) {
            EXPECT_EQ(error, "unsupported JPEG 2000 image size") << c.name;
        }
    }
}

TEST(ImageLibCopyAlpha, TakesTheLowByte) {
    uint32_t destination[5] = {0xFF123456u, 0x00ABCDEFu, 0x80000000u, 0, 0x11111111u};
    const uint32_t source[5] = {0x000000AAu, 0xFFFFFF00u, 0x12345677u, 0x01u, 0xFFu};
    // The source's low byte replaces the old alpha outright and its other bytes are ignored:
    // 0x12345677 over 0x80000000 gives 0x77000000, with nothing blended.
    ImageLib::CopyAlpha(destination, source, 5);
    EXPECT_EQ(destination[0], 0xAA123456u);
    EXPECT_EQ(destination[1], 0x00ABCDEFu);
    EXPECT_EQ(destination[2], 0x77000000u);
    EXPECT_EQ(destination[3], 0x01000000u);
    EXPECT_EQ(destination[4], 0xFF111111u);
}

} // namespace
