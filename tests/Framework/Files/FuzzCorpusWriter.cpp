// Writes the seed corpora of the file-layer fuzzers. Run on demand:
//   test_fw_files --gtest_also_run_disabled_tests --gtest_filter=*WriteFuzzCorpora*
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Fixtures/FileFixtures.h"
#include "Framework/Files/PakBuilder.h"

using namespace Kit;
using namespace Kit::Fixtures;

namespace {

// The folder is built from the source directory, so seeds land beside the sources whatever folder
// the test runs in. It is made when absent, and a seed of the same name is replaced.
void Save(const std::string& fuzzer, const std::string& name, const Bytes& bytes) {
    const std::filesystem::path folder = std::filesystem::path(KIT_SOURCE_DIR) / "tests/fuzz/corpus" / fuzzer;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(FuzzCorpus, DISABLED_WriteFuzzCorpora) {
    PakBuilder small;
    small.AddEntry("Data\\a.xml", ToBytes("<a>\r\nx</a>"), 1);
    small.AddEntry("Data\\Sub\\b.bin", Bytes{0, 1, 2, 3, 13, 10, 255});
    // Differs from the first entry's name by case alone, so a reader that ignores case meets a
    // duplicate with other content.
    small.AddEntry("DATA\\A.XML", ToBytes("again"));
    Save("pak", "three_entries.pak", small.Build());
    PakBuilder empty;
    Save("pak", "empty_directory.pak", empty.Build());
    PakBuilder named;
    // An entry's name length is kept in one byte, so 255 characters is the longest name; the entry
    // after it has the shortest, none at all, and no data.
    named.AddEntry(std::string(255, 'n'), Bytes(40, 'z'));
    named.AddEntry("", Bytes());
    Save("pak", "long_and_empty_names.pak", named.Build());

    const char* xml[] = {
        "<?xml version=\"1.0\"?>\n<ResourceManifest>\n<Resources id=\"Init\">\n"
        "<SetDefaults path=\"images\" idprefix=\"IMAGE_\"/>\n<Image id=\"LOGO\" path=\"logo\" "
        "alphacolor=0xFF/>\n"
        "</Resources>\n</ResourceManifest>\n",
        "<a b=\"x/\"><!-- note --><c d e=f /> text &amp; &lt; &foo; \"quoted <x\" </a>",
        "\xEF\xBB\xBF<a>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</a>",
        "<!--x--><?pi rest?></x>",
    };
    int i = 0;
    for (const char* text : xml)
        Save("xmlparser", "seed" + std::to_string(i++) + ".xml", ToBytes(text));
    // The bytes 3D D8 00 DE are the surrogate pair D83D DE00 with the low byte first: U+1F600,
    // which the third seed above holds as four bytes of UTF-8.
    Save("xmlparser", "utf16le.xml",
         Bytes{0xFF, 0xFE, '<', 0, 'a', 0, '>', 0, 0x3D, 0xD8, 0x00, 0xDE, '<', 0, '/', 0, 'a', 0, '>', 0});
    Save("xmlparser", "utf16be.xml", Bytes{0xFE, 0xFF, 0, '<', 0, 'a', 0, '/', 0, '>'});

    const std::vector<uint32_t> rgba = Pattern(7, 5, true);
    Save("img_tga", "small.tga", MakeTGA(7, 5, rgba));
    // Descriptor 0x08 keeps the 8 alpha bits but lacks the top-left bit 0x20, so the rows run from
    // the bottom up.
    Save("img_tga", "bottom_up.tga", MakeTGA(3, 2, Pattern(3, 2, true), 32, 0x08));
    Save("img_png", "rgba.png", MakePNG(7, 5, rgba, PngKind::RGBA8));
    Save("img_png", "palette.png", MakePNG(7, 5, rgba, PngKind::Palette4));
    Save("img_png", "gray16_interlaced.png", MakePNG(9, 9, Pattern(9, 9, true), PngKind::Gray16, true));
    Save("img_png", "rgba16.png", MakePNG(7, 5, rgba, PngKind::RGBA16));
    Save("img_jpeg", "rgb.jpg", MakeJPEG(16, 8, Pattern(16, 8, false), false));
    Save("img_jpeg", "grey.jpg", MakeJPEG(7, 5, rgba, true));
    Save("img_jpeg", "progressive.jpg", MakeJPEG(9, 9, Pattern(9, 9, false), false, true));
    // A frame needs one index per pixel, here 7 x 5 = 35, which the loop below fills with 0 to 3;
    // index 2 is the transparent one.
    GifFrame frame{7, 5, {}, false, 2};
    for (int p = 0; p < 35; ++p)
        frame.indices.push_back(uint8_t(p % 4));
    GifFrame interlaced = frame;
    interlaced.interlaced = true;
    interlaced.transparent = -1;
    Save("img_gif", "two_frames.gif",
         MakeGIF({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, 2, {frame, interlaced}, 2));
    // Ten rows give each of GIF's four interlace passes at least one row: 0 and 8, then 4, then 2
    // and 6, then the odd ones.
    Save("img_gif", "interlaced.gif",
         MakeGIF({0, 0xFFFFFF}, 1, {GifFrame{3, 10, Bytes(30, 1), true, -1}}, 2));
    Save("img_j2k", "small.j2k", MakeJ2K(7, 5, rgba, false));
    Save("img_j2k", "small.jp2", MakeJ2K(4, 4, Pattern(4, 4, false), true));
}

} // namespace
