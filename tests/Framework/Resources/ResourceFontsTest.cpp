// Fonts from manifests: descriptor fonts, strip fonts, references and system fonts.
#include "Framework/Fonts/ImageFont.h"
#include "Framework/Fonts/SysFont.h"
#include "Framework/Graphics/Image.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// The system's font matcher keeps a cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer calls this function by name, hence the C linkage, and reads one suppression
    // per line. Leaks with the font matcher's library in their call stack are then not reported,
    // while others still are.
    return "leak:libfontconfig\n";
}

namespace Kit {
namespace {

// A folder with capitals and a blank: paths in front of the data keep their case.
const std::string kDir = std::string(KIT_TEST_DATA_DIR) + "/Resource Files/";

// Gives each test a fresh store and manager, so fonts loaded or errors raised in one cannot reach
// the next.
class ResourceFonts : public ::testing::Test {
protected:
    // Wraps the elements in a single group named Fonts whose default path is the data folder, so a
    // path such as font.txt is found there. Parsing only records the entries; the font files are
    // read when the group or a font is loaded.
    bool Parse(const std::string& body) {
        std::string text = "<ResourceManifest>\n<Resources id=\"Fonts\">\n<SetDefaults path=\"" + kDir +
                           "\"/>\n" + body + "</Resources>\n</ResourceManifest>\n";
        return manager.ParseResourcesBuffer(text.data(), text.size(), "fonts.xml");
    }

    // Declared before the manager, which holds a pointer to it: members are destroyed in reverse
    // order, so the store outlives its user.
    SharedImageStore images;
    ResourceManager manager{&images};
};

TEST_F(ResourceFonts, DescriptorStripAndReferenceFonts) {
    // The tags are parted by a comma with a tab and by a newline, to cover each separator. The
    // image is given with its full folder because the default path is put before path but not
    // before image.
    ASSERT_TRUE(Parse("<Font id=\"body\" path=\"font.txt\" tags=\"Bold,\tsmall\nx\"/>\n"
                      "<Font id=\"FONT_STRIP\" path=\"strip.txt\" image=\"" +
                      kDir +
                      "sheet.png\"/>\n"
                      "<Font id=\"FONT_COPY\" path=\"!ref:BODY\"/>\n"))
        << manager.GetErrorText();
    ASSERT_TRUE(manager.LoadGroup("Fonts")) << manager.GetErrorText();

    auto* body = dynamic_cast<ImageFont*>(manager.FindFont("body"));
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsLoaded());
    // Tags match whatever their case: Bold is found as bold, and small as SMALL.
    EXPECT_TRUE(body->HasTag("bold"));
    EXPECT_TRUE(body->HasTag("SMALL"));
    EXPECT_TRUE(body->HasTag("x"));
    EXPECT_EQ(body->StringWidth(L"AB"), 8);

    // A strip font needs two files, the text and the sheet of glyphs, and the record keeps hold of
    // both. The record itself stays valid after the group is unloaded, so it can be asked again at
    // the end.
    ResourceManager::FontRes* strip = manager.GetFontRes("FONT_STRIP");
    ASSERT_TRUE(strip->font);
    ASSERT_TRUE(strip->fontImage);
    EXPECT_EQ(strip->fontImage->GetWidth(), 8);
    EXPECT_EQ(strip->font->StringWidth(L"AB"), 8);

    // The reference names the converted (lower-case) id and gets its own copy.
    Font* copy = manager.GetFontThrow("FONT_COPY");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, body);
    EXPECT_EQ(copy->StringWidth(L"AB"), 8);

    manager.UnloadGroup("Fonts");
    EXPECT_EQ(manager.FindFont("body"), nullptr);
    // Unloading releases the font and its picture but leaves the record, from which the group can
    // be loaded again.
    EXPECT_FALSE(strip->fontImage);
}

