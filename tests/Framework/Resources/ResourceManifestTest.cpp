// Reading manifests: ids and paths, SetDefaults, groups, duplicates and the exact
// error texts with their line and file.
#include "Framework/Graphics/ImageHost.h"
#include "Framework/Resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <string>

namespace Kit {
namespace {

// The name is used only for messages here: the default "m.xml" is the file that the expected
// errors in this file mention.
bool Parse(ResourceManager& manager, const std::string& text, const std::string& name = "m.xml") {
    return manager.ParseResourcesBuffer(text.data(), text.size(), name);
}

std::string Manifest(const std::string& body) {
    return "<ResourceManifest>\n" + body + "</ResourceManifest>\n";
}

// A manifest and the whole error text it must give, compared exactly, with line and file included.
struct BrokenManifest {
    const char* text;
    const char* error;
};

// One broken manifest per message; the line is where the parser stood.
const BrokenManifest kBroken[] = {
    {"", "Expecting ResourceManifest tag on Line 1 in File 'm.xml'"},
    {"<?xml version=\"1.0\"?>\n<Manifest/>\n", "Expecting ResourceManifest tag on Line 2 in File 'm.xml'"},
    {"<ResourceManifest>\n<Resources>\n</Resources>\n</ResourceManifest>",
     "No id specified. on Line 2 in File 'm.xml'"},
    {"<ResourceManifest>\n<Resources id=\"\"/>\n</ResourceManifest>",
     "No id specified. on Line 2 in File 'm.xml'"},
    {"<ResourceManifest>\n<Resources id=\"Init\">\n<Texture "
     "path=\"a.png\"/>\n</Resources>\n</ResourceManifest>",
     "Invalid Section 'Texture' on Line 3 in File 'm.xml'"},
    {"<ResourceManifest>\n<Group id=\"Init\"/>\n</ResourceManifest>",
     "Invalid Section 'Group' on Line 2 in File 'm.xml'"},
    {"<ResourceManifest>\n<Resources id=\"Init\">\nhello\n</Resources>\n</ResourceManifest>",
     "Element Not Expected 'hello' on Line 4 in File 'm.xml'"},
    {"<ResourceManifest>\nstray\n<Resources id=\"Init\"/>\n</ResourceManifest>",
     "Element Not Expected 'stray' on Line 3 in File 'm.xml'"},
    {"<ResourceManifest>\n<Resources id=\"Init\">\n<Image path=\"a.png\"><Sound path=\"b\"/></Image>\n"
     "</Resources>\n</ResourceManifest>",
     "Unexpected element found. on Line 3 in File 'm.xml'"},
    {"<ResourceManifest>\n<Resources id=\"Init\">\n<Sound id=\"S\"/>\n</Resources>\n</ResourceManifest>",
     "No path specified. on Line 3 in File 'm.xml'"},
    {"<ResourceManifest>\n<Resources id=\"Init\">\n<Image id=\"A\" path=\"a.png\"/>\n"
     "<Image id=\"A\" path=\"b.png\"/>\n</Resources>\n</ResourceManifest>",
     "Resource already defined: id=A on Line 4 in File 'm.xml'"},
    {"<ResourceManifest>\n<Resources id=\"Init\">\n<Sound id=\"\" path=\"a.wav\"/>\n"
     "<Sound id=\"\" path=\"b.wav\"/>\n</Resources>\n</ResourceManifest>",
     "Resource already defined. on Line 4 in File 'm.xml'"},
    {"<ResourceManifest>\n<Resources id=\"Init\">\n<Image path=\"a.png\" anim=\"bounce\"/>\n</Resources>\n"
     "</ResourceManifest>",
     "Invalid animation type. on Line 3 in File 'm.xml'"},
    {"<ResourceManifest>\n<Resources id=\"Init\">\n<Font "
     "path=\"!sys:Sans\"/>\n</Resources>\n</ResourceManifest>",
     "SysFont needs point size on Line 3 in File 'm.xml'"},
    {"<ResourceManifest>\n<Resources id=\"Init\">\n\n<Font path=\"!sys:Sans\" size=\"0\"/>\n</Resources>\n"
     "</ResourceManifest>",
     "SysFont needs point size on Line 4 in File 'm.xml'"},
};

TEST(ResourceManifest, EachBrokenManifestReportsItsMessageWithLineAndFile) {
    for (const BrokenManifest& broken : kBroken) {
        // A new manager for every entry, because the first error and the records already read
        // would stay in an old one.
        ResourceManager manager;
        EXPECT_FALSE(Parse(manager, broken.text)) << broken.text;
        EXPECT_TRUE(manager.HasFailed());
        EXPECT_EQ(manager.GetErrorText(), broken.error) << broken.text;
    }
}

TEST(ResourceManifest, ParserErrorsAndMissingFilesAreReported) {
    ResourceManager manager;
    // With no text read there is no line to report, so the message has only the file, once in the
    // text and once in the suffix.
    EXPECT_FALSE(manager.ParseResourcesFile("no/such/manifest.xml"));
    EXPECT_EQ(manager.GetErrorText(),
              "Resource file not found: no/such/manifest.xml in File 'no/such/manifest.xml'");

    // A parser error keeps the parser's own message; only the first error counts.
    ResourceManager broken;
    // The path's quote is never closed, so the failure comes from the XML parser and not from the
    // checks on tags.
    EXPECT_FALSE(Parse(broken, "<ResourceManifest>\n<Resources id=\"A\">\n<Image path=\"a.png\n"));
    // The parser's wording is left open. Only the file suffix must be there, and the manager's own
    // "Expecting" message must not have taken its place.
    EXPECT_NE(broken.GetErrorText().find(" in File 'm.xml'"), std::string::npos);
    EXPECT_EQ(broken.GetErrorText().find("Expecting"), std::string::npos);
}

TEST(ResourceManifest, SetDefaultsGivesIdsAndPaths) {
    ResourceManager manager;
    ASSERT_TRUE(Parse(manager, Manifest("<Resources id=\"Init\">\n"
                                        "<SetDefaults path=\"images\" idprefix=\"IMAGE_\"/>\n"
                                        "<Image path=\"Foo.png\"/>\n"
                                        "<Image path=\"Sub\\Bar.Big.PNG\" id=\"BAR\"/>\n"
                                        "<Image path=\"!Data//Abs.png\"/>\n"
                                        "<Image path=\"noext\"/>\n"
                                        "<SetDefaults path=\"other\\\" idprefix=\"X/\"/>\n"
                                        "<Image path=\"deep/Baz.png\"/>\n"
                                        "</Resources>\n")))
        << manager.GetErrorText();
    // Without an id the record is named by prefix and file name, in lower case and without folder
    // or extension: Foo.png gives IMAGE_foo.
    ASSERT_NE(manager.GetImageRes("IMAGE_foo"), nullptr);
    EXPECT_EQ(manager.GetImageRes("IMAGE_foo")->path, "images/foo.png");
    // An id given outright keeps its case and still gets the prefix. The path is put in lower case
    // with its backslash turned into a slash.
    EXPECT_EQ(manager.GetImageRes("IMAGE_BAR")->path, "images/sub/bar.big.png");
    ASSERT_NE(manager.GetImageRes("IMAGE_abs"), nullptr);
    // A path starting with "!" does not get the default folder in front of it. The doubled slash
    // becomes one.
    EXPECT_EQ(manager.GetImageRes("IMAGE_abs")->path, "!data/abs.png");
    ASSERT_NE(manager.GetImageRes("IMAGE_noext"), nullptr);
    // The slash in the prefix "X/" is dropped, and only the file name of deep/Baz.png goes into
    // the id, so it is Xbaz and not Xdeep/baz.
    ASSERT_NE(manager.GetImageRes("Xbaz"), nullptr);
    EXPECT_EQ(manager.GetImageRes("Xbaz")->path, "other/deep/baz.png");
    EXPECT_EQ(manager.GetImageRes("IMAGE_foo")->group, "Init");
    // The attributes keep the text as it was written, as wide strings. Only the path field derived
    // from it is changed.
    EXPECT_EQ(manager.GetImageRes("IMAGE_foo")->attributes.at(L"path"), L"Foo.png");

    // The defaults stay in force for the next file; an empty path gives "/".
    ASSERT_TRUE(Parse(manager, Manifest("<Resources id=\"More\"><Image path=\"q.png\"/>"
                                        "<SetDefaults path=\"\"/><Image path=\"r.png\"/></Resources>")));
    // This manifest sets no prefix before q.png, so finding the record under Xq proves that the
    // prefix came from the first one.
    ASSERT_NE(manager.GetImageRes("Xq"), nullptr);
    EXPECT_EQ(manager.GetImageRes("Xq")->path, "other/q.png");
    EXPECT_EQ(manager.GetImageRes("Xr")->path, "/r.png");
}

TEST(ResourceManifest, AbsoluteFoldersKeepTheirCase) {
    ResourceManager manager;
    ASSERT_TRUE(Parse(manager, Manifest("<Resources id=\"Init\">\n"
                                        "<Image id=\"A\" path=\"/Pics Dir//A.PNG\"/>\n"
                                        "<Font id=\"G\" path=\"f.txt\" image=\"/Font Dir/Strip.PNG\"/>\n"
                                        "<SetDefaults path=\"/My Games\\Shop Town/\"/>\n"
                                        "<Image path=\"Sub\\Foo.PNG\"/>\n"
                                        "</Resources>\n")))
        << manager.GetErrorText();
    // A path starting with "/" is taken as it stands, case included, since lower case could name
    // another folder on a case-sensitive file system. Doubled slashes are still folded.
    EXPECT_EQ(manager.GetImageRes("A")->path, "/Pics Dir/A.PNG");
    EXPECT_EQ(manager.GetFontRes("G")->imagePath, "/Font Dir/Strip.PNG");
    ASSERT_NE(manager.GetImageRes("foo"), nullptr);
    // The two halves are treated differently: the absolute default folder keeps its case and only
    // has its backslash turned, while the image's own path is put in lower case.
    EXPECT_EQ(manager.GetImageRes("foo")->path, "/My Games/Shop Town/sub/foo.png");
}

TEST(ResourceManifest, ProgramResourcesAndElementKinds) {
    ResourceManager manager;
    ASSERT_TRUE(
        Parse(manager, Manifest("<Resources id=\"Init\">\n"
                                "<Image id=\"P\" path=\"!program\"/>\n"
                                "<Sound id=\"S\" path=\"snd/Click\" volume=\"0.25\" pan=\"-40\"/>\n"
                                "<Sound id=\"T\" path=\"snd/b\"/>\n"
                                "<Font id=\"F\" path=\"!sys:DejaVu Sans\" size=\"12\" bold shadow />\n"
                                "<Font id=\"G\" path=\"f.txt\" image=\"Img\\Strip.PNG\" tags=\"a, b\"/>\n"
                                "</Resources>\n")))
        << manager.GetErrorText();
    // A !program path marks the record as one that the program fills, so it needs no file.
    EXPECT_TRUE(manager.GetImageRes("P")->fromProgram);
    EXPECT_DOUBLE_EQ(manager.GetSoundRes("S")->volume, 0.25);
    EXPECT_EQ(manager.GetSoundRes("S")->pan, -40);
    // -1 stands for "no volume given", which keeps it apart from a volume of 0. A missing pan is
    // simply 0.
    EXPECT_DOUBLE_EQ(manager.GetSoundRes("T")->volume, -1.0);
    EXPECT_EQ(manager.GetSoundRes("T")->pan, 0);
    ResourceManager::FontRes* sys = manager.GetFontRes("F");
    EXPECT_TRUE(sys->sysFont);
    // The !sys: marker is taken off and sets sysFont. What remains is the font's name in lower
    // case, without any folder.
    EXPECT_EQ(sys->path, "dejavu sans");
    EXPECT_EQ(sys->size, 12);
    // Options such as bold carry no value: being present is enough to turn them on.
    EXPECT_TRUE(sys->bold && sys->shadow);
    EXPECT_FALSE(sys->italic || sys->underline);
    ResourceManager::FontRes* strip = manager.GetFontRes("G");
    EXPECT_FALSE(strip->sysFont);
    // The strip's path is cleaned up like any other path, while the tags below it are kept word
    // for word.
    EXPECT_EQ(strip->imagePath, "img/strip.png");
    EXPECT_EQ(strip->tags, "a, b");
}

TEST(ResourceManifest, ImageOptionsAndAnimations) {
    ResourceManager manager;
    ASSERT_TRUE(Parse(
        manager, Manifest("<Resources id=\"Init\">\n"
                          "<SetDefaults path=\"img\"/>\n"
                          "<Image id=\"A\" path=\"a.png\" noload nopal a8r8g8b8 minsubdivide ddsurface"
                          " noalpha nobits alphaimage=\"a_alpha.png\" alphacolor=\"ff00ff\""
                          " variant=\"v1\" rows=\"2\" cols=\"4\" anim=\"Loop\" framedelay=\"5\"/>\n"
                          "<Image id=\"B\" path=\"b.png\" alphagrid=\"cel.png\" rows=\"3\""
                          " anim=\"PINGPONG\" perframedelay=\"1,,3\" begindelay=\"9\"/>\n"
                          "<Image id=\"C\" path=\"c.png\" cols=\"0\" anim=\"none\"/>\n"
                          "<Image id=\"D\" path=\"d.png\" anim=\"once\" framemap=\"3,x,1\" cols=\"4\"/>\n"
                          "</Resources>\n")))
        << manager.GetErrorText();
    ResourceManager::ImageRes* a = manager.GetImageRes("A");
    EXPECT_TRUE(a->noLoad && !a->palettize && a->a8r8g8b8 && !a->a4r4g4b4 && a->minSubdivide && a->ddSurface);
    // alpha is on unless noalpha turns it off, so this flag runs the other way round from the
    // option's name.
    EXPECT_FALSE(a->alpha);
    EXPECT_TRUE(a->noBits);
    // The default folder goes in front of the alpha image too, not just the main picture.
    EXPECT_EQ(a->alphaImagePath, "img/a_alpha.png");
    // The colour is read as hexadecimal without any prefix.
    EXPECT_EQ(a->alphaColor, 0xFF00FFu);
    EXPECT_EQ(a->variant, "v1");
    EXPECT_EQ(a->rows, 2);
    EXPECT_EQ(a->cols, 4);
    // Animation types are matched without regard to case: "Loop" here, "PINGPONG" for B and "once"
    // for D.
    EXPECT_EQ(a->animation.type, CelAnimation::Loop);
    EXPECT_EQ(a->animation.frameCount, 4); // the larger of rows and cols
    // 4 frames of 5 ticks each.
    EXPECT_EQ(a->animation.totalTime, 20);

    ResourceManager::ImageRes* b = manager.GetImageRes("B");
    EXPECT_EQ(b->alphaGridPath, "img/cel.png");
    // White when the manifest names no alpha colour.
    EXPECT_EQ(b->alphaColor, 0xFFFFFFu);
    EXPECT_EQ(b->animation.type, CelAnimation::PingPong);
    // Three rows give frames 0, 1 and 2. The way back adds only the 1, so neither end is shown
    // twice in a row when the animation repeats.
    EXPECT_EQ(b->animation.frameMap, (std::vector<int>{0, 1, 2, 1}));
    EXPECT_EQ(b->animation.frameDelays[0], 9); // the begin delay replaces the first
    // The empty entry in "1,,3" keeps its place, so the 3 belongs to the third frame and does not
    // move up to the second.
    EXPECT_EQ(b->animation.frameDelays[2], 3);

    // No grid may have fewer than one cel a side.
    EXPECT_EQ(manager.GetImageRes("C")->cols, 1);
    EXPECT_EQ(manager.GetImageRes("C")->animation.type, CelAnimation::None);
    // A frame that is not a number reads as 0 and keeps its place, so the map still has three
    // entries.
    EXPECT_EQ(manager.GetImageRes("D")->animation.frameMap, (std::vector<int>{3, 0, 1}));
}

TEST(ResourceManifest, NoBitsChoicesFollowTheDisplayMode) {
    // Overrides only the display mode, the one answer this test needs to differ from having no
    // host.
    struct Host3D : ImageHost {
        bool Is3DMode() override { return true; }
    };
    const std::string text = Manifest("<Resources id=\"Init\"><Image id=\"A\" path=\"a.png\" nobits3d />"
                                      "<Image id=\"B\" path=\"b.png\" nobits2d /></Resources>");
    ResourceManager flat;
    ASSERT_TRUE(Parse(flat, text));
    // Without a host the mode counts as 2D, so nobits2d takes effect and nobits3d does not.
    EXPECT_FALSE(flat.GetImageRes("A")->noBits);
    EXPECT_TRUE(flat.GetImageRes("B")->noBits);

    Host3D host;
    // Set before the manager is made and the manifest read, because the mode is looked at by then
    // and not when the records are used.
    SetDefaultImageHost(&host);
    ResourceManager accelerated;
    ASSERT_TRUE(Parse(accelerated, text));
    // The host is a local object, so the global pointer must be cleared before the test ends. The
    // checks after it also show that the choice is already stored in the records.
    SetDefaultImageHost(nullptr);
    EXPECT_TRUE(accelerated.GetImageRes("A")->noBits);
    EXPECT_FALSE(accelerated.GetImageRes("B")->noBits);
}

TEST(ResourceManifest, SameIdAndPathStaysInTheFirstGroup) {
    ResourceManager manager;
    ASSERT_TRUE(Parse(manager, Manifest("<Resources id=\"One\"><Image id=\"A\" path=\"a.png\"/></Resources>"
                                        "<Resources id=\"Two\"><Image id=\"A\" path=\"A.PNG\" noload />"
                                        "<Image id=\"B\" path=\"b.png\"/></Resources>")));
    // A.PNG and a.png are the same path once in lower case, so the second definition is a repeat
    // and not an error, and the record stays where it was first defined.
    EXPECT_EQ(manager.GetImageRes("A")->group, "One");
    EXPECT_FALSE(manager.GetImageRes("A")->noLoad); // the second definition is dropped whole
    EXPECT_EQ(manager.GetGroupList("One")->size(), 1u);
    // Only B. A repeated record is not listed in the second group, so it belongs to one group
    // only.
    EXPECT_EQ(manager.GetGroupList("Two")->size(), 1u);
}

TEST(ResourceManifest, ReplaceDuplicatesKeepsOneRecordPerId) {
    ResourceManager manager;
    manager.SetReplaceDuplicates(true);
    ASSERT_TRUE(
        Parse(manager, Manifest("<Resources id=\"One\"><Image id=\"A\" path=\"a.png\"/></Resources>"
                                "<Resources id=\"Two\"><Image id=\"A\" path=\"other.png\"/></Resources>")));
    // The paths differ here, so without the replace setting this parse would fail as a duplicate.
    EXPECT_EQ(manager.GetImageRes("A")->path, "other.png");
    EXPECT_EQ(manager.GetImageRes("A")->group, "Two");
    // The replaced record left its group instead of lingering there unowned.
    EXPECT_TRUE(manager.GetGroupList("One")->empty());
    ASSERT_EQ(manager.GetGroupList("Two")->size(), 1u);
    // The group list and the id map must point to the same record, or one of them would be left
    // with the replaced one.
    EXPECT_EQ(manager.GetGroupList("Two")->front(), manager.GetImageRes("A"));
}

TEST(ResourceManifest, SkipFailedImagesGoesOnButKeepsTheError) {
    const std::string text = Manifest("<Resources id=\"Init\">\n<Image id=\"A\" path=\"a.png\"/>\n"
                                      "<Image id=\"A\" path=\"b.png\"/>\n<Image id=\"C\" path=\"c.png\"/>\n"
                                      "</Resources>\n");
    ResourceManager strict;
    EXPECT_FALSE(Parse(strict, text));
    EXPECT_EQ(strict.GetImageRes("C"), nullptr);

    ResourceManager lenient;
    lenient.SetSkipFailedImages(true);
    // Still false although reading went on to the end: a caller must not take this result to mean
    // that nothing was read.
    EXPECT_FALSE(Parse(lenient, text));
    EXPECT_EQ(lenient.GetErrorText(), "Resource already defined: id=A on Line 4 in File 'm.xml'");
    EXPECT_NE(lenient.GetImageRes("C"), nullptr);
    // The failed duplicate leaves the first definition as it was.
    EXPECT_EQ(lenient.GetImageRes("A")->path, "a.png");
}

TEST(ResourceManifest, GroupsAreNamedWithoutRegardToCaseAndCanBeForgotten) {
    ResourceManager manager;
    ASSERT_TRUE(
        Parse(manager, Manifest("<Resources id=\"Game\"><Image id=\"A\" path=\"a.png\"/></Resources>"
                                "<Resources id=\"GAME\"><Image id=\"B\" path=\"b.png\"/></Resources>")));
    ASSERT_NE(manager.GetGroupList("game"), nullptr);
    // "Game" and "GAME" fill one list, so loading either name covers both images.
    EXPECT_EQ(manager.GetGroupList("game")->size(), 2u);
    // Each record keeps the spelling of its own Resources tag, which makes the exact counts below
    // differ from the list's size.
    EXPECT_EQ(manager.GetImageRes("B")->group, "GAME");
    // Counting compares the records' group names exactly.
    EXPECT_EQ(manager.CountGroupResources("Game"), 1);
    // No tag is spelt this way, so nothing is counted although GetGroupList finds the group. An
    // empty name counts the records of every group.
    EXPECT_EQ(manager.CountGroupResources("game"), 0);
    EXPECT_EQ(manager.CountGroupResources(""), 2);

    manager.ForgetGroup("game");
    // The list is emptied but still there, so the lookup does not return null.
    EXPECT_TRUE(manager.GetGroupList("Game")->empty());
    EXPECT_NE(manager.GetImageRes("A"), nullptr); // the records stay in the id maps
}

TEST(ResourceManifest, ReadingAManifestAgainRefillsForgottenGroups) {
    const std::string text = Manifest("<Resources id=\"Init\"><Image id=\"A\" path=\"a.png\"/>"
                                      "<Font id=\"F\" path=\"!sys:Sans\" size=\"9\"/></Resources>"
                                      "<Resources id=\"Other\"><Image id=\"A\" path=\"a.png\"/></Resources>");
    ResourceManager manager;
    ASSERT_TRUE(Parse(manager, text));
    // Kept to show that the second parse puts the same record back into the group and does not
    // make a new one.
    ResourceManager::BaseRes* image = manager.GetImageRes("A");
    // Without this the list would still hold its members, and the second parse would prove nothing
    // about refilling.
    manager.ForgetGroup("Init");
    // The system font's definition is the same as before, not a redefinition.
    ASSERT_TRUE(Parse(manager, text)) << manager.GetErrorText();
    EXPECT_EQ(manager.GetImageRes("A"), image);
    // Refilled in manifest order, the image before the font, though they live in different id
    // maps.
    EXPECT_EQ(*manager.GetGroupList("Init"), (ResourceManager::ResList{image, manager.GetFontRes("F")}));
    // A goes back to its own group Init even though Other names it too. Other exists but has no
    // members, as after the first parse.
    EXPECT_TRUE(manager.GetGroupList("Other")->empty());
}

TEST(ResourceManifest, ReparseRedefinesExistingRecords) {
    ResourceManager manager;
    ASSERT_TRUE(Parse(manager, Manifest("<Resources id=\"Init\"><Image id=\"A\" path=\"a.png\" rows=\"2\"/>"
                                        "<Sound id=\"S\" path=\"s.wav\"/></Resources>")));
    const std::string second = Manifest("<Resources id=\"Other\"><Image id=\"A\" path=\"b.png\" cols=\"3\"/>"
                                        "<Sound id=\"S\" path=\"t.wav\" volume=\"0.5\"/></Resources>");
    // In a plain parse both ids come back with other paths, which counts as an error.
    EXPECT_FALSE(Parse(manager, second));

    // A re-read (allow redefinition) takes the new definitions into the old records.
    ResourceManager::ImageRes* before = manager.GetImageRes("A");
    // A re-read takes a file and not a buffer, so the text has to be written out first.
    std::string path = ::testing::TempDir() + "reparse.xml";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(second.data(), 1, second.size(), file);
    // Closing writes out what is still buffered. The manager opens the file by its path next and
    // would otherwise miss it.
    std::fclose(file);
    // Succeeds although the parse before it failed and nobody called ClearError.
    EXPECT_TRUE(manager.ReparseResourcesFile(path)) << manager.GetErrorText();
    ResourceManager::ImageRes* after = manager.GetImageRes("A");
    // The record is changed in place, so pointers to it held elsewhere, such as in the group list,
    // stay valid.
    EXPECT_EQ(after, before);
    EXPECT_EQ(after->path, "b.png");
    // An attribute left out of the new definition goes back to its default: rows was 2 and is 1
    // again, not carried over.
    EXPECT_EQ(after->rows, 1);
    EXPECT_EQ(after->cols, 3);
    // The new text puts A in "Other", but a redefined record stays in the group it was first read
    // into.
    EXPECT_EQ(after->group, "Init");
    EXPECT_DOUBLE_EQ(manager.GetSoundRes("S")->volume, 0.5);
    std::remove(path.c_str());

    // Outside a re-read a duplicate fails again.
    EXPECT_FALSE(
        Parse(manager, Manifest("<Resources id=\"Other\"><Image id=\"A\" path=\"c.png\"/></Resources>")));
}

} // namespace
} // namespace Kit
