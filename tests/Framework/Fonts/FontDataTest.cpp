/*
 * Checks how a font descriptor becomes layer data, how its errors are reported, and how a strip
 * image with a metrics text becomes a font. LoadedDescriptor writes the descriptor to a temporary
 * folder and loads it through a test host that supplies the image and collects popups; tests then
 * read the layers through Layer. Load returns true even if a command fails, so success is judged
 * by IsLoaded and by the messages. The strip tests use no host and read their metrics from an
 * archive or from disk.
 */
#include "Framework/Fonts/FontData.h"
#include "FontTestSupport.h"
#include "Framework/Files/PakBuilder.h"
#include "Framework/Files/PakInterface.h"
#include "Framework/Fonts/ImageFont.h"

#include <gtest/gtest.h>

using namespace Kit;
using FontTest::SolidImage;
using FontTest::TempFolder;
using FontTest::TestHost;

namespace {

// A descriptor loaded through a test host that knows "face.png" (40 x 20).
struct LoadedDescriptor {
    explicit LoadedDescriptor(const std::string& text) {
        // The image has to be registered before Load, since the descriptor asks for it while its
        // commands run.
        host.images["face.png"] = SolidImage(40, 20);
        path = folder.Write("font.txt", text);
        EXPECT_TRUE(data.Load(&host, path));
    }

    // The message part of each popup: after the header, before " on Line".
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        const std::string header = "Font Descriptor Error in " + path + "\r\n";
        for (const std::string& popup : host.popups) {
            // The header includes the full path, so this also checks that the popup names the
            // right file.
            EXPECT_EQ(popup.compare(0, header.size(), header), 0) << popup;
            std::string message = popup.substr(header.size());
            // If the marker is absent, find gives npos and the whole rest is kept, which then
            // shows up in the comparison.
            messages.push_back(message.substr(0, message.find(" on Line ")));
        }
        return messages;
    }

    TempFolder folder;
    TestHost host;
    std::string path;
    // Declared last and so destroyed first, before the host whose pointer it was given.
    FontData data;
};

// A missing layer is recorded as a failure and replaced by an empty one, so the checks that follow
// fail in the normal way instead of using a null pointer.
const FontLayer& Layer(const FontData& data, const std::string& name) {
    const FontLayer* layer = data.FindLayer(name);
    EXPECT_NE(layer, nullptr) << name;
    // Static, because the returned reference has to outlive this call.
    static FontLayer empty;
    return layer ? *layer : empty;
}

} // namespace