TEST_F(ResourceFonts, FontFailures) {
    // Each text is compared whole, so it also shows where a failure is noticed and how the inner
    // reason is appended in brackets. For absent.png no folder appears, as the default path is not
    // applied to the image attribute.
    struct Case {
        std::string element;
        std::string error;
    } cases[] = {
        {"<Font id=\"F\" path=\"!ref:nothere\"/>", "Ref font not found: nothere"},
        {"<Font id=\"F\" path=\"broken_font.txt\"/>",
         "Failed to load font: " + kDir + "broken_font.txt (Unknown Command)"},
        {"<Font id=\"F\" path=\"absent.txt\"/>", "Failed to load font: " + kDir + "absent.txt"},
        {"<Font id=\"F\" path=\"strip.txt\" image=\"absent.png\"/>",
         "Failed to load image: absent.png: no such file"},
        {"<Font id=\"F\" path=\"absent.txt\" image=\"" + kDir + "sheet.png\"/>",
         "Failed to load font: " + kDir + "absent.txt (" + kDir +
             "absent.txt: the file cannot be read (missing or unreadable))"},
    };
    for (const Case& c : cases) {
        // A manager of its own for each case keeps an earlier error text out of the comparison.
        SharedImageStore store;
        ResourceManager local(&store);
        std::string text = "<ResourceManifest><Resources id=\"Fonts\"><SetDefaults path=\"" + kDir + "\"/>" +
                           c.element + "</Resources></ResourceManifest>";
        // Parsing succeeds even with a missing file or reference, since these are looked at only
        // when the group is loaded.
        ASSERT_TRUE(local.ParseResourcesBuffer(text.data(), text.size(), "f.xml")) << c.element;
        EXPECT_FALSE(local.LoadGroup("Fonts")) << c.element;
        EXPECT_EQ(local.GetErrorText(), c.error);
        EXPECT_EQ(local.FindFont("F"), nullptr);
    }
}

TEST_F(ResourceFonts, ReparseKeepsWhatWasHandedOut) {
    ASSERT_TRUE(Parse("<Font id=\"F\" path=\"font.txt\"/>\n<Image id=\"I\" path=\"sheet.png\"/>\n"));
    ASSERT_TRUE(manager.LoadGroup("Fonts")) << manager.GetErrorText();
    Font* font = manager.FindFont("F");
    ASSERT_NE(font, nullptr);
    // A bare pointer kept just to compare identity; the manager goes on owning the image.
    MemoryImage* image = manager.FindImage("I").get();

    // A re-read moves both records to other files; the loaded font and image stay
    // theirs until the group is unloaded.
    std::string text = "<ResourceManifest><Resources id=\"Fonts\"><SetDefaults path=\"" + kDir +
                       "\"/><Font id=\"F\" path=\"strip.txt\" image=\"" + kDir +
                       "sheet.png\"/><Image id=\"I\" path=\"dot.png\"/></Resources></ResourceManifest>";
    std::string path = ::testing::TempDir() + "reparse_fonts.xml";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    EXPECT_TRUE(manager.ReparseResourcesFile(path)) << manager.GetErrorText();
    // The records have been read from the file by now, so it can go before the fonts are loaded
    // again.
    std::remove(path.c_str());

    // The record already names the new file while FindFont still returns the old object: a re-read
    // changes what the next load will use, not what callers hold.
    EXPECT_EQ(manager.GetFontRes("F")->path, kDir + "strip.txt");
    EXPECT_EQ(manager.FindFont("F"), font);
    EXPECT_EQ(font->StringWidth(L"AB"), 8);
    EXPECT_EQ(manager.FindImage("I").get(), image);

    // Unloaded and loaded again, the records read their new files.
    manager.UnloadGroupResources("Fonts");
    ASSERT_TRUE(manager.LoadGroup("Fonts")) << manager.GetErrorText();
    EXPECT_TRUE(manager.GetFontRes("F")->fontImage);
    // The old sheet.png is 8 pixels wide, so a width of 1 shows that dot.png was read.
    EXPECT_EQ(manager.FindImage("I")->GetWidth(), 1);
}

TEST_F(ResourceFonts, SystemFontsLoadOnDemand) {
    ASSERT_TRUE(Parse("<Font id=\"FONT_SYS\" path=\"!sys:DejaVu Sans\" size=\"12\" bold shadow />\n"));
    // FindFont only looks up what is loaded, while GetFontLoading below loads the font first if
    // necessary. No LoadGroup call is needed.
    EXPECT_EQ(manager.FindFont("FONT_SYS"), nullptr);
    auto* font = dynamic_cast<SysFont*>(manager.GetFontLoading("FONT_SYS"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetPointSize(), 12);
    EXPECT_TRUE(font->shadow);
    // The face name comes back in lower case although the manifest wrote it with capitals.
    EXPECT_EQ(font->GetFaceName(), "dejavu sans");
    // Only a positive width is asked for, because the exact figure depends on the fonts installed
    // on the machine.
    EXPECT_GT(font->StringWidth(L"Hello"), 0);
    EXPECT_EQ(manager.GetFontLoading("FONT_NONE"), nullptr);
}

} // namespace
} // namespace Kit