TEST(FontDataTest, DescriptorErrorsAreReportedAndStopTheFont) {
    struct Case {
        const char* descriptor;
        std::vector<std::string> messages;
        bool loaded;
    };
    // A rectangle must lie inside the 40 x 20 image: 30 + 10 = 40 fits, 31 + 10 = 41 does not, nor
    // does 1 + 20 = 21 in height. Creating a layer twice is reported but leaves the font loaded,
    // unlike the other errors here. One bad command can raise two messages, as an unknown layer
    // does, but commands after it are not run: the last row reports just its first one.
    const Case cases[] = {
        {"CreateLayer Face; LayerSetAscent Face 7;", {}, true},
        {"createlayer Face; layersetascent FACE 7;", {}, true},
        {"CreateLayer Face; LayerSetImageMap Face ('A') ((0, 0, 1, 1));", {"Layer image not set"}, false},
        {"CreateLayer Face; LayerSetImage Face 'face.png'; LayerSetImageMap Face ('A') ((30, 0, 10, 20));",
         {},
         true},
        {"CreateLayer Face; LayerSetImage Face 'face.png'; LayerSetImageMap Face ('A') ((31, 0, 10, 20));",
         {"Image rectangle out of bounds"},
         false},
        {"CreateLayer Face; LayerSetImage Face 'face.png'; LayerSetImageMap Face ('A') ((0, 1, 10, 20));",
         {"Image rectangle out of bounds"},
         false},
        {"CreateLayer Face; LayerSetImage Face 'face.png'; LayerSetImageMap Face ('A') ((0, 0, -1, 20));",
         {"Image rectangle out of bounds"},
         false},
        {"CreateLayer Face; CreateLayer face; LayerSetAscent FACE 3;", {"Layer Already Exists"}, true},
        {"LayerSetAscent Nope 3;", {"Undefined Layer", "Invalid Paramater Type"}, false},
        {"CreateLayer Face; LayerSetAscent (Face) 3;", {"Invalid Paramater Type"}, false},
        {"CreateLayer Face; LayerSetDrawMode Face 2;", {"Invalid Paramater Type"}, false},
        {"CreateLayer Face; LayerSetDrawMode Face 1;", {}, true},
        {"CreateLayer Face; LayerSetAscent Face;", {"Invalid Number of Parameters"}, false},
        {"CreateLayer Face; LayerSetAscent Face +3;", {"Invalid Paramater Type"}, false},
        {"Bogus 1;", {"Unknown Command"}, false},
        {"CreateLayer Face; LayerSetCharWidths Face ('A', 'B') (1);", {"List Size Mismatch"}, false},
        {"CreateLayer Face; LayerSetCharWidths Face ('AB') (1);", {"Invalid Paramater Type"}, false},
        {"CreateLayer Face; LayerSetImage Face 'missing.png';", {"Failed to Load Image"}, false},
        {"CreateLayer Face; LayerSetOffset Face (1, 2, 3);", {"Invalid Paramater Type"}, false},
        {"CreateLayer Face; LayerSetColorMult Face (1, 1, 1);", {"Invalid Paramater Type"}, false},
        {"CreateLayer Face; LayerSetColorAdd Face red;", {"Invalid Paramater Type"}, false},
        {"Define 3 (1);", {"Invalid Paramater Type"}, false},
        {"SetCharMap ('a') (Undefined);",
         {"Unable to Dereference \"Undefined\"", "Invalid Paramater Type"},
         false},
        {"(CreateLayer) Face;", {"Missing Command"}, false},
        {"Bogus; CreateLayer Face;", {"Unknown Command"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descriptor);
        // A new host and folder for each row, so popups do not carry over.
        LoadedDescriptor font(c.descriptor);
        EXPECT_EQ(font.Messages(), c.messages);
        EXPECT_EQ(font.data.IsLoaded(), c.loaded);
    }
}

TEST(FontDataTest, ErrorNamesTheFileTheLineAndTheCommand) {
    LoadedDescriptor font("CreateLayer Face;\n\n   LayerSetAscent\n   Face;\n");
    ASSERT_EQ(font.host.popups.size(), 1u);
    // The line is where the command begins, not the line of its last word. The command text keeps
    // its line break but loses the indentation.
    EXPECT_EQ(font.host.popups[0],
              "Font Descriptor Error in " + font.path +
                  "\r\nInvalid Number of Parameters on Line 3:\r\n\r\nLayerSetAscent\nFace");
}

TEST(FontDataTest, ALoadedFontIsNotLoadedAgain) {
    LoadedDescriptor font("CreateLayer Face;");
    ASSERT_TRUE(font.data.IsLoaded());
    // One object holds one font; a second Load is refused even for the same file.
    EXPECT_FALSE(font.data.Load(&font.host, font.path));
}

TEST(FontDataTest, WithoutHostErrorsAreKeptButNotShown) {
    TempFolder folder;
    FontData data;
    // Load accepts a null host. The error then has no popup and is found through GetErrorText.
    EXPECT_TRUE(data.Load(nullptr, folder.Write("font.txt", "Bogus;")));
    EXPECT_FALSE(data.IsLoaded());
    EXPECT_EQ(data.GetErrorText(), "Unknown Command");
}

TEST(FontDataTest, ColoursFromFractionsAndPackedNumbers) {
    LoadedDescriptor font("CreateLayer A; LayerSetColorMult A (1, 0.5, 0, 1);"
                          "CreateLayer B; LayerSetColorMult B 0x80FF0000; LayerSetColorAdd B 0xFF00;"
                          "Define H 0.5; CreateLayer C; LayerSetColorAdd C (H, H, H, H, 7);"
                          "CreateLayer D; LayerSetColorAdd D 255;");
    ASSERT_TRUE(font.data.IsLoaded());
    // 0.5 * 255 = 127.5 is cut to 127, not rounded up.
    EXPECT_EQ(Layer(font.data, "A").colorMult, Color(255, 127, 0, 255));
    EXPECT_EQ(Layer(font.data, "A").colorAdd, Color(0, 0, 0, 0));
    // A packed number has alpha in its top byte, then red, green and blue, so 0x80 gives alpha
    // 128.
    EXPECT_EQ(Layer(font.data, "B").colorMult, Color(255, 0, 0, 128));
    // With a zero top byte the colour becomes opaque: 0xFF00 is green with alpha 255, and 255 in
    // layer D is opaque blue.
    EXPECT_EQ(Layer(font.data, "B").colorAdd, Color(0, 255, 0, 255));
    // Names are resolved inside the list, and the fifth number is ignored. Three numbers are too
    // few, as the error table shows.
    EXPECT_EQ(Layer(font.data, "C").colorAdd, Color(127, 127, 127, 127));
    EXPECT_EQ(Layer(font.data, "D").colorAdd, Color(0, 0, 255, 255));
}

TEST(FontDataTest, LayerFieldsCharactersAndKerning) {
    LoadedDescriptor font(
        "SetDefaultPointSize 18;"
        "CreateHorzSpanRectList Spans (10, 2, 0, 8) (3, 4, 5);"
        "CreateLayer Face; LayerSetImage Face 'face.png';"
        "LayerSetCharOffsets Face ('A', 'B') ((1, 2), (0, 5));"
        "LayerSetImageMap Face ('A', 'B', 'C') Spans;"
        "LayerSetCharWidths Face ('A', 'B') (11, 13);"
        "LayerSetCharOrders Face ('B') (3);"
        "LayerRequireTags Face ('bold', 'Big'); LayerExcludeTags Face ('small');"
        "LayerPointRange Face 10 -1; LayerSetPointSize Face 20; LayerSetHeight Face 21;"
        "LayerSetAscent Face 15; LayerSetAscentPadding Face 2; LayerSetLineSpacingOffset Face -1;"
        "LayerSetOffset Face (4, -3); LayerSetSpacing Face 1; LayerSetBaseOrder Face -1;"
        "SetCharMap ('x', 'y') ('A', 'B');"
        "CreateLayerFrom Shadow Face; LayerSetBaseOrder Shadow -2;"
        "LayerSetKerningPairs Face ('AB', 'ABC', \"B'\") (-2, 5, 300);");
    // The three-character pair is a type error raised after the other pairs are set.
    EXPECT_EQ(font.Messages(), std::vector<std::string>{"Invalid Paramater Type"});
    // The layers can still be read although the last command failed; what was set before stays.
    const FontLayer& face = Layer(font.data, "face");
    // The list starts at x 10 and places the widths 3, 4 and 5 side by side, which gives x 10, 13
    // and 17. Top 2 and height 8 are the same for the three.
    EXPECT_EQ(face.charData['A'].imageRect, Rect(10, 2, 3, 8));
    EXPECT_EQ(face.charData['B'].imageRect, Rect(13, 2, 4, 8));
    EXPECT_EQ(face.charData['C'].imageRect, Rect(17, 2, 5, 8));
    // B gives the largest sum, as A has 8 + 2 and C has 8 + 0.
    EXPECT_EQ(face.defaultHeight, 13); // height 8 + offset 5
    EXPECT_EQ(face.charData['A'].offsetX, 1);
    EXPECT_EQ(face.charData['B'].offsetY, 5);
    EXPECT_EQ(face.charData['B'].width, 13);
    EXPECT_EQ(face.charData['B'].order, 3);
    EXPECT_EQ(face.charData['A'].kerning['B'], -2);
    // 300 does not fit a signed byte; its low byte is 300 - 256 = 44. The pair is written in
    // double quotes because its second character is a single quote.
    EXPECT_EQ(face.charData['B'].kerning['\''], static_cast<int8_t>(300 & 0xFF)); // kept as a signed byte
    // Tags are stored in capitals, whatever case the descriptor uses.
    EXPECT_EQ(face.requiredTags, (std::vector<std::string>{"BOLD", "BIG"}));
    EXPECT_EQ(face.excludedTags, std::vector<std::string>{"SMALL"});
    EXPECT_EQ(face.minPointSize, 10);
    EXPECT_EQ(face.maxPointSize, -1);
    EXPECT_EQ(face.pointSize, 20);
    EXPECT_EQ(face.height, 21);
    EXPECT_EQ(face.ascent, 15);
    EXPECT_EQ(face.ascentPadding, 2);
    EXPECT_EQ(face.lineSpacingOffset, -1);
    EXPECT_EQ(face.offsetX, 4);
    EXPECT_EQ(face.offsetY, -3);
    EXPECT_EQ(face.spacing, 1);
    EXPECT_EQ(font.data.GetDefaultPointSize(), 18);
    EXPECT_EQ(font.data.MapChar('x'), 'A');
    // A character without a mapping stands for itself.
    EXPECT_EQ(font.data.MapChar('z'), 'z');
    // The host is asked for a path in the descriptor's own folder, not for the bare name in the
    // text.
    EXPECT_EQ(font.host.requested.front(), font.folder.File("face.png"));

    // The copied layer shares the image and keeps its own base order.
    const FontLayer& shadow = Layer(font.data, "Shadow");
    EXPECT_EQ(shadow.image, face.image);
    EXPECT_EQ(shadow.baseOrder, -2);
    EXPECT_EQ(face.baseOrder, -1);
    // The character data came along with the copy.
    EXPECT_EQ(shadow.charData['B'].width, 13);
}

TEST(FontDataTest, DefinesAreKeptForTheFont) {
    LoadedDescriptor font("Define Size 12; Define Copy Size; Define Words (1, 'b c'); Define Quoted 'x y';"
                          "CreateHorzSpanRectList spans (0, 0, 0, 4) (2, 2);");
    // The data is a member of font, so the shared pointer gets a deleter that does nothing; the
    // default one would delete an object that was not allocated on its own. The image font is
    // declared later and so goes away first.
    auto imageFont = std::make_unique<ImageFont>(std::shared_ptr<FontData>(&font.data, [](FontData*) {}));
    EXPECT_EQ(imageFont->GetDefine("size"), "12");
    EXPECT_EQ(imageFont->GetDefine("COPY"), "12");
    EXPECT_EQ(imageFont->GetDefine("Quoted"), "'x y'");
    // A span list is stored as a define too, with its widths already turned into full rectangles.
    EXPECT_EQ(imageFont->GetDefine("Spans"), "((0, 0, 2, 4), (2, 0, 2, 4))");
    EXPECT_EQ(imageFont->GetDefine("Missing"), "");
}

namespace {

// A 30 x 12 strip: 'a' 5, 'b' 6 and 'C' 7 pixels wide.
const char* StripMetrics = "4 10\na 5 b 6\n  C 7\n";

} // namespace

TEST(FontDataTest, StripFontFromTheArchive) {
    TempFolder folder;
    PakBuilder builder;
    // The process id keeps the entry name apart from that of another run at the same time.
    const std::string entry = "Data\\Fonts\\StripMetricsTest_" + std::to_string(::getpid()) + ".txt";
    // The length from strlen leaves the terminating zero out of the entry.
    builder.AddEntry(entry, std::vector<uint8_t>(StripMetrics, StripMetrics + strlen(StripMetrics)));
    std::string error;
    const std::string pak = folder.File("fonts.pak");
    ASSERT_TRUE(builder.Write(pak, error)) << error;
    // The archive must be added before the load below, which finds its metrics there.
    ASSERT_TRUE(GetSharedPakInterface().AddPakFile(pak));

    FontData data;
    // The entry was added with capitals and backslashes and is asked for in lower case with
    // slashes, so the lookup has to treat both forms as the same name.
    ASSERT_TRUE(data.LoadFromImage(SolidImage(30, 12), "data/fonts/" + GetFileName(entry)));
    EXPECT_TRUE(data.IsLoaded());
    const FontLayer& layer = Layer(data, "");
    // Glyphs are cut from left to right over the full image height, each starting where the one
    // before ended: 0, 0 + 5 = 5, 5 + 6 = 11.
    EXPECT_EQ(layer.charData['a'].imageRect, Rect(0, 0, 5, 12));
    EXPECT_EQ(layer.charData['b'].imageRect, Rect(5, 0, 6, 12));
    EXPECT_EQ(layer.charData['C'].imageRect, Rect(11, 0, 7, 12));
    EXPECT_EQ(layer.charData['C'].width, 7);
    EXPECT_EQ(layer.charData[' '].width, 4);
    // The blank has a width but no picture.
    EXPECT_EQ(layer.charData[' '].imageRect, Rect());
    EXPECT_EQ(layer.ascent, 10);
    EXPECT_EQ(layer.defaultHeight, 12);
    // A capital without a glyph draws its lower-case letter, and the reverse.
    EXPECT_EQ(data.MapChar('A'), 'a');
    EXPECT_EQ(data.MapChar('B'), 'b');
    EXPECT_EQ(data.MapChar('c'), 'C');
    // D has a glyph in neither case, so it stays itself.
    EXPECT_EQ(data.MapChar('D'), 'D');
    EXPECT_FALSE(data.LoadFromImage(SolidImage(30, 12), "data/fonts/" + GetFileName(entry)));
}

TEST(FontDataTest, StripFontMetricsFileProblems) {
    TempFolder folder;
    FontData missing;
    EXPECT_FALSE(missing.LoadFromImage(SolidImage(8, 8), folder.File("none.txt")));
    EXPECT_FALSE(missing.IsLoaded());

    FontData empty;
    // An empty file counts as a failure, just like a missing one.
    EXPECT_FALSE(empty.LoadFromImage(SolidImage(8, 8), folder.Write("empty.txt", "")));

    // Reading stops at an entry without a usable width; what came before stays.
    FontData cut;
    // The width -4 stops the reading, so c keeps width 0 although its own entry is well formed.
    // The load still succeeds with a alone.
    ASSERT_TRUE(cut.LoadFromImage(SolidImage(8, 8), folder.Write("cut.txt", "3 8 a 2 b -4 c 1")));
    EXPECT_EQ(Layer(cut, "").charData['a'].width, 2);
    EXPECT_EQ(Layer(cut, "").charData['b'].width, 0);
    EXPECT_EQ(Layer(cut, "").charData['c'].width, 0);
}
